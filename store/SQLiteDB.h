#pragma once
// SQLiteDB: one SQLite connection. The settings databases are plain,
// unkeyed SQLite files.
//
// Open sets the write-ahead log with synchronous=NORMAL: every committed
// write survives a crash of the program, and a power loss can at worst lose
// the last few commits but never corrupts the file.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;
class SQLiteStatement;

class SQLiteDB {
 public:
  SQLiteDB() = default;
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Interrupts and closes any connection held, then opens the UTF-8 path with
  // the SQLite open flags. False (and no connection) when opening fails.
  bool Open(const std::string& path, int flags);
  // True when closed afterwards (also when nothing was open).
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // sqlite3_exec without a callback; 21 (SQLITE_MISUSE) without a
  // connection or without SQL.
  int Exec(const char* sql);
  // Finalizes what the statement held and prepares sql into it; 21 without a
  // connection.
  int Prepare(SQLiteStatement& statement, const char* sql);
  // The row id of the last insert, -1 without a connection.
  int64_t LastInsertRowid() const;

  // The journal mode in force ("wal" after a successful Open on a normal
  // file system), empty without a connection.
  std::string JournalMode();

  sqlite3* Handle() const { return db_; }

  // What a failed call left: the SQLite result code, the operating system's
  // error number behind it (0 when none) and a text for the user, the
  // system's own wording when there is an error number ("No space left on
  // device"), else SQLite's.
  struct Failure {
    int code = 0;
    int systemError = 0;
    std::string text;
  };
  // Every failed prepare, step or exec on this object (also without a
  // connection) is counted and kept as the last failure. Callers take the
  // count before a series of operations and compare it afterwards, so a read
  // that failed is never mistaken for a value that is missing.
  void RecordFailure(int code);
  uint64_t Failures() const { return failures_.load(); }
  Failure LastFailure() const;
  // The failures recorded on the calling thread by any connection, so that
  // a thread can check its own operations while others run theirs.
  static uint64_t FailuresOnThisThread();

 private:
  sqlite3* db_ = nullptr;
  std::atomic<uint64_t> failures_{0};
  mutable std::mutex failureLock_;
  Failure last_;
};
