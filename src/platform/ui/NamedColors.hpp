#pragma once
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"

namespace ui {

// The named colours of the asset catalogue (assets/colors.json in the main
// bundle). The application keeps the light appearance, so the light value is
// the one taken.
class NamedColors {
 public:
  NamedColors() = delete;
  // Absent when the catalogue has no such colour or its value is not a colour.
  static std::optional<Color> named(const std::string& name);
};

}  // namespace ui
