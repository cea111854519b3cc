#pragma once

#include <gtkmm/widget.h>

namespace ui {

// Holds a screen's root view where GTK places screens (the navigation stack,
// a presentation layer, the window). A screen takes the size it is given,
// as on a phone: the frame asks for no minimum size and gives its view the
// whole allocation, so a long one-line text can never make a screen wider
// than the window.
class ScreenFrame : public Gtk::Widget {
 public:
  explicit ScreenFrame(Gtk::Widget& screen);
  ~ScreenFrame() override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
};

}  // namespace ui
