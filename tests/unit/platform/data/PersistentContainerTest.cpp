/*
 * Tests a container that opens a SQLite store for a model of entities and hands out a view context
 * for inserting, fetching, changing and deleting objects. Changes stay pending in the context,
 * where its own fetches already show them, until save writes all of them, or none when it fails.
 * Each fixture test starts from fresh XDG folders with Notes.sqlite in the data directory. Other
 * cases cover tables left by other programs, file modes, load errors, and the process-wide named
 * container, which ends the process on a fatal error.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/data/Paths.hpp"
#include "platform/data/PersistentContainer.hpp"
#include "support/core/TestEnvironment.hpp"
#include "unit/platform/data/SqliteFixture.hpp"

using data::ManagedObject;
using data::PersistentContainer;

namespace {

// One entity, Note, with a text title and a URL link; tests that grow the model append to this
// list of attributes.
data::ManagedObjectModel notesModel() {
  return {"Notes", {{"Note", {{"title", data::EntityDescription::AttributeType::text},
                              {"link", data::EntityDescription::AttributeType::url}}}}};
}

class PersistentContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fresh XDG folders give each test an empty data directory, so no store survives from an
    // earlier test.
    testsupport::resetXdgFolders();
    file = data::Paths::dataDirectory() / "Notes.sqlite";
    container = open();
  }

  // Returns the container even if loading failed, so callers must rely on this EXPECT. Its message
  // is built only when the check fails, which is the only time loadError holds a value to
  // dereference.
  std::unique_ptr<PersistentContainer> open(data::ManagedObjectModel model = notesModel()) {
    auto made = std::make_unique<PersistentContainer>(std::move(model), file);
    std::optional<data::StoreError> loadError;
    made->loadPersistentStores([&](const auto& error) { loadError = error; });
    EXPECT_FALSE(loadError) << loadError->printedUserInfo();
    return made;
  }

  // Inserts into the view context without saving, so the new object stays pending.
  std::shared_ptr<ManagedObject> insert(const std::string& title) {
    auto& context = container->viewContext();
    auto object = context.insertNewObject(*context.entityNamed("Note"));
    object->setValue("title", title);
    return object;
  }

  // Titles in fetch order, with a missing title as nullopt.
  std::vector<std::optional<std::string>> titles(PersistentContainer& c) {
    std::optional<data::StoreError> error;
    std::vector<std::optional<std::string>> result;
    for (auto& object : c.viewContext().fetch("Note", error)) result.push_back(object->value("title"));
    EXPECT_FALSE(error);
    return result;
  }

  // The triggers abort every insert and update on Note with 'disk says no' but let deletes
  // through, so a save can fail partway.
  void refuseWrites() {
    testsupport::executeSql(file, "CREATE TRIGGER refuseInsert BEFORE INSERT ON Note BEGIN "
                                  "SELECT RAISE(ABORT, 'disk says no'); END;"
                                  "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Note BEGIN "
                                  "SELECT RAISE(ABORT, 'disk says no'); END;");
  }

  std::filesystem::path file;
  std::unique_ptr<PersistentContainer> container;
};

using Titles = std::vector<std::optional<std::string>>;

TEST_F(PersistentContainerTest, PendingChangesShowInFetchesBeforeSaveAndOnlySavedOnesSurviveReopen) {
  insert("saved");
  // save returns an optional error, so a false result means success.
  ASSERT_FALSE(container->viewContext().save());
  insert("pending");
  EXPECT_TRUE(container->viewContext().hasChanges());
  EXPECT_EQ(titles(*container), (Titles{"saved", "pending"}));

  container.reset();
  auto reopened = open();
  EXPECT_EQ(titles(*reopened), (Titles{"saved"}));
}

TEST_F(PersistentContainerTest, FetchKeepsInsertionOrderAndReturnsOneInstancePerRecord) {
  for (auto t : {"c", "a", "b"}) insert(t);
  ASSERT_FALSE(container->viewContext().save());
  std::optional<data::StoreError> error;
  auto first = container->viewContext().fetch("Note", error);
  auto second = container->viewContext().fetch("Note", error);
  ASSERT_EQ(first.size(), 3u);
  // Two fetches return the same object for each record, so a change made through one result shows
  // in the other.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(first[i], second[i]);
  EXPECT_EQ(titles(*container), (Titles{"c", "a", "b"}));

  // A deleted record's place is gone; a new one goes to the end.
  container->viewContext().deleteObject(first[0]);
  insert("d");
  ASSERT_FALSE(container->viewContext().save());
  container.reset();
  // "c" is deleted and "d" comes after the others, so deleted records leave no gap to be reused.
  EXPECT_EQ(titles(*open()), (Titles{"a", "b", "d"}));
}

TEST_F(PersistentContainerTest, UpdatesAndDeletesArePendingUntilSave) {
  insert("one");
  insert("two");
  ASSERT_FALSE(container->viewContext().save());
  std::optional<data::StoreError> error;
  auto objects = container->viewContext().fetch("Note", error);
  objects[0]->setValue("title", "uno");
  objects[1]->setValue("link", std::nullopt);
  container->viewContext().deleteObject(objects[1]);
  EXPECT_EQ(titles(*container), (Titles{"uno"}));

  // Another connection sees none of it yet.
  auto other = open();
  // The second container reads only what was saved, so the rename and the delete stay hidden from
  // it until save.
  EXPECT_EQ(titles(*other), (Titles{"one", "two"}));
  ASSERT_FALSE(container->viewContext().save());
  EXPECT_FALSE(container->viewContext().hasChanges());
  EXPECT_EQ(titles(*other), (Titles{"uno"}));
}

TEST_F(PersistentContainerTest, DeletingAnUnsavedObjectLeavesNothingToSave) {
  auto object = insert("draft");
  container->viewContext().deleteObject(object);
  EXPECT_FALSE(container->viewContext().hasChanges());
  EXPECT_TRUE(titles(*container).empty());
}

TEST_F(PersistentContainerTest, FailedSaveWritesNothingKeepsChangesVisibleAndALaterSaveWritesThem) {
  insert("kept");
  ASSERT_FALSE(container->viewContext().save());
  refuseWrites();
  std::optional<data::StoreError> error;
  container->viewContext().fetch("Note", error)[0]->setValue("title", "renamed");
  insert("new");

  // The insert of "new" would trip the insert trigger; the error must carry the trigger's text.
  auto failure = container->viewContext().save();
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->printedUserInfo().find("disk says no"), std::string::npos) << failure->printedUserInfo();
  EXPECT_EQ(titles(*container), (Titles{"renamed", "new"}));
  // Reopening shows that neither the rename nor the insert reached the file, so a failed save
  // leaves no partial write.
  EXPECT_EQ(titles(*open()), (Titles{"kept"})) << "a failed save must write nothing";

  testsupport::executeSql(file, "DROP TRIGGER refuseInsert; DROP TRIGGER refuseUpdate;");
  // With the triggers gone, the same pending changes save without being made again.
  ASSERT_FALSE(container->viewContext().save());
  container.reset();
  EXPECT_EQ(titles(*open()), (Titles{"renamed", "new"}));
}

TEST_F(PersistentContainerTest, ValuesAreStoredLiterallyNullIncluded) {
  // Text that would break an SQL string, a NUL inside a ten-byte value, the empty string, emoji
  // and null must all read back byte for byte, with null kept apart from empty.
  const std::vector<std::optional<std::string>> values = {
      "Robert'); DROP TABLE Note;--", "\" OR 1=1 --", std::string("nul\0inside", 10), "", "émoji 😀",
      std::nullopt};
  for (const auto& v : values) insert("x")->setValue("link", v);
  ASSERT_FALSE(container->viewContext().save());
  container.reset();
  auto reopened = open();
  std::optional<data::StoreError> error;
  auto objects = reopened->viewContext().fetch("Note", error);
  ASSERT_EQ(objects.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(objects[i]->value("link"), values[i]) << i;
}

TEST_F(PersistentContainerTest, FetchOfAnUnknownEntityOrAVanishedTableFails) {
  std::optional<data::StoreError> error;
  EXPECT_TRUE(container->viewContext().fetch("Nope", error).empty());
  EXPECT_TRUE(error);
  // The table is dropped behind the open container; the next fetch returns nothing and reports
  // SQLite's own error text.
  testsupport::executeSql(file, "DROP TABLE Note");
  EXPECT_TRUE(container->viewContext().fetch("Note", error).empty());
  ASSERT_TRUE(error);
  EXPECT_NE(error->printedUserInfo().find("no such table"), std::string::npos) << error->printedUserInfo();
}

TEST_F(PersistentContainerTest, AModelThatGrewAnAttributeOpensOldStores) {
  insert("old");
  ASSERT_FALSE(container->viewContext().save());
  container.reset();
  auto grown = notesModel();
  // "colour" has no column in the old file; opening must still work, and old records read it as
  // nullopt.
  grown.entities[0].attributes.push_back({"colour", data::EntityDescription::AttributeType::text});
  auto reopened = open(grown);
  std::optional<data::StoreError> error;
  auto objects = reopened->viewContext().fetch("Note", error);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->value("colour"), std::nullopt);
}

TEST_F(PersistentContainerTest, StoreFilesArePrivate) {
  insert("x");
  ASSERT_FALSE(container->viewContext().save());
  // The directory must be 0700 and the database, WAL and shared-memory files 0600 whenever they
  // exist.
  EXPECT_EQ(testsupport::modeOf(file.parent_path()), 0700u);
  for (auto suffix : {"", "-wal", "-shm"})
    if (std::filesystem::exists(file.string() + suffix)) {
      EXPECT_EQ(testsupport::modeOf(file.string() + suffix), 0600u) << suffix;
    }
}

TEST_F(PersistentContainerTest, AStoreThatIsNotADatabaseReportsItsLoadError) {
  container.reset();
  // 4096 bytes of 'x' are no SQLite file; the load error must name the path and say "not a
  // database".
  testsupport::writeFile(file, std::string(4096, 'x'));
  PersistentContainer broken(notesModel(), file);
  std::optional<data::StoreError> loadError;
  broken.loadPersistentStores([&](const auto& error) { loadError = error; });
  ASSERT_TRUE(loadError);
  EXPECT_EQ(loadError->userInfo.value("path", ""), file.string());
  EXPECT_NE(loadError->printedUserInfo().find("not a database"), std::string::npos);
}

// Note tables as another build or another program may have left them.
struct ForeignTable {
  const char* name;
  const char* create;
};

void PrintTo(const ForeignTable& table, std::ostream* out) { *out << table.name; }

class PersistentContainerForeignTableTest : public PersistentContainerTest,
                                            public ::testing::WithParamInterface<ForeignTable> {};

TEST_P(PersistentContainerForeignTableTest, RecordsStayApartThroughFetchUpdateAndDelete) {
  container.reset();
  std::filesystem::remove(file);
  // The file is removed first so the foreign table, with three rows, is in place before the
  // container ever opens it.
  testsupport::executeSql(file, std::string(GetParam().create) +
                                    "; INSERT INTO Note (title, link) VALUES ('a', 'la'), ('b', 'lb'), ('c', 'lc')");
  container = open();
  ASSERT_TRUE(container);
  EXPECT_EQ(titles(*container), (std::vector<std::optional<std::string>>{"a", "b", "c"}));

  std::optional<data::StoreError> error;
  auto objects = container->viewContext().fetch("Note", error);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_NE(objects[0], objects[1]);
  EXPECT_EQ(objects[1]->value("link"), "lb");
  objects[1]->setValue("title", "B");
  container->viewContext().deleteObject(objects[2]);
  insert("d");
  ASSERT_FALSE(container->viewContext().save());

  container.reset();
  container = open();
  EXPECT_EQ(titles(*container), (std::vector<std::optional<std::string>>{"a", "B", "d"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PersistentContainerForeignTableTest,
    ::testing::Values(ForeignTable{"WithoutKeyColumn", "CREATE TABLE Note (title TEXT, link TEXT)"},
                      ForeignTable{"KeyColumnOfAnotherKind", "CREATE TABLE Note (_pk TEXT, title TEXT, link TEXT)"},
                      ForeignTable{"KeyColumnThatIsNotTheKey",
                                   "CREATE TABLE Note (_pk INTEGER, title TEXT, link TEXT)"},
                      ForeignTable{"ColumnNamedRowid", "CREATE TABLE Note (ROWID TEXT, title TEXT, link TEXT)"},
                      ForeignTable{"LowerCaseTableName", "CREATE TABLE note (title TEXT, link TEXT)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistentContainerTest, ATableWithoutRowIdentityIsReportedAndLeftAsItIs) {
  // Two WITHOUT ROWID tables, and one whose columns shadow all three SQLite row-id aliases (rowid,
  // _rowid_, oid); each must fail to load with "no row identity" and leave the database's dump
  // unchanged.
  const char* tables[] = {
      "CREATE TABLE Note (title TEXT PRIMARY KEY, link TEXT) WITHOUT ROWID;"
      "INSERT INTO Note (title) VALUES ('a'), ('b')",
      "CREATE TABLE Note (_pk INTEGER PRIMARY KEY, title TEXT) WITHOUT ROWID;"
      "INSERT INTO Note VALUES (1, 'a'), (2, 'b')",
      "CREATE TABLE Note (rowid TEXT, _rowid_ TEXT, oid TEXT, title TEXT, link TEXT);"
      "INSERT INTO Note (title) VALUES ('a'), ('b')",
  };
  for (const char* create : tables) {
    container.reset();
    std::filesystem::remove(file);
    testsupport::executeSql(file, create);
    const auto before = testsupport::dumpOf(file);
    PersistentContainer foreign(notesModel(), file);
    std::optional<data::StoreError> loadError;
    foreign.loadPersistentStores([&](const auto& error) { loadError = error; });
    ASSERT_TRUE(loadError) << create;
    EXPECT_NE(loadError->printedUserInfo().find("no row identity"), std::string::npos) << loadError->printedUserInfo();
    EXPECT_EQ(testsupport::dumpOf(file), before) << create;
  }
}

using PersistentContainerDeathTest = PersistentContainerTest;

TEST_F(PersistentContainerDeathTest, TheNamedContainerStopsTheProcessWhenItsStoreCannotLoad) {
  testsupport::writeFile(data::Paths::dataDirectory() / "CoreData.sqlite", std::string(4096, 'x'));
  // The named container ends the process, printing "Unresolved error, {" followed by the store
  // error, instead of returning a broken container.
  EXPECT_DEATH(PersistentContainer::named("CoreData"), "^Unresolved error, \\{.*not a database");
}

TEST_F(PersistentContainerDeathTest, TheNamedContainerStopsWhenItsRecordsCannotBeToldApart) {
  testsupport::executeSql(data::Paths::dataDirectory() / "CoreData.sqlite",
                          "CREATE TABLE App (id TEXT PRIMARY KEY, title TEXT, image TEXT) WITHOUT ROWID");
  EXPECT_DEATH(PersistentContainer::named("CoreData"), "^Unresolved error, \\{.*no row identity");
}

// A fetch on a worker thread must end the process with "off the main thread"; it runs in a
// death-test child, so this process survives.
TEST_F(PersistentContainerDeathTest, UseOffTheMainThreadStopsTheProcess) {
  EXPECT_DEATH(
      {
        std::thread worker([&] {
          std::optional<data::StoreError> error;
          container->viewContext().fetch("Note", error);
        });
        worker.join();
      },
      "off the main thread");
}

TEST(PersistentContainerNamed, IsCreatedOnceAndHoldsTheEntryEntity) {
  testsupport::resetXdgFolders();
  auto& first = PersistentContainer::named("CoreData");
  // A second call must return the very same container, so it is built only once per process.
  EXPECT_EQ(&first, &PersistentContainer::named("CoreData"));
  EXPECT_EQ(first.file(), data::Paths::dataDirectory() / "CoreData.sqlite");
  const auto* app = first.viewContext().entityNamed("App");
  ASSERT_NE(app, nullptr);
  for (auto attribute : {"id", "title", "image", "groupName", "url"}) EXPECT_TRUE(app->hasAttribute(attribute));
}

}  // namespace
