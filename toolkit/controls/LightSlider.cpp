/*
 * Implements the stepped slider. A value is stored as a position from 0 to range above a minimum,
 * and the track, the thumb and the pointer mapping are all derived from that position, the scale
 * and whether the value text takes room at the right. Presses, moves, keys and accessible writes
 * all go through MoveThumbTo or MoveToPosition, which store the position, redraw and send
 * CN_SCROLL; releases and keys then add CN_CLICK. While m_dragging is set, the timer also calls
 * StepToCursor at most once per kStepInterval ms, reading the cursor and mapping it down through
 * the enclosing panels. DrawControl rebuilds its cache only when m_update is clear.
 */
#include "toolkit/controls/LightSlider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/window/Window.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/ImgResInfo.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

// Index
//   1. Values
//   2. Geometry
//   3. Input and the drag step
//   4. Drawing

namespace DUI {

// The factory ignores the text argument and passes the visibility and enabled flags through as
// given.
QELT_REGISTER_CONTROL(L"LightSlider", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new LightSlider(p, id, r, v, e);
})

namespace {
// Thumb width at scale 1; ThumbWidth multiplies it by m_scale and never returns less than 2.
constexpr int kThumbSize = 20;
constexpr int kTextWidth = 36;  // room for the value when it is shown
constexpr ARGB kTrackColour = 0xFF3A3F47;
constexpr ARGB kTickColour = 0xFF5A6170;
}  // namespace

LightSlider::LightSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  m_tabStop = 1;
  m_runTimer = 1;
  m_textColor = Color(0xFF050505);
  m_textBrush = m_textColor;
  m_hAlign = DT_CENTER;
  m_imageCount = 2;
}

// --- 1. Values -------------------------------------------------------------------------------

int LightSlider::SetProgress(int value) {
  // A value above minimum + range is pinned to range, while one below the minimum gives a negative
  // position and changes nothing; e.g. with minimum 1 and range 4, a value of 9 stores 4 and a
  // value of 0 is ignored.
  const int position = std::min(m_range, value - m_minimum);
  if (position >= 0 && position <= m_range && position != m_position.load()) {
    m_position = position;
    UpdateControl(1, 0);
  }
  return m_position;
}

void LightSlider::SetMinProgress(int minimum) {
  if (minimum == m_minimum) return;
  m_minimum = minimum;
  UpdateControl(1, 0);
}

void LightSlider::SetMaxProgress(int range) {
  // A range of 0 would leave no track to divide between the values.
  range = std::max(1, range);
  if (range == m_range) return;
  m_range = range;
  // A position past the new range is pulled back to it, so the thumb stays on the track.
  if (m_position > range) m_position = range;
  UpdateControl(1, 0);
}

void LightSlider::SetScale(float scale) {
  // Zero and negative scales are ignored, as is a repeat of the current scale.
  if (scale <= 0.0f || scale == m_scale) return;
  m_scale = scale;
  UpdateControl(1, 0);
}

void LightSlider::SetShowText(int show) {
  show = show != 0 ? 1 : 0;
  if (show == m_showText) return;
  m_showText = show;
  UpdateControl(1, 0);
}

// Returns 0 and changes nothing when there is no manager, no file or no image. Only a raw pointer
// to the resource's image is kept, and the frames are indexed by frameWidth.
int LightSlider::SetThumbImage(const wchar_t* file) {
  if (m_manager == nullptr || file == nullptr) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, 4);
  if (info == nullptr || !info->image) return 0;
  m_thumb = info->image.get();
  m_thumbWidth = info->frameWidth;
  m_thumbHeight = info->height;
  UpdateControl(1, 0);
  return 1;
}

// --- 2. Geometry ----------------------------------------------------------------------------

int LightSlider::ThumbWidth() const { return std::max(2, int(kThumbSize * m_scale)); }

// The track is inset by half a thumb at each end so that a thumb centred on either end stays
// inside the control; with the text shown, kTextWidth more is kept free at the right. The right
// edge never falls left of the left edge, so a narrow control gets an empty track. E.g. rect
// 0..200 at scale 1 with text gives track 10..154.
CRect LightSlider::GetTrackRect() const {
  const int half = ThumbWidth() / 2;
  const int right = m_rect.right - half - (m_showText ? kTextWidth : 0);
  return CRect(m_rect.left + half, m_rect.top, std::max(m_rect.left + half, right), m_rect.bottom);
}

CRect LightSlider::GetThumbRect() const {
  const CRect track = GetTrackRect();
  const int w = track.Width();
  // The centre lies position/range of the way along the track, so position 0 sits on track.left
  // and position range on track.right; e.g. track width 144, range 4 and position 1 give left +
  // 36.
  const int centre = track.left + std::min(m_position.load() * w / m_range, w);
  const int half = ThumbWidth() / 2;
  return CRect(centre - half, m_rect.top, centre - half + ThumbWidth(), m_rect.bottom);
}

int LightSlider::PositionAt(int x) const {
  const CRect track = GetTrackRect();
  const int w = track.Width();
  // An empty track maps every point to position 0.
  if (w <= 0) return 0;
  // Each of the range + 1 values owns an equal slice of the track, hence range + 1 here. E.g. w
  // 144, range 4: x = left + 60 gives 60 * 5 / 144 = 2, and the right end gives 5, which is
  // clamped to 4. The 64-bit product keeps wide tracks with large ranges from overflowing.
  const int position = int(int64_t(x - track.left) * (m_range + 1) / w);
  // Integer division rounds towards zero, so any point left of the track
  // must be caught before it rounds up to 0 on its own.
  if (x < track.left) return 0;
  return std::clamp(position, 0, m_range);
}

// --- 3. Input and the drag step -----------------------------------------------------------------

void LightSlider::SetState(int state) {
  if (state == m_state) return;
  m_state = state;
  UpdateControl(1, 0);
}

void LightSlider::MoveThumbTo(int x) {
  const int position = PositionAt(x);
  // Only a change of position redraws and notifies, so a press inside the current value's slice
  // sends no CN_SCROLL.
  if (position == m_position.load()) return;
  m_position = position;
  UpdateControl(1, 0);
  SendMessageW(CN_SCROLL, WPARAM(m_minimum + position), 0);
}

int LightSlider::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // While dragging, every move steps the thumb, even when the pointer has left the control.
  if (m_dragging) {
    MoveThumbTo(pt.x);
    return 1;
  }
  // Hover follows the thumb rectangle only while m_pressedInside is clear; the return value says
  // whether the point lies on the control.
  if (!m_pressedInside) SetState(GetThumbRect().PtInRect(pt) ? 1 : 0);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int LightSlider::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  // A press anywhere on the control first jumps the thumb there. The drag starts only if the
  // thumb, at its new place, lies under the pointer, and m_lastStep is reset so that the first
  // timer step waits a full interval.
  MoveThumbTo(pt.x);
  if (GetThumbRect().PtInRect(pt)) {
    m_dragging = true;
    m_lastStep = platform::GetTickCount64();
    SetState(2);
  }
  return 1;
}

int LightSlider::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_dragging = false;
  SetState(GetThumbRect().PtInRect(pt) ? 1 : 0);
  // Every release on an enabled slider sends CN_CLICK with the current value, even when no drag
  // was under way.
  SendMessageW(CN_CLICK, WPARAM(GetProgress()), 0);
  return 1;
}

// The wheel is swallowed: brightness and speed change by pointing only.
int LightSlider::OnControlScroll(int, UINT, CPoint) { return 1; }

int LightSlider::OnControlTimer() {
  if (!m_dragging || m_manager == nullptr) return 0;
  const uint64_t now = platform::GetTickCount64();
  // Unsigned tick difference. With the last step at 1000, a tick at 1050 returns 0 and one at 1060
  // steps.
  if (now - m_lastStep.load() < kStepInterval) return 0;
  m_lastStep = now;
  StepToCursor();
  return 1;
}

void LightSlider::StepToCursor() {
  if (!m_dragging || m_manager == nullptr) return;
  POINT pt{0, 0};
  if (!platform::GetCursorPos(&pt) || !platform::ScreenToClient(m_manager->GetPaintWnd(), &pt)) return;
  // The slider's rect is in the content coordinates of the panels that
  // hold it: map the window point through them, outermost first.
  std::vector<MPanel*> panels;
  // Collects the ancestors that are panels, innermost first, and stops at the first parent that is
  // not a control.
  for (MObject* p = m_parent; p != nullptr;) {
    auto* control = dynamic_cast<MControl*>(p);
    if (control == nullptr) break;
    if (auto* panel = dynamic_cast<MPanel*>(control)) panels.push_back(panel);
    p = control->GetParantObject();
  }
  CPoint local(pt.x, pt.y);
  // Walking the list backwards applies the outermost panel's mapping first.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) local = (*it)->WindowToContent(local);
  MoveThumbTo(local.x);
}

// --- 4. Drawing ------------------------------------------------------------------------------

void LightSlider::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  // The cache is redrawn only when m_update is clear; otherwise the last rendering is blitted
  // again.
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // The background under the control is copied in first, so the track and thumb are drawn over
    // what lies beneath.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    CRect track = GetTrackRect();
    // The track and thumb rectangles come in window coordinates and are shifted to cache
    // coordinates.
    track.OffsetRect(-m_rect.left, -m_rect.top);
    CRect thumb = GetThumbRect();
    thumb.OffsetRect(-m_rect.left, -m_rect.top);
    const int centre = (thumb.left + thumb.right) / 2;
    if (m_image != nullptr && m_imageWidth > 0) {
      // Track image: frame 0 the groove, frame 1 (when present) the part
      // up to the thumb; each centred vertically at its own height.
      const int ih = std::min(h, m_imageHeight);
      const int y = (h - ih) / 2;
      const int corner = std::min(ih / 2, m_imageWidth / 2);
      MRender::DrawImageFrame(m_cacheDC, m_image, CRect(track.left, y, track.right, y + ih), 0, 0, m_imageWidth,
                              m_imageHeight, corner);
      // The filled frame is drawn only when it spans more than both corners; e.g. with corner 4,
      // the thumb centre must be 9 or more pixels past the track start.
      if (m_imageCount > 1 && centre - track.left > 2 * corner) {
        MRender::DrawImageFrame(m_cacheDC, m_image, CRect(track.left, y, centre, y + ih), m_imageWidth, 0,
                                m_imageWidth, m_imageHeight, corner);
      }
    } else {
      // The built-in track: a groove with a notch for each value and the
      // accent colour up to the thumb.
      const int y = h / 2;
      MRender::DrawRoundRectange(m_cacheDC, float(track.left), float(y - 2), float(track.Width()), 4.0f, 1.0f,
                                 Color(kTrackColour));
      // With more than 40 steps no notch is drawn. Each notch sits where GetThumbRect would centre
      // the thumb for that value.
      for (int p = 0; p <= m_range && m_range <= 40; ++p) {
        const int x = track.left + std::min(p * track.Width() / m_range, track.Width());
        MRender::DrawColor(m_cacheDC, CRect(x, y + 4, x + 1, y + 7), Color(kTickColour));
      }
      if (centre > track.left) {
        MRender::DrawRoundRectange(m_cacheDC, float(track.left), float(y - 2), float(centre - track.left), 4.0f, 1.0f,
                                   Manager::GetSelectColor());
      }
    }
    // Frame 3 when disabled, else the state (0 normal, 1 hover, 2 dragging), taken from the strip
    // at frame * m_thumbWidth.
    const int frame = !m_enabled ? 3 : m_state;
    if (m_thumb != nullptr && m_thumbWidth > 0) {
      const int tw = thumb.Width();
      const int th = std::min(h, int(m_thumbHeight * m_scale));
      const int ty = (h - th) / 2;
      MRender::DrawImage(m_cacheDC, m_thumb, CRect(thumb.left, ty, thumb.left + tw, ty + th), frame * m_thumbWidth, 0,
                         m_thumbWidth, m_thumbHeight);
    } else {
      const int d = std::min(thumb.Width(), h);
      const float x = float(centre) - d / 2.0f, y = (h - d) / 2.0f;
      // Without a thumb image, a circle of diameter min(thumb width, height) is drawn, light grey
      // in the normal state and white in any other.
      const ARGB ring = frame == 0 ? 0xFFD0D4DA : 0xFFFFFFFF;
      MRender::DrawRoundRectange(m_cacheDC, x, y, float(d), float(d), 1.0f, Color(ring));
    }
    if (m_showText) {
      // The value fills the kTextWidth strip that GetTrackRect keeps free.
      DrawControlText(m_cacheDC, CRect(w - kTextWidth, 0, w, h), std::to_wstring(GetProgress()), m_textColor);
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

int LightSlider::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Keys act only on a focused, enabled slider. A negative result from SliderKeyTarget leaves the
  // key unhandled (return 0).
  if (!m_enabled || !IsFocusControl()) return 0;
  const int position = SliderKeyTarget(vk, modifiers, m_position.load(), m_range);
  if (position < 0) return 0;
  // CN_CLICK follows only when the key actually moved the thumb.
  if (MoveToPosition(position)) SendMessageW(CN_CLICK, WPARAM(GetProgress()), 0);
  return 1;
}

bool LightSlider::GetAccessibleValue(AccessibleValue& value) {
  SliderAccessibleValue(value, m_position.load(), m_minimum, m_range);
  return true;
}

// A reader's value is a drag that ends there: CN_SCROLL, then the
// release's CN_CLICK with the value.
bool LightSlider::SetAccessibleValue(double value) {
  if (!m_enabled || !m_visible) return false;
  // SliderValuePosition converts the reader's value; CN_CLICK is sent even when the position did
  // not change.
  MoveToPosition(SliderValuePosition(value, m_minimum, m_range));
  SendMessageW(CN_CLICK, WPARAM(GetProgress()), 0);
  return true;
}

// Moves the thumb as a drag does (CN_SCROLL with the value); false when it
// is there already.
bool LightSlider::MoveToPosition(int position) {
  if (position != m_position.load()) {
    m_position = position;
    UpdateControl(1, 0);
    SendMessageW(CN_SCROLL, WPARAM(m_minimum + position), 0);
    return true;
  }
  return false;
}

}  // namespace DUI
