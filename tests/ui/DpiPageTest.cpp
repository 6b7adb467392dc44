// The DPI page in the main window against the simulated mice (virtual
// clock): the stages shown after a connect, typed values snapped to the
// sensor and sent, selection of the shown stage, the stage count, a slider
// drag, the colour dialog and the model's defaults.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "device/DpiCodec.h"
#include "device/ProfileMapping.h"
#include "device/simulator/MouseState.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/controls/DPISlider.h"
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Notify.h"
#include "ui/pages/DpiPage.h"
#include "ui/dialogs/SaveWaitDlg.h"

namespace ui_test {
namespace {

using ui::DpiPage;

// Position of the DPI page in the main window's tab strip, where item 0 is the home page;
// OpenOnDpiTab selects the tab by this index.
constexpr int kDpiTabIndex = 2;

// Adds to MainWindowTest (simulated bus, mice, Open, Pick, RunJobs) a fresh settings-database
// folder for each case, plus helpers that reach the DPI page's controls and click them through the
// headless window system.
class DpiPageTest : public MainWindowTest {
 protected:
  // Each case starts from databases of its own, as a first start does.
  void SetUp() override {
    // The base set-up runs first, so the bus and the simulated mice exist before the store is
    // pointed anywhere.
    MainWindowTest::SetUp();
    // The store is a singleton shared by every window, so each case points it at its own empty
    // folder; the profile values that Stored reads then start as on a first start.
    SettingsStore::GetInstance().SetDatabaseFolder(databases_.Path());
  }
  // Closes the singleton's database, so the next case's SetUp can open it again in a new folder.
  void TearDown() override { SettingsStore::GetInstance().CloseDatabase(); }

  // Gives the mouse of the device type another sensor, keeping its stages.
  void UseSensor(int type, int sensor) {
    // Edits the simulated mouse's firmware state in place; the window only sees the change when it
    // next reads the mouse.
    bus_->UpdateFirmware(Model(type).mouse, [sensor](mouseproto::MouseState& state) {
      // The stage values are keyed by sensor code, so they are read under the old code before it
      // changes.
      const std::array<int, 6> values = state.settings.DpiValues(state.identity.sensor_code);
      state.identity.sensor_code = sensor;
      // Writing the same six values under the new code keeps the stages, while the page picks
      // another row of the sensor table on the next connect.
      state.settings.SetDpiValues(sensor, values);
    });
  }

  // The window with the mouse of the type picked and its DPI tab shown, its
  // settings read. The mice are reached through their receivers (every
  // cable unplugged), so picking one reads it.
  std::unique_ptr<DeviceMainDlg> OpenOnDpiTab(int type) {
    // With the cables gone, each mouse is reached only through its receiver, so the Pick below
    // queues a reload that reads the mouse.
    for (const SimulatedModel& m : mice_) {
      if (m.cable_plug >= 0) bus_->Unplug(m.cable_plug);
    }
    auto dlg = Open(1);
    // The first RunJobs runs the start job's scan, so the list holds the mice before one is
    // picked.
    RunJobs(*dlg);
    Pick(*dlg, type);
    // The second RunJobs runs the reload queued by the pick, so the page shows the mouse's own
    // settings.
    RunJobs(*dlg);
    EXPECT_EQ(dlg->GetCurrentDeviceType(), type);
    // Pump delivers the tab change, so the DPI page is shown before the caller clicks on it.
    dlg->GetTabs()->SetSelectItem(kDpiTabIndex);
    Pump();
    return dlg;
  }

  // A fixture member, so every case gets its own folder.
  testenv::TempDir databases_;

  static DpiPage& Page(DeviceMainDlg& dlg) {
    // Casts the device page at kDpiPage to DpiPage for its stage list, slider, count box and row
    // accessors.
    return *dynamic_cast<DpiPage*>(dlg.GetDevicePage(DeviceMainDlg::kDpiPage));
  }
  static int Stored(DeviceMainDlg& dlg, const std::wstring& key) {
    // Reads from the profile currently selected, which is where the page writes each change.
    return dlg.Store().GetConfigInt(dlg.GetCurrentProfile(), key);
  }
  std::array<int, 6> MouseStages(int type) const {
    // Reads the mouse's firmware rather than the page, under the sensor code the firmware
    // currently holds.
    const mouseproto::MouseState state = bus_->Firmware(Model(type).mouse);
    return state.settings.DpiValues(state.identity.sensor_code);
  }

  // Each click comes after the saving notice of the change before has gone
  // (it stands over the middle of the window for two seconds).
  static void Click(DeviceMainDlg& dlg, DUI::CPoint p) {
    const HWND hwnd = dlg.GetSafeHwnd();
    // Moves the virtual clock past the notice's showing time, so the point is no longer covered
    // when the click lands.
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 500);
    Pump();
    // The move comes first, each step pumped, so the control under the point has the hover before
    // the button goes down.
    platform::headless::InjectMouseMove(hwnd, p.x, p.y);
    Pump();
    platform::headless::InjectButton(hwnd, platform::headless::Button::Left, true, p.x, p.y);
    Pump();
    platform::headless::InjectButton(hwnd, platform::headless::Button::Left, false, p.x, p.y);
    Pump();
  }
  // Points of a stage card: its colour swatch, its value, and below both.
  static DUI::CPoint OnSwatch(DpiPage& page, int stage) {
    const DUI::CRect r = page.Stages()->GetItemRect(stage);
    // 20 px in from the card's top-left corner, where the swatch lies; a click there opens the
    // colour picker.
    return {r.left + 20, r.top + 20};
  }
  static DUI::CPoint OnValue(DpiPage& page, int stage) { return page.Stages()->GetValueRect(stage).CenterPoint(); }
  static DUI::CPoint OnCard(DpiPage& page, int stage) {
    const DUI::CRect r = page.Stages()->GetItemRect(stage);
    // Near the bottom-left of the card, clear of the swatch and the value, so the click only
    // selects the stage.
    return {r.left + 10, r.bottom - 8};
  }

  // Types text into the stage's value and closes the editor with Enter.
  static void TypeValue(DeviceMainDlg& dlg, int stage, const std::wstring& text) {
    DpiPage& page = Page(dlg);
    Click(dlg, OnValue(page, stage));
    // A click on the value opens the editor; the assertions confirm that it opened and that Enter
    // closed it.
    ASSERT_TRUE(page.Stages()->IsEditing());
    platform::headless::InjectText(text);
    platform::headless::InjectKeyPress(VK_RETURN);
    Pump();
    ASSERT_FALSE(page.Stages()->IsEditing());
  }
};

TEST_F(DpiPageTest, AConnectShowsTheMouseStagesAndPlacesTheSlider) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const mouseproto::MouseState mouse = bus_->Firmware(Model(1).mouse);
  // Row is the sensor-table row chosen by the mouse's sensor code; every snapped value and slider
  // position below depends on it.
  ASSERT_EQ(page.Row().sensor_code, mouse.identity.sensor_code);
  ASSERT_EQ(page.Stages()->GetItemCount(), mouse.settings.dpi_count);
  const std::array<int, 6> values = MouseStages(1);
  for (int stage = 0; stage < mouse.settings.dpi_count; ++stage) {
    EXPECT_EQ(page.Stages()->GetDPIValue(stage), values[size_t(stage)]) << "stage " << stage;
    EXPECT_EQ(page.Stages()->GetDPIColorValue(stage), mouse.settings.dpi_rgb[size_t(stage)]) << "stage " << stage;
  }
  const int selected = mouse.settings.dpi_index;
  EXPECT_EQ(page.Stages()->GetSelectItem(), selected);
  // The slider has no value of its own: its position is derived from the selected stage's DPI
  // through the row.
  EXPECT_EQ(page.Slider()->GetProgress(), mouseproto::SliderProgressForDpi(page.Row(), values[size_t(selected)]));
  // The count box's current item carries the stage count as its data.
  EXPECT_EQ(page.StageCount()->GetCurData(), mouse.settings.dpi_count);
}

// The value shown, the one stored and the one the mouse holds are the same.
TEST_F(DpiPageTest, ATypedValueIsSnappedStoredAndSentOnce) {
  const struct Case {
    const char* name;
    int sensor;  // 99 is no sensor of the table: the default row
    const wchar_t* typed;
    int shown;
  } cases[] = {
      {"default sensor, above the range", 99, L"26049", 26000},
      {"default sensor, below the range", 99, L"30", 50},
      {"default sensor, off the grid", 99, L"1234", 1250},
      {"sensor 37, coarse grid above 5000", 37, L"7500", 7500},
      {"sensor 37, nearer the lower coarse step", 37, L"7200", 7000},
      {"sensor 37, fine grid below 5000", 37, L"4321", 4300},
      // Sensor 17 holds 50 steps to 10000, 100 steps to 12000, then 1000
      // steps up to the slider's 24000.
      {"sensor 17, the 100 grid above 10000", 17, L"10050", 10000},
      {"sensor 17, between 12000 and 13000", 17, L"12345", 12000},
      {"sensor 17, nearer 13000", 17, L"12600", 13000},
      {"sensor 17, the slider's maximum", 17, L"25000", 24000},
  };
  // One stage is used for every case; the firmware state, including the sensor, carries over from
  // one case to the next.
  constexpr int kStage = 2;
  for (const Case& c : cases) {
    // The sensor changes before the window opens, so the connect reads the new row. For example,
    // on sensor 17, 12345 is 345 above 12000 and 655 below 13000, so it snaps to 12000.
    UseSensor(1, c.sensor);
    auto dlg = OpenOnDpiTab(1);
    DpiPage& page = Page(*dlg);
    ASSERT_EQ(page.Row().sensor_code, c.sensor) << c.name;
    TypeValue(*dlg, kStage, c.typed);
    // All of these are checked before any job runs: the page snaps, shows and stores the value at
    // once, then queues a single stages job.
    EXPECT_EQ(page.Stages()->GetDPIValue(kStage), c.shown) << c.name;
    EXPECT_EQ(page.Stages()->GetEditText(), std::to_wstring(c.shown)) << c.name;
    EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(kStage)), c.shown) << c.name;
    EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobDpiStages), 1) << c.name;
    EXPECT_EQ(page.Slider()->GetProgress(), mouseproto::SliderProgressForDpi(page.Row(), c.shown)) << c.name;
    // Only running the queued job writes to the mouse; the next check reads the firmware back.
    RunJobs(*dlg);
    EXPECT_EQ(MouseStages(1)[kStage], c.shown) << c.name;
    // The editor opened on another stage than the shown one: that stage is
    // shown and stored as the selected one, and the mouse selects it too.
    EXPECT_EQ(Stored(*dlg, L"dpi_index"), kStage) << c.name;
    // The same job carries the selected index, so the mouse's dpi_index changes too.
    EXPECT_EQ(bus_->Firmware(Model(1).mouse).settings.dpi_index, kStage) << c.name;
  }
}

TEST_F(DpiPageTest, AnEmptiedOrUnchangedValueKeepsTheStageAndSendsNothing) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const int shown = page.Stages()->GetSelectItem();
  const int before = page.Stages()->GetDPIValue(shown);
  // Two rounds: an emptied value, then the same value retyped.
  for (const std::wstring& typed : {std::wstring(), std::to_wstring(before)}) {
    Click(*dlg, OnValue(page, shown));
    ASSERT_TRUE(page.Stages()->IsEditing());
    // A Backspace comes before the text in both rounds; either way the stage must keep its old
    // value.
    platform::headless::InjectKeyPress(VK_BACK);
    platform::headless::InjectText(typed);
    platform::headless::InjectKeyPress(VK_RETURN);
    Pump();
    // The wide text holds only digits, so the plain narrowing into a char string is fine for the
    // failure message.
    EXPECT_EQ(page.Stages()->GetDPIValue(shown), before) << "typed \"" << std::string(typed.begin(), typed.end()) << "\"";
    EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(shown)), before);
    // An empty queue means that no stages job was queued for either round.
    EXPECT_TRUE(dlg->Worker().Jobs().Empty());
  }
}

TEST_F(DpiPageTest, SelectingAStageQueuesOnlyWhenItIsNotTheShownOne) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const int shown = page.Stages()->GetSelectItem();
  // Opening ran every job, so any job seen later comes from the clicks below.
  ASSERT_TRUE(dlg->Worker().Jobs().Empty());

  // The shown stage again: the index is stored (also over another value) and
  // nothing is sent.
  dlg->Store().SetConfigInt(dlg->GetCurrentProfile(), L"dpi_index", 5);
  Click(*dlg, OnCard(page, shown));
  EXPECT_EQ(Stored(*dlg, L"dpi_index"), shown);
  EXPECT_TRUE(dlg->Worker().Jobs().Empty());

  // Another stage: stored, shown, and its jobs queued once each.
  const int other = (shown + 3) % page.Stages()->GetItemCount();
  Click(*dlg, OnCard(page, other));
  int reported = -1;
  // ShownStage reports, through its argument, the stage the page treats as shown.
  ASSERT_TRUE(page.ShownStage(reported));
  EXPECT_EQ(reported, other);
  EXPECT_EQ(Stored(*dlg, L"dpi_index"), other);
  // A new stage queues both jobs, stages first and then colours.
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), (std::vector<int>{DeviceWorker::kJobDpiStages, DeviceWorker::kJobDpiColours}));
  EXPECT_EQ(page.Slider()->GetProgress(),
            mouseproto::SliderProgressForDpi(page.Row(), page.Stages()->GetDPIValue(other)));
  // A second change while those wait adds nothing: they send what the
  // profile holds when they run.
  Click(*dlg, OnCard(page, shown));
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), (std::vector<int>{DeviceWorker::kJobDpiStages, DeviceWorker::kJobDpiColours}));
  RunJobs(*dlg);
  // The jobs run after both clicks, so the mouse ends on the shown stage, the value the profile
  // held at that point.
  EXPECT_EQ(bus_->Firmware(Model(1).mouse).settings.dpi_index, shown);
}

TEST_F(DpiPageTest, AStageCountBelowTheSelectedStageSelectsStageZero) {
  const struct Case {
    int selected;
    int count;
    int expected;
  } cases[] = {{4, 3, 0}, {3, 3, 0}, {1, 3, 1}, {5, 1, 0}};
  for (const Case& c : cases) {
    // The count is reset to 6 in every round, because the previous round wrote a smaller count
    // into the firmware.
    bus_->UpdateFirmware(Model(1).mouse, [](mouseproto::MouseState& state) { state.settings.dpi_count = 6; });
    auto dlg = OpenOnDpiTab(1);
    DpiPage& page = Page(*dlg);
    // Selecting the stage and running its jobs makes both the profile and the mouse hold the index
    // before the count changes.
    Click(*dlg, OnCard(page, c.selected));
    RunJobs(*dlg);
    ASSERT_EQ(Stored(*dlg, L"dpi_index"), c.selected);

    DUI::MComboBox* combo = page.StageCount();
    // The item whose data equals the wanted count is selected without the dropdown being opened.
    combo->SetCurSel(combo->FindData(c.count));
    // The click notification goes straight to the page, with the selected item's index as the
    // WPARAM, as a pick from the list would send it.
    dlg->GetPage(DeviceMainDlg::kDpiPage)->OnMessage(DpiPage::kCount, DUI::CN_CLICK, WPARAM(combo->GetCurSel()), 0);
    Pump();
    EXPECT_EQ(Stored(*dlg, L"dpi_count"), c.count) << c.selected << " of " << c.count;
    EXPECT_EQ(page.Stages()->GetItemCount(), c.count);
    // The stages left are 0 to count-1: with index 4 or 3 and a count of 3 the index falls to 0,
    // while index 1 stays.
    EXPECT_EQ(page.Stages()->GetSelectItem(), c.expected);
    EXPECT_EQ(Stored(*dlg, L"dpi_index"), c.expected);
    // A count change queues only the stages job, not the colours.
    EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiStages});
    RunJobs(*dlg);
    const mouseproto::MouseSettings mouse = bus_->Firmware(Model(1).mouse).settings;
    EXPECT_EQ(mouse.dpi_count, c.count);
    EXPECT_EQ(mouse.dpi_index, c.expected);
  }
}

TEST_F(DpiPageTest, ASliderDragStoresEveryStepAndQueuesOneJobOnRelease) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const int stage = page.Stages()->GetSelectItem();
  DUI::DPISlider* slider = page.Slider();
  const DUI::CRect thumb = slider->GetThumbRect();
  const DUI::CRect track = slider->GetTrackRect();
  const int y = thumb.CenterPoint().y;
  // The track's right edge, offset by the slider's left edge, is the x where the drag ends.
  const int right = slider->GetRect().left + track.right;
  const HWND hwnd = dlg->GetSafeHwnd();

  platform::headless::AdvanceTime(1000);
  platform::headless::InjectMouseMove(hwnd, thumb.CenterPoint().x, y);
  platform::headless::InjectButton(hwnd, platform::headless::Button::Left, true, thumb.CenterPoint().x, y);
  Pump();
  std::vector<int> seen;
  // Moves the thumb in 40 px steps, 100 ms of virtual time apart, until it reaches the end of the
  // track.
  for (int x = thumb.CenterPoint().x + 40; x <= right; x += 40) {
    platform::headless::AdvanceTime(100);
    platform::headless::InjectMouseMove(hwnd, x, y);
    Pump();
    // Every step is already in the profile and on the page while the button is still down.
    seen.push_back(Stored(*dlg, ProfileMapping::StageValueKey(stage)));
    EXPECT_EQ(page.Stages()->GetDPIValue(stage), seen.back());
    EXPECT_TRUE(dlg->Worker().Jobs().Empty()) << "queued while the thumb is held";
  }
  // At least three steps were seen, their values never fall, and the last is above the first.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.front(), seen.back());
  // Releasing the button at the track's end leaves the stage at the row's maximum and queues one
  // stages job for the whole drag.
  platform::headless::InjectButton(hwnd, platform::headless::Button::Left, false, right, y);
  Pump();
  EXPECT_EQ(page.Stages()->GetDPIValue(stage), page.Row().max_dpi);
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiStages});
  RunJobs(*dlg);
  EXPECT_EQ(MouseStages(1)[size_t(stage)], page.Row().max_dpi);
}

// A screen reader's value (Value.CurrentValue, run on the window thread)
// is a drag ending there: stored at once, one job, and held by the mouse;
// a value past the end is brought to it; a disabled slider takes none.
TEST_F(DpiPageTest, AReadersValueForTheSliderIsStoredAndSentAsADragIs) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const int stage = page.Stages()->GetSelectItem();
  DUI::DPISlider* slider = page.Slider();
  const int before = Stored(*dlg, ProfileMapping::StageValueKey(stage));
  // The slider's top is its minimum plus its maximum (the last check below relies on this), so
  // this value is the middle of the range.
  const int middle = slider->GetMinProgress() + slider->GetMaxProgress() / 2;
  // SetValue addresses the slider by its accessible serial and returns whether the value was
  // taken.
  ASSERT_TRUE(DUI::AccessibleTree::SetValue(*dlg, slider->GetAccessibleSerial(), middle));
  Pump();
  EXPECT_EQ(slider->GetProgress(), middle);
  const int stored = Stored(*dlg, ProfileMapping::StageValueKey(stage));
  // A new stored value shows that the reader's value went through the page, not only into the
  // slider.
  EXPECT_NE(stored, before);
  EXPECT_EQ(page.Stages()->GetDPIValue(stage), stored);
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiStages});
  RunJobs(*dlg);
  EXPECT_EQ(MouseStages(1)[size_t(stage)], stored);

  // The notice of the first change has to go before the next one.
  platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 500);
  Pump();
  // A value far past the top is brought back to the end of the range, which is the row's maximum
  // DPI.
  ASSERT_TRUE(DUI::AccessibleTree::SetValue(*dlg, slider->GetAccessibleSerial(), 1e9));
  Pump();
  EXPECT_EQ(page.Stages()->GetDPIValue(stage), page.Row().max_dpi);
  EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(stage)), page.Row().max_dpi);
  RunJobs(*dlg);
  EXPECT_EQ(MouseStages(1)[size_t(stage)], page.Row().max_dpi);

  slider->SetEnabled(0);
  // A disabled slider refuses the value, and its progress stays at the top, where the previous
  // value left it.
  EXPECT_FALSE(DUI::AccessibleTree::SetValue(*dlg, slider->GetAccessibleSerial(), middle));
  EXPECT_EQ(slider->GetProgress(), slider->GetMinProgress() + slider->GetMaxProgress());
}

TEST_F(DpiPageTest, TheColourDialogSetsStoresAndSendsAPickedColourOnly) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  const int stage = page.Stages()->GetSelectItem();
  const int before = page.Stages()->GetDPIColorValue(stage);
  // An empty answer stands for a cancelled dialog; the picker is called once per swatch click.
  std::optional<std::uint32_t> answer;
  std::vector<std::uint32_t> offered;
  dlg->SetColourPicker([&](HWND, std::uint32_t colour, DUI::CRect) {
    offered.push_back(colour);
    return answer;
  });

  // Cancelled: nothing changes and nothing is queued.
  Click(*dlg, OnSwatch(page, stage));
  ASSERT_EQ(offered.size(), 1u);
  // The picker is offered the stage's colour converted to ARGB.
  EXPECT_EQ(offered[0], DUI::MRender::ToARGB(COLORREF(before)));
  EXPECT_EQ(page.Stages()->GetDPIColorValue(stage), before);
  EXPECT_EQ(Stored(*dlg, ProfileMapping::StageColourKey(stage)), before);
  EXPECT_TRUE(dlg->Worker().Jobs().Empty());

  // Picked: pure blue is 0x00FF0000 as a stage colour.
  answer = 0xFF0000FFu;
  // The answer is ARGB with blue in the lowest byte; the stage keeps COLORREF order, 0x00BBGGRR,
  // which puts blue's FF in the third byte.
  Click(*dlg, OnSwatch(page, stage));
  EXPECT_EQ(page.Stages()->GetDPIColorValue(stage), 0x00FF0000);
  EXPECT_EQ(Stored(*dlg, ProfileMapping::StageColourKey(stage)), 0x00FF0000);
  // A colour queues only the colours job.
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiColours});
  RunJobs(*dlg);
  EXPECT_EQ(bus_->Firmware(Model(1).mouse).settings.dpi_rgb[size_t(stage)], 0x00FF0000);
}

TEST_F(DpiPageTest, TheDefaultsAreRestoredOnlyWhenConfirmed) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  // The value the message box returns: the first click gets 2, which leaves everything as it is,
  // and the second gets 1, which restores the defaults.
  int answer = 2;
  int asked = 0;
  dlg->SetMessageBox([&](const wchar_t*, HWND, const wchar_t*, int kind) {
    ++asked;
    EXPECT_EQ(kind, 4);
    return answer;
  });
  // Stage 0 is changed first, so restoring the defaults has something to undo.
  TypeValue(*dlg, 0, L"5000");
  RunJobs(*dlg);
  ASSERT_EQ(page.Stages()->GetDPIValue(0), 5000);

  const DUI::CPoint reset = page.ResetButton()->GetRect().CenterPoint();
  Click(*dlg, reset);
  // The question is asked, but a refusal queues nothing.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dlg->Worker().Jobs().Empty());

  answer = 1;
  Click(*dlg, reset);
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiDefaults});
  // The page and the profile only show the defaults after the job has run.
  RunJobs(*dlg);
  // The model description of type 1 starts its stages with 400.
  EXPECT_EQ(page.Stages()->GetDPIValue(0), 400);
  EXPECT_EQ(Stored(*dlg, ProfileMapping::StageValueKey(0)), 400);
  EXPECT_EQ(MouseStages(1)[0], 400);
}

TEST_F(DpiPageTest, TheMouseDpiButtonMovesTheShownStageAndCount) {
  const struct Case {
    const char* name;
    int stage;
    int count;  // 0: the count stays
    int shownCount;
  } cases[] = {
      {"another stage", 4, 0, 6},
      {"fewer stages", 1, 3, 3},
      {"the shown stage again", 1, 0, 3},
  };
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  for (const Case& c : cases) {
    // Simulates the mouse's own DPI button changing the stage, and with a nonzero count the stage
    // count as well.
    bus_->PressDpiButton(Model(1).mouse, c.stage, c.count);
    // The worker thread is not running, so its poll is called here to pick up the mouse's report;
    // Pump then delivers what it relayed to the window.
    dlg->Worker().PollNotifications();
    // The cases run in order on one window: the first keeps the count of 6, the second drops it to
    // 3, and the third repeats stage 1 with those 3 kept.
    Pump();
    int shown = -1, count = -1;
    ASSERT_TRUE(page.ShownStage(shown));
    ASSERT_TRUE(page.ShownStageCount(count));
    EXPECT_EQ(shown, c.stage) << c.name;
    EXPECT_EQ(count, c.shownCount) << c.name;
    EXPECT_EQ(page.Stages()->GetSelectItem(), c.stage) << c.name;
    EXPECT_EQ(page.Stages()->GetItemCount(), c.shownCount) << c.name;
    EXPECT_EQ(page.StageCount()->GetCurData(), c.shownCount) << c.name;
    EXPECT_EQ(page.Slider()->GetProgress(),
              mouseproto::SliderProgressForDpi(page.Row(), page.Stages()->GetDPIValue(c.stage)))
        << c.name;
    EXPECT_EQ(Stored(*dlg, L"dpi_index"), c.stage) << c.name;
    // The mouse made the change: nothing goes back to it.
    EXPECT_TRUE(dlg->Worker().Jobs().Empty()) << c.name;
  }
}

TEST_F(DpiPageTest, TheTextsOfBothPagesFollowTheLanguage) {
  auto dlg = OpenOnDpiTab(1);
  // Each entry ties a control in its container to the text id that it must show.
  const struct Text {
    DUI::UINT container;
    DUI::UINT control;
    int text;
  } texts[] = {
      {DeviceMainDlg::kDpiPage, DpiPage::kCaption, 250},
      {DeviceMainDlg::kDpiPage, DpiPage::kStagesCaption, 251},
      {DeviceMainDlg::kDpiPage, DpiPage::kApply, 254},
      {DeviceMainDlg::kDpiPage, DpiPage::kCountText, 260},
      {DeviceMainDlg::kPerformancePage, 122, 255},
      {DeviceMainDlg::kPerformancePage, 127, 501},
      {DeviceMainDlg::kPerformancePage, 134, 515},
      {DeviceMainDlg::kPerformancePage, 142, 532},
      {DeviceMainDlg::kPerformancePage, 149, 536},
  };
  // The last language is 1033, the one that other cases set back at their end.
  for (int language : {2052, 1058, 1033}) {
    shell::SetLanguage(language);
    // RefreshTexts is called directly, without the message that asks for it.
    dlg->RefreshTexts();
    for (const Text& t : texts) {
      // PageControl finds the control by its id within the container; the cast fails for a missing
      // control or one without a title.
      auto* control = dynamic_cast<DUI::MControlFont*>(PageControl(*dlg, t.container, t.control));
      ASSERT_NE(control, nullptr) << t.control;
      EXPECT_EQ(control->GetTitle(), shell::GetText(t.text)) << language << ", control " << t.control;
    }
  }
}

TEST_F(DpiPageTest, ApplySendsTheStagesAgainOncePerBurst) {
  auto dlg = OpenOnDpiTab(1);
  DpiPage& page = Page(*dlg);
  // The mouse lost its stages (another program changed them).
  bus_->UpdateFirmware(Model(1).mouse, [](mouseproto::MouseState& state) {
    // The firmware's stages change behind the page's back, so only Apply can make the mouse hold
    // the page's values again.
    state.settings.SetDpiValues(state.identity.sensor_code, {100, 200, 300, 400, 500, 600});
  });
  const DUI::CPoint apply = PageControl(*dlg, DeviceMainDlg::kDpiPage, DpiPage::kApply)->GetRect().CenterPoint();
  Click(*dlg, apply);
  // The second click finds the first one's job still queued, so the queue keeps a single stages
  // job.
  Click(*dlg, apply);
  EXPECT_EQ(dlg->Worker().Jobs().Codes(), std::vector<int>{DeviceWorker::kJobDpiStages});
  RunJobs(*dlg);
  for (int stage = 0; stage < page.Stages()->GetItemCount(); ++stage) {
    // After the job runs, the mouse holds the values the page shows, stage by stage.
    EXPECT_EQ(MouseStages(1)[size_t(stage)], page.Stages()->GetDPIValue(stage)) << "stage " << stage;
  }
}

}  // namespace
}  // namespace ui_test
