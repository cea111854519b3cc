// The tables that ship in the main bundle.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "unit/resources/LocalizedTextCases.hpp"

namespace {

// Keys the tables must hold even though no fallback covers them, kept apart from fallbackCases.
const char* const kFallbackLess[] = {"one_accaunt_alert_title", "third_welcome_screen_title",
                                     "third_welcome_screen_subTitle"};

// Reads a shipped table from the real main bundle. If the file is missing, it records a failure
// and parses "{}", so the caller gets an empty object and the test goes on.
nlohmann::json shippedTable(const std::string& language) {
  auto text = services::Bundle::main()->resourceData("strings/Localizable." + language + ".json");
  if (!text) ADD_FAILURE() << "no table for " << language;
  // The null callback and false stop parse from throwing; malformed text gives a discarded value,
  // which is_object rejects.
  auto json = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
  EXPECT_TRUE(json.is_object()) << language;
  return json;
}

// A percent sign that is not doubled would be a conversion without argument.
bool onlyDoubledPercents(const std::string& text) {
  // Each % must be followed by a second %, and that pair is skipped. "50%% off" passes, while
  // "%%%" fails on its third sign.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 >= text.size() || text[i + 1] != '%') return false;
    ++i;
  }
  return true;
}

TEST(ShippedStringTables, ArabicIsComplete) {
  auto table = shippedTable("ar");
  for (const auto& text : localizedtexts::fallbackCases()) {
    // Stops at the first missing key, before the next line reads that entry as a string.
    ASSERT_TRUE(table.contains(text.key)) << text.key;
    EXPECT_NE(table[text.key].get<std::string>(), text.fallback) << text.key << " left in English";
  }
  for (const char* key : kFallbackLess) EXPECT_TRUE(table.contains(key)) << key;
  // Equal sizes mean the Arabic table holds no keys beyond the fallback keys and the fallback-less
  // ones.
  EXPECT_EQ(table.size(), localizedtexts::fallbackCases().size() + std::size(kFallbackLess));
}

TEST(ShippedStringTables, EnglishHoldsTheTextsWithoutFallback) {
  auto table = shippedTable("en");
  for (const char* key : kFallbackLess) {
    ASSERT_TRUE(table.contains(key)) << key;
    EXPECT_FALSE(table[key].get<std::string>().empty()) << key;
  }
}

TEST(ShippedStringTables, TextsAreNonEmptyStringsWithoutConversions) {
  for (const char* language : {"en", "ar"}) {
    const auto table = shippedTable(language);
    for (const auto& [key, value] : table.items()) {
      ASSERT_TRUE(value.is_string()) << language << " " << key;
      EXPECT_FALSE(value.get<std::string>().empty()) << language << " " << key;
      EXPECT_TRUE(onlyDoubledPercents(value.get<std::string>())) << language << " " << key;
    }
  }
}

TEST(ShippedStringTables, ArabicLocaleReadsTheArabicTable) {
  // These bundles read files through the main bundle but use their own locale. "ar" finds the
  // Arabic text, and "de" finds no table for error_title, so the fallback "Error" shows.
  services::Bundle arabic([](const std::string& path) { return services::Bundle::main()->resourceData(path); }, "ar");
  EXPECT_EQ(arabic.localizedString("error_title", "Error"), "خطأ");
  services::Bundle german([](const std::string& path) { return services::Bundle::main()->resourceData(path); }, "de");
  EXPECT_EQ(german.localizedString("error_title", "Error"), "Error");
  // Even under "de", the fallback-less text is expected to be something other than its bare key.
  EXPECT_NE(german.localizedString("third_welcome_screen_title", ""), "third_welcome_screen_title");
}

}  // namespace
