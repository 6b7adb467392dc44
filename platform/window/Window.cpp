// The window system shared by both backends. This file holds the state and
// the handles, starting and stopping, and creating and destroying windows
// with their attributes; the message queues, input routing, geometry,
// timers and painting live in the files beside it (MessageQueue.cpp,
// InputRouting.cpp, WindowGeometry.cpp, WindowTimers.cpp, WindowPaint.cpp),
// which share the state through WindowSystem.h. Backends only create native
// windows, present pixels and feed native events in through the Input*
// entry points.
//
// Index
//   1. State and handles
//   2. Start and stop
//   3. Creating and destroying windows
//   4. Window attributes

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/window/PopupPlacement.h"
#include "platform/window/WindowSystem.h"

namespace platform {

namespace detail {

// --- 1. State and handles ------------------------------------------------------------------------
System& S() {
  // Created on first call, and C++ runs that initialization once even if several threads call at
  // the same time.
  static System* system = new System;  // outlives static destructors of users
  return *system;
}

// Milliseconds since the first call, so that call returns 0; the steady clock never goes back when
// the wall clock is changed.
uint64_t SteadyMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// Reads S().backend without taking S().mutex, so callers already hold it.
uint64_t NowLocked() { return S().backend ? S().backend->Now() : SteadyMs(); }

// Caller holds S().mutex; the raw pointer stays valid only while the record is still in the map,
// so it should not be kept past unlocking. Unknown or destroyed handles, and nullptr, give
// nullptr.
WindowRecord* Find(HWND hwnd) {
  auto it = S().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == S().windows.end() ? nullptr : it->second.get();
}

// Client area starting at 0,0 with the window's size: rect {100, 50, 740, 530} gives {0, 0, 640,
// 480}.
RECT ClientOf(const WindowRecord& w) {
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// False for a window without a queue and for any caller on another thread.
bool OnOwnThread(const WindowRecord& w) { return w.queue && w.queue->thread == std::this_thread::get_id(); }

// Takes S().mutex itself, and std::mutex is not recursive, so it must not be called while that
// lock is held; it is a linear scan over all windows.
HWND FindByNative(void* native) {
  std::lock_guard lock(S().mutex);
  for (auto& [id, w] : S().windows)
    if (w->native == native) return w->hwnd;
  return nullptr;
}

// Returns the pointer without locking; it becomes dangling once ShutdownWindowSystem resets the
// backend.
Backend* ActiveBackendObject() { return S().backend.get(); }

namespace {

std::mutex g_logLock;
std::function<void(const std::string&)> g_log;  // guarded by g_logLock
// Counts every call to LogIgnoredNativeError, whether or not a log callback is set.
std::atomic<uint64_t> g_ignoredErrors{0};

}  // namespace

void LogIgnoredNativeError(const std::string& line) {
  g_ignoredErrors.fetch_add(1);
  // The callback is copied under the lock and run outside it, so it can call SetWindowSystemLog
  // without deadlocking, and a replacement cannot destroy the callback while it runs.
  std::function<void(const std::string&)> log;
  {
    std::lock_guard lock(g_logLock);
    log = g_log;
  }
  if (log) log(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

void LogWindowSystem(const std::string& line) {
  std::function<void(const std::string&)> log;
  {
    std::lock_guard lock(g_logLock);
    log = g_log;
  }
  if (log) log(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace detail

using namespace detail;

// --- 2. Start and stop ---------------------------------------------------------------------------
void SetWindowSystemLog(std::function<void(const std::string&)> log) {
  // Passing an empty function sends lines back to stderr.
  std::lock_guard lock(g_logLock);
  g_log = std::move(log);
}

uint64_t GetIgnoredNativeErrorCount() { return g_ignoredErrors.load(); }

bool InitWindowSystem(WindowBackend kind) {
  std::lock_guard lock(S().mutex);
  // A second call succeeds without changing the backend, even if a different kind is asked for.
  if (S().backend) return true;
  if (kind == WindowBackend::Auto) {
    // Only the exact value "1" selects headless; any other value, or none, tries SDL first and
    // falls back to headless if it fails to start.
    const char* env = std::getenv("ORVANE_HEADLESS");
    kind = (env && std::string(env) == "1") ? WindowBackend::Headless : WindowBackend::Sdl;
    if (kind == WindowBackend::Sdl) {
      auto sdl = MakeSdlBackend();
      if (sdl->Start()) {
        S().backend = std::move(sdl);
      } else {
        kind = WindowBackend::Headless;
      }
    }
  }
  if (!S().backend) {
    // An explicitly requested backend that fails to start makes the call return false, with no
    // fallback.
    auto b = kind == WindowBackend::Sdl ? MakeSdlBackend() : MakeHeadlessBackend();
    if (!b->Start()) return false;
    S().backend = std::move(b);
  }
  // The starting thread's queue is rebuilt so that it knows it pumps events.
  S().epoch.fetch_add(1);
  S().queues.clear();
  // Called with S().mutex held, as the Locked suffix of the helper expects.
  CurrentQueueLocked();
  return true;
}

void ShutdownWindowSystem() {
  std::vector<HWND> own;
  {
    std::lock_guard lock(S().mutex);
    if (!S().backend) return;
    // Only unowned windows of the calling thread are destroyed with messages; owned ones go with
    // their owners, and other threads' windows get only their native part destroyed below.
    for (HWND h : S().zorder) {
      WindowRecord* w = Find(h);
      if (w && OnOwnThread(*w) && !w->owner) own.push_back(h);
    }
  }
  // Run outside the lock because DestroyWindow takes it and calls window procedures.
  for (HWND h : own) DestroyWindow(h);
  std::vector<std::shared_ptr<MessageQueue>> queues;
  {
    std::lock_guard lock(S().mutex);
    for (auto& [id, w] : S().windows)
      if (S().backend) S().backend->DestroyNative(*w);
    S().windows.clear();
    S().zorder.clear();
    S().backend->Stop();
    S().backend.reset();
    for (auto& [id, q] : S().queues) queues.push_back(q);
    S().queues.clear();
    S().epoch.fetch_add(1);
    // No global reference may outlive the cleared window map.
    S().capture = S().focus = S().active = S().pointerWindow = S().dragWindow = nullptr;
    S().lastClickWindow = nullptr;
    std::fill(std::begin(S().keys), std::end(S().keys), 0);
    std::fill(std::begin(S().toggles), std::end(S().toggles), 0);
    std::fill(std::begin(S().readKeys), std::end(S().readKeys), 0);
    std::fill(std::begin(S().readToggles), std::end(S().readToggles), 0);
    S().cursor = POINT{};
    S().cursorId = IDC_ARROW;
  }
  // Senders still waiting on a queue that is gone get 0.
  for (auto& q : queues) {
    std::deque<std::shared_ptr<SentItem>> pending;
    {
      std::lock_guard lock(q->mutex);
      // Swapped out under the queue's lock so senders are released without holding it.
      pending.swap(q->sent);
    }
    for (auto& item : pending) {
      {
        std::lock_guard lock(item->sender->mutex);
        // Set under the sender's own mutex so a sender checking done under that mutex cannot miss
        // the notify that follows.
        item->done = true;
      }
      item->sender->cv.notify_all();
    }
    // Wakes the thread that pumps this queue so it sees the queue has been emptied.
    Notify(*q);
  }
}

WindowBackend ActiveBackend() {
  std::lock_guard lock(S().mutex);
  // Auto stands for "not started".
  return S().backend ? S().backend->Kind() : WindowBackend::Auto;
}

// --- 3. Creating and destroying windows ----------------------------------------------------------
HWND CreateWindowEx(const WindowDesc& desc) {
  std::shared_ptr<WindowRecord> w;
  // Menus and drop-downs open inside the work area.
  const RECT initial = IsDismissableStyle(desc.style, desc.exStyle) ? ClampToWorkArea(desc.rect) : desc.rect;
  {
    std::lock_guard lock(S().mutex);
    // Returns nullptr when the system is not started, when called off the backend's event thread,
    // or when native creation fails; later steps can also return nullptr.
    if (!S().backend) return nullptr;
    // Native windows of an event-driven backend live on its event thread.
    if (S().backend->HasEventThread() && !S().backend->IsEventThread()) return nullptr;
    w = std::make_shared<WindowRecord>();
    // Handles are successive values of a counter, so a freed handle is not handed out again in
    // this run.
    w->hwnd = reinterpret_cast<HWND>(S().nextId++);
    w->queue = CurrentQueueLocked();
    w->proc = desc.proc;
    // An unknown owner handle is dropped rather than kept.
    w->owner = Find(desc.owner) ? desc.owner : nullptr;
    if (w->owner) w->ownerNative = Find(w->owner)->native;
    w->title = desc.title;
    w->style = desc.style;
    w->exStyle = desc.exStyle;
    w->rect = initial;
    // A negative width or height becomes zero: {10, 10, 5, 20} becomes {10, 10, 10, 20}.
    if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
    if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
    w->enabled = !(desc.style & WS_DISABLED);
    w->topmost = (desc.exStyle & WS_EX_TOPMOST) != 0;
    w->popup = (desc.style & WS_POPUP) && (desc.exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
    w->surface.Create(ToPhysical(w->rect.right - w->rect.left), ToPhysical(w->rect.bottom - w->rect.top));
    // Returning before the record is inserted means a window whose native part failed never
    // becomes visible to Find.
    if (!S().backend->CreateNative(*w)) return nullptr;
    S().windows[reinterpret_cast<uintptr_t>(w->hwnd)] = w;
    S().zorder.push_back(w->hwnd);
  }
  // Every procedure call below runs without S().mutex, because procedures call back into functions
  // that take it.
  HWND hwnd = w->hwnd;
  // Lives on this stack frame; the pointer passed in lParam is valid only during these two calls.
  CREATESTRUCTW cs;
  cs.lpCreateParams = desc.createParam;
  cs.hwndParent = desc.owner;
  cs.style = desc.style;
  cs.dwExStyle = desc.exStyle;
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = w->rect.right - w->rect.left;
  cs.cy = w->rect.bottom - w->rect.top;
  cs.lpszName = w->title.c_str();
  // A zero from WM_NCCREATE undoes creation without sending WM_DESTROY; DefWindowProc returns 1
  // here.
  if (!CallProc(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) {
    std::lock_guard lock(S().mutex);
    S().backend->DestroyNative(*w);
    S().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    auto& z = S().zorder;
    z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
    return nullptr;
  }
  // Unlike the WM_NCCREATE path, a -1 goes through DestroyWindow, so the procedure receives
  // WM_DESTROY and WM_NCDESTROY.
  if (CallProc(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed the window during WM_CREATE.
  if (!IsWindow(hwnd)) return nullptr;
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
  CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(cs.x, cs.y));
  if (desc.style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the owning thread may destroy a window; a repeated call during destruction returns true at
// once. The record stays in the map, so IsWindow is true, through WM_DESTROY and WM_NCDESTROY.
bool DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool wasActive = false;
  HWND successor = nullptr;
  HWND lostCapture = nullptr;
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    if (!w || !OnOwnThread(*w)) return false;
    if (w->destroying) return true;
    w->destroying = true;
    for (auto& [id, c] : S().windows)
      if (c->owner == hwnd) owned.push_back(c->hwnd);
  }
  // Owned windows go first, each with its full message sequence, so the lock is released for them.
  for (HWND o : owned) DestroyWindow(o);
  {
    std::lock_guard lock(S().mutex);
    // Looked up again because the lock was dropped in between.
    WindowRecord* w = Find(hwnd);
    if (w->visible) {
      w->visible = false;
      S().backend->SetVisible(*w, false, false);
    }
    wasActive = S().active == hwnd;
    // The successor is chosen while this window is still active and before the activation change
    // is sent.
    if (wasActive) successor = SuccessorLocked(hwnd);
    if (S().capture == hwnd) {
      S().capture = nullptr;
      S().backend->SetMouseCapture(false);
      lostCapture = hwnd;
    }
    if (S().dragWindow == hwnd) S().dragWindow = nullptr;
  }
  if (lostCapture) CallProc(hwnd, WM_CAPTURECHANGED, 0, 0);
  // Runs unlocked because the activation change sends messages.
  if (wasActive) SetActiveImpl(successor, successor != nullptr);
  {
    std::lock_guard lock(S().mutex);
    if (S().focus == hwnd) S().focus = nullptr;
  }
  CallProc(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard lock(S().mutex);
    WindowRecord* w = Find(hwnd);
    // Cleared after WM_DESTROY so no WM_TIMER reaches the window afterwards.
    w->timers.clear();
    w->trackHover = w->trackLeave = false;
    S().backend->DestroyNative(*w);
  }
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard lock(S().mutex);
  S().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  auto& z = S().zorder;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  // References set during the calls above are cleared so none outlives the record.
  if (S().pointerWindow == hwnd) S().pointerWindow = nullptr;
  if (S().lastClickWindow == hwnd) S().lastClickWindow = nullptr;
  if (S().focus == hwnd) S().focus = nullptr;
  if (S().active == hwnd) S().active = nullptr;
  return true;
}

bool IsWindow(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  return Find(hwnd) != nullptr;
}

// --- 4. Window attributes ------------------------------------------------------------------------
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_NCCREATE:
      // Nonzero lets CreateWindowEx continue.
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // Validating stops the same WM_PAINT from being produced again for a procedure that does not
      // paint.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_NCHITTEST:
      return LRESULT(HTCLIENT);
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) {
        // Moving by the caption: later pointer moves move the window until
        // the left button is released.
        std::lock_guard lock(S().mutex);
        WindowRecord* w = Find(hwnd);
        // Starts only while the left button is down; the offset keeps the grab point under the
        // cursor, e.g. cursor (300, 210) over a window at (250, 200) gives (50, 10).
        if (w && S().keys[VK_LBUTTON]) {
          S().dragWindow = hwnd;
          S().dragOffset = POINT{S().cursor.x - w->rect.left, S().cursor.y - w->rect.top};
        }
      }
      return 0;
    default:
      return 0;
  }
}

void SetWindowUserData(HWND hwnd, void* data) {
  std::lock_guard lock(S().mutex);
  if (WindowRecord* w = Find(hwnd)) w->userData = data;
}

void* GetWindowUserData(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w ? w->userData : nullptr;
}

HWND GetOwner(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w ? w->owner : nullptr;
}

DWORD GetWindowStyle(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return 0;
  // Stored state bits are replaced by live state, so a window created with WS_VISIBLE but hidden
  // since reports no WS_VISIBLE.
  DWORD s = w->style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  if (w->visible) s |= WS_VISIBLE;
  if (!w->enabled) s |= WS_DISABLED;
  if (w->minimized) s |= WS_MINIMIZE;
  if (w->maximized) s |= WS_MAXIMIZE;
  return s;
}

DWORD GetWindowExStyle(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return 0;
  // The topmost field wins over the stored bit.
  return w->topmost ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
}

void SetWindowStyle(HWND hwnd, DWORD style) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return;
  bool bordered = (style & WS_CAPTION) == WS_CAPTION;
  bool wasBordered = (w->style & WS_CAPTION) == WS_CAPTION;
  w->style = style;
  // Only a change of the full caption pair reaches the backend, and never for popups; other bits
  // are only stored.
  if (bordered != wasBordered && !w->popup) S().backend->SetBordered(*w, bordered);
}

void SetWindowExStyle(HWND hwnd, DWORD exStyle) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return;
  w->exStyle = exStyle;
  // Stores the flag only; nothing is passed to the backend here.
  w->topmost = (exStyle & WS_EX_TOPMOST) != 0;
}

bool SetWindowText(HWND hwnd, const std::wstring& text) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  if (!w) return false;
  w->title = text;
  // The backend reads the new title from the record.
  S().backend->SetTitle(*w);
  return true;
}

std::wstring GetWindowText(HWND hwnd) {
  std::lock_guard lock(S().mutex);
  WindowRecord* w = Find(hwnd);
  return w ? w->title : std::wstring();
}

HWND FindWindow(const std::wstring& title) {
  std::lock_guard lock(S().mutex);
  for (auto& [id, w] : S().windows)
    if (!w->destroying && w->title == title) return w->hwnd;
  return nullptr;
}

void SetWindowIcon(HWND hwnd, const Bitmap& icon) {
  std::lock_guard lock(S().mutex);
  // Unknown handles are ignored.
  if (WindowRecord* w = Find(hwnd)) S().backend->SetIcon(*w, icon);
}

}  // namespace platform
