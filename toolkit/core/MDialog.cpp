/*
 * Implements the dialog, which is the top MObject of its controls and the owner of a PaintManager.
 * A window message goes first to the dialog handler routing, then to the manager, and only then to
 * the previous window procedure. OnInitDialog binds the manager to the window before InitUI builds
 * the controls, and OnSize re-runs the layout. The Do* closing helpers post WM_USERCLOSE, which
 * OnUserCloseWindow turns into WM_CLOSE with the same result. Most virtual handlers are empty
 * defaults returning 0 for derived windows to override.
 */
#include "toolkit/core/MDialog.h"

#include "platform/window/Window.h"
#include "toolkit/core/DialogRouting.h"

namespace DUI {

MDialog::MDialog() = default;

MDialog::~MDialog() {
  // Destroy the window while the whole object still stands, so that the
  // closing messages reach it; then free what the manager holds.
  if (m_hWnd != nullptr && platform::IsWindow(m_hWnd)) platform::DestroyWindow(m_hWnd);
  m_manager.DestroyData();
}

// --- MObject ---------------------------------------------------------------------------

LRESULT MDialog::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Control notifications arriving through the MObject interface all go to the overridable
  // OnMessage.
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MDialog::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  return m_manager.OnControlUpdate(rect, redraw, control);
}

// --- MWindow ---------------------------------------------------------------------------

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The routing gets the first chance; when it reports the message as handled, its result is
  // returned and neither the manager nor the previous procedure sees the message.
  if (RouteToDialogHandlers(*this, msg, wParam, lParam, &result)) return result;
  const LRESULT handled = m_manager.OnWindowMessage(msg, wParam, lParam);
  // A nonzero manager result counts as handled; a manager handler that returns 0 lets the message
  // fall through to default processing.
  if (handled != 0) return handled;
  return m_prevProc(m_hWnd, msg, wParam, lParam);
}

int MDialog::PreTranslateMessage(MSG* msg) { return m_manager.PreTranslateMessage(msg); }

int MDialog::OnInitDialog() {
  // The manager must be bound to the window before InitUI, because controls created there go
  // through m_manager.CreateControl.
  m_manager.Init(m_hWnd, this);
  m_clientRect = GetClientRect();
  InitUI(m_clientRect);
  return 1;
}

// The empty PostNcDestroy default makes this a hook for derived windows.
void MDialog::OnDestroyMessage(HWND) { PostNcDestroy(); }

// --- Virtual slots ------------------------------------------------------------------------

POINT MDialog::GetAirBladderPoint(MControl*, UINT) { return POINT{}; }

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() {
  if (m_hWnd == nullptr) return;
  // Toggles the window: a zoomed window is restored, any other is maximized.
  ShowWindow(platform::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE);
}

void MDialog::InitUI(CRect) {}
void MDialog::UISize(CRect) {}
LRESULT MDialog::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
  // The result code (IDOK, IDCANCEL and so on) travels on as WM_CLOSE's wParam.
  PostMessageW(WM_CLOSE, wParam, lParam);
  return 1;
}

LRESULT MDialog::OnCreate(CREATESTRUCTW*) {
  // No system frame: the dialog draws everything itself.
  if (m_hWnd != nullptr) {
    platform::SetWindowStyle(m_hWnd, (platform::GetWindowStyle(m_hWnd) & 0xFF3BFFFF) | 0x06000008);
  }
  return 0;
}

LRESULT MDialog::OnSize(UINT type, int, int) {
  // Translucency is not set up while minimized. The layout and caption rect update only when both
  // client sides exceed 1, while the invalidate always runs.
  if (type != SIZE_MINIMIZED) SetupBackTranslucent();
  m_clientRect = GetClientRect();
  if (m_clientRect.Width() > 1 && m_clientRect.Height() > 1) {
    UISize(m_clientRect);
    // Resets the caption rect to the whole client area on every resize, replacing any rect set
    // earlier through SetCaptionRect.
    m_manager.SetCaptionRect(m_clientRect);
  }
  InvalidateRect(m_clientRect, 0);
  return 0;
}

LRESULT MDialog::OnMouseMove(UINT, CPoint) { return 0; }
LRESULT MDialog::OnMouseLeave() { return 0; }
LRESULT MDialog::OnMouseHover(UINT, CPoint) { return 0; }
LRESULT MDialog::OnMouseWheel(UINT, int, CPoint) { return 0; }
LRESULT MDialog::OnLButtonDown(UINT, CPoint) { return 0; }
LRESULT MDialog::OnLButtonUp(UINT, CPoint) { return 0; }
LRESULT MDialog::OnLButtonDblClk(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonDown(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonUp(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonDblClk(UINT, CPoint) { return 0; }
LRESULT MDialog::OnKeyDown(UINT, UINT, UINT) { return 0; }

int MDialog::OnUnhandledKey(UINT vk, UINT modifiers) {
  // Escape closes only without modifiers and only after SetEscapeCloses; DoCancel posts, so the
  // window closes after the current message returns.
  if (vk == VK_ESCAPE && modifiers == 0 && m_escapeCloses) {
    DoCancel();
    return 1;
  }
  return 0;
}
LRESULT MDialog::OnNcHitTest(CPoint) { return 0; }
LRESULT MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
LRESULT MDialog::OnNcCalcSize(int, void*) { return 0; }
LRESULT MDialog::OnNcActivate(int) { return 0; }
LRESULT MDialog::OnWindowPosChanging(void*) { return 1; }
LRESULT MDialog::OnWindowPosChanged(void*) { return 1; }
LRESULT MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(UINT) {}
LRESULT MDialog::OnNcPaint() { return 0; }
LRESULT MDialog::OnClose() { return 1; }
LRESULT MDialog::OnDestroy() { return 0; }
void MDialog::PostNcDestroy() {}

// --- Controls ---------------------------------------------------------------------------------

MControl* MDialog::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                                 int enabled) {
  // CreateControl and CreateArea differ only in the first argument passed to the manager.
  return m_manager.CreateControl(1, this, className, id, rect, title, visible, enabled);
}

MControl* MDialog::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                              int enabled) {
  return m_manager.CreateControl(0, this, className, id, rect, title, visible, enabled);
}

void MDialog::SetFocusControl(MControl* control) { m_manager.SetFocusControl(control); }

// --- Closing ----------------------------------------------------------------------------------------

void MDialog::DoOK() { PostMessageW(WM_USERCLOSE, IDOK, 0); }
void MDialog::DoCancel() { PostMessageW(WM_USERCLOSE, IDCANCEL, 0); }
// Closing reports IDCANCEL, the same result as Cancel.
void MDialog::DoClose() { PostMessageW(WM_USERCLOSE, IDCANCEL, 0); }
void MDialog::DoYes() { PostMessageW(WM_USERCLOSE, IDYES, 0); }
void MDialog::DoNo() { PostMessageW(WM_USERCLOSE, IDNO, 0); }

// Reads m_alpha and m_transparentColor at call time, so changes made through SetWindowAlpha or
// SetTransparentColor show on the next call or the next non-minimized resize.
void MDialog::SetupBackTranslucent() { ApplyBackTranslucent(*this, m_alpha, m_transparentColor); }

}  // namespace DUI
