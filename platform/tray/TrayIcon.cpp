/*
 * Publishes a StatusNotifierItem object and its menu on a session bus, takes a well-known name
 * unique to the process and icon, and asks the watcher to register that name. A dedicated thread
 * then processes the bus traffic. Impl holds the options, bus, slots, thread and an eventfd. The
 * texts, state and service name sit behind a mutex because the setters run on caller threads while
 * the bus callbacks and the loop read them on the tray thread. Setters mark a change and write the
 * eventfd; the loop wakes, emits the signals, and goes back to polling. Close stops the thread
 * before it releases the bus.
 */
#include "platform/tray/TrayIcon.h"

// Index
//   1. State shared between the caller and the tray thread
//   2. StatusNotifierItem: properties and methods
//   3. Registration with the watcher, the thread's loop, add and remove
//
// The icon's menu is a TrayMenu object of its own (TrayMenu.cpp).

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/Text.h"
#include "platform/dbus/SessionBus.h"
#include "platform/tray/TrayMenu.h"
#include "platform/ThreadName.h"

namespace platform {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// Part of each service name, so that two icons in one process get different names; the second icon
// of process 4321 is "org.kde.StatusNotifierItem-4321-2".
std::atomic<int> g_itemCounter{0};

}  // namespace

// --- 1. Shared state -------------------------------------------------------------

struct TrayIcon::Impl {
  TrayOptions options;
  // May be null: OnActivate checks it before calling.
  TrayEvents* events = nullptr;
  TrayMenu menu;

  Impl(TrayOptions o, TrayEvents* e) : options(std::move(o)), events(e), menu(options.menuText, e, options.aboutText) {}

  sd_bus* bus = nullptr;
  sd_bus_slot* itemSlot = nullptr;
  sd_bus_slot* ownerSlot = nullptr;
  std::thread thread;
  // Eventfd that the loop polls beside the bus fd; a write from any thread ends the poll early so
  // a change is emitted at once.
  int wakeFd = -1;
  // Set by Close before it wakes the thread; the loop checks it at the top of each turn.
  std::atomic<bool> stop{false};

  mutable std::mutex mutex;  // guards everything below
  std::wstring toolTip;
  bool toolTipChanged = false;
  State state = State::Stopped;
  // Never reset, not even by Close, so only the first failure line of this object's life is
  // printed.
  bool logged = false;
  std::string serviceName;

  // The flag is set under the lock, but the log callback runs outside it, so the callback can call
  // GetState or ServiceName without deadlocking on the non-recursive mutex.
  void LogOnce(const std::string& line) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (logged) return;
      logged = true;
    }
    if (options.log) options.log(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
  }

  // Example: Add first sets NoWatcher, so shownChanged(false) is told even though nothing changed.
  // A watcher's reply then sets Registered and tells true. Remove's Stopped tells false only when
  // the icon was Registered. The callback runs outside the lock.
  void SetState(State s) {
    bool was = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      was = state == State::Registered;
      state = s;
    }
    const bool now = s == State::Registered;
    // Every outcome of a registration is told, also a first "not shown".
    if (options.shownChanged && (now != was || s == State::NoWatcher || s == State::NoBus)) {
      options.shownChanged(now);
    }
  }

  // A UTF-8 copy of the current tool tip, taken under the lock; it serves as the Id, the Title and
  // the tool tip's title.
  std::string Title() const {
    std::lock_guard<std::mutex> lock(mutex);
    return ToUtf8(toolTip);
  }

  void Register();
  void Loop();
  void EmitChanges();
  void Close();
};

// --- 2. StatusNotifierItem ---------------------------------------------------------

namespace {

TrayIcon::Impl* Self(void* userdata) { return static_cast<TrayIcon::Impl*>(userdata); }

// Any other property name leaves value empty, and an empty string is appended.
int GetItemString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                  sd_bus_error*) {
  TrayIcon::Impl* self = Self(userdata);
  std::string value;
  if (std::strcmp(property, "Category") == 0) value = "Hardware";
  else if (std::strcmp(property, "Id") == 0 || std::strcmp(property, "Title") == 0) value = self->Title();
  else if (std::strcmp(property, "Status") == 0) value = "Active";
  else if (std::strcmp(property, "IconName") == 0) value = self->options.iconName;
  return sd_bus_message_append(reply, "s", value.c_str());
}

int AppendPixmaps(sd_bus_message* reply, const TrayOptions& o) {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  // Negative sizes count as 0. The picture is written only when the pixel vector holds exactly
  // width × height entries, so 16 × 16 needs 256 pixels, which become 1024 bytes; otherwise the
  // array stays empty.
  const size_t count = static_cast<size_t>(std::max(o.iconWidth, 0)) * static_cast<size_t>(std::max(o.iconHeight, 0));
  if (r >= 0 && count > 0 && o.iconPixels.size() == count) {
    // ARGB32 in network byte order.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count * 4);
    for (const std::uint32_t p : o.iconPixels) {
      // Most significant byte first, whatever the host's byte order: 0xFF112233 becomes FF 11 22
      // 33.
      bytes.push_back(static_cast<std::uint8_t>(p >> 24));
      bytes.push_back(static_cast<std::uint8_t>(p >> 16));
      bytes.push_back(static_cast<std::uint8_t>(p >> 8));
      bytes.push_back(static_cast<std::uint8_t>(p));
    }
    r = sd_bus_message_open_container(reply, 'r', "iiay");
    if (r >= 0) r = sd_bus_message_append(reply, "ii", o.iconWidth, o.iconHeight);
    if (r >= 0) r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
    if (r >= 0) r = sd_bus_message_close_container(reply);
  }
  // The outer array is closed even when no picture went in, so the reply carries a valid empty
  // array.
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int GetIconPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error*) {
  return AppendPixmaps(reply, Self(userdata)->options);
}

int GetToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
  TrayIcon::Impl* self = Self(userdata);
  // Icon name, pictures, title and an empty description, in the order that the signature
  // "sa(iiay)ss" fixes.
  int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
  if (r >= 0) r = sd_bus_message_append(reply, "s", self->options.iconName.c_str());
  if (r >= 0) r = AppendPixmaps(reply, self->options);
  if (r >= 0) r = sd_bus_message_append(reply, "ss", self->Title().c_str(), "");
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int GetMenuPath(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "o", TrayMenu::kPath);
}

int GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", 0);
}

int GetZero(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", 0);
}

// Runs on the tray thread. The events object is called there, and then an empty reply is sent.
int OnActivate(sd_bus_message* m, void* userdata, sd_bus_error*) {
  TrayIcon::Impl* self = Self(userdata);
  if (self->events != nullptr) self->events->OnTrayActivate();
  return sd_bus_reply_method_return(m, "");
}

// Middle click, the host's own context-menu request and scrolling do nothing:
// the menu reaches the host through the Menu property.
int OnIgnored(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

// The userdata of every entry is the Impl pointer given to sd_bus_add_object_vtable in Add.
const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", GetItemString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", GetItemString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", GetItemString, 0, 0),
    SD_BUS_PROPERTY("Status", "s", GetItemString, 0, 0),
    SD_BUS_PROPERTY("WindowId", "i", GetZero, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", GetItemString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", GetIconPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", GetToolTip, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", GetFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", GetMenuPath, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", OnIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", OnIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", OnIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

// --- 3. Registration and the loop --------------------------------------------------

int OnRegistered(sd_bus_message* m, void* userdata, sd_bus_error*) {
  TrayIcon::Impl* self = Self(userdata);
  // An error reply, whether the watcher is absent or the call timed out, leaves the icon unshown
  // until OnOwnerChanged sees a watcher appear.
  if (sd_bus_message_is_method_error(m, nullptr)) {
    const sd_bus_error* e = sd_bus_message_get_error(m);
    self->SetState(TrayIcon::State::NoWatcher);
    self->LogOnce(std::string("tray: no StatusNotifierWatcher on the session bus (") +
                  (e != nullptr && e->name != nullptr ? e->name : "no answer") +
                  "); running without a tray icon until one appears");
  } else {
    self->SetState(TrayIcon::State::Registered);
  }
  return 1;
}

int OnOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
  TrayIcon::Impl* self = Self(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  // The match rule already filters on the watcher's name, but a message that cannot be read or
  // names another owner is still ignored here.
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0 || std::strcmp(name, kWatcherName) != 0) {
    return 0;
  }
  // A non-empty new owner means a watcher appeared or was replaced, so the item registers again;
  // an empty one means the watcher left.
  if (newOwner[0] != '\0') self->Register();
  else self->SetState(TrayIcon::State::NoWatcher);
  return 0;
}

std::uint64_t NowMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Microseconds on CLOCK_MONOTONIC, the clock and unit in which sd_bus_get_timeout gives its
  // deadline.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

// The name is copied under the lock and sent with an asynchronous call. OnRegistered handles the
// reply on the tray thread. Add calls this before the thread starts, and OnOwnerChanged calls it
// on that thread.
void TrayIcon::Impl::Register() {
  std::string name;
  {
    std::lock_guard<std::mutex> lock(mutex);
    name = serviceName;
  }
  const int r = sd_bus_call_method_async(bus, nullptr, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                                         "RegisterStatusNotifierItem", OnRegistered, this, "s", name.c_str());
  // The call could not even be queued.
  if (r < 0) {
    SetState(State::NoWatcher);
    LogOnce(std::string("tray: cannot ask for a StatusNotifierWatcher (") + std::strerror(-r) +
            "); running without a tray icon");
  }
}

// The swap reads and clears the flag in one locked step. A SetToolTip that lands after the swap
// sets the flag again and is emitted on the next turn.
void TrayIcon::Impl::EmitChanges() {
  bool tip = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::swap(tip, toolTipChanged);
  }
  if (tip) {
    sd_bus_emit_signal(bus, kItemPath, kItemInterface, "NewTitle", "");
    sd_bus_emit_signal(bus, kItemPath, kItemInterface, "NewToolTip", "");
  }
  menu.EmitChanges(bus);
}

void TrayIcon::Impl::Loop() {
  while (!stop) {
    int r = 0;
    // sd_bus_process returns a positive number while it handled something, so the queue is drained
    // until it returns 0.
    do {
      r = sd_bus_process(bus, nullptr);
    } while (r > 0);
    // The connection is broken. The thread ends here, but it stays joinable until Close joins it.
    if (r < 0) {
      SetState(State::NoBus);
      LogOnce(std::string("tray: lost the session bus (") + std::strerror(-r) + "); running without a tray icon");
      return;
    }
    EmitChanges();
    std::uint64_t until = 0;
    int timeout = -1;
    if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
      const std::uint64_t now = NowMicroseconds();
      // Example: a deadline 1500 µs away gives (1500 + 999) / 1000 = 2 ms, rounded up so that poll
      // does not return before the deadline. The wait is capped at 60 s, and a deadline already
      // past gives 0.
      timeout = until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 60000));
    }
    pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}, {wakeFd, POLLIN, 0}};
    // Reading resets the eventfd counter so that the next poll blocks again; the fd is
    // non-blocking. Bus readiness needs nothing here, because the next turn's sd_bus_process
    // handles it.
    if (::poll(fds, 2, timeout) > 0 && fds[1].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
    }
  }
}

// The thread is joined before the slots and the bus are released, because the loop uses them. This
// also cleans up after a failed Add, where no thread ever started. Resetting stop lets Add run
// again.
void TrayIcon::Impl::Close() {
  if (thread.joinable()) {
    stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    thread.join();
  }
  // sd_bus_slot_unref returns null, which clears the pointer.
  itemSlot = sd_bus_slot_unref(itemSlot);
  menu.Unpublish();
  ownerSlot = sd_bus_slot_unref(ownerSlot);
  // Leaving the bus drops the well-known name, which takes the icon away.
  if (bus != nullptr) bus = sd_bus_flush_close_unref(bus);
  if (wakeFd >= 0) ::close(wakeFd);
  wakeFd = -1;
  stop = false;
}

// Only the tool tip is copied here; nothing touches the bus until Add.
TrayIcon::TrayIcon(TrayOptions options, TrayEvents* events) : impl_(new Impl(std::move(options), events)) {
  impl_->toolTip = impl_->options.toolTip;
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add() {
  Impl& s = *impl_;
  // A second Add is a no-op that returns true. That includes the case where the loop ended after
  // losing the bus, since the thread stays joinable until Remove.
  if (s.thread.joinable()) return true;
  std::string error;
  s.bus = OpenSessionBus(s.options.busAddress, &error);
  if (s.bus == nullptr) {
    s.SetState(State::NoBus);
    s.LogOnce("tray: no session bus (" + error + "); running without a tray icon");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // For example, the first icon of process 4321 is named "org.kde.StatusNotifierItem-4321-1".
    s.serviceName = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++g_itemCounter);
  }
  // The item and its menu are exported before the name is requested and the watcher is asked, so a
  // host that queries the name finds both objects.
  int r = sd_bus_add_object_vtable(s.bus, &s.itemSlot, kItemPath, kItemInterface, kItemVtable, &s);
  if (r >= 0) r = s.menu.Publish(s.bus);
  if (r >= 0) r = sd_bus_request_name(s.bus, ServiceName().c_str(), 0);
  if (r >= 0) {
    r = sd_bus_add_match(s.bus, &s.ownerSlot,
                         "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                         "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                         "arg0='org.kde.StatusNotifierWatcher'",
                         OnOwnerChanged, &s);
  }
  if (r >= 0) {
    // Non-blocking, so the loop's draining read can never hang.
    s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) r = -errno;
  }
  // Any failure above ends here; Close releases whatever had been created, and the bus is closed.
  if (r < 0) {
    s.SetState(State::NoBus);
    s.LogOnce(std::string("tray: cannot publish the icon (") + std::strerror(-r) + "); running without a tray icon");
    s.Close();
    return false;
  }
  // The state is set to NoWatcher before Register, so shownChanged hears false at once. Register
  // only queues the call, and the tray thread delivers its reply.
  s.SetState(State::NoWatcher);
  s.Register();
  // s is captured by reference. This holds because impl_ outlives the thread: the destructor's
  // Remove joins the thread before impl_ is destroyed.
  s.thread = std::thread([&s] {
    NameThisThread("tray");
    s.Loop();
  });
  return true;
}

void TrayIcon::Remove() {
  impl_->Close();
  impl_->SetState(State::Stopped);
}

// The eventfd is written only while the icon is added. The loop's EmitChanges then passes the
// menu's changes to the bus.
void TrayIcon::SetAboutText(const std::wstring& text) {
  impl_->menu.SetAboutText(text);
  if (impl_->wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(impl_->wakeFd, &one, sizeof one);
  }
}

void TrayIcon::SetMenuText(const std::wstring& text) {
  impl_->menu.SetText(text);
  if (impl_->wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(impl_->wakeFd, &one, sizeof one);
  }
}

// The text and its flag are set under the same lock, so EmitChanges never sees the flag without
// the new text.
void TrayIcon::SetToolTip(const std::wstring& text) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->toolTip = text;
    impl_->toolTipChanged = true;
  }
  if (impl_->wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(impl_->wakeFd, &one, sizeof one);
  }
}

TrayIcon::State TrayIcon::GetState() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->state;
}

// Empty before the first Add. Remove does not clear it, so the last name remains readable
// afterwards.
std::string TrayIcon::ServiceName() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->serviceName;
}

}  // namespace platform
