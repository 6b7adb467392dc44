// The configuration pages are built the first time they are shown. What the
// worker told the window before that (a mouse read, a DPI button press, the
// report rates the mouse offers, its firmware version) must show on a page
// built afterwards exactly as on a page that was built at the start and
// followed every update.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "device/simulator/MouseState.h"
#include "platform/UserValues.h"
#include "shell/AppNames.h"
#include "shell/Environment.h"
#include "shell/LaterValues.h"
#include "store/SettingsStore.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/ControlTreeDump.h"

namespace ui_test {
namespace {

constexpr int kKeyTab = 1, kPerformanceTab = 5;
struct PageTab {
  DUI::UINT container;
  int tab;  // -1: the system settings page, shown by its caption button
};
constexpr PageTab kPageTabs[] = {
    {DeviceMainDlg::kKeyPage, 1},   {DeviceMainDlg::kDpiPage, 2},         {DeviceMainDlg::kMacroPage, 3},
    {DeviceMainDlg::kLightPage, 4}, {DeviceMainDlg::kPerformancePage, 5}, {DeviceMainDlg::kSettingsPage, -1},
};

class LazyPagesTest : public MainWindowTest {
 protected:
  void TearDown() override { SettingsStore::GetInstance().CloseDatabase(); }

  // The dump lines of the container's controls.
  static std::string PageDump(DeviceMainDlg& dlg, DUI::UINT container) {
    const std::wstring prefix = std::to_wstring(container) + L"/";
    std::wstring lines;
    for (const DUI::ControlTreeEntry& e : DUI::ControlTreeDump::Collect(dlg)) {
      if (e.path.rfind(prefix, 0) == 0) lines += DUI::ControlTreeDump::FormatLine(e) + L"\n";
    }
    return std::string(lines.begin(), lines.end());
  }

  static void ShowPage(DeviceMainDlg& dlg, const PageTab& page) {
    dlg.CloseSettingsPage();
    if (page.tab >= 0) {
      dlg.GetTabs()->SetSelectItem(page.tab);
    } else {
      const DUI::CPoint c = dlg.GetControl(DeviceMainDlg::kSettings)->GetRect().CenterPoint();
      platform::headless::AdvanceTime(1000);
      platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), c.x, c.y);
      platform::headless::InjectClick(dlg.GetSafeHwnd(), c.x, c.y);
    }
    Pump();
    ASSERT_EQ(dlg.IsSettingsPageShown(), page.tab < 0);
  }

  // One run from fresh databases and the mouse as saved: the window opens
  // (firstTab visited before any mouse is picked, so that the pick shows
  // it), the mouse is picked and read, its DPI button pressed, and then
  // every page shown in turn. Returns each page's dump as first shown.
  std::map<DUI::UINT, std::string> Run(bool eager, int firstTab, const mouseproto::MouseState& saved,
                                       std::vector<DUI::UINT>* builtAtPick) {
    const SimulatedModel& model = mice_.front();
    bus_->UpdateFirmware(model.mouse, [&](mouseproto::MouseState& s) { s = saved; });
    testenv::TempDir databases;
    SettingsStore::GetInstance().CloseDatabase();
    SettingsStore::GetInstance().SetDatabaseFolder(databases.Path());
    ui::DeviceMainOptions options = TestOptions();
    options.onlineCheck = false;
    options.buildPagesAtStart = eager;
    auto dlg = std::make_unique<DeviceMainDlg>(options);
    EXPECT_NE(dlg->CreateMain(1), nullptr);
    Pump();
    // The icon is up; the desktop's notification area shows it, as the
    // real host then says.
    EXPECT_TRUE(host_.shown);
    dlg->PostMessageW(DeviceMainDlg::kTrayState, 1, 0);
    Pump();
    RunJobs(*dlg);
    dlg->GetTabs()->SetSelectItem(firstTab);
    Pump();
    Pick(*dlg, model.device_type);
    RunJobs(*dlg);
    if (builtAtPick != nullptr) {
      for (const PageTab& p : kPageTabs) {
        if (dlg->IsPageBuilt(p.container)) builtAtPick->push_back(p.container);
      }
    }
    // The mouse's own DPI button: the worker stores the stage and count and
    // tells the built pages.
    bus_->PressDpiButton(model.mouse, 2, 4);
    dlg->Worker().PollNotifications();
    Pump();
    std::map<DUI::UINT, std::string> dumps;
    for (const PageTab& p : kPageTabs) {
      ShowPage(*dlg, p);
      EXPECT_TRUE(dlg->IsPageBuilt(p.container));
      dumps[p.container] = PageDump(*dlg, p.container);
    }
    dlg.reset();
    Pump();
    return dumps;
  }
};

TEST_F(LazyPagesTest, APageFirstShownAfterTheWorkerShowsWhatItSaid) {
  const mouseproto::MouseState saved = bus_->Firmware(mice_.front().mouse);
  // Two first tabs, so that each page is built after the read in one run.
  for (int firstTab : {kKeyTab, kPerformanceTab}) {
    SCOPED_TRACE(firstTab);
    const auto reference = Run(true, firstTab, saved, nullptr);
    std::vector<DUI::UINT> builtAtPick;
    const auto lazy = Run(false, firstTab, saved, &builtAtPick);
    // Only the page the pick shows is built by then.
    EXPECT_EQ(builtAtPick, std::vector<DUI::UINT>{kPageTabs[firstTab - 1].container});
    for (const PageTab& p : kPageTabs) {
      SCOPED_TRACE(p.container);
      EXPECT_FALSE(lazy.at(p.container).empty());
      EXPECT_EQ(lazy.at(p.container), reference.at(p.container));
    }
  }
}

TEST_F(LazyPagesTest, UnbuiltPagesSaySoInTheDump) {
  auto dlg = Open(1);
  RunJobs(*dlg);
  // The containers' own controls (their scroll bars, ids 1 and 2) aside.
  const auto pageControls = [&](DUI::UINT container) {
    int count = 0;
    for (const DUI::ControlTreeEntry& e : DUI::ControlTreeDump::Collect(*dlg)) {
      if (e.path.rfind(std::to_wstring(container) + L"/", 0) == 0 && e.id > 2) ++count;
    }
    return count;
  };
  const auto containerState = [&](DUI::UINT container) {
    for (const DUI::ControlTreeEntry& e : DUI::ControlTreeDump::Collect(*dlg)) {
      if (e.path == std::to_wstring(container)) return std::wstring(e.state);
    }
    return std::wstring(L"(missing)");
  };
  for (const PageTab& p : kPageTabs) {
    SCOPED_TRACE(p.container);
    EXPECT_FALSE(dlg->IsPageBuilt(p.container));
    EXPECT_EQ(containerState(p.container), L"unbuilt");
    EXPECT_EQ(pageControls(p.container), 0);
  }
  dlg->GetTabs()->SetSelectItem(2);
  Pump();
  EXPECT_TRUE(dlg->IsPageBuilt(DeviceMainDlg::kDpiPage));
  EXPECT_EQ(containerState(DeviceMainDlg::kDpiPage), L"");
  EXPECT_GT(pageControls(DeviceMainDlg::kDpiPage), 0);
  EXPECT_FALSE(dlg->IsPageBuilt(DeviceMainDlg::kKeyPage));
}

// The tray icon waits for the window's first paint; a start in the
// notification area ("-hide") shows no window and adds it at once.
TEST_F(LazyPagesTest, TheTrayIconComesAfterTheFirstPaintUnlessTheStartIsHidden) {
  for (int show : {1, 0}) {
    SCOPED_TRACE(show);
    host_.adds = 0;
    auto dlg = std::make_unique<DeviceMainDlg>(TestOptions());
    ASSERT_NE(dlg->CreateMain(show), nullptr);
    EXPECT_EQ(host_.adds, show != 0 ? 0 : 1);
    Pump();
    EXPECT_EQ(host_.adds, 1);
    dlg.reset();
    Pump();
  }
}

// What the home page does not show waits for the first paint: the DPI
// message window and the images of the footer's buttons. After it, both are
// there, as they were when they were made before the window showed.
TEST_F(LazyPagesTest, WhatTheHomePageDoesNotShowComesAfterTheFirstPaint) {
  auto dlg = std::make_unique<DeviceMainDlg>(TestOptions());
  ASSERT_NE(dlg->CreateMain(1), nullptr);
  const auto dpiMessages = [&dlg] {
    int count = 0;
    for (HWND h : platform::GetOwnedWindows(dlg->GetSafeHwnd())) count += platform::GetWindowText(h) == L"DPIMsgDlg";
    return count;
  };
  EXPECT_EQ(dpiMessages(), 0);
  EXPECT_EQ(dlg->GetProfileButton()->GetImage(), nullptr);
  Pump();
  EXPECT_EQ(dpiMessages(), 1);
  ASSERT_NE(dlg->GetProfileButton()->GetImage(), nullptr);
  EXPECT_EQ(dlg->GetProfileButton()->GetImagePath(), L"img_button.png");
  // Asked for again, it is the same window.
  EXPECT_EQ(dlg->GetDpiMessage(), dlg->GetDpiMessage());
  EXPECT_EQ(dpiMessages(), 1);
  dlg.reset();
  Pump();
}

// The start's device type (101) is this process's at once and reaches the
// values file after the first paint; a start in the notification area
// writes it at once.
TEST_F(LazyPagesTest, TheStartsDeviceTypeReachesTheFileAfterTheFirstPaint) {
  for (int show : {1, 0}) {
    SCOPED_TRACE(show);
    ASSERT_TRUE(shell::CreateRegistryKey());
    ASSERT_TRUE(shell::WriteRegistryInt(L"DeviceType", 7));
    const platform::UserValues key(shell::ApplicationName());
    auto dlg = std::make_unique<DeviceMainDlg>(TestOptions());
    ASSERT_NE(dlg->CreateMain(show), nullptr);
    EXPECT_EQ(shell::ReadRegistryInt(L"DeviceType"), 101);
    EXPECT_EQ(key.Read(L"DeviceType"), std::optional<std::wstring>(show != 0 ? L"7" : L"101"));
    Pump();
    EXPECT_EQ(key.Read(L"DeviceType"), std::optional<std::wstring>(L"101"));
    dlg.reset();
    Pump();
  }
}

// A window closed before it was ever painted still leaves the value written.
TEST_F(LazyPagesTest, AWindowClosedBeforeItsFirstPaintStillWritesTheDeviceType) {
  ASSERT_TRUE(shell::CreateRegistryKey());
  ASSERT_TRUE(shell::WriteRegistryInt(L"DeviceType", 7));
  auto dlg = std::make_unique<DeviceMainDlg>(TestOptions());
  ASSERT_NE(dlg->CreateMain(1), nullptr);
  dlg.reset();
  EXPECT_EQ(platform::UserValues(shell::ApplicationName()).Read(L"DeviceType"), std::optional<std::wstring>(L"101"));
  Pump();
}

}  // namespace
}  // namespace ui_test
