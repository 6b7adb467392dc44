// The main window at other sizes and scales: maximised, every page's
// controls grow with it (the DPI cards and slider, the model's picture with
// the callouts that point into it); at a pixel scale of 2 the window and its
// text are twice as large on the screen, drawn at that size.

#include <algorithm>
#include <memory>

#include "MainWindowFixture.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/controls/DPISlider.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/Notify.h"
#include "ui/pages/DpiPage.h"
#include "ui/pages/KeyPage.h"

namespace ui_test {
namespace {

constexpr int kDpiTabIndex = 2;

class WindowScaleTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // The later tests of this process run at 1 again.
    EXPECT_TRUE(platform::SetPixelScale(1.0f));
    platform::headless::SetMonitors({});
    MainWindowTest::TearDown();
  }

  // The window with the first catalog mouse picked.
  std::unique_ptr<DeviceMainDlg> OpenPicked() {
    auto dlg = Open(1);
    RunJobs(*dlg);
    Pick(*dlg, mice_.front().device_type);
    RunJobs(*dlg);
    return dlg;
  }

  static ui::DpiPage& Dpi(DeviceMainDlg& dlg) {
    return *dynamic_cast<ui::DpiPage*>(dlg.GetDevicePage(DeviceMainDlg::kDpiPage));
  }
  static DUI::CRect RectOf(DeviceMainDlg& dlg, DUI::UINT page, DUI::UINT id) {
    DUI::MControl* c = page == 0 ? dlg.GetControl(id) : dlg.GetPage(page)->GetControl(id);
    return c != nullptr ? c->GetRect() : DUI::CRect();
  }

  // The bounding box of the title's white pixels in a capture of the window
  // (physical pixels of the title's rectangle).
  static DUI::CRect TextBox(const platform::Bitmap& shot, DUI::CRect area) {
    DUI::CRect box(area.right, area.bottom, area.left, area.top);
    for (int y = std::max(0, int(area.top)); y < std::min(int(area.bottom), shot.Height()); ++y) {
      for (int x = std::max(0, int(area.left)); x < std::min(int(area.right), shot.Width()); ++x) {
        const uint32_t p = shot.PixelAt(x, y);
        if (((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160) {
          box.left = std::min(int(box.left), x);
          box.top = std::min(int(box.top), y);
          box.right = std::max(int(box.right), x + 1);
          box.bottom = std::max(int(box.bottom), y + 1);
        }
      }
    }
    return box;
  }
};

TEST_F(WindowScaleTest, MaximisedEveryPageGrowsWithTheWindow) {
  auto dlg = OpenPicked();
  dlg->GetTabs()->SetSelectItem(kDpiTabIndex);
  Pump();
  ui::DpiPage& dpi = Dpi(*dlg);
  const DUI::CRect cards = dpi.Stages()->GetRect();
  const DUI::CRect card = dpi.Stages()->GetItemRect(1);
  const DUI::CRect slider = RectOf(*dlg, DeviceMainDlg::kDpiPage, ui::DpiPage::kSlider);
  const DUI::CRect picture = RectOf(*dlg, 0, DeviceMainDlg::kModelPicture);
  const DUI::CRect callouts = RectOf(*dlg, DeviceMainDlg::kKeyPage, ui::KeyPage::kMouse);
  ASSERT_FALSE(picture.IsRectEmpty()) << "the first model has a picture";
  ASSERT_FALSE(callouts.IsRectEmpty());

  dlg->OnMessage(DeviceMainDlg::kMaximize, DUI::CN_CLICK, 0, 0);
  Pump();
  ASSERT_TRUE(platform::IsZoomed(dlg->GetSafeHwnd()));
  const DUI::CRect client = dlg->GetClientRect();
  EXPECT_EQ(client.Width(), 1920);  // the headless work area
  EXPECT_EQ(client.Height(), 1040);
  const float s = std::min(1040.0f / 788.0f, 1920.0f / 1300.0f);
  EXPECT_NEAR(dlg->GetScale(), s, 0.001f);

  // The DPI cards and the slider grow as the other controls do.
  EXPECT_NEAR(dpi.Stages()->GetScaleValue(), s, 0.001f);
  EXPECT_NEAR(dpi.Stages()->GetRect().Width(), cards.Width() * s, 2.0);
  EXPECT_NEAR(dpi.Stages()->GetRect().Height(), cards.Height() * s, 2.0);
  EXPECT_NEAR(dpi.Stages()->GetItemRect(1).Width(), card.Width() * s, 2.0);
  EXPECT_NEAR(dpi.Stages()->GetItemRect(1).left - dpi.Stages()->GetRect().left,
              (card.left - cards.left) * s, 2.0);
  EXPECT_NEAR(RectOf(*dlg, DeviceMainDlg::kDpiPage, ui::DpiPage::kSlider).Width(), slider.Width() * s, 3.0);

  // The picture and the callouts that point into it move and grow together.
  const DUI::CRect bigPicture = RectOf(*dlg, 0, DeviceMainDlg::kModelPicture);
  const DUI::CRect bigCallouts = RectOf(*dlg, DeviceMainDlg::kKeyPage, ui::KeyPage::kMouse);
  EXPECT_NEAR(bigPicture.Width(), picture.Width() * s, 2.0);
  EXPECT_NEAR(bigPicture.Height(), picture.Height() * s, 2.0);
  EXPECT_NEAR(bigPicture.left - bigCallouts.left, (picture.left - callouts.left) * s, 2.0);
  EXPECT_NEAR(bigPicture.top - bigCallouts.top, (picture.top - callouts.top) * s, 2.0);

  // The caption's buttons stay at the right edge, the footer at the bottom.
  EXPECT_EQ(RectOf(*dlg, 0, DeviceMainDlg::kClose).right, client.Width() - 20);
  EXPECT_EQ(dlg->GetProfileButton()->GetRect().bottom, client.Height() - 12);

  // Restored, the design's places come back.
  dlg->OnMessage(DeviceMainDlg::kMaximize, DUI::CN_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(platform::IsZoomed(dlg->GetSafeHwnd()));
  EXPECT_EQ(dpi.Stages()->GetRect(), cards);
  EXPECT_EQ(RectOf(*dlg, 0, DeviceMainDlg::kModelPicture), picture);
}

TEST_F(WindowScaleTest, ANarrowWindowScalesItsPagesByTheWidth) {
  auto dlg = OpenPicked();
  dlg->GetTabs()->SetSelectItem(kDpiTabIndex);
  Pump();
  // Narrower than the design (a window manager may insist): the room
  // beside the tab band decides.
  platform::SetWindowPos(dlg->GetSafeHwnd(), nullptr, 0, 0, 1040, 788, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const float s = float(1040 - 180) / float(1300 - 180);
  EXPECT_NEAR(dlg->GetScale(), s, 0.001f);
  // Nothing of the DPI page reaches past the page's right edge.
  const DUI::CRect page = dlg->GetPage(DeviceMainDlg::kDpiPage)->GetRect();
  EXPECT_LE(Dpi(*dlg).Stages()->GetRect().right, page.right);
  EXPECT_LE(RectOf(*dlg, DeviceMainDlg::kDpiPage, ui::DpiPage::kSlider).right, page.right);
}

TEST_F(WindowScaleTest, AtPixelScaleTwoTheWindowAndItsTextAreTwiceAsLarge) {
  DUI::CRect title, small;
  {
    auto dlg = Open(1);
    title = RectOf(*dlg, 0, DeviceMainDlg::kTitle);
    Pump();
    small = TextBox(platform::CaptureWindow(dlg->GetSafeHwnd()), title);
  }
  Pump();
  ASSERT_GT(small.Width(), 20) << "the title is drawn";
  ASSERT_TRUE(platform::SetPixelScale(2.0f)) << "no window is left from before";
  // A 3840 x 2160 screen: its work area is 1920 x 1060 logical pixels.
  platform::headless::SetMonitors(
      {platform::MonitorInfo{RECT{0, 0, 3840, 2160}, RECT{0, 0, 3840, 2120}, 192.0f, true}});
  auto dlg = Open(1);
  const DUI::CRect client = dlg->GetClientRect();
  EXPECT_EQ(client.Width(), 1300);
  EXPECT_EQ(client.Height(), 788);
  Pump();
  const platform::Bitmap shot = platform::CaptureWindow(dlg->GetSafeHwnd());
  EXPECT_EQ(shot.Width(), 2600);
  EXPECT_EQ(shot.Height(), 1576);
  const DUI::CRect big = TextBox(shot, DUI::CRect(platform::ToPhysical(RECT(title))));
  EXPECT_NEAR(big.Width(), 2 * small.Width(), 3.0);
  EXPECT_NEAR(big.Height(), 2 * small.Height(), 3.0);
  EXPECT_NEAR(big.left - 2 * title.left, 2 * (small.left - title.left), 3.0);
}

}  // namespace
}  // namespace ui_test
