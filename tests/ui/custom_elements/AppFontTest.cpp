/*
 * Checks that appFontName maps each weight to a face name, with Thin, UltraLight and Black falling
 * back to the regular face, and that appFont gives no font when the display family is absent. The
 * second test asks Pango's default cairo font map for its families first and skips itself when the
 * family is installed, since appFont would then return a real font.
 */
#include "custom_elements/AppFont.hpp"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

TEST(AppFont, EachWeightNamesItsFace) {
  struct Case {
    ui::FontWeight weight;
    const char* name;
  } cases[] = {
      {ui::FontWeight::Bold, "SFProDisplay-Bold"},       {ui::FontWeight::Semibold, "SFProDisplay-SemiBold"},
      {ui::FontWeight::Medium, "SFProDisplay-Medium"},   {ui::FontWeight::Light, "SFProDisplay-Light"},
      {ui::FontWeight::Heavy, "SFProDisplay-Heavy"},     {ui::FontWeight::Regular, "SFProDisplay-Regular"},
      {ui::FontWeight::Thin, "SFProDisplay-Regular"},    {ui::FontWeight::UltraLight, "SFProDisplay-Regular"},
      {ui::FontWeight::Black, "SFProDisplay-Regular"},
  };
  // Every case is checked even after a mismatch, because EXPECT_EQ does not stop the loop.
  for (const auto& c : cases) EXPECT_EQ(appFontName(c.weight), c.name);
}

// Returns true as soon as any installed family name matches the wanted name once its spaces are
// removed.
bool familyInstalled(const std::string& wanted) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    std::string name = pango_font_family_get_name(families[i]);
    // A family reported with spaces between its words matches the space-free name that the caller
    // passes.
    std::erase(name, ' ');
    found = name == wanted;
  }
  // Only the array from pango_font_map_list_families is freed here; the family objects in it
  // belong to the font map.
  g_free(families);
  return found;
}

TEST(AppFont, AbsentWithoutTheFaceSoTheDefaultFontShows) {
  if (familyInstalled("SFProDisplay")) GTEST_SKIP() << "the display family is installed here";
  for (auto weight : {ui::FontWeight::Bold, ui::FontWeight::Light, ui::FontWeight::Regular}) {
    EXPECT_EQ(appFont(weight, 20), std::nullopt);
  }
}

}  // namespace
