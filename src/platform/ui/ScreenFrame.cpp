#include "platform/ui/ScreenFrame.hpp"

namespace ui {

ScreenFrame::ScreenFrame(Gtk::Widget& screen) : Glib::ObjectBase("BrindlecoveScreenFrame") {
  set_hexpand(true);
  set_vexpand(true);
  screen.set_parent(*this);
}

ScreenFrame::~ScreenFrame() {
  while (auto* child = get_first_child()) child->unparent();
}

Gtk::SizeRequestMode ScreenFrame::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void ScreenFrame::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimum_baseline,
                                int& natural_baseline) const {
  minimum = 0;
  natural = 0;
  minimum_baseline = natural_baseline = -1;
  if (auto* child = get_first_child()) {
    int childMinimum = 0, b1 = -1, b2 = -1;
    child->measure(orientation, -1, childMinimum, natural, b1, b2);
  }
}

void ScreenFrame::size_allocate_vfunc(int width, int height, int baseline) {
  auto* child = get_first_child();
  if (!child) return;
  // A constraint layout lays out from what it solved while measuring, so
  // measure at the size about to be given, as GTK's own containers do.
  int minimum = 0, natural = 0, b1 = -1, b2 = -1;
  child->measure(Gtk::Orientation::HORIZONTAL, height, minimum, natural, b1, b2);
  child->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, b1, b2);
  child->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

}  // namespace ui
