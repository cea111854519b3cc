#include "platform/ui/Font.hpp"

#include <cstdio>

namespace ui {

int Font::cssWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::UltraLight: return 100;
    case FontWeight::Thin: return 200;
    case FontWeight::Light: return 300;
    case FontWeight::Regular: return 400;
    case FontWeight::Medium: return 500;
    case FontWeight::Semibold: return 600;
    case FontWeight::Bold: return 700;
    case FontWeight::Heavy: return 800;
    case FontWeight::Black: return 900;
  }
  return 400;
}

std::string Font::css() const {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "font-size: %.1fpx; font-weight: %d;", size, cssWeight(weight));
  std::string out = buffer;
  if (family) out += " font-family: \"" + *family + "\";";
  return out;
}

}  // namespace ui
