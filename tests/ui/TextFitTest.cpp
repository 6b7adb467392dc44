// Every text readable in every language: in each of the six languages, on
// every page of the main window (the key page's two panels and the settings
// page included) and in the macro page's pop-up menus, no shown control draws
// a text cut unless hovering it shows the full text; and the texts that
// were cut before (button names, tab labels, the settings page's buttons,
// the DPI page's stage count) fit.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/Text.h"
#include "store/SettingsStore.h"
#include "toolkit/core/MenuWnd.h"
#include "toolkit/core/PaintManager.h"
#include "shell/DisplayNames.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/ProfileDlg.h"
#include "ui/dialogs/CUIMessageBox.h"
#include "ui/dialogs/MousePaletteDlg.h"
#include "ui/dialogs/RecordEditDlg.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/KeyPage.h"
#include "ui/pages/MacroPage.h"

namespace ui_test {
namespace {

using ui::KeyPage;
using ui::MacroPage;

constexpr int kLanguages[] = {2052, 1033, 1028, 1041, 1042, 1058};

class TextFitTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    SettingsStore::GetInstance().CloseDatabase();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    shell::SetLanguage(1033);
    MainWindowTest::TearDown();
  }

  std::unique_ptr<DeviceMainDlg> OpenPicked() {
    shell::SetLanguage(GetParam());
    auto dlg = Open(1);
    folder_ = std::filesystem::temp_directory_path() /
              ("orvane-textfit-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
    dlg->Store().SetDatabaseFolder(folder_);
    dlg->SetMessageBox([](const wchar_t*, HWND, const wchar_t*, int) { return 1; });
    RunJobs(*dlg);
    // The model with the most buttons and with lighting: every page.
    Pick(*dlg, 1);
    RunJobs(*dlg);
    EXPECT_TRUE(dlg->GetLighting());
    return dlg;
  }

  static void Click(MDialog& dlg, MControl* control) {
    ASSERT_NE(control, nullptr);
    const CPoint c = control->GetRect().CenterPoint();
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 100);
    platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
    platform::headless::InjectClick(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
  }

  // Repaints the whole window so every shown control lays its texts out.
  static void Repaint(MWindow& wnd) {
    wnd.InvalidateRect(wnd.GetClientRect(), 0);
    Pump();
  }

  // The shown controls of a tree, children after their parent.
  static void Shown(const std::vector<MControl*>& list, std::vector<MControl*>& out) {
    for (MControl* c : list) {
      if (c == nullptr || !c->IsVisible()) continue;
      out.push_back(c);
      Shown(*c->GetControls(), out);
      Shown(*c->GetAreas(), out);
    }
  }

  // Checks the window's shown controls: a control that drew a text cut
  // shows the full text when hovered. Returns how many cut a text.
  static int CheckWindow(MWindow& wnd, PaintManager& manager, const std::string& where) {
    Repaint(wnd);
    std::vector<MControl*> shown;
    Shown(*manager.GetControls(), shown);
    Shown(*manager.GetAreas(), shown);
    int clipped = 0;
    for (MControl* control : shown) {
      if (!control->IsTextClipped()) continue;
      ++clipped;
      const std::wstring tip = control->GetHoverTip();
      for (const std::wstring& text : control->GetClippedTexts()) {
        EXPECT_NE(tip.find(text), std::wstring::npos)
            << where << ": control " << control->GetControlID() << " cuts \"" << platform::ToUtf8(text)
            << "\" and its tooltip is \"" << platform::ToUtf8(tip) << "\"";
      }
      // Hovering it shows that tooltip (a control without children: the
      // pointer over a container goes to the child under it).
      if (control->GetControls()->empty()) {
        platform::headless::InjectPointerExit();
        Pump();
        const CPoint c = control->GetRect().CenterPoint();
        platform::headless::InjectMouseMove(wnd.GetSafeHwnd(), c.x, c.y);
        Pump();
        EXPECT_FALSE(manager.GetTooltipText().empty())
            << where << ": hovering control " << control->GetControlID() << " shows no tooltip";
      }
    }
    return clipped;
  }

  static bool IsClipped(MDialog& dlg, MControl* control) {
    Repaint(dlg);
    return control != nullptr && control->IsTextClipped();
  }

  std::filesystem::path folder_;
};

TEST_P(TextFitTest, EveryPageShowsItsTextsWholeOrWithTheFullTextAsTooltip) {
  auto dlg = OpenPicked();
  const std::string lang = std::to_string(GetParam());
  // The check sees what a paint cut: a footer text far too long for its
  // room is marked, and its full text is the tooltip.
  auto* footer = static_cast<MControlFont*>(dlg->GetControl(DeviceMainDlg::kFooterText));
  const std::wstring long_(200, L'W');
  footer->SetTitle(long_.c_str());
  EXPECT_EQ(CheckWindow(*dlg, *dlg->GetPaintManager(), lang + " long footer"), 1);
  EXPECT_EQ(footer->GetClippedTexts(), std::vector<std::wstring>{long_});
  dlg->RefreshTexts();

  MTabCtrl* tabs = dlg->GetTabs();
  for (int tab = 0; tab < tabs->GetItemCount(); ++tab) {
    if (!tabs->IsItemVisible(tab)) continue;
    tabs->SetSelectItem(tab);
    platform::headless::InjectPointerExit();
    Pump();
    CheckWindow(*dlg, *dlg->GetPaintManager(), lang + " tab " + std::to_string(tab));
  }
  // The tab strip's labels fit (on two lines where needed, never broken
  // inside a word).
  EXPECT_FALSE(IsClipped(*dlg, tabs)) << lang;

  // The key page, its button list and callouts, and its two panels.
  tabs->SetSelectItem(1);
  Pump();
  MControl* keys = dlg->GetPage(DeviceMainDlg::kKeyPage);
  EXPECT_FALSE(IsClipped(*dlg, keys->GetControl(KeyPage::kKeyList))) << lang << " the button list cuts a name";
  EXPECT_FALSE(IsClipped(*dlg, keys->GetControl(KeyPage::kMouse))) << lang << " a callout cuts a name";
  Click(*dlg, keys->GetControl(KeyPage::kComboOpen));
  CheckWindow(*dlg, *dlg->GetPaintManager(), lang + " key combination panel");
  Click(*dlg, keys->GetControl(KeyPage::kRepeatOpen));
  CheckWindow(*dlg, *dlg->GetPaintManager(), lang + " repeat panel");

  // The DPI page's captions.
  tabs->SetSelectItem(2);
  Pump();
  for (MControl* c : *dlg->GetPage(DeviceMainDlg::kDpiPage)->GetControls()) {
    if (c->IsParentVisible() && c->IsVisible()) {
      EXPECT_FALSE(IsClipped(*dlg, c)) << lang << " DPI page control " << c->GetControlID();
    }
  }

  // The macro page's menus.
  tabs->SetSelectItem(3);
  Pump();
  auto* macros = static_cast<MacroPage*>(dlg->GetDevicePage(DeviceMainDlg::kMacroPage));
  Click(*dlg, macros->Control(MacroPage::kNewMacro));
  Click(*dlg, macros->Control(MacroPage::kInsert));
  ASSERT_NE(macros->GetOpenMenu(), nullptr);
  EXPECT_EQ(CheckWindow(*macros->GetOpenMenu(), *macros->GetOpenMenu()->GetPaintManager(), lang + " insert menu"), 0);
  macros->GetOpenMenu()->ShowWindow(SW_HIDE);
  Pump();
  dlg->OnMessage(MacroPage::kRecordList, CN_SUBCLICK, 0, 0);
  Pump();
  ASSERT_NE(macros->GetOpenMenu(), nullptr);
  EXPECT_EQ(CheckWindow(*macros->GetOpenMenu(), *macros->GetOpenMenu()->GetPaintManager(), lang + " row menu"), 0);
  macros->GetOpenMenu()->ShowWindow(SW_HIDE);
  Pump();
  dlg->OnMessage(MacroPage::kMacroList, CN_SUBCLICK, 0, 0);
  Pump();
  ASSERT_NE(macros->GetOpenMenu(), nullptr);
  EXPECT_EQ(CheckWindow(*macros->GetOpenMenu(), *macros->GetOpenMenu()->GetPaintManager(), lang + " macro menu"), 0);
  macros->GetOpenMenu()->ShowWindow(SW_HIDE);
  Pump();

  // The profile dialog over the footer's button.
  {
    const shell::DisplayNames names = shell::DisplayNames::FromInstalledLanguages();
    ui::ProfileDlg profiles(dlg->Store(), names);
    ASSERT_NE(profiles.CreateProfile(dlg->GetSafeHwnd(), CRect(1100, 500, 1250, 705), dlg->GetCurrentProfile()),
              nullptr);
    CheckWindow(profiles, *profiles.GetPaintManager(), lang + " profile dialog");
    profiles.DestroyWindow();
    Pump();
  }

  // The settings page, whose buttons and caption fit.
  Click(*dlg, dlg->GetControl(DeviceMainDlg::kSettings));
  ASSERT_TRUE(dlg->IsSettingsPageShown());
  CheckWindow(*dlg, *dlg->GetPaintManager(), lang + " settings page");
  MControl* settings = dlg->GetPage(DeviceMainDlg::kSettingsPage);
  for (UINT id : {248u, 249u, 250u, 276u, 277u}) {
    MControl* button = settings->GetControl(id);
    if (button != nullptr && button->IsVisible()) {
      EXPECT_FALSE(IsClipped(*dlg, button)) << lang << " settings button " << id;
    }
  }
  EXPECT_FALSE(IsClipped(*dlg, dlg->GetControl(DeviceMainDlg::kActionButton))) << lang << " footer button";
}

TEST_P(TextFitTest, EveryDialogShowsItsTextsWholeOrWithTheFullTextAsTooltip) {
  shell::SetLanguage(GetParam());
  auto dlg = Open(1);
  const std::string lang = std::to_string(GetParam());
  HWND owner = dlg->GetSafeHwnd();
  {
    // The longest question the program asks, with both buttons.
    ui::CUIMessageBox box(shell::GetText(570).c_str(), shell::GetText(571).c_str(), 4);
    ASSERT_NE(box.Create(owner, L"MessageBox", 0x96000000, 0, CRect(0, 0, 430, 230)), nullptr);
    CheckWindow(box, *box.GetPaintManager(), lang + " message box");
    box.DestroyWindow();
  }
  {
    ui::AboutDlg about(0x0101);
    ASSERT_NE(about.Create(owner, L"About Window", 0x96000000, 0,
                           CRect(0, 0, ui::AboutDlg::kWidth, ui::AboutDlg::kHeight)),
              nullptr);
    CheckWindow(about, *about.GetPaintManager(), lang + " About");
    about.DestroyWindow();
  }
  {
    ui::RecordEditDlg edit;
    ASSERT_NE(edit.CreateDlg(owner), nullptr);
    CheckWindow(edit, *edit.GetPaintManager(), lang + " keystroke dialog");
    edit.DestroyWindow();
  }
  {
    // The colour dialog: its field labels and OK.
    ui::MousePaletteDlg palette(0x336699);
    ASSERT_NE(palette.Create(owner, ui::MousePaletteDlg::kWindowName, 0x96000000, 0,
                             CRect(0, 0, ui::MousePaletteDlg::kWidth, ui::MousePaletteDlg::kHeight)),
              nullptr);
    CheckWindow(palette, *palette.GetPaintManager(), lang + " colour dialog");
    palette.DestroyWindow();
  }
  {
    ui::SaveWaitDlg wait;
    ASSERT_NE(wait.CreateWait(owner), nullptr);
    CheckWindow(wait, *wait.GetPaintManager(), lang + " save notice");
    wait.DestroyWindow();
  }
  Pump();
}

INSTANTIATE_TEST_SUITE_P(SixLanguages, TextFitTest, ::testing::ValuesIn(kLanguages));

}  // namespace
}  // namespace ui_test
