#pragma once
// The desktop's scale and the pixel scale a window is shown at.
//
// A desktop says how large it wants things in one of several ways: the
// Wayland output's scale (the compositor scales a window that does not draw
// at it itself), GDK_SCALE (a whole factor, set by GNOME and by hand), the
// X resource Xft.dpi (96 is 100 %), or only through the monitor's own
// density. ChooseDesktopScale reads the first that says something.
// FitPixelScale then lowers that scale as far as needed for a window of a
// given design size to fit the work area (a small laptop screen shows the
// whole window, smaller), never below a floor that keeps text readable.

#include <string>

#include "platform/window/WinTypes.h"

namespace platform {

struct DesktopScaleHints {
  std::string gdkScale;     // GDK_SCALE as set ("" when unset)
  float outputScale = 0;    // the Wayland output's scale (0: unknown)
  int xftDpi = 0;           // Xft.dpi of the X resource database (0: unset)
  float monitorDpi = 0;     // the monitor's density (0: unknown)
};

struct DesktopScale {
  float scale = 1.0f;  // 1 to 4 in quarter steps
  std::string source;  // what said so, for the log ("Xft.dpi 192", "default")
};

DesktopScale ChooseDesktopScale(const DesktopScaleHints& hints);

// What the running window system says (environment, X resources, the
// primary monitor). Call after InitWindowSystem.
DesktopScaleHints ReadDesktopScaleHints();

// The largest pixel scale, at most desktopScale, at which the design size
// (logical pixels) fits into workArea (physical pixels); never below minimum.
float FitPixelScale(int designWidth, int designHeight, float desktopScale, const RECT& workArea,
                    float minimum = 0.5f);

}  // namespace platform
