#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

// A prepared statement. Values are only ever bound, never spliced into SQL.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return statement_ != nullptr; }

  // Parameters count from 1.
  void bindText(int index, std::string_view text);
  void bindOptionalText(int index, const std::optional<std::string>& text);
  void bindBlob(int index, const void* bytes, std::size_t size);
  void bindInt64(int index, std::int64_t value);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Clears bindings and rewinds for the next use.
  void reset();

  std::optional<std::string> columnText(int column) const;
  std::int64_t columnInt64(int column) const;
  bool columnIsNull(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace data
