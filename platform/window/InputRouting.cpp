// Input routing of the window system: activation, keyboard focus and mouse
// capture; hit-testing, hover and leave tracking, double clicks and the key
// state, fed by the backends through the Input* entry points; and the
// public calls that read and change that state.
//
// Index
//   1. Activation, focus and capture
//   2. Pointer routing
//   3. Keys and other input entry points
//   4. Input state (public)

#include <algorithm>
#include <cstdlib>

#include "platform/window/WindowSystem.h"

namespace platform {

namespace detail {

// --- 1. Activation, focus and capture ------------------------------------------------------------
HWND SetFocusImpl(HWND hwnd) {
  // Only the focus field changes under the system mutex; the focus messages go out after it is
  // released, since Deliver takes that mutex itself and may run a window procedure.
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().focus;
    // Focusing the current focus again sends nothing and returns it; an unknown handle returns
    // null and leaves the focus alone, while a null hwnd clears the focus.
    if (old == hwnd) return old;
    if (hwnd && !Find(hwnd)) return nullptr;
    S().focus = hwnd;
  }
  // The loser is told first: WM_KILLFOCUS carries the new focus and WM_SETFOCUS the old one, and
  // either may be null.
  if (old) Deliver(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  if (hwnd) Deliver(hwnd, WM_SETFOCUS, WPARAM(old), 0);
  return old;
}

// raiseNative asks the backend to bring the native window forward; InputActivate passes false
// because the backend itself reported the change.
HWND SetActiveImpl(HWND hwnd, bool raiseNative) {
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().active;
    if (old == hwnd) return old;
    WindowRecord* w = hwnd ? Find(hwnd) : nullptr;
    // Pop-ups and windows being destroyed are never activated: such a request returns null and
    // changes nothing.
    if (hwnd && (!w || w->popup || w->destroying)) return nullptr;
    S().active = hwnd;
    if (w && raiseNative && S().backend) S().backend->Raise(*w);
  }
  // The pop-ups over the window that loses the activation close with it.
  if (old) DismissPopupsOwnedBy(old);
  // The old window hears of its deactivation before the new one hears of its activation, each
  // getting WM_NCACTIVATE before WM_ACTIVATE.
  if (old) {
    Deliver(old, WM_NCACTIVATE, 0, 0);
    Deliver(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
  }
  if (hwnd) {
    Deliver(hwnd, WM_NCACTIVATE, 1, 0);
    Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
  }
  // The keyboard focus follows the activation to the activated window, and clearing the activation
  // also clears the focus.
  SetFocusImpl(hwnd);
  return old;
}

// The window to activate after `leaving`: its owner if usable, else the front-most usable window
// in z-order, else null. The caller holds the system mutex.
HWND SuccessorLocked(HWND leaving) {
  WindowRecord* w = Find(leaving);
  auto usable = [&](WindowRecord* c) {
    return c && c->hwnd != leaving && c->visible && !c->minimized && c->enabled && !c->popup &&
           !c->destroying;
  };
  if (w && usable(Find(w->owner))) return w->owner;
  for (HWND h : S().zorder)
    if (usable(Find(h))) return h;
  return nullptr;
}

bool Captured(HWND hwnd) { return hwnd && S().capture == hwnd; }

// Moves hwnd to the front of its band: topmost windows and pop-ups stay ahead of all others.
// Example: zorder [T, A, B] with only T topmost; raising B gives [T, B, A]. Owned windows are
// raised afterwards, so each ends in front of its owner; depth stops ownership cycles.
void RaiseLocked(HWND hwnd, int depth) {
  WindowRecord* w = Find(hwnd);
  if (!w || depth > 16) return;
  auto& z = S().zorder;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  auto isTop = [](HWND h) {
    WindowRecord* r = Find(h);
    return r && (r->topmost || r->popup);
  };
  auto pos = z.begin();
  if (!(w->topmost || w->popup))
    while (pos != z.end() && isTop(*pos)) ++pos;
  z.insert(pos, hwnd);
  std::vector<HWND> owned;
  for (auto& [id, c] : S().windows)
    if (c->owner == hwnd) owned.push_back(c->hwnd);
  for (HWND o : owned) RaiseLocked(o, depth + 1);
}

// --- 2. Pointer routing --------------------------------------------------------------------------
WPARAM MouseKeyFlagsLocked() {
  // Held keys read 0x80 in the key table; Alt has no MK_ flag and is left out.
  const uint8_t* k = S().keys;
  WPARAM f = 0;
  if (k[VK_LBUTTON]) f |= MK_LBUTTON;
  if (k[VK_RBUTTON]) f |= MK_RBUTTON;
  if (k[VK_MBUTTON]) f |= MK_MBUTTON;
  if (k[VK_XBUTTON1]) f |= MK_XBUTTON1;
  if (k[VK_XBUTTON2]) f |= MK_XBUTTON2;
  if (k[VK_SHIFT]) f |= MK_SHIFT;
  if (k[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

// Example: rect.left 100 and rect.top 50 with the pointer at screen (130, 70) give client (30,
// 20).
LPARAM ClientPointParam(const WindowRecord& w, POINT screen) {
  return MAKELPARAM(screen.x - w.rect.left, screen.y - w.rect.top);
}

namespace {

// Front-to-back scan; WS_EX_TRANSPARENT windows let the point fall through to what lies behind,
// and disabled windows are still hit.
HWND HitTestLocked(POINT pt) {
  for (HWND h : S().zorder) {
    WindowRecord* w = Find(h);
    if (w && w->visible && !w->minimized && !w->destroying && !(w->exStyle & WS_EX_TRANSPARENT) &&
        PtInRect(w->rect, pt))
      return h;
  }
  return nullptr;
}

// The window the backend reported the event for is taken without a z-order scan when it is visible
// and holds the point; otherwise the point is hit-tested.
HWND UnderPointerLocked(HWND hint, POINT pt) {
  WindowRecord* w = hint ? Find(hint) : nullptr;
  if (w && w->visible && PtInRect(w->rect, pt)) return hint;
  return HitTestLocked(pt);
}

// The front-most window that keeps `disabled` disabled: shown, enabled,
// not a pop-up, and owned by it directly or through other windows.
HWND ModalOverLocked(HWND disabled) {
  WindowRecord* d = Find(disabled);
  if (!d || d->enabled) return nullptr;
  for (HWND h : S().zorder) {
    WindowRecord* w = Find(h);
    if (!w || w->popup || !w->visible || w->minimized || !w->enabled || w->destroying) continue;
    HWND o = w->owner;
    // The owner walk stops after 32 steps, so an ownership cycle cannot loop forever.
    for (int depth = 0; o != nullptr && depth < 32; ++depth) {
      if (o == disabled) return h;
      WindowRecord* ow = Find(o);
      o = ow ? ow->owner : nullptr;
    }
  }
  return nullptr;
}

// The capture window takes all pointer input over the window under the pointer; a disabled or
// dying target drops the input, which a caller sees as null.
WindowRecord* InputTargetLocked(HWND under) {
  HWND target = S().capture ? S().capture : under;
  WindowRecord* w = Find(target);
  if (!w || !w->enabled || w->destroying) return nullptr;
  return w;
}

}  // namespace

// Each window that tracks leaves and is no longer under the pointer gets one WM_MOUSELEAVE and
// loses leave and hover tracking; a captured window's leave is held until ReleaseCapture.
void CheckLeaveLocked() {
  for (auto& [id, w] : S().windows) {
    if (!w->trackLeave || w->hwnd == S().pointerWindow) continue;
    if (Captured(w->hwnd)) {
      w->leavePendingOnRelease = true;
      continue;
    }
    w->trackLeave = false;
    w->trackHover = false;
    PostLocked(*w, WM_MOUSELEAVE, 0, 0);
  }
}

// While a window is dragged the pointer moves that window and no message is routed; SetWindowPos
// runs only after the lock is released.
void InputMouseMove(HWND hint, POINT pt) {
  HWND drag = nullptr;
  POINT to;
  {
    std::lock_guard lock(S().mutex);
    S().cursor = pt;
    if (S().dragWindow && Find(S().dragWindow)) {
      drag = S().dragWindow;
      to = POINT{pt.x - S().dragOffset.x, pt.y - S().dragOffset.y};
    } else {
      S().pointerWindow = UnderPointerLocked(hint, pt);
      CheckLeaveLocked();
      WindowRecord* w = InputTargetLocked(S().pointerWindow);
      if (!w) return;
      // The hover timer restarts only when the pointer leaves the kHoverSlop square around its
      // anchor, so small jitter keeps counting towards WM_MOUSEHOVER.
      if (w->trackHover &&
          (std::abs(pt.x - w->hoverAnchor.x) > kHoverSlop || std::abs(pt.y - w->hoverAnchor.y) > kHoverSlop)) {
        w->hoverAnchor = pt;
        w->hoverStart = NowLocked();
      }
      PostLocked(*w, WM_MOUSEMOVE, MouseKeyFlagsLocked(), ClientPointParam(*w, pt));
      return;
    }
  }
  // The drag offset keeps the grab point under the pointer. Example: offset (10, 5) with the
  // pointer at (300, 200) moves the window to (290, 195).
  SetWindowPos(drag, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InputMouseButton(HWND hint, MouseButton button, bool down, POINT pt, uint64_t time) {
  // These tables are indexed by int(button), so their entries follow the order of MouseButton's
  // values.
  static const UINT kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
  static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP, WM_XBUTTONUP};
  // The X buttons have no double-click entry: a quick second X press is posted as a plain down.
  static const UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  const int b = int(button);
  HWND activate = nullptr;
  HWND modal = nullptr;
  std::vector<HWND> dismiss;
  {
    std::lock_guard lock(S().mutex);
    S().cursor = pt;
    if (down) {
      // The toggle flips only on an up-to-down change, so a repeated down does not flip it twice.
      if (!S().keys[kVk[b]]) S().toggles[kVk[b]] ^= 1;
      S().keys[kVk[b]] = 0x80;
    } else {
      S().keys[kVk[b]] = 0;
    }
    // A drag swallows every button event, and only a left release ends it.
    if (S().dragWindow) {
      if (button == MouseButton::Left && !down) S().dragWindow = nullptr;
      return;
    }
    S().pointerWindow = UnderPointerLocked(hint, pt);
    CheckLeaveLocked();
    // Open pop-ups elsewhere close at the press, whichever window takes it.
    if (down) dismiss = PopupsToDismissForPressLocked(S().pointerWindow);
    WindowRecord* w = InputTargetLocked(S().pointerWindow);
    // A press activates its target unless the target is already active, is a pop-up or has
    // WS_EX_NOACTIVATE.
    if (w && down && w->hwnd != S().active && !w->popup && !(w->exStyle & WS_EX_NOACTIVATE))
      activate = w->hwnd;
    // A press on a window that a modal dialog disabled brings that dialog
    // to the front, so it can never hide behind its owner.
    if (!w && down && !S().capture) {
      modal = ModalOverLocked(S().pointerWindow);
      if (modal) RaiseLocked(modal);
    }
    // Nothing to queue, dismiss or raise: the press ends here.
    if (!w && dismiss.empty() && !modal) return;
  }
  if (modal) {
    SetForegroundWindow(modal);
    return;
  }
  // Dismissal runs outside the lock because Deliver may call the pop-ups' window procedures.
  for (HWND p : dismiss) Deliver(p, WM_NCACTIVATE, 0, 0);
  // Activation runs before the press is queued, as a click on an inactive
  // window activates it first.
  if (activate) SetActiveImpl(activate, true);
  // The target is looked up again because the activation and dismissal above ran window procedures
  // that can change windows and capture.
  std::lock_guard lock(S().mutex);
  WindowRecord* w = InputTargetLocked(UnderPointerLocked(hint, pt));
  if (!w) return;
  UINT msg = down ? kDown[b] : kUp[b];
  if (down) {
    const uint64_t now = NowLocked();
    // A double click needs the same window and button, a second press within kDoubleClickMs, and
    // no more than kDoubleClickSlop of movement on either axis.
    bool dbl = S().lastClickWindow == w->hwnd && S().lastClickButton == button &&
               now - S().lastClickTime <= kDoubleClickMs &&
               std::abs(pt.x - S().lastClickPoint.x) <= kDoubleClickSlop &&
               std::abs(pt.y - S().lastClickPoint.y) <= kDoubleClickSlop;
    if (dbl) {
      msg = kDbl[b];
      S().lastClickWindow = nullptr;  // a third press starts again
    } else {
      S().lastClickWindow = w->hwnd;
      S().lastClickButton = button;
      S().lastClickTime = now;
      S().lastClickPoint = pt;
    }
  }
  WPARAM wParam = MouseKeyFlagsLocked();
  // The high word of wParam tells which X button, 1 or 2.
  if (button == MouseButton::X1) wParam |= WPARAM(1) << 16;
  if (button == MouseButton::X2) wParam |= WPARAM(2) << 16;
  // kInputNow asks for the message to be stamped with the current clock.
  PostLocked(*w, msg, wParam, ClientPointParam(*w, pt), time == kInputNow ? NowLocked() : time);
}

void InputWheel(HWND hint, int delta, POINT pt) {
  std::lock_guard lock(S().mutex);
  S().cursor = pt;
  // The wheel does not check leaves, so leave messages come only from moves, buttons and
  // InputPointerLeft.
  S().pointerWindow = UnderPointerLocked(hint, pt);
  WindowRecord* w = InputTargetLocked(S().pointerWindow);
  if (!w) return;
  // The wheel message carries screen coordinates.
  PostLocked(*w, WM_MOUSEWHEEL, MAKEWPARAM(int(MouseKeyFlagsLocked()), delta), MAKELPARAM(pt.x, pt.y));
}

// A report for a window the pointer is no longer recorded over is ignored, so a late report cannot
// clear a newer pointer window.
void InputPointerLeft(HWND window) {
  std::lock_guard lock(S().mutex);
  if (S().pointerWindow != window) return;
  S().pointerWindow = nullptr;
  CheckLeaveLocked();
}

// --- 3. Keys and other input entry points --------------------------------------------------------
namespace {
// Left and right Shift, Ctrl and Alt map to the generic key that key messages carry; every other
// key is its own generic key.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}
}  // namespace

void InputKey(UINT vk, uint16_t scanCode, bool down, uint64_t time) {
  // The key tables are indexed by one byte, so keys outside 1 to 255 are dropped.
  if (vk == 0 || vk > 0xFF) return;
  std::lock_guard lock(S().mutex);
  const UINT generic = GenericKey(vk);
  // The state before this event sets the previous-state bit, which marks an auto-repeat down.
  const bool wasDown = S().keys[generic] != 0;
  // For a key without sides vk equals generic and the same entry is set twice; the second pass
  // finds it down and does not flip the toggle again.
  for (UINT k : {vk, generic}) {
    if (down && !S().keys[k]) S().toggles[k] ^= 1;
    S().keys[k] = down ? 0x80 : 0;
  }
  if (generic != vk && !down) {
    // The generic key stays down while the other side's key is held.
    UINT pair[2] = {};
    if (generic == VK_SHIFT) pair[0] = VK_LSHIFT, pair[1] = VK_RSHIFT;
    if (generic == VK_CONTROL) pair[0] = VK_LCONTROL, pair[1] = VK_RCONTROL;
    if (generic == VK_MENU) pair[0] = VK_LMENU, pair[1] = VK_RMENU;
    // Example: with both Shift keys held, releasing right Shift leaves left Shift in the table, so
    // VK_SHIFT stays down.
    if (S().keys[pair[0]] || S().keys[pair[1]]) S().keys[generic] = 0x80;
  }
  // Keys go to an open, enabled pop-up owned by the focus (else active) window, or else to that
  // window.
  WindowRecord* w = Find(KeyTargetLocked(S().focus ? S().focus : S().active));
  if (!w || !w->enabled || w->destroying) {
    // No message will carry this key: the state read is brought up to date
    // now, so that a key released away from our windows is not held on.
    S().readKeys[generic] = S().keys[generic];
    S().readToggles[generic] = S().toggles[generic];
    return;
  }
  // The Alt release counts as Alt, so its up message is a system key up although the table already
  // shows Alt up.
  const bool alt = S().keys[VK_MENU] != 0 || (generic == VK_MENU && !down);
  const bool ctrl = S().keys[VK_CONTROL] != 0;
  const bool sys = (alt && !ctrl) || generic == VK_F10;
  // lParam holds a repeat count of 1 and the scan code's low byte in bits 16 to 23; bit 24 is set
  // when any of the scan code's top three bits are set, bit 29 with Alt, bit 30 for a repeat or
  // release and bit 31 for a release.
  LPARAM l = 1 | (LPARAM(scanCode & 0xFF) << 16);
  if (scanCode & 0xE000) l |= LPARAM(1) << 24;
  if (alt) l |= LPARAM(1) << 29;
  if (wasDown || !down) l |= LPARAM(1) << 30;
  // The shift is done on uint32_t so that setting bit 31 is not a signed overflow.
  if (!down) l |= LPARAM(uint32_t(1) << 31);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  const uint64_t stamp = time == kInputNow ? NowLocked() : time;
  PostLocked(*w, msg, generic, l, stamp);
  // Releases and Alt combinations produce no character.
  if (!down || alt) return;
  // Characters that text input never produces: the control keys and the
  // Ctrl+letter codes edit fields use.
  WPARAM ch = 0;
  // Example: Ctrl+C gives 'C' - 'A' + 1 = 3.
  if (!ctrl && (generic == VK_BACK || generic == VK_TAB || generic == VK_RETURN || generic == VK_ESCAPE))
    ch = generic;
  else if (ctrl && generic >= 'A' && generic <= 'Z')
    ch = generic - 'A' + 1;
  if (ch) PostLocked(*w, WM_CHAR, ch, l, stamp);
}

void InputText(const std::wstring& text) {
  std::lock_guard lock(S().mutex);
  // Text goes where the keys go: to an open pop-up over the focus window
  // (the profile list's rename field) rather than to its disabled owner.
  WindowRecord* w = Find(KeyTargetLocked(S().focus ? S().focus : S().active));
  if (!w || !w->enabled || w->destroying) return;
  // Each wchar_t goes out as its own WM_CHAR, so a surrogate pair arrives as two messages.
  for (wchar_t c : text) PostLocked(*w, WM_CHAR, WPARAM(c), 1);
}

// A deactivation report clears the activation only while this window is still active, so a late
// report cannot deactivate a newer window.
void InputActivate(HWND window, bool active) {
  if (active) {
    SetActiveImpl(window, false);
    return;
  }
  bool wasActive;
  {
    std::lock_guard lock(S().mutex);
    wasActive = S().active == window;
  }
  if (wasActive) SetActiveImpl(nullptr, false);
}

// Example: minWidth 200 with a native left of 0 and right of 150 sets right to 200.
void InputNativeBounds(HWND window, const RECT& native) {
  RECT old;
  RECT rect = native;
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(window);
    if (!w) return;
    old = w->rect;
    // Without a window manager nothing holds a window to its minimum: a
    // smaller native size is taken back to it.
    rect.right = std::max<int>(rect.right, rect.left + w->minWidth);
    rect.bottom = std::max<int>(rect.bottom, rect.top + w->minHeight);
    const bool same = old.left == rect.left && old.top == rect.top && old.right == rect.right && old.bottom == rect.bottom;
    // When clamping cancels the only change, the stored rect already matches but the native one
    // does not, so the stored bounds are pushed back to the backend.
    if (same && (rect.right != native.right || rect.bottom != native.bottom)) S().backend->SetBounds(*w);
  }
  // Bounds the window already has cause no SetWindowPos.
  if (old.left == rect.left && old.top == rect.top && old.right == rect.right && old.bottom == rect.bottom)
    return;
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void InputCloseRequest(HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }

void InputPressOutside() { DismissPopupsForPress(nullptr); }

void InputExposed(HWND window) { InvalidateRect(window, nullptr); }

bool IsDraggingWindow() {
  std::lock_guard lock(S().mutex);
  return S().dragWindow != nullptr;
}

}  // namespace detail

using namespace detail;

// --- 4. Input state (public) ---------------------------------------------------------------------
HWND SetActiveWindow(HWND hwnd) { return SetActiveImpl(hwnd, true); }

HWND GetActiveWindow() {
  std::lock_guard lock(S().mutex);
  return S().active;
}

// Returns false only for an unknown handle; the window is raised in z-order, natively only when
// visible, and then activated, which can still refuse a pop-up.
bool SetForegroundWindow(HWND hwnd) {
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w) return false;
    RaiseLocked(hwnd);
    if (w->visible) S().backend->Raise(*w);
  }
  SetActiveImpl(hwnd, true);
  return true;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Focusing a window other than the active one activates it, and the activation moves the focus;
// the focus held before is returned.
HWND SetFocus(HWND hwnd) {
  HWND active;
  {
    std::lock_guard lock(S().mutex);
    active = S().active;
    if (hwnd && !Find(hwnd)) return nullptr;
  }
  if (hwnd && hwnd != active) {
    HWND old;
    {
      std::lock_guard lock(S().mutex);
      old = S().focus;
    }
    SetActiveImpl(hwnd, true);
    return old;
  }
  return SetFocusImpl(hwnd);
}

HWND GetFocus() {
  std::lock_guard lock(S().mutex);
  return S().focus;
}

// An unknown window returns null and keeps the capture; capturing the holder again sends nothing,
// and any other previous holder is told after the lock is released.
HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    if (!Find(hwnd)) return nullptr;
    old = S().capture;
    S().capture = hwnd;
    S().backend->SetMouseCapture(true);
  }
  if (old && old != hwnd) Deliver(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
  return old;
}

// Releasing with no capture succeeds and does nothing; a leave held back during the capture, or a
// pointer now outside, makes the leave go out now.
bool ReleaseCapture() {
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().capture;
    if (!old) return true;
    S().capture = nullptr;
    S().backend->SetMouseCapture(false);
    if (WindowRecord* w = Find(old)) {
      bool outside = S().pointerWindow != old;
      if (w->trackLeave && (w->leavePendingOnRelease || outside)) {
        w->trackLeave = false;
        w->trackHover = false;
        PostLocked(*w, WM_MOUSELEAVE, 0, 0);
      }
      w->leavePendingOnRelease = false;
    }
  }
  Deliver(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() {
  std::lock_guard lock(S().mutex);
  return S().capture;
}

// Cancel flags only clear tracking. A leave asked for while the pointer is already elsewhere and
// uncaptured is posted at once without tracking; hover timing starts now at the cursor, and a zero
// or HOVER_DEFAULT time becomes 400 ms.
bool TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return false;
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(tme->hwndTrack);
  if (!w) return false;
  if (tme->dwFlags & TME_CANCEL) {
    if (tme->dwFlags & TME_LEAVE) w->trackLeave = false;
    if (tme->dwFlags & TME_HOVER) w->trackHover = false;
    return true;
  }
  if (tme->dwFlags & TME_LEAVE) {
    w->leavePendingOnRelease = false;
    if (S().pointerWindow != w->hwnd && !Captured(w->hwnd)) {
      // Asking while the pointer is already elsewhere answers at once.
      PostLocked(*w, WM_MOUSELEAVE, 0, 0);
    } else {
      w->trackLeave = true;
    }
  }
  if (tme->dwFlags & TME_HOVER) {
    w->trackHover = true;
    w->hoverTime = (tme->dwHoverTime == HOVER_DEFAULT || tme->dwHoverTime == 0) ? 400 : tme->dwHoverTime;
    w->hoverStart = NowLocked();
    w->hoverAnchor = S().cursor;
  }
  return true;
}

// The high bit 0x8000 means down and the low bit is the toggle; codes outside 0 to 255 read 0.
int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  std::lock_guard lock(S().mutex);
  // Mouse buttons and the side-specific keys (never posted in key messages)
  // as they are now; the other keys as of the key messages read so far.
  const UINT key = UINT(vk);
  const bool now = key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON || key == VK_XBUTTON1 ||
                   key == VK_XBUTTON2 || (key >= VK_LSHIFT && key <= VK_RMENU);
  if (now) return int16_t((S().keys[vk] ? 0x8000 : 0) | (S().toggles[vk] & 1));
  // The read tables change as key messages are taken from the queue, or in InputKey when no window
  // receives the key.
  return int16_t((S().readKeys[vk] ? 0x8000 : 0) | (S().readToggles[vk] & 1));
}

bool GetCursorPos(POINT* pt) {
  if (!pt) return false;
  std::lock_guard lock(S().mutex);
  *pt = S().cursor;
  return true;
}

// Setting the current cursor again does not call the backend.
void SetCursor(int idc) {
  std::lock_guard lock(S().mutex);
  if (S().cursorId == idc) return;
  S().cursorId = idc;
  if (S().backend) S().backend->SetCursor(idc);
}

int GetCursor() {
  std::lock_guard lock(S().mutex);
  return S().cursorId;
}

}  // namespace platform
