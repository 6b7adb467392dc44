#pragma once
// MControl: the base of every self-drawn control.
//
// Index
//   1. Construction, identity and the child tree
//   2. Geometry and state
//   3. Redraw requests and the cached rendering
//   4. Input entry points (routing down the tree)
//   5. Virtual hooks that concrete controls override
//   6. Fields
//
// A control paints only inside its window's paint cycle, into its own cache
// canvas that it then copies to the window's paint. It reports events
// to its parent with SendMessageW (notification codes in Notify.h) and asks
// to be redrawn through the parent's OnControlUpdate.

#include <atomic>
#include <vector>

#include "toolkit/core/Accessible.h"
#include "toolkit/core/MDC.h"
#include "toolkit/core/MObject.h"
#include "toolkit/core/Notify.h"
#include "toolkit/core/WeakRef.h"

namespace DUI {

class PaintManager;

class MControl : public MObject {
 public:
  // --- 1. Construction, identity and the child tree --------------------------
  MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int mouseResponse);
  ~MControl() override;

  const wchar_t* GetClassNameW() const override { return L"MControl"; }

  UINT GetControlID() const { return m_id; }
  MObject* GetParantObject() const { return m_parent; }
  void SetParent(MObject* parent) { m_parent = parent; }
  PaintManager* GetManager() const { return m_manager; }
  // Stores the manager and calls InitControl.
  void SetManager(PaintManager* manager);

  std::vector<MControl*>* GetControls() { return &m_controls; }
  std::vector<MControl*>* GetAreas() { return &m_areas; }
  // Depth first through controls (each child, then its subtree), then areas.
  MControl* GetControl(UINT id);
  // Appends an owned child to controls (kind 1) or areas (kind 0).
  void AddChild(MControl* child, UINT kind);
  int RemoveControl(MControl* control);
  void RemoveAllControl();
  MControl* GetHotChild() const { return m_hotChild; }
  // Ends when the control is destroyed (WeakRef).
  const Lifetime& GetLifetime() const { return m_lifetime; }

  // --- 2. Geometry and state -------------------------------------------------
  void SetRect(CRect rect);
  void SetRect(int x, int y, int width, int height);
  CRect GetRect() const { return m_rect; }
  void SetVisible(int visible);
  void SetVisible(int show, int update);
  int IsVisible() const { return m_visible; }
  int IsParentVisible() const;
  void SetEnabled(int enabled);
  int IsEnabled() const { return m_enabled; }

  void OnFocus(int focus) { SetControlFocus(focus); }
  int IsFocusControl() const;
  int IsFocused() const { return m_focused; }

  void AddMTimer();
  void SetRunTimer(int run) { m_runTimer = run; }
  int IsRunTimer() const { return m_runTimer; }
  void SetTabStop(int tabStop) { m_tabStop = tabStop; }
  int IsTabStop() const { return m_tabStop; }
  // The place among its siblings in the Tab order: a lower rank comes
  // first; siblings of one rank follow in reading order.
  void SetTabOrder(int rank) { m_tabOrder = rank; }
  int GetTabOrder() const { return m_tabOrder; }
  // Whether the keyboard may give this control the focus now: a tab stop,
  // visible and enabled, and every parent visible and enabled.
  bool CanTakeFocus() const;
  // Whether this control and every parent are visible and enabled.
  bool IsShownAndEnabled() const;
  // What a key does to a control that acts on a click: the left button
  // pressed and released in its middle through its own hooks, so that the
  // keyboard sends the notifications the mouse sends. Returns 1.
  int ClickByKeyboard();
  int ClickByKeyboardAt(CPoint pt);
  // Keyboard activation: Space or Enter without a modifier.
  static bool IsActivationKey(UINT vk, UINT modifiers) {
    return modifiers == 0 && (vk == VK_SPACE || vk == VK_RETURN);
  }
  // The moves of the arrow keys, -1 back (Left, Up), +1 on (Right, Down),
  // 0 for any other key or with a modifier held.
  static int ArrowStep(UINT vk, UINT modifiers);
  // The row a list key leads to from current (-1: none yet) among count
  // rows, page rows a page: Up, Down, Home, End, Page Up, Page Down;
  // -1 for any other key or with a modifier held.
  static int ListKeyTarget(UINT vk, UINT modifiers, int current, int count, int page);
  // The position a slider key leads to from position in 0..range: Right and
  // Up one step on, Left and Down one back, Page Up and Page Down a tenth
  // of the range (at least one step), Home and End the ends; -1 for any
  // other key or with a modifier held.
  static int SliderKeyTarget(UINT vk, UINT modifiers, int position, int range);
  // A slider from minimum over range to a reader: its value at position,
  // and the position a reader's value leads to (rounded, kept in range).
  static void SliderAccessibleValue(AccessibleValue& value, int position, int minimum, int range);
  static int SliderValuePosition(double value, int minimum, int range);
  // Sorts controls by rank, then in reading order: top to bottom by rows
  // (a control whose middle lies within the first one's height of a row
  // belongs to it), left to right within a row.
  static void SortTabOrder(std::vector<MControl*>& controls);
  void SetRresponse(int response) { m_mouseResponse = response; }
  int GetRresponse() const { return m_mouseResponse; }
  int GetDblClk() const { return m_dblClk; }
  void SetDblClk(int distinct) { m_dblClk = distinct; }
  int IsKeyDown() const { return m_keyDown; }
  int GetUpdate() const { return m_update.load(); }
  int IsPressedInside() const { return m_pressedInside; }
  int GetAnimation() const { return m_animation; }

  // Tooltips: the text shown the next time the mouse enters the control.
  void SetTooltip(const wchar_t* text);
  // Shows text at once through the window's tooltip, owned by this control.
  void SetTooltip(CString text, CRect rect);
  void ClearTooltip();
  CString GetTooltip() const;

  // Texts drawn cut. A control that draws a text with an ellipsis because it
  // does not fit (TextFit) notes it here while painting; the notes of one
  // paint replace those of the last. Hovering the control shows its own
  // tooltip followed by the full texts, and "orvane --inspect" marks it.
  void NoteTextFit(const CString& text, bool cut, CRect drawn);
  bool IsTextClipped() const { return !m_cutTexts.empty(); }
  std::vector<CString> GetClippedTexts() const;
  // What hovering shows: the own tooltip, then the cut texts (those drawn
  // under pt first, in the control's or the window's coordinates; all of
  // them when none is under it, or when pt is null).
  CString GetHoverTip(const CPoint* pt = nullptr) const;

  // "arrow", "wait", "cross", "sizewe", "sizens", "hand", "help"; any other
  // name leaves the cursor unchanged. Returns 0.
  int SetCursorEx(const wchar_t* name);
  HCURSOR GetCursor() const { return m_cursor; }

  // Notifies the parent: parent->OnBaseMessage(id, code, wParam, lParam).
  LRESULT SendMessageW(UINT code, WPARAM wParam, LPARAM lParam);
  // The same from any thread: the notification reaches the parent on the
  // window thread (PaintManager::NotifyParent), at once when called there.
  // Returns 1 when sent or queued.
  int PostNotify(UINT code, WPARAM wParam, LPARAM lParam);

  // --- 3. Redraw requests and the cached rendering ---------------------------
  void UpdateControl(int redraw, int force);
  void UpdateControl(CRect rect, int force, int redraw);
  void UpdateAControl(int a, int force);
  // Makes the cache canvas width x height (kept when the size is unchanged)
  // and marks it valid.
  void UpdateMemDC(HDC& dc, int width, int height);
  void UpdateAnimateDC(HDC& dc, int width, int height);
  HDC GetCacheDC() const { return m_cacheDC; }
  HDC GetAnimateDC() const { return m_animateDC; }
  CSize GetCacheSize() const { return m_cacheSize; }

  // Draws areas beneath, the control, then its interactive children.
  void Draw(HDC& dc, CRect clip);

  // --- 4. Input entry points -------------------------------------------------
  int OnMouseMove(UINT flags, CPoint pt);
  int OnLButtonDown(UINT flags, CPoint pt);
  int OnLButtonUp(UINT flags, CPoint pt);
  int OnLButtonDblClk(UINT flags, CPoint pt);
  int OnRButtonDown(UINT flags, CPoint pt);
  int OnRButtonUp(UINT flags, CPoint pt);
  int OnRButtonDblClk(UINT flags, CPoint pt);
  int OnScroll(int kind, UINT down, CPoint pt);
  int OnKeyDown(UINT vk, UINT repeat, UINT modifiers);
  int OnKeyUp(UINT, UINT, UINT) { return 0; }
  int OnTimer();

  // --- 5. Virtual hooks --------------------------------------------------------
  virtual void InitControl(PaintManager* manager);
  virtual int PtInRect(CPoint pt);
  virtual void DrawControl(HDC& dc, CRect clip) = 0;
  virtual int DrawSubControls(HDC& dc, CRect clip);
  // Draws the decoration children beneath the control (Draw's first step).
  // A scrolling panel draws them with its content instead.
  virtual void DrawAreas(HDC& dc, CRect clip);
  virtual int IsDraw(CPoint pt);
  virtual void SetUpdate(int valid, COLORREF colour = 0);
  virtual int SetControlFocus(int focus);
  virtual void InitUI(CRect rect);
  virtual int OnMousePointChange(CPoint& pt);
  virtual int OnCheckMouseResponse(UINT flags, CPoint pt);
  virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  virtual void SetControlRect(CRect rect);
  virtual void SetControlVisible(int visible);
  virtual void SetControlWndVisible(int visible);
  virtual void SetControlEnabled(int enabled);
  virtual int OnControlTimer();
  // Whether the control needs the window's multimedia timer now (it is
  // registered with AddMTimer and something of it moves). Registered
  // controls that do not say otherwise always do.
  virtual bool IsAnimating() const;
  virtual HDC GetControlDropBitmap();
  virtual int OnControlMouseMove(UINT flags, CPoint pt);
  virtual int OnControlSetCursor(UINT flags, CPoint pt);
  virtual int OnControlLButtonDown(UINT flags, CPoint pt);
  virtual int OnControlLButtonUp(UINT flags, CPoint pt);
  virtual int OnControlLButtonDblClk(UINT flags, CPoint pt);
  virtual int OnControlScroll(int kind, UINT down, CPoint pt);
  virtual int OnControlRButtonDown(UINT flags, CPoint pt);
  virtual int OnControlRButtonUp(UINT flags, CPoint pt);
  virtual int OnControlRButtonDblClk(UINT flags, CPoint pt);
  virtual int OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers);
  virtual void OnPositionChange();
  // Invalidates this control's rect in the window (the whole window when it
  // is layered); the argument is ignored.
  virtual void InvalidateRect(const RECT* rect, int erase);
  // The control's own state as "orvane --inspect" prints it ("checked",
  // "selected:N"); empty when it has none or the dump knows the class
  // itself (ControlTreeDump). Controls built on the core override it.
  virtual CString GetInspectState() { return CString(); }
  // The children Tab visits. Answers true when they are to be put in
  // reading order (SortTabOrder, the default: the interactive children), false
  // when a control gives them in an order of its own.
  virtual bool GetTabChildren(std::vector<MControl*>& out);

  // Accessibility (Accessible.h). The role a class exposes; None leaves the
  // control out of the accessible tree (its children go to its parent).
  virtual AccessibleRole GetAccessibleRole() { return AccessibleRole::None; }
  // A value between bounds (sliders, number fields); false when none.
  virtual bool GetAccessibleValue(AccessibleValue&) { return false; }
  // A reader sets the value: the control takes it (brought into its range)
  // as a drag or a typed entry would, with the same notifications, so the
  // program stores and sends it as it does a hand's change. False when the
  // control has no value to set or cannot take one now (hidden, disabled).
  virtual bool SetAccessibleValue(double) { return false; }
  // The items the control draws itself, exposed as its children.
  virtual void GetAccessibleItems(std::vector<AccessibleItem>&) {}
  // Whether the control is the selected one of its parent (the highlighted
  // line of a menu).
  virtual bool IsAccessibleSelected() { return false; }
  // What a click does: on the control (item < 0) or on one of its items,
  // through the control's own press and release at its centre, so it gives
  // exactly the notification a click gives. False when the control (or the
  // item) is hidden, disabled or absent.
  virtual bool DoAccessibleAction(int item);
  // The name the program gives a control that shows no text of its own (a
  // picture button, a colour swatch). The accessible name is the control's
  // text, else its tooltip, else this. overText makes it the name even
  // where the control shows a text: a text that does not tell the control
  // apart from its neighbours (two buttons both saying "Settings").
  void SetAccessibleName(CString name, bool overText = false) {
    m_accessibleName = std::move(name);
    m_givenNameFirst = overText;
  }
  const CString& GetGivenAccessibleName() const { return m_accessibleName; }
  bool IsGivenNameFirst() const { return m_givenNameFirst && !m_accessibleName.empty(); }
  // What a reader says when asked for more than the name (a help button's
  // explanation); empty when the class has nothing beyond its name.
  virtual CString GetAccessibleDescription() { return CString(); }
  // Leaves the control out of the accessible tree whatever its class says
  // (a part that its parent already exposes, such as a number field's
  // step buttons).
  void SetAccessibleHidden(bool hidden) { m_accessibleHidden = hidden; }
  bool IsAccessibleHidden() const { return m_accessibleHidden; }
  // A number of its own for each control of the process, never reused: the
  // accessible tree names objects by it.
  std::uint64_t GetAccessibleSerial() const { return m_serial; }

 protected:
  // Runs f on each child of v until f returns false; positions are checked
  // each step so a handler that removes a child cannot make the walk read
  // past the end. The child vectors belong to the window thread: no lock.
  template <typename F>
  static void ForEach(std::vector<MControl*>& v, F f) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!f(v[i])) break;
    }
  }
  void FreeCache();
  // The shared part of a button press: records whether the press is inside
  // and picks the child that takes it (nullptr when this control does).
  MControl* RoutePress(CPoint incoming, CPoint pt);
  // Moves the keyboard focus to this control.
  void TakeFocus();

  // --- 6. Fields ---------------------------------------------------------------
  MObject* m_parent = nullptr;
  PaintManager* m_manager = nullptr;
  UINT m_id = 0;
  CRect m_rect;
  int m_visible = 0;
  int m_enabled = 0;
  int m_dragSource = 0;
  int m_mouseResponse = 0;
  int m_tabStop = 0;
  int m_tabOrder = 0;
  int m_dblClk = 0;
  int m_pressedInside = 0;
  int m_keyDown = 0;
  int m_focused = 0;
  UINT m_accelKey = 0;
  UINT m_accelModifiers = 0;
  // The cache-valid flag (window thread, like the rest of the control).
  std::atomic<int> m_update{0};
  int m_animation = 0;
  int m_runTimer = 0;
  int m_imageColorManagement = 0;
  std::vector<MControl*> m_areas;
  std::vector<MControl*> m_controls;
  MControl* m_hotChild = nullptr;
  CSize m_cacheSize;
  HDC m_cacheDC = nullptr;
  CSize m_animateSize;
  HDC m_animateDC = nullptr;
  CString m_tooltip;
  struct CutText {
    CString text;
    CRect drawn;
  };
  std::vector<CutText> m_cutTexts;
  unsigned m_cutGeneration = 0;
  HCURSOR m_cursor = 0;
  int m_mouseOutside = 1;
  Lifetime m_lifetime;
  CString m_accessibleName;
  bool m_givenNameFirst = false;
  bool m_accessibleHidden = false;
  std::uint64_t m_serial = 0;
};

}  // namespace DUI
