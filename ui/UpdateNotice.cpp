#include "ui/UpdateNotice.h"

#include "platform/ThreadName.h"
#include "shell/Localisation.h"
#include "ui/ShowMessage.h"
#include "ui/dialogs/UpdateTipDlg.h"
#include "update/FirmwareVersion.h"

namespace ui {

namespace {

// The text with its "%s" filled with arg.
std::wstring Filled(int id, const std::wstring& arg) {
  std::wstring text = shell::GetText(id);
  const size_t at = text.find(L"%s");
  if (at == std::wstring::npos) return text + L" " + arg;
  return text.replace(at, 2, arg);
}

}  // namespace

// Receives the check's reports on the thread that makes them and hands each
// to the window thread, where the notice's lines change.
class UpdateNotice::Relay : public update::UpdateObserver {
 public:
  explicit Relay(UpdateNotice& notice) : m_notice(notice) {}

  void OnFirmwareVersion(const std::wstring& localVersion) override {
    Tell([localVersion](UpdateNotice& n) {
      // Another mouse, or the same one again: nothing is known of the
      // server's version for it until its check answers.
      if (n.m_lines.localVersion != localVersion) {
        n.m_lines.updateState = UpdateLines::kNotChecked;
        n.m_lines.serverVersion.clear();
      }
      n.m_lines.localVersion = localVersion;
      n.Changed();
    });
  }
  void OnUpdateAvailable(const std::wstring& serverVersion) override {
    if (m_notice.Superseded()) return;
    Tell([serverVersion](UpdateNotice& n) {
      n.m_lines.updateState = UpdateLines::kNewer;
      n.m_lines.serverVersion = serverVersion;
      n.Finished();
      // The offer asks the user; a check the user asked for needs no
      // second answer.
      n.m_userAsked = false;
      if (n.m_offer) n.m_offer(serverVersion);
    });
  }
  void OnNoUpdate() override {
    if (m_notice.Superseded()) return;
    const std::wstring server = m_notice.m_check.ServerVersion();
    Tell([server](UpdateNotice& n) {
      n.m_lines.updateState = UpdateLines::kCurrent;
      n.m_lines.serverVersion = server;
      n.Finished();
    });
  }
  void OnCheckFailed(const std::wstring& cause) override {
    if (m_notice.Superseded()) return;
    Tell([cause](UpdateNotice& n) {
      n.m_lines.updateState = UpdateLines::kFailed;
      n.m_lines.failure = cause;
      n.Finished();
    });
  }

 private:
  void Tell(std::function<void(UpdateNotice&)> change) {
    // The task may run after the notice is gone: it then does nothing.
    std::weak_ptr<bool> alive = m_notice.m_aliveToken;
    UpdateNotice* notice = &m_notice;
    m_notice.m_post([alive, notice, change = std::move(change)] {
      if (alive.lock()) change(*notice);
    });
  }

  UpdateNotice& m_notice;
};

UpdateNotice::UpdateNotice(Post post, LinesChanged linesChanged, Offer offer)
    : m_alive(std::make_shared<bool>(true)),
      m_aliveToken(m_alive),
      m_post(std::move(post)),
      m_linesChanged(std::move(linesChanged)),
      m_offer(std::move(offer)),
      m_relay(std::make_unique<Relay>(*this)),
      m_check(*m_relay) {}

UpdateNotice::~UpdateNotice() {
  m_alive.reset();
  m_pending = false;
  m_check.CancelTransfer();
  if (m_thread.joinable()) m_thread.join();
}

void UpdateNotice::SetFirmwareAddress(const std::wstring& address) { m_check.SetFirmwareAddress(address); }

void UpdateNotice::SetHttpOptions(const platform::HttpOptions& options) { m_check.SetHttpOptions(options); }

void UpdateNotice::ShowFirmwareVersion(int release) { m_check.ShowFirmwareVersion(unsigned(release)); }

void UpdateLines::Localise() {
  firmwareLine = localVersion.empty() ? shell::GetText(551)
                                      : shell::GetText(551) + L": " + update::VersionDisplayText(localVersion);
  updateButtonEnabled = updateState == kNewer;
  if (checking) {
    stateLine = shell::GetText(701);
  } else if (updateState == kNewer) {
    stateLine = shell::GetText(582) + L": " + update::VersionDisplayText(serverVersion);
  } else if (updateState == kCurrent) {
    stateLine = shell::GetText(580);
  } else if (updateState == kFailed) {
    stateLine = Filled(702, failure);
  } else {
    stateLine = localVersion.empty() ? std::wstring() : shell::GetText(700);
  }
}

void UpdateNotice::Changed() {
  m_lines.Localise();
  if (m_linesChanged) m_linesChanged(m_lines);
}

void UpdateNotice::Finished() {
  m_lines.checking = false;
  Changed();
  if (m_userAsked) {
    m_userAsked = false;
    if (m_answer) m_answer(m_lines);
  }
}

void UpdateNotice::RefreshTexts() { Changed(); }

void UpdateNotice::CheckNow() {
  m_userAsked = true;
  StartCheck();
}

void UpdateNotice::StartCheck() {
  if (!m_lines.checking) {
    m_lines.checking = true;
    Changed();
  }
  std::lock_guard<std::mutex> lock(m_checkMutex);
  m_pending = true;
  if (m_running) {
    // A check of an earlier connection: its answer no longer matters. The
    // running thread makes the new check when it ends; the window thread
    // never waits for an HTTP exchange.
    m_check.CancelTransfer();
    return;
  }
  if (m_thread.joinable()) m_thread.join();  // ended: its loop has returned
  m_running = true;
  m_thread = std::thread([this] {
    platform::NameThisThread("update-check");
    CheckLoop();
  });
}

void UpdateNotice::CheckLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_checkMutex);
      if (!m_pending) {
        m_running = false;
        return;
      }
      m_pending = false;
    }
    m_check.CheckOnlineVersion();
  }
}

bool UpdateNotice::Superseded() const { return m_pending.load(); }

void UpdateNotice::WaitForCheck() {
  if (m_thread.joinable()) m_thread.join();
}

std::wstring UpdateNotice::OfferText(const std::wstring& serverVersion) {
  // "%s:V%s.%s, %s": VersionDisplayText gives the "V", the first character,
  // the point and the last two characters.
  return shell::GetText(582) + L":" + update::VersionDisplayText(serverVersion) + L", " + shell::GetText(583);
}

int UpdateNotice::OfferUpdate(HWND parent, const std::wstring& serverVersion,
                              const std::function<void()>& queueJob27, UpdateTipDlg& tip) {
  const std::wstring text = OfferText(serverVersion);
  const std::wstring caption = shell::GetText(551);
  const int answer = ShowMessage(text.c_str(), parent, caption.c_str(), 4);
  if (answer != 1) return answer;
  if (queueJob27) queueJob27();
  // A tip still up from an earlier offer is inside its own modal loop below
  // this call: the job just queued ends it, and a second one is not nested.
  if (!tip.IsOpen()) tip.Run(parent);
  return answer;
}

}  // namespace ui
