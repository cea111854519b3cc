#pragma once
#include <optional>
#include <string>

namespace ui {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

// A font as the screens describe it: size in points (one point is one
// pixel of the phone-shaped window), a weight, and optionally a family.
struct Font {
  double size = 17;
  FontWeight weight = FontWeight::Regular;
  std::optional<std::string> family;

  static Font system(double size, FontWeight weight = FontWeight::Regular) { return {size, weight, std::nullopt}; }
  // A face by its full name ("Family-Face", e.g. "SFProDisplay-Bold") at a
  // size; absent when the desktop has no such face installed.
  static std::optional<Font> named(const std::string& name, double size);
  static int cssWeight(FontWeight weight);
  std::string css() const;  // "font-size: 17px; font-weight: 400; ..."
  bool operator==(const Font&) const = default;
};

}  // namespace ui
