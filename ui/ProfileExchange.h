#pragma once
// ProfileExchange: the main window's profile export and import (the profile
// dialog's commands 2 and 1, and the command line's --export-profile and
// --import-profile).
//
// The file dialogs are FileDialogRun's (on a thread of their own).
// An imported profile is written to the mouse (job 5).

#include <filesystem>
#include <string>

#include "store/ExchangeModel.h"

namespace ui {

class DeviceMainDlg;

class ProfileExchange {
 public:
  explicit ProfileExchange(DeviceMainDlg& dlg) : dlg_(dlg) {}
  ProfileExchange(const ProfileExchange&) = delete;
  ProfileExchange& operator=(const ProfileExchange&) = delete;

  // What the profile files of the current model may hold.
  static ExchangeModel CurrentModel(DeviceMainDlg& dlg);

  // --- Without a dialog (the command line) ----------------------------------------
  // Replaces the current profile's settings with the file's, shows the new
  // name and, with send, queues job 5. False with *error when the file was
  // refused (then nothing changed).
  bool ImportProfile(const std::filesystem::path& path, std::string* error, bool send = true);
  // Writes the current profile under the name the window shows. False with
  // the cause in *error ("No space left on device") when it was not written.
  bool ExportProfile(const std::filesystem::path& path, std::string* error);

  // --- With the file dialog (window thread) -----------------------------------------
  // Each returns at once; false when a dialog is already open.
  bool StartImport();
  bool StartExport();
  bool DialogOpen() const;

 private:
  DeviceMainDlg& dlg_;
};

}  // namespace ui
