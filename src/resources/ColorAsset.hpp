#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"

// One named colour of the asset catalogue. The colour is loaded on its first
// read and kept; a name the catalogue lacks is a packaging fault and stops
// the process.
class ColorAsset {
 public:
  using Catalogue = std::function<std::optional<ui::Color>(const std::string& name)>;

  explicit ColorAsset(std::string name);
  ColorAsset(std::string name, Catalogue catalogue);

  const std::string name;
  const ui::Color& color();

 private:
  Catalogue catalogue_;
  std::optional<ui::Color> color_;
};
