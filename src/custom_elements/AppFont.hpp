#pragma once
#include <optional>
#include <string>

#include "platform/ui/Font.hpp"

// The display face for a weight: "SFProDisplay-Bold", "SFProDisplay-Medium", ...
// Weights without a face of their own take "SFProDisplay-Regular".
std::string appFontName(ui::FontWeight weight);

// That face at a size; absent when it is not installed, so that the caller's
// text keeps the default font.
std::optional<ui::Font> appFont(ui::FontWeight weight, double size);
