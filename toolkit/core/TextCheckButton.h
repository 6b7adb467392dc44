#pragma once
// TextCheckButton: a push button with the MButton behaviour; the program builds none, so it
// adds nothing of its own.

#include "toolkit/core/MButton.h"

namespace DUI {

class TextCheckButton : public MButton {
 public:
  // Accessible role, next to the drawing code that makes it look like one.
  AccessibleRole GetAccessibleRole() override { return AccessibleRole::CheckBox; }
  TextCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
};

}  // namespace DUI
