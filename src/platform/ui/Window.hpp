#pragma once
#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "platform/ui/View.hpp"

namespace Gtk {
class ApplicationWindow;
class Overlay;
class Widget;
}  // namespace Gtk

namespace ui {

class ViewController;

// The one window of the scene: a phone-shaped application window holding a
// root screen and, above it, one layer per presented screen.
class Window {
 public:
  static constexpr Size kDefaultSize{390, 844};

  explicit Window(Size size = kDefaultSize);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void setRootViewController(const std::shared_ptr<ViewController>& controller);
  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Shows the window and makes it the key window.
  void makeKeyAndVisible();
  // The light appearance, whatever the desktop prefers.
  void overrideLightAppearance();

  static Window* keyWindow();
  static Window* containing(const Gtk::Widget& widget);
  // The window's current size (the "main screen bounds").
  Size size() const;
  void resize(Size size);

  // What a person sees on top: the navigation stack's top screen, or the
  // last screen presented over it.
  std::shared_ptr<ViewController> topViewController() const;
  // Renders the window's content into a PNG file.
  bool writeSnapshot(const std::filesystem::path& file) const;

  Gtk::ApplicationWindow& gtkWindow() const { return *window_; }

  // Keys the window handles before any widget: Escape and Return for the
  // presented screens and alerts. The newest handler is asked first; the
  // first that returns true takes the key.
  enum class Key { Escape, Return };
  using KeyHandler = std::function<bool(Key)>;
  int addKeyHandler(KeyHandler handler);
  void removeKeyHandler(int id);
  // Test driver and the key controller's path alike.
  bool sendKey(Key key);

  // Expires when the window is destroyed, for those that outlive it.
  std::weak_ptr<void> lifetime() const { return lifetime_; }

  // For the ui layer: a screen came or went without the keyboard moving the
  // focus (a sheet shown or closed): no focus ring until a key moves it.
  void hideFocusRing();

  // For the ui layer: presentation layers, bottom to top.
  void addLayer(Gtk::Widget& layer);
  void removeLayer(Gtk::Widget& layer);

 private:
  std::unique_ptr<Gtk::ApplicationWindow> window_;
  Gtk::Overlay* overlay_ = nullptr;
  std::shared_ptr<ViewController> root_;
  std::vector<std::pair<int, KeyHandler>> keyHandlers_;
  int nextKeyHandler_ = 1;
  bool ringHiddenDuringKey_ = false;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace ui
