#pragma once
// SettingsStore: the process-wide settings database of the current model,
// <database folder>/<device attribute>_data.db, with the table operations on
// profiles, profile settings, button assignments, macros, macro events and
// light records.
//
// Every operation holds the store's lock for its whole duration, so
// operations from the window and worker threads are serialised; opening and
// closing take the same lock. Strings are UTF-8 in the file and wide in
// memory. Writes report success when the last step returned 0, 100 or 101;
// inserts return the new row id (its low 32 bits) or 0. With no connection
// every write fails, every read finds nothing and every list is empty.
//
// Failures are never silent: opening checks that the file is a database
// with the program's tables (a damaged file is left untouched and reported,
// ResetDamaged keeps it aside), every failed statement is counted
// (FailureCount), and Problem says what went wrong in the system's words.
// Check reopens a store whose file could not be opened before, so the
// program recovers without a restart once the disk works again.
//
// Index
//   1. Opening, creating, closing
//   2. Profile settings and profiles
//   3. Button assignments
//   4. Macros and macro events
//   5. Light records

#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "store/KeyRecord.h"
#include "store/LightRecord.h"
#include "store/MacroEvent.h"
#include "store/MacroRecord.h"
#include "store/ProfileRecord.h"
#include "store/SQLiteDB.h"

// One profile setting with the value a new profile gets and the value the
// factory reset writes (null: the reset leaves the row alone).
struct ConfigDefault {
  const wchar_t* key;
  const wchar_t* initial;
  const wchar_t* reset;
};

class SettingsStore {
 public:
  SettingsStore() = default;
  virtual ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The process-wide store.
  static SettingsStore& GetInstance();

  // --- 1. Opening, creating, closing -----------------------------------------
  // The file of a model: folder / "<attr>_data.db" ("_data.db" for an empty
  // attribute). Empty when the attribute could leave the folder ('/' or NUL).
  static std::filesystem::path DatabasePath(const std::filesystem::path& databaseFolder,
                                            const std::wstring& deviceAttr);

  // Opens the model's file, creating it with the schema when it does not
  // exist. An open connection is kept and reported as success. The result
  // becomes the opened flag.
  bool OpenDatabase(const std::filesystem::path& databaseFolder, const std::wstring& deviceAttr);
  // Creates the schema's 15 objects on a new connection to the stored path;
  // true only when the open and every statement succeeded.
  bool CreateDatabase();
  // Closes the connection when the opened flag is set.
  void CloseDatabase();

  // The folder that OpenForDeviceType opens the models' files in. Start-up
  // hands the store the user's database folder; without one (or with an
  // empty one) no model's file can be opened.
  void SetDatabaseFolder(const std::filesystem::path& folder);
  std::filesystem::path DatabaseFolder() const;

  // What loading a model does with the store: close, then open the file of
  // the device type in the database folder (SetDatabaseFolder). The lookup
  // gives the device attribute of the first catalog model with that device
  // type, or empty when there is none.
  using DeviceAttributeLookup = std::function<std::wstring(int deviceType)>;
  bool OpenForDeviceType(int deviceType, const DeviceAttributeLookup& lookup);

  bool IsOpened() const;
  std::string Path() const;

  // What the store can do with its file.
  enum class State {
    Closed,       // nothing opened yet, or closed
    Open,         // a checked connection
    Damaged,      // the file is not a database, or is malformed
    Unavailable,  // the file cannot be opened or created (no space, read-only, no access)
  };
  State GetState() const;
  // Why the store is damaged or unavailable, or why its last failed
  // operation failed, for the user: "the settings database PATH is damaged
  // (file is not a database)", "the settings cannot be stored in PATH: No
  // space left on device". Empty when nothing failed.
  std::string Problem() const;
  // Failed statements of this store so far, and those of the calling
  // thread on any store: take the count before a series of operations and
  // compare it after, to know that every one of them worked.
  uint64_t FailureCount() const;
  static uint64_t FailuresOnThisThread();
  // Makes sure the store is usable before a change is stored: reopens a
  // file that could not be opened before (the disk may work again) and
  // reads its schema. False with Problem() set when it cannot be used.
  bool Check();
  // Keeps a damaged file aside, renamed "<file>.damaged-YYYYMMDD-HHMMSS"
  // (its write-ahead log with it), and creates a fresh database in its
  // place. The new name in *keptAs. False (nothing renamed) when the store
  // is not damaged or the rename fails.
  bool ResetDamaged(std::filesystem::path* keptAs = nullptr);

  // Runs body as one transaction under the store's lock: committed when body
  // returns true and the commit succeeds, rolled back otherwise, so a caller
  // that reports every failing step changes all or nothing. False without a
  // connection. body may call any operation of the store except the two that
  // open a transaction of their own (AddMacroEvents, SaveMacroEvents).
  bool ApplyInTransaction(const std::function<bool()>& body);

  // The schema statements in creation order, and the profile settings in
  // insertion order.
  static std::span<const char* const> SchemaStatements();
  static std::span<const ConfigDefault> ConfigDefaults();

  // --- 2. Profile settings and profiles ----------------------------------------
  bool SetConfigValue(int profile, const std::wstring& key, const std::wstring& value);
  bool GetConfigValue(int profile, const std::wstring& key, std::wstring& value);
  // The decimal forms the settings are kept in; a missing or bad value reads
  // 0 (a failed read counts in FailureCount).
  bool SetConfigInt(int profile, const std::wstring& key, int value);
  int GetConfigInt(int profile, const std::wstring& key);
  // A read that tells a missing setting from a failed read.
  enum class Read { Found, Missing, Failed };
  Read ReadConfigValue(int profile, const std::wstring& key, std::wstring& value);

  // The "unsent writes" mark of this database's model: set before a change
  // is queued for the mouse and cleared once the mouse has accepted what
  // the profile holds, so that a connection after a crash or a quit writes
  // the profile to the mouse instead of reading over it. Kept as a setting
  // of profile 0, which no profile has.
  bool SetUnsentWrites(bool unsent);
  bool HasUnsentWrites();
  void InsertDefaults(int profile);
  void ResetDefaults(int profile);
  int AddProfile(const ProfileRecord& record);
  bool RenameProfile(int profile, const std::wstring& name);
  bool GetProfileName(int profile, std::wstring& name);
  int ListProfiles(std::vector<ProfileRecord>& list);
  bool SetCurrentProfile(int profile);
  int GetCurrentProfile();

  // Makes sure the database has profiles and one current profile: a database
  // without profiles gets four, named "<profileWord> 1" to "<profileWord> 4",
  // each handed to applyModelDefaults (may be empty) after it was created, and
  // the first becomes current; a database without a current profile gets its
  // first profile as current. Returns the current profile id, 0 when none.
  int EnsureProfiles(const std::wstring& profileWord, const std::function<void(int profile)>& applyModelDefaults);

  // --- 3. Button assignments ------------------------------------------------
  int SaveKeyRecord(const KeyRecord& record);
  bool GetKeyRecord(int profile, int keyCode, KeyRecord& record);
  int ListKeyRecords(int profile, std::vector<KeyRecord>& list);
  bool SetKeyMacroDesc(int profile, int keyCode, const std::wstring& desc);
  // True when the delete statement succeeded.
  bool DeleteKeyRecords(int profile);

  // --- 4. Macros and macro events ---------------------------------------------
  int AddMacro(const std::wstring& name);
  int AddMacro(const MacroRecord& record);
  bool RenameMacro(int macroId, const std::wstring& name);
  bool UpdateMacro(const MacroRecord& record);
  bool GetMacro(int macroId, MacroRecord& record);
  int ListMacros(std::vector<MacroRecord>& list);
  bool DeleteMacro(int macroId);
  int AddMacroEvent(const MacroEvent& event);
  void AddMacroEvents(const std::vector<MacroEvent>& list);
  int ListMacroEvents(int macroId, std::vector<MacroEvent>& list);
  bool DeleteMacroEvents(int macroId);
  // Replaces the events of a macro by the list, renumbered 0, 1, 2, ... in
  // list order, in one transaction: a crash keeps either the old or the new
  // events, never none.
  bool SaveMacroEvents(int macroId, const std::vector<MacroEvent>& list);

  // --- 5. Light records ---------------------------------------------------------
  int CountLights(int profile);
  void DeleteLights(int profile);
  int AddLight(const LightRecord& record);
  bool UpdateLight(int mode, const LightRecord& record);
  bool SetCurrentLightMode(int profile, int mode);
  int GetCurrentLightMode(int profile);
  bool GetLight(int profile, int mode, LightRecord& record);
  int ListLights(int profile, std::vector<LightRecord>& list);

 private:
  bool OpenLocked(const std::filesystem::path& path);
  bool CreateLocked();
  void CloseLocked();
  // Opens path_ as OpenDatabase does (create when missing) and sets state_.
  bool OpenPathLocked();
  // Reads the schema of the open connection: Open, Damaged or Unavailable
  // (problem_ set), creating the schema in a file that holds nothing.
  State VerifyLocked();
  void FailLocked(State state, const std::string& problem);
  int InsertMacroEventLocked(const MacroEvent& event);

  SQLiteDB db_;
  // Recursive, as operations built from other operations (AddProfile,
  // ResetDefaults) hold it across their parts.
  mutable std::recursive_mutex lock_;
  std::string path_;
  std::filesystem::path databaseFolder_;
  bool opened_ = false;
  State state_ = State::Closed;
  std::string problem_;
  SQLiteDB::Failure createFailure_;
};
