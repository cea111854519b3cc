// The settings table, its addresses and the support mail body.
#include <gtest/gtest.h>

#include "modules/settings/SettingsRules.hpp"
#include "platform/services/core/Bundle.hpp"

namespace {

using Info = std::optional<std::string>;

// The Bundle reads resources through this function, which serves the given JSON for "Info.json"
// and nothing for any other path, so each test controls its own info values.
std::shared_ptr<services::Bundle> bundleWithInfo(const std::string& infoJson) {
  return std::make_shared<services::Bundle>(
      [infoJson](const std::string& path) -> std::optional<std::string> {
        if (path == "Info.json") return infoJson;
        return std::nullopt;
      },
      std::nullopt);
}

TEST(SettingsRules, SevenRowsInOrderWithOneActionEach) {
  const auto rows = SettingsRules::rows();
  const auto& actions = SettingsRules::actions();
  // Rows and actions are parallel lists, so index i of one matches index i of the other.
  ASSERT_EQ(rows.size(), 7u);
  ASSERT_EQ(actions.size(), rows.size());
  struct Row {
    const char* image;
    const char* title;
    bool hasSwitch;
    SettingsAction action;
  };
  const Row expected[] = {
      {"key", "Enable Password", true, SettingsAction::none},
      {"questionMark", "How to use?", false, SettingsAction::showGuide},
      {"Share", "Share With Friends", false, SettingsAction::shareApp},
      {"Support", "Support", false, SettingsAction::sendSupportMail},
      {"Star", "Rate Us", false, SettingsAction::rateUs},
      {"Terms", "Terms of Use", false, SettingsAction::openTerms},
      {"Terms", "Privacy Policy", false, SettingsAction::openPrivacy},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].image, expected[i].image);
    EXPECT_EQ(rows[i].title, expected[i].title);
    EXPECT_EQ(rows[i].hasSwitch, expected[i].hasSwitch);
    EXPECT_EQ(actions[i], expected[i].action);
  }
}

TEST(SettingsRules, SupportMailBodyWithAndWithoutAVersion) {
  struct Case {
    const char* version;
    const char* os;
    const char* body;
  } cases[] = {
      {"1.0", "Debian GNU/Linux 12 (bookworm)", "app version:1.0, ios version:Debian GNU/Linux 12 (bookworm)"},
      {"", "Debian GNU/Linux 12 (bookworm)", "app version:, ios version:Debian GNU/Linux 12 (bookworm)"},
      {"2.3.1", "", "app version:2.3.1, ios version:"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsRules::supportMailBody(c.version, c.os), c.body);
  EXPECT_STREQ(SettingsRules::supportMailSubject, "Brindlecove");
}

TEST(SettingsRules, StorePageNeedsHostAndIdentifierAndAValidAddress) {
  struct Case {
    Info host, id, address;
  } cases[] = {
      {"store.example", "6450000001", "https://store.example/app/id6450000001"},
      {std::nullopt, "6450000001", std::nullopt},
      {"store.example", std::nullopt, std::nullopt},
      {"", "1", std::nullopt},
      {"store.example", "", std::nullopt},
      {"bad host", "1", std::nullopt},
      {"store.example:99999999", "1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host.value_or("<none>") + " / " + c.id.value_or("<none>"));
    EXPECT_EQ(SettingsRules::storePageAddress(c.host, c.id), c.address);
  }
}

TEST(SettingsRules, AddressesAndVersionComeFromInfoValues) {
  auto full = bundleWithInfo(R"({"CFBundleShortVersionString": "4.2", "storeIdentifier": "77",
      "storeHost": "apps.example", "makerHost": "maker.example", "supportEmail": "help@maker.example"})");
  // The store address joins storeHost and storeIdentifier; terms and privacy pages are fixed paths
  // under makerHost.
  EXPECT_EQ(SettingsRules::storePageAddress(*full), "https://apps.example/app/id77");
  EXPECT_EQ(SettingsRules::termsPageAddress(*full), "https://maker.example/uv/terms-conditions.html");
  EXPECT_EQ(SettingsRules::privacyPageAddress(*full), "https://maker.example/uv/privacy-policy.html");
  EXPECT_EQ(SettingsRules::supportAddress(*full), "help@maker.example");
  EXPECT_EQ(SettingsRules::appVersion(*full), "4.2");

  // A version that is not text reads as none, like a missing one.
  auto sparse = bundleWithInfo(R"({"CFBundleShortVersionString": 4.2})");
  // Missing or non-text values read as absent, so every address is nullopt and the version is an
  // empty string.
  EXPECT_EQ(SettingsRules::appVersion(*sparse), "");
  EXPECT_EQ(SettingsRules::storePageAddress(*sparse), std::nullopt);
  EXPECT_EQ(SettingsRules::termsPageAddress(*sparse), std::nullopt);
  EXPECT_EQ(SettingsRules::privacyPageAddress(*sparse), std::nullopt);
  EXPECT_EQ(SettingsRules::supportAddress(*sparse), std::nullopt);
}

TEST(SettingsRules, ShippedInfoGivesEveryAddress) {
  // Reads the bundle the app ships with, so this test fails if its info lacks any key the settings
  // screen needs.
  auto bundle = services::Bundle::main();
  EXPECT_TRUE(SettingsRules::storePageAddress(*bundle).has_value());
  EXPECT_TRUE(SettingsRules::termsPageAddress(*bundle).has_value());
  EXPECT_TRUE(SettingsRules::privacyPageAddress(*bundle).has_value());
  EXPECT_TRUE(SettingsRules::supportAddress(*bundle).has_value());
  EXPECT_FALSE(SettingsRules::appVersion(*bundle).empty());
}

}  // namespace
