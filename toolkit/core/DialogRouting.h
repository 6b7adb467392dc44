#pragma once
// The routing that every window with dialog-style handlers shares (MDialog,
// MenuWnd): a window message goes to the window's own virtual handler for
// it (OnCreate, OnSize, OnPaint, the mouse and key handlers...) before the
// paint manager sees it; WM_ERASEBKGND and the close request WM_USERCLOSE
// are answered at once. And the look of a translucent window: a constant
// alpha, or else a colour key, applied on every size change.

#include "platform/window/Window.h"
#include "toolkit/core/MWindow.h"

namespace DUI {

// The message DoOK and its siblings post (WM_USER + 66).
constexpr UINT WM_USERCLOSE = WM_USER + 66;

// Calls the handler of window (any class with the dialog handler set) for
// msg. Returns true when the message is answered here, its result in
// *result; false when it goes on to the paint manager.
template <typename Window>
bool RouteToDialogHandlers(Window& window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = UINT(wParam);
  switch (msg) {
    case WM_CREATE: window.OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam)); break;
    case WM_DESTROY: window.OnDestroy(); break;
    case WM_SIZE: window.OnSize(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); break;
    case WM_PAINT: window.OnPaint(); break;
    case WM_CLOSE: window.OnClose(); break;
    case WM_ERASEBKGND: *result = 1; return true;
    case WM_WINDOWPOSCHANGING: window.OnWindowPosChanging(reinterpret_cast<void*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: window.OnWindowPosChanged(reinterpret_cast<void*>(lParam)); break;
    case WM_NCACTIVATE: window.OnNcActivate(int(wParam)); break;
    case WM_TIMER: window.OnTimer(UINT(wParam)); break;
    case WM_MOUSEMOVE: window.OnMouseMove(flags, pt); break;
    case WM_MOUSELEAVE: window.OnMouseLeave(); break;
    case WM_MOUSEHOVER: window.OnMouseHover(flags, pt); break;
    case WM_MOUSEWHEEL:
      window.OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt);
      break;
    case WM_LBUTTONDOWN: window.OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: window.OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: window.OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: window.OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: window.OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: window.OnRButtonDblClk(flags, pt); break;
    case WM_KEYDOWN: window.OnKeyDown(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)); break;
    case WM_USERCLOSE: *result = window.OnUserCloseWindow(wParam, lParam); return true;
    case WM_NCHITTEST:
      // A window's own answer (nonzero) wins over the paint manager's.
      if (const LRESULT own = window.OnNcHitTest(pt)) {
        *result = own;
        return true;
      }
      break;
    default: break;
  }
  return false;
}

// A constant alpha other than 255 makes the window translucent; else a
// colour key other than white makes that colour transparent.
inline void ApplyBackTranslucent(MWindow& window, BYTE alpha, COLORREF transparentColor) {
  const HWND hwnd = window.GetSafeHwnd();
  if (hwnd == nullptr) return;
  if (alpha != 255) {
    window.ModifyExStyle(0, WS_EX_LAYERED);
    platform::SetLayeredWindowAttributes(hwnd, 0, alpha, LWA_ALPHA);
  } else if (transparentColor != 0xFFFFFF) {
    window.ModifyExStyle(0, WS_EX_LAYERED);
    platform::SetLayeredWindowAttributes(hwnd, transparentColor, 255, LWA_COLORKEY);
  }
}

}  // namespace DUI
