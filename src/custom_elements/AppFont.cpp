#include "custom_elements/AppFont.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

namespace {

constexpr const char* kFamily = "SFProDisplay";

std::string normalised(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

struct InstalledFaces {
  std::string family;           // the family's name as the font system spells it
  std::set<std::string> faces;  // normalised face names ("bold", "semibold", ...)
};

// Fonts do not come and go while the application runs: looked up once.
const InstalledFaces& installedFaces() {
  static InstalledFaces found;
  static std::once_flag once;
  std::call_once(once, [] {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    for (int i = 0; i < count; ++i) {
      const char* name = pango_font_family_get_name(families[i]);
      if (!name || normalised(name) != normalised(kFamily)) continue;
      found.family = name;
      PangoFontFace** faces = nullptr;
      int faceCount = 0;
      pango_font_family_list_faces(families[i], &faces, &faceCount);
      for (int j = 0; j < faceCount; ++j) {
        if (const char* face = pango_font_face_get_face_name(faces[j])) found.faces.insert(normalised(face));
      }
      g_free(faces);
    }
    g_free(families);
  });
  return found;
}

}  // namespace

std::string appFontName(ui::FontWeight weight) {
  switch (weight) {
    case ui::FontWeight::Bold: return "SFProDisplay-Bold";
    case ui::FontWeight::Semibold: return "SFProDisplay-SemiBold";
    case ui::FontWeight::Medium: return "SFProDisplay-Medium";
    case ui::FontWeight::Light: return "SFProDisplay-Light";
    case ui::FontWeight::Heavy: return "SFProDisplay-Heavy";
    default: return "SFProDisplay-Regular";
  }
}

std::optional<ui::Font> appFont(ui::FontWeight weight, double size) {
  const std::string name = appFontName(weight);
  const std::string face = name.substr(name.find('-') + 1);
  const auto& installed = installedFaces();
  if (!installed.faces.count(normalised(face))) return std::nullopt;
  // The face's own weight, so that "Regular" stands for thin and black too.
  static const std::pair<const char*, ui::FontWeight> kWeights[] = {
      {"Bold", ui::FontWeight::Bold},   {"SemiBold", ui::FontWeight::Semibold}, {"Medium", ui::FontWeight::Medium},
      {"Light", ui::FontWeight::Light}, {"Heavy", ui::FontWeight::Heavy},       {"Regular", ui::FontWeight::Regular}};
  ui::FontWeight faceWeight = ui::FontWeight::Regular;
  for (const auto& [faceName, value] : kWeights) {
    if (face == faceName) faceWeight = value;
  }
  return ui::Font{size, faceWeight, installed.family};
}
