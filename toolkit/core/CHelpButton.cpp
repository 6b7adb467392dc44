/*
 * Shows a help bubble while the pointer is over a one-picture button. The bubble window is made on
 * the first hover and kept; every path that ends the hover, hides or disables the button calls
 * HideBubble. A title change re-shows a bubble that is on screen, so it never keeps old text.
 */
#include "toolkit/core/CHelpButton.h"

#include "platform/window/Window.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"CHelpButton", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
  return new CHelpButton(p, id, r, t, v, e);
})

CHelpButton::CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  m_imageCount = 1;
  m_hAlign = DT_CENTER;
}

CHelpButton::~CHelpButton() = default;

void CHelpButton::ShowBubble() {
  // Nothing is shown without a window to anchor the bubble or without text to put in it.
  if (m_manager == nullptr || m_manager->GetPaintWnd() == nullptr || m_title.empty()) return;
  // ShowBubble is called on every move inside, and an open bubble is left as it is.
  if (m_bubble && m_bubble->IsShown()) return;
  if (!m_bubble) {
    m_bubble = std::make_unique<TooltipWnd>(TooltipWnd::Style::Bubble);
    if (!m_bubble->CreateTip(m_manager->GetPaintWnd())) {
      // When the tip window cannot be made, the pointer is dropped so the next hover tries again.
      m_bubble.reset();
      return;
    }
  }
  POINT corner{m_rect.left + 20, m_rect.top};
  // The corner is in the window's client coordinates; the tip needs screen ones.
  platform::ClientToScreen(m_manager->GetPaintWnd(), &corner);
  m_bubble->ShowTip(m_title, CPoint(corner));
}

void CHelpButton::HideBubble() {
  if (m_bubble) m_bubble->Hide();
}

int CHelpButton::OnControlMouseMove(UINT, CPoint pt) {
  // The window hands a move to (-1, -1) when the pointer leaves it or the
  // window is deactivated, so this also covers those.
  const bool inside = m_enabled && m_rect.PtInRect(pt);
  // A disabled button counts as outside, so it hides its bubble.
  if (inside) ShowBubble();
  else HideBubble();
  return inside ? 1 : 0;
}

void CHelpButton::SetControlVisible(int visible) {
  MControlFont::SetControlVisible(visible);
  if (!visible) HideBubble();
}

void CHelpButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  if (!enabled) HideBubble();
}

void CHelpButton::SetControlTitle(const wchar_t* title) {
  MControlFont::SetControlTitle(title);
  // A bubble on screen shows the new text at once.
  if (m_bubble && m_bubble->IsShown()) {
    // Hidden first, because ShowBubble returns early while the bubble is shown.
    m_bubble->Hide();
    ShowBubble();
  }
}

void CHelpButton::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    if (m_image != nullptr && m_imageWidth > 0) {
      // Places the single picture by the control's alignment, centred across by default.
      const CPoint at = MRender::GetOriginPoint(w, h, m_imageWidth, m_imageHeight, m_hAlign, m_vAlign);
      MRender::DrawImage(m_cacheDC, m_image, CRect(at.x, at.y, at.x + m_imageWidth, at.y + m_imageHeight), 0, 0,
                         m_imageWidth, m_imageHeight);
    }
  }
  // One frame only, so the same picture is copied in every state.
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

}  // namespace DUI
