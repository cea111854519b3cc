/*
 * Helpers that touch a store file with raw sqlite3 calls, separately from the code under test:
 * they run SQL, report integrity, dump contents, overwrite bytes and read permission bits. Each
 * helper opens and closes its own connection, so a caller should release other handles on the file
 * first.
 */
#pragma once
// Direct SQL on a store file from the side, the way another process (or a
// damaged disk) would touch it: to plant triggers, odd rows and garbage.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

inline void executeSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Waits up to two seconds on a locked file instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The SQLite error text and the statement are attached to the failure so the cause shows in the
  // test log.
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in: " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

inline std::string integrityOf(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Returned unchanged when opening, preparing or stepping fails; otherwise the first row of
  // integrity_check, which SQLite reports as "ok" for a sound file.
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  // Closed even when opening failed, since SQLite can hand back a handle in that case too.
  sqlite3_close(db);
  return result;
}

// Every table's schema and rows as text, to see that a file was left as it was.
inline std::string dumpOf(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
  auto collect = [](void* out, int columns, char** values, char**) {
    auto& into = *static_cast<std::string*>(out);
    for (int i = 0; i < columns; ++i) into += std::string(values[i] ? values[i] : "NULL") + "|";
    into += "\n";
    return 0;
  };
  std::vector<std::string> tables;
  // Schema SQL comes first, then every table's rows, with objects in name order so two dumps of an
  // unchanged file compare equal.
  sqlite3_exec(db, "SELECT sql FROM sqlite_schema ORDER BY name", collect, &text, nullptr);
  sqlite3_exec(
      db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
      },
      &tables, nullptr);
  for (const auto& table : tables)
    sqlite3_exec(db, ("SELECT * FROM \"" + table + "\"").c_str(), collect, &text, nullptr);
  sqlite3_close(db);
  return text;
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // Keeps only the permission bits; gives 0 when stat fails, which matches none of the 0600 or
  // 0700 expectations.
  return info.st_mode & 0777;
}

}  // namespace testsupport
