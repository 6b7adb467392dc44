#include "platform/instance/InstanceRequest.h"

namespace platform {

namespace {

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size() && words.size() < 8) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

bool ParseInstanceRequest(std::string_view line, InstanceRequest& request) {
  request = InstanceRequest();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> words = SplitWords(line);
  if (words.size() == 1 && words[0] == "activate") {
    request.activate = true;
    return true;
  }
  if (words.size() == 1 && words[0] == "inspect") {
    request.inspect = true;
    return true;
  }
  if (words.size() == 2 && words[0] == "command") {
    request.command = true;
    return ParseWholeNumber(words[1], request.commandBytes) && request.commandBytes <= kMaxCommandBytes;
  }
  return words.size() == 4 && words[0] == "post" && ParseWholeNumber(words[1], request.message) &&
         ParseWholeNumber(words[2], request.wParam) && ParseWholeNumber(words[3], request.lParam);
}

// Each word ends with a NUL byte, so an empty word, or a last one, is kept.
std::string JoinCommandWords(const std::vector<std::string>& words) {
  std::string payload;
  for (const std::string& word : words) {
    payload += word;
    payload.push_back('\0');
  }
  return payload;
}

// Payloads of older clients separate the words without ending the last
// one; such a last word is taken as it stands.
std::vector<std::string> SplitCommandWords(std::string_view payload) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < payload.size()) {
    size_t end = payload.find('\0', start);
    if (end == std::string_view::npos) end = payload.size();
    words.emplace_back(payload.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace platform
