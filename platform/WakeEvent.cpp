#include "platform/WakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
  if (fd_ >= 0) close(fd_);
}

void WakeEvent::Signal() { SignalEventFd(fd_); }

void WakeEvent::Clear() {
  if (fd_ < 0) return;
  uint64_t value = 0;
  // Non-blocking: reads the count (resetting it) or fails with EAGAIN.
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool WakeEvent::Wait(int milliseconds) {
  if (fd_ < 0) {
    // Without an eventfd nothing can wake the sleeper early; it sleeps a
    // short while and lets the caller look again.
    poll(nullptr, 0, milliseconds < 0 || milliseconds > 10 ? 10 : milliseconds);
    return false;
  }
  pollfd fd{fd_, POLLIN, 0};
  int result;
  do {
    result = poll(&fd, 1, milliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

void SignalEventFd(int fd) {
  if (fd < 0) return;
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
