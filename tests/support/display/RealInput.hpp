#pragma once
// Real key presses and clicks from the X server (its XTest extension), so
// that GTK's own handling of them runs, and with it whatever a widget that
// takes keys itself (a web page) does with them.
#include <gtkmm.h>

#include <vector>

#include "platform/ui/Window.hpp"

namespace testsupport {

class RealInput {
 public:
  explicit RealInput(ui::Window& window);
  ~RealInput();
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

  // False when the display is not X11 or has no XTest extension.
  bool ready() const;
  // A key, with Shift held down round it when asked (Shift+Tab arrives as
  // the left-tab key). Waits until the window has seen its release, before
  // any widget in it (a web page too) has handled it.
  void key(guint keyval, bool shift = false);
  // A click of the first button at (x, y) of the window.
  void click(double x, double y);

 private:
  using XWindow = unsigned long;
  using FakeKey = int (*)(void*, unsigned, int, unsigned long);
  using FakeButton = int (*)(void*, unsigned, int, unsigned long);
  using Warp = int (*)(void*, XWindow, XWindow, int, int, unsigned, unsigned, int, int);
  using Keycode = unsigned char (*)(void*, unsigned long);
  using SetFocus = int (*)(void*, XWindow, int, unsigned long);
  using Flush = int (*)(void*);
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  FakeKey fakeKey_ = nullptr;
  FakeButton fakeButton_ = nullptr;
  Warp warp_ = nullptr;
  Keycode keycode_ = nullptr;
  SetFocus setFocus_ = nullptr;
  Flush flush_ = nullptr;
  void* display_ = nullptr;
  XWindow xid_ = 0;
  int released_ = 0;
  std::vector<guint> keys_;
};

}  // namespace testsupport
