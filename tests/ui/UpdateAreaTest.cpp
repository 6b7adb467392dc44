// The settings page's update area tells what the last check found, and its
// buttons (and the footer's "Check for updates") answer for it: a table of
// the check's outcomes (not checked, failed, the same version, a newer one)
// against the state line, the green hint (247), the firmware button (248),
// "Check for updates" (249 and the footer's 46) and "Update software" (276).

#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MText.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/SettingsPage.h"

namespace ui_test {
namespace {

using services_test::HttpScript;
using services_test::LocalHttpServer;
using ui::SettingsPage;
using ui::UpdateLines;

class UpdateAreaTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
  static MControl* Control(DeviceMainDlg& dlg, UINT id) { return PageControl(dlg, DeviceMainDlg::kSettingsPage, id); }
  static void Click(DeviceMainDlg& dlg, MControl* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsParentVisible() && control->IsVisible());
    const CPoint c = control->GetRect().CenterPoint();
    platform::headless::AdvanceTime(ui::SaveWaitDlg::kShowMs + 100);
    platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
    platform::headless::InjectClick(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
  }
  // Runs the check a click started and hands its answer to the window.
  static void Answer(DeviceMainDlg& dlg) {
    dlg.GetUpdateNotice().WaitForCheck();
    Pump();
    Pump();
  }
  static std::wstring Prefix(int id) {
    const std::wstring text = shell::GetText(id);
    return text.substr(0, text.find(L"%s"));
  }
};

TEST_F(UpdateAreaTest, EachOutcomeOfTheCheckAgainstTheAreasButtons) {
  struct Case {
    const char* name;
    HttpScript reply;
    std::wstring stateLine;   // the line's beginning
    bool newer;               // 247 shown, 248 enabled
    std::wstring box;         // what 249 and 46 answer: a box's text (beginning), or the offer
  } cases[] = {
      {"failed", HttpScript{404, "131"}, Prefix(702), false, Prefix(702)},
      {"same", HttpScript{200, "130"}, shell::GetText(580), false, shell::GetText(580)},
      {"newer", HttpScript{200, "131"}, shell::GetText(582) + L": V1.31", true,
       shell::GetText(582) + L":V1.31, " + shell::GetText(583)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlyFirstCableMouse(0x0130);
    LocalHttpServer server(c.reply);
    auto dlg = OpenWindow(server.Address());
    std::vector<std::wstring> boxes;
    dlg->SetMessageBox([&](const wchar_t* text, HWND, const wchar_t*, int) {
      boxes.push_back(text);
      return 2;  // no (to the offer)
    });
    RunJobs(*dlg);
    Answer(*dlg);
    Pick(*dlg, cableType_);
    RunJobs(*dlg);
    boxes.clear();  // the offer of the connect's own check
    Click(*dlg, dlg->GetControl(DeviceMainDlg::kSettings));
    ASSERT_TRUE(dlg->IsSettingsPageShown());

    const std::wstring line = static_cast<MText*>(Control(*dlg, SettingsPage::kUpdateState))->GetTitle();
    EXPECT_EQ(line.substr(0, c.stateLine.size()), c.stateLine);
    EXPECT_EQ(Control(*dlg, SettingsPage::kFirmwareHint)->IsVisible() != 0, c.newer);
    EXPECT_EQ(Control(*dlg, SettingsPage::kFirmwareUpdate)->IsEnabled() != 0, c.newer);
    EXPECT_EQ(static_cast<MText*>(Control(*dlg, SettingsPage::kFirmwareLine))->GetTitle(),
              shell::GetText(551) + L": V1.30");

    // 249 asks the server again and answers; the footer's 46 does the same.
    const size_t asked = server.RequestLines().size();
    Click(*dlg, Control(*dlg, SettingsPage::kCheckUpdate));
    Answer(*dlg);
    EXPECT_EQ(server.RequestLines().size(), asked + 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);
    boxes.clear();
    dlg->CloseSettingsPage();
    Pump();
    Click(*dlg, dlg->GetControl(DeviceMainDlg::kActionButton));
    Answer(*dlg);
    EXPECT_EQ(server.RequestLines().size(), asked + 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);

    // 276 speaks of the program, never of the firmware.
    boxes.clear();
    Click(*dlg, dlg->GetControl(DeviceMainDlg::kSettings));
    Click(*dlg, Control(*dlg, SettingsPage::kSoftwareUpdate));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find(shell::GetText(580)), std::wstring::npos);
    EXPECT_NE(boxes[0].find(dlg->GetCatalog().version), std::wstring::npos);
  }
}

TEST_F(UpdateAreaTest, BeforeACheckNothingIsClaimedAndALanguageSwitchRewritesTheLine) {
  auto dlg = Open(1);
  ui::UpdateLines lines;
  lines.localVersion = L"130";
  lines.Localise();
  dlg->GetDevicePage(DeviceMainDlg::kSettingsPage)->ShowUpdateLines(lines);
  EXPECT_EQ(static_cast<MText*>(Control(*dlg, SettingsPage::kUpdateState))->GetTitle(), shell::GetText(700));
  EXPECT_FALSE(Control(*dlg, SettingsPage::kFirmwareHint)->IsVisible());
  EXPECT_FALSE(Control(*dlg, SettingsPage::kFirmwareUpdate)->IsEnabled());
  EXPECT_TRUE(Control(*dlg, SettingsPage::kCheckUpdate)->IsEnabled());

  // The notice's own lines follow a language switch.
  dlg->GetUpdateNotice().ShowFirmwareVersion(0x0130);
  Pump();
  EXPECT_EQ(dlg->GetUpdateLines().stateLine, shell::GetText(700));
  shell::SetLanguage(1058);
  dlg->RefreshTexts();
  Pump();
  EXPECT_EQ(dlg->GetUpdateLines().stateLine, shell::GetText(700));
  EXPECT_EQ(static_cast<MText*>(Control(*dlg, SettingsPage::kUpdateState))->GetTitle(), shell::GetText(700));
  EXPECT_EQ(static_cast<MText*>(Control(*dlg, SettingsPage::kCaption))->GetTitle(), shell::GetText(706));
  shell::SetLanguage(1033);
}

TEST_F(UpdateAreaTest, TheFooterLinkEndsBeforeTheActionButton) {
  auto dlg = Open(1);
  const CRect link = dlg->GetControl(DeviceMainDlg::kLink)->GetRect();
  const CRect action = dlg->GetControl(DeviceMainDlg::kActionButton)->GetRect();
  EXPECT_LT(link.right, action.left);
  EXPECT_GT(link.Width(), 0);
}

TEST_F(UpdateAreaTest, ALinkWithoutABrowserIsSaidAndLogged) {
  auto dlg = Open(1);
  std::vector<std::wstring> boxes;
  dlg->SetMessageBox([&](const wchar_t* text, HWND, const wchar_t*, int) {
    boxes.push_back(text);
    return 1;
  });
  host_.browser = false;
  dlg->OpenAddress(L"https://example.org/");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"https://example.org/"), std::wstring::npos);
  host_.browser = true;
  dlg->OpenAddress(L"https://example.org/");
  EXPECT_EQ(boxes.size(), 1u);
  // xdg-open started, and ended without a browser: said when it ends.
  host_.failedAddress = L"https://example.org/faq";
  dlg->PostMessageW(DeviceMainDlg::kAddressFailed, 0, 0);
  Pump();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find(L"https://example.org/faq"), std::wstring::npos);
}

}  // namespace
}  // namespace ui_test
