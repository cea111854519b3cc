#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/data/EntityDescription.hpp"

namespace data {

// A store model: the entities a container holds.
struct ManagedObjectModel {
  std::string name;
  std::vector<EntityDescription> entities;

  const EntityDescription* entityNamed(const std::string& entity) const;

  // The models the application ships, by name ("CoreData"); absent for any
  // other name.
  static std::optional<ManagedObjectModel> named(const std::string& name);
};

}  // namespace data
