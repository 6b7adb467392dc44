// The macro page: the recorder (delay modes, late handling, long pauses,
// auto-repeat, held keys at the stop and at focus loss, the stop click, the
// event limit), insertion (place, stamps, the row limit, the keystroke
// dialog), the event editor, list editing, macros (new, delete, rename into
// the key records) and the macro stream the mouse stores once a button
// plays the macro.

#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "device/MacroStream.h"
#include "platform/filechooser/ScriptedFileChooser.h"
#include "platform/Text.h"
#include "ui/FileDialogRun.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/controls/CRecordList.h"
#include "toolkit/controls/MacroList.h"
#include "toolkit/core/CIconButton.h"
#include "toolkit/core/CRadioButton.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/MenuItem.h"
#include "toolkit/core/MenuWnd.h"
#include "toolkit/core/Notify.h"
#include "ui/pages/MacroPage.h"
#include "ui/dialogs/RecordEditDlg.h"

namespace ui_test {
namespace {

using ui::MacroPage;
using ui::RawKeyEvent;

// Letter keys use their uppercase character value as the key code, so these constants are the
// codes fed to the recorder and the codes the expected rows and stored events carry.
constexpr int kVkA = 'A';
constexpr int kVkB = 'B';

// The part of a list row or stored event that the tests compare: text, type and key value. The
// timestamp is left out, so a row from the list and one from the database compare equal. The
// defaulted == lets EXPECT_EQ compare whole vectors of rows.
struct Row {
  std::wstring text;
  int type;
  int key;
  bool operator==(const Row&) const = default;
};

// googletest finds this overload through argument-dependent lookup and uses it to print a Row in
// failure messages. It narrows the wide text to ASCII so the output stays readable.
void PrintTo(const Row& r, std::ostream* os) {
  std::string narrow;
  // ASCII passes through, ↓ becomes 'v', ↑ becomes '^' and any other character becomes '?'; for
  // example "↓  A" prints as "v  A".
  for (wchar_t c : r.text) narrow += c < 128 ? char(c) : (c == L'↓' ? 'v' : c == L'↑' ? '^' : '?');
  *os << "{\"" << narrow << "\", " << r.type << ", " << r.key << "}";
}

// An input event at a time relative to the start of the recording.
struct Input {
  int kind;  // RawKeyEvent::kMouse or kKeyboard
  // 0 for a key down or button press, 1 for a release, as Down/Up and Press/Release set it.
  int up;
  // A key code for keyboard events and a button mask for mouse events (1 for LB, 8 and 16 for the
  // side buttons in the cases below).
  int code;
  const wchar_t* name;
  // Milliseconds after the recording's start; Feed adds it to the base time to get the event's
  // timestamp.
  int at;
};
// Builders for the four event shapes, so each case's input lists read as a timeline of presses and
// releases.
constexpr Input Down(int code, const wchar_t* name, int at) { return {RawKeyEvent::kKeyboard, 0, code, name, at}; }
constexpr Input Up(int code, const wchar_t* name, int at) { return {RawKeyEvent::kKeyboard, 1, code, name, at}; }
constexpr Input Press(int mask, const wchar_t* name, int at) { return {RawKeyEvent::kMouse, 0, mask, name, at}; }
constexpr Input Release(int mask, const wchar_t* name, int at) { return {RawKeyEvent::kMouse, 1, mask, name, at}; }

// The fixture gives each test a main window on the macro tab with a database folder of its own,
// records message boxes instead of showing them, and offers helpers that feed events and read rows
// back from the list and from the store.
class MacroPageTest : public MainWindowTest {
 protected:
  // The store's database is closed before its folder is removed, and only then does the base
  // teardown run. The error_code overload of remove_all reports failure instead of throwing, so a
  // leftover file cannot fail the teardown.
  void TearDown() override {
    SettingsStore::GetInstance().CloseDatabase();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    MainWindowTest::TearDown();
  }
  // The window with a cable mouse picked and a database of its own (which
  // holds the macros), on the macro tab.
  std::unique_ptr<DeviceMainDlg> OpenPage() {
    auto dlg = Open(1);
    // The process id and the test name are both part of the folder name, so concurrent runs and
    // different tests never share a database.
    folder_ = std::filesystem::temp_directory_path() / ("orvane-macropage-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ignored;
    // Anything left by an earlier run with the same process id and test name is cleared before the
    // folder is created, so each test starts from an empty database.
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
    // The folder is set before jobs run and a device is picked, so the store opens its database
    // there; the EXPECT below checks that it did.
    dlg->Store().SetDatabaseFolder(folder_);
    RunJobs(*dlg);
    Pick(*dlg, 2);
    RunJobs(*dlg);
    EXPECT_TRUE(dlg->Store().IsOpened());
    // The hook stands in for the message box: it logs title and text into messages_ and answers 1.
    // Tests check messages_ to see whether, and what, the page said.
    dlg->SetMessageBox([this](const wchar_t* text, HWND, const wchar_t* title, int) {
      messages_.push_back({title, text});
      return 1;
    });
    dlg->GetTabs()->SetSelectItem(3);
    // The pointer leaves the window and comes back: the window keeps a
    // hovered control while the pointer stays inside its rectangle, even
    // once it is hidden, and the home page (hidden now) covers the pages.
    platform::headless::InjectPointerExit();
    Pump();
    return dlg;
  }
  // The static_cast relies on the macro page slot holding a MacroPage.
  static MacroPage& Page(DeviceMainDlg& dlg) {
    return *static_cast<MacroPage*>(dlg.GetDevicePage(DeviceMainDlg::kMacroPage));
  }
  // Asserts that the control exists and is live before clicking. An ASSERT in this void helper
  // only returns from the helper, so the calling test keeps running and reports the failure.
  static void Click(DeviceMainDlg& dlg, MControl* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsVisible() && control->IsEnabled());
    const CPoint c = control->GetRect().CenterPoint();
    // Advancing the clock by a full second before each click keeps successive Click calls far
    // apart in time. The double-click test below does the opposite, with clicks 50 ms apart.
    platform::headless::AdvanceTime(1000);
    // The pointer is moved onto the control and the queue is pumped before the click, so the
    // control is the hovered one when the click arrives.
    platform::headless::InjectMouseMove(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
    platform::headless::InjectClick(dlg.GetSafeHwnd(), c.x, c.y);
    Pump();
  }
  // Truncated to 32 bits to match RawKeyEvent::time; Feed builds every event time as this base
  // plus an offset.
  static uint32_t Now() { return uint32_t(platform::GetTickCount64()); }
  static std::vector<Row> Rows(MacroPage& page) {
    std::vector<Row> rows;
    for (const RecordItem& item : page.GetRecordList()->GetRecordItems())
      rows.push_back({item.text, item.type, item.key});
    return rows;
  }
  // A row's stamp is kept in item.value: Fill passes it as the fourth argument of AddString, and
  // the insertion tests expect the tick source's value here.
  static std::vector<int> Stamps(MacroPage& page) {
    std::vector<int> stamps;
    for (const RecordItem& item : page.GetRecordList()->GetRecordItems()) stamps.push_back(item.value);
    return stamps;
  }
  // Reads the events saved for a macro and shapes them like list rows: desc becomes the text and
  // value the key. The list and the store can then be compared with the same expected vector.
  static std::vector<Row> StoredRows(DeviceMainDlg& dlg, int macroId) {
    std::vector<MacroEvent> events;
    dlg.Store().ListMacroEvents(macroId, events);
    std::vector<Row> rows;
    for (const MacroEvent& e : events) rows.push_back({e.desc, e.type, e.value});
    return rows;
  }
  // A new macro made with the page's button, selected and shown.
  int NewMacro(DeviceMainDlg& dlg) {
    Click(dlg, Page(dlg).Control(MacroPage::kNewMacro));
    return Page(dlg).SelectedMacro();
  }
  // Hands the event straight to AddRecordedEvent, bypassing the raw input listener. The recorder
  // therefore sees only the times given here, whatever the clock reads when the call is made.
  static void Feed(MacroPage& page, uint32_t base, const Input& in) {
    RawKeyEvent e;
    e.kind = in.kind;
    e.up = in.up;
    e.code = in.code;
    e.name = in.name;
    // The unsigned addition wraps at 2^32 like the tick counter, so offsets stay correct across a
    // wrap.
    e.time = base + uint32_t(in.at);
    page.AddRecordedEvent(e);
  }
  // Appends rows after whatever the list already holds, each with an explicit stamp, then saves.
  // The stored events then match the list the test built.
  static void Fill(MacroPage& page, const std::vector<std::tuple<const wchar_t*, int, int, int>>& rows) {
    for (const auto& [text, type, key, stamp] : rows) page.GetRecordList()->AddString(text, type, key, stamp);
    page.SaveEvents();
  }

  std::vector<std::pair<std::wstring, std::wstring>> messages_;  // title, text
  std::filesystem::path folder_;
};

// --- The recorder ---------------------------------------------------------------------------------

TEST_F(MacroPageTest, RecordingGivesEventsAndDelaysByMode) {
  struct Case {
    const char* name;
    UINT delayRadio;
    const wchar_t* fixed;  // the delay field in mode 2
    std::vector<Input> inputs;
    // The offset at which the recording stops. The test advances the clock to it before feeding
    // the events, so the closing pause is stopAt minus the last event's offset.
    int stopAt;
    std::vector<Row> rows;
  };
  // Worked numbers: recorded mode with A down at 0, up at 120 and stop at 160 gives 120 ms, then
  // 160−120 = 40 ms. Fixed mode replaces the gaps of 7, 893 and 1 ms with 50 each and adds 50 at
  // the end. A stop at the last event's own offset adds no closing row. Repeated downs at 30 and
  // 60 are dropped, so the one delay spans 0 to 100. Keys held at the stop are released in reverse
  // press order (B, then A), with no delays between or after those releases.
  const Case cases[] = {
      {"recorded delays: the pause after the last event closes the macro",
       MacroPage::kDelayRecorded,
       nullptr,
       {Down(kVkA, L"A", 0), Up(kVkA, L"A", 120)},
       160,
       {{L"↓  A", 2, kVkA}, {L"120 ms", 1, 120}, {L"↑  A", 3, kVkA}, {L"40 ms", 1, 40}}},
      {"fixed 50 ms: none before the first event, one before every other and at the end",
       MacroPage::kDelayFixed,
       L"50",
       {Down(kVkA, L"A", 0), Up(kVkA, L"A", 7), Down(kVkB, L"B", 900), Up(kVkB, L"B", 901)},
       5000,
       {{L"↓  A", 2, kVkA},
        {L"50 ms", 1, 50},
        {L"↑  A", 3, kVkA},
        {L"50 ms", 1, 50},
        {L"↓  B", 2, kVkB},
        {L"50 ms", 1, 50},
        {L"↑  B", 3, kVkB},
        {L"50 ms", 1, 50}}},
      {"no delays",
       MacroPage::kDelayNone,
       nullptr,
       {Down(kVkA, L"A", 0), Up(kVkA, L"A", 300)},
       900,
       {{L"↓  A", 2, kVkA}, {L"↑  A", 3, kVkA}}},
      {"a pause of 45 s is cut to 31000 ms",
       MacroPage::kDelayRecorded,
       nullptr,
       {Down(kVkA, L"A", 0), Up(kVkA, L"A", 45000)},
       45000,
       {{L"↓  A", 2, kVkA}, {L"31000 ms", 1, 31000}, {L"↑  A", 3, kVkA}}},
      {"auto-repeat of a held key is not recorded",
       MacroPage::kDelayRecorded,
       nullptr,
       {Down(kVkA, L"A", 0), Down(kVkA, L"A", 30), Down(kVkA, L"A", 60), Up(kVkA, L"A", 100)},
       100,
       {{L"↓  A", 2, kVkA}, {L"100 ms", 1, 100}, {L"↑  A", 3, kVkA}}},
      {"the side buttons, by mask",
       MacroPage::kDelayNone,
       nullptr,
       {Press(8, L"Backward", 0), Release(8, L"Backward", 5), Press(16, L"Forward", 9), Release(16, L"Forward", 12)},
       20,
       {{L"↓  Backward", 4, 8}, {L"↑  Backward", 5, 8}, {L"↓  Forward", 4, 16}, {L"↑  Forward", 5, 16}}},
      {"a key held at the stop gets its release",
       MacroPage::kDelayRecorded,
       nullptr,
       {Down(kVkA, L"A", 0), Down(kVkB, L"B", 10)},
       50,
       {{L"↓  A", 2, kVkA},
        {L"10 ms", 1, 10},
        {L"↓  B", 2, kVkB},
        {L"40 ms", 1, 40},
        {L"↑  B", 3, kVkB},
        {L"↑  A", 3, kVkA}}},
      {"a release of a key pressed before the start is left out",
       MacroPage::kDelayRecorded,
       nullptr,
       {Up(kVkB, L"B", 0), Down(kVkA, L"A", 20), Up(kVkA, L"A", 30)},
       30,
       {{L"↓  A", 2, kVkA}, {L"10 ms", 1, 10}, {L"↑  A", 3, kVkA}}},
  };
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case records into a fresh macro, so the stored rows checked at the end belong to that
    // case alone.
    const int macro = NewMacro(*dlg);
    ASSERT_GT(macro, 0);
    Click(*dlg, page.Control(c.delayRadio));
    // The fixed delay is typed only after the fixed-delay radio is chosen, and only that case sets
    // a value.
    if (c.fixed != nullptr) static_cast<MEdit*>(page.Control(MacroPage::kDelayField))->SetEditText(c.fixed);
    Click(*dlg, page.Control(MacroPage::kRecord));
    // While recording, the window listens for raw input in record mode. Every control but the
    // record button is disabled, including the macro list and the tabs.
    ASSERT_TRUE(page.IsRecording());
    EXPECT_EQ(dlg->GetRawInputMode(), ui::kRawInputRecord);
    EXPECT_TRUE(dlg->HasRawInputListener());
    EXPECT_EQ(page.GetMacroList()->IsEnabled(), 0) << "only the record button stays live";
    EXPECT_EQ(dlg->GetTabs()->IsEnabled(), 0);
    EXPECT_NE(page.Control(MacroPage::kRecord)->IsEnabled(), 0);
    // The pointer leaves the record button: clicks over it are not recorded.
    const CPoint away = page.GetRecordList()->GetRect().CenterPoint();
    platform::headless::InjectMouseMove(dlg->GetSafeHwnd(), away.x, away.y);
    Pump();
    // The start is read before the clock is advanced. Every event is then stamped relative to the
    // moment the recording began, not the moment it is fed.
    const uint32_t start = Now();
    // The window is busy: every event is handled after the last was queued.
    platform::headless::AdvanceTime(uint32_t(c.stopAt));
    // The events are fed after the whole stopAt interval has passed, so the recorder must take the
    // pauses from the event stamps and not from when it handles them.
    for (const Input& in : c.inputs) Feed(page, start, in);
    // A second toggle stops the recording, releases the raw input listener, turns the list and
    // tabs back on and saves the rows.
    page.ToggleRecording();
    EXPECT_FALSE(page.IsRecording());
    EXPECT_FALSE(dlg->HasRawInputListener());
    EXPECT_NE(page.GetMacroList()->IsEnabled(), 0);
    EXPECT_NE(dlg->GetTabs()->IsEnabled(), 0);
    EXPECT_EQ(Rows(page), c.rows);
    EXPECT_EQ(StoredRows(*dlg, macro), c.rows) << "saved when the recording stopped";
    const std::vector<int> stamps = Stamps(page);
    // Duplicates collapse in the set, so equal sizes mean no two recorded rows share a stamp.
    EXPECT_EQ(std::set<int>(stamps.begin(), stamps.end()).size(), stamps.size()) << "recorded rows carry own stamps";
  }
  // None of the cases may raise a message box, including the ones that drop events.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MacroPageTest, TheStopClickIsNotRecordedAndEndsTheLastPause) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  MControl* record = page.Control(MacroPage::kRecord);
  Click(*dlg, record);
  ASSERT_TRUE(page.IsRecording());
  // A click elsewhere is an event of the macro.
  const CPoint away = page.GetRecordList()->GetRect().CenterPoint();
  platform::headless::InjectMouseMove(dlg->GetSafeHwnd(), away.x, away.y);
  Pump();
  const uint32_t start = Now();
  // The left click at 0 and 100 is over the record list, not the record button, so it counts as a
  // macro event.
  Feed(page, start, Press(1, L"LB", 0));
  Feed(page, start, Release(1, L"LB", 100));
  // The press and release over the record button stop the recording; the
  // window hands the press to the recorder before the button sees it. The
  // window is busy: the click is handled 400 ms after its press was queued.
  const CPoint c = record->GetRect().CenterPoint();
  platform::headless::InjectMouseMove(dlg->GetSafeHwnd(), c.x, c.y);
  Pump();
  // Advances the clock to exactly start + 150, so the stop press arrives 50 ms after the LB
  // release at 100.
  platform::headless::AdvanceTime(start + 150 - Now());
  platform::headless::InjectButton(dlg->GetSafeHwnd(), platform::headless::Button::Left, true, c.x, c.y);
  // The release comes 400 ms after the press. The expected closing delay is still 50 ms, because
  // the pause ends at the press of the stop click, not at its release or at the moment it is
  // handled.
  platform::headless::AdvanceTime(400);
  platform::headless::InjectButton(dlg->GetSafeHwnd(), platform::headless::Button::Left, false, c.x, c.y);
  Pump();
  EXPECT_FALSE(page.IsRecording());
  // The stop click itself appears in neither the list nor the store: only the LB click and the two
  // pauses around it.
  const std::vector<Row> rows{{L"↓  LB", 4, 1}, {L"100 ms", 1, 100}, {L"↑  LB", 5, 1}, {L"50 ms", 1, 50}};
  EXPECT_EQ(Rows(page), rows);
  EXPECT_EQ(StoredRows(*dlg, macro), rows);
}

TEST_F(MacroPageTest, TheThirtiethEventStopsTheRecordingWithItsMessage) {
  struct Case {
    const char* name;
    // Fifteen pairs make 30 events. Fourteen pairs make 28, the press of B makes 29, and the
    // release added for the held B makes 30.
    int pairs;      // press-release pairs of A before the last press
    bool heldLast;  // a press of B left held when the limit is reached
  };
  const Case cases[] = {{"fifteen pairs", 15, false}, {"fourteen pairs and a held key", 14, true}};
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const int macro = NewMacro(*dlg);
    // With no delays, the row count equals the event count, which lets stored.size() be checked
    // against kEventLimit.
    Click(*dlg, page.Control(MacroPage::kDelayNone));
    Click(*dlg, page.Control(MacroPage::kRecord));
    const uint32_t start = Now();
    for (int i = 0; i < c.pairs; ++i) {
      Feed(page, start, Down(kVkA, L"A", 2 * i));
      Feed(page, start, Up(kVkA, L"A", 2 * i + 1));
    }
    if (c.heldLast) Feed(page, start, Down(kVkB, L"B", 100));
    EXPECT_FALSE(page.IsRecording());
    // The limit stops the recording by itself, with one message; no toggle is needed.
    EXPECT_EQ(messages_, (std::vector<std::pair<std::wstring, std::wstring>>{
                             {L"Recording", L"This macro has reached its maximum number of events."}}));
    // Nothing more is taken.
    Feed(page, start, Down(kVkB, L"B", 200));
    EXPECT_EQ(page.GetRecordList()->GetEventCount(), MacroPage::kEventLimit);
    const std::vector<Row> stored = StoredRows(*dlg, macro);
    ASSERT_EQ(int(stored.size()), MacroPage::kEventLimit);
    // In the held case, the 30th event is the release the recorder added for B; otherwise it is
    // the last fed release of A.
    EXPECT_EQ(stored.back(), c.heldLast ? (Row{L"↑  B", 3, kVkB}) : (Row{L"↑  A", 3, kVkA}));
  }
}

TEST_F(MacroPageTest, AKeyHeldWhenTheWindowLosesTheFocusGetsItsRelease) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Click(*dlg, page.Control(MacroPage::kRecord));
  const uint32_t start = Now();
  Feed(page, start, Down(kVkA, L"A", 0));
  platform::headless::AdvanceTime(70);
  // Under the Windows convention, WM_NCACTIVATE with wParam 0 tells the window it is no longer
  // active. The recorder then releases A, closing the 70 ms pause that began with the press at 0.
  dlg->SendMessageW(WM_NCACTIVATE, 0, 0);
  // The release the window never saw, and one coming back late, add nothing.
  Feed(page, start, Up(kVkA, L"A", 400));
  platform::headless::AdvanceTime(30);
  page.ToggleRecording();
  EXPECT_EQ(StoredRows(*dlg, macro),
            (std::vector<Row>{{L"↓  A", 2, kVkA}, {L"70 ms", 1, 70}, {L"↑  A", 3, kVkA}, {L"30 ms", 1, 30}}));
}

TEST_F(MacroPageTest, RecordingWithoutAMacroShowsTheMessageAndADeviceChangeStopsIt) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  // A SelectedMacro of 0 means no macro is selected, which is why the record click below is
  // refused with a message.
  ASSERT_EQ(page.SelectedMacro(), 0);
  Click(*dlg, page.Control(MacroPage::kRecord));
  EXPECT_FALSE(page.IsRecording());
  EXPECT_EQ(
      messages_,
      (std::vector<std::pair<std::wstring, std::wstring>>{{L"Start recording", L"Select or create a macro first."}}));

  const int macro = NewMacro(*dlg);
  Click(*dlg, page.Control(MacroPage::kRecord));
  ASSERT_TRUE(page.IsRecording());
  // The press is stamped with the current time and the stop follows without advancing the clock,
  // so neither a pause row nor a closing delay appears.
  Feed(page, Now(), Down(kVkA, L"A", 0));
  // The window's device-change path ends the recording. It must remove the listener and add the
  // release for the held key, as the expected stored rows show.
  dlg->StopMacroRecording();
  EXPECT_FALSE(page.IsRecording());
  EXPECT_FALSE(dlg->HasRawInputListener());
  EXPECT_EQ(StoredRows(*dlg, macro), (std::vector<Row>{{L"↓  A", 2, kVkA}, {L"↑  A", 3, kVkA}}));
}

// --- Insertion ------------------------------------------------------------------------------------------

TEST_F(MacroPageTest, InsertedEventsGoBehindTheSelectedDelayWithTheirStamps) {
  // Five rows with stamps 1 to 5, holding a press, delay, release, delay and a second press. Each
  // case starts a new macro and fills this list again.
  const std::vector<std::tuple<const wchar_t*, int, int, int>> base = {
      {L"↓  A", 2, kVkA, 1}, {L"10 ms", 1, 10, 2}, {L"↑  A", 3, kVkA, 3}, {L"20 ms", 1, 20, 4}, {L"↓  B", 2, kVkB, 5}};
  struct Case {
    const char* name;
    int select;  // -1: nothing
    int command;
    // Worked positions: with row 0 (a key) selected, the delay under it is row 1, so new rows
    // start at 2. Delay row 3 puts them at 4. Row 4 has no delay below, so they are appended at 5.
    // A lone delay with row 2 selected goes in front of delay row 3.
    int at;  // where the new rows begin
    std::vector<Row> rows;
  };
  const Row lbDown{L"↓  LB", 4, 1}, lbUp{L"↑  LB", 5, 1}, d10{L"10 ms", 1, 10};
  const Case cases[] = {
      {"nothing selected: appended", -1, MacroPage::kInsertLeft, 5, {lbDown, d10, lbUp, d10}},
      {"a key row: behind the delay under it",
       0,
       MacroPage::kInsertMiddle,
       2,
       {{L"↓  MB", 4, 4}, d10, {L"↑  MB", 5, 4}, d10}},
      {"a delay row: behind itself", 3, MacroPage::kInsertRight, 4, {{L"↓  RB", 4, 2}, d10, {L"↑  RB", 5, 2}, d10}},
      {"below the last delay: appended", 4, MacroPage::kInsertLeft, 5, {lbDown, d10, lbUp, d10}},
      {"a delay goes in front of the delay found", 2, MacroPage::kInsertDelay, 3, {d10}},
      {"a keystroke from the dialog", -1, MacroPage::kInsertKey, 5, {{L"↓  K", 2, 'K'}, d10, {L"↑  K", 3, 'K'}, d10}},
  };
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  // The key dialog is replaced by a lambda that reports K and confirms, so the keystroke case
  // inserts without opening the real dialog.
  page.SetKeyDialog([](int& code, std::wstring& name) {
    code = 'K';
    name = L"K";
    return true;
  });
  // A frozen tick makes every inserted stamp predictable: the first stamp of each insertion is
  // expected to be 5000.
  page.SetTickSource([] { return 5000u; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int macro = NewMacro(*dlg);
    Fill(page, base);
    page.GetRecordList()->SetCurSel(c.select);
    dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, c.command);
    std::vector<Row> expected;
    for (const auto& [text, type, key, stamp] : base) expected.push_back({text, type, key});
    // The expected list is the base rows with the case's new rows spliced in at c.at, so every
    // base row must keep its relative order.
    expected.insert(expected.begin() + c.at, c.rows.begin(), c.rows.end());
    EXPECT_EQ(Rows(page), expected);
    EXPECT_EQ(StoredRows(*dlg, macro), expected);
    const std::vector<int> stamps = Stamps(page);
    // Four-row insertions are the click and keystroke cases. Their stamps run t, t+1, t, t+2, so
    // press and release share t and each delay gets its own stamp.
    if (c.rows.size() == 4) {
      const int t = stamps[size_t(c.at)];
      EXPECT_EQ(t, 5000);
      EXPECT_EQ(std::vector<int>(stamps.begin() + c.at, stamps.begin() + c.at + 4),
                (std::vector<int>{t, t + 1, t, t + 2}))
          << "press and release share one stamp, the delays take the next two";
    } else {
      EXPECT_EQ(stamps[size_t(c.at)], 5000);
    }
  }
}

TEST_F(MacroPageTest, InsertionsInOneMillisecondKeepTheirStampsApart) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  // The tick never moves, so all four insertions happen within one millisecond as far as the page
  // can tell.
  page.SetTickSource([] { return 777u; });
  NewMacro(*dlg);
  for (int command :
       {MacroPage::kInsertLeft, MacroPage::kInsertLeft, MacroPage::kInsertDelay, MacroPage::kInsertRight}) {
    dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, command);
  }
  // Two left clicks, a delay and a right click give 4 + 4 + 1 + 4 = 13 rows.
  ASSERT_EQ(page.GetRecordList()->GetItemCount(), 13);
  // Each pair shares one stamp; no stamp is shared across insertions.
  std::map<int, std::vector<int>> rowsOfStamp;
  const std::vector<int> stamps = Stamps(page);
  for (size_t i = 0; i < stamps.size(); ++i) rowsOfStamp[stamps[i]].push_back(int(i));
  // Each click insertion reuses one stamp for its press and release, so 13 rows minus 3 shared
  // pairs leaves 10 distinct stamps. The test expects the page to keep insertions apart even
  // though the tick stays at 777.
  EXPECT_EQ(rowsOfStamp.size(), 13u - 3u);
  for (const auto& [stamp, rows] : rowsOfStamp) {
    if (rows.size() == 1) continue;
    ASSERT_EQ(rows.size(), 2u) << "stamp " << stamp;
    // A press and its release sit two rows apart, with the delay that follows the press between
    // them.
    EXPECT_EQ(rows[1] - rows[0], 2) << "only a press and its release share stamp " << stamp;
  }
  // Editing the first click's button changes that click only.
  page.GetRecordList()->SetCurSel(0);
  page.OnRowSelected();
  auto* buttons = static_cast<MComboBox*>(page.Control(MacroPage::kButtonSelector));
  buttons->SelectData(3);
  page.OnNotify(MacroPage::kButtonSelector, CN_CLICK, 0, 0);
  const std::vector<Row> rows = Rows(page);
  EXPECT_EQ(rows[0], (Row{L"↓  RB", 4, 2}));
  EXPECT_EQ(rows[2], (Row{L"↑  RB", 5, 2}));
  EXPECT_EQ(rows[4], (Row{L"↓  LB", 4, 1}));
  EXPECT_EQ(rows[6], (Row{L"↑  LB", 5, 1}));
}

TEST_F(MacroPageTest, TheListNeverGrowsTo200Rows) {
  struct Case {
    const char* name;
    int rows;
    int command;
    int after;
    bool refused;
  };
  // Worked limits: 195 + 4 = 199 rows is accepted, 196 + 4 = 200 is refused; 198 + 1 = 199 is
  // accepted, 199 + 1 = 200 is refused. A refusal leaves the count unchanged and says so under the
  // "Insert" title.
  const Case cases[] = {
      {"195 rows take a click", 195, MacroPage::kInsertLeft, 199, false},
      {"196 rows refuse a click", 196, MacroPage::kInsertLeft, 196, true},
      {"198 rows take a delay", 198, MacroPage::kInsertDelay, 199, false},
      {"199 rows refuse a delay", 199, MacroPage::kInsertDelay, 199, true},
  };
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    NewMacro(*dlg);
    // Rows go into the list directly and are never saved. Only the count matters here, and the
    // stamps 1 to c.rows keep them distinct.
    for (int i = 0; i < c.rows; ++i) page.GetRecordList()->AddString(L"10 ms", 1, 10, i + 1);
    dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, c.command);
    EXPECT_EQ(page.GetRecordList()->GetItemCount(), c.after);
    EXPECT_EQ(messages_.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(messages_[0].first, L"Insert");
    }
  }
  // A full list does not even open the menu.
  messages_.clear();
  // After the loop, the last macro holds 199 rows, so even a single delay would not fit. The test
  // expects the Insert button to show the message without opening the menu.
  Click(*dlg, page.Control(MacroPage::kInsert));
  EXPECT_EQ(page.GetOpenMenu(), nullptr);
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(MacroPageTest, TheKeystrokeCommandInsertsTheKeyPressedInTheDialog) {
  auto dlg = OpenPage();
  const int macro = NewMacro(*dlg);
  // Runs inside the dialog's modal loop.
  dlg->PostTask([] {
    HWND hwnd = platform::FindWindow(L"RecordEditDlg");
    ASSERT_NE(hwnd, nullptr);
    // The dialog's window keeps a pointer to its MWindow as user data. The dynamic_cast checks
    // that it really is a RecordEditDlg before its controls are used.
    auto* edit = dynamic_cast<ui::RecordEditDlg*>(static_cast<MWindow*>(platform::GetWindowUserData(hwnd)));
    ASSERT_NE(edit, nullptr);
    platform::headless::InjectKeyPress('K');
    const CPoint ok = edit->GetControl(ui::RecordEditDlg::kConfirmId)->GetRect().CenterPoint();
    platform::headless::AdvanceTime(1000);
    platform::headless::InjectMouseMove(hwnd, ok.x, ok.y);
    platform::headless::InjectClick(hwnd, ok.x, ok.y);
  });
  // This call returns only after the dialog has closed, so the checks that follow see its final
  // result.
  dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, MacroPage::kInsertKey);
  EXPECT_EQ(platform::FindWindow(L"RecordEditDlg"), nullptr);
  EXPECT_EQ(StoredRows(*dlg, macro),
            (std::vector<Row>{{L"↓  K", 2, 'K'}, {L"10 ms", 1, 10}, {L"↑  K", 3, 'K'}, {L"10 ms", 1, 10}}));
}

TEST_F(MacroPageTest, AKeystrokeDialogClosedWithoutAKeyInsertsNothing) {
  struct Case {
    const char* name;
    bool confirmed;
    int code;
  };
  const Case cases[] = {{"cancelled after a key", false, 'K'}, {"confirmed without a key", true, 0}};
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewMacro(*dlg);
    page.SetKeyDialog([&](int& code, std::wstring& name) {
      code = c.code;
      name = c.code != 0 ? L"K" : L"";
      return c.confirmed;
    });
    dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, MacroPage::kInsertKey);
    EXPECT_EQ(page.GetRecordList()->GetItemCount(), 0);
  }
}

// --- The event editor -----------------------------------------------------------------------------------

TEST_F(MacroPageTest, TheDelayEditorClampsAndStoresTheDelay) {
  struct Case {
    const wchar_t* typed;
    int stored;
  };
  // Cases run in order on the same delay row. Values above 10000 become 10000; zero, negative and
  // non-numeric text become 1; values in range are kept.
  const Case cases[] = {{L"20000", 10000}, {L"0", 1}, {L"-5", 1}, {L"abc", 1}, {L"250", 250}, {L"10000", 10000}};
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"120 ms", 1, 120, 2}, {L"↑  A", 3, kVkA, 3}});
  page.GetRecordList()->SetCurSel(1);
  // A click on the delay row opens the value field with the row's delay, 120, and the kind
  // selector on data 3.
  page.OnNotify(MacroPage::kRecordList, CN_CLICK, 0, 1);
  auto* field = static_cast<MEdit*>(page.Control(MacroPage::kValueField));
  ASSERT_NE(field->IsVisible(), 0);
  EXPECT_EQ(field->GetEditText(), L"120");
  EXPECT_EQ(static_cast<MComboBox*>(page.Control(MacroPage::kKindSelector))->GetCurData(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed " << std::string(c.typed, c.typed + wcslen(c.typed)));
    field->SetEditText(c.typed);
    // CN_EDITEND applies the typed text. The field is rewritten with the clamped number, and the
    // row's text becomes that number followed by " ms".
    page.OnNotify(MacroPage::kValueField, CN_EDITEND, 0, 0);
    const std::wstring shown = std::to_wstring(c.stored) + L" ms";
    EXPECT_EQ(field->GetEditText(), std::to_wstring(c.stored));
    const std::vector<Row> stored = StoredRows(*dlg, macro);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1], (Row{shown, 1, c.stored}));
    // A changed delay keeps the stamp 2 it was filled with.
    EXPECT_EQ(page.GetRecordList()->GetRecrodTimeStamp(1), 2) << "the stamp stays";
  }
}

TEST_F(MacroPageTest, ADelayTypedOverItsRowIsClampedAndKeyRowsKeepTheirText) {
  struct Case {
    int row;
    const wchar_t* typed;
    Row after;
  };
  // The cases share one list and run in order. "7x" is expected to leave the 75 from the previous
  // case, and typing a number over the key row leaves its text and key as they were.
  const Case cases[] = {
      {1, L"20000", {L"10000 ms", 1, 10000}},
      {1, L"75", {L"75 ms", 1, 75}},
      {1, L"7x", {L"75 ms", 1, 75}},
      {0, L"300", {L"↓  A", 2, kVkA}},
  };
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"120 ms", 1, 120, 2}});
  CRecordList* list = page.GetRecordList();
  for (const Case& c : cases) {
    // ShowEdit returns 1 when it opens the in-place editor over the row; the text is then set on
    // that editor and the edit closed.
    ASSERT_EQ(list->ShowEdit(c.row), 1);
    list->GetEditor()->SetText(c.typed);
    list->CloseEdit();
    // The pump lets the list's notification of the closed edit reach the page before the row is
    // read back.
    Pump();
    EXPECT_EQ(StoredRows(*dlg, macro).at(size_t(c.row)), c.after);
    EXPECT_EQ(Rows(page).at(size_t(c.row)), c.after);
  }
}

TEST_F(MacroPageTest, EditingARecordedKeyChangesItsPressAndItsRelease) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  // With no delays, the recording is exactly two rows: the press and the release of A.
  Click(*dlg, page.Control(MacroPage::kDelayNone));
  Click(*dlg, page.Control(MacroPage::kRecord));
  Feed(page, Now(), Down(kVkA, L"A", 0));
  Feed(page, Now(), Up(kVkA, L"A", 5));
  page.ToggleRecording();

  page.GetRecordList()->SetCurSel(0);
  page.OnNotify(MacroPage::kRecordList, CN_CLICK, 0, 0);
  auto* field = static_cast<MEdit*>(page.Control(MacroPage::kValueField));
  EXPECT_EQ(field->GetEditText(), L"A");
  // CN_EDITBEGIN switches the window to the event editor's raw input mode, so the next key pressed
  // becomes the row's key instead of text typed into the field.
  page.OnNotify(MacroPage::kValueField, CN_EDITBEGIN, 0, 0);
  EXPECT_EQ(dlg->GetRawInputMode(), ui::kRawInputEventEditor);
  ASSERT_TRUE(dlg->HasRawInputListener());
  RawKeyEvent b;
  b.kind = RawKeyEvent::kKeyboard;
  b.code = kVkB;
  b.name = L"B";
  page.OnEditorKey(b);
  EXPECT_EQ(field->GetEditText(), L"B");
  // Ending the edit removes the listener and saves. The release follows its press, so B is never
  // left held.
  page.OnNotify(MacroPage::kValueField, CN_EDITEND, 0, 0);
  EXPECT_FALSE(dlg->HasRawInputListener());
  // The release goes with its press: the macro never leaves B held down.
  EXPECT_EQ(StoredRows(*dlg, macro), (std::vector<Row>{{L"↓  B", 2, kVkB}, {L"↑  B", 3, kVkB}}));

  // Editing the release changes its press too, and only the pair: a second
  // press of the same key keeps its own.
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"↑  A", 3, kVkA, 2}, {L"↓  A", 2, kVkA, 3}, {L"↑  A", 3, kVkA, 4}});
  page.GetRecordList()->SetCurSel(3);
  page.OnNotify(MacroPage::kRecordList, CN_CLICK, 0, 0);
  page.OnNotify(MacroPage::kValueField, CN_EDITBEGIN, 0, 0);
  page.OnEditorKey(b);
  page.OnNotify(MacroPage::kValueField, CN_EDITEND, 0, 0);
  EXPECT_EQ(StoredRows(*dlg, macro), (std::vector<Row>{{L"↓  B", 2, kVkB},
                                                       {L"↑  B", 3, kVkB},
                                                       {L"↓  B", 2, kVkB},
                                                       {L"↑  B", 3, kVkB},
                                                       {L"↓  A", 2, kVkA},
                                                       {L"↑  A", 3, kVkA}}));
}

// --- List editing -------------------------------------------------------------------------------------------

TEST_F(MacroPageTest, MovingAndClearingRowsIsSaved) {
  const std::vector<std::tuple<const wchar_t*, int, int, int>> base = {
      {L"↓  A", 2, kVkA, 1}, {L"10 ms", 1, 10, 2}, {L"↑  A", 3, kVkA, 3}};
  const Row a{L"↓  A", 2, kVkA}, d{L"10 ms", 1, 10}, u{L"↑  A", 3, kVkA};
  struct Case {
    const char* name;
    int select;
    // With message 0 the command id goes to OnNotify as if a move button sent it; otherwise the
    // window receives the row menu's message with the command in lParam.
    UINT message;  // 0: the move buttons' notification
    int command;
    std::vector<Row> rows;
    int selected;
  };
  // Moves at the ends leave the list and selection unchanged. Clearing empties the list and leaves
  // the selection at -1. The selection follows the moved row.
  const Case cases[] = {
      {"up", 1, 0, MacroPage::kMoveUp, {d, a, u}, 0},
      {"up at the top", 0, 0, MacroPage::kMoveUp, {a, d, u}, 0},
      {"down", 1, 0, MacroPage::kMoveDown, {a, u, d}, 2},
      {"down at the end", 2, 0, MacroPage::kMoveDown, {a, d, u}, 2},
      {"menu: top", 2, DeviceMainDlg::kRecordMenu, MacroPage::kRecordTop, {u, a, d}, 0},
      {"menu: up", 2, DeviceMainDlg::kRecordMenu, MacroPage::kRecordUp, {a, u, d}, 1},
      {"menu: down", 0, DeviceMainDlg::kRecordMenu, MacroPage::kRecordDown, {d, a, u}, 1},
      {"menu: bottom", 0, DeviceMainDlg::kRecordMenu, MacroPage::kRecordBottom, {d, u, a}, 2},
      {"menu: clear", 0, DeviceMainDlg::kRecordMenu, MacroPage::kRecordClear, {}, -1},
  };
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int macro = NewMacro(*dlg);
    Fill(page, base);
    page.GetRecordList()->SetCurSel(c.select);
    if (c.message == 0) {
      page.OnNotify(UINT(c.command), CN_CLICK, 0, 0);
    } else {
      dlg->SendMessageW(c.message, 0, c.command);
    }
    EXPECT_EQ(Rows(page), c.rows);
    EXPECT_EQ(StoredRows(*dlg, macro), c.rows);
    EXPECT_EQ(page.GetRecordList()->GetCurSel(), c.selected);
  }
}

// --- Macros --------------------------------------------------------------------------------------------------

TEST_F(MacroPageTest, NewMacrosAreNumberedAndDeletingShowsThePreviousOne) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  // The first three macros are named Custom 1 to 3 by the same button, so the fourth is expected
  // to be named "Custom 4" and to sit selected at index 3.
  for (int i = 0; i < 3; ++i) NewMacro(*dlg);
  const int fourth = NewMacro(*dlg);
  MacroRecord record;
  ASSERT_TRUE(dlg->Store().GetMacro(fourth, record));
  EXPECT_EQ(record.name, L"Custom 4");
  EXPECT_EQ(page.GetMacroList()->GetItemText(3), L"Custom 4");
  EXPECT_EQ(page.GetMacroList()->GetCurSel(), 3);

  // The third macro has events; deleting the fourth shows them.
  const int third = int(page.GetMacroList()->GetItemData(2));
  MacroEvent e;
  e.type = 1, e.value = 33, e.delay_time = 9, e.desc = L"33 ms";
  // The event is written to the store directly, not through the page, so the rows shown after the
  // delete can only come from reloading the third macro.
  dlg->Store().SaveMacroEvents(third, {e});
  // The fourth macro is on no button, so no question is asked. It is deleted, and the page shows
  // the one before it.
  Click(*dlg, page.Control(MacroPage::kDeleteMacro));
  EXPECT_FALSE(dlg->Store().GetMacro(fourth, record));
  EXPECT_EQ(page.GetMacroList()->GetItemCount(), 3);
  EXPECT_EQ(page.SelectedMacro(), third);
  EXPECT_EQ(Rows(page), (std::vector<Row>{{L"33 ms", 1, 33}}));
}

TEST_F(MacroPageTest, PlaySettingsAreClampedAndStored) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  auto* times = static_cast<MEdit*>(page.Control(MacroPage::kPlayTimesField));
  auto* delay = static_cast<MEdit*>(page.Control(MacroPage::kDelayField));
  ASSERT_LT(dlg->GetCurrentDeviceType(), 201);
  struct Case {
    UINT field;
    const wchar_t* typed;
    const wchar_t* shown;
    int playTimes, delayTime;
  };
  // Choosing the fixed-delay mode first stores delay_type 2, which each case below expects along
  // with the delay field being live.
  Click(*dlg, page.Control(MacroPage::kDelayFixed));
  // Cases run in order on one macro. Play times 0 becomes 1 and 999 is kept; delay 20000 becomes
  // 10000 and 0 becomes 1. The 300 play times set earlier carries into the delay cases.
  const Case cases[] = {
      {MacroPage::kPlayTimesField, L"999", L"999", 999, 10}, {MacroPage::kPlayTimesField, L"0", L"1", 1, 10},
      {MacroPage::kPlayTimesField, L"300", L"300", 300, 10}, {MacroPage::kDelayField, L"20000", L"10000", 300, 10000},
      {MacroPage::kDelayField, L"0", L"1", 300, 1},
  };
  for (const Case& c : cases) {
    MEdit* field = c.field == MacroPage::kPlayTimesField ? times : delay;
    field->SetEditText(c.typed);
    page.OnNotify(c.field, CN_EDITEND, 0, 0);
    EXPECT_EQ(field->GetEditText(), c.shown);
    MacroRecord record;
    ASSERT_TRUE(dlg->Store().GetMacro(macro, record));
    EXPECT_EQ(record.play_type, 0);
    EXPECT_EQ(record.play_times, c.playTimes);
    EXPECT_EQ(record.delay_type, 2);
    EXPECT_EQ(record.delay_time, c.delayTime);
  }
  // After the play toggle and the no-delay radio, the store holds play_type 2 and delay_type 0,
  // and both number fields are disabled.
  Click(*dlg, page.Control(MacroPage::kPlayToggle));
  Click(*dlg, page.Control(MacroPage::kDelayNone));
  MacroRecord record;
  ASSERT_TRUE(dlg->Store().GetMacro(macro, record));
  EXPECT_EQ(record.play_type, 2);
  EXPECT_EQ(record.delay_type, 0);
  EXPECT_EQ(times->IsEnabled(), 0);
  EXPECT_EQ(delay->IsEnabled(), 0);
}

TEST_F(MacroPageTest, ARenameReachesTheKeyRecordsOfEveryProfile) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  SettingsStore& store = dlg->Store();
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  // Profiles are added only when fewer than two exist, so the rename is checked across more than
  // one profile.
  if (profiles.size() < 2) {
    store.AddProfile(ProfileRecord{0, L"P", 0, L"", 0});
    store.AddProfile(ProfileRecord{0, L"Q", 0, L"", 0});
    store.ListProfiles(profiles);
  }
  const int other = NewMacro(*dlg);
  const int renamed = NewMacro(*dlg);
  // Builds a key record that points at a macro and carries a copy of its name in macro_desc. The
  // rename must rewrite that copy only where macro_value matches.
  const auto key = [](int profile, int keyCode, int macroId, const wchar_t* desc) {
    KeyRecord k;
    k.profile = profile;
    k.key_code = keyCode;
    k.macro_type = 4;
    k.macro_value = macroId;
    k.macro_desc = desc;
    return k;
  };
  for (const ProfileRecord& p : profiles) {
    store.SaveKeyRecord(key(p.profile, 2, renamed, L"Custom 2"));
    store.SaveKeyRecord(key(p.profile, 3, other, L"Custom 1"));
  }
  // Renamed in place: a double click opens the editor over the name.
  MacroList* list = page.GetMacroList();
  // Index 1 is the second new macro, the one the key records on key code 2 point at.
  ASSERT_EQ(list->ShowEdit(1), 1);
  list->GetEditor()->SetText(L"Combo");
  list->CloseEdit();
  Pump();
  MacroRecord record;
  ASSERT_TRUE(store.GetMacro(renamed, record));
  EXPECT_EQ(record.name, L"Combo");
  for (const ProfileRecord& p : profiles) {
    SCOPED_TRACE(testing::Message() << "profile " << p.profile);
    KeyRecord k;
    ASSERT_TRUE(store.GetKeyRecord(p.profile, 2, k));
    EXPECT_EQ(k.macro_desc, L"Combo");
    ASSERT_TRUE(store.GetKeyRecord(p.profile, 3, k));
    // The record on key code 3 points at the other macro and keeps its old name.
    EXPECT_EQ(k.macro_desc, L"Custom 1");
  }
}

// --- The mouse -------------------------------------------------------------------------------------------------

TEST_F(MacroPageTest, TheMouseStoresTheRecordedMacroOnceAButtonPlaysIt) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Click(*dlg, page.Control(MacroPage::kRecord));
  const uint32_t start = Now();
  // The stop comes 160 ms after the start. With the release at 120, this recording holds a 120 ms
  // pause and a closing 40 ms pause.
  platform::headless::AdvanceTime(160);
  Feed(page, start, Down(kVkA, L"A", 0));
  Feed(page, start, Up(kVkA, L"A", 120));
  page.ToggleRecording();

  KeyRecord k;
  k.profile = dlg->GetCurrentProfile();
  k.key_code = 2;
  k.macro_type = 4;
  k.macro_value = macro;
  k.macro_desc = L"Custom 1";
  dlg->Store().SaveKeyRecord(k);
  // The pending macro and the button-functions job make the worker send button 2's macro. RunJobs
  // then carries it out against the simulated mouse.
  dlg->Worker().Sequences().SetPendingMacro(2);
  dlg->AppendJob(DeviceWorker::kJobButtonFunctions);
  RunJobs(*dlg);
  const mouseproto::MouseState state = bus_->Firmware(Model(2).mouse);
  // count() == 1 confirms that button 2 has a stored macro before at() reads it.
  ASSERT_EQ(state.settings.macros.count(2), 1u);
  // A down (usage 0x04), then its release 120 ms later; the closing 40 ms
  // go into the last event.
  EXPECT_EQ(state.settings.macros.at(2), (std::vector<mouseproto::MacroWireEvent>{
                                             {mouseproto::kMacroKeyDown, 120, 0x04},
                                             {mouseproto::kMacroKeyUp, 40, 0x04},
                                         }));
}

// --- Menus -----------------------------------------------------------------------------------------------

// The texts of an open menu's items, top to bottom.
std::vector<std::wstring> MenuTexts(MenuWnd& menu) {
  // Only MenuItem controls are collected; the dynamic_cast skips any other control in the menu's
  // window.
  std::vector<std::wstring> texts;
  for (MControl* c : *menu.GetControls()) {
    if (auto* item = dynamic_cast<MenuItem*>(c)) texts.push_back(item->GetTitle());
  }
  return texts;
}

void ChooseItem(MenuWnd& menu, const std::wstring& text) {
  // Finds the item by its title and clicks its centre. Choosing only posts the menu's
  // notification, so callers pump afterwards.
  MenuItem* item = menu.FindItem(text);
  ASSERT_NE(item, nullptr);
  const CPoint c = item->GetRect().CenterPoint();
  platform::headless::AdvanceTime(1000);
  platform::headless::InjectMouseMove(menu.GetSafeHwnd(), c.x, c.y);
  platform::headless::InjectClick(menu.GetSafeHwnd(), c.x, c.y);
}

TEST_F(MacroPageTest, TheInsertMenuOpensAboveItsButtonAndInsertsTheChoice) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  MControl* insert = page.Control(MacroPage::kInsert);
  Click(*dlg, insert);
  MenuWnd* menu = page.GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsWindowVisible());
  EXPECT_EQ(menu->GetNotifyMessage(), DeviceMainDlg::kInsertMenu);
  // Expected position: the button's left edge, 140 pixels above its top, converted to screen
  // coordinates because the menu is a window of its own. The width is 170.
  POINT at{insert->GetRect().left, insert->GetRect().top - 140};
  platform::ClientToScreen(dlg->GetSafeHwnd(), &at);
  RECT r{};
  platform::GetWindowRect(menu->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.right - r.left, 170);
  EXPECT_EQ(MenuTexts(*menu),
            (std::vector<std::wstring>{L"Left click", L"Middle click", L"Right click", L"Keystroke", L"Delay"}));
  ChooseItem(*menu, L"Right click");
  Pump();
  EXPECT_EQ(StoredRows(*dlg, macro),
            (std::vector<Row>{{L"↓  RB", 4, 2}, {L"10 ms", 1, 10}, {L"↑  RB", 5, 2}, {L"10 ms", 1, 10}}));
}

TEST_F(MacroPageTest, TheRowMenuMovesTheRowItWasOpenedOn) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"10 ms", 1, 10, 2}, {L"↑  A", 3, kVkA, 3}});
  CRecordList* list = page.GetRecordList();
  // A click on the more button of the last row.
  const CRect more = page.GetRecordList()->GetMoreRect(2);
  ASSERT_FALSE(more.IsRectEmpty());
  list->SetCurSel(2);
  page.OnNotify(MacroPage::kRecordList, CN_SUBCLICK, 0, 2);
  MenuWnd* menu = page.GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetNotifyMessage(), DeviceMainDlg::kRecordMenu);
  EXPECT_EQ(MenuTexts(*menu), (std::vector<std::wstring>{L"Move to top", L"Move up", L"Move down", L"Move to bottom"}));
  ChooseItem(*menu, L"Move to top");
  Pump();
  // Moving the last row to the top puts the release of A first.
  EXPECT_EQ(StoredRows(*dlg, macro), (std::vector<Row>{{L"↑  A", 3, kVkA}, {L"↓  A", 2, kVkA}, {L"10 ms", 1, 10}}));
}

// Pumps the window until the file dialog's thread has answered and the
// window has acted on the answer.
void WaitForDialog(DeviceMainDlg& dlg) {
  platform::PumpPendingMessages();
  // The pump runs until the dialog is no longer open. The guard bounds the wait, so a dialog that
  // never answers fails the assert instead of hanging the test.
  for (long guard = 0; guard < 10'000'000 && dlg.FileDialogs().Open(); ++guard) {
    platform::PumpPendingMessages();
    std::this_thread::yield();
  }
  ASSERT_FALSE(dlg.FileDialogs().Open());
  // A final pump lets the window handle whatever acting on the answer queued.
  platform::PumpPendingMessages();
}

TEST_F(MacroPageTest, AMacroExportedFromItsMenuImportsBackAsANewMacro) {
  platform::ScriptedFileChooser chooser;
  platform::FileChooser::SetCurrent(&chooser);
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"120 ms", 1, 120, 2}, {L"↑  A", 3, kVkA, 3}});
  // The file lives in the test's own folder, which TearDown removes.
  const std::filesystem::path file = folder_ / "reload.xml";
  // The scripted chooser answers the next dialog with this path. Export and import each take their
  // own answer.
  chooser.Answer(file);
  page.OnNotify(MacroPage::kMacroList, CN_SUBCLICK, 0, 0);
  MenuWnd* menu = page.GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetNotifyMessage(), DeviceMainDlg::kMacroMenu);
  EXPECT_EQ(MenuTexts(*menu), (std::vector<std::wstring>{L"Import", L"Export", L"Export all macros"}));
  ChooseItem(*menu, L"Export");
  WaitForDialog(*dlg);
  ASSERT_TRUE(std::filesystem::exists(file));
  // The single-macro export is recognised by its macroinfo element.
  EXPECT_NE(testenv::ReadFile(file).find("<macroinfo "), std::string::npos) << "the single-macro layout";

  chooser.Answer(file);
  dlg->SendMessageW(DeviceMainDlg::kMacroMenu, 0, MacroPage::kMenuImportMacro);
  WaitForDialog(*dlg);
  platform::FileChooser::SetCurrent(nullptr);
  std::vector<MacroRecord> macros;
  dlg->Store().ListMacros(macros);
  ASSERT_EQ(macros.size(), 2u);
  // ListMacros returns the original macro first and the imported one second. The page must select
  // the imported one and show its rows.
  EXPECT_EQ(page.SelectedMacro(), macros[1].macro_id) << "the imported macro is shown";
  EXPECT_EQ(StoredRows(*dlg, macros[1].macro_id), StoredRows(*dlg, macro));
  EXPECT_EQ(Rows(page), StoredRows(*dlg, macro));
  const std::vector<platform::ScriptedFileChooser::Asked> asked = chooser.Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].save);
  // The save dialog suggests the macro's name with ".xml" appended.
  EXPECT_EQ(asked[0].request.suggestedName, L"Custom 1.xml");
  EXPECT_FALSE(asked[1].save);
  EXPECT_TRUE(messages_.empty());
}

// "Export all macros" writes the all-macros layout; either import command
// takes either layout, so a backup made one way is restored the other way.
TEST_F(MacroPageTest, BothLayoutsGoOutFromTheMenuAndComeBackEitherWay) {
  platform::ScriptedFileChooser chooser;
  platform::FileChooser::SetCurrent(&chooser);
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int first = NewMacro(*dlg);
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"↑  A", 3, kVkA, 2}});
  const int second = NewMacro(*dlg);
  Fill(page, {{L"↓  LB", 4, 1, 1}, {L"30 ms", 1, 30, 2}, {L"↑  LB", 5, 1, 3}});

  const std::filesystem::path all = folder_ / "all.xml";
  const std::filesystem::path one = folder_ / "one.xml";
  // The answers are queued before the menu is opened, so the export that follows writes to
  // all.xml.
  chooser.Answer(all);
  page.OnNotify(MacroPage::kMacroList, CN_SUBCLICK, 0, 0);
  ASSERT_NE(page.GetOpenMenu(), nullptr);
  ChooseItem(*page.GetOpenMenu(), L"Export all macros");
  WaitForDialog(*dlg);
  const std::string allText = testenv::ReadFile(all);
  EXPECT_NE(allText.find("<macro_item "), std::string::npos) << allText;
  // An all-macros file holds macro_item elements and no macroinfo element, which tells the two
  // layouts apart.
  EXPECT_EQ(allText.find("<macroinfo "), std::string::npos) << allText;
  chooser.Answer(one);
  // The single export writes the macro selected at this point, the second one, which is why the
  // "one" cases expect only the second macro's events.
  dlg->SendMessageW(DeviceMainDlg::kMacroMenu, 0, MacroPage::kMenuExportMacro);
  WaitForDialog(*dlg);
  EXPECT_NE(testenv::ReadFile(one).find("<macroinfo "), std::string::npos);
  // Requests()[0] is the first dialog of the test, the export of all macros. Its suggested name
  // comes from localised text 350 plus ".xml".
  EXPECT_EQ(chooser.Requests()[0].request.suggestedName, shell::GetText(350) + L".xml");

  // Each import command with each layout: two macros from "all", one from
  // "one", each with the events of the macro it came from.
  struct Case {
    int command;
    std::filesystem::path file;
    std::vector<int> from;
  } cases[] = {
      {MacroPage::kMenuImportMacro, all, {first, second}},
      {MacroPage::kMenuImportAll, one, {second}},
      {MacroPage::kMenuImportAll, all, {first, second}},
      {MacroPage::kMenuImportMacro, one, {second}},
  };
  // Each import adds its macros after the existing ones. The new entries start at before.size() in
  // the ListMacros order and are compared in order against their sources.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string() + " by command " + std::to_string(c.command));
    std::vector<MacroRecord> before;
    dlg->Store().ListMacros(before);
    chooser.Answer(c.file);
    dlg->SendMessageW(DeviceMainDlg::kMacroMenu, 0, c.command);
    WaitForDialog(*dlg);
    std::vector<MacroRecord> after;
    dlg->Store().ListMacros(after);
    ASSERT_EQ(after.size(), before.size() + c.from.size());
    for (size_t i = 0; i < c.from.size(); ++i) {
      EXPECT_EQ(StoredRows(*dlg, after[before.size() + i].macro_id), StoredRows(*dlg, c.from[i]));
    }
  }
  EXPECT_TRUE(messages_.empty());
  platform::FileChooser::SetCurrent(nullptr);
}

// A dialog that stays open until the test answers it.
class HeldChooser : public platform::FileChooser {
 public:
  // Both dialog kinds block the calling thread in Wait until the test calls Answer, which keeps
  // the dialog open for as long as the test needs.
  platform::FileDialogResult OpenFile(const platform::FileDialogRequest& r) override { return Wait(r); }
  platform::FileDialogResult SaveFile(const platform::FileDialogRequest& r) override { return Wait(r); }
  // A std::promise can be set once, so each HeldChooser answers one dialog; a second Answer would
  // throw.
  void Answer(platform::FileDialogResult result) { answer_.set_value(std::move(result)); }
  bool Asked() const { return asked_.load(); }
  platform::FileDialogRequest Request() {
    std::lock_guard<std::mutex> hold(lock_);
    return request_;
  }

 private:
  // The request is stored under the lock, because the dialog thread writes it while the test
  // thread may read it through Request. asked_ is set only after the request is stored, so a test
  // that sees Asked() can read a complete request.
  platform::FileDialogResult Wait(const platform::FileDialogRequest& r) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      request_ = r;
    }
    asked_.store(true);
    return answer_.get_future().get();
  }
  std::mutex lock_;
  platform::FileDialogRequest request_;
  std::promise<platform::FileDialogResult> answer_;
  std::atomic<bool> asked_{false};
};

// While the macro file dialog is open the window keeps running its queue,
// its menu is gone and it takes no input; the dialog starts in a folder.
TEST_F(MacroPageTest, TheFileDialogRunsBesideALiveWindowWithTheMenuClosed) {
  HeldChooser chooser;
  platform::FileChooser::SetCurrent(&chooser);
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  NewMacro(*dlg);
  page.OnNotify(MacroPage::kMacroList, CN_SUBCLICK, 0, 0);
  MenuWnd* menu = page.GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ChooseItem(*menu, L"Export");
  Pump();
  // Spins until the chooser is asked. This shows the dialog is running on another thread while the
  // window keeps going; the guard bounds the spin.
  for (long guard = 0; guard < 10'000'000 && !chooser.Asked(); ++guard) std::this_thread::yield();
  ASSERT_TRUE(chooser.Asked());
  ASSERT_TRUE(dlg->FileDialogs().Open());
  // The menu that started the export is either gone or hidden while the dialog is open.
  EXPECT_TRUE(page.GetOpenMenu() == nullptr || !platform::IsWindowVisible(page.GetOpenMenu()->GetSafeHwnd()));
  bool ran = false;
  // The posted task runs during the pump even while the dialog blocks, which shows that the
  // window's queue is still serviced.
  dlg->PostTask([&] { ran = true; });
  Pump();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(dlg->IsWindowEnabled());
  // A second Start is refused while the first dialog is open.
  EXPECT_FALSE(dlg->FileDialogs().Start(false, {}, nullptr)) << "one dialog at a time";
  EXPECT_FALSE(chooser.Request().startFolder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(chooser.Request().startFolder));

  // An empty result answers the dialog with nothing chosen. The window must come back enabled with
  // no message shown.
  chooser.Answer(platform::FileDialogResult{});
  WaitForDialog(*dlg);
  EXPECT_TRUE(dlg->IsWindowEnabled());
  EXPECT_TRUE(messages_.empty());
  platform::FileChooser::SetCurrent(nullptr);
}

// Refusals and failures are said in the window and change nothing; a
// desktop without a file dialog gets the message that says so.
TEST_F(MacroPageTest, RefusedFilesAndAMissingDialogAreSaid) {
  platform::ScriptedFileChooser chooser;
  platform::FileChooser::SetCurrent(&chooser);
  auto dlg = OpenPage();
  NewMacro(*dlg);
  const std::filesystem::path notMacros = folder_ / "profile.xml";
  testenv::WriteFile(notMacros, "<?xml version=\"1.0\"?>\r\n<profile>\r\n</profile>\r\n");
  struct Case {
    const char* what;
    int command;
    std::filesystem::path file;
    // The message must start with the text before %s in the localised string of this id, and must
    // contain the file name and the given reason.
    int text;            // the message's text id, 0: text 590 alone
    const char* reason;
  } cases[] = {
      {"not a macro file", MacroPage::kMenuImportMacro, notMacros, 713, "root element"},
      {"no such file", MacroPage::kMenuImportAll, folder_ / "none.xml", 713, "cannot be read"},
      {"a folder that is not there", MacroPage::kMenuExportMacro, folder_ / "gone" / "m.xml", 712,
       "No such file or directory"},
      {"all, to a folder that is not there", MacroPage::kMenuExportAll, folder_ / "gone" / "a.xml", 712,
       "No such file or directory"},
  };
  std::vector<MacroRecord> before;
  dlg->Store().ListMacros(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    chooser.Answer(c.file);
    dlg->SendMessageW(DeviceMainDlg::kMacroMenu, 0, c.command);
    WaitForDialog(*dlg);
    ASSERT_EQ(messages_.size(), 1u);
    std::wstring lead = shell::GetText(c.text);
    // Keeps only the part before %s, so the check does not depend on the text inserted there.
    lead = lead.substr(0, lead.find(L"%s"));
    const std::wstring& text = messages_[0].second;
    // rfind(lead, 0) can match only at position 0, so comparing it with 0 tests that the text
    // starts with lead.
    EXPECT_EQ(text.rfind(lead, 0), 0u) << platform::ToUtf8(text);
    EXPECT_NE(text.find(c.file.filename().wstring()), std::wstring::npos);
    EXPECT_NE(text.find(platform::FromUtf8(c.reason)), std::wstring::npos) << platform::ToUtf8(text);
  }
  // None of the refused imports or failed exports may add a macro.
  std::vector<MacroRecord> after;
  dlg->Store().ListMacros(after);
  EXPECT_EQ(after.size(), before.size());

  class NoPortal : public platform::FileChooser {
   public:
    platform::FileDialogResult OpenFile(const platform::FileDialogRequest&) override { return Missing(); }
    platform::FileDialogResult SaveFile(const platform::FileDialogRequest&) override { return Missing(); }
    // Reports that no file dialog is available. Both commands are then expected to show text 590
    // exactly, without this result's own message.
    static platform::FileDialogResult Missing() {
      platform::FileDialogResult r;
      r.status = platform::FileDialogResult::Status::Unavailable;
      r.message = L"no portal";
      return r;
    }
  } none;
  platform::FileChooser::SetCurrent(&none);
  for (int command : {int(MacroPage::kMenuImportMacro), int(MacroPage::kMenuExportAll)}) {
    messages_.clear();
    dlg->SendMessageW(DeviceMainDlg::kMacroMenu, 0, command);
    WaitForDialog(*dlg);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].second, shell::GetText(590));
  }
  platform::FileChooser::SetCurrent(nullptr);
}

TEST_F(MacroPageTest, ShownNamesUseTheLanguagesDefaultWords) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* shown;
  } cases[] = {
      {L"Custom 3", L"Custom 3"},
      {L"自定义 3", L"Custom 3"},
      {L"Reload 复制", L"Reload  Copy"},
      {L"Reload", L"Reload"},
      {L"自定义 2 复制", L"Custom 2  Copy"},
  };
  // The cases expect stored default words to be shown in the current language's words: 自定义 as
  // Custom and 复制 as Copy. The space before 复制 remains, so "Reload 复制" shows with two spaces
  // before Copy. Names without those words are shown unchanged.
  for (const Case& c : cases) EXPECT_EQ(MacroPage::DisplayName(c.stored), c.shown);
}


// --- Edits that reach the mouse ---------------------------------------------------------------------------

// The macro on button 2 of the current profile, sent to the mouse.
void AssignToButton2(DeviceMainDlg& dlg, int macro) {
  // Points button 2 of the current profile at the macro and queues the job that sends it. The
  // caller decides when RunJobs carries it out.
  KeyRecord k;
  k.profile = dlg.GetCurrentProfile();
  k.key_code = 2;
  k.macro_type = 4;
  k.macro_value = macro;
  k.macro_desc = L"Custom 1";
  dlg.Store().SaveKeyRecord(k);
  dlg.Worker().Sequences().SetPendingMacro(2);
  dlg.AppendJob(DeviceWorker::kJobButtonFunctions);
}

TEST_F(MacroPageTest, AChangedMacroOnAButtonIsSentAgain) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int macro = NewMacro(*dlg);
  // The press and release share stamp 1 here, as one inserted pair would. The mouse is then
  // expected to receive 0x04 for A as the first event's data.
  Fill(page, {{L"↓  A", 2, kVkA, 1}, {L"10 ms", 1, 10, 2}, {L"↑  A", 3, kVkA, 1}});
  page.SaveEvents();
  AssignToButton2(*dlg, macro);
  RunJobs(*dlg);
  ASSERT_EQ(bus_->Firmware(Model(2).mouse).settings.macros.at(2).front().data, 0x04);

  // The key edited on the page: the mouse gets the new macro.
  page.GetRecordList()->SetCurSel(0);
  page.OnNotify(MacroPage::kRecordList, CN_CLICK, 0, 0);
  page.OnNotify(MacroPage::kValueField, CN_EDITBEGIN, 0, 0);
  RawKeyEvent b;
  b.kind = RawKeyEvent::kKeyboard;
  b.code = kVkB;
  b.name = L"B";
  page.OnEditorKey(b);
  page.OnNotify(MacroPage::kValueField, CN_EDITEND, 0, 0);
  // Editing the key of a macro that a button plays queues exactly one button-functions job, which
  // sends the macro again.
  EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobButtonFunctions), 1);
  RunJobs(*dlg);
  const auto sent = bus_->Firmware(Model(2).mouse).settings.macros.at(2);
  ASSERT_EQ(sent.size(), 2u);
  // Both events now carry B's data, so the edit changed the press and its release together on the
  // mouse as well.
  EXPECT_EQ(sent[0].data, 0x05);
  EXPECT_EQ(sent[1].data, 0x05);

  // An unchanged save sends nothing.
  page.SaveEvents();
  // A save that changes nothing queues no job.
  EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobButtonFunctions), 0);

  // A macro on no button is stored only.
  const int other = NewMacro(*dlg);
  ASSERT_NE(other, macro);
  // This macro is on no button, so saving it only stores it and queues nothing.
  Fill(page, {{L"↓  C", 2, 'C', 7}, {L"↑  C", 3, 'C', 7}});
  page.SaveEvents();
  EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobButtonFunctions), 0);
}

TEST_F(MacroPageTest, DeletingAMacroOnAButtonAsksAndGivesTheButtonItsDefault) {
  auto dlg = OpenPage();
  const int macro = NewMacro(*dlg);
  Fill(Page(*dlg), {{L"↓  A", 2, kVkA, 1}, {L"↑  A", 3, kVkA, 1}});
  AssignToButton2(*dlg, macro);
  RunJobs(*dlg);
  int answer = 2;
  std::vector<std::wstring> asked;
  // From here the hook checks that the question is asked with kind 4 and returns whatever answer
  // holds, so the same click can be tried once refused and once accepted.
  dlg->SetMessageBox([&](const wchar_t* text, HWND, const wchar_t*, int kind) {
    asked.push_back(text);
    EXPECT_EQ(kind, 4);
    return answer;
  });
  // No: nothing changes.
  Click(*dlg, Page(*dlg).Control(MacroPage::kDeleteMacro));
  ASSERT_EQ(asked.size(), 1u);
  // The question must include the number of buttons that play the macro, here 1.
  EXPECT_NE(asked[0].find(L"1"), std::wstring::npos);  // one button plays it
  MacroRecord record;
  EXPECT_TRUE(dlg->Store().GetMacro(macro, record));
  KeyRecord key;
  EXPECT_TRUE(dlg->Store().GetKeyRecord(dlg->GetCurrentProfile(), 2, key));

  // Yes: the macro goes, the button has its default again, and the mouse
  // is told.
  answer = 1;
  Click(*dlg, Page(*dlg).Control(MacroPage::kDeleteMacro));
  EXPECT_FALSE(dlg->Store().GetMacro(macro, record));
  EXPECT_FALSE(dlg->Store().GetKeyRecord(dlg->GetCurrentProfile(), 2, key));
  EXPECT_EQ(CountJobs(*dlg, DeviceWorker::kJobButtonFunctions), 1);
}

TEST_F(MacroPageTest, ADoubleClickOnNewMakesOneMacro) {
  auto dlg = OpenPage();
  MacroPage& page = Page(*dlg);
  const int before = page.GetMacroList()->GetItemCount();
  const CPoint c = page.Control(MacroPage::kNewMacro)->GetRect().CenterPoint();
  platform::headless::AdvanceTime(1000);
  platform::headless::InjectMouseMove(dlg->GetSafeHwnd(), c.x, c.y);
  Pump();
  platform::headless::InjectClick(dlg->GetSafeHwnd(), c.x, c.y);
  // The second click comes 50 ms after the first, close enough to count as a double click. The
  // test expects it to make only one macro.
  platform::headless::AdvanceTime(50);
  platform::headless::InjectClick(dlg->GetSafeHwnd(), c.x, c.y);
  Pump();
  EXPECT_EQ(page.GetMacroList()->GetItemCount(), before + 1);
}

TEST_F(MacroPageTest, TheKeystrokeDialogDecodesKeysAsTheRecorderDoes) {
  struct Case {
    const char* what;
    UINT vk;
    uint16_t scan;
    int code;  // 0: the dialog closes, nothing is inserted
    const wchar_t* name;
  } cases[] = {
      {"left Shift", 16, 0x2A, 160, L"Shift"},
      {"right Ctrl", 17, 0xE01D, 163, L"RCtrl"},
      {"left Alt", 18, 0x38, 164, L"Alt"},
      {"keypad 7, NumLock off", 36, 0x47, 103, L"Num 7"},
      {"Escape", 27, 0x01, 0, nullptr},
  };
  auto dlg = OpenPage();
  const int macro = NewMacro(*dlg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Row> before = StoredRows(*dlg, macro);
    std::wstring title, caption;
    // Runs inside the dialog's modal loop. It reads the title and caption, presses and releases
    // the key by scan code, and clicks confirm unless the case expects Escape to have closed the
    // dialog.
    dlg->PostTask([&] {
      HWND hwnd = platform::FindWindow(L"RecordEditDlg");
      ASSERT_NE(hwnd, nullptr);
      auto* edit = dynamic_cast<ui::RecordEditDlg*>(static_cast<MWindow*>(platform::GetWindowUserData(hwnd)));
      ASSERT_NE(edit, nullptr);
      title = static_cast<MControlFont*>(edit->GetControl(ui::RecordEditDlg::kTitleId))->GetTitle();
      caption = static_cast<MControlFont*>(edit->GetControl(ui::RecordEditDlg::kCaptionId))->GetTitle();
      platform::headless::InjectKeyScan(c.vk, c.scan, true);
      platform::headless::InjectKeyScan(c.vk, c.scan, false);
      // Escape closes the dialog, so there is no confirm button left to click.
      if (c.code == 0) return;  // Escape closes it
      const CPoint ok = edit->GetControl(ui::RecordEditDlg::kConfirmId)->GetRect().CenterPoint();
      platform::headless::AdvanceTime(1000);
      platform::headless::InjectMouseMove(hwnd, ok.x, ok.y);
      platform::headless::InjectClick(hwnd, ok.x, ok.y);
    });
    dlg->SendMessageW(DeviceMainDlg::kInsertMenu, 0, MacroPage::kInsertKey);
    EXPECT_EQ(platform::FindWindow(L"RecordEditDlg"), nullptr);
    EXPECT_EQ(title, shell::GetText(397));
    EXPECT_EQ(caption, shell::GetText(394));
    const std::vector<Row> after = StoredRows(*dlg, macro);
    // With Escape, the stored rows must match the ones from before the case, while the title and
    // caption are still checked.
    if (c.code == 0) {
      EXPECT_EQ(after, before);
      continue;
    }
    // Each decoded key appends a press, a 10 ms delay, a release and another 10 ms delay after the
    // rows already stored, because the cases share one macro.
    ASSERT_EQ(after.size(), before.size() + 4);
    EXPECT_EQ(std::vector<Row>(after.begin() + long(before.size()), after.end()),
              (std::vector<Row>{{std::wstring(L"↓  ") + c.name, 2, c.code},
                                {L"10 ms", 1, 10},
                                {std::wstring(L"↑  ") + c.name, 3, c.code},
                                {L"10 ms", 1, 10}}));
  }
}

}  // namespace
}  // namespace ui_test
