/*
 * Registers the progress bar under two control names and implements its setters, timer step and
 * drawing. Each setter stores into the bar's values and asks for a redraw with UpdateControl(1,
 * 0). OnControlTimer moves a running bar forward. DrawControl reads the values into a cached
 * memory target, using a track and fill image pair, a two-frame strip or plain colour fills. It
 * then copies that cache onto the window's target. Track and fill images come from the manager's
 * image cache through LoadPicture.
 */
#include "toolkit/core/MProgress.h"

#include <string>

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/ImgResInfo.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

// Both registered names build the same MProgress; the title argument of the factory is not used.
QELT_REGISTER_CONTROL(L"MProgress", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new MProgress(p, id, r, v, e);
})
// A level meter is a progress bar showing a level: nothing in the program
// uses one.
QELT_REGISTER_CONTROL(L"MLevelCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new MProgress(p, id, r, v, e);
})

MProgress::MProgress(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 0), m_barColour(Manager::GetSelectColor()) {
  m_textColor = Color(0xFF808080);
  m_textBrush = m_textColor;
  m_hAlign = DT_CENTER;
  // Two frames, matching the strip drawn below: the track at x 0 and the fill at x m_imageWidth.
  m_imageCount = 2;
}

int MProgress::SetProgress(int progress) {
  // A disabled bar keeps its value and returns it. With maximum 100, SetProgress(150) stores 100
  // and SetProgress(-1) stores nothing.
  if (!m_enabled) return m_progress;
  const int maximum = m_maximum;
  if (progress > maximum) progress = maximum;
  // exchange returns the old value, so a redraw is asked for only when the value really changed.
  if (progress >= 0 && progress != m_progress.exchange(progress)) UpdateControl(1, 0);
  return m_progress;
}

int MProgress::SetRun(int run, int progress) {
  if (!m_enabled) return m_running;
  bool changed = m_running.exchange(run) != run;
  // The exchange comes first in the ||, so the progress is stored even when the run flag has
  // already changed.
  if (progress >= 0 && progress <= m_maximum) changed = m_progress.exchange(progress) != progress || changed;
  if (changed) UpdateControl(1, 0);
  return m_running;
}

void MProgress::SetMaximum(int maximum) {
  // A maximum below 1 would divide by zero when the bar is laid out.
  if (maximum < 1) maximum = 1;
  m_maximum = maximum;
  // Lowering the maximum pulls the progress down with it: progress 80 and SetMaximum(50) leave 50,
  // so FillWidth never passes the full width.
  if (m_progress > maximum) m_progress = maximum;
  UpdateControl(1, 0);
}

void MProgress::SetShowText(int show) {
  m_showText = show;
  UpdateControl(1, 0);
}

void MProgress::SetLineColor(Color colour) {
  m_lineColour = colour;
  UpdateControl(1, 0);
}

void MProgress::SetBarColor(Color colour) {
  m_barColour = colour;
  UpdateControl(1, 0);
}

// The picture keeps a pointer into the cache entry and does not own it; a null entry or one
// without an image leaves the picture unchanged.
bool MProgress::LoadPicture(Picture& picture, const ImgResInfo* info) {
  if (info == nullptr || !info->image) return false;
  picture.image = info->image.get();
  picture.width = info->frameWidth;
  picture.height = info->height;
  UpdateControl(1, 0);
  return true;
}

// Without a manager the call fails and leaves the earlier picture.
bool MProgress::SetBackGroundImage(CString file) {
  return m_manager != nullptr && LoadPicture(m_track, m_manager->AddImgResInfo(file.c_str(), 1));
}

bool MProgress::SetBackGroundImage(UINT pngResource) {
  return m_manager != nullptr && LoadPicture(m_track, m_manager->AddImgResInfo(pngResource, L"PNG", 1, 1));
}

bool MProgress::SetForeGroundImage(CString file) {
  return m_manager != nullptr && LoadPicture(m_fill, m_manager->AddImgResInfo(file.c_str(), 1));
}

bool MProgress::SetForeGroundImage(UINT pngResource) {
  return m_manager != nullptr && LoadPicture(m_fill, m_manager->AddImgResInfo(pngResource, L"PNG", 1, 1));
}

int MProgress::OnControlTimer() {
  if (!m_running || !m_visible) return 0;
  // Only ticks that reach this line are counted, so every third tick while running and visible
  // moves the bar.
  if (++m_ticks % m_tickDivisor != 0) return 0;
  const int next = m_progress + 1;
  // At maximum 100, progress 99 wraps to 0, so a running bar never shows full.
  m_progress = next >= m_maximum ? 0 : next;
  UpdateControl(1, 0);
  return 1;
}

int MProgress::FillWidth(int width) const {
  const int maximum = m_maximum;
  // The 64-bit product keeps large widths from overflowing: width 300, progress 40 and maximum 100
  // give 120.
  return maximum > 0 ? int(int64_t(width) * m_progress / maximum) : 0;
}

void MProgress::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  // While m_update is set, the cached picture from an earlier pass is copied unchanged.
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    // The window's pixels under the bar go into the cache first, so the bar is drawn over what
    // lies behind it.
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    const int progress = m_progress;
    const int fill = FillWidth(w);
    // A fill image takes priority over the strip and the colours; the track is drawn under it only
    // when it is also loaded.
    if (m_fill.image != nullptr) {
      if (m_track.image != nullptr) {
        MRender::DrawImageFrameMID(m_cacheDC, m_track.image, CRect(0, 0, w, h), 0, 0, m_track.width, m_track.height,
                                   kBorder, 0, kBorder, 0);
      }
      // A fill narrower than its borders would draw them overlapping.
      if (progress != 0 && fill >= kBorder) {
        MRender::DrawImageFrameMID(m_cacheDC, m_fill.image, CRect(0, 0, fill, h), 0, 0, m_fill.width, m_fill.height,
                                   kBorder, 0, kBorder, 0);
      }
    } else if (m_image != nullptr && m_imageWidth > 0) {
      // Both frames of the strip are drawn into the top kBarHeight rows with 2-pixel corners.
      MRender::DrawImageFrame(m_cacheDC, m_image, CRect(0, 0, w, kBarHeight), 0, 0, m_imageWidth, m_imageHeight, 2);
      if (progress != 0) {
        MRender::DrawImageFrame(m_cacheDC, m_image, CRect(0, 0, fill, kBarHeight), m_imageWidth, 0, m_imageWidth,
                                m_imageHeight, 2);
      }
    } else {
      // A 1-pixel line one row above the bottom, covered up to the fill width by a 3-row bar on
      // the bottom rows.
      MRender::DrawColor(m_cacheDC, CRect(0, h - 2, w, h - 1), m_lineColour);
      MRender::DrawColor(m_cacheDC, CRect(0, h - 3, fill, h), m_barColour);
    }
    if (m_showText) {
      // The title plus the number, with "%" only at maximum 100. It is drawn into a 60 by 20 box
      // centred across the top.
      const CString text = m_title + std::to_wstring(progress) + (m_maximum == 100 ? L"%" : L"");
      DrawControlText(m_cacheDC, CRect((w - 60) / 2, 0, (w - 60) / 2 + 60, 20), text, m_textColor);
    }
  }
  // The cache is copied to the window on every pass, redrawn or not.
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
}

bool MProgress::GetAccessibleValue(AccessibleValue& value) {
  // The range runs from 0 to the maximum in steps of 1.
  value.current = GetProgress();
  value.minimum = 0;
  value.maximum = GetMaximum();
  value.step = 1;
  return true;
}

}  // namespace DUI
