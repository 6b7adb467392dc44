/*
 * Implements a one-line edit field that paints its own frame, icon, text or hint into a cached
 * bitmap and creates a TextEditor only while editing. A click on the text or Enter opens the
 * editor, and hiding, disabling or losing focus closes it. Text lives in m_title; the editor's
 * callbacks copy its text back and send CN_EDITCHANGE and CN_EDITEND. Settings are stored in
 * fields, pushed to an existing editor right away and reapplied in full by ConfigureEditor on each
 * open. Three class names share the one factory.
 */
#include "toolkit/core/MEdit.h"

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

namespace {

// The hint's colour: the text colour's grey.
constexpr ARGB kHintColour = 0xFF7C818A;
// Border colours used only when no image strip is set; an open editor uses the selection colour
// instead.
constexpr ARGB kBorderColour = 0xFF3A3F4A;
constexpr ARGB kHoverBorderColour = 0xFF5A606C;

MControl* MakeEdit(MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) { return new MEdit(p, id, r, t, v, e); }

}  // namespace

QELT_REGISTER_CONTROL(L"MEdit", MakeEdit)
// Rich edits are not used by the program; the factories build them as
// plain edit fields.
QELT_REGISTER_CONTROL(L"MRichEdit", MakeEdit)
QELT_REGISTER_CONTROL(L"MEditEx", MakeEdit)

MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* hint, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1), m_hint(hint != nullptr ? hint : L"") {
  // Tab stop and an I-beam pointer are set before any use.
  m_tabStop = 1;
  m_cursor = IDC_IBEAM;
}

MEdit::~MEdit() = default;

// --- Text and settings ---------------------------------------------------------------------

CString MEdit::GetEditText() const {
  // Prefers the open editor's live text over the stored title.
  if (m_editor && m_editor->IsOpen()) return m_editor->GetText();
  return m_title;
}

void MEdit::SetControlTitle(const wchar_t* title) {
  // Null becomes empty, and the stored text is always cut to m_limit.
  m_title = TextEditor::CutToLimit(title != nullptr ? title : L"", m_limit);
}

void MEdit::SetEditText(const wchar_t* text) {
  SetControlTitle(text);
  if (m_editor && m_editor->IsOpen()) m_editor->SetText(m_title);
  UpdateControl(1, 0);
}

void MEdit::SetTipInfo(const wchar_t* hint) {
  m_hint = hint != nullptr ? hint : L"";
  // The hint shows only over an empty text, so only then does it need a redraw.
  if (m_title.empty()) UpdateControl(1, 0);
}

void MEdit::SetLimitText(int limit) {
  m_limit = limit;
  // Re-applies the limit to the current text, so lowering the limit truncates what is stored.
  SetControlTitle(m_title.c_str());
  if (m_editor) m_editor->SetLimit(limit);
  UpdateControl(1, 0);
}

void MEdit::EnablePassWord(int on) {
  m_password = on;
  if (m_editor) ConfigureEditor(*m_editor);
  UpdateControl(1, 0);
}

void MEdit::SetPassWordChar(wchar_t mark) {
  m_passwordChar = mark;
  if (m_editor) ConfigureEditor(*m_editor);
  if (m_password) UpdateControl(1, 0);
}

void MEdit::SetReadOnly(int on) {
  m_readOnly = on;
  if (m_editor) m_editor->SetReadOnly(on);
}

void MEdit::SetNumberOnly(int on) {
  m_numberOnly = on;
  if (m_editor) m_editor->SetNumberOnly(on);
}

void MEdit::EnableCharMessage(int on) {
  m_charMessage = on;
  // Text input is decided when the editor opens.
  if (m_editor && !m_editor->IsOpen()) m_editor->SetTakesText(on);
}

void MEdit::SetEditBKColor(COLORREF colour) {
  m_editBack = colour;
  UpdateControl(1, 0);
}

int MEdit::SetIconImage(const wchar_t* file, int count) {
  // Returns 0 without a manager, a file, a positive count or a loaded strip; the icon is one frame
  // wide and points into the manager's resource info.
  if (m_manager == nullptr || file == nullptr || count <= 0) return 0;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (info == nullptr) return 0;
  m_icon = info->image.get();
  m_iconWidth = info->frameWidth;
  m_iconHeight = info->height;
  // The icon narrows the text rect, so the open editor has to move too.
  if (m_editor) m_editor->SetRect(EditorRect());
  UpdateControl(1, 0);
  return 1;
}

void MEdit::SetTextRect(CRect rect) {
  m_textRect = rect;
  if (m_editor) m_editor->SetRect(EditorRect());
  UpdateControl(1, 0);
}

CRect MEdit::GetIconRect() const {
  if (m_icon == nullptr) return CRect();
  // The icon sits 6 pixels in from the right and is centred vertically; for example, a control
  // spanning 0..200 x 10..40 with a 16x16 icon puts it at x = 178, y = 17.
  const int x = m_rect.right - 6 - m_iconWidth;
  const int y = m_rect.top + (m_rect.Height() - m_iconHeight) / 2;
  return CRect(x, y, x + m_iconWidth, y + m_iconHeight);
}

CRect MEdit::EditorRect() const {
  // The editor keeps a small margin inside its rectangle; widened by it,
  // the text does not move when the editor opens.
  CRect r = GetTextRect();
  r.InflateRect(2, 0);
  return r;
}

CRect MEdit::GetTextRect() const {
  // An explicit text rect is relative to the control's corner and is clipped to the control.
  if (!m_textRect.IsRectEmpty()) {
    CRect r = m_textRect;
    r.OffsetRect(m_rect.left, m_rect.top);
    return r & m_rect;
  }
  CRect r = m_rect;
  r.DeflateRect(8, 2, 8, 2);
  // The default inset is 8 by 2; with the icon at x = 178, the text ends at 174.
  if (m_icon != nullptr) r.right = GetIconRect().left - 4;
  return r;
}

// --- The editor -------------------------------------------------------------------------------

void MEdit::ConfigureEditor(TextEditor& editor) {
  editor.SetLimit(m_limit);
  editor.SetPassword(m_password);
  editor.SetPasswordChar(m_passwordChar);
  editor.SetNumberOnly(m_numberOnly);
  editor.SetReadOnly(m_readOnly);
  editor.SetTakesText(m_charMessage);
  platform::FontSpec font = FontSpecFor();
  // A private font family found under the control's font name supplies the family name given to
  // the editor.
  if (m_manager != nullptr && GetFontFamily(m_fontName.c_str()) != nullptr) font.family = m_fontFamily->GetFamilyName();
  editor.SetFont(font);
  editor.SetColors(m_textColor, Color(0), Manager::GetSelectColor());
  editor.SetAlignment(m_hAlign);
}

// Default key hook for the editor: it takes no key, and derived edits can override it.
int MEdit::OnCaptureKey(UINT, UINT) { return 0; }

bool MEdit::OpenEditor() {
  // Editing needs a manager and a visible, enabled control.
  if (m_manager == nullptr || !m_visible || !m_enabled) return false;
  if (!m_editor) {
    // Created once and kept; the callbacks capture this, and the control owns the editor, so the
    // editor cannot outlive them.
    m_editor = std::make_unique<TextEditor>();
    m_editor->onChange = [this] {
      m_title = m_editor->GetText();
      SendMessageW(CN_EDITCHANGE, 0, 0);
    };
    m_editor->onClose = [this] {
      m_title = m_editor->GetText();
      m_focused = 0;
      UpdateControl(1, 0);
      SendMessageW(CN_EDITEND, 0, 0);
    };
    m_editor->onKey = [this](UINT vk, UINT modifiers) { return OnCaptureKey(vk, modifiers); };
  }
  // A second open reports success without a second CN_EDITBEGIN.
  if (m_editor->IsOpen()) return true;
  // Reconfigured on each open, so settings changed while it was closed take effect.
  ConfigureEditor(*m_editor);
  if (!m_editor->Open(this, EditorRect(), m_title)) return false;
  m_focused = 1;
  SendMessageW(CN_EDITBEGIN, 0, 0);
  return true;
}

void MEdit::CloseEditor() {
  if (m_editor) m_editor->Close();
}

// --- Drawing -------------------------------------------------------------------------------------

void MEdit::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  const bool open = m_editor && m_editor->IsOpen();
  // When m_update is set the cached picture is reused; otherwise it is rebuilt on the pixels
  // beneath the control, copied from dc first.
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    const CRect local(0, 0, w, h);
    if (m_image != nullptr) {
      // Frames: normal, hover, editing, disabled (as many as the strip has).
      int frame = !m_enabled ? 3 : open ? 2 : m_hover ? 1 : 0;
      // Clamps to the strip: with 2 frames, disabled (3) becomes 1, and a count of 0 gives frame
      // 0.
      frame = std::min(frame, std::max(1, m_imageCount) - 1);
      MRender::DrawImageFrame(m_cacheDC, m_image, local, frame * m_imageWidth, 0, m_imageWidth, m_imageHeight,
                              std::min(8, std::min(m_imageWidth, m_imageHeight) / 2));
    } else {
      const ARGB border = open ? Manager::GetSelectColor().GetValue() : m_hover ? kHoverBorderColour : kBorderColour;
      // Half-pixel offsets place the 1-pixel outline on pixel centres.
      MRender::DrawRoundRectange(m_cacheDC, 0.5f, 0.5f, float(w) - 1, float(h) - 1, 6.0f, Color(border), 1.0f, true,
                                 Color(MRender::ToARGB(m_editBack)));
    }
    if (m_icon != nullptr) {
      CRect icon = GetIconRect();
      icon.OffsetRect(-m_rect.left, -m_rect.top);
      MRender::DrawImage(m_cacheDC, m_icon, icon, 0, 0, m_iconWidth, m_iconHeight);
    }
    // While editing, the editor draws the text, so the cache leaves it out.
    if (!open) {
      CRect text = GetTextRect();
      text.OffsetRect(-m_rect.left, -m_rect.top);
      if (!m_title.empty()) {
        CString shown = m_title;
        if (m_password) {
          // The mark is chosen so the current font can draw it.
          shown = TextEditor::PasswordMarks(m_title, TextEditor::DrawablePasswordChar(m_passwordChar, FontSpecFor()));
        }
        DrawTypedText(m_cacheDC, text, shown, m_enabled ? m_textColor : Color(0xFF808080));
      } else if (!m_hint.empty()) {
        DrawControlText(m_cacheDC, text, m_hint, Color(kHintColour));
      }
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
  // The open editor is drawn over the copied cache on every paint, never into the cache.
  if (open) m_editor->Draw(dc);
}

// --- State ---------------------------------------------------------------------------------------

void MEdit::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  if (m_editor) m_editor->SetRect(EditorRect());
}

void MEdit::SetControlVisible(int visible) {
  // Closes first, so the text is committed and CN_EDITEND is sent before the state changes.
  if (!visible) CloseEditor();
  MControlFont::SetControlVisible(visible);
}

void MEdit::SetControlEnabled(int enabled) {
  if (!enabled) CloseEditor();
  MControlFont::SetControlEnabled(enabled);
}

int MEdit::SetControlFocus(int focus) {
  if (!focus) CloseEditor();
  return MControlFont::SetControlFocus(focus);
}

// --- Input ---------------------------------------------------------------------------------------

int MEdit::OnControlMouseMove(UINT, CPoint pt) {
  // Hover is set only for an enabled control, and a redraw happens only when it changes.
  const int hover = (m_enabled && m_rect.PtInRect(pt)) ? 1 : 0;
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(1, 0);
  }
  // An enabled edit reports the move as taken wherever the pointer is.
  return m_enabled ? 1 : 0;
}

int MEdit::OnControlLButtonDown(UINT, CPoint pt) {
  // The press flags reset on every down, so a release counts only after a press that began inside.
  m_downInside = 0;
  m_iconPressed = 0;
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_downInside = 1;
  // A press on the icon never opens the editor.
  if (m_icon != nullptr && GetIconRect().PtInRect(pt)) {
    m_iconPressed = 1;
    return 1;
  }
  OpenEditor();
  return 1;
}

int MEdit::OnControlLButtonUp(UINT, CPoint pt) {
  const bool inside = m_downInside && m_rect.PtInRect(pt);
  // The icon must be hit on both press and release, and it then sends CN_EDITBUTTON instead of
  // CN_CLICK.
  const bool icon = m_iconPressed && GetIconRect().PtInRect(pt);
  m_downInside = 0;
  m_iconPressed = 0;
  if (icon) {
    SendMessageW(CN_EDITBUTTON, 0, 0);
    return 1;
  }
  if (inside) SendMessageW(CN_CLICK, 0, 0);
  return inside ? 1 : 0;
}

int MEdit::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // While the editor is focused it handles keys itself, so the control ignores them.
  if (!m_enabled || !IsFocusControl() || IsEditFocused()) return 0;
  // Enter opens the editor, as a press on the text does.
  if (vk == VK_RETURN && modifiers == 0) return OpenEditor() ? 1 : 0;
  if (vk != VK_SPACE) return 0;
  // Space acts as a press: CN_PRESS, then CN_CLICK.
  SendMessageW(CN_PRESS, 0, 0);
  SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

}  // namespace DUI
