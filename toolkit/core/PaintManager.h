#pragma once
// PaintManager: the per-window engine of a dialog. It owns the window's
// top-level controls, routes mouse and keyboard messages to them with the
// hover, press, capture and focus state, turns redraw requests into
// invalidation, paints through an off-screen buffer, runs window timers and
// the multimedia timer of animated controls, keeps the image cache and the
// private fonts, and shows the tooltip.
//
// Index
//   1. Life: Init, DestroyData
//   2. Controls: factory, lookup, removal
//   3. Window state: colours, sizes, caption, capture, layered
//   4. Focus, hover and tooltip
//   5. Timers
//   6. Images and fonts
//   7. Messages and painting
//   8. Fields
//
// Threads. Controls, their rectangles, visibility and state belong to the
// window's thread: routing, painting, window timers and the multimedia
// timer's handlers all run there, and no lock is held while a handler runs
// (a modal loop opened from a handler keeps the window's ticks, tasks and
// input flowing). Other threads never touch a control: they post a task
// (PostTask) or a message. The multimedia timer's own thread only posts a
// tick (WM_QELTTICK, at most one in flight); GetControl from another thread
// finds nothing. The only locks are those of the cross-thread queues
// (notices and tasks), the timer records and the caches.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "toolkit/core/CMTimer.h"
#include "toolkit/core/FontFamily.h"
#include "toolkit/core/ImgResInfo.h"
#include "toolkit/core/MControl.h"

namespace DUI {

class MWindow;
class MDialog;
class TooltipWnd;
class TextEditor;

enum enumBackMode { BackModeNormal = 0, BackModeFrame = 1 };

// The private message that wakes the window thread to deliver notifications
// queued from other threads (PaintManager::NotifyParent).
constexpr UINT WM_QELTNOTIFY = WM_APP + 0x0513;
// The multimedia timer's tick, posted to the window thread, which runs the
// registered controls' timer handlers.
constexpr UINT WM_QELTTICK = WM_APP + 0x0515;

class PaintManager : public CMTimer {
 public:
  PaintManager();
  ~PaintManager() override;

  // --- 1. Life ---------------------------------------------------------------------
  void Init(HWND hwnd, MWindow* owner);
  void DestroyData();
  int IsInitialised() const { return m_initialised.load(); }

  // --- 2. Controls -------------------------------------------------------------------
  // Creates a control by class name (exact); null for a name the toolkit does
  // not build. kind 0 appends it to areas, 1 to controls.
  MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                          const wchar_t* title, int visible, int enabled);
  MControl* CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                       int visible, int enabled);
  MControl* CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                          int visible, int enabled);
  // Attaches a control built elsewhere (a program's own control class) as
  // the factory does: manager set, InitControl, appended and owned.
  MControl* AttachControl(MControl* control, UINT kind);
  // The control with this id (depth first), on the window thread only: from
  // any other thread it finds nothing (and says so in a debug build's
  // standard error), because controls belong to the window thread.
  MControl* GetControl(UINT id);
  int RemoveControl(MControl* control);
  void ClearAllControls();
  void ClearAreaControls();
  void ClearControls();
  std::vector<MControl*>* GetControls() { return &m_controls; }
  std::vector<MControl*>* GetAreas() { return &m_areas; }
  // Forgets every plain pointer to a control that is being destroyed.
  void ForgetControl(MControl* control);

  // --- 3. Window state -----------------------------------------------------------------
  // Background and border colours (COLORREF) used without a background
  // image; pure black is kept as 0x000001 so it stays opaque.
  void SetBackColor(COLORREF background, COLORREF border);
  COLORREF GetBackColor() const { return m_backColor; }
  COLORREF GetBorderColor() const { return m_borderColor; }
  int LoadBKImage(CString file);
  int LoadBKImage(UINT resourceId, CString type);
  void SetBackMode(enumBackMode mode, int frame);
  void SetCaptionRect(CRect rect) { m_captionRect = rect; }
  CRect GetCaptionRect() const { return m_captionRect; }
  void SetWindowMaxSize(int w, int h) { m_maxSize = CSize(w, h); }
  void GetWindowManSize(int& w, int& h) const { w = m_maxSize.cx; h = m_maxSize.cy; }
  // Also tells the window manager, once the window exists.
  void SetWindowMixSize(int w, int h);
  void GetWindowMinSize(int& w, int& h) const { w = m_minSize.cx; h = m_minSize.cy; }
  void SetLayeredWindow(int layered) { m_layered = layered; }
  int IsLayered() const { return m_layered.load(); }
  void EnableWndDrag(int enable) { m_wndDrag = enable; }
  void SetCapture();
  void ReleaseCapture();
  int IsCaptured() const { return m_captured; }
  HWND GetPaintWnd() const { return m_hwnd; }
  // What the window shows, premultiplied, as the window system holds it.
  platform::Bitmap CaptureWindowPixels() const;
  CRect GetClientRect() const;
  CRect GetWindowRect() const;
  CSize GetClientSize() const;
  void SetDefaultEnabledColor(COLORREF c) { m_disabledColor = c; }
  COLORREF GetDefaultEnabledColor() const { return m_disabledColor; }
  void SetScrollResID(UINT vertical, UINT horizontal) { m_scrollV = vertical; m_scrollH = horizontal; }
  UINT GetScrollVID() const { return m_scrollV; }
  UINT GetScrollHID() const { return m_scrollH; }
  MWindow* GetOwner() const { return m_owner; }
  MDialog* GetMDialog() const;
  int IsWindowActive() const { return m_active; }
  void SetCursor(HCURSOR cursor);
  LRESULT SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
  int PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam);

  // --- 4. Focus, hover and tooltip ------------------------------------------------------
  // The keyboard focus. SetFocusControl is the one place where the focused
  // control of the window changes: the old control gets SetControlFocus(0),
  // the new one SetControlFocus(1), and the focus ring is drawn again. A
  // focused control that is destroyed is seen as gone (WeakRef); one that is
  // hidden or disabled (or whose parent is) loses the focus
  // (CheckFocusControl).
  void SetFocusControl(MControl* control);
  MControl* GetFocusControl() const { return m_focus.Get(); }
  MControl* GetHoverControl() const { return m_hover; }
  // The Tab order now: every shown, enabled tab-stop control of the whole
  // tree, depth first, siblings in reading order (MControl::SortTabOrder).
  std::vector<MControl*> GetFocusOrder();
  // The next and previous control of the order after the focus (wrapping);
  // null when nothing takes the focus.
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();
  // Moves the focus by keyboard (Tab, Shift+Tab): shows the ring and keeps
  // the new control in view. 1 when the focus moved.
  int MoveFocus(bool forward);
  // Gives a control the focus as the keyboard does (with the ring).
  void SetKeyboardFocus(MControl* control);
  // Drops the focus when its control can no longer take it (hidden,
  // disabled, or a parent hidden or disabled). Controls call it when they
  // change.
  void CheckFocusControl();
  // The ring shows once the keyboard moved the focus; a mouse press hides
  // it (the pressed control still takes the focus), as desktops do.
  void ShowFocusRing(bool show);
  bool IsFocusRingShown() const { return m_focusRing; }
  // Where the ring is drawn (window coordinates), empty when none shows.
  CRect GetFocusRingRect();
  // The rectangle of a control in window coordinates (scrolled panels
  // above it taken into account), clipped to what its parents show.
  static CRect WindowRectOf(MControl* control, CRect* visible = nullptr);
  int IsPressInProgress() const { return m_pressInProgress; }
  void SetTooltip(const wchar_t* text, CRect rect);
  void ClearTooltip();
  UINT GetTooltipOwner() const { return m_tooltipOwner; }
  void SetTooltipOwner(UINT id) { m_tooltipOwner = id; }
  // The control whose tooltip shows. The tip lives while the pointer stays
  // on it: a move that does not reach it (ConfirmTooltip), hiding it or
  // changing whether it is enabled clears the tip.
  void SetTooltipControl(MControl* control);
  // Clears the tip when its control (or a parent) is hidden, or was enabled
  // or disabled since the tip came up. Controls call it when they change.
  void CheckTooltipControl();
  MControl* GetTooltipControl() const { return m_tooltipControl; }
  void ConfirmTooltip(MControl* control) {
    if (control == m_tooltipControl) m_tooltipSeen = true;
  }
  TooltipWnd* GetToolTipWnd() const { return m_tooltip.get(); }
  CString GetTooltipText() const;
  // The text editor open in this window, which sees every message first
  // (TextEditor.h); null when none is open.
  void SetOpenEditor(TextEditor* editor) { m_editor = editor; }
  TextEditor* GetOpenEditor() const { return m_editor; }

  // --- 5. Timers -------------------------------------------------------------------------
  // Window timers of controls; system ids are drawn from a counter that
  // starts at 4096, so the first is 17, and wraps within 0..239.
  int SetTimer(MControl* control, UINT key, UINT elapse);
  int KillTimer(MControl* control, UINT key);
  void KillTimer(MControl* control);
  void ClearTimers();
  // The system id of a control's timer, 0 when none (tests and diagnostics).
  UINT GetTimerSystemId(MControl* control, UINT key);
  // While the window is hidden its control timers and multimedia timer are
  // stopped (they keep their records and periods) and start again when it
  // is shown, so a hidden window costs no wake-ups.
  void SuspendTimers(int suspend);
  int AreTimersSuspended() const { return m_timersSuspended; }
  UINT SetMTimer(UINT interval);
  void KillMTimer(UINT id);
  void KillMTimer();
  int AddMTimer(MControl* control);
  int DeleteTimer(MControl* control);
  // Whether any control registered with AddMTimer animates now: a window
  // runs its multimedia timer only while one does.
  bool AnyTimerClientAnimating();
  // The timer thread's tick: posts WM_QELTTICK unless one is in flight.
  void OnMTimer(UINT id) override;
  // Runs the timer handlers of the registered controls that are shown
  // (window thread; WM_QELTTICK). Returns how many ran.
  int RunTimerClients();
  void OnTimer(UINT id);

  // Notifications from other threads. A control's parent is only ever
  // called on the window thread: there NotifyParent sends at once (after
  // any notices still queued, so their order holds); from another thread
  // (a step of the multimedia timer) it queues the notice and wakes the
  // window with WM_QELTNOTIFY. A queued notice of a control destroyed
  // before delivery is dropped. Returns 1 when sent or queued.
  int NotifyParent(MControl* control, UINT code, WPARAM wParam, LPARAM lParam);
  // Delivers the queued notices in order (window thread); returns how many.
  int DeliverPendingNotices();
  int GetPendingNoticeCount();
  // True on the window's thread, and before the window exists (while a
  // dialog is being built nothing else can reach its controls).
  bool IsWindowThread() const;
  // Runs task on the window thread, after the notices queued before it, and
  // returns at once (1 when queued, 0 when the window is not up). A task
  // still queued when the window goes is dropped unrun.
  int PostTask(std::function<void()> task);
  // Called on the window thread right after each frame went to the window
  // system, before the pause that caps the repaint rate.
  void SetPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }

  // --- 6. Images and fonts -----------------------------------------------------------------
  const ImgResInfo* AddImgResInfo(const wchar_t* file, int count);
  const ImgResInfo* AddImgResInfo(UINT id, CString type, int count, int fromProgram = 1);
  void ClearImgResInfo();
  FontFamily* AddTempFont(const wchar_t* name, const wchar_t* file);
  FontFamily* AddTempFont(const wchar_t* name, UINT resourceId);
  int AddGDITempFont(UINT resourceId, CString type);
  FontFamily* FindTempFont(const wchar_t* name);
  void ClearTempFont();

  // --- 7. Messages and painting --------------------------------------------------------------
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  int PreTranslateMessage(MSG* msg);
  LRESULT OnControlUpdate(CRect rect, int redraw, MControl* control);
  void Invalidate();
  void InvalidateRect(CRect rect, int erase);
  // The modifier code of the keys held now: Alt 18, Ctrl 17, Shift 16, OR-ed.
  static UINT GetModifierCode();

  int OnMouseMove(UINT flags, CPoint pt);
  int OnMouseLeave();
  int OnLButtonDown(UINT flags, CPoint pt);
  int OnLButtonUp(UINT flags, CPoint pt);
  int OnLButtonDblClk(UINT flags, CPoint pt);
  int OnRButtonDown(UINT flags, CPoint pt);
  int OnRButtonUp(UINT flags, CPoint pt);
  int OnMouseWheel(UINT flags, int delta, CPoint screenPt);
  int OnNcActivate(int active);
  int OnKeyDown(UINT vk, LPARAM lParam);
  int OnGetMinMaxInfo(MINMAXINFO* info);
  // The window's answer to WM_NCHITTEST (screen point): HTCLIENT where a
  // control takes a press; elsewhere the edges (HTLEFT ... HTBOTTOMRIGHT, a
  // band of kResizeBorder pixels, not while maximised) and then, with window
  // drag on, the caption rect (HTCAPTION).
  LRESULT OnNcHitTest(CPoint screenPt);
  // Whether a top-level control takes a press at this client point: shown,
  // with mouse response, containing it and accepting it.
  bool TakesPressAt(CPoint pt);
  static constexpr int kResizeBorder = 6;
  void OnPaint();
  // Paints the rectangle as a paint cycle does (steps 2 to 5), without
  // presenting, into a bitmap of the physical pixels it touches (the whole
  // client after a change of size or scale, and for layered windows); at is
  // the client pixel of the bitmap's top-left. Empty when nothing is drawn.
  platform::Bitmap PaintInto(CRect area, POINT& at);
  // Counts paint cycles: controls tell the texts of one paint from older ones.
  unsigned GetPaintGeneration() const { return m_paintGeneration; }
  // The topmost shown control under pt that drew a text cut (its full text
  // is the tooltip), or null.
  MControl* CutTextAt(CPoint pt);

 private:
  int RouteMouseMove(UINT flags, CPoint pt);
  // The control a move at pt makes the hover control: the last shown
  // top-level control with mouse response that contains it.
  MControl* TopControlAt(CPoint pt);
  // The shared part of a press: the hover control under the point, focus,
  // the press itself and capture. True when a control took the press.
  bool PressHover(UINT flags, CPoint pt, bool right);
  void DrawBackImage(HDC dc, CRect client);
  // Composes the bitmap over the opaque background colour (a layered
  // window where the display cannot blend windows).
  void FillTransparentWithBackground(platform::Bitmap& bmp) const;
  void DrawControl(HDC dc, CRect clip);
  void DrawFocusRing(HDC dc, CRect clip);
  // Invalidates the ring's old place and its new one.
  void UpdateFocusRing();
  MControl* MakeControl(const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title,
                        int visible, int enabled);

  // Runs the posted tasks in order (window thread, WM_QELTNOTIFY only).
  int RunPendingTasks();

  struct PendingNotice {
    MControl* control = nullptr;  // null once the control is destroyed
    UINT code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };

  struct TimerRecord {
    HWND hwnd = nullptr;
    UINT key = 0;
    UINT systemId = 0;
    int killed = 0;
    MControl* control = nullptr;
    UINT elapse = 0;
  };

  // --- 8. Fields ---------------------------------------------------------------------------------
  MWindow* m_owner = nullptr;
  std::atomic<int> m_initialised{0};
  unsigned m_paintGeneration = 1;
  HWND m_hwnd = nullptr;
  // The client's physical size and pixel scale at the last paint: a window
  // shown at another size or scale is drawn whole.
  CSize m_paintedSize;
  float m_paintedScale = 0;
  COLORREF m_backColor = 0x0C0B0A;
  COLORREF m_borderColor = 0x1950FF;
  CRect m_captionRect;
  CSize m_maxSize;
  CSize m_minSize;
  std::atomic<int> m_layered{0};
  std::unique_ptr<Image> m_bkImage;
  int m_bkWidth = 0;
  int m_bkHeight = 0;
  enumBackMode m_backMode = BackModeNormal;
  int m_backFrame = 4;
  CString m_fontName = L"Open Sans Semibold";
  UINT m_nextTimerId = 4096;
  UINT m_mtimerId = 0;
  int m_active = 0;
  int m_tracking = 0;
  int m_pressInProgress = 0;
  int m_dblClkSeen = 0;
  int m_rightPress = 0;
  int m_captured = 0;
  int m_wndDrag = 1;
  UINT m_scrollV = 0;
  UINT m_scrollH = 0;
  COLORREF m_disabledColor = 0x808080;
  MControl* m_hover = nullptr;
  WeakRef<MControl> m_focus;
  bool m_focusRing = false;
  CRect m_ringDrawn;  // where the ring was last asked to be drawn
  UINT m_tooltipOwner = 0;
  MControl* m_tooltipControl = nullptr;
  int m_tooltipEnabled = 1;   // whether that control was enabled when its tip came up
  bool m_tooltipSeen = false;  // the current move reached that control
  std::unique_ptr<TooltipWnd> m_tooltip;
  TextEditor* m_editor = nullptr;
  std::atomic<std::thread::id> m_thread{};  // the window's thread, from Init
  std::atomic<bool> m_tickPosted{false};    // a WM_QELTTICK is in the queue
  int m_timersSuspended = 0;
  std::vector<MControl*> m_areas;
  std::vector<MControl*> m_controls;
  std::vector<MControl*> m_clients;  // window thread only
  std::vector<TimerRecord> m_timers;
  std::recursive_mutex m_timerLock;
  std::deque<PendingNotice> m_notices;
  std::deque<std::function<void()>> m_tasks;  // under m_noticeLock
  std::function<void()> m_presentHook;  // window thread only
  std::mutex m_noticeLock;
  std::map<CString, std::unique_ptr<ImgResInfo>> m_imagesByFile;
  std::map<std::pair<UINT, CString>, std::unique_ptr<ImgResInfo>> m_imagesByProgramRes;
  std::map<std::pair<UINT, CString>, std::unique_ptr<ImgResInfo>> m_imagesByToolkitRes;
  std::mutex m_imageLock;
  std::map<CString, std::unique_ptr<FontFamily>> m_fonts;
  std::mutex m_fontLock;
};

}  // namespace DUI
