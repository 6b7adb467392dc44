/*
 * Implements the drawing target: a bitmap that is either owned (sized in physical pixels from the
 * logical size) or borrowed (logical size derived back from the physical one), plus a canvas built
 * on first use. The canvas applies the scale and then the origin, and later origin changes shift
 * the existing canvas by the difference. PixelsOf merges what the window shows with the target's
 * own pixels, and the target's pixels win where both exist.
 */
#include "toolkit/core/MDC.h"

#include <algorithm>
#include <cmath>

#include "platform/window/Window.h"

namespace DUI {

namespace {
int Physical(int logical, float scale) {
  // Rounds to nearest, and scale 1 passes values through exactly; for example, 15 at scale 1.5
  // gives 22.5, which rounds to 23.
  return scale == 1.0f ? logical : int(std::lround(double(logical) * scale));
}
}  // namespace

MDC::MDC(int width, int height) : scale_(platform::GetPixelScale()), width_(width), height_(height) {
  // Only the bitmap is physical: 100x40 at scale 1.25 gets 125x50 pixels, while Width and Height
  // still report 100 and 40.
  owned_ = std::make_unique<platform::Bitmap>(Physical(width, scale_), Physical(height, scale_));
  bitmap_ = owned_.get();
}

MDC::MDC(platform::Bitmap& borrowed, float scale)
    : bitmap_(&borrowed),
      scale_(scale),
      width_(scale == 1.0f ? borrowed.Width() : int(std::lround(borrowed.Width() / double(scale)))),
      height_(scale == 1.0f ? borrowed.Height() : int(std::lround(borrowed.Height() / double(scale)))) {}

MDC::~MDC() = default;

platform::Canvas& MDC::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<platform::Canvas>(*bitmap_);
    // Scale is applied before the translate, so the origin offset below is in logical units like
    // every other drawing coordinate.
    if (scale_ != 1.0f) canvas_->Scale(scale_);
    if (origin_.x != 0 || origin_.y != 0) canvas_->Translate(float(-origin_.x), float(-origin_.y));
  }
  return *canvas_;
}

void MDC::SetOrigin(int x, int y) {
  // Translates by old minus new, so the total offset becomes -new; for example, moving the origin
  // from 0 to 30 adds a translate of -30.
  if (canvas_) canvas_->Translate(float(origin_.x - x), float(origin_.y - y));
  origin_ = POINT{x, y};
}

void MDC::SetWindow(HWND window, POINT at) {
  window_ = window;
  windowAt_ = at;
}

bool MDC::ReachesPast(const RECT& p) const {
  return window_ != nullptr && p.right > p.left && p.bottom > p.top &&
         (p.left < 0 || p.top < 0 || p.right > bitmap_->Width() || p.bottom > bitmap_->Height());
}

platform::Bitmap MDC::PixelsOf(const RECT& p) {
  platform::Bitmap out(p.right - p.left, p.bottom - p.top);
  if (out.IsEmpty()) return out;
  if (window_ != nullptr) {
    const RECT shown{p.left + windowAt_.x, p.top + windowAt_.y, p.right + windowAt_.x, p.bottom + windowAt_.y};
    // The window's pixels go in first so that the copy below overwrites them wherever the target
    // has its own.
    platform::ReadPresentedPixels(window_, shown, out);
  }
  // Where p starts left of or above the target, its column 0 lands at -p.left in out; for example,
  // p.left = -10 places it at column 10. The source is p clipped to the bitmap.
  out.CopyFrom(*bitmap_, std::max(0, -int(p.left)), std::max(0, -int(p.top)),
               platform::IntersectRect(p, RECT{0, 0, bitmap_->Width(), bitmap_->Height()}));
  return out;
}

RECT MDC::PixelRect(const RECT& r) const {
  // The origin is removed in logical units before scaling, matching the canvas's
  // Scale-then-Translate order.
  const RECT o{r.left - origin_.x, r.top - origin_.y, r.right - origin_.x, r.bottom - origin_.y};
  if (scale_ == 1.0f) return o;
  return RECT{Physical(o.left, scale_), Physical(o.top, scale_), Physical(o.right, scale_), Physical(o.bottom, scale_)};
}

}  // namespace DUI
