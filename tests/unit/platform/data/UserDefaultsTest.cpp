/*
 * Tests UserDefaults, a key-value store in a SQLite file under the data directory that holds
 * bools, strings, byte data and JSON-object dictionaries. Each test starts from reset XDG folders
 * and a fresh store object. reopen destroys and recreates that object on the same file, so later
 * reads come back from disk. Some tests plant triggers or garbage through SqliteFixture while the
 * store object is released.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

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
    // Reset before make_unique so the old connection closes before a new one opens on the same
    // file.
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
  // Empty data is read back as present but empty, which differs from the absent optional.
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
  // Writing another kind under the same key replaces the value, so the earlier string no longer
  // reads.
  defaults->setData("k", {7});
  EXPECT_FALSE(defaults->stringForKey("k"));
  EXPECT_EQ(defaults->dataForKey("k"), UserDefaults::Data{7});
  EXPECT_TRUE(defaults->removeObject("k"));
  reopen();
  EXPECT_FALSE(defaults->dataForKey("k"));
}

TEST_F(UserDefaultsTest, ChangesLandTogetherOrNotAtAll) {
  ASSERT_TRUE(defaults->setData("entry", {1}));
  ASSERT_TRUE(defaults->setDictionary("entrylocal", {{"visit", "first"}}));
  ASSERT_TRUE(defaults->setString("gone", "x"));

  UserDefaults::Changes second;
  // Changes collects writes through chained calls; nothing reaches the file until apply.
  second.setData("entry", {2}).setDictionary("entrylocal", {{"visit", "second"}}).removeObject("gone");
  ASSERT_TRUE(defaults->apply(second));
  reopen();
  EXPECT_EQ(defaults->dataForKey("entry"), UserDefaults::Data{2});
  EXPECT_EQ(defaults->dictionaryForKey("entrylocal"), (nlohmann::json{{"visit", "second"}}));
  EXPECT_FALSE(defaults->stringForKey("gone"));

  struct Case {
    const char* name;
    std::string trigger;  // makes one of the writes fail in the store
    bool notADictionary;
  } cases[] = {
      {"the second write fails",
       "CREATE TRIGGER refuse BEFORE INSERT ON defaults WHEN NEW.key = 'entrylocal' "
       "BEGIN SELECT RAISE(FAIL, 'disk full'); END;",
       false},
      {"the first write fails",
       "CREATE TRIGGER refuse BEFORE INSERT ON defaults WHEN NEW.key = 'entry' "
       "BEGIN SELECT RAISE(FAIL, 'disk full'); END;",
       false},
      {"a value is not a dictionary", "", true},
  };
  // Every case tries the same batch, with data "entry" written first and dictionary "entrylocal"
  // second. In every case the store must keep the values from the second batch.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.trigger.empty()) {
      // The store is released before the trigger is planted so the side connection does not
      // contend with it. It is reopened so the next apply runs against the table with the trigger.
      defaults.reset();
      testsupport::executeSql(file, c.trigger);
      reopen();
    }
    testing::internal::CaptureStderr();
    UserDefaults::Changes third;
    third.setData("entry", {3});
    if (c.notADictionary)
      third.setDictionary("entrylocal", nlohmann::json::array({"visit", "third"}));
    else
      third.setDictionary("entrylocal", {{"visit", "third"}});
    EXPECT_FALSE(defaults->apply(third));
    // A refused batch is expected to report on stderr with the text "Could not store".
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not store"), std::string::npos);
    reopen();
    // "entry" still holds 2 even when only the second write failed, which shows the first write
    // was rolled back with it.
    EXPECT_EQ(defaults->dataForKey("entry"), UserDefaults::Data{2});
    EXPECT_EQ(defaults->dictionaryForKey("entrylocal"), (nlohmann::json{{"visit", "second"}}));
    if (!c.trigger.empty()) {
      defaults.reset();
      // The trigger is dropped so the next case, or the final set, starts from an unrestricted
      // table.
      testsupport::executeSql(file, "DROP TRIGGER refuse;");
      reopen();
    }
  }
  // A store that refused once takes the next set as usual.
  EXPECT_TRUE(defaults->setData("entry", {4}));
}

TEST_F(UserDefaultsTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
  // The keys are a quote injection, a statement terminator with a comment, an empty key and a
  // short plain key; each value adds a trailing quote.
  const std::vector<std::string> keys = {"x' OR '1'='1", "a\"; DROP TABLE defaults; --", "", "local"};
  for (const auto& key : keys) defaults->setString(key, key + "'value");
  reopen();
  for (const auto& key : keys) EXPECT_EQ(defaults->stringForKey(key), key + "'value") << key;
  // "x" is the text before the first quote of the first key; reading it as absent shows that key
  // was not cut at the quote.
  EXPECT_FALSE(defaults->stringForKey("x"));
}

TEST_F(UserDefaultsTest, OnlyJsonObjectsAreDictionaries) {
  EXPECT_FALSE(defaults->setDictionary("d", nlohmann::json::array({1, 2})));
  EXPECT_FALSE(defaults->setDictionary("d", "text"));
  // A string holding these bytes is expected to be refused as a dictionary value, so nothing is
  // written under "d".
  EXPECT_FALSE(defaults->setDictionary("d", {{"bad", std::string("\xff\xfe")}}));
  EXPECT_FALSE(defaults->dictionaryForKey("d"));
}

TEST_F(UserDefaultsTest, FileIsPrivate) {
  defaults->setBool("x", true);
  // 0600 is read and write for the owner only; the directory is expected to be 0700.
  EXPECT_EQ(testsupport::modeOf(file), 0600u);
  EXPECT_EQ(testsupport::modeOf(file.parent_path()), 0700u);
}

// Files beside the store whose names start with the store's own name.
std::vector<std::filesystem::path> keptBeside(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const auto name = entry.path().filename().string();
    // Matches names made of the store's filename, then ".damaged-", then anything.
    if (name.rfind(file.filename().string() + ".damaged-", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

TEST_F(UserDefaultsTest, ADamagedFileIsKeptAsideAndAFreshOneKeepsWhatIsSetFromThenOn) {
  defaults.reset();
  const std::string garbage(4096, 'x');
  // 4096 bytes of 'x' are not a SQLite file, so opening must treat the file as damaged.
  testsupport::writeFile(file, garbage);
  testing::internal::CaptureStderr();
  auto fresh = std::make_unique<UserDefaults>(file);
  const auto printed = testing::internal::GetCapturedStderr();

  const auto kept = keptBeside(file);
  ASSERT_EQ(kept.size(), 1u);
  // The console output is expected to name the path of the kept copy.
  EXPECT_NE(printed.find(kept[0].string()), std::string::npos) << printed;
  EXPECT_EQ(testsupport::modeOf(kept[0]), 0600u);
  std::ifstream in(kept[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage) << "the damaged file is kept as it was";

  // The new store is a file on disk: a value set now is there after a restart.
  EXPECT_TRUE(fresh->setBool("hasPassword", true));
  fresh.reset();
  UserDefaults reopened(file);
  EXPECT_TRUE(reopened.boolForKey("hasPassword"));
  EXPECT_EQ(testsupport::modeOf(file), 0600u);
  // Still one kept copy: reopening the fresh, sound store sets nothing else aside.
  EXPECT_EQ(keptBeside(file).size(), 1u);
}

TEST_F(UserDefaultsTest, EachDamagedFileGetsItsOwnKeptName) {
  defaults.reset();
  for (int round = 0; round < 2; ++round) {
    // Each round fills the file with a different letter, so two kept copies show the second did
    // not overwrite the first.
    testsupport::writeFile(file, std::string(4096, static_cast<char>('a' + round)));
    testing::internal::CaptureStderr();
    UserDefaults fresh(file);
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(keptBeside(file).size(), 2u);
}

}  // namespace
