#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.hpp"
#include "platform/data/ManagedObjectModel.hpp"
#include "platform/data/StoreError.hpp"

namespace data {

class SqliteDatabase;

// A store model with its SQLite file and the main thread's view context.
// Used only from the main thread.
class PersistentContainer {
 public:
  // The process's container of that name, created and loaded on first use
  // over <data folder>/<name>.sqlite. A store that cannot be loaded stops the
  // process with "Unresolved error, " and the error's details.
  static PersistentContainer& named(const std::string& name);

  PersistentContainer(ManagedObjectModel model, std::filesystem::path file);
  ~PersistentContainer();
  PersistentContainer(const PersistentContainer&) = delete;
  PersistentContainer& operator=(const PersistentContainer&) = delete;

  // Opens the file (0600, journalled), creating or extending its tables, and
  // reports the outcome: absent on success.
  void loadPersistentStores(const std::function<void(const std::optional<StoreError>&)>& completion);

  // Only after a successful load.
  ManagedObjectContext& viewContext();

  const std::string& name() const { return model_.name; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::optional<StoreError> load();

  ManagedObjectModel model_;
  std::filesystem::path file_;
  std::unique_ptr<SqliteDatabase> database_;
  std::unique_ptr<ManagedObjectContext> viewContext_;
};

}  // namespace data
