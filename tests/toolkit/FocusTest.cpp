// The keyboard focus of a window: the Tab order through the whole control
// tree, the focus ring, and a focus that follows controls which hide, are
// disabled or go.

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/draw/Color.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/Manager.h"

namespace toolkit_test {
namespace {

class FocusTest : public ToolkitTest {
 protected:
  // A probe inside a panel (or the dialog when panel is null), a tab stop.
  static Probe* Stop(RecordingDialog& dlg, MPanel* panel, UINT id, CRect rect) {
    Probe* p = nullptr;
    if (panel == nullptr) {
      p = dlg.AddProbe(id, rect);
    } else {
      p = new Probe(panel, id, rect);
      panel->AttachControl(p, 1);
    }
    p->SetTabStop(1);
    return p;
  }
  static MPanel* Panel(RecordingDialog& dlg, UINT id, CRect rect) {
    auto* panel = new MPanel(&dlg, id, rect, 1);
    dlg.GetPaintManager()->AttachControl(panel, 1);
    return panel;
  }
  static std::vector<UINT> Ids(const std::vector<MControl*>& controls) {
    std::vector<UINT> ids;
    for (MControl* c : controls) ids.push_back(c->GetControlID());
    return ids;
  }
  static UINT FocusId(RecordingDialog& dlg) {
    MControl* f = dlg.GetPaintManager()->GetFocusControl();
    return f != nullptr ? f->GetControlID() : 0;
  }
  static void Tab(RecordingDialog& dlg, bool back = false) {
    if (back) Key(dlg, VK_SHIFT, true);
    Key(dlg, VK_TAB, true);
    Key(dlg, VK_TAB, false);
    if (back) Key(dlg, VK_SHIFT, false);
  }
  static ARGB Pixel(RecordingDialog& dlg, int x, int y) {
    return platform::Unpremultiply(dlg.GetPaintManager()->CaptureWindowPixels().PixelAt(x, y));
  }
};

// A window laid out as a page is: a tab strip down the left (ranked first),
// a page of two panels side by side, and caption buttons at the top
// (ranked last). The order walks into the panels, reads rows left to
// right, and leaves out what cannot take the focus.
TEST_F(FocusTest, OrderWalksTheTreeInReadingOrder) {
  RecordingDialog dlg;
  Open(dlg, 600, 400);
  Probe* caption = Stop(dlg, nullptr, 90, CRect(500, 5, 530, 25));
  caption->SetTabOrder(1);
  MPanel* left = Panel(dlg, 20, CRect(100, 50, 340, 390));
  MPanel* right = Panel(dlg, 30, CRect(350, 50, 590, 390));
  // Created out of order: the order is the page's reading order.
  Stop(dlg, right, 33, CRect(360, 200, 400, 220));
  Stop(dlg, right, 31, CRect(360, 60, 400, 80));
  Stop(dlg, left, 22, CRect(220, 62, 330, 78));  // same row as 21, a little lower
  Stop(dlg, left, 21, CRect(110, 60, 200, 80));
  Stop(dlg, left, 23, CRect(110, 100, 200, 120));
  Probe* hidden = Stop(dlg, left, 24, CRect(110, 130, 200, 150));
  hidden->SetVisible(0);
  Probe* disabled = Stop(dlg, left, 25, CRect(110, 160, 200, 180));
  disabled->SetEnabled(0);
  Probe* plain = new Probe(left, 26, CRect(110, 190, 200, 210));  // no tab stop
  left->AttachControl(plain, 1);
  Probe* deaf = Stop(dlg, left, 27, CRect(110, 220, 200, 240));
  deaf->SetRresponse(0);
  // A panel that is a tab stop itself comes before what it holds.
  MPanel* list = Panel(dlg, 40, CRect(5, 30, 95, 390));
  list->SetTabStop(1);
  list->SetTabOrder(-1);
  Stop(dlg, list, 41, CRect(10, 40, 90, 60));
  // A disabled panel hides its children from the order.
  MPanel* off = Panel(dlg, 50, CRect(350, 300, 590, 390));
  Stop(dlg, off, 51, CRect(360, 310, 400, 330));
  off->SetEnabled(0);
  (void)right;

  const std::vector<UINT> expected = {40, 41, 21, 22, 23, 31, 33, 90};
  EXPECT_EQ(Ids(dlg.GetPaintManager()->GetFocusOrder()), expected);

  // Tab walks it and wraps; Shift+Tab walks back and wraps.
  for (size_t i = 0; i < expected.size() * 2; ++i) {
    Tab(dlg);
    EXPECT_EQ(FocusId(dlg), expected[i % expected.size()]) << "tab " << i;
  }
  Tab(dlg);
  ASSERT_EQ(FocusId(dlg), expected.front());
  Tab(dlg, true);
  EXPECT_EQ(FocusId(dlg), expected.back());
  Tab(dlg, true);
  EXPECT_EQ(FocusId(dlg), expected[expected.size() - 2]);
}

// The focus goes with its control: hidden, disabled, a parent hidden or
// disabled, or destroyed. The next Tab starts again from the first.
TEST_F(FocusTest, FocusLeavesControlsThatCannotHoldIt) {
  enum What { Hide, Disable, HideParent, DisableParent, Destroy, DestroyParent };
  for (What what : {Hide, Disable, HideParent, DisableParent, Destroy, DestroyParent}) {
    RecordingDialog dlg;
    Open(dlg);
    Probe* first = Stop(dlg, nullptr, 3, CRect(10, 10, 60, 40));
    MPanel* panel = Panel(dlg, 4, CRect(10, 50, 300, 200));
    Probe* inner = Stop(dlg, panel, 5, CRect(20, 60, 80, 90));
    Tab(dlg);
    Tab(dlg);
    ASSERT_EQ(dlg.GetPaintManager()->GetFocusControl(), inner) << what;
    switch (what) {
      case Hide: inner->SetVisible(0); break;
      case Disable: inner->SetEnabled(0); break;
      case HideParent: panel->SetVisible(0); break;
      case DisableParent: panel->SetEnabled(0); break;
      case Destroy: panel->RemoveControl(inner); break;
      case DestroyParent: dlg.GetPaintManager()->RemoveControl(panel); break;
    }
    Pump(dlg);
    EXPECT_EQ(dlg.GetPaintManager()->GetFocusControl(), nullptr) << what;
    EXPECT_TRUE(dlg.GetPaintManager()->GetFocusRingRect().IsRectEmpty()) << what;
    if (what == Hide || what == Disable) {
      EXPECT_EQ(inner->focusCalls.back(), 0) << what;
    }
    Tab(dlg);
    EXPECT_EQ(dlg.GetPaintManager()->GetFocusControl(), first) << what;
  }
}

// The ring shows around the control the keyboard focused, in the select
// colour, outside the control; a mouse press moves the focus to the
// pressed control without the ring, and the next Tab brings it back.
TEST_F(FocusTest, RingShowsForTheKeyboardOnly) {
  RecordingDialog dlg;
  Open(dlg);
  Probe* a = Stop(dlg, nullptr, 3, CRect(40, 40, 100, 80));
  Probe* b = Stop(dlg, nullptr, 4, CRect(200, 40, 260, 80));
  (void)a;
  PaintManager* pm = dlg.GetPaintManager();
  const ARGB ring = Manager::GetSelectColor().GetValue() | 0xFF000000u;
  auto ringAt = [&](int x, int y) { return Pixel(dlg, x, y) == ring; };
  Pump(dlg);
  EXPECT_FALSE(ringAt(38, 60));

  Tab(dlg);
  EXPECT_EQ(FocusId(dlg), 3u);
  EXPECT_TRUE(pm->IsFocusRingShown());
  EXPECT_EQ(pm->GetFocusRingRect(), CRect(37, 37, 103, 83));
  // Left edge of the ring (2 wide, 3 outside), not the control itself.
  EXPECT_TRUE(ringAt(38, 60));
  EXPECT_FALSE(ringAt(45, 60));

  Tab(dlg);
  EXPECT_FALSE(ringAt(38, 60)) << "the old ring is painted over";
  EXPECT_TRUE(ringAt(198, 60));

  // A click: the focus follows it, the ring goes.
  Move(dlg, 60, 60);
  Button(dlg, true, 60, 60);
  Button(dlg, false, 60, 60);
  EXPECT_EQ(FocusId(dlg), 3u);
  EXPECT_FALSE(pm->IsFocusRingShown());
  EXPECT_FALSE(ringAt(38, 60));
  EXPECT_FALSE(ringAt(198, 60));
  EXPECT_EQ(b->focusCalls.back(), 0);

  Tab(dlg);
  EXPECT_EQ(FocusId(dlg), 4u);
  EXPECT_TRUE(ringAt(198, 60));
}

// "orvane --inspect" marks the focused control, and only it.
TEST_F(FocusTest, InspectMarksTheFocusedControl) {
  RecordingDialog dlg;
  Open(dlg);
  Stop(dlg, nullptr, 3, CRect(10, 10, 60, 40));
  Stop(dlg, nullptr, 4, CRect(70, 10, 120, 40));
  auto marked = [&] {
    std::vector<UINT> ids;
    for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
      const CString line = ControlTreeDump::FormatLine(e);
      const bool focused = line.find(L" enabled=1 focused state=") != CString::npos;
      EXPECT_EQ(focused, e.focused != 0);
      if (focused) ids.push_back(e.id);
    }
    return ids;
  };
  EXPECT_TRUE(marked().empty());
  Tab(dlg);
  Tab(dlg);
  EXPECT_EQ(marked(), std::vector<UINT>{4});
}

}  // namespace
}  // namespace toolkit_test
