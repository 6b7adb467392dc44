#pragma once
// DataFileProblems: the program's own data files (the catalog, the language
// files, the skin) that are missing or damaged. Each problem is logged once,
// naming the file and what is wrong, and kept for the window, which tells
// the user once instead of showing blanks.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace shell {

struct DataFileProblem {
  std::filesystem::path file;
  std::string problem;  // "missing", "not well-formed XML", ...
};

// Logs the problem once per file and problem and keeps it for the window.
// Any thread.
void ReportDataFileProblem(const std::filesystem::path& file, const std::string& problem);

// The problems reported since the last call, in the order they came.
std::vector<DataFileProblem> TakeDataFileProblems();

// Called (on the reporting thread) after a problem was kept; the window
// posts itself a task with it. An empty function removes the listener.
void SetDataFileProblemListener(std::function<void()> listener);

// Forgets every problem (tests).
void ClearDataFileProblems();

}  // namespace shell
