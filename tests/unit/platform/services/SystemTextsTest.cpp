/*
 * Checks that the texts for system dialogs follow the language of the main bundle. The fixture
 * replaces the main bundle with one that reads the shipped resources but reports a chosen
 * language, and it puts the shipped bundle back after each test. Tests compare the texts across
 * languages, check that the app name fills the %@ placeholder, and pin two English texts exactly.
 */
#include "platform/services/core/SystemTexts.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/services/core/Bundle.hpp"

namespace {

using services::SystemText;

// Every key the tests walk; the distinctness check compares against this count, and a key left out
// here is not checked.
const SystemText kAll[] = {SystemText::copyLink,      SystemText::sendByEmail,  SystemText::openInBrowser,
                           SystemText::back,          SystemText::trackingTitle, SystemText::trackingDeny,
                           SystemText::trackingAllow, SystemText::trackingMessage, SystemText::reviewTitle,
                           SystemText::reviewNotNow,  SystemText::reviewSubmit};

// A main bundle of the given language over the shipped resources.
class Language : public ::testing::Test {
 protected:
  void TearDown() override { services::Bundle::replaceMain(shipped); }
  void use(std::optional<std::string> code) {
    // The new bundle's reader captures the shipped bundle by value, so it still reads resources
    // after main has been replaced.
    auto original = shipped;
    services::Bundle::replaceMain(std::make_shared<services::Bundle>(
        [original](const std::string& path) { return original->resourceData(path); }, std::move(code)));
  }
  // Taken when the fixture is built, before any use call, so TearDown restores the bundle that was
  // main when the test began.
  std::shared_ptr<services::Bundle> shipped = services::Bundle::main();
};

TEST_F(Language, TheBundlesLanguageChoosesTheColumn) {
  struct Case {
    std::optional<std::string> language;
    std::string back, copy;
  } cases[] = {{"ar", "رجوع", "نسخ الرابط"},
               {"en", "Back", "Copy Link"},
               {"he", "Back", "Copy Link"},  // a language without texts here reads English, as the strings table does
               {std::nullopt, "Back", "Copy Link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.value_or("none"));
    use(c.language);
    EXPECT_EQ(services::systemText(SystemText::back), c.back);
    EXPECT_EQ(services::systemText(SystemText::copyLink), c.copy);
  }
}

TEST_F(Language, EveryTextHasBothLanguagesAndTheNameInItsPlace) {
  std::set<std::string> english, arabic;
  for (auto key : kAll) {
    use("en");
    const auto en = services::systemText(key, "Brindlecove");
    use("ar");
    const auto ar = services::systemText(key, "Brindlecove");
    EXPECT_FALSE(en.empty());
    EXPECT_FALSE(ar.empty());
    // Different texts per language show the Arabic column was really read rather than the English
    // fallback.
    EXPECT_NE(en, ar);
    EXPECT_EQ(en.find("%@"), std::string::npos);
    EXPECT_EQ(ar.find("%@"), std::string::npos);
    english.insert(en);
    arabic.insert(ar);
  }
  EXPECT_EQ(english.size(), std::size(kAll)) << "no two keys share a text";
  use("en");
  EXPECT_EQ(services::systemText(SystemText::reviewTitle, "Brindlecove"),
            "Enjoying Brindlecove?\nTap a star to rate it.");
  // The curly quotes and the apostrophe are written as escapes so the expected text is exact.
  EXPECT_EQ(services::systemText(SystemText::trackingTitle, "X"),
            "Allow \u201CX\u201D to track your activity across other companies\u2019 apps and websites?");
}

}  // namespace
