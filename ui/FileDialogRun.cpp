#include "ui/FileDialogRun.h"

#include <future>
#include <mutex>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/window/Window.h"
#include "shell/Environment.h"
#include "shell/Localisation.h"
#include "shell/Log.h"
#include "ui/DeviceMainDlg.h"

namespace ui {

namespace {

enum : int { kTextNotice = 576, kTextNoFileDialog = 590, kTextReplaceFile = 591 };
constexpr int kMessageYesNo = 4;
constexpr const wchar_t* kFolderValue = L"exchange_folder";

}  // namespace

// What the dialog's thread shares with the window thread. The run closes it
// when it goes away; a task that arrives after that does nothing (and a
// question it carried counts as answered "no").
struct FileDialogRun::Gate : std::enable_shared_from_this<Gate> {
  std::mutex lock;
  DeviceMainDlg* dlg = nullptr;
  FileDialogRun* owner = nullptr;

  // Queues the task for the window thread; false when the window is gone.
  bool Post(std::function<void(FileDialogRun&)> task) {
    std::lock_guard<std::mutex> hold(lock);
    if (dlg == nullptr) return false;
    dlg->PostTask([this, keep = shared_from_this(), task = std::move(task)] {
      FileDialogRun* run = nullptr;
      {
        std::lock_guard<std::mutex> held(lock);
        run = owner;
      }
      if (run != nullptr) task(*run);
    });
    return true;
  }
};

FileDialogRun::FileDialogRun(DeviceMainDlg& dlg) : dlg_(dlg), gate_(std::make_shared<Gate>()) {
  gate_->dlg = &dlg;
  gate_->owner = this;
}

FileDialogRun::~FileDialogRun() {
  {
    std::lock_guard<std::mutex> hold(gate_->lock);
    gate_->dlg = nullptr;
    gate_->owner = nullptr;
  }
  // The dialog ends when the portal answers; its result then finds the gate
  // closed.
  if (thread_.joinable()) thread_.detach();
}

std::filesystem::path FileDialogRun::StartFolder() {
  std::wstring remembered;
  std::error_code ec;
  if (shell::ReadRegistryText(kFolderValue, remembered) && !remembered.empty()) {
    const std::filesystem::path folder = platform::ToUtf8(remembered);
    if (folder.is_absolute() && std::filesystem::is_directory(folder, ec)) return folder;
  }
  return platform::DocumentsFolder();
}

bool FileDialogRun::Start(bool save, platform::FileDialogRequest request, Chosen chosen) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  chosen_ = std::move(chosen);

  request.parentWindow = platform::PortalWindowHandle(dlg_.GetSafeHwnd());
  request.startFolder = StartFolder();
  if (save) {
    std::weak_ptr<Gate> weak = gate_;
    // Asked on the dialog's thread; the window thread asks the user and the
    // dialog's thread waits for the answer.
    request.confirmOverwrite = [weak](const std::filesystem::path& path) {
      std::shared_ptr<Gate> gate = weak.lock();
      if (!gate) return false;
      auto answer = std::make_shared<std::promise<bool>>();
      std::future<bool> answered = answer->get_future();
      const bool posted = gate->Post([answer, path](FileDialogRun& run) {
        std::wstring text = shell::GetText(kTextReplaceFile);
        const size_t at = text.find(L"%s");
        if (at != std::wstring::npos) text.replace(at, 2, path.filename().wstring());
        answer->set_value(run.dlg_.Message(text.c_str(), shell::GetText(kTextNotice).c_str(), kMessageYesNo) == 1);
      });
      if (!posted) return false;
      // A task dropped with the closed gate breaks the promise: "no".
      try {
        return answered.get();
      } catch (const std::future_error&) {
        return false;
      }
    };
  }

  platform::FileChooser& chooser = platform::FileChooser::Current();
  dlg_.EnableWindow(0);
  std::weak_ptr<Gate> weak = gate_;
  thread_ = std::thread([weak, save, request = std::move(request), &chooser] {
    const platform::FileDialogResult result = save ? chooser.SaveFile(request) : chooser.OpenFile(request);
    if (std::shared_ptr<Gate> gate = weak.lock()) {
      gate->Post([result](FileDialogRun& run) { run.Finish(result); });
    }
  });
  return true;
}

void FileDialogRun::Finish(const platform::FileDialogResult& result) {
  running_ = false;
  dlg_.EnableWindow(1);
  Chosen chosen = std::move(chosen_);
  chosen_ = nullptr;
  switch (result.status) {
    case platform::FileDialogResult::Status::Cancelled:
      return;
    case platform::FileDialogResult::Status::Unavailable:
      shell::Log("file dialog: %s", platform::ToUtf8(result.message).c_str());
      dlg_.Message(shell::GetText(kTextNoFileDialog).c_str(), shell::GetText(kTextNotice).c_str(), 0);
      return;
    case platform::FileDialogResult::Status::Chosen:
      break;
  }
  // The next dialog opens where this file is.
  const std::filesystem::path folder = result.path.parent_path();
  if (!folder.empty()) shell::WriteRegistryText(kFolderValue, platform::FromUtf8(folder.string()));
  if (chosen) chosen(result.path);
}

}  // namespace ui
