/*
 * Implements the colour dialog. Pick runs one on the stack and turns its outcome into a colour or
 * nothing. The palette, the preset swatches and the R, G, B fields each set m_result and bring the
 * other views into line: ShowFields writes the fields, ShowPreview colours the preview, and
 * SetSelectColor moves the palette. The m_showing flag marks field writes the dialog makes itself,
 * so FieldEdited doesn't read them back as typing. OK sets m_accepted before ending the loop,
 * while the close button and Escape go through Cancel.
 */
#include "ui/dialogs/MousePaletteDlg.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/window/Window.h"
#include "shell/Localisation.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/MPalette.h"
#include "toolkit/core/CArea.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/Notify.h"

namespace ui {

using namespace DUI;

namespace {

constexpr COLORREF kPresetColours[MousePaletteDlg::kPresets] = {255,      16711680, 65280,   65535,
                                                               16711935, 16776960, 16777215};
constexpr const wchar_t* kLabels[3] = {L"R:", L"G:", L"B:"};
constexpr int kTextOk = 20;
constexpr int kTextClose = 5;
const Color kLabelColour(0xFFB8BDC6);

}  // namespace

// Only the low 24 bits are kept, so any high byte in colour is dropped from both the opening
// colour and the first result.
MousePaletteDlg::MousePaletteDlg(COLORREF colour) : m_colour(colour & 0xFFFFFF), m_result(colour & 0xFFFFFF) {}

std::optional<COLORREF> MousePaletteDlg::Pick(HWND owner, COLORREF colour) {
  MousePaletteDlg dlg(colour);
  // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN.
  if (dlg.Create(owner, kWindowName, 0x96000000, 0, CRect(0, 0, kWidth, kHeight)) == nullptr) return std::nullopt;
  dlg.CenterWindow(nullptr);
  dlg.ShowModal(SW_SHOWNORMAL);
  dlg.DestroyWindow();
  // Only OK answers; the window manager's close counts as cancelling.
  if (!dlg.m_accepted) return std::nullopt;
  return dlg.m_result;
}

int MousePaletteDlg::ClampComponent(const CString& text) {
  long value = 0;
  bool digits = false;
  for (wchar_t c : text) {
    // Only leading digits are read; the loop stops at the first other character. "12a5" gives 12,
    // and "-5" or "abc" gives 0.
    if (!std::iswdigit(c)) break;
    digits = true;
    // The running value is capped at 1000 so a long run of digits can't overflow. The clamp then
    // brings anything above 255 down, so "300" gives 255.
    value = std::min<long>(value * 10 + (c - L'0'), 1000);
  }
  return digits ? int(std::clamp<long>(value, 0, 255)) : 0;
}

void MousePaletteDlg::InitUI(CRect client) {
  const int w = client.right;
  if (auto* close = dynamic_cast<CImageButton*>(
          CreateControl(L"CImageButton", kCloseId, CRect(w - 35, 5, w - 5, 35), nullptr, 1, 1))) {
    close->SetImage(L"sysbtn_close.png", 4);
    close->SetTooltip(shell::GetText(kTextClose).c_str());
  }
  m_palette = dynamic_cast<MPalette*>(CreateControl(L"MPalette", kPaletteId, CRect(10, 10, 150, 112), nullptr, 1, 1));
  if (m_palette != nullptr) {
    m_palette->SetPalletHeight(102);
    m_palette->SetThumbImage(L"img_palette_thumb.png");
  }
  m_preview = dynamic_cast<CArea*>(CreateControl(L"CArea", kPreviewId, CRect(160, 10, 245, 34), nullptr, 1, 1));
  if (m_preview != nullptr) m_preview->SetFrame(1, Color(0xFF454B55));
  for (int i = 0; i < 3; ++i) {
    // Builds one row each for red, green and blue at y 42, 68 and 94. Each row is a label beside a
    // number-only field limited to three characters.
    const int y = 42 + i * 26;
    if (auto* label = dynamic_cast<MText*>(
            CreateControl(L"MText", kLabelId + UINT(i), CRect(160, y, 180, y + 22), kLabels[i], 1, 1))) {
      label->SetTextColor(kLabelColour);
      label->SetAlignment(DT_LEFT, DT_VCENTER);
    }
    m_fields[i] = dynamic_cast<MEdit*>(CreateControl(L"MEdit", kFieldId + UINT(i), CRect(182, y, 245, y + 22), nullptr, 1, 1));
    if (m_fields[i] != nullptr) {
      m_fields[i]->SetImage(L"img_edit.png", 4);
      m_fields[i]->SetNumberOnly(1);
      m_fields[i]->SetLimitText(3);
    }
  }
  for (int i = 0; i < kPresets; ++i) {
    // The swatches are 20 pixels wide and placed every 26 pixels: x 10, 36 and so on up to 166 for
    // the seventh.
    const int x = 10 + i * 26;
    if (auto* preset = dynamic_cast<CColorButton*>(
            CreateControl(L"CColorButton", kPresetId + UINT(i), CRect(x, 122, x + 20, 142), nullptr, 1, 1))) {
      preset->SetColor(kPresetColours[i]);
      preset->SetGroupName(L"DEFAULTCOLOR");
    }
  }
  if (auto* ok = dynamic_cast<MButton*>(
          CreateControl(L"MButton", kOkId, CRect(w - 80, 120, w - 5, 144), shell::GetText(kTextOk).c_str(), 1, 1))) {
    ok->SetImage(L"img_button.png", 4);
  }
}

int MousePaletteDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  GetPaintManager()->SetBackColor(0x1A1A1A, 0x454B55);
  // The palette, the fields and the preview all start on the opening colour. Nothing has been
  // picked yet, so m_result still equals it.
  if (m_palette != nullptr) m_palette->SetSelectColor(m_colour);
  ShowFields(m_colour);
  ShowPreview(m_colour);
  return 1;
}

void MousePaletteDlg::ShowFields(COLORREF colour) {
  m_showing = true;
  for (int i = 0; i < 3; ++i) {
    // Field i gets byte i, with red in the lowest byte: 0x336699 shows 153, 102 and 51.
    if (m_fields[i] != nullptr) m_fields[i]->SetEditText(std::to_wstring((colour >> (8 * i)) & 0xFF).c_str());
  }
  m_showing = false;
}

void MousePaletteDlg::ShowPreview(COLORREF colour) {
  if (m_preview != nullptr) m_preview->SetTransparent(0, 0, colour);
}

void MousePaletteDlg::FieldEdited(int field) {
  // Writes made by ShowFields, or by the correction below, are not user edits and must not rebuild
  // the colour.
  if (m_showing) return;
  COLORREF colour = 0;
  for (int i = 0; i < 3; ++i) {
    if (m_fields[i] == nullptr) continue;
    const CString text = m_fields[i]->GetEditText();
    // The colour is rebuilt from all three fields, not only the edited one, and each field is read
    // through ClampComponent.
    const int value = ClampComponent(text);
    // The field shows what the colour takes; an empty field stays empty
    // while the user types.
    if (i == field && !text.empty() && text != std::to_wstring(value)) {
      // Only the edited field is corrected: typing "300" turns it into "255", and "007" into "7".
      // m_showing keeps this write from starting FieldEdited again.
      m_showing = true;
      m_fields[i]->SetEditText(std::to_wstring(value).c_str());
      m_showing = false;
    }
    colour |= COLORREF(value) << (8 * i);
  }
  // The fields are the source of the colour here, so only the palette and the preview are updated
  // to follow them.
  m_result = colour;
  if (m_palette != nullptr) m_palette->SetSelectColor(colour);
  ShowPreview(colour);
}

void MousePaletteDlg::Cancel() {
  // m_result is cleared, but Pick still returns nothing because m_accepted stays false.
  m_result = 0;
  m_cancelled = true;
  DoCancel();
}

LRESULT MousePaletteDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (id == kPaletteId && (code == CN_COLOR || code == CN_CLICK)) {
    // CN_COLOR without a colour only reports a drag of the bar in progress.
    if (code == CN_COLOR && wParam == 0) return 1;
    // A palette pick rewrites the fields and the preview; the palette already shows the colour.
    m_result = m_palette->GetSelectColor() & 0xFFFFFF;
    ShowFields(m_result);
    ShowPreview(m_result);
    return 1;
  }
  if (id >= kPresetId && id < kPresetId + kPresets && code == CN_CLICK) {
    if (auto* preset = dynamic_cast<CColorButton*>(GetControl(id))) {
      // The preset's own colour, masked to 24 bits, becomes the new result and is pushed to the
      // other three views.
      m_result = preset->GetColor() & 0xFFFFFF;
      if (m_palette != nullptr) m_palette->SetSelectColor(m_result);
      ShowFields(m_result);
      ShowPreview(m_result);
    }
    return 1;
  }
  if (id >= kFieldId && id < kFieldId + 3 && code == CN_EDITCHANGE) {
    // Ids 37 to 39 map to fields 0 to 2, red to blue.
    FieldEdited(int(id - kFieldId));
    return 1;
  }
  if (code == CN_CLICK && id == kOkId) {
    // m_accepted is set before DoOK, because Pick reads it once the modal loop returns.
    m_accepted = true;
    DoOK();
    return 1;
  }
  if (code == CN_CLICK && id == kCloseId) {
    Cancel();
    return 1;
  }
  return MDialog::OnMessage(id, code, wParam, lParam);
}

int MousePaletteDlg::PreTranslateMessage(MSG* msg) {
  // Escape sent to the dialog's own window cancels, just like the close button.
  if (msg != nullptr && msg->hwnd == GetSafeHwnd() && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    Cancel();
    return 1;
  }
  return MDialog::PreTranslateMessage(msg);
}

}  // namespace ui
