// `--simulate --fault KIND`: the option is taken out of the arguments and
// checked, and a settings command against mice with the fault ends as the
// fault deserves (virtual clock): refused with exit 1 and the mouse
// unchanged, or done despite slow replies.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "app/SettingsCommandRun.h"
#include "app/SimulatedDemo.h"
#include "app/Startup.h"
#include "device/Clock.h"
#include "platform/window/Window.h"
#include "shell/Environment.h"
#include "store/SettingsStore.h"
#include "toolkit/core/Manager.h"

namespace {

// Owns the words and a char* array that points into them, as a program's argv would; the pointers
// stay valid because the strings are never changed or moved once built. Left copies back only the
// first argc entries, so after an option is taken out and argc is lowered it shows the words that
// remain.
struct Words {
  explicit Words(std::vector<std::string> w) : words(std::move(w)) {
    for (std::string& s : words) argv.push_back(s.data());
    argc = int(argv.size());
  }
  std::vector<std::string> words;
  std::vector<char*> argv;
  int argc = 0;
  std::vector<std::string> Left() const { return std::vector<std::string>(argv.begin(), argv.begin() + argc); }
};

// Each case either succeeds and leaves the expected words, or fails with an error containing the
// expected text. An unknown word after --fault is refused, a missing kind is refused, and the
// option is only accepted together with --simulate, which may come before or after it.
TEST(FaultOption, IsTakenOutAndChecked) {
  struct Case {
    std::vector<std::string> words;
    bool ok;
    std::vector<std::string> left;
    const char* says;
  } cases[] = {
      {{"orvane", "--simulate"}, true, {"orvane", "--simulate"}, ""},
      {{"orvane", "--simulate", "--fault", "garbage", "--set", "sleep=5"}, true,
       {"orvane", "--simulate", "--set", "sleep=5"}, ""},
      {{"orvane", "--fault", "slow", "--simulate"}, true, {"orvane", "--simulate"}, ""},
      {{"orvane", "--simulate", "--fault", "melt"}, false, {}, "unknown fault \"melt\""},
      {{"orvane", "--simulate", "--fault"}, false, {}, "needs a kind"},
      {{"orvane", "--fault", "no-reply"}, false, {}, "only with --simulate"},
  };
  for (const Case& c : cases) {
    Words w(c.words);
    std::string error;
    // The last word is streamed to tell the failing case apart.
    EXPECT_EQ(app::TakeFaultOption(w.argc, w.argv.data(), &error), c.ok) << c.words.back();
    if (c.ok) {
      EXPECT_EQ(w.Left(), c.left);
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
  // Clears the program-wide fault so the tests that follow start without one.
  app::SimulatedDemo::SetProgramFault("");
}

// Rewinds and reads the whole file in 512-byte chunks until fread returns 0, then closes it, so
// the caller must not use f afterwards.
std::string ReadBack(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// The headless window system is set up once per suite. Each test gets the registry key and
// database folder the program's start prepares, and TearDown clears any fault and closes the
// store.
class FaultCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::InitWindowSystem(platform::WindowBackend::Headless));
    DUI::Manager::SetPaintPause(0);
  }
  void SetUp() override {
    shell::CreateRegistryKey();
    app::PrepareDatabaseFolder(SettingsStore::GetInstance());
  }
  void TearDown() override {
    app::SimulatedDemo::SetProgramFault("");
    SettingsStore::GetInstance().CloseDatabase();
  }
  // Stdout is read back only so its file is closed; stderr is returned. Closing the store
  // afterwards lets the next run open it again, as a new process would.
  int Run(std::vector<std::string> words, std::string* err) {
    words.insert(words.begin(), "orvane");
    Words w(words);
    std::FILE* out = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    const int code = app::RunSettingsCommand(w.argc, w.argv.data(), out, errFile, std::make_shared<VirtualClock>());
    ReadBack(out);
    *err = ReadBack(errFile);
    SettingsStore::GetInstance().CloseDatabase();
    return code;
  }
  // A fresh demo loaded from the state file shows what the first model's mouse holds for the next
  // run.
  int SavedSleep() {
    app::SimulatedDemo demo(std::make_shared<VirtualClock>(), app::CatalogModes(), app::SimulatedDemo::DefaultStateFile());
    return demo.Bus()->Firmware(demo.Models().front().mouse).settings.sleep_light;
  }
  testenv::FreshUserFolders home_;
};

// The first run stores 10 as a baseline. Each fault then tries to set 20: refusing faults must
// leave 10, and slow is listed last because it changes the value to 20.
TEST_F(FaultCommandTest, EachFaultEndsTheCommandAsItDeserves) {
  std::string err;
  ASSERT_EQ(Run({"--simulate", "--set", "sleep=10"}, &err), 0) << err;
  struct Case {
    const char* fault;
    int code;
    int sleepAfter;
  } cases[] = {
      {"no-reply", 1, 10},
      {"bad-status", 1, 10},
      {"garbage", 1, 10},
      {"slow", 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(app::SimulatedDemo::SetProgramFault(c.fault));
    EXPECT_EQ(Run({"--simulate", "--set", "sleep=20"}, &err), c.code) << err;
    if (c.code != 0) {
      EXPECT_FALSE(err.empty());
    }
    // The fault is cleared before reading back, so the read itself is not disturbed by it.
    app::SimulatedDemo::SetProgramFault("");
    EXPECT_EQ(SavedSleep(), c.sleepAfter);
  }
}

}  // namespace
