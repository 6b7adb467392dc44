// Canvas on Cairo.
//
// Index
//   1. Paths
//   2. Canvas state and clipping
//   3. Fills and strokes
//   4. Blits
//   5. Text

#include "platform/draw/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/draw/TextEngine.h"

namespace platform {

namespace {

// Implements the Canvas drawing calls on a Cairo context bound to a Bitmap's surface, and the Path
// recorder those calls replay. A Path only stores operations; AppendPath rebuilds them as a Cairo
// path just before each fill, stroke or clip. Canvas::Impl holds one cairo_t that the constructor
// creates on the bitmap's native surface, and each call changes or uses that context's state
// (clip, transform, operator) until the destructor. Stretched blits whose source rows are each one
// colour take a faster path that filters one column and spreads it. Text is laid out by the text
// engine and shown at the current point.
constexpr double kDeg = std::numbers::pi / 180.0;

// Whether each row of the area (inside the bitmap) is one colour, as in a
// vertical gradient. Stops at the first row that is not, mostly at once.
bool RowsAreOneColour(const Bitmap& bitmap, const RECT& area) {
  // The stride in pixels rather than bytes: a 10-pixel-wide ARGB32 bitmap has a 40-byte stride, so
  // 10 uint32_t per row. The area must already lie inside the bitmap; DrawBitmap passes a
  // rectangle clipped to it.
  const size_t stride = size_t(bitmap.Stride()) / sizeof(uint32_t);
  const uint32_t* row = bitmap.Pixels() + size_t(area.top) * stride;
  for (int y = area.top; y < area.bottom; ++y, row += stride) {
    for (int x = area.left + 1; x < area.right; ++x) {
      // Each pixel is compared with its row's leftmost pixel, so one-pixel-wide areas always pass.
      if (row[x] != row[area.left]) return false;
    }
  }
  return true;
}

void SetSourceArgb(cairo_t* cr, ARGB c) {
  // Cairo takes straight components in 0..1 and premultiplies them itself, so a 255 channel
  // becomes 1.0.
  cairo_set_source_rgba(cr, ArgbR(c) / 255.0, ArgbG(c) / 255.0, ArgbB(c) / 255.0, ArgbA(c) / 255.0);
}

void SetSourceBrush(cairo_t* cr, const Brush& b) {
  if (b.kind == Brush::Kind::Solid) {
    SetSourceArgb(cr, b.color);
    return;
  }
  // Any brush that is not solid is a two-stop linear gradient from b.from to b.to: color at 0,
  // color2 at 1.
  cairo_pattern_t* p = cairo_pattern_create_linear(b.from.x, b.from.y, b.to.x, b.to.y);
  auto stop = [p](double at, ARGB c) {
    cairo_pattern_add_color_stop_rgba(p, at, ArgbR(c) / 255.0, ArgbG(c) / 255.0, ArgbB(c) / 255.0,
                                      ArgbA(c) / 255.0);
  };
  stop(0, b.color);
  stop(1, b.color2);
  cairo_set_source(cr, p);
  // cairo_set_source keeps its own reference, so releasing ours here leaves the pattern alive for
  // the coming fill.
  cairo_pattern_destroy(p);
}

void SetPen(cairo_t* cr, const Pen& pen) {
  SetSourceArgb(cr, pen.color);
  // A pen of width 0 or less still strokes, as a hairline 0.01 wide.
  cairo_set_line_width(cr, std::max(0.01f, pen.width));
  if (pen.dashes.empty()) {
    // Dashes are cleared explicitly because the context keeps the previous pen's dashes otherwise.
    cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    std::vector<double> d(pen.dashes.begin(), pen.dashes.end());
    cairo_set_dash(cr, d.data(), int(d.size()), 0);
  }
}

void AppendArc(cairo_t* cr, float x, float y, float w, float h, float start, float sweep) {
  // Degrees to radians: start 270 with sweep 90 gives a0 = 3π/2 and a1 = 2π.
  double a0 = start * kDeg;
  double a1 = (start + sweep) * kDeg;
  double cx = x + w / 2.0, cy = y + h / 2.0;
  if (w <= 0 || h <= 0) {
    // A degenerate ellipse: Cairo cannot scale by zero, so draw its chord.
    double rx = std::max(0.0f, w) / 2.0, ry = std::max(0.0f, h) / 2.0;
    cairo_line_to(cr, cx + rx * std::cos(a0), cy + ry * std::sin(a0));
    cairo_line_to(cr, cx + rx * std::cos(a1), cy + ry * std::sin(a1));
    return;
  }
  // The arc is drawn on a unit circle under a scale to make it elliptical; path points are stored
  // in device space, so restoring the matrix keeps the arc's shape.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, w / 2.0, h / 2.0);
  // A positive sweep runs with increasing angle, which is clockwise on the screen's downward y
  // axis; a negative one runs back.
  if (sweep >= 0)
    cairo_arc(cr, 0, 0, 1, a0, a1);
  else
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
}

void AppendPath(cairo_t* cr, const Path& path) {
  // A fresh path, so that leftovers of an earlier call never join this one.
  cairo_new_path(cr);
  for (const Path::Op& op : path.Ops()) {
    const float* v = op.v;
    switch (op.kind) {
      case Path::Op::Move: cairo_move_to(cr, v[0], v[1]); break;
      case Path::Op::Line: cairo_line_to(cr, v[0], v[1]); break;
      case Path::Op::Curve: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      // The six values are the box x, y, width, height, then start and sweep, in the order ArcTo
      // stores them.
      case Path::Op::Arc: AppendArc(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case Path::Op::ClosePath: cairo_close_path(cr); break;
    }
  }
}

}  // namespace

// --- 1. Paths ---------------------------------------------------------------------
void Path::MoveTo(float x, float y) { ops_.push_back({Op::Move, {x, y}}); }
void Path::LineTo(float x, float y) { ops_.push_back({Op::Line, {x, y}}); }
void Path::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  ops_.push_back({Op::Curve, {x1, y1, x2, y2, x3, y3}});
}
void Path::ArcTo(const RectF& box, float start, float sweep) {
  ops_.push_back({Op::Arc, {box.x, box.y, box.width, box.height, start, sweep}});
}
void Path::Close() { ops_.push_back({Op::ClosePath, {}}); }

void Path::AddRect(const RectF& r) {
  MoveTo(r.x, r.y);
  LineTo(r.x + r.width, r.y);
  LineTo(r.x + r.width, r.y + r.height);
  LineTo(r.x, r.y + r.height);
  Close();
}

void Path::AddEllipse(const RectF& r) {
  // The path starts at the ellipse's point at angle 0, so the arc begins where the pen already is
  // and adds no connecting line.
  ops_.push_back({Op::Move, {r.x + r.width, r.y + r.height / 2}});
  ArcTo(r, 0, 360);
  Close();
}

void Path::AddRoundRect(const RectF& r, float rx, float ry) {
  // Radii are limited to half the box: a 20x10 box with ry 8 gives ry 5.
  rx = std::clamp(rx, 0.0f, r.width / 2);
  ry = std::clamp(ry, 0.0f, r.height / 2);
  if (rx <= 0 || ry <= 0) {
    AddRect(r);
    return;
  }
  float right = r.x + r.width, bottom = r.y + r.height;
  // Corners are drawn clockwise from the top edge. Each corner's box is 2rx by 2ry, with quarter
  // arcs starting at 270 (top-right), 0, 90 and 180 (top-left), each ending where the next
  // straight edge begins.
  MoveTo(r.x + rx, r.y);
  LineTo(right - rx, r.y);
  ArcTo({right - 2 * rx, r.y, 2 * rx, 2 * ry}, 270, 90);
  LineTo(right, bottom - ry);
  ArcTo({right - 2 * rx, bottom - 2 * ry, 2 * rx, 2 * ry}, 0, 90);
  LineTo(r.x + rx, bottom);
  ArcTo({r.x, bottom - 2 * ry, 2 * rx, 2 * ry}, 90, 90);
  LineTo(r.x, r.y + ry);
  ArcTo({r.x, r.y, 2 * rx, 2 * ry}, 180, 90);
  Close();
}

// --- 2. Canvas state and clipping ----------------------------------------------------
struct Canvas::Impl {
  cairo_t* cr = nullptr;
};

Canvas::Canvas(Bitmap& target) : target_(target), impl_(std::make_unique<Impl>()) {
  if (target.IsEmpty()) {
    // Drawing on an empty bitmap does nothing; a 1x1 scratch surface keeps
    // every call valid.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    impl_->cr = cairo_create(s);
    cairo_surface_destroy(s);
    // A zero-area clip makes every later drawing call land nowhere.
    cairo_rectangle(impl_->cr, 0, 0, 0, 0);
    cairo_clip(impl_->cr);
  } else {
    auto* surface = static_cast<cairo_surface_t*>(target.NativeSurface());
    // Tells Cairo the pixels may have been written directly through Bitmap, for example by FillRaw
    // or CopyFrom, so it must not rely on copies it cached.
    cairo_surface_mark_dirty(surface);
    impl_->cr = cairo_create(surface);
  }
}

Canvas::~Canvas() {
  cairo_surface_t* s = cairo_get_target(impl_->cr);
  cairo_destroy(impl_->cr);
  cairo_surface_flush(s);
}

void Canvas::Save() { cairo_save(impl_->cr); }
void Canvas::Restore() { cairo_restore(impl_->cr); }
void Canvas::Translate(float dx, float dy) { cairo_translate(impl_->cr, dx, dy); }

void Canvas::Scale(float scale) { cairo_scale(impl_->cr, scale, scale); }

void Canvas::ClipRect(const RECT& r) {
  cairo_new_path(impl_->cr);
  // cairo_clip consumes the current path, hence the new path first. An inverted rectangle gets
  // zero size and so clips everything out.
  cairo_rectangle(impl_->cr, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  cairo_clip(impl_->cr);
}

void Canvas::ClipRect(const RectF& r) {
  cairo_new_path(impl_->cr);
  cairo_rectangle(impl_->cr, r.x, r.y, std::max(0.0f, r.width), std::max(0.0f, r.height));
  cairo_clip(impl_->cr);
}

void Canvas::ClipPath(const Path& p) {
  AppendPath(impl_->cr, p);
  cairo_clip(impl_->cr);
}

void Canvas::ResetClip() { cairo_reset_clip(impl_->cr); }

void Canvas::SetBlend(Blend b) {
  // Copy maps to SOURCE, which replaces the destination pixels, alpha included, inside the shape;
  // any other blend composites over them.
  cairo_set_operator(impl_->cr, b == Blend::Copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

void Canvas::SetAntialias(bool on) {
  cairo_set_antialias(impl_->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// --- 3. Fills and strokes ----------------------------------------------------------------
void Canvas::Clear(ARGB color) {
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  // SOURCE with paint sets every pixel inside the current clip to the colour, even a transparent
  // one.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetSourceArgb(cr, color);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Canvas::FillRect(const RECT& r, ARGB color) {
  if (IsRectEmpty(r)) return;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  SetSourceArgb(cr, color);
  cairo_fill(cr);
}

void Canvas::FillRect(const RectF& r, const Brush& brush) {
  if (r.width <= 0 || r.height <= 0) return;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  SetSourceBrush(cr, brush);
  cairo_fill(cr);
}

void Canvas::FillRoundRect(const RectF& r, float rx, float ry, const Brush& brush) {
  Path p;
  p.AddRoundRect(r, rx, ry);
  FillPath(p, brush);
}

void Canvas::FillEllipse(const RectF& r, const Brush& brush) {
  Path p;
  p.AddEllipse(r);
  FillPath(p, brush);
}

void Canvas::FillPath(const Path& p, const Brush& brush) {
  AppendPath(impl_->cr, p);
  SetSourceBrush(impl_->cr, brush);
  cairo_fill(impl_->cr);
}

void Canvas::DrawLine(PointF a, PointF b, const Pen& pen) {
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  SetPen(cr, pen);
  cairo_stroke(cr);
}

void Canvas::DrawRect(const RectF& r, const Pen& pen) {
  Path p;
  p.AddRect(r);
  DrawPath(p, pen);
}

void Canvas::DrawRoundRect(const RectF& r, float rx, float ry, const Pen& pen) {
  Path p;
  p.AddRoundRect(r, rx, ry);
  DrawPath(p, pen);
}

void Canvas::DrawEllipse(const RectF& r, const Pen& pen) {
  Path p;
  p.AddEllipse(r);
  DrawPath(p, pen);
}

void Canvas::DrawPath(const Path& p, const Pen& pen) {
  AppendPath(impl_->cr, p);
  SetPen(impl_->cr, pen);
  cairo_stroke(impl_->cr);
}

// --- 4. Blits ------------------------------------------------------------------------------
void Canvas::DrawBitmap(const Bitmap& src, const RectF& dst, const RECT& srcArea, BYTE alpha,
                        Filter filter) {
  // Nothing to draw: an empty source, full transparency, a degenerate target or an empty source
  // rectangle.
  if (src.IsEmpty() || alpha == 0 || dst.width <= 0 || dst.height <= 0) return;
  if (IsRectEmpty(srcArea)) return;
  RECT s = IntersectRect(srcArea, RECT{0, 0, src.Width(), src.Height()});
  if (IsRectEmpty(s)) return;
  cairo_t* cr = impl_->cr;
  auto* whole = static_cast<cairo_surface_t*>(src.NativeSurface());
  cairo_surface_mark_dirty(whole);
  // The scale comes from the clipped source: srcArea {0,0,20,10} on a 10x10 bitmap drawn 40 wide
  // gives s 10 wide, so sx = 4.
  double sx = dst.width / double(s.right - s.left);
  double sy = dst.height / double(s.bottom - s.top);
  // Unscaled and at whole pixels: each source pixel lands on exactly one target pixel, so nearest
  // filtering copies them one to one.
  const bool exact = sx == 1.0 && sy == 1.0 && dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y);
  // The one-colour-rows shortcut only pays when a filter would actually blend pixels.
  if (!exact && filter != Filter::Nearest && DrawRowsOfOneColour(src, dst, s, sy, alpha)) return;
  // A sub-surface with padded edges keeps a stretched part from sampling its
  // neighbours in the strip (the seams of nine-grids and state frames).
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(whole, s.left, s.top, s.right - s.left, s.bottom - s.top);
  cairo_save(cr);
  cairo_new_path(cr);
  // Clipping to dst keeps the padded extension from painting past the target rectangle.
  cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
  cairo_clip(cr);
  cairo_translate(cr, dst.x, dst.y);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, part, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, (exact || filter == Filter::Nearest) ? CAIRO_FILTER_NEAREST
                                                                        : CAIRO_FILTER_BILINEAR);
  if (alpha == 255)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha / 255.0);
  cairo_restore(cr);
  cairo_surface_destroy(part);
}

// A part whose every row is one colour (the middle of a nine-grid with a
// vertical gradient, or of one colour) comes out of the filter the same
// across each row: every pixel of a row is its row's colour filtered
// between the part's rows. So its first column alone is filtered, once per
// row of the target, and each row is then spread across as it is: the same
// pixels as filtering the whole part at every pixel, which a window-sized
// background spends most of a frame on. Only where the target's pixels are
// the drawing's own (no scale, whole-pixel offsets); false when not done.
bool Canvas::DrawRowsOfOneColour(const Bitmap& src, const RectF& dst, const RECT& s, double sy, BYTE alpha) {
  cairo_t* cr = impl_->cr;
  cairo_matrix_t m;
  // The shortcut writes device pixels directly, so it needs the current transform to be the
  // identity or a whole-pixel translation.
  cairo_get_matrix(cr, &m);
  if (m.xx != 1.0 || m.yy != 1.0 || m.xy != 0.0 || m.yx != 0.0 || m.x0 != std::floor(m.x0) ||
      m.y0 != std::floor(m.y0))
    return false;
  // Targets narrower than four pixels are left to the general path.
  if (dst.width < 4 || !RowsAreOneColour(src, s)) return false;
  const double top = std::floor(dst.y);
  // Rows touched by the target: dst.y 2.5 and height 10 give top 2, ceil(12.5) = 13, so 13 - 2 =
  // 11 rows. The cap bounds the column surface.
  const int rows = int(std::ceil(double(dst.y) + double(dst.height)) - top);
  if (rows <= 0 || rows > 16384) return false;
  cairo_surface_t* column = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, rows);
  // The part's first column, filtered as the whole part is: the same rows
  // of it, the same scale, the same fraction of a pixel below the row.
  unsigned char* first = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(src.Pixels())) +
                         size_t(s.top) * size_t(src.Stride()) + size_t(s.left) * 4;
  cairo_surface_t* edge =
      cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, 1, s.bottom - s.top, src.Stride());
  cairo_t* c = cairo_create(column);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  // The fraction of a pixel is kept: with dst.y 2.5 the column shifts by 0.5, so column row i
  // samples what target row top + i would.
  cairo_translate(c, 0, double(dst.y) - top);
  cairo_scale(c, 1, sy);
  cairo_set_source_surface(c, edge, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_surface_destroy(edge);
  // Flushed before its pixels are read directly below.
  cairo_surface_flush(column);
  // Each row spread across the target, within the same clip as before, a
  // band of rows at a time: plain copies of whole pixels, which take the
  // compositor's quickest way.
  const double left = std::floor(dst.x);
  const int width = int(std::ceil(double(dst.x) + double(dst.width)) - left);
  constexpr int kBand = 64;
  // One band of at most 64 rows is reused for every band; its width is at least 1 so Cairo gets a
  // valid surface.
  cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::min(rows, kBand));
  const auto* colours = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(column));
  const size_t columnStride = size_t(cairo_image_surface_get_stride(column)) / sizeof(uint32_t);
  auto* bandPixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(band));
  const size_t bandStride = size_t(cairo_image_surface_get_stride(band)) / sizeof(uint32_t);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
  cairo_clip(cr);
  for (int from = 0; from < rows && width > 0; from += kBand) {
    const int count = std::min(kBand, rows - from);
    // Flush before writing pixels by hand, then mark them dirty so Cairo rereads them.
    cairo_surface_flush(band);
    for (int i = 0; i < count; ++i) {
      // Each band row is filled with the filtered colour of its target row, taken from the column.
      std::fill_n(bandPixels + size_t(i) * bandStride, size_t(width), colours[size_t(from + i) * columnStride]);
    }
    cairo_surface_mark_dirty(band);
    cairo_save(cr);
    // The inner clip limits the paint to this band's rows; the outer clip to dst still trims
    // partial pixels at the edges.
    cairo_rectangle(cr, left, top + from, width, count);
    cairo_clip(cr);
    cairo_set_source_surface(cr, band, left, top + from);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (alpha == 255)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, alpha / 255.0);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  cairo_surface_destroy(band);
  cairo_surface_destroy(column);
  return true;
}

void Canvas::DrawBitmap(const Bitmap& src, int x, int y, BYTE alpha) {
  DrawBitmap(src, RectF{float(x), float(y), float(src.Width()), float(src.Height())},
             RECT{0, 0, src.Width(), src.Height()}, alpha, Filter::Nearest);
}

// --- 5. Text -----------------------------------------------------------------------------------
void Canvas::DrawText(std::wstring_view text, const RectF& box, const FontSpec& font, ARGB color,
                      const TextFormat& format) {
  if (text.empty() || ArgbA(color) == 0) return;
  PangoAlignment align = format.hAlign == HAlign::Center  ? PANGO_ALIGN_CENTER
                         : format.hAlign == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                          : PANGO_ALIGN_LEFT;
  // Only a bounded layout gets a width, so that Pango wraps or ellipsizes it and aligns it within
  // the box itself.
  bool bounded = box.width > 0 && (format.wrap || format.ellipsis);
  PangoLayout* layout = text::GetLayout(text, font, box.width, format.wrap, format.ellipsis, align);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Pango extents are in Pango units; dividing by PANGO_SCALE gives pixels.
  double w = double(logical.width) / PANGO_SCALE;
  double h = double(logical.height) / PANGO_SCALE;
  double x = box.x;
  if (!bounded) {
    // Unbounded layouts are aligned here; bounded ones align inside the box.
    if (format.hAlign == HAlign::Center) x += (box.width - w) / 2;
    else if (format.hAlign == HAlign::Right) x += box.width - w;
  }
  double y = box.y;
  // Vertical alignment is always done here: a box 30 high with text 18 high, centred, starts 6
  // below box.y.
  if (format.vAlign == VAlign::Center) y += (box.height - h) / 2;
  else if (format.vAlign == VAlign::Bottom) y += box.height - h;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  SetSourceArgb(cr, color);
  // The layout is drawn with its top-left corner at the current point set above.
  pango_cairo_show_layout(cr, layout);
  // Clears the current point the text left, so the next path starts fresh.
  cairo_new_path(cr);
}

}  // namespace platform
