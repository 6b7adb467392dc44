#pragma once
// Internal to platform/window: the record of a window, the interface each
// backend implements, and the input entry points through which a backend's
// ProcessEvent hands native events to the shared routing in InputRouting.cpp.
// No native type appears here either.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/window/Window.h"

namespace platform::detail {

class MessageQueue;

struct WindowTimer {
  UINT elapse = 0;
  uint64_t due = 0;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  std::shared_ptr<MessageQueue> queue;
  WNDPROC proc = nullptr;
  void* userData = nullptr;
  HWND owner = nullptr;
  std::wstring title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;         // screen; the client area
  RECT restoreRect;  // before maximising
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool maximized = false;
  bool topmost = false;
  bool destroying = false;
  bool popup = false;  // borderless, override-redirect, never activated
  bool dismissed = false;  // a pop-up told to close (WM_NCACTIVATE 0) since it was shown
  RECT invalid;        // bounding rectangle of the invalid region
  RECT painting;       // handed out with WM_PAINT, returned by BeginPaint
  std::map<UINT_PTR, WindowTimer> timers;
  // Mouse tracking requested with TrackMouseEvent.
  bool trackLeave = false;
  bool trackHover = false;
  UINT hoverTime = 400;
  uint64_t hoverStart = 0;
  POINT hoverAnchor;
  bool leavePendingOnRelease = false;
  BYTE alpha = 255;
  COLORREF colorKey = 0;
  DWORD layeredFlags = 0;
  void* native = nullptr;  // the backend's window
  void* ownerNative = nullptr;  // the owner's native window, when there is an owner
  Bitmap surface;          // what the window shows (headless)
  bool presentFailed = false;  // the last present found no native surface (logged once)
  // A menu or drop-down with no window of its own: its pixels (surface)
  // are drawn over its owner's where the window system cannot place a
  // pop-up (native Wayland).
  bool drawnInOwner = false;
  int minWidth = 0, minHeight = 0;  // the smallest client the user may give it (SetWindowMinSize)
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  virtual WindowBackend Kind() const = 0;

  virtual bool CreateNative(WindowRecord& w) = 0;
  virtual void DestroyNative(WindowRecord& w) = 0;
  virtual void SetBounds(WindowRecord& w) = 0;
  virtual void SetVisible(WindowRecord& w, bool visible, bool activate) = 0;
  virtual void SetTitle(WindowRecord& w) = 0;
  virtual void SetBordered(WindowRecord& w, bool bordered) = 0;
  virtual void Raise(WindowRecord& w) = 0;
  virtual void Minimize(WindowRecord& w) = 0;
  virtual void SetOpacity(WindowRecord& w, float opacity) = 0;
  virtual void SetIcon(WindowRecord& w, const Bitmap& icon) = 0;
  // Copies area (the client's physical pixels) of a premultiplied bitmap to
  // the window; the bitmap's top-left pixel is the client's pixel at, and
  // area lies within the bitmap. opaque shows the pixels over black.
  virtual void Present(WindowRecord& w, const Bitmap& src, POINT at, const RECT& area, bool opaque) = 0;
  virtual Bitmap Capture(WindowRecord& w) = 0;
  // Copies the pixels the window holds in area (physical, within the
  // window) into out at (0, 0) as they were presented; pixels the window has
  // no surface for are left as they are.
  virtual void ReadPresented(WindowRecord& w, const RECT& area, Bitmap& out) = 0;
  // The window as the desktop portal names a parent ("x11:<hex id>"); empty
  // where the display has no such name (headless, other drivers).
  virtual std::string PortalHandle(WindowRecord&) { return {}; }
  virtual void SetMouseCapture(bool on) = 0;
  virtual void SetCursor(int idc) = 0;
  virtual std::vector<MonitorInfo> Monitors() = 0;
  virtual bool PerPixelAlpha() = 0;
  // The desktop's scale as the native system says it: Xft.dpi of the X
  // resource database (0 when unset), the output scale of a Wayland
  // display (0 when unknown).
  virtual int XftDpi() { return 0; }
  virtual float OutputScale() { return 0; }
  // The smallest size the user may give the window (physical pixels).
  virtual void SetMinimumSize(WindowRecord&, int, int) {}
  virtual uint64_t Now() = 0;
  // True when time moves only on request (the headless clock), so waiting
  // for a timer would wait forever.
  virtual bool VirtualClock() const { return false; }

  // Native event delivery. A backend with an event thread translates its
  // events in Pump and blocks in Wait until an event, a Wake or the timeout
  // (milliseconds, -1 forever).
  virtual bool HasEventThread() const = 0;
  virtual bool IsEventThread() const = 0;
  virtual void Pump() = 0;
  virtual void Wait(int timeoutMs) = 0;
  virtual void Wake() = 0;
};

// Logs a native error the window system carried on from (an X error about
// a window that went away) and counts it; see SetWindowSystemLog.
void LogIgnoredNativeError(const std::string& line);
// Logs what the window system chose or could not do (where the window
// system log goes; standard error without one).
void LogWindowSystem(const std::string& line);

// The Xft.dpi value of an X resource database string, 0 when it has none.
int XftDpiFromResources(const std::string& resources);

std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeSdlBackend();
Backend* ActiveBackendObject();

// --- Input entry points (called by ProcessEvent and the headless injector) ---
// hint: the window the native system reported, or null to hit-test.
enum class MouseButton { Left, Right, Middle, X1, X2 };
// The time an input message is stamped with: kInputNow, or when the native
// system received the input (GetTickCount64's clock), so that a late event
// loop does not stretch the delays a macro recorder measures.
inline constexpr uint64_t kInputNow = ~uint64_t(0);
void InputMouseMove(HWND hint, POINT screen);
void InputMouseButton(HWND hint, MouseButton button, bool down, POINT screen, uint64_t time = kInputNow);
void InputWheel(HWND hint, int delta, POINT screen);
void InputPointerLeft(HWND window);  // the pointer left this window natively
void InputKey(UINT vk, uint16_t scanCode, bool down, uint64_t time = kInputNow);
void InputText(const std::wstring& text);
void InputActivate(HWND window, bool active);
void InputNativeBounds(HWND window, const RECT& rect);
void InputCloseRequest(HWND window);
// A press outside every window of the program (on the desktop or another
// program's window), which the backend saw while a pop-up was open: the
// open pop-ups close, as for a press in another window.
void InputPressOutside();
void InputExposed(HWND window);
// Wakes every queue (the headless clock moved).
void WakeAllQueues();
// Window whose native handle is this (SDL window id lookup helpers use it).
HWND FindByNative(void* native);
// The drag-by-caption state; the backend needs global coordinates then.
bool IsDraggingWindow();

}  // namespace platform::detail
