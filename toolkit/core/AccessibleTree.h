#pragma once
// AccessibleTree: the program's windows as assistive technology sees them,
// built on the same walk as "orvane --inspect" (ControlTreeDump), and their
// service on the accessibility bus (platform/a11y/AtspiBridge).
//
// Index
//   1. Snapshots (window thread)
//   2. Serving on the bus
//   3. Hooks of the paint managers (window thread)
//
// Threads. A snapshot is plain data taken on the window's thread; the
// bridge answers readers from the last one on its own thread. After a
// window paints or its focus changes, the manager asks for a new snapshot
// (Changed), which a task of the window thread takes once for all the
// changes of one turn of its loop. A reader's click comes back as a task
// posted to the window's thread (DoAction): no control is ever touched from
// the bridge's thread. None of this runs while nothing is served.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::a11y {
struct WindowSnapshot;
}

namespace DUI {

class MDialog;
class MWindow;
class PaintManager;

class AccessibleTree {
 public:
  // --- 1. Snapshots ---------------------------------------------------------------------
  // The window and its exposed controls and items; key numbers the window.
  static platform::a11y::WindowSnapshot Snapshot(MDialog& dialog, std::uint64_t key);
  // The same for any window of the toolkit with its paint manager (a menu).
  static platform::a11y::WindowSnapshot Snapshot(MWindow& window, PaintManager& manager, std::uint64_t key);
  // A click on the control with this serial (item -1) or on one of its
  // items, as a hand would give it. False when there is no such control or
  // it cannot take a click now.
  static bool DoAction(MDialog& dialog, std::uint64_t serial, int item);
  static bool DoAction(MWindow& window, PaintManager& manager, std::uint64_t serial, int item);
  // A reader sets the value of the control with this serial (a slider, a
  // number field); the control takes it as a hand's change. False when
  // there is no such control or it takes no value now.
  static bool SetValue(MDialog& dialog, std::uint64_t serial, double value);
  static bool SetValue(MWindow& window, PaintManager& manager, std::uint64_t serial, double value);

  // --- 2. Serving on the bus ------------------------------------------------------------
  // Every window of the toolkit with a paint manager is served: dialogs,
  // drop-downs and pop-up menus (a menu is announced when it comes, by its
  // create event, and its items are menu items).
  // Starts serving once, returning at once (the connection is made on the
  // bridge's thread); each window is published on its next paint, the
  // caller's window at once. Call it after the first present.
  // log takes the bridge's one line when there is no accessibility bus.
  static void Start(MDialog& first, const std::string& appName, const std::string& version,
                    std::function<void(const std::string&)> log = {});
  static void Stop();
  static bool IsServing();

  // --- 3. Hooks of the paint managers ---------------------------------------------------
  // Something of the window may have changed (a paint, a focus change).
  // Snapshots of one window are at least kInterval apart (an animation
  // paints every 10 ms); a change within it is taken by a window timer
  // (kTimerId) when the interval ends, so the last state is never missed.
  static void Changed(PaintManager& manager);
  static constexpr int kIntervalMs = 100;
  static constexpr unsigned kTimerId = 6554;
  // The window timer kTimerId fired (the manager's WM_TIMER).
  static void OnTimer(PaintManager& manager);
  // The window is going.
  static void Forget(PaintManager& manager);
};

}  // namespace DUI
