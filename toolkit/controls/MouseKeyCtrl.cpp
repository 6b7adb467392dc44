/*
 * Keeps the rows of a vertical button list and paints them. Setters change m_items under
 * m_itemsLock, then call Changed. DrawControl, under the same lock, lays out each row, stores its
 * rectangle in rowRect and paints it into a cached bitmap that is then copied to the screen.
 * ItemHitRect gives ItemPanel those stored rectangles, so a row can be hit only after it has been
 * drawn once.
 */
#include "toolkit/controls/MouseKeyCtrl.h"

#include <algorithm>

#include "toolkit/core/ControlRegistry.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"MouseKeyCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
  return new MouseKeyCtrl(p, id, r, v);
})

namespace {

constexpr ARGB kNameColour = 0xFFFFFFFF;
constexpr UINT kTextFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;

}  // namespace

MouseKeyCtrl::MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible) : ItemPanel(parent, id, rect, visible) {
  // The image is read as two frames side by side, normal then highlighted; DrawControl uses frame
  // 1 only when the strip is at least two frame widths wide.
  m_imageCount = 2;
  m_textColor = Color(kTextColour);
  m_textBrush = m_textColor;
}

MouseKeyCtrl::~MouseKeyCtrl() = default;

int MouseKeyCtrl::AddItem(CString name, CString description, int keyValue) {
  int index;
  {
    std::lock_guard guard(m_itemsLock);
    m_items.push_back(MouseKeyItem{std::move(name), std::move(description), keyValue, CRect()});
    index = int(m_items.size()) - 1;
  }
  // Changed runs after the lock is released, so anything it sets off, such as DrawControl, can
  // take m_itemsLock itself.
  Changed();
  return index;
}

void MouseKeyCtrl::DeleteAllItems() {
  {
    std::lock_guard guard(m_itemsLock);
    m_items.clear();
    ResetMarks();
  }
  Changed();
}

int MouseKeyCtrl::GetItemCount() const {
  std::lock_guard guard(m_itemsLock);
  return int(m_items.size());
}

CString MouseKeyCtrl::GetItemKeyName(int index) const {
  std::lock_guard guard(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].name : CString();
}

CString MouseKeyCtrl::GetItemKeyDesc(int index) const {
  std::lock_guard guard(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].description : CString();
}

int MouseKeyCtrl::GetItemKeyValue(int index) const {
  std::lock_guard guard(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].keyValue : 0;
}

void MouseKeyCtrl::SetItemKeyDesc(int index, CString description) {
  {
    std::lock_guard guard(m_itemsLock);
    // An index out of range or an equal text returns before Changed, so nothing is redrawn.
    if (index < 0 || index >= int(m_items.size()) || m_items[size_t(index)].description == description) return;
    m_items[size_t(index)].description = std::move(description);
  }
  Changed();
}

void MouseKeyCtrl::SetItemText(int index, CString name) {
  {
    std::lock_guard guard(m_itemsLock);
    if (index < 0 || index >= int(m_items.size()) || m_items[size_t(index)].name == name) return;
    m_items[size_t(index)].name = std::move(name);
  }
  Changed();
}

CRect MouseKeyCtrl::GetItemRect(int index) const {
  std::lock_guard guard(m_itemsLock);
  return ItemHitRect(index);
}

CRect MouseKeyCtrl::ItemHitRect(int index) const {
  // Reads m_items without locking; GetItemRect takes m_itemsLock around this call.
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].rowRect : CRect();
}

int MouseKeyCtrl::GetRowsHeight(int count) const {
  std::lock_guard guard(m_itemsLock);
  if (count <= 0) return 0;
  // Only the row height is scaled, not the gap: three rows at scale 1 take 2 x (30 + 10) + 30 =
  // 110 pixels, which matches the row tops DrawControl uses.
  return (count - 1) * (Scaled(kRowHeight) + kRowGap) + Scaled(kRowHeight);
}

void MouseKeyCtrl::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // Copies what is on the screen under the control into the cache first, so the picture behind
    // shows through the gaps between rows.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    const bool twoFrames = m_image != nullptr && m_imageWidth > 0 && m_image->Width() >= 2 * m_imageWidth;
    std::lock_guard guard(m_itemsLock);
    const int rowHeight = Scaled(kRowHeight);
    // The name column is as wide as the widest name (within half the
    // row), so names that differ only at their end can be told apart.
    const platform::FontSpec font = *GetGDIFont();
    float widest = 0;
    for (const MouseKeyItem& item : m_items) widest = std::max(widest, TextFit::Width(item.name, font));
    const int nameLeft = Scaled(10);
    // The name column is the widest name plus 14s, at least 70s and at most half the control less
    // the margin. The outer max keeps clamp's low bound under its high one on narrow controls. At
    // scale 1 and w = 400, a widest name of 40 gives nameRight 80, and one of 300 is cut to 190,
    // giving 200.
    const int nameRight =
        nameLeft + std::clamp(int(widest) + Scaled(14), Scaled(70), std::max(Scaled(70), w / 2 - nameLeft));
    for (size_t i = 0; i < m_items.size(); ++i) {
      MouseKeyItem& item = m_items[i];
      const int top = int(i) * (rowHeight + kRowGap);
      item.rowRect = CRect(0, top, w, top + rowHeight);
      // rowRect is set before this test, so rows below the control's height still get a rectangle
      // even though they are not drawn.
      if (top >= h) continue;
      if (m_image != nullptr && m_imageWidth > 0) {
        const int frame = (IsHighlighted(int(i)) && twoFrames) ? 1 : 0;
        MRender::DrawImage(m_cacheDC, m_image, item.rowRect, frame * m_imageWidth, 0, m_imageWidth, m_imageHeight);
      }
      CRect name(nameLeft, top, nameRight, top + rowHeight);
      DrawFitText(m_cacheDC, name, item.name, Color(kNameColour), font, kTextFormat);
      // The description keeps the name's margin from the right edge.
      CRect desc(nameRight, top, std::max(nameRight, w - nameLeft), top + rowHeight);
      DrawFitText(m_cacheDC, desc, item.description, m_textColor, font, kTextFormat);
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

CString MouseKeyCtrl::AccessibleItemName(int index) const {
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)].name : CString();
}

}  // namespace DUI
