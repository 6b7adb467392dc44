#include "ui/DeviceMainDlg.h"

// Index
//   1. Page containers
//   2. Construction, running, the task queue
//   3. Building (InitUI) and layout (UISize)
//   4. Start (OnInitDialog) and the catalog's device list
//   5. Control notifications
//   6. Window messages, closing and quitting
//   7. Texts
//   8. The window side of the device worker
//   9. Firmware version and update
//  10. About window and animation timer

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <thread>
#include <cwctype>

#include "catalog/CatalogModelDefaults.h"
#include "catalog/ModelDescription.h"
#include "device/Clock.h"
#include "device/DeviceManager.h"
#include "device/DeviceObserverRelay.h"
#include "device/DeviceSession.h"
#include "device/DeviceWorker.h"
#include "device/InterfaceProbe.h"
#include "platform/Text.h"
#include "platform/draw/Image.h"
#include "platform/window/TextInput.h"
#include "platform/window/Window.h"
#include "shell/AppNames.h"
#include "shell/DisplayNames.h"
#include "shell/Environment.h"
#include "shell/LaterValues.h"
#include "shell/Localisation.h"
#include "shell/Log.h"
#include "store/SettingsStore.h"
#include "toolkit/controls/BatteryCtrl.h"
#include "toolkit/controls/CDeviceList.h"
#include "toolkit/controls/CDeviceState.h"
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/CTextButton.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/TextFit.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/Notify.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/RawKeyDecoder.h"
#include "ui/dialogs/MousePaletteDlg.h"
#include "ui/dialogs/ProfileDlg.h"
#include "shell/DataFileProblems.h"
#include "ui/FileDialogRun.h"
#include "ui/ProfileExchange.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/SettingsCommand.h"
#include "ui/ShowMessage.h"
#include "ui/UpdateNotice.h"
#include "ui/dialogs/UpdateTipDlg.h"

namespace ui {

using namespace DUI;

namespace {

// Writes the per-user values set for later (the start's device type); a
// failure goes to the log.
void WriteLaterValues() {
  if (!shell::FlushRegistryValues())
    shell::Log("the per-user values could not be written (the values file is missing or cannot be rewritten)");
}

// The tab strip's width.
constexpr int kTabWidth = 96;

// Text ids of this window.
enum : int {
  kTextTitle = 1, kTextLink = 2, kTextClose = 5, kTextMinimize = 6, kTextMaximize = 7, kTextSettings = 11,
  kTextQuit = 12, kTextFirmware = 15, kTextVersion = 17, kTextNoDevice = 56, kTextNotLinked = 57,
  kTextProfile = 61, kTextPrevious = 85, kTextNext = 86, kTextFirmwareVersion = 551, kTextOnlineUpdate = 552, kTextAction = 558, kTextNoBrowser = 705,
  kTextNotice = 576, kTextAbout = 613, kTextSimulated = 614, kTextDataFileProblem = 711, kTextFileNotWritten = 712,
  kTextFileRefused = 713, kTextStoreRefused = 714, kTextStoreAgain = 715, kTextStoreDamaged = 716,
  kTextStoreKeepAside = 717, kTextBatteryName = 155, kTextTabsName = 719, kTextMiceName = 720,
};
constexpr int kAnimationPeriodMs = 10;
// How long quitting waits for the writes already queued.
constexpr int kQuitDrainMs = 4000;
// The message box's yes/no buttons; yes answers 1.
constexpr int kYesNoBox = 4;

constexpr UINT kPageIds[7] = {DeviceMainDlg::kHomePage,  DeviceMainDlg::kKeyPage,   DeviceMainDlg::kDpiPage,
                              DeviceMainDlg::kMacroPage, DeviceMainDlg::kLightPage, DeviceMainDlg::kPerformancePage,
                              DeviceMainDlg::kSettingsPage};

struct TabItem {
  UINT id;
  int text;
  const wchar_t* icon;
  int page;  // index into kPageIds
};
constexpr TabItem kTabItems[DeviceMainDlg::kTabCount] = {
    {1, 71, L"icon\\tab_home.png", 0},     {2, 72, L"icon\\tab_mousekey.png", 1},
    {3, 73, L"icon\\tab_mousedpi.png", 2}, {4, 74, L"icon\\tab_macro.png", 3},
    {5, 75, L"icon\\tab_light.png", 4},    {7, 76, L"icon\\tab_mouseset.png", 5},
};

struct SysButton {
  UINT id;
  const wchar_t* image;
  int tip;
  int fromRight;
};
constexpr SysButton kSysButtons[4] = {
    {DeviceMainDlg::kClose, L"sysbtn_close.png", kTextClose, 50},
    {DeviceMainDlg::kMinimize, L"sysbtn_min.png", kTextMinimize, 82},
    {DeviceMainDlg::kSettings, L"sysbtn_setting.png", kTextSettings, 114},
    {DeviceMainDlg::kMaximize, L"sysbtn_maximize.png", kTextMaximize, 146},
};

constexpr Color kTextWhite(0xFFFFFFFF);

// Creates a control and hands it to its parent: the window's manager or a
// page container.
template <typename T, typename... Args>
T* Attach(MDialog* dlg, MPanel* panel, Args&&... args) {
  T* control = new T(panel != nullptr ? static_cast<MObject*>(panel) : static_cast<MObject*>(dlg),
                     std::forward<Args>(args)...);
  if (panel != nullptr) {
    panel->AttachControl(control, 1);
  } else {
    dlg->GetPaintManager()->AttachControl(control, 1);
  }
  return control;
}

}  // namespace

// --- 1. Page containers --------------------------------------------------------------------

LRESULT MainPage::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (m_handler && m_handler(id, code, wParam, lParam)) return 1;
  return MTabLayout::OnMessage(id, code, wParam, lParam);
}

// The catalog's full read, told to the device list and the device manager.
class DeviceMainDlg::CatalogToWindow : public CatalogSink {
 public:
  explicit CatalogToWindow(DeviceMainDlg& dlg) : dlg_(dlg) {}
  void ClearList() override { dlg_.m_deviceList->ClearList(); }
  void AddDevice(const std::wstring& name, int deviceType, const std::filesystem::path& image) override {
    dlg_.m_deviceList->AddDevice(name, deviceType, image.wstring());
  }
  void ClearModeTable() override { dlg_.m_manager->ClearModeEntries(); }
  void AddModeEntry(int vid, int pid, const std::wstring& name, int deviceType, int mode,
                    const std::wstring& devId) override {
    dlg_.m_manager->AddModeEntry(vid, pid, name, deviceType, mode, devId);
  }
  // The footer's software version line.
  void SetVersionTitle(const std::wstring& title) override { dlg_.m_footerText->SetTitle(title.c_str()); }

 private:
  DeviceMainDlg& dlg_;
};

// --- 2. Construction, running, the task queue ------------------------------------------------

DeviceMainDlg::DeviceMainDlg(DeviceMainOptions options)
    : m_options(std::move(options)),
      m_store(m_options.store != nullptr ? *m_options.store : SettingsStore::GetInstance()),
      m_programFolder(m_options.programFolder.empty() ? shell::ProgramFolder() : m_options.programFolder) {
  if (!m_options.clock) m_options.clock = std::make_shared<RealClock>();
  m_manager = std::make_unique<DeviceManager>(m_options.backend, m_options.clock);
  m_relay = std::make_unique<DeviceObserverRelay>(*this, [this](DeviceObserverRelay::Task task) {
    PostTask(std::move(task));
  });
  m_relay->SetSnapshot([this](WindowMirror& mirror) { SnapshotForWorker(mirror); });
  // An arriving interface is connected when it is the mice's vendor one.
  std::shared_ptr<HidBackend> backend = m_options.backend;
  m_session = std::make_unique<DeviceSession>(*m_manager, *m_relay, [backend](const std::string& node) {
    return backend != nullptr && ProbeVendorInterface(*backend, node);
  });
  m_model = std::make_unique<CatalogModelDefaults>(m_catalog, m_store, m_programFolder);
  m_worker = std::make_unique<DeviceWorker>(*m_manager, *m_session, m_store, *m_relay, *m_model, *m_options.clock,
                                            [](int id) { return shell::GetText(id); });
  m_messageBox = [](const wchar_t* text, HWND parent, const wchar_t* title, int kind) {
    return ShowMessage(text, parent, title, kind);
  };
  // The version check answers on its own thread; its lines reach the pages
  // on this one, and a newer version comes back as message 1692.
  m_updateNotice = std::make_unique<UpdateNotice>(
      [this](UpdateNotice::Task task) { PostTask(std::move(task)); },
      [this](const UpdateLines& lines) { ForEachPage([&](DevicePage& page) { page.ShowUpdateLines(lines); }); },
      [this](const std::wstring&) { PostMessageW(kVersionResult, 2, 1); });
  // A check the user asked for is answered in a box (a newer version is
  // offered through 1692 instead).
  m_updateNotice->SetAnswerHandler([this](const UpdateLines& lines) { TellUpdateAnswer(lines); });
  // The colour dialog speaks COLORREF (red in the low byte); the pages
  // speak 0xAARRGGBB.
  m_colourPicker = [](HWND owner, std::uint32_t colour, CRect) -> std::optional<std::uint32_t> {
    const auto swap = [](std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    const std::optional<COLORREF> picked = MousePaletteDlg::Pick(owner, swap(colour));
    if (!picked) return std::nullopt;
    return 0xFF000000u | swap(*picked);
  };
  m_fileDialogs = std::make_unique<FileDialogRun>(*this);
  m_exchange = std::make_unique<ProfileExchange>(*this);
  m_profileDialog = [this](CRect rect, int profile) {
    const shell::DisplayNames names = shell::DisplayNames::FromInstalledLanguages();
    ProfileDlg dialog(m_store, names);
    dialog.Run(m_hWnd, rect, profile);
  };
}

LightEffects DeviceMainDlg::GetLightEffects() const { return m_model->Effects(); }

DeviceMainDlg::~DeviceMainDlg() {
  {
    std::lock_guard<std::mutex> hold(m_problemGate->lock);
    if (m_problemGate->dlg == this) shell::SetDataFileProblemListener({});
    m_problemGate->dlg = nullptr;
  }
  // A file dialog still open answers into nothing: its gate closes here,
  // before the pages and the task queue it would reach go away.
  m_fileDialogs.reset();
  // The worker goes first: a job still running may post to this window, or
  // wait for the answer to a query, so the window's tasks keep running
  // while the thread winds down.
  if (m_workerStarted) {
    while (!m_worker->Stop(10)) RunTasks();
    m_worker->Join();
  }
  RunTasks();
  // A check still running is cancelled; what it already posted does nothing.
  m_updateNotice.reset();
  RunTasks();
  m_closing = true;
  // A window closed before its first paint still leaves the values written.
  WriteLaterValues();
  if (m_options.host != nullptr) m_options.host->RemoveTray();
  if (m_saveWait) m_saveWait->DestroyWindow();
  if (m_updateTip) m_updateTip->DestroyWindow();
  if (m_dpiMessage) m_dpiMessage->Close();
  if (m_animationTimer != 0) KillMTimer(m_animationTimer);
  DestroyWindow();
}

HWND DeviceMainDlg::CreateMain(int show) {
  m_startShown = show != 0;
  std::wstring title = shell::ApplicationName();
  if (m_options.demo) title += L" (" + Text(kTextSimulated) + L")";
  // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, shown by the loop.
  // The design size, or the work area where that is smaller (the start-up
  // code chose a pixel scale at which the design fits, unless the screen is
  // smaller than even the smallest scale allows). Resizable from there
  // down to the minimum.
  RECT work{0, 0, kWidth, kHeight};
  platform::GetWorkArea(&work);
  const int width = std::max(1, std::min<int>(kWidth, work.right - work.left));
  const int height = std::max(1, std::min<int>(kHeight, work.bottom - work.top));
  HWND hwnd = Create(nullptr, title.c_str(), (0x96000000 | WS_THICKFRAME) & ~WS_VISIBLE, 0, CRect(0, 0, width, height));
  if (hwnd == nullptr) return nullptr;
  GetPaintManager()->SetWindowMixSize(std::min(kMinWidth, width), std::min(kMinHeight, height));
  // Told as the first frame reaches the screen, not after the paint's
  // pause that follows it.
  if (m_options.onFirstPresent && show != 0) {
    GetPaintManager()->SetPresentHook([this, told = false]() mutable {
      if (told) return;
      told = true;
      m_options.onFirstPresent();
    });
  }
  CenterWindow(nullptr);
  if (show != 0) ShowWindow(SW_SHOWNORMAL);
  return hwnd;
}

UINT DeviceMainDlg::Run(int show) {
  if (CreateMain(show) == nullptr) return UINT(-1);
  return ShowModal(show != 0 ? SW_SHOWNORMAL : SW_HIDE);
}

void DeviceMainDlg::PostTask(std::function<void()> task) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(m_tasksLock);
    first = m_tasks.empty();
    m_tasks.push_back(std::move(task));
  }
  // One message wakes the loop for every task queued until it runs.
  if (first && m_hWnd != nullptr) PostMessageW(kRunTasks, 0, 0);
}

void DeviceMainDlg::RunTasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(m_tasksLock);
      if (m_tasks.empty()) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
  }
}

void DeviceMainDlg::PostDeviceChange(platform::DeviceChangeEvent event) {
  PostTask([this, event] { m_session->UpdateUSBDevice(event); });
}

DevicePage* DeviceMainDlg::GetDevicePage(UINT containerId) {
  for (BuiltPage& p : m_devicePages) {
    if (p.container != containerId) continue;
    if (!p.built) BuildPage(p);
    return p.page.get();
  }
  return nullptr;
}

bool DeviceMainDlg::IsPageBuilt(UINT containerId) const {
  for (const BuiltPage& p : m_devicePages) {
    if (p.container == containerId) return p.built;
  }
  return false;
}

void DeviceMainDlg::BuildPage(BuiltPage& p) {
  if (p.built) return;
  p.built = true;
  DevicePage& page = *p.page;
  MainPage* container = GetPage(p.container);
  container->SetBuilt(true);
  page.Build();
  page.RefreshTexts();
  page.Layout(container->GetRect(), m_scale);
  // What the worker and the window told the built pages so far, in the
  // order they hear it on a connection; the rest the page reads from the
  // store.
  page.SetTrayAvailable(TrayAvailable());
  if (m_shown.release) page.ShowFirmwareVersion(*m_shown.release);
  page.ShowUpdateLines(GetUpdateLines());
  if (m_shown.modelShown) page.OnModelShown();
  if (m_connected) page.OnConnectionChanged(true);
  if (m_shown.sensorRow) page.SetSensorRow(*m_shown.sensorRow);
  if (m_shown.rateChoices) page.SetReportRateChoices(*m_shown.rateChoices);
  if (m_shown.profileShown) {
    page.OnProfileChanged();
    page.RefreshKeyPage();
    page.RefreshMacroPage();
    page.RefreshDPI();
    page.RefreshLighting();
  }
  shell::Log("page %u built on first show", p.container);
}



MainPage* DeviceMainDlg::GetPage(UINT containerId) const {
  for (int i = 0; i < 7; ++i) {
    if (kPageIds[i] == containerId) return m_pages[i];
  }
  return nullptr;
}

int DeviceMainDlg::GetVisibleTabCount() const {
  int count = 0;
  for (int i = 0; i < m_tabs->GetItemCount(); ++i) count += m_tabs->IsItemVisible(i) ? 1 : 0;
  return count;
}

// --- 3. Building (InitUI) and layout (UISize) ------------------------------------------------

void DeviceMainDlg::InitUI(CRect client) {
  MDialog::InitUI(client);
  const std::wstring font = L"Open Sans Semibold";

  m_background = Attach<MPicture>(this, nullptr, kBackground, client, 1, 1);
  m_background->SetImage(L"main_bkg.png", 1);
  m_background->SetShowMode(ShowModeFrame, 20);
  m_modelPicture = Attach<MPicture>(this, nullptr, kModelPicture, CRect(), 0, 1);
  // Stretched to its place, which grows and shrinks with the pages.
  m_modelPicture->SetShowMode(ShowModeStretch, 0);
  m_captionBand = Attach<MPicture>(this, nullptr, kCaptionBand, CRect(), 1, 1);
  m_captionBand->SetImage(L"img_area_caption.png", 1);
  m_captionBand->SetShowMode(ShowModeStretch, 0);
  m_footerBand = Attach<MPicture>(this, nullptr, kFooterBand, CRect(), 1, 1);
  m_footerBand->SetImage(L"img_area_caption.png", 1);
  m_footerBand->SetShowMode(ShowModeStretch, 0);
  m_logo = Attach<MPicture>(this, nullptr, kLogo, CRect(), 1, 1);
  m_logo->SetImage(L"logo.png", 1);

  m_title = Attach<MText>(this, nullptr, kTitle, CRect(), L"", 1, 1);
  m_title->SetFont(font.c_str(), 18, 0);
  m_title->SetTextColor(kTextWhite);
  m_title->SetAlignment(DT_CENTER, DT_VCENTER);
  m_footerText = Attach<MText>(this, nullptr, kFooterText, CRect(), L"", 1, 1);
  m_footerText->SetTextColor(kTextWhite);
  m_link = Attach<CTextButton>(this, nullptr, kLink, CRect(), L"", 1, 1);
  // The background, the bands and their texts are the window's free space:
  // a press there moves the window instead of going to a control.
  for (MControl* c : std::initializer_list<MControl*>{m_background, m_captionBand, m_footerBand, m_logo, m_title,
                                                       m_footerText}) {
    c->SetRresponse(0);
  }

  for (int i = 0; i < 4; ++i) {
    m_sysButtons[i] = Attach<CImageButton>(this, nullptr, kSysButtons[i].id, CRect(), L"", 1, 1);
    m_sysButtons[i]->SetImage(kSysButtons[i].image, 4);
  }

  m_battery = Attach<BatteryCtrl>(this, nullptr, kBattery, CRect(), 0, 1);
  m_battery->SetImage(L"icon\\icon_battery_bkg.png", 1);
  m_battery->SetBatteryIcon(L"icon\\icon_batteryvalue.png", L"icon\\icon_charge.png");
  // Light on the dark caption band (#1B1E23): a contrast of about 9:1.
  m_battery->SetTextColor(Color(0xFFC9D3DE));
  m_battery->AddMTimer();
  m_deviceState = Attach<CDeviceState>(this, nullptr, kDeviceState, CRect(), L"", 0, 1);
  m_deviceState->SetImage(L"img_area.png", 1);
  m_deviceState->SetTextColor(kTextWhite);
  // The footer's buttons and the tab strip show with a mouse's pages only:
  // their images are read when they first show (DressConfigurationControls).
  m_profileButton = Attach<CIconButton>(this, nullptr, kProfileButton, CRect(), L"", 0, 1);
  m_actionButton = Attach<MButton>(this, nullptr, kActionButton, CRect(), L"", 0, 1);

  m_tabBackground = Attach<MPicture>(this, nullptr, kTabBackground, CRect(), 0, 1);
  m_tabBackground->SetShowMode(ShowModeStretch, 0);
  m_tabBackground->SetRresponse(0);
  for (int i = 0; i < 7; ++i) {
    m_pages[i] = Attach<MainPage>(this, nullptr, kPageIds[i], CRect(), i == 0 ? 1 : 0);
  }
  m_tabs = Attach<MTabCtrl>(this, nullptr, kTabs, CRect(), 0, 1);
  m_tabs->SetLayoutType(MTabCtrl::LayoutVertical);
  // 96 wide (the tab band is 120): room for the longest label of every
  // language on one line ("Підсвічування"), which never breaks in a word.
  m_tabs->SetTabCtrlWidth(kTabWidth);
  m_tabs->SetItemWidth(kTabWidth, kTabWidth, 0);
  m_tabs->SetItemHeight(70, 70, 0);
  m_tabs->SetLeftRightPading(0, 70);
  m_tabs->SetTopBottomPading(0, 420);
  m_tabs->SetFont(font.c_str(), 12, 0);
  m_tabs->SetItemTextColor(Color(0xFF9FB4C8), kTextWhite, kTextWhite);
  for (const TabItem& item : kTabItems) m_tabs->InsertItem(item.id, L"", nullptr, m_pages[item.page]);
  // The strip shows the page of its selected tab only: home to begin with.
  m_tabs->SetSelectItem(0);
  // Tab goes to the strip first, then through the page and the footer in
  // reading order, and ends with the caption's buttons.
  m_tabs->SetTabOrder(-1);
  for (CImageButton* b : m_sysButtons) b->SetTabOrder(1);

  MainPage* home = m_pages[0];
  m_deviceList = Attach<CDeviceList>(this, home, kDeviceList, CRect(), 1, 0);
  m_deviceList->SetImage(L"area_device.png", 1);
  m_deviceList->SetBatteryBkg(L"icon\\icon_battery_bkg.png");
  m_deviceList->SetBatteryIcon(L"icon\\icon_batteryvalue.png", L"icon\\icon_charge.png");
  m_deviceList->SetDevModeImage(L"icon\\icon_devmode.png");
  m_emptyPicture = Attach<MPicture>(this, home, kEmptyPicture, CRect(), 0, 1);
  m_emptyPicture->SetImage(L"img_area.png", 1);
  m_emptyPicture->SetShowMode(ShowModeStretch, 0);
  m_emptyText = Attach<MText>(this, home, kEmptyText, CRect(), L"", 0, 1);
  m_emptyText->SetTextColor(kTextWhite);
  m_emptyText->SetAlignment(DT_CENTER, DT_VCENTER);
  m_previous = Attach<CImageButton>(this, home, kPrevious, CRect(), L"", 1, 1);
  m_previous->SetImage(L"img_btn_pre.png", 4);
  m_next = Attach<CImageButton>(this, home, kNext, CRect(), L"", 1, 1);
  m_next->SetImage(L"img_btn_next.png", 4);

  // The configuration pages build their controls into their containers.
  using PageFactory = std::unique_ptr<DevicePage> (*)(DeviceMainDlg&, MainPage&);
  const std::pair<UINT, PageFactory> factories[] = {
      {kKeyPage, &MakeKeyPage},     {kDpiPage, &MakeDpiPage},
      {kMacroPage, &MakeMacroPage}, {kLightPage, &MakeLightPage},
      {kPerformancePage, &MakePerformancePage}, {kSettingsPage, &MakeSettingsPage},
  };
  for (const auto& [container, make] : factories) {
    MainPage* page = GetPage(container);
    std::unique_ptr<DevicePage> built = make(*this, *page);
    DevicePage* raw = built.get();
    page->SetHandler([raw](UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
      return raw->OnNotify(id, code, wParam, lParam);
    });
    m_devicePages.push_back({container, std::move(built), false});
    page->SetBuilt(false);
  }
  RefreshTexts();
  UISize(client);
  if (m_options.buildPagesAtStart) {
    for (BuiltPage& p : m_devicePages) BuildPage(p);
  }
}

void DeviceMainDlg::DressConfigurationControls() {
  if (m_configurationDressed || m_tabs == nullptr) return;
  m_configurationDressed = true;
  m_profileButton->SetImage(L"img_button.png", 4);
  m_profileButton->SetIconImage(L"icon\\icon_arrow_up.png", 4);
  m_actionButton->SetImage(L"img_button.png", 4);
  m_tabBackground->SetImage(L"img_tab_bkg.png", 1);
  m_tabs->SetItemBkImage(L"img_tabitem_bkg.png");
  for (int i = 0; i < m_tabs->GetItemCount(); ++i) {
    for (const TabItem& item : kTabItems) {
      if (m_tabs->GetItemID(i) == item.id) m_tabs->SetItemIcon(i, item.icon);
    }
  }
}

void DeviceMainDlg::UISize(CRect client) {
  const int W = client.Width(), H = client.Height();
  // The pages scale with the height, as designed, unless the window is
  // narrower than the design's proportions: then with the width, so that
  // no page reaches past the right edge. Below the design size the pages
  // shrink by the room left beside the tab band and between the caption
  // and the footer, which keep their size.
  if (H > 0 && W > 0) {
    m_scale = std::min({float(H) / float(kHeight), float(W) / float(kWidth),
                        float(W - kPageLeft) / float(kWidth - kPageLeft),
                        float(H - kPageTop - kPageBottomMargin) / float(kHeight - kPageTop - kPageBottomMargin)});
  }
  if (m_background == nullptr) return;
  const auto scaled = [this](int v) { return int(float(v) * m_scale + 0.5f); };

  m_background->SetRect(CRect(0, 0, W, H));
  m_captionBand->SetRect(CRect(1, 1, W - 1, 50));
  m_footerBand->SetRect(CRect(1, H - 40, W - 1, H - 1));
  m_logo->SetRect(CRect(W / 2 - 250, 10, W / 2 - 220, 40));
  for (int i = 0; i < 4; ++i) {
    const int x = W - kSysButtons[i].fromRight;
    m_sysButtons[i]->SetRect(CRect(x, 10, x + 30, 40));
  }
  m_sysButtons[3]->SetImage(platform::IsZoomed(m_hWnd) ? L"sysbtn_restore.png" : L"sysbtn_maximize.png", 4);
  m_title->SetRect(CRect(W / 2 - 210, 10, W / 2 + 210, 40));
  m_deviceState->SetRect(CRect(25, 11, 125, 38));
  // Ten pixels wider than the gauge's design place, so that the level in
  // per cent fits beside the gauge and its charging mark.
  m_battery->SetRect(CRect(175, 8, 280, 38));
  m_footerText->SetRect(CRect(25, H - 38, 225, H - 12));
  LayoutFooter();
  m_profileButton->SetRect(CRect(W - 170, H - 38, W - 20, H - 12));
  m_actionButton->SetRect(CRect(W - 340, H - 38, W - 190, H - 12));
  m_tabBackground->SetRect(CRect(1, 50, 120, H - 40));
  m_tabs->SetRect(CRect(60 - kTabWidth / 2, 75, 60 + kTabWidth / 2, 635));

  const CRect pageRect(kPageLeft, kPageTop, W - 20, H - kPageBottomMargin);
  for (int i = 0; i < 6; ++i) {
    m_pages[i]->SetRect(i == 0 ? CRect(20, 50, W - 20, H - 40) : pageRect);
  }
  m_pages[6]->SetRect(CRect(1, 50, W - 1, H - 40));
  for (BuiltPage& p : m_devicePages) {
    if (p.built) p.page->Layout(GetPage(p.container)->GetRect(), m_scale);
  }

  LayoutModelPicture();

  m_deviceList->SetRect(CRect(300, 200, W - 300, H - 100));
  const int emptyW = scaled(500), emptyH = scaled(80), emptyTop = scaled(200);
  const CRect empty(W / 2 - emptyW / 2, emptyTop, W / 2 + emptyW / 2, emptyTop + emptyH);
  m_emptyPicture->SetRect(empty);
  m_emptyText->SetRect(empty);
  m_previous->SetRect(CRect(250, H / 2 - 12, 274, H / 2 + 12));
  m_next->SetRect(CRect(W - 274, H / 2 - 12, W - 250, H / 2 + 12));
}

// The model's picture stands where the button page's callouts point: at
// its place on the design, moved and scaled as the pages are (from the
// pages' corner at 180, 80).
void DeviceMainDlg::LayoutModelPicture() {
  if (m_modelPicture == nullptr || m_modelPictureSize.cx <= 0) return;
  const auto x = [this](int v) { return kPageLeft + int(float(v - kPageLeft) * m_scale + 0.5f); };
  const auto y = [this](int v) { return kPageTop + int(float(v - kPageTop) * m_scale + 0.5f); };
  const int right = kWidth - kModelPictureRightMargin;
  m_modelPicture->SetRect(CRect(x(right - m_modelPictureSize.cx), y(kModelPictureTop), x(right),
                                y(kModelPictureTop + m_modelPictureSize.cy)));
}

// --- 4. Start (OnInitDialog) and the catalog's device list -------------------------------------

int DeviceMainDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  // The marker of the running instance is the single-instance socket,
  // claimed by start-up before this window exists.
  // A start in the notification area needs its icons at once; a shown
  // window adds them after its first paint (AfterFirstPresent), as it
  // makes the DPI message window.
  if (!m_startShown) {
    SetWindowIconOnce();
    AddTrayOnce();
  }

  // The start's device type is known to this process at once (the worker's
  // start job reads it); the file follows after the first paint, which
  // need not wait for the disk. A start without a window writes it now.
  shell::WriteRegistryIntLater(L"DeviceType", 101);
  if (!m_startShown) WriteLaterValues();
  {
    std::lock_guard<std::mutex> hold(m_problemGate->lock);
    m_problemGate->dlg = this;
  }
  shell::SetDataFileProblemListener([gate = m_problemGate] {
    std::lock_guard<std::mutex> hold(gate->lock);
    if (gate->dlg != nullptr) gate->dlg->PostTask([dlg = gate->dlg] { dlg->ShowDataFileProblems(); });
  });
  ReadCatalogIntoList();
  // What start-up found (the catalog, the language file) is said once the
  // window is there.
  PostTask([this] { ShowDataFileProblems(); });

  AppendJob(DeviceWorker::kJobStart);
  if (m_options.startWorker && !m_workerStarted) m_workerStarted = m_worker->Start(true, 2);
  UpdateAnimationTimer();
  return 1;
}

void DeviceMainDlg::ReadCatalogIntoList() {
  CatalogToWindow sink(*this);
  m_catalog = ReadDeviceList(m_programFolder, std::filesystem::path(MRender::GetSkinFolder()), sink,
                             [](int id) { return shell::GetText(id); });
  m_website = m_catalog.website;
  m_feedback = m_catalog.feedback;
  m_question = m_catalog.qa;
  m_version = m_catalog.version;
  std::vector<ModeEntry> modes;
  for (const CatalogEntry& mode : m_catalog.modes) {
    ModeEntry entry;
    entry.vendor_id = mode.vid;
    entry.product_id = mode.pid;
    entry.device_type = mode.device_type;
    entry.mode = mode.mode;
    entry.dev_id = mode.dev_id;
    modes.push_back(entry);
  }
  m_session->SetCatalogModes(std::move(modes));
  ShowDeviceList(m_deviceList->GetOnlineDevCount() > 0);
  m_relay->Publish();
}

// --- 5. Control notifications ------------------------------------------------------------------

LRESULT DeviceMainDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (id == kTabs) {
    OnTabChange();
    return 1;
  }
  if (id < kBackground || id > kNext || code != CN_CLICK) return MDialog::OnMessage(id, code, wParam, lParam);
  switch (id) {
    case kLink:
      OpenAddress(m_website);
      break;
    case kActionButton:
      CheckForUpdates();
      break;
    case kClose:
      CloseRequest();
      break;
    case kMinimize:
      OnMinimize();
      break;
    case kSettings:
      ShowSettingsPage();
      break;
    case kMaximize:
      OnMaximize();
      UISize(GetClientRect());
      break;
    case kProfileButton:
      OnProfileButton();
      break;
    case kDeviceList:
      OnDeviceSelected();
      break;
    case kPrevious:
      m_deviceList->SetSelectIndex(-1);
      break;
    case kNext:
      m_deviceList->SetSelectIndex(1);
      break;
    default:
      return MDialog::OnMessage(id, code, wParam, lParam);
  }
  return 1;
}

void DeviceMainDlg::OnTabChange() {
  const int index = m_tabs->GetSelectItem();
  const int id = int(m_tabs->GetItemID(index));
  // Home hides the strip and the footer's buttons; any other tab shows them.
  if (id != 1) DressConfigurationControls();
  if (m_pages[6]->IsVisible()) {
    m_pages[6]->SetVisible(0);
    for (CImageButton* button : m_sysButtons) button->SetVisible(1);
  }
  if (m_lastTabId == 1) m_modelPicture->SetVisible(1);
  m_battery->SetVisible(m_hasBattery ? 1 : 0);
  if (id == 1) {
    for (MControl* c : std::initializer_list<MControl*>{m_modelPicture, m_tabBackground, m_tabs, m_battery,
                                                         m_deviceState, m_profileButton, m_actionButton}) {
      c->SetVisible(0);
    }
  } else if (id >= 2 && id <= 7) {
    m_lastTabIndex = index;
  }
  m_lastTabId = id;
  // The strip reports the selection before it shows the selected page, so
  // what shows is told by the selection, not by the containers yet.
  const MControl* selected = m_tabs->GetItemPage(index);
  for (BuiltPage& p : m_devicePages) {
    MainPage* container = GetPage(p.container);
    const bool shown = p.container == kSettingsPage ? container->IsVisible() != 0 : container == selected;
    if (shown && !p.built) BuildPage(p);
    if (p.built) p.page->OnShow(shown);
  }
}

// The selection flow, from the click on the home page's mouse to the worker:
//   1. the selected type: remembered here, in the device manager (which then
//      talks to that mouse's interfaces) and in the per-user values;
//   2. the model load: that type's settings database and description (tabs,
//      buttons, lighting, options);
//   3. read or write back (job 4, on the worker): a mouse not yet read in this
//      run is read, one that missed writes gets its profile written, and one
//      already read is left as it is; in every case the pages are refreshed
//      from that type's store, with the sensor and report rates its info
//      reply gives.
//   4. the configuration pages, on the last tab the model has.
// Every mouse is read and shown as itself, whether by cable or by receiver.
void DeviceMainDlg::OnDeviceSelected() {
  if (m_deviceList->GetOnlineDevCount() == 0) return;
  const int type = m_deviceList->GetSelectDevice();
  if (type != m_currentDeviceType) {
    // Whatever was open belongs to the mouse shown before.
    ClosePopups();
    m_currentDeviceType = type;
    m_session->SetCurrentDeviceType(type);
    m_manager->SetSelectedType(type);
    shell::WriteRegistryInt(L"DeviceType", type);
    // The database switch is quick and never touches the mouse.
    m_model->LoadModel(type);
    ShowModel(type);
  }
  ShowDeviceState(m_manager->ConnectionKind() == 1 ? DeviceSession::kTextReceiver : DeviceSession::kTextCable);
  AppendJob(DeviceWorker::kJobReload);
  ShowConfigurationTabs();
}

int DeviceMainDlg::ConfigurationTabIndex() const {
  const auto usable = [&](int index) {
    return index >= 0 && index < m_tabs->GetItemCount() && m_tabs->IsItemVisible(index) &&
           m_tabs->GetItemID(index) != 1;
  };
  if (usable(m_lastTabIndex)) return m_lastTabIndex;
  // The last tab is one this model does not have: its first tab instead.
  for (int i = 0; i < m_tabs->GetItemCount(); ++i) {
    if (usable(i)) return i;
  }
  return m_lastTabIndex;
}

void DeviceMainDlg::ShowConfigurationTabs() {
  DressConfigurationControls();
  m_tabBackground->SetVisible(1);
  m_tabs->SetVisible(1);
  // The tab strip reports the selection (CN_PRESS), which runs the tab
  // change; selecting the current index again reports nothing, so the
  // change runs here in that case.
  const int before = m_tabs->GetSelectItem();
  m_tabs->SetSelectItem(ConfigurationTabIndex());
  if (m_tabs->GetSelectItem() == before) OnTabChange();
  for (MControl* c : std::initializer_list<MControl*>{m_modelPicture, m_deviceState, m_profileButton, m_actionButton}) {
    c->SetVisible(1);
  }
}

void DeviceMainDlg::OnProfileButton() {
  if (!m_session->Linked()) {
    m_messageBox(Text(kTextNotLinked).c_str(), m_hWnd, Text(kTextNotice).c_str(), 0);
    return;
  }
  if (!m_profileDialog) return;
  // The dialog spans the button's width, from 210 to 5 pixels above it.
  const CRect button = m_profileButton->GetRect();
  RECT r{button.left, button.top - 210, button.right, button.top - 5};
  ClientToScreen(&r);
  m_profileDialog(CRect(r.left, r.top, r.right, r.bottom), m_currentProfile);
}

void DeviceMainDlg::ShowSettingsPage() {
  for (MControl* c : std::initializer_list<MControl*>{m_tabBackground, m_tabs, m_modelPicture, m_battery,
                                                       m_sysButtons[2], m_sysButtons[3]}) {
    c->SetVisible(0);
  }
  m_pages[6]->SetVisible(1);
  if (DevicePage* settings = GetDevicePage(kSettingsPage)) settings->OnShow(true);
}

void DeviceMainDlg::CloseSettingsPage() {
  if (!m_pages[6]->IsVisible()) return;
  m_pages[6]->SetVisible(0);
  for (CImageButton* button : m_sysButtons) button->SetVisible(1);
  // Home shows no tab strip, model or battery; a configuration page does.
  if (m_lastTabId != 1) {
    DressConfigurationControls();
    for (MControl* c : std::initializer_list<MControl*>{m_tabBackground, m_tabs, m_modelPicture}) {
      c->SetVisible(1);
    }
    m_battery->SetVisible(m_hasBattery ? 1 : 0);
  }
  if (IsPageBuilt(kSettingsPage)) GetDevicePage(kSettingsPage)->OnShow(false);
}

bool DeviceMainDlg::IsSettingsPageShown() const { return m_pages[6]->IsVisible() != 0; }

void DeviceMainDlg::ShowSaveWait() {
  if (show_savetips == 0) return;
  if (!m_saveWait) {
    m_saveWait = std::make_unique<SaveWaitDlg>();
    m_saveWait->CreateWait(m_hWnd);
    return;
  }
  m_saveWait->Restart();
}

// The worker has written everything asked for: the notice goes (it stays
// no longer than its 2 s in any case).
void DeviceMainDlg::JobsDone() {
  if (m_saveWait && m_worker->Jobs().Empty()) m_saveWait->Finish();
}

// --- 6. Window messages, closing and quitting ---------------------------------------------------

void DeviceMainDlg::SetRawInputListener(int mode, RawInputListener listener) {
  m_rawInputMode = mode;
  m_rawInputListener = std::move(listener);
  platform::StopTextInput();
}

bool DeviceMainDlg::TakeRawInput(UINT msg, WPARAM wParam, LPARAM lParam) {
  RawKeyEvent event;
  if (RawKeyDecoder::Decode(msg, wParam, lParam, platform::GetMessageTime(), event) && !event.name.empty()) {
    // The listener may end the capture (and so itself) while it runs.
    const RawInputListener listener = m_rawInputListener;
    listener(event);
  }
  return RawKeyDecoder::IsKeyMessage(msg);
}

int DeviceMainDlg::PreTranslateMessage(MSG* msg) {
  // While a capture runs, Tab and Alt+F4 are keys to capture: they skip the
  // toolkit's focus and closing keys and reach OnWindowMessage, which takes them.
  if (msg != nullptr && msg->hwnd == m_hWnd && m_rawInputListener && RawKeyDecoder::IsKeyMessage(msg->message))
    return 0;
  return MDialog::PreTranslateMessage(msg);
}

LRESULT DeviceMainDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // From the window's destruction on, its controls are going.
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) m_closing = true;
  const LRESULT result = HandleWindowMessage(msg, wParam, lParam);
  if (msg == WM_PAINT && !m_presented && !m_closing) {
    // The window is on the screen: what it does not need for that comes
    // now, after this paint, as a task of its own.
    m_presented = true;
    PostTask([this] { AfterFirstPresent(); });
  }
  if (!m_closing) {
    // Whatever the message changed: the timer follows what animates now,
    // and the worker's queries see the window as it is now. Pointer moves
    // and painting change neither.
    UpdateAnimationTimer();
    if (msg != WM_MOUSEMOVE && msg != WM_PAINT && msg != WM_SETCURSOR && msg != kRunTasks) m_relay->Publish();
  }
  return result;
}

LRESULT DeviceMainDlg::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_rawInputListener && (RawKeyDecoder::IsKeyMessage(msg) || RawKeyDecoder::IsButtonMessage(msg)) &&
      TakeRawInput(msg, wParam, lParam))
    return 0;
  switch (msg) {
    case kRunTasks:
      RunTasks();
      return 1;
    case WM_CLOSE:
      // The window manager's close is the close button's request; the
      // window is never destroyed under the program (hiding or minimising
      // keeps it, quitting ends the process).
      CloseRequest();
      return 0;
    case WM_COMMAND:
      if (wParam == kCommandQuit) {
        QuitProgram();
        return 0;
      }
      if (wParam == kCommandAbout) {
        m_options.host->ShowAbout(m_hWnd);
        return 0;
      }
      break;
    case kTrayState:
      ApplyTrayAvailability();
      return 1;
    case kAddressFailed:
      if (m_options.host != nullptr) {
        const std::wstring address = m_options.host->TakeFailedAddress();
        if (!address.empty()) {
          shell::Log("xdg-open found no web browser for %s", platform::ToUtf8(address).c_str());
          TellNoBrowser(address);
        }
      }
      return 1;
    case kTrayMessage:
      if (lParam == WM_LBUTTONDOWN || lParam == WM_LBUTTONDBLCLK) Activate();
      return 0;
    case kQuitMessage:
      if (lParam == kQuitCode) QuitProgram();
      return 0;
    case kVersionResult:
      if (wParam == 2) OfferUpdate();
      return 0;
    case kProfileCommand:
      if (wParam == 0) {
        SwitchProfile(int(lParam), true);
      } else if (wParam == 1) {
        m_exchange->StartImport();
      } else if (wParam == 2) {
        m_exchange->StartExport();
      }
      return 1;
    case kMacroMenu:
    case kInsertMenu:
    case kRecordMenu:
      // The macro page owns these menus.
      for (BuiltPage& p : m_devicePages) {
        if (p.built && p.page->OnWindowMessage(msg, wParam, lParam)) break;
      }
      return 1;
    case kRefreshTexts:
      RefreshTexts();
      break;
    default:
      break;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

void DeviceMainDlg::Activate() {
  platform::SetForegroundWindow(m_hWnd);
  ShowWindow(SW_SHOWNORMAL);
  InvalidateRect(GetClientRect(), 0);
  BringToTop();
}

LRESULT DeviceMainDlg::OnClose() {
  // The window manager's close is the close button's request, so exit mode
  // 1 keeps the program in the tray and never leaves a stray icon behind.
  CloseRequest();
  return 0;
}

void DeviceMainDlg::CloseRequest() {
  std::wstring text;
  if (!shell::ReadRegistryText(L"exit_mode", text)) {
    if (!shell::RegistryKeyExists()) shell::CreateRegistryKey();
    text.clear();
  }
  if (std::wcstol(text.c_str(), nullptr, 10) == 1) {
    HideOrMinimise();
    return;
  }
  QuitProgram();
}

void DeviceMainDlg::HideOrMinimise() {
  if (TrayAvailable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  shell::Log("no notification area shows the icon: the window is minimised instead of hidden");
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
  OnMinimize();
}

void DeviceMainDlg::ApplyTrayAvailability() {
  const bool available = TrayAvailable();
  ForEachPage([available](DevicePage& page) { page.SetTrayAvailable(available); });
  // A start in the notification area ("-hide", autostart minimised) that
  // finds none: the window comes up minimised rather than invisible.
  if (!available && !IsWindowVisible()) HideOrMinimise();
}

void DeviceMainDlg::QuitProgram() {
  if (m_quitting) return;
  m_quitting = true;
  DrainWrites(std::chrono::milliseconds(kQuitDrainMs));
  m_options.host->RemoveTray();
  m_options.host->Quit(0);
}

bool DeviceMainDlg::DrainWrites(std::chrono::milliseconds bound) {
  // Without the worker thread (a command's window, tests) nothing runs the
  // jobs while this waits.
  if (!m_workerStarted) return !m_worker->WritesPending();
  if (!m_worker->Busy()) return true;
  // What the user changed last is still on its way to the mouse: the save
  // notice shows while it goes, for a few seconds at most. What does not
  // make it keeps the store's unsent mark and is written at the next start.
  shell::Log("Quitting: %zu job(s) still to write to the mouse", m_worker->Jobs().Size());
  ShowSaveWait();
  const auto until = std::chrono::steady_clock::now() + bound;
  while (m_worker->Busy() && std::chrono::steady_clock::now() < until) {
    platform::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool drained = !m_worker->Busy();
  if (!drained) shell::Log("Quitting with writes unsent; the next start writes the profile to the mouse");
  return drained;
}

LRESULT DeviceMainDlg::OnNcActivate(int active) {
  ForEachPage([active](DevicePage& page) { page.OnWindowActivate(active != 0); });
  return 0;
}
void DeviceMainDlg::OnTimer(UINT) {}

// --- 7. Texts ------------------------------------------------------------------------------------

std::wstring DeviceMainDlg::Text(int id) const { return shell::GetText(id); }

TrayTexts DeviceMainDlg::CurrentTrayTexts() const {
  TrayTexts texts;
  texts.toolTip = shell::ApplicationName().substr(0, 256);
  texts.about = Text(kTextAbout);
  texts.quit = Text(kTextQuit);
  return texts;
}

// The link is as wide as its text, centred, and never reaches the action
// button beside the profile button: a click there is the button's.
void DeviceMainDlg::LayoutFooter() {
  if (m_link == nullptr || m_actionButton == nullptr) return;
  const CRect client = GetClientRect();
  const int W = client.Width(), H = client.Height();
  const int textWidth = int(DUI::TextFit::Width(m_link->GetTitle(), *m_link->GetGDIFont())) + 24;
  const int left = std::max(235, W / 2 - textWidth / 2);
  const int right = std::min(W - 350, W / 2 + textWidth / 2);
  m_link->SetRect(CRect(left, H - 38, std::max(left, right), H - 12));
}

void DeviceMainDlg::RefreshTexts() {
  if (m_title == nullptr) return;
  const std::wstring font = shell::FontName();
  for (MControlFont* c : std::initializer_list<MControlFont*>{m_title, m_footerText, m_link, m_deviceState,
                                                               m_profileButton, m_actionButton, m_tabs, m_emptyText}) {
    if (!font.empty()) c->SetFontName(font.c_str());
  }
  std::wstring caption = Text(kTextTitle);
  if (m_options.demo) caption += L" · " + Text(kTextSimulated);
  m_title->SetTitle(caption.c_str());
  m_link->SetTitle(Text(kTextLink).c_str());
  for (int i = 0; i < 4; ++i) m_sysButtons[i]->SetTooltip(Text(kSysButtons[i].tip).c_str());
  m_actionButton->SetTitle(Text(kTextAction).c_str());
  m_profileButton->SetTitle(ProfileLabel().c_str());
  for (int i = 0; i < kTabCount; ++i) m_tabs->SetItemText(i, Text(kTabItems[i].text));
  m_emptyText->SetTitle(Text(kTextNoDevice).c_str());
  m_previous->SetTooltip(Text(kTextPrevious).c_str());
  m_next->SetTooltip(Text(kTextNext).c_str());
  // What screen readers say for the controls that show no text of their own.
  m_battery->SetAccessibleName(Text(kTextBatteryName));
  m_tabs->SetAccessibleName(Text(kTextTabsName));
  m_deviceList->SetAccessibleName(Text(kTextMiceName));
  m_deviceList->SetVersionDesc(Text(kTextFirmware));
  m_deviceState->SetTitle(Text(m_deviceStateText).c_str());
  m_footerText->SetTitle(m_version.empty() ? L"" : (Text(kTextVersion) + L": v" + m_version).c_str());
  if (m_options.host != nullptr) m_options.host->SetTrayTexts(CurrentTrayTexts());
  ForEachPage([](DevicePage& page) { page.RefreshTexts(); });
  if (m_updateNotice) m_updateNotice->RefreshTexts();
  LayoutFooter();
}

// --- 8. The window side of the device worker ------------------------------------------------------

void DeviceMainDlg::AppendJob(int code) {
  // A change that could not be stored is not sent: the mouse would get
  // what the store still holds, or values read from a store that failed.
  if (DeviceWorker::IsWriteJob(code) && GetCurrentDeviceType() != 0 && !CheckStore(true)) return;
  m_worker->AppendJob(code);
}

void DeviceMainDlg::MarkStoreFailuresSeen() { m_storeFailuresSeen = SettingsStore::FailuresOnThisThread(); }

bool DeviceMainDlg::CheckStore(bool afterChange) {
  const bool failedHere = afterChange && SettingsStore::FailuresOnThisThread() != m_storeFailuresSeen;
  const std::string failure = failedHere ? m_store.Problem() : std::string();
  const SettingsStore::State before = m_store.GetState();
  const bool usable = m_store.Check();
  MarkStoreFailuresSeen();
  if (usable && before == SettingsStore::State::Unavailable) {
    // The disk works again: the profiles are made (if the file is new) and
    // the mouse read into them before anything else is sent.
    shell::Log("Settings database: %s can be used again", m_store.Path().c_str());
    m_worker->Sequences().ClearReadTypes();
    m_worker->AppendJob(DeviceWorker::kJobReload);
    m_storeProblemShown.clear();
    if (failedHere) Tell(failure + "; change the setting again", Form(kTextStoreAgain, {failure}));
    return false;
  }
  if (usable && !failedHere) {
    m_storeProblemShown.clear();
    return true;
  }
  const std::string problem = usable ? failure : m_store.Problem();
  if (!usable && m_store.GetState() == SettingsStore::State::Closed) {
    // No database was opened for this model (no database folder): nothing
    // is stored, so nothing is sent; the log says so once.
    if (problem != m_storeProblemShown) {
      m_storeProblemShown = problem;
      shell::Log("Settings database: %s; changes are not sent to the mouse", problem.c_str());
    }
    return false;
  }
  if (m_store.GetState() == SettingsStore::State::Damaged && m_damagedAsked != m_store.Path()) {
    m_damagedAsked = m_store.Path();
    m_storeProblemShown = problem;
    shell::Log("Settings database: %s", problem.c_str());
    // The file's name and the damage; the whole path is in the log.
    const size_t open = problem.rfind(" (");
    const std::string damage = open == std::string::npos ? std::string() : problem.substr(open);
    const std::string inner = damage.size() > 3 ? damage.substr(2, damage.size() - 3) : std::string("damaged");
    const std::wstring question =
        Form(kTextStoreDamaged, {std::filesystem::path(m_store.Path()).filename().string(), inner}) + L"\n\n" +
        Text(kTextStoreKeepAside);
    ++m_storeNotices;
    m_lastStoreNotice = question;
    if (Message(question.c_str(), Text(kTextNotice).c_str(), kYesNoBox) == 1) {
      std::string said;
      ResetDamagedDatabase(*this, &said);
      MarkStoreFailuresSeen();
    }
    return false;
  }
  if (problem != m_storeProblemShown) {
    m_storeProblemShown = problem;
    Tell(problem + "; the change was not sent to the mouse", Form(kTextStoreRefused, {problem}));
  }
  return false;
}

std::wstring DeviceMainDlg::Form(int id, const std::vector<std::string>& values) {
  std::wstring text = Text(id);
  for (const std::string& value : values) {
    const size_t at = text.find(L"%s");
    if (at == std::wstring::npos) break;
    const std::wstring shown = platform::FromUtf8(value);
    text.replace(at, 2, shown);
  }
  return text;
}

void DeviceMainDlg::Tell(const std::string& notice, std::wstring text) {
  shell::Log("Settings database: %s", notice.c_str());
  // The window names the database by its file name; the log has the path.
  const std::wstring path = platform::FromUtf8(m_store.Path());
  const std::wstring name = platform::FromUtf8(std::filesystem::path(m_store.Path()).filename().string());
  for (size_t at = 0; !path.empty() && (at = text.find(path, at)) != std::wstring::npos; at += name.size()) {
    text.replace(at, path.size(), name);
  }
  // The English notice stands in where the language has no text for it.
  if (text.empty()) text = platform::FromUtf8(notice);
  if (!text.empty()) text[0] = std::towupper(text[0]);
  ++m_storeNotices;
  m_lastStoreNotice = text;
  Message(text.c_str(), Text(kTextNotice).c_str(), 0);
}

void DeviceMainDlg::SetAllDeviceState(int state) {
  m_deviceList->SetAllDeviceState(state);
  ShowDeviceList(m_deviceList->GetOnlineDevCount() > 0);
}

// What the worker's queries read, as this window shows it now.
void DeviceMainDlg::SnapshotForWorker(WindowMirror& mirror) {
  if (m_closing) return;
  if (m_deviceList != nullptr) {
    mirror.listKnown = true;
    mirror.devices.clear();
    for (int i = 0; i < m_deviceList->GetItemCount(); ++i) {
      const int type = m_deviceList->GetItemDeviceType(i);
      mirror.devices.push_back({type, m_deviceList->GetDeviceState(type, 0), m_deviceList->GetDeviceState(type, 1)});
    }
    mirror.select = m_deviceList->GetSelectItem();
  }
  mirror.stageCount = ShownStageCount();
  mirror.stage = ShownStage();
  for (int i = 0; i < WindowMirror::kStages; ++i) mirror.stageDpi[size_t(i)] = StageDpi(i);
}
void DeviceMainDlg::SetDeviceState(int type, int mode, int online) {
  m_deviceList->SetDeviceState(type, mode, online);
  ShowDeviceList(m_deviceList->GetOnlineDevCount() > 0);
}
void DeviceMainDlg::SetDeviceVersion(int type, int release) { m_deviceList->SetDeviceVersion(type, release); }
int DeviceMainDlg::GetOnlineDevCount() { return m_deviceList->GetOnlineDevCount(); }
void DeviceMainDlg::SetSelectDevice(int type) {
  m_deviceList->SetSelectDevice(type);
  ShowDeviceList(m_deviceList->GetOnlineDevCount() > 0);
}
int DeviceMainDlg::GetSelectDevice() { return m_deviceList->GetSelectDevice(); }
// On a device change, a pick of another mouse or a connection report: what
// is open was opened for the mouse before, so it closes. Menus and drop-down
// lists close as on a click elsewhere; dialogs (message boxes, the colour,
// profile and event dialogs) close as cancelled, so that an answer given
// afterwards (a "Restore defaults?" answered yes) cannot act on another
// mouse; the save notice goes. The DPI message, tooltips and the update
// notice, which ask nothing, stay.
void DeviceMainDlg::ClosePopups() {
  if (m_hWnd == nullptr || m_closing) return;
  platform::DismissOwnedPopups(m_hWnd);
  const HWND dpiMessage = m_dpiMessage ? m_dpiMessage->GetSafeHwnd() : nullptr;
  const HWND saveWait = m_saveWait ? m_saveWait->GetSafeHwnd() : nullptr;
  const HWND updateTip = m_updateTip ? m_updateTip->GetSafeHwnd() : nullptr;
  for (HWND h : platform::GetOwnedWindows(m_hWnd)) {
    if (h == dpiMessage || h == saveWait || h == updateTip) continue;
    // The About window belongs to no mouse.
    if (platform::GetWindowText(h) == L"About Window") continue;
    const DWORD style = platform::GetWindowStyle(h);
    const DWORD exStyle = platform::GetWindowExStyle(h);
    // Notices that never take the activation, and the pop-ups dismissed above.
    if ((exStyle & WS_EX_NOACTIVATE) != 0) continue;
    if ((style & WS_POPUP) != 0 && (exStyle & WS_EX_TOOLWINDOW) != 0) continue;
    platform::PostMessage(h, WM_USERCLOSE, 0, 0);  // closed without an answer
  }
  if (m_saveWait && m_saveWait->IsWindowVisible()) {
    m_saveWait->KillTimer(SaveWaitDlg::kHideTimer);
    m_saveWait->ShowWindow(SW_HIDE);
  }
}

void DeviceMainDlg::ShowModel(int deviceType) {
  m_currentDeviceType = deviceType;
  ++m_modelLoads;
  // A mouse that only ever hangs on its cable has no battery to show.
  m_hasBattery = std::any_of(m_catalog.modes.begin(), m_catalog.modes.end(), [&](const CatalogEntry& mode) {
    return mode.device_type == deviceType && mode.mode == 1;
  });
  if (m_battery != nullptr && m_tabs != nullptr && m_tabs->IsVisible()) m_battery->SetVisible(m_hasBattery ? 1 : 0);
  const CatalogEntry* entry = m_catalog.FindModel(deviceType);
  if (entry == nullptr) return;
  // The model's picture says which mouse it shows.
  m_modelPicture->SetAccessibleName(entry->name);
  const std::optional<ModelDescription> model = ReadModelDescription(ModelDescriptionPath(m_programFolder, entry->device_attr));
  if (!model) return;
  if (model->picture) {
    const std::wstring file = L"device\\" + *model->picture;
    // One decode: the picture's size is the size of what it holds.
    m_modelPicture->SetImage(file.c_str(), 1);
    const CSize size = m_modelPicture->GetImageSize();
    m_modelPictureSize = size.cx > 1 ? size : CSize();
    LayoutModelPicture();
  }
  if (model->lighting) {
    m_lighting = *model->lighting ? 1 : 0;
    m_tabs->SetItemVisible(kLightingTabIndex, m_lighting);
    m_tabs->RefreshItems();
    UISize(GetClientRect());
  }
  if (model->custom) {
    show_dpitips = model->custom->show_dpitips;
    show_savetips = model->custom->show_savetips;
    show_lod = model->custom->show_lod;
    show_sensor = model->custom->show_sensor;
  }
  m_firmwareUrl = model->firmware_url.value_or(std::wstring());
  if (model->buttons) {
    m_defaultKeys = model->DefaultKeyRecords();
    m_modelButtons = *model->buttons;
  }
  m_shown.modelShown = true;
  ForEachPage([](DevicePage& page) { page.OnModelShown(); });
}

void DeviceMainDlg::ShowDeviceState(int titleTextId) {
  m_deviceStateText = titleTextId;
  m_deviceState->SetTitle(Text(titleTextId).c_str());
  const bool connected = titleTextId != DeviceSession::kTextNoMouse;
  if (connected == m_connected) return;
  m_connected = connected;
  // The next disconnection may tell the user again.
  if (connected) m_notLinkedShown = false;
  ForEachPage([=](DevicePage& page) { page.OnConnectionChanged(connected); });
}

void DeviceMainDlg::TellNotLinked() {
  if (m_notLinkedShown) return;
  m_notLinkedShown = true;
  ++m_notLinkedMessages;
  Message(Text(kTextNotLinked).c_str(), Text(kTextNotice).c_str(), 0);
}

void DeviceMainDlg::SetBatteryInfo(int level, int charging) {
  m_battery->SetBatteryInfo(level, charging);
  UpdateAnimationTimer();
}
void DeviceMainDlg::SetDeviceBattery(int type, int charging, int level) {
  m_deviceList->SetDeviceBattery(type, charging, level);
}

void DeviceMainDlg::ShowDeviceList(bool anyOnline) {
  m_deviceList->SetVisible(anyOnline ? 1 : 0);
  m_previous->SetVisible(anyOnline ? 1 : 0);
  m_next->SetVisible(anyOnline ? 1 : 0);
  m_emptyPicture->SetVisible(anyOnline ? 0 : 1);
  m_emptyText->SetVisible(anyOnline ? 0 : 1);
}


void DeviceMainDlg::SwitchProfile(int profile, bool send) {
  m_currentProfile = profile;
  m_store.SetCurrentProfile(m_currentProfile);
  m_worker->Sequences().SetCurrentProfile(profile);
  std::wstring name;
  m_store.GetProfileName(m_currentProfile, name);
  ShowProfile(m_currentProfile, name);
  if (send) AppendJob(DeviceWorker::kJobWriteProfile);
}

std::wstring DeviceMainDlg::ProfileLabel() const {
  if (m_profileName.empty()) return Text(kTextProfile) + L" " + std::to_wstring(m_currentProfile);
  // A default name ("Profile 2" in any installed language) is shown in the
  // current language, as the profile dialog lists it; a user's name as typed.
  return shell::DisplayNames::FromInstalledLanguages().ProfileName(m_profileName);
}

void DeviceMainDlg::ShowProfile(int profile, const std::wstring& name) {
  // The worker has just (re)opened the model's store: a damaged or unusable
  // one is told here, before the pages show values it does not hold.
  if (GetCurrentDeviceType() != 0 && !m_closing) CheckStore(false);
  m_currentProfile = profile;
  m_profileName = name;
  m_profileButton->SetTitle(ProfileLabel().c_str());
  m_shown.profileShown = true;
  ForEachPage([](DevicePage& page) { page.OnProfileChanged(); });
}

// The pages' share of the observer: handed to every page in job order; a
// query is answered by the page that shows that state.
void DeviceMainDlg::StopMacroRecording() {
  ForEachPage([](DevicePage& page) { page.StopMacroRecording(); });
}
void DeviceMainDlg::SetSensorRow(const mouseproto::SensorRow& row) {
  m_shown.sensorRow = row;
  ForEachPage([&](DevicePage& page) { page.SetSensorRow(row); });
}
void DeviceMainDlg::SetReportRateChoices(int choices) {
  m_shown.rateChoices = choices;
  ForEachPage([=](DevicePage& page) { page.SetReportRateChoices(choices); });
}
// Without a page that shows the DPI stages, the window answers with the
// current profile's values, which such a page would show.
int DeviceMainDlg::ShownStageCount() {
  int count = 0;
  for (BuiltPage& p : m_devicePages) {
    if (p.built && p.page->ShownStageCount(count)) return count;
  }
  return m_store.IsOpened() ? m_store.GetConfigInt(m_currentProfile, L"dpi_count") : 0;
}
int DeviceMainDlg::ShownStage() {
  int stage = 0;
  for (BuiltPage& p : m_devicePages) {
    if (p.built && p.page->ShownStage(stage)) return stage;
  }
  return m_store.IsOpened() ? m_store.GetConfigInt(m_currentProfile, L"dpi_index") : 0;
}
int DeviceMainDlg::StageDpi(int stage) {
  int dpi = 0;
  for (BuiltPage& p : m_devicePages) {
    if (p.built && p.page->StageDpi(stage, dpi)) return dpi;
  }
  if (!m_store.IsOpened() || stage < 0 || stage > 6) return 0;
  return m_store.GetConfigInt(m_currentProfile, L"dpi_group" + std::to_wstring(stage) + L"_value");
}
void DeviceMainDlg::SelectStageCount(int count) {
  ForEachPage([=](DevicePage& page) { page.SelectStageCount(count); });
}
void DeviceMainDlg::SelectStage(int stage) {
  ForEachPage([=](DevicePage& page) { page.SelectStage(stage); });
}
void DeviceMainDlg::SetStage(int stage, int dpi, int colour) {
  ForEachPage([=](DevicePage& page) { page.SetStage(stage, dpi, colour); });
}
void DeviceMainDlg::MoveSliderToDpi(int dpi) {
  ForEachPage([=](DevicePage& page) { page.MoveSliderToDpi(dpi); });
}
void DeviceMainDlg::ShowDpiMessage(int dpi) {
  if (show_dpitips == 0) return;
  if (DPIMsgDlg* message = GetDpiMessage()) message->ShowValue(dpi);
}
void DeviceMainDlg::RefreshKeyPage() {
  ForEachPage([](DevicePage& page) { page.RefreshKeyPage(); });
}
void DeviceMainDlg::RefreshMacroPage() {
  ForEachPage([](DevicePage& page) { page.RefreshMacroPage(); });
}
void DeviceMainDlg::RefreshDPI() {
  ForEachPage([](DevicePage& page) { page.RefreshDPI(); });
}
void DeviceMainDlg::RefreshLighting() {
  ForEachPage([](DevicePage& page) { page.RefreshLighting(); });
}
void DeviceMainDlg::MacroTooLong(int keyCode, int macroId) {
  // The warning is the key page's to give, shown or not.
  GetDevicePage(kKeyPage);
  ForEachPage([=](DevicePage& page) { page.MacroTooLong(keyCode, macroId); });
}

// --- 9. Firmware version and update ---------------------------------------------------------------

void DeviceMainDlg::ShowFirmwareVersion(int release) {
  if (m_updateNotice) m_updateNotice->ShowFirmwareVersion(release);
  m_shown.release = release;
  ForEachPage([=](DevicePage& page) { page.ShowFirmwareVersion(release); });
}

// The worker only hands the question over: the HTTP exchange runs on the
// notice's own thread, so neither this thread nor the next job waits for it.
void DeviceMainDlg::AddTrayOnce() {
  if (m_trayAdded || m_options.host == nullptr) return;
  m_trayAdded = true;
  m_options.host->AddTray(CurrentTrayTexts());
}

void DeviceMainDlg::SetWindowIconOnce() {
  if (m_iconSet) return;
  m_iconSet = true;
  // The window keeps its own copy of the icon's pixels.
  const std::unique_ptr<platform::Image> icon(MRender::LoadIconFromFile(MRender::GetSkinFile(L"orvane.png")));
  if (icon != nullptr) SetIcon(icon.get());
}

DPIMsgDlg* DeviceMainDlg::GetDpiMessage() {
  if (!m_dpiMessage && m_hWnd != nullptr && !m_closing) {
    // Created hidden; shown over everything, without the focus, per value.
    m_dpiMessage = std::make_unique<DPIMsgDlg>();
    m_dpiMessage->CreateMsg(m_hWnd);
  }
  return m_dpiMessage.get();
}

void DeviceMainDlg::AfterFirstPresent() {
  WriteLaterValues();
  if (m_closing) return;
  SetWindowIconOnce();
  AddTrayOnce();
  GetDpiMessage();
  DressConfigurationControls();
  // Screen readers: served from here on, on a desktop (the bridge connects
  // on its own thread, so the first paint never waits for the bus).
  if (platform::ActiveBackend() == platform::WindowBackend::Sdl) {
    DUI::AccessibleTree::Start(*this, "orvane", platform::ToUtf8(m_version),
                               [](const std::string& line) { shell::Log("%s", line.c_str()); });
  }
  if (m_versionCheckWaiting) {
    m_versionCheckWaiting = false;
    CheckOnlineVersion();
  }
}

void DeviceMainDlg::CheckOnlineVersion() {
  if (!m_options.onlineCheck || !m_updateNotice) return;
  // The check's thread and connection wait until the window shows.
  if (m_startShown && !m_presented) {
    m_versionCheckWaiting = true;
    return;
  }
  m_updateNotice->SetFirmwareAddress(m_options.firmwareAddress.empty() ? m_firmwareUrl : m_options.firmwareAddress);
  m_updateNotice->StartCheck();
}

void DeviceMainDlg::OpenAddress(const std::wstring& address) {
  if (address.empty() || m_options.host == nullptr) return;
  if (m_options.host->OpenAddress(address)) return;
  shell::Log("no web browser could be started for %s (xdg-open missing or the address refused)",
             platform::ToUtf8(address).c_str());
  TellNoBrowser(address);
}

void DeviceMainDlg::TellNoBrowser(const std::wstring& address) {
  std::wstring text = Text(kTextNoBrowser);
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, address);
  Message(text.c_str(), Text(kTextNotice).c_str(), 0);
}

void DeviceMainDlg::CheckForUpdates() {
  if (!m_updateNotice) return;
  if (!m_connected || m_updateNotice->Lines().localVersion.empty()) {
    Message(Text(kTextNotLinked).c_str(), Text(kTextOnlineUpdate).c_str(), 0);
    return;
  }
  if (m_updateNotice->Lines().checking) return;
  m_updateNotice->SetFirmwareAddress(m_options.firmwareAddress.empty() ? m_firmwareUrl : m_options.firmwareAddress);
  m_updateNotice->CheckNow();
}

void DeviceMainDlg::TellUpdateAnswer(const UpdateLines& lines) {
  if (lines.updateState == UpdateLines::kCurrent || lines.updateState == UpdateLines::kFailed) {
    Message(lines.stateLine.c_str(), Text(kTextOnlineUpdate).c_str(), 0);
  }
}

void DeviceMainDlg::CloseUpdateTip() {
  if (m_updateTip) m_updateTip->End();
}

const UpdateLines& DeviceMainDlg::GetUpdateLines() const { return m_updateNotice->Lines(); }

void DeviceMainDlg::OfferUpdate() {
  if (!m_updateNotice) return;
  const std::wstring server = m_updateNotice->ServerVersion();
  if (server.empty()) return;
  const std::wstring text = UpdateNotice::OfferText(server);
  if (Message(text.c_str(), Text(kTextFirmwareVersion).c_str(), kYesNoBox) != 1) return;
  AppendJob(DeviceWorker::kJobCloseUpdateTip);
  // A tip still up runs its own loop below this call: the job just queued
  // ends it, and a second one is not nested inside it.
  if (m_updateTip && m_updateTip->IsOpen()) return;
  m_updateTip = std::make_unique<UpdateTipDlg>();
  m_updateTip->Run(m_hWnd);
}

// --- 10. About window and animation timer ----------------------------------------------------------

int DeviceMainDlg::GetCableRelease() const {
  int release = 0;
  return m_manager->ReleaseOf(0, release) ? release : 0;
}

void DeviceMainDlg::UpdateAnimationTimer() {
  if (m_battery == nullptr) return;
  const bool animate = GetPaintManager()->AnyTimerClientAnimating();
  if (animate && m_animationTimer == 0) {
    m_animationTimer = SetMTimer(kAnimationPeriodMs);
  } else if (!animate && m_animationTimer != 0) {
    KillMTimer(m_animationTimer);
    m_animationTimer = 0;
  }
}

void DeviceMainDlg::TellFileRefused(const std::filesystem::path& path, const std::string& why, bool writing) {
  std::wstring text = Form(writing ? kTextFileNotWritten : kTextFileRefused, {path.filename().string(), why});
  if (text.empty()) text = path.filename().wstring() + L": " + platform::FromUtf8(why);
  Message(text.c_str(), shell::GetText(576).c_str(), 0);
}

void DeviceMainDlg::ShowDataFileProblems() {
  if (m_closing) return;
  const std::vector<shell::DataFileProblem> problems = shell::TakeDataFileProblems();
  if (problems.empty()) return;
  // Text 711 names the file and the problem.
  // The current language's file may be the damaged one: then English, and
  // without that the built-in sentence.
  std::wstring form = Text(kTextDataFileProblem);
  if (form.find(L"%s") == std::wstring::npos) form = shell::GetLanguageText(shell::kLangEnglish, kTextDataFileProblem);
  if (form.find(L"%s") == std::wstring::npos) {
    form = L"The program file %s cannot be used: %s. Reinstalling the program should repair it.";
  }
  std::wstring text;
  for (const shell::DataFileProblem& p : problems) {
    std::wstring line = form;
    // The program's own files by their place in its folder ("language/1033.lan");
    // the whole path is in the log.
    std::filesystem::path shown = p.file;
    const std::filesystem::path relative = p.file.lexically_relative(m_programFolder);
    if (!relative.empty() && *relative.begin() != "..") shown = relative;
    for (const std::wstring& value : {shown.wstring(), platform::FromUtf8(p.problem)}) {
      const size_t at = line.find(L"%s");
      if (at != std::wstring::npos) line.replace(at, 2, value);
    }
    text += (text.empty() ? L"" : L"\n\n") + line;
  }
  m_lastDataFileNotice = text;
  ShowDataFileNotice(text, 0);
}

void DeviceMainDlg::ShowDataFileNotice(const std::wstring& text, int shownBefore) {
  if (m_closing) return;
  std::wstring title = Text(kTextNotice);
  if (title.empty()) title = shell::GetLanguageText(shell::kLangEnglish, kTextNotice);
  if (title.empty()) title = L"Notice";
  // A device change at start-up closes open boxes without an answer (0); this
  // one belongs to no mouse, so it comes back until the user has seen it.
  constexpr int kMostShown = 5;
  if (Message(text.c_str(), title.c_str(), 0) == 0 && shownBefore + 1 < kMostShown) {
    PostTask([this, text, shownBefore] { ShowDataFileNotice(text, shownBefore + 1); });
  }
}

}  // namespace ui
