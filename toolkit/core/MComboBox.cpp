/*
 * Implements a combo field whose items live in a vector that every item method reads or writes
 * under m_itemsLock. Inserts and deletes shift m_selected so it keeps naming the same item, and
 * the title is shown again whenever the selected text changes. A release inside the combo opens a
 * ComboWnd popup, sized from the item count and placed in screen coordinates. The popup reports
 * back through OnMessage with a pick or a dismissal. Drawing renders all four face states once
 * into a cached strip and then copies the column for the current state.
 */
#include "toolkit/core/MComboBox.h"

#include <algorithm>

#include "platform/window/PopupPlacement.h"
#include "platform/window/Window.h"
#include "toolkit/core/ComboWnd.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

// Registers a factory under the class name, so the registry can build a combo from parent, id,
// rect and the visible and enabled flags; the text argument is ignored.
QELT_REGISTER_CONTROL(L"MComboBox", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new MComboBox(p, id, r, v, e);
})

namespace {

// The cache strip is this many faces wide: a 120-pixel combo caches 480 pixels.
constexpr int kFaceStates = 4;  // normal, hover, pressed, disabled

}  // namespace

// No title is passed to the font base. m_tabStop makes the combo eligible for keyboard focus (see
// MControl::CanTakeFocus).
MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  m_tabStop = 1;
  m_hAlign = 1;
}

MComboBox::~MComboBox() {
  // The pointer is cleared and the popup detached before DestroyWindow, so a DropDownDestroyed
  // report made during teardown finds a different pointer and returns early.
  if (m_dropDown != nullptr) {
    ComboWnd* dropDown = m_dropDown;
    m_dropDown = nullptr;
    dropDown->DetachCombo();
    // It deletes itself when its window is gone.
    dropDown->DestroyWindow();
  }
}

// --- 1. Items -------------------------------------------------------------------------------------

int MComboBox::AddItem(const wchar_t* text, long data, const wchar_t* icon, Color colour) {
  // Null text or icon becomes an empty string. The returned index is that of the new item because
  // it is appended last.
  std::lock_guard guard(m_itemsLock);
  m_items.push_back(ComboItem{text != nullptr ? text : L"", icon != nullptr ? icon : L"", colour, data, CRect()});
  return int(m_items.size()) - 1;
}

int MComboBox::InsertItem(int index, const wchar_t* text, long data, const wchar_t* icon, Color colour) {
  std::lock_guard guard(m_itemsLock);
  // Only -1 and 0..size-1 pass. With three items, 3 or -2 returns -1 and inserts nothing, so
  // appending is done with -1, not with the count.
  if (index != -1 && (index < 0 || index >= int(m_items.size()))) return -1;
  ComboItem item{text != nullptr ? text : L"", icon != nullptr ? icon : L"", colour, data, CRect()};
  if (index == -1) {
    m_items.push_back(std::move(item));
  } else {
    m_items.insert(m_items.begin() + index, std::move(item));
    // The selection follows its item.
    if (m_selected >= index) ++m_selected;
  }
  // After an insert this is the last index, not the inserted one: inserting at 0 into three items
  // returns 3.
  return int(m_items.size()) - 1;
}

void MComboBox::DelAllItems() {
  {
    std::lock_guard guard(m_itemsLock);
    // The list is emptied under the lock; the popup and the title are handled after it is
    // released. SetCurSel(-1) is always in range, even with no items, and it blanks the title.
    m_items.clear();
  }
  CloseDropDown();
  SetCurSel(-1);
}

int MComboBox::DeleteItem(int index) {
  bool selectionGone = false;
  {
    std::lock_guard guard(m_itemsLock);
    // An out-of-range index deletes nothing and returns 0.
    if (index < 0 || index >= int(m_items.size())) return 0;
    m_items.erase(m_items.begin() + index);
    // With selection 4, deleting index 2 makes the selection 3, which still names the same item.
    // Deleting the selected item itself resets the selection below, after the lock is released.
    if (m_selected == index) selectionGone = true;
    else if (m_selected > index) --m_selected;
  }
  // The open list would show a stale row.
  CloseDropDown();
  if (selectionGone) SetCurSel(-1);
  return 1;
}

int MComboBox::GetItemCount() const {
  std::lock_guard guard(m_itemsLock);
  return int(m_items.size());
}

int MComboBox::SetItemText(int index, CString text) {
  {
    std::lock_guard guard(m_itemsLock);
    if (index < 0 || index >= int(m_items.size())) return 0;
    m_items[size_t(index)].text = std::move(text);
  }
  // The title is a copy of the selected text, so editing that item must refresh it.
  if (index == m_selected) ShowSelectedTitle();
  return 1;
}

CString MComboBox::GetItemText(int index) const {
  std::lock_guard guard(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return CString();
  // Returns a copy. An out-of-range index, including -1 for no selection, gives an empty string,
  // which ShowSelectedTitle relies on to blank the title.
  return m_items[size_t(index)].text;
}

int MComboBox::SetItemData(int index, long data) {
  std::lock_guard guard(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return 0;
  m_items[size_t(index)].data = data;
  return 1;
}

long MComboBox::GetItemData(int index) const {
  std::lock_guard guard(m_itemsLock);
  // Returns 0 both for an out-of-range index and for an item whose data is 0.
  if (index < 0 || index >= int(m_items.size())) return 0;
  return m_items[size_t(index)].data;
}

int MComboBox::FindData(long data) const {
  std::lock_guard guard(m_itemsLock);
  for (size_t i = 0; i < m_items.size(); ++i) {
    // When several items share the same data, the first one wins.
    if (m_items[i].data == data) return int(i);
  }
  return -1;
}

std::vector<ComboItem> MComboBox::GetItems() const {
  std::lock_guard guard(m_itemsLock);
  // A copy taken under the lock.
  return m_items;
}

// --- 2. Selection ---------------------------------------------------------------------------------------

int MComboBox::SetCurSel(int index) {
  {
    std::lock_guard guard(m_itemsLock);
    // -1 is accepted and clears the selection. Anything below -1 or at or beyond the count returns
    // 0 and leaves both the selection and the title unchanged.
    if (index < -1 || index >= int(m_items.size())) return 0;
    m_selected = index;
  }
  ShowSelectedTitle();
  return 1;
}

void MComboBox::ShowSelectedTitle() {
  // m_selected of -1 maps to an empty title through GetItemText's range check.
  SetTitle(GetItemText(m_selected).c_str());
}

int MComboBox::SelectData(long data) {
  const int index = FindData(data);
  if (index < 0) return 0;
  return SetCurSel(index);
}

// With no selection m_selected is -1, which GetItemData turns into 0.
long MComboBox::GetCurData() const { return GetItemData(m_selected); }

// --- 3. Look ----------------------------------------------------------------------------------------------

void MComboBox::SetBackImage(const wchar_t* file) {
  // The file form and the resource form exclude each other: setting one clears the other.
  m_backImage = file != nullptr ? file : L"";
  m_backImageId = 0;
  m_backImageType.clear();
}

void MComboBox::SetBackImage(UINT resourceId, CString type) {
  m_backImageId = resourceId;
  m_backImageType = std::move(type);
  m_backImage.clear();
}

void MComboBox::SetTextColorEx(Color normal, Color selected) {
  m_itemTextColor = normal;
  m_selectedTextColor = selected;
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
  m_borderLeft = left;
  m_borderTop = top;
  m_borderRight = right;
  m_borderBottom = bottom;
  // The borders change both the nine-grid and the default text rect, so a visible combo asks its
  // parent for a repaint.
  if (m_visible) UpdateControl(1, 0);
}

void MComboBox::SetTextRect(CRect rect) {
  m_textRect = rect;
  if (m_visible) UpdateControl(1, 0);
}

CRect MComboBox::GetTextRect() const {
  if (!m_textRect.IsRectEmpty()) return m_textRect;
  // The default rect runs from 6 pixels inside the left border to the start of the right border.
  // With borders 4 and 35 on a 200×30 combo it is (10, 0, 165, 30). std::max keeps right from
  // falling below left when the combo is narrower than its borders.
  return CRect(m_borderLeft + 6, 0, std::max(m_borderLeft + 6, m_rect.Width() - m_borderRight), m_rect.Height());
}

void MComboBox::SetScrollResID(UINT vertical, UINT horizontal) {
  m_scrollV = vertical;
  m_scrollH = horizontal;
}

// --- 4. The drop-down ---------------------------------------------------------------------------------------

CRect MComboBox::DropDownRect() const {
  // Inside scrolled panels the combo shows moved by each panel's offset.
  CRect anchor = m_rect;
  // Each enclosing MPanel maps the rect out of its content coordinates. The walk stops at the
  // first parent that is not a panel.
  for (MObject* p = m_parent; p != nullptr;) {
    const auto* panel = dynamic_cast<const MPanel*>(p);
    if (panel == nullptr) break;
    anchor = panel->ContentToWindow(anchor);
    p = panel->GetParantObject();
  }
  if (m_manager != nullptr && m_manager->GetPaintWnd() != nullptr) {
    POINT a{anchor.left, anchor.top}, b{anchor.right, anchor.bottom};
    // The popup is placed in screen coordinates, so both corners are converted from the paint
    // window's client area. Without a window the rect stays in client coordinates.
    platform::ClientToScreen(m_manager->GetPaintWnd(), &a);
    platform::ClientToScreen(m_manager->GetPaintWnd(), &b);
    anchor = CRect(a.x, a.y, b.x, b.y);
  }
  // The height grows with the items up to kVisibleRows: 3 items give 3*30+12 = 102 pixels, and 20
  // items stop at 8*30+12 = 252. The width matches the combo's.
  const int rows = std::min(GetItemCount(), kVisibleRows);
  return CRect(platform::PlaceDropDown(anchor, anchor.Width(), rows * kRowHeight + kListPadding, kGap));
}

int MComboBox::OpenDropDown() {
  // Returns 0 when the list is already open or no window exists to own the popup.
  if (m_dropDown != nullptr || m_manager == nullptr || m_manager->GetPaintWnd() == nullptr) return 0;
  // An empty list has nothing to choose from.
  if (GetItemCount() == 0) return 0;
  auto* dropDown = new ComboWnd(this);
  // If Open fails, the popup is deleted here and m_dropDown stays null.
  if (!dropDown->Open(m_manager->GetPaintWnd(), DropDownRect())) {
    delete dropDown;
    return 0;
  }
  m_dropDown = dropDown;
  return 1;
}

void MComboBox::CloseDropDown() {
  if (m_dropDown == nullptr) return;
  // m_dropDown is cleared and the popup detached before Dismiss. Any DropDownDestroyed or
  // kDropDownClosed report that the dismissal causes then finds no open list.
  ComboWnd* dropDown = m_dropDown;
  m_dropDown = nullptr;
  dropDown->DetachCombo();
  dropDown->Dismiss();
  // Drops the hover or pressed look; SetState turns this into 3 on a disabled combo.
  SetState(0);
}

void MComboBox::DropDownDestroyed(ComboWnd* dropDown) {
  // Only the popup currently recorded may clear the pointer; a report from any other popup is
  // ignored.
  if (m_dropDown != dropDown) return;
  m_dropDown = nullptr;
  SetState(0);
}

void MComboBox::Pick(int index) {
  SetCurSel(index);
  CloseDropDown();
  // The parent is told after the list has closed and the title has changed, with the picked index
  // in wParam and 0 in lParam.
  SendMessageW(CN_CLICK, WPARAM(index), 0);
}

LRESULT MComboBox::OnMessage(UINT, UINT code, WPARAM wParam, LPARAM lParam) {
  // A pick arrives as CN_CLICK tagged with kPickTag. An index outside the current items only
  // closes the list.
  if (code == CN_CLICK && lParam == kPickTag) {
    const int index = int(wParam);
    if (index >= 0 && index < GetItemCount()) Pick(index);
    else CloseDropDown();
    return 1;
  }
  if (code == kDropDownClosed) {
    // When the press that dismissed the list is on this combo, its release
    // must not open the list again.
    POINT cursor{};
    HWND hwnd = m_manager != nullptr ? m_manager->GetPaintWnd() : nullptr;
    if (hwnd != nullptr && platform::GetKeyState(VK_LBUTTON) < 0 && platform::GetCursorPos(&cursor) &&
        platform::ScreenToClient(hwnd, &cursor) && m_rect.PtInRect(CPoint(cursor.x, cursor.y))) {
      // This flag lasts for one release: OnControlLButtonUp reads and clears it, and so do
      // enabling and visibility changes.
      m_swallowRelease = 1;
    }
    CloseDropDown();
    // CloseDropDown does nothing when m_dropDown is already null, so the normal look is restored
    // here in either case.
    SetState(0);
    return 1;
  }
  return 0;
}

// --- 5. Input and drawing ---------------------------------------------------------------------------------------

void MComboBox::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  // A default four-column skin is loaded only when no image was set and a manager exists.
  if (m_image == nullptr && manager != nullptr) SetImage(L"img_combobox.png", kFaceStates);
}

void MComboBox::SetState(int state) {
  // A disabled combo is always in state 3, whatever is asked. An unchanged state triggers no
  // repaint.
  if (!m_enabled) state = 3;
  if (state == m_state) return;
  m_state = state;
  UpdateControl(0, 0);
}

void MComboBox::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // A pending swallow is dropped, so the next release after this change opens the list normally.
  m_swallowRelease = 0;
  if (!enabled) CloseDropDown();
  // m_state is written directly without a repaint; MControl::SetEnabled, which calls this, asks
  // the parent to redraw afterwards.
  m_state = enabled ? 0 : 3;
}

void MComboBox::SetControlVisible(int visible) {
  MControlFont::SetControlVisible(visible);
  m_swallowRelease = 0;
  if (!visible) CloseDropDown();
}

int MComboBox::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // While a press is held or the list is open, the hover look is frozen. The return still says
  // whether the pointer is inside, so the parent keeps treating this as its hot child.
  if (m_pressedInside || m_dropDown != nullptr) return m_rect.PtInRect(pt) ? 1 : 0;
  SetState(m_rect.PtInRect(pt) ? 1 : 0);
  return m_state == 1 ? 1 : 0;
}

int MComboBox::OnControlLButtonDown(UINT, CPoint pt) {
  // The press only shows the pressed look; the list opens on the release.
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  SetState(2);
  return 1;
}

int MComboBox::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const bool swallow = m_swallowRelease != 0;
  m_swallowRelease = 0;
  // A release outside cancels the press: the list does not open, but the release is still reported
  // as handled.
  if (!m_rect.PtInRect(pt)) {
    SetState(0);
    return 1;
  }
  SetState(1);
  if (!swallow) OpenDropDown();
  return 1;
}

void MComboBox::DrawFace(HDC dc, int state, CRect cell) {
  // Skinned: the image column for this state, drawn as a nine-grid with the border widths.
  if (m_image != nullptr && m_imageWidth > 0) {
    MRender::DrawImageFrameMID(dc, m_image, cell, state * m_imageWidth, 0, m_imageWidth, m_imageHeight,
                               m_borderLeft, m_borderTop, m_borderRight, m_borderBottom);
  } else {
    // Without a skin image: a plain field with a chevron.
    const ARGB fill = state == 2 ? 0xFF30343D : state == 1 ? 0xFF2A2E36 : 0xFF23262D;
    dc->Canvas().FillRoundRect(platform::RectF::FromRect(cell), 4, 4, platform::Brush::SolidColor(fill));
    platform::Path chevron;
    // The chevron is centred in the right border band. With the default 35-pixel border it sits 17
    // pixels left of the right edge, at mid-height, 10 pixels wide and 5 tall.
    const float cx = float(cell.right - m_borderRight / 2), cy = float(cell.top + cell.Height() / 2);
    chevron.MoveTo(cx - 5, cy - 2);
    chevron.LineTo(cx, cy + 3);
    chevron.LineTo(cx + 5, cy - 2);
    platform::Pen pen;
    pen.color = state == 3 ? m_disabledTextColor.GetValue() : 0xFFC8C8C8;
    pen.width = 2;
    dc->Canvas().DrawPath(chevron, pen);
  }
  CRect text = GetTextRect();
  // GetTextRect is relative to the combo, so it is moved into this state's cell of the strip.
  text.OffsetRect(cell.left, cell.top);
  DrawControlText(dc, text, m_title, state == 3 ? m_disabledTextColor : m_textColor);
}

void MComboBox::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  // The strip is rebuilt only while m_update is 0. UpdateMemDC sets it to 1, so later paints just
  // copy a column until SetUpdate(0) marks the cache stale.
  if (!m_update) {
    UpdateMemDC(dc, kFaceStates * w, h);
    for (int i = 0; i < kFaceStates; ++i) {
      // Each cell first copies what lies under the combo from the target DC, so any transparent
      // parts of the face show the parent's picture.
      MRender::BitBlt(m_cacheDC, i * w, 0, w, h, dc, m_rect.left, m_rect.top);
      DrawFace(m_cacheDC, i, CRect(i * w, 0, (i + 1) * w, h));
    }
  }
  // Enabled states are limited to 0–2. A disabled combo uses column 3 whatever m_state holds.
  const int column = m_enabled ? std::clamp(m_state, 0, 2) : 3;
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, column * w, 0);
}

// --- 6. Keys ----------------------------------------------------------------------------------------------

int MComboBox::SetControlFocus(int focus) {
  // Losing focus closes the list before the base class passes the focus loss on to the children.
  if (!focus) CloseDropDown();
  return MControlFont::SetControlFocus(focus);
}

int MComboBox::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // While the list is open its window takes the keys, so the combo ignores them.
  if (!m_enabled || !IsFocusControl() || m_dropDown != nullptr) return 0;
  constexpr UINT kF4 = VK_F1 + 3;
  constexpr UINT kAlt = 18;
  // Alt+Down counts only with Alt as the sole modifier; F4 (VK_F1 + 3), Enter and Space count only
  // with no modifier.
  if ((modifiers == kAlt && vk == VK_DOWN) || (modifiers == 0 && (vk == kF4 || vk == VK_RETURN || vk == VK_SPACE))) {
    OpenDropDown();
    return 1;
  }
  // Closed, the arrows leave the choice alone: a choice is made in the list.
  return 0;
}

}  // namespace DUI
