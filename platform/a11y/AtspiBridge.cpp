/*
 * Shows the program's windows to screen readers over the AT-SPI accessibility bus, from one
 * background thread. Window threads hand in whole snapshots with Publish and Remove. Under the
 * mutex the bridge thread takes them, diffs each against that window's previous snapshot into
 * events, rebuilds the id index and sends the events as signals. Readers' calls are answered by
 * fallback vtables on that same thread, straight from the stored snapshots, so windows and index
 * are read without the lock. Publish before Start is dropped. Stop joins the thread and clears the
 * stored windows, after which Start may run again.
 */
#include "platform/a11y/AtspiBridge.h"

// Index
//   1. Differences between two snapshots (the events)
//   2. Shared state and the node index
//   3. Accessible, Application, Component, Action, Value, Text, Cache
//   4. Events on the bus
//   5. Connecting, registering and the thread's loop
//
// Object paths: the application is /org/a11y/atspi/accessible/root, every
// other object /org/a11y/atspi/accessible/<id> (Node::id). One fallback
// vtable per interface below /org/a11y/atspi/accessible answers them all;
// its find callback says whether the object has that interface.

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/ThreadName.h"
#include "platform/dbus/SessionBus.h"

namespace platform::a11y {

namespace {

// Every object path is this prefix, a slash and the node id; Path builds it and IdOf takes it
// apart.
constexpr const char* kPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
// Paired with an empty bus name, this is the reference that stands for no object.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// The registry's bus name. It is also the application's parent until the Embed reply names the
// socket.
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
// IdOf gives this id for the application's path, and Path maps it back. A node carrying this id
// would get the application's path.
constexpr const char* kRootId = "root";

// The states whose changes readers follow, with their event names.
struct TrackedState {
  StateBit bit;
  const char* name;
};
// Only these bits raise StateChanged in Diff; changes of other state bits raise no event. The
// array order is the order of one node's state events.
constexpr TrackedState kTracked[] = {
    {kFocused, "focused"}, {kChecked, "checked"}, {kSelected, "selected"}, {kShowing, "showing"},
    {kVisible, "visible"}, {kEnabled, "enabled"}, {kSensitive, "sensitive"}, {kActive, "active"},
};

}  // namespace

// --- 1. Differences ------------------------------------------------------------------

std::vector<Event> Diff(const WindowSnapshot* before, const WindowSnapshot& after) {
  std::vector<Event> events;
  // Without a first node there is no window to report, so an empty snapshot gives no events, even
  // after a non-empty one.
  if (after.nodes.empty()) return events;
  // Old nodes by id, so each new node is compared with the old node of the same id wherever it
  // sat. With a duplicate id emplace keeps the first.
  std::unordered_map<std::string, const Node*> old;
  if (before != nullptr) {
    for (const Node& n : before->nodes) old.emplace(n.id, &n);
  }
  // The first node is the window itself; WindowOf, RootChildren and the Activate events take it
  // the same way.
  const Node& window = after.nodes.front();
  // A window seen for the first time, or whose previous snapshot was empty, announces Create
  // before any other event.
  if (before == nullptr || before->nodes.empty()) {
    events.push_back(Event{window.id, "Window", "Create", "", 0, "", "", 0});
  }
  for (const Node& n : after.nodes) {
    auto it = old.find(n.id);
    // A node only in the new snapshot gets no property events. Its parent's ChildrenChanged "add"
    // announces it, and a vanished node is likewise a "remove" on its parent.
    if (it == old.end()) continue;
    const Node& o = *it->second;
    if (o.name != n.name) events.push_back(Event{n.id, "Object", "PropertyChange", "accessible-name", 0, "", n.name, 0});
    if (o.description != n.description) {
      events.push_back(Event{n.id, "Object", "PropertyChange", "accessible-description", 0, "", n.description, 0});
    }
    // Values are compared only for nodes that now have one.
    if (n.hasValue && o.current != n.current) {
      events.push_back(Event{n.id, "Object", "PropertyChange", "accessible-value", 0, "", "", n.current});
    }
    // Added children carry their index in the new list and removed ones their index in the old
    // list. [a,b,c] to [a,c,d] gives "add" d at 2 and "remove" b at 1. A pure reorder changes the
    // vector but raises no event.
    if (o.children != n.children) {
      // Children that came: readers ask again for the list.
      std::set<std::string> had(o.children.begin(), o.children.end());
      for (size_t i = 0; i < n.children.size(); ++i) {
        if (had.count(n.children[i]) == 0) {
          events.push_back(Event{n.id, "Object", "ChildrenChanged", "add", int(i), n.children[i], "", 0});
        }
      }
      std::set<std::string> has(n.children.begin(), n.children.end());
      for (size_t i = 0; i < o.children.size(); ++i) {
        if (has.count(o.children[i]) == 0) {
          events.push_back(Event{n.id, "Object", "ChildrenChanged", "remove", int(i), o.children[i], "", 0});
        }
      }
    }
    for (const TrackedState& s : kTracked) {
      const bool was = (o.states & Bit(s.bit)) != 0;
      const bool is = (n.states & Bit(s.bit)) != 0;
      if (was == is) continue;
      // detail1 carries the new state: 1 set, 0 cleared.
      events.push_back(Event{n.id, "Object", "StateChanged", s.name, is ? 1 : 0, "", "", 0});
      // Gaining focus is reported twice, as a state change and as a Focus event; losing it only as
      // the state change.
      if (s.bit == kFocused && is) events.push_back(Event{n.id, "Focus", "Focus", "", 0, "", "", 0});
      // Compared by address, so only the window node's own active bit maps to Activate or
      // Deactivate.
      if (s.bit == kActive && &n == &window) {
        events.push_back(Event{n.id, "Window", is ? "Activate" : "Deactivate", "", 0, "", "", 0});
      }
    }
  }
  // A new object that comes focused (a page just built) is a focus change too.
  for (const Node& n : after.nodes) {
    // Needs a previous snapshot, since a first one announces Create instead. These events come
    // after all changes of existing nodes.
    if (old.count(n.id) == 0 && before != nullptr && (n.states & Bit(kFocused)) != 0) {
      events.push_back(Event{n.id, "Object", "StateChanged", "focused", 1, "", "", 0});
      events.push_back(Event{n.id, "Focus", "Focus", "", 0, "", "", 0});
    }
  }
  return events;
}

// --- 2. Shared state -------------------------------------------------------------------

struct AtspiBridge::Impl {
  // Names and callbacks given at construction. The handlers read them on the bridge thread, and
  // doAction and setValue run there too.
  BridgeOptions options;
  explicit Impl(BridgeOptions o) : options(std::move(o)) {}

  std::thread thread;
  // Atomic because Close swaps it to -1 while Publish and Remove may call Wake from other threads.
  std::atomic<int> wakeFd{-1};  // written by window threads (Publish) to wake the loop
  // Set by Close; Loop checks it between dispatches and before each sleep.
  std::atomic<bool> stop{false};

  mutable std::mutex mutex;  // guards the three below
  // Latest unprocessed snapshot per window key. A newer Publish replaces an older one, so only the
  // last state is diffed.
  std::map<std::uint64_t, WindowSnapshot> incoming;
  // Window keys to drop at the next TakeIncoming, in call order.
  std::vector<std::uint64_t> removed;
  State state = State::Stopped;
  std::string uniqueName;

  // Bridge thread only.
  sd_bus* bus = nullptr;
  // The vtable registrations, released in Close before the bus is closed.
  std::vector<sd_bus_slot*> slots;
  // Current snapshot per window key. The map's key order fixes the windows' order among the
  // application's children.
  std::map<std::uint64_t, WindowSnapshot> windows;
  struct Where {
    std::uint64_t window = 0;
    size_t index = 0;
  };
  // Node id to its window and position, rebuilt by Reindex after each batch. Pointers Find returns
  // stay good until the next TakeIncoming replaces the snapshots.
  std::unordered_map<std::string, Where> index;
  // Replaced by the reference the Embed reply names; GetParent gives it for the application.
  std::string socketName = kRegistry;  // the registry's root, the application's parent
  std::string socketPath = kRootPath;
  // Set by the registry through the writable Id property.
  std::int32_t appId = 0;
  bool logged = false;

  void Log(const std::string& line) {
    // Only the first line is ever written, so a bus that keeps failing is reported once; Close
    // does not reset the flag.
    if (logged) return;
    logged = true;
    if (options.log) options.log(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
  }
  void SetState(State s) {
    std::lock_guard<std::mutex> lock(mutex);
    state = s;
  }
  // Any thread may call this. The write raises the eventfd's counter, which Loop's poll sees
  // before it runs TakeIncoming.
  void Wake() {
    if (wakeFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
  }

  // Null when the id is unknown, its window has gone, or the stored position lies past the
  // window's nodes.
  const Node* Find(const std::string& id) const {
    auto it = index.find(id);
    if (it == index.end()) return nullptr;
    auto w = windows.find(it->second.window);
    if (w == windows.end() || it->second.index >= w->second.nodes.size()) return nullptr;
    return &w->second.nodes[it->second.index];
  }
  // The first node of the window holding id, the origin for window coordinates.
  const Node* WindowOf(const std::string& id) const {
    auto it = index.find(id);
    if (it == index.end()) return nullptr;
    auto w = windows.find(it->second.window);
    return (w == windows.end() || w->second.nodes.empty()) ? nullptr : &w->second.nodes.front();
  }
  // Rebuilt from scratch. An id present in two windows maps to the one with the larger key,
  // visited last.
  void Reindex() {
    index.clear();
    for (auto& [key, snapshot] : windows) {
      for (size_t i = 0; i < snapshot.nodes.size(); ++i) index[snapshot.nodes[i].id] = Where{key, i};
    }
  }
  // The application's children are each non-empty window's first node, in key order. That order
  // gives the indexes of the root's ChildrenChanged events and of GetChildAtIndex.
  std::vector<std::string> RootChildren() const {
    std::vector<std::string> ids;
    for (const auto& [key, snapshot] : windows) {
      if (!snapshot.nodes.empty()) ids.push_back(snapshot.nodes.front().id);
    }
    return ids;
  }
  std::string Path(const std::string& id) const {
    return id == kRootId ? std::string(kRootPath) : std::string(kPrefix) + "/" + id;
  }
  // Empty before a connection. Every reference to one of our objects carries this name.
  std::string Unique() const {
    const char* name = nullptr;
    return (bus != nullptr && sd_bus_get_unique_name(bus, &name) >= 0 && name != nullptr) ? name : "";
  }

  void TakeIncoming();
  void Emit(const Event& e);
  void Loop();
  bool Connect();
  void Close();
};

namespace {

// Connect registers every vtable with the Impl as userdata, so every handler gets it back here.
AtspiBridge::Impl* Self(void* userdata) { return static_cast<AtspiBridge::Impl*>(userdata); }

// Answers the method call m: a method return that fill writes into
// (returning a negative errno to give up), then sent.
template <typename Fill>
int ReplyWith(sd_bus_message* m, Fill fill) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = fill(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  // The reply is released whatever happened. A negative result goes back to sd-bus, which then
  // answers the caller with an error.
  sd_bus_message_unref(reply);
  return r;
}

// The id of an object path below the prefix ("root" for the application).
std::string IdOf(const char* path) {
  const size_t n = std::strlen(kPrefix);
  // Paths outside the prefix, and the prefix without a slash, give an empty id that Find never
  // matches. /org/a11y/atspi/accessible/42 gives "42".
  if (path == nullptr || std::strncmp(path, kPrefix, n) != 0 || path[n] != '/') return std::string();
  return std::string(path + n + 1);
}

std::string IdOf(sd_bus_message* m) { return IdOf(sd_bus_message_get_path(m)); }

int AppendRef(sd_bus_message* m, const std::string& name, const std::string& path) {
  return sd_bus_message_append(m, "(so)", name.c_str(), path.c_str());
}

int AppendRefTo(AtspiBridge::Impl* self, sd_bus_message* m, const std::string& id) {
  // An empty id, such as GetAccessibleAtPoint finding nothing, becomes the null reference.
  if (id.empty()) return AppendRef(m, "", kNullPath);
  return AppendRef(m, self->Unique(), self->Path(id));
}

int NoObject(sd_bus_error* error) {
  return sd_bus_error_set(error, "org.freedesktop.DBus.Error.UnknownObject", "the object is gone");
}

// Readable names for the role numbers the bridge hands out; any other number reads "unknown".
// GetRoleName and GetLocalizedRoleName share it, so nothing is translated.
const char* RoleName(std::uint32_t role) {
  switch (role) {
    case 7: return "check box";
    case 11: return "combo box";
    case 16: return "dialog";
    case 23: return "frame";
    case 27: return "image";
    case 29: return "label";
    case 31: return "list";
    case 32: return "list item";
    case 33: return "menu";
    case 35: return "menu item";
    case 37: return "page tab";
    case 38: return "page tab list";
    case 39: return "panel";
    case 42: return "progress bar";
    case 43: return "push button";
    case 44: return "radio button";
    case 48: return "scroll bar";
    case 51: return "slider";
    case 52: return "spin button";
    case 61: return "text";
    case 62: return "toggle button";
    case 64: return "tool tip";
    case 69: return "window";
    case kRoleApplication: return "application";
    default: return "unknown";
  }
}

// --- 3. Interfaces -----------------------------------------------------------------------

// Which objects have which interface.
int FindAccessible(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  // sd-bus asks this for each call on a fallback path. 0 says the object lacks the interface, and
  // 1 with *found set passes the Impl to the handler. The application always has Accessible; a
  // node has it only while indexed.
  AtspiBridge::Impl* self = Self(userdata);
  const std::string id = IdOf(path);
  if (id != kRootId && self->Find(id) == nullptr) return 0;
  *found = self;
  return 1;
}

int FindApplication(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  // Application exists on the root path alone.
  if (IdOf(path) != kRootId) return 0;
  *found = userdata;
  return 1;
}

int FindComponent(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  // Only indexed nodes have Component; the application is not in the index, so it has none.
  if (Self(userdata)->Find(IdOf(path)) == nullptr) return 0;
  *found = userdata;
  return 1;
}

int FindAction(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(path));
  // Action, Value and Text follow the node's flags, the same tests GetInterfaces uses to list
  // them.
  if (n == nullptr || !n->action) return 0;
  *found = userdata;
  return 1;
}

int FindValue(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(path));
  if (n == nullptr || !n->hasValue) return 0;
  *found = userdata;
  return 1;
}

int FindText(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(path));
  if (n == nullptr || !n->hasText) return 0;
  *found = userdata;
  return 1;
}

// Accessible: properties.
int GetName(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
            sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  const std::string id = IdOf(path);
  // The application's name comes from the options, not from any snapshot.
  if (id == kRootId) return sd_bus_message_append(reply, "s", self->options.appName.c_str());
  const Node* n = self->Find(id);
  return sd_bus_message_append(reply, "s", n != nullptr ? n->name.c_str() : "");
}

int GetDescription(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(path));
  return sd_bus_message_append(reply, "s", n != nullptr ? n->description.c_str() : "");
}

int GetParent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
              sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  const std::string id = IdOf(path);
  // The application hangs under the registry's socket, a window (empty parent) under the
  // application, and a node gone meanwhile under nothing.
  if (id == kRootId) return AppendRef(reply, self->socketName, self->socketPath);
  const Node* n = self->Find(id);
  if (n == nullptr) return AppendRef(reply, "", kNullPath);
  return AppendRefTo(self, reply, n->parent.empty() ? std::string(kRootId) : n->parent);
}

// Returns a copy, so a reply can be built from it without holding on to the snapshot.
std::vector<std::string> ChildrenOf(AtspiBridge::Impl* self, const std::string& id) {
  if (id == kRootId) return self->RootChildren();
  const Node* n = self->Find(id);
  return n != nullptr ? n->children : std::vector<std::string>();
}

int GetChildCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error*) {
  return sd_bus_message_append(reply, "i", std::int32_t(ChildrenOf(Self(userdata), IdOf(path)).size()));
}

int GetLocale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // LANG as set, encoding suffix included, else "C".
  const char* lang = std::getenv("LANG");
  return sd_bus_message_append(reply, "s", lang != nullptr ? lang : "C");
}

int GetAccessibleId(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*,
                    sd_bus_error*) {
  return sd_bus_message_append(reply, "s", IdOf(path).c_str());
}

// Accessible: methods.
int GetChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge::Impl* self = Self(userdata);
  std::int32_t i = 0;
  int r = sd_bus_message_read(m, "i", &i);
  if (r < 0) return r;
  const std::vector<std::string> children = ChildrenOf(self, IdOf(m));
  // An index out of range answers InvalidArgs instead of a null reference.
  if (i < 0 || size_t(i) >= children.size()) {
    return sd_bus_error_set(error, "org.freedesktop.DBus.Error.InvalidArgs", "no child at that index");
  }
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return AppendRefTo(self, reply, children[size_t(i)]);
  });
}

int GetChildren(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  return ReplyWith(m, [&](sd_bus_message* reply) {
    int r = sd_bus_message_open_container(reply, 'a', "(so)");
    for (const std::string& child : ChildrenOf(self, IdOf(m))) {
      if (r >= 0) r = AppendRefTo(self, reply, child);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
  });
}

int GetIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  const std::string id = IdOf(m);
  // -1 for the application, for an unknown node, and for a node its parent does not list.
  std::int32_t at = -1;
  if (const Node* n = self->Find(id)) {
    const std::vector<std::string> siblings = ChildrenOf(self, n->parent.empty() ? std::string(kRootId) : n->parent);
    auto it = std::find(siblings.begin(), siblings.end(), id);
    if (it != siblings.end()) at = std::int32_t(it - siblings.begin());
  }
  return sd_bus_reply_method_return(m, "i", at);
}

// No relations are offered: always an empty array.
int GetRelationSet(sd_bus_message* m, void*, sd_bus_error*) {
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return sd_bus_message_append(reply, "a(ua(so))", 0);
  });
}

std::uint32_t RoleOf(AtspiBridge::Impl* self, const std::string& id) {
  if (id == kRootId) return kRoleApplication;
  const Node* n = self->Find(id);
  return n != nullptr ? n->role : 0;
}

int GetRole(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return sd_bus_reply_method_return(m, "u", RoleOf(Self(userdata), IdOf(m)));
}

int GetRoleName(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return sd_bus_reply_method_return(m, "s", RoleName(RoleOf(Self(userdata), IdOf(m))));
}

int GetState(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(m));
  const std::uint64_t states = n != nullptr ? n->states : 0;
  return ReplyWith(m, [&](sd_bus_message* reply) {
    // The 64 state bits go out as two 32-bit words, low word first; bit 33 shows as bit 1 of the
    // second word.
    return sd_bus_message_append(reply, "au", 2, std::uint32_t(states), std::uint32_t(states >> 32));
  });
}

int GetAttributes(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return ReplyWith(m, [&](sd_bus_message* reply) {
    // One attribute only, the toolkit's name.
    return sd_bus_message_append(reply, "a{ss}", 1, "toolkit", Self(userdata)->options.toolkitName.c_str());
  });
}

int GetApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return AppendRefTo(self, reply, kRootId);
  });
}

int GetInterfaces(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  const std::string id = IdOf(m);
  // Lists the same interfaces the Find callbacks grant, so a reader never sees one that a call on
  // it would not reach.
  std::vector<const char*> names{"org.a11y.atspi.Accessible"};
  if (id == kRootId) {
    names.push_back("org.a11y.atspi.Application");
  } else if (const Node* n = self->Find(id)) {
    names.push_back("org.a11y.atspi.Component");
    if (n->action) names.push_back("org.a11y.atspi.Action");
    if (n->hasValue) names.push_back("org.a11y.atspi.Value");
    if (n->hasText) names.push_back("org.a11y.atspi.Text");
  }
  return ReplyWith(m, [&](sd_bus_message* reply) {
    int r = sd_bus_message_open_container(reply, 'a', "s");
    for (const char* name : names) {
      if (r >= 0) r = sd_bus_message_append(reply, "s", name);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
  });
}

// A fallback vtable: one registration answers every path below the prefix that FindAccessible
// accepts.
const sd_bus_vtable kAccessibleVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", GetName, 0, 0),
    SD_BUS_PROPERTY("Description", "s", GetDescription, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", GetParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", GetChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", GetLocale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", GetAccessibleId, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetState", "", "au", GetState, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Application.
int GetToolkitName(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  return sd_bus_message_append(reply, "s", Self(userdata)->options.toolkitName.c_str());
}

int GetVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
  return sd_bus_message_append(reply, "s", Self(userdata)->options.version.c_str());
}

int GetAtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "2.1");
}

int GetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", Self(userdata)->appId);
}

// The registry numbers the applications it embeds.
int SetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error*) {
  // Stores whatever the registry writes; GetId returns it.
  return sd_bus_message_read(value, "i", &Self(userdata)->appId);
}

int GetAppLocale(sd_bus_message* m, void*, sd_bus_error*) {
  std::uint32_t kind = 0;
  // The kind argument is read so that the call parses, then ignored: every kind gets LANG.
  int r = sd_bus_message_read(m, "u", &kind);
  if (r < 0) return r;
  const char* lang = std::getenv("LANG");
  return sd_bus_reply_method_return(m, "s", lang != nullptr ? lang : "C");
}

int GetApplicationBusAddress(sd_bus_message* m, void*, sd_bus_error*) {
  // No private bus: everything goes through the accessibility bus.
  return sd_bus_reply_method_return(m, "s", "");
}

const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", GetToolkitName, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Version", "s", GetVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AtspiVersion", "s", GetAtspiVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", GetId, SetId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", GetAppLocale, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetApplicationBusAddress, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Component. Coordinates: 0 the screen, 1 the window, 2 the parent.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// Nodes hold screen coordinates; window and parent coordinates subtract the origin node's
// position. A node at (120,80) in a window at (100,50) gives (20,30) for coords 1. A window asked
// in parent coordinates, another coords value, or a missing origin all give screen coordinates. An
// unknown node gives an empty box.
Box BoxOf(AtspiBridge::Impl* self, const std::string& id, std::uint32_t coords) {
  const Node* n = self->Find(id);
  if (n == nullptr) return Box{};
  Box b{n->x, n->y, n->width, n->height};
  const Node* origin = nullptr;
  if (coords == 1) origin = self->WindowOf(id);
  else if (coords == 2 && !n->parent.empty()) origin = self->Find(n->parent);
  if (origin != nullptr) {
    b.x -= origin->x;
    b.y -= origin->y;
  }
  return b;
}

int GetExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::uint32_t coords = 0;
  int r = sd_bus_message_read(m, "u", &coords);
  if (r < 0) return r;
  const Box b = BoxOf(Self(userdata), IdOf(m), coords);
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return sd_bus_message_append(reply, "(iiii)", b.x, b.y, b.w, b.h);
  });
}

int GetPosition(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::uint32_t coords = 0;
  int r = sd_bus_message_read(m, "u", &coords);
  if (r < 0) return r;
  const Box b = BoxOf(Self(userdata), IdOf(m), coords);
  return sd_bus_reply_method_return(m, "ii", b.x, b.y);
}

int GetSize(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // Size is the same in every coordinate frame, so screen coordinates serve.
  const Box b = BoxOf(Self(userdata), IdOf(m), 0);
  return sd_bus_reply_method_return(m, "ii", b.w, b.h);
}

// Half-open: the right and bottom edges lie outside, and a box of zero width or height contains
// nothing.
bool Inside(const Box& b, int x, int y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }

int Contains(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t x = 0, y = 0;
  std::uint32_t coords = 0;
  int r = sd_bus_message_read(m, "iiu", &x, &y, &coords);
  if (r < 0) return r;
  return sd_bus_reply_method_return(m, "b", Inside(BoxOf(Self(userdata), IdOf(m), coords), x, y) ? 1 : 0);
}

int GetAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge::Impl* self = Self(userdata);
  std::int32_t x = 0, y = 0;
  std::uint32_t coords = 0;
  int r = sd_bus_message_read(m, "iiu", &x, &y, &coords);
  if (r < 0) return r;
  // The deepest showing descendant under the point; the last drawn wins.
  std::string found;
  // The walk starts at the called object and never returns it: with no child under the point the
  // reply is the null reference. Children are tried from last to first and must be showing; the
  // first hit becomes the next start. With buttons b1 and b2 overlapping at the point, b2 wins and
  // its own children are searched next.
  std::string at = IdOf(m);
  for (bool deeper = true; deeper;) {
    deeper = false;
    const Node* n = self->Find(at);
    if (n == nullptr) break;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
      const Node* c = self->Find(*it);
      if (c != nullptr && (c->states & Bit(kShowing)) != 0 && Inside(BoxOf(self, *it, coords), x, y)) {
        found = at = *it;
        deeper = true;
        break;
      }
    }
  }
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return AppendRefTo(self, reply, found);
  });
}

int GetLayer(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // An unknown node also reads as a widget.
  const Node* n = Self(userdata)->Find(IdOf(m));
  // 7 a window, 3 a widget.
  return sd_bus_reply_method_return(m, "u", std::uint32_t(n != nullptr && n->parent.empty() ? 7 : 3));
}

// Fixed answers: no stacking order and full opacity.
int GetMDIZOrder(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "n", std::int16_t(0)); }
int GetAlpha(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "d", 1.0); }
// Moving, resizing, focusing and scrolling from outside are not offered.
int ReplyFalse(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }

const sd_bus_vtable kComponentVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GrabFocus", "", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetExtents", "iiiiu", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "iiu", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetSize", "ii", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ScrollTo", "u", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ScrollToPoint", "uii", "b", ReplyFalse, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Action: one, "click".
int GetNActions(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // Every node offering Action has exactly one, at index 0.
  return sd_bus_message_append(reply, "i", std::int32_t(1));
}

// Any index other than 0 reads an empty string.
int ActionString(sd_bus_message* m, const char* text) {
  std::int32_t i = 0;
  int r = sd_bus_message_read(m, "i", &i);
  if (r < 0) return r;
  return sd_bus_reply_method_return(m, "s", i == 0 ? text : "");
}

int ActionName(sd_bus_message* m, void*, sd_bus_error*) { return ActionString(m, "click"); }
int ActionEmpty(sd_bus_message* m, void*, sd_bus_error*) { return ActionString(m, ""); }

int GetActions(sd_bus_message* m, void*, sd_bus_error*) {
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return sd_bus_message_append(reply, "a(sss)", 1, "click", "", "");
  });
}

// The doAction callback runs on the bridge thread with the window key and the node's serial and
// item. The reply says whether it was done. An index other than 0 or a missing callback answers
// false; a vanished node answers UnknownObject.
int DoAction(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge::Impl* self = Self(userdata);
  std::int32_t i = 0;
  int r = sd_bus_message_read(m, "i", &i);
  if (r < 0) return r;
  const std::string id = IdOf(m);
  const Node* n = self->Find(id);
  auto where = self->index.find(id);
  if (n == nullptr || where == self->index.end()) return NoObject(error);
  const bool done = i == 0 && self->options.doAction && self->options.doAction(where->second.window, n->serial, n->item);
  return sd_bus_reply_method_return(m, "b", done ? 1 : 0);
}

const sd_bus_vtable kActionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", GetNActions, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", ActionEmpty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetName", "i", "s", ActionName, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", ActionName, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", ActionEmpty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Value (read only: values change through the controls).
int GetValueProperty(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply,
                     void* userdata, sd_bus_error*) {
  // One getter for the four numeric properties, told apart by name; CurrentValue takes the last
  // branch. A vanished node reads 0.
  const Node* n = Self(userdata)->Find(IdOf(path));
  double v = 0;
  if (n != nullptr) {
    if (std::strcmp(property, "MinimumValue") == 0) v = n->minimum;
    else if (std::strcmp(property, "MaximumValue") == 0) v = n->maximum;
    else if (std::strcmp(property, "MinimumIncrement") == 0) v = n->step;
    else v = n->current;
  }
  return sd_bus_message_append(reply, "d", v);
}

// A reader writes CurrentValue: the control takes it on its window's
// thread; the next snapshot carries the value it ended with.
int SetCurrentValue(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value, void* userdata,
                    sd_bus_error* error) {
  AtspiBridge::Impl* self = Self(userdata);
  double v = 0;
  int r = sd_bus_message_read(value, "d", &v);
  if (r < 0) return r;
  const std::string id = IdOf(path);
  const Node* n = self->Find(id);
  auto where = self->index.find(id);
  if (n == nullptr || where == self->index.end()) return NoObject(error);
  // A node without a value, a node with a non-negative item and a NaN or infinite value are
  // refused before the window is asked.
  if (!n->hasValue || n->item >= 0 || !std::isfinite(v)) {
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "this object's value cannot be set");
  }
  if (!self->options.setValue || !self->options.setValue(where->second.window, n->serial, v)) {
    return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "the window could not take the value");
  }
  // Nothing is sent here. Readers learn the outcome as an accessible-value event when Diff meets
  // the next snapshot.
  return 0;
}

int GetValueText(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error*) {
  const Node* n = Self(userdata)->Find(IdOf(path));
  return sd_bus_message_append(reply, "s", n != nullptr ? n->text.c_str() : "");
}

const sd_bus_vtable kValueVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", GetValueProperty, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", GetValueProperty, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", GetValueProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", GetValueProperty, SetCurrentValue, 0, 0),
    SD_BUS_PROPERTY("Text", "s", GetValueText, 0, 0),
    SD_BUS_VTABLE_END};

// Text: the whole text, offsets in characters (code points).
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + size_t(k) < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + size_t(k)] & 0x3F);
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

// The inverse of Decode, chosen by code point range. 0xE9 is below 0x800, so it becomes 0xC0 | 3 =
// 0xC3 and then 0x80 | 0x29 = 0xA9.
std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Decoded anew on each call, so every Text offset and count is in code points, not bytes.
std::u32string TextOf(AtspiBridge::Impl* self, const std::string& id) {
  const Node* n = self->Find(id);
  return n != nullptr ? Decode(n->text) : std::u32string();
}

int GetCharacterCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error*) {
  return sd_bus_message_append(reply, "i", std::int32_t(TextOf(Self(userdata), IdOf(path)).size()));
}

int GetCaretOffset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  // The caret is always reported at 0.
  return sd_bus_message_append(reply, "i", std::int32_t(0));
}

// start..end clamped to the text; end -1 is the end.
std::u32string Slice(const std::u32string& text, std::int32_t start, std::int32_t end) {
  // For "hello" (size 5): start 1 and end -1 give "ello". Start 7 is clamped to 5 and gives "". A
  // start past the end gives "".
  const std::int32_t size = std::int32_t(text.size());
  if (end < 0 || end > size) end = size;
  start = std::clamp(start, 0, size);
  return start < end ? text.substr(size_t(start), size_t(end - start)) : std::u32string();
}

int GetText(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t start = 0, end = 0;
  int r = sd_bus_message_read(m, "ii", &start, &end);
  if (r < 0) return r;
  return sd_bus_reply_method_return(m, "s", Encode(Slice(TextOf(Self(userdata), IdOf(m)), start, end)).c_str());
}

// Any granularity answers the whole text: labels and fields hold one line.
int GetTextAtOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t offset = 0;
  std::uint32_t kind = 0;
  int r = sd_bus_message_read(m, "iu", &offset, &kind);
  if (r < 0) return r;
  const std::u32string text = TextOf(Self(userdata), IdOf(m));
  // The offset and kind are read but not used. The bounds are 0 and the code point count.
  return sd_bus_reply_method_return(m, "sii", Encode(text).c_str(), std::int32_t(0), std::int32_t(text.size()));
}

int GetCharacterAtOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t offset = 0;
  int r = sd_bus_message_read(m, "i", &offset);
  if (r < 0) return r;
  const std::u32string text = TextOf(Self(userdata), IdOf(m));
  // An offset outside the text reads 0.
  const std::int32_t c = (offset >= 0 && size_t(offset) < text.size()) ? std::int32_t(text[size_t(offset)]) : 0;
  return sd_bus_reply_method_return(m, "i", c);
}

// No selection is ever reported, so GetSelection's (0,0) is never an actual range.
int GetNSelections(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "i", std::int32_t(0)); }

int GetSelection(sd_bus_message* m, void*, sd_bus_error*) {
  std::int32_t which = 0;
  int r = sd_bus_message_read(m, "i", &which);
  if (r < 0) return r;
  return sd_bus_reply_method_return(m, "ii", std::int32_t(0), std::int32_t(0));
}

int GetCharacterExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t offset = 0;
  std::uint32_t coords = 0;
  int r = sd_bus_message_read(m, "iu", &offset, &coords);
  if (r < 0) return r;
  // Every offset gets the box of the whole object.
  const Box b = BoxOf(Self(userdata), IdOf(m), coords);
  return sd_bus_reply_method_return(m, "iiii", b.x, b.y, b.w, b.h);
}

int GetTextAttributes(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::int32_t offset = 0;
  int r = sd_bus_message_read(m, "i", &offset);
  if (r < 0) return r;
  // Shared by GetAttributes and GetAttributeRun: no attributes, in one run over the whole text.
  // The run's bool argument is left unread.
  const std::int32_t size = std::int32_t(TextOf(Self(userdata), IdOf(m)).size());
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return sd_bus_message_append(reply, "a{ss}ii", 0, std::int32_t(0), size);
  });
}

const sd_bus_vtable kTextVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", GetCharacterCount, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", GetCaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", GetText, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", GetTextAtOffset, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", GetTextAtOffset, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", GetCharacterAtOffset, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", GetCharacterExtents, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", GetTextAttributes, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", GetTextAttributes, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Cache: readers ask each object instead (the list stays empty).
int GetItems(sd_bus_message* m, void*, sd_bus_error*) {
  return ReplyWith(m, [&](sd_bus_message* reply) {
    return sd_bus_message_append(reply, "a((so)(so)(so)iiassusau)", 0);
  });
}

// Registered at its own fixed path, not as a fallback under the prefix.
const sd_bus_vtable kCacheVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// --- 5. Registration -----------------------------------------------------------------------

int OnEmbedded(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // Reply handler of the asynchronous Embed call made in Connect, run inside sd_bus_process on the
  // bridge thread. After a refusal the state is NoBus, so Publish drops snapshots, though the
  // vtables stay registered.
  AtspiBridge::Impl* self = Self(userdata);
  if (sd_bus_message_is_method_error(m, nullptr)) {
    const sd_bus_error* e = sd_bus_message_get_error(m);
    self->SetState(AtspiBridge::State::NoBus);
    self->Log(std::string("accessibility: the registry did not take the application (") +
              (e != nullptr && e->message != nullptr ? e->message : "no answer") + ")");
    return 1;
  }
  const char* name = nullptr;
  const char* path = nullptr;
  // The reply names the registry's root as the application's parent; when it cannot be read, the
  // defaults stay.
  if (sd_bus_message_read(m, "(so)", &name, &path) >= 0 && name != nullptr && path != nullptr) {
    self->socketName = name;
    self->socketPath = path;
  }
  {
    // State and name change under one lock, so UniqueName is already set whenever GetState reads
    // Registered.
    std::lock_guard<std::mutex> lock(self->mutex);
    self->state = AtspiBridge::State::Registered;
    self->uniqueName = self->Unique();
  }
  return 1;
}

// CLOCK_MONOTONIC in microseconds, the clock and unit of the deadline sd_bus_get_timeout returns.
std::uint64_t NowMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::uint64_t(ts.tv_sec) * 1000000u + std::uint64_t(ts.tv_nsec) / 1000u;
}

// The accessibility bus's address: the variable readers and toolkits
// honour, else the session bus's org.a11y.Bus (started on demand).
std::string AccessibilityBusAddress(const std::string& sessionAddress, std::string* error) {
  // The environment variable wins, and no session bus is opened at all.
  if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"); set != nullptr && *set != '\0') return set;
  sd_bus* session = OpenSessionBus(sessionAddress, error);
  if (session == nullptr) return std::string();
  // Five seconds, given in microseconds, so a session without the accessibility service holds the
  // thread only that long.
  sd_bus_set_method_call_timeout(session, 5 * 1000000ull);
  sd_bus_error e = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::string address;
  const int r = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &e,
                                   &reply, "");
  const char* text = nullptr;
  if (r >= 0 && sd_bus_message_read(reply, "s", &text) >= 0 && text != nullptr) address = text;
  // The D-Bus error's text when there is one, else the errno text of the failed call.
  if (r < 0 && error != nullptr) *error = e.message != nullptr ? e.message : std::strerror(-r);
  sd_bus_error_free(&e);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(session);
  return address;
}

}  // namespace

// --- 4. Events --------------------------------------------------------------------------------

void AtspiBridge::Impl::Emit(const Event& e) {
  // Builds one AT-SPI event signal on the node's path, under interface
  // org.a11y.atspi.Event.<interface>. The body is detail, detail1, a detail2 of 0, a variant and
  // an empty property map. The variant holds a child reference for ChildrenChanged, a double for
  // value changes, the text for other property changes, and the integer 0 otherwise.
  const std::string path = Path(e.node);
  const std::string interface = "org.a11y.atspi.Event." + e.interface;
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_signal(bus, &m, path.c_str(), interface.c_str(), e.member.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "sii", e.detail.c_str(), std::int32_t(e.detail1), std::int32_t(0));
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', e.member == "ChildrenChanged" ? "(so)" : e.detail == "accessible-value" ? "d" : e.member == "PropertyChange" ? "s" : "i");
  if (r >= 0) {
    if (e.member == "ChildrenChanged") r = AppendRefTo(this, m, e.child);
    else if (e.detail == "accessible-value") r = sd_bus_message_append(m, "d", e.value);
    else if (e.member == "PropertyChange") r = sd_bus_message_append(m, "s", e.text.c_str());
    else r = sd_bus_message_append(m, "i", std::int32_t(0));
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 0);
  // Queued only when every append succeeded; a failed event is dropped without a log. The loop's
  // sd_bus_flush writes it out.
  if (r >= 0) sd_bus_send(bus, m, nullptr);
  sd_bus_message_unref(m);
}

void AtspiBridge::Impl::TakeIncoming() {
  std::map<std::uint64_t, WindowSnapshot> fresh;
  std::vector<std::uint64_t> gone;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The lock is held only for the swaps, so window threads never wait on diffing or sending.
    fresh.swap(incoming);
    gone.swap(removed);
  }
  if (fresh.empty() && gone.empty()) return;
  std::vector<Event> events;
  // Removals come first. A window removed and then published again in one batch is dropped and
  // then added anew, with Create.
  for (std::uint64_t key : gone) {
    auto it = windows.find(key);
    if (it == windows.end() || it->second.nodes.empty()) continue;
    const std::string id = it->second.nodes.front().id;
    const std::vector<std::string> before = RootChildren();
    // The position is taken before erase, the place the window held. With windows keyed 3, 5 and
    // 9, removing 5 gives "remove" at 1.
    const auto at = std::find(before.begin(), before.end(), id);
    events.push_back(Event{id, "Window", "Destroy", "", 0, "", "", 0});
    events.push_back(Event{kRootId, "Object", "ChildrenChanged", "remove", int(at - before.begin()), id, "", 0});
    windows.erase(it);
  }
  for (auto& [key, snapshot] : fresh) {
    auto it = windows.find(key);
    const bool added = it == windows.end();
    // Diffed before the store moves the snapshot in, against the stored snapshot or against
    // nullptr for a new window.
    std::vector<Event> changes = Diff(added ? nullptr : &it->second, snapshot);
    windows[key] = std::move(snapshot);
    // The application's "add" comes before the window's own events and gives the position after
    // insertion. With keys 3 and 9 present, adding 5 gives "add" at 1.
    if (added && !windows[key].nodes.empty()) {
      const std::vector<std::string> now = RootChildren();
      const std::string id = windows[key].nodes.front().id;
      const auto at = std::find(now.begin(), now.end(), id);
      events.push_back(Event{kRootId, "Object", "ChildrenChanged", "add", int(at - now.begin()), id, "", 0});
    }
    events.insert(events.end(), changes.begin(), changes.end());
  }
  // Reindexed once for the whole batch. Until now Find served the previous snapshots.
  Reindex();
  if (bus == nullptr) return;
  for (const Event& e : events) Emit(e);
}

// --- 5. Connecting and the loop ---------------------------------------------------------------

bool AtspiBridge::Impl::Connect() {
  std::string error;
  const std::string address = AccessibilityBusAddress(options.sessionBusAddress, &error);
  if (address.empty()) {
    SetState(State::NoBus);
    Log("accessibility: no accessibility bus (" + (error.empty() ? std::string("none announced") : error) +
        "); screen readers cannot see the program");
    return false;
  }
  bus = OpenSessionBus(address, &error);
  if (bus == nullptr) {
    SetState(State::NoBus);
    Log("accessibility: cannot connect to the accessibility bus (" + error + ")");
    return false;
  }
  struct Table {
    const char* interface;
    const sd_bus_vtable* vtable;
    sd_bus_object_find_t find;
  };
  const Table tables[] = {
      {"org.a11y.atspi.Accessible", kAccessibleVtable, FindAccessible},
      {"org.a11y.atspi.Application", kApplicationVtable, FindApplication},
      {"org.a11y.atspi.Component", kComponentVtable, FindComponent},
      {"org.a11y.atspi.Action", kActionVtable, FindAction},
      {"org.a11y.atspi.Value", kValueVtable, FindValue},
      {"org.a11y.atspi.Text", kTextVtable, FindText},
  };
  int r = 0;
  // One fallback vtable per interface under the prefix; each one's find callback decides which
  // paths have that interface. The first failed registration stops the rest.
  for (const Table& t : tables) {
    sd_bus_slot* slot = nullptr;
    r = sd_bus_add_fallback_vtable(bus, &slot, kPrefix, t.interface, t.vtable, t.find, this);
    if (r < 0) break;
    slots.push_back(slot);
  }
  if (r >= 0) {
    sd_bus_slot* slot = nullptr;
    r = sd_bus_add_object_vtable(bus, &slot, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", kCacheVtable, this);
    if (r >= 0) slots.push_back(slot);
  }
  if (r >= 0) {
    const std::string unique = Unique();
    // Asks the registry to embed the application. The reply reaches OnEmbedded through
    // sd_bus_process in Loop, and the state stays Connecting until then.
    r = sd_bus_call_method_async(bus, nullptr, kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed", OnEmbedded,
                                 this, "(so)", unique.c_str(), kRootPath);
  }
  // After any failure the bus and slots stay open until Close releases them.
  if (r < 0) {
    SetState(State::NoBus);
    Log(std::string("accessibility: cannot serve the accessibility bus (") + std::strerror(-r) + ")");
    return false;
  }
  return true;
}

void AtspiBridge::Impl::Loop() {
  // A failed connection ends the thread at once. The state stays NoBus until Stop.
  if (!Connect()) return;
  while (!stop) {
    int r = 0;
    // Dispatches until sd-bus reports no more work, so pending calls are answered before new
    // snapshots are taken.
    do {
      r = sd_bus_process(bus, nullptr);
    } while (r > 0 && !stop);
    if (r < 0) {
      SetState(State::NoBus);
      Log(std::string("accessibility: lost the accessibility bus (") + std::strerror(-r) + ")");
      return;
    }
    // New snapshots are turned into events only after readers' calls have been served.
    TakeIncoming();
    // Writes out the replies and signals queued above before the thread sleeps.
    sd_bus_flush(bus);
    std::uint64_t until = 0;
    int timeout = -1;
    if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
      const std::uint64_t now = NowMicroseconds();
      // The deadline is absolute, so it is turned into milliseconds rounded up and capped at a
      // minute. 1500 µs left gives (1500 + 999) / 1000 = 2 ms; a passed deadline gives 0.
      timeout = until <= now ? 0 : int(std::min<std::uint64_t>((until - now + 999) / 1000, 60000));
    }
    // The bus descriptor with the events sd-bus asks for, and the wake eventfd. poll ignores a
    // negative descriptor, so without an eventfd only the bus and the time-out wake the loop.
    pollfd fds[2] = {{sd_bus_get_fd(bus), short(sd_bus_get_events(bus)), 0}, {wakeFd.load(), POLLIN, 0}};
    if (::poll(fds, 2, timeout) > 0 && fds[1].revents != 0) {
      std::uint64_t count = 0;
      // Reading resets the eventfd's counter, so several Publish calls in a row cost one wake-up.
      [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
    }
  }
}

// Runs on the caller's thread after the join, so the fields of the bridge thread can be released
// here.
void AtspiBridge::Impl::Close() {
  if (thread.joinable()) {
    // stop is set before the wake, so the woken loop sees it and leaves.
    stop = true;
    Wake();
    thread.join();
  }
  for (sd_bus_slot* slot : slots) sd_bus_slot_unref(slot);
  slots.clear();
  if (bus != nullptr) bus = sd_bus_flush_close_unref(bus);
  // Exchanged first, so a concurrent Wake sees -1 instead of a closed descriptor.
  if (const int fd = wakeFd.exchange(-1); fd >= 0) ::close(fd);
  // Reset so that a later Start runs its loop.
  stop = false;
  windows.clear();
  index.clear();
}

AtspiBridge::AtspiBridge(BridgeOptions options) : impl_(new Impl(std::move(options))) {}

AtspiBridge::~AtspiBridge() { Stop(); }

// Does nothing while the thread runs. The state turns Connecting before the thread exists, so
// Publish queues snapshots from here on; they wait in incoming until Connect is done.
void AtspiBridge::Start() {
  Impl& s = *impl_;
  if (s.thread.joinable()) return;
  s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  s.SetState(State::Connecting);
  // Captures the Impl by reference. The destructor's Stop joins the thread before impl_ goes.
  s.thread = std::thread([&s] {
    NameThisThread("a11y");
    s.Loop();
  });
}

void AtspiBridge::Stop() {
  impl_->Close();
  impl_->SetState(State::Stopped);
}

void AtspiBridge::Publish(WindowSnapshot snapshot) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Snapshots are dropped while stopped or without a bus, and queue while Connecting or
    // Registered.
    if (impl_->state == State::NoBus || impl_->state == State::Stopped) return;
    const std::uint64_t key = snapshot.window;
    // Replaces a pending snapshot of the same window. A name changed and changed back before the
    // loop wakes raises no event.
    impl_->incoming[key] = std::move(snapshot);
  }
  impl_->Wake();
}

void AtspiBridge::Remove(std::uint64_t window) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The window's pending snapshot is discarded so it is not added back after the removal. The
    // removal itself is queued in any state.
    impl_->incoming.erase(window);
    impl_->removed.push_back(window);
  }
  impl_->Wake();
}

AtspiBridge::State AtspiBridge::GetState() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->state;
}

std::string AtspiBridge::UniqueName() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->uniqueName;
}

}  // namespace platform::a11y
