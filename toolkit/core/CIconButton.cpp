/*
 * Draws a button of four states (normal, hover, pressed, disabled) as four cached columns, each
 * with the background strip, the icon frame and the title in that state's colour. Mouse handling
 * is passed to FourStateInput, whose state picks the column copied to the window. Only a release
 * that FourStateInput reports as inside after a press sends CN_CLICK. Setters store their values
 * and repaint the cache when visible.
 */
#include "toolkit/core/CIconButton.h"

#include "toolkit/core/ControlRegistry.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"CIconButton", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
  return new CIconButton(p, id, r, t, v, e);
})

CIconButton::CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  m_tabStop = 1;
  m_hAlign = DT_CENTER;
  // A button made disabled starts on the disabled column.
  if (!enabled) m_input.InitState(3);
}

CIconButton::~CIconButton() = default;

int CIconButton::SetIconImage(const wchar_t* file, int count) {
  if (file == nullptr || count <= 0) return 0;
  // Skin names may use either separator ("icon\\icon_rec.png").
  std::unique_ptr<Image> icon(MRender::LoadSkinImage(file));
  // A failed load keeps the icon that was there before.
  if (!icon) return 0;
  m_icon = std::move(icon);
  m_iconCount = count;
  // Integer division: a 100-pixel strip with count 3 gives 33-pixel frames.
  m_iconWidth = m_icon->Width() / count;
  m_iconHeight = m_icon->Height();
  if (m_visible) UpdateControl(1, 0);
  return 1;
}

void CIconButton::SetTextRect(CRect text, CRect icon) {
  m_textRect = text;
  m_iconRect = icon;
  if (m_visible) UpdateControl(1, 0);
}

void CIconButton::SetTextButtonColor(Color normal, Color hover, Color pressed, Color disabled) {
  m_colours[0] = normal;
  m_colours[1] = hover;
  m_colours[2] = pressed;
  m_colours[3] = disabled;
  if (m_visible) UpdateControl(1, 0);
}

void CIconButton::SetFrameSize(int frame) {
  if (frame == m_frameSize) return;
  m_frameSize = frame;
  if (m_visible) UpdateControl(1, 0);
}

void CIconButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // The input helper keeps its own enabled state, so it is told as well as the base.
  m_input.Enable(enabled);
}

int CIconButton::OnControlMouseMove(UINT, CPoint pt) { return m_input.Move(pt); }

int CIconButton::OnControlLButtonDown(UINT, CPoint pt) { return m_input.Press(pt); }

int CIconButton::OnControlLButtonUp(UINT, CPoint pt) {
  const FourStateInput::Release release = m_input.Up(pt);
  // Returning 0 leaves a release that the button does not own to other controls.
  if (release == FourStateInput::Release::Ignored) return 0;
  if (release == FourStateInput::Release::InsideAfterPress) SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

void CIconButton::RenderColumn(int i, int w, int h) {
  const int x0 = i * w;
  if (m_image != nullptr && m_imageWidth > 0) {
    const int frame = i >= m_imageCount ? m_imageCount - 1 : i;
    // The strip is drawn as a nine-grid stretched over the whole column with m_frameSize borders;
    // states past the strip reuse its last frame.
    MRender::DrawImageFrame(m_cacheDC, m_image, CRect(x0, 0, x0 + w, h), frame * m_imageWidth, 0, m_imageWidth,
                            m_imageHeight, m_frameSize);
  }
  if (m_icon) {
    // An icon of one frame looks the same in every state; with more frames, states past the strip
    // reuse the last one.
    const int frame = m_iconCount > 1 ? (i < m_iconCount ? i : m_iconCount - 1) : 0;
    const int x = x0 + m_iconRect.left;
    // Only the left edge comes from the icon rectangle; the icon is always centred vertically.
    const int y = (h - m_iconHeight) / 2;
    MRender::DrawImage(m_cacheDC, m_icon.get(), CRect(x, y, x + m_iconWidth, y + m_iconHeight), frame * m_iconWidth,
                       0, m_iconWidth, m_iconHeight);
  }
  // The text rectangle is relative to the control, so it is moved into column i like the rest.
  CRect text = m_textRect.IsRectEmpty() ? CRect(0, 0, w, h) : m_textRect;
  text.OffsetRect(x0, 0);
  DrawControlText(m_cacheDC, text, m_title, m_colours[i]);
}

void CIconButton::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    // Four columns side by side, one per state, each over a copy of the window's background.
    UpdateMemDC(dc, 4 * w, h);
    for (int i = 0; i < 4; ++i) {
      MRender::BitBlt(m_cacheDC, i * w, 0, w, h, dc, m_rect.left, m_rect.top);
      platform::Canvas& canvas = m_cacheDC->Canvas();
      canvas.Save();
      canvas.ClipRect(RECT{i * w, 0, (i + 1) * w, h});
      RenderColumn(i, w, h);
      canvas.Restore();
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, m_input.State() * w, 0);
}

// --- Keys -------------------------------------------------------------------------------
// Space and Enter click the focused button, as the mouse does.
int CIconButton::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Only the focused, enabled button takes Space or Enter; other keys go on to other controls.
  if (!m_enabled || !IsFocusControl() || !IsActivationKey(vk, modifiers)) return 0;
  return ClickByKeyboard();
}

}  // namespace DUI
