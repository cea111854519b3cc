#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/data/EntityDescription.hpp"

namespace data {

class ManagedObjectContext;

// One record of an entity, read and written by attribute name. Changes are
// pending in its context until the context saves.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
 public:
  using Value = std::optional<std::string>;  // absent = null

  const EntityDescription& entity() const { return entity_; }

  // An unknown attribute name is a programming fault and stops the process.
  Value value(const std::string& key) const;
  void setValue(const std::string& key, Value value);

  bool isInserted() const { return inserted_; }
  bool isDeleted() const { return deleted_; }
  bool isUpdated() const { return !changed_.empty() && !inserted_; }

 private:
  friend class ManagedObjectContext;
  ManagedObject(const EntityDescription& entity, ManagedObjectContext* context);
  void checkKey(const std::string& key) const;

  EntityDescription entity_;
  ManagedObjectContext* context_;  // cleared when the context goes away
  std::int64_t rowId_ = 0;        // 0 until saved
  std::map<std::string, Value> values_;
  std::set<std::string> changed_;
  bool inserted_ = false;
  bool deleted_ = false;
};

}  // namespace data
