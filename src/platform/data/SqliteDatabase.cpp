#include "platform/data/SqliteDatabase.hpp"

#include <sqlite3.h>

#include "platform/data/Paths.hpp"

namespace data {

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file, int& code,
                                                     std::string& message) {
  Paths::ensurePrivateDirectory(file.parent_path());
  sqlite3* db = nullptr;
  code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                         nullptr);
  if (code != SQLITE_OK) {
    message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db));
  Paths::restrictFile(file);
  sqlite3_busy_timeout(db, 2000);
  // A double-quoted name that matches no column is an error, never a text
  // literal that quietly stands in for the missing column.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // The first statement is where a file that is not a database shows itself.
  // NORMAL sync in WAL mode: a commit survives the process being killed; only
  // a power cut may drop the last commits, never damage the file.
  if (!database->execute("PRAGMA journal_mode=WAL") || !database->execute("PRAGMA synchronous=NORMAL")) {
    code = database->errorCode();
    message = database->errorMessage();
    return nullptr;
  }
  // The log files hold the same data as the store.
  for (const char* suffix : {"-wal", "-shm"}) Paths::restrictFile(file.string() + suffix);
  return database;
}

SqliteDatabase::~SqliteDatabase() {
  statements_.clear();
  sqlite3_close(db_);
}

bool SqliteDatabase::execute(const std::string& sql) {
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement* SqliteDatabase::statement(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) {
    found->second->reset();
    return found->second.get();
  }
  auto made = std::make_unique<SqliteStatement>(db_, sql);
  if (!made->ok()) return nullptr;
  return statements_.emplace(sql, std::move(made)).first->second.get();
}

int SqliteDatabase::errorCode() const { return sqlite3_errcode(db_); }

std::string SqliteDatabase::errorMessage() const { return sqlite3_errmsg(db_); }

std::int64_t SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

}  // namespace data
