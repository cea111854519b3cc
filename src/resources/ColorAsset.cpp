#include "resources/ColorAsset.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Color.hpp"

ColorAsset::ColorAsset(std::string name) : ColorAsset(std::move(name), ui::Color::named) {}

ColorAsset::ColorAsset(std::string name, Catalogue catalogue) : name(std::move(name)), catalogue_(std::move(catalogue)) {}

// Read on the main thread only, so the cache needs no lock.
const ui::Color& ColorAsset::color() {
  if (!color_) {
    color_ = catalogue_(name);
    if (!color_) {
      std::fprintf(stderr, "Unable to load color asset named %s.\n", name.c_str());
      std::abort();
    }
  }
  return *color_;
}
