#include "store/SQLiteDB.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include "store/SQLiteStatement.h"

namespace {
thread_local uint64_t t_failures = 0;
}  // namespace

SQLiteDB::~SQLiteDB() {
  if (db_ == nullptr) return;
  sqlite3_interrupt(db_);
  // close_v2 releases the handle even if a statement were still open.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SQLiteDB::Open(const std::string& path, int flags) {
  if (db_ != nullptr) {
    sqlite3_interrupt(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  sqlite3* db = nullptr;
  if (const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
    Failure failure;
    failure.code = rc;
    failure.systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    failure.text = failure.systemError != 0 ? std::strerror(failure.systemError) : sqlite3_errstr(rc);
    sqlite3_close(db);
    {
      std::lock_guard hold(failureLock_);
      last_ = failure;
    }
    ++failures_;
    ++t_failures;
    return false;
  }
  db_ = db;
  // Durability: the write-ahead log keeps the file consistent through a
  // crash or power loss, and NORMAL syncs at checkpoints only, which keeps
  // writes fast. Should the log be unavailable, full syncs keep the rollback
  // journal safe. A file that is not a database fails here and is still
  // open: the store checks the schema before it uses a connection.
  if (JournalMode() == "wal")
    Exec("PRAGMA synchronous = NORMAL;");
  else
    Exec("PRAGMA synchronous = FULL;");
  return true;
}

bool SQLiteDB::Close() {
  if (db_ == nullptr) return true;
  if (sqlite3_close(db_) != SQLITE_OK) return false;
  db_ = nullptr;
  return true;
}

int SQLiteDB::Exec(const char* sql) {
  if (db_ == nullptr || sql == nullptr) {
    RecordFailure(SQLITE_MISUSE);
    return SQLITE_MISUSE;
  }
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RecordFailure(rc);
  return rc;
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql) {
  statement.Finalize();
  statement.db_ = this;
  if (db_ == nullptr || sql == nullptr) {
    RecordFailure(SQLITE_MISUSE);
    return SQLITE_MISUSE;
  }
  const int rc = sqlite3_prepare_v2(db_, sql, -1, &statement.stmt_, nullptr);
  statement.finished_ = statement.stmt_ == nullptr;
  if (rc != SQLITE_OK) RecordFailure(rc);
  return rc;
}

void SQLiteDB::RecordFailure(int code) {
  Failure failure;
  failure.code = code;
  if (db_ == nullptr) {
    failure.text = "the database is not open";
  } else {
    failure.systemError = sqlite3_system_errno(db_);
    // The error number is the last one the connection met; it explains only
    // input and output failures, not a malformed file or a misuse.
    const int primary = code & 0xFF;
    const bool io = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
                    primary == SQLITE_READONLY;
    if (!io) failure.systemError = 0;
    // SQLite's own file layer says "full" only when the disk is.
    if (primary == SQLITE_FULL && failure.systemError == 0) failure.systemError = ENOSPC;
    failure.text = failure.systemError != 0 ? std::strerror(failure.systemError) : sqlite3_errstr(code);
  }
  {
    std::lock_guard hold(failureLock_);
    last_ = failure;
  }
  ++failures_;
  ++t_failures;
}

SQLiteDB::Failure SQLiteDB::LastFailure() const {
  std::lock_guard hold(failureLock_);
  return last_;
}

uint64_t SQLiteDB::FailuresOnThisThread() { return t_failures; }

int64_t SQLiteDB::LastInsertRowid() const {
  if (db_ == nullptr) return -1;
  return sqlite3_last_insert_rowid(db_);
}

std::string SQLiteDB::JournalMode() {
  if (db_ == nullptr) return {};
  SQLiteStatement st;
  if (Prepare(st, "PRAGMA journal_mode = WAL;") != SQLITE_OK) return {};
  if (st.Step() != SQLITE_ROW) return {};
  const char* mode = st.ColumnText(0);
  return mode ? mode : "";
}
