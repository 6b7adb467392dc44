/*
 * Builds the inspection dump. Collect walks a paint manager's controls, then its areas, depth
 * first through Walk. Each control gets an entry with its id path, its screen rectangle in
 * physical pixels, its visibility flags, state, text, tooltip and accessible role and name.
 * FormatLine and Format turn the entries into text under a window line. PostDump queues Format on
 * the dialog's paint-manager task queue, so other threads can ask for a dump. State and text come
 * from the control's own inspect state when it has one, otherwise from dynamic_cast checks against
 * known control classes.
 */
#include "toolkit/core/ControlTreeDump.h"

// Index
//   1. Class names, state and text of one control
//   2. The walk through the tree
//   3. Lines
//   4. The window-thread hop

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/Text.h"
#include "platform/window/Window.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/CComboBoxList.h"
#include "toolkit/core/DListBox.h"
#include "toolkit/core/MButton2.h"
#include "toolkit/core/MButton3.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MComboBox2.h"
#include "toolkit/core/MControl.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/CScrollHorizontal.h"
#include "toolkit/core/CScrollVertical.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/NumberEdit.h"
#include "toolkit/core/TooltipWnd.h"

namespace DUI {

namespace {

// --- 1. Class names, state and text --------------------------------------------------------

CString Demangled(const char* mangled) {
  // __cxa_demangle returns a malloc'd buffer, so the unique_ptr frees it with std::free; a null
  // result is never used.
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // If demangling fails, the raw mangled name is used as it is.
  std::string text = (status == 0 && name != nullptr) ? std::string(name.get()) : std::string(mangled);
  constexpr std::string_view kToolkit = "DUI::";
  // Only a leading "DUI::" is removed: "DUI::MPanel" becomes "MPanel", and names nested further
  // inside keep their prefix.
  if (text.compare(0, kToolkit.size(), kToolkit) == 0) text.erase(0, kToolkit.size());
  return platform::FromUtf8(text);
}

// Selected(3) gives "selected:3", and no selection gives "selected:-1".
CString Selected(int index) { return L"selected:" + std::to_wstring(index); }
CString Checked(int check) { return check ? L"checked" : L"unchecked"; }

// --- 2. The walk ------------------------------------------------------------------------------

struct Walk {
  std::vector<ControlTreeEntry>& out;
  CPoint clientOrigin;  // the window's client origin on the screen
  // When false, className and registeredName stay empty and no demangling is done.
  bool classNames = true;

  // shift: what the scrolled panels above add to the control's rectangle.
  void Visit(MControl* control, int depth, const CString& parentPath, CPoint shift, bool parentShown,
             bool area) {
    if (control == nullptr) return;
    ControlTreeEntry e;
    e.depth = depth;
    e.id = control->GetControlID();
    // Ids are joined from the top down: control 41 inside 40 gets "40/41".
    e.path = parentPath.empty() ? std::to_wstring(e.id) : parentPath + L"/" + std::to_wstring(e.id);
    if (classNames) {
      e.className = ControlTreeDump::ClassNameOf(*control);
      // Many classes keep the base's "MControl"; only a name of their own
      // says something the C++ class does not.
      if (const wchar_t* name = control->GetClassNameW();
          name != nullptr && e.className != name && CString(name) != L"MControl") {
        e.registeredName = name;
      }
    }
    e.area = area;
    e.screen = control->GetRect();
    // The local rectangle is moved by the scroll shifts collected so far and by the client origin,
    // in logical units, before the conversion to physical pixels.
    e.screen.OffsetRect(shift.x + clientOrigin.x, shift.y + clientOrigin.y);
    // On the screen: in the physical pixels a pointer is moved by.
    e.screen = CRect(platform::ToPhysical(RECT(e.screen)));
    e.visible = control->IsVisible() ? 1 : 0;
    // A control counts as shown only if it and every ancestor are visible, so a hidden panel makes
    // its whole subtree shown=0.
    e.shown = (parentShown && e.visible) ? 1 : 0;
    e.enabled = control->IsEnabled() ? 1 : 0;
    e.state = ControlTreeDump::StateOf(*control);
    e.text = ControlTreeDump::TextOf(*control);
    e.clipped = control->IsTextClipped() ? 1 : 0;
    e.focused = control->IsFocusControl();
    e.tip = control->GetHoverTip();
    // A control hidden from accessibility is recorded with role None.
    e.role = control->IsAccessibleHidden() ? AccessibleRole::None : control->GetAccessibleRole();
    e.name = ControlTreeDump::AccessibleNameOf(*control, e.role);
    e.control = control;
    e.local = control->GetRect();
    // The shift stays logical; unlike screen, it is not converted to physical pixels.
    e.shift = CPoint(shift.x + clientOrigin.x, shift.y + clientOrigin.y);
    // These are read before e is moved into the vector and becomes unusable.
    const bool shown = e.shown != 0;
    const CString path = e.path;
    out.push_back(std::move(e));

    auto* panel = dynamic_cast<MPanel*>(control);
    const CPoint offset = panel != nullptr ? panel->GetScrollOffset() : CPoint(0, 0);
    // Content coordinates are moved by the panel's scroll offset: a panel scrolled down 30 puts a
    // child at y=100 at 70.
    const CPoint contentShift(shift.x - offset.x, shift.y - offset.y);
    {
      for (MControl* child : *control->GetControls()) {
        // A panel's own bars live in window coordinates, beside the content.
        const bool ownBar = panel != nullptr && child != nullptr &&
                            (child == static_cast<MControl*>(panel->GetScrollVertical()) ||
                             child == static_cast<MControl*>(panel->GetScrollHorizontal()));
        // The panel's own scroll bars keep the panel's shift, not the scrolled one.
        Visit(child, depth + 1, path, ownBar ? shift : contentShift, shown, false);
      }
    }
    // Areas come after all the controls, flagged as areas and shifted as content.
    for (MControl* child : *control->GetAreas()) Visit(child, depth + 1, path, contentShift, shown, true);
  }
};

// Appends " key=value", the format every number field of a line uses.
void AppendNumber(CString& line, const wchar_t* key, long long value) {
  line += L' ';
  line += key;
  line += L'=';
  line += std::to_wstring(value);
}

}  // namespace

CString ControlTreeDump::ClassNameOf(const MControl& control) { return Demangled(typeid(control).name()); }

CString ControlTreeDump::StateOf(MControl& control) {
  // A state the control reports itself wins over every class check below.
  if (CString own = control.GetInspectState(); !own.empty()) return own;
  // The most derived kinds first: a radio button is a check button.
  if (auto* c = dynamic_cast<CCheckButton*>(&control)) return Checked(c->GetCheck());
  if (auto* c = dynamic_cast<MButton2*>(&control)) return Checked(c->GetCheck());
  if (auto* c = dynamic_cast<MButton3*>(&control)) return Checked(c->GetCheck());
  if (auto* c = dynamic_cast<MComboBox2*>(&control)) return Checked(c->GetCheck());
  // List-like controls report their selected index instead of a check.
  if (auto* c = dynamic_cast<DListBox*>(&control)) return Selected(c->GetCurSel());
  if (auto* c = dynamic_cast<MComboBox*>(&control)) return Selected(c->GetCurSel());
  if (auto* c = dynamic_cast<CComboBoxList*>(&control)) return Selected(c->GetSelectedIndex());
  if (auto* c = dynamic_cast<MTabCtrl*>(&control)) return Selected(c->GetSelectItem());
  return CString();
}

CString ControlTreeDump::TextOf(MControl& control) {
  // Edit text is checked first; any other MControlFont reports its title, and all remaining
  // controls report empty text.
  if (auto* e = dynamic_cast<MEdit*>(&control)) return e->GetEditText();
  if (auto* e = dynamic_cast<NumberEdit*>(&control)) return e->GetEditText();
  if (auto* f = dynamic_cast<MControlFont*>(&control)) return f->GetControlTitle();
  return CString();
}

CString ControlTreeDump::AccessibleNameOf(MControl& control, AccessibleRole role) {
  const CString text = TextOf(control);
  const CString tip = control.GetTooltip();
  const CString& given = control.GetGivenAccessibleName();
  // A name given over the text is returned even when it is empty.
  if (control.IsGivenNameFirst()) return given;
  switch (role) {
    case AccessibleRole::ComboBox:
    case AccessibleRole::Text:
    case AccessibleRole::SpinButton:
    case AccessibleRole::Slider:
    case AccessibleRole::ScrollBar:
    case AccessibleRole::ProgressBar:
    case AccessibleRole::List:
    case AccessibleRole::PageTabList:
      // Value controls prefer the given name, then the tooltip, and fall back to the text, which
      // holds their value.
      if (!given.empty()) return given;
      return !tip.empty() ? tip : text;
    default:
      // All other roles prefer the visible text, then the tooltip, then the given name.
      if (!text.empty()) return text;
      return !tip.empty() ? tip : given;
  }
}

std::vector<ControlTreeEntry> ControlTreeDump::Collect(MDialog& dialog, bool classNames) {
  return Collect(dialog, *dialog.GetPaintManager(), classNames);
}

std::vector<ControlTreeEntry> ControlTreeDump::Collect(MWindow& window, PaintManager& manager, bool classNames) {
  std::vector<ControlTreeEntry> entries;
  POINT origin{0, 0};
  // Without a window handle the origin stays (0,0), so rectangles stay in client coordinates.
  if (window.GetSafeHwnd() != nullptr) window.ClientToScreen(&origin);
  Walk walk{entries, CPoint(origin.x, origin.y), classNames};
  // Top-level controls start at depth 0 with an empty path and count as shown under their parent;
  // the manager's areas follow them.
  for (MControl* control : *manager.GetControls()) walk.Visit(control, 0, CString(), CPoint(0, 0), true, false);
  for (MControl* control : *manager.GetAreas()) walk.Visit(control, 0, CString(), CPoint(0, 0), true, true);
  return entries;
}

// --- 3. Lines ----------------------------------------------------------------------------------

CString ControlTreeDump::Quote(const CString& text) {
  CString quoted = L"\"";
  for (wchar_t c : text) {
    switch (c) {
      case L'"': quoted += L"\\\""; break;
      case L'\\': quoted += L"\\\\"; break;
      case L'\n': quoted += L"\\n"; break;
      case L'\t': quoted += L"\\t"; break;
      default:
        // Control characters other than newline and tab become \xNN: 0x1B becomes "\x1B", and the
        // 8-character buffer holds its four characters and the terminator.
        if (c < 0x20 || c == 0x7F) {
          wchar_t hex[8];
          std::swprintf(hex, 8, L"\\x%02X", unsigned(c));
          quoted += hex;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + L"\"";
}

CString ControlTreeDump::FormatLine(const ControlTreeEntry& e) {
  // The line starts with two spaces of indent for each depth level.
  CString line(size_t(e.depth) * 2, L' ');
  line += L"id=" + std::to_wstring(e.id);
  line += L" class=" + e.className;
  if (!e.registeredName.empty()) line += L" name=" + e.registeredName;
  if (e.area) line += L" area=1";
  line += L" path=" + e.path;
  line += L" pos=" + std::to_wstring(e.screen.left) + L"," + std::to_wstring(e.screen.top);
  line += L" size=" + std::to_wstring(e.screen.Width()) + L"x" + std::to_wstring(e.screen.Height());
  AppendNumber(line, L"visible", e.visible);
  AppendNumber(line, L"shown", e.shown);
  AppendNumber(line, L"enabled", e.enabled);
  if (e.clipped) AppendNumber(line, L"clipped", 1);
  if (e.focused) line += L" focused";
  // An empty state is printed as "-", so the field is always present.
  line += L" state=" + (e.state.empty() ? CString(L"-") : e.state);
  if (!e.tip.empty()) line += L" tip=" + Quote(e.tip);
  line += L" text=" + Quote(e.text);
  line += L" role=";
  line += AccessibleRoleName(e.role);
  line += L" name=" + Quote(e.name);
  return line;
}

CString ControlTreeDump::Format(MDialog& dialog) {
  const std::vector<ControlTreeEntry> entries = Collect(dialog);
  // Without a handle the window rectangle is all zero and the line still prints.
  const CRect window(platform::ToPhysical(dialog.GetSafeHwnd() != nullptr ? RECT(dialog.GetWindowRect()) : RECT{}));
  CString text = L"window class=" + Demangled(typeid(dialog).name());
  text += L" title=" + Quote(dialog.GetSafeHwnd() != nullptr ? dialog.GetWindowTextW() : CString());
  text += L" pos=" + std::to_wstring(window.left) + L"," + std::to_wstring(window.top);
  text += L" size=" + std::to_wstring(window.Width()) + L"x" + std::to_wstring(window.Height());
  AppendNumber(text, L"visible", dialog.GetSafeHwnd() != nullptr ? dialog.IsWindowVisible() : 0);
  AppendNumber(text, L"enabled", dialog.GetSafeHwnd() != nullptr ? dialog.IsWindowEnabled() : 0);
  // The count covers every entry, including nested controls and areas.
  AppendNumber(text, L"controls", static_cast<long long>(entries.size()));
  // The tips on screen (of any window of the program), when there are any.
  if (const int tips = TooltipWnd::CountShownTips(); tips > 0) {
    AppendNumber(text, L"tooltips", tips);
    text += L" tooltip=" + Quote(TooltipWnd::ShownTipText());
  }
  // Positions and sizes are physical pixels; a control's own geometry in its
  // state (a tab's place) is logical, this many physical pixels each (said
  // only when it is not 1).
  if (platform::GetPixelScale() != 1.0f) {
    wchar_t scale[32];
    std::swprintf(scale, 32, L" scale=%g", double(platform::GetPixelScale()));
    text += scale;
  }
  text += L'\n';
  for (const ControlTreeEntry& e : entries) text += FormatLine(e) + L'\n';
  return text;
}

// --- 4. The window-thread hop --------------------------------------------------------------

int ControlTreeDump::PostDump(MDialog& dialog, std::function<void(CString)> done) {
  // When no callback is given or there is no window, nothing is queued and done is never called.
  if (!done || dialog.GetSafeHwnd() == nullptr) return 0;
  MDialog* target = &dialog;
  // The task lives in the dialog's own queue, which goes with the dialog, so
  // it never runs on a dialog that is gone.
  return dialog.GetPaintManager()->PostTask([target, done = std::move(done)] { done(Format(*target)); });
}

}  // namespace DUI
