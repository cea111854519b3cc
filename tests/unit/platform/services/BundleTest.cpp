/*
 * Tests services::Bundle: picking a language code from locale strings and environment variables,
 * looking up localized strings with fallbacks, and reading string values from Info.json. It also
 * covers the replaceable main bundle and its compiled resources. bundleOf builds a Bundle from a
 * path-to-contents map and a language, so a test controls exactly which files exist.
 */
#include "platform/services/core/Bundle.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using services::Bundle;

// A bundle over files held in memory, so a test can say exactly what exists.
std::shared_ptr<Bundle> bundleOf(std::map<std::string, std::string> files, std::optional<std::string> language) {
  // The map is held in a shared_ptr so copies of the lambda share one map and it lives as long as
  // the Bundle keeps the reader.
  auto shared = std::make_shared<std::map<std::string, std::string>>(std::move(files));
  return std::make_shared<Bundle>(
      [shared](const std::string& path) -> std::optional<std::string> {
        auto found = shared->find(path);
        if (found == shared->end()) return std::nullopt;
        return found->second;
      },
      std::move(language));
}

struct LocaleCase {
  const char* locale;
  // nullopt when the locale carries no language.
  std::optional<std::string> code;
};

class LanguageCodeOfLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageCodeOfLocale, TakesTheLanguagePartOnly) {
  EXPECT_EQ(Bundle::languageCodeOfLocale(GetParam().locale), GetParam().code) << GetParam().locale;
}

// Territory, codeset and @modifier parts are dropped and three-letter codes kept; C, C.UTF-8,
// POSIX, empty and a path-like string give no code.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageCodeOfLocale,
                         ::testing::Values(LocaleCase{"ar_EG.UTF-8", "ar"}, LocaleCase{"ar", "ar"},
                                           LocaleCase{"he_IL.UTF-8", "he"}, LocaleCase{"fa_IR", "fa"},
                                           LocaleCase{"en_US.UTF-8", "en"}, LocaleCase{"de_DE@euro", "de"},
                                           LocaleCase{"fil_PH.UTF-8", "fil"}, LocaleCase{"C", std::nullopt},
                                           LocaleCase{"C.UTF-8", std::nullopt}, LocaleCase{"POSIX", std::nullopt},
                                           LocaleCase{"", std::nullopt}, LocaleCase{"../etc", std::nullopt}));

// Restores the locale variables a test changes.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each variable is saved and then unset, so every test starts with none of the three set.
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      // Puts back each value, or its absence, as found in SetUp.
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // Listed in the precedence the test below expects: LC_ALL, then LC_MESSAGES, then LANG.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, FirstNonEmptyVariableDecides) {
  // With all three unset, there is no language.
  EXPECT_EQ(Bundle::currentLanguageCode(), std::nullopt);
  setenv("LANG", "fa_IR.UTF-8", 1);
  EXPECT_EQ(Bundle::currentLanguageCode(), "fa");
  setenv("LC_MESSAGES", "he_IL.UTF-8", 1);
  EXPECT_EQ(Bundle::currentLanguageCode(), "he");
  setenv("LC_ALL", "", 1);  // set but empty: skipped
  EXPECT_EQ(Bundle::currentLanguageCode(), "he");
  setenv("LC_ALL", "ar_EG.UTF-8", 1);
  EXPECT_EQ(Bundle::currentLanguageCode(), "ar");
  setenv("LC_ALL", "C", 1);  // a locale without language hides the others
  EXPECT_EQ(Bundle::currentLanguageCode(), std::nullopt);
}

TEST(BundleStrings, TableOfTheLanguageThenEnglishThenFallbackThenKey) {
  std::map<std::string, std::string> files = {
      {"strings/Localizable.ar.json", R"({"greeting": "مرحبا"})"},
      {"strings/Localizable.en.json", R"({"greeting": "Hello", "only_en": "English only"})"},
      {"strings/Other.en.json", R"({"greeting": "Other table"})"},
  };
  auto arabic = bundleOf(files, "ar");
  EXPECT_EQ(arabic->localizedString("greeting", "Hi"), "مرحبا");
  // The language's own table is the whole table: English entries don't leak in.
  EXPECT_EQ(arabic->localizedString("only_en", "fallback"), "fallback");

  auto french = bundleOf(files, "fr");  // no French table: English one serves
  EXPECT_EQ(french->localizedString("greeting", "Hi"), "Hello");
  EXPECT_EQ(french->localizedString("missing", "Fallback"), "Fallback");
  // An empty fallback gives the key itself.
  EXPECT_EQ(french->localizedString("missing", ""), "missing");
  // The third argument names the table, so this lookup reads strings/Other.en.json.
  EXPECT_EQ(french->localizedString("greeting", "", "Other"), "Other table");

  auto none = bundleOf(files, std::nullopt);
  // With no language, the English table serves.
  EXPECT_EQ(none->localizedString("greeting", "Hi"), "Hello");
}

TEST(BundleStrings, BrokenOrOddTablesGiveTheFallback) {
  struct Case {
    const char* table;
  } cases[] = {{"not json"}, {"[\"greeting\"]"}, {R"({"greeting": 42})"}, {R"({"greeting": null})"}};
  for (const auto& c : cases) {
    auto bundle = bundleOf({{"strings/Localizable.en.json", c.table}}, "en");
    EXPECT_EQ(bundle->localizedString("greeting", "Hi"), "Hi") << c.table;
    // Each broken table gives the fallback, or the key when the fallback is empty.
    EXPECT_EQ(bundle->localizedString("greeting", ""), "greeting") << c.table;
  }
}

TEST(BundleInfo, ValuesAreStringsOrAbsent) {
  auto bundle = bundleOf({{"Info.json", R"({"a": "1", "b": 2})"}}, "en");
  EXPECT_EQ(bundle->infoValue("a"), "1");
  // A non-string value reads as absent instead of being converted.
  EXPECT_EQ(bundle->infoValue("b"), std::nullopt);
  EXPECT_EQ(bundle->infoValue("c"), std::nullopt);
  // With no Info.json, every key reads as absent.
  EXPECT_EQ(bundleOf({}, "en")->infoValue("a"), std::nullopt);
}

TEST(MainBundle, HoldsTheDeploymentSettings) {
  // Reads the real Info.json, so these checks hold for the settings that ship.
  auto bundle = Bundle::main();
  auto version = bundle->infoValue("CFBundleShortVersionString");
  ASSERT_TRUE(version);
  EXPECT_FALSE(version->empty());
  auto store = bundle->infoValue("storeIdentifier");
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->empty());
  // storeIdentifier must be all digits.
  EXPECT_EQ(store->find_first_not_of("0123456789"), std::string::npos) << *store;
  for (const char* key : {"storeHost", "makerHost"}) {
    auto host = bundle->infoValue(key);
    ASSERT_TRUE(host) << key;
    // A host has no slash, so no scheme or path, and at least one dot.
    EXPECT_EQ(host->find('/'), std::string::npos) << key << " is a host, not an address";
    EXPECT_NE(host->find('.'), std::string::npos) << key;
  }
  auto email = bundle->infoValue("supportEmail");
  ASSERT_TRUE(email);
  EXPECT_NE(email->find('@'), std::string::npos);
  EXPECT_TRUE(bundle->infoValue("remoteConfigURL").has_value());
}

TEST(MainBundle, ReadsCompiledResourcesByPath) {
  auto bundle = Bundle::main();
  auto info = bundle->resourceData("Info.json");
  ASSERT_TRUE(info);
  EXPECT_NE(info->find("storeIdentifier"), std::string::npos);
  EXPECT_EQ(bundle->resourceData("no/such/file.json"), std::nullopt);
  // An empty path gives no resource.
  EXPECT_EQ(bundle->resourceData(""), std::nullopt);
}

TEST(MainBundle, CanBeReplacedAndKeepsTheReplacement) {
  auto original = Bundle::main();
  EXPECT_EQ(Bundle::main(), original);
  auto replacement = bundleOf({{"Info.json", R"({"storeIdentifier": "1"})"}}, "en");
  Bundle::replaceMain(replacement);
  EXPECT_EQ(Bundle::main()->infoValue("storeIdentifier"), "1");
  // Restored so later tests in this process see the real main bundle.
  Bundle::replaceMain(original);
  EXPECT_EQ(Bundle::main(), original);
}

}  // namespace
