/*
 * Fetches a version text from the mouse model's firmware address and compares it with the local
 * firmware version. Results go to the UpdateObserver, and copies are kept for the getters.
 * CheckOnlineVersion copies the address and local version under mutex_ and then runs the HTTP
 * exchange unlocked through HttpGetText. The continue_ flag lets CancelTransfer stop a transfer
 * from another thread.
 */
#include "update/FirmwareUpdateCheck.h"

#include "platform/Text.h"
#include "update/FirmwareVersion.h"

namespace update {

namespace {

// Strips spaces, tabs, CR and LF from both ends, so "  1.05\r\n" becomes "1.05". A text made only
// of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

FirmwareUpdateCheck::FirmwareUpdateCheck(UpdateObserver& observer) : observer_(observer) {
  httpOptions_.userAgent = "IIC2.0/PC 5.5.0000";
  httpOptions_.headers = {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"};
}

void FirmwareUpdateCheck::SetFirmwareAddress(const std::wstring& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  firmwareAddress_ = address;
}

void FirmwareUpdateCheck::SetHttpOptions(const platform::HttpOptions& options) {
  // A user agent or header list left empty in the new options falls back to the previous one, so
  // the defaults from the constructor survive.
  const std::string agent = httpOptions_.userAgent;
  const std::vector<std::string> headers = httpOptions_.headers;
  httpOptions_ = options;
  if (httpOptions_.userAgent.empty()) httpOptions_.userAgent = agent;
  if (httpOptions_.headers.empty()) httpOptions_.headers = headers;
}

void FirmwareUpdateCheck::ShowFirmwareVersion(unsigned releaseNumber) {
  const std::wstring version = ReleaseVersionText(releaseNumber);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    localVersion_ = version;
  }
  // The observer is called after the lock is released, so it may call the getters without
  // deadlocking.
  observer_.OnFirmwareVersion(version);
}

int FirmwareUpdateCheck::HttpGetText(const std::wstring& url, std::wstring& text) {
  // Reset on each call, so a cancel from an earlier transfer does not stop this one.
  continue_ = true;
  const platform::HttpReply reply = platform::HttpGet(platform::ToUtf8(url), httpOptions_, &continue_);
  lastError_ = platform::FromUtf8(reply.error);
  // When the reply has no error text but a status of 300 or more, the message becomes, for
  // example, "HTTP 404".
  if (lastError_.empty() && reply.httpCode >= 300) lastError_ = L"HTTP " + std::to_wstring(reply.httpCode);
  using Status = platform::HttpReply::Status;
  switch (reply.status) {
    case Status::NoSession:
      return 0;
    case Status::Cancelled:
      return -2;
    case Status::Failed:
    case Status::TooLarge:
      return -1;
    case Status::Ok:
      break;
  }
  text = platform::FromUtf8(TrimBlanks(reply.body));
  // A cancel that arrives after the body was read still counts as cancelled.
  return continue_ ? 1 : -2;
}

void FirmwareUpdateCheck::CancelTransfer() { continue_ = false; }

void FirmwareUpdateCheck::CheckOnlineVersion() {
  std::wstring address;
  std::wstring local;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared first, so any failed or cancelled check leaves an empty server version.
    serverVersion_.clear();
    address = firmwareAddress_;
    local = localVersion_;
  }
  if (address.empty()) {
    observer_.OnCheckFailed(L"the mouse's model gives no firmware address");
    return;
  }
  std::wstring text;
  const int result = HttpGetText(address + L"/mouse/version", text);
  if (result == -2) return;
  if (result != 1) {
    observer_.OnCheckFailed(lastError_.empty() ? std::wstring(L"the server did not answer") : lastError_);
    return;
  }
  // Accepts one to nine characters only.
  if (text.empty() || text.size() > 9) {
    observer_.OnCheckFailed(L"the server's answer is not a version");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serverVersion_ = text;
  }
  // Without a local version, the server version is stored, but updateState_ and the observer are
  // left unchanged.
  if (local.empty()) return;
  if (CompareVersions(local, text) >= 1) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      updateState_ = 1;
    }
    observer_.OnUpdateAvailable(text);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    updateState_ = 2;
  }
  observer_.OnNoUpdate();
}

std::wstring FirmwareUpdateCheck::LocalVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return localVersion_;
}

std::wstring FirmwareUpdateCheck::ServerVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return serverVersion_;
}

int FirmwareUpdateCheck::UpdateState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return updateState_;
}

}  // namespace update
