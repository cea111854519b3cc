#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

// One page of the welcome tour.
struct WelcomeTourItem {
  const std::string title;
  const std::string info;
  const std::shared_ptr<ui::Image> image;

  // The three pages, built once on first use (safe across threads). A
  // picture that is not packaged stops the process.
  static const std::vector<WelcomeTourItem>& defaultItems();
};
