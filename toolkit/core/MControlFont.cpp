/*
 * MControlFont gives MControl a title, font settings, alignment and an optional image, and draws
 * text onto the platform canvas. FontSpecFor turns the font name, size and style into a
 * platform::FontSpec. The GDI path keeps that spec cached in m_gdiFont, and SetFont, SetFontName,
 * SetFontWidth, SetFontStyle and SetTitle clear it so the next draw rebuilds it. Images and
 * temporary font families come from the PaintManager, so those calls do nothing until a manager is
 * set. DrawFitText fits text through TextFit and reports each draw to NoteTextFit, which feeds the
 * hover tip listing cut texts.
 */
#include "toolkit/core/MControlFont.h"

#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

// A null title becomes an empty string, and the font name and size start from Manager's defaults.
MControlFont::MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled,
                           int mouseResponse)
    : MControl(parent, id, rect, visible, enabled, mouseResponse),
      m_title(title != nullptr ? title : L""),
      m_fontName(Manager::GetFontName()),
      m_fontSize(Manager::GetFontWidth()) {}

MControlFont::~MControlFont() = default;

void MControlFont::SetTextFont(CString name) { m_fontName = std::move(name); }

// The colour is kept both as the text colour and as the brush value.
void MControlFont::SetTextColor(Color colour) {
  m_textColor = colour;
  m_textBrush = colour;
}

// Returns 0 without a manager or when the lookup fails. Clearing m_imagePath marks the image as
// coming from a resource, not a file. It redraws only when visible.
int MControlFont::SetImage(UINT resourceId, CString resourceType, int count) {
  if (m_manager == nullptr) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(resourceId, resourceType, count, 1);
  if (info == nullptr) return 0;
  m_image = info->image.get();
  m_imageWidth = info->frameWidth;
  m_imageHeight = info->height;
  m_imageCount = count;
  m_imagePath.clear();
  if (m_visible) UpdateControl(1, 0);
  return 1;
}

// Same as the resource form, but it records the file path.
int MControlFont::SetImage(const wchar_t* file, int count) {
  if (m_manager == nullptr || file == nullptr) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (info == nullptr) return 0;
  m_image = info->image.get();
  m_imageWidth = info->frameWidth;
  m_imageHeight = info->height;
  m_imageCount = count;
  m_imagePath = file;
  if (m_visible) UpdateControl(1, 0);
  return 1;
}

void MControlFont::SetControlTitle(const wchar_t* title) { m_title = title != nullptr ? title : L""; }

CString MControlFont::GetControlTitle() { return m_title; }

// The cached font is dropped first. The redraw goes straight to the parent for m_rect, not through
// UpdateControl.
void MControlFont::SetTitle(const wchar_t* title) {
  ClearGDIFont();
  SetControlTitle(title);
  if (m_visible && m_parent != nullptr) m_parent->OnControlUpdate(m_rect, 1, this);
}

void MControlFont::SetAlignment(UINT horizontal) { SetAlignment(horizontal, m_vAlign); }

void MControlFont::SetVAlignment(UINT vertical) { SetAlignment(m_hAlign, vertical); }

// Returning early when nothing changes avoids a needless redraw.
void MControlFont::SetAlignment(UINT horizontal, UINT vertical) {
  if (horizontal == m_hAlign && vertical == m_vAlign) return;
  m_hAlign = horizontal;
  m_vAlign = vertical;
  if (m_visible) UpdateControl(1, 0);
}

void MControlFont::GetAlignment(UINT& horizontal, UINT& vertical) const {
  horizontal = m_hAlign;
  vertical = m_vAlign;
}

void MControlFont::SetFont(const wchar_t* name, int size, int style) {
  if (name != nullptr) m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
  ClearGDIFont();
}

void MControlFont::SetFontName(CString name) {
  m_fontName = std::move(name);
  ClearGDIFont();
}

void MControlFont::SetFontWidth(int size) {
  m_fontSize = size;
  ClearGDIFont();
}

void MControlFont::SetFontStyle(int style) {
  m_fontStyle = style;
  ClearGDIFont();
}

FontFamily* MControlFont::GetFontFamily(const wchar_t* name) {
  if (m_manager == nullptr || name == nullptr) return nullptr;
  m_fontFamily = m_manager->FindTempFont(name);
  return m_fontFamily;
}

// The family is cut to 32 characters. Bold gives weight 700, otherwise 400; for example,
// Bold|Underline gives 700, upright and underlined.
platform::FontSpec MControlFont::FontSpecFor() const {
  platform::FontSpec fontSpec;
  fontSpec.family = m_fontName.substr(0, 32);
  fontSpec.pixelSize = float(m_fontSize);
  fontSpec.weight = (m_fontStyle & FontStyleBold) ? 700 : 400;
  fontSpec.italic = (m_fontStyle & FontStyleItalic) != 0;
  fontSpec.underline = (m_fontStyle & FontStyleUnderline) != 0;
  return fontSpec;
}

// Builds the spec on first use and returns a pointer to the cached copy, which lasts until
// ClearGDIFont.
HFONT MControlFont::GetGDIFont() {
  if (!m_gdiFont) m_gdiFont = FontSpecFor();
  return &*m_gdiFont;
}

void MControlFont::ClearGDIFont() { m_gdiFont.reset(); }

void MControlFont::DrawControlText(HDC dc, CRect rect, const CString& text, Color colour, bool multiLine) {
  if (dc == nullptr || text.empty()) return;
  // m_gdiText picks the cached spec. Otherwise a fresh spec is built, and its family is replaced
  // by the manager's temporary font family when one is found.
  platform::FontSpec fontSpec = m_gdiText ? *GetGDIFont() : FontSpecFor();
  if (!m_gdiText && m_manager != nullptr && GetFontFamily(m_fontName.c_str()) != nullptr) {
    fontSpec.family = m_fontFamily->GetFamilyName();
  }
  // A text set multi-line wraps freely; any other wraps only when it does
  // not fit on one line and the rect has room for more.
  TextFitLimits limits;
  limits.wrap = true;
  (void)multiLine;
  DrawFitText(dc, rect, text, colour, fontSpec, m_hAlign | m_vAlign, limits);
}

void MControlFont::DrawTypedText(HDC dc, CRect rect, const CString& text, Color colour) {
  if (dc == nullptr || text.empty()) return;
  if (m_manager != nullptr) GetFontFamily(m_fontName.c_str());
  platform::FontSpec fontSpec = FontSpecFor();
  if (m_fontFamily != nullptr) fontSpec.family = m_fontFamily->GetFamilyName();
  platform::TextFormat format;
  // An m_hAlign of 1 gives Center and 2 gives Right, anything else Left. An m_vAlign of 4 gives
  // Center and 8 gives Bottom, anything else Top.
  format.hAlign = m_hAlign == 1 ? platform::HAlign::Center : m_hAlign == 2 ? platform::HAlign::Right
                                                                            : platform::HAlign::Left;
  format.vAlign = m_vAlign == 4 ? platform::VAlign::Center : m_vAlign == 8 ? platform::VAlign::Bottom
                                                                            : platform::VAlign::Top;
  platform::Canvas& canvas = dc->Canvas();
  // Save and Restore bracket the clip, so the text stays inside rect and the clip does not carry
  // over to later drawing.
  canvas.Save();
  canvas.ClipRect(RECT(rect));
  canvas.DrawText(text, platform::RectF::FromRect(rect), fontSpec, colour.GetValue(), format);
  canvas.Restore();
}

bool MControlFont::DrawFitText(HDC dc, CRect rect, const CString& text, Color colour, platform::FontSpec font,
                               UINT format, const TextFitLimits& limits) {
  // An early return records no note, so the notes already taken during this paint stay as they
  // are.
  if (dc == nullptr || text.empty() || rect.Width() <= 0) return false;
  const TextFitResult fit = TextFit::Fit(text, font, float(rect.Width()), float(rect.Height()), limits);
  font.pixelSize = fit.pixelSize;
  platform::TextFormat f;
  // Only the alignment bits are read: DT_CENTER|DT_VCENTER gives Center horizontally and
  // vertically.
  const UINT h = format & (DT_CENTER | DT_RIGHT), v = format & (DT_VCENTER | DT_BOTTOM);
  f.hAlign = h == DT_CENTER ? platform::HAlign::Center : h == DT_RIGHT ? platform::HAlign::Right
                                                                      : platform::HAlign::Left;
  f.vAlign = v == DT_VCENTER ? platform::VAlign::Center : v == DT_BOTTOM ? platform::VAlign::Bottom
                                                                        : platform::VAlign::Top;
  f.ellipsis = fit.cut;
  // Lines of their own are aligned inside the box (each one fits it; the
  // box is a little wider so that rounding never breaks one again).
  f.wrap = fit.lines > 1;
  platform::RectF box = platform::RectF::FromRect(rect);
  if (f.wrap) {
    // Widened away from the aligned edge, so that edge stays where it is.
    box.x -= f.hAlign == platform::HAlign::Center ? 2 : f.hAlign == platform::HAlign::Right ? 4 : 0;
    box.width += 4;
  }
  platform::Canvas& canvas = dc->Canvas();
  canvas.Save();
  canvas.ClipRect(RECT(rect));
  canvas.DrawText(fit.text, box, font, colour.GetValue(), f);
  canvas.Restore();
  // The full original text is noted, not the drawn cut text, so the hover tip can show it whole.
  NoteTextFit(text, fit.cut, rect);
  return fit.cut;
}

}  // namespace DUI
