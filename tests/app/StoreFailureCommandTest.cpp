// The settings commands when the settings database fails: damaged files of
// every kind, a full disk, a read-only disk and a failure half-way through a
// series of writes. Each refused command exits 1 with the reason, changes
// nothing in the store and sends nothing to the simulated mouse; each case
// then recovers (a fresh database on --reset-database, or the disk working
// again).
//
// The full and read-only disks are a small tmpfs mounted over the database
// folder; where mounting is not allowed those rows are skipped with the
// reason.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "app/SettingsCommandRun.h"
#include "app/SimulatedDemo.h"
#include "app/Startup.h"
#include "device/Clock.h"
#include "device/simulator/SimulatedMiceFile.h"
#include "platform/window/Window.h"
#include "shell/Environment.h"
#include "store/SettingsStore.h"
#include "toolkit/core/Manager.h"

namespace {

namespace fs = std::filesystem;

std::string storetest_QueryOne(const fs::path& db, const char* text) {
  sqlite3* h = nullptr;
  std::string result;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, text, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(st, 0);
      if (value) result = reinterpret_cast<const char*>(value);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return result;
}
using mouseproto::MouseSettings;

struct Outcome {
  int code = 0;
  std::string out, err;
};

std::string ReadBack(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  std::fclose(f);
  return text;
}

class StoreFailureCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::InitWindowSystem(platform::WindowBackend::Headless));
    DUI::Manager::SetPaintPause(0);
  }
  void SetUp() override {
    clock_ = std::make_shared<VirtualClock>();
    shell::CreateRegistryKey();
    app::PrepareDatabaseFolder(SettingsStore::GetInstance());
    // A first command makes the model's database and gives the mouse a
    // value that is not its default.
    const Outcome first = Command({"--simulate", "--set", "sleep=10", "--set", "response=12"});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(fs::exists(Database())) << Database();
    ASSERT_EQ(Saved().sleep_light, 10);
  }
  void TearDown() override {
    SettingsStore::GetInstance().CloseDatabase();
    if (mounted_) ::umount2(Folder().c_str(), MNT_DETACH);
  }

  Outcome Command(std::vector<std::string> words) {
    std::vector<std::string> all = {"orvane"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : all) argv.push_back(w.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome run;
    run.code = app::RunSettingsCommand(int(argv.size()), argv.data(), out, err, clock_);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    // The next command opens the file afresh, as a new process would.
    SettingsStore::GetInstance().CloseDatabase();
    return run;
  }

  // The simulated mouse as the next run meets it (the first model, which
  // the commands pick).
  MouseSettings Saved() {
    app::SimulatedDemo demo(clock_, app::CatalogModes(), app::SimulatedDemo::DefaultStateFile());
    const int type = shell::ReadRegistryInt(L"DeviceType");
    for (const SimulatedModel& m : demo.Models()) {
      if (type == 0 || m.device_type == type) return demo.Bus()->Firmware(m.mouse).settings;
    }
    ADD_FAILURE() << "no simulated mouse of device type " << type;
    return {};
  }

  static fs::path Folder() { return shell::DatabaseFolder(); }
  // The model's database: the one file named "<attr>_data.db" that is not
  // the catalog-less "_data.db".
  static fs::path Database() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 8 && name.ends_with("_data.db")) return entry.path();
    }
    return {};
  }

  // Mounts a small tmpfs over the database folder holding what it held.
  bool MountSmallDisk(std::string* why) {
    const fs::path saved = home_.Root() / "saved-db";
    fs::create_directories(saved);
    for (const auto& entry : fs::directory_iterator(Folder())) fs::copy(entry.path(), saved / entry.path().filename());
    if (::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=8m") != 0) {
      *why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    for (const auto& entry : fs::directory_iterator(saved)) fs::copy(entry.path(), Folder() / entry.path().filename());
    return true;
  }
  // Fills the small disk to the last byte.
  void FillDisk() {
    std::ofstream filler(Folder() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
    std::ofstream tail(Folder() / "filler-tail", std::ios::binary);
    while (tail.put('f')) {
    }
  }

  testenv::FreshUserFolders home_;
  std::shared_ptr<VirtualClock> clock_;
  bool mounted_ = false;
};

// Every kind of damaged file: refused with the damage named, nothing sent;
// --reset-database keeps the file aside and the command then works.
TEST_F(StoreFailureCommandTest, ADamagedDatabaseIsRefusedKeptAsideAndReplacedOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& bytes)> damage;
  } cases[] = {
      {"text", [](const std::string&) { return std::string("these are not the settings\n"); }},
      {"garbage", [](const std::string& bytes) { return std::string(bytes.size(), '\x5a'); }},
      {"half of itself", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
      {"header kept, pages overwritten",
       [](const std::string& bytes) { return bytes.substr(0, 100) + std::string(bytes.size() - 100, '\x01'); }},
  };
  // The database as the first command left it, checkpointed into one file.
  SettingsStore::GetInstance().CloseDatabase();
  const std::string good = testenv::ReadFile(Database());
  ASSERT_GT(good.size(), 4096u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path db = Database();
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(db.string() + suffix);
    testenv::WriteFile(db, c.damage(good));
    const std::string damaged = testenv::ReadFile(db);
    const MouseSettings before = Saved();

    const Outcome refused = Command({"--simulate", "--set", "sleep=5"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("is damaged"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(db.string()), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--reset-database"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    const MouseSettings after = Saved();
    EXPECT_EQ(after.sleep_light, before.sleep_light);
    EXPECT_EQ(after.button_respondtime, before.button_respondtime);
    EXPECT_EQ(after.move_closelight, before.move_closelight);
    EXPECT_EQ(testenv::ReadFile(db), damaged) << "the damaged file was changed";

    const Outcome reset = Command({"--simulate", "--reset-database", "--set", "sleep=5"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    EXPECT_NE(reset.out.find("was kept as"), std::string::npos) << reset.out;
    EXPECT_EQ(Saved().sleep_light, 5);
    // The fresh database read the rest from the mouse, not defaults.
    EXPECT_EQ(Saved().button_respondtime, before.button_respondtime);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(Folder())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal")) {
        ++kept;
        if (testenv::ReadFile(entry.path()) == damaged) fs::remove(entry.path());
      }
    }
    EXPECT_GE(kept, 1) << "the damaged file was not kept aside";
    // Back to the value the next row starts from.
    ASSERT_EQ(Command({"--simulate", "--set", "sleep=10"}).code, 0);
  }
}

// The disk fills up: refused with the system's words, nothing sent; once
// there is space again the same command works.
TEST_F(StoreFailureCommandTest, AFullDiskRefusesTheCommandUntilThereIsSpaceAgain) {
  std::string why;
  if (!MountSmallDisk(&why)) GTEST_SKIP() << why;
  FillDisk();
  const MouseSettings before = Saved();
  const Outcome refused = Command({"--simulate", "--set", "sleep=5", "--set", "response=3"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("No space left on device"), std::string::npos) << refused.err;
  EXPECT_EQ(Saved().sleep_light, before.sleep_light);
  EXPECT_EQ(Saved().button_respondtime, before.button_respondtime);

  fs::remove(Folder() / "filler");
  fs::remove(Folder() / "filler-tail");
  const Outcome done = Command({"--simulate", "--set", "sleep=5", "--set", "response=3"});
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(Saved().sleep_light, 5);
  EXPECT_EQ(Saved().button_respondtime, 3);
}

TEST_F(StoreFailureCommandTest, AReadOnlyDiskRefusesTheCommand) {
  std::string why;
  if (!MountSmallDisk(&why)) GTEST_SKIP() << why;
  ASSERT_EQ(::mount("tmpfs", Folder().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=8m"), 0) << std::strerror(errno);
  const MouseSettings before = Saved();
  const Outcome refused = Command({"--simulate", "--set", "sleep=5"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Read-only file system"), std::string::npos) << refused.err;
  EXPECT_EQ(Saved().sleep_light, before.sleep_light);

  ASSERT_EQ(::mount("tmpfs", Folder().c_str(), "tmpfs", MS_REMOUNT, "size=8m"), 0) << std::strerror(errno);
  EXPECT_EQ(Command({"--simulate", "--set", "sleep=5"}).code, 0);
  EXPECT_EQ(Saved().sleep_light, 5);
}

// A write that fails after others have been made: all of the command's
// values are rolled back and none is sent.
TEST_F(StoreFailureCommandTest, AFailureHalfWayThroughRollsBackTheWholeCommand) {
  const auto sql = [](const fs::path& db, const char* text) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(h, text, nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return rc;
  };
  // The second of the two settings fails; the first was already written.
  ASSERT_EQ(sql(Database(),
                "CREATE TRIGGER injected BEFORE UPDATE ON t_configdata WHEN NEW.key = 'sleep_light' "
                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"),
            SQLITE_OK);
  const MouseSettings before = Saved();
  const Outcome refused = Command({"--simulate", "--set", "response=3", "--set", "sleep=5"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("cannot be stored"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing was sent to the mouse"), std::string::npos) << refused.err;
  EXPECT_EQ(Saved().button_respondtime, before.button_respondtime);
  EXPECT_EQ(Saved().sleep_light, before.sleep_light);
  EXPECT_EQ(storetest_QueryOne(Database(), "SELECT value FROM t_configdata WHERE key = 'button_respondtime' AND profile = "
                                           "(SELECT profile FROM t_profile_data WHERE status = 1)"),
            "12");

  ASSERT_EQ(sql(Database(), "DROP TRIGGER injected"), SQLITE_OK);
  EXPECT_EQ(Command({"--simulate", "--set", "response=3", "--set", "sleep=5"}).code, 0);
  EXPECT_EQ(Saved().button_respondtime, 3);
  EXPECT_EQ(Saved().sleep_light, 5);
}

}  // namespace
