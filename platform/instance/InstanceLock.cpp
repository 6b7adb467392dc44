#include "platform/instance/InstanceLock.h"

// Index
//   1. Names: lock file and socket
//   2. Requests: parsing and the wire lines
//   3. Server: claim, listener thread, delivery to the receiver
//   4. Client: connect with retries while the first instance starts

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/instance/InstanceRequest.h"
#include "platform/instance/PeerCredentials.h"
#include "platform/ThreadName.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// --- 1. Names ----------------------------------------------------------------

std::string SafeFileStem(const std::wstring& name) {
  std::string stem = ToUtf8(name);
  for (char& c : stem) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (stem.empty() || stem == "." || stem == "..") stem = "_" + stem;
  return stem;
}

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool FillAddress(const fs::path& path, sockaddr_un& addr, socklen_t& length) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string bytes = path.string();
  if (bytes.empty() || bytes.size() + 1 > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, bytes.data(), bytes.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + bytes.size() + 1);
  return true;
}

// The socket's folder must be the user's own and closed to everybody else:
// a folder another user owns or may write in would let them put their own
// socket in its place. The reason in *why otherwise.
bool IsPrivateFolder(const fs::path& folder, std::string* why) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    *why = folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *why = folder.string() + " is not a folder";
    return false;
  }
  if (info.st_uid != ::getuid()) {
    *why = folder.string() + " belongs to user " + std::to_string(info.st_uid) + ", not to user " +
           std::to_string(::getuid());
    return false;
  }
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    *why = folder.string() + " has mode " + mode + "; others may use it (0700 is needed)";
    return false;
  }
  return true;
}

// Creates the folder (0700) when it is missing; an existing folder is left
// as it is, for IsPrivateFolder to judge.
bool MakePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec)) return true;
  if (!CreateFolderPath(folder.parent_path())) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

constexpr auto kRequestDeadline = std::chrono::milliseconds(2000);
constexpr int kMaxConnections = 16;

void ReportUnsafeFolder(const std::string& why) {
  std::fprintf(stderr, "orvane: the single-instance socket is not used: %s\n", why.c_str());
}

// --- 2. Requests -------------------------------------------------------------

bool WriteAllTo(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

using Deadline = std::chrono::steady_clock::time_point;

// Waits until fd has bytes to read or the deadline passes.
bool WaitReadable(int fd, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// Reads one line of at most 255 bytes. The listener gives a deadline that
// the whole line must meet, so a client that sends a byte now and then
// cannot hold the connection longer; the client's reads have none and are
// bounded by the socket's time-outs instead.
bool ReadLine(int fd, std::string& line, std::optional<Deadline> deadline) {
  line.clear();
  char c = 0;
  while (line.size() < 256) {
    if (deadline && !WaitReadable(fd, *deadline)) return false;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return false;
}

void SetTimeouts(int fd, int milliseconds) {
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  tv.tv_usec = (milliseconds % 1000) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads exactly count bytes before the deadline.
bool ReadExactly(int fd, size_t count, std::string& bytes, Deadline deadline) {
  bytes.assign(count, '\0');
  size_t done = 0;
  while (done < count) {
    if (!WaitReadable(fd, deadline)) return false;
    const ssize_t n = ::recv(fd, bytes.data() + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly count bytes; the socket's time-outs bound the wait.
bool ReadExactly(int fd, size_t count, std::string& bytes) {
  bytes.assign(count, '\0');
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::recv(fd, bytes.data() + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Keeps an answer within kMaxInspectBytes, cut after a whole line.
std::string BoundedAnswer(std::string text) {
  if (text.size() <= kMaxInspectBytes) return text;
  static constexpr std::string_view kCut = "... truncated\n";
  const size_t room = kMaxInspectBytes - kCut.size();
  const size_t lineEnd = text.rfind('\n', room - 1);
  text.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
  text += kCut;
  return text;
}

// True when some process holds the lock file (a first instance exists or is
// starting). A missing file means nobody ever took it.
bool LockIsHeld(const fs::path& lockFile) {
  if (lockFile.empty()) return true;  // without a lock only the socket can tell
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) held = (errno == EWOULDBLOCK);
  ::close(fd);
  return held;
}

}  // namespace

fs::path InstanceLock::LockFile(const std::wstring& applicationName, const InstanceOptions& options) {
  const std::string stem = SafeFileStem(applicationName);
  if (!options.lockFolder.empty()) return options.lockFolder / (stem + ".lock");
  const fs::path runtime = UserRuntimeRoot();
  std::error_code ec;
  if (!runtime.empty() && fs::is_directory(runtime, ec)) return runtime / (stem + ".lock");
  // Without a runtime folder: a private folder of the user's cache.
  const fs::path home = HomeFolder();
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path root = cache != nullptr && fs::path(cache).is_absolute() ? fs::path(cache)
                        : home.empty()                                   ? fs::path()
                                                                         : home / ".cache";
  if (root.empty()) return {};
  return root / (stem + "-runtime") / "instance.lock";
}

fs::path InstanceLock::SocketPath(const std::wstring& applicationName, const InstanceOptions& options) {
  const fs::path lock = LockFile(applicationName, options);
  if (lock.empty()) return {};
  // Beside the lock file; a path too long for a socket address gets a short
  // name made from a hash of the application name.
  fs::path path = lock.parent_path() / (SafeFileStem(applicationName) + ".socket");
  if (path.string().size() + 1 > sizeof(sockaddr_un{}.sun_path)) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.socket",
                  static_cast<unsigned long long>(Fnv1a(ToUtf8(applicationName))));
    path = lock.parent_path() / name;
  }
  return path;
}

// --- 3. Server ---------------------------------------------------------------

struct InstanceLock::State {
  std::wstring appName;
  InstanceOptions options;
  int lockFd = -1;
  int listenFd = -1;
  int wakeFd = -1;
  bool first = false;
  std::thread listener;
  fs::path socketPath;  // set while this process has the socket file bound

  // Each connection is served on its own thread, so one slow client never
  // holds up another; Close ends them all.
  std::mutex connectionsMutex;
  std::vector<std::thread> connections;
  std::vector<int> clientFds;
  std::atomic<bool> closing{false};
  std::atomic<int> active{0};

  std::mutex mutex;  // guards events, inspector and pending
  InstanceEvents* events = nullptr;
  InstanceInspector inspector;
  InstanceCommandHandler commandHandler;
  std::deque<InstanceRequest> pending;
  std::mutex deliveryOrder;  // one answer and hand-over at a time, in order

  void Deliver(const InstanceRequest& request) {
    std::lock_guard<std::mutex> lock(mutex);
    if (events == nullptr) {
      if (pending.size() < 16) pending.push_back(request);
      return;
    }
    if (request.activate) events->OnActivate();
    else events->OnPostedMessage(request.message, request.wParam, request.lParam);
  }

  // The window thread describes the window; this thread waits for it a
  // bounded time, so the window thread never waits on the socket.
  void Inspect(int fd) {
    auto reply = std::make_shared<WindowDumpReply>();
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!inspector) {
        WriteAllTo(fd, "unavailable\n");
        return;
      }
      inspector(reply);
    }
    std::string text;
    if (!WaitForReply(*reply, options.inspectTimeout, text)) {
      WriteAllTo(fd, "unavailable\n");
      return;
    }
    text = BoundedAnswer(std::move(text));
    SetTimeouts(fd, 2000);
    if (WriteAllTo(fd, "ok " + std::to_string(text.size()) + "\n")) WriteAllTo(fd, text);
  }

  // The window thread carries the command out; this thread waits for it a
  // bounded time, as for "inspect".
  void Command(int fd, size_t bytes, Deadline deadline) {
    std::string payload;
    if (!ReadExactly(fd, bytes, payload, deadline)) {
      WriteAllTo(fd, "error\n");
      return;
    }
    std::vector<std::string> arguments = SplitCommandWords(payload);
    auto reply = std::make_shared<WindowDumpReply>();
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!commandHandler) {
        WriteAllTo(fd, "unavailable\n");
        return;
      }
      commandHandler(std::move(arguments), reply);
    }
    std::string text;
    if (!WaitForReply(*reply, options.commandTimeout, text)) {
      WriteAllTo(fd, "unavailable\n");
      return;
    }
    text = BoundedAnswer(std::move(text));
    SetTimeouts(fd, 2000);
    if (WriteAllTo(fd, "ok " + std::to_string(text.size()) + "\n")) WriteAllTo(fd, text);
  }

  // The window's answer, waited for in slices so that closing ends the wait.
  bool WaitForReply(WindowDumpReply& reply, std::chrono::milliseconds timeout, std::string& text) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!closing.load()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      if (reply.WaitFor(std::min(left, std::chrono::milliseconds(100)), text)) return true;
    }
    return false;
  }

  void Serve(int fd) {
    if (!IsSameUserPeer(fd)) return;
    // The whole request (line and payload) has to arrive within this time.
    const Deadline deadline = std::chrono::steady_clock::now() + kRequestDeadline;
    SetTimeouts(fd, 2000);
    std::string line;
    InstanceRequest request;
    if (!ReadLine(fd, line, deadline) || !ParseInstanceRequest(line, request)) {
      WriteAllTo(fd, "error\n");
      return;
    }
    if (request.inspect) {
      Inspect(fd);
      return;
    }
    if (request.command) {
      Command(fd, request.commandBytes, deadline);
      return;
    }
    if (!request.activate && !IsPublicMessage(request.message)) {
      WriteAllTo(fd, "ignored\n");
      return;
    }
    // The answer goes out before the request is handed on: a quit request
    // can end this process before the answer would be written, and the
    // sender would take the silence for no instance. Connections are served
    // on threads of their own, so the answer and the hand-over happen under
    // one lock: a sender's next request, sent once this answer arrived,
    // cannot be handed on before this one.
    std::lock_guard<std::mutex> order(deliveryOrder);
    WriteAllTo(fd, "ok\n");
    Deliver(request);
  }

  void Listen() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> hold(connectionsMutex);
      Reap();
      if (active.load() >= kMaxConnections) {
        // Too many at once: this one is turned away rather than queued.
        ::close(client);
        continue;
      }
      ++active;
      clientFds.push_back(client);
      connections.emplace_back([this, client] {
        NameThisThread("instance-client");
        Serve(client);
        std::lock_guard<std::mutex> hold(connectionsMutex);
        for (int& fd : clientFds) {
          if (fd == client) fd = -1;
        }
        ::close(client);
        --active;
      });
    }
  }

  // Joins the connection threads that have finished (connectionsMutex held).
  void Reap() {
    if (active.load() != 0 || connections.empty()) return;
    // Every thread has left Serve; they end right after releasing the lock.
    std::vector<std::thread> done;
    done.swap(connections);
    clientFds.clear();
    connectionsMutex.unlock();
    for (std::thread& t : done) t.join();
    connectionsMutex.lock();
  }

  void CloseSockets() {
    for (int* fd : {&listenFd, &wakeFd}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  void Close() {
    closing.store(true);
    if (listener.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
      listener.join();
    }
    std::vector<std::thread> left;
    {
      std::lock_guard<std::mutex> hold(connectionsMutex);
      for (int fd : clientFds) {
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
      }
      left.swap(connections);
    }
    for (std::thread& t : left) t.join();
    if (!socketPath.empty()) {
      std::error_code ec;
      fs::remove(socketPath, ec);
      socketPath.clear();
    }
    for (int* fd : {&listenFd, &wakeFd, &lockFd}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    first = false;
  }
};

InstanceLock::InstanceLock(std::wstring applicationName, InstanceOptions options) : state_(new State) {
  state_->appName = std::move(applicationName);
  state_->options = std::move(options);
}

InstanceLock::~InstanceLock() { state_->Close(); }

bool InstanceLock::IsFirst() const { return state_->first; }

InstanceLock::Claim InstanceLock::TryClaim(bool serveNow) {
  State& s = *state_;
  if (s.first) return Claim::First;

  const fs::path lockFile = LockFile(s.appName, s.options);
  const fs::path folder = lockFile.parent_path();
  std::string why;
  if (!lockFile.empty() && !MakePrivateFolder(folder)) {
    // Someone else's folder, or one others may write in: neither the lock
    // nor the socket is trusted there. This process runs on its own,
    // unreachable, and says why.
    ReportUnsafeFolder(folder.string() + " cannot be made a private folder");
  } else if (!lockFile.empty() && !IsPrivateFolder(folder, &why)) {
    ReportUnsafeFolder(why);
    s.first = true;
    return Claim::First;
  } else if (!lockFile.empty()) {
    s.lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (s.lockFd >= 0 && ::flock(s.lockFd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = (errno == EWOULDBLOCK);
      ::close(s.lockFd);
      s.lockFd = -1;
      if (busy) return Claim::Second;
    }
  }
  // Without a usable lock file the bind of the abstract socket alone decides:
  // it is atomic as well, only not scoped to a session folder.

  sockaddr_un addr{};
  socklen_t addrLength = 0;
  s.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  s.wakeFd = ::eventfd(0, EFD_CLOEXEC);
  const fs::path socketPath = SocketPath(s.appName, s.options);
  const bool named = FillAddress(socketPath, addr, addrLength);
  if (named && s.lockFd >= 0) {
    // Holding the lock, any socket file left there is a crashed instance's.
    ::unlink(socketPath.c_str());
  } else if (named) {
    // Without the lock: a file nobody listens on is stale.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), addrLength) != 0 && errno == ECONNREFUSED)
      ::unlink(socketPath.c_str());
    if (probe >= 0) ::close(probe);
  }
  if (s.listenFd < 0 || s.wakeFd < 0 || !named) {
    // No way to listen: run as the only instance (the lock is kept),
    // unreachable by others.
    s.CloseSockets();
    s.first = true;
    return Claim::First;
  }
  const mode_t oldMask = ::umask(0177);  // the socket file: 0600
  const bool bound = ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), addrLength) == 0;
  const int bindError = errno;
  ::umask(oldMask);
  if (!bound || ::listen(s.listenFd, 8) != 0) {
    if (!bound && bindError == EADDRINUSE && s.lockFd < 0) {
      s.Close();
      return Claim::Second;
    }
    if (bound) ::unlink(socketPath.c_str());
    // Holding the lock makes this process the first one even when the
    // socket cannot be made; it then runs unreachable rather than not at all.
    ReportUnsafeFolder(socketPath.string() + ": " + std::strerror(bound ? errno : bindError));
    s.CloseSockets();
    s.first = true;
    return Claim::First;
  }
  s.socketPath = socketPath;
  s.first = true;
  if (serveNow) StartServing();
  return Claim::First;
}

void InstanceLock::StartServing() {
  State& s = *state_;
  if (!s.first || s.listenFd < 0 || s.listener.joinable() || s.closing.load()) return;
  s.listener = std::thread([&s] {
    NameThisThread("instance");
    s.Listen();
  });
}

void InstanceLock::SetEvents(InstanceEvents* events) {
  State& s = *state_;
  // A request whose "ok" went out is handed over before the receiver
  // changes: its sender already counts it as delivered.
  std::lock_guard<std::mutex> order(s.deliveryOrder);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.events = events;
  if (events == nullptr) return;
  while (!s.pending.empty()) {
    const InstanceRequest request = s.pending.front();
    s.pending.pop_front();
    if (request.activate) events->OnActivate();
    else events->OnPostedMessage(request.message, request.wParam, request.lParam);
  }
}

void InstanceLock::SetInspector(InstanceInspector inspector) {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.inspector = std::move(inspector);
}

void InstanceLock::SetCommandHandler(InstanceCommandHandler handler) {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.commandHandler = std::move(handler);
}

// --- 4. Client ---------------------------------------------------------------

namespace {

// Connects to the instance of the same user, waiting while one is starting;
// -1 when none answers.
int ConnectToInstance(const std::wstring& appName, const InstanceOptions& options) {
  const fs::path lockFile = InstanceLock::LockFile(appName, options);
  sockaddr_un addr{};
  socklen_t addrLength = 0;
  const fs::path socketPath = InstanceLock::SocketPath(appName, options);
  if (!FillAddress(socketPath, addr, addrLength)) return -1;
  std::error_code ec;
  if (!fs::exists(lockFile.parent_path(), ec)) return -1;
  std::string why;
  if (!IsPrivateFolder(lockFile.parent_path(), &why)) {
    // A socket in a folder others control may be theirs.
    ReportUnsafeFolder(why);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + options.findTimeout;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), addrLength) == 0) {
      // Only an instance of the same user is talked to.
      if (!IsSameUserPeer(fd)) {
        ::close(fd);
        return -1;
      }
      return fd;
    }
    ::close(fd);
    // Not listening: either nobody runs, or the first instance holds the lock
    // and is about to listen. Only the second case is worth waiting for.
    if (!LockIsHeld(lockFile) || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

InstanceLock::Delivery SendLine(const std::wstring& appName, const InstanceOptions& options,
                                const std::string& line) {
  const int fd = ConnectToInstance(appName, options);
  if (fd < 0) return InstanceLock::Delivery::NoInstance;
  SetTimeouts(fd, 2000);
  std::string reply;
  const bool answered = WriteAllTo(fd, line) && ReadLine(fd, reply, std::nullopt);
  ::close(fd);
  if (!answered) return InstanceLock::Delivery::NoInstance;
  return reply == "ok" ? InstanceLock::Delivery::Delivered : InstanceLock::Delivery::Ignored;
}

}  // namespace

InstanceLock::Delivery InstanceLock::SendActivate(const std::wstring& applicationName,
                                                  const InstanceOptions& options) {
  return SendLine(applicationName, options, "activate\n");
}

InstanceLock::Delivery InstanceLock::SendPost(const std::wstring& applicationName, std::uint32_t message,
                                              std::uint64_t wParam, std::int64_t lParam,
                                              const InstanceOptions& options) {
  char line[96];
  std::snprintf(line, sizeof line, "post %u %llu %lld\n", static_cast<unsigned>(message),
                static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
  return SendLine(applicationName, options, line);
}

InstanceLock::Delivery InstanceLock::SendInspect(const std::wstring& applicationName, std::string& text,
                                                 const InstanceOptions& options) {
  text.clear();
  const int fd = ConnectToInstance(applicationName, options);
  if (fd < 0) return Delivery::NoInstance;
  const auto wait = options.inspectTimeout + std::chrono::milliseconds(2000);
  SetTimeouts(fd, static_cast<int>(wait.count()));
  std::string header;
  Delivery result = Delivery::NoInstance;
  if (WriteAllTo(fd, "inspect\n") && ReadLine(fd, header, std::nullopt)) {
    size_t size = 0;
    if (header == "unavailable") {
      result = Delivery::Ignored;
    } else if (header.rfind("ok ", 0) == 0 && ParseWholeNumber(std::string_view(header).substr(3), size) &&
               size <= kMaxInspectBytes && ReadExactly(fd, size, text)) {
      result = Delivery::Delivered;
    } else {
      text.clear();
    }
  }
  ::close(fd);
  return result;
}

InstanceLock::Delivery InstanceLock::SendCommand(const std::wstring& applicationName,
                                                 const std::vector<std::string>& arguments, std::string& answer,
                                                 const InstanceOptions& options) {
  answer.clear();
  const std::string payload = JoinCommandWords(arguments);
  if (payload.size() > kMaxCommandBytes) return Delivery::Ignored;
  const int fd = ConnectToInstance(applicationName, options);
  if (fd < 0) return Delivery::NoInstance;
  const auto wait = options.commandTimeout + std::chrono::milliseconds(2000);
  SetTimeouts(fd, static_cast<int>(wait.count()));
  std::string header;
  Delivery result = Delivery::NoInstance;
  if (WriteAllTo(fd, "command " + std::to_string(payload.size()) + "\n") && WriteAllTo(fd, payload) &&
      ReadLine(fd, header, std::nullopt)) {
    size_t size = 0;
    if (header == "unavailable") {
      result = Delivery::Ignored;
    } else if (header.rfind("ok ", 0) == 0 && ParseWholeNumber(std::string_view(header).substr(3), size) &&
               size <= kMaxInspectBytes && ReadExactly(fd, size, answer)) {
      result = Delivery::Delivered;
    } else {
      answer.clear();
    }
  }
  ::close(fd);
  return result;
}

}  // namespace platform
