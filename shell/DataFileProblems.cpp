/*
 * Collects data-file problems once each. A report is deduplicated by file and text, logged, queued
 * until TakeDataFileProblems swaps the queue out, and announced to the listener. All state sits
 * behind one mutex, which is released before logging and before the listener is called.
 */
#include "shell/DataFileProblems.h"

#include <mutex>
#include <set>

#include "shell/Log.h"

namespace shell {

namespace {

std::mutex g_lock;
std::set<std::string> g_told;             // file + '\n' + problem, guarded by g_lock
std::vector<DataFileProblem> g_untaken;   // guarded by g_lock
std::function<void()> g_listener;         // guarded by g_lock

}  // namespace

void ReportDataFileProblem(const std::filesystem::path& file, const std::string& problem) {
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // The key joins path and problem with a newline, so the same problem in two files is kept for
    // each file, while a repeat returns before logging.
    if (!g_told.insert(file.string() + '\n' + problem).second) return;
    g_untaken.push_back({file, problem});
    listener = g_listener;
  }
  Log("data file %s: %s", file.c_str(), problem.c_str());
  if (listener) listener();
}

std::vector<DataFileProblem> TakeDataFileProblems() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<DataFileProblem> taken;
  taken.swap(g_untaken);
  return taken;
}

void SetDataFileProblemListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_listener = std::move(listener);
}

void ClearDataFileProblems() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_told.clear();
  g_untaken.clear();
}

}  // namespace shell
