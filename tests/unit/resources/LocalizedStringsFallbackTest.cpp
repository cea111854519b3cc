// Without any strings table: what every screen shows then.
#include <gtest/gtest.h>

#include "resources/core/LocalizedStrings.hpp"
#include "unit/resources/LocalizedTextCases.hpp"

namespace {

class LocalizedStringsWithoutTable : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test, and replaces the main bundle for the whole suite.
  static void SetUpTestSuite() {
    // Its files map is empty, so every resource read yields nullopt and no table is ever found.
    static localizedtexts::EditableBundle bundle;  // holds no file at all
    bundle.install();
  }
};

TEST_F(LocalizedStringsWithoutTable, EveryTextShowsItsEnglishFallback) {
  for (const auto& text : localizedtexts::fallbackCases()) {
    EXPECT_EQ(text.accessor(), text.fallback) << text.key;
  }
}

TEST_F(LocalizedStringsWithoutTable, TextsWithoutFallbackShowTheirKeys) {
  // A key with no fallback is expected to show the key itself, spelled as the table spells it.
  EXPECT_EQ(LocalizedStrings::third_welcome_screen_title(), "third_welcome_screen_title");
  EXPECT_EQ(LocalizedStrings::third_welcome_screen_subTitle(), "third_welcome_screen_subTitle");
  EXPECT_EQ(mainBundleLocalizedString("one_accaunt_alert_title"), "one_accaunt_alert_title");
}

TEST_F(LocalizedStringsWithoutTable, LookupFormatsTheFallbackToo) {
  // lookup formats the fallback too, so the doubled percent in "100%% sure" collapses to "100%
  // sure".
  EXPECT_EQ(LocalizedStrings::lookup("Localizable", "absent", {}, "100%% sure"), "100% sure");
}

}  // namespace
