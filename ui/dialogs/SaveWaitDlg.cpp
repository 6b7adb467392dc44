/*
 * Runs a notice window that never takes the activation and shows a logo, a line of text and a
 * running progress bar. OnInitDialog shows it and starts a kShowMs hide timer, Restart re-arms
 * that timer and rewinds the bar, and Finish hides the window at once or after whatever is left of
 * kMinShowMs. OnTimer does the hiding when kHideTimer fires. Pointer messages over the notice are
 * posted on to the owner at the same screen point.
 */
#include "ui/dialogs/SaveWaitDlg.h"

#include "platform/window/Window.h"
#include "shell/Localisation.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/MProgress2.h"
#include "toolkit/core/MText.h"

namespace ui {

using namespace DUI;

HWND SaveWaitDlg::CreateWait(HWND owner) {
  // A notice: it never takes the activation from the window being worked in.
  HWND hwnd = Create(owner, L"SaveWait", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                     CRect(0, 0, kWidth, kHeight));
  if (hwnd != nullptr) CenterWindow(nullptr);
  return hwnd;
}

void SaveWaitDlg::InitUI(CRect client) {
  const int w = client.Width();
  // The picture starts with an empty rect and is resized to the image only when the image loads;
  // otherwise it stays empty.
  m_logo = static_cast<MPicture*>(CreateControl(L"MPicture", kLogoId, CRect(10, 10, 10, 10), nullptr, 1, 1));
  if (m_logo != nullptr && m_logo->SetImage(L"logo.png", 1)) {
    // At its natural size.
    const CSize size = m_logo->GetImageSize();
    m_logo->SetRect(CRect(10, 10, 10 + size.cx, 10 + size.cy));
  }
  m_text = static_cast<MText*>(
      CreateControl(L"MText", kTextId, CRect(10, 100, w - 10, 130), shell::GetText(kLanguageTextId).c_str(), 1, 1));
  if (m_text != nullptr) {
    m_text->SetFontWidth(20);
    m_text->SetAlignment(1, 4);
  }
  m_progress = static_cast<MProgress2*>(CreateControl(L"MProgress2", kProgressId, CRect(10, 130, w - 10, 150),
                                                      nullptr, 1, 1));
  // This only ties the bar to the window's multimedia timer; the timer itself starts in
  // OnInitDialog through SetMTimer.
  if (m_progress != nullptr) m_progress->AddMTimer();
}

int SaveWaitDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  SetTimer(kHideTimer, kShowMs);
  m_shownAt = platform::GetTickCount64();
  m_progressTimer = SetMTimer(kProgressPeriodMs);
  return 1;
}

void SaveWaitDlg::Restart() {
  m_restarts = 0;
  if (m_progress != nullptr) {
    m_progress->SetRun(1, -1);
    m_progress->SetProgress(0);
  }
  // Killing the timer first makes the new kShowMs count from this call.
  KillTimer(kHideTimer);
  SetTimer(kHideTimer, kShowMs);
  m_shownAt = platform::GetTickCount64();
  ShowWindow(SW_SHOW);
}

LRESULT SaveWaitDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: {
      const HWND owner = GetParentHwnd();
      if (owner == nullptr) break;
      // Client coordinates of the notice go through the screen into the owner's client
      // coordinates, so the owner gets the press at the same screen spot; returning 0 keeps the
      // notice from handling it.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      platform::ClientToScreen(GetSafeHwnd(), &pt);
      platform::ScreenToClient(owner, &pt);
      platform::PostMessage(owner, msg, wParam, MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    default:
      break;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

void SaveWaitDlg::Finish() {
  if (!IsWindowVisible()) return;
  // For example, shown 120 ms ago gives a 180 ms timer; shown 500 ms ago hides now.
  const std::uint64_t shown = platform::GetTickCount64() - m_shownAt;
  KillTimer(kHideTimer);
  if (shown >= kMinShowMs) {
    ShowWindow(SW_HIDE);
    return;
  }
  SetTimer(kHideTimer, UINT(kMinShowMs - shown));
}

void SaveWaitDlg::OnTimer(UINT id) {
  if (id != kHideTimer) return;
  KillTimer(kHideTimer);
  ShowWindow(SW_HIDE);
}

}  // namespace ui
