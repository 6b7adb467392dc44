/*
 * Runs one HTTP GET by spawning the helper program with the limits as arguments and reading its
 * standard output through a pipe. The helper answers "<status> <code>\n<error>\n<body>"; HttpGet
 * collects that text while watching keepGoing, a deadline and a size cap, kills the helper when
 * one of them trips, always reaps it, and ParseAnswer turns the text into an HttpReply.
 * HttpHelperPath finds the helper relative to the running executable.
 */
#include "platform/http/HttpGet.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

// Handed to posix_spawn so the helper inherits this process's environment.
extern char** environ;

namespace platform {

namespace {

constexpr const char* kHelperName = "orvane-http";
// Room for the helper's two header lines beside the body.
constexpr std::size_t kHeaderRoom = 4096;
// How often a running transfer looks at keepGoing.
constexpr int kCancelCheckMs = 100;
// Beyond the helper's own time-outs, before it is ended from here.
constexpr std::chrono::milliseconds kHelperGrace{2000};

HttpReply Fail(HttpReply::Status status, std::string error) {
  HttpReply reply;
  reply.status = status;
  reply.error = std::move(error);
  return reply;
}

// Splits "<status> <code>\n<error>\n<body>" into the reply.
HttpReply ParseAnswer(const std::string& out, const HttpOptions& options) {
  // Both newlines are needed: "ok 200\n\nbody" gives word "ok", code 200, an empty error and the
  // body after the second newline.
  const size_t first = out.find('\n');
  const size_t second = first == std::string::npos ? std::string::npos : out.find('\n', first + 1);
  if (second == std::string::npos) return Fail(HttpReply::Status::NoSession, "the HTTP helper gave no answer");
  const std::string head = out.substr(0, first);
  const size_t space = head.find(' ');
  const std::string word = head.substr(0, space);
  HttpReply reply;
  // strtol stops at the first non-digit; a head with no space leaves httpCode at 0.
  if (space != std::string::npos) reply.httpCode = std::strtol(head.c_str() + space + 1, nullptr, 10);
  reply.error = out.substr(first + 1, second - first - 1);
  if (word == "ok") {
    reply.body = out.substr(second + 1);
    // Checked here as well, so an Ok reply never carries more than maxBytes of body.
    if (reply.body.size() > options.maxBytes) {
      return Fail(HttpReply::Status::TooLarge, "reply larger than " + std::to_string(options.maxBytes) + " bytes");
    }
    reply.status = HttpReply::Status::Ok;
  } else if (word == "too-large") {
    reply.status = HttpReply::Status::TooLarge;
  } else if (word == "failed") {
    reply.status = HttpReply::Status::Failed;
  } else {
    // Any word other than the three known ones counts as the helper not working.
    reply.status = HttpReply::Status::NoSession;
    if (reply.error.empty()) reply.error = "the HTTP helper gave no answer";
  }
  return reply;
}

}  // namespace

std::string HttpHelperPath() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // A bare name: posix_spawn does not search PATH, so it is then taken relative to the working
  // folder.
  if (error) return kHelperName;
  const std::filesystem::path beside = exe.parent_path() / kHelperName;
  if (access(beside.c_str(), X_OK) == 0) return beside.string();
  // For an executable at /usr/bin/app this is /usr/lib/orvane/orvane-http.
  return (exe.parent_path().parent_path() / "lib" / "orvane" / kHelperName).string();
}

HttpReply HttpGet(const std::string& url, const HttpOptions& options, const std::atomic<bool>* keepGoing) {
  const std::string helper = options.helper.empty() ? HttpHelperPath() : options.helper;
  std::vector<std::string> args = {helper,
                                   "--connect-ms", std::to_string(options.connectTimeout.count()),
                                   "--total-ms", std::to_string(options.totalTimeout.count()),
                                   "--max-bytes", std::to_string(options.maxBytes)};
  if (!options.userAgent.empty()) args.insert(args.end(), {"--user-agent", options.userAgent});
  for (const std::string& h : options.headers) args.insert(args.end(), {"--header", h});
  // The address is the last argument; one that looks like an option is no
  // address the helper would take.
  if (url.empty() || url[0] == '-') return Fail(HttpReply::Status::Failed, "not an http or https address: " + url);
  args.push_back(url);
  std::vector<char*> argv;
  // The pointers point into args, which stays alive until posix_spawn has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps the pipe out of other programs this process starts; the dup2 below gives
  // the helper its own copy as standard output.
  if (pipe2(out, O_CLOEXEC) != 0) {
    return Fail(HttpReply::Status::NoSession, std::string("the HTTP helper could not start: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The helper reads nothing from standard input; its standard error is left as this process's.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that read returns 0 once the helper has closed its output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return Fail(HttpReply::Status::NoSession,
                "the HTTP helper " + helper + " could not start: " + std::strerror(spawned));
  }

  // Reads the answer until the helper closes its output; a cancel or a
  // helper that outlives its own time-outs ends it.
  std::string answer;
  bool cancelled = false, overdue = false, oversized = false;
  // With the default options this is 5000 + 10000 + 2000 ms, 17 seconds after the spawn.
  const auto deadline =
      std::chrono::steady_clock::now() + options.connectTimeout + options.totalTimeout + kHelperGrace;
  for (;;) {
    if (keepGoing != nullptr && !keepGoing->load()) {
      cancelled = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      overdue = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // With keepGoing the wait is cut to 100 ms so a cancel is seen quickly; without it the one
    // second only paces the deadline check.
    const int ready = poll(&p, 1, keepGoing != nullptr ? kCancelCheckMs : 1000);
    if (ready < 0 && errno != EINTR) break;
    // A poll time-out or an interrupted poll loops back to the cancel and deadline checks.
    if (ready <= 0) continue;
    char chunk[8192];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(chunk, size_t(n));
    // With the default 64 KiB cap, more than 65536 + 4096 = 69632 bytes stop the transfer.
    if (answer.size() > options.maxBytes + kHeaderRoom) {
      oversized = true;
      break;
    }
  }
  close(out[0]);
  // The helper is killed only when it was stopped early; otherwise it has already closed its
  // output. Either way waitpid reaps it, retrying on EINTR.
  if (cancelled || overdue || oversized) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (cancelled) return Fail(HttpReply::Status::Cancelled, "cancelled");
  if (overdue) return Fail(HttpReply::Status::Failed, "no answer in time");
  if (oversized) {
    return Fail(HttpReply::Status::TooLarge, "reply larger than " + std::to_string(options.maxBytes) + " bytes");
  }
  // Not even the first line arrived, so the exit status is the only clue to what happened.
  if (answer.find('\n') == std::string::npos) {
    // Nothing written: the helper did not run (its libraries missing, or
    // ended by a signal).
    std::string why = WIFEXITED(status)     ? "exit status " + std::to_string(WEXITSTATUS(status))
                      : WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                            : std::string("no answer");
    return Fail(HttpReply::Status::NoSession, "the HTTP helper " + helper + " could not run (" + why +
                                                  "; is libcurl installed?)");
  }
  return ParseAnswer(answer, options);
}

}  // namespace platform
