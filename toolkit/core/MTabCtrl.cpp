/*
 * Keeps a list of tabs, lays them out in a row or a column, draws them and turns mouse and key
 * input into a selection. Every item change goes through Layout or RefreshItems: these recompute
 * each tab's rect, set each item's state from m_selected and m_hover, and move a selection that
 * points at a deleted or hidden tab to another tab. Selection changes in one place only,
 * SetSelectItem, which records the previous index, sends CN_PRESS and then lets ShowPages switch
 * the page controls. DrawControl repaints its cached bitmap only while m_update is zero; otherwise
 * it just copies the cache to the screen.
 */
#include "toolkit/core/MTabCtrl.h"

#include <algorithm>

#include "platform/draw/Font.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

// Registers a factory under the name "MTabCtrl" so the control can be created by name; the text
// argument of the factory is ignored.
QELT_REGISTER_CONTROL(L"MTabCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new MTabCtrl(p, id, r, v, e);
})

namespace {

// Heights of the title line and of an optional second title line, drawn below an icon that is
// smaller than its tab.
constexpr int kTitleHeight = 22;
constexpr int kSecondLineHeight = 16;

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  m_tabStop = 1;
  m_hAlign = 1;
}

// --- 1. Items ------------------------------------------------------------------------------

int MTabCtrl::InsertItem(UINT id, const wchar_t* title, const wchar_t* iconFile, MControl* page, int frames,
                         int width) {
  TabItemInfo item;
  item.id = id;
  item.title = title != nullptr ? title : L"";
  item.page.Reset(page);
  // -1 means 3 frames, and anything below 1 becomes 1, so the frame index min(state, frames - 1)
  // used when drawing never goes negative.
  item.frames = frames == -1 ? 3 : std::max(1, frames);
  // Without a manager or an icon file, frameWidth stays 0, so a width of 0 stays 0 and Layout
  // gives the tab an equal share of the strip.
  if (m_manager != nullptr && iconFile != nullptr && *iconFile != 0) {
    if (const ImgResInfo* info = m_manager->AddImgResInfo(iconFile, item.frames)) {
      item.icon = info->image.get();
      item.frameWidth = info->frameWidth;
      item.height = info->height;
    }
  }
  item.width = width > 0 ? width : item.frameWidth;
  m_items.push_back(item);
  // A page belongs to its tab from now on: only the selected tab's shows.
  if (page != nullptr && page != GetItemPage(m_selected)) page->SetVisible(0);
  Layout();
  UpdateControl(1, 0);
  return int(m_items.size()) - 1;
}

int MTabCtrl::SetItemIcon(int index, const wchar_t* iconFile, int frames) {
  if (index < 0 || index >= GetItemCount() || m_manager == nullptr || iconFile == nullptr || *iconFile == 0) return 0;
  TabItemInfo& item = m_items[size_t(index)];
  // -1 keeps the item's current frame count. The item is changed only after the image has loaded,
  // so a failed load leaves the tab as it was.
  const int count = frames == -1 ? item.frames : std::max(1, frames);
  const ImgResInfo* info = m_manager->AddImgResInfo(iconFile, count);
  if (info == nullptr) return 0;
  item.frames = count;
  item.icon = info->image.get();
  item.frameWidth = info->frameWidth;
  item.height = info->height;
  if (item.width <= 0) item.width = item.frameWidth;
  Layout();
  UpdateControl(1, 0);
  return 1;
}

UINT MTabCtrl::GetItemID(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_items[size_t(index)].id : 0;
}

int MTabCtrl::SetItemText(int index, CString text) {
  if (index < 0 || index >= GetItemCount()) return 0;
  m_items[size_t(index)].title = std::move(text);
  UpdateControl(1, 0);
  return 1;
}

CString MTabCtrl::GetItemText(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_items[size_t(index)].title : CString();
}

int MTabCtrl::SetItemVisible(int index, int visible) {
  if (index < 0 || index >= GetItemCount()) return 0;
  TabItemInfo& item = m_items[size_t(index)];
  // Setting the state the tab already has still counts as success, but skips the relayout.
  if ((item.visible != 0) == (visible != 0)) return 1;
  item.visible = visible ? 1 : 0;
  // The hovered tab may be the one being hidden. Clearing the hover stops it from keeping state 1.
  if (m_hover == index) m_hover = -1;
  RefreshItems();
  return 1;
}

int MTabCtrl::IsItemVisible(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_items[size_t(index)].visible : 0;
}

int MTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  // Indexes after the erased one shift down by one. Example: with five tabs and tab 3 selected,
  // deleting tab 1 makes the selection 2.
  m_items.erase(m_items.begin() + index);
  m_hover = -1;
  if (m_previous == index) m_previous = -1;
  else if (m_previous > index) --m_previous;
  if (m_selected > index) --m_selected;
  else if (m_selected == index) m_selected = GetItemCount();  // gone: RefreshItems picks another
  RefreshItems();
  return 1;
}

int MTabCtrl::SetItemButton(int index, const wchar_t* file) {
  if (index < 0 || index >= GetItemCount() || m_manager == nullptr || file == nullptr) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, 2);
  if (info == nullptr) return 0;
  TabItemInfo& item = m_items[size_t(index)];
  item.button = info->image.get();
  item.buttonWidth = info->frameWidth;
  item.buttonHeight = info->height;
  UpdateControl(1, 0);
  return 1;
}

CRect MTabCtrl::GetItemRect(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_items[size_t(index)].rect : CRect();
}

CRect MTabCtrl::GetItemButtonRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return CRect();
  const TabItemInfo& item = m_items[size_t(index)];
  if (item.button == nullptr || item.rect.IsRectEmpty()) return CRect();
  // The button is at most half the tab's width and height, and sits 2 px in from the tab's top and
  // right edges.
  const int w = std::min(item.buttonWidth, item.rect.Width() / 2);
  const int h = std::min(item.buttonHeight, item.rect.Height() / 2);
  return CRect(item.rect.right - w - 2, item.rect.top + 2, item.rect.right - 2, item.rect.top + 2 + h);
}

MControl* MTabCtrl::GetItemPage(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_items[size_t(index)].page.Get() : nullptr;
}

// --- 2. Selection -------------------------------------------------------------------------------

int MTabCtrl::SetSelectItem(int index) {
  const int previous = m_selected;
  if (index == m_selected || index < 0 || index >= GetItemCount() || !m_items[size_t(index)].visible) {
    return previous;
  }
  // States are synced before CN_PRESS is sent, so a handler that reads item states sees the new
  // selection. Pages switch only after the notice.
  m_previous = previous;
  m_selected = index;
  m_hover = -1;
  SyncStates();
  SendMessageW(CN_PRESS, WPARAM(index), 0);
  ShowPages();
  UpdateControl(1, 0);
  return previous;
}

void MTabCtrl::ShowPages() {
  for (int i = 0; i < GetItemCount(); ++i) {
    MControl* page = m_items[size_t(i)].page.Get();
    if (page != nullptr && i != m_selected) page->SetVisible(0);
  }
  // Shown after the others are hidden, so that a page two tabs share stays.
  if (MControl* page = GetItemPage(m_selected)) page->SetVisible(1);
}

// --- 3. Layout ------------------------------------------------------------------------------------

int MTabCtrl::Share(int length, int n, int max, int min, int fallback) {
  // Example: length 300 over 4 tabs gives a share of 75. With max 60 the result is 60; with min 90
  // it is 90; with no limits set, the tab's own size is used.
  if (max <= 0 && min <= 0) return fallback;
  const int share = n > 0 ? length / n : length;
  if (max > 0 && share >= max) return max;
  if (share < min) return min;
  return share;
}

void MTabCtrl::Layout() {
  int visible = 0;
  for (const TabItemInfo& item : m_items) visible += item.visible ? 1 : 0;
  const bool horizontal = m_layout == LayoutHorizontal;
  const int spanW = m_rect.Width() - m_padLeft - m_padRight;
  const int spanH = m_rect.Height() - m_padTop - m_padBottom;
  int x = m_rect.left + m_padLeft, y = m_rect.top + m_padTop;
  for (TabItemInfo& item : m_items) {
    if (!item.visible) {
      item.rect = CRect();
      continue;
    }
    // Along the strip the length is shared among the tabs; across it each
    // tab takes the strip's whole depth unless limited.
    const int ownW = horizontal ? (item.width > 0 ? item.width : spanW / std::max(1, visible)) : spanW;
    const int ownH = horizontal ? spanH : (item.height > 0 ? item.height : spanH / std::max(1, visible));
    // Across the strip n is 1, so the share is the whole padded depth, clamped by any limits.
    const int w = Share(spanW, horizontal ? visible : 1, m_widthMax, m_widthMin, ownW);
    const int h = Share(spanH, horizontal ? 1 : visible, m_heightMax, m_heightMin, ownH);
    item.rect = CRect(x, y, x + w, y + h);
    // Tabs are placed edge to edge from the padded corner. Hidden tabs take no space because they
    // skip this step.
    if (horizontal) x += w;
    else y += h;
  }
}

void MTabCtrl::RefreshItems() {
  Layout();
  SyncStates();
  const bool valid = m_selected >= 0 && m_selected < GetItemCount() && m_items[size_t(m_selected)].visible;
  // When nothing was selected (-1), this check does nothing, so a refresh never selects a first
  // tab by itself.
  if (m_selected != -1 && !valid) {
    int last = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
      if (m_items[size_t(i)].visible) last = i;
    }
    // The old index is no tab any more: the new one is a change.
    m_selected = -1;
    // SetSelectItem then records -1 as the previous selection, because the old index no longer
    // names a tab.
    if (last >= 0) {
      SetSelectItem(last);
    } else {
      // With no visible tab, m_selected stays -1 and ShowPages hides every page.
      ShowPages();
    }
  }
  UpdateControl(1, 0);
}

void MTabCtrl::SetItemWidth(int max, int min, int refresh) {
  m_widthMax = max;
  m_widthMin = min;
  if (refresh) RefreshItems();
}

void MTabCtrl::SetItemHeight(int max, int min, int refresh) {
  m_heightMax = max;
  m_heightMin = min;
  if (refresh) RefreshItems();
}

void MTabCtrl::SetTabCtrlWidth(int width) {
  SetRect(CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom));
}

void MTabCtrl::SetTabCtrlHeight(int height) {
  SetRect(CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + height));
}

void MTabCtrl::SetLeftRightPading(int left, int right) {
  m_padLeft = left;
  m_padRight = right;
  RefreshItems();
}

void MTabCtrl::SetTopBottomPading(int top, int bottom) {
  m_padTop = top;
  m_padBottom = bottom;
  RefreshItems();
}

void MTabCtrl::SetTabCtrlVisible(int visible) { SetVisible(visible); }

void MTabCtrl::SetLayoutType(LayoutType type) {
  if (type == m_layout) return;
  m_layout = type;
  RefreshItems();
}

int MTabCtrl::SetItemBkImage(const wchar_t* file, int frames) {
  if (m_manager == nullptr || file == nullptr || frames <= 0) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, frames);
  if (info == nullptr) return 0;
  m_itemBk = info->image.get();
  m_itemBkWidth = info->frameWidth;
  m_itemBkHeight = info->height;
  m_itemBkFrames = frames;
  UpdateControl(1, 0);
  return 1;
}

void MTabCtrl::SetItemTextColor(Color normal, Color hover, Color selected) {
  m_textNormal = normal;
  m_textHover = hover;
  m_textSelected = selected;
  UpdateControl(1, 0);
}

// --- 4. Overrides -------------------------------------------------------------------------------------

CString MTabCtrl::GetInspectState() {
  // Example result: "selected:1;tab7=0,0,80x22;tab8=80,0,80x22". Hidden tabs have empty rects and
  // are left out.
  CString state = L"selected:" + std::to_wstring(m_selected);
  for (const TabItemInfo& item : m_items) {
    if (item.rect.IsRectEmpty()) continue;
    state += L";tab" + std::to_wstring(item.id) + L"=" + std::to_wstring(item.rect.left - m_rect.left) + L"," +
             std::to_wstring(item.rect.top - m_rect.top) + L"," + std::to_wstring(item.rect.Width()) + L"x" +
             std::to_wstring(item.rect.Height());
  }
  return state;
}

void MTabCtrl::SetControlRect(CRect rect) {
  // The rect is replaced and the tabs are laid out again, but this method neither syncs states nor
  // requests a redraw.
  m_rect = rect;
  Layout();
}

// Tabs do not overlap after Layout, so the first hit in index order is the only one.
int MTabCtrl::ItemAt(CPoint pt) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    const TabItemInfo& item = m_items[size_t(i)];
    if (item.visible && item.rect.PtInRect(pt)) return i;
  }
  return -1;
}

void MTabCtrl::SetHover(int index) {
  if (index == m_hover) return;
  m_hover = index;
  SyncStates();
  UpdateControl(1, 0);
}

void MTabCtrl::SyncStates() {
  // The selected tab shows state 2 even while the pointer is over it.
  for (int i = 0; i < GetItemCount(); ++i) m_items[size_t(i)].state = i == m_selected ? 2 : i == m_hover ? 1 : 0;
}

int MTabCtrl::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  SetHover(ItemAt(pt));
  // A move anywhere inside the control is consumed, even over a gap between tabs, where the hover
  // becomes -1.
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int MTabCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const int at = ItemAt(pt);
  if (at < 0) return 0;
  // The button is tested before selection, so a press on a tab's button does not select that tab.
  if (GetItemButtonRect(at).PtInRect(pt)) {
    SendMessageW(CN_SUBCLICK, WPARAM(at), 0);
    return 1;
  }
  SetSelectItem(at);
  return 1;
}

// Selection happens on press; a release is only consumed while the control is enabled.
int MTabCtrl::OnControlLButtonUp(UINT, CPoint) { return m_enabled ? 1 : 0; }

platform::FontSpec MTabCtrl::TitleFont() {
  if (m_manager != nullptr) GetFontFamily(m_fontName.c_str());
  platform::FontSpec font = FontSpecFor();
  // When a font family object is set, its name replaces the family in the control's font spec;
  // otherwise the spec is used unchanged.
  if (m_fontFamily != nullptr) font.family = m_fontFamily->GetFamilyName();
  return font;
}

void MTabCtrl::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // The screen under the control is copied into the cache first, so tabs drawn with transparency
    // blend with what lies behind them.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    if (m_image != nullptr && m_imageWidth > 0) {
      MRender::DrawImage(m_cacheDC, m_image, CRect(0, 0, w, h), 0, 0, m_imageWidth, m_imageHeight);
    }
    for (int i = 0; i < GetItemCount(); ++i) {
      const TabItemInfo& item = m_items[size_t(i)];
      if (!item.visible || item.rect.IsRectEmpty()) continue;
      const int state = item.state;
      CRect r = item.rect;
      r.OffsetRect(-m_rect.left, -m_rect.top);
      CRect text = r;
      bool wrapTitle = false;
      if (m_itemBk != nullptr && m_itemBkWidth > 0) {
        // Frames beyond the strip reuse its last one. Example: with a 2-frame background, hover
        // and selected both draw frame 1.
        const int frame = std::min(state, m_itemBkFrames - 1);
        MRender::DrawImage(m_cacheDC, m_itemBk, r, frame * m_itemBkWidth, 0, m_itemBkWidth, m_itemBkHeight);
      }
      if (item.icon != nullptr && item.frameWidth > 0) {
        const int frame = std::min(state, item.frames - 1);
        const int sx = frame * item.frameWidth;
        // An icon as large as the tab is its background; a smaller one sits
        // above the title.
        if (item.frameWidth >= r.Width() - 4 && item.height >= r.Height() - 4) {
          MRender::DrawImage(m_cacheDC, item.icon, r, sx, 0, item.frameWidth, item.height);
        } else {
          // A title is drawn only when the tab has room for the icon plus one 22 px line.
          const bool titled = !item.title.empty() && r.Height() >= item.height + kTitleHeight;
          // A title that does not fit on one line, even a little smaller,
          // takes a second line when the tab is tall enough for it; lines
          // break between words only (TextFit).
          TextFitLimits oneLine;
          oneLine.wrap = false;
          const bool twoLines =
              titled && r.Height() >= item.height + kTitleHeight + kSecondLineHeight &&
              TextFit::Fit(item.title, TitleFont(), float(r.Width() - 4), float(kTitleHeight), oneLine).cut;
          // Example: a 32 px icon with a two-line title makes a block of 32 + 22 + 16 = 70; in an
          // 80 px tab it starts 5 px down, so it is centred.
          const int block = item.height + (titled ? kTitleHeight : 0) + (twoLines ? kSecondLineHeight : 0);
          const int x = r.left + (r.Width() - item.frameWidth) / 2;
          const int y = r.top + (r.Height() - block) / 2;
          MRender::DrawImage(m_cacheDC, item.icon, CRect(x, y, x + item.frameWidth, y + item.height), sx, 0,
                             item.frameWidth, item.height);
          if (titled) text = CRect(r.left + 2, y + item.height, r.right - 2, y + block);
          else text = CRect();
          wrapTitle = twoLines;
        }
      }
      if (item.button != nullptr) {
        CRect b = GetItemButtonRect(i);
        b.OffsetRect(-m_rect.left, -m_rect.top);
        // The hover frame is used only when the image is at least two frames wide. A one-frame
        // image always draws frame 0.
        const int frame = (i == m_hover && item.button->Width() >= 2 * item.buttonWidth) ? 1 : 0;
        MRender::DrawImage(m_cacheDC, item.button, b, frame * item.buttonWidth, 0, item.buttonWidth,
                           item.buttonHeight);
      }
      const Color colour = state == 2 ? m_textSelected : state == 1 ? m_textHover : m_textNormal;
      if (!text.IsRectEmpty()) DrawControlText(m_cacheDC, text, item.title, colour, wrapTitle);
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

// --- Keys -----------------------------------------------------------------------------------

int MTabCtrl::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Keys with any modifier pressed are not handled here, so other handlers still get shortcut
  // combinations.
  if (!m_enabled || !IsFocusControl() || modifiers != 0) return 0;
  const int count = GetItemCount();
  std::vector<int> shown;
  for (int i = 0; i < count; ++i) {
    if (m_items[size_t(i)].visible) shown.push_back(i);
  }
  if (shown.empty()) return 0;
  int target = -1;
  if (vk == VK_HOME) target = shown.front();
  else if (vk == VK_END) target = shown.back();
  else if (const int step = ArrowStep(vk, modifiers); step != 0) {
    // Finds where the current selection sits among the visible tabs.
    size_t at = 0;
    while (at < shown.size() && shown[at] != m_selected) ++at;
    // If no tab is selected, or the selected one is hidden, an arrow key goes to the first visible
    // tab.
    if (at == shown.size()) target = shown.front();
    else target = shown[(at + shown.size() + size_t(step + int(shown.size()))) % shown.size()];
  } else {
    return 0;
  }
  // Going through SetSelectItem sends CN_PRESS and switches pages, just as a click does.
  if (target != m_selected) SetSelectItem(target);
  return 1;
}

void MTabCtrl::GetAccessibleItems(std::vector<AccessibleItem>& items) {
  for (int i = 0; i < GetItemCount(); ++i) {
    const TabItemInfo& tab = m_items[size_t(i)];
    AccessibleItem item;
    item.role = AccessibleRole::PageTab;
    item.name = tab.title;
    item.rect = tab.rect;
    item.selected = i == m_selected;
    // Hidden tabs are still listed, but marked as not shown, so an entry's position matches the
    // tab's index.
    item.shown = tab.visible != 0 && !tab.rect.IsRectEmpty();
    items.push_back(std::move(item));
  }
}

}  // namespace DUI
