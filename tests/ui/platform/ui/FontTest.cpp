/*
 * Checks which names the font lookup accepts. For each case it checks whether a face is found and,
 * when one is, that it has the case's weight, the requested size of 20 and the DejaVu Sans family.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.hpp"

namespace {

// DejaVu comes with the project's packages, so it stands in for an installed face.
TEST(FontNamed, FindsInstalledFacesByFullNameOnly) {
  struct Case {
    const char* name;
    bool found;
    // Read only when the name is found.
    ui::FontWeight weight;
  } cases[] = {
      {"DejaVuSans-Bold", true, ui::FontWeight::Bold},
      {"DejaVuSans", true, ui::FontWeight::Regular},
      {"DejaVu Sans-Book", true, ui::FontWeight::Regular},
      {"DejaVuSans-Heavy", false, ui::FontWeight::Regular},
      {"SFProDisplay-Bold", false, ui::FontWeight::Regular},
      {"", false, ui::FontWeight::Regular},
  };
  for (const auto& c : cases) {
    auto font = ui::Font::named(c.name, 20);
    // ASSERT ends the whole test at the first wrong lookup, so later cases go unchecked; the
    // streamed name shows which case failed.
    ASSERT_EQ(font.has_value(), c.found) << c.name;
    if (!font) continue;
    EXPECT_EQ(font->weight, c.weight) << c.name;
    EXPECT_EQ(font->size, 20);
    EXPECT_EQ(font->family, "DejaVu Sans") << c.name;
  }
}

}  // namespace
