// RecordEditDlg: the key or button captured by its field from the dialog's
// own input, a mouse button only over the field, and the results of its
// two ways out.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "toolkit/core/MEdit.h"
#include "ui/dialogs/RecordEditDlg.h"

namespace ui_test {
namespace {

using ui::RecordEditDlg;

// Looks the dialog up by its window class name and recovers the object from the window's user
// data. It returns null when no such window exists, and the dynamic_cast also gives null if that
// window belongs to another type.
RecordEditDlg* OpenDialog() {
  HWND hwnd = platform::FindWindow(L"RecordEditDlg");
  if (hwnd == nullptr) return nullptr;
  return dynamic_cast<RecordEditDlg*>(static_cast<MWindow*>(platform::GetWindowUserData(hwnd)));
}

void ClickAt(CPoint p) {
  RecordEditDlg* dlg = OpenDialog();
  ASSERT_NE(dlg, nullptr);
  // Steps the virtual clock forward a second before the pointer moves. The pointer then moves to
  // the point before the press, so the press and release land on whatever the move put under the
  // pointer.
  platform::headless::AdvanceTime(1000);
  platform::headless::InjectMouseMove(dlg->GetSafeHwnd(), p.x, p.y);
  platform::headless::InjectClick(dlg->GetSafeHwnd(), p.x, p.y);
}

void ClickControl(UINT id) {
  RecordEditDlg* dlg = OpenDialog();
  ASSERT_NE(dlg, nullptr);
  // Clicks the centre of the control's rectangle; for the field at (125, 60, 325, 90) that is
  // (225, 75).
  ClickAt(dlg->GetControl(id)->GetRect().CenterPoint());
}

class RecordEditDlgTest : public UiTest {};

TEST_F(RecordEditDlgTest, CapturesAKeyOrAClickOnTheFieldAndAnswersByItsButtons) {
  // Each case gives the input to run while the dialog is up, whether Run should report the confirm
  // button, the code it should leave, and the name.
  struct Case {
    const char* name;
    void (*input)();
    bool confirmed;
    int code;
    const wchar_t* shown;  // null: any name
  };
  const Case cases[] = {
      {"a key, confirmed",
       [] {
         platform::headless::InjectKeyPress('A');
         ClickControl(RecordEditDlg::kConfirmId);
       },
       true, 'A', L"A"},
      {"the last of two keys counts",
       [] {
         platform::headless::InjectKeyPress('A');
         platform::headless::InjectKeyPress('B');
         ClickControl(RecordEditDlg::kConfirmId);
       },
       true, 'B', L"B"},
      {"Escape leaves the dialog as in every dialog, capturing nothing",
       [] { platform::headless::InjectKeyPress(VK_ESCAPE); },
       false, 0, L""},
      {"a key, then the close button",
       [] {
         platform::headless::InjectKeyPress('A');
         ClickControl(RecordEditDlg::kCloseId);
       },
       false, 'A', L"A"},
      {"a click beside the field is not captured",
       [] {
         // (60, 120) lies left of the field (x 125..325, y 60..90) and left of the confirm button
         // (x 160..280). Nothing is captured, so the code stays 0 and the name stays empty.
         ClickAt(CPoint(60, 120));
         ClickControl(RecordEditDlg::kConfirmId);
       },
       true, 0, L""},
      {"a click on the field is",
       [] {
         ClickControl(RecordEditDlg::kFieldId);
         ClickControl(RecordEditDlg::kConfirmId);
       },
       true, 1, L"LB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver owner;
    owner.Open();
    bool listening = false;
    // Run blocks in its own loop until the dialog ends, so the input is posted beforehand; it runs
    // inside that loop, where OpenDialog can find the window.
    owner.Post([&] {
      RecordEditDlg* dlg = OpenDialog();
      ASSERT_NE(dlg, nullptr);
      // Read before any input, so it shows the field listens as soon as the dialog is up.
      listening = dlg->IsListening();
      c.input();
    });
    // Starts at -1 so that the expected 0 in the Escape case proves Run writes the code even when
    // nothing was captured.
    int code = -1;
    std::wstring name;
    const bool confirmed = RecordEditDlg::Run(owner.GetSafeHwnd(), code, name);
    EXPECT_TRUE(listening) << "the field is entered and listens from the start";
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(code, c.code);
    if (c.shown != nullptr) {
      EXPECT_EQ(name, c.shown);
    } else {
      EXPECT_FALSE(name.empty());
    }
    // Run destroys the dialog before returning; the owner is destroyed and pumped so the next case
    // starts with no windows left.
    EXPECT_EQ(platform::FindWindow(L"RecordEditDlg"), nullptr) << "destroyed after the run";
    owner.DestroyWindow();
    Pump();
  }
}

TEST_F(RecordEditDlgTest, IsA360By150PopupWithItsControlsInPlace) {
  Driver owner;
  owner.Open();
  RecordEditDlg dlg;
  // CreateDlg returns without a modal loop, so Pump processes the creation before the window is
  // measured.
  ASSERT_NE(dlg.CreateDlg(owner.GetSafeHwnd()), nullptr);
  Pump();
  RECT r{};
  platform::GetWindowRect(dlg.GetSafeHwnd(), &r);
  EXPECT_EQ(r.right - r.left, RecordEditDlg::kWidth);
  EXPECT_EQ(r.bottom - r.top, RecordEditDlg::kHeight);
  struct Place {
    UINT id;
    CRect rect;
  } places[] = {
      {RecordEditDlg::kTitleId, CRect(80, 10, 280, 40)},      {RecordEditDlg::kCloseId, CRect(320, 15, 350, 45)},
      {RecordEditDlg::kCaptionId, CRect(25, 60, 125, 90)},    {RecordEditDlg::kFieldId, CRect(125, 60, 325, 90)},
      {RecordEditDlg::kConfirmId, CRect(160, 100, 280, 130)},
  };
  for (const Place& p : places) {
    ASSERT_NE(dlg.GetControl(p.id), nullptr) << p.id;
    EXPECT_EQ(dlg.GetControl(p.id)->GetRect(), p.rect) << p.id;
  }
  // Outside the field's edit the dialog does not listen.
  dlg.GetField()->CloseEditor();
  EXPECT_FALSE(dlg.IsListening());
  ui::RawKeyEvent key;
  key.kind = ui::RawKeyEvent::kKeyboard;
  key.code = 'Q';
  key.name = L"Q";
  // Handed straight to OnRawKey, bypassing injected input; with the editor closed the key is
  // ignored and the code stays 0.
  dlg.OnRawKey(key);
  EXPECT_EQ(dlg.GetCode(), 0);
  dlg.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
}  // namespace ui_test
