/*
 * Opens a model's SQLite file, makes sure each entity has a table with one TEXT column per
 * attribute, picks the column that identifies rows in each table, and hands all of this to a view
 * context. named keeps one container per name for the life of the process, creating and loading it
 * on first call and aborting on failure. loadPersistentStores runs load and drops any half-built
 * state when it fails. Each public entry checks that it runs on the main thread, because the
 * static map and these members are shared without locks.
 */
#include "platform/data/PersistentContainer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/data/Paths.hpp"
#include "platform/data/SqliteDatabase.hpp"
#include "platform/dispatch/MainQueue.hpp"

namespace data {

namespace {

// Prints the error's details as JSON, then aborts; the flush comes first because abort does not
// flush stdio streams.
[[noreturn]] void unresolved(const StoreError& error) {
  std::fprintf(stderr, "Unresolved error, %s\n", error.printedUserInfo().c_str());
  std::fflush(stderr);
  std::abort();
}

void assertMainThread() {
  if (dispatch::MainQueue::isMainThread()) return;
  std::fprintf(stderr, "A persistent container was used off the main thread.\n");
  std::abort();
}

// Entity and attribute names become SQL identifiers, so only plain names pass.
bool isPlainName(const std::string& name) {
  // A leading underscore is refused, which keeps model names apart from the "_pk" column; letters,
  // digits and '_' are the only characters allowed. For example, "groupName" passes, while "2nd"
  // and "_pk" fail.
  if (name.empty() || name.front() == '_' || (name.front() >= '0' && name.front() <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Embedded quotes are not escaped; load calls this only on names that passed isPlainName, which
// excludes the quote character.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// ASCII case-insensitive comparison, because SQLite matches identifiers and type names without
// case: "Integer" equals "INTEGER", and "RowId" equals "rowid".
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PersistentContainer& PersistentContainer::named(const std::string& name) {
  assertMainThread();
  // A function-local static that lasts until exit; entries are never removed, so references
  // returned earlier stay valid.
  static std::map<std::string, std::unique_ptr<PersistentContainer>> containers;
  auto found = containers.find(name);
  if (found != containers.end()) return *found->second;

  auto model = ManagedObjectModel::named(name);
  // unresolved never returns, so *model below is always engaged.
  if (!model) unresolved(StoreError{"No store model named " + name + ".", {{"model", name}}});
  auto container = std::make_unique<PersistentContainer>(*model, Paths::dataDirectory() / (name + ".sqlite"));
  // The completion runs synchronously inside loadPersistentStores, so a failed load has already
  // aborted before emplace runs.
  container->loadPersistentStores([](const std::optional<StoreError>& error) {
    if (error) unresolved(*error);
  });
  // The unique_ptr keeps the container at a fixed address even as the map grows.
  return *containers.emplace(name, std::move(container)).first->second;
}

PersistentContainer::PersistentContainer(ManagedObjectModel model, std::filesystem::path file)
    : model_(std::move(model)), file_(std::move(file)) {}

PersistentContainer::~PersistentContainer() {
  // The context is released before the database it was built over.
  viewContext_.reset();
  database_.reset();
}

void PersistentContainer::loadPersistentStores(
    const std::function<void(const std::optional<StoreError>&)>& completion) {
  assertMainThread();
  auto error = load();
  // Dropping a partly opened database here lets a later call to load start over, instead of
  // returning early at the database_ check.
  if (error) {
    viewContext_.reset();
    database_.reset();
  }
  completion(error);
}

std::optional<StoreError> PersistentContainer::load() {
  // An already loaded container reports success without touching the file again.
  if (database_) return std::nullopt;
  auto failure = [this](const std::string& description, int code, const std::string& reason) {
    return StoreError{description, {{"SQLiteErrorCode", code}, {"reason", reason}, {"path", file_.string()}}};
  };

  int code = 0;
  std::string message;
  database_ = SqliteDatabase::open(file_, code, message);
  if (!database_) return failure("The store could not be opened.", code, message);

  std::map<std::string, std::string> rowIdentities;
  for (const auto& entity : model_.entities) {
    bool plain = isPlainName(entity.name);
    for (const auto& a : entity.attributes) plain = plain && isPlainName(a.name);
    if (!plain) return failure("The store model has a name that cannot be stored.", 0, entity.name);

    // New tables get "_pk"; every attribute is stored as TEXT, whatever its AttributeType.
    std::string columns = "\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& a : entity.attributes) columns += ", " + quoted(a.name) + " TEXT";
    // IF NOT EXISTS leaves an existing table untouched, even one with other columns; the steps
    // below adapt to what that table actually has.
    if (!database_->execute("CREATE TABLE IF NOT EXISTS " + quoted(entity.name) + " (" + columns + ")"))
      return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());

    std::set<std::string> existing;
    bool ownKey = false;
    // The database caches this statement by its SQL text, so every entity reuses it; the table
    // name is bound, not spliced in.
    SqliteStatement* info = database_->statement("SELECT name, type, pk FROM pragma_table_info(?)");
    if (!info) return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());
    info->bindText(1, entity.name);
    int keyColumns = 0;
    while (info->step() == 100 /* SQLITE_ROW */) {
      const auto name = info->columnText(0).value_or("");
      existing.insert(name);
      if (info->columnInt64(2) > 0) ++keyColumns;
      // pk counts one per key column, so together with keyColumns == 1 this requires "_pk" to be
      // the only key and to be declared INTEGER. That is what makes it an alias of the row id.
      ownKey = ownKey || (name == "_pk" && info->columnInt64(2) == 1 &&
                          sameName(info->columnText(1).value_or(""), "INTEGER"));
    }
    // Rewinds the statement and clears the binding before the next entity uses it.
    info->reset();

    // Records are told apart by the table's row id. Our own tables name it
    // "_pk"; a table from another build may lack that column (or have one of
    // another kind), and then SQLite's own row id serves.
    bool withoutRowId = false;
    // If this statement does not prepare, withoutRowId stays false and the table is treated as
    // having a row id; a nonzero wr marks a WITHOUT ROWID table.
    if (SqliteStatement* list = database_->statement("SELECT wr FROM pragma_table_list WHERE name = ? COLLATE NOCASE")) {
      list->bindText(1, entity.name);
      withoutRowId = list->step() == 100 /* SQLITE_ROW */ && list->columnInt64(0) != 0;
      list->reset();
    }
    std::string identity;
    // For example, a table made here has "_pk" INTEGER with pk 1 and keyColumns 1, so its identity
    // is "_pk". A table keyed on two columns has keyColumns 2 and falls through to the aliases.
    if (!withoutRowId && ownKey && keyColumns == 1) {
      identity = quoted("_pk");
    } else if (!withoutRowId) {
      // A user column with an alias's name hides the built-in row id, so the first alias that no
      // column shadows is taken; a table with a column "RowId" therefore uses "_rowid_".
      for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        const bool shadowed = std::any_of(existing.begin(), existing.end(),
                                          [&](const std::string& column) { return sameName(column, alias); });
        if (!shadowed) {
          identity = alias;
          break;
        }
      }
    }
    // Empty for a WITHOUT ROWID table, or when all three aliases are shadowed.
    if (identity.empty())
      return failure("The store's records cannot be told apart.", 0,
                     "table " + entity.name + " has no row identity");
    rowIdentities[entity.name] = identity;

    // A model that grew an attribute gets its column; old records read it as null.
    for (const auto& a : entity.attributes) {
      // Columns already present are kept; only missing ones are appended, as TEXT.
      if (existing.contains(a.name)) continue;
      if (!database_->execute("ALTER TABLE " + quoted(entity.name) + " ADD COLUMN " + quoted(a.name) + " TEXT"))
        return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());
    }
  }
  // The context is made only after every entity has passed, so a set viewContext_ means a complete
  // load.
  viewContext_ = std::make_unique<ManagedObjectContext>(model_, *database_, std::move(rowIdentities));
  return std::nullopt;
}

ManagedObjectContext& PersistentContainer::viewContext() {
  assertMainThread();
  // Aborts rather than returning, so no caller ever gets a context over a store that is not open.
  if (!viewContext_) {
    std::fprintf(stderr, "The view context of %s was used before its store loaded.\n", model_.name.c_str());
    std::abort();
  }
  return *viewContext_;
}

}  // namespace data
