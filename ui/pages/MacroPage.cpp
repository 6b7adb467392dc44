/*
 * Runs the macro page: the list of stored macros, the event rows of the selected macro, the
 * recording and playback settings, a recorder fed by raw key events, and an editor for one row.
 * Each change goes through the SettingsStore at once: macro settings are saved as their controls
 * change, and SaveEvents writes the whole row list back after any edit, move, insert or recording.
 * CreateControls makes every control once and registers it in m_placed, so Control(id) can find it
 * and Layout can place it from a table of scale-1 rectangles. Menus post their choice back as
 * window messages, which OnWindowMessage routes to the macro, insert and row commands. When a
 * macro the current profile plays changes, ResendIfAssigned queues a device job so the mouse gets
 * the new version.
 */
#include "ui/pages/MacroPage.h"

// Index
//   1. Building and layout
//   2. Notifications and menus
//   3. Macros
//   4. Events
//   5. The recorder
//   6. The event editor

#include <algorithm>
#include <climits>
#include <cwchar>
#include <set>

#include "platform/Text.h"
#include "platform/filechooser/FileChooser.h"
#include "shell/Log.h"
#include "platform/window/Window.h"
#include "shell/Localisation.h"
#include "store/ExchangeImporter.h"
#include "ui/FileDialogRun.h"
#include "store/ExchangeWriter.h"
#include "store/SettingsStore.h"
#include "toolkit/controls/CRecordList.h"
#include "toolkit/controls/MacroList.h"
#include "toolkit/core/CArea.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/CRadioButton.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/MenuWnd.h"
#include "toolkit/core/Notify.h"
#include "device/DeviceWorker.h"
#include "ui/DeviceMainDlg.h"
#include "ui/dialogs/RecordEditDlg.h"
#include "ui/pages/PageParts.h"

namespace ui {

using namespace DUI;

namespace {

// Colours are ARGB, with alpha in the top byte, as Color() takes them.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kGrey = 0xFFB4B4B4;
// Compared against KeyRecord::macro_type in RenameMacro; DeleteMacro and ResendIfAssigned test the
// same value written as a literal 4.
constexpr int kMacroFunction = 4;  // key record function type: play a macro
// The file dialog's notices, and the message box's yes/no buttons.
// "Export all macros", the macro menu's item for the all-macros layout.
constexpr int kTextExportAll = 710;

// Where each control sits in the container at scale 1 (container-relative).
struct Place {
  // The control id that Layout looks up through Control(); ids with no created control are
  // skipped.
  UINT id;
  // Container-relative edges at scale 1; Layout scales each one and adds the page rectangle's
  // top-left corner.
  int left, top, right, bottom;
};
// Some entries share a rectangle on purpose: the value field and the button selector swap in one
// spot, and so do the delay frame and the delay field.
constexpr Place kPlaces[] = {
    // The macros.
    {MacroPage::kMacroFrame, 0, 0, 300, 658},
    {MacroPage::kMacroCaption, 20, 0, 280, 50},
    {MacroPage::kMacroContent, 10, 60, 290, 592},
    {MacroPage::kMacroList, 14, 64, 286, 588},
    {MacroPage::kNewMacro, 20, 606, 140, 642},
    {MacroPage::kDeleteMacro, 160, 606, 280, 642},
    // The events.
    {MacroPage::kEventFrame, 315, 0, 755, 658},
    {MacroPage::kEventCaption, 335, 0, 735, 50},
    {MacroPage::kColumnBand, 325, 58, 745, 88},
    {MacroPage::kColumnNo, 335, 58, 385, 88},
    {MacroPage::kColumnType, 385, 58, 470, 88},
    {MacroPage::kColumnEvent, 470, 58, 735, 88},
    {MacroPage::kEventContent, 325, 92, 745, 522},
    {MacroPage::kRecordList, 327, 94, 743, 520},
    {MacroPage::kInsert, 325, 532, 435, 566},
    {MacroPage::kDeleteEvent, 443, 532, 553, 566},
    {MacroPage::kClearEvents, 561, 532, 671, 566},
    {MacroPage::kMoveUp, 687, 537, 711, 561},
    {MacroPage::kMoveDown, 719, 537, 743, 561},
    // The event editor under the events.
    {MacroPage::kEditorFrame, 325, 576, 745, 650},
    {MacroPage::kEditorBack, 562, 588, 563, 638},
    {MacroPage::kEditorCaption, 327, 578, 743, 580},
    {MacroPage::kKindCaption, 337, 595, 412, 629},
    {MacroPage::kKindSelector, 412, 597, 552, 627},
    {MacroPage::kValueCaption, 574, 595, 622, 629},
    {MacroPage::kValueField, 622, 597, 735, 627},
    {MacroPage::kButtonSelector, 622, 597, 735, 627},
    // Recording and playback.
    {MacroPage::kSettingsFrame, 770, 0, 1100, 658},
    {MacroPage::kSettingsCaption, 790, 0, 1080, 50},
    {MacroPage::kRecord, 790, 66, 1080, 104},
    {MacroPage::kDelayCaption, 790, 124, 1080, 154},
    {MacroPage::kDelayNone, 800, 160, 1080, 186},
    {MacroPage::kDelayRecorded, 800, 192, 1080, 218},
    {MacroPage::kDelayFixed, 800, 224, 1080, 250},
    {MacroPage::kDelayFrame, 826, 256, 946, 286},
    {MacroPage::kDelayField, 826, 256, 946, 286},
    {MacroPage::kDelayUnit, 954, 256, 1000, 286},
    {MacroPage::kPlayCaption, 790, 316, 1080, 346},
    {MacroPage::kPlayHeld, 800, 352, 1080, 378},
    {MacroPage::kPlayToggle, 800, 384, 1080, 410},
    {MacroPage::kPlayTimes, 800, 416, 1080, 442},
    {MacroPage::kPlayTimesField, 826, 448, 946, 478},
};

// Texts of the controls that carry one, for building and RefreshTexts.
struct Caption {
  // Looked up with Control() and set through MControlFont::SetTitle, so only controls that carry a
  // font take a text.
  UINT id;
  // A localisation id passed to shell::GetText.
  int text;
};
// RefreshTexts walks this table when the language changes; CreateControls passes the same ids
// directly.
constexpr Caption kCaptions[] = {
    {MacroPage::kMacroCaption, 350}, {MacroPage::kEventCaption, 352},  {MacroPage::kSettingsCaption, 355},
    {MacroPage::kNewMacro, 353},     {MacroPage::kDeleteMacro, 30},    {MacroPage::kColumnNo, 388},
    {MacroPage::kColumnType, 389},   {MacroPage::kColumnEvent, 390},   {MacroPage::kInsert, 39},
    {MacroPage::kDeleteEvent, 357},  {MacroPage::kClearEvents, 404},   {MacroPage::kDelayCaption, 360},
    {MacroPage::kDelayNone, 361},    {MacroPage::kDelayRecorded, 362}, {MacroPage::kDelayFixed, 363},
    {MacroPage::kPlayCaption, 364},  {MacroPage::kPlayHeld, 365},      {MacroPage::kPlayToggle, 366},
    {MacroPage::kPlayTimes, 367},    {MacroPage::kKindCaption, 391},   {MacroPage::kValueCaption, 392},
};

// The button selector's items in their order: data, text.
constexpr std::pair<int, int> kButtonItems[] = {{1, 106}, {3, 107}, {2, 108}, {5, 109}, {6, 110}};

// Shorthand for a localised string by id.
std::wstring T(int id) { return shell::GetText(id); }

// Parses base 10 with wcstol: text that does not start with a number gives 0, which the clamps
// below then raise to their lower bound.
int ToInt(const std::wstring& text) { return int(std::wcstol(text.c_str(), nullptr, 10)); }

// The arrow and its two spaces in front of a key or button name.
std::wstring StripArrow(const std::wstring& text) {
  // Skips one leading arrow, if present, and then every space after it: "↓  A" gives "A", and a
  // name with no arrow loses only its leading spaces.
  std::size_t i = 0;
  if (!text.empty() && (text[0] == L'↓' || text[0] == L'↑')) i = 1;
  while (i < text.size() && text[i] == L' ') ++i;
  return text.substr(i);
}

}  // namespace

// Only hands the window and the container to DevicePage; the controls come later, in Build.
MacroPage::MacroPage(DeviceMainDlg& dlg, MainPage& container) : DevicePage(dlg, container) {}

// The window outlives its pages' listeners: it drops them before the pages.
MacroPage::~MacroPage() = default;

// Factory used by the window to make this page without seeing the MacroPage type.
std::unique_ptr<DevicePage> MakeMacroPage(DeviceMainDlg& dlg, MainPage& container) {
  return std::make_unique<MacroPage>(dlg, container);
}

// --- 1. Building and layout ----------------------------------------------------------------------

MText* MacroPage::Text(UINT id, int textId, int size, ARGB colour) {
  // Keep registers the new area in m_placed, so Layout and RefreshTexts can reach it by id; it is
  // also added to m_allControls, so recording disables it.
  auto* text = static_cast<MText*>(Keep(m_container.CreateArea(L"MText", id, CRect(), T(textId).c_str(), 1, 1)));
  if (text != nullptr) {
    text->SetFontWidth(size);
    text->SetTextColor(Color(colour));
    text->SetAlignment(DT_LEFT, DT_VCENTER);
    m_allControls.push_back(text);
  }
  return text;
}

MPicture* MacroPage::Picture(UINT id, const wchar_t* image) {
  // Pictures are kept for layout but are not added to m_allControls, so recording leaves them as
  // they are.
  auto* picture = static_cast<MPicture*>(Keep(m_container.CreateArea(L"MPicture", id, CRect(), nullptr, 1, 1)));
  if (picture != nullptr) picture->SetImage(image, 1);
  return picture;
}

CRadioButton* MacroPage::Radio(UINT id, int textId, const wchar_t* group) {
  // Radios that share a group name act as one choice; CreateControls uses one group for the delay
  // radios and another for the play radios.
  auto* radio = static_cast<CRadioButton*>(
      Keep(m_container.CreateControl(L"CRadioButton", id, CRect(), T(textId).c_str(), 1, 1)));
  if (radio != nullptr) {
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetGroupName(group);
    radio->SetFontWidth(14);
    m_allControls.push_back(radio);
  }
  return radio;
}

MButton* MacroPage::Button(UINT id, int textId, const wchar_t* image) {
  // A textId of 0 or less makes an empty title, which the arrow buttons use; RefreshTexts only
  // retitles ids listed in kCaptions.
  auto* button = static_cast<MButton*>(
      Keep(m_container.CreateControl(L"MButton", id, CRect(), textId > 0 ? T(textId).c_str() : L"", 1, 1)));
  if (button != nullptr) {
    button->SetImage(image, 4);
    button->SetFontWidth(14);
    m_allControls.push_back(button);
  }
  return button;
}

// Creation must come before Refresh, which fills the lists those controls hold.
void MacroPage::Build() {
  CreateControls();
  Refresh();
}

void MacroPage::CreateControls() {
  // The three column frames share one background image.
  for (UINT id : {kMacroFrame, kEventFrame, kSettingsFrame}) {
    if (MPicture* frame = Picture(id, L"img_area_bkg.png")) frame->SetShowModeMID(10, 50, 260, 10);
  }
  for (UINT id : {kMacroContent, kEventContent}) {
    if (MPicture* content = Picture(id, L"img_area_content.png")) content->SetShowMode(ShowModeFrame, 10);
  }
  Text(kMacroCaption, 350, 16, kWhite);
  Text(kEventCaption, 352, 16, kWhite);
  Text(kSettingsCaption, 355, 16, kWhite);

  // The list must exist before its items: Refresh returns early when m_macroList or m_records is
  // null.
  m_macroList =
      static_cast<MacroList*>(Keep(m_container.CreateControl(L"MacroList", kMacroList, CRect(), nullptr, 1, 1)));
  if (m_macroList != nullptr) {
    m_macroList->SetImage(L"img_list_bkg.png", 2);
    m_macroList->SetEditImage(L"btn_more.png", 4);
    m_macroList->EnableShowEdit(1);
    m_allControls.push_back(m_macroList);
  }
  Button(kNewMacro, 353, L"img_button.png");
  Button(kDeleteMacro, 30, L"img_button.png");
  // A double click on "New" makes one macro, not two: its second click is
  // a double click of the button, which does nothing.
  if (MControl* newMacro = Control(kNewMacro)) newMacro->SetDblClk(1);

  // The column band and its three headers sit above the event rows at the same height.
  if (MPicture* band = Picture(kColumnBand, L"img_eventcaption.png")) band->SetShowMode(ShowModeStretch, 0);
  Text(kColumnNo, 388, 13, kGrey);
  if (MText* type = Text(kColumnType, 389, 13, kGrey)) type->SetAlignment(DT_CENTER, DT_VCENTER);
  Text(kColumnEvent, 390, 13, kGrey);
  // Each row of this list holds text, type, key and stamp; SaveEvents and ShowMacro convert
  // between those rows and MacroEvent records.
  m_records =
      static_cast<CRecordList*>(Keep(m_container.CreateControl(L"CRecordList", kRecordList, CRect(), nullptr, 1, 1)));
  if (m_records != nullptr) {
    m_records->SetImage(L"icon\\icon_list.png", 8);
    m_records->SetItemImage(L"img_list_bkg.png", 2);
    m_records->SetMoreImage(L"btn_more.png", 4);
    m_allControls.push_back(m_records);
  }
  Button(kInsert, 39, L"img_button.png");
  Button(kDeleteEvent, 357, L"img_button.png");
  Button(kClearEvents, 404, L"img_button.png");
  Button(kMoveUp, 0, L"img_recorditem_up.png");
  Button(kMoveDown, 0, L"img_recorditem_down.png");

  // The event editor: hidden until a row is selected.
  if (MPicture* frame = Picture(kEditorFrame, L"img_area2.png")) {
    frame->SetShowMode(ShowModeFrame, 30);
    m_editorControls.push_back(frame);
  }
  if (MPicture* divider = Picture(kEditorBack, L"img_area_content.png")) {
    divider->SetShowMode(ShowModeStretch, 0);
    m_editorControls.push_back(divider);
  }
  if (MPicture* rule = Picture(kEditorCaption, L"img_area_caption.png")) {
    rule->SetShowMode(ShowModeStretch, 0);
    m_editorControls.push_back(rule);
  }
  if (MText* kind = Text(kKindCaption, 391, 13, kGrey)) m_editorControls.push_back(kind);
  // The kind selector is refilled for each row by OnRowSelected, with data 1 for a button, 2 for a
  // key and 3 for a delay.
  m_kindSelector =
      static_cast<MComboBox*>(Keep(m_container.CreateControl(L"MComboBox", kKindSelector, CRect(), nullptr, 1, 1)));
  if (m_kindSelector != nullptr) {
    m_kindSelector->SetFontWidth(13);
    m_editorControls.push_back(m_kindSelector);
    m_allControls.push_back(m_kindSelector);
  }
  if (MText* value = Text(kValueCaption, 392, 13, kGrey)) m_editorControls.push_back(value);
  // The value field and the button selector share one rectangle; whenever the editor is shown,
  // OnRowSelected or OnKindChosen leaves only one of them visible.
  m_valueField = static_cast<MEdit*>(Keep(m_container.CreateControl(L"MEdit", kValueField, CRect(), L"", 1, 1)));
  if (m_valueField != nullptr) {
    m_valueField->SetImage(L"img_edit.png", 4);
    m_valueField->SetFontWidth(14);
    m_valueField->SetAlignment(DT_CENTER, DT_VCENTER);
    m_editorControls.push_back(m_valueField);
    m_allControls.push_back(m_valueField);
  }
  // Item data are the button numbers that FindButton knows, so a choice maps straight to a name
  // and a mask.
  m_buttonSelector =
      static_cast<MComboBox*>(Keep(m_container.CreateControl(L"MComboBox", kButtonSelector, CRect(), nullptr, 1, 1)));
  if (m_buttonSelector != nullptr) {
    m_buttonSelector->SetFontWidth(13);
    for (const auto& [data, text] : kButtonItems) m_buttonSelector->AddItem(T(text).c_str(), data);
    m_editorControls.push_back(m_buttonSelector);
    m_allControls.push_back(m_buttonSelector);
  }

  // The record button is left out of m_allControls, so it stays enabled while recording and can
  // stop the recording.
  m_record = static_cast<CIconButton*>(
      Keep(m_container.CreateControl(L"CIconButton", kRecord, CRect(), T(358).c_str(), 1, 1)));
  if (m_record != nullptr) {
    m_record->SetImage(L"img_button.png", 4);
    m_record->SetIconImage(L"icon\\icon_rec.png", 4);
    m_record->SetFontWidth(14);
  }
  Text(kDelayCaption, 360, 14, kWhite);
  // The three delay radios map to delay_type 0, 1 and 2 in ShowMacro, SaveMacroSettings and
  // StartRecording.
  m_delayRadios[0] = Radio(kDelayNone, 361, L"IDC_MACRO_STC_DELAYSET");
  m_delayRadios[1] = Radio(kDelayRecorded, 362, L"IDC_MACRO_STC_DELAYSET");
  m_delayRadios[2] = Radio(kDelayFixed, 363, L"IDC_MACRO_STC_DELAYSET");
  // A new page starts with the recorded-delay radio checked until ShowMacro loads a macro's own
  // choice.
  if (m_delayRadios[1] != nullptr) m_delayRadios[1]->SetCheck(1);
  Keep(m_container.CreateArea(L"CArea", kDelayFrame, CRect(), nullptr, 1, 1));
  m_delayField = static_cast<MEdit*>(Keep(m_container.CreateControl(L"MEdit", kDelayField, CRect(), L"", 1, 0)));
  if (m_delayField != nullptr) {
    m_delayField->SetImage(L"img_edit.png", 4);
    m_delayField->SetFontWidth(14);
    m_delayField->SetAlignment(DT_CENTER, DT_VCENTER);
    // Limited to five digits to hold the clamp range of 1 to 10000.
    m_delayField->SetNumberOnly(1);
    m_delayField->SetLimitText(5);
    m_delayField->SetEditText(L"10");
    m_allControls.push_back(m_delayField);
  }
  // The unit label is not in m_allControls, so recording leaves it enabled.
  if (auto* unit = static_cast<MText*>(Keep(m_container.CreateArea(L"MText", kDelayUnit, CRect(), L"ms", 1, 1)))) {
    unit->SetFontWidth(14);
    unit->SetTextColor(Color(kGrey));
    unit->SetAlignment(DT_LEFT, DT_VCENTER);
  }
  Text(kPlayCaption, 364, 14, kWhite);
  // The radios run play_type 1, 2 and 0 from the top; ShowMacro and SaveMacroSettings convert
  // between the two orders.
  m_playRadios[0] = Radio(kPlayHeld, 365, L"IDC_MACRO_RADIO_LOOP1");
  m_playRadios[1] = Radio(kPlayToggle, 366, L"IDC_MACRO_RADIO_LOOP1");
  m_playRadios[2] = Radio(kPlayTimes, 367, L"IDC_MACRO_RADIO_LOOP1");
  if (m_playRadios[2] != nullptr) m_playRadios[2]->SetCheck(1);
  m_playTimesField =
      static_cast<MEdit*>(Keep(m_container.CreateControl(L"MEdit", kPlayTimesField, CRect(), L"", 1, 1)));
  if (m_playTimesField != nullptr) {
    m_playTimesField->SetImage(L"img_edit.png", 4);
    m_playTimesField->SetFontWidth(14);
    m_playTimesField->SetAlignment(DT_CENTER, DT_VCENTER);
    m_playTimesField->SetNumberOnly(1);
    // Three digits hold the largest repeat count that ClampPlayTimesField allows, 999.
    m_playTimesField->SetLimitText(3);
    m_playTimesField->SetEditText(L"1");
    m_allControls.push_back(m_playTimesField);
  }
  // The editor stays hidden until a row is selected.
  SetEditorVisible(false);
}

void MacroPage::Layout(CRect rect, float scale) {
  // Rounds to the nearest pixel: at scale 1.5 an edge of 315 gives 472.5 plus 0.5, which truncates
  // to 473.
  const auto s = [scale](int v) { return int(float(v) * scale + 0.5f); };
  for (const Place& p : kPlaces) {
    if (MControl* control = Control(p.id)) {
      control->SetRect(
          CRect(rect.left + s(p.left), rect.top + s(p.top), rect.left + s(p.right), rect.top + s(p.bottom)));
    }
  }
  // The lists draw their rows themselves, so they also need the scale, not just their rectangle.
  if (m_macroList != nullptr) m_macroList->SetScaleValue(scale);
  if (m_records != nullptr) m_records->SetScaleValue(scale);
  if (m_record != nullptr) {
    // The icon sits left of the centred title.
    const CRect r = m_record->GetRect();
    const int w = r.Width(), h = r.Height();
    // The icon takes a 20-unit slot ending 66 units left of the centre: at scale 1 and a width of
    // 290, it spans x from 59 to 79.
    m_record->SetTextRect(CRect(0, 0, w, h), CRect(w / 2 - s(86), 0, w / 2 - s(66), h));
  }
}

MControl* MacroPage::Control(UINT id) const {
  // A linear search that returns the first control with the id, or null when none was created.
  for (MControl* c : m_placed) {
    if (c->GetControlID() == id) return c;
  }
  return nullptr;
}

// Every created control passes through here; a null result from the container is returned but not
// recorded.
MControl* MacroPage::Keep(MControl* control) {
  if (control != nullptr) m_placed.push_back(control);
  return control;
}

void MacroPage::RefreshTexts() {
  for (const Caption& c : kCaptions) {
    // dynamic_cast skips controls without a title font instead of failing on them.
    if (auto* control = dynamic_cast<MControlFont*>(Control(c.id))) control->SetTitle(T(c.text).c_str());
  }
  // The record button's title follows the recorder state, not the caption table.
  if (m_record != nullptr) m_record->SetTitle(T(m_recording ? 359 : 358).c_str());
  // What screen readers say for the lists, the picture buttons and the fields.
  const std::pair<MControl*, int> names[] = {
      {m_macroList, 350}, {m_records, 352}, {Control(kMoveUp), 401}, {Control(kMoveDown), 402},
      {m_delayField, 363}, {m_playTimesField, 367},
  };
  for (const auto& [control, text] : names) {
    if (control != nullptr) control->SetAccessibleName(T(text));
  }
  // Both delete buttons say "Delete": readers hear which list each empties.
  for (const auto& [id, list] : {std::pair{kDeleteMacro, 350}, std::pair{kDeleteEvent, 352}}) {
    // The accessible name combines a word from the page parts with the list's own caption.
    if (MControl* button = Control(id)) button->SetAccessibleName(page::TextWith(page::kTextDeleteFromName, T(list)), true);
  }
  // The editor's kind item comes from the language as well.
  if (m_kindSelector != nullptr && m_kindSelector->IsVisible()) OnRowSelected();
  if (m_buttonSelector != nullptr) {
    // Items are matched by their data, not their position, so a changed order in kButtonItems does
    // not mix up the texts.
    for (int i = 0; i < m_buttonSelector->GetItemCount(); ++i) {
      for (const auto& [data, text] : kButtonItems) {
        if (m_buttonSelector->GetItemData(i) == data) m_buttonSelector->SetItemText(i, T(text));
      }
    }
  }
  // Macro names carry the default words of the language they were made in.
  if (m_macroList != nullptr) {
    // Names are re-rendered from the stored names, since the shown names have already been
    // replaced by DisplayName.
    std::vector<MacroRecord> macros;
    m_dlg.Store().ListMacros(macros);
    for (const MacroRecord& m : macros) {
      const int row = m_macroList->FindItemData(m.macro_id);
      if (row >= 0) m_macroList->ModifyItemString(row, DisplayName(m.name).c_str());
    }
  }
}

// Each model keeps its own database, and with it its own macros.
void MacroPage::OnModelShown() { Refresh(); }

// Leaving the page stops a recording at the current time, so no listener outlives the visible
// page.
void MacroPage::OnShow(bool shown) {
  if (!shown && m_recording) StopRecording(Now());
}

void MacroPage::SetEditorVisible(bool visible) {
  // Shows both the value field and the button selector; callers that show the editor then hide one
  // of them.
  for (MControl* c : m_editorControls) c->SetVisible(visible ? 1 : 0);
}

void MacroPage::EnableForRecording(bool enabled) {
  const int on = enabled ? 1 : 0;
  // With recording on, every control in m_allControls is disabled, and so are the window's tabs
  // and profile button, so the page and the profile cannot change during a recording.
  for (MControl* c : m_allControls) c->SetEnabled(on);
  // The fields follow their radios again afterwards.
  if (enabled) {
    // The delay field is enabled again only while the fixed radio (index 2) is checked, and the
    // times field only while the times radio is.
    if (m_delayField != nullptr) m_delayField->SetEnabled(m_delayRadios[2] && m_delayRadios[2]->GetCheck());
    if (m_playTimesField != nullptr) m_playTimesField->SetEnabled(m_playRadios[2] && m_playRadios[2]->GetCheck());
  }
  if (MTabCtrl* tabs = m_dlg.GetTabs()) tabs->SetEnabled(on);
  if (MControl* profile = m_dlg.GetProfileButton()) profile->SetEnabled(on);
}

// --- 2. Notifications and menus ---------------------------------------------------------------

bool MacroPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  // Every id listed here is reported as handled, whatever the code; other ids return false so
  // other handlers see them.
  switch (id) {
    case kMacroList:
      // A plain click loads the clicked macro's settings and rows.
      if (code == CN_CLICK) ShowMacro(SelectedMacro());
      if (code == CN_SUBCLICK && m_macroList != nullptr) {
        ShowMacro(SelectedMacro());
        // The menu drops from the edit icon of the selected row, two pixels below it, converted
        // from container to window to screen coordinates.
        const CRect icon = m_container.ContentToWindow(m_macroList->GetEditRect(m_macroList->GetCurSel()));
        POINT at{icon.left, icon.bottom + 2};
        platform::ClientToScreen(m_dlg.GetSafeHwnd(), &at);
        ShowMenu(CPoint(at.x, at.y), DeviceMainDlg::kMacroMenu, 150, {{kMenuImportMacro, 26}, {kMenuExportMacro, 27}, {kMenuExportAll, kTextExportAll}});
      }
      if (code == CN_EDITEND && m_macroList != nullptr) {
        // For CN_EDITEND the row that was edited comes in lParam.
        const int row = int(lParam);
        RenameMacro(int(m_macroList->GetItemData(row)), m_macroList->GetItemText(row));
      }
      return true;
    case kRecordList:
      if (code == CN_CLICK) OnRowSelected();
      if (code == CN_EDITEND) EditDelayInPlace(int(lParam));
      if (code == CN_SUBCLICK) {
        // The row is selected first, so the move commands act on the row under the menu.
        OnRowSelected();
        POINT at{};
        platform::GetCursorPos(&at);
        // The menu opens 125 pixels left of the cursor, within the 120-pixel menu width.
        ShowMenu(CPoint(at.x - 125, at.y + 2), DeviceMainDlg::kRecordMenu, 120,
                 {{kRecordTop, 400}, {kRecordUp, 401}, {kRecordDown, 402}, {kRecordBottom, 403}});
      }
      return true;
    case kNewMacro:
      if (code == CN_CLICK) NewMacro();
      return true;
    case kDeleteMacro:
      if (code == CN_CLICK) DeleteMacro();
      return true;
    case kInsert:
      if (code == CN_CLICK) OpenInsertMenu();
      return true;
    case kDeleteEvent:
      // Needs a selected row; without one, the click does nothing.
      if (code == CN_CLICK && m_records != nullptr && m_records->GetCurSel() >= 0) {
        m_records->DeleteItem(m_records->GetCurSel());
        // The editor showed the row just deleted.
        SetEditorVisible(false);
        // The list is written back whole, so the store loses the deleted row.
        SaveEvents();
      }
      return true;
    case kClearEvents:
      // Only the answer 1 of the yes/no box clears the rows; clearing goes through
      // RunRecordCommand, which also hides the editor and saves.
      if (code == CN_CLICK && m_dlg.Message(T(709).c_str(), T(404).c_str(), 4) == 1) RunRecordCommand(kRecordClear);
      return true;
    case kRecord:
      if (code == CN_CLICK) ToggleRecording();
      return true;
    case kDelayNone:
    case kDelayRecorded:
    case kDelayFixed:
      if (code == CN_CLICK) {
        if (m_delayField != nullptr) {
          // Choosing fixed resets the field to 10 ms before it is enabled; the other two radios
          // only disable it.
          if (id == kDelayFixed) m_delayField->SetEditText(L"10");
          m_delayField->SetEnabled(id == kDelayFixed ? 1 : 0);
        }
        SaveMacroSettings();
      }
      return true;
    case kDelayField:
      if (code == CN_EDITEND) {
        // The field is clamped before the save, so the store never holds a value outside 1 to
        // 10000.
        ClampDelayField();
        SaveMacroSettings();
      }
      return true;
    case kPlayHeld:
    case kPlayToggle:
    case kPlayTimes:
      if (code == CN_CLICK) {
        if (m_playTimesField != nullptr) {
          // Choosing the times radio resets the field to 1; the held and toggle radios only
          // disable it.
          if (id == kPlayTimes) m_playTimesField->SetEditText(L"1");
          m_playTimesField->SetEnabled(id == kPlayTimes ? 1 : 0);
        }
        SaveMacroSettings();
      }
      return true;
    case kPlayTimesField:
      if (code == CN_EDITEND) {
        ClampPlayTimesField();
        SaveMacroSettings();
      }
      return true;
    case kKindSelector:
      if (code == CN_CLICK) OnKindChosen();
      return true;
    case kValueField:
      // Key capture begins when editing begins and is taken over at edit end.
      if (code == CN_EDITBEGIN) OnValueEditBegin();
      if (code == CN_EDITEND) OnValueEditEnd();
      return true;
    case kButtonSelector:
      if (code == CN_CLICK) OnButtonChosen();
      return true;
    case kMoveUp:
      if (code == CN_CLICK) MoveUp();
      return true;
    case kMoveDown:
      if (code == CN_CLICK) MoveDown();
      return true;
    default:
      return false;
  }
}

bool MacroPage::OnWindowMessage(UINT msg, WPARAM, LPARAM lParam) {
  // Each menu was created with one of these message ids, and the chosen command id arrives in
  // lParam.
  switch (msg) {
    case DeviceMainDlg::kMacroMenu:
      RunMacroCommand(int(lParam));
      return true;
    case DeviceMainDlg::kInsertMenu:
      InsertEvent(int(lParam));
      return true;
    case DeviceMainDlg::kRecordMenu:
      RunRecordCommand(int(lParam));
      return true;
    default:
      return false;
  }
}

void MacroPage::ShowMenu(CPoint screen, UINT message, int width, const std::vector<std::pair<int, int>>& items) {
  // Assigning a new menu destroys the one shown before, so only one menu exists at a time.
  m_menu = std::make_unique<MenuWnd>(&m_dlg);
  m_menu->SetItemFont(L"Open Sans", 14, 0);
  m_menu->LoadBKImage(L"img_menu_bkg.png");
  m_menu->SetBackMode(BackModeFrame, 6);
  m_menu->SetItemBkImage(L"img_menu_item.png");
  m_menu->SetItemIndent(10);
  // If the window cannot be made, the pointer is cleared so later code sees no menu.
  if (!m_menu->Create(m_dlg.GetSafeHwnd(), screen, message, width)) {
    m_menu.reset();
    return;
  }
  // Each item posts its command id with the message id given to Create.
  for (const auto& [command, text] : items) m_menu->AddMenu(T(text).c_str(), UINT(command));
  m_menu->ShowWindow(SW_SHOW);
}

void MacroPage::OpenInsertMenu() {
  if (m_records == nullptr) return;
  // Refuses before the menu opens when the list is already at kRowLimit; InsertEvent checks again
  // with the number of rows it would add.
  if (m_records->GetItemCount() >= kRowLimit) {
    m_dlg.Message(T(386).c_str(), T(368).c_str(), 0);
    return;
  }
  const CRect button = Control(kInsert) != nullptr ? Control(kInsert)->GetRect() : CRect();
  // The menu opens 140 pixels above the Insert button's top edge, in window coordinates turned
  // into screen coordinates.
  POINT at{button.left, button.top - 140};
  platform::ClientToScreen(m_dlg.GetSafeHwnd(), &at);
  ShowMenu(CPoint(at.x, at.y), DeviceMainDlg::kInsertMenu, 170,
           {{kInsertLeft, 415}, {kInsertMiddle, 416}, {kInsertRight, 417}, {kInsertKey, 397}, {kInsertDelay, 398}});
}

// --- 3. Macros ----------------------------------------------------------------------------------------

std::wstring MacroPage::DisplayName(const std::wstring& stored) {
  // Two stored prefixes are replaced by the current language's word for a new macro: "Custom 3"
  // shows as that word followed by " 3".
  std::wstring name = stored;
  for (const std::wstring word : {L"Custom", L"自定义"}) {
    if (name.compare(0, word.size(), word) == 0) {
      name = T(351) + name.substr(word.size());
      break;
    }
  }
  // The first copy word found cuts the name there and puts the localised copy word after a space;
  // any text after the copy word is dropped.
  for (const std::wstring word : {L"Copy", L"复制"}) {
    const std::size_t at = name.find(word);
    if (at != std::wstring::npos) {
      name = name.substr(0, at) + L" " + T(31);
      break;
    }
  }
  return name;
}

void MacroPage::RefreshMacroPage() { Refresh(); }

// Rebuilds both lists from the store and selects the first macro, or none when there are no
// macros.
void MacroPage::Refresh() {
  if (m_macroList == nullptr || m_records == nullptr) return;
  // A recording in progress is stopped and saved to the macro shown, before the lists are cleared.
  if (m_recording) StopRecording(Now());
  m_macroList->DeleteAllItems();
  m_records->DeleteAllItems();
  std::vector<MacroRecord> macros;
  m_dlg.Store().ListMacros(macros);
  for (const MacroRecord& m : macros) m_macroList->AddString(DisplayName(m.name).c_str(), m.macro_id, -1);
  m_macroList->SetCurSel(macros.empty() ? -1 : 0);
  ShowMacro(SelectedMacro());
}

int MacroPage::SelectedMacro() const {
  // Returns 0 when nothing is selected; callers treat an id of 0 or less as no macro.
  if (m_macroList == nullptr || m_macroList->GetCurSel() < 0) return 0;
  return int(m_macroList->GetItemData(m_macroList->GetCurSel()));
}

void MacroPage::ShowMacro(int macroId) {
  if (m_records == nullptr) return;
  // Everything is cleared first, so an unknown or missing id leaves an empty page with both number
  // fields disabled.
  SetEditorVisible(false);
  m_records->DeleteAllItems();
  if (m_delayField != nullptr) m_delayField->SetEnabled(0);
  if (m_playTimesField != nullptr) m_playTimesField->SetEnabled(0);
  MacroRecord macro;
  if (macroId <= 0 || !m_dlg.Store().GetMacro(macroId, macro)) return;
  // Out-of-range delay types are clamped: -1 shows as none, 5 as fixed.
  const int delay = std::clamp(macro.delay_type, 0, 2);
  for (int i = 0; i < 3; ++i) {
    if (m_delayRadios[i] != nullptr && i == delay) m_delayRadios[i]->SetCheck(1);
  }
  if (delay == 2 && m_delayField != nullptr) {
    m_delayField->SetEnabled(1);
    m_delayField->SetEditText(std::to_wstring(macro.delay_time).c_str());
  }
  // The radios run 1, 2, 0 from the top.
  const int playRadio = macro.play_type == 1 ? 0 : macro.play_type == 2 ? 1 : 2;
  if (m_playRadios[playRadio] != nullptr) m_playRadios[playRadio]->SetCheck(1);
  if (playRadio == 2 && m_playTimesField != nullptr) {
    m_playTimesField->SetEnabled(1);
    m_playTimesField->SetEditText(std::to_wstring(macro.play_times).c_str());
  }
  std::vector<MacroEvent> events;
  m_dlg.Store().ListMacroEvents(macroId, events);
  // A stored event's delay_time becomes the row's stamp and its value becomes the row's key;
  // SaveEvents writes the same fields back in that order.
  for (const MacroEvent& e : events) m_records->AddString(e.desc, e.type, e.value, e.delay_time);
}

void MacroPage::NewMacro() {
  if (m_macroList == nullptr) return;
  // The number is one past the current count: with two macros the new one is named with 3.
  const std::wstring name = T(351) + L" " + std::to_wstring(m_macroList->GetItemCount() + 1);
  const int id = m_dlg.Store().AddMacro(name);
  // A failed add (id 0 or less) leaves the list as it was.
  if (id <= 0) return;
  m_macroList->AddString(DisplayName(name).c_str(), id, -1);
  m_macroList->SetCurSel(m_macroList->GetItemCount() - 1);
  ShowMacro(id);
  // The key page lists macros as button functions, so it is refreshed after any add.
  m_dlg.RefreshKeyPage();
}

void MacroPage::DeleteMacro() {
  if (m_macroList == nullptr) return;
  const int row = m_macroList->GetCurSel();
  const int id = SelectedMacro();
  if (row < 0 || id <= 0) return;
  // The buttons that play the macro, in every profile: deleting it gives
  // them back their default function (a deleted macro must not keep
  // playing), so the user is asked first and told how many there are.
  SettingsStore& store = m_dlg.Store();
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  // The current profile is included even when the store does not list it; the set drops any
  // duplicate profile id.
  std::set<int> profileIds{m_dlg.GetCurrentProfile()};
  for (const ProfileRecord& profile : profiles) profileIds.insert(profile.profile);
  std::vector<KeyRecord> users;
  for (int profile : profileIds) {
    std::vector<KeyRecord> keys;
    store.ListKeyRecords(profile, keys);
    for (const KeyRecord& k : keys) {
      if (k.macro_type == 4 && k.macro_value == id) users.push_back(k);
    }
  }
  // The two question texts differ when the macro has users, and a %d in the text is replaced by
  // the count of buttons.
  std::wstring question = users.empty() ? T(707) : T(708);
  const size_t at = question.find(L"%d");
  if (at != std::wstring::npos) question.replace(at, 2, std::to_wstring(users.size()));
  // Stops unless the answer is 1, before anything is changed.
  if (m_dlg.Message(question.c_str(), T(30).c_str(), 4) != 1) return;
  bool currentChanged = false;
  for (KeyRecord k : users) {
    // Each key record that plays the macro gets type 1 and zero values.
    k.macro_type = 1;
    k.macro_value = 0;
    k.macro_value2 = 0;
    store.SaveKeyRecord(k);  // a record without values restores the default
    currentChanged = currentChanged || k.profile == m_dlg.GetCurrentProfile();
  }
  // A failed delete stops the method after the key records were already reset, with the list
  // unchanged.
  if (!store.DeleteMacro(id)) return;
  m_macroList->DeleteItem(row);
  const int count = m_macroList->GetItemCount();
  // The selection moves to the row above the deleted one, or stays at row 0: deleting row 2 of 3
  // selects row 1, and deleting row 0 selects the new row 0.
  m_macroList->SetCurSel(count == 0 ? -1 : std::max(0, row - 1));
  // The list shows the macro now selected, so that an edit that follows is
  // saved to the macro it shows.
  ShowMacro(SelectedMacro());
  m_dlg.RefreshKeyPage();
  // Only a change in the current profile needs the button functions sent to the mouse again.
  if (currentChanged) {
    m_dlg.AppendJob(DeviceWorker::kJobButtonFunctions);
    m_dlg.ShowSaveWait();
  }
}

void MacroPage::RenameMacro(int macroId, const std::wstring& name) {
  // An empty name is ignored, and the store keeps the old one.
  if (macroId <= 0 || name.empty()) return;
  SettingsStore& store = m_dlg.Store();
  if (!store.RenameMacro(macroId, name)) return;
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  for (const ProfileRecord& p : profiles) {
    std::vector<KeyRecord> keys;
    store.ListKeyRecords(p.profile, keys);
    for (const KeyRecord& k : keys) {
      // Each button that plays the macro in a listed profile gets its description renamed, so the
      // key page shows the new name.
      if (k.macro_type == kMacroFunction && k.macro_value == macroId)
        store.SetKeyMacroDesc(p.profile, k.key_code, name);
    }
  }
  m_dlg.RefreshKeyPage();
}

int MacroPage::FieldNumber(MEdit* field, const wchar_t* ifEmpty) {
  // An empty field is filled with the given default first, so the shown text and the returned
  // number agree.
  if (field == nullptr) return ToInt(ifEmpty);
  if (field->GetEditText().empty()) field->SetEditText(ifEmpty);
  return ToInt(field->GetEditText());
}

int MacroPage::ClampDelayField() {
  if (m_delayField == nullptr) return 10;
  const int typed = ToInt(m_delayField->GetEditText());
  // For example, "0" or non-numeric text gives 1, and "20000" gives 10000.
  const int n = std::clamp(typed, 1, 10000);
  // The field is also rewritten when the number matches but the text differs, so "007" becomes
  // "7".
  if (n != typed || m_delayField->GetEditText() != std::to_wstring(n))
    m_delayField->SetEditText(std::to_wstring(n).c_str());
  m_delayField->SetTooltip(std::to_wstring(n).c_str());
  return n;
}

int MacroPage::ClampPlayTimesField() {
  if (m_playTimesField == nullptr) return 1;
  // Device types below 201 allow up to 999 repeats; the others allow 255.
  const int most = m_dlg.GetCurrentDeviceType() < 201 ? 999 : 255;
  const int typed = ToInt(m_playTimesField->GetEditText());
  const int n = std::clamp(typed, 1, most);
  if (n != typed || m_playTimesField->GetEditText() != std::to_wstring(n)) {
    m_playTimesField->SetEditText(std::to_wstring(n).c_str());
  }
  return n;
}

void MacroPage::SaveMacroSettings() {
  MacroRecord macro;
  const int id = SelectedMacro();
  if (id <= 0 || !m_dlg.Store().GetMacro(id, macro)) return;
  // A copy from before the edit tells whether the playback part changed.
  const MacroRecord before = macro;
  // The delay type follows the radios: none gives 0, fixed gives 2, and anything else gives 1;
  // delay_time is read only for the fixed type and otherwise keeps its stored value.
  macro.delay_type = 1;
  if (m_delayRadios[0] != nullptr && m_delayRadios[0]->GetCheck()) macro.delay_type = 0;
  if (m_delayRadios[2] != nullptr && m_delayRadios[2]->GetCheck()) {
    macro.delay_type = 2;
    macro.delay_time = FieldNumber(m_delayField, L"10");
  }
  macro.play_type = 0;
  if (m_playRadios[0] != nullptr && m_playRadios[0]->GetCheck()) macro.play_type = 1;
  if (m_playRadios[1] != nullptr && m_playRadios[1]->GetCheck()) macro.play_type = 2;
  if (macro.play_type == 0) macro.play_times = FieldNumber(m_playTimesField, L"1");
  // Only a change to play type or repeat count resends the macro; delay changes are only stored.
  const bool played = macro.play_type != before.play_type || macro.play_times != before.play_times;
  if (m_dlg.Store().UpdateMacro(macro) && played) ResendIfAssigned(id);
}

void MacroPage::RunMacroCommand(int command) {
  // single covers the one-macro items; import covers both import items. Any other command returns
  // at once.
  const bool single = command == kMenuImportMacro || command == kMenuExportMacro;
  const bool import = command == kMenuImportMacro || command == kMenuImportAll;
  if (!single && command != kMenuImportAll && command != kMenuExportAll) return;
  const int id = SelectedMacro();
  std::wstring shown;
  if (m_macroList != nullptr && m_macroList->GetCurSel() >= 0)
    shown = m_macroList->GetItemText(m_macroList->GetCurSel());
  // Exporting one macro needs a selected macro; importing does not.
  if (!import && single && id <= 0) return;
  // The menu that asked goes before the dialog comes.
  if (m_menu != nullptr) m_menu->ShowWindow(SW_HIDE);
  platform::FileDialogRequest request;
  request.filter = {L"Macro (*.xml)", L"*.xml"};
  request.title = T(import ? 26 : 27);
  // The suggested name is the shown macro name for a single export, or the caption text for all
  // macros, with ".xml" added.
  request.suggestedName = (single ? shown : T(350)) + L".xml";
  // The id and shown name are captured now, so the export writes the macro that was selected when
  // the menu was used, even if the selection changes before the dialog ends.
  m_dlg.FileDialogs().Start(!import, request, [this, import, single, id, shown](const std::filesystem::path& path) {
    if (import) {
      ImportMacroFile(path);
    } else {
      ExportMacroFile(path, single ? id : 0, shown);
    }
  });
}

void MacroPage::ImportMacroFile(const std::filesystem::path& path) {
  // Either layout is taken, whichever menu item asked.
  ExchangeImporter importer(m_dlg.Store());
  // ImportMacros returns ok, an error text, and the macros it added.
  const MacroImportResult result = importer.ImportMacros(path);
  if (!result.ok) {
    // A refusal says why, in the window and the log; nothing was changed.
    shell::Log("macro import of %s refused: %s", path.c_str(), result.error.c_str());
    m_dlg.TellFileRefused(path, result.error, false);
    return;
  }
  // Refresh reloads both lists, since the import may have added several macros.
  Refresh();
  // The last imported macro is the one to look at.
  if (!result.added.empty() && m_macroList != nullptr) {
    // The last added macro is selected only if its row is found in the reloaded list.
    const int row = m_macroList->FindItemData(result.added.back().macro_id);
    if (row >= 0) {
      m_macroList->SetCurSel(row);
      ShowMacro(result.added.back().macro_id);
    }
  }
  m_dlg.RefreshKeyPage();
}

void MacroPage::ExportMacroFile(const std::filesystem::path& path, int id, const std::wstring& shown) {
  ExchangeWriter writer(m_dlg.Store());
  std::string why;
  // An id above 0 exports that macro under the shown name; 0 exports every macro.
  const bool written = id > 0 ? writer.ExportMacro(id, shown, path, &why) : writer.ExportAllMacros(path, &why);
  if (written) return;
  shell::Log("macro export to %s failed: %s", path.c_str(), why.c_str());
  m_dlg.TellFileRefused(path, why, true);
}

// --- 4. Events ------------------------------------------------------------------------------------------

std::wstring MacroPage::DelayText(int ms) { return std::to_wstring(ms) + L" ms"; }

std::wstring MacroPage::EventText(int type, const std::wstring& name) {
  // Types 2 and 4 are presses and get a down arrow; 6 and 7 get no arrow; every other type,
  // releases included, gets an up arrow. StripArrow removes the arrow again.
  if (type == 2 || type == 4) return L"↓  " + name;
  if (type == 6 || type == 7) return name;
  return L"↑  " + name;
}

const MacroPage::ButtonName* MacroPage::FindButton(int data) {
  // Each entry holds the selector data, the shown name and the mask stored as the row's key: for
  // example, data 3 is "RB" with mask 2.
  static constexpr ButtonName kButtons[] = {
      {1, L"LB", 1}, {2, L"MB", 4}, {3, L"RB", 2}, {5, L"Forward", 16}, {6, L"Backward", 8},
  };
  for (const ButtonName& b : kButtons) {
    if (b.data == data) return &b;
  }
  return nullptr;
}

// A tick source set in m_ticks replaces the system tick count; the 64-bit count is cut to 32 bits
// and wraps.
std::uint32_t MacroPage::Now() const { return m_ticks ? m_ticks() : std::uint32_t(platform::GetTickCount64()); }

void MacroPage::SaveEvents() {
  const int id = SelectedMacro();
  if (id <= 0 || m_records == nullptr) return;
  std::vector<MacroEvent> events;
  int index = 0;
  // Rows are saved in their list order, with record_index counting from 0.
  for (const RecordItem& item : m_records->GetRecordItems()) {
    MacroEvent e;
    e.macro_id = id;
    e.type = item.type;
    e.record_index = index++;
    e.value = item.key;
    // The row's stamp is stored in delay_time; a delay row's milliseconds are in its key, stored
    // as value.
    e.delay_time = item.value;
    e.desc = item.text;
    events.push_back(std::move(e));
  }
  std::vector<MacroEvent> before;
  m_dlg.Store().ListMacroEvents(id, before);
  // record_index is left out of the comparison, but a move still counts as changed because the
  // compared fields differ position by position.
  const auto same = [](const MacroEvent& a, const MacroEvent& b) {
    return a.type == b.type && a.value == b.value && a.delay_time == b.delay_time && a.desc == b.desc;
  };
  // std::equal is reached only when both sizes match, so it never reads past the end of events.
  const bool changed = before.size() != events.size() || !std::equal(before.begin(), before.end(), events.begin(), same);
  if (m_dlg.Store().SaveMacroEvents(id, events) && changed) ResendIfAssigned(id);
}

// A macro the mouse plays from a button of the current profile is sent
// again when it changes, or the mouse would keep playing the old one: the
// one button's macro ahead of the key table (job 6), or the whole profile
// when several buttons play it.
void MacroPage::ResendIfAssigned(int macroId) {
  // Only the current profile's buttons count, since only that profile is on the mouse.
  std::vector<KeyRecord> keys;
  m_dlg.Store().ListKeyRecords(m_dlg.GetCurrentProfile(), keys);
  std::vector<int> buttons;
  for (const KeyRecord& k : keys) {
    if (k.macro_type == 4 && k.macro_value == macroId) buttons.push_back(k.key_code);
  }
  if (buttons.empty()) return;
  if (buttons.size() == 1) {
    // The one button's key code is set as the pending macro before the button-function job is
    // queued.
    m_dlg.Worker().Sequences().SetPendingMacro(buttons.front());
    m_dlg.AppendJob(DeviceWorker::kJobButtonFunctions);
  } else {
    m_dlg.AppendJob(DeviceWorker::kJobWriteProfile);
  }
  m_dlg.ShowSaveWait();
}

int MacroPage::FreeStamps(int wanted, int count) const {
  // The set of stamps in use by the rows, a delay row's included.
  std::set<int> used;
  if (m_records != nullptr) {
    for (const RecordItem& item : m_records->GetRecordItems()) used.insert(item.value);
  }
  // A block of count stamps starting at first is free when none of them is in use; unsigned
  // addition lets the block wrap past INT_MAX.
  const auto fits = [&](int first) {
    for (int i = 0; i < count; ++i) {
      if (used.count(int(unsigned(first) + unsigned(i))) != 0) return false;
    }
    return true;
  };
  // For example, used {100, 101}, wanted 100 and count 3: 100 is taken, so the search starts at
  // 102 and returns 102 for 102 to 104. An empty set always fits, so the largest stamp is read
  // only from a non-empty set.
  if (fits(wanted)) return wanted;
  // Above every stamp in use, stamps are free; wrap like the tick count.
  int first = int(unsigned(*used.rbegin()) + 1u);
  while (!fits(first)) first = int(unsigned(first) + 1u);
  return first;
}

void MacroPage::InsertEvent(int command) {
  if (m_records == nullptr) return;
  const ButtonName* button = nullptr;
  // The default is a mouse button: press type 4, release type 5, four rows of press, delay,
  // release and delay.
  int rows = 4, pressType = 4, releaseType = 5, code = 0;
  std::wstring name;
  switch (command) {
    case kInsertLeft:
      button = FindButton(1);
      break;
    case kInsertMiddle:
      button = FindButton(2);
      break;
    case kInsertRight:
      button = FindButton(3);
      break;
    case kInsertKey:
      pressType = 2, releaseType = 3;
      break;
    case kInsertDelay:
      rows = 1;
      break;
    // Commands not on the insert menu add nothing.
    default:
      return;
  }
  // The limit is checked with the rows this insert adds: with kRowLimit 100, 97 rows and a button
  // insert of 4 are refused.
  if (m_records->GetItemCount() + rows > kRowLimit) {
    m_dlg.Message(T(386).c_str(), T(368).c_str(), 0);
    return;
  }
  if (button != nullptr) {
    name = button->name;
    code = button->mask;
  }
  if (command == kInsertKey) {
    int captured = 0;
    std::wstring capturedName;
    // A key dialog set in m_keyDialog is used instead of RecordEditDlg; either one fills the
    // captured code and name.
    const bool confirmed = m_keyDialog ? m_keyDialog(captured, capturedName)
                                       : RecordEditDlg::Run(m_dlg.GetSafeHwnd(), captured, capturedName);
    if (!confirmed || captured == 0 || capturedName.empty()) {
      // A cancelled or empty capture adds no rows but still saves the list.
      SaveEvents();
      return;
    }
    code = captured;
    name = capturedName;
  }
  const int g = m_records->GetSelectEvent();
  // Three stamps are reserved for a button or key: the press and release share t, and the two
  // delays take t+1 and t+2; a single delay takes one.
  const int t = FreeStamps(int(Now()), rows == 1 ? 1 : 3);
  const auto put = [&](int at, const std::wstring& text, int type, int key, int stamp) {
    // With no selected event the rows are appended in order; otherwise they are inserted at the
    // given indexes.
    if (g < 0) {
      m_records->AddString(text, type, key, stamp);
    } else {
      m_records->InsertString(at, text, type, key, stamp);
    }
  };
  if (rows == 1) {
    // A lone delay goes in at the selected index, ahead of the selected row; the four rows go in
    // right after the selected row.
    put(g, DelayText(kInsertedDelay), 1, kInsertedDelay, t);
  } else {
    // Press and release share stamp t, so SetPairKey can later change them together.
    put(g + 1, EventText(pressType, name), pressType, code, t);
    put(g + 2, DelayText(kInsertedDelay), 1, kInsertedDelay, t + 1);
    put(g + 3, EventText(releaseType, name), releaseType, code, t);
    put(g + 4, DelayText(kInsertedDelay), 1, kInsertedDelay, t + 2);
  }
  SaveEvents();
}

void MacroPage::MoveUp() {
  if (m_records == nullptr) return;
  const int sel = m_records->GetCurSel();
  // The top row cannot move up, and without a selection there is nothing to move.
  if (sel <= 0) return;
  m_records->SwapItem(sel, sel - 1);
  m_records->SetCurSel(sel - 1);
  SaveEvents();
}

void MacroPage::MoveDown() {
  if (m_records == nullptr) return;
  const int sel = m_records->GetCurSel();
  // The last row cannot move down.
  if (sel < 0 || sel + 1 >= m_records->GetItemCount()) return;
  m_records->SwapItem(sel, sel + 1);
  m_records->SetCurSel(sel + 1);
  SaveEvents();
}

void MacroPage::RunRecordCommand(int command) {
  if (m_records == nullptr) return;
  const int sel = m_records->GetCurSel();
  switch (command) {
    case kRecordTop:
      // Moving the top row to the top is skipped, but the list is still saved.
      if (sel > 0) m_records->MoveTop(sel);
      break;
    case kRecordUp:
      // Up and down save on their own, so they return here instead of saving twice.
      MoveUp();
      return;
    case kRecordDown:
      MoveDown();
      return;
    case kRecordBottom:
      if (sel >= 0) m_records->MoveBottom(sel);
      break;
    case kRecordClear:
      m_records->DeleteAllItems();
      // Cleared rows leave nothing for the editor to show.
      SetEditorVisible(false);
      break;
    default:
      return;
  }
  SaveEvents();
}

// --- 5. The recorder -------------------------------------------------------------------------------

void MacroPage::ToggleRecording() {
  // Starting needs a selected macro; stopping never does.
  if (!m_recording && SelectedMacro() <= 0) {
    m_dlg.Message(T(387).c_str(), T(358).c_str(), 0);
    return;
  }
  if (m_recording) {
    // Stopping from the button ends the last pause at the button's press, which AddRecordedEvent
    // noted, not at the time the click is handled.
    StopRecording(m_stopPress.value_or(Now()));
  } else {
    StartRecording();
  }
}

void MacroPage::StartRecording() {
  // Any listener from the event editor is dropped before the recorder's is set.
  m_dlg.ClearRawInputListener();
  m_stamp = FreeStamps(int(Now()), 1);
  // One below a free stamp, so the first NextRecordingStamp, which starts one higher, lands on
  // that free stamp.
  m_stamp = int(unsigned(m_stamp) - 1u);
  // Mode 0 records no delays, 1 the measured pauses, and 2 the fixed delay from the field.
  m_recordMode = 1;
  m_fixedDelay = 0;
  if (m_delayRadios[0] != nullptr && m_delayRadios[0]->GetCheck()) m_recordMode = 0;
  if (m_delayRadios[2] != nullptr && m_delayRadios[2]->GetCheck()) {
    m_recordMode = 2;
    m_fixedDelay = FieldNumber(m_delayField, L"10");
  }
  // The first event after the start gets no pause in front of it.
  m_haveLastTime = false;
  m_lastTime = 0;
  m_stopPress.reset();
  m_held.clear();
  m_recording = true;
  // Raw key events go to AddRecordedEvent until StopRecording or another listener replaces this
  // one.
  m_dlg.SetRawInputListener(kRawInputRecord, [this](const RawKeyEvent& e) { AddRecordedEvent(e); });
  if (m_record != nullptr) {
    m_record->SetTitle(T(359).c_str());
    m_record->SetIconImage(L"icon\\icon_stop_rec.png", 4);
  }
  SetEditorVisible(false);
  // Disables the rest of the page, the tabs and the profile button; the record button stays
  // usable.
  EnableForRecording(false);
}

void MacroPage::StopRecording(std::uint32_t time) {
  // Stopping twice does nothing, so every caller can stop without checking first.
  if (!m_recording) return;
  // The listener is dropped before held keys are released, so no new event can come in during the
  // release.
  m_dlg.ClearRawInputListener();
  // Keys still down get their release rows at the stop time, so the macro never leaves a key
  // pressed.
  ReleaseHeld(time);
  // The pause after the last event belongs to the macro as well.
  if (m_recordMode == 1 && m_haveLastTime) {
    // The signed cast turns a stop time before the last event into a negative pause, which the
    // clamp makes 0.
    const std::int32_t since = std::int32_t(time - m_lastTime);
    const int delay = std::clamp(since, 0, kLongestDelay);
    if (delay > 0) AddRow(DelayText(delay), 1, delay);
  } else if (m_recordMode == 2 && m_fixedDelay > 0 && m_records != nullptr && m_records->GetItemCount() > 0) {
    AddRow(DelayText(m_fixedDelay), 1, m_fixedDelay);
  }
  // Cleared before SaveEvents, so a resend it triggers does not come during a recording.
  m_recording = false;
  SaveEvents();
  if (m_record != nullptr) {
    m_record->SetTitle(T(358).c_str());
    m_record->SetIconImage(L"icon\\icon_rec.png", 4);
  }
  EnableForRecording(true);
}

void MacroPage::StopMacroRecording() {
  if (m_recording) StopRecording(Now());
}

void MacroPage::OnWindowActivate(bool active) {
  // Releases are not seen while another window has the keyboard.
  if (!active && m_recording) ReleaseHeld(Now());
}

int MacroPage::NextRecordingStamp() {
  // Each recorded row takes the next free stamp above the last one, skipping stamps held by
  // existing rows.
  m_stamp = FreeStamps(int(unsigned(m_stamp) + 1u), 1);
  return m_stamp;
}

void MacroPage::AddRow(const std::wstring& text, int type, int key) {
  if (m_records != nullptr) m_records->AddString(text, type, key, NextRecordingStamp());
}

void MacroPage::AddDelayBefore(std::uint32_t time) {
  if (m_recordMode == 1) {
    if (m_haveLastTime) {
      // An event queued before the last one (clock steps) counts as no pause.
      const std::int32_t since = std::int32_t(time - m_lastTime);
      const int delay = std::clamp(since, 0, kLongestDelay);
      if (delay > 0) AddRow(DelayText(delay), 1, delay);
    }
    // The time is kept even when no row was added, so the next pause is measured from this event.
    m_haveLastTime = true;
    m_lastTime = time;
  } else if (m_recordMode == 2) {
    // A fixed delay goes before every event except the first one recorded in the list.
    if (m_fixedDelay > 0 && m_records != nullptr && m_records->GetEventCount() > 0) {
      AddRow(DelayText(m_fixedDelay), 1, m_fixedDelay);
    }
  }
}

bool MacroPage::CursorOnRecordButton() const {
  if (m_record == nullptr) return false;
  POINT pt{};
  // The cursor is turned into window coordinates and compared with the record button's rectangle
  // in the same coordinates; if either conversion fails, the cursor counts as elsewhere.
  if (!platform::GetCursorPos(&pt) || !platform::ScreenToClient(m_dlg.GetSafeHwnd(), &pt)) return false;
  return m_container.ContentToWindow(m_record->GetRect()).PtInRect(CPoint(pt.x, pt.y)) != 0;
}

void MacroPage::AddRecordedEvent(const RawKeyEvent& event) {
  if (!m_recording || m_records == nullptr) return;
  // Only mouse and keyboard events with a name are recorded.
  if (event.kind != RawKeyEvent::kMouse && event.kind != RawKeyEvent::kKeyboard) return;
  if (event.name.empty()) return;
  // The click that stops the recording is not part of the macro; its press
  // marks the end of the last pause.
  if (event.kind == RawKeyEvent::kMouse && CursorOnRecordButton()) {
    // Only the press time is kept; the release over the button is ignored as well.
    if (event.up == 0) m_stopPress = event.time;
    return;
  }
  RecordInput(event);
}

bool MacroPage::RecordInput(const RawKeyEvent& event) {
  auto held = std::find_if(m_held.begin(), m_held.end(),
                           [&](const Held& h) { return h.kind == event.kind && h.code == event.code; });
  // A second press of a key already held is auto-repeat and adds nothing.
  if (event.up == 0 && held != m_held.end()) return false;  // auto-repeat
  // A release of a key not held was pressed before recording began, so it is dropped rather than
  // recorded without its press.
  if (event.up != 0 && held == m_held.end()) return false;  // pressed before the recording began
  const bool mouse = event.kind == RawKeyEvent::kMouse;
  // The mouse records 4 for a press and 5 for a release; the keyboard records 2 and 3.
  const int type = mouse ? (event.up ? 5 : 4) : (event.up ? 3 : 2);
  // The delay row comes before the event row.
  AddDelayBefore(event.time);
  AddRow(EventText(type, event.name), type, event.code);
  if (event.up == 0) {
    m_held.push_back({event.kind, event.code, event.name});
  } else {
    m_held.erase(held);
  }
  // Each key still down will take one more event, its release.
  if (m_records->GetEventCount() + int(m_held.size()) >= kEventLimit) {
    StopRecording(event.time);
    m_dlg.Message(T(386).c_str(), T(355).c_str(), 0);
  }
  return true;
}

void MacroPage::ReleaseHeld(std::uint32_t time) {
  // Works on a copy, since entries are erased from m_held during the loop.
  const std::vector<Held> held = m_held;
  // Keys are released in the reverse of the order they were pressed.
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    RawKeyEvent release;
    release.kind = it->kind;
    release.up = 1;
    release.code = it->code;
    release.name = it->name;
    release.time = time;
    // Each entry is looked up again in m_held, because erasing moves the others.
    auto h = std::find_if(m_held.begin(), m_held.end(),
                          [&](const Held& x) { return x.kind == it->kind && x.code == it->code; });
    // An entry no longer held is skipped.
    if (h == m_held.end()) continue;
    const int type = it->kind == RawKeyEvent::kMouse ? 5 : 3;
    // In mode 1 every release after the first has a pause of 0, since they share one time, so no
    // delay row comes between them.
    AddDelayBefore(time);
    AddRow(EventText(type, it->name), type, it->code);
    m_held.erase(h);
  }
}

// --- 6. The event editor --------------------------------------------------------------------------

void MacroPage::OnRowSelected() {
  if (m_records == nullptr || m_kindSelector == nullptr || m_valueField == nullptr || m_buttonSelector == nullptr)
    return;
  const int sel = m_records->GetCurSel();
  // Without a selection the editor keeps whatever state it was in.
  if (sel < 0) return;
  CString text;
  int type = 0, key = 0, stamp = 0;
  if (!m_records->GetRecordInfo(sel, text, type, key, stamp)) return;
  // Shows all of the editor, then hides the button selector; the value field may be hidden again
  // below.
  SetEditorVisible(true);
  m_buttonSelector->SetVisible(0);
  // Character messages are on by default and turned off only for a key row, whose text comes from
  // OnEditorKey.
  m_valueField->EnableCharMessage(1);
  m_valueField->SetEditText(L"");
  m_valueField->SetTipInfo(L"");
  m_kindSelector->DelAllItems();
  switch (type) {
    case 1:
      // A delay row offers only the delay kind, data 3, and shows its milliseconds, which a delay
      // row keeps in its key.
      m_kindSelector->AddItem(T(395).c_str(), 3);
      m_kindSelector->SetCurSel(0);
      m_valueField->SetNumberOnly(1);
      m_valueField->SetLimitText(5);
      m_valueField->SetEditText(std::to_wstring(key).c_str());
      break;
    case 2:
    case 3:
      m_kindSelector->AddItem(T(394).c_str(), 2);
      m_kindSelector->SetCurSel(0);
      m_valueField->SetNumberOnly(0);
      m_valueField->SetLimitText(10);
      // The field shows the key name without its arrow.
      m_valueField->SetEditText(StripArrow(text).c_str());
      m_valueField->EnableCharMessage(0);
      m_valueField->SetTipInfo(T(385).c_str());
      break;
    case 4:
    case 5:
      m_kindSelector->AddItem(T(393).c_str(), 1);
      m_kindSelector->SetCurSel(0);
      // A button row swaps the value field for the button selector.
      m_valueField->SetVisible(0);
      m_buttonSelector->SetVisible(1);
      for (const auto& [data, textId] : kButtonItems) {
        (void)textId;
        const ButtonName* b = FindButton(data);
        // The button whose mask equals the row's key is selected; with no match, the selector
        // keeps its earlier choice.
        if (b != nullptr && b->mask == key) m_buttonSelector->SelectData(data);
      }
      break;
    default:
      break;
  }
}

void MacroPage::OnKindChosen() {
  if (m_kindSelector == nullptr || m_valueField == nullptr || m_buttonSelector == nullptr) return;
  // Every choice starts from an empty, visible value field, so nothing is left from the last kind;
  // the row itself changes only at edit end.
  m_buttonSelector->SetVisible(0);
  m_valueField->SetVisible(1);
  m_valueField->SetEditText(L"");
  m_valueField->EnableCharMessage(1);
  switch (m_kindSelector->GetCurData()) {
    case 3:
      // A new delay starts at 10 ms.
      m_valueField->SetEditText(L"10");
      m_valueField->SetLimitText(5);
      m_valueField->SetNumberOnly(1);
      break;
    case 2:
      m_valueField->SetLimitText(10);
      m_valueField->EnableCharMessage(0);
      m_valueField->SetTipInfo(T(385).c_str());
      m_valueField->SetNumberOnly(0);
      break;
    case 1:
      m_valueField->SetVisible(0);
      // The button kind shows the selector instead of the field.
      m_buttonSelector->SetVisible(1);
      break;
    default:
      break;
  }
}

void MacroPage::OnValueEditBegin() {
  // Key capture starts only for the key kind, data 2.
  if (m_kindSelector == nullptr || m_valueField == nullptr || m_kindSelector->GetCurData() != 2) return;
  m_capturedCode = 0;
  m_capturedName.clear();
  m_valueField->SetEditText(L"");
  // Takes the raw input from the page's other listener until OnValueEditEnd.
  m_dlg.SetRawInputListener(kRawInputEventEditor, [this](const RawKeyEvent& e) { OnEditorKey(e); });
}

void MacroPage::OnEditorKey(const RawKeyEvent& event) {
  // Only key presses with a name count; the last press before the edit ends is kept.
  if (event.kind != RawKeyEvent::kKeyboard || event.up != 0 || event.name.empty()) return;
  m_capturedCode = event.code;
  m_capturedName = event.name;
  if (m_valueField != nullptr) m_valueField->SetEditText(event.name.c_str());
}

void MacroPage::OnValueEditEnd() {
  if (m_kindSelector == nullptr || m_valueField == nullptr || m_records == nullptr) return;
  const long kind = m_kindSelector->GetCurData();
  const int sel = m_records->GetCurSel();
  if (kind == 2) {
    // The listener is dropped only if it is still the editor's, so a recorder listener set in the
    // meantime stays.
    if (m_dlg.GetRawInputMode() == kRawInputEventEditor) m_dlg.ClearRawInputListener();
    // No captured key, or no selected row, leaves the rows unchanged.
    if (m_capturedCode < 1 || m_capturedName.empty() || sel < 0) return;
    // The press and its release get the new key together.
    SetPairKey(sel, 2, m_capturedName, m_capturedCode);
    SaveEvents();
    return;
  }
  int n = ToInt(m_valueField->GetEditText());
  // Only the delay kind is clamped, to 1 to 10000; any other kind only gets its text normalised.
  if (kind == 3) n = std::clamp(n, 1, 10000);
  if (m_valueField->GetEditText() != std::to_wstring(n)) m_valueField->SetEditText(std::to_wstring(n).c_str());
  if (kind != 3 || sel < 0) return;
  CString text;
  int type = 0, key = 0, stamp = 0;
  // Only a delay row takes a delay: the selection may have moved to
  // another kind of row since the field was filled.
  if (!m_records->GetRecordInfo(sel, text, type, key, stamp) || type != 1) return;
  // The row keeps its stamp and gets the new milliseconds in its key and text.
  m_records->SetRecordInfo(sel, DelayText(n), 1, n, stamp);
  SaveEvents();
}

void MacroPage::EditDelayInPlace(int row) {
  if (m_records == nullptr) return;
  CString text;
  int type = 0, key = 0, stamp = 0;
  // In-place edits apply only to delay rows.
  if (!m_records->GetRecordInfo(row, text, type, key, stamp) || type != 1) return;
  const CString typed = m_records->GetEditText();
  wchar_t* end = nullptr;
  const long ms = std::wcstol(typed.c_str(), &end, 10);
  // Only a number replaces the delay; anything else leaves the row as it was.
  if (typed.empty() || end == nullptr || *end != 0) return;
  // "0" gives 1, and "99999" gives 10000.
  const int n = int(std::clamp(ms, 1L, 10000L));
  m_records->SetRecordInfo(row, DelayText(n), 1, n, stamp);
  SaveEvents();
  // The editor is refreshed to show the new value.
  OnRowSelected();
}

// The press and the release of one key (or button) change together, or the
// macro would leave the old key held down: the rows inserted together share
// a stamp; a recorded press finds its release as the next release of the
// same key (and a release its press as the last press before it).
void MacroPage::SetPairKey(int row, int pressType, const std::wstring& name, int code) {
  // Works on a copy taken before any row changes, so the partner search uses the old keys.
  const std::vector<RecordItem> items = m_records->GetRecordItems();
  if (row < 0 || row >= int(items.size())) return;
  const RecordItem& chosen = items[size_t(row)];
  const int releaseType = pressType + 1;
  // Only a row of the given press type or its release type (one higher) is changed.
  if (chosen.type != pressType && chosen.type != releaseType) return;
  std::vector<int> rows{row};
  int partner = -1;
  if (chosen.type == pressType) {
    // A press finds the first later release with the same old key.
    for (int i = row + 1; i < int(items.size()) && partner < 0; ++i) {
      if (items[size_t(i)].type == releaseType && items[size_t(i)].key == chosen.key) partner = i;
    }
  } else {
    // A release finds the nearest earlier press with the same old key.
    for (int i = row - 1; i >= 0 && partner < 0; --i) {
      if (items[size_t(i)].type == pressType && items[size_t(i)].key == chosen.key) partner = i;
    }
  }
  if (partner >= 0) rows.push_back(partner);
  // Rows that share the chosen row's stamp and are of the pair's types change too: a press and
  // release inserted together share a stamp, even when recorded rows of the same key lie between
  // them.
  for (int i = 0; i < int(items.size()); ++i) {
    const RecordItem& item = items[size_t(i)];
    if (i != row && i != partner && item.value == chosen.value &&
        (item.type == pressType || item.type == releaseType)) {
      rows.push_back(i);
    }
  }
  for (int r : rows) {
    const RecordItem& item = items[size_t(r)];
    // Each row keeps its type and stamp and gets the new name and code.
    m_records->SetRecordInfo(r, EventText(item.type, name), item.type, code, item.value);
  }
}

void MacroPage::OnButtonChosen() {
  if (m_buttonSelector == nullptr || m_records == nullptr) return;
  // The selector's data is a button number; FindButton gives its name and mask.
  const ButtonName* b = FindButton(int(m_buttonSelector->GetCurData()));
  const int sel = m_records->GetCurSel();
  if (b == nullptr) return;
  // Button rows use press type 4 and release type 5.
  if (sel >= 0) SetPairKey(sel, 4, b->name, b->mask);
  // The list is saved even when no row is selected and nothing changed.
  SaveEvents();
}

}  // namespace ui
