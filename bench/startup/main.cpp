// Start-up benchmark: the real program (`orvane --simulate`, the simulated
// mice present) beside a floor program (a bare SDL2 + Cairo window of the
// same size), each started in turn on a private Xvfb with private folders,
// in one run. A third program, the floor with the libraries (the same window
// drawing a line of text through Pango, reading a row from SQLite, written
// with the C++ standard library), shows what those libraries cost by
// themselves: no program using them starts faster or stays smaller. Per
// start it measures
//   - exec to the first mapped top-level window (Xlib MapNotify on the root),
//   - exec to the first whole frame presented: both programs write one byte
//     to a pipe handed over in ORVANE_FIRST_FRAME_FD once the frame went
//     to the X server (SDL's window surface update, which waits for the
//     server), and the time is taken here as the byte arrives,
//   - resident memory (VmRSS) a few seconds after the map,
//   - idle CPU over a span with the window shown (utime + stime), and the
//     wake-ups of each thread in that span (voluntary context switches),
// and reports the median of the runs with the goals: map at most 2.0 x the
// floor's, resident at most 1.5 x the floor's, idle CPU at most the floor's
// + 0.1 % of a core, no idle wake-ups; and the part of the program's
// resident memory above the floor with the libraries. The last line is the
// ratio of the program's time to map to the floor's.
//
//   bench_startup [--runs N] [--settle S] [--idle S] [--display N]
//
// --display picks the Xvfb display number (else Xvfb takes a free one).
//
// Index
//   1. Options and the programs
//   2. The private X server and session bus
//   3. One start
//   4. Report

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "MapWatch.h"
#include "ProcessStats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// --- 1. Options and the programs -----------------------------------------------------

struct Options {
  int runs = 7;
  double settle = 3.0;  // seconds from the map to the memory figure
  double idle = 10.0;   // seconds of idle measured after that
  int display = -1;     // Xvfb's display number; -1: a free one
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--runs") == 0 && more) {
      o.runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--settle") == 0 && more) {
      o.settle = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--idle") == 0 && more) {
      o.idle = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--display") == 0 && more) {
      o.display = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  return o.runs >= 1 && o.settle >= 0 && o.idle > 0;
}

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = dirs.find(':', start);
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

struct Program {
  std::string label;
  std::vector<std::string> argv;
};

// --- 2. The private X server and session bus --------------------------------------------

// Starts a server that writes one line (its display or address) to the
// file descriptor given on its command line in place of "FD"; the line, or
// empty when it did not come in time.
std::unique_ptr<ChildProcess> StartAndReadLine(std::vector<std::string> argv, const fs::path& log, std::string& line) {
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  for (std::string& arg : argv) {
    if (arg == "FD") arg = std::to_string(fds[1]);
    if (arg == "--print-address=FD") arg = "--print-address=" + std::to_string(fds[1]);
  }
  auto server = std::make_unique<ChildProcess>(argv, EnvironmentWith({}, {}), log.string());
  close(fds[1]);
  std::string text;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, size_t(n));
  }
  close(fds[0]);
  if (!server->Started() || text.find('\n') == std::string::npos) return nullptr;
  line = text.substr(0, text.find('\n'));
  return server;
}

// --- 3. One start ---------------------------------------------------------------------------

struct Sample {
  double mapMs = 0;
  double frameMs = -1;  // -1: no frame was reported
  double residentMb = 0;
  double idlePercent = 0;
  std::map<std::string, double> wakeupsPerSecond;  // thread name -> per second
};

bool MeasureOnce(const Program& program, const std::vector<std::string>& env, MapWatch& watch, const Options& o,
                 const fs::path& log, Sample& sample) {
  watch.Drain();
  // The pipe the program reports its first whole frame on: the read end
  // stays here, the write end goes to the child only.
  int frame[2];
  if (pipe2(frame, O_CLOEXEC) != 0) return false;
  const int childEnd = fcntl(frame[1], F_DUPFD, 3);  // without close-on-exec
  close(frame[1]);
  std::vector<std::string> childEnv = env;
  childEnv.push_back("ORVANE_FIRST_FRAME_FD=" + std::to_string(childEnd));
  const auto start = Clock::now();
  ChildProcess child(program.argv, childEnv, log.string());
  close(childEnd);
  if (!child.Started()) {
    close(frame[0]);
    return false;
  }
  Clock::time_point mapped;
  if (!watch.WaitForMap(std::chrono::seconds(20), mapped)) {
    std::fprintf(stderr, "bench_startup: %s mapped no window (see %s)\n", program.label.c_str(), log.c_str());
    return false;
  }
  sample.mapMs = std::chrono::duration<double, std::milli>(mapped - start).count();
  {
    pollfd p{frame[0], POLLIN, 0};
    char byte = 0;
    if (poll(&p, 1, 20000) == 1 && read(frame[0], &byte, 1) == 1) {
      sample.frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(frame[0]);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
  sample.residentMb = double(ProcessStats::ResidentKb(child.Pid())) / 1024.0;
  const long long ticks0 = ProcessStats::CpuTicks(child.Pid());
  const auto wake0 = ProcessStats::ThreadWakeups(child.Pid());
  const auto idleStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(o.idle));
  const long long ticks1 = ProcessStats::CpuTicks(child.Pid());
  const auto wake1 = ProcessStats::ThreadWakeups(child.Pid());
  const double seconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
  if (ticks0 < 0 || ticks1 < 0 || !child.Running()) {
    std::fprintf(stderr, "bench_startup: %s ended during the measurement (see %s)\n", program.label.c_str(),
                 log.c_str());
    return false;
  }
  sample.idlePercent = 100.0 * double(ticks1 - ticks0) / double(ProcessStats::TicksPerSecond()) / seconds;
  for (const auto& [name, count] : wake1) {
    const auto before = wake0.find(name);
    if (before != wake0.end()) sample.wakeupsPerSecond[name] = double(count - before->second) / seconds;
  }
  child.End();
  return true;
}

// --- 4. Report --------------------------------------------------------------------------------

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
  double mapMs, fastestMapMs, frameMs, residentMb, idlePercent, wakeups;
  std::map<std::string, double> perThread;
};

Figures Summarise(const std::vector<Sample>& samples) {
  std::vector<double> map, frame, rss, cpu, wake;
  std::map<std::string, std::vector<double>> threads;
  for (const Sample& s : samples) {
    map.push_back(s.mapMs);
    if (s.frameMs >= 0) frame.push_back(s.frameMs);
    rss.push_back(s.residentMb);
    cpu.push_back(s.idlePercent);
    double total = 0;
    for (const auto& [name, rate] : s.wakeupsPerSecond) {
      total += rate;
      threads[name].push_back(rate);
    }
    wake.push_back(total);
  }
  Figures f{Median(map), *std::min_element(map.begin(), map.end()), frame.size() == samples.size() ? Median(frame) : -1,
            Median(rss), Median(cpu), Median(wake), {}};
  for (const auto& [name, rates] : threads) f.perThread[name] = Median(rates);
  return f;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--runs N] [--settle SECONDS] [--idle SECONDS] [--display N]\n", argv[0]);
    return 2;
  }
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    std::fprintf(stderr, "bench_startup: Xvfb is not installed (scripts/install-deps.sh installs xvfb)\n");
    return 1;
  }
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const std::vector<Program> programs = {
      {"floor", {(bin / "bench_startup_floor").string()}},
      {"libraries", {(bin / "bench_startup_floor_libraries").string()}},
      {"orvane", {(bin / "orvane").string(), "--simulate"}},
  };
  for (const Program& p : programs) {
    if (access(p.argv[0].c_str(), X_OK) != 0) {
      std::fprintf(stderr, "bench_startup: %s is not built\n", p.argv[0].c_str());
      return 1;
    }
  }

  char scratchTemplate[] = "/tmp/orvane-bench-startup-XXXXXX";
  if (mkdtemp(scratchTemplate) == nullptr) return 1;
  const fs::path scratch = scratchTemplate;
  for (const char* folder : {"home", "data", "config", "runtime"}) fs::create_directory(scratch / folder);
  fs::permissions(scratch / "runtime", fs::perms::owner_all);

  // Xvfb picks a free display itself (-displayfd) and writes its number.
  std::string display;
  std::vector<std::string> xvfbArgs = {xvfb, "-displayfd", "FD", "-screen", "0", "1920x1080x24", "-noreset",
                                       "-nolisten", "tcp"};
  if (options.display >= 0) xvfbArgs.insert(xvfbArgs.begin() + 1, ":" + std::to_string(options.display));
  const std::unique_ptr<ChildProcess> server = StartAndReadLine(xvfbArgs, scratch / "xvfb.log", display);
  if (!display.empty()) display = ":" + display;
  // A session bus of its own, as a desktop has one: the program offers its
  // tray icon there. Without dbus-daemon both programs run without a bus
  // (an address that refuses at once, so nothing tries to launch one).
  std::string bus = "unix:path=" + (scratch / "no-bus").string();
  std::unique_ptr<ChildProcess> busDaemon;
  if (const std::string daemon = FindProgram("dbus-daemon"); !daemon.empty()) {
    std::string address;
    busDaemon = StartAndReadLine({daemon, "--session", "--nofork", "--print-address=FD"}, scratch / "bus.log",
                                 address);
    if (busDaemon != nullptr) bus = address;
  }
  MapWatch watch(display);
  if (server == nullptr || !watch.Open()) {
    std::fprintf(stderr, "bench_startup: the private X server did not start\n");
    fs::remove_all(scratch);
    return 1;
  }
  // Private folders: the program's data is created by the warm-up start and
  // found by the measured ones, as on any later start.
  const std::vector<std::string> env = EnvironmentWith(
      {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ORVANE_HEADLESS=0", "HOME=" + (scratch / "home").string(),
       "XDG_DATA_HOME=" + (scratch / "data").string(), "XDG_CONFIG_HOME=" + (scratch / "config").string(),
       "XDG_RUNTIME_DIR=" + (scratch / "runtime").string(), "DBUS_SESSION_BUS_ADDRESS=" + bus},
      {"WAYLAND_DISPLAY", "ORVANE_LOG"});

  std::printf("bench_startup: %d runs of each program on Xvfb %s (1920x1080), %s; median figures; settle %.1f s, "
              "idle %.1f s\n",
              options.runs, display.c_str(), busDaemon != nullptr ? "own session bus" : "no session bus",
              options.settle, options.idle);
  std::fflush(stdout);
  std::map<std::string, std::vector<Sample>> samples;
  Options warmUp = options;
  warmUp.settle = 0.5;
  warmUp.idle = 0.5;
  bool ok = true;
  for (const Program& p : programs) {
    Sample ignored;
    ok = ok && MeasureOnce(p, env, watch, warmUp, scratch / (p.label + "-warmup.log"), ignored);
  }
  // Alternating starts: a change of the machine's load touches both alike.
  for (int run = 0; ok && run < options.runs; ++run) {
    for (const Program& p : programs) {
      Sample s;
      ok = ok && MeasureOnce(p, env, watch, options, scratch / (p.label + ".log"), s);
      if (ok) samples[p.label].push_back(s);
    }
  }
  if (!ok) {
    std::fprintf(stderr, "bench_startup: stopped; the logs are in %s\n", scratch.c_str());
    return 1;
  }

  const Figures floor = Summarise(samples["floor"]);
  const Figures libraries = Summarise(samples["libraries"]);
  const Figures program = Summarise(samples["orvane"]);
  const double ratio = floor.mapMs > 0 ? program.mapMs / floor.mapMs : 0;
  const double memoryRatio = floor.residentMb > 0 ? program.residentMb / floor.residentMb : 0;
  const bool quiet = std::all_of(program.perThread.begin(), program.perThread.end(),
                                 [](const auto& thread) { return thread.second == 0; });
  std::printf("%-30s %10s %10s %10s   %s\n", "", "floor", "libraries", "orvane", "goal");
  std::printf("%-30s %10.1f %10.1f %10.1f   <= 2.0 x floor (%.2f x): %s\n", "exec to mapped window (ms)", floor.mapMs,
              libraries.mapMs, program.mapMs, ratio, Verdict(ratio <= 2.0));
  // On a shared machine the fastest start shows what load added to the median.
  std::printf("%-30s %10.1f %10.1f %10.1f\n", "  fastest of the runs (ms)", floor.fastestMapMs,
              libraries.fastestMapMs, program.fastestMapMs);
  if (floor.frameMs >= 0 && libraries.frameMs >= 0 && program.frameMs >= 0) {
    std::printf("%-30s %10.1f %10.1f %10.1f   (%.2f x floor)\n", "exec to first whole frame (ms)", floor.frameMs,
                libraries.frameMs, program.frameMs, floor.frameMs > 0 ? program.frameMs / floor.frameMs : 0);
  } else {
    std::printf("%-30s %10s %10s %10s\n", "exec to first whole frame (ms)", floor.frameMs >= 0 ? "" : "none",
                libraries.frameMs >= 0 ? "" : "none", program.frameMs >= 0 ? "" : "none");
  }
  std::printf("%-30s %10.1f %10.1f %10.1f   <= 1.5 x floor (%.2f x): %s\n", "resident after map (MB)",
              floor.residentMb, libraries.residentMb, program.residentMb, memoryRatio, Verdict(memoryRatio <= 1.5));
  std::printf("%-30s %10s %10.2f %10.2f   (program's own: %.1f MB)\n", "  x floor", "",
              floor.residentMb > 0 ? libraries.residentMb / floor.residentMb : 0, memoryRatio,
              program.residentMb - libraries.residentMb);
  std::printf("%-30s %10.2f %10.2f %10.2f   <= floor + 0.1: %s\n", "idle CPU (% of a core)", floor.idlePercent,
              libraries.idlePercent, program.idlePercent, Verdict(program.idlePercent <= floor.idlePercent + 0.1));
  std::printf("%-30s %10.1f %10.1f %10.1f   0 on every thread: %s\n", "idle wake-ups per second", floor.wakeups,
              libraries.wakeups, program.wakeups, Verdict(quiet));
  for (const auto& [name, rate] : program.perThread) std::printf("  orvane thread %-16s %10.1f /s\n", name.c_str(), rate);
  for (const auto& [name, rate] : floor.perThread) std::printf("  floor thread %-17s %10.1f /s\n", name.c_str(), rate);
  std::printf("startup ratio to floor: %.2f\n", ratio);
  fs::remove_all(scratch);
  return 0;
}
