/*
 * Builds and runs the program's settings page, which has a device column for the firmware, the
 * online update check and the factory restore, and a program column for the version, language,
 * start and closing options, a restore button and three links. Build creates the controls in the
 * container and then reads the stored options into them. Layout places them in design units scaled
 * by the given factor, and RefreshTexts gives them the current language's texts. OnNotify turns
 * clicks into stored options, autostart entries, messages, worker jobs or opened addresses. The
 * update check reports through ShowUpdateLines, ShowUpdateState and ShowFirmwareVersion, which
 * keep the last text and release so that RefreshTexts can show them again.
 */
#include "ui/pages/SettingsPage.h"

// Index
//   1. Building and texts
//   2. Layout
//   3. The options as stored
//   4. Notifications
//   5. Firmware and update state

#include <cwchar>

#include "device/DeviceSession.h"
#include "device/DeviceWorker.h"
#include "platform/autostart/AutostartEntry.h"
#include "platform/draw/Font.h"
#include "shell/AppNames.h"
#include "shell/Environment.h"
#include "shell/Localisation.h"
#include "toolkit/core/CArea.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/CRadioButton.h"
#include "toolkit/core/CRoundArea.h"
#include "toolkit/core/CTextButton.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/Notify.h"
#include "ui/DeviceMainDlg.h"
#include "ui/pages/PageParts.h"
#include "ui/UpdateNotice.h"
#include "update/FirmwareVersion.h"

namespace ui {

using namespace DUI;

namespace {

// Ids of the localised texts that shell::GetText looks up; several controls may share one id.
enum : int {
  kTextCopyright = 2, kTextWebsite = 3, kTextClose = 5, kTextSoftwareVersion = 17, kTextNotLinked = 57, kTextCaption = 706,
  kTextFirmware = 551, kTextOnlineUpdate = 552, kTextCheck = 558, kTextRestoreCaption = 570,
  kTextRestoreQuestion = 571, kTextNotice = 576, kTextUpdateFirmware = 578, kTextUpToDate = 580,
  kTextLanguage = 600, kTextStart = 603, kTextAutostart = 604, kTextStartMinimised = 605, kTextClosing = 607,
  kTextCloseToTray = 608, kTextCloseExits = 609, kTextRestore = 611, kTextUpdateSoftware = 612,
  kTextFeedback = 615, kTextQuestion = 616, kTextSoftwareInstalled = 703, kTextNoTray = 704,
};

// One entry of the language list: the name in its own script, and the language id that becomes the
// combo box item's data.
struct LanguageItem {
  const wchar_t* name;
  int id;
};
// The order matters: entry i and kLatinNames[i] name the same language, and LanguageDisplayName
// indexes both arrays with the same index.
constexpr LanguageItem kLanguages[SettingsPage::kLanguageCount] = {
    {L"简体中文", shell::kLangChineseSimplified}, {L"English", shell::kLangEnglish},
    {L"繁体中文", shell::kLangChineseTraditional}, {L"日本語にほんご", shell::kLangJapanese},
    {L"한국어", shell::kLangKorean},                {L"Українська Мова", shell::kLangUkrainian},
};
// The same names in Latin script, shown where no installed font draws the
// language's own script, so the way back to a language stays readable.
constexpr const wchar_t* kLatinNames[SettingsPage::kLanguageCount] = {
    L"Chinese (Simplified)", L"English", L"Chinese (Traditional)", L"Japanese", L"Korean", L"Ukrainian",
};

// Picks the native name when platform::CanRenderText reports that a default FontSpec draws it, and
// otherwise the Latin name at the same index.
std::wstring LanguageName(size_t i) {
  return SettingsPage::LanguageDisplayName(int(i), platform::CanRenderText(kLanguages[i].name, platform::FontSpec{}));
}

// Names of the stored program options; StoredAsOne reads either one as on only when its stored
// text is 1.
constexpr const wchar_t* kAutorunMinimize = L"autorun_minimize";
constexpr const wchar_t* kExitMode = L"exit_mode";
constexpr const wchar_t* kExitModeGroup = L"IDC_SET_STC_EXITMODE";

const Color kWhite(0xFFFFFFFF);
const Color kLabel(0xFFB8BDC6);
const Color kGreen(4278241280u);  // opaque green
constexpr COLORREF kSeparatorColour = 15132390;

using page::Make;
using page::MakeFrame;
using page::MakeText;

// The shared look of the page's push buttons; a null from Make is returned unchanged, so every
// caller of this must allow for null.
MButton* MakeButton(MainPage& page, UINT id) {
  auto* button = Make<MButton>(page, L"MButton", id, L"");
  if (button != nullptr) {
    button->SetImage(L"img_button.png", 4);
    button->SetFontWidth(16);
  }
  return button;
}

// Writes a program option; the per-user key is made first when missing.
void StoreOption(const wchar_t* name, bool on) {
  if (!shell::RegistryKeyExists()) shell::CreateRegistryKey();
  // Writes only "1" or "0", the two texts that StoredAsOne tells apart.
  shell::WriteRegistryText(name, on ? L"1" : L"0");
}

// True only when the value can be read and its text parses, in base 10, to exactly 1. A missing
// value, "0" or text with no leading number reads as off, while "1x" parses to 1 and so reads as
// on.
bool StoredAsOne(const wchar_t* name) {
  std::wstring text;
  return shell::ReadRegistryText(name, text) && std::wcstol(text.c_str(), nullptr, 10) == 1;
}

}  // namespace

// --- 1. Building and texts --------------------------------------------------------------------

void SettingsPage::Build() {
  MainPage& p = m_container;
  // The page covers the configuration page under it entirely.
  m_cover = dynamic_cast<CRoundArea*>(p.CreateArea(L"CRoundArea", 0, CRect(), nullptr, 1, 1));
  if (m_cover != nullptr) m_cover->SetColor(Color(0xFF101215));
  // The frames are indexed as Layout places them: 0 is the whole page, 1 the caption band, 2 the
  // device column and 3 the program column.
  m_frames[0] = MakeFrame(p, kFrame, L"img_area_bkg.png", ShowModeFrame, 10);
  m_frames[1] = MakeFrame(p, kCaptionBand, L"img_area_caption.png", ShowModeStretch, 0);
  m_frames[2] = MakeFrame(p, kDeviceFrame, L"img_area_content.png", ShowModeFrame, 10);
  m_frames[3] = MakeFrame(p, kProgramFrame, L"img_area_content.png", ShowModeFrame, 10);
  m_back = Make<CImageButton>(p, L"CImageButton", kBack);
  if (m_back != nullptr) m_back->SetImage(L"img_return.png", 4);
  m_caption = MakeText(p, kCaption, kWhite, 18);

  // The rounded areas behind the firmware, update and restore rows, in the same order as the rows
  // in Layout.
  const UINT areas[3] = {kFirmwareArea, kUpdateArea, kRestoreArea};
  for (int i = 0; i < 3; ++i) m_areas[i] = Make<CRoundArea>(p, L"CRoundArea", areas[i]);
  m_firmwareLine = MakeText(p, kFirmwareLine, kWhite, 15);
  m_firmwareHint = MakeText(p, kFirmwareHint, kGreen, 13);
  // The hint stays hidden until ShowUpdateState reports a newer firmware.
  if (m_firmwareHint != nullptr) m_firmwareHint->SetVisible(0);
  m_firmwareUpdate = MakeButton(p, kFirmwareUpdate);
  // The update check enables it when a newer firmware exists.
  if (m_firmwareUpdate != nullptr) m_firmwareUpdate->SetEnabled(0);
  m_updateCaption = MakeText(p, kUpdateCaption, kWhite, 15);
  m_updateState = MakeText(p, kUpdateState, kLabel, 13);
  m_checkUpdate = MakeButton(p, kCheckUpdate);
  m_restoreCaption = MakeText(p, kRestoreCaption, kWhite, 15);
  m_deviceRestore = MakeButton(p, kDeviceRestore);

  m_softwareLine = MakeText(p, kSoftwareLine, kWhite, 15);
  m_softwareState = MakeText(p, kSoftwareState, kGreen, 13);
  m_softwareUpdate = MakeButton(p, kSoftwareUpdate);
  m_restore = MakeButton(p, kRestore);
  for (int i = 0; i < 2; ++i) {
    // The two one-unit lines with ids kSeparator1 and the id after it; a failed cast leaves the
    // slot null.
    m_separators[i] = dynamic_cast<CArea*>(p.CreateControl(L"CArea", kSeparator1 + UINT(i), CRect(), nullptr, 1, 1));
    if (m_separators[i] != nullptr) m_separators[i]->SetTransparent(0, 0, kSeparatorColour);
  }
  m_languageLabel = MakeText(p, kLanguageLabel, kLabel, 14);
  m_language = Make<MComboBox>(p, L"MComboBox", kLanguage);
  if (m_language != nullptr) {
    m_language->SetImage(L"img_combobox.png", 4);
    for (size_t i = 0; i < std::size(kLanguages); ++i) {
      // The item data is the language id, so ReadOptions selects and PickLanguage reads ids rather
      // than list positions.
      m_language->AddItem(LanguageName(i).c_str(), kLanguages[i].id);
    }
  }
  m_startLabel = MakeText(p, kStartLabel, kLabel, 14);
  m_autostart = Make<CCheckButton>(p, L"CCheckButton", kAutostart, L"");
  m_startMinimised = Make<CCheckButton>(p, L"CCheckButton", kStartMinimised, L"");
  for (CCheckButton* box : {m_autostart, m_startMinimised}) {
    if (box != nullptr) box->SetImage(L"btn_checkbox.png", 8);
  }
  m_closeLabel = MakeText(p, kCloseLabel, kLabel, 14);
  m_closeToTray = Make<CRadioButton>(p, L"CRadioButton", kCloseToTray, L"");
  m_closeExits = Make<CRadioButton>(p, L"CRadioButton", kCloseExits, L"");
  for (CRadioButton* radio : {m_closeToTray, m_closeExits}) {
    if (radio == nullptr) continue;
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetGroupName(kExitModeGroup);
  }
  m_linksLabel = MakeText(p, kLinksLabel, kLabel, 13);
  const UINT links[3] = {kWebsite, kFeedback, kQuestion};
  for (int i = 0; i < 3; ++i) {
    m_links[i] = Make<CTextButton>(p, L"CTextButton", links[i], L"");
    if (m_links[i] != nullptr) m_links[i]->SetFontWidth(20);
  }
  // Runs last, because ReadOptions uses the boxes and radio buttons made above.
  ReadOptions();
}

void SettingsPage::RefreshTexts() {
  // m_caption doubles as the sign that Build has run; Layout makes the same test.
  if (m_caption == nullptr) return;
  const std::wstring font = shell::FontName();
  // An empty font name leaves every font as it is; otherwise each control that carries a font
  // takes the new one.
  if (!font.empty()) {
    for (MControl* c : *m_container.GetControls()) {
      if (auto* f = dynamic_cast<MControlFont*>(c)) f->SetFontName(font.c_str());
    }
  }
  // Each control is paired with its text id, and null controls from a failed creation are skipped;
  // the firmware hint and its button share one text.
  const std::pair<MControlFont*, int> texts[] = {
      {m_caption, kTextCaption},           {m_firmwareHint, kTextUpdateFirmware},
      {m_firmwareUpdate, kTextUpdateFirmware}, {m_updateCaption, kTextOnlineUpdate},
      {m_checkUpdate, kTextCheck},         {m_restoreCaption, kTextRestoreCaption},
      {m_deviceRestore, kTextRestore},
      {m_softwareUpdate, kTextUpdateSoftware}, {m_restore, kTextRestore},
      {m_languageLabel, kTextLanguage},    {m_startLabel, kTextStart},
      {m_autostart, kTextAutostart},       {m_startMinimised, kTextStartMinimised},
      {m_closeLabel, kTextClosing},        {m_closeToTray, kTextCloseToTray},
      {m_closeExits, kTextCloseExits},     {m_linksLabel, kTextCopyright},
      {m_links[0], kTextWebsite},          {m_links[1], kTextFeedback},
      {m_links[2], kTextQuestion},
  };
  for (const auto& [control, id] : texts) {
    if (control != nullptr) control->SetTitle(shell::GetText(id).c_str());
  }
  // A negative release shows only the caption text; otherwise the line is rebuilt in the new
  // language from the release that ShowFirmwareVersion kept.
  m_firmwareLine->SetTitle(m_release < 0 ? shell::GetText(kTextFirmware).c_str() : FirmwareLine(m_release).c_str());
  // The last state text that ShowUpdateState kept is shown again as it was stored.
  m_updateState->SetTitle(m_updateText.c_str());
  ShowSoftwareVersion();
  if (m_back != nullptr) m_back->SetTooltip(shell::GetText(kTextClose).c_str());
  // Run again so that the tooltip explaining the missing tray appears in the new language.
  SetTrayAvailable(m_trayAvailable);
}

void SettingsPage::ShowSoftwareVersion() {
  const std::wstring& version = m_dlg.GetCatalog().version;
  // An empty version blanks the line; otherwise a version of "2.1" shows the version text followed
  // by ": v2.1".
  m_softwareLine->SetTitle(
      version.empty() ? L"" : (shell::GetText(kTextSoftwareVersion) + L": v" + version).c_str());
}

// The catalog with the software version is read after the page is built.
void SettingsPage::OnShow(bool shown) {
  if (shown && m_softwareLine != nullptr) ShowSoftwareVersion();
}

// --- 2. Layout -----------------------------------------------------------------------------------

void SettingsPage::Layout(CRect rect, float s) {
  // Nothing is placed before Build has run or while the rectangle has no width.
  if (m_caption == nullptr || rect.Width() <= 0) return;
  // W and H are the size in design units: a rectangle 1600 pixels wide at scale 2 gives W = 800.
  const int W = int(float(rect.Width()) / s), H = int(float(rect.Height()) / s);
  // Maps design coordinates to pixels with rounding: a left of 20 at scale 1.5 becomes 30.5,
  // truncated to 30 pixels from rect.left.
  const auto at = [&](int l, int t, int r, int b) {
    return CRect(rect.left + int(float(l) * s + 0.5f), rect.top + int(float(t) * s + 0.5f),
                 rect.left + int(float(r) * s + 0.5f), rect.top + int(float(b) * s + 0.5f));
  };
  if (m_cover != nullptr) m_cover->SetRect(rect);
  m_frames[0]->SetRect(at(20, 10, W - 20, H - 10));
  m_frames[1]->SetRect(at(20, 10, W - 20, 60));
  m_back->SetRect(at(32, 19, 64, 51));
  m_caption->SetRect(at(76, 10, 600, 60));

  // The device area: firmware, online update, factory restore.
  const int mid = W / 2;
  m_frames[2]->SetRect(at(40, 80, mid - 10, H - 30));
  // Text ends 190 units before the column's inner right edge and buttons span from 180 to 20 units
  // before it. With W = 1200, mid is 600 and dr 570, so text ends at 380 and buttons run from 390
  // to 550.
  const int dl = 60, dr = mid - 30, textRight = dr - 190, buttonLeft = dr - 180, buttonRight = dr - 20;
  // Rows start 86 units apart and each area is 70 high, which leaves 16 units between areas.
  const int rows[3] = {100, 186, 272};
  for (int i = 0; i < 3; ++i) m_areas[i]->SetRect(at(dl, rows[i], dr, rows[i] + 70));
  m_firmwareLine->SetRect(at(dl + 20, rows[0] + 8, textRight, rows[0] + 34));
  m_firmwareHint->SetRect(at(dl + 20, rows[0] + 36, textRight, rows[0] + 60));
  m_firmwareUpdate->SetRect(at(buttonLeft, rows[0] + 18, buttonRight, rows[0] + 52));
  m_updateCaption->SetRect(at(dl + 20, rows[1] + 8, textRight, rows[1] + 34));
  m_updateState->SetRect(at(dl + 20, rows[1] + 36, textRight, rows[1] + 60));
  m_checkUpdate->SetRect(at(buttonLeft, rows[1] + 18, buttonRight, rows[1] + 52));
  // The restore caption takes the height of both text lines, because this row has no state line
  // under it.
  m_restoreCaption->SetRect(at(dl + 20, rows[2] + 8, textRight, rows[2] + 60));
  m_deviceRestore->SetRect(at(buttonLeft, rows[2] + 18, buttonRight, rows[2] + 52));

  // The program area.
  m_frames[3]->SetRect(at(mid + 10, 80, W - 40, H - 30));
  // Labels start at x0, values at xv 216 units further right, and everything ends 24 units inside
  // the frame's right edge at W - 40.
  const int x0 = mid + 34, xv = mid + 250, right = W - 64;
  m_softwareLine->SetRect(at(x0, 100, right - 170, 124));
  m_softwareState->SetRect(at(x0, 126, right - 170, 150));
  m_softwareUpdate->SetRect(at(right - 150, 108, right, 142));
  m_separators[0]->SetRect(at(x0, 170, right, 171));
  m_languageLabel->SetRect(at(x0, 190, xv - 10, 220));
  m_language->SetRect(at(xv, 190, xv + 240, 220));
  m_startLabel->SetRect(at(x0, 240, xv - 10, 264));
  m_autostart->SetRect(at(xv, 240, right, 264));
  m_startMinimised->SetRect(at(xv, 272, right, 296));
  m_closeLabel->SetRect(at(x0, 316, xv - 10, 340));
  m_closeToTray->SetRect(at(xv, 316, right, 340));
  m_closeExits->SetRect(at(xv, 348, right, 372));
  m_separators[1]->SetRect(at(x0, 392, right, 393));
  m_restore->SetRect(at(xv, 412, xv + 150, 446));
  m_linksLabel->SetRect(at(x0, H - 100, right, H - 76));
  // The three links sit 170 units apart and are each 160 wide.
  for (int i = 0; i < 3; ++i) m_links[i]->SetRect(at(x0 + i * 170, H - 72, x0 + i * 170 + 160, H - 44));
}

// --- 3. The options as stored ----------------------------------------------------------------------

void SettingsPage::ReadOptions() {
  // Selects the item whose data equals the current language id.
  if (m_language != nullptr) m_language->SelectData(shell::CurrentLanguage());
  // The box shows whether the desktop's autostart entry exists, not a stored option.
  const bool autostart = platform::AutostartEntry(shell::ApplicationName()).Exists();
  m_autostart->SetCheck(autostart ? 1 : 0);
  // Start minimised shows as checked only with autostart on and a stored 1, and it can be changed
  // only when a tray is also available.
  m_startMinimised->SetCheck(autostart && StoredAsOne(kAutorunMinimize) ? 1 : 0);
  m_startMinimised->SetEnabled(autostart && m_trayAvailable ? 1 : 0);
  // A stored exit mode of 1 checks close-to-tray; anything else, including a missing value, checks
  // close-exits.
  if (StoredAsOne(kExitMode)) {
    m_closeToTray->SetCheck(1);
  } else {
    m_closeExits->SetCheck(1);
  }
}

// --- 4. Notifications -------------------------------------------------------------------------------

bool SettingsPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM) {
  // Space on a box or a radio button reports CN_CHECK instead of a click.
  const bool toggled = code == CN_CLICK || code == CN_CHECK;
  // The return value tells the caller whether this page handled the notification.
  switch (id) {
    case kLanguage:
      // The language box reacts only to CN_CLICK, unlike the boxes and radio buttons.
      if (code == CN_CLICK) PickLanguage();
      return code == CN_CLICK;
    case kAutostart:
      if (toggled) AutostartClicked();
      return toggled;
    case kStartMinimised:
      // Stores the state the box has after the toggle.
      if (toggled) StoreOption(kAutorunMinimize, m_startMinimised->GetCheck() != 0);
      return toggled;
    case kCloseToTray:
    case kCloseExits:
      // Both radio buttons store the same option: 1 when close-to-tray is the checked one.
      if (toggled) StoreOption(kExitMode, m_closeToTray->GetCheck() != 0);
      return toggled;
    default:
      break;
  }
  // From here only clicks count, and ids this page does not know return false.
  if (code != CN_CLICK) return false;
  switch (id) {
    case kBack: m_dlg.CloseSettingsPage(); break;
    case kDeviceRestore:
    // Both restore buttons lead to the same confirmation and job.
    case kRestore: FactoryRestore(); break;
    case kFirmwareUpdate: FirmwareUpdate(); break;
    case kCheckUpdate: m_dlg.CheckForUpdates(); break;
    case kSoftwareUpdate: SoftwareUpdate(); break;
    case kWebsite: Open(m_dlg.GetCatalog().website); break;
    case kFeedback: Open(m_dlg.GetCatalog().feedback); break;
    case kQuestion: Open(m_dlg.GetCatalog().qa); break;
    default: return false;
  }
  return true;
}

void SettingsPage::PickLanguage() {
  const int language = int(m_language->GetCurData());
  // Item data 0 is taken as no language and ignored.
  if (language == 0) return;
  // Stores the language and the font name, and tells whoever listens.
  shell::SetLanguage(language);
  // The toolkit's font is set before the texts are refreshed, so that the new texts are drawn in
  // the new language's font.
  Manager::SetFontName(shell::FontName());
  // Every text of the window, of every page and of the tray menu.
  m_dlg.RefreshTexts();
}

void SettingsPage::AutostartClicked() {
  const platform::AutostartEntry entry(shell::ApplicationName());
  // The box already holds its new state when this runs.
  if (m_autostart->GetCheck()) {
    // An entry that cannot be written leaves the box as it was, so that it
    // never claims a start the desktop will not make.
    if (!entry.Create(platform::AutostartEntry::RunningExecutable())) {
      m_autostart->SetCheck(0);
      return;
    }
    // When the entry is written, start minimised becomes usable only where a tray exists, and its
    // check stays as it was.
    m_startMinimised->SetEnabled(m_trayAvailable ? 1 : 0);
    return;
  }
  // Turning autostart off also clears and stores start minimised as off, so a later autostart
  // begins with it unchecked.
  m_startMinimised->SetCheck(0);
  m_startMinimised->SetEnabled(0);
  StoreOption(kAutorunMinimize, false);
  // An entry that cannot be removed puts the check back, matching the entry that is still there.
  if (!entry.Remove()) m_autostart->SetCheck(1);
}

void SettingsPage::FactoryRestore() {
  // Without a linked mouse, only a notice is shown and nothing is queued.
  if (!m_dlg.Session().Linked()) {
    Inform(kTextNotice, kTextNotLinked);
    return;
  }
  const int answer = m_dlg.Message(shell::GetText(kTextRestoreQuestion).c_str(),
                                   shell::GetText(kTextRestoreCaption).c_str(), 4);
  // Any answer other than 1 cancels the restore.
  if (answer != 1) return;
  // Every mouse is read again after the restore.
  m_dlg.Worker().Sequences().ClearReadTypes();
  // The job is queued before the wait notice appears.
  m_dlg.AppendJob(DeviceWorker::kJobFactoryRestore);
  m_dlg.ShowSaveWait();
}

void SettingsPage::SoftwareUpdate() {
  // The program has no update service of its own: its package comes with
  // the system's updates, so the answer names the installed version.
  std::wstring text = shell::GetText(kTextSoftwareInstalled);
  // Only the first "%s" is replaced by the version; a text without one is shown unchanged.
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, m_dlg.GetCatalog().version);
  m_dlg.Message(text.c_str(), shell::GetText(kTextUpdateSoftware).c_str(), 0);
}

void SettingsPage::FirmwareUpdate() {
  const std::wstring& address = m_dlg.GetFirmwareUrl();
  // An empty firmware address is taken to mean the firmware is up to date.
  if (address.empty()) {
    Inform(kTextFirmware, kTextUpToDate);
    return;
  }
  // The firmware is fetched from the maker's page; the mouse is not touched.
  Open(address);
}

void SettingsPage::Inform(int captionId, int textId) {
  m_dlg.Message(shell::GetText(textId).c_str(), shell::GetText(captionId).c_str(), 0);
}

void SettingsPage::Open(const std::wstring& address) {
  m_dlg.OpenAddress(address);
}

// --- 5. Firmware and update state --------------------------------------------------------------------

std::wstring SettingsPage::LanguageDisplayName(int index, bool scriptDrawn) {
  // An index outside the language list gives an empty name.
  if (index < 0 || index >= kLanguageCount) return std::wstring();
  return scriptDrawn ? kLanguages[index].name : kLatinNames[index];
}

std::wstring SettingsPage::FirmwareLine(int release) {
  // "V", the first hexadecimal digit, a point and the last two: V1.AB.
  return shell::GetText(kTextFirmware) + L": " +
         update::VersionDisplayText(update::ReleaseVersionText(unsigned(release)));
}

void SettingsPage::ShowFirmwareVersion(int release) {
  // The release is kept so that RefreshTexts can rebuild the line in another language.
  m_release = release;
  if (m_firmwareLine != nullptr) m_firmwareLine->SetTitle(FirmwareLine(release).c_str());
}

void SettingsPage::SetTrayAvailable(bool available) {
  // Kept even before Build has run; RefreshTexts applies it again to the controls.
  m_trayAvailable = available;
  if (m_closeToTray == nullptr) return;
  // The choices that hide the window need a notification area to come
  // back from; without one they are off and say why.
  const std::wstring why = available ? std::wstring() : shell::GetText(kTextNoTray);
  m_closeToTray->SetEnabled(available ? 1 : 0);
  m_closeToTray->SetTooltip(why.c_str());
  // Applies the same rule as ReadOptions: autostart must be checked and a tray must be available.
  m_startMinimised->SetEnabled(available && m_autostart->GetCheck() ? 1 : 0);
  m_startMinimised->SetTooltip(why.c_str());
}

void SettingsPage::ShowUpdateLines(const UpdateLines& lines) {
  ShowUpdateState(lines.stateLine, lines.updateButtonEnabled);
  // The firmware line is replaced only when the check knew the local version.
  if (m_firmwareLine != nullptr && !lines.localVersion.empty()) m_firmwareLine->SetTitle(lines.firmwareLine.c_str());
  // One check at a time: the button waits for the running one's answer.
  if (m_checkUpdate != nullptr) m_checkUpdate->SetEnabled(lines.checking ? 0 : 1);
}

void SettingsPage::ShowUpdateState(const std::wstring& text, bool newerFirmware) {
  // The text is kept before the null check, so that a state arriving before Build is shown later
  // by RefreshTexts.
  m_updateText = text;
  if (m_updateState == nullptr) return;
  // Nothing is said of the firmware until a check answered.
  m_updateState->SetTitle(text.c_str());
  // The update button and the hint follow newerFirmware together.
  m_firmwareUpdate->SetEnabled(newerFirmware ? 1 : 0);
  m_firmwareHint->SetVisible(newerFirmware ? 1 : 0);
}

// Creates the settings page for the dialog and hands ownership to the caller.
std::unique_ptr<DevicePage> MakeSettingsPage(DeviceMainDlg& dlg, MainPage& container) {
  return std::make_unique<SettingsPage>(dlg, container);
}

}  // namespace ui
