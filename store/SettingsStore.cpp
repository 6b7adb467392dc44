/*
 * Keeps the settings of one device model in a single SQLite file, one connection at a time, and
 * guards every public method with lock_. Opening goes OpenDatabase → OpenPathLocked → CreateLocked
 * or OpenLocked → VerifyLocked, which leaves state_ as Open, Unavailable or Damaged with a
 * sentence in problem_. Check retries an Unavailable store, and ResetDamaged sets a damaged file
 * aside and starts a new one. The other methods read and write profile settings, profiles, button
 * assignments, macros with their events, and lighting rows. Most of them ignore prepare results,
 * so a failed call shows up in the connection's failure count and usually as a false, 0 or empty
 * result.
 */
#include "store/SettingsStore.h"

#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/Text.h"
#include "store/SQLiteAutoTransaction.h"
#include "store/SQLiteStatement.h"

// Index
//   1. Schema and profile defaults
//   2. Opening, creating, closing
//   3. Profile settings and profiles
//   4. Button assignments
//   5. Macros and macro events
//   6. Light records

namespace fs = std::filesystem;

namespace {

// --- 1. Schema and profile defaults ---------------------------------------------

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "key TEXT, value TEXT)",
    "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
    "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, macro_type INTEGER, "
    "macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, macro_desc TEXT, "
    "param TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "play_type INTEGER, play_times INTEGER, delay_type INTEGER, delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, macro_id INTEGER, "
    "type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
    "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, direction INTEGER, colorful INTEGER, "
    "colorindex INTEGER, color_value1 INTEGER, color_value2 INTEGER, color_value3 INTEGER, "
    "color_value4 INTEGER, color_value5 INTEGER, color_value6 INTEGER, color_value7 INTEGER, "
    "config_func INTEGER, reserved INTEGER, status INTEGER)",
    "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
    "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
    "light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
};

// Each entry is key, initial value, reset value. InsertDefaults writes the initial value;
// ResetDefaults writes the reset value and skips entries whose reset is null. For example,
// sleep_light starts at 5 and is reset to 30, while version is set once and never reset.
constexpr ConfigDefault kDefaults[] = {
    {L"version", L"1.0.1", nullptr},
    {L"sleep_light", L"5", L"30"},
    {L"move_wakeup", L"1", L"0"},
    {L"move_closelight", L"1", L"1"},
    {L"report_rate", L"2", L"2"},
    {L"report_rate_wireless", L"1", nullptr},
    {L"report_count", L"4", L"4"},
    {L"report_flag", L"127", L"127"},
    {L"button_respondtime", L"8", L"8"},
    {L"sensor_flag", L"53", L"0"},
    {L"liftoff_height", L"1", L"2"},
    {L"scroll_flag", L"1", L"1"},
    {L"e-sports_flag", L"0", L"0"},
    {L"leftbtn_lock", L"1", L"1"},
    {L"dpi_flag", L"6", L"6"},
    {L"dpi_index", L"1", L"1"},
    {L"dpi_count", L"6", L"6"},
    {L"dpi_group0_value", L"800", L"800"},
    {L"dpi_group1_value", L"1600", L"1200"},
    {L"dpi_group2_value", L"2400", L"2000"},
    {L"dpi_group3_value", L"3200", L"5000"},
    {L"dpi_group4_value", L"6400", L"8000"},
    {L"dpi_group5_value", L"22000", L"22000"},
    {L"dpi_group6_value", L"26000", L"26000"},
    {L"dpi_group7_value", L"0", L"0"},
    {L"dpi_group0_rgb", L"255", L"255"},
    {L"dpi_group1_rgb", L"65280", L"65280"},
    {L"dpi_group2_rgb", L"16711680", L"16711680"},
    {L"dpi_group3_rgb", L"16711935", L"16711935"},
    {L"dpi_group4_rgb", L"65535", L"65535"},
    {L"dpi_group5_rgb", L"16776960", L"16776960"},
    {L"dpi_group6_rgb", L"16712191", nullptr},
    {L"dpi_group7_rgb", L"16777215", nullptr},
    {L"dpi_group8_rgb", L"2139135", nullptr},
    {L"mouse_speed", L"10", L"10"},
    {L"mouse_sensitivity", L"1", L"1"},
    {L"wheel_scrollflag", L"0", L"0"},
    {L"wheel_scrolllines", L"3", L"3"},
    {L"doubleclick_time", L"550", L"550"},
};
// Adding or removing a default changes this count, so the assertion must be updated with the
// table.
static_assert(std::size(kDefaults) == 39);

// An UPDATE or DELETE that matches no row still ends in SQLITE_DONE, so callers built on this
// report success for ids that do not exist.
bool Succeeded(int rc) { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }

// Row ids are kept as 32-bit values; only their low 32 bits count.
int LowId(int64_t rowid) { return static_cast<int>(static_cast<uint32_t>(rowid)); }

// Column order of SELECT * on each table follows the schema.
KeyRecord ReadKey(SQLiteStatement& st) {
  KeyRecord r;
  // Indexes follow the column order of t_key_macro_data in kSchema; a schema change must move
  // these in step.
  r.key_id = st.ColumnInt(0);
  r.profile = st.ColumnInt(1);
  r.fn_layer = st.ColumnInt(2);
  r.key_code = st.ColumnInt(3);
  r.layout_value = st.ColumnInt(4);
  r.layout_desc = st.ColumnWText(5);
  r.macro_type = st.ColumnInt(6);
  r.macro_value = st.ColumnInt(7);
  r.macro_value2 = st.ColumnInt(8);
  r.macro_value3 = st.ColumnInt(9);
  r.macro_desc = st.ColumnWText(10);
  return r;
}

MacroRecord ReadMacro(SQLiteStatement& st) {
  MacroRecord r;
  r.macro_id = st.ColumnInt(0);
  r.name = st.ColumnWText(1);
  r.play_type = st.ColumnInt(2);
  r.play_times = st.ColumnInt(3);
  r.delay_type = st.ColumnInt(4);
  r.delay_time = st.ColumnInt(5);
  return r;
}

MacroEvent ReadEvent(SQLiteStatement& st) {
  MacroEvent r;
  r.record_id = st.ColumnInt(0);
  r.macro_id = st.ColumnInt(1);
  r.type = st.ColumnInt(2);
  r.record_index = st.ColumnInt(3);
  r.desc = st.ColumnWText(4);
  r.value = st.ColumnInt(5);
  r.delay_time = st.ColumnInt(6);
  return r;
}

LightRecord ReadLight(SQLiteStatement& st) {
  LightRecord r;
  r.light_id = st.ColumnInt(0);
  r.profile = st.ColumnInt(1);
  r.name = st.ColumnWText(2);
  r.mode = st.ColumnInt(3);
  r.brightness = st.ColumnInt(4);
  r.speed = st.ColumnInt(5);
  r.direction = st.ColumnInt(6);
  r.colorful = st.ColumnInt(7);
  r.colorindex = st.ColumnInt(8);
  // Columns 9 to 15 are color_value1 to color_value7. For example, i = 0 reads column 9 into slot
  // 0, and config_func follows at 16.
  for (int i = 0; i < 7; ++i) r.color_value[i] = st.ColumnInt(9 + i);
  r.config_func = st.ColumnInt(16);
  r.reserved = st.ColumnInt(17);
  r.status = st.ColumnInt(18);
  return r;
}

ProfileRecord ReadProfile(SQLiteStatement& st) {
  ProfileRecord r;
  r.profile = st.ColumnInt(0);
  r.name = st.ColumnWText(1);
  r.status = st.ColumnInt(2);
  r.app = st.ColumnWText(3);
  r.type = st.ColumnInt(4);
  return r;
}

}  // namespace

// --- 2. Opening, creating, closing ----------------------------------------------

SettingsStore::~SettingsStore() {
  // The lock is taken so destruction cannot interleave with a call still running on another
  // thread.
  std::lock_guard lock(lock_);
  CloseLocked();
}

SettingsStore& SettingsStore::GetInstance() {
  // A function-local static, built on the first call and shared by every caller afterwards.
  static SettingsStore store;
  return store;
}

std::span<const char* const> SettingsStore::SchemaStatements() { return kSchema; }
std::span<const ConfigDefault> SettingsStore::ConfigDefaults() { return kDefaults; }

fs::path SettingsStore::DatabasePath(const fs::path& databaseFolder, const std::wstring& deviceAttr) {
  // An empty folder gives an empty path, which OpenDatabase treats as "nothing to open".
  if (databaseFolder.empty()) return {};
  // A slash or a zero character in the attribute gives an empty path, so the file name cannot
  // leave the folder or be cut short.
  for (wchar_t c : deviceAttr)
    if (c == L'/' || c == L'\0') return {};
  // The file is named after the attribute; for example, attribute ABC in folder /x gives
  // /x/ABC_data.db.
  return databaseFolder / fs::path(platform::ToUtf8(deviceAttr + L"_data.db"));
}

namespace {

// The reason for a failure to read or write the file, in the system's words:
// a read-only file system or a folder without write access explains
// failures that SQLite reports only as a missing log or index file.
std::string DiskReason(const std::string& path, const std::string& failure) {
  const std::string folder = fs::path(path).parent_path().string();
  struct statvfs info {};
  // A read-only file system is named first, because SQLite reports it only indirectly, for example
  // as a missing log file.
  if (!folder.empty() && ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) return std::strerror(EROFS);
  // A folder that does not exist keeps the caller's text. Any other access failure, such as a
  // missing write permission, replaces it with the system's wording.
  if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0 && errno != ENOENT) return std::strerror(errno);
  return failure;
}

bool IsDamage(int code) {
  // The low byte is the primary result code, so extended codes of the CORRUPT family also count as
  // damage.
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

bool SettingsStore::OpenDatabase(const fs::path& databaseFolder, const std::wstring& deviceAttr) {
  std::lock_guard lock(lock_);
  const fs::path path = DatabasePath(databaseFolder, deviceAttr);
  // path_ is updated even when empty, so Path and Problem describe what was asked for.
  path_ = path.string();
  if (path.empty()) {
    // With no usable path, a connection that is already open stays open and keeps serving.
    opened_ = db_.IsOpen();
    return opened_;
  }
  // An open connection is kept.
  if (db_.IsOpen() && state_ == State::Open) {
    opened_ = true;
    return true;
  }
  return OpenPathLocked();
}

bool SettingsStore::OpenPathLocked() {
  // Any earlier connection is dropped first, so a failed attempt never leaves the previous file in
  // use.
  db_.Close();
  opened_ = false;
  const fs::path path(path_);
  std::error_code ec;
  // An error here means existence cannot be decided, for example when the folder cannot be
  // searched. That is reported rather than treated as a missing file.
  const bool exists = fs::exists(path, ec);
  if (ec) {
    FailLocked(State::Unavailable, "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, ec.message()));
    return false;
  }
  if (!exists) {
    if (!CreateLocked()) {
      // The first schema failure explains a failed creation better than the connection's last
      // failure, which may only follow from it.
      const SQLiteDB::Failure failure = createFailure_.code != 0 ? createFailure_ : db_.LastFailure();
      db_.Close();
      // What this attempt created holds nothing yet: it goes, so a later
      // attempt (or the next start) creates the file afresh.
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix, ec);
      FailLocked(State::Unavailable, "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, failure.text));
      return false;
    }
  } else if (!OpenLocked(path)) {
    FailLocked(State::Unavailable, "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, db_.LastFailure().text));
    return false;
  }
  // VerifyLocked has already set state_ and problem_ when it does not return Open; only the
  // connection is left to close.
  const State state = VerifyLocked();
  if (state != State::Open) {
    db_.Close();
    return false;
  }
  // Only this point marks the store usable, after the file has passed VerifyLocked.
  state_ = State::Open;
  problem_.clear();
  opened_ = true;
  return true;
}


// The connection is not closed here; each caller decides whether it stays open.
void SettingsStore::FailLocked(State state, const std::string& problem) {
  state_ = state;
  problem_ = problem;
  opened_ = false;
}

// Checks in order: that the tables can be listed, that the file is writable, that an empty file
// gets the schema, that the two core tables exist, and that quick_check passes. Damage codes make
// the state Damaged and other failures make it Unavailable.
SettingsStore::State SettingsStore::VerifyLocked() {
  const auto fail = [&](const SQLiteDB::Failure& failure) {
    if (IsDamage(failure.code)) {
      FailLocked(State::Damaged, "the settings database " + path_ + " is damaged (" + failure.text + ")");
    } else {
      FailLocked(State::Unavailable, "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, failure.text));
    }
    return state_;
  };
  // The schema: a file that is no database fails here.
  int tables = 0;
  bool config = false, profiles = false;
  {
    SQLiteStatement st;
    // A file that is not a database fails at this prepare or at the first step, and fail() turns
    // NOTADB into the Damaged state.
    if (db_.Prepare(st, "SELECT name FROM sqlite_master WHERE type = 'table'") != SQLITE_OK) return fail(db_.LastFailure());
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
      ++tables;
      const std::string name = st.ColumnText(0) ? st.ColumnText(0) : "";
      config = config || name == "t_configdata";
      profiles = profiles || name == "t_profile_data";
    }
    if (rc != SQLITE_DONE) return fail(db_.LastFailure());
  }
  // sqlite3_db_readonly returns 1 for a read-only main database. A file opened read-write can
  // still end up read-only, and every later write would then fail.
  if (sqlite3_db_readonly(db_.Handle(), "main") == 1) {
    // The access check names the system's reason, such as a missing permission, when there is one.
    const std::string why = ::access(path_.c_str(), W_OK) != 0 ? std::strerror(errno) : "the file opened read-only";
    FailLocked(State::Unavailable, "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, why));
    return state_;
  }
  if (tables == 0) {
    // A file that holds nothing (0 bytes, left by an interrupted first
    // start) is made a database as a new file would be.
    for (const char* sql : kSchema) {
      if (db_.Exec(sql) != SQLITE_OK) return fail(db_.LastFailure());
    }
    // A freshly filled file skips quick_check, since it holds only the tables just created.
    return State::Open;
  }
  // Other tables present without t_configdata or t_profile_data mean the file is not a settings
  // database the store can use.
  if (!config || !profiles) {
    FailLocked(State::Damaged, "the settings database " + path_ + " is damaged (its profile tables are missing)");
    return state_;
  }
  // Pages cut off or overwritten show here rather than as settings that
  // read 0 later.
  SQLiteStatement st;
  // quick_check returns the single row ok for a sound file; otherwise its first row describes the
  // first problem found, and that text goes into problem_.
  if (db_.Prepare(st, "PRAGMA quick_check") != SQLITE_OK) return fail(db_.LastFailure());
  const int rc = st.Step();
  if (rc != SQLITE_ROW) return fail(db_.LastFailure());
  const std::string verdict = st.ColumnText(0) ? st.ColumnText(0) : "";
  if (verdict != "ok") {
    FailLocked(State::Damaged, "the settings database " + path_ + " is damaged (" + verdict + ")");
    return state_;
  }
  return State::Open;
}

bool SettingsStore::OpenLocked(const fs::path& path) {
  // There is no CREATE flag here, so a file removed since the exists check fails instead of being
  // recreated empty. FULLMUTEX opens the connection in serialized mode.
  return db_.Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
}

bool SettingsStore::CreateDatabase() {
  std::lock_guard lock(lock_);
  return CreateLocked();
}

bool SettingsStore::CreateLocked() {
  // An open connection returns true without running the schema again.
  if (db_.IsOpen()) return true;
  if (path_.empty()) return false;
  // Unlike OpenLocked, this may create the file.
  if (!db_.Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX)) return false;
  bool ok = true;
  createFailure_ = {};
  // Every statement is tried even after a failure. The statements are all IF NOT EXISTS, so
  // running one again does no harm.
  for (const char* sql : kSchema) {
    if (db_.Exec(sql) == SQLITE_OK) continue;
    // The first failure is the cause; the later ones follow from it.
    if (ok) createFailure_ = db_.LastFailure();
    ok = false;
  }
  return ok;
}

void SettingsStore::CloseDatabase() {
  std::lock_guard lock(lock_);
  CloseLocked();
}

void SettingsStore::CloseLocked() {
  // Only a connection marked opened is closed here; OpenForDeviceType closes a half-open one
  // separately.
  if (!opened_) return;
  db_.Close();
  opened_ = false;
  state_ = State::Closed;
}

bool SettingsStore::OpenForDeviceType(int deviceType, const DeviceAttributeLookup& lookup) {
  std::lock_guard lock(lock_);
  CloseLocked();
  // A connection that failed to open halfway is dropped as well, so the
  // next file never inherits it.
  db_.Close();
  state_ = State::Closed;
  problem_.clear();
  // Without a lookup the attribute is empty, which names the file _data.db in the database folder.
  const std::wstring attr = lookup ? lookup(deviceType) : std::wstring();
  return OpenDatabase(databaseFolder_, attr);
}

SettingsStore::State SettingsStore::GetState() const {
  std::lock_guard lock(lock_);
  return state_;
}

std::string SettingsStore::Problem() const {
  std::lock_guard lock(lock_);
  // A stored problem wins. Otherwise one is derived from the connection's last failure, but only
  // once at least one failure has been counted on this connection.
  if (!problem_.empty()) return problem_;
  if (db_.Failures() == 0) return {};
  if (path_.empty()) return "no settings database is open";
  return "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, db_.LastFailure().text);
}

uint64_t SettingsStore::FailureCount() const { return db_.Failures(); }

uint64_t SettingsStore::FailuresOnThisThread() { return SQLiteDB::FailuresOnThisThread(); }

bool SettingsStore::Check() {
  std::lock_guard lock(lock_);
  if (path_.empty()) {
    problem_ = "no settings database is open";
    return false;
  }
  // Damaged stays as it is until ResetDamaged, Unavailable runs the full open again, and Closed
  // only reports.
  switch (state_) {
    case State::Damaged:
      return false;
    case State::Unavailable:
      // The disk may work again.
      return OpenPathLocked();
    case State::Closed:
      problem_ = "the settings database " + path_ + " is not open";
      return false;
    case State::Open:
      break;
  }
  SQLiteStatement st;
  // A cheap read proves the connection still reaches the file.
  if (db_.Prepare(st, "SELECT count(*) FROM sqlite_master") == SQLITE_OK && st.Step() == SQLITE_ROW) {
    problem_.clear();
    return true;
  }
  const SQLiteDB::Failure failure = db_.LastFailure();
  st.Finalize();
  // A damage code closes the connection and moves the store to Damaged; other failures only set
  // problem_ and leave the state Open.
  if (IsDamage(failure.code)) {
    db_.Close();
    FailLocked(State::Damaged, "the settings database " + path_ + " is damaged (" + failure.text + ")");
  } else {
    // The connection stays: it works again once the disk does.
    problem_ = "the settings cannot be stored in " + path_ + ": " + DiskReason(path_, failure.text);
  }
  return false;
}

bool SettingsStore::ResetDamaged(fs::path* keptAs) {
  std::lock_guard lock(lock_);
  // Only a store already marked Damaged, with a path, is reset.
  if (state_ != State::Damaged || path_.empty()) return false;
  db_.Close();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // The stamp is local date and time in the format year-month-day-hour-minute-second, so copies
  // sort by time.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string kept = path_ + ".damaged-" + stamp;
  std::error_code ec;
  // When a copy with that stamp already exists, -2, -3 and so on are added until a free name is
  // found.
  for (int n = 2; fs::exists(kept, ec); ++n) kept = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(path_, kept, ec);
  // A failed rename leaves the state Damaged and the file in place, so the caller can retry.
  if (ec) {
    problem_ = "the settings database " + path_ + " could not be kept aside: " + ec.message();
    return false;
  }
  // The log belongs to the damaged file; the shared-memory index is rebuilt.
  if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", kept + "-wal", ec);
  fs::remove(path_ + "-shm", ec);
  if (keptAs) *keptAs = kept;
  state_ = State::Closed;
  problem_.clear();
  // The original path is now free, so OpenPathLocked creates a new, empty database there.
  return OpenPathLocked();
}

void SettingsStore::SetDatabaseFolder(const fs::path& folder) {
  std::lock_guard lock(lock_);
  databaseFolder_ = folder;
}

fs::path SettingsStore::DatabaseFolder() const {
  std::lock_guard lock(lock_);
  return databaseFolder_;
}

bool SettingsStore::IsOpened() const {
  std::lock_guard lock(lock_);
  return opened_;
}

std::string SettingsStore::Path() const {
  std::lock_guard lock(lock_);
  return path_;
}

bool SettingsStore::ApplyInTransaction(const std::function<bool()>& body) {
  std::lock_guard lock(lock_);
  // A null body or a closed connection returns false without starting a transaction.
  if (!db_.IsOpen() || !body) return false;
  // IMMEDIATE takes the write lock at once, so no other connection can slip
  // a write in between the checks the body makes and its own writes.
  if (db_.Exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
  // A body returning false, or a failed COMMIT, both end in ROLLBACK, so the body's writes are
  // kept only when everything succeeded.
  if (body() && db_.Exec("COMMIT") == SQLITE_OK) return true;
  db_.Exec("ROLLBACK");
  return false;
}

// --- 3. Profile settings and profiles -----------------------------------------------

bool SettingsStore::SetConfigValue(int profile, const std::wstring& key, const std::wstring& value) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  // This only updates. When no row exists for the profile and key, nothing is stored, yet the step
  // ends in DONE and the call returns true.
  db_.Prepare(st, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?");
  st.BindWText(1, value);
  st.BindInt(2, profile);
  st.BindWText(3, key);
  return Succeeded(st.Step());
}

bool SettingsStore::GetConfigValue(int profile, const std::wstring& key, std::wstring& value) {
  return ReadConfigValue(profile, key, value) == Read::Found;
}

SettingsStore::Read SettingsStore::ReadConfigValue(int profile, const std::wstring& key, std::wstring& value) {
  std::lock_guard lock(lock_);
  // value is cleared first, so it is empty for both Missing and Failed.
  value.clear();
  SQLiteStatement st;
  if (db_.Prepare(st, "SELECT value FROM t_configdata WHERE profile = ? and key = ?") != SQLITE_OK) return Read::Failed;
  st.BindInt(1, profile);
  st.BindWText(2, key);
  bool found = false;
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    // When a key has duplicate rows, the first returned wins and the rest are stepped over.
    if (!found) value = st.ColumnWText(0);
    found = true;
  }
  // Any ending other than DONE is a failed read, not a missing key, so callers can tell the two
  // apart.
  if (rc != SQLITE_DONE) {
    value.clear();
    return Read::Failed;
  }
  return found ? Read::Found : Read::Missing;
}

namespace {
// AUTOINCREMENT profile ids start at 1, so rows under profile 0 belong to the model rather than to
// any profile.
constexpr int kModelProfile = 0;
constexpr const wchar_t* kUnsentKey = L"unsent_writes";
}  // namespace

bool SettingsStore::SetUnsentWrites(bool unsent) {
  std::lock_guard lock(lock_);
  std::wstring value;
  // Acts as an upsert: update the row if present, insert it if missing.
  const Read read = ReadConfigValue(kModelProfile, kUnsentKey, value);
  // A failed read stops here, so a row that exists but could not be read is never inserted a
  // second time.
  if (read == Read::Failed) return false;
  if (read == Read::Found) return SetConfigValue(kModelProfile, kUnsentKey, unsent ? L"1" : L"0");
  SQLiteStatement st;
  if (db_.Prepare(st, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);") != SQLITE_OK) return false;
  st.BindInt(1, kModelProfile);
  st.BindWText(2, kUnsentKey);
  st.BindWText(3, unsent ? L"1" : L"0");
  return Succeeded(st.Step());
}

bool SettingsStore::HasUnsentWrites() {
  std::wstring value;
  // Both a missing row and a failed read count as "no unsent writes".
  return ReadConfigValue(kModelProfile, kUnsentKey, value) == Read::Found && value == L"1";
}

bool SettingsStore::SetConfigInt(int profile, const std::wstring& key, int value) {
  return SetConfigValue(profile, key, platform::IntToWString(value));
}

int SettingsStore::GetConfigInt(int profile, const std::wstring& key) {
  std::wstring value;
  GetConfigValue(profile, key, value);
  // A missing or unreadable key reaches WToI as empty text.
  return platform::WToI(value);
}

void SettingsStore::InsertDefaults(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  // Inserts one row per default (39 rows). Prepare finalizes the previous statement on each pass,
  // and failed inserts are only counted, not reported.
  for (const ConfigDefault& d : kDefaults) {
    db_.Prepare(st, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);");
    st.BindInt(1, profile);
    st.BindWText(2, d.key);
    st.BindWText(3, d.initial);
    st.Step();
  }
}

void SettingsStore::ResetDefaults(int profile) {
  std::lock_guard lock(lock_);
  // Because this goes through SetConfigValue, a key whose row is missing is not recreated.
  for (const ConfigDefault& d : kDefaults)
    if (d.reset != nullptr) SetConfigValue(profile, d.key, d.reset);
}

int SettingsStore::AddProfile(const ProfileRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);");
  st.BindWText(1, record.name);
  // status and type are always written as 0, whatever the record holds; SetCurrentProfile makes a
  // profile current.
  st.BindInt(2, 0);
  st.BindWText(3, record.app);
  st.BindInt(4, 0);
  // A failed insert returns 0 and adds no defaults.
  if (!Succeeded(st.Step())) return 0;
  const int id = LowId(db_.LastInsertRowid());
  // The insert statement is finalized before InsertDefaults prepares its own statements.
  st.Finalize();
  InsertDefaults(id);
  return id;
}

bool SettingsStore::RenameProfile(int profile, const std::wstring& name) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "UPDATE t_profile_data SET name = ? WHERE profile = ?");
  st.BindWText(1, name);
  st.BindInt(2, profile);
  return Succeeded(st.Step());
}

bool SettingsStore::GetProfileName(int profile, std::wstring& name) {
  std::lock_guard lock(lock_);
  name.clear();
  SQLiteStatement st;
  // A failed prepare makes Step return MISUSE, so the profile reads as not found.
  db_.Prepare(st, "SELECT name FROM t_profile_data WHERE profile = ?");
  st.BindInt(1, profile);
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) name = st.ColumnWText(0);
    found = true;
  }
  return found;
}

int SettingsStore::ListProfiles(std::vector<ProfileRecord>& list) {
  std::lock_guard lock(lock_);
  list.clear();
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_profile_data");
  while (st.Step() == SQLITE_ROW) list.push_back(ReadProfile(st));
  return static_cast<int>(list.size());
}

bool SettingsStore::SetCurrentProfile(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  // All profiles are cleared first, then one is set. The two updates are separate statements, and
  // only the second decides the result. An unknown id leaves no profile current but still returns
  // true.
  db_.Prepare(st, "UPDATE t_profile_data SET status = ?");
  st.BindInt(1, 0);
  st.Step();
  db_.Prepare(st, "UPDATE t_profile_data SET status = ? WHERE profile = ?");
  st.BindInt(1, 1);
  st.BindInt(2, profile);
  return Succeeded(st.Step());
}

int SettingsStore::GetCurrentProfile() {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "SELECT profile FROM t_profile_data WHERE status = ?");
  st.BindInt(1, 1);
  int profile = 0;
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) profile = st.ColumnInt(0);
    found = true;
  }
  // Returns 0 when no profile has status 1; duplicates resolve to the first row returned.
  return profile;
}

int SettingsStore::EnsureProfiles(const std::wstring& profileWord,
                                  const std::function<void(int profile)>& applyModelDefaults) {
  std::vector<ProfileRecord> list;
  // An empty profile table gets four profiles named from profileWord, for example "Profile 1" to
  // "Profile 4". The model callback runs for each profile that was added, and the first one added
  // becomes current.
  if (ListProfiles(list) == 0) {
    int first = 0;
    for (int i = 1; i <= 4; ++i) {
      ProfileRecord record;
      record.name = profileWord + L" " + std::to_wstring(i);
      const int id = AddProfile(record);
      if (id <= 0) continue;
      if (first == 0) first = id;
      if (applyModelDefaults) applyModelDefaults(id);
    }
    if (first > 0) SetCurrentProfile(first);
    // The list is read again so the repair below sees the new profiles.
    ListProfiles(list);
  }
  int current = GetCurrentProfile();
  // A current profile below 1 counts as none, whether no row has status 1 or the read failed.
  if (current < 1 && !list.empty()) {
    // No current profile (an interrupted switch): the first profile, which
    // is profile 1 in every database the program made.
    SetCurrentProfile(list.front().profile);
    current = GetCurrentProfile();
  }
  return current;
}

// --- 4. Button assignments ----------------------------------------------------------

int SettingsStore::SaveKeyRecord(const KeyRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  // Any earlier assignment for the same profile, layer and key is removed first, so each triple
  // has at most one row.
  db_.Prepare(st, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
  st.BindInt(1, record.profile);
  st.BindInt(2, record.fn_layer);
  st.BindInt(3, record.key_code);
  st.Step();
  // When both values are zero, the assignment is cleared: the old row is deleted and nothing is
  // inserted, and 0 is returned just as on failure.
  if (record.macro_value == 0 && record.macro_value2 == 0) return 0;
  db_.Prepare(st,
              "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, "
              "macro_value, macro_value2, macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  st.BindInt(1, record.profile);
  st.BindInt(2, record.fn_layer);
  st.BindInt(3, record.key_code);
  st.BindInt(4, record.layout_value);
  st.BindWText(5, record.layout_desc);
  st.BindInt(6, record.macro_type);
  st.BindInt(7, record.macro_value);
  st.BindInt(8, record.macro_value2);
  st.BindInt(9, record.macro_value3);
  st.BindWText(10, record.macro_desc);
  if (!Succeeded(st.Step())) return 0;
  return LowId(db_.LastInsertRowid());
}

bool SettingsStore::GetKeyRecord(int profile, int keyCode, KeyRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
  st.BindInt(1, profile);
  // Only layer 0 is read here and by ListKeyRecords and SetKeyMacroDesc; DeleteKeyRecords removes
  // every layer.
  st.BindInt(2, 0);
  st.BindInt(3, keyCode);
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) record = ReadKey(st);
    found = true;
  }
  return found;
}

int SettingsStore::ListKeyRecords(int profile, std::vector<KeyRecord>& list) {
  std::lock_guard lock(lock_);
  list.clear();
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?");
  st.BindInt(1, profile);
  st.BindInt(2, 0);
  while (st.Step() == SQLITE_ROW) list.push_back(ReadKey(st));
  return static_cast<int>(list.size());
}

bool SettingsStore::SetKeyMacroDesc(int profile, int keyCode, const std::wstring& desc) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and key_code = ?");
  st.BindWText(1, desc);
  st.BindInt(2, profile);
  st.BindInt(3, 0);
  st.BindInt(4, keyCode);
  return Succeeded(st.Step());
}

bool SettingsStore::DeleteKeyRecords(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "DELETE FROM t_key_macro_data WHERE profile = ?");
  st.BindInt(1, profile);
  return Succeeded(st.Step());
}

// --- 5. Macros and macro events ---------------------------------------------------

int SettingsStore::AddMacro(const std::wstring& name) {
  MacroRecord record;
  record.name = name;
  record.play_type = 0;
  record.play_times = 1;
  // A new macro plays once, with delay type 1 and no delay.
  record.delay_type = 1;
  record.delay_time = 0;
  return AddMacro(record);
}

int SettingsStore::AddMacro(const MacroRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES (?, ?, ?, ?, ?);");
  st.BindWText(1, record.name);
  st.BindInt(2, record.play_type);
  st.BindInt(3, record.play_times);
  st.BindInt(4, record.delay_type);
  st.BindInt(5, record.delay_time);
  if (!Succeeded(st.Step())) return 0;
  return LowId(db_.LastInsertRowid());
}

bool SettingsStore::RenameMacro(int macroId, const std::wstring& name) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
  st.BindWText(1, name);
  st.BindInt(2, macroId);
  return Succeeded(st.Step());
}

bool SettingsStore::UpdateMacro(const MacroRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st,
              "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = ?,delay_time = ? "
              "WHERE macro_id = ?");
  st.BindWText(1, record.name);
  st.BindInt(2, record.play_type);
  st.BindInt(3, record.play_times);
  st.BindInt(4, record.delay_type);
  st.BindInt(5, record.delay_time);
  st.BindInt(6, record.macro_id);
  return Succeeded(st.Step());
}

bool SettingsStore::GetMacro(int macroId, MacroRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_macro_data WHERE macro_id = ?");
  st.BindInt(1, macroId);
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) record = ReadMacro(st);
    found = true;
  }
  return found;
}

int SettingsStore::ListMacros(std::vector<MacroRecord>& list) {
  std::lock_guard lock(lock_);
  list.clear();
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_macro_data");
  while (st.Step() == SQLITE_ROW) list.push_back(ReadMacro(st));
  return static_cast<int>(list.size());
}

bool SettingsStore::DeleteMacro(int macroId) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "DELETE FROM t_macro_data WHERE macro_id = ?");
  st.BindInt(1, macroId);
  // When the macro row cannot be deleted, its events are left in place and false is returned. The
  // two deletes run without a transaction of their own.
  if (!Succeeded(st.Step())) return false;
  db_.Prepare(st, "DELETE FROM t_macrorecord WHERE macro_id = ?");
  st.BindInt(1, macroId);
  return Succeeded(st.Step());
}

// The caller holds lock_; this is shared by the single insert and the bulk inserts.
int SettingsStore::InsertMacroEventLocked(const MacroEvent& event) {
  SQLiteStatement st;
  db_.Prepare(st,
              "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
              "VALUES (?, ?, ?, ?, ?, ?);");
  st.BindInt(1, event.macro_id);
  st.BindInt(2, event.type);
  st.BindInt(3, event.record_index);
  st.BindWText(4, event.desc);
  st.BindInt(5, event.value);
  st.BindInt(6, event.delay_time);
  if (!Succeeded(st.Step())) return 0;
  return LowId(db_.LastInsertRowid());
}

int SettingsStore::AddMacroEvent(const MacroEvent& event) {
  std::lock_guard lock(lock_);
  return InsertMacroEventLocked(event);
}

void SettingsStore::AddMacroEvents(const std::vector<MacroEvent>& list) {
  std::lock_guard lock(lock_);
  SQLiteAutoTransaction transaction(db_);
  // Individual insert failures are not checked; all rows go through one SQLiteAutoTransaction.
  for (const MacroEvent& event : list) InsertMacroEventLocked(event);
  transaction.End();
}

int SettingsStore::ListMacroEvents(int macroId, std::vector<MacroEvent>& list) {
  std::lock_guard lock(lock_);
  list.clear();
  SQLiteStatement st;
  // ORDER BY record_index gives the playback order that ExchangeWriter relies on.
  db_.Prepare(st, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC");
  st.BindInt(1, macroId);
  while (st.Step() == SQLITE_ROW) list.push_back(ReadEvent(st));
  return static_cast<int>(list.size());
}

bool SettingsStore::DeleteMacroEvents(int macroId) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "DELETE FROM t_macrorecord WHERE macro_id = ?");
  st.BindInt(1, macroId);
  return Succeeded(st.Step());
}

bool SettingsStore::SaveMacroEvents(int macroId, const std::vector<MacroEvent>& list) {
  std::lock_guard lock(lock_);
  if (!db_.IsOpen()) return false;
  SQLiteAutoTransaction transaction(db_);
  // The old events are removed inside the same transaction, so on failure the rollback brings them
  // back.
  bool ok = DeleteMacroEvents(macroId);
  int index = 0;
  for (MacroEvent event : list) {
    event.macro_id = macroId;
    // record_index is renumbered from 0 in list order, whatever the incoming values: a three-event
    // list is stored as 0, 1 and 2.
    event.record_index = index++;
    // The insert is evaluated before the && ok, so every event is still attempted after an earlier
    // failure.
    ok = InsertMacroEventLocked(event) > 0 && ok;
  }
  if (!ok) {
    transaction.Rollback();
    return false;
  }
  return transaction.End() == SQLITE_OK;
}

// --- 6. Light records ------------------------------------------------------------------

int SettingsStore::CountLights(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "select count(*) FROM t_light_data WHERE profile = ?");
  st.BindInt(1, profile);
  // A failed count and an empty profile both give 0.
  return st.Step() == SQLITE_ROW ? st.ColumnInt(0) : 0;
}

void SettingsStore::DeleteLights(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "DELETE FROM t_light_data WHERE profile = ?");
  st.BindInt(1, profile);
  st.Step();
}

int SettingsStore::AddLight(const LightRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st,
              "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, colorindex, "
              "color_value1, color_value2, color_value3, color_value4, color_value5, color_value6, color_value7, "
              "config_func, reserved, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  st.BindInt(1, record.profile);
  st.BindWText(2, record.name);
  st.BindInt(3, record.mode);
  st.BindInt(4, record.brightness);
  st.BindInt(5, record.speed);
  st.BindInt(6, record.direction);
  st.BindInt(7, record.colorful);
  st.BindInt(8, record.colorindex);
  for (int i = 0; i < 7; ++i) st.BindInt(9 + i, record.color_value[i]);
  st.BindInt(16, record.config_func);
  st.BindInt(17, record.reserved);
  st.BindInt(18, record.status);
  if (!Succeeded(st.Step())) return 0;
  return LowId(db_.LastInsertRowid());
}

// Rows are matched on record.profile and the mode argument, not record.mode. name, mode and status
// are left unchanged.
bool SettingsStore::UpdateLight(int mode, const LightRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st,
              "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, colorindex = ?, "
              "color_value1 = ?, color_value2 = ?, color_value3 = ?, color_value4 = ?, color_value5 = ?, "
              "color_value6 = ?, color_value7 = ?, config_func = ?, reserved = ? WHERE profile = ? AND mode = ?");
  st.BindInt(1, record.brightness);
  st.BindInt(2, record.speed);
  st.BindInt(3, record.direction);
  st.BindInt(4, record.colorful);
  st.BindInt(5, record.colorindex);
  for (int i = 0; i < 7; ++i) st.BindInt(6 + i, record.color_value[i]);
  st.BindInt(13, record.config_func);
  st.BindInt(14, record.reserved);
  st.BindInt(15, record.profile);
  st.BindInt(16, mode);
  return Succeeded(st.Step());
}

bool SettingsStore::SetCurrentLightMode(int profile, int mode) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  // Every row of the profile is cleared first. An unknown mode leaves none current, and the result
  // still reports success.
  db_.Prepare(st, "UPDATE t_light_data SET status = ? WHERE profile = ?");
  st.BindInt(1, 0);
  st.BindInt(2, profile);
  st.Step();
  db_.Prepare(st, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
  st.BindInt(1, 1);
  st.BindInt(2, profile);
  st.BindInt(3, mode);
  return Succeeded(st.Step());
}

int SettingsStore::GetCurrentLightMode(int profile) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?");
  st.BindInt(1, profile);
  st.BindInt(2, 1);
  int mode = 0;
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) mode = st.ColumnInt(0);
    found = true;
  }
  // Returns 0 when no row of the profile has status 1.
  return mode;
}

bool SettingsStore::GetLight(int profile, int mode, LightRecord& record) {
  std::lock_guard lock(lock_);
  SQLiteStatement st;
  db_.Prepare(st, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?");
  st.BindInt(1, profile);
  st.BindInt(2, mode);
  bool found = false;
  while (st.Step() == SQLITE_ROW) {
    if (!found) record = ReadLight(st);
    found = true;
  }
  return found;
}

int SettingsStore::ListLights(int profile, std::vector<LightRecord>& list) {
  std::lock_guard lock(lock_);
  list.clear();
  SQLiteStatement st;
  // There is no ORDER BY, so rows come in whatever order SQLite returns them.
  db_.Prepare(st, "SELECT * FROM t_light_data WHERE profile = ?");
  st.BindInt(1, profile);
  while (st.Step() == SQLITE_ROW) list.push_back(ReadLight(st));
  return static_cast<int>(list.size());
}
