// The system settings page: the options it reads when built, start with
// the desktop session (the autostart entry) and minimised, the closing
// choice, the factory restore with and without a linked mouse, the
// information boxes and links, the language switched without a restart,
// and the way back.

#include <filesystem>
#include <string>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "platform/autostart/AutostartEntry.h"
#include "shell/AppNames.h"
#include "store/SettingsStore.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/CRadioButton.h"
#include "toolkit/core/ComboWnd.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MText.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/SettingsPage.h"
#include "ui/UpdateNotice.h"

namespace ui_test {
namespace {

using ui::SettingsPage;
namespace fs = std::filesystem;

class SettingsPageTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // Later tests start in English.
    shell::SetLanguage(shell::kLangEnglish);
    MainWindowTest::TearDown();
  }

  // The window with its settings page opened by the caption's button.
  std::unique_ptr<DeviceMainDlg> OpenSettings() {
    // Opens the window for model 1 and makes it active.
    auto dlg = Open(1);
    platform::SetActiveWindow(dlg->GetSafeHwnd());
    // Every message box is recorded in boxes_ as "title|text|kind" and answered with answer_, so a
    // test can both read each box and steer its outcome.
    dlg->SetMessageBox([this](const wchar_t* text, HWND, const wchar_t* title, int kind) {
      boxes_.push_back(std::wstring(title) + L"|" + text + L"|" + std::to_wstring(kind));
      return answer_;
    });
    // The settings page is reached the way a user reaches it, through the caption's button, rather
    // than by switching pages directly.
    ClickAt(*dlg, dlg->GetControl(DeviceMainDlg::kSettings)->GetRect().CenterPoint());
    EXPECT_TRUE(dlg->IsSettingsPageShown());
    return dlg;
  }

  template <typename T>
  static T* Control(DeviceMainDlg& dlg, UINT id) {
    // Gives null when the settings page has no control with that id or when it has another type,
    // because of the dynamic_cast.
    return dynamic_cast<T*>(PageControl(dlg, DeviceMainDlg::kSettingsPage, id));
  }
  static void ClickAt(DeviceMainDlg& dlg, CPoint p) {
    using platform::headless::Button;
    // The virtual clock moves past the save notice's show time plus 100 ms first, so a notice
    // raised by an earlier click has had time to go before this one lands. A pump after each step
    // lets the page handle the move, press and release in order.
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 100);
    Pump();
    platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), p.x, p.y);
    Pump();
    platform::headless::InjectButton(dlg.GetSafeHwnd(), Button::Left, true, p.x, p.y);
    Pump();
    platform::headless::InjectButton(dlg.GetSafeHwnd(), Button::Left, false, p.x, p.y);
    Pump();
  }
  static void Click(DeviceMainDlg& dlg, UINT id) {
    MControl* control = PageControl(dlg, DeviceMainDlg::kSettingsPage, id);
    // Inside a void helper, ASSERT only returns from Click. The visibility check keeps a hidden
    // control's rectangle from being clicked, since that would hit whatever is drawn there.
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsVisible()) << id;
    ClickAt(dlg, control->GetRect().CenterPoint());
  }
  static int Checked(DeviceMainDlg& dlg, UINT id) { return Control<CCheckButton>(dlg, id)->GetCheck(); }
  static std::wstring Stored(const wchar_t* name) {
    std::wstring text;
    // Gives "(none)" when the value cannot be read, so a missing value differs from an empty one.
    return shell::ReadRegistryText(name, text) ? text : L"(none)";
  }
  // The autostart entry file for the application's name; the tests check its existence on disk.
  static fs::path EntryFile() { return platform::AutostartEntry(shell::ApplicationName()).File(); }

  std::vector<std::wstring> boxes_;
  // Defaults to 1, the answer the restore tests treat as yes.
  int answer_ = 1;
};

TEST_F(SettingsPageTest, TickingAndUntickingTheStartLeavesNoEntryAndNoMinimisedStart) {
  auto dlg = OpenSettings();
  // The test needs a resolved entry path and no entry at the start; otherwise the first click
  // would remove the entry instead of creating it.
  ASSERT_FALSE(EntryFile().empty());
  ASSERT_FALSE(fs::exists(EntryFile()));
  EXPECT_EQ(Checked(*dlg, SettingsPage::kAutostart), 0);
  EXPECT_FALSE(Control<MControl>(*dlg, SettingsPage::kStartMinimised)->IsEnabled());

  Click(*dlg, SettingsPage::kAutostart);
  EXPECT_EQ(Checked(*dlg, SettingsPage::kAutostart), 1);
  ASSERT_TRUE(fs::exists(EntryFile()));
  const std::string entry = testenv::ReadFile(EntryFile());
  // The entry must carry an Exec line built from the running executable with " -autorun", ended by
  // a newline.
  const std::string exec = "Exec=" + platform::AutostartEntry::ExecLine(
                                         platform::AutostartEntry::RunningExecutable().string());
  EXPECT_NE(entry.find(exec + "\n"), std::string::npos) << entry;
  EXPECT_NE(exec.find(" -autorun"), std::string::npos);
  EXPECT_TRUE(Control<MControl>(*dlg, SettingsPage::kStartMinimised)->IsEnabled());

  Click(*dlg, SettingsPage::kStartMinimised);
  EXPECT_EQ(Checked(*dlg, SettingsPage::kStartMinimised), 1);
  EXPECT_EQ(Stored(L"autorun_minimize"), L"1");

  // Unticking the start removes the file and also unticks and disables the minimised start,
  // storing "0" for it.
  Click(*dlg, SettingsPage::kAutostart);
  EXPECT_EQ(Checked(*dlg, SettingsPage::kAutostart), 0);
  EXPECT_FALSE(fs::exists(EntryFile()));
  EXPECT_EQ(Checked(*dlg, SettingsPage::kStartMinimised), 0);
  EXPECT_FALSE(Control<MControl>(*dlg, SettingsPage::kStartMinimised)->IsEnabled());
  EXPECT_EQ(Stored(L"autorun_minimize"), L"0");
}

TEST_F(SettingsPageTest, AStartThatCannotBeWrittenLeavesTheBoxUnticked) {
  // A plain file where the autostart folder belongs: no entry can be made.
  const fs::path folder = EntryFile().parent_path();
  // Replaces the autostart folder with a plain file of the same name, so the entry cannot be
  // created inside it.
  fs::remove_all(folder);
  fs::create_directories(folder.parent_path());
  testenv::WriteFile(folder, "not a folder");
  auto dlg = OpenSettings();
  Click(*dlg, SettingsPage::kAutostart);
  // A failed write leaves the box unticked instead of showing a start that does not exist.
  EXPECT_EQ(Checked(*dlg, SettingsPage::kAutostart), 0);
  EXPECT_FALSE(Control<MControl>(*dlg, SettingsPage::kStartMinimised)->IsEnabled());
  EXPECT_TRUE(fs::is_regular_file(folder));
  // Removes the file so later tests can create the folder again.
  fs::remove(folder);
}

TEST_F(SettingsPageTest, TheBuiltPageShowsTheStoredOptions) {
  struct Case {
    bool entry;
    const wchar_t* minimize;  // null: no value
    const wchar_t* exitMode;
    // The expected check state of the start box and minimised box, whether the minimised box is
    // enabled, and the "close to tray" radio; "close exits" is always expected as its opposite.
    int autostart, minimised, minimisedEnabled, toTray;
  } cases[] = {
      {false, nullptr, nullptr, 0, 0, 0, 0},
      {true, L"1", L"1", 1, 1, 1, 1},
      {true, L"0", L"0", 1, 0, 1, 0},
      {true, nullptr, L"2", 1, 0, 1, 0},
      // Start minimised means nothing without the start itself.
      {false, L"1", L"1", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const platform::AutostartEntry entry(shell::ApplicationName());
    if (c.entry) {
      ASSERT_TRUE(entry.Create(platform::AutostartEntry::RunningExecutable()));
    } else {
      ASSERT_TRUE(entry.Remove());
    }
    // A null value is written as an empty string, not deleted.
    shell::WriteRegistryText(L"autorun_minimize", c.minimize != nullptr ? c.minimize : L"");
    shell::WriteRegistryText(L"exit_mode", c.exitMode != nullptr ? c.exitMode : L"");
    auto dlg = Open(1);
    // Labels a failing case by its entry, minimised and tray values.
    const std::string name = std::to_string(c.entry) + "/" + std::to_string(c.minimised) + "/" +
                             std::to_string(c.toTray);
    EXPECT_EQ(Checked(*dlg, SettingsPage::kAutostart), c.autostart) << name;
    EXPECT_EQ(Checked(*dlg, SettingsPage::kStartMinimised), c.minimised) << name;
    EXPECT_EQ(Control<MControl>(*dlg, SettingsPage::kStartMinimised)->IsEnabled(), c.minimisedEnabled) << name;
    // Among the stored closing values, only "1" selects the tray: "0", "2" and an empty value all
    // show "close exits".
    EXPECT_EQ(Checked(*dlg, SettingsPage::kCloseToTray), c.toTray) << name;
    EXPECT_EQ(Checked(*dlg, SettingsPage::kCloseExits), 1 - c.toTray) << name;
  }
  // Removes the entry the cases may have left, for later tests.
  ASSERT_TRUE(platform::AutostartEntry(shell::ApplicationName()).Remove());
}

TEST_F(SettingsPageTest, TheClosingChoiceIsStoredAndFollowed) {
  auto dlg = OpenSettings();
  struct Case {
    UINT radio;
    const wchar_t* stored;
  } cases[] = {{SettingsPage::kCloseToTray, L"1"}, {SettingsPage::kCloseExits, L"0"}, {SettingsPage::kCloseToTray, L"1"}};
  for (const Case& c : cases) {
    Click(*dlg, c.radio);
    EXPECT_EQ(Checked(*dlg, c.radio), 1);
    EXPECT_EQ(Stored(L"exit_mode"), c.stored);
  }
  // Closing now hides the window to the tray instead of quitting.
  host_.quitCodes.clear();
  // With the tray choice stored, the close button asks the host to quit nothing and only hides the
  // window.
  ClickAt(*dlg, dlg->GetControl(DeviceMainDlg::kClose)->GetRect().CenterPoint());
  EXPECT_TRUE(host_.quitCodes.empty());
  EXPECT_FALSE(platform::IsWindowVisible(dlg->GetSafeHwnd()));
}

TEST_F(SettingsPageTest, FactoryRestoreAsksOnlyWithALinkedMouse) {
  // A box without a linked mouse has kind 0, while the restore question has kind 4. An answer of 2
  // to the question queues nothing; an answer of 1 queues one restore job.
  const std::wstring notLinked = shell::GetText(576) + L"|" + shell::GetText(57) + L"|0";
  const std::wstring question = shell::GetText(570) + L"|" + shell::GetText(571) + L"|4";
  struct Case {
    const char* name;
    bool linked;
    int answer;
    UINT button;
    std::wstring box;
    int jobs;
  } cases[] = {
      {"not linked, device area", false, 1, SettingsPage::kDeviceRestore, notLinked, 0},
      {"not linked, program area", false, 1, SettingsPage::kRestore, notLinked, 0},
      {"linked, no", true, 2, SettingsPage::kDeviceRestore, question, 0},
      {"linked, yes", true, 1, SettingsPage::kRestore, question, 1},
  };
  for (const Case& c : cases) {
    auto dlg = OpenSettings();
    // Runs the jobs queued while the window opened, so the count taken next holds only what the
    // click adds.
    RunJobs(*dlg);
    dlg->Session().SetLinked(c.linked);
    boxes_.clear();
    answer_ = c.answer;
    const size_t queued = dlg->Worker().Jobs().Codes().size();
    Click(*dlg, c.button);
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0], c.box) << c.name;
    EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobFactoryRestore), c.jobs) << c.name;
    EXPECT_EQ(dlg->Worker().Jobs().Codes().size(), queued + size_t(c.jobs)) << c.name;
    // The save notice appears only when a restore job was queued.
    EXPECT_EQ(dlg->GetSaveWait() != nullptr, c.jobs == 1) << c.name;
  }
}

TEST_F(SettingsPageTest, ARestoreReadsEveryMouseAgain) {
  for (const SimulatedModel& m : mice_) {
    // Unplugs each simulated mouse that is on a cable plug (a negative plug means none), leaving
    // the bus without those mice.
    if (m.cable_plug >= 0) bus_->Unplug(m.cable_plug);
  }
  // A settings database, so that the pick reads the mouse.
  testenv::FreshUserFolders home;
  // Builds the window with a store whose database folder exists, since the test needs the pick to
  // read the mouse before the restore.
  ASSERT_TRUE(shell::CreateFolderPath(shell::DatabaseFolder()));
  SettingsStore store;
  store.SetDatabaseFolder(shell::DatabaseFolder());
  ui::DeviceMainOptions options = TestOptions();
  options.store = &store;
  auto dlg = std::make_unique<DeviceMainDlg>(options);
  ASSERT_NE(dlg->CreateMain(1), nullptr);
  platform::SetActiveWindow(dlg->GetSafeHwnd());
  Pump();
  RunJobs(*dlg);
  Pick(*dlg, 1);
  RunJobs(*dlg);
  ASSERT_TRUE(dlg->Worker().Sequences().WasRead(1));
  ClickAt(*dlg, dlg->GetControl(DeviceMainDlg::kSettings)->GetRect().CenterPoint());
  dlg->Session().SetLinked(true);
  dlg->SetMessageBox([](const wchar_t*, HWND, const wchar_t*, int) { return 1; });
  Click(*dlg, SettingsPage::kRestore);
  // After the restore, model 1 no longer counts as read, so it is read again on its next use.
  EXPECT_FALSE(dlg->Worker().Sequences().WasRead(1));
  EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobFactoryRestore), 1);
}

std::wstring SoftwareAnswer(const std::wstring& version) {
  std::wstring text = shell::GetText(703);
  // Puts the version in place of the first "%s" in text 703; the find needs that marker in the
  // text.
  return text.replace(text.find(L"%s"), 2, version);
}

TEST_F(SettingsPageTest, UpdateButtonsAndLinks) {
  auto dlg = OpenSettings();
  const Catalog& catalog = dlg->GetCatalog();
  ASSERT_TRUE(dlg->GetFirmwareUrl().empty());
  struct Case {
    UINT button;
    std::wstring box;      // empty: none
    std::wstring address;  // empty: none
  } cases[] = {
      // No mouse: nothing to check, and the box says why.
      {SettingsPage::kCheckUpdate, shell::GetText(552) + L"|" + shell::GetText(57) + L"|0", L""},
      // The program's own version, and where its updates come from.
      {SettingsPage::kSoftwareUpdate, shell::GetText(612) + L"|" + SoftwareAnswer(catalog.version) + L"|0", L""},
      {SettingsPage::kWebsite, L"", catalog.website},
      {SettingsPage::kFeedback, L"", catalog.feedback},
      {SettingsPage::kQuestion, L"", catalog.qa},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    host_.addresses.clear();
    Click(*dlg, c.button);
    // An empty expectation becomes an empty list, so the check also fails when a button shows a
    // box or opens an address it should not.
    const std::vector<std::wstring> box = c.box.empty() ? std::vector<std::wstring>{} : std::vector{c.box};
    const std::vector<std::wstring> address =
        c.address.empty() ? std::vector<std::wstring>{} : std::vector{c.address};
    EXPECT_EQ(boxes_, box) << c.button;
    EXPECT_EQ(host_.addresses, address) << c.button;
  }
  EXPECT_FALSE(catalog.website.empty());

  // The firmware button: enabled by the update check; without a firmware
  // address it says so, with one it opens it.
  EXPECT_FALSE(Control<MControl>(*dlg, SettingsPage::kFirmwareUpdate)->IsEnabled());
  {
    // The update lines enable the firmware button and set the state text. With no firmware address
    // (checked at the start), the button shows box 551/580 and opens nothing.
    ui::UpdateLines lines;
    lines.stateLine = L"v1.07";
    lines.updateButtonEnabled = true;
    dlg->GetDevicePage(DeviceMainDlg::kSettingsPage)->ShowUpdateLines(lines);
  }
  EXPECT_TRUE(Control<MControl>(*dlg, SettingsPage::kFirmwareUpdate)->IsEnabled());
  EXPECT_EQ(Control<MText>(*dlg, SettingsPage::kUpdateState)->GetTitle(), L"v1.07");
  boxes_.clear();
  host_.addresses.clear();
  Click(*dlg, SettingsPage::kFirmwareUpdate);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], shell::GetText(551) + L"|" + shell::GetText(580) + L"|0");
  EXPECT_TRUE(host_.addresses.empty());
}

TEST_F(SettingsPageTest, TheFirmwareButtonOpensTheModelsAddress) {
  auto dlg = Open(1);
  platform::SetActiveWindow(dlg->GetSafeHwnd());
  RunJobs(*dlg);
  // Model 2 has a firmware address, so the button opens it without any box.
  Pick(*dlg, 2);
  ASSERT_FALSE(dlg->GetFirmwareUrl().empty());
  ClickAt(*dlg, dlg->GetControl(DeviceMainDlg::kSettings)->GetRect().CenterPoint());
  ui::UpdateLines lines;
  lines.updateButtonEnabled = true;
  dlg->GetDevicePage(DeviceMainDlg::kSettingsPage)->ShowUpdateLines(lines);
  int boxes = 0;
  // Counts the boxes; each call returns the new count as its answer.
  dlg->SetMessageBox([&](const wchar_t*, HWND, const wchar_t*, int) { return ++boxes; });
  const size_t queued = dlg->Worker().Jobs().Codes().size();
  Click(*dlg, SettingsPage::kFirmwareUpdate);
  EXPECT_EQ(boxes, 0);
  ASSERT_EQ(host_.addresses.size(), 1u);
  EXPECT_EQ(host_.addresses[0], dlg->GetFirmwareUrl());
  // Nothing goes to the mouse.
  EXPECT_EQ(dlg->Worker().Jobs().Codes().size(), queued);
}

TEST(SettingsPageNames, ALanguageWhoseScriptNoFontDrawsIsNamedInLatinScript) {
  struct Case {
    int index;
    bool drawn;
    const wchar_t* name;
  } cases[] = {
      {0, true, L"简体中文"},   {0, false, L"Chinese (Simplified)"},
      {3, true, L"日本語にほんご"}, {3, false, L"Japanese"},
      {4, false, L"Korean"},   {5, true, L"Українська Мова"},
      {1, false, L"English"},  {6, true, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsPage::LanguageDisplayName(c.index, c.drawn), c.name) << c.index << " " << c.drawn;
  }
}

TEST_F(SettingsPageTest, FirmwareLineTakesTheFirstAndLastTwoHexDigits) {
  struct Case {
    int release;
    const wchar_t* version;
  } cases[] = {{0x0105, L"V1.05"}, {0x1234, L"V1.34"}, {0x0231, L"V2.31"}, {0x01AB, L"V1.AB"}, {0, L"V0.0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsPage::FirmwareLine(c.release), shell::GetText(551) + L": " + c.version) << c.release;
  }
  auto dlg = Open(1);
  // The page's firmware line shows exactly FirmwareLine of the value passed in.
  dlg->ShowFirmwareVersion(0x0107);
  EXPECT_EQ(Control<MText>(*dlg, SettingsPage::kFirmwareLine)->GetTitle(), SettingsPage::FirmwareLine(0x0107));
}

TEST_F(SettingsPageTest, PickingEnglishSwitchesEveryTextWithoutARestart) {
  // Starts in Chinese so that picking English is a real switch; TearDown sets English again.
  shell::SetLanguage(shell::kLangChineseSimplified);
  auto dlg = OpenSettings();
  const auto text = [](int language, int id) { return shell::GetLanguageText(language, id); };
  constexpr int zh = shell::kLangChineseSimplified, en = shell::kLangEnglish;
  MComboBox* languages = Control<MComboBox>(*dlg, SettingsPage::kLanguage);
  EXPECT_EQ(languages->GetCurData(), zh);
  EXPECT_EQ(Control<MText>(*dlg, SettingsPage::kCaption)->GetTitle(), text(zh, 706));
  EXPECT_EQ(host_.texts.quit, text(zh, 12));

  // Picked in the drop-down, as a user does.
  const int index = languages->FindData(en);
  ASSERT_GE(index, 0);
  Click(*dlg, SettingsPage::kLanguage);
  ASSERT_TRUE(languages->IsDropDownOpen());
  HWND drop = languages->GetDropDown()->GetSafeHwnd();
  // Row i's centre in the drop-down lies half the list padding, plus i rows, plus half a row from
  // its top.
  const int y = MComboBox::kListPadding / 2 + index * MComboBox::kRowHeight + MComboBox::kRowHeight / 2;
  // Moves the clock on before the pointer moves over the list; the click then hits the hovered
  // row.
  platform::headless::AdvanceTime(1000);
  platform::headless::InjectMouseMove(drop, 40, y);
  Pump();
  platform::headless::InjectClick(drop, 40, y);
  Pump();

  EXPECT_EQ(shell::CurrentLanguage(), en);
  // The pick is stored under "LCID" as the language id, besides being applied at once.
  EXPECT_EQ(shell::ReadRegistryInt(L"LCID"), en);
  EXPECT_EQ(shell::FontName(), L"Open Sans Semibold");
  EXPECT_EQ(Manager::GetFontName(), L"Open Sans Semibold");
  // This page, the window, the other pages and the tray menu.
  struct Shown {
    MControlFont* control;
    int id;
  } shown[] = {
      {Control<MControlFont>(*dlg, SettingsPage::kCaption), 706},
      {Control<MControlFont>(*dlg, SettingsPage::kLanguageLabel), 600},
      {Control<MControlFont>(*dlg, SettingsPage::kAutostart), 604},
      {Control<MControlFont>(*dlg, SettingsPage::kCloseExits), 609},
      {Control<MControlFont>(*dlg, SettingsPage::kWebsite), 3},
      {dynamic_cast<MControlFont*>(dlg->GetControl(DeviceMainDlg::kTitle)), 1},
      {dynamic_cast<MControlFont*>(PageControl(*dlg, DeviceMainDlg::kLightPage, 194)), 265},
  };
  for (const Shown& s : shown) {
    ASSERT_NE(s.control, nullptr) << s.id;
    EXPECT_EQ(s.control->GetTitle(), text(en, s.id)) << s.id;
    // The check has to see the text change, so each listed id must read differently in the two
    // languages.
    EXPECT_NE(text(en, s.id), text(zh, s.id)) << s.id;
    EXPECT_EQ(s.control->GetTextFont(), L"Open Sans Semibold") << s.id;
  }
  // The tab labels and the host's tray quit text switch as well, not only this page.
  EXPECT_EQ(dlg->GetTabs()->GetItemText(0), text(en, 71));
  EXPECT_EQ(host_.texts.quit, text(en, 12));
  EXPECT_EQ(languages->GetCurData(), en);
}

TEST_F(SettingsPageTest, BackShowsThePageShownBefore) {
  auto dlg = Open(1);
  platform::SetActiveWindow(dlg->GetSafeHwnd());
  RunJobs(*dlg);
  Pick(*dlg, 2);
  // The tab selected after picking model 2, which Back must restore.
  const int tab = dlg->GetTabs()->GetSelectItem();
  ClickAt(*dlg, dlg->GetControl(DeviceMainDlg::kSettings)->GetRect().CenterPoint());
  ASSERT_TRUE(dlg->IsSettingsPageShown());
  EXPECT_FALSE(dlg->GetTabs()->IsVisible());
  Click(*dlg, SettingsPage::kBack);
  EXPECT_FALSE(dlg->IsSettingsPageShown());
  EXPECT_TRUE(dlg->GetTabs()->IsVisible());
  EXPECT_EQ(dlg->GetTabs()->GetSelectItem(), tab);
  EXPECT_TRUE(dlg->GetControl(DeviceMainDlg::kSettings)->IsVisible());
  // The tab's page shows again, the settings page's place is free.
  const std::pair<int, UINT> containers[] = {{2, DeviceMainDlg::kKeyPage}, {3, DeviceMainDlg::kDpiPage},
                                             {4, DeviceMainDlg::kMacroPage}, {5, DeviceMainDlg::kLightPage},
                                             {7, DeviceMainDlg::kPerformancePage}};
  int found = 0;
  for (const auto& [id, container] : containers) {
    if (int(dlg->GetTabs()->GetItemID(tab)) != id) continue;
    ++found;
    EXPECT_TRUE(dlg->GetPage(container)->IsVisible()) << id;
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace ui_test
