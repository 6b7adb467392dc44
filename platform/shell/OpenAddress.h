#pragma once
// Opening a web or mail address with the desktop's handler (xdg-open).

#include <sys/types.h>

#include <functional>
#include <string_view>

namespace platform {

// True for the addresses the program opens: http, https and mailto, with no
// control characters. Anything else (files, scripts, options) is refused.
bool IsOpenableAddress(std::wstring_view address);

// Starts "xdg-open <address>" without a shell and without waiting; a thread
// of its own reaps the child when it ends. False when the address is refused
// or xdg-open cannot be started. The child's id goes to *child when given.
// opened, when given, is told on xdg-open's end whether it found a handler
// (its exit code 0): without a browser it ends with an error.
bool OpenAddress(std::wstring_view address, pid_t* child = nullptr, std::function<void(bool opened)> opened = {});

}  // namespace platform
