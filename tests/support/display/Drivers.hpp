#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "support/core/MainLoop.hpp"

namespace testsupport {

// Every view of type T below (and including) root, in tree order.
template <class T>
std::vector<std::shared_ptr<T>> descendants(const std::shared_ptr<ui::View>& root) {
  std::vector<std::shared_ptr<T>> found;
  std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
    if (auto t = std::dynamic_pointer_cast<T>(v)) found.push_back(t);
    for (const auto& child : v->subviews()) walk(child);
  };
  if (root) walk(root);
  return found;
}

// The first shown button with that title (or null).
std::shared_ptr<ui::Button> findButton(const std::shared_ptr<ui::View>& root, const std::string& title);
// The first shown label with that text (or null).
std::shared_ptr<ui::Label> findLabel(const std::shared_ptr<ui::View>& root, const std::string& text);
// The texts of every shown label and button title, in tree order.
std::vector<std::string> shownTexts(const std::shared_ptr<ui::View>& root);
// Taps the first shown button with that title; false when there is none or it is disabled.
bool tapButton(const std::shared_ptr<ui::View>& root, const std::string& title);

// Waits until the window's top screen is a T; returns it (or null on timeout).
template <class T>
std::shared_ptr<T> waitForTop(ui::Window& window, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::shared_ptr<T> top;
  spinUntil([&] { return (top = std::dynamic_pointer_cast<T>(window.topViewController())) != nullptr; }, timeout);
  return top;
}

// Waits until the navigation stack's top screen is a T (a sheet may be
// presented over it); returns it (or null on timeout).
template <class T>
std::shared_ptr<T> waitForPushed(ui::NavigationController& nav,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::shared_ptr<T> top;
  spinUntil([&] { return (top = std::dynamic_pointer_cast<T>(nav.topViewController())) != nullptr; }, timeout);
  return top;
}

// A window shown on the virtual display, destroyed at the end of the test.
std::unique_ptr<ui::Window> makeShownWindow(const std::shared_ptr<ui::ViewController>& root,
                                            ui::Size size = ui::Window::kDefaultSize);
// Lets layout and drawing catch up.
void settle(std::chrono::milliseconds duration = std::chrono::milliseconds(400));
// Waits until nothing in the window moves any more: no slide or reveal under
// way and every widget's place and size the same over a few frames.
bool waitUntilStill(ui::Window& window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Writes <BRINDLECOVE_SNAPSHOT_DIR>/<name>.png and returns its path (empty on failure).
std::filesystem::path snapshot(ui::Window& window, const std::string& name);

// Where a view is drawn in root's coordinates, a mirroring transform
// included; far off screen when the two share no common ancestor.
struct DrawnBox {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  double centreX() const { return x + width / 2; }
  double centreY() const { return y + height / 2; }
};
DrawnBox drawnBox(const ui::View& view, const ui::View& root);

// The RGBA pixel at (x, y) of a PNG file.
struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
};
Pixel pixelAt(const std::filesystem::path& png, int x, int y);

// Which way a chevron drawn in `widget` points in `png`, a snapshot of
// `window`: towards the side of the widget's box where the ink of its middle
// rows lies, against that of its top and bottom rows.
enum class Pointing { Left, Right, Unclear };
Pointing chevronPointing(const std::filesystem::path& png, ui::Window& window, const Gtk::Widget& widget);
const char* toString(Pointing pointing);

}  // namespace testsupport
