/*
 * Checks that UserDefaultsManager keeps cookie lists per key in a data::UserDefaults file and
 * decides whether the PIN lock is on. The fixture resets the XDG folders, opens a fresh file, and
 * wraps it in a manager, so each test starts with an empty store. Cookie lists are saved with
 * saveCookies and read back with loadCookies, and the tests inspect the raw keys through the same
 * defaults object. hasPassword reads the hasPassword flag together with the passWord verifier, and
 * may rewrite that flag as it answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "managers/UserDefaultsManager.hpp"
#include "platform/data/Paths.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "support/core/TestEnvironment.hpp"

using web::HTTPCookie;

namespace {

class UserDefaultsManagerTest : public ::testing::Test {
 protected:
  // Resets the folders before the path is taken, so dataDirectory points into a fresh, empty
  // location for each test.
  static std::filesystem::path freshFile() {
    testsupport::resetXdgFolders();
    return data::Paths::dataDirectory() / "UserDefaults.sqlite";
  }
  // Members are made before SetUp would run, so the folders are reset here.
  std::filesystem::path file = freshFile();
  // Members are initialised in declaration order, so file exists before defaults opens it and
  // defaults exists before manager holds it; reordering these three would open a stale path or
  // hand the manager an unbuilt object.
  data::UserDefaults defaults{file};
  UserDefaultsManager manager{defaults};
};

// The second cookie has no expiry and an unset SameSite, so both the filled and the empty optional
// fields must survive a round trip.
const std::vector<HTTPCookie> kCookies = {
    {"SID", "1", ".mail.test", "/", 2000000000, true, true, HTTPCookie::SameSite::lax},
    {"pref", "dark", "mail.test", "/settings", std::nullopt, false, false, HTTPCookie::SameSite::unset},
};

TEST_F(UserDefaultsManagerTest, SavedCookiesComeBackWholeAndInOrderUnderTheirKeyOnly) {
  manager.saveCookies(kCookies, "entry-1");
  EXPECT_EQ(manager.loadCookies("entry-1"), kCookies);
  EXPECT_TRUE(manager.loadCookies("entry-2").empty());
  // An empty key is simply another key with nothing stored under it, so it also loads as no
  // cookies.
  EXPECT_TRUE(manager.loadCookies("").empty());

  // A fresh process reads the same.
  data::UserDefaults reopened(file);
  // A second UserDefaults on the same file stands in for a later process, so the list must be on
  // disk and not only held in memory.
  EXPECT_EQ(UserDefaultsManager(reopened).loadCookies("entry-1"), kCookies);
}

TEST_F(UserDefaultsManagerTest, SavingAnEmptyListReplacesTheEarlierOne) {
  manager.saveCookies(kCookies, "entry-1");
  manager.saveCookies({}, "entry-1");
  EXPECT_TRUE(manager.loadCookies("entry-1").empty());
  // Saving an empty list still writes a value under the key, unlike the unarchivable case below,
  // which removes it.
  EXPECT_TRUE(defaults.dataForKey("entry-1").has_value());
}

TEST_F(UserDefaultsManagerTest, OtherValuesUnderTheKeyLoadAsNoCookies) {
  defaults.setString("text", "[]");
  defaults.setBool("flag", true);
  defaults.setDictionary("dict", {{"a", 1}});
  // Neither byte payload is a cookie archive, so both must load as an empty list instead of
  // failing.
  defaults.setData("bytes", {0x62, 0x70, 0x6c, 0x69, 0x73, 0x74});
  defaults.setData("truncated", {'[', '{', '"', 'n'});
  for (auto key : {"text", "flag", "dict", "bytes", "truncated"}) EXPECT_TRUE(manager.loadCookies(key).empty()) << key;
}

TEST_F(UserDefaultsManagerTest, ACookieListThatCannotBeArchivedRemovesTheKey) {
  manager.saveCookies(kCookies, "entry-1");
  auto unwritable = kCookies;
  // This cookie value cannot be archived, so the second save must remove the key and must not
  // leave the earlier list in place.
  unwritable[0].value = "\xff";
  manager.saveCookies(unwritable, "entry-1");
  EXPECT_FALSE(defaults.dataForKey("entry-1").has_value());
  EXPECT_TRUE(manager.loadCookies("entry-1").empty());
}

TEST_F(UserDefaultsManagerTest, FixedKeysLiveBesideEntryKeysInOneKeySpace) {
  manager.saveCookies(kCookies, "entry-1");
  defaults.setDictionary("entry-1local", {{"token", "t"}});
  defaults.setBool("hasPassword", true);
  defaults.setString("passWord", "verifier");
  defaults.setBool("hasPassword", false);  // switching the PIN off keeps the verifier
  EXPECT_EQ(defaults.stringForKey("passWord"), "verifier");
  EXPECT_EQ(manager.loadCookies("entry-1"), kCookies);
  EXPECT_EQ(defaults.dictionaryForKey("entry-1local"), (nlohmann::json{{"token", "t"}}));
}

TEST(UserDefaultsManagerShared, UsesTheStandardDefaults) {
  testsupport::resetXdgFolders();
  auto& shared = UserDefaultsManager::shared();
  EXPECT_EQ(&shared, &UserDefaultsManager::shared());
  // The shared manager sits on the process-wide standard defaults, so its saves land in
  // UserDefaults.sqlite under the data directory.
  EXPECT_EQ(&shared.userDefaults, &data::UserDefaults::standard());
  shared.saveCookies(kCookies, "shared-entry");
  EXPECT_EQ(shared.loadCookies("shared-entry"), kCookies);
  EXPECT_TRUE(std::filesystem::exists(data::Paths::dataDirectory() / "UserDefaults.sqlite"));
}

TEST_F(UserDefaultsManagerTest, ALockCountsOnlyWithAReadableVerifierAndOneWithoutIsCleared) {
  // Dereferences without a check, so the test assumes make succeeds for this PIN.
  const auto verifier = *data::SecretVerifier::make("1234");
  struct Case {
    const char* what;
    bool flag;
    std::function<void(data::UserDefaults&)> store;
    bool locked;
    bool printed;
  } cases[] = {
      {"no lock", false, [&](auto& d) { d.setString("passWord", verifier); }, false, false},
      {"a lock with its verifier", true, [&](auto& d) { d.setString("passWord", verifier); }, true, false},
      {"no verifier", true, [](auto& d) { d.removeObject("passWord"); }, false, true},
      {"an old plain PIN", true, [](auto& d) { d.setString("passWord", "1234"); }, false, true},
      {"a verifier cut short", true, [&](auto& d) { d.setString("passWord", verifier.substr(0, 30)); }, false, true},
      {"a verifier stored as data", true,
       [&](auto& d) { d.setData("passWord", data::UserDefaults::Data(verifier.begin(), verifier.end())); }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    defaults.setBool("hasPassword", c.flag);
    c.store(defaults);
    // Stderr is captured across both calls, so the line count below shows whether a warning is
    // printed on the first call only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.hasPassword(), c.locked);
    EXPECT_EQ(manager.hasPassword(), c.locked) << "asked again";
    const auto printed = testing::internal::GetCapturedStderr();
    // When the verifier is unusable, the flag is written back as false, so the second call finds
    // no lock and prints nothing.
    EXPECT_EQ(defaults.boolForKey("hasPassword"), c.locked);
    // One line, once: the flag is gone after the first answer.
    EXPECT_EQ(printed.empty() ? 0 : std::count(printed.begin(), printed.end(), '\n'), c.printed ? 1 : 0) << printed;
  }
}

}  // namespace
