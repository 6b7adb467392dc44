#pragma once
// FileDialogRun: the main window's open and save dialogs for exchange files
// (profiles and macros alike).
//
// The dialog runs on a thread of its own, so the window keeps painting and
// answering while the user chooses; the window takes no input until the
// dialog has answered. The dialog is asked for as a child of the main window
// and opens in the folder of the last file chosen (remembered across
// starts), else in the user's documents folder. Its question (replace an
// existing file?) is asked on the window thread with the window's message
// box. A cancelled dialog does nothing; a desktop without a file dialog
// gets a message saying so (text 590) and a log line.

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/filechooser/FileChooser.h"

namespace ui {

class DeviceMainDlg;

class FileDialogRun {
 public:
  // Runs on the window thread with the chosen file.
  using Chosen = std::function<void(const std::filesystem::path&)>;

  explicit FileDialogRun(DeviceMainDlg& dlg);
  ~FileDialogRun();
  FileDialogRun(const FileDialogRun&) = delete;
  FileDialogRun& operator=(const FileDialogRun&) = delete;

  // Window thread. Fills in the parent window, the starting folder and (save)
  // the overwrite question, then opens the dialog and returns at once; false
  // when a dialog is already open.
  bool Start(bool save, platform::FileDialogRequest request, Chosen chosen);
  bool Open() const { return running_; }

  // The folder the next dialog opens in.
  static std::filesystem::path StartFolder();

 private:
  struct Gate;

  void Finish(const platform::FileDialogResult& result);

  DeviceMainDlg& dlg_;
  std::shared_ptr<Gate> gate_;
  std::thread thread_;
  Chosen chosen_;
  bool running_ = false;
};

}  // namespace ui
