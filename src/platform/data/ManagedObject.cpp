/*
 * Holds one record's attribute values and reports each change to its context, which queues the
 * record for its next save.
 */
#include "platform/data/ManagedObject.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/data/ManagedObjectContext.hpp"

namespace data {

ManagedObject::ManagedObject(const EntityDescription& entity, ManagedObjectContext* context)
    : entity_(entity), context_(context) {}

void ManagedObject::checkKey(const std::string& key) const {
  if (entity_.hasAttribute(key)) return;
  // Names both entity and attribute on stderr before stopping.
  std::fprintf(stderr, "Entity %s has no attribute named %s.\n", entity_.name.c_str(), key.c_str());
  std::abort();
}

ManagedObject::Value ManagedObject::value(const std::string& key) const {
  checkKey(key);
  auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : found->second;
}

void ManagedObject::setValue(const std::string& key, Value value) {
  checkKey(key);
  values_[key] = std::move(value);
  changed_.insert(key);
  // With no context, as after a deleted insert or a gone context, the change is only kept in the
  // object.
  if (context_) context_->objectChanged(*this);
}

}  // namespace data
