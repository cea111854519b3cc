/*
 * Drives a GTK window with real X server input. On an X11 display only, the constructor loads Xlib
 * and XTest with dlopen, looks up six functions and records the Xlib display and the window's X
 * id; ready() stays false unless all of them were found. Two capture-phase controllers log key
 * releases and button releases. key() and click() send events, flush, then spin the main loop
 * until that log grows.
 */
#include "support/display/RealInput.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "support/core/MainLoop.hpp"

// GTK's X11 calls, declared here: its header brings Xlib's macros, which
// clash with gtkmm's names.
extern "C" {
GType gdk_x11_display_get_type(void);
void* gdk_x11_display_get_xdisplay(GdkDisplay* display);
unsigned long gdk_x11_surface_get_xid(GdkSurface* surface);
}

namespace testsupport {

using namespace std::chrono_literals;

// Loaded at run time: the tests need the extension's library, not its headers.
RealInput::RealInput(ui::Window& window) {
  auto display = window.gtkWindow().get_display();
  // On any other backend the constructor returns with everything null, so ready() reports false
  // and key() or click() must not be called.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(display->gobj(), gdk_x11_display_get_type())) return;
  x11_ = dlopen("libX11.so.6", RTLD_NOW);
  xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
  if (!x11_ || !xtst_) return;
  fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
  fakeButton_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
  warp_ = reinterpret_cast<Warp>(dlsym(x11_, "XWarpPointer"));
  keycode_ = reinterpret_cast<Keycode>(dlsym(x11_, "XKeysymToKeycode"));
  setFocus_ = reinterpret_cast<SetFocus>(dlsym(x11_, "XSetInputFocus"));
  flush_ = reinterpret_cast<Flush>(dlsym(x11_, "XFlush"));
  display_ = gdk_x11_display_get_xdisplay(display->gobj());
  auto surface = window.gtkWindow().get_surface();
  if (surface) xid_ = gdk_x11_surface_get_xid(surface->gobj());
  // Counts what reaches the window, so each action waits until GTK has had it.
  auto seen = Gtk::EventControllerKey::create();
  // CAPTURE runs before any child widget, so a key that a web view consumes is still counted.
  seen->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  seen->signal_key_released().connect([this](guint keyval, guint, Gdk::ModifierType) { keys_.push_back(keyval); });
  window.gtkWindow().add_controller(seen);
  auto clicks = Gtk::GestureClick::create();
  clicks->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  clicks->signal_released().connect([this](int, double, double) { ++released_; });
  window.gtkWindow().add_controller(clicks);
}

RealInput::~RealInput() {
  if (xtst_) dlclose(xtst_);
  if (x11_) dlclose(x11_);
}

bool RealInput::ready() const {
  return fakeKey_ && fakeButton_ && warp_ && keycode_ && setFocus_ && flush_ && display_ && xid_;
}

void RealInput::key(guint keyval, bool shift) {
  // Focus moves to the window first so that the fake keys go to it.
  setFocus_(display_, xid_, 2 /* RevertToParent */, 0 /* CurrentTime */);
  const unsigned code = keycode_(display_, keyval);
  const unsigned shiftCode = keycode_(display_, GDK_KEY_Shift_L);
  // Only releases logged after this index count, so an earlier release of the same key cannot end
  // the wait.
  const std::size_t before = keys_.size();
  if (shift) fakeKey_(display_, shiftCode, 1, 0);
  fakeKey_(display_, code, 1, 0);
  fakeKey_(display_, code, 0, 0);
  if (shift) fakeKey_(display_, shiftCode, 0, 0);
  flush_(display_);
  // With Shift held, X reports Tab as ISO_Left_Tab, so that keyval is the one waited for.
  const guint arrives = shift && keyval == GDK_KEY_Tab ? GDK_KEY_ISO_Left_Tab : keyval;
  EXPECT_TRUE(spinUntil([&] { return std::find(keys_.begin() + before, keys_.end(), arrives) != keys_.end(); }, 3s))
      << "the key never reached the window";
}

void RealInput::click(double x, double y) {
  // Warps relative to the window's origin (source window 0), so x and y are window coordinates
  // truncated to whole pixels.
  warp_(display_, 0, xid_, 0, 0, 0, 0, static_cast<int>(x), static_cast<int>(y));
  const int before = released_;
  fakeButton_(display_, 1, 1, 0);
  fakeButton_(display_, 1, 0, 0);
  flush_(display_);
  EXPECT_TRUE(spinUntil([&] { return released_ > before; }, 3s)) << "the click never reached the window";
}

}  // namespace testsupport
