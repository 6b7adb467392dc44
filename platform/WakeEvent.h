#pragma once
// WakeEvent: lets one thread sleep until another has news for it. It is an
// eventfd, so the sleeper can wait for it together with other descriptors
// (a device's input, for instance) in one poll. Signal from any thread; a
// signal given before the sleeper waits is kept until Clear.

namespace platform {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // The descriptor to poll for reading; -1 when the system gave none, in
  // which case Wait sleeps for its time-out (bounded) instead.
  int Fd() const { return fd_; }
  void Signal();
  // Takes back every signal given so far.
  void Clear();
  // Sleeps until signalled or the time-out passes (negative: no time-out).
  // True when signalled; the signal is kept (Clear takes it).
  bool Wait(int milliseconds);

 private:
  int fd_ = -1;
};

// Writes one wake-up to an eventfd owned by someone else (a waiter that
// handed its descriptor over). Safe on any thread.
void SignalEventFd(int fd);

}  // namespace platform
