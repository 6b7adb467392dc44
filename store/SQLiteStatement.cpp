/*
 * Wraps one sqlite3_stmt that SQLiteDB::Prepare fills in. Prepare also sets db_, so that Step can
 * charge step errors to that connection's failure count. Parameters are bound from index 1 and
 * columns are read from index 0. On an empty statement every call returns a neutral value
 * (SQLITE_MISUSE, 0, null or empty) without calling SQLite.
 */
#include "store/SQLiteStatement.h"

#include <sqlite3.h>

#include "platform/Text.h"
#include "store/SQLiteDB.h"

SQLiteStatement::~SQLiteStatement() { Finalize(); }

int SQLiteStatement::BindInt(int index, int value) {
  if (stmt_ == nullptr) return SQLITE_MISUSE;
  return sqlite3_bind_int(stmt_, index, value);
}

int SQLiteStatement::BindText(int index, const char* utf8, int byteLength) {
  if (stmt_ == nullptr) return SQLITE_MISUSE;
  // A null pointer binds an empty text, not SQL NULL. SQLITE_TRANSIENT makes SQLite copy the bytes
  // before the call returns.
  return sqlite3_bind_text(stmt_, index, utf8 ? utf8 : "", utf8 ? byteLength : 0, SQLITE_TRANSIENT);
}

int SQLiteStatement::BindText(int index, std::string_view utf8) {
  return BindText(index, utf8.data(), static_cast<int>(utf8.size()));
}

int SQLiteStatement::BindWText(int index, std::wstring_view text) {
  // The converted string lives only for this call. That is enough, because the bind copies it.
  const std::string utf8 = platform::ToUtf8(text);
  return BindText(index, utf8);
}

int SQLiteStatement::Step() {
  // A statement whose prepare failed has already been counted.
  if (stmt_ == nullptr) return SQLITE_MISUSE;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE) finished_ = true;
  // ROW and DONE are normal outcomes. Any other result is counted on the connection that prepared
  // the statement, unless no connection was recorded.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE && db_ != nullptr) db_->RecordFailure(rc);
  return rc;
}

int SQLiteStatement::ColumnInt(int index) {
  if (stmt_ == nullptr) return 0;
  return sqlite3_column_int(stmt_, index);
}

const char* SQLiteStatement::ColumnText(int index) {
  if (stmt_ == nullptr) return nullptr;
  return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
}

std::wstring SQLiteStatement::ColumnWText(int index) {
  const char* text = ColumnText(index);
  if (text == nullptr) return {};
  // The byte count is read after the text call, so it describes the same converted value; text
  // containing zero bytes keeps its full length.
  const int bytes = sqlite3_column_bytes(stmt_, index);
  return platform::FromUtf8(std::string_view(text, static_cast<size_t>(bytes)));
}

bool SQLiteStatement::Finalize() {
  // Marking the statement finished before the null check means that even an empty statement
  // reports IsFinished afterwards.
  finished_ = true;
  if (stmt_ == nullptr) return true;
  // sqlite3_finalize always releases the statement; its result only repeats
  // the last step's error.
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return true;
}
