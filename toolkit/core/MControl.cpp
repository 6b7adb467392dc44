/*
 * Implements the base of the control tree. Each control owns two child lists, areas and controls,
 * deletes them when it is destroyed, and routes mouse, key, scroll and timer input to the controls
 * list. A mouse move chooses the hot child under the pointer. A press sets m_pressedInside, which
 * keeps that child receiving moves until the release, and the release goes to the hot child when
 * there is one. Geometry and state changes report a rect to the parent through OnControlUpdate and
 * let the PaintManager drop tooltips and focus that no longer apply. Drawing paints the areas, the
 * control itself, then its children; SetUpdate marks cached pictures stale down the tree.
 */
#include "toolkit/core/MControl.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "toolkit/core/MRender.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

namespace {

// The help cursor (question mark) has no constant in the message vocabulary.
constexpr HCURSOR kIdcHelp = 32651;

// A panel's own scroll bars (ids 1 and 2) live in the panel's coordinates,
// every other child in the panel's content coordinates.
CPoint ChildPoint(const MControl* child, CPoint incoming, CPoint changed) {
  // incoming is the point before OnMousePointChange mapped it, and changed is the point after.
  const UINT id = child->GetControlID();
  return (id == 1 || id == 2) ? incoming : changed;
}

}  // namespace

// --- 1. Construction, identity and the child tree ------------------------------

namespace {
// Serial numbers start at 1 and are taken atomically, so each control gets a distinct one.
std::atomic<std::uint64_t> g_nextSerial{1};
}  // namespace

MControl::MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int mouseResponse)
    : m_parent(parent), m_id(id), m_rect(rect), m_visible(visible), m_enabled(enabled),
      m_mouseResponse(mouseResponse), m_serial(g_nextSerial.fetch_add(1)) {}

bool MControl::DoAccessibleAction(int item) {
  // Returns false when the control is hidden, a parent is hidden, the control is disabled, or it
  // does not respond to the mouse.
  if (!IsVisible() || !IsParentVisible() || !IsEnabled() || !GetRresponse()) return false;
  CRect target = m_rect;
  // An item of -1 or below clicks the control itself. Otherwise the item must exist and be shown,
  // and its target rect is used instead of its drawn rect when the target is set.
  if (item >= 0) {
    std::vector<AccessibleItem> items;
    GetAccessibleItems(items);
    if (item >= int(items.size()) || !items[size_t(item)].shown) return false;
    const AccessibleItem& chosen = items[size_t(item)];
    target = chosen.target.IsRectEmpty() ? chosen.rect : chosen.target;
  }
  // The point a hand would click: the middle of the control or the item,
  // reached by a move first (controls track the item under the pointer).
  const CPoint centre((target.left + target.right) / 2, (target.top + target.bottom) / 2);
  // For a target of (10,20,50,40) the synthetic click lands at (30,30).
  OnMouseMove(0, centre);
  OnLButtonDown(MK_LBUTTON, centre);
  OnLButtonUp(0, centre);
  return true;
}

MControl::~MControl() {
  RemoveAllControl();
  // The window keeps plain pointers (focus, hover, timers, tooltip owner);
  // they must not outlive the control.
  if (m_manager != nullptr) m_manager->ForgetControl(this);
  // Frees both cached DCs.
  FreeCache();
}

void MControl::FreeCache() {
  MRender::DeleteDC(m_cacheDC);
  MRender::DeleteDC(m_animateDC);
  // The sizes are reset so that the next UpdateMemDC or UpdateAnimateDC call creates a new DC
  // instead of matching the old size.
  m_cacheSize = CSize();
  m_animateSize = CSize();
}

void MControl::SetManager(PaintManager* manager) {
  m_manager = manager;
  // Attaching runs InitControl, where subclasses load defaults that need the manager (the combo's
  // default skin, for example).
  InitControl(manager);
}

MControl* MControl::GetControl(UINT id) {
  // Controls belong to the window thread: another thread finds nothing.
  if (m_manager != nullptr && !m_manager->IsWindowThread()) return nullptr;
  MControl* found = nullptr;
  // Each child is checked, then its own subtree. The lambda returns false once something is found.
  // Controls are searched before areas.
  auto search = [&](MControl* c) {
    if (c->GetControlID() == id) found = c;
    else found = c->GetControl(id);
    return found == nullptr;
  };
  ForEach(m_controls, search);
  if (found == nullptr) ForEach(m_areas, search);
  return found;
}

void MControl::AddChild(MControl* child, UINT kind) {
  if (child == nullptr) return;
  // Kind 0 is an area: areas are drawn before the control and get no input from the routers below.
  // Any other kind adds a child control.
  if (kind == 0) {
    m_areas.push_back(child);
  } else {
    m_controls.push_back(child);
  }
}

int MControl::RemoveControl(MControl* control) {
  if (control == nullptr) return 0;
  // Focus is dropped before the delete, so the window is never left pointing at a deleted control.
  // This happens even when control is not among the children.
  if (m_manager != nullptr && m_manager->GetFocusControl() == control) m_manager->SetFocusControl(nullptr);
  for (size_t i = 0; i < m_controls.size(); ++i) {
    if (m_controls[i] == control) {
      m_controls.erase(m_controls.begin() + static_cast<std::ptrdiff_t>(i));
      if (m_hotChild == control) m_hotChild = nullptr;
      // Only direct children in m_controls are found; areas and grandchildren are not. The result
      // is 0 in every case.
      delete control;
      break;
    }
  }
  return 0;
}

void MControl::RemoveAllControl() {
  std::vector<MControl*> areas, controls;
  {
    // Both lists are swapped out first. While the children are being deleted, this control's lists
    // are already empty and m_hotChild is null.
    areas.swap(m_areas);
  }
  {
    controls.swap(m_controls);
    m_hotChild = nullptr;
  }
  // Controls are deleted before areas.
  for (MControl* c : controls) delete c;
  for (MControl* c : areas) delete c;
}

// --- 2. Geometry and state -------------------------------------------------------

void MControl::SetRect(CRect rect) {
  const CRect old = m_rect;
  SetControlRect(rect);
  // The parent repaints the union of the old and new rects, so both the vacated and the newly
  // covered pixels are redrawn: moving (0,0,10,10) to (5,0,15,10) updates (0,0,15,10).
  if (m_visible && m_parent != nullptr) m_parent->OnControlUpdate(old | m_rect, 1, this);
}

void MControl::SetRect(int x, int y, int width, int height) {
  SetRect(CRect(x, y, x + width, y + height));
}

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int show, int update) {
  // The flags are compared as booleans, so 2 and 1 both count as shown and a repeated call does
  // nothing.
  if ((show != 0) == (m_visible != 0)) return;
  SetControlVisible(show);
  // Also when hiding: what lay beneath must be painted again.
  if (update && m_parent != nullptr) m_parent->OnControlUpdate(m_rect, 1, this);
  // A tip of this control or of one inside it goes with it, and so does
  // the keyboard focus.
  if (!show && m_manager != nullptr) {
    m_manager->CheckTooltipControl();
    m_manager->CheckFocusControl();
  }
}

int MControl::IsParentVisible() const {
  // A control without a parent counts as not shown.
  if (m_parent == nullptr) return 0;
  const wchar_t* name = m_parent->GetClassNameW();
  // A parent whose class name is MDialog ends the walk as visible.
  if (name != nullptr && std::wcscmp(name, L"MDialog") == 0) return 1;
  const auto* parent = dynamic_cast<const MControl*>(m_parent);
  // Another kind of window (a popup menu) counts as a visible top.
  if (parent == nullptr) return 1;
  // Recurses up through the control parents; every one of them must be visible.
  return (parent->IsVisible() && parent->IsParentVisible()) ? 1 : 0;
}

void MControl::SetEnabled(int enabled) {
  if ((enabled != 0) == (m_enabled != 0)) return;
  SetControlEnabled(enabled);
  if (m_visible && m_parent != nullptr) m_parent->OnControlUpdate(m_rect, 1, this);
  if (m_manager != nullptr) {
    m_manager->CheckTooltipControl();
    // Tooltips are rechecked on any change; focus only when disabling.
    if (!enabled) m_manager->CheckFocusControl();
  }
}

bool MControl::IsShownAndEnabled() const {
  // Walks this control and each control ancestor. The walk ends at the first parent that is not an
  // MControl, which counts as shown and enabled.
  for (const MControl* c = this; c != nullptr; c = dynamic_cast<const MControl*>(c->m_parent)) {
    if (!c->m_visible || !c->m_enabled) return false;
  }
  return true;
}

// Tab focus needs a tab stop, mouse response, and the whole chain shown and enabled.
bool MControl::CanTakeFocus() const { return m_tabStop && m_mouseResponse && IsShownAndEnabled(); }

int MControl::ArrowStep(UINT vk, UINT modifiers) {
  // Any modifier, or any key other than the four arrows, gives 0 (no step).
  if (modifiers != 0) return 0;
  if (vk == VK_LEFT || vk == VK_UP) return -1;
  if (vk == VK_RIGHT || vk == VK_DOWN) return 1;
  return 0;
}

// Returns the new index, or -1 for unhandled keys, any modifier or an empty list. With current at
// -1 every movement key lands on 0. Example: count 20, page 8, current 15 — Next gives min(19, 23)
// = 19 and Prior gives 7.
int MControl::ListKeyTarget(UINT vk, UINT modifiers, int current, int count, int page) {
  if (modifiers != 0 || count <= 0) return -1;
  // A page of 0 or less moves by 1.
  page = std::max(1, page);
  const int last = count - 1;
  switch (vk) {
    case VK_UP: return current < 0 ? 0 : std::max(0, current - 1);
    case VK_DOWN: return current < 0 ? 0 : std::min(last, current + 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_PRIOR: return current < 0 ? 0 : std::max(0, current - page);
    case VK_NEXT: return current < 0 ? 0 : std::min(last, current + page);
    default: return -1;
  }
}

int MControl::SliderKeyTarget(UINT vk, UINT modifiers, int position, int range) {
  if (modifiers != 0 || range < 0) return -1;
  // A page is a tenth of the range and at least 1: a range of 100 pages by 10, a range of 5 by 1.
  const int page = std::max(1, range / 10);
  int target;
  switch (vk) {
    // Right, Up and Prior increase the position, unlike Prior in ListKeyTarget. The result is
    // clamped: position 98 of range 100 with Prior gives 108, clamped to 100.
    case VK_RIGHT: case VK_UP: target = position + 1; break;
    case VK_LEFT: case VK_DOWN: target = position - 1; break;
    case VK_PRIOR: target = position + page; break;
    case VK_NEXT: target = position - page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = range; break;
    default: return -1;
  }
  return std::clamp(target, 0, range);
}

void MControl::SliderAccessibleValue(AccessibleValue& value, int position, int minimum, int range) {
  // The position counts from the minimum: minimum -10, range 20 and position 5 report current -5
  // within -10 to 10.
  value.current = minimum + position;
  value.minimum = minimum;
  value.maximum = minimum + range;
  value.step = 1;
}

int MControl::SliderValuePosition(double value, int minimum, int range) {
  // The inverse of the above: value -4.6 with minimum -10 rounds to -5, giving position 5, clamped
  // to 0..range. A negative range clamps to 0.
  return int(std::clamp<double>(std::lround(value) - double(minimum), 0.0, double(std::max(range, 0))));
}

int MControl::ClickByKeyboard() { return ClickByKeyboardAt(m_rect.CenterPoint()); }

int MControl::ClickByKeyboardAt(CPoint pt) {
  // The click may end this control (a button that closes its page).
  const WeakRef<MControl> self(this);
  // m_pressedInside is set for the synthetic press, as a real press inside would set it, and
  // cleared before the release.
  m_pressedInside = 1;
  OnControlLButtonDown(0, pt);
  // After each step the weak reference is checked; if the handler deleted the control, nothing
  // more is touched.
  if (self.Get() == nullptr) return 1;
  m_pressedInside = 0;
  OnControlLButtonUp(0, pt);
  if (self.Get() == nullptr) return 1;
  // The pointer is not there: the control leaves its hover look.
  OnControlMouseMove(0, CPoint(-30000, -30000));
  return 1;
}

void MControl::SortTabOrder(std::vector<MControl*>& controls) {
  // Sorted by tab order, then by top edge. The sort is stable, so controls that tie keep their
  // list order.
  std::stable_sort(controls.begin(), controls.end(), [](const MControl* a, const MControl* b) {
    if (a->m_tabOrder != b->m_tabOrder) return a->m_tabOrder < b->m_tabOrder;
    return a->m_rect.top < b->m_rect.top;
  });
  // Rows within each rank: a control that starts above the middle of the
  // row's first control (the middle of the lower of the two, so that a
  // tall neighbour does not swallow the rows beside it) reads left to right
  // beside it.
  size_t start = 0;
  while (start < controls.size()) {
    const MControl* first = controls[start];
    size_t end = start + 1;
    auto inRow = [first](const MControl* c) {
      // Example: first at top 100 with height 40 and c at top 115 with height 20 — half is
      // min(40,20)/2 = 10 and 115 < 110 fails, so c starts a new row. If c is 40 tall, half is 20
      // and 115 < 120 puts it in the row.
      const int half = std::max(1, int(std::min(first->m_rect.Height(), c->m_rect.Height())) / 2);
      return c->m_tabOrder == first->m_tabOrder && c->m_rect.top < first->m_rect.top + half;
    };
    while (end < controls.size() && inRow(controls[end])) ++end;
    // Each row is then ordered left to right; rows never mix tab ranks.
    std::stable_sort(controls.begin() + std::ptrdiff_t(start), controls.begin() + std::ptrdiff_t(end),
                     [](const MControl* a, const MControl* b) { return a->m_rect.left < b->m_rect.left; });
    start = end;
  }
}

bool MControl::GetTabChildren(std::vector<MControl*>& out) {
  // The direct child controls in list order; areas are not included.
  out = m_controls;
  return true;
}

int MControl::IsFocusControl() const {
  return (m_manager != nullptr && m_manager->GetFocusControl() == this) ? 1 : 0;
}

void MControl::AddMTimer() {
  if (m_manager != nullptr) m_manager->AddMTimer(this);
}

void MControl::SetTooltip(const wchar_t* text) { m_tooltip = text != nullptr ? text : L""; }

void MControl::SetTooltip(CString text, CRect rect) {
  if (m_manager == nullptr) return;
  m_manager->SetTooltip(text.c_str(), rect);
  m_manager->SetTooltipOwner(m_id);
}

void MControl::ClearTooltip() {
  if (m_manager != nullptr) m_manager->ClearTooltip();
}

CString MControl::GetTooltip() const { return m_tooltip; }

void MControl::NoteTextFit(const CString& text, bool cut, CRect drawn) {
  // Clipped-text notes last one paint: a new paint generation from the manager empties the list.
  // Without a manager the generation is 0.
  const unsigned generation = m_manager != nullptr ? m_manager->GetPaintGeneration() : 0;
  if (generation != m_cutGeneration) {
    m_cutTexts.clear();
    m_cutGeneration = generation;
  }
  // Texts drawn whole, or empty ones, are not noted. For a duplicate, the first drawn rect is
  // kept.
  if (!cut || text.empty()) return;
  for (const CutText& c : m_cutTexts) {
    if (c.text == text) return;
  }
  m_cutTexts.push_back(CutText{text, drawn});
}

std::vector<CString> MControl::GetClippedTexts() const {
  std::vector<CString> texts;
  for (const CutText& c : m_cutTexts) texts.push_back(c.text);
  return texts;
}

CString MControl::GetHoverTip(const CPoint* pt) const {
  std::vector<const CutText*> under;
  if (pt != nullptr) {
    // The point is tried both as given and made relative to the control, matching either form of
    // the stored drawn rect.
    const CPoint local(pt->x - m_rect.left, pt->y - m_rect.top);
    for (const CutText& c : m_cutTexts) {
      if (c.drawn.PtInRect(*pt) || c.drawn.PtInRect(local)) under.push_back(&c);
    }
  }
  // With no point, or no clipped text under it, every clipped text is offered.
  if (under.empty()) {
    for (const CutText& c : m_cutTexts) under.push_back(&c);
  }
  // The tooltip comes first and each clipped text follows on its own line, skipping one equal to
  // the tooltip: tooltip "Save" and clipped "Long name" give "Save\nLong name".
  CString tip = m_tooltip;
  for (const CutText* c : under) {
    if (c->text == m_tooltip) continue;
    if (!tip.empty()) tip += L'\n';
    tip += c->text;
  }
  return tip;
}

int MControl::SetCursorEx(const wchar_t* name) {
  if (name == nullptr) return 0;
  static const struct {
    const wchar_t* name;
    HCURSOR cursor;
  } kCursors[] = {
      {L"arrow", IDC_ARROW}, {L"wait", IDC_WAIT},     {L"cross", IDC_CROSS}, {L"sizewe", IDC_SIZEWE},
      {L"sizens", IDC_SIZENS}, {L"hand", IDC_HAND}, {L"help", kIdcHelp},
  };
  // An unknown name leaves m_cursor unchanged and a null name returns at once. The result is 0 in
  // both cases.
  for (const auto& c : kCursors) {
    if (std::wcscmp(c.name, name) == 0) m_cursor = c.cursor;
  }
  return 0;
}

LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
  if (m_parent == nullptr) return 0;
  // Called synchronously on the parent, with this control's id as the sender.
  return m_parent->OnBaseMessage(m_id, code, wParam, lParam);
}

int MControl::PostNotify(UINT code, WPARAM wParam, LPARAM lParam) {
  if (m_manager == nullptr) {
    // Not attached: there is no window thread, and no timer reaches it.
    SendMessageW(code, wParam, lParam);
    return 1;
  }
  // With a manager, the notification goes through NotifyParent instead of a direct call.
  return m_manager->NotifyParent(this, code, wParam, lParam);
}

// --- 3. Redraw requests and the cached rendering ---------------------------------

void MControl::UpdateControl(int redraw, int force) {
  // A hidden control asks for nothing unless force is set.
  if ((m_visible || force) && m_parent != nullptr) m_parent->OnControlUpdate(m_rect, redraw, this);
}

void MControl::UpdateControl(CRect rect, int force, int redraw) {
  if ((m_visible || force) && m_parent != nullptr) m_parent->OnControlUpdate(rect, redraw, this);
}

void MControl::UpdateAControl(int a, int force) {
  if (!(m_visible || force)) return;
  // An a of 0 sets m_animation to 1 and any other value sets it to 0. The parent is asked with
  // redraw 0.
  m_animation = a == 0 ? 1 : 0;
  if (m_parent != nullptr) m_parent->OnControlUpdate(m_rect, 0, this);
}

void MControl::UpdateMemDC(HDC& dc, int width, int height) {
  // Marks the cache valid. The DC is created again only when the size changes, so a same-size
  // rebuild reuses it.
  m_update = 1;
  if (m_cacheDC != nullptr && m_cacheSize == CSize(width, height)) return;
  MRender::DeleteDC(m_cacheDC);
  m_cacheDC = MRender::CreateCompatibleDC(dc, width, height);
  m_cacheSize = CSize(width, height);
}

void MControl::UpdateAnimateDC(HDC& dc, int width, int height) {
  if (m_animateDC != nullptr && m_animateSize == CSize(width, height)) return;
  MRender::DeleteDC(m_animateDC);
  m_animateDC = MRender::CreateCompatibleDC(dc, width, height);
  m_animateSize = CSize(width, height);
}

void MControl::Draw(HDC& dc, CRect clip) {
  // Skipped when hidden or outside the clip. Areas paint below, then the control, then the
  // children on top.
  if (!m_visible || !m_rect.Intersects(clip)) return;
  DrawAreas(dc, clip);
  DrawControl(dc, clip);
  DrawSubControls(dc, clip);
}

void MControl::DrawAreas(HDC& dc, CRect clip) {
  ForEach(m_areas, [&](MControl* area) {
    // Areas that do not overlap this control's rect are skipped.
    if (area->GetRect().Intersects(m_rect)) area->Draw(dc, clip);
    return true;
  });
}

// --- 4. Input entry points ----------------------------------------------------------

int MControl::OnMouseMove(UINT flags, CPoint pt) {
  // A hidden or non-responding control takes no move.
  if (!m_visible || !m_mouseResponse) return 0;
  const CPoint incoming = pt;
  // pt may be rewritten here (into content coordinates); incoming keeps the original.
  OnMousePointChange(pt);
  MControl* const hadHot = m_hotChild;
  // The hot child keeps receiving moves while the pointer stays inside it and it accepts the
  // point.
  if (m_hotChild != nullptr) {
    const CPoint cp = ChildPoint(m_hotChild, incoming, pt);
    if (m_hotChild->PtInRect(cp) && m_hotChild->OnCheckMouseResponse(flags, cp)) {
      return m_hotChild->OnMouseMove(flags, cp);
    }
    // The press holds the mouse: the pressed child follows it anywhere.
    if (m_pressedInside) return m_hotChild->OnMouseMove(flags, cp);
  }
  m_hotChild = nullptr;
  // A tip already showing for this control is confirmed. Otherwise, a control with a tooltip or
  // clipped text sets a tip over its whole rect when the pointer is inside.
  if (m_manager != nullptr && m_manager->GetTooltipControl() == this && PtInRect(pt)) {
    m_manager->ConfirmTooltip(this);
  } else if (m_manager != nullptr && (!m_tooltip.empty() || !m_cutTexts.empty()) && PtInRect(pt) &&
             OnCheckMouseResponse(flags, pt) && m_manager->GetTooltipControl() != this) {
    const CString tip = GetHoverTip(&pt);
    m_manager->SetTooltip(tip.c_str(), m_rect);
    m_manager->SetTooltipOwner(m_id);
    m_manager->SetTooltipControl(this);
  }
  OnControlSetCursor(flags, pt);
  int result = OnControlMouseMove(flags, pt);
  // During a press the children are not probed, so dragging never changes the hot child.
  if (!m_pressedInside) {
    ForEach(m_controls, [&](MControl* c) {
      const CPoint cp = ChildPoint(c, incoming, pt);
      // Every child sees the move, so each can leave its hover look. The last child that both
      // handles the move and contains the point becomes hot.
      if (c->OnMouseMove(flags, cp) && c->PtInRect(cp)) {
        m_hotChild = c;
        result = 1;
      }
      return true;
    });
  }
  // Reports handled whenever a child is or was hot, so leaving a child also counts.
  return (m_hotChild != nullptr || hadHot != nullptr) ? 1 : result;
}

MControl* MControl::RoutePress(CPoint incoming, CPoint pt) {
  // The own rect is in window coordinates, so it is tested with the point as
  // it came in, not with the content point of a scrolled panel.
  m_pressedInside = m_rect.PtInRect(incoming) ? 1 : 0;
  // Without a match the hot child of the last move keeps the press, unless
  // it can no longer take one (hidden or disabled since).
  if (m_hotChild != nullptr && !(m_hotChild->IsVisible() && m_hotChild->IsEnabled() && m_hotChild->GetRresponse())) {
    m_hotChild = nullptr;
  }
  // The last matching child in list order wins, which is the one drawn on top by DrawSubControls.
  ForEach(m_controls, [&](MControl* c) {
    if (c->IsVisible() && c->IsEnabled() && c->GetRresponse() && c->PtInRect(ChildPoint(c, incoming, pt))) {
      m_hotChild = c;
    }
    return true;
  });
  return m_hotChild;
}

void MControl::TakeFocus() {
  if (m_manager == nullptr) return;
  m_manager->SetFocusControl(this);
}

int MControl::OnLButtonDown(UINT flags, CPoint pt) {
  if (!m_visible || !m_mouseResponse) return 0;
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  // A press on a child is handed to it, and this control neither takes focus nor handles the
  // press. Otherwise this control takes focus and handles the press itself.
  if (MControl* child = RoutePress(incoming, pt)) {
    return child->OnLButtonDown(flags, ChildPoint(child, incoming, pt)) ? 1 : 0;
  }
  TakeFocus();
  return OnControlLButtonDown(flags, pt);
}

int MControl::OnRButtonDown(UINT flags, CPoint pt) {
  if (!m_visible || !m_mouseResponse) return 0;
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  if (MControl* child = RoutePress(incoming, pt)) {
    return child->OnRButtonDown(flags, ChildPoint(child, incoming, pt)) ? 1 : 0;
  }
  TakeFocus();
  return OnControlRButtonDown(flags, pt);
}

int MControl::OnLButtonUp(UINT flags, CPoint pt) {
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  // A release always ends the press. It goes to the hot child even when the pointer is outside it,
  // and with no visibility check, so a child that saw the press also sees its release.
  m_pressedInside = 0;
  if (m_hotChild != nullptr) return m_hotChild->OnLButtonUp(flags, ChildPoint(m_hotChild, incoming, pt));
  return OnControlLButtonUp(flags, pt);
}

int MControl::OnRButtonUp(UINT flags, CPoint pt) {
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  m_pressedInside = 0;
  if (m_hotChild != nullptr) return m_hotChild->OnRButtonUp(flags, ChildPoint(m_hotChild, incoming, pt));
  return OnControlRButtonUp(flags, pt);
}

int MControl::OnLButtonDblClk(UINT flags, CPoint pt) {
  if (!m_visible || !m_mouseResponse) return 0;
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  if (m_hotChild != nullptr) {
    const CPoint cp = ChildPoint(m_hotChild, incoming, pt);
    int handled = m_hotChild->OnLButtonDblClk(flags, cp);
    // A child without distinct double clicks gets the second click as a press when its
    // double-click handler declines it.
    if (!handled && m_hotChild->GetDblClk() == 0) handled = m_hotChild->OnLButtonDown(flags, cp);
    return handled;
  }
  // Without a distinct double click the second click is a second press.
  m_pressedInside = m_rect.PtInRect(incoming) ? 1 : 0;
  if (m_dblClk == 0) return OnControlLButtonDown(flags, pt);
  return OnControlLButtonDblClk(flags, pt);
}

int MControl::OnRButtonDblClk(UINT flags, CPoint pt) {
  if (!m_visible || !m_mouseResponse) return 0;
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  if (m_hotChild != nullptr) {
    const CPoint cp = ChildPoint(m_hotChild, incoming, pt);
    int handled = m_hotChild->OnRButtonDblClk(flags, cp);
    if (!handled && m_hotChild->GetDblClk() == 0) handled = m_hotChild->OnRButtonDown(flags, cp);
    return handled;
  }
  m_pressedInside = m_rect.PtInRect(incoming) ? 1 : 0;
  if (m_dblClk == 0) return OnControlRButtonDown(flags, pt);
  return OnControlRButtonDblClk(flags, pt);
}

int MControl::OnScroll(int kind, UINT down, CPoint pt) {
  if (!m_visible || !m_mouseResponse || !m_enabled) return 0;
  const CPoint incoming = pt;
  OnMousePointChange(pt);
  if (m_hotChild != nullptr) {
    const CPoint cp = ChildPoint(m_hotChild, incoming, pt);
    // The hot child under the pointer gets the wheel first. Next comes this control when the point
    // is inside it, then the first child under the point that handles it.
    if (m_hotChild->PtInRect(cp) && m_hotChild->OnCheckMouseResponse(0, cp) &&
        m_hotChild->OnScroll(kind, down, cp)) {
      return 1;
    }
  }
  if (m_rect.PtInRect(incoming) && OnControlScroll(kind, down, pt)) return 1;
  int handled = 0;
  ForEach(m_controls, [&](MControl* c) {
    const CPoint cp = ChildPoint(c, incoming, pt);
    if (c->PtInRect(cp) && c->OnScroll(kind, down, cp)) handled = 1;
    return handled == 0;
  });
  return handled;
}

int MControl::OnKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  if (!m_visible || !m_mouseResponse) return 0;
  MControl* focused = nullptr;
  ForEach(m_controls, [&](MControl* c) {
    // A focused child gets every key, and its answer is final.
    if (c->IsFocused()) focused = c;
    return focused == nullptr;
  });
  // A child with an editor of its own takes every key (and its focused
  // children before it).
  if (focused != nullptr) return focused->OnKeyDown(vk, repeat, modifiers) ? 1 : 0;
  // With no focused child, the key goes first to the hot child, then to this control, then to each
  // child until one handles it.
  if (m_hotChild != nullptr && m_hotChild->OnKeyDown(vk, repeat, modifiers)) return 1;
  if (OnControlKeyDown(vk, repeat, modifiers)) return 1;
  int handled = 0;
  ForEach(m_controls, [&](MControl* c) {
    if (c->OnKeyDown(vk, repeat, modifiers)) handled = 1;
    return handled == 0;
  });
  return handled;
}

int MControl::OnTimer() {
  int result = OnControlTimer() ? 1 : 0;
  ForEach(m_controls, [&](MControl* c) {
    // This control's own timer always runs; a child's runs only while its timer is set and it is
    // visible. The result is 1 when any of them handled it.
    if (c->IsRunTimer() && c->IsVisible() && c->OnTimer()) result = 1;
    return true;
  });
  return result;
}

// --- 5. Virtual hooks ---------------------------------------------------------------

void MControl::InitControl(PaintManager*) {}

// Hit test against m_rect, in whatever coordinates the caller passes.
int MControl::PtInRect(CPoint pt) { return m_rect.PtInRect(pt) ? 1 : 0; }

int MControl::DrawSubControls(HDC& dc, CRect clip) {
  ForEach(m_controls, [&](MControl* c) {
    // Children draw in list order, so later ones paint over earlier ones.
    if (c->IsVisible()) c->Draw(dc, clip);
    return true;
  });
  return 1;
}

int MControl::IsDraw(CPoint) { return 0; }

void MControl::SetUpdate(int valid, COLORREF) {
  // A valid flag of 0 makes a DrawControl that caches rebuild its picture on the next paint (see
  // UpdateMemDC).
  m_update = valid;
  // Children cache a picture of what lies beneath them, which is this
  // control: they go stale with it. Areas are included for the same reason.
  auto mark = [&](MControl* c) {
    if (c->GetRect().Intersects(m_rect)) c->SetUpdate(valid);
    return true;
  };
  ForEach(m_controls, mark);
  ForEach(m_areas, mark);
}

int MControl::SetControlFocus(int focus) {
  // Losing focus is passed down to every child; gaining focus is not.
  if (focus == 0) {
    ForEach(m_controls, [](MControl* c) {
      c->SetControlFocus(0);
      return true;
    });
  }
  return 0;
}

void MControl::InitUI(CRect) {}
int MControl::OnMousePointChange(CPoint&) { return 0; }
int MControl::OnCheckMouseResponse(UINT, CPoint) { return 1; }
LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }
LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }
void MControl::SetControlRect(CRect rect) { m_rect = rect; }
void MControl::SetControlVisible(int visible) { m_visible = visible; }
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int enabled) { m_enabled = enabled; }
int MControl::OnControlTimer() { return 0; }
// The base reports true.
bool MControl::IsAnimating() const { return true; }
HDC MControl::GetControlDropBitmap() { return nullptr; }
int MControl::OnControlMouseMove(UINT, CPoint) { return 0; }

int MControl::OnControlSetCursor(UINT, CPoint pt) {
  // Acts only when a cursor was chosen through SetCursorEx and the point is inside.
  if (m_cursor == 0 || !m_rect.PtInRect(pt) || m_manager == nullptr) return 0;
  m_manager->SetCursor(m_cursor);
  return 1;
}

int MControl::OnControlLButtonDown(UINT, CPoint) { return 0; }
int MControl::OnControlLButtonUp(UINT, CPoint) { return 0; }
int MControl::OnControlLButtonDblClk(UINT, CPoint) { return 0; }
int MControl::OnControlScroll(int, UINT, CPoint) { return 0; }
int MControl::OnControlRButtonDown(UINT, CPoint) { return 0; }
int MControl::OnControlRButtonUp(UINT, CPoint) { return 0; }
int MControl::OnControlRButtonDblClk(UINT, CPoint) { return 0; }
int MControl::OnControlKeyDown(UINT, UINT, UINT) { return 0; }
void MControl::OnPositionChange() {}

void MControl::InvalidateRect(const RECT*, int erase) {
  if (m_manager == nullptr) return;
  // A layered window is repainted whole; otherwise this control's rect is repainted.
  if (m_manager->IsLayered()) m_manager->Invalidate();
  else m_manager->InvalidateRect(m_rect, erase);
}

}  // namespace DUI
