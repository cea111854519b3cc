#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "managers/AppModel.hpp"
#include "platform/data/ManagedObject.hpp"
#include "platform/data/PersistentContainer.hpp"

// Every read and write of the list of entries goes through here. Failures are
// printed, never returned: the screens simply show what a fetch gives.
class CoreDataManager {
 public:
  // Works on the process's container "CoreData".
  static CoreDataManager& shared();

  // For tests: a manager over another container. The container is asked for
  // afresh on every operation, so it is only created on first use.
  explicit CoreDataManager(std::function<data::PersistentContainer&()> container);

  // The managed objects of the last fetch, in fetch order.
  std::vector<std::shared_ptr<data::ManagedObject>> data;

  std::vector<AppModel> fetchApps();
  // Stores a new entry under a fresh id; the model's own id is ignored.
  void add(const AppModel& app);
  // Retitles every stored entry whose id equals the model's id.
  void rename(const AppModel& app);
  // Deletes every stored entry whose id equals the model's id, and with it
  // the entry's captured session in the user defaults.
  void deleteApp(const AppModel& app);

 private:
  data::ManagedObjectContext& viewContext();
  bool save();

  std::function<data::PersistentContainer&()> container_;
};
