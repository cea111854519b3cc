#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/ManagedObject.hpp"
#include "platform/data/ManagedObjectModel.hpp"
#include "platform/data/StoreError.hpp"

namespace data {

class SqliteDatabase;

// The main thread's view of a store. Inserts, changes and deletes stay pending
// (and show in fetches) until save() writes them in one transaction; a failed
// save writes nothing and leaves them pending.
class ManagedObjectContext {
 public:
  // `rowIdentities`: for each entity, the column (or SQLite row-id alias)
  // that tells its records apart; "_pk" for entities not named.
  ManagedObjectContext(const ManagedObjectModel& model, SqliteDatabase& database,
                       std::map<std::string, std::string> rowIdentities = {});
  ~ManagedObjectContext();
  ManagedObjectContext(const ManagedObjectContext&) = delete;
  ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

  // Null when the model has no such entity.
  const EntityDescription* entityNamed(const std::string& entity) const;

  // Every record of the entity in store order (insertion order), pending
  // changes included; a fetch of an unknown entity fails.
  std::vector<std::shared_ptr<ManagedObject>> fetch(const std::string& entity,
                                                    std::optional<StoreError>& error);

  std::shared_ptr<ManagedObject> insertNewObject(const EntityDescription& entity);
  void deleteObject(const std::shared_ptr<ManagedObject>& object);

  bool hasChanges() const;
  // Absent on success.
  std::optional<StoreError> save();

 private:
  friend class ManagedObject;
  void objectChanged(ManagedObject& object);
  StoreError sqliteError(const std::string& description) const;
  const std::string& identityOf(const EntityDescription& entity) const;

  ManagedObjectModel model_;
  SqliteDatabase& database_;
  std::map<std::string, std::string> rowIdentities_;
  // Saved objects seen by fetches, by row id: one instance per record.
  std::map<std::int64_t, std::weak_ptr<ManagedObject>> registered_;
  // Pending work, held strongly until saved.
  std::vector<std::shared_ptr<ManagedObject>> inserted_;
  std::map<std::int64_t, std::shared_ptr<ManagedObject>> updated_;
  std::map<std::int64_t, std::shared_ptr<ManagedObject>> deleted_;
};

}  // namespace data
