#include "platform/window/DisplayScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"

namespace platform {

namespace {

// Quarter steps from 100 % to 400 %: what desktops offer, and what keeps
// a logical pixel's edges on whole physical pixels often.
float Snap(float scale) { return std::clamp(std::round(scale * 4.0f) / 4.0f, 1.0f, 4.0f); }

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

}  // namespace

DesktopScale ChooseDesktopScale(const DesktopScaleHints& hints) {
  // A Wayland compositor scales the window itself: its word is final.
  if (hints.outputScale > 0) return {Snap(hints.outputScale), "output scale " + Number(hints.outputScale)};
  if (!hints.gdkScale.empty()) {
    char* end = nullptr;
    const long factor = std::strtol(hints.gdkScale.c_str(), &end, 10);
    // GTK takes whole factors only; anything else is ignored as GTK does.
    if (end != hints.gdkScale.c_str() && *end == '\0' && factor >= 1 && factor <= 4)
      return {float(factor), "GDK_SCALE " + hints.gdkScale};
  }
  if (hints.xftDpi > 0) return {Snap(float(hints.xftDpi) / 96.0f), "Xft.dpi " + std::to_string(hints.xftDpi)};
  // A monitor's density alone decides only where 100 % would be plainly
  // too small (as GNOME judges it); ordinary screens report sizes that are
  // often invented.
  if (hints.monitorDpi >= 168.0f) return {Snap(std::floor(hints.monitorDpi / 96.0f)), "monitor " + Number(hints.monitorDpi) + " dpi"};
  return {1.0f, "default"};
}

DesktopScaleHints ReadDesktopScaleHints() {
  DesktopScaleHints hints;
  if (const char* gdk = std::getenv("GDK_SCALE")) hints.gdkScale = gdk;
  {
    std::lock_guard lock(detail::S().mutex);
    if (detail::S().backend) {
      hints.xftDpi = detail::S().backend->XftDpi();
      hints.outputScale = detail::S().backend->OutputScale();
    }
  }
  MonitorInfo primary;
  for (int i = 0; i < GetMonitorCount(); ++i) {
    if (GetMonitorInfo(i, &primary) && primary.primary) {
      hints.monitorDpi = primary.dpi;
      break;
    }
  }
  return hints;
}

float FitPixelScale(int designWidth, int designHeight, float desktopScale, const RECT& workArea, float minimum) {
  float scale = desktopScale;
  const int w = workArea.right - workArea.left, h = workArea.bottom - workArea.top;
  if (designWidth > 0 && designHeight > 0 && w > 0 && h > 0) {
    // Floored to a 1/4096 step, so that rounding never makes the window a
    // pixel larger than the work area.
    const double fit = std::min(double(w) / designWidth, double(h) / designHeight);
    scale = std::min(scale, float(std::floor(fit * 4096.0) / 4096.0));
  }
  return std::max(scale, minimum);
}

}  // namespace platform
