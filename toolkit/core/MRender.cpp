/*
 * Turns the GDI-style calls of the toolkit into platform canvas calls on MDC targets. Images load
 * from files: resource ids map to files in the program folder, and skin names are normalised into
 * the theme's skin folder. A skin load that fails is reported to a handler, which is the one piece
 * of shared state and is guarded by a mutex. Copies and blends convert logical rectangles to each
 * target's pixels with PixelRect. Nine-grids and transitions reduce to many Part calls on the
 * destination canvas.
 */
#include "toolkit/core/MRender.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <mutex>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "toolkit/core/Manager.h"

namespace DUI {

namespace {

std::filesystem::path ToPath(const CString& path) { return std::filesystem::path(platform::ToUtf8(path)); }

// Right wins over centre and bottom over vertical centre. Wrapping needs DT_WORDBREAK without
// DT_SINGLELINE. For example, DT_CENTER | DT_VCENTER | DT_SINGLELINE centres both ways without
// wrapping.
platform::TextFormat FormatFromFlags(UINT format) {
  platform::TextFormat f;
  f.hAlign = (format & DT_RIGHT) ? platform::HAlign::Right
             : (format & DT_CENTER) ? platform::HAlign::Center
                                    : platform::HAlign::Left;
  f.vAlign = (format & DT_BOTTOM) ? platform::VAlign::Bottom
             : (format & DT_VCENTER) ? platform::VAlign::Center
                                     : platform::VAlign::Top;
  f.wrap = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
  f.ellipsis = (format & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) != 0;
  return f;
}

// Draws part of a bitmap into a destination rectangle; sizes that are zero
// or negative draw nothing (a nine-grid smaller than its corners).
void Part(platform::Canvas& canvas, const platform::Bitmap& bmp, int dx, int dy, int dw, int dh, int sx, int sy,
          int sw, int sh, BYTE alpha = 255) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  canvas.DrawBitmap(bmp, platform::RectF{float(dx), float(dy), float(dw), float(dh)}, RECT{sx, sy, sx + sw, sy + sh},
                    alpha);
}

// Replaces the pixels of to with those of from, the nearest source pixel
// for each (the two differ by a rounding pixel at most).
void StretchCopy(platform::Bitmap& dst, const RECT& to, const platform::Bitmap& src, const RECT& from) {
  // Each destination pixel takes the source pixel at the integer-scaled offset. A 3-wide target
  // from a 2-wide source reads columns 0, 0 and 1. Rows and columns outside either bitmap are
  // skipped.
  const int tw = to.right - to.left, th = to.bottom - to.top;
  const int fw = from.right - from.left, fh = from.bottom - from.top;
  if (tw <= 0 || th <= 0 || fw <= 0 || fh <= 0) return;
  for (int y = std::max(0, int(to.top)); y < std::min(int(to.bottom), dst.Height()); ++y) {
    const int sy = from.top + (y - to.top) * fh / th;
    if (sy < 0 || sy >= src.Height()) continue;
    const uint32_t* in = src.Row(sy);
    uint32_t* out = dst.Row(y);
    for (int x = std::max(0, int(to.left)); x < std::min(int(to.right), dst.Width()); ++x) {
      const int sx = from.left + (x - to.left) * fw / tw;
      if (sx >= 0 && sx < src.Width()) out[x] = in[sx];
    }
  }
}

}  // namespace

// --- 1. Images -------------------------------------------------------------------------

Image* MRender::LoadImageFromFile(CString path) {
  // An empty path returns null without touching the file system; a loaded image is handed to the
  // caller, who owns it.
  if (path.empty()) return nullptr;
  return platform::Image::Load(ToPath(path)).release();
}

Image* MRender::LoadImageFromFileEx(CString path, int width, int height) {
  std::unique_ptr<Image> full(LoadImageFromFile(path));
  if (!full) return nullptr;
  // Only both sizes at 0 mean the image's own size; a single 0 is passed to Thumbnail as it is.
  if (width == 0 && height == 0) {
    width = full->Width();
    height = full->Height();
  }
  return full->Thumbnail(width, height).release();
}

CString MRender::GetResourcePath(UINT id, CString type) {
  // The type is lower-cased, so (101, L"PNG") gives "resources/101.png" in the program folder.
  for (auto& c : type) c = static_cast<wchar_t>(std::towlower(c));
  const auto folder = Manager::GetProgramFolder() / "resources";
  return platform::FromUtf8((folder / (std::to_string(id) + "." + platform::ToUtf8(type))).string());
}

Image* MRender::LoadImageFromIDResource(UINT id, CString type, void*) {
  return LoadImageFromFile(GetResourcePath(id, type));
}

// An icon is a plain Image* here, owned by the caller like any loaded image.
HICON MRender::LoadIconFromFile(CString path) { return LoadImageFromFile(path); }

CString MRender::GetSkinFolder() {
  const auto folder = Manager::GetProgramFolder() / "skins" / platform::ToUtf8(Manager::GetTheme());
  CString s = platform::FromUtf8(folder.string());
  // The trailing '/' lets a relative skin name be appended directly.
  if (s.empty() || s.back() != L'/') s += L'/';
  return s;
}

CString MRender::GetSkinFile(const CString& name) {
  // Split at both separators and rebuild with '/': the pages write many
  // skin names with backslashes, a few with doubled separators.
  CString relative;
  CString step;
  bool endsWithSeparator = false;
  // A ".." step rejects the whole name, while empty and "." steps are dropped. For example,
  // "icon\\\\battery.png" becomes "icon/battery.png", and "a/../b" gives an empty path.
  const auto flush = [&]() -> bool {
    if (step == L"..") return false;
    if (!step.empty() && step != L".") {
      if (!relative.empty()) relative += L'/';
      relative += step;
    }
    step.clear();
    return true;
  };
  for (const wchar_t ch : name) {
    if (ch == L'\\' || ch == L'/') {
      if (!flush()) return CString();
      endsWithSeparator = true;
    } else if (ch == L'\0') {
      return CString();
    } else {
      step += ch;
      endsWithSeparator = false;
    }
  }
  if (!flush()) return CString();
  // A trailing separator names a folder, so "icon/" gives an empty path.
  if (relative.empty() || endsWithSeparator) return CString();
  return GetSkinFolder() + relative;
}

namespace {
std::mutex g_skinProblemLock;
MRender::SkinProblemHandler g_skinProblemHandler;  // guarded by g_skinProblemLock
}  // namespace

void MRender::SetSkinProblemHandler(SkinProblemHandler handler) {
  std::lock_guard<std::mutex> hold(g_skinProblemLock);
  g_skinProblemHandler = std::move(handler);
}

Image* MRender::LoadSkinImage(const CString& name) {
  const CString file = GetSkinFile(name);
  Image* image = LoadImageFromFile(file);
  // A loaded image, or a name that was rejected, returns without any report.
  if (image != nullptr || file.empty()) return image;
  SkinProblemHandler handler;
  {
    std::lock_guard<std::mutex> hold(g_skinProblemLock);
    handler = g_skinProblemHandler;
  }
  if (!handler) return nullptr;
  // The error_code forms do not throw; a failed check reads as false.
  std::error_code ec;
  const std::filesystem::path folder = ToPath(GetSkinFolder());
  const std::filesystem::path path = ToPath(file);
  // A missing skin folder is reported as the folder itself, before the file is examined.
  if (!std::filesystem::is_directory(folder, ec)) {
    handler(folder, "missing");
  } else if (!std::filesystem::exists(path, ec)) {
    handler(path, "missing");
  } else {
    handler(path, "not a readable image");
  }
  return nullptr;
}

// --- 2. Drawing targets and copies ----------------------------------------------------------

HDC MRender::CreateARGB32Bitmap(HDC, int width, int height, BYTE** bits) {
  // The target is allocated with new and freed with DeleteDC. bits points into its bitmap for as
  // long as the target lives.
  HDC dc = new MDC(width, height);
  if (bits != nullptr) *bits = reinterpret_cast<BYTE*>(dc->Bitmap().Pixels());
  return dc;
}

HDC MRender::CreateCompatibleDC(HDC, int width, int height) { return new MDC(width, height); }

void MRender::DeleteDC(HDC& dc) {
  // The caller's handle is set to null, so a second DeleteDC deletes nothing.
  delete dc;
  dc = nullptr;
}

void MRender::BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy) {
  if (dst == nullptr || src == nullptr || cx <= 0 || cy <= 0) return;
  // Coordinates are logical; PixelRect gives the source rectangle in the source's pixels.
  RECT from = src->PixelRect(RECT{sx, sy, sx + cx, sy + cy});
  if (dst->Scale() == src->Scale()) {
    const RECT to = dst->PixelRect(RECT{x, y, x + cx, y + cy});
    // A copy from a window's paint target that reaches past the area being
    // painted takes the window's other pixels as they show.
    const platform::Bitmap* pixels = &src->Bitmap();
    platform::Bitmap beyond;
    if (src->ReachesPast(from)) {
      beyond = src->PixelsOf(from);
      pixels = &beyond;
      // The reached-past pixels sit in their own bitmap, so the source rectangle is moved to its
      // origin.
      from = RECT{0, 0, from.right - from.left, from.bottom - from.top};
    }
    // Equal pixel sizes copy straight across.
    if (to.right - to.left == from.right - from.left && to.bottom - to.top == from.bottom - from.top) {
      dst->Bitmap().CopyFrom(*pixels, to.left, to.top, from);
    } else {
      // At a scale that is not whole the two spans may round a pixel apart:
      // the copy covers the destination's pixels exactly, or a column of
      // old pixels would show between neighbours.
      StretchCopy(dst->Bitmap(), to, *pixels, from);
    }
    return;
  }
  // Targets of different scales: the copy is a scaled blit replacing pixels.
  platform::Canvas& c = dst->Canvas();
  // Save and Restore keep the Copy blend from leaking into later drawing on the same canvas.
  c.Save();
  c.SetBlend(platform::Canvas::Blend::Copy);
  c.DrawBitmap(src->Bitmap(), platform::RectF{float(x), float(y), float(cx), float(cy)}, from);
  c.Restore();
}

void MRender::AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int sw, int sh,
                         BYTE alpha) {
  if (dst == nullptr || src == nullptr) return;
  // Only the source is turned into pixels; the destination is given to the canvas in logical
  // coordinates.
  const RECT from = src->PixelRect(RECT{sx, sy, sx + sw, sy + sh});
  Part(dst->Canvas(), src->Bitmap(), x, y, cx, cy, from.left, from.top, from.right - from.left, from.bottom - from.top,
       alpha);
}

// --- 3. Fills, text and colours -----------------------------------------------------------------

void MRender::FillSolidRect(HDC& dc, const RECT* rect, COLORREF colour) {
  if (dc == nullptr || rect == nullptr) return;
  // The COLORREF becomes opaque ARGB, is premultiplied and is written raw, replacing pixels rather
  // than blending.
  dc->Bitmap().FillRaw(dc->PixelRect(*rect), platform::Premultiply(ToARGB(colour)));
}

void MRender::FillSolidRect(HDC& dc, int x, int y, int cx, int cy, COLORREF colour) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(dc, &r, colour);
}

void MRender::FillRectRaw(HDC dc, const RECT& rect, Color colour) {
  if (dc == nullptr) return;
  dc->Bitmap().FillRaw(dc->PixelRect(rect), platform::Premultiply(colour.GetValue()));
}

int MRender::DrawTextW(HDC dc, CRect& rect, const wchar_t* text, COLORREF colour, HFONT font, UINT format) {
  return DrawTextARGB(dc, rect, text, Color::FromCOLORREF(colour), font, format);
}

int MRender::DrawTextARGB(HDC dc, CRect& rect, const wchar_t* text, Color colour, HFONT font, UINT format) {
  if (text == nullptr) return 0;
  const platform::FontSpec fontSpec = font != nullptr ? *font : platform::FontSpec{};
  // Single-line text is measured at unbounded width (0). Wrapped text is measured at the
  // rectangle's width, at least 1.
  const bool single = (format & DT_SINGLELINE) != 0 || (format & DT_WORDBREAK) == 0;
  const platform::SizeF size =
      platform::MeasureText(text, fontSpec, single ? 0.0f : float(std::max(rect.Width(), 1)));
  // A measured height of 15.3 gives 16.
  const int height = int(std::ceil(size.height));
  if (format & DT_CALCRECT) {
    rect.bottom = rect.top + height;
    if (single) rect.right = rect.left + int(std::ceil(size.width));
    return height;
  }
  // A null target still reports the height.
  if (dc == nullptr) return height;
  const platform::RectF box{float(rect.left), float(rect.top), float(rect.Width()), float(rect.Height())};
  dc->Canvas().DrawText(text, box, fontSpec, colour.GetValue(), FormatFromFlags(format));
  return height;
}

void MRender::CheckAlphaColor(COLORREF& colour) {
  // Only the RGB bits are tested, so any pure black becomes 0x000001.
  if ((colour & 0x00FFFFFF) == 0) colour = 0x000001;
}

ARGB MRender::ToARGB(COLORREF colour, BYTE alpha) { return platform::ColorRefToArgb(colour, alpha); }

// --- 4. Nine-grids and transitions ----------------------------------------------------------------

void MRender::DrawImageFrame(HDC dc, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                             int corner) {
  // The same corner size on all four sides.
  DrawImageFrameMID(dc, image, dst, sx, sy, sw, sh, corner, corner, corner, corner);
}

void MRender::DrawImageFrameMID(HDC dc, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                                int l, int t, int r, int b) {
  // Only the image's first frame is used. For example, dst 100x20 with source 40x20 and l = r =
  // 12, t = b = 0 skips the top and bottom rows. It draws a 12-wide left column from source x 0
  // and a 76-wide centre from the 16 middle source columns. The right column is 12 wide and comes
  // from source x 28.
  if (dc == nullptr || image == nullptr) return;
  platform::Canvas& c = dc->Canvas();
  const platform::Bitmap& bmp = image->FrameBitmap(0);
  const int L = dst.left, T = dst.top, R = dst.right, B = dst.bottom;
  // Corners keep their size, edges stretch one way, the centre both ways.
  Part(c, bmp, L, T, l, t, sx, sy, l, t);                                          // top-left
  Part(c, bmp, L, T + t, l, B - T - t - b, sx, sy + t, l, sh - t - b);            // left
  Part(c, bmp, L, B - b, l, b, sx, sy + sh - b, l, b);                            // bottom-left
  Part(c, bmp, L + l, T, R - L - l - r, t, sx + l, sy, sw - l - r, t);            // top
  Part(c, bmp, R - r, T, r, t, sx + sw - r, sy, r, t);                            // top-right
  Part(c, bmp, R - r, T + t, r, B - T - t - b, sx + sw - r, sy + t, r, sh - t - b);  // right
  Part(c, bmp, R - r, B - b, r, b, sx + sw - r, sy + sh - b, r, b);              // bottom-right
  Part(c, bmp, L + l, B - b, R - L - l - r, b, sx + l, sy + sh - b, sw - l - r, b);  // bottom
  Part(c, bmp, L + l, T + t, R - L - l - r, B - T - t - b, sx + l, sy + t, sw - l - r,
       sh - t - b);  // centre
}

void MRender::DrawImage(HDC dc, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh, BYTE alpha) {
  if (dc == nullptr || image == nullptr) return;
  // The source rectangle stretches over the whole destination with one constant alpha.
  Part(dc->Canvas(), image->FrameBitmap(0), dst.left, dst.top, dst.Width(), dst.Height(), sx, sy, sw, sh, alpha);
}

namespace {

// Shared by both transitions: 'lines' rows or columns, each blended with a
// constant alpha that moves linearly between the two ends.
int Transition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int from, int to, bool vertical) {
  // A null target or a zero-sized rectangle draws nothing and returns 0.
  if (dst == nullptr || src == nullptr) return 0;
  const int lines = vertical ? dstRect.Height() : dstRect.Width();
  if (lines <= 0) return 0;
  const int low = std::min(from, to), high = std::max(from, to);
  // The two ends use integer division: low 50 gives a = 255 - 127 = 128. From 0 to 100 over 10
  // lines, alpha falls by 25.5 per line, from 255 to 25 on the last.
  const double a = 255 - low * 255 / 100;
  const double z = (100 - high) * 255 / 100;
  const double step = (a - z) / lines;
  int alpha = 0;
  platform::Canvas& c = dst->Canvas();
  // The source is addressed in its own pixels, which its origin shifts and
  // its scale multiplies.
  for (int i = 0; i < lines; ++i) {
    // from < to fades from a down toward z; otherwise alpha rises from z toward a.
    alpha = int(from < to ? a - i * step : z + i * step) & 0xFF;
    const RECT line = vertical ? RECT{srcRect.left, srcRect.top + i, srcRect.right, srcRect.top + i + 1}
                               : RECT{srcRect.left + i, srcRect.top, srcRect.left + i + 1, srcRect.bottom};
    // Each source row or column is given in logical units and turned into the source's pixels.
    const RECT px = src->PixelRect(line);
    if (vertical) {
      Part(c, src->Bitmap(), dstRect.left, dstRect.top + i, dstRect.Width(), 1, px.left, px.top, px.right - px.left,
           px.bottom - px.top, BYTE(alpha));
    } else {
      Part(c, src->Bitmap(), dstRect.left + i, dstRect.top, 1, dstRect.Height(), px.left, px.top, px.right - px.left,
           px.bottom - px.top, BYTE(alpha));
    }
  }
  // Returns the alpha of the last line drawn.
  return alpha;
}

}  // namespace

int MRender::DrawVerticalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int from,
                                    int to) {
  return Transition(dst, src, dstRect, srcRect, from, to, true);
}

int MRender::DrawHorizontalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int from,
                                      int to) {
  return Transition(dst, src, dstRect, srcRect, from, to, false);
}

// --- 5. Shapes and measuring -------------------------------------------------------------------------

void MRender::DrawRoundRectange(HDC dc, float x, float y, float w, float h, float r, Color pen, float penWidth,
                                bool fill, Color fillColour) {
  // The corner radii are the size divided by r and halved: w 100, h 40 and r 10 give rx 5 and ry
  // 2.
  if (dc == nullptr || r == 0) return;
  float rx = w / r / 2, ry = h / r / 2;
  // Radii more than 10 apart both take the smaller one: w 400, h 40 and r 10 give 20 and 2, and
  // both become 2.
  if (std::fabs(rx - ry) > 10) rx = ry = std::min(rx, ry);
  // The outline of the GDI+ path: edges joined by quarter arcs.
  platform::Path path;
  // The path starts after the top-left corner and runs clockwise.
  path.MoveTo(x + rx, y);
  path.LineTo(x + w - rx, y);
  path.ArcTo({x + w - 2 * rx, y, 2 * rx, 2 * ry}, 270, 90);
  path.LineTo(x + w, y + h - ry);
  path.ArcTo({x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry}, 0, 90);
  path.LineTo(x + rx, y + h);
  path.ArcTo({x, y + h - 2 * ry, 2 * rx, 2 * ry}, 90, 90);
  path.LineTo(x, y + ry);
  path.ArcTo({x, y, 2 * rx, 2 * ry}, 180, 90);
  path.Close();
  platform::Canvas& c = dc->Canvas();
  // The fill is drawn before the outline, so the pen lies on top of it.
  if (fill) c.FillPath(path, platform::Brush::SolidColor(fillColour.GetValue()));
  if (penWidth > 0) c.DrawPath(path, platform::Pen{pen.GetValue(), penWidth, {}});
}

void MRender::DrawRoundRectange(HDC dc, float x, float y, float w, float h, float r, Color pen, float penWidth,
                                Color fillColour) {
  DrawRoundRectange(dc, x, y, w, h, r, pen, penWidth, true, fillColour);
}

void MRender::DrawRoundRectange(HDC dc, float x, float y, float w, float h, float r, Color colour) {
  // Filled in one colour with no outline, since the pen width is 0.
  DrawRoundRectange(dc, x, y, w, h, r, colour, 0, true, colour);
}

void MRender::DrawRectangle(HDC dc, const CRect& rect, Color colour, float penWidth) {
  if (dc == nullptr) return;
  dc->Canvas().DrawRect(platform::RectF::FromRect(rect), platform::Pen{colour.GetValue(), penWidth, {}});
}

void MRender::DrawGradient(HDC dc, const CRect& rect, Color from, Color to, bool vertical) {
  if (dc == nullptr) return;
  const platform::RectF r = platform::RectF::FromRect(rect);
  // A vertical gradient ends at the bottom-left corner, a horizontal one at the top-right.
  const platform::PointF end = vertical ? platform::PointF{r.x, r.y + r.height} : platform::PointF{r.x + r.width, r.y};
  dc->Canvas().FillRect(r, platform::Brush::Linear({r.x, r.y}, end, from.GetValue(), to.GetValue()));
}

void MRender::DrawColor(HDC dc, const CRect& rect, Color colour) {
  if (dc == nullptr) return;
  dc->Canvas().FillRect(platform::RectF::FromRect(rect), platform::Brush::SolidColor(colour.GetValue()));
}

CSize MRender::GetTextBounds(const platform::FontSpec& font, const CString& text, int maxWidth) {
  const platform::SizeF size = platform::MeasureText(text, font, float(maxWidth));
  const float line = platform::GetFontMetrics(font).height;
  // A line height of 15.5 gives 19 and a height of 16 gives 17; the measured height wins when it
  // is taller.
  const int height = int(line) + (line != std::floor(line) ? 4 : 1);
  return CSize(int(std::ceil(size.width)), std::max(height, int(std::ceil(size.height))));
}

CPoint MRender::GetOriginPoint(int width, int height, int cx, int cy, UINT hAlign, UINT vAlign) {
  // Any other alignment value counts as left or top. Centring rounds toward zero and goes negative
  // for large items: width 10 with cx 5 gives 2, and with cx 20 it gives -5.
  const int x = hAlign == DT_CENTER ? (width - cx) / 2 : hAlign == DT_RIGHT ? width - cx : 0;
  const int y = vAlign == DT_VCENTER ? (height - cy) / 2 : vAlign == DT_BOTTOM ? height - cy : 0;
  return CPoint(x, y);
}

CPoint MRender::GetOriginPoint(CRect rect, int cx, int cy, UINT hAlign, UINT vAlign) {
  CPoint p = GetOriginPoint(rect.Width(), rect.Height(), cx, cy, hAlign, vAlign);
  p.Offset(rect.left, rect.top);
  return p;
}

bool MRender::SaveBitmapToFile(HDC dc, CString path) {
  // Saves as PNG and returns false for a null target or a failed save.
  return dc != nullptr && dc->Bitmap().SavePng(ToPath(path));
}

}  // namespace DUI
