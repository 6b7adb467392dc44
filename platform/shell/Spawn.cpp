/*
 * Starts a program through posix_spawnp with an empty signal mask, every signal reset to its
 * default action and a new session. It then hands the pid to a detached thread that waits for the
 * child and reports how it ended.
 */
#include "platform/shell/Spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

bool SpawnDetached(const char* program, char* const argv[], pid_t* child, std::function<void(int exitCode)> ended) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  if (child != nullptr) *child = pid;
  std::thread([pid, ended = std::move(ended)] {
    int status = 0;
    int r = 0;
    // waitpid is retried while a signal interrupts it.
    while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // -1 when waitpid failed or the child did not exit normally, for example when a signal killed
    // it.
    if (ended) ended(r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return true;
}

}  // namespace platform
