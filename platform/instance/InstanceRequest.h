#pragma once
// InstanceRequest: the first line a client of the single-instance socket
// sends ("activate", "inspect", "command BYTES", "post MESSAGE WPARAM
// LPARAM") and the argument list a "command" request carries after it
// (the words joined by NUL bytes). Both come from another process, so they
// are read strictly: anything else is refused.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest argument list a "command" request carries.
inline constexpr std::size_t kMaxCommandBytes = 64u << 10;

struct InstanceRequest {
  bool activate = false;
  bool inspect = false;
  bool command = false;
  std::size_t commandBytes = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

// Reads one request line (without its '\n'; a trailing '\r' is allowed).
// False for anything that is not one of the four requests.
bool ParseInstanceRequest(std::string_view line, InstanceRequest& request);

// A whole decimal number that is all of the text (no sign for unsigned
// types, no spaces, no overflow).
template <typename T>
bool ParseWholeNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// The argument list as a "command" payload, and back. Every list of words
// without NUL bytes comes back as it went, empty words included.
std::string JoinCommandWords(const std::vector<std::string>& words);
std::vector<std::string> SplitCommandWords(std::string_view payload);

}  // namespace platform
