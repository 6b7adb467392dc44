/*
 * Specialises the list box for macro names. Row height is a base height times a scale, and each
 * row can show an icon from the image list plus an edit icon that lights up under the pointer. A
 * double click on the name opens the in-place editor; when it closes, EditorClosed writes back a
 * non-blank, different name and sends CN_EDITEND with the item index in lParam. Rows are drawn
 * into the animation buffer and blended into the cache by ListFade::Compose, with fades at
 * whichever edges hide scrolled content. An open editor is painted over the result on every paint.
 */
#include "toolkit/controls/MacroList.h"

#include <algorithm>
#include <cmath>

#include "toolkit/controls/ListFade.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/core/MRender.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"MacroList", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
  return new MacroList(p, id, r, v);
})

namespace {

constexpr int kTextPadding = 12;

// True for a name made only of spaces, tabs or ideographic spaces (U+3000), and also for an empty
// name, since all_of holds on an empty range.
bool IsBlank(const CString& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; });
}

}  // namespace

// --- 1. Construction ---------------------------------------------------------------------

MacroList::MacroList(MObject* parent, UINT id, CRect rect, int visible) : DListBox(parent, id, rect, visible) {
  // Renaming needs the double click itself, not a second press.
  SetDblClk(1);
  m_imageCount = 2;
}

MacroList::~MacroList() {
  // The editor must not call back into a list that is going away.
  if (GetEditor() != nullptr) GetEditor()->Detach();
}

// --- 2. Look -----------------------------------------------------------------------------

void MacroList::ApplyHeight() {
  // Rounds base × scale and keeps at least one pixel; e.g. base 36 at scale 1.25 gives 45.
  const int height = std::max(1, int(std::lround(float(m_baseItemHeight) * m_scale)));
  DListBox::SetItemHeight(height);
}

void MacroList::SetScaleValue(float scale) {
  // The negated test also rejects NaN, which compares false with everything.
  if (!(scale > 0.0f)) return;
  m_scale = scale;
  ApplyHeight();
}

void MacroList::SetItemHeight(int height) {
  if (height <= 0) return;
  // Only the unscaled height is stored, so later scale changes keep applying to the same base.
  m_baseItemHeight = height;
  ApplyHeight();
}

// --- 3. Renaming in place -----------------------------------------------------------------

int MacroList::ShowEdit(int index) {
  // The text is read before the base opens the editor and is kept only when the editor did open.
  // onClose is then routed here, so every close goes through EditorClosed.
  const CString before = GetItemText(index);
  if (!DListBox::ShowEdit(index)) return 0;
  m_nameBeforeEdit = before;
  GetEditor()->onClose = [this] { EditorClosed(); };
  return 1;
}

void MacroList::EditorClosed() {
  const int edited = m_editIndex;
  // Clearing m_editIndex first makes the redraw below paint the row's name again.
  m_editIndex = -1;
  bool changed = false;
  // An index that no longer names an item, because the list shrank while editing, commits nothing.
  if (edited >= 0 && edited < GetItemCount()) {
    const CString name = GetEditor()->GetText();
    // An emptied name would leave a macro nobody can find again: the old
    // name stays.
    if (!IsBlank(name) && name != m_items[size_t(edited)].text) {
      m_items[size_t(edited)].text = name;
      changed = true;
    }
  }
  // Every close redraws; CN_EDITEND follows only for a real rename.
  UpdateControl(1, 0);
  if (changed) SendMessageW(CN_EDITEND, 0, LPARAM(edited));
}

// --- 4. Overrides ---------------------------------------------------------------------------

int MacroList::OnControlMouseMove(UINT flags, CPoint pt) {
  const int result = DListBox::OnControlMouseMove(flags, pt);
  // This runs after the base has updated m_hover, so the icon follows the row under the pointer; a
  // change redraws to swap the icon frame.
  const int icon = (m_hover >= 0 && GetEditRect(m_hover).PtInRect(pt)) ? m_hover : -1;
  if (icon != m_iconHover) {
    m_iconHover = icon;
    UpdateControl(1, 0);
  }
  return result;
}

int MacroList::OnControlLButtonDblClk(UINT, CPoint pt) {
  const int at = ItemAt(pt);
  SetHover(at);
  // A double click outside every row only clears the hover.
  if (at < 0) return 1;
  Select(at, false);
  // The edit icon answers the click's release; the name is the place to
  // rename.
  if (!GetEditRect(at).PtInRect(pt)) ShowEdit(at);
  return 1;
}

void MacroList::DrawItem(HDC dc, int index, CRect row) {
  const ListItem& item = m_items[size_t(index)];
  const bool lit = index == m_selected || index == m_hover;
  if (m_image != nullptr && m_imageWidth > 0) {
    const int frame = (lit && m_imageCount >= 2) ? 1 : 0;
    MRender::DrawImage(dc, m_image, row, frame * m_imageWidth, 0, m_imageWidth, m_imageHeight);
  } else if (index == m_selected) {
    MRender::DrawColor(dc, row, m_selectColor);
  } else if (index == m_hover) {
    // Without a row image, the hover fill is the hover colour with its alpha replaced by 0x40,
    // giving a faint tint.
    MRender::DrawColor(dc, row, Color((m_hoverColor.GetValue() & 0x00FFFFFF) | 0x40000000));
  }
  CRect text(row.left + kTextPadding, row.top, row.right - kTextPadding, row.bottom);
  MImageList* images = m_imageList.Get();
  if (images != nullptr && item.image >= 0 && item.image < images->GetImageCount()) {
    const CSize size = images->GetImageSize();
    const int h = std::min(size.cy, row.Height() - 8);
    // The icon keeps its aspect ratio at a height of at most the row minus 8; e.g. a 32 × 24 icon
    // in a 28-pixel row is drawn 26 × 20.
    const int w = size.cy > 0 ? size.cx * h / size.cy : 0;
    const int top = row.top + (row.Height() - h) / 2;
    images->Draw(dc, item.image, CRect(text.left, top, text.left + w, top + h));
    text.left += w + 8;
  }
  if (m_editImage != nullptr) {
    // Every row carries its edit icon; the one under the pointer lights up.
    CRect icon = GetEditRect(index);
    // GetEditRect is relative to the item's stored rect, so it is shifted by the row's offset from
    // item.rect to land on the row drawn here.
    icon.OffsetRect(row.left - item.rect.left, row.top - item.rect.top);
    // The lit frame is used only when the strip is at least two icons wide.
    const int frame = (index == m_iconHover && m_editWidth * 2 <= m_editImage->Width()) ? 1 : 0;
    MRender::DrawImage(dc, m_editImage, icon, frame * m_editWidth, 0, m_editWidth, m_editHeight);
    text.right = icon.left - 8;
  }
  // The name is left out while the open editor covers this row.
  const bool editing = index == m_editIndex && GetEditor() != nullptr && GetEditor()->IsOpen();
  if (!editing) {
    DrawFitText(dc, text, item.text, m_textColor, *GetGDIFont(), m_hAlign | DT_VCENTER, TextFitLimits{false});
  }
}

void MacroList::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    UpdateAnimateDC(dc, w, h);
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    MRender::BitBlt(m_animateDC, 0, 0, w, h, m_cacheDC, 0, 0);
    const int offset = GetScrollOffset().y;
    const int last = GetLastVisible();
    for (int i = GetFirstVisible(); i >= 0 && i <= last; ++i) {
      // Rows are placed from the scroll offset, so the first visible row may start above the top
      // edge.
      const int top = i * m_itemHeight - offset;
      DrawItem(m_animateDC, i, CRect(0, top, w, top + m_itemHeight));
    }
    // The flags request a fade at the top when scrolled down and at the bottom when content
    // continues below.
    ListFade::Compose(m_cacheDC, m_animateDC, w, h, offset > 0, offset + h < m_virtualHeight);
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
  if (GetEditor() != nullptr && GetEditor()->IsOpen()) GetEditor()->Draw(dc);
}

}  // namespace DUI
