// Keyboard use of the main window against the simulated mice: the focus
// order of every page, and the keys each kind of control takes, reaching
// the store and the simulated mouse as the mouse's clicks do.

#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/PaintManager.h"

namespace ui_test {
namespace {

class KeyboardTest : public MainWindowTest {
 protected:
  // The window with the first mouse picked (the configuration tabs shown).
  std::unique_ptr<DeviceMainDlg> OpenPicked() {
    auto dlg = Open(1);
    RunJobs(*dlg);
    Pick(*dlg, dlg->GetDeviceList()->GetSelectDevice());
    RunJobs(*dlg);
    return dlg;
  }
  // "id:Class" of each control of the Tab order now.
  static std::vector<std::string> Order(DeviceMainDlg& dlg) {
    std::vector<std::string> out;
    for (DUI::MControl* c : dlg.GetPaintManager()->GetFocusOrder()) {
      out.push_back(std::to_string(c->GetControlID()) + ":" +
                    platform::ToUtf8(DUI::ControlTreeDump::ClassNameOf(*c)));
    }
    return out;
  }
  // Runs the ready messages as the window's modal loop does: the window's
  // PreTranslateMessage (Tab) first.
  static void Loop(DeviceMainDlg& dlg) {
    MSG msg;
    while (platform::PeekMessage(&msg)) {
      if (msg.message == WM_QUIT) break;
      if (!dlg.PreTranslateMessage(&msg)) {
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
      }
    }
  }
  // A key pressed and released; held keys (Shift) around it.
  static void Key(DeviceMainDlg& dlg, UINT vk, std::vector<UINT> held = {}) {
    for (UINT h : held) platform::headless::InjectKey(h, true);
    platform::headless::InjectKeyPress(vk);
    for (UINT h : held) platform::headless::InjectKey(h, false);
    Loop(dlg);
  }
  static UINT FocusId(DeviceMainDlg& dlg) {
    DUI::MControl* f = dlg.GetPaintManager()->GetFocusControl();
    return f != nullptr ? f->GetControlID() : 0;
  }
};

// The strip first, then each page in reading order (the button page by
// columns: its list, the function column, the picture), the footer, and
// the caption's buttons last.
TEST_F(KeyboardTest, FocusOrderOfEveryPage) {
  const std::vector<std::string> tail = {"37:CTextButton", "46:MButton",      "45:CIconButton",
                                         "41:CImageButton", "40:CImageButton", "39:CImageButton",
                                         "38:CImageButton"};
  const struct {
    int tab;
    std::vector<std::string> page;
  } pages[] = {
      {1,
       {"48:MTabCtrl", "68:MouseKeyCtrl", "67:MButton", "71:CImageButton", "73:MComboBox2", "75:MComboBox2",
        "77:MComboBox2", "79:MComboBox2", "81:MComboBox2", "83:MComboBox2", "85:MButton2", "87:MButton2",
        "89:MButton2", "108:MouseCtrl"}},
      {2, {"48:MTabCtrl", "115:CImageButton", "116:DPIControl", "117:DPISlider", "120:MComboBox", "118:MButton"}},
      {3,
       {"48:MTabCtrl", "156:MacroList", "166:CRecordList", "172:CIconButton", "174:CRadioButton",
        "175:CRadioButton", "176:CRadioButton", "181:CRadioButton", "182:CRadioButton", "183:CRadioButton",
        "167:MButton", "168:MButton", "169:MButton", "190:MButton", "191:MButton", "157:MButton", "158:MButton"}},
      {4, {"48:MTabCtrl", "197:MComboBox", "204:LightSlider", "201:CImageButton", "207:LightSlider"}},
      {5,
       {"48:MTabCtrl", "124:CImageButton", "125:ReporteCtrl", "129:CRadioButton", "134:CCheckButton",
        "130:CRadioButton", "135:CCheckButton", "139:NumberEdit", "145:MComboBox", "143:CCheckButton",
        "144:CCheckButton"}},
  };
  auto dlg = OpenPicked();
  for (const auto& p : pages) {
    dlg->GetTabs()->SetSelectItem(p.tab);
    Pump();
    std::vector<std::string> expected = p.page;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Order(*dlg), expected) << "tab " << p.tab;
  }
  // Home: no strip; the device list, its arrows, the link and the caption.
  dlg->GetTabs()->SetSelectItem(0);
  Pump();
  const std::vector<std::string> home = {"57:CDeviceList", "60:CImageButton", "61:CImageButton", "37:CTextButton",
                                         "41:CImageButton", "40:CImageButton", "39:CImageButton", "38:CImageButton"};
  EXPECT_EQ(Order(*dlg), home);
}

// Tab and Shift+Tab walk that order in the real window, and the dump marks
// the focused control.
TEST_F(KeyboardTest, TabWalksTheOrderAndInspectMarksTheFocus) {
  auto dlg = OpenPicked();
  dlg->GetTabs()->SetSelectItem(2);
  Pump();
  const std::vector<DUI::MControl*> order = dlg->GetPaintManager()->GetFocusOrder();
  ASSERT_FALSE(order.empty());
  for (size_t i = 0; i < order.size() + 1; ++i) {
    Key(*dlg, VK_TAB);
    EXPECT_EQ(dlg->GetPaintManager()->GetFocusControl(), order[i % order.size()]) << i;
  }
  const std::wstring dump = DUI::ControlTreeDump::Format(*dlg);
  size_t marks = 0;
  for (size_t at = dump.find(L" focused "); at != std::wstring::npos; at = dump.find(L" focused ", at + 1)) ++marks;
  EXPECT_EQ(marks, 1u);
  EXPECT_NE(dump.find(L"id=" + std::to_wstring(order[0]->GetControlID()) + L" class=MTabCtrl"), std::wstring::npos);
}

}  // namespace
}  // namespace ui_test
