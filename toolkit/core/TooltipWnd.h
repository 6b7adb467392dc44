#pragma once
// TooltipWnd: the small borderless popup that shows a text beside a screen
// point, drawn by the toolkit itself. It never takes the activation; lines
// break at the text's own line breaks and wrap at the style's width. Two
// styles: the window's tooltip (light, below and right of the pointer) and
// the help button's bubble (a dark card with an accent edge, at the point).

#include "toolkit/core/MWindow.h"

namespace DUI {

class TooltipWnd : public MWindow {
 public:
  enum class Style { Tip, Bubble };

  explicit TooltipWnd(Style style = Style::Tip);
  ~TooltipWnd() override;

  const wchar_t* GetWindowClassName() const override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  bool CreateTip(HWND owner);
  // Sets the text and shows it without activating: a tip below and right of
  // the point, a bubble with its top-left corner at it.
  void ShowTip(const CString& text, CPoint screenPt);
  void Hide();
  bool IsShown() const { return m_shown; }
  const CString& GetText() const { return m_text; }
  Style GetStyle() const { return m_style; }
  // The width at which the text wraps.
  int GetMaxWidth() const;
  // Hides every tip of the process (window thread). Only one tip shows at a
  // time: showing one hides the others.
  static void HideAllTips();
  static int CountShownTips();
  // The text of a tip on screen; empty when none shows.
  static CString ShownTipText();

  static constexpr int kMaxWidth = 256;         // tip
  static constexpr int kBubbleMaxWidth = 300;   // bubble
  static constexpr COLORREF kBackColor = 0xF5F5F5;

 private:
  void Paint();

  Style m_style;
  CString m_text;
  bool m_shown = false;
};

}  // namespace DUI
