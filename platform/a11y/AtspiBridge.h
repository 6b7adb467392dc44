#pragma once
// AtspiBridge: serves the program's windows to assistive technology (screen
// readers) on the accessibility bus, AT-SPI over sd-bus.
//
// Shape. The bridge runs on a thread of its own. It asks the session bus
// for the accessibility bus (org.a11y.Bus.GetAddress), connects to it,
// registers the application with the registry (Socket.Embed) and answers
// every call from snapshots: plain data that each window thread publishes
// after its controls change (Publish). It never touches a window or a
// control; an action (a click asked for by a reader) goes back through the
// doAction callback, which posts it to the window's thread. Between two
// snapshots of a window it compares the nodes and emits the events readers
// follow: focus, state, name, value and children changes.
//
// Without a session bus or an accessibility bus it says so once in the log
// and ends its thread; nothing waits for it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::a11y {

// The AT-SPI state numbers the bridge uses (a node's states hold bit n for
// state n).
enum StateBit : unsigned {
  kActive = 1,
  kChecked = 4,
  kEditable = 7,
  kEnabled = 8,
  kFocusable = 11,
  kFocused = 12,
  kModal = 16,
  kSelectable = 22,
  kSelected = 23,
  kSensitive = 24,
  kShowing = 25,
  kSingleLine = 26,
  kVisible = 30,
  kCheckable = 41,
};
constexpr std::uint64_t Bit(StateBit state) { return std::uint64_t(1) << state; }

// The application's own role on the bus.
constexpr std::uint32_t kRoleApplication = 75;

// One accessible object of a window: the window itself, a control, or an
// item a control draws (a tab, a list row).
struct Node {
  std::string id;      // unique in the process: "w3" a window, "c812" a control, "c812i2" an item
  std::string parent;  // the parent's id; empty for a window (a child of the application)
  std::vector<std::string> children;
  std::uint32_t role = 0;  // AT-SPI role number
  std::string name;
  std::string description;
  std::uint64_t states = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the screen, in physical pixels
  // What a click on it needs: the control's number and the item (-1: the control).
  bool action = false;
  std::uint64_t serial = 0;
  int item = -1;
  bool hasValue = false;
  double current = 0, minimum = 0, maximum = 0, step = 0;
  bool hasText = false;
  std::string text;
};

// A window's nodes: the window first, then the rest in reading order.
struct WindowSnapshot {
  std::uint64_t window = 0;
  std::vector<Node> nodes;
};

// One event the bridge would emit for a change between two snapshots.
struct Event {
  std::string node;       // the id of the object it is about
  std::string interface;  // "Object", "Focus" or "Window" (org.a11y.atspi.Event.*)
  std::string member;     // "StateChanged", "PropertyChange", "ChildrenChanged", "Focus", ...
  std::string detail;     // "focused", "accessible-name", "add", ...
  int detail1 = 0;
  std::string child;      // ChildrenChanged: the child's id
  std::string text;       // PropertyChange: the new name or description
  double value = 0;       // PropertyChange accessible-value
};

// What changed from before to after (before may be null: a new window).
std::vector<Event> Diff(const WindowSnapshot* before, const WindowSnapshot& after);

struct BridgeOptions {
  std::string appName;             // what readers list the application as
  std::string toolkitName = "Qelt";
  std::string version;
  std::string sessionBusAddress;   // empty: the user's session bus
  // Runs a node's click on its window's thread; called on the bridge's
  // thread, it posts and returns at once (true when posted).
  std::function<bool(std::uint64_t window, std::uint64_t serial, int item)> doAction;
  // Sets a node's value (Value.CurrentValue written) on its window's
  // thread; called on the bridge's thread, it posts and returns at once.
  std::function<bool(std::uint64_t window, std::uint64_t serial, double value)> setValue;
  std::function<void(const std::string&)> log;  // empty: standard error
};

class AtspiBridge {
 public:
  enum class State { Stopped, Connecting, NoBus, Registered };

  explicit AtspiBridge(BridgeOptions options);
  ~AtspiBridge();  // Stop
  AtspiBridge(const AtspiBridge&) = delete;
  AtspiBridge& operator=(const AtspiBridge&) = delete;

  // Starts the bridge's thread, which connects; returns at once.
  void Start();
  // Leaves the bus and ends the thread.
  void Stop();
  // A window's new snapshot (any thread); the bridge takes it on its thread.
  void Publish(WindowSnapshot snapshot);
  // A window that is gone.
  void Remove(std::uint64_t window);
  State GetState() const;
  // The bus's unique name of the connection while registered (tests).
  std::string UniqueName() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::a11y
