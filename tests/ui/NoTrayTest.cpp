// Without a notification area (no StatusNotifierItem host) a hidden window
// could never be brought back: the tray choices are disabled and say why,
// and closing to the tray or starting hidden give a minimised window
// instead. When a host appears, the choices come back.

#include <string>

#include "MainWindowFixture.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/CRadioButton.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/pages/SettingsPage.h"

namespace ui_test {
namespace {

using ui::SettingsPage;

class NoTrayTest : public MainWindowTest {
 protected:
  void TearDown() override {
    shell::WriteRegistryText(L"exit_mode", L"0");
    MainWindowTest::TearDown();
  }
  static MControl* Control(DeviceMainDlg& dlg, UINT id) {
    return PageControl(dlg, DeviceMainDlg::kSettingsPage, id);
  }
  // The host reports whether the notification area shows the icon.
  void TellTray(DeviceMainDlg& dlg, bool shown) {
    host_.trayHost = shown;
    dlg.PostMessageW(DeviceMainDlg::kTrayState, shown ? 1 : 0, 0);
    Pump();
  }
};

TEST_F(NoTrayTest, TheTrayChoicesAreDisabledAndSayWhyUntilAHostAppears) {
  auto dlg = Open(1);
  auto* toTray = dynamic_cast<CRadioButton*>(Control(*dlg, SettingsPage::kCloseToTray));
  auto* autostart = dynamic_cast<CCheckButton*>(Control(*dlg, SettingsPage::kAutostart));
  auto* minimised = dynamic_cast<CCheckButton*>(Control(*dlg, SettingsPage::kStartMinimised));
  ASSERT_NE(toTray, nullptr);
  EXPECT_TRUE(toTray->IsEnabled());
  EXPECT_TRUE(toTray->GetTooltip().empty());

  TellTray(*dlg, false);
  EXPECT_FALSE(toTray->IsEnabled());
  EXPECT_EQ(toTray->GetTooltip(), shell::GetText(704));
  EXPECT_FALSE(minimised->IsEnabled());
  EXPECT_EQ(minimised->GetTooltip(), shell::GetText(704));
  // Ticking "start with the system" does not offer a hidden start.
  autostart->SetCheck(1);
  dlg->GetDevicePage(DeviceMainDlg::kSettingsPage)->SetTrayAvailable(false);
  EXPECT_FALSE(minimised->IsEnabled());
  // The window stays where it is (it is shown).
  EXPECT_TRUE(dlg->IsWindowVisible());

  TellTray(*dlg, true);
  EXPECT_TRUE(toTray->IsEnabled());
  EXPECT_TRUE(toTray->GetTooltip().empty());
  EXPECT_TRUE(minimised->IsEnabled());
  autostart->SetCheck(0);
}

TEST_F(NoTrayTest, ClosingToATrayThatIsNotThereMinimises) {
  ASSERT_TRUE(shell::WriteRegistryText(L"exit_mode", L"1"));
  for (bool trayHost : {true, false}) {
    SCOPED_TRACE(trayHost ? "with a tray" : "without a tray");
    auto dlg = Open(1);
    TellTray(*dlg, trayHost);
    platform::headless::InjectCloseRequest(dlg->GetSafeHwnd());
    Pump();
    EXPECT_TRUE(host_.quitCodes.empty());
    if (trayHost) {
      EXPECT_FALSE(dlg->IsWindowVisible());
    } else {
      EXPECT_TRUE(dlg->IsWindowVisible());
      EXPECT_TRUE(platform::IsIconic(dlg->GetSafeHwnd()));
    }
  }
}

TEST_F(NoTrayTest, AHiddenStartWithoutATrayComesUpMinimised) {
  auto dlg = Open(0);
  EXPECT_FALSE(dlg->IsWindowVisible());
  TellTray(*dlg, false);
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_TRUE(platform::IsIconic(dlg->GetSafeHwnd()));

  // With a tray, a hidden start stays in the notification area.
  auto hidden = Open(0);
  TellTray(*hidden, true);
  EXPECT_FALSE(hidden->IsWindowVisible());
}

}  // namespace
}  // namespace ui_test
