/*
 * Implements the profile pop-up: a list of stored profiles with import and export buttons, which
 * closes as soon as a choice is made or the pop-up loses activation. Choices reach the owner only
 * as posted kProfileCommand messages. wParam 0 carries a profile to switch to or reports a rename,
 * 1 means import and 2 means export. Renames are written to the store at once through the list's
 * in-place edit, and m_nameChanged holds the notice back until the next report. m_closing makes
 * Close run only once and makes OnMessage drop every notification after it.
 */
#include "ui/dialogs/ProfileDlg.h"

#include <vector>

#include "platform/window/Window.h"
#include "shell/AppNames.h"
#include "shell/DisplayNames.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/core/DListBox.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/Notify.h"

namespace ui {

using namespace DUI;

namespace {

enum : int { kTextImport = 26, kTextExport = 27 };

}  // namespace

// Only references are kept, so store and names must outlive the dialog.
ProfileDlg::ProfileDlg(SettingsStore& store, const shell::DisplayNames& names) : m_store(store), m_names(names) {}

HWND ProfileDlg::CreateProfile(HWND owner, CRect rect, int profile) {
  m_owner = owner;
  m_profile = profile;
  // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, a tool window.
  HWND hwnd = Create(owner, L"ProfileDlg", 0x96000000, WS_EX_TOOLWINDOW, rect);
  // The window is activated at once, because OnNcActivate closes the pop-up when it loses
  // activation.
  if (hwnd != nullptr) platform::SetActiveWindow(hwnd);
  return hwnd;
}

void ProfileDlg::Run(HWND owner, CRect rect, int profile) {
  if (CreateProfile(owner, rect, profile) == nullptr) return;
  ShowModal(SW_SHOWNORMAL);
  DestroyWindow();
}

void ProfileDlg::InitUI(CRect client) {
  MDialog::InitUI(client);
  // Controls start with empty rectangles; the UISize call below places them once all of them
  // exist.
  m_picture = static_cast<MPicture*>(CreateControl(L"MPicture", kPictureId, CRect(), nullptr, 1, 1));
  if (m_picture != nullptr) {
    m_picture->SetImage(L"img_area_content.png", 1);
    m_picture->SetShowMode(ShowModeFrame, 10);
  }
  m_list = static_cast<DListBox*>(CreateControl(L"DListBox", kListId, CRect(), nullptr, 1, 1));
  if (m_list != nullptr) {
    m_list->EnableShowEdit(1);
    m_list->SetFontWidth(14);
    m_list->SetAlignment(DT_CENTER, DT_VCENTER);
    m_list->SetImage(L"img_list_bkg.png", 2);
    m_list->SetEditImage(L"img_list_edit.png", 2);
    // A click on a row picks it and closes: the arrows only move the
    // selection, Enter picks it.
    m_list->SetKeysSelectOnly(1);
  }
  m_import = static_cast<MButton*>(CreateControl(L"MButton", kImportId, CRect(), shell::GetText(kTextImport).c_str(), 1, 1));
  m_export = static_cast<MButton*>(CreateControl(L"MButton", kExportId, CRect(), shell::GetText(kTextExport).c_str(), 1, 1));
  for (MButton* button : {m_import, m_export}) {
    if (button != nullptr) button->SetImage(L"img_button.png", 4);
  }
  const std::wstring font = shell::FontName();
  if (!font.empty()) {
    for (MControlFont* c : std::initializer_list<MControlFont*>{m_list, m_import, m_export}) {
      if (c != nullptr) c->SetFontName(font.c_str());
    }
  }
  UISize(client);
  FillList();
  // The keys go to the list from the start (the ring shows once they move
  // in it); Escape closes the pop-up without a choice.
  if (m_list != nullptr) m_manager.SetFocusControl(m_list);
  SetEscapeCloses(1);
}

void ProfileDlg::UISize(CRect client) {
  // The picture and the list cover the same area, and the buttons split the bottom row at M. For a
  // 200 x 300 client: the area is (10, 10, 190, 255), import is (10, 265, 95, 293) and export is
  // (105, 265, 190, 293).
  const int W = client.Width(), H = client.Height(), M = W / 2;
  const CRect area(10, 10, W - 10, H - 45);
  if (m_picture != nullptr) m_picture->SetRect(area);
  if (m_list != nullptr) m_list->SetRect(area);
  if (m_import != nullptr) m_import->SetRect(CRect(10, H - 35, M - 5, H - 7));
  if (m_export != nullptr) m_export->SetRect(CRect(M + 5, H - 35, W - 10, H - 7));
}

int ProfileDlg::OnInitDialog() { return MDialog::OnInitDialog(); }

void ProfileDlg::FillList() {
  if (m_list == nullptr) return;
  m_list->DeleteAllItems();
  std::vector<ProfileRecord> profiles;
  m_store.ListProfiles(profiles);
  for (const ProfileRecord& p : profiles) {
    // Each row shows the display name and carries the profile number as its item data, which
    // clicks and edits read back.
    m_list->AddString(m_names.ProfileName(p.name).c_str(), long(p.profile), -1);
  }
  // SetCurData receives the profile the pop-up was opened with.
  m_list->SetCurData(m_profile);
}

void ProfileDlg::EndEdit() {
  if (m_list != nullptr) m_list->CloseEdit();
}

void ProfileDlg::Close() {
  // This guard stops a click's Close and the deactivation that follows it from ending the dialog
  // twice.
  if (m_closing) return;
  m_closing = true;
  DoOK();
}

void ProfileDlg::Report(WPARAM command, long profile) {
  EndEdit();
  // A pending rename is reported first, as command 0 for the renamed profile, so the owner sees it
  // before the import or export command.
  if (m_nameChanged && m_owner != nullptr) platform::PostMessage(m_owner, kProfileCommand, 0, LPARAM(m_profile));
  m_nameChanged = false;
  if (m_owner != nullptr) platform::PostMessage(m_owner, kProfileCommand, command, LPARAM(profile));
  Close();
}

LRESULT ProfileDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // After Close, every notification is swallowed.
  if (m_closing) return 1;
  if (id == kListId && m_list != nullptr) {
    switch (code) {
      case CN_CLICK: {
        const long chosen = m_list->GetCurData();
        EndEdit();
        // The choice is the report; a rename made before it names the same
        // or another profile, and the owner switches to the chosen one.
        m_nameChanged = false;
        // Without a selected row nothing is posted, but the pop-up still closes.
        if (m_list->GetCurSel() >= 0 && m_owner != nullptr) {
          platform::PostMessage(m_owner, kProfileCommand, 0, LPARAM(chosen));
        }
        Close();
        return 1;
      }
      case CN_SUBCLICK:
        m_list->ShowEdit(m_list->GetCurSel());
        return 1;
      case CN_RCLICK:
        // wParam carries the right-clicked row; a negative value opens no editor.
        if (int(wParam) >= 0) m_list->ShowEdit(int(wParam));
        return 1;
      case CN_EDITEND: {
        const int index = int(lParam);
        // lParam is the index of the edited row, and an index outside the list is ignored.
        if (index < 0 || index >= m_list->GetItemCount()) return 1;
        const long profile = m_list->GetItemData(index);
        const std::wstring text = m_list->GetItemText(index).c_str();
        std::wstring stored;
        m_store.GetProfileName(int(profile), stored);
        // Empty text, or text equal to the current display name, is not a rename.
        if (text.empty() || text == m_names.ProfileName(stored)) {
          // Nothing to rename: the shown name comes back.
          m_list->ModifyItemString(index, m_names.ProfileName(stored).c_str());
          return 1;
        }
        // A failed rename sets no flag, so nothing is reported for it.
        if (m_store.RenameProfile(int(profile), text)) {
          m_profile = int(profile);
          m_nameChanged = true;
        }
        return 1;
      }
      default:
        // Other list notifications are swallowed rather than passed to MDialog.
        return 1;
    }
  }
  if (code == CN_CLICK && (id == kImportId || id == kExportId)) {
    // Import and export carry the profile of the selected row, or 0 when there is no list.
    const long selected = m_list != nullptr ? m_list->GetCurData() : 0;
    Report(id == kImportId ? 1 : 2, selected);
    return 1;
  }
  return MDialog::OnMessage(id, code, wParam, lParam);
}

LRESULT ProfileDlg::OnNcActivate(int active) {
  // Losing activation closes the pop-up as if no choice had been made; only a pending rename is
  // reported.
  if (active == 0 && !m_closing) {
    // EndEdit runs before the rename flag is read, so any edit still open is closed first.
    EndEdit();
    if (m_nameChanged && m_owner != nullptr) platform::PostMessage(m_owner, kProfileCommand, 0, LPARAM(m_profile));
    m_nameChanged = false;
    Close();
  }
  return 0;
}

}  // namespace ui
