// libFuzzer target for the single-instance socket's requests: the input is
// read as a request line and as a command's argument payload. An accepted
// line must be one of the four requests with its numbers in range; a
// payload's words must join back to a payload that splits the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance/InstanceRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  platform::InstanceRequest request;
  if (platform::ParseInstanceRequest(text, request)) {
    const int kinds = int(request.activate) + int(request.inspect) + int(request.command);
    if (kinds > 1) std::abort();
    if (request.command && request.commandBytes > platform::kMaxCommandBytes) std::abort();
    if (kinds == 0 && text.find("post") == std::string_view::npos) std::abort();
  }

  const std::vector<std::string> words = platform::SplitCommandWords(text);
  for (const std::string& word : words) {
    if (word.find('\0') != std::string::npos) std::abort();
  }
  const std::string joined = platform::JoinCommandWords(words);
  if (platform::SplitCommandWords(joined) != words) std::abort();
  return 0;
}
