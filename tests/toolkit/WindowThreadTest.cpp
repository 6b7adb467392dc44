// Controls belong to their window's thread. A modal dialog opened from a
// control's notification does not stop the owner window's multimedia ticks
// (they run on the window thread, inside whichever loop turns), another
// thread's posted query is answered while that dialog is open, and a
// control cannot be looked up from another thread.

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "ToolkitFixture.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/MProgress.h"
#include "toolkit/core/PaintManager.h"

namespace toolkit_test {
namespace {

class WindowThreadTest : public ToolkitTest {};

constexpr UINT kOpenerId = 7;
constexpr UINT kProgressId = 8;

// A modal dialog that closes itself with IDOK as soon as `done` says so,
// looked at before each message its loop takes. A watchdog thread closes
// it with IDCANCEL after a few seconds, so a failure cannot hang the test.
class WatchingDialog : public MDialog {
 public:
  explicit WatchingDialog(std::function<bool()> done) : m_done(std::move(done)) {}
  int PreTranslateMessage(MSG* msg) override {
    if (!m_closing && m_done()) {
      m_closing = true;
      DoOK();
    }
    return MDialog::PreTranslateMessage(msg);
  }
  UINT Run(HWND owner) {
    if (Create(owner, L"modal", WS_POPUP, 0, CRect(150, 150, 350, 250)) == nullptr) return 0;
    const HWND self = GetSafeHwnd();
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 1000 && !ended.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!ended.load()) platform::PostMessage(self, WM_USERCLOSE, IDCANCEL, 0);
    });
    const UINT result = ShowModal(SW_SHOW);
    ended = true;
    watchdog.join();
    return result;
  }

 private:
  std::function<bool()> m_done;
  bool m_closing = false;
};

// An owner window whose probe's click opens a modal dialog from OnMessage,
// as the DPI page's reset question and the colour dialog are opened.
class OwnerDialog : public RecordingDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    RecordingDialog::OnMessage(id, code, wParam, lParam);
    if (id == kOpenerId && code == CN_CLICK && openModal) modalResult = openModal();
    return 0;
  }
  std::function<UINT()> openModal;
  UINT modalResult = 0;
};

TEST_F(WindowThreadTest, ModalDialogOpenedFromAHandlerKeepsTheOwnersProgressBarTicking) {
  OwnerDialog dlg;
  const HWND hwnd = Open(dlg);
  dlg.AddProbe(kOpenerId, CRect(10, 10, 60, 40));
  auto* bar = static_cast<MProgress*>(dlg.CreateControl(L"MProgress2", kProgressId, CRect(10, 200, 390, 214), L"", 1, 1));
  ASSERT_NE(bar, nullptr);
  bar->SetRun(1, 0);
  bar->AddMTimer();
  ASSERT_NE(dlg.SetMTimer(10), 0u);

  int progressWhenOpened = -1;
  bool openedInsideTheHandler = false;
  dlg.openModal = [&] {
    openedInsideTheHandler = true;
    progressWhenOpened = bar->GetProgress();
    // Closes once the owner's bar has advanced (a running bar moves one
    // step every few ticks); the ticks can only come from this loop.
    WatchingDialog modal([&] { return bar->GetProgress() != progressWhenOpened; });
    return modal.Run(hwnd);
  };
  Move(dlg, 30, 25);
  Button(dlg, true, 30, 25);
  Button(dlg, false, 30, 25);
  dlg.GetPaintManager()->KillMTimer();
  ASSERT_TRUE(openedInsideTheHandler);
  EXPECT_EQ(dlg.modalResult, UINT(IDOK)) << "the owner's progress bar stood still while the modal dialog was open";
}

TEST_F(WindowThreadTest, AnotherThreadsQueryIsAnsweredWhileAModalDialogIsOpen) {
  OwnerDialog dlg;
  const HWND hwnd = Open(dlg);
  dlg.AddProbe(kOpenerId, CRect(10, 10, 60, 40));
  auto* text = dlg.CreateControl(L"MText", 9, CRect(10, 60, 200, 80), L"answer", 1, 1);
  ASSERT_NE(text, nullptr);
  PaintManager* manager = dlg.GetPaintManager();

  std::atomic<bool> modalOpen{false};
  std::atomic<bool> answered{false};
  std::atomic<bool> answeredWhileOpen{false};
  CString answer;
  std::thread asker;
  dlg.openModal = [&] {
    modalOpen = true;
    // Another thread (a worker, the instance listener) asks the window
    // something: it posts the question and waits for the answer.
    asker = std::thread([&] {
      std::promise<CString> reply;
      auto future = reply.get_future();
      const auto asked = std::chrono::steady_clock::now();
      manager->PostTask([&] {
        MControl* c = dlg.GetControl(9);
        auto* font = dynamic_cast<MControlFont*>(c);
        reply.set_value(font != nullptr ? font->GetControlTitle() : CString(L"(none)"));
      });
      if (future.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        answer = future.get();
        answeredWhileOpen = modalOpen.load();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        ::testing::Test::RecordProperty("query_ms", int(ms.count()));
        answered = true;
        // One more message, so the dialog's loop looks again.
        platform::PostMessage(hwnd, WM_NULL, 0, 0);
      }
    });
    WatchingDialog modal([&] { return answered.load(); });
    const UINT result = modal.Run(hwnd);
    modalOpen = false;
    return result;
  };
  Move(dlg, 30, 25);
  Button(dlg, true, 30, 25);
  Button(dlg, false, 30, 25);
  if (asker.joinable()) asker.join();
  ASSERT_TRUE(answered.load()) << "the query was never answered";
  EXPECT_TRUE(answeredWhileOpen.load()) << "the query waited for the modal dialog to close";
  EXPECT_EQ(answer, CString(L"answer"));
  EXPECT_EQ(dlg.modalResult, UINT(IDOK));
}

TEST_F(WindowThreadTest, GetControlFromAnotherThreadFindsNothing) {
  RecordingDialog dlg;
  Open(dlg);
  Probe* p = dlg.AddProbe(5, CRect(0, 0, 10, 10));
  auto* panel = dlg.CreateControl(L"MTabLayout", 6, CRect(20, 20, 120, 120), L"", 1, 1);
  ASSERT_NE(panel, nullptr);
  auto* inner = static_cast<MPanel*>(panel)->CreateControl(L"MText", 12, CRect(30, 30, 60, 40), L"", 1, 1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(dlg.GetControl(5), p);
  ASSERT_NE(inner, nullptr);
  MControl* fromDialog = p;
  MControl* fromPanel = panel;
  MControl* fromInside = inner;
  std::thread other([&] {
    fromDialog = dlg.GetControl(5);
    fromPanel = dlg.GetControl(6);
    fromInside = panel->GetControl(12);
  });
  other.join();
  EXPECT_EQ(fromDialog, nullptr);
  EXPECT_EQ(fromPanel, nullptr);
  EXPECT_EQ(fromInside, nullptr);
  EXPECT_EQ(dlg.GetControl(6), panel) << "the window thread still finds it";
  EXPECT_EQ(dlg.GetControl(12), inner);
}

}  // namespace
}  // namespace toolkit_test
