// Opens and closes a combo box's drop-down and a popup menu again and again
// in a real window while three other threads post to the window as fast as
// they can: a worker's tasks, an instance listener's messages and bare
// wake-ups, with the multimedia timer ticking a running progress bar. Each
// pop-up lives a few window timer periods, so the window thread blocks in
// its wait while the pop-up exists and the other threads' wake-ups aim at
// it. The process must stay alive to the end.
//
//   toolkit_popup_stress CYCLES
//
// Prints "ready" once the window shows, "cycle N" every 250 cycles and at
// the end "done cycles=N tasks=T ticks=K xerrors=E" (E: X errors logged and
// survived); exits 0. Exits 1 when the window
// system or the window cannot start.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Text.h"
#include "platform/instance/InstanceLock.h"
#include "platform/window/Window.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/MProgress.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/MenuWnd.h"

using namespace DUI;

namespace {

constexpr UINT kComboId = 10;
constexpr UINT kProgressId = 11;
constexpr UINT kPosted = WM_APP + 77;
constexpr UINT kMenuMessage = WM_APP + 78;
constexpr UINT_PTR kPaceTimer = 5;

}  // namespace

// Named outside any namespace: "inspect" prints its class name.
class StressDialog : public MDialog {
 public:
  void InitUI(CRect) override {
    m_combo = static_cast<MComboBox*>(CreateControl(L"MComboBox", kComboId, CRect(20, 20, 220, 50), L"", 1, 1));
    for (int i = 0; i < 12; ++i) m_combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), i);
    m_progress = static_cast<MProgress*>(CreateControl(L"MProgress2", kProgressId, CRect(20, 300, 380, 320), L"", 1, 1));
    m_progress->SetRun(1, 0);
    m_progress->AddMTimer();
  }

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kPosted) {
      m_posted.fetch_add(1);
      return 0;
    }
    if (msg == WM_TIMER && wParam == kPaceTimer) ++m_paceTicks;
    return MDialog::OnWindowMessage(msg, wParam, lParam);
  }

  MComboBox* m_combo = nullptr;
  MProgress* m_progress = nullptr;
  std::atomic<long> m_posted{0};
  int m_paceTicks = 0;
};

namespace {

// Runs the loop until the pace timer has fired `ticks` times more.
void RunFor(StressDialog& dlg, int ticks) {
  const int until = dlg.m_paceTicks + ticks;
  MSG msg;
  while (dlg.m_paceTicks < until && platform::GetMessage(&msg)) platform::DispatchMessage(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (!platform::InitWindowSystem()) {
    std::fprintf(stderr, "popup_stress: no window system\n");
    return 1;
  }
  // Many cycles, not the pace of painting, are what this run is about.
  Manager::SetPaintPause(0);
  auto dlg = std::make_unique<StressDialog>();
  if (dlg->Create(nullptr, L"Popup stress", WS_POPUP, 0, CRect(100, 100, 500, 440)) == nullptr) {
    std::fprintf(stderr, "popup_stress: cannot create the window\n");
    return 1;
  }
  dlg->ShowWindow(SW_SHOW);
  const HWND hwnd = dlg->GetSafeHwnd();
  dlg->SetMTimer(10);
  platform::SetTimer(hwnd, kPaceTimer, 1);
  std::atomic<int> inspections{0};
  std::atomic<long long> lastAsked{0};  // steady-clock ticks of the last inspect request
  std::unique_ptr<platform::InstanceLock> instance;
  if (argc > 2) {
    instance = std::make_unique<platform::InstanceLock>(platform::FromUtf8(argv[2]));
    if (instance->TryClaim() != platform::InstanceLock::Claim::First) {
      std::fprintf(stderr, "popup_stress: \"%s\" is already running\n", argv[2]);
      return 1;
    }
    StressDialog* window = dlg.get();
    instance->SetInspector([window, &inspections, &lastAsked](std::shared_ptr<platform::WindowDumpReply> reply) {
      lastAsked.store(std::chrono::steady_clock::now().time_since_epoch().count());
      ControlTreeDump::PostDump(*window, [reply, &inspections](CString text) {
        inspections.fetch_add(1);
        reply->Answer(platform::ToUtf8(text));
      });
    });
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::atomic<bool> stop{false};
  std::atomic<long> tasks{0};
  PaintManager* manager = dlg->GetPaintManager();
  std::vector<std::thread> posters;
  // The worker's relay: tasks for the window thread.
  posters.emplace_back([&] {
    while (!stop.load()) {
      manager->PostTask([&tasks] { tasks.fetch_add(1); });
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  // The instance listener: plain messages.
  posters.emplace_back([&] {
    while (!stop.load()) {
      platform::PostMessage(hwnd, kPosted, 0, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // Bare wake-ups, as a thread that only wants the loop to look again.
  posters.emplace_back([&] {
    while (!stop.load()) {
      platform::WakeThread(hwnd);
      std::this_thread::yield();
    }
  });

  for (int i = 1; i <= cycles; ++i) {
    dlg->m_combo->OpenDropDown();
    RunFor(*dlg, 2);
    dlg->m_combo->CloseDropDown();
    RunFor(*dlg, 1);

    auto menu = std::make_unique<MenuWnd>(dlg.get());
    POINT at{40, 80};
    platform::ClientToScreen(hwnd, &at);
    if (menu->Create(hwnd, CPoint(at.x, at.y), kMenuMessage, 160)) {
      menu->AddMenu(L"First", 1);
      menu->AddMenu(L"Second", 2);
      menu->AddSeparator(3);
      menu->AddMenu(L"Third", 4);
      menu->ShowWindow(SW_SHOW);
      RunFor(*dlg, 2);
      menu->CloseWindow();
      RunFor(*dlg, 1);
    }
    menu.reset();
    if (i % 250 == 0) {
      std::printf("cycle %d\n", i);
      std::fflush(stdout);
    }
  }

  stop = true;
  for (std::thread& t : posters) t.join();
  platform::PumpPendingMessages();
  const int inspectedBefore = inspections.load();
  std::printf("done cycles=%d tasks=%ld ticks=%d xerrors=%llu\n", cycles, tasks.load(), dlg->m_progress->GetProgress(),
              static_cast<unsigned long long>(platform::GetIgnoredNativeErrorCount()));
  std::fflush(stdout);
  if (instance != nullptr) {
    // The window still answers once the storm is over: it keeps answering
    // until it has answered one and no request came for two seconds (the
    // test's last request follows the ones still on their way at "done").
    const auto quiet = [&] {
      const auto asked = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastAsked.load()));
      return std::chrono::steady_clock::now() - asked > std::chrono::seconds(2);
    };
    for (int waited = 0; waited < 10000 && (inspections.load() == inspectedBefore || !quiet()); ++waited) {
      RunFor(*dlg, 1);
    }
    instance->SetInspector({});
  }
  dlg->DestroyWindow();
  dlg.reset();
  platform::ShutdownWindowSystem();
  return 0;
}
