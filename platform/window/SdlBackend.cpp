// The SDL2 backend: real windows on X11 or Wayland (or SDL's dummy and
// offscreen drivers). Pixels are presented through the window surface
// (SDL_GetWindowSurface + SDL_UpdateWindowSurfaceRects), never through an
// SDL_Renderer, which would start a GL context for nothing. ProcessEvent is
// the one place where SDL events become window-system input.
//
// Layered windows: the window surface has no alpha channel the desktop
// blends, and SDL2's shaped windows only cut a one-bit mask, so per-pixel
// alpha is not supported here. Layered pixels are shown over opaque black;
// the constant alpha of SetLayeredWindowAttributes becomes the window
// opacity (effective under a compositing window manager).
//
// Waiting and waking. On X11 the window thread never blocks inside SDL: SDL
// 2.26 wakes a thread waiting in SDL_WaitEvent by sending an X event to one
// of the program's windows, and when that window (a pop-up) is destroyed in
// the meantime the X server answers BadWindow, which Xlib's default handler
// turns into the end of the process. Here the thread polls the X connection
// together with an eventfd that other threads write to: the eventfd lives
// as long as the backend, so a wake-up can never name a window. X errors
// are logged and the program goes on (LogIgnoredNativeError). Other drivers
// (Wayland, dummy, offscreen) wake SDL_WaitEvent without naming a window and
// keep SDL's own wait.
//
// Pop-ups (WS_POPUP with WS_EX_TOOLWINDOW or WS_EX_NOACTIVATE: menus,
// tooltips, on-screen messages) are SDL_WINDOW_POPUP_MENU windows, which the
// X11 driver makes override-redirect so they appear exactly where placed.
//
// Living with a window manager (X11). An owned window that is not a pop-up
// (a dialog, a message box) is transient for its owner (WM_TRANSIENT_FOR),
// typed _NET_WM_WINDOW_TYPE_DIALOG and kept off the taskbar, so window
// managers keep it above its owner. A press where the window's own answer
// to WM_NCHITTEST is the caption or an edge becomes the window manager's
// move or resize (SDL_SetWindowHitTest); without a window manager the press
// goes on to the program, which moves the window itself. Without a window
// manager nobody gives the keyboard focus back when a window goes, so
// activating a window sets the input focus. While a menu or drop-down is
// open, a press on the desktop or on another program closes it: XInput's
// raw button events, which SDL selects on the root, report every press of
// the screen, and one outside all our windows is passed on as such
// (InputPressOutside). A borderless window
// says so in _MOTIF_WM_HINTS from the start, for a window manager that
// starts later.
//
// Native Wayland lets no client place a window, and SDL 2's pop-up there
// breaks the protocol: menus and drop-downs get no window of their own but
// are drawn over the window that owns them (drawnInOwner), which composites
// them when it presents and passes them the pointer where they lie; other
// pop-ups (tooltips, on-screen messages) are plain borderless windows.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Text.h"
#include "platform/window/KeyTable.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace platform {

namespace {
std::mutex g_windowClassLock;
std::string g_windowClass;  // guarded by g_windowClassLock
}  // namespace

void SetWindowClass(const std::string& name) {
  std::lock_guard lock(g_windowClassLock);
  g_windowClass = name;
}

}  // namespace platform

namespace platform::detail {

namespace {

// SDL reads the window class from the environment when it creates a window.
void ApplyWindowClass() {
  std::lock_guard lock(g_windowClassLock);
  if (g_windowClass.empty()) return;
  setenv("SDL_VIDEO_X11_WMCLASS", g_windowClass.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", g_windowClass.c_str(), 0);
}

SDL_Window* Native(const WindowRecord& w) { return static_cast<SDL_Window*>(w.native); }

// A native length or position in logical pixels, rounded to nearest (sizes
// and window positions; pointer positions round down through ToLogical).
int LogicalLength(int physical) {
  const double s = GetPixelScale();
  return s == 1.0 ? physical : int(std::lround(physical / s));
}

HWND HwndOf(Uint32 windowId) {
  SDL_Window* win = SDL_GetWindowFromID(windowId);
  return win ? FindByNative(win) : nullptr;
}

SDL_SystemCursor SystemCursor(int idc) {
  switch (idc) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// Xlib's default handler ends the process on any error. The errors this
// program can meet are about windows that went away between a request and
// its processing (a pop-up closed by the user while another request named
// it); they are logged and the program goes on.
int LogXError(Display* display, XErrorEvent* error) {
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text - 1);
  char line[320];
  std::snprintf(line, sizeof line, "window system: X error ignored: %s (request %d.%d, resource 0x%lx, serial %lu)",
                text, int(error->request_code), int(error->minor_code), static_cast<unsigned long>(error->resourceid),
                static_cast<unsigned long>(error->serial));
  LogIgnoredNativeError(line);
  return 0;
}

}  // namespace

int XftDpiFromResources(const std::string& resources) {
  size_t at = 0;
  while (at < resources.size()) {
    size_t end = resources.find('\n', at);
    if (end == std::string::npos) end = resources.size();
    std::string line = resources.substr(at, end - at);
    at = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name != "Xft.dpi" && name != "*Xft.dpi" && name != "Xft*dpi") continue;
    const char* value = line.c_str() + colon + 1;
    char* stop = nullptr;
    const double dpi = std::strtod(value, &stop);
    if (stop == value || !(dpi >= 24 && dpi <= 960)) return 0;
    return int(std::lround(dpi));
  }
  return 0;
}

namespace {

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    if (wakeFd_ >= 0) close(wakeFd_);
  }

  bool Start() override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");  // capture follows SetCapture only
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ApplyWindowClass();
    // A Wayland session with XWayland beside it: X11 places windows and
    // pop-ups where asked, which Wayland does not allow, so X11 is taken
    // unless the user named a driver.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11Display = std::getenv("DISPLAY");
    const bool both = wayland != nullptr && *wayland != '\0' && x11Display != nullptr && *x11Display != '\0';
    if (both && std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      LogWindowSystem(std::string("window system: SDL could not start its video: ") + SDL_GetError());
      return false;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    const char* driver = SDL_GetCurrentVideoDriver();
    x11_ = driver != nullptr && std::strcmp(driver, "x11") == 0;
    wayland_ = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    if (both && x11_) {
      LogWindowSystem(std::string("window system: Wayland session (") + wayland + "), using XWayland on " + x11Display);
    }
    if (wayland_) {
      // Wayland has no window surface of its own: SDL presents the surface
      // through a texture of its renderer, which the hint above turned off.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
      LogWindowSystem("window system: native Wayland; menus and drop-downs are drawn inside their window");
    }
    if (x11_) {
      wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      if (wakeFd_ < 0) x11_ = false;  // SDL's own wait, as on other drivers
      // Replaces SDL's handler, which restores video modes and then calls
      // Xlib's default one (the end of the process).
      XSetErrorHandler(LogXError);
      // Raw X events: XInput's raw presses, which tell a press outside the
      // program while a menu is open.
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    thread_ = std::this_thread::get_id();
    start_ = std::chrono::steady_clock::now();
    // Text input stays off until an editor that takes text opens
    // (platform/window/TextInput.h); SDL would otherwise start it at once.
    SDL_StopTextInput();
    return true;
  }

  void Stop() override {
    for (auto& [id, c] : cursors_) SDL_FreeCursor(c);
    cursors_.clear();
    display_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  WindowBackend Kind() const override { return WindowBackend::Sdl; }

  bool CreateNative(WindowRecord& w) override {
    if (wayland_ && w.popup && IsDismissableStyle(w.style, w.exStyle) && HostLocked(w) != nullptr) {
      w.drawnInOwner = true;  // keeps its surface: the pixels the owner shows
      return true;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // SDL 2's Wayland pop-up asks the compositor for an xdg_popup without
    // the grab the protocol requires, which ends the connection: a pop-up
    // is a borderless window there.
    if (w.popup && wayland_) {
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    } else if (w.popup) {
      flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
               SDL_WINDOW_ALWAYS_ON_TOP;
    } else {
      if ((w.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
      if (w.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
      if (w.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
      if (w.exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
      // Dialogs are not tasks of their own.
      if (w.ownerNative != nullptr) flags |= SDL_WINDOW_SKIP_TASKBAR;
    }
    std::string title = ToUtf8(w.title);
    const RECT r = ToPhysical(w.rect);
    SDL_Window* win = SDL_CreateWindow(title.c_str(), r.left, r.top, std::max(1, r.right - r.left),
                                       std::max(1, r.bottom - r.top), flags);
    if (!win) {
      LogWindowSystem(std::string("window system: SDL could not create a window: ") + SDL_GetError());
      return false;
    }
    // A window without a surface would be an invisible window that takes
    // no input: refused at once, with the reason.
    if (SDL_GetWindowSurface(win) == nullptr) {
      LogWindowSystem(std::string("window system: no surface to draw the window on (") +
                      (SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "?") + "): " + SDL_GetError());
      SDL_DestroyWindow(win);
      return false;
    }
    w.native = win;
    if (x11_ && display_ == nullptr) {
      // The connection SDL's windows live on, polled by Wait.
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11) display_ = info.info.x11.display;
      int event = 0, error = 0;
      if (display_ != nullptr && !XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error))
        xiOpcode_ = -1;
    }
    if (x11_) xwindows_[XWindowOf(win)] = win;
    if (!w.popup) {
      if (flags & SDL_WINDOW_BORDERLESS) MakeFrameless(win, w.ownerNative != nullptr);
      SDL_SetWindowHitTest(win, &SdlBackend::HitTest, this);
      if (w.ownerNative != nullptr) MakeDialog(win, static_cast<SDL_Window*>(w.ownerNative));
    }
    // Only headless keeps a surface of its own.
    w.surface.Reset();
    return true;
  }

  void DestroyNative(WindowRecord& w) override {
    if (w.drawnInOwner) RepaintHostLocked(w);
    if (w.native) {
      MenuClosed(Native(w));
      if (x11_) xwindows_.erase(XWindowOf(Native(w)));
      SDL_DestroyWindow(Native(w));
    }
    w.native = nullptr;
  }

  void SetBounds(WindowRecord& w) override {
    if (w.drawnInOwner) {
      RepaintHostLocked(w);
      return;
    }
    w.surface.Reset();
    // At a pixel scale that is not whole, a native size and the logical size
    // it gives may not map back onto each other exactly: a native size that
    // already means the logical one is kept, or the two would chase each
    // other one pixel at a time.
    const RECT r = ToPhysical(w.rect);
    int x = 0, y = 0, cx = 0, cy = 0;
    SDL_GetWindowPosition(Native(w), &x, &y);
    SDL_GetWindowSize(Native(w), &cx, &cy);
    if (LogicalLength(x) != w.rect.left || LogicalLength(y) != w.rect.top) SDL_SetWindowPosition(Native(w), r.left, r.top);
    if (LogicalLength(cx) != w.rect.right - w.rect.left || LogicalLength(cy) != w.rect.bottom - w.rect.top)
      SDL_SetWindowSize(Native(w), std::max(1, r.right - r.left), std::max(1, r.bottom - r.top));
  }

  void SetVisible(WindowRecord& w, bool visible, bool activate) override {
    if (w.drawnInOwner) {
      RepaintHostLocked(w);
      return;
    }
    if (!visible) {
      MenuClosed(Native(w));
      SDL_HideWindow(Native(w));
      return;
    }
    SDL_ShowWindow(Native(w));
    if (SDL_GetWindowFlags(Native(w)) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(Native(w));
    if (activate) SDL_RaiseWindow(Native(w));
    if (w.popup && (w.style & WS_POPUP) && (w.exStyle & WS_EX_TOOLWINDOW) && !(w.exStyle & WS_EX_NOACTIVATE)) {
      openMenus_.push_back(Native(w));
    }
  }

  void SetTitle(WindowRecord& w) override {
    if (w.native) SDL_SetWindowTitle(Native(w), ToUtf8(w.title).c_str());
  }
  void SetBordered(WindowRecord& w, bool bordered) override {
    if (w.native) SDL_SetWindowBordered(Native(w), bordered ? SDL_TRUE : SDL_FALSE);
  }
  void Raise(WindowRecord& w) override {
    if (w.drawnInOwner) {
      RepaintHostLocked(w);
      return;
    }
    if (!w.visible) return;
    SDL_RaiseWindow(Native(w));
    // With a window manager, raising asks it for the focus too.
    if (x11_ && !w.popup && !w.minimized && !WindowManagerRunning()) SDL_SetWindowInputFocus(Native(w));
  }
  void Minimize(WindowRecord& w) override {
    if (w.native) SDL_MinimizeWindow(Native(w));
  }
  void SetOpacity(WindowRecord& w, float opacity) override {
    if (w.native) SDL_SetWindowOpacity(Native(w), opacity);
  }
  std::string PortalHandle(WindowRecord& w) override {
    if (!w.native) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Native(w), &info) || info.subsystem != SDL_SYSWM_X11) return {};
    char id[32];
    std::snprintf(id, sizeof id, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    return id;
  }

  void SetIcon(WindowRecord& w, const Bitmap& icon) override {
    if (icon.IsEmpty() || !w.native) return;
    Bitmap straight = icon;
    for (int y = 0; y < straight.Height(); ++y)
      for (int x = 0; x < straight.Width(); ++x) straight.Row(y)[x] = Unpremultiply(straight.Row(y)[x]);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(straight.Pixels(), straight.Width(), straight.Height(),
                                                        32, straight.Stride(), SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(Native(w), s);
    SDL_FreeSurface(s);
  }

  void Present(WindowRecord& w, const Bitmap& src, POINT at, const RECT& area, bool) override {
    if (w.drawnInOwner) {
      w.surface.CopyFrom(src, area.left, area.top, OffsetRect(area, -at.x, -at.y));
      RepaintHostLocked(w);
      return;
    }
    // The surface has no alpha the desktop uses, so premultiplied pixels
    // show as if over black: exactly the opaque fallback.
    SDL_Surface* s = SDL_GetWindowSurface(Native(w));
    if (!s) {
      if (!w.presentFailed) LogWindowSystem(std::string("window system: nothing shown, no window surface: ") + SDL_GetError());
      w.presentFailed = true;
      return;
    }
    w.presentFailed = false;
    RECT r = IntersectRect(IntersectRect(area, RECT{0, 0, s->w, s->h}),
                           RECT{at.x, at.y, at.x + src.Width(), at.y + src.Height()});
    if (IsRectEmpty(r)) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(src.Row(r.top - at.y) + (r.left - at.x));
    uint8_t* to = static_cast<uint8_t*>(s->pixels) + size_t(r.top) * size_t(s->pitch) + size_t(r.left) * 4;
    const Uint32 format = s->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
      for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(to, from, size_t(r.right - r.left) * 4);
        from += src.Stride();
        to += s->pitch;
      }
    } else {
      to = static_cast<uint8_t*>(s->pixels) + size_t(r.top) * size_t(s->pitch) +
           size_t(r.left) * s->format->BytesPerPixel;
      SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_ARGB8888, from, src.Stride(),
                        format, to, s->pitch);
    }
    if (wayland_ && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)) DrawOwnedPopupsLocked(w, s, r);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateWindowSurfaceRects(Native(w), &rect, 1);
  }

  void ReadPresented(WindowRecord& w, const RECT& area, Bitmap& out) override {
    if (w.drawnInOwner) {
      out.CopyFrom(w.surface, 0, 0, area);
      return;
    }
    SDL_Surface* s = SDL_GetWindowSurface(Native(w));
    if (!s) return;
    const RECT r = IntersectRect(area, RECT{0, 0, s->w, s->h});
    if (IsRectEmpty(r)) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Where r lies in out, and how much of it out holds.
    const int dx = r.left - area.left, dy = r.top - area.top;
    const int width = std::min<int>(r.right - r.left, out.Width() - dx);
    const int height = std::min<int>(r.bottom - r.top, out.Height() - dy);
    const Uint32 format = s->format->format;
    const uint8_t* from = static_cast<const uint8_t*>(s->pixels) + size_t(r.top) * size_t(s->pitch);
    if (width > 0 && height > 0 && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)) {
      // The bytes as presented, alpha included (the desktop ignores it).
      from += size_t(r.left) * 4;
      for (int y = 0; y < height; ++y)
        std::memcpy(out.Row(dy + y) + dx, from + size_t(y) * size_t(s->pitch), size_t(width) * 4);
    } else if (width > 0 && height > 0) {
      from += size_t(r.left) * s->format->BytesPerPixel;
      SDL_ConvertPixels(width, height, format, from, s->pitch, SDL_PIXELFORMAT_ARGB8888, out.Row(dy) + dx, out.Stride());
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }

  Bitmap Capture(WindowRecord& w) override {
    if (w.drawnInOwner) return w.surface;
    SDL_Surface* s = SDL_GetWindowSurface(Native(w));
    Bitmap out;
    if (!s || !out.Create(s->w, s->h)) return out;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                      out.Pixels(), out.Stride());
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) out.Row(y)[x] |= 0xFF000000u;
    return out;
  }

  void SetMouseCapture(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

  void SetCursor(int idc) override {
    SDL_SystemCursor id = SystemCursor(idc);
    auto it = cursors_.find(id);
    if (it == cursors_.end()) {
      SDL_Cursor* c = SDL_CreateSystemCursor(id);
      if (!c) return;
      it = cursors_.emplace(id, c).first;
    }
    SDL_SetCursor(it->second);
  }

  // The same answer until events are read again (Pump): the work area is
  // a round trip to the X server each time, and a start asks for it several
  // times in a row before its window is mapped. Called with the window
  // system's lock held.
  std::vector<MonitorInfo> Monitors() override {
    if (monitorsFresh_.load()) return monitors_;
    std::vector<MonitorInfo> list;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect b, u;
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
      float dpi = 96.0f;
      float ddpi = 0;
      if (SDL_GetDisplayDPI(i, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
      list.push_back(MonitorInfo{RECT{b.x, b.y, b.x + b.w, b.y + b.h}, RECT{u.x, u.y, u.x + u.w, u.y + u.h},
                                 dpi, i == 0});
    }
    monitors_ = list;
    monitorsFresh_.store(true);
    return list;
  }

  bool PerPixelAlpha() override { return false; }

  // The RESOURCE_MANAGER property of the root window as Xlib read it when
  // the connection opened: "Xft.dpi:\t192" among other lines.
  int XftDpi() override {
    if (!x11_) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    int dpi = 0;
    if (const char* resources = XResourceManagerString(display)) dpi = XftDpiFromResources(resources);
    XCloseDisplay(display);
    return dpi;
  }

  // The Wayland compositor scales our windows to its output by itself (they
  // are not made SDL_WINDOW_ALLOW_HIGHDPI): to the program the scale is 1.
  float OutputScale() override { return wayland_ ? 1.0f : 0.0f; }

  void SetMinimumSize(WindowRecord& w, int cx, int cy) override {
    if (w.native) SDL_SetWindowMinimumSize(Native(w), std::max(1, cx), std::max(1, cy));
  }

  uint64_t Now() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - start_).count());
  }

  bool HasEventThread() const override { return true; }
  bool IsEventThread() const override { return std::this_thread::get_id() == thread_; }

  void Pump() override {
    monitorsFresh_.store(false);
    SDL_Event e;
    while (SDL_PollEvent(&e)) ProcessEvent(e);
    // While we move a window by its caption it follows the pointer, so the
    // pointer's position in the window stays the same and SDL drops the
    // motion as no change: the global position tells where it went.
    if (IsDraggingWindow()) {
      const POINT p = ToLogical(GlobalPointer());
      if (p.x != dragPointer_.x || p.y != dragPointer_.y) {
        dragPointer_ = p;
        InputMouseMove(nullptr, dragPointer_);
      }
    }
  }

  void Wait(int timeoutMs) override {
    if (!x11_) {
      if (timeoutMs < 0)
        SDL_WaitEvent(nullptr);
      else
        SDL_WaitEventTimeout(nullptr, timeoutMs);
      return;
    }
    // Events SDL already holds, or that Xlib already read from the socket
    // (XPending flushes our requests and reads without blocking), are
    // ready now; else wait for the socket or a wake-up.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t count = 1;
    if (display_ != nullptr) {
      if (XPending(display_) > 0) return;
      fds[1].fd = ConnectionNumber(display_);
      count = 2;
    }
    int r;
    do {
      r = poll(fds, count, timeoutMs);
    } while (r < 0 && errno == EINTR && timeoutMs < 0);
    if (fds[0].revents & POLLIN) {
      uint64_t drained = 0;
      [[maybe_unused]] const ssize_t n = read(wakeFd_, &drained, sizeof drained);
    }
  }

  // Any thread. On X11 a write to the eventfd: no X request, no window.
  void Wake() override {
    if (x11_) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
      return;
    }
    SDL_Event e;
    SDL_zero(e);
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

 private:
  // --- Window manager -------------------------------------------------------------------------------------
  // Whether a window manager runs now (it may start or end after us): the
  // EWMH check window on the root.
  bool WindowManagerRunning() {
    if (display_ == nullptr) return false;
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window wm = CheckWindow(DefaultRootWindow(display_), check);
    // A window manager that ended leaves the root's property behind; its
    // check window, which names itself, went with it.
    if (wm == None) return false;
    XSync(display_, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const Window self = CheckWindow(wm, check);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return self == wm;
  }

  static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

  Window CheckWindow(Window on, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(display_, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1) {
      found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) XFree(data);
    return found;
  }

  // The pointer on the screen. On X11 asked of the server: SDL's answer is
  // cached until XInput reports a motion, which synthetic input may not.
  POINT GlobalPointer() {
    int gx = 0, gy = 0;
    if (x11_ && display_ != nullptr) {
      Window root = None, child = None;
      int wx = 0, wy = 0;
      unsigned int mask = 0;
      if (XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &gx, &gy, &wx, &wy, &mask))
        return POINT{gx, gy};
    }
    SDL_GetGlobalMouseState(&gx, &gy);
    return POINT{gx, gy};
  }

  // Whether the left button is down now. A window manager's move that starts
  // after the button came up (a quick click) would wait for a release that
  // never comes and take the next click for it.
  bool LeftButtonHeld() {
    if (display_ == nullptr) return false;
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    return (mask & Button1Mask) != 0;
  }

  static Window XWindowOf(SDL_Window* win) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (win == nullptr || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return None;
    return info.info.x11.window;
  }

  // Transient for the owner and typed as a dialog (before it is mapped).
  void MakeDialog(SDL_Window* win, SDL_Window* owner) {
    SDL_SetWindowModalFor(win, owner);
    if (!x11_ || display_ == nullptr) return;
    const Window xwin = XWindowOf(win);
    if (xwin == None) return;
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, xwin, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                    1);
  }

  // No decorations, said in _MOTIF_WM_HINTS, which every window manager
  // reads when it takes a window over, also one that starts after us. SDL
  // writes it only when the atom exists already; on a display where no
  // window manager ever ran it says "transient for the root" instead, which
  // a window manager that comes later frames with a title bar.
  void MakeFrameless(SDL_Window* win, bool owned) {
    if (!x11_ || display_ == nullptr) return;
    const Window xwin = XWindowOf(win);
    if (xwin == None) return;
    struct {
      unsigned long flags, functions, decorations;
      long inputMode;
      unsigned long status;
    } hints = {2 /* decorations */, 0, 0, 0, 0};
    const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display_, xwin, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&hints),
                    5);
    if (!owned) XDeleteProperty(display_, xwin, XA_WM_TRANSIENT_FOR);
  }

  // --- Hit test --------------------------------------------------------------------------------------------
  // SDL asks on a left press, before it reports the press. The window's
  // answer to WM_NCHITTEST decides; a disabled window (under a modal dialog)
  // and a window without a window manager to move it are plain client area.
  static SDL_HitTestResult HitTest(SDL_Window* win, const SDL_Point* area, void* data) {
    auto* self = static_cast<SdlBackend*>(data);
    if (self->x11_ && (!self->WindowManagerRunning() || !self->LeftButtonHeld())) return SDL_HITTEST_NORMAL;
    HWND hwnd = FindByNative(win);
    if (hwnd == nullptr || !IsWindowEnabled(hwnd) || IsDraggingWindow()) return SDL_HITTEST_NORMAL;
    POINT p = ToLogical(POINT{area->x, area->y});
    ClientToScreen(hwnd, &p);
    const LRESULT code = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    const bool resizable = (SDL_GetWindowFlags(win) & SDL_WINDOW_RESIZABLE) != 0;
    switch (WPARAM(code)) {
      case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
      case HTLEFT: return resizable ? SDL_HITTEST_RESIZE_LEFT : SDL_HITTEST_DRAGGABLE;
      case HTRIGHT: return resizable ? SDL_HITTEST_RESIZE_RIGHT : SDL_HITTEST_DRAGGABLE;
      case HTTOP: return resizable ? SDL_HITTEST_RESIZE_TOP : SDL_HITTEST_DRAGGABLE;
      case HTBOTTOM: return resizable ? SDL_HITTEST_RESIZE_BOTTOM : SDL_HITTEST_DRAGGABLE;
      case HTTOPLEFT: return resizable ? SDL_HITTEST_RESIZE_TOPLEFT : SDL_HITTEST_DRAGGABLE;
      case HTTOPRIGHT: return resizable ? SDL_HITTEST_RESIZE_TOPRIGHT : SDL_HITTEST_DRAGGABLE;
      case HTBOTTOMLEFT: return resizable ? SDL_HITTEST_RESIZE_BOTTOMLEFT : SDL_HITTEST_DRAGGABLE;
      case HTBOTTOMRIGHT: return resizable ? SDL_HITTEST_RESIZE_BOTTOMRIGHT : SDL_HITTEST_DRAGGABLE;
      default: return SDL_HITTEST_NORMAL;
    }
  }

  // --- Presses outside the program while a menu is open ------------------------------------------------
  // SDL selects XInput's raw button events on the root window: they come
  // for a press anywhere on the screen. One that lies outside every window
  // of ours (on the desktop, on another program) closes the open menus, as
  // a press in another of our windows does through the routing.
  void MenuClosed(SDL_Window* win) { std::erase(openMenus_, win); }

  bool OverOurWindow(POINT p) {
    for (const auto& [xwin, win] : xwindows_) {
      if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) continue;
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetWindowPosition(win, &x, &y);
      SDL_GetWindowSize(win, &w, &h);
      if (p.x >= x && p.y >= y && p.x < x + w && p.y < y + h) return true;
    }
    return false;
  }

  // --- Pop-ups drawn inside their owner (native Wayland) ---------------------------
  // The window with a native surface a drawn-in pop-up shows on: its
  // owner, or the owner's owner for a pop-up opened from a pop-up. Caller
  // holds the system mutex.
  static WindowRecord* HostLocked(const WindowRecord& w) {
    WindowRecord* h = Find(w.owner);
    for (int depth = 0; h != nullptr && h->drawnInOwner && depth < 16; ++depth) h = Find(h->owner);
    return h != nullptr && h->native != nullptr ? h : nullptr;
  }

  // The host paints again where the pop-up lies (and lay: the whole
  // client, as a pop-up that moved or hid leaves its old place too).
  void RepaintHostLocked(const WindowRecord& w) {
    WindowRecord* h = HostLocked(w);
    if (h == nullptr) return;
    h->invalid = ClientOf(*h);
    if (h->queue) detail::Wake(*h->queue, this);
  }

  // Copies the host's visible drawn-in pop-ups over the presented area of
  // its surface, the front-most last.
  void DrawOwnedPopupsLocked(const WindowRecord& host, SDL_Surface* s, const RECT& area) {
    for (auto it = S().zorder.rbegin(); it != S().zorder.rend(); ++it) {
      const WindowRecord* p = Find(*it);
      if (p == nullptr || !p->drawnInOwner || !p->visible || p->destroying || p->surface.IsEmpty()) continue;
      if (HostLocked(*p) != &host) continue;
      const int ox = ToPhysical(p->rect.left - host.rect.left), oy = ToPhysical(p->rect.top - host.rect.top);
      const RECT at = IntersectRect(area, RECT{ox, oy, ox + p->surface.Width(), oy + p->surface.Height()});
      for (int y = at.top; y < at.bottom; ++y) {
        uint8_t* to = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(at.left) * 4;
        std::memcpy(to, p->surface.Row(y - oy) + (at.left - ox), size_t(at.right - at.left) * 4);
      }
    }
  }

  // Whether a drawn-in pop-up lies under this point: the pointer is its,
  // not the native window's the event came from.
  bool DrawnPopupAt(POINT pt) {
    if (!wayland_) return false;
    std::lock_guard lock(S().mutex);
    for (HWND h : S().zorder) {
      const WindowRecord* p = Find(h);
      if (p != nullptr && p->drawnInOwner && p->visible && !p->destroying && PtInRect(p->rect, pt)) return true;
    }
    return false;
  }

  void ProcessXEvent(const XEvent& x) {
    constexpr int kRawButtonPress = 15;  // XI_RawButtonPress
    if (x.type != GenericEvent || openMenus_.empty() || xiOpcode_ < 0) return;
    if (x.xcookie.extension != xiOpcode_ || x.xcookie.evtype != kRawButtonPress) return;
    if (!OverOurWindow(GlobalPointer())) InputPressOutside();
  }

  // Screen position of a pointer event. While a window is dragged by its
  // caption the window moves under the pointer, so window-relative
  // coordinates would lag: the global position is read instead.
  POINT ScreenPoint(HWND hwnd, int x, int y) {
    if (IsDraggingWindow()) return ToLogical(GlobalPointer());
    POINT p = ToLogical(POINT{x, y});
    if (hwnd) ClientToScreen(hwnd, &p);
    return p;
  }

  static bool IsPopup(HWND hwnd) {
    return (GetWindowStyle(hwnd) & WS_POPUP) && (GetWindowExStyle(hwnd) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
  }

  // Without a window manager SDL gives the keyboard focus to every window it
  // shows, pop-ups included. A pop-up never takes the activation: the focus
  // goes back to the window that had it, and the focus loss that showing
  // the pop-up caused is not a deactivation.
  void FocusGained(HWND hwnd, Uint32 windowId) {
    if (!IsPopup(hwnd)) {
      focusWindowId_ = windowId;
      InputActivate(hwnd, true);
      return;
    }
    if (SDL_Window* back = SDL_GetWindowFromID(focusWindowId_)) SDL_SetWindowInputFocus(back);
  }

  void FocusLost(HWND hwnd) {
    if (IsPopup(hwnd)) return;
    SDL_Window* now = SDL_GetKeyboardFocus();
    HWND to = now != nullptr ? FindByNative(now) : nullptr;
    if (to == hwnd || (to != nullptr && IsPopup(to))) return;
    // The focus may be on its way to one of our pop-ups still.
    SDL_PumpEvents();
    SDL_Event next[16];
    const int n = SDL_PeepEvents(next, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      if (next[i].window.event != SDL_WINDOWEVENT_FOCUS_GAINED) continue;
      HWND gaining = HwndOf(next[i].window.windowID);
      if (gaining == hwnd || (gaining != nullptr && IsPopup(gaining))) return;
    }
    InputActivate(hwnd, false);
  }

  void ProcessEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_SYSWMEVENT:
        if (e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11) ProcessXEvent(e.syswm.msg->msg.x11.event);
        break;
      case SDL_WINDOWEVENT: {
        HWND hwnd = HwndOf(e.window.windowID);
        if (!hwnd) return;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
            InputExposed(hwnd);
            break;
          case SDL_WINDOWEVENT_MOVED: {
            if (IsDraggingWindow()) break;  // our own moves, possibly stale
            RECT r;
            GetWindowRect(hwnd, &r);
            const int x = LogicalLength(e.window.data1), y = LogicalLength(e.window.data2);
            InputNativeBounds(hwnd, RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)});
            break;
          }
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            RECT r;
            GetWindowRect(hwnd, &r);
            InputNativeBounds(hwnd, RECT{r.left, r.top, r.left + LogicalLength(e.window.data1),
                                         r.top + LogicalLength(e.window.data2)});
            // SDL makes a new window surface after a resize, even one we asked
            // for: whatever was presented before is gone.
            InputExposed(hwnd);
            break;
          }
          case SDL_WINDOWEVENT_LEAVE:
            InputPointerLeft(hwnd);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            FocusGained(hwnd, e.window.windowID);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            FocusLost(hwnd);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            InputCloseRequest(hwnd);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!IsIconic(hwnd)) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
            break;
          default:
            break;
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        HWND hwnd = HwndOf(e.motion.windowID);
        const POINT pt = ScreenPoint(hwnd, e.motion.x, e.motion.y);
        InputMouseMove(DrawnPopupAt(pt) ? nullptr : hwnd, pt);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HWND hwnd = HwndOf(e.button.windowID);
        MouseButton b;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = MouseButton::Left; break;
          case SDL_BUTTON_RIGHT: b = MouseButton::Right; break;
          case SDL_BUTTON_MIDDLE: b = MouseButton::Middle; break;
          case SDL_BUTTON_X1: b = MouseButton::X1; break;
          case SDL_BUTTON_X2: b = MouseButton::X2; break;
          default: return;
        }
        const POINT pt = ScreenPoint(hwnd, e.button.x, e.button.y);
        InputMouseButton(DrawnPopupAt(pt) ? nullptr : hwnd, b, e.type == SDL_MOUSEBUTTONDOWN, pt,
                         EventTime(e.button.timestamp));
        break;
      }
      case SDL_MOUSEWHEEL: {
        HWND hwnd = HwndOf(e.wheel.windowID);
        // One notch is 120, as on Windows; finer devices give smaller deltas.
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        int delta = int(y * WHEEL_DELTA);
        if (delta == 0) return;
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        POINT p = ToLogical(POINT{gx, gy});
        if (SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
          // Drivers without a global pointer report it relative to the window.
          SDL_GetMouseState(&gx, &gy);
          p = ScreenPoint(hwnd, gx, gy);
        }
        InputWheel(DrawnPopupAt(p) ? nullptr : hwnd, delta, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        UINT vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        if (!vk) return;
        uint16_t scan = uint16_t(ScanCodeFromVirtualKey(vk));
        if (e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) scan = 0xE01C;
        InputKey(vk, scan, e.type == SDL_KEYDOWN, EventTime(e.key.timestamp));
        break;
      }
      case SDL_TEXTINPUT:
        InputText(FromUtf8(e.text.text));
        break;
      default:
        break;  // the wake-up event and everything else
    }
  }

  // An event's timestamp (SDL's milliseconds) on this backend's clock: as
  // long before now as SDL received it before now.
  uint64_t EventTime(Uint32 timestamp) {
    const uint64_t now = Now();
    const Uint32 age = SDL_GetTicks() - timestamp;
    return now > age ? now - age : 0;
  }

  Uint32 focusWindowId_ = 0;  // the last of our windows (not a pop-up) that had the focus
  std::vector<SDL_Window*> openMenus_;  // menus and drop-downs shown now
  int xiOpcode_ = -1;                   // the XInput extension's opcode (X11)
  POINT dragPointer_{-1, -1};  // the global pointer position a caption drag last moved to
  std::map<unsigned long, SDL_Window*> xwindows_;  // our X windows by id (X11)
  Uint32 wakeEvent_ = 0;
  bool x11_ = false;            // SDL's x11 driver: Wait polls the connection and wakeFd_
  bool wayland_ = false;        // SDL's native Wayland driver
  std::vector<MonitorInfo> monitors_;  // the last answer of Monitors
  std::atomic<bool> monitorsFresh_{false};  // no events were read since
  int wakeFd_ = -1;             // eventfd written by Wake from any thread
  Display* display_ = nullptr;  // SDL's X connection, from the first window
  std::thread::id thread_;
  std::chrono::steady_clock::time_point start_;
  std::map<int, SDL_Cursor*> cursors_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform::detail
