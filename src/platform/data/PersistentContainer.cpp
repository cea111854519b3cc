#include "platform/data/PersistentContainer.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/data/Paths.hpp"
#include "platform/data/SqliteDatabase.hpp"
#include "platform/dispatch/MainQueue.hpp"

namespace data {

namespace {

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
  if (name.empty() || name.front() == '_' || (name.front() >= '0' && name.front() <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

PersistentContainer& PersistentContainer::named(const std::string& name) {
  assertMainThread();
  static std::map<std::string, std::unique_ptr<PersistentContainer>> containers;
  auto found = containers.find(name);
  if (found != containers.end()) return *found->second;

  auto model = ManagedObjectModel::named(name);
  if (!model) unresolved(StoreError{"No store model named " + name + ".", {{"model", name}}});
  auto container = std::make_unique<PersistentContainer>(*model, Paths::dataDirectory() / (name + ".sqlite"));
  container->loadPersistentStores([](const std::optional<StoreError>& error) {
    if (error) unresolved(*error);
  });
  return *containers.emplace(name, std::move(container)).first->second;
}

PersistentContainer::PersistentContainer(ManagedObjectModel model, std::filesystem::path file)
    : model_(std::move(model)), file_(std::move(file)) {}

PersistentContainer::~PersistentContainer() {
  viewContext_.reset();
  database_.reset();
}

void PersistentContainer::loadPersistentStores(
    const std::function<void(const std::optional<StoreError>&)>& completion) {
  assertMainThread();
  auto error = load();
  if (error) {
    viewContext_.reset();
    database_.reset();
  }
  completion(error);
}

std::optional<StoreError> PersistentContainer::load() {
  if (database_) return std::nullopt;
  auto failure = [this](const std::string& description, int code, const std::string& reason) {
    return StoreError{description, {{"SQLiteErrorCode", code}, {"reason", reason}, {"path", file_.string()}}};
  };

  int code = 0;
  std::string message;
  database_ = SqliteDatabase::open(file_, code, message);
  if (!database_) return failure("The store could not be opened.", code, message);

  for (const auto& entity : model_.entities) {
    bool plain = isPlainName(entity.name);
    for (const auto& a : entity.attributes) plain = plain && isPlainName(a.name);
    if (!plain) return failure("The store model has a name that cannot be stored.", 0, entity.name);

    std::string columns = "\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& a : entity.attributes) columns += ", " + quoted(a.name) + " TEXT";
    if (!database_->execute("CREATE TABLE IF NOT EXISTS " + quoted(entity.name) + " (" + columns + ")"))
      return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());

    // A model that grew an attribute gets its column; old records read it as null.
    std::set<std::string> existing;
    SqliteStatement* info = database_->statement("SELECT name FROM pragma_table_info(?)");
    if (!info) return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());
    info->bindText(1, entity.name);
    while (info->step() == 100 /* SQLITE_ROW */) existing.insert(info->columnText(0).value_or(""));
    info->reset();
    for (const auto& a : entity.attributes) {
      if (existing.contains(a.name)) continue;
      if (!database_->execute("ALTER TABLE " + quoted(entity.name) + " ADD COLUMN " + quoted(a.name) + " TEXT"))
        return failure("The store could not be opened.", database_->errorCode(), database_->errorMessage());
    }
  }
  viewContext_ = std::make_unique<ManagedObjectContext>(model_, *database_);
  return std::nullopt;
}

ManagedObjectContext& PersistentContainer::viewContext() {
  assertMainThread();
  if (!viewContext_) {
    std::fprintf(stderr, "The view context of %s was used before its store loaded.\n", model_.name.c_str());
    std::abort();
  }
  return *viewContext_;
}

}  // namespace data
