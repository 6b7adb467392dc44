// Input routing on the headless backend: mouse packing, capture, hover and
// leave tracking, double clicks, wheel, keys, activation and focus, disabled
// windows, dragging by the caption.

#include "WindowTestSupport.h"
#include "platform/window/KeyTable.h"

using namespace platform;
using namespace platform::headless;
using wintest::Received;
using wintest::Recorder;

namespace {

class InputTest : public wintest::HeadlessTest {
 protected:
  // Tracks hover and leave by default, with the default hover time; ASSERT_TRUE here ends only
  // this helper, not the calling test.
  void Track(HWND h, DWORD flags = TME_HOVER | TME_LEAVE) {
    TRACKMOUSEEVENT t;
    t.dwFlags = flags;
    t.hwndTrack = h;
    t.dwHoverTime = HOVER_DEFAULT;
    ASSERT_TRUE(TrackMouseEvent(&t));
  }
};

// A press at a point the pointer has not reached yet is preceded by a move there (5,6). Points
// stay client-relative although the window sits at 100,100. The held VK_LSHIFT shows as MK_SHIFT,
// and a button-up reports the buttons still held after the release, so it carries no MK_LBUTTON.
TEST_F(InputTest, MouseMessagesPackClientPointAndButtonState) {
  Recorder rec;
  HWND h = Make(rec, RECT{100, 100, 400, 300});
  rec.Clear();
  InjectMouseMove(h, 10, 20);
  InjectKey(VK_LSHIFT, true);
  InjectButton(h, Button::Left, true, 10, 20);
  InjectMouseMove(h, 30, 40);
  InjectButton(h, Button::Left, false, 30, 40);
  InjectKey(VK_LSHIFT, false);
  InjectButton(h, Button::Right, true, 5, 6);
  PumpPendingMessages();
  const struct {
    UINT msg;
    WPARAM w;
    int x, y;
  } expected[] = {
      {WM_MOUSEMOVE, 0, 10, 20},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 20},
      {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 30, 40},
      {WM_LBUTTONUP, MK_SHIFT, 30, 40},
      {WM_MOUSEMOVE, 0, 5, 6},
      {WM_RBUTTONDOWN, MK_RBUTTON, 5, 6},
  };
  // Keeps only the mouse messages, so key and other messages in the log do not shift the
  // comparison.
  std::vector<Received> mouse;
  for (const Received& r : rec.log)
    if (r.msg >= WM_MOUSEFIRST && r.msg <= WM_MOUSELAST) mouse.push_back(r);
  ASSERT_EQ(mouse.size(), std::size(expected));
  for (size_t i = 0; i < mouse.size(); ++i) {
    EXPECT_EQ(mouse[i].msg, expected[i].msg) << i;
    EXPECT_EQ(mouse[i].wParam, expected[i].w) << i;
    EXPECT_EQ(GET_X_LPARAM(mouse[i].lParam), expected[i].x) << i;
    EXPECT_EQ(GET_Y_LPARAM(mouse[i].lParam), expected[i].y) << i;
  }
}

// The signed delta sits in the high word of wParam, and the point is in screen coordinates: client
// 7,8 plus the window's 100,100 gives 107,108.
TEST_F(InputTest, WheelCarriesDeltaInHighWordAndScreenPoint) {
  Recorder rec;
  HWND h = Make(rec, RECT{100, 100, 400, 300});
  rec.Clear();
  const int deltas[] = {120, -120, 60, -240};
  for (int d : deltas) InjectWheel(h, d, 7, 8);
  PumpPendingMessages();
  auto wheels = rec.Of(WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), std::size(deltas));
  for (size_t i = 0; i < wheels.size(); ++i) {
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[i].wParam), deltas[i]);
    EXPECT_EQ(GET_X_LPARAM(wheels[i].lParam), 107);  // screen coordinates
    EXPECT_EQ(GET_Y_LPARAM(wheels[i].lParam), 108);
  }
}

// 399 ms of rest gives nothing. The move of 2 pixels each way stays inside the box, so one more
// millisecond reaches 400 and the hover reports the latest point, 52,48. Tracking then ends, so
// 1000 more ms give no second hover.
TEST_F(InputTest, HoverFiresOnceAfter400MsOfRest) {
  Recorder rec;
  HWND h = Make(rec);
  InjectMouseMove(h, 50, 50);
  Track(h);
  PumpPendingMessages();
  rec.Clear();
  AdvanceTime(399);
  PumpPendingMessages();
  EXPECT_EQ(rec.Count(WM_MOUSEHOVER), 0);
  // A move within the 4-pixel box keeps the timing; a larger one restarts it.
  InjectMouseMove(h, 52, 48);
  AdvanceTime(1);
  PumpPendingMessages();
  auto hover = rec.Of(WM_MOUSEHOVER);
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(hover[0].lParam), 52);
  EXPECT_EQ(GET_Y_LPARAM(hover[0].lParam), 48);
  AdvanceTime(1000);
  PumpPendingMessages();
  EXPECT_EQ(rec.Count(WM_MOUSEHOVER), 1);

  rec.Clear();
  // Tracking is armed again. The move to 60,50 lies 8 pixels from 52 and restarts the 400 ms, so
  // nothing fires 300 ms after it and 100 more make it fire.
  Track(h, TME_HOVER);
  AdvanceTime(300);
  InjectMouseMove(h, 60, 50);
  AdvanceTime(300);
  PumpPendingMessages();
  EXPECT_EQ(rec.Count(WM_MOUSEHOVER), 0);
  AdvanceTime(100);
  PumpPendingMessages();
  EXPECT_EQ(rec.Count(WM_MOUSEHOVER), 1);
}

// b is made second and lies above a over x 150 to 200, so a point there belongs to b even though
// it is inside a's rectangle.
TEST_F(InputTest, LeaveWhenPointerExitsOrAnotherWindowCoversIt) {
  Recorder a, b;
  HWND ha = Make(a, RECT{0, 0, 200, 200});
  HWND hb = Make(b, RECT{150, 0, 350, 200});  // on top, overlapping a's right edge
  InjectMouseMove(ha, 10, 10);
  Track(ha);
  PumpPendingMessages();
  a.Clear();
  InjectMouseMove(ha, 100, 10);
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
  InjectMouseMove(ha, 160, 10);  // inside a's rect, but b is above
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 1);
  // Tracking is one-shot; a request while outside answers at once.
  InjectPointerExit();
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
  Track(ha, TME_LEAVE);
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 2);
  (void)hb;
}

// Under capture, the move to client 350,20 (screen 450,120, over the other window's 400 to 600)
// and the release still come to h in h's client coordinates. The leave that tracking owes waits
// until ReleaseCapture and arrives along with WM_CAPTURECHANGED.
TEST_F(InputTest, CaptureKeepsMessagesAndDefersLeaveUntilRelease) {
  Recorder a, other;
  HWND h = Make(a, RECT{100, 100, 300, 300});
  Make(other, RECT{400, 100, 600, 300});
  InjectMouseMove(h, 10, 10);
  Track(h);
  InjectButton(h, Button::Left, true, 10, 10);
  SetCapture(h);
  PumpPendingMessages();
  a.Clear();
  other.Clear();
  // Outside, even over another window: still ours, in our coordinates.
  InjectMouseMove(h, 350, 20);
  InjectButton(h, Button::Left, false, 350, 20);
  PumpPendingMessages();
  EXPECT_EQ(other.log.size(), 0u);
  auto up = a.Of(WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(up[0].lParam), 350);
  EXPECT_EQ(GET_Y_LPARAM(up[0].lParam), 20);
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
  ReleaseCapture();
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

// SetCapture returns the previous holder, which learns of the change through WM_CAPTURECHANGED
// with the new holder in lParam.
TEST_F(InputTest, CaptureMovesBetweenWindowsAndHiddenWindowsGetNothing) {
  Recorder a, b;
  HWND ha = Make(a, RECT{0, 0, 100, 100});
  HWND hb = Make(b, RECT{200, 0, 300, 100});
  SetCapture(ha);
  a.Clear();
  EXPECT_EQ(SetCapture(hb), ha);
  auto changed = a.Of(WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, LPARAM(hb));
  ReleaseCapture();
  // hb, shown last, was the active window; hiding it passes activation to ha, and a click on hb is
  // then not delivered to it.
  ShowWindow(hb, SW_HIDE);
  b.Clear();
  InjectClick(hb, 10, 10);
  PumpPendingMessages();
  EXPECT_EQ(b.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), ha);  // hiding the active window activated the other
}

// The second press comes 200 ms and 1 pixel after the first and pairs with it into a double click.
// The third, 100 ms later, does not chain onto the double click. The fourth comes 600 ms after the
// third, past the limit.
TEST_F(InputTest, DoubleClickWithinTimeAndDistance) {
  Recorder rec;
  HWND h = Make(rec);
  rec.Clear();
  InjectClick(h, 20, 20);
  AdvanceTime(200);
  InjectClick(h, 21, 21);  // second press: double click
  AdvanceTime(100);
  InjectClick(h, 21, 21);  // third press: a plain press again
  AdvanceTime(600);
  InjectClick(h, 21, 21);  // too late after the previous one
  PumpPendingMessages();
  std::vector<UINT> presses;
  for (UINT m : rec.Messages())
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) presses.push_back(m);
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// Side-specific keys arrive as the generic VK_CONTROL or VK_MENU, and right Control sets the
// extended bit 24. A repeat sets the previous-state bit 30, and a release sets bits 30 and 31.
// While Alt is held, keys come as WM_SYSKEY messages, and Return yields WM_CHAR '\r' between its
// down and its up.
TEST_F(InputTest, KeyMessagesUseGenericKeysAndWindowsBits) {
  Recorder rec;
  HWND h = Make(rec);
  ASSERT_EQ(GetFocus(), h);
  rec.Clear();
  InjectKey(VK_RCONTROL, true);
  InjectKey(VK_RCONTROL, true);  // auto-repeat
  InjectKey(VK_RCONTROL, false);
  InjectKey(VK_LMENU, true);
  InjectKey('X', true);
  InjectKey('X', false);
  InjectKey(VK_LMENU, false);
  InjectKeyPress(VK_RETURN);
  PumpPendingMessages();
  const struct {
    UINT msg;
    WPARAM vk;
    bool extended, previous, up;
  } expected[] = {
      {WM_KEYDOWN, VK_CONTROL, true, false, false},   {WM_KEYDOWN, VK_CONTROL, true, true, false},
      {WM_KEYUP, VK_CONTROL, true, true, true},       {WM_SYSKEYDOWN, VK_MENU, false, false, false},
      {WM_SYSKEYDOWN, 'X', false, false, false},      {WM_SYSKEYUP, 'X', false, true, true},
      {WM_SYSKEYUP, VK_MENU, false, true, true},      {WM_KEYDOWN, VK_RETURN, false, false, false},
      {WM_CHAR, '\r', false, false, false},           {WM_KEYUP, VK_RETURN, false, true, true},
  };
  // After Clear the log must hold exactly these ten messages and nothing else.
  ASSERT_EQ(rec.log.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Received& r = rec.log[i];
    EXPECT_EQ(r.msg, expected[i].msg) << i;
    EXPECT_EQ(r.wParam, expected[i].vk) << i;
    EXPECT_EQ(LOWORD(uintptr_t(r.lParam)), 1u) << i;  // repeat count
    EXPECT_EQ(((r.lParam >> 24) & 1) != 0, expected[i].extended) << i;
    EXPECT_EQ(((r.lParam >> 30) & 1) != 0, expected[i].previous) << i;
    EXPECT_EQ(((r.lParam >> 31) & 1) != 0, expected[i].up) << i;
  }
  // Bits 16 to 23 of lParam carry the scan code; entry 4 is the press of X made while Alt is held.
  EXPECT_EQ((rec.log[4].lParam >> 16) & 0xFF, 0x2D);  // scan code of X
}

// The high bit 0x8000 means held. The generic VK_SHIFT stays held while either side is down, and
// the low bit of VK_CAPITAL flips on each press.
TEST_F(InputTest, KeyStateFollowsInjectedKeysAndButtons) {
  Recorder rec;
  HWND h = Make(rec);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  InjectKey(VK_LSHIFT, true);
  InjectKey(VK_RSHIFT, true);
  InjectKey(VK_LSHIFT, false);
  PumpPendingMessages();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);  // the right one is still held
  EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, 0);
  InjectKey(VK_RSHIFT, false);
  PumpPendingMessages();
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  InjectKeyPress(VK_CAPITAL);
  PumpPendingMessages();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  InjectKeyPress(VK_CAPITAL);
  PumpPendingMessages();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  // Button state changes at injection: no pumping happens before these checks.
  InjectButton(h, Button::Left, true, 5, 5);
  EXPECT_NE(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  InjectButton(h, Button::Left, false, 5, 5);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

// A busy window reads Shift, Tab down, Tab up, Shift up only after all four
// came in: while it handles the Tab, the key state is still that of the
// moment the Tab went down (Shift held), as a window reading its messages
// at once would see.
TEST_F(InputTest, KeyStateIsThatOfTheKeyMessageBeingHandled) {
  // All four key events are queued before the pump. The hook's results, 1 then 0, show that each
  // Tab sees the key state of its own moment, not the current one. GetKeyState below zero means
  // the high bit is set.
  Recorder rec;
  // Each Tab notes whether Shift was down while it was handled.
  constexpr UINT kShiftAtTab = WM_APP + 1;
  rec.hook = [](Recorder& r, HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg == WM_KEYDOWN && w == VK_TAB) r.log.push_back(Received{kShiftAtTab, WPARAM(GetKeyState(VK_SHIFT) < 0), 0});
    return 0;
  };
  HWND h = Make(rec);
  ASSERT_EQ(GetFocus(), h);
  rec.Clear();
  InjectKey(VK_LSHIFT, true);
  InjectKeyPress(VK_TAB);
  InjectKey(VK_LSHIFT, false);
  InjectKeyPress(VK_TAB);
  PumpPendingMessages();
  std::vector<WPARAM> shift;
  for (const Received& r : rec.Of(kShiftAtTab)) shift.push_back(r.wParam);
  EXPECT_EQ(shift, (std::vector<WPARAM>{1, 0}));
  // A key released when no window of ours takes keys is not held on.
  InjectKey(VK_LCONTROL, true);
  PumpPendingMessages();
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  // With the only window gone, the release is applied at once, without a pump, so Control does not
  // stay held.
  platform::DestroyWindow(h);
  InjectKey(VK_LCONTROL, false);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

// hb is active because it was shown last. Everything checked before the pump is sent during
// InjectClick itself: b loses activation and then focus, in that order, and a gets WM_NCACTIVATE
// with 1 first and later WM_SETFOCUS, while the press waits in the queue.
TEST_F(InputTest, ActivationMessagesAndFocusFollowClicks) {
  Recorder a, b;
  HWND ha = Make(a, RECT{0, 0, 100, 100});
  HWND hb = Make(b, RECT{200, 0, 300, 100});
  EXPECT_EQ(GetActiveWindow(), hb);  // shown last
  a.Clear();
  b.Clear();
  InjectClick(ha, 10, 10);
  // Activation is sent at the press, before the press itself is handled.
  ASSERT_GE(b.log.size(), 3u);
  EXPECT_EQ(b.log[0].msg, WM_NCACTIVATE);
  EXPECT_EQ(b.log[0].wParam, 0u);
  EXPECT_EQ(b.log[1].msg, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(b.log[1].wParam), WA_INACTIVE);
  EXPECT_EQ(b.log[2].msg, WM_KILLFOCUS);
  EXPECT_EQ(a.Messages()[0], WM_NCACTIVATE);
  EXPECT_EQ(a.log[0].wParam, 1u);
  EXPECT_EQ(a.Count(WM_SETFOCUS), 1);
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 0);
  PumpPendingMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(GetActiveWindow(), ha);
  EXPECT_EQ(GetFocus(), ha);
}

// This owned pop-up, with WS_EX_TOOLWINDOW and WS_EX_TOPMOST, takes the click without any
// activation message, and its owner stays active.
TEST_F(InputTest, PopupNeitherActivatesNorTakesFocus) {
  Recorder main, menu;
  HWND hm = Make(main, RECT{0, 0, 300, 300});
  HWND hp = Make(menu, RECT{50, 50, 150, 150}, WS_VISIBLE | WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, hm);
  EXPECT_EQ(GetActiveWindow(), hm);
  InjectClick(hp, 10, 10);
  PumpPendingMessages();
  EXPECT_EQ(GetActiveWindow(), hm);
  EXPECT_EQ(menu.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(menu.Count(WM_NCACTIVATE), 0);
  EXPECT_EQ(main.Count(WM_LBUTTONDOWN), 0);  // the pop-up lies above its owner
}

// The dialog hd was shown last and stays active. The click on the disabled owner neither reaches
// it nor activates it, and input flows again once the owner is enabled.
TEST_F(InputTest, DisabledWindowGetsNoInput) {
  Recorder owner, dialog;
  HWND ho = Make(owner, RECT{0, 0, 300, 300});
  HWND hd = Make(dialog, RECT{400, 0, 500, 100});
  EnableWindow(ho, false);  // as a modal loop does with the owner
  owner.Clear();
  InjectClick(ho, 10, 10);
  InjectWheel(ho, 120, 10, 10);
  PumpPendingMessages();
  EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(owner.Count(WM_MOUSEWHEEL), 0);
  EXPECT_EQ(GetActiveWindow(), hd);
  EnableWindow(ho, true);
  InjectClick(ho, 10, 10);
  PumpPendingMessages();
  EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 1);
}

// The hook turns the client press into WM_NCLBUTTONDOWN on HTCAPTION, which starts a move. The
// grab point is screen 110,110 (client 10,10 in a window at 100,100). The last move before the
// release, 170,150, shifts the window by 60,40 to 160,140 and keeps its width of 200, and the move
// to 400,400 after the release changes nothing.
TEST_F(InputTest, PressOnCaptionDragsWindowUntilRelease) {
  Recorder rec;
  rec.hook = [](Recorder&, HWND h, UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_LBUTTONDOWN) SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, l);
    return 0;
  };
  HWND h = Make(rec, RECT{100, 100, 300, 200});
  InjectButton(h, Button::Left, true, 10, 10);
  PumpPendingMessages();
  InjectMouseMove(nullptr, 160, 130);  // screen point; grabbed at (110, 110)
  InjectMouseMove(nullptr, 170, 150);
  InjectButton(nullptr, Button::Left, false, 170, 150);
  InjectMouseMove(nullptr, 400, 400);
  PumpPendingMessages();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(r.right - r.left, 200);
  auto moves = rec.Of(WM_MOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().lParam, MAKELPARAM(160, 140));
  EXPECT_EQ(rec.Count(WM_LBUTTONUP), 0);  // the drag eats the release
}

TEST_F(InputTest, MaximiseFillsWorkAreaOfTheWindowsMonitor) {
  // The window at x 2000 lies on the second monitor (1920 to 3200), so maximising fills that
  // monitor's work area, with top 30, rather than its full rectangle; restoring brings back 2000
  // to 2400.
  SetMonitors({MonitorInfo{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96, true},
               MonitorInfo{RECT{1920, 0, 3200, 1024}, RECT{1920, 30, 3200, 1024}, 96, false}});
  Recorder rec;
  HWND h = Make(rec, RECT{2000, 100, 2400, 400});
  ShowWindow(h, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 1920);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 3200);
  EXPECT_EQ(r.bottom, 1024);
  EXPECT_TRUE(IsZoomed(h));
  auto sizes = rec.Of(WM_SIZE);
  EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 2000);
  EXPECT_EQ(r.right, 2400);
  RECT work;
  // GetWorkArea answers with the first monitor's work area (bottom 1040), not that of the window's
  // monitor.
  EXPECT_TRUE(GetWorkArea(&work));
  EXPECT_EQ(work.bottom, 1040);
}

}  // namespace
