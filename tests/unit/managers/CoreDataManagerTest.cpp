/*
 * Runs CoreDataManager against a real SQLite store at CoreData.sqlite in fresh XDG folders. The
 * fixture hands the manager a lambda that returns *container at each call, so a test can swap the
 * container and the manager follows. savedApps opens a second container and reader on the same
 * file to show only what reached disk. testsupport::executeSql edits the file behind the manager's
 * back to plant rows, triggers or a dropped table. Each test checks fetched and saved records, the
 * manager's data list, or what was printed.
 */
#include <gtest/gtest.h>

#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "platform/data/Paths.hpp"
#include "support/core/TestEnvironment.hpp"
#include "unit/platform/data/SqliteFixture.hpp"

namespace {

class CoreDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetXdgFolders();
    file = data::Paths::dataDirectory() / "CoreData.sqlite";
    container = makeContainer();
    // The lambda dereferences container at each call, so replacing container, as the key-column
    // test does, redirects the manager too.
    manager = std::make_unique<CoreDataManager>([this]() -> data::PersistentContainer& { return *container; });
  }

  std::unique_ptr<data::PersistentContainer> makeContainer() {
    auto made = std::make_unique<data::PersistentContainer>(*data::ManagedObjectModel::named("CoreData"), file);
    // A load error fails the test through ASSERT_FALSE, which returns only from this callback, not
    // from the caller.
    made->loadPersistentStores([](const auto& error) { ASSERT_FALSE(error); });
    return made;
  }

  // What another process would see: only saved records.
  std::vector<AppModel> savedApps() {
    // A separate container over the same file, so records the manager holds but has not saved are
    // not seen.
    auto other = makeContainer();
    CoreDataManager reader([&]() -> data::PersistentContainer& { return *other; });
    return reader.fetchApps();
  }

  std::vector<std::string> titles(const std::vector<AppModel>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) result.push_back(app.title);
    return result;
  }

  // No id, so any id a record carries must come from add.
  static AppModel catalogueRow(std::string title) {
    return AppModel{std::nullopt, "whatsapp", std::move(title), "WhatsApp", "https://web.whatsapp.com"};
  }

  std::filesystem::path file;
  std::unique_ptr<data::PersistentContainer> container;
  std::unique_ptr<CoreDataManager> manager;
};

using Strings = std::vector<std::string>;

TEST_F(CoreDataManagerTest, EmptyStoreFetchesNothing) {
  EXPECT_TRUE(manager->fetchApps().empty());
  EXPECT_TRUE(manager->data.empty());
}

// add replaces a caller's id with a fresh one, gives two records different ids, and round-trips
// every field, including absent group and URL. Records come back in insertion order.
TEST_F(CoreDataManagerTest, AddStoresEveryFieldUnderAFreshIdAndIgnoresTheModelsId) {
  auto first = catalogueRow("Work");
  first.id = "chosen-by-caller";
  manager->add(first);
  manager->add(AppModel{std::nullopt, "telegram", "Home", std::nullopt, std::nullopt});

  const auto apps = savedApps();
  ASSERT_EQ(apps.size(), 2u);
  ASSERT_TRUE(apps[0].id && apps[1].id);
  EXPECT_NE(*apps[0].id, "chosen-by-caller");
  EXPECT_NE(*apps[0].id, *apps[1].id);
  EXPECT_EQ(apps[0], (AppModel{apps[0].id, "whatsapp", "Work", "WhatsApp", "https://web.whatsapp.com"}));
  EXPECT_EQ(apps[1], (AppModel{apps[1].id, "telegram", "Home", std::nullopt, std::nullopt}));
  EXPECT_EQ(manager->fetchApps(), apps);
  EXPECT_EQ(manager->data.size(), 2u);
}

TEST_F(CoreDataManagerTest, RenameAndDeleteActOnEveryRecordWithTheId) {
  for (auto t : {"a", "b", "c"}) manager->add(catalogueRow(t));
  auto apps = manager->fetchApps();
  // Two records sharing an id never come from add; plant one beside "a".
  testsupport::executeSql(file, "INSERT INTO App (id, title, image) VALUES ('" + *apps[0].id + "', 'twin', 'x')");

  auto renamed = apps[0];
  renamed.title = "renamed";
  manager->rename(renamed);
  EXPECT_EQ(titles(savedApps()), (Strings{"renamed", "b", "c", "renamed"}));

  // Both rows with that id go, leaving only "b" and "c".
  manager->deleteApp(apps[0]);
  EXPECT_EQ(titles(savedApps()), (Strings{"b", "c"}));
  EXPECT_EQ(titles(manager->fetchApps()), (Strings{"b", "c"}));
}

// Deleting an entry removes its cookies under the id and the id+"local" and id+"localOrigin" keys.
// The other entry's keys and the global hasPassword flag stay.
TEST_F(CoreDataManagerTest, DeletingAnEntryForgetsItsCapturedSessionAndNothingElse) {
  for (auto t : {"gone", "kept"}) manager->add(catalogueRow(t));
  const auto apps = manager->fetchApps();
  auto& defaults = UserDefaultsManager::shared();
  web::HTTPCookie sid;
  sid.name = "sid";
  sid.value = "live-session";
  sid.domain = "web.whatsapp.com";
  sid.path = "/";
  for (const auto& app : apps) {
    ASSERT_TRUE(defaults.saveCookies({sid}, *app.id));
    ASSERT_TRUE(defaults.userDefaults.setDictionary(*app.id + "local", {{"token", "t"}}));
    ASSERT_TRUE(defaults.userDefaults.setString(*app.id + "localOrigin", "https://web.whatsapp.com"));
  }
  ASSERT_TRUE(defaults.userDefaults.setBool("hasPassword", true));

  manager->deleteApp(apps[0]);
  const auto& gone = *apps[0].id;
  EXPECT_FALSE(defaults.userDefaults.dataForKey(gone));
  EXPECT_FALSE(defaults.userDefaults.dictionaryForKey(gone + "local"));
  EXPECT_FALSE(defaults.userDefaults.stringForKey(gone + "localOrigin"));

  const auto& kept = *apps[1].id;
  EXPECT_EQ(defaults.loadCookies(kept).size(), 1u);
  EXPECT_TRUE(defaults.userDefaults.dictionaryForKey(kept + "local"));
  EXPECT_TRUE(defaults.userDefaults.boolForKey("hasPassword"));
}

// The table is built by hand with only five columns. Rows still fetch in order with ids from the
// id column, and rename, delete and add all work. Spare is deleted and Home renamed, leaving Work,
// Family, New.
TEST_F(CoreDataManagerTest, AStoreWithoutTheKeyColumnShowsEveryEntryAsItself) {
  container.reset();
  std::filesystem::remove(file);
  testsupport::executeSql(file,
                          "CREATE TABLE App (id TEXT, title TEXT, image TEXT, groupName TEXT, url TEXT);"
                          "INSERT INTO App VALUES ('id-1', 'Work', 'whatsapp', 'WhatsApp', 'https://web.whatsapp.com'),"
                          "('id-2', 'Home', 'telegram', 'Telegram', 'https://web.telegram.org'),"
                          "('id-3', 'Spare', 'zalo', 'Zalo', NULL)");
  container = makeContainer();

  const auto apps = manager->fetchApps();
  EXPECT_EQ(titles(apps), (Strings{"Work", "Home", "Spare"}));
  ASSERT_EQ(apps.size(), 3u);
  EXPECT_EQ(apps[1], (AppModel{"id-2", "telegram", "Home", "Telegram", "https://web.telegram.org"}));

  auto renamed = apps[1];
  renamed.title = "Family";
  manager->rename(renamed);
  manager->deleteApp(apps[2]);
  manager->add(catalogueRow("New"));
  EXPECT_EQ(titles(savedApps()), (Strings{"Work", "Family", "New"}));
}

// A missing id, an unknown id and an empty id each leave both saved and fetched records unchanged
// after rename and delete.
TEST_F(CoreDataManagerTest, RenameAndDeleteWithAnAbsentOrUnknownIdChangeNothing) {
  manager->add(catalogueRow("kept"));
  const auto before = savedApps();
  for (std::optional<std::string> id : {std::optional<std::string>{}, std::optional<std::string>{"no-such-id"},
                                        std::optional<std::string>{""}}) {
    auto model = catalogueRow("changed");
    model.id = id;
    manager->rename(model);
    manager->deleteApp(model);
    EXPECT_EQ(savedApps(), before);
    EXPECT_EQ(manager->fetchApps(), before);
  }
}

TEST_F(CoreDataManagerTest, AFailedSaveIsPrintedAndItsChangeStaysVisibleUntilALaterSaveWritesIt) {
  manager->add(catalogueRow("first"));
  // The trigger aborts every insert with 'full'. The printed line must start with "Could not save.
  // ", then contain ", {" and that reason.
  testsupport::executeSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON App BEGIN SELECT RAISE(ABORT, 'full'); END;");

  testing::internal::CaptureStderr();
  manager->add(catalogueRow("second"));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.rfind("Could not save. ", 0), 0u) << printed;
  EXPECT_NE(printed.find(", {"), std::string::npos) << printed;
  EXPECT_NE(printed.find("full"), std::string::npos) << printed;

  // The refused insert stays visible to this manager's fetch but not on disk.
  EXPECT_EQ(titles(manager->fetchApps()), (Strings{"first", "second"}));
  EXPECT_EQ(titles(savedApps()), (Strings{"first"}));

  testsupport::executeSql(file, "DROP TRIGGER refuse");
  auto first = manager->fetchApps()[0];
  first.title = "first!";
  manager->rename(first);  // its save also writes the pending insert
  EXPECT_EQ(titles(savedApps()), (Strings{"first!", "second"}));
}

// With the table dropped, fetchApps prints exactly "Failed" and a newline, returns nothing and
// leaves data empty.
TEST_F(CoreDataManagerTest, AFailingFetchPrintsFailedAndGivesNothing) {
  manager->add(catalogueRow("x"));
  testsupport::executeSql(file, "DROP TABLE App");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(manager->fetchApps().empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed\n");
  EXPECT_TRUE(manager->data.empty());
}

// Rows lacking a title or an image are left out of fetchApps but still counted in data, 3 here.
// Deleting by the id 'odd' takes data to 2 after a refetch.
TEST_F(CoreDataManagerTest, RecordsWithoutTitleOrImageAreSkippedButStillReachableById) {
  manager->add(catalogueRow("good"));
  testsupport::executeSql(file, "INSERT INTO App (id, title, image) VALUES ('odd', NULL, 'img');"
                                "INSERT INTO App (id, title, image) VALUES ('odd2', 'T', NULL);");
  EXPECT_EQ(titles(manager->fetchApps()), (Strings{"good"}));
  EXPECT_EQ(manager->data.size(), 3u);
  manager->deleteApp(AppModel{"odd", "", "", std::nullopt, std::nullopt});
  manager->fetchApps();
  EXPECT_EQ(manager->data.size(), 2u);
}

// A title carrying a quote and SQL must be stored as text, and the add after it must still work.
TEST_F(CoreDataManagerTest, TitlesThatLookLikeSqlAreStoredLiterally) {
  const std::string title = "x'); DELETE FROM App; --";
  manager->add(catalogueRow(title));
  manager->add(catalogueRow("after"));
  EXPECT_EQ(titles(savedApps()), (Strings{title, "after"}));
}

// Resets the XDG folders so the shared manager's CoreData.sqlite is created fresh in the data
// directory.
TEST(CoreDataManagerShared, UsesTheProcessContainerCoreData) {
  testsupport::resetXdgFolders();
  auto& shared = CoreDataManager::shared();
  EXPECT_EQ(&shared, &CoreDataManager::shared());
  shared.add(AppModel{std::nullopt, "slack", "Team", "Slack", "https://app.slack.com"});
  EXPECT_TRUE(std::filesystem::exists(data::Paths::dataDirectory() / "CoreData.sqlite"));
  ASSERT_EQ(shared.fetchApps().size(), 1u);
  EXPECT_EQ(shared.fetchApps()[0].title, "Team");
}

}  // namespace
