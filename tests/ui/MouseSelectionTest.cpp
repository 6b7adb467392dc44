// Picking one mouse after another in the main window, on the headless window
// system against the simulated mice (virtual clock): each mouse is read once
// in a run and its own values, report rates, tabs and profiles are shown; a
// mouse that missed writes gets its profile written back instead of read; a
// model without the last tab opens on its first; a device change closes what
// was open for the mouse before; a factory restore leaves the store, the pages
// and the mouse agreeing; the key page's selectors show exactly the button's
// function.

#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "device/ButtonCodes.h"
#include "device/DpiCodec.h"
#include "device/ProfileMapping.h"
#include "platform/window/Headless.h"
#include "platform/window/Window.h"
#include "toolkit/controls/BatteryCtrl.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/controls/ReporteCtrl.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MComboBox2.h"
#include "toolkit/core/MButton2.h"
#include "toolkit/core/MenuWnd.h"
#include "toolkit/core/Notify.h"
#include "ui/ShowMessage.h"
#include "ui/dialogs/MousePaletteDlg.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/DpiPage.h"
#include "ui/pages/KeyPage.h"
#include "ui/pages/PerformancePage.h"

namespace ui_test {
namespace {

using ui::DeviceMainDlg;

// Tab indexes in the main window's tab strip as the tests below use them: 4 opens the lights page,
// 5 the performance page and 1 the key page.
constexpr int kLightingTab = 4;
constexpr int kPerformanceTab = 5;
constexpr int kKeyTab = 1;

class MouseSelectionTest : public MainWindowTest {
 protected:
  // Every mouse by its cable only: no receiver answers for it.
  void CableOnly() {
    // A negative receiver_plug means the model has no receiver, so there is nothing to unplug and
    // only the cable is left to answer.
    for (const SimulatedModel& m : mice_) {
      if (m.receiver_plug >= 0) bus_->Unplug(m.receiver_plug);
    }
  }
  // The message-box hook answers 1 to every prompt, so no question can stop the headless run.
  // Messages are pumped and the queued jobs run before returning, so the reads made at start-up
  // are already done when a test begins.
  std::unique_ptr<DeviceMainDlg> Opened() {
    auto dlg = OpenWindow();
    platform::SetActiveWindow(dlg->GetSafeHwnd());
    dlg->SetMessageBox([](const wchar_t*, HWND, const wchar_t*, int) { return 1; });
    Pump();
    RunJobs(*dlg);
    return dlg;
  }
  // Pick only queues the work for the new mouse. RunJobs carries it out against the simulated bus
  // before the type is checked, so later checks see what was read or written.
  void PickAndRead(DeviceMainDlg& dlg, int type) {
    Pick(dlg, type);
    RunJobs(dlg);
    ASSERT_EQ(dlg.GetCurrentDeviceType(), type);
  }
  // Counts the requests recorded on the model's cable and receiver plugs whose second byte equals
  // command. Requests shorter than two bytes and absent plugs (negative) are skipped. The tests
  // below treat 0x12 as the read and 0x06 as the write-back.
  int Commands(int type, uint8_t command) const {
    int n = 0;
    const SimulatedModel& m = Model(type);
    for (int plug : {m.cable_plug, m.receiver_plug}) {
      if (plug < 0) continue;
      for (const auto& r : bus_->Requests(plug)) n += r.size() > 1 && r[1] == command ? 1 : 0;
    }
    return n;
  }
  // What the simulated mouse actually holds, as opposed to what the window stored for it.
  mouseproto::MouseState Mouse(int type) const { return bus_->Firmware(Model(type).mouse); }
  // Reads key from the store for the profile that is current at the time of the call.
  static int Stored(DeviceMainDlg& dlg, const wchar_t* key) { return dlg.Store().GetConfigInt(dlg.GetCurrentProfile(), key); }
  static ui::DpiPage& Dpi(DeviceMainDlg& dlg) {
    return *dynamic_cast<ui::DpiPage*>(dlg.GetDevicePage(DeviceMainDlg::kDpiPage));
  }
  static ui::PerformancePage& Performance(DeviceMainDlg& dlg) {
    return *dynamic_cast<ui::PerformancePage*>(dlg.GetDevicePage(DeviceMainDlg::kPerformancePage));
  }
  // Number of report-rate choices for an info max-rate byte: 0x40 gives 7, 0x20 gives 6, 0x10
  // gives 5, and any other value, 0x00 included, gives 4.
  static int Choices(int maxRate) { return maxRate == 0x40 ? 7 : maxRate == 0x20 ? 6 : maxRate == 0x10 ? 5 : 4; }
  // A catalog mode of 1 for the type counts as a receiver here; the battery check below relies on
  // it.
  bool HasReceiver(DeviceMainDlg& dlg, int type) const {
    for (const CatalogEntry& mode : dlg.GetCatalog().modes) {
      if (mode.device_type == type && mode.mode == 1) return true;
    }
    return false;
  }
  // The virtual clock is moved past the save notice's show time plus 500 ms first, so a notice
  // left by an earlier change is gone and cannot take the click. Messages are pumped after each
  // injected event so that each one is handled in order.
  void ClickAt(DeviceMainDlg& dlg, DUI::CPoint p) {
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 500);
    Pump();
    platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), p.x, p.y);
    Pump();
    platform::headless::InjectClick(dlg.GetSafeHwnd(), p.x, p.y);
    Pump();
  }
};

// --- Reading, write-back and the pages ------------------------------------------------

TEST_F(MouseSelectionTest, EachCableMouseIsReadOnceAndShownAsItself) {
  // With receivers unplugged, every read and write for a mouse goes over its cable, which is the
  // plug Commands counts.
  CableOnly();
  auto dlg = Opened();
  const std::vector<SimulatedModel> mice = mice_;
  // At least three models, so each pick switches between different mice and not merely back and
  // forth between two.
  ASSERT_GE(mice.size(), 3u);
  // The second round picks every mouse again. It must still show that mouse's own values, and the
  // final count proves that it did so without reading again.
  for (int round = 0; round < 2; ++round) {
    for (const SimulatedModel& m : mice) {
      const int type = m.device_type;
      SCOPED_TRACE(::testing::Message() << "device type " << type << ", round " << round);
      PickAndRead(*dlg, type);
      const mouseproto::MouseState mouse = Mouse(type);
      // The worker's sequences must record the type as read, which is what lets the second round
      // skip the read.
      EXPECT_TRUE(dlg->Worker().Sequences().WasRead(type));
      // Its own database, with its profiles and the mouse's values.
      std::vector<ProfileRecord> profiles;
      dlg->Store().ListProfiles(profiles);
      EXPECT_FALSE(profiles.empty());
      EXPECT_EQ(Stored(*dlg, L"report_rate"), mouse.settings.report_rate);
      const auto values = mouse.settings.DpiValues(mouse.identity.sensor_code);
      // Six DPI stages are stored per profile, each as a value and a colour key, and each must
      // match the firmware's stage.
      for (int stage = 0; stage < 6; ++stage) {
        EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(stage).c_str()), values[size_t(stage)]) << stage;
        EXPECT_EQ(Stored(*dlg, ProfileMapping::StageColourKey(stage).c_str()), mouse.settings.dpi_rgb[size_t(stage)])
            << stage;
      }
      // Its own sensor, stages, report rates and the rate it holds.
      EXPECT_EQ(Dpi(*dlg).Row().sensor_code, mouse.identity.sensor_code);
      // Only as many stages as the DPI control lists are compared.
      for (int stage = 0; stage < Dpi(*dlg).Stages()->GetItemCount(); ++stage) {
        EXPECT_EQ(Dpi(*dlg).Stages()->GetDPIValue(stage), values[size_t(stage)]) << stage;
      }
      EXPECT_EQ(Performance(*dlg).ReportRateChoices(), Choices(mouse.identity.max_rate));
      DUI::ReporteCtrl* rates = Performance(*dlg).Rates();
      // The rate control lists seven items only for a mouse with seven choices. Mice with five or
      // six choices still show the four-item list.
      EXPECT_EQ(rates->GetItemCount(), Choices(mouse.identity.max_rate) == 7 ? 7 : 4);
      // The selected item's key value is the report-rate code itself, compared directly with the
      // firmware's field.
      EXPECT_EQ(rates->GetItemKeyValue(rates->GetSelectItem()), mouse.settings.report_rate);
      // Its own caption: a battery only for a mouse with a receiver.
      EXPECT_EQ(dlg->GetControl(DeviceMainDlg::kBattery)->IsVisible() != 0, HasReceiver(*dlg, type));
      // "Lights off when idle" only with lights.
      EXPECT_EQ(Performance(*dlg).Control(ui::PerformancePage::kMoveCloseLight)->IsVisible() != 0, dlg->GetLighting());
    }
  }
  // Read once each, though picked twice.
  for (const SimulatedModel& m : mice) EXPECT_EQ(Commands(m.device_type, 0x12), 1) << "device type " << m.device_type;
}

TEST_F(MouseSelectionTest, AnEditAfterAPickReachesThatMouseWithItsOwnColours) {
  CableOnly();
  auto dlg = Opened();
  PickAndRead(*dlg, 2);
  const mouseproto::MouseState before = Mouse(2);
  const mouseproto::MouseState other = Mouse(1);
  // The edit is made in the store; the two jobs queued next send what the store holds to the
  // picked mouse.
  dlg->Store().SetConfigInt(dlg->GetCurrentProfile(), ProfileMapping::StageValueKey(1), 1500);
  dlg->AppendJob(DeviceWorker::kJobDpiStages);
  dlg->AppendJob(DeviceWorker::kJobDpiColours);
  RunJobs(*dlg);
  const mouseproto::MouseState after = Mouse(2);
  EXPECT_EQ(after.settings.DpiValues(after.identity.sensor_code)[1], 1500);
  // Only stage 1's value was changed, so the colour job must send the same six colours that the
  // mouse already had.
  EXPECT_EQ(after.settings.dpi_rgb, before.settings.dpi_rgb) << "the colours went out as something else";
  // Mouse 1's raw DPI data is unchanged, so the jobs reached only the picked mouse.
  EXPECT_EQ(Mouse(1).settings.dpi_raw, other.settings.dpi_raw);
}

TEST_F(MouseSelectionTest, AMouseThatMissedAWriteIsWrittenBackNotRead) {
  CableOnly();
  auto dlg = Opened();
  PickAndRead(*dlg, 2);
  // The value is chosen to differ from the mouse's: 2 if it holds 1, otherwise 1.
  const int lift = Mouse(2).settings.liftoff_height == 1 ? 2 : 1;
  dlg->Store().SetConfigInt(dlg->GetCurrentProfile(), L"liftoff_height", lift);
  // NoReply on the only live plug makes the lift-off write fail, so the mouse keeps its old value
  // while the store has the new one.
  bus_->InjectFault(Model(2).cable_plug, SimulatedHid::Fault::NoReply);
  dlg->AppendJob(DeviceWorker::kJobLiftOff);
  RunJobs(*dlg);
  ASSERT_NE(Mouse(2).settings.liftoff_height, lift);
  // The failed write is kept as unsent for type 2; the return pick below depends on it.
  ASSERT_TRUE(dlg->Worker().Sequences().HasUnsentWrites(2));

  PickAndRead(*dlg, 1);
  // The record is cleared after switching away, so the counts below cover only the return to type
  // 2.
  bus_->ClearRecord();
  PickAndRead(*dlg, 2);
  // A mouse with unsent writes is written back (0x06) and not read (0x12). A read would have
  // replaced the stored value with the mouse's old one.
  EXPECT_EQ(Commands(2, 0x12), 0) << "read instead of written";
  EXPECT_GE(Commands(2, 0x06), 1);
  EXPECT_EQ(Mouse(2).settings.liftoff_height, lift);
  EXPECT_EQ(Stored(*dlg, L"liftoff_height"), lift);
  // Once the write-back succeeds, nothing is left unsent for the type.
  EXPECT_FALSE(dlg->Worker().Sequences().HasUnsentWrites(2));
}

TEST_F(MouseSelectionTest, AModelWithoutTheLastTabOpensOnItsFirst) {
  auto dlg = Opened();
  PickAndRead(*dlg, 1);
  ASSERT_TRUE(dlg->GetLighting());
  // Type 1 has lights, so the lighting tab exists. Selecting it makes it the last tab the window
  // remembers.
  dlg->GetTabs()->SetSelectItem(kLightingTab);
  Pump();
  ASSERT_EQ(dlg->GetLastTabIndex(), kLightingTab);
  // Type 2 has no lights, so the remembered lighting tab cannot be shown for it.
  PickAndRead(*dlg, 2);
  ASSERT_FALSE(dlg->GetLighting());
  EXPECT_TRUE(dlg->GetTabs()->IsVisible());
  // The tab strip stays, and the selection falls to the key tab instead of the home page.
  EXPECT_EQ(dlg->GetTabs()->GetSelectItem(), kKeyTab);
  EXPECT_NE(dlg->GetLastTabId(), 1);
  EXPECT_FALSE(dlg->GetPage(DeviceMainDlg::kHomePage)->IsVisible());
  EXPECT_TRUE(dlg->GetPage(DeviceMainDlg::kKeyPage)->IsVisible());
  // Back on the model with lights, the key page stays: it was the last one
  // the user saw.
  PickAndRead(*dlg, 1);
  // The fallback becomes the new last tab, so type 1 does not reopen on lights.
  EXPECT_EQ(dlg->GetTabs()->GetSelectItem(), kKeyTab);
}

// --- Pop-ups ---------------------------------------------------------------------------

TEST_F(MouseSelectionTest, ClosePopupsClosesEveryKindOfPopup) {
  auto dlg = Opened();
  PickAndRead(*dlg, 1);
  const HWND owner = dlg->GetSafeHwnd();
  // A message box: closed without an answer, so a question cannot be agreed to.
  dlg->PostTask([&] { dlg->ClosePopups(); });
  // A return of 0 matches no button's answer, so a forced close never reads as a yes.
  EXPECT_EQ(ui::ShowMessage(L"Restore defaults?", owner, L"Question", 4), 0);
  EXPECT_EQ(platform::FindWindow(L"MessageBox"), nullptr);
  // The colour dialog: no colour.
  dlg->PostTask([&] { dlg->ClosePopups(); });
  // The same posted close ends the colour dialog's loop with no colour.
  EXPECT_FALSE(ui::MousePaletteDlg::Pick(owner, 0x123456).has_value());
  // A menu.
  DUI::MenuWnd menu(dlg.get());
  ASSERT_TRUE(menu.Create(owner, DUI::CPoint(300, 300), WM_USER + 1, 150));
  menu.AddMenu(L"Import", 1);
  menu.ShowWindow(SW_SHOW);
  Pump();
  const HWND menuWindow = menu.GetSafeHwnd();
  ASSERT_TRUE(platform::IsWindowVisible(menuWindow));
  dlg->ClosePopups();
  Pump();
  // Either outcome passes: the menu window destroyed, or still existing but hidden.
  EXPECT_FALSE(platform::IsWindow(menuWindow) && platform::IsWindowVisible(menuWindow));
  // A drop-down list: the performance page's sleep time.
  dlg->GetTabs()->SetSelectItem(kPerformanceTab);
  Pump();
  auto* sleep = dynamic_cast<DUI::MComboBox*>(Performance(*dlg).Control(ui::PerformancePage::kSleep));
  ASSERT_NE(sleep, nullptr);
  ClickAt(*dlg, sleep->GetRect().CenterPoint());
  ASSERT_TRUE(sleep->IsDropDownOpen());
  dlg->ClosePopups();
  Pump();
  EXPECT_FALSE(sleep->IsDropDownOpen());
  // The save notice.
  ASSERT_EQ(dlg->GetShowSaveTips(), 1);
  dlg->ShowSaveWait();
  Pump();
  ASSERT_TRUE(dlg->GetSaveWait()->IsWindowVisible());
  dlg->ClosePopups();
  Pump();
  EXPECT_FALSE(dlg->GetSaveWait()->IsWindowVisible());
  // The window itself stays.
  EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(MouseSelectionTest, PickingAnotherMouseClosesWhatWasOpenForTheFirst) {
  auto dlg = Opened();
  PickAndRead(*dlg, 1);
  dlg->ShowSaveWait();
  Pump();
  ASSERT_TRUE(dlg->GetSaveWait()->IsWindowVisible());
  // The notice lies over the home page's list: the pick comes as the list's
  // notification, as the arrows and a click give it.
  dlg->GetTabs()->SetSelectItem(0);
  Pump();
  dlg->GetDeviceList()->SetSelectDevice(2);
  // The list's selection is set, then its CN_CLICK is delivered by hand, taking the same path as
  // the arrow keys and a click.
  dlg->OnMessage(DeviceMainDlg::kDeviceList, DUI::CN_CLICK, 0, 0);
  Pump();
  ASSERT_EQ(dlg->GetCurrentDeviceType(), 2);
  // Switching mice closed the notice opened for type 1.
  EXPECT_FALSE(dlg->GetSaveWait()->IsWindowVisible());
}

// --- Factory restore --------------------------------------------------------------------

TEST_F(MouseSelectionTest, AFactoryRestoreLeavesStorePagesAndMouseAgreeing) {
  CableOnly();
  auto dlg = Opened();
  PickAndRead(*dlg, 1);
  // Clears the types recorded as read before the restore job is queued.
  dlg->Worker().Sequences().ClearReadTypes();
  dlg->AppendJob(DeviceWorker::kJobFactoryRestore);
  RunJobs(*dlg);
  // Expected values come from the firmware after the restore, so the test holds whatever factory
  // values the simulated mouse has.
  const mouseproto::MouseSettings mouse = Mouse(1).settings;
  EXPECT_EQ(Stored(*dlg, L"report_rate"), mouse.report_rate);
  EXPECT_EQ(Stored(*dlg, L"sleep_light"), mouse.sleep_light);
  EXPECT_EQ(Stored(*dlg, L"move_wakeup"), mouse.move_wakeup);
  EXPECT_EQ(Stored(*dlg, L"move_closelight"), mouse.move_closelight);
  EXPECT_EQ(Stored(*dlg, L"liftoff_height"), mouse.liftoff_height);
  const auto values = mouse.DpiValues(Mouse(1).identity.sensor_code);
  for (int stage = 0; stage < 6; ++stage) {
    EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(stage).c_str()), values[size_t(stage)]) << stage;
    EXPECT_EQ(Stored(*dlg, ProfileMapping::StageColourKey(stage).c_str()), mouse.dpi_rgb[size_t(stage)]) << stage;
  }
  ui::PerformancePage& page = Performance(*dlg);
  DUI::ReporteCtrl* rates = page.Rates();
  EXPECT_EQ(rates->GetItemKeyValue(rates->GetSelectItem()), mouse.report_rate);
  // The pages must reload after the restore as well: the sleep combo's data, the wake checkbox
  // and, below, the DPI stages.
  EXPECT_EQ(dynamic_cast<DUI::MComboBox*>(page.Control(ui::PerformancePage::kSleep))->GetCurData(), mouse.sleep_light);
  EXPECT_EQ(dynamic_cast<DUI::CCheckButton*>(page.Control(ui::PerformancePage::kMoveWakeup))->GetCheck(),
            mouse.move_wakeup);
  for (int stage = 0; stage < Dpi(*dlg).Stages()->GetItemCount(); ++stage) {
    EXPECT_EQ(Dpi(*dlg).Stages()->GetDPIValue(stage), values[size_t(stage)]) << stage;
  }
}

TEST_F(MouseSelectionTest, TheFirstStartStoresTheWakeOnMovementTheMouseHas) {
  CableOnly();
  // Each pass first sets the firmware's wake-on-movement, then opens with fresh user folders.
  for (int wake : {0, 1}) {
    bus_->UpdateFirmware(Model(1).mouse, [&](mouseproto::MouseState& s) { s.settings.move_wakeup = wake; });
    // home is declared before dlg, so each pass closes the window before the fresh folders go. A
    // first start has no stored profile and must take the mouse's value.
    testenv::FreshUserFolders home;
    auto dlg = Opened();
    PickAndRead(*dlg, 1);
    EXPECT_EQ(Stored(*dlg, L"move_wakeup"), wake);
    EXPECT_EQ(dynamic_cast<DUI::CCheckButton*>(Performance(*dlg).Control(ui::PerformancePage::kMoveWakeup))->GetCheck(),
              wake);
  }
}

// --- The key page's selectors ---------------------------------------------------------

TEST_F(MouseSelectionTest, EachSelectorShowsExactlyTheButtonsStoredFunction) {
  auto dlg = Opened();
  PickAndRead(*dlg, 1);
  auto& keys = *dynamic_cast<ui::KeyPage*>(dlg->GetDevicePage(DeviceMainDlg::kKeyPage));
  // A nonzero current key is needed for the records written below to target a real button.
  const int key = keys.GetCurrentKey();
  ASSERT_NE(key, 0);
  const DUI::UINT boxes[] = {ui::KeyPage::kMouseBox, ui::KeyPage::kMediaBox, ui::KeyPage::kMacroBox,
                             ui::KeyPage::kSystemBox, ui::KeyPage::kDpiBox, ui::KeyPage::kSpecialBox};
  // Collects every function box that is checked, then the combo, rapid-fire and disable buttons
  // that are checked. A control that is not an MButton2 is skipped.
  const auto marked = [&] {
    std::vector<DUI::UINT> ids;
    for (DUI::UINT id : boxes) {
      if (keys.Box(id)->GetCheck()) ids.push_back(id);
    }
    for (DUI::UINT id : {ui::KeyPage::kComboOpen, ui::KeyPage::kRepeatOpen, ui::KeyPage::kDisable}) {
      DUI::MControl* control = PageControl(*dlg, DeviceMainDlg::kKeyPage, id);
      auto* b = dynamic_cast<DUI::MButton2*>(control);
      if (b != nullptr && b->GetCheck()) ids.push_back(id);
    }
    return ids;
  };
  // Each case gives a stored function and the single selector expected to show it. 0 means none
  // should show, as for the macro 987, which does not exist.
  struct Case {
    const char* name;
    int type, value, value2;
    DUI::UINT marked;
  } cases[] = {
      {"DPI +", mouseproto::kFnDpi, 1, 0, ui::KeyPage::kDpiBox},
      {"key combination", mouseproto::kFnKeyboard, 0x04, 0x01, ui::KeyPage::kComboOpen},
      {"rapid fire", mouseproto::kFnRepeat, 20, 3, ui::KeyPage::kRepeatOpen},
      {"disabled", mouseproto::kFnDisabled, 1, 0, ui::KeyPage::kDisable},
      {"a deleted macro", mouseproto::kFnMacro, 987, 0, 0},
  };
  // Each case overwrites the same key's record in the current profile, then refreshes the page.
  for (const Case& c : cases) {
    KeyRecord record;
    record.profile = dlg->GetCurrentProfile();
    record.key_code = key;
    record.layout_value = key;
    record.macro_type = c.type;
    record.macro_value = c.value;
    record.macro_value2 = c.value2;
    record.macro_desc = L"x";
    // A positive result from SaveKeyRecord is taken as a successful save.
    ASSERT_GT(dlg->Store().SaveKeyRecord(record), 0) << c.name;
    keys.RefreshKeyPage();
    ASSERT_EQ(keys.GetCurrentKey(), key);
    // Exactly one selector is marked, or none at all for the deleted macro.
    EXPECT_EQ(marked(), c.marked ? std::vector<DUI::UINT>{c.marked} : std::vector<DUI::UINT>{}) << c.name;
    // No other selector shows a choice of its own.
    for (DUI::UINT id : boxes) {
      if (id != c.marked) {
        EXPECT_EQ(keys.Box(id)->GetCurSel(), -1) << c.name << ": box " << id;
      }
    }
  }
}

}  // namespace
}  // namespace ui_test
