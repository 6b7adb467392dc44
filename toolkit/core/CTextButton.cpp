/*
 * Registers CTextButton with the control registry and implements it. Four colour slots are indexed
 * by the FourStateInput state, and a cache bitmap holds the title drawn once per state, side by
 * side. Mouse handlers forward to m_input, and so does enabling. Painting copies only the strip
 * that matches m_input.State(). The four strips are redrawn only on a paint where m_update is
 * false.
 */
#include "toolkit/core/CTextButton.h"

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/Manager.h"

namespace DUI {

// The registry factory passes every argument straight to the constructor.
QELT_REGISTER_CONTROL(L"CTextButton", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
  return new CTextButton(p, id, r, t, v, e);
})

CTextButton::CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1),
      m_colours{m_textColor, Manager::GetSelectColor(), Manager::GetSelectColor(), Color(0xFF808080)} {
  m_tabStop = 1;
  // A disabled button starts in state 3, the slot that holds the disabled colour.
  if (!enabled) m_input.InitState(3);
}

void CTextButton::SetTextButtonColor(Color normal, Color hover, Color pressed, Color disabled) {
  m_colours[0] = normal;
  m_colours[1] = hover;
  m_colours[2] = pressed;
  m_colours[3] = disabled;
  // From now on SetTextColor leaves slot 0 alone, so the caller's normal colour is kept.
  m_ownColours = true;
  if (m_visible) UpdateControl(1, 0);
}

// Masking with 3 keeps the index inside the array: state 5, for example, reads slot 1.
Color CTextButton::GetStateColor(int state) const { return m_colours[state & 3]; }

void CTextButton::SetTextColor(Color colour) {
  MControlFont::SetTextColor(colour);
  if (!m_ownColours) m_colours[0] = colour;
}

void CTextButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_input.Enable(enabled);
}

int CTextButton::OnControlMouseMove(UINT, CPoint pt) { return m_input.Move(pt); }

int CTextButton::OnControlLButtonDown(UINT, CPoint pt) { return m_input.Press(pt); }

int CTextButton::OnControlLButtonUp(UINT, CPoint pt) {
  const FourStateInput::Release release = m_input.Up(pt);
  // Ignored releases are left to others; every other release counts as handled even when it sends
  // nothing.
  if (release == FourStateInput::Release::Ignored) return 0;
  if (release == FourStateInput::Release::InsideAfterPress) SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

void CTextButton::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    // The cache is four widths wide: for w=80 it is 320 pixels, with strip i starting at x=80*i.
    UpdateMemDC(dc, 4 * w, h);
    for (int i = 0; i < 4; ++i) {
      // Each strip first takes the background under the control, so the title is drawn over what
      // the control covers.
      MRender::BitBlt(m_cacheDC, i * w, 0, w, h, dc, m_rect.left, m_rect.top);
      CRect box(i * w, 0, (i + 1) * w, h);
      if (!m_title.empty()) {
        DrawFitText(m_cacheDC, box, m_title, m_colours[i], *GetGDIFont(), DT_CENTER | DT_VCENTER);
      }
    }
  }
  // Copies the strip for the current state: in state 2 the source starts at x=2*w.
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, m_input.State() * w, 0);
}

// --- Keys -------------------------------------------------------------------------------
// Space and Enter click the focused button, as the mouse does.
int CTextButton::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  if (!m_enabled || !IsFocusControl() || !IsActivationKey(vk, modifiers)) return 0;
  return ClickByKeyboard();
}

}  // namespace DUI
