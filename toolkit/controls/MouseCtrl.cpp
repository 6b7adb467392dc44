/*
 * Draws a mouse button map as callouts. Each item is a line between two points in unscaled layout
 * coordinates, with a dot at its mouse end and a label box at the other end: on the right when
 * side is 1, on the left otherwise. Items sit in m_items under m_itemsLock, and each mutator
 * changes them under the lock and calls Changed after releasing it. Label rectangles are computed
 * only while drawing, scaled and widened to fit their names, then stored in labelRect; ItemHitRect
 * passes these to ItemPanel's hit testing, so hits follow the last paint.
 */
#include "toolkit/controls/MouseCtrl.h"

#include <cmath>

#include "platform/draw/Canvas.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/Manager.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"MouseCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
  return new MouseCtrl(p, id, r, v);
})

namespace {

constexpr ARGB kLineColour = 0xFFFFFFFF;
// Text on the highlighted label box, which is light.
constexpr ARGB kHighlightText = 0xFF050505;
constexpr float kPenWidth = 2.0f;
constexpr float kDotDiameter = 6.0f;
constexpr int kBoxCorner = 6;

// Rounds halves away from zero, so a scaled edge at 12.5 becomes 13.
int Round(float v) { return int(std::lround(v)); }

}  // namespace

MouseCtrl::MouseCtrl(MObject* parent, UINT id, CRect rect, int visible) : ItemPanel(parent, id, rect, visible) {
  m_imageCount = 2;
}

MouseCtrl::~MouseCtrl() = default;

int MouseCtrl::AddItem(CString text, int keyValue, int side, CPoint a, CPoint b) {
  int index;
  {
    std::lock_guard guard(m_itemsLock);
    // The label rect starts empty, so a new item cannot be hit before the next paint.
    m_items.push_back(MouseCtrlItem{std::move(text), keyValue, side, a, b, CRect()});
    index = int(m_items.size()) - 1;
  }
  Changed();
  return index;
}

void MouseCtrl::DeleteAllItems() {
  {
    std::lock_guard guard(m_itemsLock);
    m_items.clear();
    // Hover and selection are cleared under the same lock as the items, so no mark outlives the
    // item it named.
    ResetMarks();
  }
  Changed();
}

int MouseCtrl::GetItemCount() const {
  std::lock_guard guard(m_itemsLock);
  return int(m_items.size());
}

int MouseCtrl::GetItemKeyValue(int index) const {
  std::lock_guard guard(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].keyValue : 0;
}

CString MouseCtrl::GetItemText(int index) const {
  std::lock_guard guard(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].text : CString();
}

void MouseCtrl::SetItemText(int index, CString text) {
  {
    std::lock_guard guard(m_itemsLock);
    // An out-of-range index or an identical text returns without a redraw.
    if (index < 0 || index >= int(m_items.size()) || m_items[size_t(index)].text == text) return;
    m_items[size_t(index)].text = std::move(text);
  }
  Changed();
}

CRect MouseCtrl::GetItemLabelRect(int index) const {
  std::lock_guard guard(m_itemsLock);
  // The lock is taken here for outside callers. ItemHitRect takes none itself, since ItemPanel
  // calls it with the lock already held, and the recursive mutex allows the nesting.
  return ItemHitRect(index);
}

CRect MouseCtrl::ItemHitRect(int index) const {
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].labelRect : CRect();
}

CRect MouseCtrl::LabelRectFor(int side, CPoint a, CPoint b, float s) {
  // A label on the right starts just past the line's second end, one on
  // the left ends just before its first end; both are 26 high around it.
  if (side == 1) {
    const float x = b.x * s, y = b.y * s;
    // At scale 1 with the line end at (100, 50), a right label is (101, 37, 167, 63), 66 wide; a
    // left label with its first end there is (33, 37, 97, 63), 64 wide.
    return CRect(Round(x + s), Round(y - 13 * s), Round(x + 67 * s), Round(y + 13 * s));
  }
  const float x = a.x * s, y = a.y * s;
  return CRect(Round(x - 67 * s), Round(y - 13 * s), Round(x - 3 * s), Round(y + 13 * s));
}

CRect MouseCtrl::FitLabel(CRect label, int side, const CString& text, int w, int h) {
  // The label grows away from its line to the width of its name, as far as
  // the control allows; a name that is still too wide gets a second line.
  const platform::FontSpec font = *GetGDIFont();
  const int pad = Round(10 * m_scale);
  // A right label may reach the control's right edge minus one, a left label down to x = 1.
  const int room = side == 1 ? std::max(0, w - 1 - label.left) : std::max(0, label.right - 1);
  // The wanted width is the text width plus 10 scaled pixels. The label only grows and never falls
  // below the width LabelRectFor gave it.
  const int want = std::min(room, int(std::ceil(TextFit::Width(text, font))) + pad);
  if (want > label.Width()) {
    if (side == 1) label.right = label.left + want;
    else label.left = label.right - want;
  }
  // When the name still does not fit, the box grows around its centre to two lines plus 4 scaled
  // pixels, capped at the control height and with its top kept at 0 or below it.
  if (TextFit::Width(text, font) + pad > label.Width() + 1) {
    const int lineHeight = int(std::ceil(platform::GetFontMetrics(font).height));
    const int cy = label.CenterPoint().y;
    const int tall = std::min(h, 2 * lineHeight + Round(4 * m_scale));
    if (tall > label.Height()) {
      label.top = std::max(0, cy - tall / 2);
      label.bottom = label.top + tall;
    }
  }
  return label;
}

void MouseCtrl::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // The picture beneath shows through everywhere but the callouts.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    platform::Canvas& canvas = m_cacheDC->Canvas();
    const ARGB accent = Manager::m_select_color.GetValue();
    // The highlighted frame is used only when the strip is at least two label boxes wide.
    const bool twoFrames = m_image != nullptr && m_imageWidth > 0 && m_image->Width() >= 2 * m_imageWidth;
    // The lock covers the whole loop because labelRect is written here and read by hit testing.
    std::lock_guard guard(m_itemsLock);
    const float s = m_scale;
    for (size_t i = 0; i < m_items.size(); ++i) {
      MouseCtrlItem& item = m_items[i];
      const bool lit = IsHighlighted(int(i));
      const ARGB colour = lit ? accent : kLineColour;
      const platform::Pen pen{colour, kPenWidth, {}};
      const platform::PointF a{item.a.x * s, item.a.y * s}, b{item.b.x * s, item.b.y * s};
      canvas.DrawLine(a, b, pen);
      // The dot marks the end on the mouse: the first end when the label is
      // on the right, the second when it is on the left.
      const platform::PointF dot = item.side == 1 ? platform::PointF{a.x - 5 * s, a.y - 3 * s}
                                                  : platform::PointF{b.x - s, b.y - 3 * s};
      canvas.DrawEllipse({dot.x, dot.y, kDotDiameter * s, kDotDiameter * s}, pen);
      // Recomputed on every rebuild of the cache, so changes of scale, text or size reach the hit
      // rectangles at the next paint.
      item.labelRect = FitLabel(LabelRectFor(item.side, item.a, item.b, s), item.side, item.text, w, h);
      if (m_image != nullptr && m_imageWidth > 0) {
        const int frame = (lit && twoFrames) ? 1 : 0;
        MRender::DrawImageFrame(m_cacheDC, m_image, item.labelRect, frame * m_imageWidth, 0, m_imageWidth,
                                m_imageHeight, kBoxCorner);
      }
      CRect text = item.labelRect;
      // The text keeps 3 scaled pixels from each side of its box.
      text.DeflateRect(Round(3 * s), 0);
      DrawFitText(m_cacheDC, text, item.text, lit ? Color(kHighlightText) : m_textColor, *GetGDIFont(),
                  DT_CENTER | DT_VCENTER);
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

CString MouseCtrl::AccessibleItemName(int index) const {
  // Takes no lock: ItemPanel calls it with the items lock held.
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].text : CString();
}

}  // namespace DUI
