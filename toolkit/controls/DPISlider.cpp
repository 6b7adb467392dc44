/*
 * Keeps the slider's value as a position from 0 to the range above a minimum, and rebuilds the
 * thumb rectangle from the scaled track whenever the position or scale changes. Presses, drags,
 * timer steps, keys and accessibility writes all move the thumb through MoveThumbTo or
 * MoveToPosition, which send CN_SCROLL with minimum + position. Releases and accessibility writes
 * then send CN_CLICK, and keys send it when the thumb moved. Drawing rebuilds a cached bitmap only
 * while m_update is clear and otherwise blits the last one. The drag timer ticks only after
 * InitControl has registered the slider with a manager.
 */
#include "toolkit/controls/DPISlider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/window/Window.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

// Lets the registry create the slider by name; the text argument is ignored.
QELT_REGISTER_CONTROL(L"DPISlider", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new DPISlider(p, id, r, v, e);
})

namespace {

constexpr int kBackCorner = 10;
constexpr int kTickLeft = 80;
constexpr int kTickPitch = 18;
constexpr int kTickTop = 30;
constexpr int kTickBottom = 45;
constexpr int kThumbTop = 50;
constexpr ARGB kLabelColour = 0xFFFFFFFF;

}  // namespace

DPISlider::DPISlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  m_tabStop = 1;
  m_textColor = Color(0xFF050505);
  m_textBrush = m_textColor;
  m_runTimer = 1;
  // Gives the thumb a rectangle for position 0 before any value is set.
  RecomputeThumb();
}

DPISlider::~DPISlider() = default;

// --- 1. Value and range ------------------------------------------------------------------------

int DPISlider::SetProgress(int value) {
  int position;
  bool changed = false;
  {
    // With minimum 1 and range 520, value 261 gives position 260; value 0 gives -1, which is
    // rejected; value 600 is cut to 520 and accepted.
    position = std::min(m_range, value - m_minimum);
    if (position >= 0 && position <= m_range && position != m_position) {
      m_position = position;
      RecomputeThumb();
      changed = true;
    }
  }
  if (changed) UpdateControl(1, 0);
  return position;
}

int DPISlider::GetProgress() {
  return m_minimum + m_position;
}

int DPISlider::GetPosition() {
  return m_position;
}

void DPISlider::SetMinProgress(int minimum) {
  m_minimum = minimum;
}

void DPISlider::SetMaxProgress(int range) {
  {
    // A negative range becomes 0, and the position is pulled inside it: position 300 with a new
    // range of 200 becomes 200.
    m_range = std::max(range, 0);
    m_position = std::clamp(m_position, 0, m_range);
    RecomputeThumb();
  }
  UpdateControl(1, 0);
}

CRect DPISlider::GetThumbRect() {
  return m_thumb;
}

CRect DPISlider::GetTrackRect() {
  return ScaledTrack();
}

CRect DPISlider::ScaledTrack() const {
  const float s = m_scale;
  // Each edge is truncated: the right edge 836 at scale 1.25 becomes 1045.
  return CRect(int(float(m_track.left) * s), int(float(m_track.top) * s), int(float(m_track.right) * s),
               int(float(m_track.bottom) * s));
}

void DPISlider::RecomputeThumb() {
  const CRect track = ScaledTrack();
  const int w = track.right - track.left;
  // A range of 0 has a single position, at the track's left end.
  const int along = m_range > 0 ? std::clamp(int(int64_t(m_position) * w / m_range), 0, w) : 0;
  // With range 520, position 260 and the unscaled track 80..836 (width 756), along is 260*756/520
  // = 378, so the centre lies at x 458.
  const int centre = track.left + along;
  // Only the top scales; the thumb keeps m_thumbSize at every scale.
  const int top = int(float(kThumbTop) * m_scale);
  const int half = m_thumbSize.cx / 2;
  m_thumb = CRect(centre - half, top, centre + half, top + m_thumbSize.cy);
  // Window coordinates, so OnThumb can test pointer points directly.
  m_thumb.OffsetRect(m_rect.left, m_rect.top);
}

void DPISlider::MoveThumbTo(int x) {
  int value;
  {
    const CRect track = ScaledTrack();
    const int w = track.right - track.left;
    // A track with no width has no mapping and would divide by zero.
    if (w <= 0) return;
    const int64_t along = x - (m_rect.left + track.left);
    // The inverse of RecomputeThumb: x 458 on a control at left 0 gives along 378 and position
    // 520*378/756 = 260. Points before the track give 0 and points past it give the range.
    const int position = int(std::clamp<int64_t>(int64_t(m_range) * along / w, 0, m_range));
    // An unchanged position sends nothing, so a drag held over one spot stays quiet.
    if (position == m_position) return;
    m_position = position;
    RecomputeThumb();
    value = m_minimum + m_position;
  }
  UpdateControl(1, 0);
  // The notification carries the value, minimum + position, not the position.
  SendMessageW(CN_SCROLL, WPARAM(value), 0);
}

bool DPISlider::OnThumb(CPoint pt) { return GetThumbRect().PtInRect(pt) != 0; }

void DPISlider::SetState(int state) {
  if (m_state == state) return;
  m_state = state;
  UpdateControl(1, 0);
}

// --- 2. Look ----------------------------------------------------------------------------------------

void DPISlider::SetScale(int percent) { SetScaleValue(float(percent) / 100.0f); }

void DPISlider::SetScaleValue(float scale) {
  {
    // A scale of zero or below falls back to 1.
    m_scale = scale > 0.0f ? scale : 1.0f;
    RecomputeThumb();
  }
  UpdateControl(1, 0);
}

void DPISlider::SetDPIDesc(CString low, CString high) {
  m_lowLabel = std::move(low);
  m_highLabel = std::move(high);
  UpdateControl(1, 0);
}

int DPISlider::SetBkgImage(const wchar_t* file) {
  // A null name or a failed load keeps the previous image.
  if (file == nullptr) return 0;
  std::unique_ptr<Image> image(MRender::LoadSkinImage(file));
  if (!image) return 0;
  m_bkgWidth = image->Width();
  m_bkgHeight = image->Height();
  m_bkgImage = std::move(image);
  UpdateControl(1, 0);
  return 1;
}

// --- 3. Overrides: drawing, input, timer ---------------------------------------------------------------

void DPISlider::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  // The drag step needs the multimedia timer's ticks.
  if (manager != nullptr) manager->AddMTimer(this);
}

void DPISlider::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // Copies what the parent painted here into the cache, so the background image is drawn over
    // it.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    if (m_bkgImage) {
      MRender::DrawImageFrame(m_cacheDC, m_bkgImage.get(), CRect(0, 0, w, h), 0, 0, m_bkgWidth, m_bkgHeight,
                              kBackCorner);
    }
    const float s = m_scale;
    for (int i = 0; i < kTickCount; ++i) {
      // Ticks sit every 18 units from x 80, so the 43rd lands on 836, the track's right end.
      const int x = int(float(kTickLeft + kTickPitch * i) * s);
      MRender::DrawColor(m_cacheDC, CRect(x, int(kTickTop * s), x + 1, int(kTickBottom * s)), Color(0xFFFFFFFF));
    }
    HFONT font = GetGDIFont();
    CRect low(int(10 * s), int(13 * s), int(40 * s), int(33 * s));
    MRender::DrawTextARGB(m_cacheDC, low, m_lowLabel.c_str(), Color(kLabelColour), font,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CRect high(int(950 * s), int(13 * s), int(1005 * s), int(33 * s));
    MRender::DrawTextARGB(m_cacheDC, high, m_highLabel.c_str(), Color(kLabelColour), font,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (m_image != nullptr && m_imageWidth > 0) {
      CRect thumb = GetThumbRect();
      thumb.OffsetRect(-m_rect.left, -m_rect.top);
      const int frames = std::max(1, m_imageCount);
      // Frames lie side by side in the strip: the state's frame, or frame 3 when disabled, cut to
      // the last frame (frame 2 for a three-frame strip).
      int frame = m_enabled ? m_state : 3;
      frame = std::min(frame, frames - 1);
      MRender::DrawImage(m_cacheDC, m_image, thumb, frame * m_imageWidth, 0, m_imageWidth, m_imageHeight);
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

int DPISlider::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  if (m_dragging) {
    MoveThumbTo(pt.x);
    return 1;
  }
  // While a press is held, the state it set is kept.
  if (!m_pressedInside) SetState(OnThumb(pt) ? StateHover : StateNormal);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int DPISlider::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const bool onThumb = OnThumb(pt);
  // A press anywhere jumps the thumb to its x first.
  MoveThumbTo(pt.x);
  // A press on the track that brings the thumb under the pointer holds it
  // as a press on the thumb does.
  if (onThumb || OnThumb(pt)) {
    SetState(StateDragging);
    // The first timer step then waits a full 60 ms.
    m_lastDrag = platform::GetTickCount64();
    m_dragging = true;
  }
  return 1;
}

int DPISlider::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // Any release ends the drag and sends CN_CLICK, also when no drag was held.
  m_dragging = false;
  SetState(OnThumb(pt) ? StateHover : StateNormal);
  SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

// Wheel input is consumed without moving the thumb.
int DPISlider::OnControlScroll(int, UINT, CPoint) { return 1; }

int DPISlider::OnControlTimer() {
  if (!m_dragging || m_manager == nullptr) return 0;
  const uint64_t now = platform::GetTickCount64();
  // At most one step per kDragStepMs, counted from the press or the last step.
  if (now - m_lastDrag <= uint64_t(kDragStepMs)) return 0;
  m_lastDrag = now;
  POINT cursor{};
  if (!platform::GetCursorPos(&cursor)) return 0;
  if (!platform::ScreenToClient(m_manager->GetPaintWnd(), &cursor)) return 0;
  // Inside scrolled panels the thumb lives in content coordinates: map the
  // point through the parents from the outermost in, as input is routed.
  std::vector<MControl*> parents;
  // Parents are collected innermost first and applied from the outermost in.
  for (auto* c = dynamic_cast<MControl*>(m_parent); c != nullptr; c = dynamic_cast<MControl*>(c->GetParantObject())) {
    parents.push_back(c);
  }
  CPoint pt(cursor.x, cursor.y);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) (*it)->OnMousePointChange(pt);
  MoveThumbTo(pt.x);
  return 1;
}

int DPISlider::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  if (!m_enabled || !IsFocusControl()) return 0;
  // A negative position means the key is not a slider key.
  const int position = SliderKeyTarget(vk, modifiers, m_position, m_range);
  if (position < 0) return 0;
  // CN_CLICK follows only when the thumb moved; the key is consumed either way.
  if (MoveToPosition(position)) SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

bool DPISlider::GetAccessibleValue(AccessibleValue& value) {
  SliderAccessibleValue(value, m_position, m_minimum, m_range);
  return true;
}

// A reader's value is a drag that ends there: the moves' CN_SCROLL, then
// the release's CN_CLICK, which is where the page stores and sends it.
bool DPISlider::SetAccessibleValue(double value) {
  if (!m_enabled || !m_visible) return false;
  // CN_CLICK is sent even when the value lands on the current position.
  MoveToPosition(SliderValuePosition(value, m_minimum, m_range));
  SendMessageW(CN_CLICK, 0, 0);
  return true;
}

// Moves the thumb as a drag does (CN_SCROLL with the value); false when it
// is there already.
bool DPISlider::MoveToPosition(int position) {
  if (position != m_position) {
    m_position = position;
    RecomputeThumb();
    UpdateControl(1, 0);
    SendMessageW(CN_SCROLL, WPARAM(m_minimum + m_position), 0);
    return true;
  }
  return false;
}

}  // namespace DUI
