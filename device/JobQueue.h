#pragma once
// JobQueue: the FIFO of job codes between the window thread, which appends,
// and the worker thread, which takes from the front. One lock of its own
// makes appending and taking mutually exclusive. Each code keeps the time
// it was appended at (Clock::NowUs), for the worker's pause before the
// job's first report.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class JobQueue {
 public:
  void Append(int code, int64_t appendedUs = 0);
  // The first code, removed; nothing when the queue is empty. appendedUs,
  // when given, receives the time it was appended at.
  std::optional<int> TakeFirst(int64_t* appendedUs = nullptr);
  bool Empty() const;
  size_t Size() const;
  // The codes waiting, first to last.
  std::vector<int> Codes() const;

 private:
  mutable std::mutex lock_;
  struct Entry {
    int code;
    int64_t appendedUs;
  };
  std::deque<Entry> codes_;
};
