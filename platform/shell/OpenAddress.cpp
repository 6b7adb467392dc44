/*
 * Checks that an address is an http, https or mailto address without control characters, then
 * passes it to xdg-open as a single argument through SpawnDetached, with no shell in between.
 * IsOpenableAddress gates OpenAddress. The optional opened callback is wrapped so that it receives
 * whether xdg-open's exit code was zero.
 */
#include "platform/shell/OpenAddress.h"

#include <cwctype>
#include <string>

#include "platform/Text.h"
#include "platform/shell/Spawn.h"

namespace platform {

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so each prefix passed here must already be lowercase.
    if (std::towlower(static_cast<wint_t>(text[i])) != static_cast<wint_t>(prefix[i])) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableAddress(std::wstring_view address) {
  for (const wchar_t c : address) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return (StartsWithNoCase(address, L"http://") && address.size() > 7) ||
         (StartsWithNoCase(address, L"https://") && address.size() > 8) ||
         (StartsWithNoCase(address, L"mailto:") && address.size() > 7);
}

bool OpenAddress(std::wstring_view address, pid_t* child, std::function<void(bool opened)> opened) {
  if (!IsOpenableAddress(address)) return false;
  std::string program = "xdg-open";
  std::string argument = ToUtf8(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  std::function<void(int)> ended;
  if (opened) ended = [opened = std::move(opened)](int code) { opened(code == 0); };
  return SpawnDetached(program.c_str(), argv, child, std::move(ended));
}

}  // namespace platform
