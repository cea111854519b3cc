/*
 * Maps font weights to CSS numbers, writes a font as CSS declarations, and resolves "Family-Face"
 * names against the fonts Pango reports as installed. The installed list is gathered once, keyed
 * by names lowered and stripped of spaces, dashes and underscores, and named() looks both family
 * and face up in it.
 */
#include "platform/ui/Font.hpp"

#include <pango/pangocairo.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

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
  // Reached only for a value outside the enumerators; it falls back to the regular weight.
  return 400;
}

namespace {

std::string normalised(const std::string& text) {
  std::string out;
  for (char c : text) {
    // For example "Semi Bold" and "semi-bold" both become "semibold".
    if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

struct InstalledFamily {
  std::string name;             // as the font system spells it
  std::set<std::string> faces;  // normalised face names ("bold", "semibold", ...)
};

// Fonts do not come and go while the application runs: listed once.
const std::map<std::string, InstalledFamily>& installedFamilies() {
  static std::map<std::string, InstalledFamily> found;
  static std::once_flag once;
  // call_once makes the listing happen once even when first calls race on several threads.
  std::call_once(once, [] {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    for (int i = 0; i < count; ++i) {
      const char* name = pango_font_family_get_name(families[i]);
      if (!name) continue;
      // Families whose names normalise alike share one entry: their faces merge and the last
      // spelling listed is kept.
      auto& family = found[normalised(name)];
      family.name = name;
      PangoFontFace** faces = nullptr;
      int faceCount = 0;
      pango_font_family_list_faces(families[i], &faces, &faceCount);
      for (int j = 0; j < faceCount; ++j) {
        if (const char* face = pango_font_face_get_face_name(faces[j])) family.faces.insert(normalised(face));
      }
      // Only the arrays are freed; the families and faces in them belong to Pango.
      g_free(faces);
    }
    g_free(families);
  });
  return found;
}

FontWeight weightOfFace(const std::string& face) {
  static const std::pair<const char*, FontWeight> kWeights[] = {
      {"ultralight", FontWeight::UltraLight}, {"thin", FontWeight::Thin},   {"light", FontWeight::Light},
      {"medium", FontWeight::Medium},         {"semibold", FontWeight::Semibold}, {"bold", FontWeight::Bold},
      {"heavy", FontWeight::Heavy},           {"black", FontWeight::Black}};
  for (const auto& [name, weight] : kWeights) {
    if (face == name) return weight;
  }
  // Regular, Book and any face not in the table give the regular weight.
  return FontWeight::Regular;
}

}  // namespace

std::optional<Font> Font::named(const std::string& name, double size) {
  const auto dash = name.find('-');
  // Splits at the first dash: "SFProDisplay-Bold" gives family "sfprodisplay" and face "bold"; a
  // name without a dash asks for the regular face.
  const std::string family = normalised(name.substr(0, dash));
  const std::string face = dash == std::string::npos ? "regular" : normalised(name.substr(dash + 1));
  const auto& families = installedFamilies();
  auto it = families.find(family);
  if (it == families.end()) return std::nullopt;
  // Some families call their regular face "Book".
  const bool present = it->second.faces.count(face) || (face == "regular" && it->second.faces.count("book"));
  if (!present) return std::nullopt;
  return Font{size, weightOfFace(face), it->second.name};
}

std::string Font::css() const {
  char buffer[96];
  // One decimal is always printed: a 17-point semibold font gives "font-size: 17.0px; font-weight:
  // 600;".
  std::snprintf(buffer, sizeof buffer, "font-size: %.1fpx; font-weight: %d;", size, cssWeight(weight));
  std::string out = buffer;
  if (family) out += " font-family: \"" + *family + "\";";
  return out;
}

}  // namespace ui
