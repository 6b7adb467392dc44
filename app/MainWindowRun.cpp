#include "app/MainWindowRun.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "app/SimulatedDpiButton.h"
#include "app/SimulatedDemo.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "device/DeviceSession.h"
#include "platform/HotplugMonitor.h"
#include "catalog/Catalog.h"
#include "device/Clock.h"
#include "device/DeviceWorker.h"
#include "device/HidapiBackend.h"
#include "device/simulator/SimulatedCatalog.h"
#include "device/simulator/SimulatedHid.h"
#include "platform/draw/Font.h"
#include "platform/window/DisplayScale.h"
#include "platform/window/Window.h"
#include "shell/Environment.h"
#include "shell/Log.h"
#include "toolkit/controls/CDeviceList.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/Notify.h"
#include "ui/DeviceMainDlg.h"

namespace app {

namespace {

int Screenshot(ui::DeviceMainDlg& dlg, const MainRunOptions& options) {
  if (dlg.CreateMain(1) == nullptr) {
    std::fprintf(stderr, "orvane: the window could not be created\n");
    return 1;
  }
  platform::PumpPendingMessages();
  RunQueuedJobs(dlg);
  if (options.tab != 1) {
    // Opening a tab means picking the selected mouse first, as a click on
    // the home page's device does.
    if (dlg.GetDeviceList()->GetOnlineDevCount() > 0) {
      dlg.OnMessage(ui::DeviceMainDlg::kDeviceList, DUI::CN_CLICK, 0, 0);
      RunQueuedJobs(dlg);
    }
    DUI::MTabCtrl* tabs = dlg.GetTabs();
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
      if (int(tabs->GetItemID(i)) == options.tab) tabs->SetSelectItem(i);
    }
  }
  platform::PumpPendingMessages();
  if (!platform::SaveWindowScreenshot(dlg.GetSafeHwnd(), options.screenshot)) {
    std::fprintf(stderr, "orvane: could not write %s\n", options.screenshot.c_str());
    return 1;
  }
  std::printf("Screenshot written to %s\n", options.screenshot.c_str());
  return 0;
}

}  // namespace

namespace {

std::mutex g_lastLineLock;
std::string g_lastLine;  // guarded by g_lastLineLock

void SetLastWindowSystemLine(const std::string& line) {
  std::lock_guard lock(g_lastLineLock);
  g_lastLine = line;
}

std::string LastWindowSystemLine() {
  std::lock_guard lock(g_lastLineLock);
  return g_lastLine;
}

// The window's pixel scale: the desktop's scale, lowered until the design
// fits the work area (the window manager's _NET_WORKAREA, else the screen).
void ApplyDisplayScale() {
  const platform::DesktopScaleHints hints = platform::ReadDesktopScaleHints();
  const platform::DesktopScale desktop = platform::ChooseDesktopScale(hints);
  RECT work{0, 0, 0, 0};
  platform::GetWorkArea(&work);
  const float scale =
      platform::FitPixelScale(ui::DeviceMainDlg::kWidth, ui::DeviceMainDlg::kHeight, desktop.scale, work);
  platform::SetPixelScale(scale);
  shell::Log("display: desktop scale %g (%s), work area %dx%d at %d,%d, window scale %g", double(desktop.scale),
             desktop.source.c_str(), int(work.right - work.left), int(work.bottom - work.top), int(work.left),
             int(work.top), double(platform::GetPixelScale()));
}

}  // namespace

void RunQueuedJobs(ui::DeviceMainDlg& dlg) {
  for (int guard = 0; guard < 64 && !dlg.Worker().Jobs().Empty(); ++guard) {
    dlg.Worker().Step();
    platform::PumpPendingMessages();
  }
}

bool ParseMainRunOptions(int argc, char** argv, MainRunOptions& options) {
  options.hide = StartsHidden(CommandLineText(argc, argv));
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--simulate") == 0) {
      options.simulate = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--tab") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long id = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || id < 1 || id > 7 || id == 6) {
        std::fprintf(stderr, "orvane: --tab takes a tab id: 1 to 5 or 7\n");
        return false;
      }
      options.tab = int(id);
    }
  }
  return true;
}

int RunMainWindow(const MainRunOptions& options, SingleInstance* instance) {
  const bool screenshot = !options.screenshot.empty();
  // The launcher's entry matches its windows by this class.
  platform::SetWindowClass(ORVANE_APP_ID);
  // What the window system survives (X errors about windows gone) goes to the log.
  platform::SetWindowSystemLog([](const std::string& line) {
    shell::Log("%s", line.c_str());
    SetLastWindowSystemLine(line);
  });
  if (!platform::InitWindowSystem(screenshot ? platform::WindowBackend::Headless : platform::WindowBackend::Auto)) {
    std::fprintf(stderr, "orvane: no window system\n");
    return 1;
  }
  // The first thread besides this one: later processes' requests are read
  // from here on (they queue on the socket until then).
  if (instance != nullptr) instance->StartServing();
  // The fonts are read while the window is built. Not before the window
  // system has started: the font map reads its configuration on a thread
  // that calls getenv, and starting the window system sets the window
  // class in the environment (setenv), which must not run beside it.
  platform::PrepareFonts();
  // A screenshot is taken at the design's own pixels.
  if (!screenshot) ApplyDisplayScale();
  auto clock = std::make_shared<RealClock>();
  ui::DeviceMainOptions window;
  window.clock = clock;
  std::shared_ptr<SimulatedHid> simulated;
  std::vector<int> simulatedMice;
  // Declared before the window, so the mice keep saving until it is gone.
  std::unique_ptr<SimulatedDemo> demo;
  if (options.simulate) {
    demo = SimulatedDemo::ForProgram(clock);
    simulated = demo->Bus();
    for (const SimulatedModel& model : demo->Models()) simulatedMice.push_back(model.mouse);
    window.backend = simulated;
  } else {
    window.backend = std::make_shared<HidapiBackend>();
  }
  window.demo = options.simulate;
  window.onlineCheck = !screenshot;
  // A start-up measurement (bench_startup) hands over a pipe to hear when
  // the first whole frame is on the screen.
  if (const char* fd = std::getenv("ORVANE_FIRST_FRAME_FD"); fd != nullptr && !screenshot) {
    char* end = nullptr;
    const long number = std::strtol(fd, &end, 10);
    if (end != fd && *end == '\0' && number > 2) {
      window.onFirstPresent = [number] {
        const char done = '\n';
        (void)!write(int(number), &done, 1);
        close(int(number));
      };
    }
  }
  window.startWorker = !screenshot;

  // The object lives on this stack for the whole run; quitting ends the
  // process from inside the loop.
  DesktopHost host;
  window.host = &host;
  ui::DeviceMainDlg dlg(window);
  if (screenshot) return Screenshot(dlg, options);
  if (dlg.CreateMain(options.hide ? 0 : 1) == nullptr) {
    const std::string why = LastWindowSystemLine();
    std::fprintf(stderr, "orvane: the window could not be shown%s%s\n", why.empty() ? "" : ": ", why.c_str());
    shell::Log("the main window could not be created");
    return 1;
  }
  host.SetWindow(dlg.GetSafeHwnd());
  // The tray's About item (WM_COMMAND 102) shows the cable mouse's firmware.
  host.SetCableRelease([&dlg] { return dlg.GetCableRelease(); });
  if (instance != nullptr) {
    instance->SetEvents(&host);
    // `orvane --inspect` describes this window.
    instance->SetInspectedWindow(&dlg);
    // `orvane --set ...` and the other settings commands are done here.
    instance->SetCommandWindow(&dlg);
  }
  // A language chosen in the settings page re-texts the window.
  InstallLanguageChangedHandler([&dlg](const std::wstring&) { dlg.RefreshTexts(); });
  // Interfaces that come and go: the simulated bus reports its own, udev
  // the real ones; each change is handled on the window thread.
  platform::HotplugMonitor monitor;
  const auto deliver = [&dlg](const platform::DeviceChangeEvent& event) { dlg.PostDeviceChange(event); };
  // The demonstration's DPI button: SIGUSR1 presses it on every simulated
  // mouse, for scripts that drive the running program.
  std::unique_ptr<SimulatedDpiButton> dpiButton;
  if (simulated) {
    simulated->SetChangeListener(deliver);
    dpiButton = std::make_unique<SimulatedDpiButton>(simulated, simulatedMice);
  } else {
    DeviceSession::StartHotplug(monitor, deliver);
  }
  dlg.ShowModal(options.hide ? SW_HIDE : SW_SHOWNORMAL);
  if (instance != nullptr) {
    instance->SetInspectedWindow(nullptr);
    instance->SetCommandWindow(nullptr);
  }
  return 1;
}

}  // namespace app
