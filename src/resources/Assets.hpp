#pragma once
#include <memory>
#include <string>

#include "resources/ColorAsset.hpp"

namespace ui {
class Image;
}

// Typed access to the asset catalogue: the screens' named colours, each made
// once on first use, and the pictures a screen cannot do without.
class Assets {
 public:
  Assets() = delete;

  static ColorAsset& AppCellTextColor();
  static ColorAsset& Background();
  static ColorAsset& Button();
  static ColorAsset& ContentViewColor();
  static ColorAsset& GreenLabel();
  static ColorAsset& PinBackgraund();
  static ColorAsset& RedLabel();
  static ColorAsset& TextField();
  static ColorAsset& TopCellColor();
  static ColorAsset& TopCellTextColor();
  static ColorAsset& cell();

  // A picture that must be packaged: a missing one stops the process with
  // "Unable to load image asset named <name>.". Loaded afresh at each call.
  static std::shared_ptr<ui::Image> loadImage(const std::string& name);
};
