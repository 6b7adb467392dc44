/*
 * Turns a window's control tree into flat snapshots for the AT-SPI bridge, and carries the
 * bridge's requests back to the controls. Changed is the hook for any change in a window: it
 * registers the window's PaintManager under a new key, spaces snapshots out with a window timer,
 * and posts Refresh to that manager's task queue, which builds the snapshot and publishes it.
 * Clicks and values from a reader arrive on the bridge's thread, are matched to a window by key
 * and posted to its queue. There, DoAction and SetValue find the control by its accessible serial.
 */
#include "toolkit/core/AccessibleTree.h"

// Index
//   1. Snapshots
//   2. The bridge and the windows it serves
//   3. Hooks

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Text.h"
#include "platform/a11y/AtspiBridge.h"
#include "platform/window/Window.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MControl.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/PaintManager.h"

namespace DUI {

namespace a11y = platform::a11y;

namespace {

// --- 1. Snapshots ---------------------------------------------------------------------------

bool TakesAction(AccessibleRole role) {
  // Roles that only show something or hold a value get no action. Every other role, push buttons
  // and list items among them, takes one when the control responds.
  switch (role) {
    case AccessibleRole::Label:
    case AccessibleRole::Image:
    case AccessibleRole::Panel:
    case AccessibleRole::List:
    case AccessibleRole::PageTabList:
    case AccessibleRole::ProgressBar:
    case AccessibleRole::ScrollBar:
    case AccessibleRole::Slider:
      return false;
    default:
      return true;
  }
}

// Only these roles may be checkable, and then only when the control's state text is exactly
// checked or unchecked.
bool Checkable(AccessibleRole role) {
  return role == AccessibleRole::CheckBox || role == AccessibleRole::ToggleButton ||
         role == AccessibleRole::RadioButton || role == AccessibleRole::MenuItem;
}

bool HasText(AccessibleRole role) {
  return role == AccessibleRole::Text || role == AccessibleRole::SpinButton || role == AccessibleRole::Label;
}

void SetBox(a11y::Node& node, const CRect& r) {
  node.x = r.left;
  node.y = r.top;
  node.width = r.Width();
  node.height = r.Height();
}

}  // namespace

a11y::WindowSnapshot AccessibleTree::Snapshot(MDialog& dialog, std::uint64_t key) {
  return Snapshot(dialog, *dialog.GetPaintManager(), key);
}

a11y::WindowSnapshot AccessibleTree::Snapshot(MWindow& dialog, PaintManager& paint, std::uint64_t key) {
  a11y::WindowSnapshot snapshot;
  snapshot.window = key;
  PaintManager* manager = &paint;
  const bool live = dialog.GetSafeHwnd() != nullptr;
  const bool windowShown = live && dialog.IsWindowVisible();

  a11y::Node window;
  window.id = "w" + std::to_string(key);
  window.role = std::uint32_t(dialog.GetWindowRole());
  window.name = platform::ToUtf8(live ? dialog.GetAccessibleWindowName() : CString());
  window.states = a11y::Bit(a11y::kEnabled) | a11y::Bit(a11y::kSensitive);
  if (windowShown) window.states |= a11y::Bit(a11y::kVisible) | a11y::Bit(a11y::kShowing);
  if (manager->IsWindowActive()) window.states |= a11y::Bit(a11y::kActive);
  if (live) SetBox(window, CRect(platform::ToPhysical(RECT(dialog.GetWindowRect()))));
  snapshot.nodes.push_back(std::move(window));

  MControl* focus = manager->GetFocusControl();
  // The node each depth's children go to: an exposed control, or for a
  // control left out, the node its own parent's children go to.
  struct Open {
    int depth;
    size_t node;
  };
  std::vector<Open> open;
  // Collect yields controls depth first. Example: a layout panel at depth 0 with role None pushes
  // {0, window}, so its button at depth 1 attaches to the window node; the next sibling at depth 1
  // pops the button's entry and also attaches to the window.
  for (const ControlTreeEntry& e : ControlTreeDump::Collect(dialog, paint, false)) {
    while (!open.empty() && open.back().depth >= e.depth) open.pop_back();
    const size_t parent = open.empty() ? 0 : open.back().node;
    if (e.role == AccessibleRole::None) {
      open.push_back(Open{e.depth, parent});
      continue;
    }
    MControl* control = e.control;
    a11y::Node node;
    node.id = "c" + std::to_string(control->GetAccessibleSerial());
    node.parent = snapshot.nodes[parent].id;
    node.role = std::uint32_t(e.role);
    node.name = platform::ToUtf8(e.name);
    // The control's own description comes first; a tooltip is used only when it says something
    // other than the name.
    if (CString own = control->GetAccessibleDescription(); !own.empty()) {
      node.description = platform::ToUtf8(own);
    } else if (!e.tip.empty() && e.tip != e.name) {
      node.description = platform::ToUtf8(e.tip);
    }
    const bool shown = windowShown && e.shown != 0;
    if (e.enabled) node.states |= a11y::Bit(a11y::kEnabled) | a11y::Bit(a11y::kSensitive);
    if (e.visible) node.states |= a11y::Bit(a11y::kVisible);
    if (shown) node.states |= a11y::Bit(a11y::kShowing);
    // Taking an action needs a role that takes one and a non-zero GetRresponse; a tab stop is
    // focusable even without that.
    const bool interactive = TakesAction(e.role) && control->GetRresponse() != 0;
    if (interactive || control->IsTabStop()) node.states |= a11y::Bit(a11y::kFocusable);
    if (control == focus) node.states |= a11y::Bit(a11y::kFocused);
    if (Checkable(e.role) && (e.state == L"checked" || e.state == L"unchecked")) {
      node.states |= a11y::Bit(a11y::kCheckable);
      if (e.state == L"checked") node.states |= a11y::Bit(a11y::kChecked);
    }
    if (e.role == AccessibleRole::MenuItem) {
      node.states |= a11y::Bit(a11y::kSelectable);
      if (control->IsAccessibleSelected()) node.states |= a11y::Bit(a11y::kSelected);
    }
    if (e.role == AccessibleRole::Text || e.role == AccessibleRole::SpinButton) {
      node.states |= a11y::Bit(a11y::kEditable) | a11y::Bit(a11y::kSingleLine);
    }
    SetBox(node, e.screen);
    node.action = interactive;
    node.serial = control->GetAccessibleSerial();
    AccessibleValue value;
    if (control->GetAccessibleValue(value)) {
      node.hasValue = true;
      node.current = value.current;
      node.minimum = value.minimum;
      node.maximum = value.maximum;
      node.step = value.step;
    }
    if (HasText(e.role)) {
      node.hasText = true;
      // Text roles fall back to the name when the control has no text; a value holder carries its
      // text even when it is empty.
      node.text = platform::ToUtf8(e.text.empty() ? e.name : e.text);
    } else if (node.hasValue) {
      node.text = platform::ToUtf8(e.text);
    }
    // Nodes are referred to by index, not by reference, because the push_back below and those for
    // the items can reallocate snapshot.nodes.
    const size_t at = snapshot.nodes.size();
    snapshot.nodes[parent].children.push_back(node.id);
    snapshot.nodes.push_back(std::move(node));
    open.push_back(Open{e.depth, at});

    std::vector<AccessibleItem> items;
    control->GetAccessibleItems(items);
    for (size_t i = 0; i < items.size(); ++i) {
      const AccessibleItem& item = items[i];
      a11y::Node child;
      // Item ids extend the control's id with the item index, such as c42i0 for the first item of
      // the control with serial 42.
      child.id = snapshot.nodes[at].id + "i" + std::to_string(i);
      child.parent = snapshot.nodes[at].id;
      child.role = std::uint32_t(item.role);
      child.name = platform::ToUtf8(item.name);
      if (e.enabled) child.states |= a11y::Bit(a11y::kEnabled) | a11y::Bit(a11y::kSensitive);
      if (item.shown) child.states |= a11y::Bit(a11y::kVisible);
      if (item.shown && shown) child.states |= a11y::Bit(a11y::kShowing);
      if (item.role == AccessibleRole::ListItem || item.role == AccessibleRole::PageTab) {
        child.states |= a11y::Bit(a11y::kSelectable);
        if (item.selected) child.states |= a11y::Bit(a11y::kSelected);
      }
      CRect r = item.rect;
      // Item rectangles are in the control's own coordinates; they are moved by the entry's shift,
      // then converted to physical pixels.
      r.OffsetRect(e.shift.x, e.shift.y);
      SetBox(child, CRect(platform::ToPhysical(RECT(r))));
      child.action = true;
      // The item carries its control's serial and its own index, so an action on it reaches that
      // control's DoAccessibleAction with this index.
      child.serial = snapshot.nodes[at].serial;
      child.item = int(i);
      snapshot.nodes[at].children.push_back(child.id);
      snapshot.nodes.push_back(std::move(child));
    }
  }
  return snapshot;
}

bool AccessibleTree::DoAction(MDialog& dialog, std::uint64_t serial, int item) {
  return DoAction(dialog, *dialog.GetPaintManager(), serial, item);
}

bool AccessibleTree::DoAction(MWindow& window, PaintManager& manager, std::uint64_t serial, int item) {
  for (const ControlTreeEntry& e : ControlTreeDump::Collect(window, manager, false)) {
    // The tree is collected afresh, and the first control with the serial gets the action; returns
    // false when no control has it.
    if (e.control != nullptr && e.control->GetAccessibleSerial() == serial) return e.control->DoAccessibleAction(item);
  }
  return false;
}

bool AccessibleTree::SetValue(MDialog& dialog, std::uint64_t serial, double value) {
  return SetValue(dialog, *dialog.GetPaintManager(), serial, value);
}

bool AccessibleTree::SetValue(MWindow& window, PaintManager& manager, std::uint64_t serial, double value) {
  for (const ControlTreeEntry& e : ControlTreeDump::Collect(window, manager, false)) {
    if (e.control == nullptr || e.control->GetAccessibleSerial() != serial) continue;
    // A hidden or disabled control refuses the value, and the search ends at the first match
    // either way.
    if (!e.shown || !e.enabled) return false;
    return e.control->SetAccessibleValue(value);
  }
  return false;
}

// --- 2. The bridge and its windows ------------------------------------------------------------

namespace {

struct Served {
  std::uint64_t key = 0;
  bool pending = false;  // a snapshot task is queued
  bool waiting = false;  // the window timer runs for a change within the interval
  std::chrono::steady_clock::time_point last;  // the last snapshot
};

std::mutex g_lock;  // guards the two below; taken before a manager's queue lock
std::unique_ptr<a11y::AtspiBridge> g_bridge;
std::map<PaintManager*, Served> g_windows;
// Keys start at 1 and are never reset, not even by Stop, so a stale key from the bridge matches no
// window.
std::uint64_t g_nextKey = 1;
std::atomic<bool> g_serving{false};

void Refresh(PaintManager* manager) {
  std::uint64_t key = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_windows.find(manager);
    if (it == g_windows.end() || g_bridge == nullptr) return;
    // Clearing pending and stamping last as the task runs lets a change that arrives during the
    // snapshot queue the next one, subject to the interval.
    it->second.pending = false;
    it->second.last = std::chrono::steady_clock::now();
    key = it->second.key;
  }
  MWindow* window = manager->GetOwner();
  if (window == nullptr) return;
  a11y::WindowSnapshot snapshot = AccessibleTree::Snapshot(*window, *manager, key);
  std::lock_guard<std::mutex> lock(g_lock);
  // Checked again, since Forget or Stop may have run while the snapshot was built; a forgotten
  // window is then not published.
  if (g_bridge != nullptr && g_windows.count(manager) != 0) g_bridge->Publish(std::move(snapshot));
}

// On the bridge's thread: the window is looked up and the click posted
// under the lock, so the manager cannot go meanwhile (Forget takes it).
bool PostAction(std::uint64_t key, std::uint64_t serial, int item) {
  std::lock_guard<std::mutex> lock(g_lock);
  for (auto& [manager, served] : g_windows) {
    if (served.key != key) continue;
    PaintManager* target = manager;
    return target->PostTask([target, serial, item] {
      if (MWindow* window = target->GetOwner()) AccessibleTree::DoAction(*window, *target, serial, item);
    }) != 0;
  }
  return false;
}

// The same for a value a reader sets.
bool PostSetValue(std::uint64_t key, std::uint64_t serial, double value) {
  std::lock_guard<std::mutex> lock(g_lock);
  for (auto& [manager, served] : g_windows) {
    if (served.key != key) continue;
    PaintManager* target = manager;
    return target->PostTask([target, serial, value] {
      if (MWindow* window = target->GetOwner()) AccessibleTree::SetValue(*window, *target, serial, value);
    }) != 0;
  }
  return false;
}

}  // namespace

void AccessibleTree::Start(MDialog& first, const std::string& appName, const std::string& version,
                           std::function<void(const std::string&)> log) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_bridge != nullptr) return;
    a11y::BridgeOptions options;
    options.appName = appName;
    options.version = version;
    options.doAction = PostAction;
    options.setValue = PostSetValue;
    options.log = std::move(log);
    g_bridge = std::make_unique<a11y::AtspiBridge>(std::move(options));
    g_bridge->Start();
    g_serving = true;
  }
  // Called after g_lock is released, because Changed takes it and std::mutex is not recursive.
  // Other windows register on their first Changed.
  Changed(*first.GetPaintManager());
}

void AccessibleTree::Stop() {
  std::unique_ptr<a11y::AtspiBridge> bridge;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_serving = false;
    // The bridge is stopped only after the lock is released, while its thread may still call
    // PostAction or PostSetValue, which take g_lock.
    bridge = std::move(g_bridge);
    g_windows.clear();
  }
  if (bridge != nullptr) bridge->Stop();
}

bool AccessibleTree::IsServing() { return g_serving.load(); }

// --- 3. Hooks ---------------------------------------------------------------------------------

void AccessibleTree::Changed(PaintManager& manager) {
  if (!g_serving.load(std::memory_order_relaxed)) return;
  if (manager.GetOwner() == nullptr || manager.GetPaintWnd() == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_bridge == nullptr) return;
    auto [it, added] = g_windows.try_emplace(&manager);
    // A new window gets the next key and, since added skips the interval test, a snapshot at once.
    if (added) it->second.key = g_nextKey++;
    Served& served = it->second;
    // While a snapshot is queued or the timer runs, further changes add nothing; the coming
    // snapshot will include them.
    if (served.pending || served.waiting) return;
    const auto since = std::chrono::steady_clock::now() - served.last;
    const auto interval = std::chrono::milliseconds(kIntervalMs);
    if (!added && since < interval) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(interval - since).count();
      // The timer gets the time left, truncated to whole milliseconds and at least 1: 0.4 ms left
      // becomes 0, then 1. If the timer cannot be set, the snapshot is queued at once instead.
      served.waiting = platform::SetTimer(manager.GetPaintWnd(), kTimerId, UINT(std::max<long long>(left, 1)));
      if (served.waiting) return;
    }
    served.pending = true;
  }
  PaintManager* target = &manager;
  // A task that could not be posted clears pending again, so the next change can try once more.
  if (manager.PostTask([target] { Refresh(target); }) == 0) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (auto it = g_windows.find(target); it != g_windows.end()) it->second.pending = false;
  }
}

void AccessibleTree::OnTimer(PaintManager& manager) {
  if (manager.GetPaintWnd() != nullptr) platform::KillTimer(manager.GetPaintWnd(), kTimerId);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_windows.find(&manager);
    if (it == g_windows.end()) return;
    it->second.waiting = false;
    // Resetting last to the clock's epoch makes the interval test pass, so Changed queues the
    // snapshot without setting the timer again.
    it->second.last = std::chrono::steady_clock::time_point();
  }
  Changed(manager);
}

void AccessibleTree::Forget(PaintManager& manager) {
  if (!g_serving.load()) return;
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_windows.find(&manager);
  if (it == g_windows.end()) return;
  // Removed under g_lock, so PostAction and PostSetValue, which look keys up under it, post
  // nothing to this manager after this returns.
  if (g_bridge != nullptr) g_bridge->Remove(it->second.key);
  g_windows.erase(it);
}

}  // namespace DUI
