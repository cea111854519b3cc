#include "support/display/ProcessWindows.hpp"

// Last: Xlib's names (Window, Display, None...) clash with most others.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testsupport {

int windowsShownBy(const std::vector<std::string>& pids) {
  // Windows of other processes come and go while we look: ignore the errors
  // about those that are gone.
  XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; });
  // One connection for the whole test.
  static Display* display = XOpenDisplay(nullptr);
  if (!display) return -1;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  int shown = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data && items == 1) {
        const auto pid = std::to_string(*reinterpret_cast<unsigned long*>(data));
        for (const auto& wanted : pids) shown += pid == wanted;
      }
      if (data) XFree(data);
    }
    XFree(children);
  }
  return shown;
}

std::string pidOf(GSubprocess* process) {
  const char* id = g_subprocess_get_identifier(process);
  return id ? id : "";
}

}  // namespace testsupport
