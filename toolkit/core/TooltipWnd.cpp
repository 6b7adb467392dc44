/*
 * Draws and places the toolkit's own popups in two looks that share one window and paint path and
 * differ only by their Look entry. CreateTip must come first and makes a 1x1 window. ShowTip then
 * measures the text, sizes, moves and shows the window, and WM_PAINT draws m_text with the same
 * Look. Tip-style windows join a process-wide list when built and leave it when destroyed, so
 * ShowTip and the static helpers reach every live tip; bubbles never join it.
 */
#include "toolkit/core/TooltipWnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/draw/Canvas.h"
#include "platform/window/Window.h"
#include "toolkit/core/Manager.h"

namespace DUI {

namespace {

// What sets the two styles apart; the window and its drawing are shared.
struct Look {
  const wchar_t* className;
  int padX, padY;
  CPoint offset;      // from the point given to ShowTip
  bool accentBorder;  // the border in the select colour, else `border`
  ARGB border, back, text;
  bool forgetOnHide;  // the tip's text goes with it; a bubble keeps its own
};

// A tip has 6 by 4 pixels of padding and sits 12 right of and 20 below the point. A bubble has 10
// by 7 and sits at the point itself, and its border value goes unused because accentBorder takes
// the select colour.
const Look& LookOf(TooltipWnd::Style style) {
  static const Look kTip{L"tooltips_class32", 6, 4, CPoint(12, 20), false,
                         platform::ColorRefToArgb(0x767676), platform::ColorRefToArgb(TooltipWnd::kBackColor),
                         0xFF323232, true};
  static const Look kBubble{L"BubbleWnd", 10, 7, CPoint(0, 0), true, 0, 0xFF1D2025, 0xFFE6E8EB, false};
  return style == TooltipWnd::Style::Bubble ? kBubble : kTip;
}

platform::FontSpec TipFont() {
  platform::FontSpec font;
  font.family = L"Open Sans";
  font.pixelSize = 12;
  return font;
}

}  // namespace

namespace {
// The tips of the process; windows and their tips live on the window thread.
std::vector<TooltipWnd*>& LiveTips() {
  static std::vector<TooltipWnd*> tips;
  return tips;
}
}  // namespace

// Only tips join the list, so HideAllTips, CountShownTips and ShownTipText leave bubbles alone,
// and the destructor's erase finds nothing for a bubble.
TooltipWnd::TooltipWnd(Style style) : m_style(style) {
  if (m_style == Style::Tip) LiveTips().push_back(this);
}

TooltipWnd::~TooltipWnd() { std::erase(LiveTips(), this); }

void TooltipWnd::HideAllTips() {
  for (TooltipWnd* tip : LiveTips()) tip->Hide();
}

CString TooltipWnd::ShownTipText() {
  for (TooltipWnd* tip : LiveTips()) {
    if (tip->IsShown()) return tip->GetText();
  }
  return CString();
}

int TooltipWnd::CountShownTips() {
  int shown = 0;
  for (TooltipWnd* tip : LiveTips()) shown += tip->IsShown() ? 1 : 0;
  return shown;
}

const wchar_t* TooltipWnd::GetWindowClassName() const { return LookOf(m_style).className; }

int TooltipWnd::GetMaxWidth() const { return m_style == Style::Bubble ? kBubbleMaxWidth : kMaxWidth; }

bool TooltipWnd::CreateTip(HWND owner) {
  return Create(owner, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CRect(0, 0, 1, 1)) !=
         nullptr;
}

void TooltipWnd::ShowTip(const CString& text, CPoint screenPt) {
  // Before CreateTip there is no window, and the call keeps the old text and shown state.
  if (m_hWnd == nullptr) return;
  if (m_style == Style::Tip) {
    for (TooltipWnd* other : LiveTips()) {
      if (other != this) other->Hide();
    }
  }
  const Look& look = LookOf(m_style);
  m_text = text;
  const int maxWidth = GetMaxWidth();
  const platform::SizeF size = platform::MeasureText(text, TipFont(), float(maxWidth));
  // The width is capped at the wrap width even if the measure reports more, then padded. A tip
  // text measuring 300 wide gives 256 + 2 * 6 = 268, and a height of 33.2 gives 34 + 2 * 4 = 42.
  const int w = int(std::ceil(std::min(size.width, float(maxWidth)))) + 2 * look.padX;
  const int h = int(std::ceil(size.height)) + 2 * look.padY;
  platform::SetWindowPos(m_hWnd, HWND_TOPMOST, screenPt.x + look.offset.x, screenPt.y + look.offset.y, w, h,
                         SWP_NOACTIVATE);
  platform::ShowWindow(m_hWnd, SW_SHOWNA);
  platform::InvalidateRect(m_hWnd, nullptr);
  m_shown = true;
}

void TooltipWnd::Hide() {
  // m_shown is cleared even without a window, and a tip drops its text so ShownTipText cannot
  // report it afterwards.
  if (m_hWnd != nullptr && m_shown) platform::ShowWindow(m_hWnd, SW_HIDE);
  m_shown = false;
  if (LookOf(m_style).forgetOnHide) m_text.clear();
}

void TooltipWnd::Paint() {
  platform::BeginPaint(m_hWnd);
  const CRect client = GetClientRect();
  if (!client.IsRectEmpty()) {
    const Look& look = LookOf(m_style);
    platform::Bitmap bmp(client.Width(), client.Height());
    platform::Canvas canvas(bmp);
    // A bubble's edge takes the accent of the window it helps.
    canvas.FillRect(client, look.accentBorder ? Manager::GetSelectColor().GetValue() : look.border);
    // The client is first filled with the border colour and then, one pixel in, with the back
    // colour, which leaves a one-pixel frame.
    CRect inner = client;
    inner.DeflateRect(1, 1);
    canvas.FillRect(inner, look.back);
    platform::TextFormat format;
    format.wrap = true;
    canvas.DrawText(m_text,
                    platform::RectF{float(look.padX), float(look.padY), float(client.Width() - 2 * look.padX),
                                    float(client.Height() - 2 * look.padY)},
                    TipFont(), look.text, format);
    platform::PresentBitmap(m_hWnd, bmp, client);
  }
  platform::EndPaint(m_hWnd);
}

LRESULT TooltipWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // The background erase is skipped because Paint covers the whole client with its bitmap.
      return 1;
    default:
      return MWindow::OnWindowMessage(msg, wParam, lParam);
  }
}

}  // namespace DUI
