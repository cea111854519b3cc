/*
 * Describes the store models the program knows and finds entities in them: named builds a fresh
 * model by value for the one name it recognises, and entityNamed scans that model's entity list.
 */
#include "platform/data/ManagedObjectModel.hpp"

namespace data {

// Linear scan with an exact, case-sensitive match; the returned pointer points into entities and
// is valid only while this model and its vector stay unchanged.
const EntityDescription* ManagedObjectModel::entityNamed(const std::string& entity) const {
  for (const auto& e : entities)
    if (e.name == entity) return &e;
  return nullptr;
}

std::optional<ManagedObjectModel> ManagedObjectModel::named(const std::string& name) {
  using Type = EntityDescription::AttributeType;
  // The entry list: one entity, no relationships, no ordering attribute.
  if (name == "CoreData") {
    return ManagedObjectModel{
        "CoreData",
        {EntityDescription{"App",
                           {{"id", Type::text},
                            {"title", Type::text},
                            {"image", Type::text},
                            {"groupName", Type::text},
                            {"url", Type::url}}}}};
  }
  return std::nullopt;
}

}  // namespace data
