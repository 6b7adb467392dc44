/*
 * Runs Step on a worker thread, once or in a loop with Idle sleeps between steps, until Stop or
 * Join clears running_. ended_, guarded by endLock_, lets Stop wait a bounded time for the thread
 * to finish, and Join, which the destructor also calls, joins it.
 */
#include "device/CThreadBasic.h"

#include <sys/prctl.h>

#include <chrono>

#include "platform/ThreadName.h"

CThreadBasic::CThreadBasic(Clock& clock) : clock_(clock) {}

CThreadBasic::~CThreadBasic() { Join(); }

bool CThreadBasic::Start(bool loop, int sleepMs) {
  // A thread starts at most once: started_ is never cleared, so a second Start returns false.
  if (started_) return false;
  started_ = true;
  loop_ = loop ? 1 : 0;
  sleepPeriod_ = sleepMs;
  exitCode_ = clock_.NowMs();
  {
    std::lock_guard<std::mutex> hold(endLock_);
    ended_ = false;
  }
  running_.store(1);
  thread_ = std::thread([this] {
    platform::NameThisThread("worker");
    // The protocol's pauses end on time: the kernel may otherwise let a
    // sleep of this thread run 50 us long to batch wake-ups.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    ThreadProc();
  });
  return true;
}

void CThreadBasic::ThreadProc() {
  if (loop_ == 0) {
    Step();
  } else {
    while (running_.load() != 0) {
      Step();
      // The sleep is skipped when a stop came during Step, so the loop ends without waiting a full
      // period.
      if (running_.load() != 0) Idle();
    }
  }
  std::lock_guard<std::mutex> hold(endLock_);
  ended_ = true;
  endEvent_.notify_all();
}

void CThreadBasic::Idle() { clock_.Sleep(sleepPeriod_); }

bool CThreadBasic::Stop(int waitMs) {
  running_.store(0);
  wake_.Signal();
  if (!started_) return true;
  std::unique_lock<std::mutex> hold(endLock_);
  // Returns false if the thread has not ended within waitMs, in which case Join will still wait
  // for it.
  return endEvent_.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return ended_; });
}

void CThreadBasic::Join() {
  running_.store(0);
  wake_.Signal();
  if (thread_.joinable()) thread_.join();
}
