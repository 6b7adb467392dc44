// The pixel scale: how many physical pixels one logical pixel of the window
// system covers. The window system keeps it process-wide: a window and the
// pop-ups it opens must agree about the screen's coordinates.

#include <atomic>
#include <cmath>

#include "platform/window/WindowSystem.h"

namespace platform {

namespace {
std::atomic<float> g_scale{1.0f};
}  // namespace

bool SetPixelScale(float scale) {
  if (!(scale >= 0.25f && scale <= 8.0f)) return false;
  {
    std::lock_guard lock(detail::S().mutex);
    if (!detail::S().windows.empty()) return false;
    g_scale.store(scale);
  }
  return true;
}

float GetPixelScale() { return g_scale.load(); }

int ToPhysical(int logical) {
  const float s = g_scale.load();
  if (s == 1.0f) return logical;
  return int(std::lround(double(logical) * s));
}

RECT ToPhysical(const RECT& r) { return RECT{ToPhysical(r.left), ToPhysical(r.top), ToPhysical(r.right), ToPhysical(r.bottom)}; }

RECT ToPhysicalCovering(const RECT& r) {
  const double s = g_scale.load();
  if (s == 1.0) return r;
  return RECT{int(std::floor(r.left * s)), int(std::floor(r.top * s)), int(std::ceil(r.right * s)),
              int(std::ceil(r.bottom * s))};
}

int ToLogical(int physical) {
  const double s = g_scale.load();
  if (s == 1.0) return physical;
  return int(std::floor(physical / s));
}

POINT ToLogical(POINT p) { return POINT{ToLogical(p.x), ToLogical(p.y)}; }

}  // namespace platform
