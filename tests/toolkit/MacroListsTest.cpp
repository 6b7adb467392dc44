// The macro page's lists. MacroList: release on a row versus its edit icon,
// right click, distinct double clicks, renaming in place (a name that does
// not change reports nothing), the row strip and edit icons as pixels.
// CRecordList: rows and their bounds, queries, updates by stamp, partner
// highlighting, deleting a press/release pair, ordering, the more button,
// scrolling past the rows that fit, and its editor.

#include <atomic>
#include <functional>
#include <thread>

#include "ToolkitFixture.h"
#include "toolkit/controls/CRecordList.h"
#include "toolkit/controls/MacroList.h"
#include "platform/Text.h"
#include "toolkit/core/CScrollVertical.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/MPanel.h"

namespace toolkit_test {
namespace {

// Control ids of the two lists; From, CodesFrom and Count filter the dialog's recorded notices by
// these ids, so a test that builds both lists reads only the notices of the list it checks.
constexpr UINT kMacrosId = 156;
constexpr UINT kRecordsId = 166;

// Builds every list inside a panel that covers the whole 500 by 460 dialog, because the last
// factory test expects the dialog itself to refuse both list kinds. The input helpers inject
// events through the headless platform and pump after each one, so the resulting notices are
// already in dlg.notices when a test reads them.
class MacroListsTest : public ToolkitTest {
 public:
  // One record row as AddRecords passes it to CRecordList::AddString; value is the stamp that
  // Stamps() reads back and that ties a press to its release.
  struct Row {
    const wchar_t* text;
    int type, key, value;
  };

 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The dialog is opened before the panel is created, since the panel is made by the dialog's
    // own CreateControl.
    Open(dlg, 500, 460);
    // The program creates both lists inside a page panel.
    page = static_cast<MPanel*>(dlg.CreateControl(L"MTabLayout", 900, CRect(0, 0, 500, 460), nullptr, 1, 1));
    // An ASSERT here stops the test before any helper dereferences a null page.
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override { dlg.DestroyWindow(); }

  // Calls CaptureWindowPixels on every read and undoes premultiplied alpha, so colours are
  // compared as straight values; call Repaint first, or the capture may predate the change under
  // test.
  ARGB Pixel(int x, int y) {
    return platform::Unpremultiply(dlg.GetPaintManager()->CaptureWindowPixels().PixelAt(x, y));
  }
  void Repaint() {
    // Invalidate only marks the window; the pump is what lets the paint run before pixels are
    // read.
    dlg.GetPaintManager()->Invalidate();
    Pump(dlg);
  }
  void Click(CPoint pt) {
    Button(dlg, true, pt.x, pt.y);
    Button(dlg, false, pt.x, pt.y);
  }
  // The headless clock is moved on by 1000 before the right press, so the press lies well apart in
  // time from any earlier click at that point.
  void RightClick(CPoint pt) {
    platform::headless::AdvanceTime(1000);
    platform::headless::InjectButton(dlg.GetSafeHwnd(), platform::headless::Button::Right, true, pt.x, pt.y);
    Pump(dlg);
    platform::headless::InjectButton(dlg.GetSafeHwnd(), platform::headless::Button::Right, false, pt.x, pt.y);
    Pump(dlg);
  }
  // Two clicks at one point in quick succession: the window reports the
  // second press as a double click.
  void DoubleClick(CPoint pt) {
    // The first press and release come from Click; the second pair follows at the same point
    // without advancing the clock.
    Click(pt);
    platform::headless::InjectButton(dlg.GetSafeHwnd(), platform::headless::Button::Left, true, pt.x, pt.y);
    Pump(dlg);
    platform::headless::InjectButton(dlg.GetSafeHwnd(), platform::headless::Button::Left, false, pt.x, pt.y);
    Pump(dlg);
  }
  void Press(UINT vk) {
    Key(dlg, vk, true);
    Key(dlg, vk, false);
  }
  // Text is injected as characters, not key presses; the record editor test expects one
  // CN_EDITCHANGE per character, three for "120".
  void Type(const std::wstring& text) {
    platform::headless::InjectText(text);
    Pump(dlg);
  }
  // Notices keep the order in which they were recorded, so back() is the latest and [0] the
  // earliest.
  std::vector<Notice> From(UINT id) const {
    std::vector<Notice> out;
    for (const Notice& n : dlg.notices) {
      if (n.id == id) out.push_back(n);
    }
    return out;
  }
  std::vector<UINT> CodesFrom(UINT id) const {
    std::vector<UINT> out;
    for (const Notice& n : From(id)) out.push_back(n.code);
    return out;
  }
  int Count(UINT id, UINT code) const {
    int n = 0;
    // The comparison is added as 0 or 1, counting the notices that carry this code.
    for (const Notice& x : From(id)) n += x.code == code;
    return n;
  }

  // --- MacroList: (20, 20)-(320, 200), five rows of 36 show.
  MacroList* AddMacros(int count = 8) {
    auto* list =
        static_cast<MacroList*>(page->CreateControl(L"MacroList", kMacrosId, CRect(20, 20, 320, 200), nullptr, 1, 1));
    EXPECT_NE(list, nullptr);
    // SetImage and SetEditImage are expected to return 1 when the image loads; the second argument
    // is passed unchanged.
    EXPECT_EQ(list->SetImage(L"img_list_bkg.png", 2), 1);
    EXPECT_EQ(list->SetEditImage(L"btn_more.png", 4), 1);
    for (int i = 0; i < count; ++i) list->AddString((L"Macro " + std::to_wstring(i + 1)).c_str(), 500 + i, -1);
    list->EnableShowEdit(1);
    return list;
  }
  static CPoint NameOf(MacroList* list, int row) {
    // GetItemRect is in content coordinates; ContentToWindow converts it, so the point stays on
    // the row even when the list has scrolled.
    const CRect r = list->ContentToWindow(list->GetItemRect(row));
    // A point 40 pixels in from the row's left edge, at its vertical middle: on the name, where a
    // click gives CN_CLICK rather than the edit icon's CN_SUBCLICK.
    return CPoint(r.left + 40, r.top + r.Height() / 2);
  }
  static CPoint IconOf(MacroList* list, int row) {
    return list->ContentToWindow(list->GetEditRect(row)).CenterPoint();
  }

  // --- CRecordList: (20, 220)-(420, 400), five rows of 36 show.
  CRecordList* AddRecords(std::initializer_list<Row> rows) {
    // A 400 by 180 list below the macro list; a Row's value becomes the row's stamp.
    auto* list = static_cast<CRecordList*>(
        page->CreateControl(L"CRecordList", kRecordsId, CRect(20, 220, 420, 400), nullptr, 1, 1));
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(list->SetImage(L"icon\\icon_list.png", 8), 1);
    EXPECT_EQ(list->SetItemImage(L"img_list_bkg.png", 2), 1);
    EXPECT_EQ(list->SetMoreImage(L"btn_more.png", 4), 1);
    for (const Row& r : rows) list->AddString(r.text, r.type, r.key, r.value);
    return list;
  }
  static CPoint TextOf(CRecordList* list, int row) {
    const CRect r = list->ContentToWindow(list->GetItemRect(row));
    // 220 pixels into the row, on its text; the tests expect a click here to give CN_CLICK, not
    // the more button's CN_SUBCLICK.
    return CPoint(r.left + 220, r.top + r.Height() / 2);
  }
  static CPoint MoreOf(CRecordList* list, int row) {
    return list->ContentToWindow(list->GetMoreRect(row)).CenterPoint();
  }
  static std::vector<CString> Texts(const CRecordList* list) {
    std::vector<CString> out;
    // Texts and Stamps copy the rows in list order, so whole vectors can be compared against the
    // expected order.
    for (const RecordItem& r : list->GetRecordItems()) out.push_back(r.text);
    return out;
  }
  static std::vector<int> Stamps(const CRecordList* list) {
    std::vector<int> out;
    for (const RecordItem& r : list->GetRecordItems()) out.push_back(r.value);
    return out;
  }

  RecordingDialog dlg;
  MPanel* page = nullptr;
};

// A recording: A down, 50 ms, B down, A up, 30 ms, B up; each its own stamp.
const std::initializer_list<MacroListsTest::Row> kRecording = {
    {L"↓  A", 2, 65, 100}, {L"50 ms", 1, 50, 101}, {L"↓  B", 2, 66, 102},
    {L"↑  A", 3, 65, 103}, {L"30 ms", 1, 30, 104}, {L"↑  B", 3, 66, 105},
};

// ===== MacroList =====================================================================================

TEST_F(MacroListsTest, MacroReleaseOnARowOrOnItsEditIcon) {
  // Each case clears the notices before clicking, and then checks only the latest notice, since
  // the row and the selection are both read from GetCurSel rather than from wParam, which stays 0
  // here.
  MacroList* list = AddMacros();
  struct Case {
    const char* name;
    int row;
    bool onIcon;
    UINT code;
  } cases[] = {
      {"name of row 2", 2, false, CN_CLICK},
      {"edit icon of row 2", 2, true, CN_SUBCLICK},
      {"edit icon of row 4, not hovered before", 4, true, CN_SUBCLICK},
      {"name of row 0", 0, false, CN_CLICK},
  };
  for (const Case& c : cases) {
    dlg.notices.clear();
    Click(c.onIcon ? IconOf(list, c.row) : NameOf(list, c.row));
    ASSERT_FALSE(From(kMacrosId).empty()) << c.name;
    const Notice last = From(kMacrosId).back();
    EXPECT_EQ(last.code, c.code) << c.name;
    EXPECT_EQ(last.wParam, 0u) << c.name;
    EXPECT_EQ(list->GetCurSel(), c.row) << c.name;
    // The opposite code must not appear at all, so a click on the icon is never also reported as a
    // click on the row, nor the reverse.
    EXPECT_EQ(Count(kMacrosId, c.code == CN_CLICK ? CN_SUBCLICK : CN_CLICK), 0) << c.name;
  }
}

TEST_F(MacroListsTest, MacroRightClickReportsTheRow) {
  MacroList* list = AddMacros();
  // Only CN_RCLICK is expected, with no press or click beside it, and the row index arrives in
  // wParam rather than 0.
  RightClick(NameOf(list, 3));
  ASSERT_EQ(CodesFrom(kMacrosId), std::vector<UINT>{CN_RCLICK});
  EXPECT_EQ(From(kMacrosId)[0].wParam, 3u);
  EXPECT_EQ(list->GetCurSel(), 3);
  EXPECT_EQ(list->GetEditIndex(), -1) << "a right click renames nothing";
}

TEST_F(MacroListsTest, MacroSelectionByProgramSendsNothing) {
  MacroList* list = AddMacros(4);
  struct Case {
    int index, result, selected;
  } cases[] = {{2, 1, 2}, {4, 0, 2}, {-2, 0, 2}, {-1, 1, -1}, {0, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(list->SetCurSel(c.index), c.result) << c.index;
    EXPECT_EQ(list->GetCurSel(), c.selected) << c.index;
  }
  // None of these calls may notify the page; only user input does.
  EXPECT_TRUE(From(kMacrosId).empty());
}

TEST_F(MacroListsTest, MacroDoubleClickOpensTheEditorOnlyWhereItShould) {
  struct Case {
    const char* name;
    int editing;
    bool onIcon;
    bool opens;
  } cases[] = {
      {"editing on, on the name", 1, false, true},
      {"editing off, on the name", 0, false, false},
      {"editing on, on the edit icon", 1, true, false},
  };
  for (const Case& c : cases) {
    // Each case builds a fresh list and removes it at the end, so an editor left open by one case
    // cannot affect the next.
    MacroList* list = AddMacros(3);
    EXPECT_EQ(list->GetDblClk(), 1) << "the list takes double clicks as such";
    list->EnableShowEdit(c.editing);
    dlg.notices.clear();
    DoubleClick(c.onIcon ? IconOf(list, 1) : NameOf(list, 1));
    EXPECT_EQ(list->GetCurSel(), 1) << c.name;
    EXPECT_EQ(list->GetEditIndex(), c.opens ? 1 : -1) << c.name;
    // GetEditor may be null when no editor was ever opened, so the check handles null before
    // calling IsOpen.
    EXPECT_EQ(list->GetEditor() != nullptr && list->GetEditor()->IsOpen(), c.opens) << c.name;
    EXPECT_EQ(Count(kMacrosId, CN_EDITBEGIN), c.opens ? 1 : 0) << c.name;
    if (c.opens) {
      EXPECT_EQ(list->GetEditor()->GetText(), L"Macro 2") << c.name;
      // Escape closes the editor before RemoveControl, so the list is removed with nothing being
      // edited.
      Press(VK_ESCAPE);
    }
    page->RemoveControl(list);
  }
}

TEST_F(MacroListsTest, MacroRenameReportsOnlyAChangedName) {
  struct Case {
    const char* name;
    std::wstring typed;  // replaces the selected name; empty: type nothing
    bool backspace;      // erase the whole name
    UINT close;          // VK_RETURN, VK_ESCAPE, or 0 for a press on another row
    const wchar_t* after;
    bool reported;
  } cases[] = {
      {"new name, Enter", L"Boss fight", false, VK_RETURN, L"Boss fight", true},
      {"new name, press elsewhere", L"Reload 装填", false, 0, L"Reload 装填", true},
      {"new name, Escape", L"Boss fight", false, VK_ESCAPE, L"Macro 3", false},
      {"nothing typed, Enter", L"", false, VK_RETURN, L"Macro 3", false},
      {"same name typed again", L"Macro 3", false, VK_RETURN, L"Macro 3", false},
      {"name erased", L"", true, VK_RETURN, L"Macro 3", false},
      {"only spaces", L"   ", false, VK_RETURN, L"Macro 3", false},
  };
  for (const Case& c : cases) {
    MacroList* list = AddMacros(5);
    // Row 2 is "Macro 3"; the editor must be open on it before anything is typed.
    DoubleClick(NameOf(list, 2));
    ASSERT_EQ(list->GetEditIndex(), 2) << c.name;
    // Cleared after the double click, so the CN_EDITBEGIN it sent does not count towards this
    // case's notices.
    dlg.notices.clear();
    // One backspace erases the whole name because the editor opens with the name selected.
    if (c.backspace) Press(VK_BACK);
    if (!c.typed.empty()) Type(c.typed);
    if (c.close != 0) Press(c.close);
    else Click(NameOf(list, 4));
    EXPECT_EQ(list->GetEditIndex(), -1) << c.name;
    EXPECT_EQ(list->GetItemText(2), c.after) << c.name;
    // Only a changed, non-blank name sends CN_EDITEND; Escape, nothing typed, the same name, an
    // erased name and only spaces all leave "Macro 3" and send nothing.
    EXPECT_EQ(Count(kMacrosId, CN_EDITEND), c.reported ? 1 : 0) << c.name;
    if (c.reported) {
      for (const Notice& n : From(kMacrosId)) {
        if (n.code == CN_EDITEND) {
          // lParam carries the index of the renamed row, 2, not the row clicked afterwards.
          EXPECT_EQ(n.lParam, 2) << c.name;
        }
      }
    }
    page->RemoveControl(list);
  }
}

TEST_F(MacroListsTest, MacroRowsShowTheStripAndAnEditIconOnEveryRow) {
  MacroList* list = AddMacros(4);
  list->SetCurSel(1);
  // x = 200 lies on row 2's name, so row 2 is hovered while row 1 is selected and row 3 is
  // neither.
  Move(dlg, 200, NameOf(list, 2).y);  // hover row 2
  Repaint();
  // x = 22 is two pixels inside the list's left edge at 20, on the row strip and clear of the
  // text.
  const ARGB plain = Pixel(22, NameOf(list, 3).y);
  const ARGB selected = Pixel(22, NameOf(list, 1).y);
  EXPECT_NE(selected, plain) << "the selected row uses the strip's second frame";
  EXPECT_EQ(Pixel(22, NameOf(list, 2).y), selected) << "so does the hovered row";
  // Row 3 is neither hovered nor selected and still shows its edit icon.
  const CRect icon = list->ContentToWindow(list->GetEditRect(3));
  ASSERT_FALSE(icon.IsRectEmpty());
  int differing = 0;
  for (int y = icon.top; y < icon.bottom; ++y) {
    // Each icon pixel is compared with the pixel 4 pixels left of the icon on the same line, which
    // lies on the row's background.
    for (int x = icon.left; x < icon.right; ++x) differing += Pixel(x, y) != Pixel(icon.left - 4, y);
  }
  // More than a twentieth of the icon's area must differ: for a 20 by 20 icon, over 20 pixels.
  EXPECT_GT(differing, icon.Width() * icon.Height() / 20);
}

TEST_F(MacroListsTest, MacroScaleMultipliesTheRowHeight) {
  MacroList* list = AddMacros(3);
  list->SetScaleValue(1.5f);
  // Rows are 36 apart unscaled; at 1.5 the second row starts 36 x 1.5 = 54 below the first.
  EXPECT_EQ(list->GetItemRect(1).top - list->GetItemRect(0).top, 54);
  list->SetItemHeight(30);
  // A height set after the scale is multiplied by it as well: 30 x 1.5 = 45.
  EXPECT_EQ(list->GetItemHeight(), 45);
  list->SetScaleValue(0.0f);
  EXPECT_EQ(list->GetScaleValue(), 1.5f) << "a scale of 0 is refused";
}

// ===== CRecordList: rows and queries =====================================================================

TEST_F(MacroListsTest, RecordInsertBounds) {
  CRecordList* list = AddRecords({{L"a", 2, 65, 1}, {L"b", 3, 65, 1}});
  // Row 1 ("b") is selected, so the test can follow it as rows are inserted around it.
  list->SetCurSel(1);
  struct Case {
    int index;
    int result;
    std::vector<CString> texts;
    int selected;
  } cases[] = {
      {-2, -1, {L"a", L"b"}, 1},
      {3, -1, {L"a", L"b"}, 1},
      {2, 2, {L"a", L"b", L"x"}, 1},
      {0, 3, {L"x", L"a", L"b", L"x"}, 2},
      {-1, 4, {L"x", L"a", L"b", L"x", L"x"}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list->InsertString(c.index, L"x", 1, 10, 7), c.result) << c.index;
    EXPECT_EQ(Texts(list), c.texts) << c.index;
    EXPECT_EQ(list->GetCurSel(), c.selected) << "the selection stays on its row, " << c.index;
  }
}

TEST_F(MacroListsTest, RecordCountsAndTheDelayBelowTheSelection) {
  // Type 1 rows are delays and do not count as events, so two delay rows give 0 events, while
  // kRecording's four key rows give 4.
  CRecordList* delays = AddRecords({{L"10 ms", 1, 10, 1}, {L"20 ms", 1, 20, 2}});
  EXPECT_EQ(delays->GetItemCount(), 2);
  EXPECT_EQ(delays->GetEventCount(), 0);
  page->RemoveControl(delays);

  CRecordList* list = AddRecords(kRecording);
  EXPECT_EQ(list->GetEventCount(), 4);
  struct Case {
    int selected, delay;
  } cases[] = {{-1, -1}, {0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, -1}};
  for (const Case& c : cases) {
    list->SetCurSel(c.selected);
    EXPECT_EQ(list->GetSelectEvent(), c.delay) << c.selected;
  }
}

TEST_F(MacroListsTest, RecordReadsOutOfRangeChangeNothing) {
  CRecordList* list = AddRecords(kRecording);
  // A stamp read outside the rows gives 0, whether the index is negative or one past the end.
  EXPECT_EQ(list->GetRecrodTimeStamp(-1), 0);
  EXPECT_EQ(list->GetRecrodTimeStamp(6), 0);
  EXPECT_EQ(list->GetRecrodTimeStamp(2), 102);
  CString text = L"keep";
  int type = -7, key = -8, value = -9;
  // A failed read leaves every output exactly as it was, so the caller's values survive.
  EXPECT_FALSE(list->GetRecordInfo(6, text, type, key, value));
  EXPECT_EQ(text, L"keep");
  EXPECT_EQ(std::vector<int>({type, key, value}), std::vector<int>({-7, -8, -9}));
  EXPECT_TRUE(list->GetRecordInfo(3, text, type, key, value));
  EXPECT_EQ(text, L"↑  A");
  EXPECT_EQ(std::vector<int>({type, key, value}), std::vector<int>({3, 65, 103}));
  EXPECT_EQ(list->SetRecordInfo(6, L"x", 1, 1, 1), 0);
  EXPECT_EQ(list->DeleteItem(-1), 0);
  EXPECT_EQ(list->GetItemCount(), 6);
  // UpdateDelayTime writes into row 5, the last row, and returns false once the list is empty.
  EXPECT_TRUE(list->UpdateDelayTime(900));
  EXPECT_EQ(list->GetRecrodTimeStamp(5), 900);
  list->DeleteAllItems();
  EXPECT_FALSE(list->UpdateDelayTime(901));
}

// ===== CRecordList: stamps ===================================================================================

TEST_F(MacroListsTest, RecordUpdateTimeStampStopsAtThePress) {
  // Each case runs on a fresh six-row list with stamps 1 to 6 and writes stamp 9 for one type and
  // key.
  struct Case {
    const char* name;
    int type, key;
    std::vector<int> stamps;
  } cases[] = {
      // Rows: A down, A up, A down, B up, A up, A up.
      {"A release: the latest releases and their press", 3, 65, {1, 2, 9, 4, 9, 9}},
      {"B release: its own row, no press of B above", 3, 66, {1, 2, 3, 9, 5, 6}},
      {"A press: every press of A", 2, 65, {9, 2, 9, 4, 5, 6}},
      {"a key not in the list", 3, 67, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    CRecordList* list = AddRecords(
        {{L"↓  A", 2, 65, 1}, {L"↑  A", 3, 65, 2}, {L"↓  A", 2, 65, 3}, {L"↑  B", 3, 66, 4}, {L"↑  A", 3, 65, 5},
         {L"↑  A", 3, 65, 6}});
    list->UpdateTimeStamp(c.type, c.key, 9);
    EXPECT_EQ(Stamps(list), c.stamps) << c.name;
    page->RemoveControl(list);
  }
  // Mouse buttons pair as 4 and 5.
  CRecordList* list = AddRecords({{L"↓  LB", 4, 1, 1}, {L"↓  LB", 4, 1, 2}, {L"↑  LB", 5, 1, 3}});
  list->UpdateTimeStamp(5, 1, 9);
  // The release of button 1 stamps itself and the nearest press at row 1, and stops there, so the
  // earlier press at row 0 keeps stamp 1.
  EXPECT_EQ(Stamps(list), (std::vector<int>{1, 9, 9}));
}

TEST_F(MacroListsTest, RecordSetRecordInfoByStampRewritesTheRowsOfOneType) {
  CRecordList* list = AddRecords({{L"↓  LB", 4, 1, 200}, {L"10 ms", 1, 10, 201}, {L"↑  LB", 5, 1, 200},
                                  {L"↓  LB", 4, 1, 300}});
  // Rewrites only the rows with stamp 200 and type 4; the second call does the same for type 5.
  // The delay stamped 201 and the press stamped 300 keep their text, and an unknown stamp returns
  // 0.
  EXPECT_EQ(list->SetRecordInfo(200, 4, L"↓  RB", 2), 1);
  EXPECT_EQ(list->SetRecordInfo(200, 5, L"↑  RB", 2), 1);
  EXPECT_EQ(list->SetRecordInfo(999, 4, L"nothing", 2), 0);
  EXPECT_EQ(Texts(list), (std::vector<CString>{L"↓  RB", L"10 ms", L"↑  RB", L"↓  LB"}));
  CString text;
  int type = 0, key = 0, value = 0;
  list->GetRecordInfo(3, text, type, key, value);
  // The last argument of the stamp form is written only into rows that match; row 3, stamped 300,
  // keeps its key of 1.
  EXPECT_EQ(key, 1) << "the row of another stamp keeps its button";
}

TEST_F(MacroListsTest, RecordPressHighlightsThePartnerRows) {
  CRecordList* list = AddRecords({{L"↓  LB", 4, 1, 200}, {L"10 ms", 1, 10, 201}, {L"↑  LB", 5, 1, 200}});
  Repaint();
  // Read before any press, while no row is selected or lit, to serve as the colour of an unlit
  // row.
  const ARGB plainRow = Pixel(24, TextOf(list, 2).y);
  Button(dlg, true, TextOf(list, 0).x, TextOf(list, 0).y);
  // CN_PRESS arrives on the press alone, before any release, carrying the row in wParam.
  ASSERT_EQ(CodesFrom(kRecordsId), std::vector<UINT>{CN_PRESS});
  EXPECT_EQ(From(kRecordsId)[0].wParam, 0u);
  Button(dlg, false, TextOf(list, 0).x, TextOf(list, 0).y);
  EXPECT_EQ(CodesFrom(kRecordsId), (std::vector<UINT>{CN_PRESS, CN_CLICK}));
  EXPECT_EQ(From(kRecordsId)[1].wParam, 0u);
  // The pointer leaves the list so that hover lights no row; what stays lit comes from the
  // selection and its partners.
  Move(dlg, 460, 440);  // off the list: only selection and partners stay lit
  Pump(dlg);
  EXPECT_TRUE(list->IsRowHighlighted(0));
  EXPECT_FALSE(list->IsRowHighlighted(1));
  EXPECT_TRUE(list->IsRowHighlighted(2)) << "the release shares the press's stamp";
  EXPECT_NE(Pixel(24, TextOf(list, 2).y), plainRow);
  EXPECT_EQ(Pixel(24, TextOf(list, 2).y), Pixel(24, TextOf(list, 0).y));
  // The delay row between them has its own stamp (201) and stays unlit.
  EXPECT_EQ(Pixel(24, TextOf(list, 1).y), plainRow);

  // A press on free space below the rows selects nothing and says so.
  dlg.notices.clear();
  // Three rows of 36 end at 220 + 108 = 328, so y = 380 is free space inside the list's 220 to
  // 400.
  Button(dlg, true, 200, 380);
  ASSERT_EQ(CodesFrom(kRecordsId), std::vector<UINT>{CN_PRESS});
  EXPECT_EQ(From(kRecordsId)[0].wParam, WPARAM(-1));
  Button(dlg, false, 200, 380);
  EXPECT_EQ(list->GetCurSel(), -1);
  // Clearing the selection also removes the partner highlight from row 2.
  EXPECT_FALSE(list->IsRowHighlighted(2));
}

TEST_F(MacroListsTest, RecordIconFrameByTypeAndHighlight) {
  struct Case {
    int type;
    int plain;
  } cases[] = {{1, 6}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 0}, {12, 0}, {13, 2}, {0, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(CRecordList::IconFrame(c.type, false), c.plain) << c.type;
    EXPECT_EQ(CRecordList::IconFrame(c.type, true), c.plain + 1) << c.type;
  }
}

TEST_F(MacroListsTest, RecordDeletingAPressReleasePairKeepsTheRest) {
  CRecordList* list = AddRecords({{L"↓  A", 2, 65, 100}, {L"10 ms", 1, 10, 101}, {L"↓  LB", 4, 1, 200},
                                  {L"10 ms", 1, 10, 201}, {L"↑  LB", 5, 1, 200}, {L"10 ms", 1, 10, 202},
                                  {L"↑  A", 3, 65, 102}});
  // Seven rows of 36 need 252 pixels and the list is 180 tall.
  ASSERT_TRUE(list->GetScrollVertical()->IsVisible()) << "seven rows do not fit in five";
  // The pointer hovers row 2 and row 4 is selected; both rows carry stamp 200 and are removed
  // below.
  Move(dlg, TextOf(list, 2).x, TextOf(list, 2).y);
  list->SetCurSel(4);
  // Removes both rows stamped 200 and returns how many were removed; the delay stamped 201 between
  // them stays.
  EXPECT_EQ(list->DeleteTimeStamp(200), 2);
  EXPECT_EQ(Texts(list), (std::vector<CString>{L"↓  A", L"10 ms", L"10 ms", L"10 ms", L"↑  A"}));
  EXPECT_EQ(list->GetCurSel(), -1);
  // The selection and the hover pointed at removed rows and are both cleared rather than moved to
  // a neighbour.
  EXPECT_EQ(list->GetHoverIndex(), -1);
  // Five rows fill exactly 180 pixels, so the bar hides.
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible()) << "five rows fit";
  EXPECT_EQ(list->DeleteTimeStamp(200), 0);
}

// ===== CRecordList: order ==========================================================================================

TEST_F(MacroListsTest, RecordMovesAndSwaps) {
  struct Case {
    const char* name;
    char op;  // 't' MoveTop, 'b' MoveBottom, 's' SwapItem(a, b)
    int a, b;
    std::vector<CString> texts;
    int selected;
  } cases[] = {
      {"top of the first row", 't', 0, 0, {L"0", L"1", L"2", L"3"}, 0},
      {"row 2 to the top", 't', 2, 0, {L"2", L"0", L"1", L"3"}, 0},
      {"row 1 to the bottom", 'b', 1, 0, {L"0", L"2", L"3", L"1"}, 3},
      {"bottom of the last row", 'b', 3, 0, {L"0", L"1", L"2", L"3"}, 3},
      {"out of range to the top", 't', 4, 0, {L"0", L"1", L"2", L"3"}, 1},
      {"swap 0 and 3, selection follows its row", 's', 1, 3, {L"0", L"3", L"2", L"1"}, 3},
      {"swap out of range", 's', 1, 4, {L"0", L"1", L"2", L"3"}, 1},
  };
  // Every case starts from a fresh four-row list with row 1 selected.
  for (const Case& c : cases) {
    CRecordList* list = AddRecords({{L"0", 2, 1, 1}, {L"1", 1, 10, 2}, {L"2", 3, 1, 3}, {L"3", 1, 10, 4}});
    list->SetCurSel(1);
    if (c.op == 't') list->MoveTop(c.a);
    else if (c.op == 'b') list->MoveBottom(c.a);
    else list->SwapItem(c.a, c.b);
    EXPECT_EQ(Texts(list), c.texts) << c.name;
    EXPECT_EQ(list->GetCurSel(), c.selected) << c.name;
    page->RemoveControl(list);
  }
}

// ===== CRecordList: input ===========================================================================================

TEST_F(MacroListsTest, RecordMoreButtonSendsSubClick) {
  CRecordList* list = AddRecords(kRecording);
  struct Case {
    const char* name;
    int row;
    bool onMore;
    UINT code;
  } cases[] = {{"text of row 2", 2, false, CN_CLICK}, {"more of row 2", 2, true, CN_SUBCLICK},
               {"more of row 4", 4, true, CN_SUBCLICK}};
  for (const Case& c : cases) {
    // The pointer first moves onto the row, as a real pointer would before clicking, so the row is
    // hovered when the press arrives.
    Move(dlg, TextOf(list, c.row).x, TextOf(list, c.row).y);
    const CPoint at = c.onMore ? MoreOf(list, c.row) : TextOf(list, c.row);
    dlg.notices.clear();
    Click(at);
    // Unlike the macro list, each click here starts with CN_PRESS, and the final notice carries
    // the row in wParam rather than 0.
    EXPECT_EQ(CodesFrom(kRecordsId), (std::vector<UINT>{CN_PRESS, c.code})) << c.name;
    EXPECT_EQ(From(kRecordsId).back().wParam, WPARAM(c.row)) << c.name;
    EXPECT_EQ(list->GetCurSel(), c.row) << c.name;
  }
  dlg.notices.clear();
  RightClick(TextOf(list, 3));
  // A right click sends CN_RCLICK alone, without a CN_PRESS before it.
  EXPECT_EQ(CodesFrom(kRecordsId), std::vector<UINT>{CN_RCLICK});
  EXPECT_EQ(From(kRecordsId).back().wParam, 3u);
}

TEST_F(MacroListsTest, RecordScrollsPastTheRowsThatFit) {
  CRecordList* list = AddRecords({});
  // Rows alternate between types 2 and 1, each with its index as stamp.
  for (int i = 0; i < 25; ++i) list->AddString((L"row " + std::to_wstring(i)).c_str(), i % 2 ? 1 : 2, 65, i);
  CScrollVertical* bar = list->GetScrollVertical();
  ASSERT_TRUE(bar->IsVisible());
  // The bar's range is the full height of the rows: 25 x 36 = 900 pixels.
  EXPECT_EQ(bar->GetScrollMaxRange(), 25 * 36);
  const int x = 240, y = 240;  // 20 pixels into the list
  Move(dlg, x, y);
  // 20 pixels into the list is inside the first row, since 20 / 36 rounds down to 0.
  EXPECT_EQ(list->GetHoverIndex(), 0);
  for (int notch = 0; notch < 7; ++notch) {
    // -120 is one notch of the wheel downwards.
    platform::headless::InjectWheel(dlg.GetSafeHwnd(), -120, x, y);
    Pump(dlg);
  }
  // 7 notches of 10 bar steps move the bar to 700 of 900, which shows
  // the rows from 700 x (900 - 180) / 900 = 560 pixels down.
  EXPECT_EQ(bar->GetScrollCurrentPos(), 700);
  EXPECT_EQ(list->GetScrollOffset().y, 560);
  // 560 + 20 = 580 pixels into the rows, and 580 / 36 = 16 rounding down.
  const int expected = (560 + 20) / 36;  // row 16
  EXPECT_EQ(list->GetHoverIndex(), expected) << "the row under the pointer follows the wheel";
  dlg.notices.clear();
  Click(CPoint(x, y));
  // After the wheel, a click maps through the scroll offset to row 16, not to row 0 where the
  // pointer first was.
  EXPECT_EQ(CodesFrom(kRecordsId), (std::vector<UINT>{CN_PRESS, CN_CLICK}));
  EXPECT_EQ(From(kRecordsId)[0].wParam, WPARAM(expected));
  EXPECT_EQ(list->GetCurSel(), expected);
  // Scrolled to the end the last row shows whole at the bottom.
  list->SetCurSel(24);
  const CRect last = list->ContentToWindow(list->GetItemRect(24));
  EXPECT_LE(last.bottom, 400);
  EXPECT_GE(last.top, 220);
  // The last row lies wholly within the list's 220 to 400, and GetLastVisible reports it.
  EXPECT_EQ(list->GetLastVisible(), 24);
}

TEST_F(MacroListsTest, RecordDoubleClickOpensAnEmptyEditor) {
  CRecordList* list = AddRecords(kRecording);
  EXPECT_EQ(list->GetDblClk(), 1);
  DoubleClick(TextOf(list, 1));
  ASSERT_EQ(list->GetEditIndex(), 1);
  TextEditor* editor = list->GetEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsOpen());
  // The editor opens empty, not with the row's "50 ms"; the macro list, by contrast, opens with
  // the name.
  EXPECT_EQ(editor->GetText(), L"");
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(Count(kRecordsId, CN_EDITBEGIN), 1);
  const CRect shown = list->ContentToWindow(list->GetItemRect(1));
  // The editor sits over the row it edits, checked at the editor's centre.
  EXPECT_TRUE(shown.PtInRect(editor->GetRect().CenterPoint()));
  Repaint();
  // Three pixels inside the editor's right edge, at its vertical middle, must show the editor's
  // background colour exactly.
  const CPoint inside(editor->GetRect().right - 3, editor->GetRect().CenterPoint().y);
  EXPECT_EQ(Pixel(inside.x, inside.y), CRecordList::kEditorBack);

  Type(L"120");
  EXPECT_EQ(Count(kRecordsId, CN_EDITCHANGE), 3);
  EXPECT_EQ(list->GetEditText(), L"120");
  // SetEditText writes straight into the open editor.
  list->SetEditText(L"250");
  EXPECT_EQ(editor->GetText(), L"250");
  dlg.notices.clear();
  Press(VK_RETURN);
  // Enter sends only CN_EDITEND, with the edited row in lParam.
  ASSERT_EQ(CodesFrom(kRecordsId), std::vector<UINT>{CN_EDITEND});
  EXPECT_EQ(From(kRecordsId)[0].lParam, 1);
  EXPECT_FALSE(editor->IsOpen());
  EXPECT_EQ(list->GetEditIndex(), -1);
  EXPECT_EQ(list->GetEditText(), L"250") << "the page reads the text after closing";
  // The list does not write the typed text into the row; the page reads GetEditText and updates
  // the row itself.
  EXPECT_EQ(Texts(list)[1], L"50 ms") << "the row keeps its own text";

  // A press on another row closes an open editor first.
  DoubleClick(TextOf(list, 3));
  ASSERT_TRUE(editor->IsOpen());
  dlg.notices.clear();
  // Only the press is injected, so the order can be checked before the release: CN_EDITEND for row
  // 3 comes first and CN_PRESS last.
  Button(dlg, true, TextOf(list, 0).x, TextOf(list, 0).y);
  EXPECT_FALSE(editor->IsOpen());
  // At least two notices must exist before the first and last are indexed.
  ASSERT_GE(From(kRecordsId).size(), 2u);
  EXPECT_EQ(From(kRecordsId)[0].code, CN_EDITEND);
  EXPECT_EQ(From(kRecordsId)[0].lParam, 3);
  EXPECT_EQ(From(kRecordsId).back().code, CN_PRESS);
  // The release completes the click so no button is left held down for the next test.
  Button(dlg, false, TextOf(list, 0).x, TextOf(list, 0).y);
}

TEST_F(MacroListsTest, RecordRowsFadeOnlyTowardsAnEdgeWithMoreRowsBeyond) {
  // Five rows fill the list exactly; a sixth lies beyond the bottom edge.
  struct Case {
    int rows;
    bool fades;
  } cases[] = {{5, false}, {6, true}};
  std::vector<ARGB> edge, inside;
  // Each case builds its own list, samples two pixels of row 4 and removes the list.
  for (const Case& c : cases) {
    CRecordList* list = AddRecords({});
    for (int i = 0; i < c.rows; ++i) list->AddString(L"10 ms", 1, 10, i);
    // Five rows of 36 fill the 180-pixel list; the sixth starts at 400, just below.
    list->SetCurSel(4);  // the row along the bottom edge, 364 to 400
    // The bar shows exactly when a row lies beyond the bottom edge.
    EXPECT_EQ(list->GetScrollVertical()->IsVisible() != 0, c.fades) << c.rows;
    Repaint();
    // y = 397 lies 3 pixels above the bottom edge, inside the fading band; y = 370 lies 6 pixels
    // into the row, above it.
    edge.push_back(Pixel(22, 397));
    inside.push_back(Pixel(22, 370));
    page->RemoveControl(list);
  }
  EXPECT_EQ(inside[0], inside[1]) << "above the band the row shows in full either way";
  EXPECT_NE(edge[0], edge[1]) << "the last pixels fade when a row lies beyond";
}

TEST_F(MacroListsTest, ListsAreBuiltByThePanelFactoryOnly) {
  for (const wchar_t* name : {L"MacroList", L"CRecordList"}) {
    EXPECT_TRUE(FactoryAccepts(FactoryKind::Panel, name)) << platform::ToUtf8(name);
    EXPECT_FALSE(FactoryAccepts(FactoryKind::Dialog, name)) << platform::ToUtf8(name);
    // The dialog's own factory gives null for both names.
    EXPECT_EQ(dlg.CreateControl(name, 800, CRect(0, 0, 100, 100), nullptr, 1, 1), nullptr);
    for (int visible : {0, 1}) {
      // The visibility argument is taken as given, 0 or 1, and the double click flag is on for
      // both kinds.
      MControl* made = page->CreateControl(name, 801, CRect(0, 0, 100, 100), nullptr, visible, 1);
      ASSERT_NE(made, nullptr) << platform::ToUtf8(name);
      EXPECT_EQ(made->IsVisible(), visible);
      // Controls built by the panel share the dialog's paint manager.
      EXPECT_EQ(made->GetManager(), dlg.GetPaintManager());
      EXPECT_EQ(made->GetDblClk(), 1);
      page->RemoveControl(made);
    }
  }
}

TEST_F(MacroListsTest, RecordRowsReadFromAnotherThreadWhileTheWindowChangesThem) {
  CRecordList* list = AddRecords(kRecording);
  std::atomic<bool> done{false};
  // torn counts rows seen half-written; snapshots counts completed passes over the rows.
  std::atomic<int> torn{0}, snapshots{0};
  // A job reading the rows while the page records: every snapshot is a
  // whole list of whole rows.
  std::thread reader([&] {
    while (!done.load()) {
      for (const RecordItem& r : list->GetRecordItems()) {
        // A delay row's text must be its key followed by " ms", so key 10 gives "10 ms"; an event
        // row only needs non-empty text.
        const bool delay = r.type == 1 && r.text == std::to_wstring(r.key) + L" ms";
        const bool event = r.type != 1 && !r.text.empty();
        if (!delay && !event) ++torn;
      }
      // GetEventCount is called as well, so it also runs while the window thread changes the rows.
      list->GetEventCount();
      ++snapshots;
    }
  });
  for (int i = 0; i < 150; ++i) {
    list->AddString(L"10 ms", 1, 10, 1000 + i);
    // i = 0, 3, 6 up to 147 deletes the first row: 50 deletes against 150 adds.
    if (i % 3 == 0) list->DeleteItem(0);
    // Every tenth add repaints, so painting also overlaps the reader.
    if (i % 10 == 0) Repaint();
  }
  while (snapshots.load() < 3) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(list->GetItemCount(), 6 + 150 - 50);
  // The scroll range tracks the row count at 36 pixels per row.
  EXPECT_EQ(list->GetScrollVertical()->GetScrollMaxRange(), list->GetItemCount() * 36);
}

}  // namespace
}  // namespace toolkit_test

namespace toolkit_test {
namespace {

// ===== Keys ==========================================================================================

// The arrows, Home, End and the page keys move the selection of a focused
// list and keep it in view, each move a click on the row (CN_CLICK); at an
// end the selection stays. A plain list, the macro list and the record
// list take them alike.
TEST_F(MacroListsTest, ListKeysMoveTheSelectionAndKeepItInView) {
  struct Kind {
    const char* name;
    UINT id;
    // make builds the list on the page; selected reads its selection; row gives a row's rectangle.
    std::function<MControl*()> make;
    std::function<int(MControl*)> selected;
    std::function<CRect(MControl*, int)> row;  // window coordinates
  };
  const std::initializer_list<Row> eight = {{L"1", 2, 65, 1}, {L"2", 1, 5, 2}, {L"3", 2, 66, 3}, {L"4", 3, 65, 4},
                                            {L"5", 1, 6, 5},  {L"6", 3, 66, 6}, {L"7", 2, 67, 7}, {L"8", 3, 67, 8}};
  const Kind kinds[] = {
      {"DListBox", 300,
       [&]() -> MControl* {
         // The plain list uses id 300, which Count uses below to find its clicks.
         auto* l = static_cast<DListBox*>(page->CreateControl(L"DListBox", 300, CRect(20, 20, 320, 200), nullptr, 1, 1));
         for (int i = 0; i < 8; ++i) l->AddString(L"row", i, -1);
         return l;
       },
       [](MControl* c) { return static_cast<DListBox*>(c)->GetCurSel(); },
       [](MControl* c, int i) { auto* l = static_cast<DListBox*>(c); return l->ContentToWindow(l->GetItemRect(i)); }},
      {"MacroList", kMacrosId, [&]() -> MControl* { return AddMacros(8); },
       [](MControl* c) { return static_cast<MacroList*>(c)->GetCurSel(); },
       [](MControl* c, int i) { auto* l = static_cast<MacroList*>(c); return l->ContentToWindow(l->GetItemRect(i)); }},
      {"CRecordList", kRecordsId, [&]() -> MControl* { return AddRecords(eight); },
       [](MControl* c) { return static_cast<CRecordList*>(c)->GetCurSel(); },
       [](MControl* c, int i) { auto* l = static_cast<CRecordList*>(c); return l->ContentToWindow(l->GetItemRect(i)); }},
  };
  const struct {
    UINT vk;
    int selected;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 7}, {VK_DOWN, 7}, {VK_PRIOR, 3},
               {VK_UP, 2},   {VK_HOME, 0}, {VK_UP, 0},  {VK_NEXT, 4}};
  for (const Kind& k : kinds) {
    // The previous kind's list is removed, so only one list has focus and reports.
    page->RemoveContent();
    dlg.notices.clear();
    MControl* list = k.make();
    ASSERT_NE(list, nullptr) << k.name;
    // Keys go to the control with keyboard focus, so the list must hold it before any key is
    // pressed.
    dlg.GetPaintManager()->SetKeyboardFocus(list);
    int row = 0;
    for (const auto& s : steps) {
      Press(s.vk);
      EXPECT_EQ(k.selected(list), s.selected) << k.name << " row " << row;
      // In view: the row lies inside the list's rectangle.
      const CRect r = k.row(list, s.selected);
      EXPECT_TRUE(r.top >= list->GetRect().top && r.bottom <= list->GetRect().bottom) << k.name << " row " << row;
      ++row;
    }
    // Every press reports one CN_CLICK, including the two at an end where the selection does not
    // move.
    EXPECT_EQ(Count(k.id, CN_CLICK), int(std::size(steps))) << k.name;
  }
}

// Enter on the selected row does what a double click does: the macro list
// renames the macro, the record list edits a delay.
TEST_F(MacroListsTest, EnterOpensTheEditorsADoubleClickOpens) {
  MacroList* macros = AddMacros(3);
  CRecordList* records = AddRecords(kRecording);
  dlg.GetPaintManager()->SetKeyboardFocus(macros);
  // Down selects row 0, so Enter has a selected row to edit.
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_NE(macros->GetEditor(), nullptr);
  EXPECT_TRUE(macros->GetEditor()->IsOpen());
  // While its editor is open the list leaves the keys to it.
  Press(VK_DOWN);
  // The list keeps row 0 selected: the open editor takes Down.
  EXPECT_EQ(macros->GetCurSel(), 0);
  Press(VK_ESCAPE);
  EXPECT_FALSE(macros->GetEditor()->IsOpen());

  // Focus moves to the record list while the macro list stays on the page.
  dlg.GetPaintManager()->SetKeyboardFocus(records);
  Press(VK_DOWN);
  Press(VK_DOWN);  // "50 ms"
  // Row 1 is the 50 ms delay of kRecording.
  ASSERT_EQ(records->GetCurSel(), 1);
  Press(VK_RETURN);
  ASSERT_NE(records->GetEditor(), nullptr);
  EXPECT_TRUE(records->GetEditor()->IsOpen());
}

}  // namespace
}  // namespace toolkit_test
