// The desktop's scale, the pixel scale a window is shown at, and the
// headless window system at a pixel scale other than 1: logical
// coordinates everywhere, physical pixels on the screen.

#include <string>

#include "WindowTestSupport.h"
#include "platform/window/DisplayScale.h"
#include "platform/window/WindowBackend.h"

using namespace platform;
using wintest::Recorder;

namespace {

// The hints are filled in field order: a GDK_SCALE string, the output scale, Xft.dpi and a
// monitor's dpi. The table makes the output scale win over GDK_SCALE, a whole GDK_SCALE win over
// Xft.dpi, and Xft.dpi win over the monitor. Xft.dpi is divided by 96 and snapped to a quarter, so
// 110 gives 1.146 and then 1.25. A value of 72 is raised to 1, and 480 is capped at 4.
TEST(DesktopScaleTest, TheFirstHintThatSaysSomethingDecides) {
  struct Case {
    const char* what;
    DesktopScaleHints hints;
    float scale;
    const char* source;
  };
  const Case cases[] = {
      {"nothing said", {}, 1.0f, "default"},
      {"Xft.dpi 96", {"", 0, 96, 0}, 1.0f, "Xft.dpi 96"},
      {"Xft.dpi 192 (200 %)", {"", 0, 192, 0}, 2.0f, "Xft.dpi 192"},
      {"Xft.dpi 144 (150 %)", {"", 0, 144, 0}, 1.5f, "Xft.dpi 144"},
      {"Xft.dpi 120 (125 %)", {"", 0, 120, 0}, 1.25f, "Xft.dpi 120"},
      {"Xft.dpi 110 snaps to a quarter", {"", 0, 110, 0}, 1.25f, "Xft.dpi 110"},
      {"Xft.dpi below 96 stays at 100 %", {"", 0, 72, 0}, 1.0f, "Xft.dpi 72"},
      {"Xft.dpi beyond 400 %", {"", 0, 480, 0}, 4.0f, "Xft.dpi 480"},
      {"GDK_SCALE before Xft.dpi", {"2", 0, 96, 0}, 2.0f, "GDK_SCALE 2"},
      {"GDK_SCALE takes whole factors only", {"1.5", 0, 144, 0}, 1.5f, "Xft.dpi 144"},
      {"GDK_SCALE out of range", {"9", 0, 0, 0}, 1.0f, "default"},
      {"the output scale before Xft.dpi", {"", 2.0f, 96, 0}, 2.0f, "output scale 2"},
      {"the compositor's scale before GDK_SCALE", {"2", 1.0f, 0, 0}, 1.0f, "output scale 1"},
      {"a dense monitor alone", {"", 0, 0, 210.0f}, 2.0f, "monitor 210 dpi"},
      {"an ordinary monitor alone", {"", 0, 0, 130.0f}, 1.0f, "default"},
      {"Xft.dpi before the monitor", {"", 0, 96, 210.0f}, 1.0f, "Xft.dpi 96"},
  };
  for (const Case& c : cases) {
    const DesktopScale got = ChooseDesktopScale(c.hints);
    EXPECT_FLOAT_EQ(got.scale, c.scale) << c.what;
    // The source names the hint that decided, so a case that should fall through to a lower hint
    // is caught even when the scale happens to match.
    EXPECT_EQ(got.source, c.source) << c.what;
  }
}

// The design is 1300 x 788, and each expected size is that design times the fitted scale, rounded.
// For 1024 x 700 the width limits: 1024 / 1300 is about 0.788, and 788 of that rounds to 621.
TEST(DesktopScaleTest, TheWindowIsScaledDownUntilItFitsTheWorkArea) {
  struct Case {
    const char* what;
    float desktop;
    RECT work;
    int width, height;  // the window on the screen: the design at the scale
  };
  const Case cases[] = {
      {"1600 x 1000 at 100 %", 1.0f, {0, 0, 1600, 1000}, 1300, 788},
      {"1024 x 700: the width decides", 1.0f, {0, 0, 1024, 700}, 1024, 621},
      {"1366 x 768 with a 32-pixel panel", 1.0f, {0, 32, 1366, 768}, 1214, 736},
      {"3840 x 2160 at 200 %", 2.0f, {0, 0, 3840, 2160}, 2600, 1576},
      {"1920 x 1080 at 200 %: as large as fits", 2.0f, {0, 0, 1920, 1080}, 1781, 1080},
      {"2560 x 1440 at 150 %", 1.5f, {0, 0, 2560, 1440}, 1950, 1182},
      {"a tiny screen stops at half size", 1.0f, {0, 0, 400, 300}, 650, 394},
  };
  for (const Case& c : cases) {
    const float s = FitPixelScale(1300, 788, c.desktop, c.work);
    EXPECT_EQ(int(1300 * s + 0.5f), c.width) << c.what;
    EXPECT_EQ(int(788 * s + 0.5f), c.height) << c.what;
    // The half-size floor can leave the window larger than its work area, as 650 x 394 on the 400
    // x 300 screen shows, so only results that fit are checked against the area.
    if (c.width <= c.work.right - c.work.left) {
      EXPECT_LE(int(1300 * s + 0.5f), c.work.right - c.work.left) << c.what;
      EXPECT_LE(int(788 * s + 0.5f), c.work.bottom - c.work.top) << c.what;
    }
  }
  // Without a work area the desktop's scale stands.
  EXPECT_FLOAT_EQ(FitPixelScale(1300, 788, 2.0f, RECT{}), 2.0f);
}

// Only the key Xft.dpi counts, bare or after an asterisk, and its value is cut to a whole number,
// so 120.4 gives 120. Another key, a word, a zero or no text at all gives 0.
TEST(DesktopScaleTest, XftDpiIsReadFromTheResourceDatabase) {
  struct Case {
    const char* resources;
    int dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 96", 96},
      {"*Xft.dpi:\t120.4\n", 120},
      {"Xft.dpiX:\t192\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t0\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::XftDpiFromResources(c.resources), c.dpi) << c.resources;
}

class PixelScaleTest : public wintest::HeadlessTest {
 protected:
  // The pixel scale outlives a test, so it is put back to 1 here after the base TearDown; a new
  // scale is refused while a window is shown.
  void TearDown() override {
    wintest::HeadlessTest::TearDown();
    SetPixelScale(1.0f);
  }
};

TEST_F(PixelScaleTest, LogicalCoordinatesOutsidePhysicalPixelsOnTheScreen) {
  ASSERT_TRUE(SetPixelScale(2.0f));
  // At scale 2 the physical work area of 3840 x 2120 reads back as 1920 x 1060 logical.
  headless::SetMonitors({MonitorInfo{RECT{0, 0, 3840, 2160}, RECT{0, 0, 3840, 2120}, 192.0f, true}});
  RECT work;
  ASSERT_TRUE(GetWorkArea(&work));
  EXPECT_EQ(work.right, 1920);
  EXPECT_EQ(work.bottom, 1060);

  Recorder rec;
  HWND h = Make(rec, RECT{100, 100, 200, 150});
  // No second scale while a window shows the first.
  EXPECT_FALSE(SetPixelScale(1.0f));
  EXPECT_FLOAT_EQ(GetPixelScale(), 2.0f);
  RECT client;
  // The client rectangle stays logical, while the window's surface is 200 x 100 physical pixels.
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);

  // The back buffer holds the physical pixels; a logical area covers a
  // square of them.
  Bitmap back(200, 100);
  back.FillRaw(RECT{0, 0, 200, 100}, 0xFF0000FF);
  PresentBitmap(h, back, RECT{0, 0, 100, 50});
  back.FillRaw(RECT{0, 0, 200, 100}, 0xFFFF0000);
  // Only the presented rectangle is copied. Logical 10,5 to 20,15 becomes physical 20,10 to 40,30,
  // so red ends at 39,29 and the first blue stays at 40,30 and 19,9.
  PresentBitmap(h, back, RECT{10, 5, 20, 15});
  const Bitmap shown = CaptureWindow(h);
  ASSERT_EQ(shown.Width(), 200);
  ASSERT_EQ(shown.Height(), 100);
  EXPECT_EQ(shown.PixelAt(20, 10), 0xFFFF0000u);
  EXPECT_EQ(shown.PixelAt(39, 29), 0xFFFF0000u);
  EXPECT_EQ(shown.PixelAt(40, 30), 0xFF0000FFu);
  EXPECT_EQ(shown.PixelAt(19, 9), 0xFF0000FFu);

  // Input stays logical.
  rec.Clear();
  headless::InjectClick(h, 30, 20);
  PumpPendingMessages();
  const auto downs = rec.Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);

  // A resize keeps the surface physical.
  SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER);
  // The logical size of 60 x 40 gives a surface of 120 x 80.
  EXPECT_EQ(CaptureWindow(h).Width(), 120);
  EXPECT_EQ(CaptureWindow(h).Height(), 80);
  headless::SetMonitors({});
}

TEST_F(PixelScaleTest, RectanglesRoundSoThatNeighboursStayNeighbours) {
  ASSERT_TRUE(SetPixelScale(0.75f));
  EXPECT_EQ(ToPhysical(100), 75);
  EXPECT_EQ(ToPhysical(3), 2);  // 2.25
  // Each edge is converted from its own logical coordinate. The shared edge 3 therefore becomes 2
  // in both rectangles, and no gap opens between them.
  const RECT a = ToPhysical(RECT{0, 0, 3, 3}), b = ToPhysical(RECT{3, 0, 7, 3});
  EXPECT_EQ(a.right, b.left);
  // The covering form widens outward, so 0.75 and 2.25 become 0 and 3.
  const RECT covering = ToPhysicalCovering(RECT{1, 1, 3, 3});  // 0.75 .. 2.25
  EXPECT_EQ(covering.left, 0);
  EXPECT_EQ(covering.right, 3);
  EXPECT_EQ(ToLogical(POINT{75, 2}).x, 100);
  EXPECT_FALSE(SetPixelScale(0.0f));
  EXPECT_FALSE(SetPixelScale(20.0f));
}

TEST_F(PixelScaleTest, ANativeSizeBelowTheMinimumIsTakenBackToIt) {
  Recorder rec;
  HWND h = Make(rec, RECT{100, 100, 500, 400}, WS_VISIBLE | WS_THICKFRAME);
  ASSERT_TRUE(SetWindowMinSize(h, 300, 200));
  // With a minimum of 300 x 200, a smaller native size keeps its left and top and grows to the
  // minimum, so 50,60 to 100,80 becomes 50,60 to 350,260.
  struct Case {
    const char* what;
    RECT native;
    RECT expected;
  };
  const Case cases[] = {
      {"larger is taken", {100, 100, 600, 450}, {100, 100, 600, 450}},
      {"narrower is widened", {100, 100, 250, 450}, {100, 100, 400, 450}},
      {"lower is heightened", {100, 100, 600, 150}, {100, 100, 600, 300}},
      {"both, and moved", {50, 60, 100, 80}, {50, 60, 350, 260}},
  };
  for (const Case& c : cases) {
    detail::InputNativeBounds(h, c.native);
    // Pumping lets the window handle the reported bounds before its rectangle is read.
    PumpPendingMessages();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
  EXPECT_FALSE(SetWindowMinSize(nullptr, 1, 1));
}

}  // namespace
