// The command line's settings commands against the simulated mice (virtual
// clock): headless, where the process itself talks to the mouse, and with a
// running instance, whose window carries the command out. Refused commands
// change neither the store nor the mouse.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "app/ListCommand.h"
#include "app/SettingsCommandRun.h"
#include "app/SimulatedDemo.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "device/Clock.h"
#include "device/DeviceWorker.h"
#include "device/simulator/SimulatedMiceFile.h"
#include "platform/window/Window.h"
#include "shell/Environment.h"
#include "shell/Log.h"
#include "store/SettingsStore.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/Notify.h"
#include "ui/DeviceMainDlg.h"
#include "ui/SettingsCommand.h"

namespace {

namespace fs = std::filesystem;

using mouseproto::MouseSettings;

// Output of one command.
struct Outcome {
  // The exit code, plus everything written to stdout and stderr.
  int code = 0;
  std::string out, err;
};

// Rewinds, reads in 512-byte chunks until fread returns 0 and closes the file, so the caller must
// not use f again.
std::string ReadBack(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Prepends the program name and builds argv from pointers into all, which lives until the command
// returns. Each call gets its own temporary files for stdout and stderr.
Outcome Command(std::vector<std::string> words, std::shared_ptr<Clock> clock) {
  std::vector<std::string> all = {"orvane"};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : all) argv.push_back(w.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome run;
  run.code = app::RunSettingsCommand(int(argv.size()), argv.data(), out, err, std::move(clock));
  run.out = ReadBack(out);
  run.err = ReadBack(err);
  return run;
}

// Reads the whole file in binary, so the bytes compare exactly.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The headless window system is set up once per suite. home_ is constructed with each test's
// fixture, before SetUp runs, and each test gets a new virtual clock.
class SettingsCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::InitWindowSystem(platform::WindowBackend::Headless));
    DUI::Manager::SetPaintPause(0);
  }
  void SetUp() override {
    clock_ = std::make_shared<VirtualClock>();
    // As the program's start does, so the picked mouse is remembered.
    shell::CreateRegistryKey();
    app::PrepareDatabaseFolder(SettingsStore::GetInstance());
  }
  void TearDown() override { SettingsStore::GetInstance().CloseDatabase(); }

  // The simulated mice as the next run meets them.
  MouseSettings Saved() {
    // The demo is rebuilt from the state file, so this reads what a later run will find on the
    // mouse, not what this run holds in memory.
    app::SimulatedDemo demo(clock_, app::CatalogModes(), app::SimulatedDemo::DefaultStateFile());
    // Before the first pick the first mouse is the one the command takes.
    const int type = shell::ReadRegistryInt(L"DeviceType");
    // A DeviceType of 0 means no pick has been stored yet.
    if (type == 0) return demo.Bus()->Firmware(demo.Models().front().mouse).settings;
    for (const SimulatedModel& m : demo.Models()) {
      if (m.device_type == type) return demo.Bus()->Firmware(m.mouse).settings;
    }
    // No model matches the stored type: the test fails and default settings are returned.
    ADD_FAILURE() << "no simulated mouse of device type " << type;
    return {};
  }

  testenv::FreshUserFolders home_;
  std::shared_ptr<VirtualClock> clock_;
};

// The cases run in order against the same mice and store, so later ones build on earlier ones.
// speed=1 and brightness=1 also check that the light mode 2 set earlier survives. stage=3 is
// stored as index 2. rate=1000 is stored as 1 and rate=250 as 4.
TEST_F(SettingsCommandTest, EachSettingIsStoredAndSentToTheSimulatedMouse) {
  struct Case {
    const char* set;
    std::function<bool(const MouseSettings&)> holds;
  } cases[] = {
      {"dpi=400,800,1600",
       [](const MouseSettings& s) {
         const auto v = s.DpiValues(17);
         return s.dpi_count == 3 && v[0] == 400 && v[1] == 800 && v[2] == 1600;
       }},
      {"count=4", [](const MouseSettings& s) { return s.dpi_count == 4; }},
      {"stage=3", [](const MouseSettings& s) { return s.dpi_index == 2; }},
      {"rate=1000", [](const MouseSettings& s) { return s.report_rate == 1; }},
      {"rate=250", [](const MouseSettings& s) { return s.report_rate == 4; }},
      {"liftoff=1", [](const MouseSettings& s) { return s.liftoff_height == 1; }},
      {"sensor=8", [](const MouseSettings& s) { return s.sensor_bit3 && !s.sensor_bit2; }},
      {"sleep=10", [](const MouseSettings& s) { return s.sleep_light == 10; }},
      {"closelight=0", [](const MouseSettings& s) { return s.move_closelight == 0; }},
      {"response=4", [](const MouseSettings& s) { return s.button_respondtime == 4; }},
      {"light=2", [](const MouseSettings& s) { return s.lighting.mode == 2; }},
      {"brightness=3", [](const MouseSettings& s) { return s.lighting.brightness == 3; }},
      {"speed=1", [](const MouseSettings& s) { return s.lighting.speed == 1 && s.lighting.mode == 2; }},
      {"brightness=1", [](const MouseSettings& s) { return s.lighting.brightness == 1 && s.lighting.mode == 2; }},
  };
  for (const Case& c : cases) {
    // Checking that the condition does not hold beforehand makes a pass prove that the command
    // changed something.
    EXPECT_FALSE(c.holds(Saved())) << c.set << " holds before the command";
    const Outcome run = Command({"--simulate", "--set", c.set}, clock_);
    EXPECT_EQ(run.code, 0) << c.set << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_TRUE(c.holds(Saved())) << c.set << " did not reach the mouse; said: " << run.out;
  }
  // The store holds them too, in the current profile.
  SettingsStore& store = SettingsStore::GetInstance();
  // The last rate case (250, stored as 4) and count=4 are what the current profile ends with.
  const int profile = store.GetCurrentProfile();
  EXPECT_EQ(store.GetConfigInt(profile, L"report_rate"), 4);
  EXPECT_EQ(store.GetConfigInt(profile, L"dpi_count"), 4);
}

// The first simulated mouse's sensor holds 50 steps to 10000, 100 steps to
// 12000 and 1000 steps from 13000: values in between become the nearest it
// holds, printed, stored and sent alike.
TEST_F(SettingsCommandTest, DpiValuesSnapToWhatTheSensorHolds) {
  // 12345 lies between 12000 and 13000, so it becomes 12000, and 23400 becomes 23000. The printed
  // line, the mouse and the three per-stage store keys must all agree.
  const Outcome run = Command({"--simulate", "--set", "dpi=10050,12345,23400"}, clock_);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("DPI stages 10000, 12000, 23000"), std::string::npos) << run.out;
  const auto v = Saved().DpiValues(17);
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2]}), (std::vector<int>{10000, 12000, 23000}));
  SettingsStore& store = SettingsStore::GetInstance();
  const int profile = store.GetCurrentProfile();
  EXPECT_EQ(store.GetConfigInt(profile, L"dpi_group0_value"), 10000);
  EXPECT_EQ(store.GetConfigInt(profile, L"dpi_group1_value"), 12000);
  EXPECT_EQ(store.GetConfigInt(profile, L"dpi_group2_value"), 23000);
}

// Two --set options in one run both apply. The list command of a following run then reads them
// back through the state file, showing the first three stages with their factory colours.
TEST_F(SettingsCommandTest, SeveralSettingsInOneRunAndTheListingOfTheNextRun) {
  const Outcome run = Command({"--simulate", "--set", "dpi=400,800,1600", "--set", "rate=1000"}, clock_);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("DPI stages 400, 800, 1600"), std::string::npos) << run.out;
  const MouseSettings s = Saved();
  EXPECT_EQ(s.dpi_count, 3);
  EXPECT_EQ(s.report_rate, 1);
  EXPECT_EQ(s.DpiValues(17)[2], 1600);

  // What `orvane --simulate --list` prints in the next run.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(app::RunListCommand(true), 0);
  const std::string listed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(listed.find("DPI stages: 400 #FF0000, 800 #00FF00, 1600 #0000FF"), std::string::npos) << listed;
  EXPECT_NE(listed.find("selected stage 2 of 3, report rate 1000 Hz"), std::string::npos) << listed;
}

TEST_F(SettingsCommandTest, ProfilesAndExchangeFiles) {
  testenv::TempDir files;
  const auto profileFile = files.Path() / "Game.xml";
  const auto macroFile = files.Path() / "macros.xml";

  // A profile never used before gets its light records with the switch.
  ASSERT_NE(Saved().lighting.brightness, 2);
  // Switching to profile 2 makes it the current profile, and the light settings given in the same
  // run reach the mouse.
  const Outcome lit = Command({"--simulate", "--profile", "2", "--set", "light=2", "--set", "brightness=2"}, clock_);
  ASSERT_EQ(lit.code, 0) << lit.err;
  EXPECT_EQ(SettingsStore::GetInstance().GetCurrentProfile(), 2);
  EXPECT_EQ(Saved().lighting.mode, 2);
  EXPECT_EQ(Saved().lighting.brightness, 2);
  // Light mode 7 is refused with exit code 1 on another profile that has never been used.
  EXPECT_EQ(Command({"--simulate", "--profile", "3", "--set", "light=7"}, clock_).code, 1);

  // With a single stage set before the export, the written profile must record dpi_count="1".
  ASSERT_EQ(Command({"--simulate", "--set", "dpi=1200", "--export-profile", profileFile.string()}, clock_).code, 0);
  EXPECT_NE(FileText(profileFile).find("<profile>"), std::string::npos);
  EXPECT_NE(FileText(profileFile).find("dpi_count=\"1\""), std::string::npos) << FileText(profileFile);

  // Back to profile 1, then the file replaces its settings and its name.
  ASSERT_EQ(Command({"--simulate", "--profile", "1"}, clock_).code, 0);
  EXPECT_NE(Saved().dpi_count, 1);
  // Importing replaces the current profile's settings and names it after the file's stem, "Game".
  const Outcome imported = Command({"--simulate", "--import-profile", profileFile.string()}, clock_);
  ASSERT_EQ(imported.code, 0) << imported.err;
  std::wstring name;
  SettingsStore::GetInstance().GetProfileName(1, name);
  EXPECT_EQ(name, L"Game");
  EXPECT_EQ(Saved().dpi_count, 1);

  // One macro is added directly; exporting it and importing it back adds a copy, giving two.
  SettingsStore::GetInstance().AddMacro(L"Reload");
  std::vector<MacroRecord> macros;
  ASSERT_EQ(SettingsStore::GetInstance().ListMacros(macros), 1);
  ASSERT_EQ(Command({"--simulate", "--export-macros", macroFile.string()}, clock_).code, 0);
  ASSERT_EQ(Command({"--simulate", "--import-macros", macroFile.string()}, clock_).code, 0);
  EXPECT_EQ(SettingsStore::GetInstance().ListMacros(macros), 2);
}

// Malformed words exit with 2; well-formed requests that the mouse, the profiles or the files
// cannot meet exit with 1. Either way stdout stays empty and the state file stays byte-for-byte
// the same.
TEST_F(SettingsCommandTest, RefusedCommandsChangeNothing) {
  testenv::TempDir files;
  const auto notProfile = files.Path() / "Macro.xml";
  std::ofstream(notProfile) << "<macro></macro>";
  // A first run makes the database and the state file.
  ASSERT_EQ(Command({"--simulate", "--set", "liftoff=1"}, clock_).code, 0);
  const std::string state = FileText(app::SimulatedDemo::DefaultStateFile());
  SettingsStore& store = SettingsStore::GetInstance();
  // Joins five settings of the current profile and the profile number into one string that can be
  // compared.
  const auto storeText = [&] {
    std::string text;
    for (const wchar_t* key : {L"dpi_count", L"dpi_index", L"report_rate", L"liftoff_height", L"dpi_group0_value"})
      text += std::to_string(store.GetConfigInt(store.GetCurrentProfile(), key)) + ",";
    return text + std::to_string(store.GetCurrentProfile());
  };
  const std::string before = storeText();
  struct Case {
    std::vector<std::string> words;
    int code;
    const char* says;
  } cases[] = {
      {{"--set", "colour=3"}, 2, "unknown setting \"colour\""},
      {{"--set", "dpi"}, 2, "NAME=VALUE"},
      {{"--set", "dpi=400,,800"}, 2, "bad value for dpi"},
      {{"--set", "dpi=1,2,3,4,5,6,7"}, 2, "bad value for dpi"},
      {{"--set", "dpi=40"}, 2, "bad value for dpi"},
      {{"--set", "rate=300"}, 2, "bad value for rate"},
      {{"--set", "sensor=2"}, 2, "bad value for sensor"},
      {{"--set", "sleep=4"}, 2, "bad value for sleep"},
      {{"--set", "count=7"}, 2, "bad value for count"},
      // The lighting page's five levels are the mouse's: 0 to 4.
      {{"--set", "brightness=5"}, 2, "bad value for brightness"},
      {{"--set", "speed=10"}, 2, "bad value for speed"},
      {{"--set", "rate=1000", "--set", "rate=500"}, 2, "given twice"},
      {{"--profile", "x"}, 2, "--profile takes"},
      {{"--profile"}, 2, "needs a value"},
      {{"--frobnicate", "--set", "rate=1000"}, 2, "unknown option"},
      {{"--set", "rate=1000", "--profile", "9"}, 1, "no profile 9"},
      {{"--set", "rate=8000"}, 1, "offers the report rates"},
      {{"--set", "dpi=400,30000"}, 1, "sensor takes"},
      {{"--set", "count=2", "--set", "stage=3"}, 1, "beyond the 2 stages"},
      {{"--set", "dpi=400,800", "--set", "count=3"}, 1, "count says 3"},
      {{"--set", "light=15"}, 1, "no light mode 15"},
      {{"--set", "rate=1000", "--import-profile", notProfile.string()}, 1, "cannot import"},
      {{"--import-macros", (files.Path() / "none.xml").string()}, 1, "cannot import"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"--simulate"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome run = Command(words, clock_);
    EXPECT_EQ(run.code, c.code) << c.words[0] << " " << (c.words.size() > 1 ? c.words[1] : "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // If the run left the store closed, it is reopened so the next check can read it.
    if (!store.IsOpened()) app::PrepareDatabaseFolder(store);
    EXPECT_EQ(FileText(app::SimulatedDemo::DefaultStateFile()), state) << run.err;
  }
  // The store as it was (reopened as the next run would).
  ASSERT_EQ(Command({"--simulate", "--export-profile", (files.Path() / "p.xml").string()}, clock_).code, 0);
  EXPECT_EQ(storeText(), before);
}

// The command line writes both macro layouts (--export-macros every macro,
// --export-macro one by the name the page shows) and --import-macros reads
// either; an export that cannot be written says why in the system's words.
TEST_F(SettingsCommandTest, BothMacroLayoutsGoOutAndComeBack) {
  testenv::TempDir files;
  ASSERT_EQ(Command({"--simulate", "--set", "liftoff=1"}, clock_).code, 0);
  SettingsStore& store = SettingsStore::GetInstance();
  // Adds a macro with one event per value, alternating types 2 and 3 and with increasing delays,
  // and returns its id.
  const auto addMacro = [&](const std::wstring& name, std::vector<int> values) {
    const int id = store.AddMacro(name);
    for (size_t i = 0; i < values.size(); ++i) {
      MacroEvent e;
      e.macro_id = id;
      e.type = i % 2 == 0 ? 2 : 3;
      e.record_index = int(i);
      e.value = values[i];
      e.delay_time = int(i) + 1;
      e.desc = L"key";
      store.AddMacroEvent(e);
    }
    return id;
  };
  const int burst = addMacro(L"Burst", {65, 65});
  const int reload = addMacro(L"Reload", {82, 82, 83, 83});
  // Returns an event's values in the order the store lists them.
  const auto events = [&](int id) {
    std::vector<MacroEvent> list;
    store.ListMacroEvents(id, list);
    std::vector<int> values;
    for (const MacroEvent& e : list) values.push_back(e.value);
    return values;
  };
  const fs::path all = files.Path() / "all.xml";
  const fs::path one = files.Path() / "one.xml";
  // One run writes both layouts.
  Outcome run = Command({"--simulate", "--export-macros", all.string(), "--export-macro", "Reload", one.string()}, clock_);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("macro \"Reload\" written to " + one.string()), std::string::npos) << run.out;
  // The full export uses macro_item elements. The single export uses macroinfo and holds no other
  // macro.
  EXPECT_NE(FileText(all).find("<macro_item macro_name=\"Burst\""), std::string::npos) << FileText(all);
  EXPECT_NE(FileText(one).find("<macroinfo macro_name=\"Reload\""), std::string::npos) << FileText(one);
  EXPECT_EQ(FileText(one).find("Burst"), std::string::npos);

  struct Case {
    fs::path file;
    std::vector<int> from;
  } cases[] = {{one, {reload}}, {all, {burst, reload}}};
  // Each import appends its macros after the existing ones, so the new entries start at
  // before.size(). Their event values must match the originals in order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    std::vector<MacroRecord> before;
    store.ListMacros(before);
    run = Command({"--simulate", "--import-macros", c.file.string()}, clock_);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(std::to_string(c.from.size()) + " macro(s) imported"), std::string::npos) << run.out;
    std::vector<MacroRecord> after;
    store.ListMacros(after);
    ASSERT_EQ(after.size(), before.size() + c.from.size());
    for (size_t i = 0; i < c.from.size(); ++i) EXPECT_EQ(events(after[before.size() + i].macro_id), events(c.from[i]));
  }

  // Refusals: the exit code and the reason; nothing is written.
  fs::create_directories(files.Path() / "folder.xml");
  struct Refusal {
    std::vector<std::string> words;
    int code;
    std::string says;
  } refusals[] = {
      {{"--export-macro", "Nope", (files.Path() / "n.xml").string()}, 1, "there is no macro named \"Nope\""},
      {{"--export-macro", "Reload"}, 2, "needs a macro name and a file name"},
      {{"--export-macros", (files.Path() / "gone" / "a.xml").string()}, 1, "No such file or directory"},
      {{"--export-macro", "Burst", (files.Path() / "gone" / "b.xml").string()}, 1, "No such file or directory"},
      {{"--export-profile", (files.Path() / "folder.xml").string()}, 1, "Is a directory"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.words[0]);
    std::vector<std::string> words = {"--simulate"};
    words.insert(words.end(), r.words.begin(), r.words.end());
    run = Command(words, clock_);
    EXPECT_EQ(run.code, r.code);
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    // A failed write also names the path it could not write.
    if (r.code == 1 && r.says.find("directory") != std::string::npos) {
      EXPECT_NE(run.err.find("cannot write " + r.words.back()), std::string::npos) << run.err;
    }
  }
  // A refused export leaves no file behind.
  EXPECT_FALSE(fs::exists(files.Path() / "n.xml"));
}

// Parsing turns relative file paths into absolute ones. Words() gives a word list that parses back
// to the same request, and a macro name containing a space survives as a single word.
TEST(SettingsRequestWords, RoundTripWithAbsolutePaths) {
  ui::SettingsRequest request;
  ASSERT_TRUE(ui::ParseSettingsRequest({"--simulate", "--profile", "3", "--set", "dpi=400,800", "--export-macros", "m.xml"},
                                       request, nullptr));
  EXPECT_TRUE(request.exportMacros.is_absolute());
  ui::SettingsRequest again;
  ASSERT_TRUE(ui::ParseSettingsRequest(request.Words(), again, nullptr));
  EXPECT_EQ(again.Words(), request.Words());
  EXPECT_EQ(*again.profile, 3);
  EXPECT_EQ(again.sets[0].values, (std::vector<int>{400, 800}));

  ASSERT_TRUE(ui::ParseSettingsRequest({"--export-macro", "My macro", "one.xml"}, request, nullptr));
  EXPECT_EQ(request.exportMacroName, "My macro");
  EXPECT_TRUE(request.exportMacro.is_absolute());
  ASSERT_TRUE(ui::ParseSettingsRequest(request.Words(), again, nullptr));
  EXPECT_EQ(again.Words(), request.Words());
  EXPECT_EQ(again.exportMacroName, "My macro");
}

// The running instance takes the command; this process never opens the
// mouse.
class RunningInstanceTest : public SettingsCommandTest {};

// startWorker is false, so the test steps the worker itself. The stub host refuses the tray and
// addresses and ignores Quit and ShowAbout.
TEST_F(RunningInstanceTest, TheWindowCarriesTheCommandOut) {
  auto bus = std::make_shared<SimulatedHid>(clock_);
  const std::vector<SimulatedModel> models = PlugCatalogMice(*bus, app::CatalogModes());
  struct NoHost : ui::MainWindowHost {
    bool AddTray(const ui::TrayTexts&) override { return false; }
    void SetTrayTexts(const ui::TrayTexts&) override {}
    void RemoveTray() override {}
    bool TrayShown() const override { return false; }
    void Quit(int) override {}
    bool OpenAddress(const std::wstring&) override { return false; }
    void ShowAbout(HWND) override {}
  } host;
  ui::DeviceMainOptions options;
  options.backend = bus;
  options.clock = clock_;
  options.host = &host;
  options.startWorker = false;
  ui::DeviceMainDlg dlg(options);
  ASSERT_NE(dlg.CreateMain(0), nullptr);
  const auto runJobs = [&] {
    // The guard of 64 steps bounds the loop, so a job queue that never empties cannot hang the
    // test.
    for (int guard = 0; guard < 64 && !dlg.Worker().Jobs().Empty(); ++guard) {
      dlg.Worker().Step();
      platform::PumpPendingMessages();
    }
  };
  platform::PumpPendingMessages();
  runJobs();
  // The click and the reload pick a device, so the window has a current device type.
  dlg.OnMessage(ui::DeviceMainDlg::kDeviceList, DUI::CN_CLICK, 0, 0);
  dlg.AppendJob(DeviceWorker::kJobReload);
  runJobs();
  const int type = dlg.GetCurrentDeviceType();
  ASSERT_NE(type, 0);
  int mouse = -1;
  // Finds the simulated mouse behind the picked device type; it stays -1 if none matches.
  for (const SimulatedModel& m : models) mouse = m.device_type == type ? m.mouse : mouse;

  app::SingleInstance instance;
  // Once the instance is claimed and the window is attached, the Command calls below are answered
  // by dlg instead of opening the mouse.
  ASSERT_TRUE(instance.Claim());
  instance.SetCommandWindow(&dlg);

  // The command runs on a client thread while this thread pumps messages and steps the worker;
  // without that, the client would wait for an answer forever. run is written only by the client
  // and read after join.
  const auto send = [&](std::vector<std::string> words) {
    Outcome run;
    std::atomic<bool> done{false};
    std::thread client([&] {
      run = Command(words, clock_);
      done = true;
    });
    // The window thread answers while the client waits; the worker (a
    // thread in the program) runs the queued writes meanwhile.
    while (!done) {
      platform::PumpPendingMessages();
      dlg.Worker().Step();
      std::this_thread::yield();
    }
    client.join();
    return run;
  };

  const Outcome good = send({"--set", "dpi=500,1000", "--set", "rate=125"});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_NE(good.out.find("report rate 125 Hz"), std::string::npos) << good.out;
  // The answer came once the mouse had accepted the writes: the mouse
  // holds the values, and no write is left unsent.
  EXPECT_EQ(dlg.Store().GetConfigInt(dlg.GetCurrentProfile(), L"report_rate"), 8);
  EXPECT_EQ(bus->Firmware(mouse).settings.report_rate, 8);
  EXPECT_EQ(bus->Firmware(mouse).settings.dpi_count, 2);
  EXPECT_FALSE(dlg.Worker().WritesPending());
  EXPECT_FALSE(dlg.Store().HasUnsentWrites());
  // The headless path did not run: no state file was written.
  EXPECT_FALSE(std::filesystem::exists(app::SimulatedDemo::DefaultStateFile()));

  // Stage 6 with only two stages is refused with exit code 1: no job is queued and the stored
  // stage count stays 2.
  const Outcome refused = send({"--set", "stage=6", "--set", "count=2"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("beyond the 2 stages"), std::string::npos) << refused.err;
  EXPECT_TRUE(dlg.Worker().Jobs().Empty());
  EXPECT_EQ(dlg.Store().GetConfigInt(dlg.GetCurrentProfile(), L"dpi_count"), 2);

  // A mouse that takes the request but never answers: the sender is told
  // that the setting is stored but not yet on the mouse, and the store
  // keeps the unsent mark for the next connection.
  for (const SimulatedModel& m : models) {
    if (m.mouse != mouse) continue;
    for (int plug : {m.cable_plug, m.receiver_plug}) {
      // A negative plug means the model lacks that connection, so the fault is injected only on
      // the cable and receiver plugs that exist.
      if (plug >= 0) bus->InjectFault(plug, SimulatedHid::Fault::NoReply, 8);
    }
  }
  // The command fails with exit code 1 and names the setting. The mouse keeps its old value while
  // the store holds 3 and marks it unsent.
  const Outcome unaccepted = send({"--set", "sleep=3"});
  EXPECT_EQ(unaccepted.code, 1);
  EXPECT_NE(unaccepted.err.find("sleep 3"), std::string::npos) << unaccepted.err;
  EXPECT_NE(unaccepted.err.find("did not accept"), std::string::npos) << unaccepted.err;
  EXPECT_NE(bus->Firmware(mouse).settings.sleep_light, 3);
  EXPECT_EQ(dlg.Store().GetConfigInt(dlg.GetCurrentProfile(), L"sleep_light"), 3);
  EXPECT_TRUE(dlg.Store().HasUnsentWrites());

  // The instance stops forwarding commands to dlg.
  instance.SetCommandWindow(nullptr);
}

}  // namespace

namespace {

// A state file that starts as expected and then holds bytes the reader cannot take leads to
// factory mice, with six stages and lift-off 2, plus exactly one log line.
TEST(SimulatedDemoTest, ADamagedStateFileGivesFreshMiceAndALogLine) {
  testenv::FreshUserFolders home;
  const auto file = app::SimulatedDemo::DefaultStateFile();
  ASSERT_FALSE(file.empty());
  std::filesystem::create_directories(file.parent_path());
  static constexpr char kDamaged[] = "orvane simulated mice 1\nmouse 1\n\xff\xfe\0garbage";
  // The explicit length keeps the embedded NUL and the bytes after it, which a plain char* string
  // would cut off.
  std::ofstream(file, std::ios::binary) << std::string(kDamaged, sizeof kDamaged - 1);
  std::vector<std::string> lines;
  // Log lines are collected into lines; the sink is removed before lines goes out of scope.
  shell::SetLogSink([&](const std::string& line) { lines.push_back(line); });
  auto clock = std::make_shared<VirtualClock>();
  {
    // The demo lives only inside this block, so every line it logs, even during destruction, is
    // collected before the sink is removed.
    app::SimulatedDemo demo(clock, app::CatalogModes(), file);
    ASSERT_FALSE(demo.Models().empty());
    const MouseSettings s = demo.Bus()->Firmware(demo.Models().front().mouse).settings;
    EXPECT_EQ(s.dpi_count, 6);
    EXPECT_EQ(s.liftoff_height, 2);
  }
  shell::SetLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("factory settings"), std::string::npos) << lines[0];
}

}  // namespace
