#pragma once
#include <glib-object.h>

#include <functional>
#include <memory>

namespace Gtk {
class Overlay;
class Revealer;
class Widget;
class EventController;
}  // namespace Gtk

namespace ui {

class ViewController;
class Window;

// The layer a presented screen lives in: a scrim over what lies below and a
// revealer that slides the screen up (and down again on dismissal).
class PresentationLayer {
 public:
  PresentationLayer(Window& window, ViewController& presented, Gtk::Widget* below);
  ~PresentationLayer();

  void show(bool animated, std::function<void()> done);
  void hide(bool animated, std::function<void()> done);
  Gtk::Widget& widget();

 private:
  void whenRevealed(bool revealed, std::function<void()> done);
  void setBelowInteractive(bool interactive);
  void focusBelow();

  Window& window_;
  std::weak_ptr<void> windowAlive_;
  ViewController& presented_;
  Gtk::Widget* below_;
  Gtk::Overlay* layer_ = nullptr;
  Gtk::Revealer* revealer_ = nullptr;
  Gtk::Widget* scrim_ = nullptr;
  int keyHandler_ = 0;
  bool belowCouldFocus_ = true;
  bool belowCouldTarget_ = true;
  // The control below that had the keyboard's focus when the layer came up;
  // empty once that control is destroyed.
  GWeakRef opener_;
};

}  // namespace ui
