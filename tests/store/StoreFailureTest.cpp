// The store under failing files and disks: damaged files are found when
// opened and left untouched until kept aside, failures are counted and told
// in the system's words, reads tell a missing value from a failed read, and
// a store whose disk works again is used again without a restart.
//
// The full disk is a small tmpfs; where mounting is not allowed those cases
// are skipped with the reason.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "StoreTestSupport.h"

namespace fs = std::filesystem;
using storetest::QueryOne;
using storetest::StoreFixture;

namespace {

class StoreFailureTest : public StoreFixture {
 protected:
  void TearDown() override {
    store_.CloseDatabase();
    if (mounted_) ::umount2(Folder().c_str(), MNT_DETACH);
  }
  // A database with one profile whose sleep setting is 7.
  void MakeGood() {
    ASSERT_TRUE(Open()) << store_.Problem();
    ASSERT_EQ(store_.EnsureProfiles(L"Profile", nullptr), 1);
    ASSERT_TRUE(store_.SetConfigInt(1, L"sleep_light", 7));
    store_.CloseDatabase();
  }
  bool MountSmallDisk(std::string* why) {
    if (::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=8m") != 0) {
      *why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }
  void FillDisk() {
    std::ofstream filler(Folder() / "filler", std::ios::binary);
    while (filler.put('f')) {
    }
  }
  bool mounted_ = false;
};

}  // namespace

TEST_F(StoreFailureTest, DamagedFilesAreFoundWhenOpenedAndLeftAsTheyAre) {
  MakeGood();
  const std::string good = testenv::ReadFile(File());
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"text", "not a database at all\n", "file is not a database"},
      {"garbage", std::string(good.size(), '\xa5'), "file is not a database"},
      {"half of itself", good.substr(0, good.size() / 2), "is damaged"},
      {"pages overwritten", good.substr(0, 100) + std::string(good.size() - 100, '\x07'), "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::WriteFile(File(), c.bytes);
    SettingsStore store;
    EXPECT_FALSE(store.OpenDatabase(Folder(), L"veyra_air"));
    EXPECT_FALSE(store.IsOpened());
    EXPECT_EQ(store.GetState(), SettingsStore::State::Damaged);
    EXPECT_NE(store.Problem().find("the settings database " + File().string() + " is damaged"), std::string::npos)
        << store.Problem();
    EXPECT_NE(store.Problem().find(c.says), std::string::npos) << store.Problem();
    // Nothing can be written or read, and a read says it failed.
    EXPECT_FALSE(store.SetConfigInt(1, L"sleep_light", 5));
    std::wstring value;
    EXPECT_EQ(store.ReadConfigValue(1, L"sleep_light", value), SettingsStore::Read::Failed);
    EXPECT_FALSE(store.Check());
    EXPECT_EQ(testenv::ReadFile(File()), c.bytes) << "the damaged file was changed";
  }
}

TEST_F(StoreFailureTest, ResetKeepsTheDamagedFileAsideAndMakesAFreshOne) {
  MakeGood();
  testenv::WriteFile(File(), "damaged");
  EXPECT_FALSE(store_.ResetDamaged()) << "nothing was opened yet";
  EXPECT_FALSE(Open());
  fs::path kept;
  ASSERT_TRUE(store_.ResetDamaged(&kept)) << store_.Problem();
  EXPECT_EQ(store_.GetState(), SettingsStore::State::Open);
  EXPECT_EQ(kept.parent_path(), Folder());
  EXPECT_EQ(kept.filename().string().rfind(File().filename().string() + ".damaged-20", 0), 0u) << kept;
  EXPECT_EQ(testenv::ReadFile(kept), "damaged");
  EXPECT_EQ(QueryOne(File(), "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "15");
  EXPECT_EQ(store_.EnsureProfiles(L"Profile", nullptr), 1);
  // A store that is not damaged is never reset.
  EXPECT_FALSE(store_.ResetDamaged());
  EXPECT_TRUE(fs::exists(File()));
}

// A file of 0 bytes holds nothing to lose: it becomes a database as a new
// file would.
TEST_F(StoreFailureTest, AnEmptyFileBecomesAFreshDatabase) {
  testenv::WriteFile(File(), "");
  ASSERT_TRUE(Open()) << store_.Problem();
  EXPECT_EQ(store_.EnsureProfiles(L"Profile", nullptr), 1);
  EXPECT_EQ(QueryOne(File(), "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "15");
}

TEST_F(StoreFailureTest, ReadsTellAMissingValueFromAFailedRead) {
  MakeGood();
  ASSERT_TRUE(Open());
  std::wstring value;
  EXPECT_EQ(store_.ReadConfigValue(1, L"sleep_light", value), SettingsStore::Read::Found);
  EXPECT_EQ(value, L"7");
  const uint64_t failures = store_.FailureCount();
  EXPECT_EQ(store_.ReadConfigValue(1, L"no_such_key", value), SettingsStore::Read::Missing);
  EXPECT_EQ(store_.FailureCount(), failures) << "a missing value is no failure";
  store_.CloseDatabase();
  EXPECT_EQ(store_.ReadConfigValue(1, L"sleep_light", value), SettingsStore::Read::Failed);
  EXPECT_EQ(store_.GetConfigInt(1, L"sleep_light"), 0);
  EXPECT_GT(store_.FailureCount(), failures);
}

// The mark is a row of profile 0 and survives closing the file.
TEST_F(StoreFailureTest, TheUnsentWritesMarkIsKeptInTheFile) {
  MakeGood();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(store_.HasUnsentWrites());
  ASSERT_TRUE(store_.SetUnsentWrites(true));
  store_.CloseDatabase();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(store_.HasUnsentWrites());
  EXPECT_EQ(QueryOne(File(), "SELECT value FROM t_configdata WHERE profile = 0 AND key = 'unsent_writes'"), "1");
  ASSERT_TRUE(store_.SetUnsentWrites(false));
  EXPECT_FALSE(store_.HasUnsentWrites());
  EXPECT_EQ(QueryOne(File(), "SELECT count(*) FROM t_configdata WHERE profile = 0"), "1");
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 4) << "the mark makes no profile";
}

// A full disk: writes fail with the system's words while the disk is full
// and work again afterwards on the same connection.
TEST_F(StoreFailureTest, AFullDiskFailsWritesWithTheSystemsReasonAndRecovers) {
  std::string why;
  if (!MountSmallDisk(&why)) GTEST_SKIP() << why;
  MakeGood();
  ASSERT_TRUE(Open());
  FillDisk();
  // Enough to need new pages of the log.
  bool failed = false;
  for (int i = 0; i < 200 && !failed; ++i) failed = !store_.SetConfigValue(1, L"sleep_light", std::wstring(2000, L'x'));
  EXPECT_TRUE(failed);
  EXPECT_NE(store_.Problem().find("No space left on device"), std::string::npos) << store_.Problem();
  fs::remove(Folder() / "filler");
  EXPECT_TRUE(store_.Check()) << store_.Problem();
  EXPECT_TRUE(store_.SetConfigInt(1, L"sleep_light", 9));
  EXPECT_EQ(store_.GetConfigInt(1, L"sleep_light"), 9);
}

// The file cannot even be made: the store is unavailable with the reason,
// leaves no empty file behind, and Check opens it once the disk has space.
TEST_F(StoreFailureTest, ADatabaseThatCannotBeMadeIsMadeOnceTheDiskHasSpace) {
  std::string why;
  if (!MountSmallDisk(&why)) GTEST_SKIP() << why;
  FillDisk();
  EXPECT_FALSE(Open());
  EXPECT_EQ(store_.GetState(), SettingsStore::State::Unavailable);
  EXPECT_NE(store_.Problem().find("No space left on device"), std::string::npos) << store_.Problem();
  EXPECT_FALSE(fs::exists(File())) << "a half-made file was left behind";
  EXPECT_FALSE(store_.Check());
  fs::remove(Folder() / "filler");
  EXPECT_TRUE(store_.Check()) << store_.Problem();
  EXPECT_TRUE(store_.IsOpened());
  EXPECT_EQ(store_.EnsureProfiles(L"Profile", nullptr), 1);
}
