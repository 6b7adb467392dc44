/*
 * Shows a scrolling list of record rows, each holding text, a type, a key and a value. Each row is
 * drawn as its index number, a type icon from an eight-frame strip and its text, with a "more"
 * button on the hovered or selected row. Relayout stacks the rows at RowHeight in content
 * coordinates and must follow every change of count, order, height or scale; ItemAt maps points
 * back to rows by the same arithmetic. m_itemsLock guards the rows. The row markers (selection,
 * hover, edit and more-hover indexes) are kept on the same rows by FollowInsert and FollowRemove.
 * Besides the selected row, every row whose value equals m_selectValue is highlighted while
 * m_partnerOn is set. A double click or Enter opens a TextEditor over a row's text column, and
 * scrolling, resizing, rescaling or a new press closes it.
 */
#include "toolkit/controls/CRecordList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/controls/ListFade.h"
#include "toolkit/core/CScrollVertical.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"CRecordList", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
  return new CRecordList(p, id, r, v);
})

namespace {

// Columns of a row at scale 1, from the row's left edge.
constexpr int kIndexLeft = 15, kIndexRight = 65;
constexpr int kIconLeft = 65, kIconRight = 190;
constexpr int kTextLeft = 190, kTextRight = 340;
constexpr int kMorePadding = 8;

}  // namespace

// --- 1. Construction and images -----------------------------------------------------------

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {
  m_tabStop = 1;
  // Editing a row needs the double click itself, not a second press.
  SetDblClk(1);
  // The icon strip has eight frames: IconFrame yields 0 to 7, a pair for each type group, with the
  // second frame for a highlighted row.
  m_imageCount = 8;
}

CRecordList::~CRecordList() {
  // The editor must not call back into a list that is going away.
  if (m_editor) m_editor->Detach();
}

int CRecordList::SetItemImage(const wchar_t* file, int count) {
  if (m_manager == nullptr || file == nullptr || count <= 0) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (info == nullptr) return 0;
  // The row background strip uses frame 0 for normal, 1 for marked or hovered, and 2 while editing
  // when it has that frame.
  m_rowImage = info->image.get();
  m_rowWidth = info->frameWidth;
  m_rowHeight = info->height;
  m_rowCount = info->count;
  UpdateControl(1, 0);
  return 1;
}

int CRecordList::SetMoreImage(const wchar_t* file, int count) {
  if (m_manager == nullptr || file == nullptr || count <= 0) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (info == nullptr) return 0;
  m_moreImage = info->image.get();
  m_moreWidth = info->frameWidth;
  m_moreHeight = info->height;
  m_moreCount = info->count;
  UpdateControl(1, 0);
  return 1;
}

// --- 2. Rows -------------------------------------------------------------------------------

int CRecordList::RowHeight() const { return std::max(1, int(std::lround(float(m_itemHeight) * m_scale))); }

int CRecordList::Scaled(int x) const { return int(std::lround(float(x) * m_scale)); }

void CRecordList::Relayout() {
  {
    std::lock_guard lock(m_itemsLock);
    const int h = RowHeight();
    for (size_t i = 0; i < m_items.size(); ++i) {
      // Rows start at the control's top plus their index times the row height, with no scroll
      // offset applied.
      const int top = m_rect.top + int(i) * h;
      m_items[i]->rect = CRect(m_rect.left, top, m_rect.right, top + h);
    }
    // The content height is the row count times the row height; the virtual width is set to 0.
    m_virtualHeight = int(m_items.size()) * h;
    m_virtualWidth = 0;
  }
  // Painting takes the panel's controls lock before the rows' lock; the
  // bars are placed under the controls lock, so never with the rows' held.
  UpdateScrollBars();
}

void CRecordList::FollowInsert(int index) {
  // A marker at or after the insertion point moves down one: with row 3 selected, an insert at 2
  // makes it 4 and an insert at 5 leaves it. Markers at -1 never move, since index is at least 0
  // here.
  for (int* marked : {&m_selected, &m_hover, &m_editIndex, &m_moreHover}) {
    if (*marked >= index) ++*marked;
  }
}

void CRecordList::FollowRemove(int index) {
  for (int* marked : {&m_selected, &m_hover, &m_editIndex, &m_moreHover}) {
    // A marker on the removed row is cleared, and one below it moves up. Losing the selection also
    // ends partner highlighting.
    if (*marked == index) *marked = -1;
    else if (*marked > index) --*marked;
  }
  if (m_selected < 0) m_partnerOn = false;
}

int CRecordList::AddString(CString text, int type, int key, int value) {
  return InsertString(-1, std::move(text), type, key, value);
}

int CRecordList::InsertString(int index, CString text, int type, int key, int value) {
  int last;
  {
    std::lock_guard lock(m_itemsLock);
    const int count = int(m_items.size());
    // An index of -1 appends; anything outside -1..count fails with -1.
    if (index < -1 || index > count) return -1;
    if (index == -1) index = count;
    auto item = std::make_unique<RecordItem>();
    item->text = std::move(text);
    item->type = type;
    item->key = key;
    item->value = value;
    m_items.insert(m_items.begin() + index, std::move(item));
    FollowInsert(index);
    // The return is the index of the last row, which is the new row only when appending.
    last = int(m_items.size()) - 1;
  }
  Relayout();
  UpdateControl(1, 0);
  return last;
}

int CRecordList::DeleteItem(int index) {
  {
    std::lock_guard lock(m_itemsLock);
    // The first check runs under the lock. CloseEdit then runs without it, so the size is checked
    // again before erasing.
    if (index < 0 || index >= int(m_items.size())) return 0;
  }
  if (m_editIndex == index) CloseEdit();
  {
    std::lock_guard lock(m_itemsLock);
    if (index >= int(m_items.size())) return 0;
    m_items.erase(m_items.begin() + index);
    FollowRemove(index);
  }
  Relayout();
  UpdateControl(1, 0);
  return 1;
}

int CRecordList::DeleteAllItems() {
  CloseEdit();
  int removed;
  {
    std::lock_guard lock(m_itemsLock);
    removed = int(m_items.size());
    m_items.clear();
    m_selected = m_hover = m_editIndex = m_moreHover = -1;
    m_partnerOn = false;
  }
  Relayout();
  UpdateControl(1, 0);
  return removed;
}

int CRecordList::GetItemCount() const {
  std::lock_guard lock(m_itemsLock);
  return int(m_items.size());
}

int CRecordList::GetEventCount() const {
  std::lock_guard lock(m_itemsLock);
  // Rows of type 1 are not counted.
  return int(std::count_if(m_items.begin(), m_items.end(), [](const auto& r) { return r->type != 1; }));
}

bool CRecordList::GetRecordInfo(int index, CString& text, int& type, int& key, int& value) const {
  std::lock_guard lock(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return false;
  const RecordItem& r = *m_items[size_t(index)];
  text = r.text;
  type = r.type;
  key = r.key;
  value = r.value;
  return true;
}

int CRecordList::SetRecordInfo(int index, CString text, int type, int key, int value) {
  {
    std::lock_guard lock(m_itemsLock);
    if (index < 0 || index >= int(m_items.size())) return 0;
    RecordItem& r = *m_items[size_t(index)];
    r.text = std::move(text);
    r.type = type;
    r.key = key;
    r.value = value;
    // This keeps partner highlighting following the selected row's new value. No Relayout is
    // needed, as the row count is unchanged.
    if (index == m_selected) m_selectValue = value;
  }
  UpdateControl(1, 0);
  return 1;
}

std::vector<RecordItem> CRecordList::GetRecordItems() const {
  std::lock_guard lock(m_itemsLock);
  std::vector<RecordItem> rows;
  rows.reserve(m_items.size());
  // The rows are copied, so the caller holds no pointer into the list.
  for (const auto& r : m_items) rows.push_back(*r);
  return rows;
}

CRect CRecordList::GetItemRect(int index) const {
  std::lock_guard lock(m_itemsLock);
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)]->rect : CRect();
}

CRect CRecordList::GetMoreRect(int index) const {
  if (m_moreImage == nullptr || m_moreHeight <= 0) return CRect();
  const CRect row = GetItemRect(index);
  if (row.IsRectEmpty()) return CRect();
  // The button keeps its aspect, is scaled but capped at the row's height, centred vertically, and
  // kept kMorePadding plus m_thickness from the row's right. A 24 by 24 image in a 30-pixel row at
  // scale 1 gives a 24 by 24 box 3 pixels below the row's top.
  const int h = std::min(Scaled(m_moreHeight), row.Height());
  const int w = m_moreWidth * h / m_moreHeight;
  const int right = row.right - Scaled(kMorePadding) - m_thickness;
  const int top = row.top + (row.Height() - h) / 2;
  return CRect(right - w, top, right, top + h);
}

CRect CRecordList::TextRect(int index) const {
  const CRect row = GetItemRect(index);
  if (row.IsRectEmpty()) return CRect();
  // The text column is x 190 to 340 at scale 1. It is cut short before the more button and
  // m_thickness from the row's right, and is never narrower than zero.
  CRect text(row.left + Scaled(kTextLeft), row.top, row.left + Scaled(kTextRight), row.bottom);
  const CRect more = GetMoreRect(index);
  // This depends only on the button image being set, not on hover, so the text width stays the
  // same whether or not the button shows.
  if (!more.IsRectEmpty()) text.right = std::min(text.right, more.left - Scaled(kMorePadding));
  text.right = std::min(text.right, row.right - m_thickness);
  if (text.right < text.left) text.right = text.left;
  return text;
}

// --- 3. Rows by stamp -----------------------------------------------------------------------

int CRecordList::SetRecordInfo(int value, int type, CString text, int key) {
  int changed = 0;
  {
    std::lock_guard lock(m_itemsLock);
    for (auto& r : m_items) {
      // Every row with both this value and this type changes. The return counts them, and there is
      // no redraw when it is 0.
      if (r->value != value || r->type != type) continue;
      r->text = text;
      r->key = key;
      ++changed;
    }
  }
  if (changed > 0) UpdateControl(1, 0);
  return changed;
}

int CRecordList::GetRecrodTimeStamp(int index) const {
  std::lock_guard lock(m_itemsLock);
  // An index out of range gives 0.
  return (index >= 0 && index < int(m_items.size())) ? m_items[size_t(index)]->value : 0;
}

bool CRecordList::UpdateDelayTime(int value) {
  {
    std::lock_guard lock(m_itemsLock);
    if (m_items.empty()) return false;
    // Only the last row changes.
    m_items.back()->value = value;
    if (m_selected == int(m_items.size()) - 1) m_selectValue = value;
  }
  UpdateControl(1, 0);
  return true;
}

void CRecordList::UpdateTimeStamp(int type, int key, int value) {
  // A type 3 update also reaches the nearest earlier type 2 row with the key, and a type 5 update
  // the nearest type 4 row; other types have no pair.
  const int press = type == 3 ? 2 : type == 5 ? 4 : 0;
  {
    std::lock_guard lock(m_itemsLock);
    // Scanning from the end, every row with the type and key takes the value until the pair row
    // stops the scan. With rows of key 7 typed 2, 3, 2, 3, a type 3 update sets rows 3 and 2 and
    // leaves rows 0 and 1.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
      RecordItem& r = *m_items[size_t(i)];
      if (r.key != key) continue;
      if (r.type == type) {
        r.value = value;
      } else if (press != 0 && r.type == press) {
        r.value = value;
        break;
      }
    }
    // The selected value is re-read so that partner highlighting follows the changed rows.
    if (m_selected >= 0) m_selectValue = m_items[size_t(m_selected)]->value;
  }
  UpdateControl(1, 0);
}

int CRecordList::DeleteTimeStamp(int value) {
  CloseEdit();
  int removed;
  {
    std::lock_guard lock(m_itemsLock);
    const size_t before = m_items.size();
    // Every row with the value is removed. The old marker indexes no longer apply and are cleared;
    // CloseEdit has already cleared the edit index.
    std::erase_if(m_items, [value](const auto& r) { return r->value == value; });
    removed = int(before - m_items.size());
    m_hover = m_selected = m_moreHover = -1;
    m_partnerOn = false;
  }
  Relayout();
  UpdateControl(1, 0);
  return removed;
}

void CRecordList::SetTimeStampSelect(int value) {
  {
    std::lock_guard lock(m_itemsLock);
    // This highlights every row with the value without changing the selected row.
    m_selectValue = value;
    m_partnerOn = true;
  }
  UpdateControl(1, 0);
}

// --- 4. Order ---------------------------------------------------------------------------------

void CRecordList::MoveRow(int from, int to) {
  // Callers hold the lock and pass valid indexes. The row is erased before it is inserted, so to
  // indexes the shortened list: with five rows, MoveRow(1, 4) puts row 1 at the end.
  auto row = std::move(m_items[size_t(from)]);
  m_items.erase(m_items.begin() + from);
  m_items.insert(m_items.begin() + to, std::move(row));
  // The rows under the pointer have changed, so the hover markers stay cleared until the next
  // mouse move.
  m_hover = m_moreHover = -1;
}

void CRecordList::MoveTop(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  CloseEdit();
  {
    std::lock_guard lock(m_itemsLock);
    MoveRow(index, 0);
    // Clearing the selection stops Select below from returning early as unchanged, so the row is
    // still revealed. Relayout runs first so that the rectangle used is the row's new one.
    m_selected = -1;
  }
  Relayout();
  Select(0, true);
  UpdateControl(1, 0);
}

void CRecordList::MoveBottom(int index) {
  const int count = GetItemCount();
  if (index < 0 || index >= count) return;
  CloseEdit();
  {
    std::lock_guard lock(m_itemsLock);
    MoveRow(index, count - 1);
    m_selected = -1;
  }
  Relayout();
  Select(count - 1, true);
  UpdateControl(1, 0);
}

int CRecordList::SwapItem(int a, int b) {
  {
    std::lock_guard lock(m_itemsLock);
    const int count = int(m_items.size());
    if (a < 0 || b < 0 || a >= count || b >= count) return 0;
    if (a == b) return 1;
    std::swap(m_items[size_t(a)], m_items[size_t(b)]);
    // Selection and edit follow the swapped rows; hover and more-hover stay on their positions.
    for (int* marked : {&m_selected, &m_editIndex}) {
      if (*marked == a) *marked = b;
      else if (*marked == b) *marked = a;
    }
  }
  Relayout();
  UpdateControl(1, 0);
  return 1;
}

// --- 5. Selection -------------------------------------------------------------------------------

int CRecordList::GetCurSel() const {
  std::lock_guard lock(m_itemsLock);
  return m_selected;
}

int CRecordList::SetCurSel(int index) { return Select(index, true); }

int CRecordList::Select(int index, bool reveal) {
  CRect show;
  {
    std::lock_guard lock(m_itemsLock);
    // An index of -1 clears the selection and partner highlighting; an index beyond -1..count-1
    // fails with 0.
    if (index < -1 || index >= int(m_items.size())) return 0;
    const bool partner = index >= 0;
    const int value = partner ? m_items[size_t(index)]->value : 0;
    // Nothing changes and nothing redraws when the row, the partner flag and the value are already
    // these.
    if (index == m_selected && partner == m_partnerOn && value == m_selectValue) return 1;
    m_selected = index;
    m_partnerOn = partner;
    m_selectValue = value;
    // The rectangle is read under the lock, and EnsureVisible runs after the lock is released.
    if (partner && reveal) show = m_items[size_t(index)]->rect;
  }
  // A selection made by the program is brought into view; one made with
  // the mouse is already under the pointer and must stay there.
  if (!show.IsRectEmpty()) EnsureVisible(show);
  UpdateControl(1, 0);
  return 1;
}

int CRecordList::GetSelectEvent() const {
  std::lock_guard lock(m_itemsLock);
  if (m_selected < 0) return -1;
  // The result is the first type 1 row at or after the selection, or -1 when there is none.
  for (int i = m_selected; i < int(m_items.size()); ++i) {
    if (m_items[size_t(i)]->type == 1) return i;
  }
  return -1;
}

bool CRecordList::IsPartner(int index) const {
  // Callers hold m_itemsLock.
  return m_partnerOn && index >= 0 && index < int(m_items.size()) && m_items[size_t(index)]->value == m_selectValue;
}

bool CRecordList::IsRowHighlighted(int index) const {
  std::lock_guard lock(m_itemsLock);
  return index >= 0 && index < int(m_items.size()) && (index == m_selected || index == m_hover || IsPartner(index));
}

// --- 6. The in-place editor ------------------------------------------------------------------------

void CRecordList::SetEditText(CString text) {
  m_editText = text;
  // The text is pushed into the editor only while it is open; otherwise it is kept for
  // GetEditText.
  if (m_editor && m_editor->IsOpen()) m_editor->SetText(text);
  UpdateControl(1, 0);
}

CString CRecordList::GetEditText() const {
  return (m_editor && m_editor->IsOpen()) ? m_editor->GetText() : m_editText;
}

int CRecordList::ShowEdit(int index) {
  if (m_manager == nullptr || index < 0 || index >= GetItemCount()) return 0;
  CloseEdit();
  // The editor is created once and reused. Its callbacks capture this, and the destructor detaches
  // it.
  if (!m_editor) {
    m_editor = std::make_unique<TextEditor>();
    m_editor->onChange = [this] {
      m_editText = m_editor->GetText();
      SendMessageW(CN_EDITCHANGE, 0, 0);
    };
    m_editor->onClose = [this] { EditorClosed(); };
  }
  // No reveal is asked for here, because the next line scrolls the row into view anyway.
  Select(index, false);
  EnsureVisible(GetItemRect(index));
  m_editor->SetFont(FontSpecFor());
  m_editor->SetColors(Color(kEditorText), Color(kEditorBack), Manager::GetSelectColor());
  m_editText.clear();
  m_editIndex = index;
  // The editor opens empty over the row's text column, converted to window coordinates. When it
  // fails to open, no row counts as edited.
  if (!m_editor->Open(this, ContentToWindow(TextRect(index)), CString())) {
    m_editIndex = -1;
    return 0;
  }
  UpdateControl(1, 0);
  // lParam carries the row index, and CN_EDITEND later reports the same index.
  SendMessageW(CN_EDITBEGIN, 0, LPARAM(index));
  return 1;
}

void CRecordList::CloseEdit() {
  if (m_editor && m_editor->IsOpen()) m_editor->Close();
  m_editIndex = -1;
}

void CRecordList::EditorClosed() {
  // The index is captured before it is cleared, so CN_EDITEND still reports which row was edited.
  // The final text stays in m_editText after the editor closes.
  const int edited = m_editIndex;
  m_editIndex = -1;
  m_editText = m_editor->GetText();
  UpdateControl(1, 0);
  SendMessageW(CN_EDITEND, 0, LPARAM(edited));
}

// --- 7. Look --------------------------------------------------------------------------------------------

void CRecordList::SetItemHeight(int height) {
  if (height <= 0 || height == m_itemHeight) return;
  // An open editor's rectangle would no longer match its row, so it is closed first.
  CloseEdit();
  m_itemHeight = height;
  Relayout();
  UpdateControl(1, 0);
}

void CRecordList::SetScaleValue(float scale) {
  // The negated test also rejects NaN.
  if (!(scale > 0.0f) || scale == m_scale) return;
  CloseEdit();
  m_scale = scale;
  Relayout();
  UpdateControl(1, 0);
}

void CRecordList::SetIndexColor(Color colour) {
  m_indexColor = colour;
  UpdateControl(1, 0);
}

int CRecordList::GetFirstVisible() const {
  const int count = GetItemCount();
  // With offset 95 and row height 38 the first visible row is 2. GetLastVisible with a 200-pixel
  // view gives (95 + 199) / 38 = 7. Both are capped at the last row.
  return count > 0 ? std::min(count - 1, GetScrollOffset().y / RowHeight()) : -1;
}

int CRecordList::GetLastVisible() const {
  const int count = GetItemCount();
  if (count == 0 || m_rect.Height() <= 0) return -1;
  return std::min(count - 1, (GetScrollOffset().y + m_rect.Height() - 1) / RowHeight());
}

int CRecordList::IconFrame(int type, bool highlighted) {
  // Types 8 to 12 use frames 0 and 1, types 4 to 7 frames 4 and 5, type 1 frames 6 and 7, and
  // every other type frames 2 and 3.
  int frame = 2;
  if (type == 1) frame = 6;
  else if (type >= 4 && type <= 7) frame = 4;
  else if (type >= 8 && type <= 12) frame = 0;
  return frame + (highlighted ? 1 : 0);
}

// --- 8. Overrides ------------------------------------------------------------------------------------------

void CRecordList::SetControlRect(CRect rect) {
  CloseEdit();
  MPanel::SetControlRect(rect);
  Relayout();
}

int CRecordList::ItemAt(CPoint pt) {
  if (!GetViewRect().PtInRect(pt)) return -1;
  // Points are in content coordinates, like the rows: with top 100 and row height 38, y 180 gives
  // (180 - 100) / 38 = 2. Points outside the view or past the last row give -1.
  const int index = (pt.y - m_rect.top) / RowHeight();
  return (pt.y >= m_rect.top && index < GetItemCount()) ? index : -1;
}

void CRecordList::SetHover(int index) {
  if (index == m_hover) return;
  m_hover = index;
  UpdateControl(1, 0);
}

int CRecordList::OnControlMouseMove(UINT, CPoint pt) {
  const bool inside = GetViewRect().PtInRect(pt);
  const CPoint offset = GetScrollOffset();
  // The point is kept in window coordinates, so after a wheel scroll the same spot can be turned
  // back into a row.
  m_lastWindowPoint = inside ? CPoint(pt.x - offset.x, pt.y - offset.y) : CPoint(-1, -1);
  const int at = ItemAt(pt);
  SetHover(at);
  const int more = (at >= 0 && GetMoreRect(at).PtInRect(pt)) ? at : -1;
  if (more != m_moreHover) {
    m_moreHover = more;
    UpdateControl(1, 0);
  }
  return inside ? 1 : 0;
}

int CRecordList::OnControlLButtonDown(UINT, CPoint pt) {
  // A press on empty space selects -1, clearing the selection; CN_PRESS carries the row index or
  // -1.
  CloseEdit();
  const int at = ItemAt(pt);
  SetHover(at);
  Select(at, false);
  SendMessageW(CN_PRESS, WPARAM(at), 0);
  return 1;
}

int CRecordList::OnControlLButtonUp(UINT, CPoint pt) {
  const int at = ItemAt(pt);
  SetHover(at);
  if (at < 0) return 1;
  Select(at, false);
  // The more button sends CN_SUBCLICK instead of CN_CLICK, both with the row in wParam.
  const bool onMore = GetMoreRect(at).PtInRect(pt);
  SendMessageW(onMore ? CN_SUBCLICK : CN_CLICK, WPARAM(at), 0);
  return 1;
}

int CRecordList::OnControlLButtonDblClk(UINT, CPoint pt) {
  const int at = ItemAt(pt);
  SetHover(at);
  // The more button answers the click's release; the rest of the row is
  // the place to edit.
  if (at >= 0 && !GetMoreRect(at).PtInRect(pt)) ShowEdit(at);
  return 1;
}

int CRecordList::OnControlRButtonDown(UINT, CPoint) {
  CloseEdit();
  return 1;
}

int CRecordList::OnControlRButtonUp(UINT, CPoint pt) {
  const int at = ItemAt(pt);
  SetHover(at);
  // A right release selects the row under it, or clears the selection on empty space; CN_RCLICK is
  // sent only inside the view.
  Select(at, false);
  if (GetViewRect().PtInRect(pt)) SendMessageW(CN_RCLICK, WPARAM(at), 0);
  return 1;
}

int CRecordList::OnControlScroll(int kind, UINT down, CPoint) {
  // The list scrolls only for kind 1, with scrolling enabled and content taller than the view. The
  // bar then moves kWheelRows rows down or up.
  if (kind != 1 || !m_enableScroll || m_virtualHeight <= m_rect.Height()) return 0;
  CloseEdit();
  CScrollVertical* bar = GetScrollVertical();
  if (bar == nullptr) return 0;
  bar->ScrollRow(down ? kWheelRows : -kWheelRows);
  // The row under a pointer that stayed put is another one now.
  if (m_lastWindowPoint.x >= 0) SetHover(ItemAt(WindowToContent(m_lastWindowPoint)));
  UpdateControl(1, 0);
  return 1;
}

LRESULT CRecordList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  const bool fromBar = id == kScrollVerticalId || id == kScrollHorizontalId;
  // The editor's rectangle does not follow a scroll, so scrolling closes it.
  if (fromBar && code == CN_SCROLL) CloseEdit();
  // A bar press or click whose wParam is CN_SCROLL also repaints the rows.
  if (fromBar && (code == CN_SCROLL || ((code == CN_PRESS || code == CN_CLICK) && wParam == CN_SCROLL))) {
    UpdateControl(1, 0);
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

void CRecordList::DrawItem(HDC dc, int index, CRect row) {
  // Called from DrawControl with m_itemsLock held. row is the rectangle relative to the cache, and
  // item.rect the one in content coordinates.
  const RecordItem& item = *m_items[size_t(index)];
  const bool marked = index == m_selected || IsPartner(index);
  const bool editing = index == m_editIndex && m_editor && m_editor->IsOpen();
  if (m_rowImage != nullptr && m_rowWidth > 0) {
    int frame = (marked || index == m_hover) ? 1 : 0;
    // A two-frame strip has no frame of its own for the row being edited.
    if (editing) frame = m_rowCount >= 3 ? 2 : 1;
    // A frame the strip lacks falls back to frame 0.
    if (frame >= m_rowCount) frame = 0;
    MRender::DrawImage(dc, m_rowImage, row, frame * m_rowWidth, 0, m_rowWidth, m_rowHeight);
  } else if (marked || editing) {
    MRender::DrawColor(dc, row, Manager::GetSelectColor());
  } else if (index == m_hover) {
    // Without a strip, the hovered row uses the selection colour at alpha 0x40.
    MRender::DrawColor(dc, row, Color((Manager::GetSelectColor().GetValue() & 0x00FFFFFF) | 0x40000000));
  }
  CRect number(row.left + Scaled(kIndexLeft), row.top, row.left + Scaled(kIndexRight), row.bottom);
  // The number shown is the zero-based row index.
  MRender::DrawTextARGB(dc, number, std::to_wstring(index).c_str(), m_indexColor, GetGDIFont(),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (m_image != nullptr && m_imageWidth > 0) {
    const int frame = IconFrame(item.type, marked);
    // An icon frame beyond the strip's width is not drawn.
    if ((frame + 1) * m_imageWidth <= m_image->Width()) {
      const int h = std::min(Scaled(m_imageHeight), row.Height());
      const int w = m_imageHeight > 0 ? m_imageWidth * h / m_imageHeight : 0;
      const int columnLeft = row.left + Scaled(kIconLeft), columnRight = row.left + Scaled(kIconRight);
      const int left = columnLeft + (columnRight - columnLeft - w) / 2;
      const int top = row.top + (row.Height() - h) / 2;
      MRender::DrawImage(dc, m_image, CRect(left, top, left + w, top + h), frame * m_imageWidth, 0, m_imageWidth,
                         m_imageHeight);
    }
  }
  const CRect content = item.rect;
  auto toRow = [&](CRect r) {
    // The more and text rectangles are computed in content coordinates from item.rect and shifted
    // by the same amount as the row into the cache.
    r.OffsetRect(row.left - content.left, row.top - content.top);
    return r;
  };
  if (m_moreImage != nullptr && (index == m_hover || index == m_selected)) {
    const int frame = (index == m_moreHover && m_moreCount >= 2) ? 1 : 0;
    MRender::DrawImage(dc, m_moreImage, toRow(GetMoreRect(index)), frame * m_moreWidth, 0, m_moreWidth,
                       m_moreHeight);
  }
  // While the editor is open it draws the text itself.
  if (!editing) {
    CRect text = toRow(TextRect(index));
    DrawFitText(dc, text, item.text, m_textColor, *GetGDIFont(), DT_LEFT | DT_VCENTER, TextFitLimits{false});
  }
}

void CRecordList::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    std::lock_guard lock(m_itemsLock);
    UpdateMemDC(dc, w, h);
    UpdateAnimateDC(dc, w, h);
    // The cache first takes what lies under the control in dc, so the rows are drawn over the
    // parent's background; the animate DC starts as a copy of that.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    MRender::BitBlt(m_animateDC, 0, 0, w, h, m_cacheDC, 0, 0);
    const int offset = GetScrollOffset().y;
    const int rh = RowHeight();
    const int last = GetLastVisible();
    for (int i = GetFirstVisible(); i >= 0 && i <= last; ++i) {
      // A row's top in the view is its content position minus the scroll offset.
      const int top = i * rh - offset;
      DrawItem(m_animateDC, i, CRect(0, top, w, top + rh));
    }
    // The top fades only when the list is scrolled down, and the bottom only when content extends
    // below the view.
    ListFade::Compose(m_cacheDC, m_animateDC, w, h, offset > 0, offset + h < m_virtualHeight);
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
  // The editor is drawn after the cache so that it covers the row.
  if (m_editor && m_editor->IsOpen()) m_editor->Draw(dc);
}

// --- Keys --------------------------------------------------------------------------------------

int CRecordList::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Keys are not handled while the editor is open.
  if (!m_enabled || !IsFocusControl() || (m_editor && m_editor->IsOpen())) return 0;
  const int count = GetItemCount();
  const int current = GetCurSel();
  auto rowPoint = [this](int index) {
    const CRect row = GetItemRect(index);
    // The point is at most 8 pixels in from the row's left edge and at mid height, away from the
    // more button at the right.
    return CPoint(row.left + std::min(8, row.Width() / 2), row.top + row.Height() / 2);
  };
  if (IsActivationKey(vk, modifiers)) {
    // Without a selection, an activation key is still consumed when rows exist.
    if (current < 0 || current >= count) return count > 0 ? 1 : 0;
    EnsureVisible(GetItemRect(current));
    // Enter opens the editor as a double click does; any other activation key clicks the row.
    if (vk == VK_RETURN) {
      OnControlLButtonDblClk(0, rowPoint(current));
      return 1;
    }
    return ClickByKeyboardAt(rowPoint(current));
  }
  // The page size is the number of rows that fit, less one: a 200-pixel view with 38-pixel rows
  // gives 5 - 1 = 4.
  const int target = ListKeyTarget(vk, modifiers, current, count, m_rect.Height() / RowHeight() - 1);
  if (target < 0) return 0;
  EnsureVisible(GetItemRect(target));
  return ClickByKeyboardAt(rowPoint(target));
}

}  // namespace DUI
