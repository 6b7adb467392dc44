/*
 * Locates the program's data and per-user folders, and keeps per-user values in
 * platform::UserValues with a pending layer. WriteRegistryIntLater queues text keyed by the key's
 * file and the value name, reads look there first, a plain write drops the queued entry, and
 * FlushRegistryValues writes and clears the queue. SetUserFoldersOff blanks every folder and key.
 */
#include "shell/Environment.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/UserValues.h"
#include "shell/AppNames.h"
#include "shell/LaterValues.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_userFoldersOff{false};

platform::UserValues AppKey() {
  // With user folders off, the key is built over an empty file path instead of the application
  // name.
  if (g_userFoldersOff.load()) return platform::UserValues::AtFile({});
  return platform::UserValues(ApplicationName());
}

// Values set by WriteRegistryIntLater and not yet written, by key file and
// name: a key under another config root (a test's, say) never sees them.
std::mutex g_laterLock;
std::map<std::pair<fs::path, std::wstring>, std::wstring> g_later;

std::optional<std::wstring> LaterValue(const platform::UserValues& key, const std::wstring& name) {
  std::lock_guard lock(g_laterLock);
  const auto it = g_later.find({key.File(), name});
  if (it == g_later.end()) return std::nullopt;
  return it->second;
}

}  // namespace

fs::path ProgramFolder() {
  const fs::path exe = platform::ExecutableFolder();
  std::error_code ec;
  // The share folder is tried only when the executable folder lacks config.xml; if neither has it,
  // the executable folder is returned, and errors from exists count as absent.
  if (!exe.empty() && !fs::exists(exe / "config.xml", ec)) {
    const fs::path installed = exe.parent_path() / "share" / "orvane";
    if (fs::exists(installed / "config.xml", ec)) return installed;
  }
  return exe;
}

void SetUserFoldersOff(bool off) { g_userFoldersOff.store(off); }

fs::path DataFolder() {
  if (g_userFoldersOff.load()) return {};
  const fs::path root = platform::UserDataRoot();
  const std::wstring name = ApplicationName();
  if (root.empty() || !platform::IsSafeFolderName(name)) return {};
  const std::wstring folder = name + L" Files";
  return root / fs::path(platform::ToUtf8(folder));
}

fs::path DatabaseFolder() {
  const fs::path data = DataFolder();
  return data.empty() ? fs::path() : data / "db";
}

bool CreateFolderPath(const fs::path& path) { return platform::CreateFolderPath(path); }

bool RegistryKeyExists() { return AppKey().Exists(); }

bool CreateRegistryKey() { return AppKey().Create(); }

bool ReadRegistryText(const std::wstring& name, std::wstring& text) {
  const platform::UserValues key = AppKey();
  // A pending value wins over what is stored, so a read right after WriteRegistryIntLater sees the
  // new number before any flush.
  auto value = LaterValue(key, name);
  if (!value) value = key.Read(name);
  if (!value) return false;
  text = *value;
  return true;
}

bool WriteRegistryText(const std::wstring& name, const std::wstring& text) {
  const platform::UserValues key = AppKey();
  // Held over the write: a flush running now writes before this, never after.
  std::lock_guard lock(g_laterLock);
  g_later.erase({key.File(), name});
  return key.Write(name, text);
}

int ReadRegistryInt(const std::wstring& name) {
  const platform::UserValues key = AppKey();
  if (!key.Exists()) {
    // A missing key is created on read, except for DeviceType; either way the answer is 0, and
    // pending values are not consulted.
    if (name != L"DeviceType") key.Create();
    return 0;
  }
  auto value = LaterValue(key, name);
  if (!value) value = key.Read(name);
  return value ? platform::WToI(*value) : 0;
}

bool WriteRegistryInt(const std::wstring& name, int value) {
  return WriteRegistryText(name, platform::IntToWString(value));
}

bool WriteRegistryIntLater(const std::wstring& name, int value) {
  const platform::UserValues key = AppKey();
  // What a plain write would refuse is refused now, not at the flush.
  if (name.empty() || !key.Exists()) return false;
  std::lock_guard lock(g_laterLock);
  g_later[{key.File(), name}] = platform::IntToWString(value);
  return true;
}

bool FlushRegistryValues() {
  // Held over the writes: a plain write of the same name meanwhile comes after.
  std::lock_guard lock(g_laterLock);
  bool ok = true;
  // Each entry is written to the file it was queued under, not the current AppKey. The map is
  // cleared even when a write fails, so a failed value is dropped and shows only in the false
  // result.
  for (const auto& [where, value] : g_later) {
    if (!platform::UserValues::AtFile(where.first).Write(where.second, value)) ok = false;
  }
  g_later.clear();
  return ok;
}

int ScaleFromDpi(int dpi) {
  // Only the listed DPI steps map: 120 gives 125, while 110 or 200 fall to 100.
  if (dpi <= 96) return 100;
  switch (dpi) {
    case 120: return 125;
    case 144: return 150;
    case 168: return 175;
    case 192: return 200;
    default: return 100;
  }
}

bool NeedsDpiAwareness(int screenWidth, int screenHeight, int effectiveDpi) {
  if (screenWidth < 1400 || screenHeight < 800) return true;
  // For example, 1920 x 1080 at 144 DPI scales to 150, which is above 125, so this returns true;
  // at 120 DPI it scales to 125, so it returns false.
  return screenWidth == 1920 && screenHeight == 1080 && ScaleFromDpi(effectiveDpi) > 125;
}

}  // namespace shell
