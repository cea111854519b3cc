/*
 * Finds the focus ring by its colour. take saves a snapshot of the window and reloads the PNG as
 * raw B, G, R, A bytes. isRingColour matches a pixel against the style sheet's ring colour within
 * 6 per channel, and the two searches scan either the whole shot or each view's drawn box widened
 * by 4 pixels.
 */
#include "support/display/FocusRings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/StyleSheet.hpp"
#include "platform/ui/ViewController.hpp"
#include "support/display/Drivers.hpp"

namespace testsupport {

Shot take(ui::Window& window, const std::string& name) {
  Shot shot;
  const auto png = snapshot(window, name);
  // An empty Shot has zero size, so both searches then find nothing.
  if (png.empty()) return shot;
  auto texture = Gdk::Texture::create_from_filename(png.string());
  shot.width = texture->get_width();
  shot.height = texture->get_height();
  shot.data.resize(static_cast<std::size_t>(shot.width) * shot.height * 4);
  texture->download(shot.data.data(), static_cast<std::size_t>(shot.width) * 4);
  return shot;
}

bool isRingColour(const guchar* p) {
  // Alpha is not compared; p[2], p[1] and p[0] hold red, green and blue in the downloaded layout.
  return std::abs(p[2] - ui::StyleSheet::kFocusRingRed) <= 6 && std::abs(p[1] - ui::StyleSheet::kFocusRingGreen) <= 6 &&
         std::abs(p[0] - ui::StyleSheet::kFocusRingBlue) <= 6;
}

bool ringDrawnAnywhere(ui::Window& window, const std::string& name) {
  const Shot shot = take(window, name);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (isRingColour(shot.at(x, y))) return true;
    }
  }
  return false;
}

std::vector<bool> ringsDrawnAround(ui::Window& window, const std::vector<const ui::View*>& views,
                                   const std::string& name) {
  const Shot shot = take(window, name);
  std::vector<bool> ringed;
  for (const auto* view : views) {
    const auto box = drawnBox(*view, *window.rootViewController()->view());
    bool found = false;
    // Example: a box at x 10.6 with width 20 scans columns 6 to 34, which is the box widened by 4
    // on each side and clipped to the shot.
    const int bottom = std::min(shot.height, static_cast<int>(std::ceil(box.bottom())) + 4);
    const int right = std::min(shot.width, static_cast<int>(std::ceil(box.right())) + 4);
    for (int y = std::max(0, static_cast<int>(box.y) - 4); y < bottom && !found; ++y) {
      for (int x = std::max(0, static_cast<int>(box.x) - 4); x < right && !found; ++x) found = isRingColour(shot.at(x, y));
    }
    ringed.push_back(found);
  }
  return ringed;
}

}  // namespace testsupport
