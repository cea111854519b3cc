// With a strings table that the test edits while the process runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "resources/core/LocalizedStrings.hpp"
#include "unit/resources/LocalizedTextCases.hpp"

namespace {

constexpr const char* kTable = "strings/Localizable.en.json";

class LocalizedStringsWithTable : public ::testing::Test {
 protected:
  // A function-local static gives one bundle that setup installs and setTable edits, shared by
  // every test in the suite.
  static localizedtexts::EditableBundle& bundle() {
    static localizedtexts::EditableBundle instance;
    return instance;
  }
  static void SetUpTestSuite() { bundle().install(); }
  // Edits the map the installed reader holds, without reinstalling, and replaces the whole table
  // text on each call.
  static void setTable(const nlohmann::json& table) { (*bundle().files)[kTable] = table.dump(); }
};

TEST_F(LocalizedStringsWithTable, TableEntriesReplaceFallbacksUnderTheExactKeys) {
  nlohmann::json table;
  // Each fallback key gets a value marking that key; main_screen_title becomes
  // «main_screen_title», so a match proves the exact key was read.
  for (const auto& text : localizedtexts::fallbackCases()) table[text.key] = std::string("«") + text.key + "»";
  table["third_welcome_screen_title"] = "Third";
  table["third_welcome_screen_subTitle"] = "Third text";
  setTable(table);

  for (const auto& text : localizedtexts::fallbackCases()) {
    EXPECT_EQ(text.accessor(), std::string("«") + text.key + "»") << text.key;
  }
  EXPECT_EQ(LocalizedStrings::third_welcome_screen_title(), "Third");
  EXPECT_EQ(LocalizedStrings::third_welcome_screen_subTitle(), "Third text");

  // Read once, kept: a later table is seen by fresh lookups only.
  setTable({{"main_screen_title", "Changed"}, {"third_welcome_screen_title", "Changed"}});
  EXPECT_EQ(LocalizedStrings::main_screen_title(), "«main_screen_title»");
  EXPECT_EQ(LocalizedStrings::third_welcome_screen_title(), "Third");
  // lookup and mainBundleLocalizedString read the table again at each call, so both see "Changed"
  // while the accessors keep their earlier text.
  EXPECT_EQ(LocalizedStrings::lookup("Localizable", "main_screen_title", {}, "My Apps"), "Changed");
  EXPECT_EQ(mainBundleLocalizedString("third_welcome_screen_title"), "Changed");
}

TEST_F(LocalizedStringsWithTable, OneAccountTitleIsLookedUpAtEachUse) {
  // After "Only one", an empty object replaces the table, and the same call is expected to fall
  // back to the key.
  setTable({{"one_accaunt_alert_title", "Only one"}});
  EXPECT_EQ(mainBundleLocalizedString("one_accaunt_alert_title"), "Only one");
  setTable(nlohmann::json::object());
  EXPECT_EQ(mainBundleLocalizedString("one_accaunt_alert_title"), "one_accaunt_alert_title");
}

TEST_F(LocalizedStringsWithTable, DoubledPercentShowsOnceThroughLookupOnly) {
  // Through lookup, each %% pair collapses to one % and a lone % stays. "%%%" becomes "%%" (the
  // pair, then the single), and %d, %@ and %s pass as written.
  struct Case {
    const char* entry;
    const char* shown;
  } cases[] = {
      {"50%% off", "50% off"}, {"%%", "%"},           {"%%%%", "%%"},         {"%%%", "%%"},
      {"100%", "100%"},        {"%d %@ %s", "%d %@ %s"}, {"no percent", "no percent"},
  };
  for (const auto& c : cases) {
    setTable({{"key", c.entry}});
    // An empty argument list is passed, so only the percent pairs change.
    EXPECT_EQ(LocalizedStrings::lookup("Localizable", "key", {}, "fallback"), c.shown) << c.entry;
    // The fallback-less lookup applies no formatting.
    EXPECT_EQ(mainBundleLocalizedString("key"), c.entry);
  }
}

TEST_F(LocalizedStringsWithTable, TheTableNameChoosesTheFile) {
  (*bundle().files)["strings/Other.en.json"] = R"({"key": "from other"})";
  // Both files exist at once, so each result shows which file the table name picked.
  setTable({{"key", "from localizable"}});
  EXPECT_EQ(LocalizedStrings::lookup("Other", "key", {}, "fb"), "from other");
  EXPECT_EQ(LocalizedStrings::lookup("Localizable", "key", {}, "fb"), "from localizable");
  // No file exists for "Missing", so the given fallback "fb" is returned.
  EXPECT_EQ(LocalizedStrings::lookup("Missing", "key", {}, "fb"), "fb");
}

}  // namespace
