/*
 * Provides the two clocks behind the Clock seam. RealClock blocks the calling thread, with every
 * time read from and waited on the monotonic steady clock. VirtualClock never blocks: it moves a
 * millisecond counter forward under its mutex and records what was asked. Sleep and SleepSince are
 * the protocol's pauses and go into the pause record. Wait also advances time but is summed apart,
 * so a test can read Pauses and WaitedMs separately and reset both with ClearRecord.
 */
#include "device/Clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

void RealClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The real clock draws no distinction: time spent in a read elapses just like a pause.
void RealClock::Wait(int milliseconds) { Sleep(milliseconds); }

void RealClock::SleepSince(int64_t sinceUs, int milliseconds) {
  if (milliseconds <= 0) return;
  // An absolute deadline on the monotonic clock (steady_clock's): the pause
  // ends when it is due, however late this thread got here.
  const int64_t endUs = sinceUs + int64_t(milliseconds) * 1000;
  // The microsecond deadline is split into seconds and nanoseconds: 1 566 000 us gives tv_sec 1
  // and tv_nsec 566 000 000.
  timespec end{};
  end.tv_sec = time_t(endUs / 1000000);
  end.tv_nsec = long(endUs % 1000000) * 1000;
  // clock_nanosleep returns the error number rather than setting errno. An interrupting signal
  // restarts the wait against the same absolute deadline, so no extra time builds up. A deadline
  // already past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
  }
}

int64_t RealClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::NowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::Sleep(int milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  pauses_.push_back(milliseconds);
  // A zero or negative pause is still recorded, but only a positive one moves time.
  if (milliseconds > 0) now_ += milliseconds;
}

void VirtualClock::Wait(int milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  // Unlike Sleep, a non-positive wait is neither counted nor recorded.
  if (milliseconds <= 0) return;
  now_ += milliseconds;
  waited_ += milliseconds;
}

void VirtualClock::SleepSince(int64_t sinceUs, int milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  pauses_.push_back(milliseconds);
  // Example: since 5 999 us with 66 ms ends at 5 + 66 = 71 ms, because the division truncates.
  // Time only moves forward to the end, so a pause already covered by earlier advances costs
  // nothing, yet the full 66 is recorded.
  const int64_t end = sinceUs / 1000 + milliseconds;
  if (end > now_) now_ = end;
}

int64_t VirtualClock::NowMs() const {
  std::lock_guard<std::mutex> hold(lock_);
  return now_;
}

int64_t VirtualClock::NowUs() const {
  std::lock_guard<std::mutex> hold(lock_);
  // Virtual microseconds are whole milliseconds, so a NowUs value passed back to SleepSince
  // converts without loss.
  return now_ * 1000;
}

std::vector<int> VirtualClock::Pauses() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pauses_;
}

int64_t VirtualClock::WaitedMs() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waited_;
}

void VirtualClock::ClearRecord() {
  std::lock_guard<std::mutex> hold(lock_);
  pauses_.clear();
  waited_ = 0;
}
