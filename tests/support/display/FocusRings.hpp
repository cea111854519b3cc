#pragma once
// Where the keyboard's focus ring is drawn, read from the window's pixels.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace testsupport {

// A window's pixels, as GDK downloads them (B, G, R, A per pixel).
struct Shot {
  int width = 0, height = 0;
  std::vector<guchar> data;
  const guchar* at(int x, int y) const { return &data[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
// Snapshots the window as <name>.png and reads it back (empty on failure).
Shot take(ui::Window& window, const std::string& name);

// Whether a pixel is drawn in the focus ring's colour.
bool isRingColour(const guchar* pixel);
// Whether any pixel of the window is drawn in the focus ring's colour.
bool ringDrawnAnywhere(ui::Window& window, const std::string& name);
// Which of `views` have the focus ring's colour drawn on or just around them.
std::vector<bool> ringsDrawnAround(ui::Window& window, const std::vector<const ui::View*>& views,
                                   const std::string& name);

}  // namespace testsupport
