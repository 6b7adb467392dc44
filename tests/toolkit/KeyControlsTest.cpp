// The button map controls (MouseCtrl, MouseKeyCtrl, ReporteCtrl) on the
// headless backend: built by the panel factory, hit rectangles as drawn,
// the press and click notifications from injected input, selection by
// program, and their looks read back as pixels.

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "ToolkitFixture.h"
#include "platform/Text.h"
#include "toolkit/controls/MouseCtrl.h"
#include "toolkit/controls/MouseKeyCtrl.h"
#include "toolkit/controls/ReporteCtrl.h"
#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/PaintManager.h"

namespace toolkit_test {
namespace {

// The colour the tests expect wherever a callout line, its end dot, a key box's text or a card
// outline is highlighted; kWhite is a resting callout line's colour.
constexpr ARGB kSelect = 0xFFFA373E;
constexpr ARGB kWhite = 0xFFFFFFFF;
// Frame colours of the test strips.
constexpr ARGB kFrame[2] = {0xFF103050, 0xFF60A020};

// A two-frame strip of solid colours under the skin folder, removed when
// the test ends.
class Strip {
 public:
  // Writes a PNG twice frameWidth wide: the left half filled with kFrame[0] and the right half
  // with kFrame[1]. For frameWidth 30 and height 30 that is a 60 x 30 image whose frame 0 covers x
  // 0..30 and frame 1 x 30..60. SetImage(…, 2) on a control cuts it back into those two frames.
  Strip(const char* name, int frameWidth, int height) {
    // The folder sits under the render's skin folder, so a name relative to that folder reaches
    // the file.
    folder_ = std::filesystem::path(platform::ToUtf8(MRender::GetSkinFolder())) / "qelt_keys_tests";
    std::filesystem::create_directories(folder_);
    platform::Bitmap bmp(2 * frameWidth, height);
    for (int i = 0; i < 2; ++i) bmp.FillRaw(RECT{i * frameWidth, 0, (i + 1) * frameWidth, height}, kFrame[i]);
    EXPECT_TRUE(bmp.SavePng(folder_ / name));
    // SetImage is given this path relative to the skin folder, not the full path in folder_.
    relative_ = L"qelt_keys_tests/" + platform::FromUtf8(name);
  }
  // Removes the whole folder, not just this strip's file, and takes the error_code overload so a
  // failed removal is ignored rather than thrown from a destructor.
  ~Strip() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // The pointer points into relative_ and is valid only while this Strip lives.
  const wchar_t* Name() const { return relative_.c_str(); }

 private:
  std::filesystem::path folder_;
  std::wstring relative_;
};

// Controls of these tests get id 9 and are read back through Sent, which keeps only id 9. Every
// test opens its own RecordingDialog, so notices never carry over between tests.
class KeyControlsTest : public ToolkitTest {
 protected:
  // Every control of these tests lives in a page panel over the whole
  // window; a control at (10, 10) has its control coordinates 10 pixels
  // off the window's.
  static MPanel* Page(RecordingDialog& dlg) {
    // id 5 covers the whole 400 x 300 window. The static_cast assumes the dialog factory builds an
    // MPanel for L"MTabLayout"; the tests check only for null.
    return static_cast<MPanel*>(dlg.CreateControl(L"MTabLayout", 5, CRect(0, 0, 400, 300), nullptr, 1, 1));
  }
  template <typename T>
  static T* Make(MPanel* page, const wchar_t* name, CRect rect, int visible = 1) {
    // dynamic_cast gives null both when the factory refuses the name and when it builds another
    // type, so callers ASSERT on the result. visible 0 builds the control hidden.
    return dynamic_cast<T*>(page->CreateControl(name, 9, rect, nullptr, visible, 1));
  }
  // Pumps first so that any pending paint reaches the capture. Unpremultiply gives straight
  // colours, so an opaque pixel compares equal to the colour it was filled with.
  static ARGB Pixel(RecordingDialog& dlg, int x, int y) {
    Pump(dlg);
    return platform::Unpremultiply(dlg.GetPaintManager()->CaptureWindowPixels().PixelAt(x, y));
  }
  // Compares all four 8-bit channels, alpha included, each within slack. Example: 0xFFFA373E
  // against 0xFFF23038 differs by 0, 8, 7 and 6, so it passes with the default 8.
  static bool Near(ARGB a, ARGB b, int slack = 8) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
      if (d > slack || d < -slack) return false;
    }
    return true;
  }
  // The move comes first so the control has hover state before the press, as with a real pointer.
  static void Click(RecordingDialog& dlg, int x, int y) {
    Move(dlg, x, y);
    Button(dlg, true, x, y);
    Button(dlg, false, x, y);
  }
  // The notifications of id 9 as (code, wParam) pairs.
  static std::vector<std::pair<UINT, WPARAM>> Sent(const RecordingDialog& dlg) {
    std::vector<std::pair<UINT, WPARAM>> sent;
    for (const Notice& n : dlg.notices) {
      if (n.id == 9) sent.push_back({n.code, n.wParam});
    }
    return sent;
  }
  using Pairs = std::vector<std::pair<UINT, WPARAM>>;
};

// --- Building and the shared contract ---------------------------------------------------------

TEST_F(KeyControlsTest, OnlyThePanelFactoryBuildsThem) {
  RecordingDialog dlg;
  Open(dlg);
  MPanel* page = Page(dlg);
  ASSERT_NE(page, nullptr);
  for (const wchar_t* name : {L"MouseCtrl", L"MouseKeyCtrl", L"ReporteCtrl"}) {
    // The same name is given to the panel's factory here and to the dialog's factory at the end of
    // the loop, where it must yield null.
    MControl* made = page->CreateControl(name, 9, CRect(0, 0, 100, 100), nullptr, 1, 1);
    auto* item = dynamic_cast<ItemPanel*>(made);
    ASSERT_NE(item, nullptr) << platform::ToUtf8(name);
    EXPECT_NE(dynamic_cast<MPanel*>(made), nullptr);
    EXPECT_EQ(made->GetParantObject(), page);
    EXPECT_EQ(made->GetManager(), dlg.GetPaintManager());
    // A freshly built control has no selected item, no hovered item and scale 1.
    EXPECT_EQ(item->GetSelectItem(), -1);
    EXPECT_EQ(item->GetHoverItem(), -1);
    EXPECT_FLOAT_EQ(item->GetScaleValue(), 1.0f);
    EXPECT_TRUE(item->IsClass(L"MControl"));
    EXPECT_EQ(dlg.CreateControl(name, 10, CRect(0, 0, 100, 100), nullptr, 1, 1), nullptr) << platform::ToUtf8(name);
  }
}

TEST_F(KeyControlsTest, GettersOutOfRangeGiveZeroAndEmpty) {
  // Built with a null parent and never attached: item bookkeeping and the getters work without a
  // paint manager.
  MouseCtrl mouse(nullptr, 9, CRect(0, 0, 300, 300), 1);
  MouseKeyCtrl keys(nullptr, 9, CRect(0, 0, 300, 300), 1);
  ReporteCtrl rates(nullptr, 9, CRect(0, 0, 300, 300), 1);
  // AddItem returns the index of the new item, 0 for the first.
  EXPECT_EQ(mouse.AddItem(L"Left", 7, 0, CPoint(80, 20), CPoint(150, 20)), 0);
  EXPECT_EQ(mouse.AddItem(L"Right", 8, 1, CPoint(160, 20), CPoint(220, 20)), 1);
  EXPECT_EQ(keys.AddItem(L"Left", L"Left click", 7), 0);
  EXPECT_EQ(rates.AddItem(L"125Hz", 8, 67825), 0);
  struct Case {
    const char* what;
    std::function<int(int)> keyValue;
    std::function<CString(int)> name;
    int count;
  } const kCases[] = {
      {"MouseCtrl", [&](int i) { return mouse.GetItemKeyValue(i); }, [&](int i) { return mouse.GetItemText(i); }, 2},
      {"MouseKeyCtrl", [&](int i) { return keys.GetItemKeyValue(i); }, [&](int i) { return keys.GetItemKeyName(i); }, 1},
      {"ReporteCtrl", [&](int i) { return rates.GetItemKeyValue(i); }, [&](int i) { return rates.GetItemKeyName(i); }, 1},
  };
  for (const Case& c : kCases) {
    // One below the range, one just past the last item, and one far past it.
    for (int index : {-1, c.count, 1000}) {
      EXPECT_EQ(c.keyValue(index), 0) << c.what << " " << index;
      EXPECT_EQ(c.name(index), L"") << c.what << " " << index;
    }
    // Item 0 has key value 7, 7 or 8, so the 0 returned out of range cannot be confused with a
    // real value.
    EXPECT_NE(c.keyValue(0), 0) << c.what;
  }
  EXPECT_EQ(mouse.GetItemKeyValue(1), 8);
  EXPECT_EQ(keys.GetItemKeyDesc(0), L"Left click");
  EXPECT_EQ(mouse.GetItemCount(), 2);
}

TEST_F(KeyControlsTest, ItemsAddedWhileHiddenAreHitOnlyOnceDrawn) {
  RecordingDialog dlg;
  Open(dlg);
  MPanel* page = Page(dlg);
  auto* keys = Make<MouseKeyCtrl>(page, L"MouseKeyCtrl", CRect(10, 10, 210, 200), 0);
  ASSERT_NE(keys, nullptr);
  keys->AddItem(L"Left", L"Left click", 0);
  keys->AddItem(L"Right", L"Right click", 1);
  // A hidden control is not painted, so its item rectangles stay empty even after the pump.
  Pump(dlg);
  EXPECT_EQ(keys->GetItemRect(1), CRect());
  // Shown but not painted yet: a press finds nothing.
  keys->SetVisible(1, 0);
  Move(dlg, 50, 60);
  Button(dlg, true, 50, 60);
  EXPECT_EQ(Sent(dlg), Pairs{});
  EXPECT_EQ(keys->GetSelectItem(), -1);
  // The release lands far outside the control, so the press ends without a click.
  Button(dlg, false, 300, 250);
  // Painted: row 1 lies at y 40 to 70 of the control.
  Pump(dlg);
  // Rows are 30 high with 10 pixels between them: row 0 spans y 0..30 and row 1 y 40..70. Window y
  // 60 is control y 50, inside row 1.
  EXPECT_EQ(keys->GetItemRect(1), CRect(0, 40, 200, 70));
  Click(dlg, 50, 60);
  EXPECT_EQ(Sent(dlg), (Pairs{{CN_PRESS, 1}, {CN_CLICK, 1}}));
  EXPECT_EQ(keys->GetSelectItem(), 1);
}

// A control painted once, hidden, given more items and shown again without
// a redraw request must not show its old rendering on the next paint.
TEST_F(KeyControlsTest, ItemsAddedWhileHiddenShowAfterTheNextPaint) {
  // 30 x 30 frames, the height of one row at scale 1.
  Strip rows("row.png", 30, 30);
  RecordingDialog dlg;
  Open(dlg);
  auto* keys = Make<MouseKeyCtrl>(Page(dlg), L"MouseKeyCtrl", CRect(10, 10, 210, 200));
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->SetImage(rows.Name(), 2), 1);
  keys->AddItem(L"", L"", 0);
  // Window y 25 is control y 15, inside row 0, which shows frame 0 because it is neither hovered
  // nor selected.
  EXPECT_EQ(Pixel(dlg, 100, 10 + 15), kFrame[0]);
  // Control y 55 is where row 1 will lie (40..70). Nothing is drawn there yet, which the next line
  // checks against frame 0.
  const ARGB empty = Pixel(dlg, 100, 10 + 55);
  ASSERT_NE(empty, kFrame[0]);
  // Hidden without a redraw and shown again without one. Only the window-wide Invalidate below
  // asks for a paint, and it must draw the new row 1 rather than reuse the earlier rendering.
  keys->SetVisible(0, 0);
  keys->AddItem(L"", L"", 1);
  keys->SetVisible(1, 0);
  dlg.GetPaintManager()->Invalidate();
  EXPECT_EQ(Pixel(dlg, 100, 10 + 55), kFrame[0]);
  EXPECT_EQ(keys->GetItemRect(1), CRect(0, 40, 200, 70));
}

// Press and release on items, on nothing, and a press dragged to another
// item: the release names the item it ends on.
TEST_F(KeyControlsTest, PressAndReleaseNotifyTheItemUnderThem) {
  struct Step {
    bool down;
    int x, y;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Pairs sent;
    int selected;
  } const kCases[] = {
      {"click on row 0", {{true, 50, 20}, {false, 50, 20}}, {{CN_PRESS, 0}, {CN_CLICK, 0}}, 0},
      {"click on row 2", {{true, 50, 100}, {false, 50, 100}}, {{CN_PRESS, 2}, {CN_CLICK, 2}}, 2},
      {"click on the gap", {{true, 50, 45}, {false, 50, 45}}, {}, -1},
      {"below the rows", {{true, 50, 180}, {false, 50, 180}}, {}, -1},
      {"dragged from 0 to 1", {{true, 50, 20}, {false, 50, 60}}, {{CN_PRESS, 0}, {CN_CLICK, 1}}, 1},
      {"released outside", {{true, 50, 20}, {false, 300, 20}}, {{CN_PRESS, 0}}, 0},
  };
  // Each case gets a fresh dialog and control, so no selection or pressed state carries between
  // cases. Rows lie at window y 10..40, 50..80 and 90..120. Window y 45 falls in the gap, y 180
  // lies below row 2, and x 300 is past the 200-wide control.
  for (const Case& c : kCases) {
    RecordingDialog dlg;
    Open(dlg);
    auto* keys = Make<MouseKeyCtrl>(Page(dlg), L"MouseKeyCtrl", CRect(10, 10, 210, 200));
    ASSERT_NE(keys, nullptr);
    // The key values 10..12 differ from the indexes, and the notifications are expected to carry
    // the index 0..2 in wParam.
    for (int i = 0; i < 3; ++i) keys->AddItem(L"Key", L"Function", 10 + i);
    Pump(dlg);
    for (const Step& s : c.steps) {
      Move(dlg, s.x, s.y);
      Button(dlg, s.down, s.x, s.y);
    }
    // A press on a row selects that row even when the release lands outside, so "released outside"
    // sends only CN_PRESS yet leaves row 0 selected.
    EXPECT_EQ(Sent(dlg), c.sent) << c.what;
    EXPECT_EQ(keys->GetSelectItem(), c.selected) << c.what;
  }
}

// GetUpdate reads 1 once the control is painted and 0 while a redraw is pending, so after a pump a
// 0 means the action asked for a redraw.
TEST_F(KeyControlsTest, SelectionByProgramRedrawsOnlyOnAChange) {
  RecordingDialog dlg;
  Open(dlg);
  auto* rates = Make<ReporteCtrl>(Page(dlg), L"ReporteCtrl", CRect(0, 0, 400, 40));
  ASSERT_NE(rates, nullptr);
  const int values[] = {8, 4, 2, 1};
  // Values 8, 4, 2, 1 sit at indexes 0..3, so SetSelectItemValue(4) selects index 1.
  for (int v : values) rates->AddItem(L"rate", v, 0);
  Pump(dlg);
  struct Case {
    const char* what;
    std::function<void()> act;
    int selected;
    bool redraws;
  } const kCases[] = {
      {"select 2", [&] { rates->SetSelectItem(2); }, 2, true},
      {"select 2 again", [&] { rates->SetSelectItem(2); }, 2, false},
      {"value 4", [&] { rates->SetSelectItemValue(4); }, 1, true},
      {"a value no card has", [&] { rates->SetSelectItemValue(64); }, 1, true},
      {"beyond the cards", [&] { rates->SetSelectItem(9); }, 9, true},
      {"none", [&] { rates->SetSelectItem(-1); }, -1, true},
  };
  // The cases run in order on one control: each starts from the selection the previous case left.
  // A value no card has keeps index 1 yet still redraws, and index 9 is stored as given although
  // only 4 cards exist.
  for (const Case& c : kCases) {
    Pump(dlg);
    // The pump and this check make sure a 0 after the action comes from that action and not from
    // an earlier change.
    ASSERT_EQ(rates->GetUpdate(), 1) << c.what;
    c.act();
    EXPECT_EQ(rates->GetSelectItem(), c.selected) << c.what;
    EXPECT_EQ(rates->GetUpdate() == 0, c.redraws) << c.what;
  }
  // No notification comes from a selection made by the program.
  EXPECT_EQ(Sent(dlg), Pairs{});
}

TEST_F(KeyControlsTest, TextSettersChangeOnlyWhatDiffers) {
  RecordingDialog dlg;
  Open(dlg);
  MPanel* page = Page(dlg);
  auto* mouse = Make<MouseCtrl>(page, L"MouseCtrl", CRect(0, 0, 300, 100));
  auto* keys = Make<MouseKeyCtrl>(page, L"MouseKeyCtrl", CRect(0, 100, 300, 200));
  ASSERT_TRUE(mouse != nullptr && keys != nullptr);
  mouse->AddItem(L"Left", 0, 0, CPoint(100, 20), CPoint(200, 20));
  keys->AddItem(L"Left", L"Left click", 0);
  struct Case {
    const char* what;
    MControl* control;
    std::function<void()> act;
    bool redraws;
  } const kCases[] = {
      {"same label", mouse, [&] { mouse->SetItemText(0, L"Left"); }, false},
      {"new label", mouse, [&] { mouse->SetItemText(0, L"Primary"); }, true},
      {"label out of range", mouse, [&] { mouse->SetItemText(3, L"x"); }, false},
      {"same description", keys, [&] { keys->SetItemKeyDesc(0, L"Left click"); }, false},
      {"new description", keys, [&] { keys->SetItemKeyDesc(0, L"DPI cycle"); }, true},
      {"new name", keys, [&] { keys->SetItemText(0, L"Primary"); }, true},
  };
  // Cases share the two controls and run in order, so "same description" compares against "Left
  // click" and later cases see the texts set before them.
  for (const Case& c : kCases) {
    Pump(dlg);
    ASSERT_EQ(c.control->GetUpdate(), 1) << c.what;
    c.act();
    EXPECT_EQ(c.control->GetUpdate() == 0, c.redraws) << c.what;
  }
  EXPECT_EQ(mouse->GetItemText(0), L"Primary");
  EXPECT_EQ(keys->GetItemKeyDesc(0), L"DPI cycle");
  EXPECT_EQ(keys->GetItemKeyName(0), L"Primary");
}

TEST_F(KeyControlsTest, DeleteAllItemsForgetsHoverAndSelection) {
  RecordingDialog dlg;
  Open(dlg);
  auto* keys = Make<MouseKeyCtrl>(Page(dlg), L"MouseKeyCtrl", CRect(10, 10, 210, 200));
  ASSERT_NE(keys, nullptr);
  keys->AddItem(L"Left", L"Left click", 0);
  keys->AddItem(L"Right", L"Right click", 1);
  Pump(dlg);
  // Window (50, 60) is control (40, 50), in row 1. The pointer stays there, so row 1 is both
  // selected and hovered.
  Click(dlg, 50, 60);
  ASSERT_EQ(keys->GetSelectItem(), 1);
  ASSERT_EQ(keys->GetHoverItem(), 1);
  keys->DeleteAllItems();
  EXPECT_EQ(keys->GetItemCount(), 0);
  EXPECT_EQ(keys->GetSelectItem(), -1);
  EXPECT_EQ(keys->GetHoverItem(), -1);
  // A new item in the old place is not marked by the old selection.
  keys->AddItem(L"Wheel", L"Middle click", 2);
  // The selection index was reset to -1 rather than kept at 1, so the new item 0 is not selected.
  EXPECT_EQ(keys->GetSelectItem(), -1);
  EXPECT_EQ(keys->GetItemKeyValue(0), 2);
}

// The program refreshes the descriptions from its worker thread while the
// window thread paints and routes input; the items lock keeps both sides
// consistent (run under the thread sanitizer too).
TEST_F(KeyControlsTest, DescriptionsChangeFromAnotherThreadWhilePainting) {
  RecordingDialog dlg;
  Open(dlg);
  auto* keys = Make<MouseKeyCtrl>(Page(dlg), L"MouseKeyCtrl", CRect(10, 10, 210, 200));
  ASSERT_NE(keys, nullptr);
  // Three items with descriptions "none" that the worker overwrites.
  for (int i = 0; i < 3; ++i) keys->AddItem(L"Key", L"none", i);
  std::atomic<bool> done{false};
  // The worker changes descriptions and the selection while this thread keeps routing input.
  // Without the items lock, the thread sanitizer would see the two sides race.
  std::thread worker([&] {
    // The last writes are n 297 to item 0 (297 % 3 == 0), n 298 to item 1 and n 299 to item 2. The
    // last SetSelectItem is 299 % 3 == 2, which the checks below expect.
    for (int n = 0; n < 300; ++n) {
      keys->SetItemKeyDesc(n % 3, (L"function " + std::to_wstring(n)).c_str());
      keys->SetSelectItem(n % 3);
    }
    keys->AddItem(L"Extra", L"last", 3);
    done = true;
  });
  int paints = 0;
  // Moves the pointer back and forth over the rows until the worker finishes, so hover hit-testing
  // and painting run alongside its writes.
  while (!done) {
    Move(dlg, 50 + paints % 100, 30);
    ++paints;
  }
  worker.join();
  Pump(dlg);
  EXPECT_EQ(keys->GetItemKeyDesc(0), L"function 297");
  EXPECT_EQ(keys->GetItemKeyDesc(2), L"function 299");
  EXPECT_EQ(keys->GetSelectItem(), 2);
  EXPECT_EQ(keys->GetItemCount(), 4);
  // The fourth row, added last by the worker, lies at 3 × 40 = 120 down to 150 once painted.
  EXPECT_EQ(keys->GetItemRect(3), CRect(0, 120, 200, 150));
}

// --- MouseCtrl -----------------------------------------------------------------------------------------

TEST_F(KeyControlsTest, MouseCtrlLabelRectangleBySideAndScale) {
  // Side 1 puts the label just right of b (b.x + 1), and any other side just left of a (right edge
  // a.x - 3), centred on the line's y. At scale 2 every edge of the scale-1 rectangle doubles (101
  // → 202). At 0.5 every edge halves with .5 rounding up (33 → 17, 37 → 19).
  struct Case {
    int side;
    CPoint a, b;
    float scale;
    CRect label;
  } const kCases[] = {
      {1, {20, 50}, {100, 50}, 1.0f, {101, 37, 167, 63}},  // right of the second end
      {0, {100, 50}, {200, 50}, 1.0f, {33, 37, 97, 63}},   // left of the first end
      {2, {100, 50}, {200, 50}, 1.0f, {33, 37, 97, 63}},   // any side but 1 is the left
      {1, {20, 50}, {100, 50}, 2.0f, {202, 74, 334, 126}},
      {0, {100, 50}, {150, 50}, 0.5f, {17, 19, 49, 32}},
  };
  for (const Case& c : kCases) {
    RecordingDialog dlg;
    Open(dlg, 400, 300);
    auto* mouse = Make<MouseCtrl>(Page(dlg), L"MouseCtrl", CRect(10, 10, 390, 290));
    ASSERT_NE(mouse, nullptr);
    // The scale is set before the item is added and before the first paint that lays the label
    // out.
    mouse->SetScaleValue(c.scale);
    mouse->AddItem(L"", 3, c.side, c.a, c.b);
    // The label rectangle comes from painting: before the pump it is empty.
    EXPECT_EQ(mouse->GetItemLabelRect(0), CRect()) << c.side << " " << c.scale;
    Pump(dlg);
    EXPECT_EQ(mouse->GetItemLabelRect(0), c.label) << c.side << " " << c.scale;
    // The static LabelRectFor computes the same rectangle without a control or a paint.
    EXPECT_EQ(MouseCtrl::LabelRectFor(c.side, c.a, c.b, c.scale), c.label);
    // The label is hit in window coordinates, 10 pixels off; the line is not.
    Click(dlg, 10 + c.label.left + 1, 10 + c.label.top + 1);
    // The middle of the line in window coordinates. For the first case that is (20 + 100) / 2 =
    // 60, giving (70, 60). The line takes no click, so the only pair sent comes from the label
    // click.
    Click(dlg, 10 + (c.a.x + c.b.x) / 2 * c.scale, 10 + c.a.y * c.scale);
    EXPECT_EQ(Sent(dlg), (Pairs{{CN_PRESS, 0}, {CN_CLICK, 0}})) << c.side << " " << c.scale;
  }
}

TEST_F(KeyControlsTest, MouseCtrlHighlightsTheHoveredAndSelectedCallout) {
  Strip box("key_box.png", 20, 26);
  RecordingDialog dlg;
  Open(dlg);
  auto* mouse = Make<MouseCtrl>(Page(dlg), L"MouseCtrl", CRect(10, 10, 390, 290));
  ASSERT_NE(mouse, nullptr);
  // Key boxes are drawn from this strip: frame 0 at rest and frame 1 when hovered or selected.
  ASSERT_EQ(mouse->SetImage(box.Name(), 2), 1);
  // Callout 0: line y 50 from x 20 to 150, label on the right at x 151..217.
  // Callout 1: line y 150 from x 120 to 250, label on the left at x 53..117.
  mouse->AddItem(L"", 0, 1, CPoint(20, 50), CPoint(150, 50));
  mouse->AddItem(L"", 1, 0, CPoint(120, 150), CPoint(250, 150));
  // line0 and line1 lie on the two lines, and box0 and box1 inside the two labels, all shifted by
  // the page's 10-pixel offset.
  const CPoint line0(10 + 80, 10 + 50), box0(10 + 160, 10 + 45), line1(10 + 200, 10 + 150), box1(10 + 60, 10 + 145);
  struct Case {
    const char* what;
    std::function<void()> act;
    ARGB line0, box0, line1, box1;
  } const kCases[] = {
      {"resting", [] {}, kWhite, kFrame[0], kWhite, kFrame[0]},
      {"hover 0", [&] { Move(dlg, box0.x, box0.y); }, kSelect, kFrame[1], kWhite, kFrame[0]},
      {"hover 1", [&] { Move(dlg, box1.x, box1.y); }, kWhite, kFrame[0], kSelect, kFrame[1]},
      {"away", [&] { Move(dlg, 300, 250); }, kWhite, kFrame[0], kWhite, kFrame[0]},
      {"selected 1", [&] { mouse->SetSelectItem(1); }, kWhite, kFrame[0], kSelect, kFrame[1]},
      {"1 selected, 0 hovered", [&] { Move(dlg, box0.x, box0.y); }, kSelect, kFrame[1], kSelect, kFrame[1]},
  };
  // The cases run in order on one dialog. "selected 1" keeps the pointer where "away" left it, and
  // the last case adds a hover while 1 stays selected.
  for (const Case& c : kCases) {
    c.act();
    // Lines are compared within the default slack of 8 per channel, the boxes exactly.
    EXPECT_TRUE(Near(Pixel(dlg, line0.x, line0.y), c.line0)) << c.what << std::hex << Pixel(dlg, line0.x, line0.y);
    EXPECT_EQ(Pixel(dlg, box0.x, box0.y), c.box0) << c.what;
    EXPECT_TRUE(Near(Pixel(dlg, line1.x, line1.y), c.line1)) << c.what << std::hex << Pixel(dlg, line1.x, line1.y);
    EXPECT_EQ(Pixel(dlg, box1.x, box1.y), c.box1) << c.what;
  }
  // The dot at the end on the mouse: callout 0 (right side) at its first end,
  // callout 1 (left side) at its second end.
  EXPECT_TRUE(Near(Pixel(dlg, 10 + 20 - 5, 10 + 50), kSelect, 80));
  EXPECT_TRUE(Near(Pixel(dlg, 10 + 250 + 5, 10 + 150), kSelect, 80));
  // Hovering moved the hover, never the selection.
  EXPECT_EQ(mouse->GetSelectItem(), 1);
  EXPECT_EQ(Sent(dlg), Pairs{});
}

TEST_F(KeyControlsTest, MouseCtrlLabelTextIsDarkOnTheHighlightedBox) {
  Strip box("key_box.png", 20, 26);
  RecordingDialog dlg;
  Open(dlg);
  auto* mouse = Make<MouseCtrl>(Page(dlg), L"MouseCtrl", CRect(0, 0, 400, 300));
  ASSERT_NE(mouse, nullptr);
  mouse->SetImage(box.Name(), 2);
  mouse->SetFontWidth(16);
  mouse->AddItem(L"MMMM", 0, 1, CPoint(20, 50), CPoint(150, 50));
  // How many pixels of the label are (nearly) the colour.
  auto count = [&](ARGB colour) {
    // Each count pumps and recaptures, so it reflects the state after the last change.
    Pump(dlg);
    const CRect r = mouse->GetItemLabelRect(0);
    const platform::Bitmap shot = dlg.GetPaintManager()->CaptureWindowPixels();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Near(platform::Unpremultiply(shot.PixelAt(x, y)), colour, 40) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(kWhite), 20);
  // The dark colour appears nowhere in the label while the box rests.
  EXPECT_EQ(count(0xFF050505), 0);
  mouse->SetSelectItem(0);
  // Once selected, no white text pixel remains and the text is drawn in the dark colour.
  EXPECT_EQ(count(kWhite), 0);
  EXPECT_GT(count(0xFF050505), 20);
}

// --- MouseKeyCtrl ---------------------------------------------------------------------------------------

TEST_F(KeyControlsTest, MouseKeyCtrlRowsAndTheirBackgrounds) {
  Strip rows("row.png", 30, 30);
  // Rows scale with the control and the gap does not. At scale 1 three rows take 3 × 30 + 2 × 10 =
  // 110; at scale 2 they take 3 × 60 + 2 × 10 = 200, with row 1 at 60 + 10 = 70.
  struct Case {
    float scale;
    CRect row1;
    int rowsHeight3;
  } const kCases[] = {
      {1.0f, {0, 40, 200, 70}, 110},
      {2.0f, {0, 70, 200, 130}, 200},  // the 10-pixel gap does not scale
  };
  for (const Case& c : kCases) {
    RecordingDialog dlg;
    Open(dlg);
    auto* keys = Make<MouseKeyCtrl>(Page(dlg), L"MouseKeyCtrl", CRect(10, 10, 210, 290));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->SetImage(rows.Name(), 2), 1);
    keys->SetScaleValue(c.scale);
    for (int i = 0; i < 3; ++i) keys->AddItem(L"", L"", i);
    keys->SetSelectItem(2);
    Pump(dlg);
    EXPECT_EQ(keys->GetItemRect(1), c.row1) << c.scale;
    EXPECT_EQ(keys->GetRowsHeight(3), c.rowsHeight3) << c.scale;
    // y0 lies 5 into row 0 and y1 5 into row 1. y2 lies 15 past row 1's bottom, which is 5 into
    // row 2 after the gap: at scale 1 window y 95, control y 85, inside row 2's 80..110.
    const int y0 = 10 + 5, y1 = 10 + c.row1.top + 5, y2 = 10 + c.row1.top + c.row1.Height() + 15;
    EXPECT_EQ(Pixel(dlg, 100, y0), kFrame[0]) << c.scale;
    EXPECT_EQ(Pixel(dlg, 100, y1), kFrame[0]) << c.scale;
    EXPECT_EQ(Pixel(dlg, 100, y2), kFrame[1]) << c.scale;  // selected
    // Hovering row 1 swaps it to frame 1, the same frame as the selected row 2.
    Move(dlg, 100, y1);
    EXPECT_EQ(Pixel(dlg, 100, y1), kFrame[1]) << c.scale;  // hovered
    EXPECT_EQ(keys->GetHoverItem(), 1);
    // The gap between rows 0 and 1 shows what lies beneath.
    EXPECT_NE(Pixel(dlg, 100, 10 + c.row1.top - 5), kFrame[0]) << c.scale;
  }
}

// --- ReporteCtrl -------------------------------------------------------------------------------------------

TEST_F(KeyControlsTest, ReporteCtrlCardsAndTheGapsBetweenThem) {
  // The control at x 20: card i is hit from 20 + 10 + 120 i to 20 + 110 + 120 i.
  struct Case {
    // x is in window coordinates. Card i spans 100 pixels with 20 between cards: card 1 is hit at
    // 150..249, so 260 lies in the gap before card 2's 270..369.
    int x;
    int card;  // -1: nothing
  } const kCases[] = {
      {29, -1}, {30, 0}, {80, 0}, {129, 0}, {130, -1}, {149, -1}, {150, 1}, {249, 1}, {260, -1}, {369, 2}, {370, -1},
  };
  for (const Case& c : kCases) {
    RecordingDialog dlg;
    Open(dlg);
    auto* rates = Make<ReporteCtrl>(Page(dlg), L"ReporteCtrl", CRect(20, 100, 390, 140));
    ASSERT_NE(rates, nullptr);
    for (const wchar_t* t : {L"125Hz", L"250Hz", L"500Hz"}) rates->AddItem(t, 1, 0);
    // Starting with card 2 selected shows that a miss leaves the selection alone, not that it
    // clears it.
    rates->SetSelectItem(2);
    Pump(dlg);
    Click(dlg, c.x, 120);
    // Both notifications carry the card's index in wParam.
    const Pairs expected = c.card < 0 ? Pairs{} : Pairs{{CN_PRESS, WPARAM(c.card)}, {CN_CLICK, WPARAM(c.card)}};
    EXPECT_EQ(Sent(dlg), expected) << c.x;
    EXPECT_EQ(rates->GetSelectItem(), c.card < 0 ? 2 : c.card) << c.x;
  }
}

// The control starts at x 0, so card i's left outline is at x 10 + 120 i and x 11 + 120 i is one
// pixel inside it. Window y 120 is the middle of the control's 100..140.
TEST_F(KeyControlsTest, ReporteCtrlOutlinesTheHoveredAndSelectedCards) {
  RecordingDialog dlg;
  Open(dlg);
  auto* rates = Make<ReporteCtrl>(Page(dlg), L"ReporteCtrl", CRect(0, 100, 400, 140));
  ASSERT_NE(rates, nullptr);
  for (const wchar_t* t : {L"125Hz", L"250Hz", L"500Hz"}) rates->AddItem(t, 1, 0);
  // kCardColour is the resting outline colour and the fill colour of every card.
  const ARGB card = ReporteCtrl::kCardColour;
  // A point on each card's left outline, and one inside its fill.
  auto edge = [&](int i) { return Pixel(dlg, 11 + 120 * i, 120); };
  // Eight pixels right of the edge point, near the card's top; the fill keeps kCardColour whether
  // the card is hovered or selected.
  auto fill = [&](int i) { return Pixel(dlg, 11 + 120 * i + 8, 104); };
  // The cases run in order on one control. All three cards have value 1, and SetSelectItemValue(1)
  // is expected to pick the first of them. "hover 2" points at window x 301, inside card 2's
  // 250..350.
  struct Case {
    const char* what;
    std::function<void()> act;
    ARGB edges[3];
  } const kCases[] = {
      {"resting", [] {}, {card, card, card}},
      {"value 1 selects the first card", [&] { rates->SetSelectItemValue(1); }, {kSelect, card, card}},
      {"hover 2", [&] { Move(dlg, 11 + 240 + 50, 120); }, {kSelect, card, kSelect}},
      {"away", [&] { Move(dlg, 390, 50); }, {kSelect, card, card}},
  };
  for (const Case& c : kCases) {
    c.act();
    for (int i = 0; i < 3; ++i) {
      // Only the outlines change colour; they are compared within a slack of 40 per channel.
      EXPECT_TRUE(Near(edge(i), c.edges[i], 40)) << c.what << " card " << i << std::hex << " " << edge(i);
      EXPECT_TRUE(Near(fill(i), card)) << c.what << " card " << i;
    }
  }
}

}  // namespace
}  // namespace toolkit_test
