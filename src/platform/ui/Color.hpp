#pragma once
#include <optional>
#include <string>

namespace ui {

// An sRGB colour with alpha, components 0...1.
struct Color {
  double red = 0, green = 0, blue = 0, alpha = 1;

  static Color rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  // The platform's label colour in the light appearance.
  static Color label() { return {0, 0, 0, 1}; }
  static Color secondaryLabel() { return rgb(60, 60, 67, 0.6); }
  static Color systemBackground() { return white(); }
  static Color systemGray() { return rgb(142, 142, 147); }
  static Color systemRed() { return rgb(255, 59, 48); }
  static Color systemBlue() { return rgb(0, 122, 255); }
  static Color systemGreen() { return rgb(52, 199, 89); }

  // A colour of the asset catalogue (assets/colors.json in the main bundle),
  // in its light value: the application keeps the light appearance. Absent
  // when there is no such colour or its value is not a colour.
  static std::optional<Color> named(const std::string& name);

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  // CSS form, e.g. "rgba(255,59,48,1)".
  std::string css() const;
  // "#RRGGBB" or "#RRGGBBAA".
  static std::optional<Color> fromHex(const std::string& hex);

  bool operator==(const Color&) const = default;
};

}  // namespace ui
