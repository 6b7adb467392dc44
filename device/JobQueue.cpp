/*
 * Each method holds the queue's lock for its whole body, so a code is appended or taken whole; the
 * results of Empty, Size and Codes can be out of date as soon as they return.
 */
#include "device/JobQueue.h"

void JobQueue::Append(int code, int64_t appendedUs) {
  std::lock_guard<std::mutex> hold(lock_);
  codes_.push_back({code, appendedUs});
}

std::optional<int> JobQueue::TakeFirst(int64_t* appendedUs) {
  std::lock_guard<std::mutex> hold(lock_);
  if (codes_.empty()) return std::nullopt;
  // Copy the entry before pop_front destroys it.
  const Entry first = codes_.front();
  codes_.pop_front();
  if (appendedUs != nullptr) *appendedUs = first.appendedUs;
  return first.code;
}

bool JobQueue::Empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return codes_.empty();
}

size_t JobQueue::Size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return codes_.size();
}

std::vector<int> JobQueue::Codes() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<int> codes;
  codes.reserve(codes_.size());
  for (const Entry& e : codes_) codes.push_back(e.code);
  return codes;
}
