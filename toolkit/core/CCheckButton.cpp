/*
 * Implements the check box as an eight-column cached picture: the state number picks the column
 * that is copied to the window, and every input handler only moves that number and the check.
 * Mouse press, move and release go through m_pressed and RestState, so a click counts only when
 * the release lands inside after a press. StoreCheck is the one place that writes the check and
 * picks the resting column, without notifying. Toggle, which a radio button overrides, lies
 * between input and StoreCheck, so clicks and keys both reach it.
 */
#include "toolkit/core/CCheckButton.h"

#include <algorithm>

#include "toolkit/core/ControlRegistry.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"CCheckButton", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
  return new CCheckButton(p, id, r, t, v, e);
})

namespace {
// The virtual-key code of the space bar.
constexpr UINT kSpace = 32;
constexpr ARGB kDisabledText = 0xFF808080;
}  // namespace

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  m_tabStop = 1;
  m_textColor = Color(0xFFC8C8C8);
  m_textBrush = m_textColor;
  m_imageCount = kColumns;
  m_vAlign = DT_VCENTER;
  // A box made disabled starts on the unchecked disabled column.
  if (!enabled) m_state = 3;
}

void CCheckButton::SetState(int state) {
  // Repaints only on a real change, so the frequent calls from mouse moves cost nothing while the
  // state stays the same.
  if (state == m_state) return;
  m_state = state;
  if (m_visible) UpdateControl(0, 0);
}

void CCheckButton::StoreCheck(int check) {
  const int before = m_check, beforeState = m_state;
  m_check = check ? 1 : 0;
  // An enabled box rests on its normal column (0 or 4); a disabled one stays on its disabled
  // column (3 or 7).
  m_state = m_enabled ? RestState(false) : (m_check ? 7 : 3);
  if ((before != m_check || beforeState != m_state) && m_visible) UpdateControl(0, 0);
}

int CCheckButton::SetCheck(int check) {
  // The check is left as it is, and the caller gets the current value.
  if (!m_enabled) return m_check;
  StoreCheck(check);
  return m_check;
}

void CCheckButton::Toggle() { StoreCheck(!m_check); }

void CCheckButton::SetCheckedTextColor(Color colour) {
  m_checkedColor = colour;
  if (m_visible) UpdateControl(1, 0);
}

void CCheckButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Drops any half-done press, so a release after re-enabling does not complete an old click.
  m_pressed = 0;
  // A disabled box gives up its keyboard focus, so Space cannot reach it
  // once it is enabled again while another control has the focus.
  if (!enabled) m_keyFocus = 0;
  // A disabled box shows its disabled column, checked or not.
  SetState(enabled ? RestState(false) : (m_check ? 7 : 3));
}

int CCheckButton::SetControlFocus(int focus) {
  // The base's focus is always cleared and only m_keyFocus is kept, so keys of the parent are not
  // all routed here.
  MControlFont::SetControlFocus(0);
  if (m_visible && m_enabled) {
    m_keyFocus = focus ? 1 : 0;
    UpdateControl(1, 0);
  }
  return 0;
}

// --- Input ------------------------------------------------------------------------------

int CCheckButton::OnControlMouseMove(UINT, CPoint pt) {
  // While pressed, moves do not change the column, so dragging out keeps the pressed look until
  // the release.
  if (!m_enabled || m_pressed) return 0;
  const bool inside = m_rect.PtInRect(pt);
  SetState(RestState(inside));
  return inside ? 1 : 0;
}

int CCheckButton::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_pressed = 1;
  // A press shows the pressed column of the current check: 6 when checked, 2 when unchecked.
  if (m_check) {
    m_keyFocus = 1;
    SetState(6);
  } else {
    SetState(2);
  }
  return 1;
}

int CCheckButton::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const bool pressed = m_pressed != 0;
  m_pressed = 0;
  // A release outside, or one without a press here, only restores the resting column and sends
  // nothing.
  if (pressed && m_rect.PtInRect(pt)) {
    Toggle();
    SendMessageW(CN_CLICK, 0, 0);
    // After Toggle the pointer is still inside, so the hover column of the new check follows, e.g.
    // unchecked 2 pressed becomes 5 checked hover.
    SetState(RestState(true));
  } else {
    SetState(RestState(false));
  }
  return 1;
}

// Space (and Enter) toggle the focused box; a radio button is checked.
int CCheckButton::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Any modifier, a box without its own key focus, or a disabled box leaves the key to others by
  // returning 0.
  if ((vk != kSpace && vk != VK_RETURN) || modifiers != 0 || !m_keyFocus || !m_enabled) return 0;
  Toggle();
  SendMessageW(CN_CHECK, 0, m_check);
  return 1;
}

// --- Rendering ----------------------------------------------------------------------------

void CCheckButton::RenderColumn(int i, int w, int h) {
  const int x0 = i * w;
  int boxWidth = 0;
  if (m_image != nullptr && m_imageWidth > 0) {
    // Columns past the strip reuse its last frame, so a strip with fewer frames still draws all
    // eight columns.
    const int frame = i >= m_imageCount ? m_imageCount - 1 : i;
    boxWidth = m_imageWidth;
    const int y = (h - m_imageHeight) / 2;
    MRender::DrawImage(m_cacheDC, m_image, CRect(x0, y, x0 + m_imageWidth, y + m_imageHeight), frame * m_imageWidth,
                       0, m_imageWidth, m_imageHeight);
  }
  if (m_title.empty()) return;
  // Disabled columns (3, 7) use grey text, checked columns 4 to 6 the checked colour, the others
  // the normal colour.
  const Color colour = (i == 3 || i == 7) ? Color(kDisabledText) : i >= 4 ? m_checkedColor : m_textColor;
  // The title takes the room right of the box, with the control's alignment.
  const int left = boxWidth + 8, right = w - 3;
  // std::max keeps the rectangle from turning inside out on a narrow control: with w 20 and a
  // 16-pixel box, left is 24 and right 17, so the box has zero width.
  CRect box(x0 + left, 0, x0 + std::max(left, right), h);
  DrawFitText(m_cacheDC, box, m_title, colour, *GetGDIFont(), m_hAlign | m_vAlign);
}

void CCheckButton::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  // When the cache is rebuilt, each column starts from a copy of the window's pixels under the
  // control, so images and text are blended over the real background.
  if (!m_update) {
    UpdateMemDC(dc, kColumns * w, h);
    for (int i = 0; i < kColumns; ++i) {
      MRender::BitBlt(m_cacheDC, i * w, 0, w, h, dc, m_rect.left, m_rect.top);
      platform::Canvas& canvas = m_cacheDC->Canvas();
      canvas.Save();
      canvas.ClipRect(RECT{i * w, 0, (i + 1) * w, h});
      RenderColumn(i, w, h);
      canvas.Restore();
    }
  }
  // Copies the column of the current state: with w 100 and state 5 the source x is 500.
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, m_state * w, 0);
}

}  // namespace DUI
