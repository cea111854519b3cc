/*
 * Keeps the main thread's records of a SQLite store and their pending changes. fetch reads rows
 * with a generated SELECT and maps each row id to one shared ManagedObject, held weakly in
 * registered_; setValue on such an object calls objectChanged, which queues it in updated_.
 * insertNewObject and deleteObject queue objects in inserted_ and deleted_, and save writes
 * deletes, then updates, then inserts in one immediate transaction before handing out new row ids
 * and clearing the queues. fetch, insert, delete and save abort when called off the main thread.
 */
#include "platform/data/ManagedObjectContext.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/data/SqliteDatabase.hpp"
#include "platform/dispatch/MainQueue.hpp"

namespace data {

namespace {

void assertMainThread(const char* operation) {
  if (dispatch::MainQueue::isMainThread()) return;
  std::fprintf(stderr, "The view context was used off the main thread (%s).\n", operation);
  std::abort();
}

// Names come from the model, which only holds checked identifiers.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Column 0 is the identity and attribute i is read from column i + 1, in model order; rows come in
// identity order.
std::string selectSql(const EntityDescription& entity, const std::string& identity) {
  std::string sql = "SELECT " + identity;
  for (const auto& a : entity.attributes) sql += ", " + quoted(a.name);
  return sql + " FROM " + quoted(entity.name) + " ORDER BY " + identity;
}

std::string insertSql(const EntityDescription& entity) {
  std::string columns, params;
  for (const auto& a : entity.attributes) {
    // Columns and ? placeholders follow model order, matching bindAttributes in save.
    columns += (columns.empty() ? "" : ", ") + quoted(a.name);
    params += params.empty() ? "?" : ", ?";
  }
  return "INSERT INTO " + quoted(entity.name) + " (" + columns + ") VALUES (" + params + ")";
}

std::string updateSql(const EntityDescription& entity, const std::string& identity) {
  std::string sets;
  // Attribute placeholders take 1..n in model order and the identity is placeholder n + 1, the
  // index bindAttributes returns.
  for (const auto& a : entity.attributes) sets += (sets.empty() ? "" : ", ") + quoted(a.name) + " = ?";
  return "UPDATE " + quoted(entity.name) + " SET " + sets + " WHERE " + identity + " = ?";
}

std::string deleteSql(const EntityDescription& entity, const std::string& identity) {
  return "DELETE FROM " + quoted(entity.name) + " WHERE " + identity + " = ?";
}

}  // namespace

ManagedObjectContext::ManagedObjectContext(const ManagedObjectModel& model, SqliteDatabase& database,
                                           std::map<std::string, std::string> rowIdentities)
    : model_(model), database_(database), rowIdentities_(std::move(rowIdentities)) {}

const std::string& ManagedObjectContext::identityOf(const EntityDescription& entity) const {
  // Entities without an entry in rowIdentities_ use the quoted column "_pk".
  static const std::string ownKey = "\"_pk\"";
  auto found = rowIdentities_.find(entity.name);
  return found == rowIdentities_.end() ? ownKey : found->second;
}

ManagedObjectContext::~ManagedObjectContext() {
  // Objects may outlive us; they must not report changes to a dead context.
  for (auto& [id, weak] : registered_)
    if (auto object = weak.lock()) object->context_ = nullptr;
  // Pending inserts are held only here, not in registered_, so they are detached separately.
  for (auto& object : inserted_) object->context_ = nullptr;
}

const EntityDescription* ManagedObjectContext::entityNamed(const std::string& entity) const {
  return model_.entityNamed(entity);
}

StoreError ManagedObjectContext::sqliteError(const std::string& description) const {
  return StoreError{description,
                    {{"SQLiteErrorCode", database_.errorCode()}, {"reason", database_.errorMessage()}}};
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::fetch(const std::string& entityName,
                                                                        std::optional<StoreError>& error) {
  assertMainThread("fetch");
  error.reset();
  const EntityDescription* entity = entityNamed(entityName);
  if (!entity) {
    error = StoreError{"No entity named " + entityName + " in the model.", {{"entity", entityName}}};
    return {};
  }
  // Drops entries whose objects no one holds any more, so the map does not grow with every fetch.
  std::erase_if(registered_, [](const auto& entry) { return entry.second.expired(); });

  std::vector<std::shared_ptr<ManagedObject>> result;
  SqliteStatement* select = database_.statement(selectSql(*entity, identityOf(*entity)));
  if (!select) {
    error = sqliteError("The store could not be read.");
    return {};
  }
  int rc;
  while ((rc = select->step()) == 100 /* SQLITE_ROW */) {
    const std::int64_t rowId = select->columnInt64(0);
    // Rows deleted but not yet saved are left out.
    if (deleted_.contains(rowId)) continue;
    std::shared_ptr<ManagedObject> object;
    // An object still alive from an earlier fetch or save is reused, so each record has one
    // instance.
    if (auto found = registered_.find(rowId); found != registered_.end()) object = found->second.lock();
    if (!object) {
      object.reset(new ManagedObject(*entity, this));
      object->rowId_ = rowId;
      registered_[rowId] = object;
    }
    // Unsaved changes win over what is on disk.
    for (std::size_t i = 0; i < entity->attributes.size(); ++i) {
      const auto& key = entity->attributes[i].name;
      if (!object->changed_.contains(key)) object->values_[key] = select->columnText(static_cast<int>(i) + 1);
    }
    result.push_back(std::move(object));
  }
  // Any end other than SQLITE_DONE is a read error and gives no partial list.
  if (rc != 101 /* SQLITE_DONE */) {
    error = sqliteError("The store could not be read.");
    select->reset();
    return {};
  }
  // Reset so the statement can be stepped again by a later call.
  select->reset();
  // Unsaved inserts of this entity follow the stored rows, in the order they were made.
  for (const auto& object : inserted_)
    if (object->entity_.name == entityName) result.push_back(object);
  return result;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(const EntityDescription& entity) {
  assertMainThread("insert");
  std::shared_ptr<ManagedObject> object(new ManagedObject(entity, this));
  object->inserted_ = true;
  inserted_.push_back(object);
  return object;
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
  assertMainThread("delete");
  // Null objects, objects of another or no context, and objects already deleted are ignored.
  if (!object || object->context_ != this || object->deleted_) return;
  object->deleted_ = true;
  if (object->inserted_) {
    // Never saved: it simply stops being pending.
    std::erase(inserted_, object);
    object->inserted_ = false;
    object->context_ = nullptr;
    return;
  }
  // A queued update is dropped once the row is to be deleted.
  updated_.erase(object->rowId_);
  deleted_[object->rowId_] = object;
}

void ManagedObjectContext::objectChanged(ManagedObject& object) {
  // An inserted object is written whole at save and a deleted one is not written, so neither is
  // queued as updated.
  if (object.inserted_ || object.deleted_) return;
  updated_[object.rowId_] = object.shared_from_this();
}

bool ManagedObjectContext::hasChanges() const {
  return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

std::optional<StoreError> ManagedObjectContext::save() {
  assertMainThread("save");
  if (!hasChanges()) return std::nullopt;
  // BEGIN IMMEDIATE takes the write lock at once, so a busy store fails here, before any statement
  // runs.
  if (!database_.execute("BEGIN IMMEDIATE")) return sqliteError("The store could not be written.");

  // The error is built before ROLLBACK so it reports the failing step, not the rollback; no queue
  // has been changed yet.
  auto fail = [this] {
    StoreError error = sqliteError("The store could not be written.");
    database_.execute("ROLLBACK");
    return error;
  };
  // Binds attributes 1..n in model order, a missing value as null, and returns n + 1 for the
  // update's identity.
  auto bindAttributes = [](SqliteStatement& statement, const ManagedObject& object) {
    int index = 1;
    for (const auto& a : object.entity_.attributes) {
      auto found = object.values_.find(a.name);
      statement.bindOptionalText(index++, found == object.values_.end() ? std::nullopt : found->second);
    }
    return index;
  };

  // Deletes go first, then updates, then inserts.
  for (const auto& [rowId, object] : deleted_) {
    SqliteStatement* statement = database_.statement(deleteSql(object->entity_, identityOf(object->entity_)));
    if (!statement) return fail();
    statement->bindInt64(1, rowId);
    if (statement->step() != 101) return fail();
  }
  for (const auto& [rowId, object] : updated_) {
    SqliteStatement* statement = database_.statement(updateSql(object->entity_, identityOf(object->entity_)));
    if (!statement) return fail();
    statement->bindInt64(bindAttributes(*statement, *object), rowId);
    if (statement->step() != 101) return fail();
  }
  // Row ids are handed out only once the commit holds.
  std::vector<std::int64_t> newRowIds;
  for (const auto& object : inserted_) {
    SqliteStatement* statement = database_.statement(insertSql(object->entity_));
    if (!statement) return fail();
    bindAttributes(*statement, *object);
    if (statement->step() != 101) return fail();
    // newRowIds[i] belongs to inserted_[i].
    newRowIds.push_back(database_.lastInsertRowId());
  }
  if (!database_.execute("COMMIT")) return fail();

  // After the commit, inserted objects take their row ids, join registered_ as saved records and
  // lose their change marks.
  for (std::size_t i = 0; i < inserted_.size(); ++i) {
    auto& object = inserted_[i];
    object->rowId_ = newRowIds[i];
    object->inserted_ = false;
    object->changed_.clear();
    registered_[object->rowId_] = object;
  }
  for (auto& [rowId, object] : updated_) object->changed_.clear();
  // Deleted records leave the registry and their context, so later changes to them are not
  // reported.
  for (auto& [rowId, object] : deleted_) {
    registered_.erase(rowId);
    object->context_ = nullptr;
  }
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
  return std::nullopt;
}

}  // namespace data
