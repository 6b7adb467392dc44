// Keyboard use of the main window against the simulated mice: the focus
// order of every page, and the keys each kind of control takes, reaching
// the store and the simulated mouse as the mouse's clicks do.

#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/PaintManager.h"
#include "device/ProfileMapping.h"
#include "store/SettingsStore.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/controls/DPISlider.h"
#include "toolkit/controls/ReporteCtrl.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/DpiPage.h"
#include "ui/pages/KeyPage.h"
#include "ui/pages/PerformancePage.h"

namespace ui_test {
namespace {

class KeyboardTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SettingsStore::GetInstance().SetDatabaseFolder(databases_.Path());
  }
  void TearDown() override { SettingsStore::GetInstance().CloseDatabase(); }
  testenv::TempDir databases_;

  // The window with the first mouse picked (the configuration tabs shown).
  std::unique_ptr<DeviceMainDlg> OpenPicked() {
    auto dlg = Open(1);
    RunJobs(*dlg);
    Pick(*dlg, dlg->GetDeviceList()->GetSelectDevice());
    RunJobs(*dlg);
    return dlg;
  }
  // Only the receivers stay: a pick reads the mouse through its receiver,
  // and the pages show what it read.
  void UnplugCables() {
    for (const SimulatedModel& m : mice_) {
      if (m.cable_plug >= 0) bus_->Unplug(m.cable_plug);
    }
  }
  // The window with model 1 picked through its receiver, on the given tab.
  std::unique_ptr<DeviceMainDlg> OpenByReceiverOnTab(int tab) {
    UnplugCables();
    auto dlg = Open(1);
    RunJobs(*dlg);
    Pick(*dlg, 1);
    RunJobs(*dlg);
    dlg->GetTabs()->SetSelectItem(tab);
    Pump();
    return dlg;
  }
  // "id:Class" of each control of the Tab order now.
  static std::vector<std::string> Order(DeviceMainDlg& dlg) {
    std::vector<std::string> out;
    for (DUI::MControl* c : dlg.GetPaintManager()->GetFocusOrder()) {
      out.push_back(std::to_string(c->GetControlID()) + ":" +
                    platform::ToUtf8(DUI::ControlTreeDump::ClassNameOf(*c)));
    }
    return out;
  }
  // Runs the ready messages as the window's modal loop does: the window's
  // PreTranslateMessage (Tab) first.
  static void Loop(DeviceMainDlg& dlg) {
    MSG msg;
    while (platform::PeekMessage(&msg)) {
      if (msg.message == WM_QUIT) break;
      if (!dlg.PreTranslateMessage(&msg)) {
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
      }
    }
  }
  // A key pressed and released; held keys (Shift) around it.
  static void Key(DeviceMainDlg& dlg, UINT vk, std::vector<UINT> held = {}) {
    // After the saving notice of a change before has gone.
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 500);
    Loop(dlg);
    for (UINT h : held) platform::headless::InjectKey(h, true);
    platform::headless::InjectKeyPress(vk);
    for (UINT h : held) platform::headless::InjectKey(h, false);
    Loop(dlg);
  }
  static UINT FocusId(DeviceMainDlg& dlg) {
    DUI::MControl* f = dlg.GetPaintManager()->GetFocusControl();
    return f != nullptr ? f->GetControlID() : 0;
  }
};

// The strip first, then each page in reading order (the button page by
// columns: its list, the function column, the picture), the footer, and
// the caption's buttons last.
TEST_F(KeyboardTest, FocusOrderOfEveryPage) {
  const std::vector<std::string> tail = {"37:CTextButton", "46:MButton",      "45:CIconButton",
                                         "41:CImageButton", "40:CImageButton", "39:CImageButton",
                                         "38:CImageButton"};
  const struct {
    int tab;
    std::vector<std::string> page;
  } pages[] = {
      {1,
       {"48:MTabCtrl", "68:MouseKeyCtrl", "67:MButton", "71:CImageButton", "73:MComboBox2", "75:MComboBox2",
        "77:MComboBox2", "79:MComboBox2", "81:MComboBox2", "83:MComboBox2", "85:MButton2", "87:MButton2",
        "89:MButton2", "108:MouseCtrl"}},
      {2, {"48:MTabCtrl", "115:CImageButton", "116:DPIControl", "117:DPISlider", "120:MComboBox", "118:MButton"}},
      {3,
       {"48:MTabCtrl", "156:MacroList", "166:CRecordList", "172:CIconButton", "174:CRadioButton",
        "175:CRadioButton", "176:CRadioButton", "181:CRadioButton", "182:CRadioButton", "183:CRadioButton",
        "167:MButton", "168:MButton", "169:MButton", "190:MButton", "191:MButton", "157:MButton", "158:MButton"}},
      {4, {"48:MTabCtrl", "197:MComboBox", "204:LightSlider", "201:CImageButton", "207:LightSlider"}},
      {5,
       {"48:MTabCtrl", "124:CImageButton", "125:ReporteCtrl", "129:CRadioButton", "134:CCheckButton",
        "130:CRadioButton", "135:CCheckButton", "139:NumberEdit", "145:MComboBox", "143:CCheckButton",
        "144:CCheckButton"}},
  };
  auto dlg = OpenPicked();
  for (const auto& p : pages) {
    dlg->GetTabs()->SetSelectItem(p.tab);
    Pump();
    std::vector<std::string> expected = p.page;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Order(*dlg), expected) << "tab " << p.tab;
  }
  // Home: no strip; the device list, its arrows, the link and the caption.
  dlg->GetTabs()->SetSelectItem(0);
  Pump();
  const std::vector<std::string> home = {"57:CDeviceList", "60:CImageButton", "61:CImageButton", "37:CTextButton",
                                         "41:CImageButton", "40:CImageButton", "39:CImageButton", "38:CImageButton"};
  EXPECT_EQ(Order(*dlg), home);
}

// Tab and Shift+Tab walk that order in the real window, and the dump marks
// the focused control.
TEST_F(KeyboardTest, TabWalksTheOrderAndInspectMarksTheFocus) {
  auto dlg = OpenPicked();
  dlg->GetTabs()->SetSelectItem(2);
  Pump();
  const std::vector<DUI::MControl*> order = dlg->GetPaintManager()->GetFocusOrder();
  ASSERT_FALSE(order.empty());
  for (size_t i = 0; i < order.size() + 1; ++i) {
    Key(*dlg, VK_TAB);
    EXPECT_EQ(dlg->GetPaintManager()->GetFocusControl(), order[i % order.size()]) << i;
  }
  const std::wstring dump = DUI::ControlTreeDump::Format(*dlg);
  size_t marks = 0;
  for (size_t at = dump.find(L" focused "); at != std::wstring::npos; at = dump.find(L" focused ", at + 1)) ++marks;
  EXPECT_EQ(marks, 1u);
  EXPECT_NE(dump.find(L"id=" + std::to_wstring(order[0]->GetControlID()) + L" class=MTabCtrl"), std::wstring::npos);
}

// The whole way of a keyboard user, key by key, checked in the store and
// on the simulated mouse: pick the mouse, set DPI stage 2, change the report
// rate, disable a button, return home.
TEST_F(KeyboardTest, KeyboardAloneConfiguresTheMouse) {
  UnplugCables();
  auto dlg = Open(1);
  RunJobs(*dlg);
  const int type = dlg->GetDeviceList()->GetSelectDevice();
  auto tabTo = [&](UINT id) {
    for (int i = 0; i < 40 && FocusId(*dlg) != id; ++i) Key(*dlg, VK_TAB);
    ASSERT_EQ(FocusId(*dlg), id);
  };
  auto stored = [&](const std::wstring& key) { return dlg->Store().GetConfigInt(dlg->GetCurrentProfile(), key); };
  auto mouse = [&] { return bus_->Firmware(Model(type).mouse).settings; };

  // Pick: the device list, Enter.
  tabTo(DeviceMainDlg::kDeviceList);
  EXPECT_TRUE(dlg->GetPaintManager()->IsFocusRingShown());
  Key(*dlg, VK_RETURN);
  RunJobs(*dlg);
  ASSERT_EQ(dlg->GetCurrentDeviceType(), type);
  ASSERT_TRUE(dlg->GetTabs()->IsVisible());

  // DPI stage 2: the strip, Down to the DPI tab; the cards, Right, Enter,
  // the value, Enter.
  tabTo(DeviceMainDlg::kTabs);
  while (dlg->GetTabs()->GetItemID(dlg->GetTabs()->GetSelectItem()) != 3) Key(*dlg, VK_DOWN);
  ASSERT_TRUE(dlg->GetPage(DeviceMainDlg::kDpiPage)->IsVisible());
  auto* stages = dynamic_cast<ui::DpiPage*>(dlg->GetDevicePage(DeviceMainDlg::kDpiPage))->Stages();
  tabTo(stages->GetControlID());
  Key(*dlg, VK_HOME);
  Key(*dlg, VK_RIGHT);
  EXPECT_EQ(stages->GetSelectItem(), 1);
  EXPECT_EQ(stored(L"dpi_index"), 1);
  Key(*dlg, VK_RETURN);
  ASSERT_TRUE(stages->IsEditing());
  EXPECT_EQ(stages->GetEditItem(), 1);
  platform::headless::InjectText(L"1650");
  Key(*dlg, VK_RETURN);
  EXPECT_FALSE(stages->IsEditing());
  EXPECT_EQ(stored(ProfileMapping::StageValueKey(1)), 1650);
  RunJobs(*dlg);
  EXPECT_EQ(mouse().dpi_index, 1);

  // The report rate: the mouse settings tab (End), its rate cards, Left.
  tabTo(DeviceMainDlg::kTabs);
  Key(*dlg, VK_END);
  ASSERT_TRUE(dlg->GetPage(DeviceMainDlg::kPerformancePage)->IsVisible());
  tabTo(ui::PerformancePage::kRates);
  const int rateBefore = stored(L"report_rate");
  Key(*dlg, VK_LEFT);
  const int rateAfter = stored(L"report_rate");
  EXPECT_NE(rateAfter, rateBefore);
  RunJobs(*dlg);
  EXPECT_EQ(mouse().report_rate, rateAfter);

  // A button function: the button page, the list, Down to the next button,
  // then Disable.
  tabTo(DeviceMainDlg::kTabs);
  while (dlg->GetTabs()->GetItemID(dlg->GetTabs()->GetSelectItem()) != 2) Key(*dlg, VK_UP);
  ASSERT_TRUE(dlg->GetPage(DeviceMainDlg::kKeyPage)->IsVisible());
  auto* keys = dynamic_cast<ui::KeyPage*>(dlg->GetDevicePage(DeviceMainDlg::kKeyPage));
  tabTo(ui::KeyPage::kKeyList);
  const int keyBefore = keys->GetCurrentKey();
  Key(*dlg, VK_DOWN);
  const int key = keys->GetCurrentKey();
  EXPECT_NE(key, keyBefore);
  tabTo(ui::KeyPage::kDisable);
  Key(*dlg, VK_SPACE);
  KeyRecord record;
  ASSERT_TRUE(dlg->Store().GetKeyRecord(dlg->GetCurrentProfile(), key, record));
  EXPECT_EQ(record.macro_type, 9);
  RunJobs(*dlg);

  // Home: the strip, Home (its first tab).
  tabTo(DeviceMainDlg::kTabs);
  Key(*dlg, VK_HOME);
  EXPECT_TRUE(dlg->GetPage(DeviceMainDlg::kHomePage)->IsVisible());
  EXPECT_FALSE(dlg->GetTabs()->IsVisible());
  // The strip went with its page: the focus did not stay on a hidden control.
  EXPECT_EQ(dlg->GetPaintManager()->GetFocusControl(), nullptr);
}

// The key-combination field reached by keyboard: Tab and Escape, which move
// the focus and close pop-ups elsewhere, are keys to capture while it
// listens; the focus stays on the field.
TEST_F(KeyboardTest, KeyCaptureStillTakesTabAndEscape) {
  auto dlg = OpenPicked();
  dlg->GetTabs()->SetSelectItem(1);
  Pump();
  auto* keys = dynamic_cast<ui::KeyPage*>(dlg->GetDevicePage(DeviceMainDlg::kKeyPage));
  for (int i = 0; i < 40 && FocusId(*dlg) != ui::KeyPage::kKeyList; ++i) Key(*dlg, VK_TAB);
  Key(*dlg, VK_DOWN);  // a button that may be given another function
  for (int i = 0; i < 40 && FocusId(*dlg) != ui::KeyPage::kComboOpen; ++i) Key(*dlg, VK_TAB);
  ASSERT_EQ(FocusId(*dlg), ui::KeyPage::kComboOpen);
  Key(*dlg, VK_SPACE);
  ASSERT_TRUE(PageControl(*dlg, DeviceMainDlg::kKeyPage, ui::KeyPage::kComboPanel)->IsVisible());
  for (int i = 0; i < 40 && FocusId(*dlg) != ui::KeyPage::kComboKey; ++i) Key(*dlg, VK_TAB);
  ASSERT_EQ(FocusId(*dlg), ui::KeyPage::kComboKey);
  Key(*dlg, VK_RETURN);
  ASSERT_TRUE(dlg->HasRawInputListener());
  for (const auto& [vk, code] : {std::pair{UINT(VK_TAB), 9}, std::pair{UINT(VK_ESCAPE), 27}}) {
    Key(*dlg, vk);
    EXPECT_EQ(keys->GetCapturedKey(), code);
    EXPECT_EQ(FocusId(*dlg), ui::KeyPage::kComboKey);
    EXPECT_TRUE(dlg->HasRawInputListener());
    EXPECT_TRUE(PageControl(*dlg, DeviceMainDlg::kKeyPage, ui::KeyPage::kComboPanel)->IsVisible());
  }
}

// Check boxes and radio buttons of the mouse settings page by keyboard:
// stored, queued and held by the mouse as their clicks are.
TEST_F(KeyboardTest, BoxesAndRadioButtonsReachTheStoreAndTheMouse) {
  const struct Case {
    const char* name;
    UINT control;
    UINT vk;
    const wchar_t* key;
    int stored;
    int (*onMouse)(const mouseproto::MouseSettings&);
  } cases[] = {
      {"lift-off by Up", ui::PerformancePage::kLift2, VK_UP, L"liftoff_height", 1,
       [](const mouseproto::MouseSettings& m) { return m.liftoff_height; }},
      {"angle snapping by Space", ui::PerformancePage::kSensorSnap, VK_SPACE, L"sensor_flag", 0x04 | 0x10,
       [](const mouseproto::MouseSettings& m) { return int(m.sensor_bit2) ? 0x04 | 0x10 : 0x10; }},
      {"wake on movement by Enter", ui::PerformancePage::kMoveWakeup, VK_RETURN, L"move_wakeup", 1,
       [](const mouseproto::MouseSettings& m) { return m.move_wakeup; }},
  };
  for (const Case& c : cases) {
    bus_->UpdateFirmware(Model(1).mouse, [](mouseproto::MouseState& state) { state.settings = state.factory; });
    auto dlg = OpenByReceiverOnTab(5);
    for (const auto& [key, value] : {std::pair{L"liftoff_height", 2}, std::pair{L"sensor_flag", 0x10},
                                     std::pair{L"move_wakeup", 0}}) {
      dlg->Store().SetConfigInt(dlg->GetCurrentProfile(), key, value);
    }
    dynamic_cast<ui::PerformancePage*>(dlg->GetDevicePage(DeviceMainDlg::kPerformancePage))->RefreshDPI();
    for (int i = 0; i < 40 && FocusId(*dlg) != c.control; ++i) Key(*dlg, VK_TAB);
    ASSERT_EQ(FocusId(*dlg), c.control) << c.name;
    Key(*dlg, c.vk);
    EXPECT_EQ(dlg->Store().GetConfigInt(dlg->GetCurrentProfile(), c.key), c.stored) << c.name;
    RunJobs(*dlg);
    EXPECT_EQ(c.onMouse(bus_->Firmware(Model(1).mouse).settings), c.stored) << c.name;
  }
}

// The DPI slider by keyboard: each key a whole drag (the stage stored and
// one job queued), reaching the mouse.
TEST_F(KeyboardTest, TheDpiSliderTakesTheKeysAsADrag) {
  auto dlg = OpenByReceiverOnTab(2);
  auto& page = *dynamic_cast<ui::DpiPage*>(dlg->GetDevicePage(DeviceMainDlg::kDpiPage));
  DUI::DPISlider* slider = page.Slider();
  for (int i = 0; i < 40 && FocusId(*dlg) != slider->GetControlID(); ++i) Key(*dlg, VK_TAB);
  ASSERT_EQ(FocusId(*dlg), slider->GetControlID());
  const int stage = page.Stages()->GetSelectItem();
  auto stored = [&] { return dlg->Store().GetConfigInt(dlg->GetCurrentProfile(), ProfileMapping::StageValueKey(stage)); };
  const struct {
    UINT vk;
    int position;  // -1: one above the position before
  } steps[] = {{VK_END, slider->GetMaxProgress()}, {VK_HOME, 0}, {VK_RIGHT, 1}, {VK_UP, 2}, {VK_DOWN, 1},
               {VK_PRIOR, 1 + std::max(1, slider->GetMaxProgress() / 10)}, {VK_NEXT, 1}};
  for (const auto& s : steps) {
    Key(*dlg, s.vk);
    EXPECT_EQ(slider->GetPosition(), s.position) << s.vk;
    EXPECT_EQ(page.Stages()->GetDPIValue(stage), stored()) << s.vk;
    EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiStages}) << s.vk;
    RunJobs(*dlg);
    EXPECT_EQ(bus_->Firmware(Model(1).mouse).settings.DpiValues(
                  bus_->Firmware(Model(1).mouse).identity.sensor_code)[size_t(stage)],
              stored())
        << s.vk;
  }
}

}  // namespace
}  // namespace ui_test
