#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace data {

class SqliteDatabase;

// Per-user settings by key, kept in an SQLite table (key, type, value).
// Every write goes straight to disk in its own transaction, so a killed
// process keeps everything that was set before it died.
class UserDefaults {
 public:
  using Data = std::vector<std::uint8_t>;

  // The product's defaults: UserDefaults.sqlite in the data folder, opened on
  // first use and kept for the process.
  static UserDefaults& standard();

  explicit UserDefaults(const std::filesystem::path& file);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // Each returns whether the value reached the store.
  bool setBool(const std::string& key, bool value);
  bool setString(const std::string& key, const std::string& value);
  bool setData(const std::string& key, const Data& value);
  // `value` must be a JSON object.
  bool setDictionary(const std::string& key, const nlohmann::json& value);
  bool removeObject(const std::string& key);

  // Several changes that reach the store together or not at all: a process
  // killed while they are written leaves every key as it was before.
  class Changes {
   public:
    Changes& setString(const std::string& key, const std::string& value);
    Changes& setData(const std::string& key, const Data& value);
    // `value` must be a JSON object; anything else makes the whole set fail.
    Changes& setDictionary(const std::string& key, const nlohmann::json& value);
    Changes& removeObject(const std::string& key);

   private:
    friend class UserDefaults;
    struct Change {
      std::string key;
      std::optional<std::string> bytes;  // absent: remove the key
      int kind = 0;
    };
    std::vector<Change> changes_;
    bool valid_ = true;
  };
  // Returns whether every change reached the store; when not, none did.
  bool apply(const Changes& changes);

  // A missing key, or a value of another kind, reads false / absent.
  bool boolForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<Data> dataForKey(const std::string& key) const;
  std::optional<nlohmann::json> dictionaryForKey(const std::string& key) const;

 private:
  enum class Kind { boolean, text, data, dictionary };
  bool write(const std::string& key, Kind kind, const void* bytes, std::size_t size);
  // One row written or removed; the caller holds the lock.
  bool putRow(const std::string& key, int kind, const void* bytes, std::size_t size);
  bool deleteRow(const std::string& key);
  std::optional<std::string> read(const std::string& key, Kind kind) const;

  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
};

}  // namespace data
