#include "device/HidBackend.h"

#include <poll.h>

#include <cerrno>

void HidBackend::WaitInput(const std::vector<HidDevice*>& devices, int wakeFd, int milliseconds) {
  // With devices to listen to, input could arrive unseen: the sleep is cut
  // short so that the caller reads them about as often as a poll would.
  int timeout = milliseconds;
  if (!devices.empty() && (timeout < 0 || timeout > kBlindWaitMs)) timeout = kBlindWaitMs;
  if (wakeFd < 0 && timeout < 0) timeout = kBlindWaitMs;
  pollfd fd{wakeFd, POLLIN, 0};
  while (poll(&fd, wakeFd >= 0 ? 1 : 0, timeout) < 0 && errno == EINTR) {
  }
}
