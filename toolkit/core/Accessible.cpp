/*
 * Maps each AccessibleRole to the lower-case name the inspection output writes, with None written
 * as a dash.
 */
#include "toolkit/core/Accessible.h"

namespace DUI {

const wchar_t* AccessibleRoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::None: return L"-";
    case AccessibleRole::CheckBox: return L"check_box";
    case AccessibleRole::ComboBox: return L"combo_box";
    case AccessibleRole::Dialog: return L"dialog";
    case AccessibleRole::Frame: return L"frame";
    case AccessibleRole::Image: return L"image";
    case AccessibleRole::Label: return L"label";
    case AccessibleRole::List: return L"list";
    case AccessibleRole::ListItem: return L"list_item";
    case AccessibleRole::Menu: return L"menu";
    case AccessibleRole::MenuItem: return L"menu_item";
    case AccessibleRole::PageTab: return L"page_tab";
    case AccessibleRole::PageTabList: return L"page_tab_list";
    case AccessibleRole::Panel: return L"panel";
    case AccessibleRole::PopupMenu: return L"popup_menu";
    case AccessibleRole::ProgressBar: return L"progress_bar";
    case AccessibleRole::PushButton: return L"push_button";
    case AccessibleRole::RadioButton: return L"radio_button";
    case AccessibleRole::ScrollBar: return L"scroll_bar";
    case AccessibleRole::Separator: return L"separator";
    case AccessibleRole::Slider: return L"slider";
    case AccessibleRole::SpinButton: return L"spin_button";
    case AccessibleRole::Text: return L"text";
    case AccessibleRole::ToggleButton: return L"toggle_button";
    case AccessibleRole::ToolTip: return L"tool_tip";
    case AccessibleRole::Window: return L"window";
  }
  // A role made from a number that matches no enumerator falls out of the switch and is written as
  // a dash, the same as None. A role added to the enum without a case here comes out as a dash as
  // well.
  return L"-";
}

}  // namespace DUI
