#pragma once
// CHelpButton: a small picture (one frame) that explains something. While
// the pointer is over it, its title is shown in a bubble 20 pixels right of
// its top-left corner; the bubble hides when the pointer leaves, the window
// loses activation or the button is hidden or disabled. It sends nothing.

#include <memory>

#include "toolkit/core/MControlFont.h"
#include "toolkit/core/TooltipWnd.h"

namespace DUI {

class CHelpButton : public MControlFont {
 public:
  // Accessible role, next to the drawing code that makes it look like one.
  AccessibleRole GetAccessibleRole() override { return AccessibleRole::PushButton; }
  // The explanation is what a reader gives on request, not the name: the
  // program names the button (SetAccessibleName with overText); without a
  // name the explanation stays the name, so nothing is left unsaid.
  CString GetAccessibleDescription() override { return IsGivenNameFirst() ? m_title : CString(); }
  CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
  ~CHelpButton() override;

  // The bubble, once it has been shown (null before).
  const TooltipWnd* GetBubble() const { return m_bubble.get(); }
  bool IsBubbleShown() const { return m_bubble && m_bubble->IsShown(); }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  void SetControlTitle(const wchar_t* title) override;

 private:
  void ShowBubble();
  void HideBubble();

  std::unique_ptr<TooltipWnd> m_bubble;  // the bubble style
};

}  // namespace DUI
