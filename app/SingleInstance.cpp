#include "app/SingleInstance.h"

#include "device/DeviceWorker.h"

#include "platform/Text.h"
#include "shell/AppNames.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MDialog.h"
#include "ui/DeviceMainDlg.h"
#include "ui/SettingsCommand.h"

namespace app {

namespace {

// Window thread: runs the command and answers once the mouse has accepted
// what it queued, as a command run without a window does, so a quit or a
// crash before that never leaves the sender told "done".
void CarryOut(ui::DeviceMainDlg& window, const std::vector<std::string>& arguments,
              const std::shared_ptr<platform::WindowDumpReply>& reply) {
  std::string answer = RunCommandInWindow(window, arguments);
  if (answer.rfind("0\n", 0) != 0) {
    reply->Answer(answer);
    return;
  }
  window.Worker().WhenWritesDone([reply, answer = std::move(answer)](bool accepted) {
    reply->Answer(accepted ? answer : UnacceptedAnswer(answer));
  });
}

}  // namespace

SingleInstance::SingleInstance(platform::InstanceOptions options) : options_(std::move(options)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim(bool serveNow) {
  const std::wstring name = shell::ApplicationName();
  if (lock_ == nullptr) lock_ = std::make_unique<platform::InstanceLock>(name, options_);
  if (lock_->TryClaim(serveNow) == platform::InstanceLock::Claim::First) return true;
  platform::InstanceLock::SendActivate(name, options_);
  return false;
}

void SingleInstance::StartServing() {
  if (lock_ != nullptr) lock_->StartServing();
}

void SingleInstance::SetEvents(platform::InstanceEvents* events) {
  if (lock_ != nullptr) lock_->SetEvents(events);
}

void SingleInstance::SetInspectedWindow(DUI::MDialog* window) {
  if (lock_ == nullptr) return;
  if (window == nullptr) {
    lock_->SetInspector({});
    return;
  }
  // Runs on the listener thread: it only queues the work for the window
  // thread, which answers when its turn comes. A window that is not up
  // leaves the request to time out as "unavailable".
  lock_->SetInspector([window](std::shared_ptr<platform::WindowDumpReply> reply) {
    DUI::ControlTreeDump::PostDump(*window, [reply](DUI::CString text) { reply->Answer(platform::ToUtf8(text)); });
  });
}

void SingleInstance::SetCommandWindow(ui::DeviceMainDlg* window) {
  if (lock_ == nullptr) return;
  if (window == nullptr) {
    lock_->SetCommandHandler({});
    return;
  }
  lock_->SetCommandHandler([window](std::vector<std::string> arguments, std::shared_ptr<platform::WindowDumpReply> reply) {
    // A connection that is reading the mouse would read over what the
    // command stores: the command waits until the worker has nothing to do.
    window->Worker().WhenIdle([window, arguments = std::move(arguments), reply](bool alive) {
      if (!alive) {
        reply->Answer("1\nthe program ended before it could carry out the command\n");
        return;
      }
      window->PostTask([window, arguments, reply] { CarryOut(*window, arguments, reply); });
    });
  });
}

std::string RunCommandInWindow(ui::DeviceMainDlg& window, const std::vector<std::string>& arguments) {
  ui::SettingsRequest request;
  std::string error;
  ui::CommandOutcome outcome;
  if (!ui::ParseSettingsRequest(arguments, request, &error)) {
    outcome.exitCode = 2;
    outcome.message = error + "\n";
  } else {
    outcome = ui::ApplySettingsRequest(window, request);
  }
  return std::to_string(outcome.exitCode) + "\n" + outcome.message;
}

std::string UnacceptedAnswer(const std::string& answer) {
  const size_t line = answer.find('\n');
  return "1\n" + (line == std::string::npos ? std::string() : answer.substr(line + 1)) +
         "the mouse did not accept every write; the settings are stored and are written to it when it answers "
         "again\n";
}

bool IsQuitRequest(std::uint32_t message, std::int64_t lParam) {
  return message == platform::kQuitMessage && lParam == 610;
}

}  // namespace app
