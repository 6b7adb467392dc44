/*
 * Holds child controls in two lists, areas and controls, builds them through the registered panel
 * factory, and scrolls them with two bars of its own kept among the controls. The virtual size
 * decides which bar shows, and each bar's position maps linearly onto a pixel offset. Drawing,
 * mouse points and redraw requests all pass through that offset: children paint into a reused
 * buffer shifted by it, points move into content coordinates, and update rectangles move back
 * before going to the parent.
 */
#include "toolkit/core/MPanel.h"

#include <algorithm>
#include <climits>

#include "toolkit/core/CScrollHorizontal.h"
#include "toolkit/core/CScrollVertical.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

namespace {

// Where a point goes that must hit no child: outside the panel's view, or
// over one of its bars, while the content is scrolled. Children scrolled out
// of view would otherwise answer to points beside the panel.
constexpr int kNowhere = INT_MIN / 4;

}  // namespace

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, nullptr, visible, 1, 1) {
  m_imageCount = 1;
  EnsureBars();
  UpdateScrollBars();
}

MPanel::~MPanel() = default;

// --- 1. Factory ----------------------------------------------------------------------------

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                             int enabled) {
  return CreateControl(0, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                const wchar_t* title, int visible, int enabled) {
  // Null for a class name the panel factory does not accept; AttachControl hands that null
  // straight back.
  MControl* control =
      MakeRegisteredControl(FactoryKind::Panel, className, parent, id, rect, title, visible, enabled);
  return AttachControl(control, kind);
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                                int enabled) {
  return CreateControl(1, this, className, id, rect, title, visible, enabled);
}

int MPanel::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

MControl* MPanel::AttachControl(MControl* control, UINT kind) {
  if (control == nullptr) return nullptr;
  // Only a panel already given a manager passes it on; InitControl does this for children added
  // before.
  if (m_manager != nullptr) control->SetManager(m_manager);
  AddChild(control, kind == 0 ? 0 : 1);
  // Content added after the panel was laid out can make it scroll.
  const CRect r = control->GetRect();
  // Extent counts from the panel's top-left corner, and the virtual size only grows here: with the
  // panel's top at 100, a child ending at 450 raises a virtual height of 300 to 350, but leaves
  // 400 as it is.
  const int height = r.bottom - m_rect.top, width = r.right - m_rect.left;
  if (height > m_virtualHeight || width > m_virtualWidth) {
    m_virtualHeight = std::max(m_virtualHeight, height);
    m_virtualWidth = std::max(m_virtualWidth, width);
    UpdateScrollBars();
  }
  return control;
}

// --- 2. Scrolling -----------------------------------------------------------------------------

CScrollVertical* MPanel::GetScrollVertical() {
  for (MControl* c : m_controls) {
    if (c->GetControlID() == kScrollVerticalId) {
      if (auto* bar = dynamic_cast<CScrollVertical*>(c)) return bar;
    }
  }
  return nullptr;
}

CScrollHorizontal* MPanel::GetScrollHorizontal() {
  for (MControl* c : m_controls) {
    if (c->GetControlID() == kScrollHorizontalId) {
      if (auto* bar = dynamic_cast<CScrollHorizontal*>(c)) return bar;
    }
  }
  return nullptr;
}

// The id test filters first; identity with the bar the getter finds rules out other children that
// carry id 1 or 2.
bool MPanel::IsOwnBar(const MControl* control) {
  if (control == nullptr) return false;
  const UINT id = control->GetControlID();
  if (id == kScrollVerticalId) return control == GetScrollVertical();
  if (id == kScrollHorizontalId) return control == GetScrollHorizontal();
  return false;
}

void MPanel::EnsureBars() {
  if (GetScrollVertical() == nullptr) {
    auto* bar = new CScrollVertical(this, kScrollVerticalId, CRect(-m_thickness, 0, 0, 0), 0);
    if (m_manager != nullptr) bar->SetManager(m_manager);
    AddChild(bar, 1);
  }
  if (GetScrollHorizontal() == nullptr) {
    auto* bar = new CScrollHorizontal(this, kScrollHorizontalId, CRect(0, -m_thickness, 0, 0), 0);
    if (m_manager != nullptr) bar->SetManager(m_manager);
    AddChild(bar, 1);
  }
}

void MPanel::RemoveContent() {
  std::vector<MControl*> gone;
  {
    std::vector<MControl*> kept;
    // Bars stay in their order; every other control, and further down every area, is queued for
    // deletion.
    for (MControl* c : m_controls) (IsOwnBar(c) ? kept : gone).push_back(c);
    m_controls.swap(kept);
    // The hot child may be one about to be deleted, so it is dropped unless it is a bar.
    if (m_hotChild != nullptr && !IsOwnBar(m_hotChild)) m_hotChild = nullptr;
  }
  {
    gone.insert(gone.end(), m_areas.begin(), m_areas.end());
    m_areas.clear();
  }
  if (m_manager != nullptr) {
    MControl* focus = m_manager->GetFocusControl();
    for (MControl* c : gone) {
      // Focus is cleared before the deletion so the manager is not left pointing at a destroyed
      // child.
      if (c == focus) m_manager->SetFocusControl(nullptr);
    }
  }
  for (MControl* c : gone) delete c;
  // A virtual size of 0 hides both bars and puts their positions back to 0.
  m_virtualHeight = m_virtualWidth = 0;
  UpdateScrollBars();
  UpdateControl(1, 0);
}

void MPanel::SetVirtualHeight(int height) {
  m_virtualHeight = std::max(0, height);
  UpdateScrollBars();
  UpdateControl(1, 0);
}

void MPanel::SetVirtualWidth(int width) {
  m_virtualWidth = std::max(0, width);
  UpdateScrollBars();
  UpdateControl(1, 0);
}

void MPanel::SetEnableScroll(int enable) {
  // Compares truth values, so going from 1 to 2 is no change and no redraw; the stored flag is 0
  // or 1.
  if ((enable != 0) == (m_enableScroll != 0)) return;
  m_enableScroll = enable ? 1 : 0;
  UpdateScrollBars();
  UpdateControl(1, 0);
}

void MPanel::SetScrollThickness(int thickness) {
  m_thickness = std::max(1, thickness);
  UpdateScrollBars();
}

CSize MPanel::ChildExtent() {
  CSize extent;
  auto measure = [&](MControl* c) {
    if (IsOwnBar(c)) return true;
    const CRect r = c->GetRect();
    // The furthest child decides, whatever its place in the list.
    extent.cy = std::max(extent.cy, r.bottom - m_rect.top);
    extent.cx = std::max(extent.cx, r.right - m_rect.left);
    return true;
  };
  ForEach(m_controls, measure);
  ForEach(m_areas, measure);
  return extent;
}

// Example: a panel 200 high with virtual height 350 and thickness 5 shows a 5-pixel vertical bar
// on its right edge, ending 5 pixels above the bottom if the content is also too wide.
void MPanel::UpdateScrollBars() {
  EnsureBars();
  const bool needV = m_enableScroll && m_virtualHeight > m_rect.Height();
  const bool needH = m_enableScroll && m_virtualWidth > m_rect.Width();
  if (CScrollVertical* bar = GetScrollVertical()) {
    // The bars share the corner: the vertical one stops above the other.
    bar->SetRect(CRect(m_rect.right - m_thickness, m_rect.top, m_rect.right,
                       m_rect.bottom - (needH ? m_thickness : 0)));
    // The range is the virtual size itself; OffsetFor maps positions in it onto the pixels that
    // overflow.
    bar->SetScrollMaxRange(m_virtualHeight);
    // An unneeded bar returns to 0, so content that grows again starts unscrolled.
    if (!needV) bar->SetScrollCurrentPos(0);
    bar->SetVisible(needV ? 1 : 0);
  }
  if (CScrollHorizontal* bar = GetScrollHorizontal()) {
    bar->SetRect(CRect(m_rect.left, m_rect.bottom - m_thickness, m_rect.right - (needV ? m_thickness : 0),
                       m_rect.bottom));
    bar->SetScrollMaxRange(m_virtualWidth);
    if (!needH) bar->SetScrollCurrentPos(0);
    bar->SetVisible(needH ? 1 : 0);
  }
}

int MPanel::OffsetFor(const MScroll* bar, int virtualSize, int viewSize) {
  if (bar == nullptr || virtualSize <= viewSize || bar->GetScrollMaxRange() <= 0) return 0;
  // 64-bit product to avoid overflow. Virtual 350, view 200, range 350, position 175: 175 * 150 /
  // 350 = 75 pixels, rounded down.
  return int(int64_t(bar->GetScrollCurrentPos()) * (virtualSize - viewSize) / bar->GetScrollMaxRange());
}

CPoint MPanel::GetScrollOffset() const {
  if (!m_enableScroll) return CPoint(0, 0);
  auto* self = const_cast<MPanel*>(this);
  return CPoint(OffsetFor(self->GetScrollHorizontal(), m_virtualWidth, m_rect.Width()),
                OffsetFor(self->GetScrollVertical(), m_virtualHeight, m_rect.Height()));
}

bool MPanel::IsScrolling() const {
  return m_enableScroll && (m_virtualHeight > m_rect.Height() || m_virtualWidth > m_rect.Width());
}

CRect MPanel::ContentToWindow(CRect rect) const {
  const CPoint offset = GetScrollOffset();
  rect.OffsetRect(-offset.x, -offset.y);
  return rect;
}

CPoint MPanel::WindowToContent(CPoint pt) const {
  const CPoint offset = GetScrollOffset();
  return CPoint(pt.x + offset.x, pt.y + offset.y);
}

CRect MPanel::GetViewRect() const {
  CRect view = m_rect;
  auto* self = const_cast<MPanel*>(this);
  // Each visible bar takes its thickness off the view; the result then moves by the offset into
  // content coordinates.
  if (CScrollVertical* bar = self->GetScrollVertical(); bar != nullptr && bar->IsVisible()) view.right -= m_thickness;
  if (CScrollHorizontal* bar = self->GetScrollHorizontal(); bar != nullptr && bar->IsVisible()) {
    view.bottom -= m_thickness;
  }
  const CPoint offset = GetScrollOffset();
  view.OffsetRect(offset.x, offset.y);
  return view;
}

int MPanel::EnsureVisible(CRect content) {
  if (!IsScrolling()) return 0;
  const CRect view = GetViewRect();
  int moved = 0;
  // The bar position that scrolls by 'offset' pixels, rounded up so the
  // rectangle ends up wholly inside.
  auto scrollBy = [&](MScroll* bar, int wanted, int virtualSize, int viewSize) {
    if (bar == nullptr || virtualSize <= viewSize) return;
    const int span = virtualSize - viewSize;
    wanted = std::clamp(wanted, 0, span);
    const int max = bar->GetScrollMaxRange();
    const int pos = int((int64_t(wanted) * max + span - 1) / span);
    const int before = bar->GetScrollCurrentPos();
    bar->SetScrollCurrentPos(pos);
    // Only a position that really changed counts, since the bar may keep or clamp it.
    if (bar->GetScrollCurrentPos() != before) moved = 1;
  };
  const CPoint offset = GetScrollOffset();
  // For a rectangle taller than the view the top edge wins, as the bottom is tested only in the
  // else branch; left wins over right the same way.
  if (content.top < view.top) scrollBy(GetScrollVertical(), offset.y - (view.top - content.top), m_virtualHeight, m_rect.Height());
  else if (content.bottom > view.bottom)
    scrollBy(GetScrollVertical(), offset.y + (content.bottom - view.bottom), m_virtualHeight, m_rect.Height());
  if (content.left < view.left) scrollBy(GetScrollHorizontal(), offset.x - (view.left - content.left), m_virtualWidth, m_rect.Width());
  else if (content.right > view.right)
    scrollBy(GetScrollHorizontal(), offset.x + (content.right - view.right), m_virtualWidth, m_rect.Width());
  return moved;
}

bool MPanel::OverBar(CPoint pt) {
  MScroll* bars[] = {GetScrollVertical(), GetScrollHorizontal()};
  for (MScroll* bar : bars) {
    if (bar != nullptr && bar->IsVisible() && bar->GetRect().PtInRect(pt)) return true;
  }
  return false;
}

// --- 3. Overrides ----------------------------------------------------------------------------------

void MPanel::SetControlRect(CRect rect) {
  m_rect = rect;
  // Every resize replaces the virtual size with the children's extent, discarding a value set with
  // SetVirtualHeight or SetVirtualWidth.
  const CSize extent = ChildExtent();
  m_virtualHeight = extent.cy;
  m_virtualWidth = extent.cx;
  UpdateScrollBars();
}

void MPanel::InitControl(PaintManager* manager) {
  auto give = [&](MControl* c) {
    if (c->GetManager() != manager) c->SetManager(manager);
    return true;
  };
  ForEach(m_controls, give);
  ForEach(m_areas, give);
}

LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Routed through the virtual OnMessage, so a derived panel can handle a message before it
  // reaches the parent.
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MPanel::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return m_parent != nullptr ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LRESULT MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Only the controls list, bars included, sees window messages; returning result == 0 ends the
  // walk at the first nonzero result, which is returned.
  ForEach(m_controls, [&](MControl* c) {
    result = c->OnWindowMessage(msg, wParam, lParam);
    return result == 0;
  });
  return result;
}

LRESULT MPanel::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  if (redraw == 1 && control != nullptr) control->SetUpdate(0);
  CRect region = rect;
  // The bars lie over the content and cache nothing of it; content children
  // that come later and overlap cached a picture of what is changing.
  if (!IsOwnBar(control)) {
    // With no requester every overlapping content child is refreshed; otherwise only those met
    // after it, areas first, then controls.
    bool met = control == nullptr;
    auto walk = [&](MControl* c) {
      if (c == control) {
        met = true;
      } else if (met && !IsOwnBar(c) && c->IsVisible() && c->GetRect().Intersects(rect)) {
        c->SetUpdate(0);
        region = region | c->GetRect();
      }
      return true;
    };
    ForEach(m_areas, walk);
    ForEach(m_controls, walk);
    // Content children report in content coordinates; a bar's request skips this, being in window
    // coordinates already.
    region = ContentToWindow(region);
  }
  // Only what shows through the panel needs painting; the request goes on
  // up so that the panel's own later siblings are refreshed as well.
  region = region & m_rect;
  if (region.IsRectEmpty() || !m_visible || m_parent == nullptr) return 0;
  // Sent on with redraw 0 and the panel as requester, so the parent refreshes the panel's
  // overlapping later siblings.
  return m_parent->OnControlUpdate(region, 0, this);
}

void MPanel::SetUpdate(int valid, COLORREF colour) {
  if (!IsScrolling()) {
    MControl::SetUpdate(valid, colour);
    return;
  }
  // Scrolled children are not where their rectangles say: all of them go
  // stale with the panel.
  m_update = valid;
  auto mark = [&](MControl* c) {
    c->SetUpdate(valid);
    return true;
  };
  ForEach(m_controls, mark);
  ForEach(m_areas, mark);
}

int MPanel::OnMousePointChange(CPoint& pt) {
  if (!IsScrolling()) return 0;
  // Outside a press, points beside the panel or over a bar go to kNowhere; during a press begun
  // inside they keep being moved, so a dragged child still follows.
  if (!m_pressedInside && (!m_rect.PtInRect(pt) || OverBar(pt))) {
    pt = CPoint(kNowhere, kNowhere);
    return 1;
  }
  // With offset (0, 75) the window point (120, 300) becomes content point (120, 375).
  const CPoint offset = GetScrollOffset();
  pt.x += offset.x;
  pt.y += offset.y;
  return 1;
}

int MPanel::OnControlScroll(int kind, UINT down, CPoint) {
  if (kind != 1 || !m_enableScroll) return 0;
  MScroll* bar = nullptr;
  if (m_virtualHeight > m_rect.Height()) bar = GetScrollVertical();
  // Content that is only too wide scrolls sideways with the wheel.
  else if (m_virtualWidth > m_rect.Width()) bar = GetScrollHorizontal();
  if (bar == nullptr) return 0;
  bar->ScrollRow(down ? 1 : -1);
  return 1;
}

void MPanel::DrawControl(HDC& dc, CRect) {
  if (m_image == nullptr || m_imageWidth <= 0 || m_imageHeight <= 0) return;
  if (m_backCorner > 0) {
    MRender::DrawImageFrame(dc, m_image, m_rect, 0, 0, m_imageWidth, m_imageHeight, m_backCorner);
  } else {
    MRender::DrawImage(dc, m_image, m_rect, 0, 0, m_imageWidth, m_imageHeight);
  }
}

void MPanel::DrawAreas(HDC& dc, CRect clip) {
  // Scrolled areas are drawn with the rest of the content.
  if (!IsScrolling()) MControl::DrawAreas(dc, clip);
}

int MPanel::DrawSubControls(HDC& dc, CRect clip) {
  // Bars are gathered and drawn last, straight onto dc with the original clip, so they lie over
  // the content.
  std::vector<MControl*> bars;
  bool content = false;
  ForEach(m_controls, [&](MControl* c) {
    content = !IsOwnBar(c);
    return !content;
  });
  if (!content) {
    content = !m_areas.empty();
  }
  if (!IsScrolling() || !content) {
    ForEach(m_controls, [&](MControl* c) {
      if (IsOwnBar(c)) bars.push_back(c);
      else if (c->IsVisible()) c->Draw(dc, clip);
      return true;
    });
  } else {
    const int w = m_rect.Width(), h = m_rect.Height();
    CRect view = m_rect & clip;
    if (!view.IsRectEmpty() && w > 0 && h > 0) {
      // The buffer covers the whole panel and is rebuilt only when the panel changes size.
      if (!m_contentDC || m_contentDC->Width() != w || m_contentDC->Height() != h) {
        m_contentDC = std::make_unique<MDC>(w, h);
      }
      const CPoint offset = GetScrollOffset();
      HDC content = m_contentDC.get();
      // Content point (left + offset.x, top + offset.y) lands on the buffer's corner: for a panel
      // at (10, 20) scrolled (0, 75), content y 95 is buffer row 0, copied back to window y 20.
      content->SetOrigin(m_rect.left + offset.x, m_rect.top + offset.y);
      // What lies beneath the content is the panel's own drawing.
      MRender::BitBlt(content, m_rect.left + offset.x, m_rect.top + offset.y, w, h, dc, m_rect.left, m_rect.top);
      CRect contentClip = view;
      contentClip.OffsetRect(offset.x, offset.y);
      ForEach(m_areas, [&](MControl* area) {
        area->Draw(content, contentClip);
        return true;
      });
      ForEach(m_controls, [&](MControl* c) {
        if (IsOwnBar(c)) bars.push_back(c);
        else if (c->IsVisible()) c->Draw(content, contentClip);
        return true;
      });
      // Only the clipped view is copied back, read from the same rectangle in the buffer's content
      // coordinates.
      MRender::BitBlt(dc, view.left, view.top, view.Width(), view.Height(), content, view.left + offset.x,
                      view.top + offset.y);
    } else {
      ForEach(m_controls, [&](MControl* c) {
        if (IsOwnBar(c)) bars.push_back(c);
        return true;
      });
    }
  }
  for (MControl* bar : bars) {
    if (bar->IsVisible()) bar->Draw(dc, clip);
  }
  return 1;
}

}  // namespace DUI
