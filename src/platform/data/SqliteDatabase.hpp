#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/data/SqliteStatement.hpp"

struct sqlite3;

namespace data {

// One SQLite connection to one file. The file is made 0600 and written
// through a write-ahead log, so a killed process loses no committed write and
// never leaves the file damaged.
class SqliteDatabase {
 public:
  // Null on failure, with SQLite's code and message filled in.
  static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, int& code,
                                              std::string& message);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // SQL without values only (schema, transactions).
  bool execute(const std::string& sql);
  // A statement kept for reuse, reset before it is handed out; null if the SQL
  // does not prepare (e.g. a table was dropped behind our back).
  SqliteStatement* statement(const std::string& sql);

  int errorCode() const;
  std::string errorMessage() const;
  std::int64_t lastInsertRowId() const;

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}

  sqlite3* db_;
  std::map<std::string, std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace data
