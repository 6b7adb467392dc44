// The real HID library on this machine, the real clock's pauses, the
// simulated link report and the generated udev rules.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DeviceFixture.h"
#include "TestEnv.h"
#include "device/HidapiBackend.h"
#include "platform/WakeEvent.h"

namespace devicetest {
namespace {

// The backend waits for input on the library's own descriptor of a node,
// found as the one that appears on the node's path with the open.
TEST(HidapiBackendTest, FindsTheDescriptorsOpenOnAPath) {
  testenv::TempDir folder;
  const std::string path = (folder.Path() / "node").string();
  const std::string link = (folder.Path() / "link").string();
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  EXPECT_TRUE(HidapiBackend::DescriptorsOn(path).empty());
  const int first = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const int second = open(link.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(HidapiBackend::DescriptorsOn(link), (std::vector<int>{std::min(first, second), std::max(first, second)}));
  close(first);
  EXPECT_EQ(HidapiBackend::DescriptorsOn(path), std::vector<int>{second});
  close(second);
  EXPECT_TRUE(HidapiBackend::DescriptorsOn(folder.Path().string() + "/missing").empty());
}

// Without a device to listen to, the wait ends on the wake-up alone: it
// sleeps through its time-out otherwise and returns at once when signalled.
TEST(HidapiBackendTest, WaitWithoutDevicesEndsOnTheWakeUp) {
  HidapiBackend backend;
  platform::WakeEvent wake;
  wake.Signal();
  backend.WaitInput({}, wake.Fd(), -1);  // would never return unsignalled
  pollfd fd{wake.Fd(), POLLIN, 0};
  EXPECT_EQ(poll(&fd, 1, 0), 1);  // the signal is left for the caller
  wake.Clear();
  EXPECT_EQ(poll(&fd, 1, 0), 0);
  backend.WaitInput({}, wake.Fd(), 0);
}

TEST(HidapiBackendTest, EnumeratesTheMachineAndFindsNoMouse) {
  auto backend = std::make_shared<HidapiBackend>();
  ASSERT_TRUE(backend->Initialised());
  std::vector<HidInterfaceInfo> interfaces;
  EXPECT_TRUE(backend->Enumerate(interfaces));
  EXPECT_EQ(backend->Open("/dev/hidraw-none"), nullptr);

  auto clock = std::make_shared<VirtualClock>();
  DeviceManager manager(backend, clock);
  for (const ModeEntry& m : CatalogModes()) {
    manager.AddModeEntry(m.vendor_id, m.product_id, L"", m.device_type, m.mode, m.dev_id);
  }
  std::vector<std::string> lines;
  shell::SetLogSink([&](const std::string& line) { lines.push_back(line); });
  manager.Rescan(1);
  shell::SetLogSink({});
  EXPECT_EQ(manager.RecordCount(), 0u);
  EXPECT_EQ(manager.ConnectionKind(), -1);
  EXPECT_TRUE(clock->Pauses().empty());
  EXPECT_EQ(lines.at(2), "Step 2: No USB device, will read 2.4G device details");
}

class LinkReportTest : public DeviceFixture {};

TEST_F(LinkReportTest, ReceiverReportsItsMouseComingAndGoing) {
  mouseproto::MouseState state = Mouse("VA01");
  state.identity.battery_level = 64;
  const int mouse = bus->AddMouse(state);
  const int receiver = bus->PlugReceiver(mouse, kVid, kAirReceiver);
  HidDevice* handle = bus->Open(bus->Node(receiver, 2));

  struct Step {
    bool on;
    uint8_t report[4];
  } steps[] = {
      {false, {0xD1,    // link state
               0x00,    // not linked
               64,      // battery
               0x00}},  // not charging
      {true, {0xD1, 0x01, 64, 0x00}},
  };
  for (const Step& step : steps) {
    bus->SetMousePower(mouse, step.on);
    uint8_t read[33] = {};
    ASSERT_EQ(bus->ReadTimeout(handle, read, sizeof read, 10), 33);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 4), std::vector<uint8_t>(step.report, step.report + 4));
  }
  // Switching to the same state reports nothing.
  bus->SetMousePower(mouse, true);
  uint8_t read[33] = {};
  EXPECT_EQ(bus->ReadTimeout(handle, read, sizeof read, 10), 0);
  bus->Close(handle);
}

// A pause that began earlier sleeps only what is left of it, and never
// ends before its whole length has passed since its start.
TEST(RealClockTest, PauseSinceAnEarlierStartEndsAfterItsWholeLength) {
  RealClock clock;
  const int64_t since = clock.NowUs() - 20000;  // began 20 ms ago
  clock.SleepSince(since, 30);
  EXPECT_GE(clock.NowUs() - since, 30000);
  const int64_t now = clock.NowUs();
  clock.SleepSince(now, 5);  // a pause starting now lasts its length
  EXPECT_GE(clock.NowUs() - now, 5000);
}

TEST(UdevRules, CoverEveryCatalogMode) {
  const std::string rules = testenv::ReadFile(testenv::BinDir().parent_path() / "packaging" / "70-orvane.rules");
  const std::string catalog = testenv::ReadFile(testenv::SourceDir() / "data" / "config.xml");
  ASSERT_FALSE(rules.empty());
  static const std::regex mode("<mode [^>]*vid=\"([0-9A-Fa-f]+)\" pid=\"([0-9A-Fa-f]+)\"");
  std::set<std::string> expected;
  for (auto it = std::sregex_iterator(catalog.begin(), catalog.end(), mode); it != std::sregex_iterator(); ++it) {
    std::string vid = (*it)[1].str(), pid = (*it)[2].str();
    for (char& c : vid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : pid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expected.insert("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + vid + "\", ATTRS{idProduct}==\"" + pid +
                    "\", TAG+=\"uaccess\"");
  }
  ASSERT_EQ(expected.size(), 5u);
  for (const std::string& line : expected) EXPECT_NE(rules.find(line + "\n"), std::string::npos) << line;
}

// The worker rebuilds the list while the window thread asks about it: every
// answer must describe the whole list of identified interfaces, or no list.
class ConcurrencyTest : public DeviceFixture {};

TEST_F(ConcurrencyTest, QueriesNeverSeeAHalfBuiltList) {
  bus->PlugCable(bus->AddMouse(Mouse("VA01")), kVid, kAirCable);
  bus->PlugCable(bus->AddMouse(Mouse("VC02")), kVid, kCoreCable);
  shell::SetLogSink([](const std::string&) {});
  std::thread worker([&] {
    for (int i = 0; i < 40; ++i) {
      manager->Rescan(i % 2 == 0 ? 1 : 2);
      uint8_t frame[33] = {0x00, 0x11};
      EXPECT_TRUE(manager->SendReport(frame, sizeof frame, true));
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const size_t count = manager->RecordCount();
    EXPECT_TRUE(count == 0 || count == 2) << count;
    std::vector<DeviceRecord> records;
    manager->ListRecords(records);
    for (const DeviceRecord& record : records) {
      EXPECT_NE(record.device_type, 0);
      EXPECT_FALSE(record.device_id.empty());
    }
    const int kind = manager->ConnectionKind();
    EXPECT_TRUE(kind == 0 || kind == -1) << kind;
  }
  worker.join();
  shell::SetLogSink({});
  EXPECT_EQ(manager->RecordCount(), 2u);
  EXPECT_EQ(bus->OpenHandles(), 2);
}

}  // namespace
}  // namespace devicetest
