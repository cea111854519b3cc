/*
 * Keeps key–value settings in one SQLite table, where each row holds the key, a kind name and the
 * value bytes as a blob. The constructor opens the file; if the file is damaged, it moves it aside
 * and starts fresh, and if nothing on disk opens it falls back to an in-memory database. Single
 * writes take the mutex and go through putRow or deleteRow, while apply wraps a whole Changes
 * batch in one transaction. A read returns a value only when the stored kind name matches the kind
 * asked for.
 */
#include "platform/data/UserDefaults.hpp"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/data/Paths.hpp"
#include "platform/data/SqliteDatabase.hpp"

namespace data {

namespace {

const char* kindName(int kind) {
  // Indexed by Kind's underlying value (boolean 0, text 1, data 2, dictionary 3), so these names
  // must stay in enum order, and kind must be 0 to 3.
  static const char* names[] = {"bool", "text", "data", "dictionary"};
  return names[kind];
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  // Made on the first call, with initialisation that is thread-safe under C++11 rules, and kept
  // until exit.
  static UserDefaults defaults(Paths::dataDirectory() / "UserDefaults.sqlite");
  return defaults;
}

namespace {

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool isDamage(int code) {
  // Extended result codes carry the primary code in the low byte. For example, SQLITE_CORRUPT_VTAB
  // is 267, and 267 & 0xff is 11.
  const int primary = code & 0xff;
  return primary == kSqliteCorrupt || primary == kSqliteNotADatabase;
}

// "UserDefaults.sqlite" -> "UserDefaults.sqlite.damaged-20261212-224901" (with
// a counter should that name exist already).
std::filesystem::path asideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  auto name = file;
  name += std::string(".damaged-") + stamp;
  auto candidate = name;
  // The counter starts at 2: when ".damaged-<stamp>" exists, the names "-2", "-3" and so on are
  // tried until one is free.
  for (int n = 2; std::filesystem::exists(candidate); ++n) {
    candidate = name;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

std::unique_ptr<SqliteDatabase> openWithTable(const std::filesystem::path& file, int& code, std::string& message) {
  auto database = SqliteDatabase::open(file, code, message);
  if (!database) return nullptr;
  // A file that is not a database may open and only fail here; reading the
  // table once catches a damaged one too.
  if (!database->execute(
          "CREATE TABLE IF NOT EXISTS defaults (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value BLOB)") ||
      !database->execute("SELECT count(*) FROM defaults")) {
    code = database->errorCode();
    message = database->errorMessage();
    return nullptr;
  }
  return database;
}

}  // namespace

UserDefaults::UserDefaults(const std::filesystem::path& file) {
  int code = 0;
  std::string message;
  database_ = openWithTable(file, code, message);
  // Only corruption and not-a-database codes move the file; any other failure leaves it in place
  // and falls through to the in-memory store.
  if (!database_ && isDamage(code)) {
    // Keep the damaged file for whoever wants to look at it, and go on with
    // a fresh one on disk, so that what is set from now on is kept.
    const auto aside = asideName(file);
    std::error_code moved;
    std::filesystem::rename(file, aside, moved);
    if (!moved) {
      Paths::restrictFile(aside);
      // The write-ahead log and shared-memory files move with the database, so they stay beside
      // the file they belong to.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::path log = file;
        log += suffix;
        std::filesystem::path logAside = aside;
        logAside += suffix;
        if (std::filesystem::exists(log, ignored)) {
          std::filesystem::rename(log, logAside, ignored);
          Paths::restrictFile(logAside);
        }
      }
      std::fprintf(stderr, "The user defaults at %s could not be read (%s); kept them as %s and started a new file.\n",
                   file.c_str(), message.c_str(), aside.c_str());
      // Reopens at the original path; a failure here also falls through to the in-memory case
      // below.
      database_ = openWithTable(file, code, message);
    } else {
      std::fprintf(stderr, "The user defaults at %s could not be read (%s) nor moved aside (%s).\n", file.c_str(),
                   message.c_str(), moved.message().c_str());
    }
  }
  if (!database_) {
    // Better a run that forgets its settings than no run at all.
    std::fprintf(stderr, "Could not open the user defaults at %s (%s); settings will not be kept.\n",
                 file.c_str(), message.c_str());
    // Settings made from here on last only as long as the process.
    database_ = openWithTable(":memory:", code, message);
  }
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::putRow(const std::string& key, int kind, const void* bytes, std::size_t size) {
  // The cached statement is handed out already reset; it is null when there is no database or the
  // SQL does not prepare.
  SqliteStatement* statement =
      database_ ? database_->statement("INSERT OR REPLACE INTO defaults (key, type, value) VALUES (?, ?, ?)")
                : nullptr;
  if (!statement) return false;
  statement->bindText(1, key);
  statement->bindText(2, kindName(kind));
  // Every kind is bound as a blob, text and JSON included, so the bytes read back unchanged.
  statement->bindBlob(3, bytes, size);
  // INSERT OR REPLACE overwrites an existing key together with its kind.
  const bool written = statement->step() == 101 /* SQLITE_DONE */;
  statement->reset();
  return written;
}

bool UserDefaults::deleteRow(const std::string& key) {
  SqliteStatement* statement = database_ ? database_->statement("DELETE FROM defaults WHERE key = ?") : nullptr;
  if (!statement) return false;
  statement->bindText(1, key);
  // Deleting a missing key still ends in DONE, so removing an absent key counts as success.
  const bool removed = statement->step() == 101 /* SQLITE_DONE */;
  statement->reset();
  return removed;
}

bool UserDefaults::write(const std::string& key, Kind kind, const void* bytes, std::size_t size) {
  // The lock is taken here rather than in putRow, so that apply can hold it across a whole batch.
  std::lock_guard lock(mutex_);
  const bool written = putRow(key, static_cast<int>(kind), bytes, size);
  if (!written)
    std::fprintf(stderr, "Could not store the user default %s: %s\n", key.c_str(),
                 database_ ? database_->errorMessage().c_str() : "no store");
  return written;
}

std::optional<std::string> UserDefaults::read(const std::string& key, Kind kind) const {
  std::lock_guard lock(mutex_);
  SqliteStatement* statement = database_ ? database_->statement("SELECT type, value FROM defaults WHERE key = ?")
                                         : nullptr;
  if (!statement) return std::nullopt;
  statement->bindText(1, key);
  std::optional<std::string> value;
  // A row of another kind reads as absent: a key set with setString and read with boolForKey
  // yields nullopt, and so false.
  if (statement->step() == 100 /* SQLITE_ROW */ && statement->columnText(0) == kindName(static_cast<int>(kind)))
    value = statement->columnText(1).value_or("");
  statement->reset();
  return value;
}

bool UserDefaults::setBool(const std::string& key, bool value) {
  // Stored as the single byte '1' or '0'; boolForKey compares the text it reads with "1".
  return write(key, Kind::boolean, value ? "1" : "0", 1);
}

bool UserDefaults::setString(const std::string& key, const std::string& value) {
  return write(key, Kind::text, value.data(), value.size());
}

bool UserDefaults::setData(const std::string& key, const Data& value) {
  return write(key, Kind::data, value.data(), value.size());
}

bool UserDefaults::setDictionary(const std::string& key, const nlohmann::json& value) {
  if (!value.is_object()) {
    std::fprintf(stderr, "Could not store the user default %s: not a dictionary\n", key.c_str());
    return false;
  }
  std::string text;
  try {
    // dump can throw, for example on a string that is not valid UTF-8.
    text = value.dump();
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "Could not store the user default %s: %s\n", key.c_str(), e.what());
    return false;
  }
  return write(key, Kind::dictionary, text.data(), text.size());
}

bool UserDefaults::removeObject(const std::string& key) {
  std::lock_guard lock(mutex_);
  return deleteRow(key);
}

UserDefaults::Changes& UserDefaults::Changes::setString(const std::string& key, const std::string& value) {
  changes_.push_back({key, value, static_cast<int>(Kind::text)});
  return *this;
}

UserDefaults::Changes& UserDefaults::Changes::setData(const std::string& key, const Data& value) {
  // The bytes are copied into a string, so that Change holds every kind in one field.
  changes_.push_back({key, std::string(value.begin(), value.end()), static_cast<int>(Kind::data)});
  return *this;
}

UserDefaults::Changes& UserDefaults::Changes::setDictionary(const std::string& key, const nlohmann::json& value) {
  try {
    if (!value.is_object()) throw std::invalid_argument("not a dictionary");
    changes_.push_back({key, value.dump(), static_cast<int>(Kind::dictionary)});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Could not store the user default %s: %s\n", key.c_str(), e.what());
    // Makes apply reject the whole set, including the changes that were fine.
    valid_ = false;
  }
  return *this;
}

UserDefaults::Changes& UserDefaults::Changes::removeObject(const std::string& key) {
  // An absent bytes value marks a delete; the kind is not used then.
  changes_.push_back({key, std::nullopt, 0});
  return *this;
}

bool UserDefaults::apply(const Changes& changes) {
  // Checked before locking or beginning a transaction, so an invalid set touches nothing.
  if (!changes.valid_) return false;
  std::lock_guard lock(mutex_);
  // BEGIN IMMEDIATE takes the write lock up front, so a busy database fails here, after the busy
  // timeout, rather than partway through.
  if (!database_ || !database_->execute("BEGIN IMMEDIATE")) {
    std::fprintf(stderr, "Could not store the user defaults: %s\n",
                 database_ ? database_->errorMessage().c_str() : "no store");
    return false;
  }
  bool written = true;
  for (const auto& change : changes.changes_) {
    // Changes run in order, so a later change to the same key wins.
    written = change.bytes ? putRow(change.key, change.kind, change.bytes->data(), change.bytes->size())
                           : deleteRow(change.key);
    if (!written) break;
  }
  if (written) written = database_->execute("COMMIT");
  if (!written) {
    std::fprintf(stderr, "Could not store the user defaults: %s\n", database_->errorMessage().c_str());
    // Undoes the rows written before the failure; this also runs when COMMIT itself fails.
    database_->execute("ROLLBACK");
  }
  return written;
}

bool UserDefaults::boolForKey(const std::string& key) const { return read(key, Kind::boolean) == "1"; }

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const { return read(key, Kind::text); }

std::optional<UserDefaults::Data> UserDefaults::dataForKey(const std::string& key) const {
  auto bytes = read(key, Kind::data);
  if (!bytes) return std::nullopt;
  return Data(bytes->begin(), bytes->end());
}

std::optional<nlohmann::json> UserDefaults::dictionaryForKey(const std::string& key) const {
  auto text = read(key, Kind::dictionary);
  if (!text) return std::nullopt;
  // With exceptions off, bad text parses to a discarded value, which is not an object, so the
  // dictionary reads as absent.
  auto value = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::nullopt;
  return value;
}

}  // namespace data
