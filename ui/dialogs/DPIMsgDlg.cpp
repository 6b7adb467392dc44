/*
 * Implements the DPI notice. CreateMsg makes a hidden, non-activating popup at the bottom-right
 * corner of the work area, and InitUI builds the close button, value, unit and bar at fixed
 * places. Each ShowValue call writes the number into the value text and the bar, re-places and
 * raises the window, and restarts the hide timer. OnTimer or the close button hides the notice
 * again. After Close destroys the window, ShowValue does nothing.
 */
#include "ui/dialogs/DPIMsgDlg.h"

#include <string>

#include "platform/window/Window.h"
#include "shell/Localisation.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/MProgress.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/Manager.h"

namespace ui {

using namespace DUI;

CRect DPIMsgDlg::CornerRect(const RECT& workArea) {
  // A work area of 1920 x 1080 from the origin gives (1618, 948) to (1918, 1078), which is 300 x
  // 130.
  return CRect(workArea.right - 302, workArea.bottom - 132, workArea.right - 2, workArea.bottom - 2);
}

HWND DPIMsgDlg::CreateMsg(HWND owner) {
  // work starts as 1920 x 1080 so that CornerRect has a rectangle even if GetWorkArea fills none.
  // Its result is not checked here.
  RECT work{0, 0, 1920, 1080};
  platform::GetWorkArea(&work);
  // A notice: it never takes the activation from the window being worked in.
  HWND hwnd = Create(owner, L"DPIMsgDlg", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CornerRect(work));
  if (hwnd != nullptr) ShowWindow(SW_HIDE);
  return hwnd;
}

void DPIMsgDlg::InitUI(CRect client) {
  const int w = client.Width();
  m_close = CreateControl(L"CImageButton", kCloseId, CRect(w - 36, 10, w - 6, 40), nullptr, 1, 1);
  if (auto* close = dynamic_cast<CImageButton*>(m_close)) {
    close->SetImage(L"sysbtn_close.png", 4);
    close->SetTooltip(shell::GetText(5).c_str());
  }
  // The value text starts as the literal "1600" and keeps it until the first ShowValue call.
  m_valueArea = static_cast<MText*>(CreateArea(L"MText", kValueId, CRect(10, 30, 170, 80), L"1600", 1, 1));
  if (m_valueArea != nullptr) {
    m_valueArea->SetTextColor(Manager::m_select_color);
    m_valueArea->SetFontWidth(36);
  }
  m_unitArea = static_cast<MText*>(CreateArea(L"MText", kUnitId, CRect(170, 50, 310, 80), L"DPI", 1, 1));
  if (m_unitArea != nullptr) {
    m_unitArea->SetFontWidth(20);
    m_unitArea->SetTextColor(Color(0xFFC8C8C8));
  }
  // The bar runs from x 10 to w - 20, and its maximum is set once here.
  m_bar = static_cast<MProgress*>(CreateControl(L"MProgress", kBarId, CRect(10, 80, w - 20, 100), nullptr, 1, 1));
  if (m_bar != nullptr) m_bar->SetMaximum(kBarMaximum);
}

// Layout is fixed at creation, so resizing moves nothing.
void DPIMsgDlg::UISize(CRect) {}

int DPIMsgDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  MoveToCorner();
  return 1;
}

void DPIMsgDlg::MoveToCorner() {
  RECT work{};
  // If the work area can't be read, the window keeps its current place.
  if (!platform::GetWorkArea(&work)) return;
  const CRect r = CornerRect(work);
  MoveWindow(&r, 1);
}

void DPIMsgDlg::ShowValue(int dpi) {
  // With no window, either before CreateMsg or after Close, the value is not stored either.
  if (GetSafeHwnd() == nullptr) return;
  m_value = dpi;
  m_valueText = std::to_wstring(dpi);
  if (m_valueArea != nullptr) m_valueArea->SetTitle(m_valueText.c_str());
  // The bar clamps values above its maximum to a full bar.
  if (m_bar != nullptr) m_bar->SetProgress(dpi);
  MoveToCorner();
  // Raised on every show: another topmost window may have covered it since.
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ShowWindow(SW_SHOWNOACTIVATE);
  // Killing the timer and setting it again restarts the 2000 ms. A run of quick changes therefore
  // keeps the notice up until 2 s after the last one.
  KillTimer(kHideTimer);
  SetTimer(kHideTimer, kShowMs);
  InvalidateRect(GetDialogClientRect(), 0);
}

LRESULT DPIMsgDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != CN_CLICK) return 0;
  if (id == kCloseId) {
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
  }
  // Every click notification is reported as handled.
  return 1;
}

void DPIMsgDlg::OnTimer(UINT id) {
  if (id != kHideTimer) return;
  // The timer is killed on its first firing so it does not fire again while the notice is hidden.
  KillTimer(kHideTimer);
  ShowWindow(SW_HIDE);
}

void DPIMsgDlg::Close() {
  m_bar = nullptr;
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

}  // namespace ui
