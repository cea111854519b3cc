/*
 * Owns one prepared statement over a connection and forwards binds, steps and column reads to
 * SQLite. A failed prepare leaves statement_ null, which ok() reports, and the statement is
 * finalized on destruction. Text and blob binds copy their bytes, so a caller's buffer may go away
 * before step.
 */
#include "platform/data/SqliteStatement.hpp"

#include <sqlite3.h>

namespace data {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  // The length is passed explicitly, so the view need not be NUL-terminated.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
    statement_ = nullptr;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text before returning; the 64-bit length takes the
  // size_t without narrowing it.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindOptionalText(int index, const std::optional<std::string>& text) {
  if (text) bindText(index, *text);
  else sqlite3_bind_null(statement_, index);
}

void SqliteStatement::bindBlob(int index, const void* bytes, std::size_t size) {
  // A zero-length blob must still be a blob, not NULL.
  if (size == 0) sqlite3_bind_zeroblob(statement_, index, 0);
  else sqlite3_bind_blob64(statement_, index, bytes, size, SQLITE_TRANSIENT);
}

void SqliteStatement::bindInt64(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

int SqliteStatement::step() { return sqlite3_step(statement_); }

void SqliteStatement::reset() {
  sqlite3_reset(statement_);
  // sqlite3_reset alone keeps bound values; clearing them means a later use that skips a parameter
  // binds NULL rather than the previous value.
  sqlite3_clear_bindings(statement_);
}

std::optional<std::string> SqliteStatement::columnText(int column) const {
  // Checked first, because a NULL would otherwise read back as an empty string, indistinguishable
  // from "".
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  // Blob access, so that text with embedded NULs comes back whole.
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  // An empty value may come back as a null pointer; the size is then treated as 0, giving an empty
  // string.
  return std::string(static_cast<const char*>(bytes), bytes ? static_cast<std::size_t>(size) : 0);
}

std::int64_t SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

bool SqliteStatement::columnIsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace data
