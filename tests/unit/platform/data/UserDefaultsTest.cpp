#include <gtest/gtest.h>

#include "platform/data/Paths.hpp"
#include "platform/data/UserDefaults.hpp"
#include "support/core/TestEnvironment.hpp"
#include "unit/platform/data/SqliteFixture.hpp"

using data::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetXdgFolders();
    file = data::Paths::dataDirectory() / "UserDefaults.sqlite";
    defaults = std::make_unique<UserDefaults>(file);
  }
  void reopen() {
    defaults.reset();
    defaults = std::make_unique<UserDefaults>(file);
  }

  std::filesystem::path file;
  std::unique_ptr<UserDefaults> defaults;
};

TEST_F(UserDefaultsTest, MissingKeysReadFalseOrAbsent) {
  EXPECT_FALSE(defaults->boolForKey("isOndord"));
  EXPECT_FALSE(defaults->stringForKey("passWord"));
  EXPECT_FALSE(defaults->dataForKey("some-id"));
  EXPECT_FALSE(defaults->dictionaryForKey("some-idlocal"));
}

TEST_F(UserDefaultsTest, EachKindSurvivesReopenAndReadsAbsentAsAnotherKind) {
  const UserDefaults::Data bytes{0, 1, 2, 255};
  const nlohmann::json storage = {{"token", "abc"}, {"n", 3}, {"nested", {{"a", true}}}};
  ASSERT_TRUE(defaults->setBool("flag", true));
  ASSERT_TRUE(defaults->setString("text", "1234"));
  ASSERT_TRUE(defaults->setData("bytes", bytes));
  ASSERT_TRUE(defaults->setData("empty", {}));
  ASSERT_TRUE(defaults->setDictionary("dict", storage));
  reopen();

  EXPECT_TRUE(defaults->boolForKey("flag"));
  EXPECT_EQ(defaults->stringForKey("text"), "1234");
  EXPECT_EQ(defaults->dataForKey("bytes"), bytes);
  EXPECT_EQ(defaults->dataForKey("empty"), UserDefaults::Data{});
  EXPECT_EQ(defaults->dictionaryForKey("dict"), storage);

  // Reading a value as another kind gives nothing, not a conversion.
  EXPECT_FALSE(defaults->boolForKey("text"));
  EXPECT_FALSE(defaults->stringForKey("bytes"));
  EXPECT_FALSE(defaults->dataForKey("text"));
  EXPECT_FALSE(defaults->dictionaryForKey("bytes"));
  EXPECT_FALSE(defaults->stringForKey("flag"));
}

TEST_F(UserDefaultsTest, LaterWritesReplaceAndRemoveClears) {
  defaults->setBool("hasPassword", true);
  defaults->setBool("hasPassword", false);
  EXPECT_FALSE(defaults->boolForKey("hasPassword"));
  defaults->setString("k", "text");
  defaults->setData("k", {7});
  EXPECT_FALSE(defaults->stringForKey("k"));
  EXPECT_EQ(defaults->dataForKey("k"), UserDefaults::Data{7});
  EXPECT_TRUE(defaults->removeObject("k"));
  reopen();
  EXPECT_FALSE(defaults->dataForKey("k"));
}

TEST_F(UserDefaultsTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
  const std::vector<std::string> keys = {"x' OR '1'='1", "a\"; DROP TABLE defaults; --", "", "local"};
  for (const auto& key : keys) defaults->setString(key, key + "'value");
  reopen();
  for (const auto& key : keys) EXPECT_EQ(defaults->stringForKey(key), key + "'value") << key;
  EXPECT_FALSE(defaults->stringForKey("x"));
}

TEST_F(UserDefaultsTest, OnlyJsonObjectsAreDictionaries) {
  EXPECT_FALSE(defaults->setDictionary("d", nlohmann::json::array({1, 2})));
  EXPECT_FALSE(defaults->setDictionary("d", "text"));
  EXPECT_FALSE(defaults->setDictionary("d", {{"bad", std::string("\xff\xfe")}}));
  EXPECT_FALSE(defaults->dictionaryForKey("d"));
}

TEST_F(UserDefaultsTest, FileIsPrivate) {
  defaults->setBool("x", true);
  EXPECT_EQ(testsupport::modeOf(file), 0600u);
  EXPECT_EQ(testsupport::modeOf(file.parent_path()), 0700u);
}

TEST_F(UserDefaultsTest, AnUnreadableFileStillGivesWorkingDefaultsForTheRun) {
  defaults.reset();
  testsupport::writeFile(file, std::string(4096, 'x'));
  testing::internal::CaptureStderr();
  UserDefaults fallback(file);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not open the user defaults"), std::string::npos);
  EXPECT_TRUE(fallback.setBool("isOndord", true));
  EXPECT_TRUE(fallback.boolForKey("isOndord"));
}

}  // namespace
