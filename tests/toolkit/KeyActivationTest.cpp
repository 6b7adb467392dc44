// The keys each kind of control takes when it has the focus: Space and
// Enter click buttons and toggle boxes, the arrows move through radio
// groups and tab strips. A control only hovered takes none of them.

#include <functional>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/Text.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/CImageButton.h"
#include "toolkit/core/CRadioButton.h"
#include "toolkit/core/CSwitchButton.h"
#include "toolkit/core/CTextButton.h"
#include "toolkit/core/MButton.h"
#include "toolkit/core/MButton2.h"
#include "toolkit/core/MButton3.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/LightSlider.h"

namespace toolkit_test {
namespace {

class KeyActivationTest : public ToolkitTest {
 protected:
  template <typename T>
  static T* Add(RecordingDialog& dlg, const wchar_t* cls, UINT id, CRect rect) {
    auto* c = dynamic_cast<T*>(dlg.CreateControl(cls, id, rect, L"x", 1, 1));
    EXPECT_NE(c, nullptr) << platform::ToUtf8(cls);
    return c;
  }
  static void Press(RecordingDialog& dlg, UINT vk, std::vector<UINT> held = {}) {
    for (UINT h : held) Key(dlg, h, true);
    Key(dlg, vk, true);
    Key(dlg, vk, false);
    for (UINT h : held) Key(dlg, h, false);
  }
  static std::vector<UINT> Codes(const RecordingDialog& dlg, UINT id) {
    std::vector<UINT> codes;
    for (const Notice& n : dlg.notices) {
      if (n.id == id) codes.push_back(n.code);
    }
    return codes;
  }
};

// Every kind of button: Space and Enter send what a click sends, the
// toggles flip, and nothing happens to a button that is only hovered or
// disabled, or with a modifier held.
TEST_F(KeyActivationTest, SpaceAndEnterClickEveryKindOfButton) {
  const struct Kind {
    const wchar_t* cls;
    std::vector<UINT> click;  // the codes one click sends
  } kinds[] = {
      {L"MButton", {CN_PRESS, CN_CLICK}},     {L"CImageButton", {CN_PRESS, CN_CLICK}},
      {L"CTextButton", {CN_PRESS, CN_CLICK}}, {L"CIconButton", {CN_PRESS, CN_CLICK}},
      {L"MButton2", {CN_PRESS, CN_CLICK}},    {L"MButton3", {CN_PRESS, CN_CLICK}},
      {L"CSwitchButton", {CN_PRESS, CN_CLICK}},  {L"CColorButton", {CN_PRESS, CN_CLICK}},
  };
  for (const Kind& k : kinds) {
    const std::string name = platform::ToUtf8(k.cls);
    RecordingDialog dlg;
    Open(dlg);
    // Grouped and toggle buttons are made in panels only: built here by hand.
    MControl* button = dlg.CreateControl(k.cls, 3, CRect(20, 20, 120, 50), L"x", 1, 1);
    if (button == nullptr && name == "MButton2") button = new MButton2(&dlg, 3, CRect(20, 20, 120, 50), 1, 1);
    if (button == nullptr && name == "MButton3") button = new MButton3(&dlg, 3, CRect(20, 20, 120, 50), 1, 1);
    if (button == nullptr && name == "CColorButton") button = new CColorButton(&dlg, 3, CRect(20, 20, 120, 50), 1, 1);
    if (button != nullptr && button->GetManager() == nullptr) dlg.GetPaintManager()->AttachControl(button, 1);
    ASSERT_NE(button, nullptr) << name;
    MControl* other = dlg.CreateControl(L"MButton", 4, CRect(200, 20, 300, 50), L"y", 1, 1);
    // Hovered, not focused: no key clicks it.
    Move(dlg, 60, 30);
    Press(dlg, VK_SPACE);
    Press(dlg, VK_RETURN);
    EXPECT_TRUE(Codes(dlg, 3).empty()) << name;
    Move(dlg, 350, 250);
    // Focused: each key one click.
    dlg.GetPaintManager()->SetKeyboardFocus(button);
    Press(dlg, VK_SPACE);
    std::vector<UINT> expected = k.click;
    EXPECT_EQ(Codes(dlg, 3), expected) << name;
    Press(dlg, VK_RETURN);
    expected.insert(expected.end(), k.click.begin(), k.click.end());
    EXPECT_EQ(Codes(dlg, 3), expected) << name;
    // With Ctrl held, or disabled: nothing.
    Press(dlg, VK_SPACE, {VK_CONTROL});
    button->SetEnabled(0);
    Press(dlg, VK_SPACE);
    EXPECT_EQ(Codes(dlg, 3), expected) << name;
    EXPECT_TRUE(Codes(dlg, 4).empty()) << name;
    if (auto* toggle = dynamic_cast<MButton3*>(button)) {
      EXPECT_EQ(toggle->GetCheck(), 0) << name << " flipped twice";
    }
    (void)other;
  }
}

// Space and Enter toggle a focused check box (CN_CHECK with the new
// state); the arrows walk a radio group in reading order, wrapping, and
// carry the focus, leaving another group alone.
TEST_F(KeyActivationTest, CheckBoxesToggleAndArrowsWalkARadioGroup) {
  RecordingDialog dlg;
  Open(dlg);
  auto* box = Add<CCheckButton>(dlg, L"CCheckButton", 3, CRect(10, 10, 100, 30));
  dlg.GetPaintManager()->SetKeyboardFocus(box);
  Press(dlg, VK_SPACE);
  EXPECT_EQ(box->GetCheck(), 1);
  Press(dlg, VK_RETURN);
  EXPECT_EQ(box->GetCheck(), 0);
  ASSERT_EQ(Codes(dlg, 3), (std::vector<UINT>{CN_CHECK, CN_CHECK}));
  EXPECT_EQ(dlg.notices.back().lParam, 0);

  // Created out of reading order: 12 stands above 11.
  auto* r1 = Add<CRadioButton>(dlg, L"CRadioButton", 11, CRect(10, 80, 100, 100));
  auto* r0 = Add<CRadioButton>(dlg, L"CRadioButton", 12, CRect(10, 50, 100, 70));
  auto* r2 = Add<CRadioButton>(dlg, L"CRadioButton", 13, CRect(10, 110, 100, 130));
  auto* lone = Add<CRadioButton>(dlg, L"CRadioButton", 14, CRect(200, 50, 300, 70));
  for (CRadioButton* r : {r0, r1, r2}) r->SetGroupName(L"g");
  lone->SetGroupName(L"other");
  lone->SetCheck(1);
  r0->SetCheck(1);
  dlg.GetPaintManager()->SetKeyboardFocus(r0);
  const struct {
    UINT vk;
    CRadioButton* checked;
  } steps[] = {{VK_DOWN, r1}, {VK_RIGHT, r2}, {VK_DOWN, r0}, {VK_UP, r2}, {VK_LEFT, r1}};
  int row = 0;
  for (const auto& s : steps) {
    Press(dlg, s.vk);
    for (CRadioButton* r : {r0, r1, r2}) EXPECT_EQ(r->GetCheck(), r == s.checked ? 1 : 0) << "row " << row;
    EXPECT_EQ(dlg.GetPaintManager()->GetFocusControl(), s.checked) << "row " << row;
    EXPECT_EQ(dlg.notices.back().id, s.checked->GetControlID()) << "row " << row;
    EXPECT_EQ(dlg.notices.back().code, UINT(CN_CHECK)) << "row " << row;
    ++row;
  }
  EXPECT_EQ(lone->GetCheck(), 1);
}

// The arrows select the previous or next shown tab of a focused strip
// (CN_PRESS, as a click on a tab), wrapping past hidden tabs; Home and End
// the first and last.
TEST_F(KeyActivationTest, ArrowsMoveThroughATabStrip) {
  RecordingDialog dlg;
  Open(dlg);
  auto* tabs = Add<MTabCtrl>(dlg, L"MTabCtrl", 3, CRect(10, 10, 390, 40));
  for (UINT i = 0; i < 4; ++i) tabs->InsertItem(i + 1, L"t", nullptr, nullptr);
  tabs->SetItemVisible(2, 0);
  tabs->SetSelectItem(0);
  dlg.notices.clear();
  dlg.GetPaintManager()->SetKeyboardFocus(tabs);
  const struct {
    UINT vk;
    int selected;
  } steps[] = {{VK_RIGHT, 1}, {VK_DOWN, 3}, {VK_RIGHT, 0}, {VK_LEFT, 3}, {VK_HOME, 0}, {VK_END, 3}, {VK_UP, 1}};
  for (const auto& s : steps) {
    Press(dlg, s.vk);
    EXPECT_EQ(tabs->GetSelectItem(), s.selected) << s.vk;
  }
  EXPECT_EQ(Codes(dlg, 3), std::vector<UINT>(7, CN_PRESS));
}

// The light slider by keyboard: each move a drag's notifications with the
// new value (CN_SCROLL, then CN_CLICK); a key at an end sends nothing.
TEST_F(KeyActivationTest, TheLightSliderMovesByKeysAsByADrag) {
  RecordingDialog dlg;
  Open(dlg);
  auto* slider = new LightSlider(&dlg, 3, CRect(20, 20, 320, 60), 1, 1);
  dlg.GetPaintManager()->AttachControl(slider, 1);
  slider->SetMaxProgress(4);
  slider->SetProgress(2);
  dlg.GetPaintManager()->SetKeyboardFocus(slider);
  const struct {
    UINT vk;
    int value;
    bool sends;
  } steps[] = {{VK_RIGHT, 3, true}, {VK_UP, 4, true}, {VK_END, 4, false}, {VK_LEFT, 3, true},
               {VK_HOME, 0, true},  {VK_DOWN, 0, false}, {VK_PRIOR, 1, true}, {VK_NEXT, 0, true}};
  for (const auto& s : steps) {
    dlg.notices.clear();
    Press(dlg, s.vk);
    EXPECT_EQ(slider->GetProgress(), s.value) << s.vk;
    if (s.sends) {
      ASSERT_EQ(Codes(dlg, 3), (std::vector<UINT>{CN_SCROLL, CN_CLICK})) << s.vk;
      EXPECT_EQ(int(dlg.notices[0].wParam), s.value) << s.vk;
    } else {
      EXPECT_TRUE(dlg.notices.empty()) << s.vk;
    }
  }
}

}  // namespace
}  // namespace toolkit_test
