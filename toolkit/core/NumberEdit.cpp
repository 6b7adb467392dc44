/*
 * Implements a number field as an MPanel with two child CImageButton steppers. The title holds the
 * value text while no editor is open. A press in the text area or Enter opens a TextEditor, and
 * the editor's close callback clamps the typed number into kMinimum..kMaximum and reports
 * CN_EDITEND. Stepper clicks arrive in OnMessage and call Step, and keyboard Up/Down click the
 * steppers, so both paths send the same notifications. The same factory is registered under four
 * class names.
 */
#include "toolkit/core/NumberEdit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Text.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

namespace {

constexpr int kStepperWidth = 18;
constexpr int kStepperHeight = 14;
constexpr ARGB kBorderColour = 0xFF4A5E72;

MControl* MakeNumberEdit(MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) {
  auto* n = new NumberEdit(p, id, r, v);
  // The title is set only when one is given, so an empty one keeps the constructor's "0". A
  // disabled control goes through SetControlEnabled, which also disables the steppers.
  if (t != nullptr && *t != 0) n->SetEditText(t);
  if (!e) n->SetControlEnabled(0);
  return n;
}

}  // namespace

QELT_REGISTER_CONTROL(L"NumberEdit", MakeNumberEdit)
QELT_REGISTER_CONTROL(L"NumberEdit2", MakeNumberEdit)
// The spin buttons are number fields with their steppers: nothing in the
// program uses them, and a number field is what a spin button edits.
QELT_REGISTER_CONTROL(L"MSpinButton", MakeNumberEdit)
QELT_REGISTER_CONTROL(L"CSpinButton", MakeNumberEdit)

NumberEdit::NumberEdit(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {
  m_tabStop = 1;
  m_title = L"0";
  m_hAlign = 1;
  // The field takes the focus; its arrow buttons are the mouse's way to
  // what Up and Down do.
  for (UINT step : {kIncreaseId, kDecreaseId}) {
    auto* button = new CImageButton(this, step, CRect(), nullptr, 1, 1);
    // The field is a spin button with its value: its steps are not told apart.
    button->SetAccessibleHidden(true);
    // The steppers are not tab stops, so keyboard focus stays on the field itself.
    AttachControl(button, 1)->SetTabStop(0);
  }
  LayoutButtons();
}

NumberEdit::~NumberEdit() = default;

// --- Value and settings ------------------------------------------------------------------

CString NumberEdit::GetEditText() const {
  // While the editor is open, the live text comes from the editor rather than from the title.
  if (m_editor && m_editor->IsOpen()) return m_editor->GetText();
  return m_title;
}

void NumberEdit::SetEditText(const wchar_t* text) {
  m_title = text != nullptr ? text : L"";
  // An open editor is kept in step with the new text.
  if (m_editor && m_editor->IsOpen()) m_editor->SetText(m_title);
  UpdateControl(1, 0);
}

int NumberEdit::GetValue() const { return platform::WToI(GetEditText()); }

void NumberEdit::SetEditFont(const wchar_t* name, int size, int style) {
  SetFont(name, size, style);
  UpdateControl(1, 0);
}

void NumberEdit::SetEditBKColor(COLORREF colour) {
  m_editBack = colour;
  UpdateControl(1, 0);
}

void NumberEdit::SetTextRect(CRect rect) {
  m_textRect = rect;
  if (m_editor) m_editor->SetRect(GetTextRect());
  UpdateControl(1, 0);
}

CRect NumberEdit::GetTextRect() const {
  if (!m_textRect.IsRectEmpty()) {
    CRect r = m_textRect;
    // A custom text rect is relative to the control; it is moved to the control's position and
    // clipped to it.
    r.OffsetRect(m_rect.left, m_rect.top);
    return r & m_rect;
  }
  // The default text area leaves room for the steppers. For a control 100 pixels wide at x = 0,
  // the right edge is 100 - 18 - 8 = 74.
  return CRect(m_rect.left + 6, m_rect.top + 2, m_rect.right - kStepperWidth - 8, m_rect.bottom - 2);
}

void NumberEdit::LayoutButtons() {
  // For a control 20 pixels high the steppers are min(14, 10) = 10 pixels each, one above and one
  // below the vertical centre, ending 3 pixels from the right edge.
  const int h = std::min(kStepperHeight, m_rect.Height() / 2);
  const int cy = m_rect.top + m_rect.Height() / 2;
  const int right = m_rect.right - 3;
  if (MControl* up = GetControl(kIncreaseId)) up->SetRect(CRect(right - kStepperWidth, cy - h, right, cy));
  if (MControl* down = GetControl(kDecreaseId)) down->SetRect(CRect(right - kStepperWidth, cy, right, cy + h));
}

void NumberEdit::Step(int delta) {
  const int value = GetValue();
  // The value is clamped only in the direction of the step. At kMaximum a step of +1 gives the
  // same text, and the check below returns without a notification.
  const int next = delta > 0 ? std::min(value + delta, kMaximum) : std::max(value + delta, kMinimum);
  const CString text = std::to_wstring(next);
  if (text == GetEditText()) return;
  // Closing the editor first runs its close callback, which sends CN_EDITEND; the stepped value
  // then replaces the title.
  CloseEditor();
  m_title = text;
  SendMessageW(CN_CLICK, 0, 0);
  UpdateControl(1, 0);
}

// --- The editor ------------------------------------------------------------------------------

bool NumberEdit::OpenEditor() {
  // The editor needs an attached manager and a visible, enabled control.
  if (m_manager == nullptr || !m_visible || !m_enabled) return false;
  if (!m_editor) {
    m_editor = std::make_unique<TextEditor>();
    // Every change is copied into the title and reported as CN_EDITCHANGE.
    m_editor->onChange = [this] {
      m_title = m_editor->GetText();
      SendMessageW(CN_EDITCHANGE, 0, 0);
    };
    m_editor->onClose = [this] {
      // What was typed is brought into the field's range.
      const int value = std::clamp(platform::WToI(m_editor->GetText()), kMinimum, kMaximum);
      m_title = std::to_wstring(value);
      // Focus is dropped and the field redrawn before CN_EDITEND goes out, so handlers see the
      // clamped value.
      m_focused = 0;
      UpdateControl(1, 0);
      SendMessageW(CN_EDITEND, 0, 0);
    };
  }
  // An editor that is already open is left as it is, and true is returned.
  if (m_editor->IsOpen()) return true;
  m_editor->SetLimit(2);
  m_editor->SetNumberOnly(1);
  platform::FontSpec font = FontSpecFor();
  if (GetFontFamily(m_fontName.c_str()) != nullptr) font.family = m_fontFamily->GetFamilyName();
  m_editor->SetFont(font);
  m_editor->SetColors(m_textColor, Color(0), Manager::GetSelectColor());
  m_editor->SetAlignment(m_hAlign);
  // When the editor fails to open, focus is not taken and CN_EDITBEGIN is not sent.
  if (!m_editor->Open(this, GetTextRect(), m_title)) return false;
  m_focused = 1;
  SendMessageW(CN_EDITBEGIN, 0, 0);
  return true;
}

void NumberEdit::CloseEditor() {
  if (m_editor) m_editor->Close();
}

// --- Overrides ---------------------------------------------------------------------------------

void NumberEdit::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // The stepper images are set only once the control has a manager.
  if (manager == nullptr) return;
  if (auto* up = dynamic_cast<CImageButton*>(GetControl(kIncreaseId))) up->SetImage(L"img_spin_up.png", 4);
  if (auto* down = dynamic_cast<CImageButton*>(GetControl(kDecreaseId))) down->SetImage(L"img_spin_down.png", 4);
}

void NumberEdit::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  const bool open = IsEditFocused();
  // The cache is rebuilt only while m_update is 0: it copies what lies beneath, then draws the
  // border (the select colour while editing) and, when not editing, the text, greyed when
  // disabled.
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    const ARGB border = open ? Manager::GetSelectColor().GetValue() : kBorderColour;
    MRender::DrawRoundRectange(m_cacheDC, 0.5f, 0.5f, float(w) - 1, float(h) - 1, 6.0f, Color(border), 1.0f, true,
                               Color(MRender::ToARGB(m_editBack)));
    if (!open) {
      CRect text = GetTextRect();
      text.OffsetRect(-m_rect.left, -m_rect.top);
      DrawTypedText(m_cacheDC, text, m_title, m_enabled ? m_textColor : Color(0xFF808080));
    }
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
  // The open editor draws on top of the cached frame.
  if (open) m_editor->Draw(dc);
}

void NumberEdit::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // The steppers and an existing editor follow the new rect.
  LayoutButtons();
  if (m_editor) m_editor->SetRect(GetTextRect());
}

void NumberEdit::SetControlVisible(int visible) {
  // Hiding, disabling or losing focus closes the editor, which clamps the value and sends
  // CN_EDITEND.
  if (!visible) CloseEditor();
  MPanel::SetControlVisible(visible);
}

void NumberEdit::SetControlEnabled(int enabled) {
  if (!enabled) CloseEditor();
  MPanel::SetControlEnabled(enabled);
  for (UINT id : {kIncreaseId, kDecreaseId}) {
    // The steppers follow the field's enabled state.
    if (MControl* c = GetControl(id)) c->SetEnabled(enabled);
  }
}

int NumberEdit::SetControlFocus(int focus) {
  if (!focus) CloseEditor();
  return MPanel::SetControlFocus(focus);
}

LRESULT NumberEdit::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Only stepper clicks are handled here; everything else goes to MPanel.
  if ((id == kIncreaseId || id == kDecreaseId) && code == CN_CLICK) {
    Step(id == kIncreaseId ? 1 : -1);
    return 0;
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

int NumberEdit::OnControlLButtonDown(UINT, CPoint pt) {
  // A press outside the text area, such as one on the steppers, is not taken here.
  if (!m_enabled || !GetTextRect().PtInRect(pt)) return 0;
  OpenEditor();
  return 1;
}

// Up and Down step the value as the arrow buttons do (their click, so the
// same notifications follow); Enter opens the editor as a press on the text
// does; Space presses and clicks.
int NumberEdit::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Keys are ignored while the editor is open or when any modifier is held.
  if (!m_enabled || !IsFocusControl() || IsEditFocused() || modifiers != 0) return 0;
  if (vk == VK_UP || vk == VK_DOWN) {
    if (MControl* button = GetControl(vk == VK_UP ? kIncreaseId : kDecreaseId)) button->ClickByKeyboard();
    // The key counts as handled even when the stepper is not found.
    return 1;
  }
  if (vk == VK_RETURN) return OpenEditor() ? 1 : 0;
  if (vk != VK_SPACE) return 0;
  SendMessageW(CN_PRESS, 0, 0);
  SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

bool NumberEdit::GetAccessibleValue(AccessibleValue& value) {
  value.current = GetValue();
  value.minimum = kMinimum;
  value.maximum = kMaximum;
  value.step = 1;
  return true;
}

// A reader's value is a typed entry: brought into range, then CN_EDITEND
// as when the editor closes.
bool NumberEdit::SetAccessibleValue(double value) {
  if (!m_enabled || !m_visible) return false;
  CloseEditor();
  // The value is clamped and then rounded, so 3.6 becomes 4.
  const long rounded = std::lround(std::clamp<double>(value, kMinimum, kMaximum));
  m_title = std::to_wstring(rounded);
  UpdateControl(1, 0);
  SendMessageW(CN_EDITEND, 0, 0);
  return true;
}

}  // namespace DUI
