// The control-tree dump: order, class names, screen rectangles through
// scrolled panels, state and text, and the hop to the window thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/Text.h"
#include "toolkit/controls/CRecordList.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/DListBox.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/CScrollVertical.h"
#include "toolkit/core/MTabCtrl.h"

namespace toolkit_test {
namespace {

// Builds one fixed dialog for the dump tests; the pointers below let the tests reach the outer and
// inner panels and the three rows that Build created, and they are only set once Build has run.
class ControlTreeDumpTest : public ToolkitTest {
 protected:
  // The dialog at (100, 100), 400 x 300:
  //   50 outer panel (10, 10)-(210, 210), 400 of content, scrolled by 100
  //     51 inner panel (10, 110)-(210, 210) in the outer's content, 300 of
  //        content, scrolled by 100; rows 20, 21, 22 of 100 each
  //     52 probe (10, 300)-(210, 410) that makes the outer 400 high
  //   60 check button "Sound" checked, 61 radio button disabled unchecked,
  //   62 list with "a" "b" "c", "b" selected, 63 edit holding a"b\n,
  //   64 tabs with two items, the second selected,
  //   70 hidden panel holding the visible probe 71.
  // Panels and lists carry their own bars, ids 1 and 2.
  void Build(RecordingDialog& dlg) {
    // The dialog is opened first because every control below is attached through its paint
    // manager.
    Open(dlg);
    // The last argument sets visibility: 1 here, 0 for the hidden panel 70, which is why that
    // panel dumps as visible=0.
    outer = new MPanel(&dlg, 50, CRect(10, 10, 210, 210), 1);
    dlg.GetPaintManager()->AttachControl(outer, 1);
    // The inner panel's rectangle is in the outer's content coordinates: it starts 100 below the
    // outer's top, so the outer's scroll of 100 brings it to the outer's top edge on screen.
    inner = new MPanel(outer, 51, CRect(10, 110, 210, 210), 1);
    outer->AttachControl(inner, 1);
    // Probe 52 ends at y 410, so the outer's content runs from 10 to 410 and is tall enough to
    // scroll by 100.
    outer->AttachControl(new Probe(outer, 52, CRect(10, 300, 210, 410)), 1);
    for (int i = 0; i < 3; ++i) {
      // Rows start at 110, 210 and 310 and are each 100 high, so the inner's content spans 110 to
      // 410, 300 in all, against a view of 100.
      rows[i] = new Probe(inner, 20 + UINT(i), CRect(10, 110 + 100 * i, 210, 210 + 100 * i));
      inner->AttachControl(rows[i], 1);
    }
    // The position passed is not the offset it gives, so the two asserts pin both offsets at 100;
    // every expected rectangle in these tests depends on them.
    outer->GetScrollVertical()->SetScrollCurrentPos(200);
    inner->GetScrollVertical()->SetScrollCurrentPos(150);
    ASSERT_EQ(outer->GetScrollOffset(), CPoint(0, 100));
    ASSERT_EQ(inner->GetScrollOffset(), CPoint(0, 100));

    // The trailing pair is visibility then enabled state; the radio button below passes 0 as the
    // second and dumps enabled=0.
    auto* check = static_cast<CCheckButton*>(dlg.CreateControl(L"CCheckButton", 60, CRect(220, 10, 300, 30),
                                                               L"Sound", 1, 1));
    check->SetCheck(1);
    dlg.CreateControl(L"CRadioButton", 61, CRect(220, 40, 300, 60), L"Off", 1, 0);
    auto* list = static_cast<DListBox*>(dlg.CreateControl(L"DListBox", 62, CRect(220, 70, 300, 130), nullptr, 1, 1));
    for (const wchar_t* item : {L"a", L"b", L"c"}) list->AddString(item);
    // The selection is zero-based: index 1 is "b", which the dump shows as selected:1.
    list->SetCurSel(1);
    auto* edit = static_cast<MEdit*>(dlg.CreateControl(L"MEdit", 63, CRect(220, 140, 300, 160), nullptr, 1, 1));
    // A quote and a newline make the text exercise Quote's escaping in both the text and name
    // fields.
    edit->SetEditText(L"a\"b\n");
    auto* tabs = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", 64, CRect(220, 170, 380, 200), nullptr, 1, 1));
    // The first argument is the item id; the dump's tab1 and tab2 keys use these ids, while
    // SetSelectItem(1) takes an index and picks the second item.
    tabs->InsertItem(1, L"One", nullptr, nullptr);
    tabs->InsertItem(2, L"Two", nullptr, nullptr);
    tabs->SetSelectItem(1);
    auto* hidden = new MPanel(&dlg, 70, CRect(10, 220, 110, 280), 0);
    dlg.GetPaintManager()->AttachControl(hidden, 1);
    // Probe 71 is visible itself, but its hidden parent makes it dump as shown=0.
    hidden->AttachControl(new Probe(hidden, 71, CRect(20, 230, 60, 250)), 1);
    // Pump processes the queued window messages, so the dump reads the layout and state that
    // result from them.
    Pump(dlg);
  }

  // Each entry is formatted and converted to UTF-8 so it can be compared with the narrow literals
  // in the tests.
  static std::vector<std::string> Lines(RecordingDialog& dlg) {
    std::vector<std::string> lines;
    for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
      lines.push_back(platform::ToUtf8(ControlTreeDump::FormatLine(e)));
    }
    return lines;
  }

  MPanel* outer = nullptr;
  MPanel* inner = nullptr;
  Probe* rows[3] = {};
};

TEST_F(ControlTreeDumpTest, DumpListsEveryControlInTreeOrderWithScreenRectanglesStateAndText) {
  RecordingDialog dlg;
  Build(dlg);
  // The bar rectangles are read straight from the panels so the asserts below can tell the bar
  // layout apart from the dump's conversion to screen.
  const CRect outerBar = outer->GetScrollVertical()->GetRect();
  const CRect innerBar = inner->GetScrollVertical()->GetRect();
  // The bars are laid out by the panels in the coordinates their panel sits
  // in; the dump moves them to the screen, never by their own panel's offset.
  // The inner bars are in the outer's content, so the outer's offset applies.
  ASSERT_EQ(outerBar, CRect(205, 10, 210, 210));
  ASSERT_EQ(innerBar, CRect(205, 110, 210, 210));

  // Window (100, 100). Outer content is shifted up by 100; inner content by
  // a further 100, so row 21 (inner content y 210) shows at window y 10.
  const std::vector<std::string> expected = {
      "id=50 class=MPanel path=50 pos=110,110 size=200x200 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=1 class=CScrollVertical path=50/1 pos=305,110 size=5x200 visible=1 shown=1 enabled=1 state=- text=\"\" role=scroll_bar name=\"\"",
      "  id=2 class=CScrollHorizontal path=50/2 pos=110,305 size=195x5 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=51 class=MPanel path=50/51 pos=110,110 size=200x100 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "    id=1 class=CScrollVertical path=50/51/1 pos=305,110 size=5x100 visible=1 shown=1 enabled=1 state=- text=\"\" role=scroll_bar name=\"\"",
      "    id=2 class=CScrollHorizontal path=50/51/2 pos=110,205 size=195x5 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "    id=20 class=toolkit_test::Probe path=50/51/20 pos=110,10 size=200x100 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "    id=21 class=toolkit_test::Probe path=50/51/21 pos=110,110 size=200x100 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "    id=22 class=toolkit_test::Probe path=50/51/22 pos=110,210 size=200x100 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=52 class=toolkit_test::Probe path=50/52 pos=110,300 size=200x110 visible=1 shown=1 enabled=1 state=- text=\"\" role=- name=\"\"",
      "id=60 class=CCheckButton path=60 pos=320,110 size=80x20 visible=1 shown=1 enabled=1 state=checked text=\"Sound\" role=check_box name=\"Sound\"",
      "id=61 class=CRadioButton name=RadioButton path=61 pos=320,140 size=80x20 visible=1 shown=1 enabled=0 state=unchecked text=\"Off\" role=radio_button name=\"Off\"",
      "id=62 class=DListBox path=62 pos=320,170 size=80x60 visible=1 shown=1 enabled=1 state=selected:1 text=\"\" role=list name=\"\"",
      "  id=1 class=CScrollVertical path=62/1 pos=395,170 size=5x60 visible=1 shown=1 enabled=1 state=- text=\"\" role=scroll_bar name=\"\"",
      "  id=2 class=CScrollHorizontal path=62/2 pos=320,225 size=75x5 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "id=63 class=MEdit path=63 pos=320,240 size=80x20 visible=1 shown=1 enabled=1 state=- text=\"a\\\"b\\n\" role=text name=\"a\\\"b\\n\"",
      "id=64 class=MTabCtrl path=64 pos=320,270 size=160x30 visible=1 shown=1 enabled=1 state=selected:1;tab1=0,0,80x30;tab2=80,0,80x30 text=\"\" role=page_tab_list name=\"\"",
      "id=70 class=MPanel path=70 pos=110,320 size=100x60 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=1 class=CScrollVertical path=70/1 pos=205,320 size=5x60 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=2 class=CScrollHorizontal path=70/2 pos=110,375 size=100x5 visible=0 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
      "  id=71 class=toolkit_test::Probe path=70/71 pos=120,330 size=40x20 visible=1 shown=0 enabled=1 state=- text=\"\" role=- name=\"\"",
  };
  // The order is depth-first: each panel or list comes first, then its two bars, then its children
  // in the order they were attached, with two spaces of indent per level.
  const std::vector<std::string> lines = Lines(dlg);
  // The count is asserted first so that a missing or extra line stops the test before any line is
  // compared by index.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

// The rows' dumped rectangles are turned into real clicks, which checks that the dump reports the
// same place the hit testing uses.
TEST_F(ControlTreeDumpTest, ScreenRectangleOfAScrolledControlIsWhereItTakesThePress) {
  RecordingDialog dlg;
  Build(dlg);
  for (Probe* row : rows) {
    SCOPED_TRACE(row->GetControlID());
    // The entries are collected again for each row, so the lookup reads the tree as it stands
    // after the clicks on earlier rows.
    const auto entries = ControlTreeDump::Collect(dlg);
    const ControlTreeEntry* entry = nullptr;
    for (const ControlTreeEntry& e : entries) {
      if (e.path == L"50/51/" + std::to_wstring(row->GetControlID())) entry = &e;
    }
    ASSERT_NE(entry, nullptr);
    // The middle of the part that shows inside both panels' views.
    const int top = std::max<int>(entry->screen.top, 110), bottom = std::min<int>(entry->screen.bottom, 210);
    if (top >= bottom) {
      EXPECT_NE(row->GetControlID(), 21u) << "the middle row shows";
      continue;
    }
    // For row 21 the middle is screen (210, 160); ScreenToClient takes off the window origin of
    // (100, 100), giving client (110, 60).
    POINT pt{(entry->screen.left + entry->screen.right) / 2, (top + bottom) / 2};
    dlg.ScreenToClient(&pt);
    const size_t before = row->downs.size();
    // The move, press and release are sent in the order a real click arrives in.
    Move(dlg, pt.x, pt.y);
    Button(dlg, true, pt.x, pt.y);
    Button(dlg, false, pt.x, pt.y);
    EXPECT_EQ(row->downs.size(), before + 1);
  }
  // After the loop only the middle row has been pressed, and only once.
  EXPECT_EQ(rows[1]->downs.size(), 1u);
}

// Tabs are no controls of their own: the tab strip names where each sits, and
// a click there selects it; a hidden tab is not listed.
TEST_F(ControlTreeDumpTest, TabRectanglesInTheStateAreWhereTheTabsTakeTheClick) {
  RecordingDialog dlg;
  Build(dlg);
  auto* tabs = static_cast<MTabCtrl*>(dlg.GetControl(64));
  ASSERT_NE(tabs, nullptr);
  // A third tab is added, and the item at index 1, id 2, is hidden, so the state must drop tab2
  // and keep tab1 and tab3.
  tabs->InsertItem(3, L"Three", nullptr, nullptr);
  tabs->SetItemVisible(1, 0);
  Pump(dlg);
  const ControlTreeEntry* entry = nullptr;
  const auto entries = ControlTreeDump::Collect(dlg);
  for (const ControlTreeEntry& e : entries) {
    if (e.path == L"64") entry = &e;
  }
  ASSERT_NE(entry, nullptr);
  const std::string state = platform::ToUtf8(entry->state);
  EXPECT_EQ(state.find(";tab2="), std::string::npos) << state;
  for (const UINT id : {1u, 3u}) {
    SCOPED_TRACE(id);
    const std::string key = ";tab" + std::to_string(id) + "=";
    const size_t at = state.find(key);
    ASSERT_NE(at, std::string::npos) << state;
    int dx = 0, dy = 0, w = 0, h = 0;
    // Each tab entry holds an offset from the control's top-left corner, then a width and height,
    // in the form dx,dy,WxH.
    ASSERT_EQ(std::sscanf(state.c_str() + at + key.size(), "%d,%d,%dx%d", &dx, &dy, &w, &h), 4) << state;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The centre of the tab in screen coordinates: for tab1 at 0,0,80x30 on the strip at screen
    // (320, 270), this is (360, 285).
    POINT pt{entry->screen.left + dx + w / 2, entry->screen.top + dy + h / 2};
    dlg.ScreenToClient(&pt);
    Move(dlg, pt.x, pt.y);
    Button(dlg, true, pt.x, pt.y);
    Button(dlg, false, pt.x, pt.y);
    // The keys are item ids, so after the click the selected item's id must equal the key that was
    // parsed.
    EXPECT_EQ(tabs->GetItemID(tabs->GetSelectItem()), id);
  }
}

TEST_F(ControlTreeDumpTest, FormatStartsWithTheWindowLineAndCountsTheControls) {
  RecordingDialog dlg;
  Build(dlg);
  // Quotes in the title check that the window line also goes through the escaping.
  dlg.SetWindowTextW(L"Main \"window\"");
  const std::string text = platform::ToUtf8(ControlTreeDump::Format(dlg));
  // The window line comes before the control lines, and its controls count matches the 21 entries
  // of the fixed dialog.
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_EQ(first,
            "window class=toolkit_test::RecordingDialog title=\"Main \\\"window\\\"\" pos=100,100 size=400x300 "
            "visible=1 enabled=1 controls=21");
  size_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  // The window line plus 21 control lines gives 22 newlines, because each line, the last included,
  // ends with one.
  EXPECT_EQ(newlines, 22u);
  EXPECT_EQ(text.back(), '\n');
}

// Controls built on the core report their selection through their own hook.
TEST_F(ControlTreeDumpTest, ControlsBuiltOnTheCoreReportTheirOwnSelection) {
  RecordingDialog dlg;
  Open(dlg);
  // DPIControl is not among the names the dialog's factory accepts, so both controls are built
  // through a panel that fills the dialog.
  auto* page = new MPanel(&dlg, 15, CRect(0, 0, 400, 300), 1);
  dlg.GetPaintManager()->AttachControl(page, 1);
  auto* stages = dynamic_cast<DPIControl*>(page->CreateControl(L"DPIControl", 80, CRect(10, 10, 390, 80), nullptr, 1, 1));
  ASSERT_NE(stages, nullptr);
  for (int dpi : {800, 1600, 3200}) stages->AddItem(dpi, 0);
  auto* records = dynamic_cast<CRecordList*>(page->CreateControl(L"CRecordList", 81, CRect(10, 90, 390, 290), nullptr, 1, 1));
  ASSERT_NE(records, nullptr);
  for (const wchar_t* row : {L"A", L"B", L"C"}) records->AddString(row, 1, 4, 0);
  Pump(dlg);

  // The actions run in turn on the same controls, so each row's expected states follow from the
  // rows before it: selected:0 after three added stages, and -1 while the record list has no
  // selection.
  const struct {
    const char* what;
    std::function<void()> act;
    const char* stagesState;
    const char* recordsState;
  } cases[] = {
      {"as built", [] {}, "selected:0", "selected:-1"},
      {"both moved", [&] { stages->SetSelectItem(2); records->SetCurSel(1); }, "selected:2", "selected:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    std::string stagesState, recordsState;
    for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
      // Paths join the ids from the top of the tree down, so these are the panel 15's children 80
      // and 81.
      if (e.path == L"15/80") stagesState = platform::ToUtf8(e.state);
      if (e.path == L"15/81") recordsState = platform::ToUtf8(e.state);
    }
    EXPECT_EQ(stagesState, c.stagesState);
    EXPECT_EQ(recordsState, c.recordsState);
  }
}

// The cases show the escaping: quote and backslash get a backslash, newline and tab get their
// short escapes, other control characters become \x with two upper-case hex digits, and text
// outside ASCII is left unescaped and comes out as UTF-8 bytes.
TEST_F(ControlTreeDumpTest, QuoteEscapesWhatWouldBreakTheLine) {
  const struct {
    const wchar_t* text;
    const char* quoted;
  } cases[] = {
      {L"", "\"\""},
      {L"plain text", "\"plain text\""},
      {L"a\"b", "\"a\\\"b\""},
      {L"back\\slash", "\"back\\\\slash\""},
      {L"two\nlines\tand tab", "\"two\\nlines\\tand tab\""},
      {L"bell\x07 del\x7F", "\"bell\\x07 del\\x7F\""},
      {L"\x4E2D\x6587", "\"\xE4\xB8\xAD\xE6\x96\x87\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ToUtf8(ControlTreeDump::Quote(c.text)), c.quoted);
}

TEST_F(ControlTreeDumpTest, PostDumpRunsOnTheWindowThreadAndNotForAClosedWindow) {
  RecordingDialog dlg;
  Build(dlg);
  // The -1 start value tells a PostDump that never returned apart from a returned 0.
  std::atomic<int> queued{-1};
  // PostDump is called off the window thread; it returns 1 when the request is queued, and the
  // callback later receives the dump text.
  std::thread other([&] { queued = ControlTreeDump::PostDump(dlg, [&](CString text) {
    EXPECT_TRUE(dlg.GetPaintManager()->IsWindowThread());
    dlg.SetWindowTextW(text.c_str());
  }); });
  other.join();
  ASSERT_EQ(queued.load(), 1);
  // Nothing runs until the window thread takes its messages.
  EXPECT_EQ(platform::ToUtf8(dlg.GetWindowTextW()), "test");
  // Pumping on the window thread runs the callback, which sets the title to the dump, so the title
  // then starts with the window line.
  Pump(dlg);
  EXPECT_EQ(dlg.GetWindowTextW().rfind(L"window class=toolkit_test::RecordingDialog", 0), 0u);

  // A dialog that was never created has no window thread to post to: PostDump returns 0 and the
  // callback never runs.
  RecordingDialog never;
  bool called = false;
  EXPECT_EQ(ControlTreeDump::PostDump(never, [&](CString) { called = true; }), 0);
  EXPECT_FALSE(called);

  // A request still queued when its window goes is dropped unrun.
  RecordingDialog closing;
  Build(closing);
  EXPECT_EQ(ControlTreeDump::PostDump(closing, [&](CString) { called = true; }), 1);
  closing.DestroyWindow();
  // The pump here is where a request that outlived its window would run, so called staying false
  // shows it was dropped.
  Pump(dlg);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace toolkit_test
