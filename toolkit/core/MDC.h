#pragma once
// MDC: a drawing target, the toolkit's device context. It is a bitmap of
// premultiplied ARGB32 pixels with a canvas to draw on it: either a memory
// bitmap it owns (a control's cache) or one it borrows (the pixels a
// window paints). HDC is a pointer to one.
//
// A target has a pixel scale: the physical pixels one coordinate unit
// covers (platform::GetPixelScale() when it was made). Controls draw in
// logical coordinates; the canvas multiplies them, so text and lines are
// drawn at the screen's resolution. Width and Height are logical; Bitmap()
// holds the physical pixels, and PixelRect maps a logical rectangle (after
// the origin) onto them.
//
// A target may have an origin: the coordinate that addresses its top-left
// pixel. A scrolling panel draws its children, whose rectangles are in
// content coordinates, into a buffer whose origin is the content point shown
// at the panel's corner; the copies and fills of MRender and the canvas
// honour it.
//
// A window's paint target holds only the pixels of the area being painted.
// A control that keeps a picture of what lies beneath it copies its whole
// rectangle from the target; where that reaches past the target, the copy
// takes what the window shows there (SetWindow, PixelsOf).

#include <memory>

#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "platform/window/WinTypes.h"
#include "toolkit/core/CRect.h"

namespace DUI {

class MDC {
 public:
  // A bitmap for width x height logical pixels at the window system's scale.
  MDC(int width, int height);
  // Borrows a bitmap of physical pixels; scale: physical pixels per unit.
  explicit MDC(platform::Bitmap& borrowed, float scale = 1.0f);
  ~MDC();
  MDC(const MDC&) = delete;
  MDC& operator=(const MDC&) = delete;

  platform::Bitmap& Bitmap() { return *bitmap_; }
  // Created on first use; drawing state (clip, offset) is reset by the
  // helpers that change it.
  platform::Canvas& Canvas();
  int Width() const { return width_; }
  int Height() const { return height_; }
  float Scale() const { return scale_; }
  // The physical pixels of a logical rectangle given in drawing
  // coordinates (the origin is taken off first); edges round to nearest.
  RECT PixelRect(const RECT& logical) const;
  // Coordinates handed to the drawing helpers address pixel (x - origin.x,
  // y - origin.y).
  void SetOrigin(int x, int y);
  POINT Origin() const { return origin_; }

  // The target paints the window's pixels from physical pixel at on.
  void SetWindow(HWND window, POINT at);
  // Whether the physical pixels (target coordinates) lie outside the
  // target in a window whose other pixels it can read.
  bool ReachesPast(const RECT& pixels) const;
  // The physical pixels (target coordinates): the target's own where it
  // has them, what the window shows elsewhere.
  platform::Bitmap PixelsOf(const RECT& pixels);

 private:
  std::unique_ptr<platform::Bitmap> owned_;
  platform::Bitmap* bitmap_ = nullptr;
  std::unique_ptr<platform::Canvas> canvas_;
  POINT origin_{0, 0};
  HWND window_ = nullptr;
  POINT windowAt_{0, 0};
  float scale_ = 1.0f;
  int width_ = 0, height_ = 0;
};

using HDC = MDC*;

}  // namespace DUI
