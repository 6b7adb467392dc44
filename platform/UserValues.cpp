/*
 * Keeps the user's small name=value text settings in one file per key, below the configuration
 * root or at a path given to AtFile. Each call takes one process-wide lock and reads the whole
 * file. It parses the file into a sorted map and, for Write, writes the map back through an atomic
 * replace, so a call never sees half a file. Write stores nothing until Create has made the file.
 * Read finds nothing in a missing file.
 */
#include "platform/UserValues.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// One lock for every UserValues object in the process, so two objects naming the same file cannot
// interleave a read-modify-write and lose a value. Other processes are not held off by it.
std::mutex g_lock;

// Values longer than this are cut when read, as a fixed read buffer would.
constexpr size_t kMaxValueChars = 127;
// A file over 64 KiB is treated as unreadable: Read finds nothing and Write refuses, instead of
// loading it whole.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Each line is split at its first '=' only, so a value may hold '=': "a=b=c" gives name "a" and
// value "b=c". Lines without '=' or with an empty name are skipped, and a repeated name keeps its
// last value.
std::map<std::wstring, std::wstring> Parse(const std::string& bytes) {
  std::map<std::wstring, std::wstring> values;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    values[FromUtf8(line.substr(0, eq))] = FromUtf8(line.substr(eq + 1));
  }
  return values;
}

// Nullopt when the size cannot be read (no file) or is over the limit. An empty file gives an
// empty string, which parses to no values.
std::optional<std::string> Slurp(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Names and values are single-line text; line breaks and '=' in names would
// corrupt the file, so they are refused.
bool IsStorable(const std::wstring& name, const std::wstring& value) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (c == L'=' || c == L'\n' || c == L'\r' || c == L'\0') return false;
  for (wchar_t c : value)
    if (c == L'\n' || c == L'\r' || c == L'\0') return false;
  return true;
}

}  // namespace

// file_ stays empty without a configuration root or when the key name could leave it ("..", a
// slash). Every method then fails. Key "app" gives <config>/app/values.
UserValues::UserValues(const std::wstring& keyName) {
  const fs::path root = UserConfigRoot();
  if (!root.empty() && IsSafeFolderName(keyName)) file_ = root / fs::path(ToUtf8(keyName)) / "values";
}

// The path is taken as given, without the folder-name check or the configuration root.
UserValues UserValues::AtFile(fs::path file) {
  UserValues key;
  key.file_ = std::move(file);
  return key;
}

bool UserValues::Exists() const {
  if (file_.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(file_, ec);
}

// An existing file is left as it is, so calling this at every start keeps the stored values.
// Otherwise the folders and an empty file are made.
bool UserValues::Create() const {
  std::lock_guard lock(g_lock);
  if (file_.empty()) return false;
  std::error_code ec;
  if (fs::is_regular_file(file_, ec)) return true;
  if (!CreateFolderPath(file_.parent_path())) return false;
  return WriteFileAtomically(file_, {});
}

std::optional<std::wstring> UserValues::Read(const std::wstring& name) const {
  std::lock_guard lock(g_lock);
  if (file_.empty()) return std::nullopt;
  const auto bytes = Slurp(file_);
  if (!bytes) return std::nullopt;
  auto values = Parse(*bytes);
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  std::wstring value = it->second;
  // Only the returned copy is cut to 127 characters; the file keeps the full value.
  if (value.size() > kMaxValueChars) value.resize(kMaxValueChars);
  return value;
}

bool UserValues::Write(const std::wstring& name, const std::wstring& value) const {
  std::lock_guard lock(g_lock);
  if (file_.empty() || !IsStorable(name, value)) return false;
  std::error_code ec;
  // Write never creates the file, so without an earlier Create it fails.
  if (!fs::is_regular_file(file_, ec)) return false;
  const auto bytes = Slurp(file_);
  if (!bytes) return false;
  auto values = Parse(*bytes);
  // A value stored already costs no write (and no flush to the disk, which
  // the start-up's own writes would otherwise wait for on every start).
  if (const auto stored = values.find(name); stored != values.end() && stored->second == value) return true;
  // The map keeps names sorted, so the rewritten file lists them in name order whatever order they
  // were written in. Lines that Parse skipped are not written back.
  values[name] = value;
  std::string out;
  for (const auto& [k, v] : values) out += ToUtf8(k) + "=" + ToUtf8(v) + "\n";
  return WriteFileAtomically(file_, out);
}

}  // namespace platform
