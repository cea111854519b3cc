/*
 * Maps each font weight to a display face name and loads that face at a given size.
 */
#include "custom_elements/AppFont.hpp"

std::string appFontName(ui::FontWeight weight) {
  switch (weight) {
    case ui::FontWeight::Bold: return "SFProDisplay-Bold";
    case ui::FontWeight::Semibold: return "SFProDisplay-SemiBold";
    case ui::FontWeight::Medium: return "SFProDisplay-Medium";
    case ui::FontWeight::Light: return "SFProDisplay-Light";
    case ui::FontWeight::Heavy: return "SFProDisplay-Heavy";
    // Any weight not listed above gets the regular face.
    default: return "SFProDisplay-Regular";
  }
}

std::optional<ui::Font> appFont(ui::FontWeight weight, double size) { return ui::Font::named(appFontName(weight), size); }
