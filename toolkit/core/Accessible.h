#pragma once
// Accessible: what a control tells assistive technology about itself: its
// role, name, states, value and the items it draws itself (a tab strip's
// tabs, a list's rows). Each control class says its own role next to its
// drawing code (MControl::GetAccessibleRole); the accessible tree
// (AccessibleTree) and "orvane --inspect" both read it from the same walk.
//
// The role values are those of the accessibility bus (AT-SPI), so the
// bridge passes them on unchanged.

#include <cstdint>
#include <vector>

#include "toolkit/core/CRect.h"
#include "toolkit/core/WinTypes.h"

namespace DUI {

enum class AccessibleRole : std::uint32_t {
  None = 0,  // not exposed: a layout container or a picture without a name
  CheckBox = 7,
  ComboBox = 11,
  Dialog = 16,
  Frame = 23,
  Image = 27,
  Label = 29,
  List = 31,
  ListItem = 32,
  Menu = 33,
  MenuItem = 35,
  PageTab = 37,
  PageTabList = 38,
  Panel = 39,
  PopupMenu = 41,
  ProgressBar = 42,
  PushButton = 43,
  RadioButton = 44,
  ScrollBar = 48,
  Separator = 50,
  Slider = 51,
  SpinButton = 52,
  Text = 61,
  ToggleButton = 62,
  ToolTip = 64,
  Window = 69,
};

// The role as "orvane --inspect" writes it ("push_button"; "-" for None).
const wchar_t* AccessibleRoleName(AccessibleRole role);

// A value a control holds between two bounds (sliders, number fields).
struct AccessibleValue {
  double current = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 1;
};

// One item a control draws itself: exposed as a child of the control.
struct AccessibleItem {
  AccessibleRole role = AccessibleRole::ListItem;
  CString name;
  CRect rect;  // in the control's own coordinates (those of GetRect)
  CRect target;  // where a click on it lands; empty: the middle of rect
  bool selected = false;
  bool shown = true;
};

}  // namespace DUI
