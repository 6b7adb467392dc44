/*
 * Draws a horizontal row of DPI cards, each with a coloured swatch at the top, a "DPI n" caption
 * and the stage's value, and lets the user pick a card, press its swatch or type a new value in
 * place. Cards live in m_items under m_itemsLock. Relayout stores their rectangles relative to the
 * control, and GetItemRect, GetValueRect and ItemAt convert between those and window coordinates.
 * Mouse presses, releases and keys drive selection and the editor. The results reach the page as
 * CN_ notifications, and the page reads the typed text through GetEditText when CN_EDITEND
 * arrives.
 */
#include "toolkit/controls/DPIControl.h"

#include <algorithm>
#include <string>

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/core/TextEditor.h"

namespace DUI {

// Registers the control under its name for the registry; the text argument is not used, and the
// last integer goes to a constructor parameter that is ignored.
QELT_REGISTER_CONTROL(L"DPIControl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new DPIControl(p, id, r, v, e);
})

namespace {

constexpr ARGB kCardColour = 0xFF231C14;
constexpr ARGB kLabelColour = 0xFF050505;
constexpr ARGB kSelectedValueColour = 0xFFFF1C14;
constexpr ARGB kValueColour = 0xFFFFFFFF;

// The hover look of a swatch: its colour lifted a quarter of the way to
// white, with a light rim.
Color HoverColour(ARGB base) {
  // Integer lift toward white, for example 100 becomes 100 + 155 / 4 = 138, while 255 stays 255;
  // alpha is forced opaque.
  auto lift = [](unsigned c) { return c + (255 - c) / 4; };
  const unsigned r = lift((base >> 16) & 0xFF), g = lift((base >> 8) & 0xFF), b = lift(base & 0xFF);
  return Color(0xFF000000u | (r << 16) | (g << 8) | b);
}

}  // namespace

// A tab stop so keys reach OnControlKeyDown; m_highlight, the manager's select colour, borders the
// selected card.
DPIControl::DPIControl(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible), m_highlight(Manager::GetSelectColor()) {
  m_tabStop = 1;
  m_enableScroll = 0;
  m_font.family = L"Arial";
  m_font.weight = 700;
}

DPIControl::~DPIControl() = default;

// --- 1. Stages ------------------------------------------------------------------------------

void DPIControl::Relayout() {
  // Each card spans the control's full height, so SetControlRect must call this again after a
  // resize.
  std::lock_guard guard(m_itemsLock);
  const int h = m_rect.Height();
  for (size_t i = 0; i < m_items.size(); ++i) {
    const int x = Scaled(kCardPitch * int(i));
    m_items[i].card = CRect(x, 0, x + Scaled(m_cardWidth), h);
    m_items[i].valueRect = CRect(x + Scaled(26), Scaled(51), x + Scaled(91), Scaled(71));
  }
}

void DPIControl::SetScaleValue(float scale) {
  // The negated test also refuses NaN; an unchanged scale returns before any repaint.
  if (!(scale > 0.0f) || scale == m_scale) return;
  m_scale = scale;
  Relayout();
  // An open editor takes the new font size and moves to the card's new value rectangle.
  if (IsEditing()) {
    platform::FontSpec font = m_font;
    font.pixelSize = float(m_fontSize) * m_scale;
    m_editor->SetFont(font);
    m_editor->SetRect(GetValueRect(m_editItem));
  }
  UpdateControl(1, 0);
}

int DPIControl::AddItem(int dpi, int colour) {
  int index;
  {
    // The lock is released before Relayout, which takes it itself.
    std::lock_guard guard(m_itemsLock);
    m_items.push_back(Item{dpi, colour, CRect(), CRect()});
    index = int(m_items.size()) - 1;
  }
  Relayout();
  UpdateControl(1, 0);
  return index;
}

void DPIControl::ClearList() {
  // Closing first lets onClose report CN_EDITEND for the old card while it still exists.
  CloseEdit();
  {
    std::lock_guard guard(m_itemsLock);
    m_items.clear();
  }
  m_hover = -1;
  // The selection returns to index 0 even though no card is left.
  m_selected = 0;
  UpdateControl(1, 0);
}

void DPIControl::SetDPIValue(int index, int dpi) {
  {
    std::lock_guard guard(m_itemsLock);
    // An index out of range is ignored and nothing repaints; the value is stored unchecked.
    if (index < 0 || index >= int(m_items.size())) return;
    m_items[size_t(index)].dpi = dpi;
  }
  UpdateControl(1, 0);
}

void DPIControl::SetDPIColorValue(int index, int colour) {
  {
    std::lock_guard guard(m_itemsLock);
    if (index < 0 || index >= int(m_items.size())) return;
    m_items[size_t(index)].colour = colour;
  }
  UpdateControl(1, 0);
}

int DPIControl::GetDPIValue(int index) {
  // Two sentinels tell a negative index (kValueBelow) from one past the end (kValuePast), unlike
  // GetDPIColorValue, which gives 0 for both.
  if (index < 0) return kValueBelow;
  std::lock_guard guard(m_itemsLock);
  if (index >= int(m_items.size())) return kValuePast;
  return m_items[size_t(index)].dpi;
}

int DPIControl::GetDPIColorValue(int index) {
  std::lock_guard guard(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return 0;
  return m_items[size_t(index)].colour;
}

int DPIControl::GetItemCount() {
  std::lock_guard guard(m_itemsLock);
  return int(m_items.size());
}

CRect DPIControl::GetItemRect(int index) {
  std::lock_guard guard(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return CRect();
  CRect r = m_items[size_t(index)].card;
  // Stored rectangles are relative to the control; the offset gives window coordinates.
  r.OffsetRect(m_rect.left, m_rect.top);
  return r;
}

CRect DPIControl::GetValueRect(int index) {
  std::lock_guard guard(m_itemsLock);
  if (index < 0 || index >= int(m_items.size())) return CRect();
  CRect r = m_items[size_t(index)].valueRect;
  r.OffsetRect(m_rect.left, m_rect.top);
  return r;
}

// --- 2. Selection and the value editor ---------------------------------------------------------

void DPIControl::SetSelectItem(int index) {
  // Any open editor closes, the index is not range checked, and nothing is sent.
  CloseEdit();
  m_selected = index;
  UpdateControl(1, 0);
}

CString DPIControl::GetEditText() {
  // The live text while the editor is open, otherwise what onClose captured or SetEditText stored.
  if (IsEditing()) return m_editor->GetText();
  return m_editText;
}

void DPIControl::SetEditText(const wchar_t* text) {
  m_editText = text != nullptr ? text : L"";
  if (IsEditing()) m_editor->SetText(m_editText);
}

int DPIControl::IsEditing() const { return m_editor && m_editor->IsOpen() ? 1 : 0; }

void DPIControl::CloseEdit() {
  if (IsEditing()) m_editor->Close();
}

int DPIControl::OpenEdit(int index) {
  // Refused before the control is in a window or for a card out of range; reopening the card
  // already being edited just returns 1.
  if (m_manager == nullptr || index < 0 || index >= GetItemCount()) return 0;
  if (IsEditing() && m_editItem == index) return 1;
  CloseEdit();
  // The editor is built once and reused, so its callbacks are set only here.
  if (!m_editor) {
    m_editor = std::make_unique<TextEditor>();
    m_editor->onChange = [this] { SendMessageW(CN_EDITCHANGE, 0, 0); };
    m_editor->onClose = [this] {
      const int edited = m_editItem;
      // m_editItem is cleared before the repaint so the card draws its value again, and the text
      // is saved before the page hears CN_EDITEND.
      m_editItem = -1;
      // The page reads the typed text (GetEditText) when it hears of the
      // close, then snaps it and sets the stage's value.
      m_editText = m_editor->GetText();
      UpdateControl(1, 0);
      SendMessageW(CN_EDITEND, 0, LPARAM(edited));
    };
  }
  platform::FontSpec font = m_font;
  font.pixelSize = float(m_fontSize) * m_scale;
  m_editor->SetFont(font);
  m_editor->SetLimit(kEditLimit);
  m_editor->SetNumberOnly(1);
  m_editor->SetAlignment(1);
  m_editor->SetColors(Color(kValueColour), Color(kCardColour), Manager::GetSelectColor());
  // The editor starts with the current value as text, for example 800 gives "800", digits only and
  // at most kEditLimit characters.
  const int dpi = GetDPIValue(index);
  m_editText = std::to_wstring(dpi);
  m_editItem = index;
  // A failed open leaves no edited card and sends no CN_EDITBEGIN.
  if (!m_editor->Open(this, GetValueRect(index), m_editText)) {
    m_editItem = -1;
    return 0;
  }
  UpdateControl(1, 0);
  SendMessageW(CN_EDITBEGIN, 0, LPARAM(index));
  return 1;
}

// --- 3. Geometry ----------------------------------------------------------------------------------

void DPIControl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  Relayout();
  if (IsEditing()) m_editor->SetRect(GetValueRect(m_editItem));
}

void DPIControl::SetControlVisible(int visible) {
  // Hiding closes the editor so it does not stay over an invisible control.
  if (!visible) CloseEdit();
  MPanel::SetControlVisible(visible);
}

int DPIControl::ItemAt(CPoint pt) {
  std::lock_guard guard(m_itemsLock);
  // The window point is made control-relative to match the stored cards; gaps between cards give
  // -1.
  const CPoint local(pt.x - m_rect.left, pt.y - m_rect.top);
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].card.PtInRect(local)) return int(i);
  }
  return -1;
}

bool DPIControl::InColorArea(int index, CPoint pt) {
  const CRect card = GetItemRect(index);
  // The swatch band is the card's top kColorAreaHeight design pixels, scaled.
  return card.PtInRect(pt) && pt.y < card.top + Scaled(kColorAreaHeight);
}

bool DPIControl::InValueRect(int index, CPoint pt) { return GetValueRect(index).PtInRect(pt) != 0; }

void DPIControl::SetHover(int index) {
  // Repaints only when the hovered card changes.
  if (index == m_hover) return;
  m_hover = index;
  UpdateControl(1, 0);
}

// --- 4. Overrides: drawing and input -----------------------------------------------------------------

void DPIControl::DrawCard(HDC dc, int index, const Item& item) {
  // Design pixels of a 110 x 92 card, times the scale.
  const auto S = [this](int v) { return Scaled(v); };
  const float s = m_scale;
  const int x = item.card.left + S(2);
  const int h = m_rect.Height();
  const bool selected = index == m_selected;
  const Color swatch(MRender::ToARGB(COLORREF(item.colour)));
  const CRect top(x, S(2), x + S(106), S(2 + 45));
  // A hovered card shows only its lifted swatch with a light rim, without the rounded outline that
  // marks selection.
  if (index != m_hover) {
    MRender::DrawRoundRectange(dc, float(x) - s, s, 108.0f * s, float(h) - 2.0f * s, 10.0f * s,
                               selected ? m_highlight : Color(kCardColour), 2.0f * s, true, Color(kCardColour));
    MRender::DrawColor(dc, top, swatch);
  } else {
    const Color lifted = HoverColour(swatch.GetValue());
    MRender::DrawColor(dc, top, lifted);
    MRender::DrawRectangle(dc, top, Color(0x80FFFFFF), s);
  }
  // The lower body is painted over the swatch's bottom edge (from design pixel 38, while the
  // swatch ends at 47).
  MRender::DrawColor(dc, CRect(x, S(38), x + S(106), h - S(2)), Color(kCardColour));
  platform::FontSpec font = m_font;
  font.pixelSize = float(m_fontSize) * s;
  const bool editing = IsEditing() && m_editItem == index;
  // While this card is edited its value is not drawn, so only the editor's text shows.
  if (!editing) {
    CRect value(x, S(35), x + S(110), h + S(5));
    const std::wstring text = std::to_wstring(item.dpi);
    MRender::DrawTextARGB(dc, value, text.c_str(), Color(selected ? kSelectedValueColour : kValueColour), &font,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CRect label(x, S(5), x + S(110), S(35));
  const std::wstring caption = L"DPI " + std::to_wstring(index + 1);
  MRender::DrawTextARGB(dc, label, caption.c_str(), Color(kLabelColour), &font,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DPIControl::DrawControl(HDC& dc, CRect) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  // When m_update is zero, the cache is rebuilt from the background under the control plus every
  // card; otherwise the cached picture is reused.
  if (!m_update) {
    UpdateMemDC(dc, w, h);
    MRender::BitBlt(m_cacheDC, 0, 0, w, h, dc, m_rect.left, m_rect.top);
    std::lock_guard guard(m_itemsLock);
    for (size_t i = 0; i < m_items.size(); ++i) DrawCard(m_cacheDC, int(i), m_items[i]);
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_cacheDC, 0, 0);
  // The editor is drawn straight onto the target after the cache, so it always lies on top.
  if (IsEditing()) m_editor->Draw(dc);
}

int DPIControl::OnControlMouseMove(UINT, CPoint pt) {
  SetHover(ItemAt(pt));
  // Returns 1 anywhere inside the control, even over the gaps between cards.
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int DPIControl::OnControlLButtonDown(UINT, CPoint pt) {
  // A press that skipped the move (the first event after the window gained
  // the pointer) still finds its card.
  SetHover(ItemAt(pt));
  const int index = m_hover;
  if (index < 0) return 0;
  SetCursorEx(L"hand");
  // Changing cards closes the editor before the selection moves.
  if (index != m_selected) CloseEdit();
  if (index != m_selected) {
    m_selected = index;
    UpdateControl(1, 0);
  }
  if (InColorArea(index, pt)) m_colorItem = index;
  // A press on the value opens the editor at once, on the same press that selects the card.
  if (InValueRect(index, pt)) OpenEdit(index);
  return 1;
}

int DPIControl::OnControlLButtonUp(UINT, CPoint pt) {
  SetCursorEx(L"arrow");
  const int index = m_hover;
  // Uses the card hovered at the press; a release outside that card sends nothing.
  if (index < 0 || !GetItemRect(index).PtInRect(pt)) return 0;
  if (index != m_selected) {
    m_selected = index;
    UpdateControl(1, 0);
  }
  // Neither notification carries the card; the page reads the selection, which was just set.
  SendMessageW(InColorArea(index, pt) ? CN_SUBCLICK : CN_CLICK, 0, 0);
  return 1;
}

// --- Keys --------------------------------------------------------------------------------------

int DPIControl::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // Keys are ignored without focus, while editing or with any modifier held.
  if (!IsFocusControl() || IsEditing() || modifiers != 0) return 0;
  const int count = GetItemCount();
  if (count <= 0) return 0;
  int target = m_selected;
  if (const int step = ArrowStep(vk, modifiers); step != 0) target = std::clamp(m_selected + step, 0, count - 1);
  else if (vk == VK_HOME) target = 0;
  else if (vk == VK_END) target = count - 1;
  else if (vk == VK_RETURN) return ClickByKeyboardAt(GetValueRect(std::clamp(m_selected, 0, count - 1)).CenterPoint());
  else if (vk != VK_SPACE) return 0;
  // The card's body, below its colour swatch and beside its value.
  const CRect card = GetItemRect(target);
  // This point is outside the swatch band and left of the value rectangle, so the press selects
  // and the release sends CN_CLICK without opening the editor.
  return ClickByKeyboardAt(CPoint(card.left + Scaled(8), card.top + Scaled(kColorAreaHeight + 5)));
}

void DPIControl::GetAccessibleItems(std::vector<AccessibleItem>& items) {
  // GetValueRect takes m_itemsLock again inside this guard, so the lock must allow re-entry.
  std::lock_guard guard(m_itemsLock);
  for (size_t i = 0; i < m_items.size(); ++i) {
    const int number = int(i) + 1;
    CRect card = m_items[i].card;
    card.OffsetRect(m_rect.left, m_rect.top);
    AccessibleItem stage;
    stage.name = L"DPI " + std::to_wstring(number) + L": " + std::to_wstring(m_items[i].dpi);
    stage.rect = card;
    // Below the value, where a click selects without opening the editor.
    const CRect value = GetValueRect(int(i));
    // The target lies below the value, where a click selects without opening the editor.
    stage.target = CRect(card.left, value.bottom, card.right, card.bottom);
    stage.selected = int(i) == m_selected;
    items.push_back(std::move(stage));
    AccessibleItem colour;
    colour.role = AccessibleRole::PushButton;
    CString name = m_colorNameFormat;
    // The first "%d" in the format becomes the card's number, for example "Colour %d" on the
    // second card gives "Colour 2".
    if (const size_t at = name.find(L"%d"); at != CString::npos) name.replace(at, 2, std::to_wstring(number));
    colour.name = name;
    colour.rect = CRect(card.left, card.top, card.right, card.top + Scaled(kColorAreaHeight));
    items.push_back(std::move(colour));
  }
}

}  // namespace DUI
