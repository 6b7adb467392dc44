/*
 * Connects the main window to the desktop: it builds the tray icon from the given texts and the
 * skin's picture, relays tray and instance events from their threads by posting messages to the
 * window, opens addresses in the background while queueing those that failed, and ends the process
 * on quit. The window handle is kept in two places. One copy is `window_`, used for relaying
 * events. The other sits inside the shared `FailedAddresses` block, which the opener callbacks
 * keep alive by holding their own copy. A tray state reported before `SetWindow` is kept in
 * `trayShown_` and `trayKnown_`, and is posted once the window is set.
 */
#include "app/DesktopHost.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Text.h"
#include "platform/draw/Color.h"
#include "platform/draw/Image.h"
#include "platform/shell/OpenAddress.h"
#include "platform/tray/TrayIcon.h"
#include "platform/window/Window.h"
#include "toolkit/core/MRender.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/DeviceMainDlg.h"

namespace app {

// Pixels are collected with rows outside and columns inside, so a 2x2 frame gives (0,0), (1,0),
// (0,1), (1,1). Each pixel is converted from premultiplied alpha.
bool LoadTrayPicture(const std::filesystem::path& file, platform::TrayOptions& options) {
  const std::unique_ptr<platform::Image> image = platform::Image::Load(file);
  // A missing or zero-sized image returns here, before `options` is touched.
  if (image == nullptr || image->Width() <= 0 || image->Height() <= 0) return false;
  const platform::Bitmap& frame = image->FrameBitmap();
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height()));
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) pixels.push_back(platform::Unpremultiply(frame.PixelAt(x, y)));
  options.iconWidth = frame.Width();
  options.iconHeight = frame.Height();
  options.iconPixels = std::move(pixels);
  return true;
}

DesktopHost::DesktopHost() = default;

// The copy inside `failed_` is set under its mutex, because opener callbacks read it from other
// threads. A registration that ended before this call (`trayKnown_`) is posted now, since no
// window existed when it was reported.
void DesktopHost::SetWindow(HWND window) {
  window_ = window;
  {
    std::lock_guard<std::mutex> lock(failed_->mutex);
    failed_->window = window;
  }
  if (window_ != nullptr && trayKnown_.load()) {
    platform::PostMessage(window_, ui::DeviceMainDlg::kTrayState, trayShown_.load() ? 1 : 0, 0);
  }
}
DesktopHost::~DesktopHost() = default;

bool DesktopHost::AddTray(const ui::TrayTexts& texts) {
  // A second call keeps the existing icon and ignores the new texts.
  if (tray_ != nullptr) return true;
  platform::TrayOptions options;
  options.toolTip = texts.toolTip;
  options.menuText = texts.quit;
  options.aboutText = texts.about;
  // The icon theme's name (the launcher's icon), and the same drawing from
  // the skin for hosts that show the picture rather than look the name up.
  options.iconName = ORVANE_APP_ID;
  // The result is ignored, so a tray without a picture still has `iconName`.
  LoadTrayPicture(platform::ToUtf8(DUI::MRender::GetSkinFile(L"orvane.png")), options);
  // Runs on the tray thread. The state is stored before it is posted so that a later `SetWindow`
  // can replay it.
  options.shownChanged = [this](bool shown) {
    trayShown_ = shown;
    trayKnown_ = true;
    if (window_ != nullptr) platform::PostMessage(window_, ui::DeviceMainDlg::kTrayState, shown ? 1 : 0, 0);
  };
  tray_ = std::make_unique<platform::TrayIcon>(std::move(options), this);
  // Without a session bus the program runs on without a tray.
  if (!tray_->Add()) {
    // Clearing `tray_` makes `TrayShown` false and lets a later `AddTray` try again.
    tray_.reset();
    trayShown_ = false;
    trayKnown_ = true;
    if (window_ != nullptr) platform::PostMessage(window_, ui::DeviceMainDlg::kTrayState, 0, 0);
    return false;
  }
  return true;
}

void DesktopHost::SetTrayTexts(const ui::TrayTexts& texts) {
  if (tray_ == nullptr) return;
  tray_->SetToolTip(texts.toolTip);
  tray_->SetMenuText(texts.quit);
  tray_->SetAboutText(texts.about);
}

void DesktopHost::RemoveTray() {
  if (tray_ == nullptr) return;
  tray_->Remove();
  tray_.reset();
}

bool DesktopHost::TrayShown() const { return tray_ != nullptr; }

// Unlike `TrayShown`, this also needs the tray to have reported that it is shown.
bool DesktopHost::TrayAvailable() const { return tray_ != nullptr && trayShown_.load(); }

void DesktopHost::Quit(int code) {
  // `_Exit` neither flushes streams nor runs exit handlers, so all output streams are flushed here
  // first.
  std::fflush(nullptr);
  std::_Exit(code);
}

bool DesktopHost::OpenAddress(const std::wstring& address) {
  // The callback holds its own copy of the shared block, so it stays valid even if the host is
  // gone.
  std::shared_ptr<FailedAddresses> failed = failed_;
  return platform::OpenAddress(address, nullptr, [failed, address](bool opened) {
    if (opened) return;
    HWND window = nullptr;
    {
      std::lock_guard<std::mutex> lock(failed->mutex);
      failed->list.push_back(address);
      window = failed->window;
    }
    // The message is posted after the lock is released.
    if (window != nullptr) platform::PostMessage(window, ui::DeviceMainDlg::kAddressFailed, 0, 0);
  });
}

// Addresses come out in the order they failed. An empty string means none are left.
std::wstring DesktopHost::TakeFailedAddress() {
  std::lock_guard<std::mutex> lock(failed_->mutex);
  if (failed_->list.empty()) return std::wstring();
  std::wstring address = failed_->list.front();
  failed_->list.erase(failed_->list.begin());
  return address;
}

void DesktopHost::ShowAbout(HWND owner) { ui::AboutDlg::ShowAbout(owner, release_ ? release_() : 0); }

void DesktopHost::OnTrayActivate() {
  // Posted as a left-button press on the tray message.
  if (window_ != nullptr) platform::PostMessage(window_, ui::DeviceMainDlg::kTrayMessage, 0, WM_LBUTTONDOWN);
}

void DesktopHost::OnTrayCommand(unsigned command) {
  if (window_ != nullptr) platform::PostMessage(window_, WM_COMMAND, command, 0);
}

void DesktopHost::OnActivate() { OnTrayActivate(); }

void DesktopHost::OnPostedMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  // Messages that `IsPublicMessage` rejects are dropped.
  if (window_ != nullptr && platform::IsPublicMessage(message)) {
    platform::PostMessage(window_, message, WPARAM(wParam), LPARAM(lParam));
  }
}

}  // namespace app
