// Geometry, visibility and state of windows: rectangles and coordinate
// conversion, moving and sizing, showing, hiding, minimising and
// maximising, enabling; and the monitors and work area.
//
// Index
//   1. Rectangles and coordinates
//   2. Moving and sizing
//   3. Visibility and state
//   4. Monitors

#include <algorithm>
#include <cstdint>

#include "platform/window/WindowSystem.h"

namespace platform {

using namespace detail;

// --- 1. Rectangles and coordinates ---------------------------------------------------------------
bool GetWindowRect(HWND hwnd, RECT* rect) {
  // The lock covers only the lookup and the copy. A dead or unknown handle, or a null out-pointer,
  // gives false and leaves *rect untouched.
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w || !rect) return false;
  *rect = w->rect;
  return true;
}

// ClientOf gives the rectangle at (0, 0) with the window's width and height, because the window
// rectangle is the client rectangle.
bool GetClientRect(HWND hwnd, RECT* rect) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w || !rect) return false;
  *rect = ClientOf(*w);
  return true;
}

// With no non-client area, conversion is a plain offset by the window's top-left. Client point
// (10, 5) in a window at (200, 100) becomes (210, 105), and ScreenToClient subtracts the same
// offset.
bool ClientToScreen(HWND hwnd, POINT* pt) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w || !pt) return false;
  pt->x += w->rect.left;
  pt->y += w->rect.top;
  return true;
}

std::string PortalWindowHandle(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  // Empty for a dead handle or before a backend exists.
  if (!w || !S().backend) return {};
  return S().backend->PortalHandle(*w);
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w || !pt) return false;
  pt->x -= w->rect.left;
  pt->y -= w->rect.top;
  return true;
}

// --- 2. Moving and sizing ------------------------------------------------------------------------
namespace detail {

// Shared path for every move and resize. It clamps pop-ups first, before taking the lock. Under
// the lock it stores the rectangle, rebuilds the surface and tells the backend. After unlocking it
// dismisses owned pop-ups and delivers WM_MOVE and WM_SIZE, so procedures run with no lock held.
void ApplyBounds(HWND hwnd, RECT to, WPARAM sizeKind) {
  bool moved, sized;
  to = KeepPopupOnScreen(hwnd, to);
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w) return;
    // A reversed rectangle collapses to zero width or height. For example, left 50 with right 40
    // becomes right 50.
    if (to.right < to.left) to.right = to.left;
    if (to.bottom < to.top) to.bottom = to.top;
    // Moving a 300 x 200 window from (0, 0) to (10, 10) gives moved true and sized false, so the
    // surface is kept and nothing is invalidated.
    moved = to.left != w->rect.left || to.top != w->rect.top;
    sized = (to.right - to.left) != (w->rect.right - w->rect.left) ||
            (to.bottom - to.top) != (w->rect.bottom - w->rect.top);
    w->rect = to;
    if (sized) {
      // The surface is recreated at the new physical size and the old pixels are copied to its
      // top-left. The whole client then becomes invalid.
      Bitmap old = std::move(w->surface);
      w->surface.Create(ToPhysical(to.right - to.left), ToPhysical(to.bottom - to.top));
      if (!old.IsEmpty()) w->surface.CopyFrom(old, 0, 0, RECT{0, 0, old.Width(), old.Height()});
      w->invalid = ClientOf(*w);
      // Waking the queue lets a thread blocked in GetMessage notice the new invalid area.
      if (w->queue) Wake(*w->queue, S().backend.get());
    }
    if (moved || sized) S().backend->SetBounds(*w);
  }
  // A pop-up placed against this window would now point at the wrong place.
  if (moved || sized) DismissPopupsOwnedBy(hwnd);
  if (moved) Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(to.left, to.top));
  // WM_SIZE goes out on a size change, and also for any non-restored kind. So maximising a window
  // that already has the work-area size still reports SIZE_MAXIMIZED.
  if (sized || sizeKind != SIZE_RESTORED)
    Deliver(hwnd, WM_SIZE, sizeKind, MAKELPARAM(to.right - to.left, to.bottom - to.top));
}

}  // namespace detail

// Keeps the logical minimum and hands the backend physical pixels: 400 x 300 at scale 1.5 becomes
// 600 x 450.
bool SetWindowMinSize(HWND hwnd, int cx, int cy) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return false;
  w->minWidth = cx;
  w->minHeight = cy;
  S().backend->SetMinimumSize(*w, ToPhysical(cx), ToPhysical(cy));
  return true;
}

// Builds the target rectangle from the current one under the lock, then applies it through
// ApplyBounds after unlocking.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RECT to;
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w) return false;
    to = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // A move keeps the size: (10, 10, 110, 60) moved to (50, 20) becomes (50, 20, 150, 70). The
      // new size is then measured from the moved corner, and negative sizes become 0.
      to.right += x - to.left;
      to.bottom += y - to.top;
      to.left = x;
      to.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      to.right = to.left + std::max(0, cx);
      to.bottom = to.top + std::max(0, cy);
    }
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) w->topmost = true;
      if (insertAfter == HWND_NOTOPMOST) w->topmost = false;
      // Only these three values reorder. RaiseLocked runs in every such case; the native window is
      // raised only while visible.
      if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        RaiseLocked(hwnd);
        if (w->visible) S().backend->Raise(*w);
      }
    }
  }
  // A resize clears the maximised state and reports SIZE_RESTORED. A pure move of a maximised
  // window keeps the flag, so WM_SIZE still goes out as SIZE_MAXIMIZED.
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) {
    bool maximized;
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      maximized = w && w->maximized;
      if (w && !(flags & SWP_NOSIZE)) w->maximized = false;
      if (!(flags & SWP_NOSIZE)) maximized = false;
    }
    ApplyBounds(hwnd, to, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  }
  // Showing or hiding runs after the bounds, so WM_SHOWWINDOW follows WM_MOVE and WM_SIZE. The
  // result is true once the window was found.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int cx, int cy, bool repaint) {
  // Never changes z-order or activation. With repaint the whole client is invalidated even when
  // only the position changed.
  if (!SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE)) return false;
  if (repaint) InvalidateRect(hwnd, nullptr);
  return true;
}

// --- 3. Visibility and state ---------------------------------------------------------------------
bool ShowWindow(HWND hwnd, int cmd) {
  // State is read once under the lock. Steps that follow a Deliver look the window up again and
  // return wasVisible if it has gone.
  bool wasVisible, canActivate, wasMinimized, wasMaximized;
  HWND successor = nullptr;
  bool deactivate = false;
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w) return false;
    wasVisible = w->visible;
    wasMinimized = w->minimized;
    wasMaximized = w->maximized;
    // Pop-ups, WS_EX_NOACTIVATE windows and disabled windows are never activated by any command.
    canActivate = !w->popup && !(w->exStyle & WS_EX_NOACTIVATE) && w->enabled;
  }
  // Hiding an already hidden window returns false and sends nothing. Otherwise the capture is
  // dropped, the pointer window is cleared so a tracked leave can fire, and activation passes to
  // the successor chosen under the lock. This happens after WM_SHOWWINDOW 0 and WM_CAPTURECHANGED.
  if (cmd == SW_HIDE) {
    if (!wasVisible) return false;
    HWND lostCapture = nullptr;
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      w->visible = false;
      S().backend->SetVisible(*w, false, false);
      if (S().active == hwnd) {
        deactivate = true;
        successor = SuccessorLocked(hwnd);
      }
      if (S().capture == hwnd) {
        S().capture = nullptr;
        S().backend->SetMouseCapture(false);
        lostCapture = hwnd;
      }
      if (S().pointerWindow == hwnd) {
        S().pointerWindow = nullptr;
        CheckLeaveLocked();
      }
    }
    DismissPopupsOwnedBy(hwnd);
    Deliver(hwnd, WM_SHOWWINDOW, 0, 0);
    if (lostCapture) Deliver(hwnd, WM_CAPTURECHANGED, 0, 0);
    if (deactivate) SetActiveImpl(successor, successor != nullptr);
    return true;
  }
  const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  const bool activate = canActivate && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE ||
                                        cmd == SW_MAXIMIZE || cmd == SW_SHOWMINIMIZED);
  if (!wasVisible) {
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      w->visible = true;
      // Showing clears dismissed, so a pop-up shown again can be dismissed anew. The whole client
      // is invalid for the first WM_PAINT.
      w->dismissed = false;
      RaiseLocked(hwnd);
      S().backend->SetVisible(*w, true, activate && !minimize);
      w->invalid = ClientOf(*w);
    }
    Deliver(hwnd, WM_SHOWWINDOW, 1, 0);
  }
  // Minimising an already minimised window does nothing. Otherwise it dismisses owned pop-ups,
  // sends WM_SIZE SIZE_MINIMIZED with size 0, and hands activation to the successor.
  if (minimize) {
    if (!wasMinimized) {
      {
        std::lock_guard lock(S().mutex);
        WindowRecord* w = Find(hwnd);
        if (!w) return wasVisible;
        w->minimized = true;
        S().backend->Minimize(*w);
        if (S().active == hwnd) {
          deactivate = true;
          successor = SuccessorLocked(hwnd);
        }
      }
      DismissPopupsOwnedBy(hwnd);
      Deliver(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      if (deactivate) SetActiveImpl(successor, false);
    }
    return wasVisible;
  }
  // Leaving the minimised state reports the kept rectangle with its earlier maximised kind.
  // SW_MAXIMIZE skips this report because its own ApplyBounds sends WM_SIZE.
  if (wasMinimized) {
    RECT r;
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      if (!w) return wasVisible;
      w->minimized = false;
      S().backend->SetVisible(*w, true, activate);
      w->invalid = ClientOf(*w);
      r = w->rect;
    }
    if (cmd != SW_MAXIMIZE)
      Deliver(hwnd, WM_SIZE, wasMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
              MAKELPARAM(r.right - r.left, r.bottom - r.top));
  }
  // The restore rectangle is saved first. The procedure may then change the work-area default
  // through WM_GETMINMAXINFO. Only ptMaxPosition and ptMaxSize are applied: a work area of (0, 0,
  // 1920, 1040) gives that rectangle.
  if (cmd == SW_MAXIMIZE && !wasMaximized) {
    MINMAXINFO mmi;
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      if (!w) return wasVisible;
      w->restoreRect = w->rect;
    }
    MonitorInfo mon;
    // A dead window gives index 0. Without monitors, GetMonitorInfo fills the 1280 x 720 default.
    GetMonitorInfo(MonitorFromWindow(hwnd), &mon);
    mmi.ptMaxPosition = POINT{mon.workArea.left, mon.workArea.top};
    mmi.ptMaxSize = POINT{mon.workArea.right - mon.workArea.left, mon.workArea.bottom - mon.workArea.top};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize = POINT{1, 1};
    Deliver(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      if (!w) return wasVisible;
      w->maximized = true;
    }
    ApplyBounds(hwnd,
                RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                     mmi.ptMaxPosition.y + mmi.ptMaxSize.y},
                SIZE_MAXIMIZED);
  } else if (cmd == SW_RESTORE && wasMaximized && !wasMinimized) {
    RECT r;
    {
      std::lock_guard lock(S().mutex);
      WindowRecord* w = Find(hwnd);
      if (!w) return wasVisible;
      w->maximized = false;
      r = w->restoreRect;
    }
    ApplyBounds(hwnd, r, SIZE_RESTORED);
  }
  // Activation comes last, after the window is shown and sized.
  if (activate) SetActiveImpl(hwnd, true);
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w && w->visible;
}

bool IsIconic(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w && w->minimized;
}

bool IsZoomed(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w && w->maximized;
}

// Returns whether the window was disabled before. Asking for the current state sends nothing.
// Disabling sends WM_CAPTURECHANGED, WM_KILLFOCUS and then WM_ENABLE, in that order; enabling does
// not give the focus back.
bool EnableWindow(HWND hwnd, bool enable) {
  bool wasDisabled;
  bool lostFocus = false;
  HWND lostCapture = nullptr;
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w) return false;
    wasDisabled = !w->enabled;
    if (w->enabled == enable) return wasDisabled;
    w->enabled = enable;
    if (!enable && S().capture == hwnd) {
      S().capture = nullptr;
      S().backend->SetMouseCapture(false);
      lostCapture = hwnd;
    }
    if (!enable && S().focus == hwnd) {
      // A disabled window keeps activation but loses the keyboard focus.
      S().focus = nullptr;
      lostFocus = true;
    }
  }
  if (lostCapture) Deliver(hwnd, WM_CAPTURECHANGED, 0, 0);
  if (lostFocus) Deliver(hwnd, WM_KILLFOCUS, 0, 0);
  Deliver(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w && w->enabled;
}

// --- 4. Monitors ---------------------------------------------------------------------------------
namespace {
// The backend's monitors are in physical pixels; this API's are logical.
std::vector<MonitorInfo> Monitors() {
  std::vector<MonitorInfo> list;
  {
    std::lock_guard lock(S().mutex);
    if (!S().backend) return {};
    list = S().backend->Monitors();
  }
  if (GetPixelScale() == 1.0f) return list;
  const auto logical = [](const RECT& r) {
    return RECT{ToLogical(r.left), ToLogical(r.top), ToLogical(r.right), ToLogical(r.bottom)};
  };
  for (MonitorInfo& m : list) {
    m.bounds = logical(m.bounds);
    m.workArea = logical(m.workArea);
  }
  return list;
}

// Right and bottom edges are exclusive, so inside gives 0. For rect (0, 0, 100, 100) and point
// (103, 50), dx is 4 and the result is 16. 64-bit math keeps the squares from overflowing.
int64_t DistanceSquared(const RECT& r, POINT p) {
  int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}
}  // namespace

// 0 before the backend has started.
int GetMonitorCount() { return int(Monitors().size()); }

// A bad index or null info returns false. A non-null info still gets a 1280 x 720 primary monitor
// at 96 dpi.
bool GetMonitorInfo(int index, MonitorInfo* info) {
  auto list = Monitors();
  if (!info || index < 0 || index >= int(list.size())) {
    if (info) {
      // Without a display, a 1280 x 720 area at the origin stands in.
      *info = MonitorInfo{RECT{0, 0, 1280, 720}, RECT{0, 0, 1280, 720}, 96.0f, true};
    }
    return false;
  }
  *info = list[size_t(index)];
  return true;
}

// Ties keep the lower index, and an empty list gives 0.
int MonitorFromPoint(POINT pt) {
  auto list = Monitors();
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < list.size(); ++i) {
    int64_t d = DistanceSquared(list[i].bounds, pt);
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

// The largest positive overlap wins. Without one, the centre decides: (-500, 0, -100, 300) beside
// a monitor at the origin has centre (-300, 150), 90000 away.
int MonitorFromRect(const RECT& r) {
  auto list = Monitors();
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    RECT o = IntersectRect(list[i].bounds, r);
    int64_t area = int64_t(o.right - o.left) * (o.bottom - o.top);
    if (area > bestArea) {
      bestArea = area;
      best = int(i);
    }
  }
  if (best >= 0) return best;
  return MonitorFromPoint(POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2});
}

int MonitorFromWindow(HWND hwnd) {
  RECT r;
  // A dead window gives monitor 0.
  if (!GetWindowRect(hwnd, &r)) return 0;
  return MonitorFromRect(r);
}

// The primary monitor's work area, else the first monitor's. With no monitors it fills 1280 x 720
// and returns false.
bool GetWorkArea(RECT* rect) {
  if (!rect) return false;
  auto list = Monitors();
  for (const MonitorInfo& m : list) {
    if (m.primary) {
      *rect = m.workArea;
      return true;
    }
  }
  if (!list.empty()) {
    *rect = list[0].workArea;
    return true;
  }
  *rect = RECT{0, 0, 1280, 720};
  return false;
}

}  // namespace platform
