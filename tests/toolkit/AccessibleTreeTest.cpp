// The accessible tree: each control kind's role, name and states, the tree
// built on the --inspect walk (controls left out hand their children up),
// the items a control draws itself, the focus, the click a reader asks for,
// and the events the bridge derives from two snapshots. No bus is needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/Text.h"
#include "platform/a11y/AtspiBridge.h"
#include "toolkit/controls/DPIControl.h"
#include "toolkit/controls/DPISlider.h"
#include "toolkit/controls/LightSlider.h"
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CCheckButton.h"
#include "toolkit/core/DListBox.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MComboBox.h"
#include "toolkit/core/MEdit.h"
#include "toolkit/core/MPanel.h"
#include "toolkit/core/MTabCtrl.h"
#include "toolkit/core/NumberEdit.h"
#include "toolkit/core/MenuItem.h"
#include "toolkit/core/MenuWnd.h"
#include "toolkit/core/Notify.h"

namespace toolkit_test {
namespace {

namespace a11y = platform::a11y;

// Fixture that builds one dialog with a control of each kind and reads its accessible snapshot.
// Named and ById search a snapshot's flat node list. The fields tabs and inside keep two controls
// that later tests drive after Build returns.
class AccessibleTreeTest : public ToolkitTest {
 protected:
  // The dialog at (100, 100), 400 x 300, holding one control of each kind
  // (ids 10 to 22) and a panel (30) without a name holding a button (31).
  void Build(RecordingDialog& dlg) {
    Open(dlg);
    Create(dlg, L"MButton", 10, CRect(10, 10, 90, 30), L"Apply");
    // This image button has no title, so the tooltip is the only source of the name "Close" that
    // the first test expects.
    Create(dlg, L"CImageButton", 11, CRect(100, 10, 120, 30), nullptr)->SetTooltip(L"Close");
    Create(dlg, L"CImageButton", 12, CRect(130, 10, 150, 30), nullptr)->SetAccessibleName(L"Next mouse");
    // Unnamed and untitled, this picture is one of the controls the first test expects to be left
    // out of the tree.
    Create(dlg, L"MPicture", 13, CRect(160, 10, 180, 30), nullptr);
    Create(dlg, L"MPicture", 14, CRect(190, 10, 210, 30), nullptr)->SetAccessibleName(L"Mouse picture");
    // Checked here so the snapshot shows kChecked; the change test later sets it to 0 and expects
    // a "checked" event with detail1 0.
    static_cast<CCheckButton*>(Create(dlg, L"CCheckButton", 15, CRect(10, 40, 90, 60), L"Sound"))->SetCheck(1);
    Create(dlg, L"CRadioButton", 16, CRect(100, 40, 180, 60), L"Off");
    // The combo holds the value "6", but its given name "Stages" is what its node is expected to
    // carry.
    auto* combo = static_cast<MComboBox*>(Create(dlg, L"MComboBox", 17, CRect(10, 70, 90, 90), nullptr));
    combo->AddItem(L"6");
    combo->SetCurSel(0);
    combo->SetAccessibleName(L"Stages");
    static_cast<MEdit*>(Create(dlg, L"MEdit", 18, CRect(100, 70, 180, 90), nullptr))->SetEditText(L"Custom 1");
    // The range is set to 50 to 25950, yet the first test expects the snapshot's maximum to read
    // 26000 while minimum and current read 50 and 1200.
    auto* slider = static_cast<DPISlider*>(Create(dlg, L"DPISlider", 19, CRect(10, 100, 300, 130), nullptr));
    slider->SetMinProgress(50);
    slider->SetMaxProgress(25950);
    slider->SetProgress(1200);
    slider->SetAccessibleName(L"DPI");
    Create(dlg, L"MText", 20, CRect(10, 140, 90, 160), L"DPI stages");
    // An empty title gives this label no name, and it is expected to be absent from the snapshot.
    Create(dlg, L"MText", 21, CRect(100, 140, 180, 160), L"");
    // Kept in the fixture so later tests can select and click tabs; its item nodes get ids of the
    // strip's id plus "i0" and "i1".
    tabs = static_cast<MTabCtrl*>(Create(dlg, L"MTabCtrl", 22, CRect(10, 170, 170, 200), nullptr));
    tabs->InsertItem(1, L"Home", nullptr, nullptr);
    tabs->InsertItem(2, L"DPI", nullptr, nullptr);
    tabs->SetSelectItem(0);
    tabs->SetAccessibleName(L"Pages");
    // Created directly rather than through Create, with no title, so it stays unnamed and is left
    // out; its button is then expected as the window's own child.
    auto* panel = new MPanel(&dlg, 30, CRect(200, 170, 390, 290), 1);
    dlg.GetPaintManager()->AttachControl(panel, 1);
    // The probe covers the whole panel rectangle and is another control the tree leaves out.
    panel->AttachControl(new Probe(panel, 32, CRect(200, 170, 390, 290), 0xFF202020, 0), 0);
    // Made through the paint manager with the panel as parent, so the flattening of left-out
    // parents can be checked on it.
    inside = static_cast<MControl*>(dlg.GetPaintManager()->CreateControl(1, panel, L"MButton", 31,
                                                                        CRect(210, 180, 290, 200), L"Inside", 1, 1));
    // Let the dialog handle its pending work before any test takes a snapshot.
    Pump(dlg);
  }

  // EXPECT_NE is used rather than ASSERT_NE because a googletest fatal assertion can only sit in a
  // function returning void; a failure is reported with the class name as UTF-8.
  static MControl* Create(RecordingDialog& dlg, const wchar_t* cls, UINT id, CRect r, const wchar_t* title) {
    MControl* c = dlg.CreateControl(cls, id, r, title, 1, 1);
    EXPECT_NE(c, nullptr) << platform::ToUtf8(cls);
    return c;
  }

  // Returns the first node whose name matches, or nullptr. Names can repeat: "DPI" names both the
  // slider and the second tab, so the node order decides which one comes back.
  static const a11y::Node* Named(const a11y::WindowSnapshot& s, const std::string& name) {
    for (const a11y::Node& n : s.nodes) {
      if (n.name == name) return &n;
    }
    return nullptr;
  }
  // Returns the node with this exact id, or nullptr when the snapshot has none.
  static const a11y::Node* ById(const a11y::WindowSnapshot& s, const std::string& id) {
    for (const a11y::Node& n : s.nodes) {
      if (n.id == id) return &n;
    }
    return nullptr;
  }
  // States are a bit mask; a11y::Bit turns one StateBit into its mask.
  static bool Has(const a11y::Node& n, a11y::StateBit bit) { return (n.states & a11y::Bit(bit)) != 0; }
  // Control nodes are named "c" plus the control's accessible serial; the window node is "w" plus
  // the number given to Snapshot.
  static std::string Id(MControl* c) { return "c" + std::to_string(c->GetAccessibleSerial()); }

  MTabCtrl* tabs = nullptr;
  MControl* inside = nullptr;
};

TEST_F(AccessibleTreeTest, EachControlKindHasItsRoleNameAndStates) {
  RecordingDialog dlg;
  Build(dlg);
  // Passing 7 makes the window's node id "w7", which the flattening check further down relies on.
  const a11y::WindowSnapshot s = AccessibleTree::Snapshot(dlg, 7);
  ASSERT_FALSE(s.nodes.empty());
  // The window itself is always the first node of the snapshot.
  EXPECT_EQ(s.nodes[0].id, "w7");
  EXPECT_EQ(s.nodes[0].role, std::uint32_t(AccessibleRole::Dialog));
  EXPECT_EQ(s.nodes[0].name, "test");
  // The window's x is the dialog's screen left, 100; control nodes below are offset by it.
  EXPECT_EQ(s.nodes[0].x, 100);

  struct Case {
    UINT id;
    AccessibleRole role;
    const char* name;
    bool action;
  } cases[] = {
      {10, AccessibleRole::PushButton, "Apply", true},        // its text
      {11, AccessibleRole::PushButton, "Close", true},        // its tooltip
      {12, AccessibleRole::PushButton, "Next mouse", true},   // the name the program gave
      {14, AccessibleRole::Image, "Mouse picture", false},    // a named picture
      {15, AccessibleRole::CheckBox, "Sound", true},
      {16, AccessibleRole::RadioButton, "Off", true},
      {17, AccessibleRole::ComboBox, "Stages", true},         // its given name before its value
      {18, AccessibleRole::Text, "Custom 1", true},
      {19, AccessibleRole::Slider, "DPI", false},
      {20, AccessibleRole::Label, "DPI stages", false},
      {22, AccessibleRole::PageTabList, "Pages", false},
      {31, AccessibleRole::PushButton, "Inside", true},
  };
  // Each case checks a named, exposed control's role, name, action flag and the common states
  // every shown control carries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MControl* control = dlg.GetControl(c.id);
    ASSERT_NE(control, nullptr);
    const a11y::Node* n = ById(s, Id(control));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->role, std::uint32_t(c.role));
    EXPECT_EQ(n->name, c.name);
    EXPECT_EQ(n->action, c.action);
    EXPECT_TRUE(Has(*n, a11y::kEnabled) && Has(*n, a11y::kSensitive) && Has(*n, a11y::kVisible));
    EXPECT_TRUE(Has(*n, a11y::kShowing));
    // Where --inspect says it is, on the screen.
    const CRect r = control->GetRect();
    // Screen position is the control's dialog rectangle plus the dialog origin: Apply's left of 10
    // gives x 110, and its top of 10 gives y 110.
    EXPECT_EQ(n->x, r.left + 100);
    EXPECT_EQ(n->y, r.top + 100);
    EXPECT_EQ(n->width, r.Width());
  }
  // Left out: the unnamed picture, the empty label, the unnamed panel and
  // the probe; the panel's button is the window's child instead.
  for (UINT id : {13u, 21u, 30u}) {
    // These controls still exist in the dialog; only their nodes are absent from the snapshot.
    EXPECT_EQ(ById(s, Id(dlg.GetControl(id))), nullptr) << id;
  }
  // The panel being left out, its button's parent is the window node rather than a panel node.
  EXPECT_EQ(ById(s, Id(inside))->parent, "w7");
  // Listed exactly once, so hoisting a child does not duplicate it among the window's children.
  EXPECT_EQ(std::count(s.nodes[0].children.begin(), s.nodes[0].children.end(), Id(inside)), 1);

  // States of their own.
  const a11y::Node* check = Named(s, "Sound");
  EXPECT_TRUE(Has(*check, a11y::kCheckable) && Has(*check, a11y::kChecked));
  const a11y::Node* radio = Named(s, "Off");
  EXPECT_TRUE(Has(*radio, a11y::kCheckable));
  EXPECT_FALSE(Has(*radio, a11y::kChecked));
  const a11y::Node* edit = Named(s, "Custom 1");
  EXPECT_TRUE(edit->hasText && Has(*edit, a11y::kEditable));
  EXPECT_EQ(edit->text, "Custom 1");
  const a11y::Node* slider = Named(s, "DPI");
  ASSERT_TRUE(slider->hasValue);
  EXPECT_EQ(slider->current, 1200);
  EXPECT_EQ(slider->minimum, 50);
  // Expected 26000 although the range set in Build ends at 25950.
  EXPECT_EQ(slider->maximum, 26000);
  const a11y::Node* label = Named(s, "DPI stages");
  EXPECT_TRUE(label->hasText);
  EXPECT_EQ(label->text, "DPI stages");

  // The tabs are page tabs, the first selected, each clickable.
  const a11y::Node* strip = Named(s, "Pages");
  // The strip's children are the tab item nodes in insertion order: Home, then DPI.
  ASSERT_EQ(strip->children.size(), 2u);
  const a11y::Node* home = ById(s, strip->children[0]);
  const a11y::Node* dpi = ById(s, strip->children[1]);
  EXPECT_EQ(home->role, std::uint32_t(AccessibleRole::PageTab));
  EXPECT_EQ(home->name, "Home");
  EXPECT_EQ(dpi->name, "DPI");
  EXPECT_TRUE(Has(*home, a11y::kSelected));
  EXPECT_FALSE(Has(*dpi, a11y::kSelected));
  EXPECT_TRUE(dpi->action);
  // The item index on the node is what DoAction takes as its item argument to click this tab.
  EXPECT_EQ(dpi->item, 1);
}

TEST_F(AccessibleTreeTest, TheDumpSaysTheSameRolesAndNames) {
  RecordingDialog dlg;
  Build(dlg);
  const a11y::WindowSnapshot s = AccessibleTree::Snapshot(dlg, 1);
  size_t exposed = 0;
  // Walks the same controls the dump prints and checks each line against the snapshot node of that
  // control.
  for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
    const std::string line = platform::ToUtf8(ControlTreeDump::FormatLine(e));
    const a11y::Node* n = ById(s, Id(e.control));
    // A control with role None prints "role=-" and must have no node, so the dump and the tree
    // agree on what is left out.
    if (e.role == AccessibleRole::None) {
      EXPECT_NE(line.find(" role=- name="), std::string::npos) << line;
      EXPECT_EQ(n, nullptr) << line;
      continue;
    }
    ++exposed;
    ASSERT_NE(n, nullptr) << line;
    // The line's role and quoted name must match the node's, so both paths name controls the same
    // way.
    EXPECT_NE(line.find(" role=" + platform::ToUtf8(AccessibleRoleName(e.role)) + " name=\"" + n->name + "\""),
              std::string::npos)
        << line;
  }
  // Every node but the window and the two tabs is a control of the dump.
  EXPECT_EQ(exposed, s.nodes.size() - 3);
}

TEST_F(AccessibleTreeTest, OnlyTheFocusedControlSaysFocusedAndTheChangeIsAnEvent) {
  RecordingDialog dlg;
  Build(dlg);
  PaintManager* manager = dlg.GetPaintManager();
  MControl* apply = dlg.GetControl(10);
  MControl* sound = dlg.GetControl(15);
  // Focus starts on Apply so the second snapshot can show it moving to Sound.
  manager->SetFocusControl(apply);
  const a11y::WindowSnapshot before = AccessibleTree::Snapshot(dlg, 1);
  manager->SetFocusControl(sound);
  const a11y::WindowSnapshot after = AccessibleTree::Snapshot(dlg, 1);

  for (const a11y::WindowSnapshot* s : {&before, &after}) {
    // Picks which control should be the only focused one in each of the two snapshots.
    const MControl* focus = s == &before ? apply : sound;
    for (const a11y::Node& n : s->nodes) {
      // const_cast is needed only because Id takes a non-const control pointer.
      EXPECT_EQ(Has(n, a11y::kFocused), n.id == Id(const_cast<MControl*>(focus))) << n.name;
    }
  }
  // Losing focus leaves Apply focusable; only kFocused moves.
  EXPECT_TRUE(Has(*Named(after, "Apply"), a11y::kFocusable));

  const std::vector<a11y::Event> events = a11y::Diff(&before, after);
  // Matches an event by node, member, detail and detail1 together.
  auto has = [&](const std::string& node, const std::string& member, const std::string& detail, int d1) {
    return std::any_of(events.begin(), events.end(), [&](const a11y::Event& e) {
      return e.node == node && e.member == member && e.detail == detail && e.detail1 == d1;
    });
  };
  EXPECT_TRUE(has(Id(apply), "StateChanged", "focused", 0));
  EXPECT_TRUE(has(Id(sound), "StateChanged", "focused", 1));
  EXPECT_TRUE(has(Id(sound), "Focus", "", 0));
  // Exactly three events: the two focused state changes and one Focus event on the new control,
  // with nothing else reported.
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(AccessibleTreeTest, ChangesBetweenSnapshotsBecomeEvents) {
  RecordingDialog dlg;
  Build(dlg);
  const a11y::WindowSnapshot before = AccessibleTree::Snapshot(dlg, 1);
  // A null previous snapshot means the window is new, so the first event is its Create.
  EXPECT_EQ(a11y::Diff(nullptr, before).front().member, "Create");  // a new window
  // Diffing a snapshot with itself must report nothing.
  EXPECT_TRUE(a11y::Diff(&before, before).empty());

  auto* check = static_cast<CCheckButton*>(dlg.GetControl(15));
  // Four changes at once: uncheck, rename, move the tab selection and hide the panel's button.
  check->SetCheck(0);
  static_cast<MControlFont*>(dlg.GetControl(10))->SetTitle(L"Save");
  tabs->SetSelectItem(1);
  dlg.GetControl(31)->SetVisible(0);
  // Let the dialog apply the changes before the second snapshot is taken.
  Pump(dlg);
  const a11y::WindowSnapshot after = AccessibleTree::Snapshot(dlg, 1);
  // The count check at the end means the diff must yield these events and no others.
  const std::vector<a11y::Event> events = a11y::Diff(&before, after);
  struct Case {
    std::string node, member, detail;
    int detail1;
    std::string text;
  } cases[] = {
      {Id(check), "StateChanged", "checked", 0, ""},
      {Id(dlg.GetControl(10)), "PropertyChange", "accessible-name", 0, "Save"},
      {Id(tabs) + "i0", "StateChanged", "selected", 0, ""},
      {Id(tabs) + "i1", "StateChanged", "selected", 1, ""},
      {Id(dlg.GetControl(31)), "StateChanged", "showing", 0, ""},
      {Id(dlg.GetControl(31)), "StateChanged", "visible", 0, ""},
  };
  // Each expected event is looked for anywhere in the list, so their order is not checked.
  for (const Case& c : cases) {
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const a11y::Event& e) {
                              return e.node == c.node && e.member == c.member && e.detail == c.detail &&
                                     e.detail1 == c.detail1 && e.text == c.text;
                            }))
        << c.node << " " << c.member << " " << c.detail;
  }
  EXPECT_EQ(events.size(), std::size(cases));
}

TEST_F(AccessibleTreeTest, AClickFromAReaderGivesTheNotificationAClickGives) {
  RecordingDialog dlg;
  Build(dlg);
  // Counts CN_CLICK notices the dialog received from the control with this id.
  auto clicks = [&](UINT id) {
    return std::count_if(dlg.notices.begin(), dlg.notices.end(),
                         [&](const Notice& n) { return n.id == id && n.code == CN_CLICK; });
  };
  MControl* apply = dlg.GetControl(10);
  // An item of -1 clicks the control itself rather than one of its items.
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, apply->GetAccessibleSerial(), -1));
  EXPECT_EQ(clicks(10), 1);
  // The check button toggles as under a hand.
  auto* check = static_cast<CCheckButton*>(dlg.GetControl(15));
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, check->GetAccessibleSerial(), -1));
  // The check button was checked in Build, so one click leaves it unchecked.
  EXPECT_EQ(check->GetCheck(), 0);
  // A tab: the item's click selects it.
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, tabs->GetAccessibleSerial(), 1));
  EXPECT_EQ(tabs->GetSelectItem(), 1);
  // Nothing for a disabled or hidden control, an item that is not there, or
  // a control that is gone.
  apply->SetEnabled(0);
  EXPECT_FALSE(AccessibleTree::DoAction(dlg, apply->GetAccessibleSerial(), -1));
  inside->SetVisible(0);
  EXPECT_FALSE(AccessibleTree::DoAction(dlg, inside->GetAccessibleSerial(), -1));
  // Item 5 does not exist on a strip of two tabs, so the action is refused.
  EXPECT_FALSE(AccessibleTree::DoAction(dlg, tabs->GetAccessibleSerial(), 5));
  // Serial 0 matches no control.
  EXPECT_FALSE(AccessibleTree::DoAction(dlg, 0, -1));
  // Still one click on Apply and none on the hidden button, so the refused actions sent no
  // notices.
  EXPECT_EQ(clicks(10), 1);
  EXPECT_EQ(clicks(31), 0);
}

TEST_F(AccessibleTreeTest, DpiStagesAreListItemsWithNamedColourSwatches) {
  RecordingDialog dlg;
  // A wider dialog, 800 x 300, so the stage control of 780 pixels fits.
  Open(dlg, 800, 300);
  auto* stages = new DPIControl(&dlg, 40, CRect(10, 10, 790, 110), 1, 0);
  dlg.GetPaintManager()->AttachControl(stages, 1);
  stages->AddItem(800, 0x0000FF);
  stages->AddItem(1600, 0x00FF00);
  stages->SetSelectItem(0);
  // %d takes the stage number counted from 1, giving "Colour of stage 2" for the second stage.
  stages->SetColorNameFormat(L"Colour of stage %d");
  stages->SetAccessibleName(L"DPI stages");
  Pump(dlg);
  const a11y::WindowSnapshot s = AccessibleTree::Snapshot(dlg, 1);
  const a11y::Node* list = Named(s, "DPI stages");
  ASSERT_NE(list, nullptr);
  // Each stage gives a list item followed by its colour swatch: stage 1, swatch 1, stage 2, swatch
  // 2.
  ASSERT_EQ(list->children.size(), 4u);
  const a11y::Node* second = ById(s, list->children[2]);
  const a11y::Node* swatch = ById(s, list->children[3]);
  EXPECT_EQ(second->name, "DPI 2: 1600");
  EXPECT_EQ(second->role, std::uint32_t(AccessibleRole::ListItem));
  EXPECT_EQ(swatch->name, "Colour of stage 2");
  EXPECT_EQ(swatch->role, std::uint32_t(AccessibleRole::PushButton));
  // The swatch sits at the second stage's item rectangle, plus the dialog origin of 100.
  EXPECT_EQ(swatch->x, stages->GetItemRect(1).left + 100);
  // The stage's click selects it; the swatch's click is the colour click.
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, stages->GetAccessibleSerial(), 2));
  EXPECT_EQ(stages->GetSelectItem(), 1);
  // Clicking a stage selects it without starting to edit its value.
  EXPECT_FALSE(stages->IsEditing());
  ASSERT_FALSE(dlg.notices.empty());
  EXPECT_EQ(dlg.notices.back().code, CN_CLICK);
  // Item 3 is the second stage's swatch, which sends CN_SUBCLICK and marks colour item 1.
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, stages->GetAccessibleSerial(), 3));
  EXPECT_EQ(dlg.notices.back().code, CN_SUBCLICK);
  EXPECT_EQ(stages->GetColorItem(), 1);
}

TEST_F(AccessibleTreeTest, ListRowsAreItemsAndARowsClickSelectsIt) {
  RecordingDialog dlg;
  Open(dlg);
  // The list is 108 pixels high (118 - 10), exactly three rows of 36, which the showing checks
  // below depend on.
  auto* list = static_cast<DListBox*>(dlg.CreateControl(L"DListBox", 50, CRect(10, 10, 210, 118), nullptr, 1, 1));
  for (const wchar_t* row : {L"Custom 1", L"Custom 2", L"Custom 3", L"Custom 4"}) list->AddString(row);
  list->SetCurSel(0);
  list->SetAccessibleName(L"Macro list");
  Pump(dlg);
  const a11y::WindowSnapshot s = AccessibleTree::Snapshot(dlg, 1);
  const a11y::Node* node = Named(s, "Macro list");
  ASSERT_NE(node, nullptr);
  // The rows, then the list's own bar (it shows: four rows do not fit).
  ASSERT_EQ(node->children.size(), 5u);
  // The scroll bar node comes after all the row nodes.
  EXPECT_EQ(ById(s, node->children[4])->role, std::uint32_t(AccessibleRole::ScrollBar));
  const a11y::Node* first = ById(s, node->children[0]);
  const a11y::Node* second = ById(s, node->children[1]);
  const a11y::Node* fourth = ById(s, node->children[3]);
  EXPECT_EQ(first->name, "Custom 1");
  EXPECT_TRUE(Has(*first, a11y::kSelected) && Has(*first, a11y::kShowing));
  EXPECT_FALSE(Has(*second, a11y::kSelected));
  // Three rows of 36 fit: the fourth is scrolled away.
  EXPECT_TRUE(Has(*second, a11y::kShowing));
  EXPECT_FALSE(Has(*fourth, a11y::kShowing));
  // The second row's y is the dialog origin 100, plus the list top 10, plus one row height.
  EXPECT_EQ(second->y, 100 + 10 + list->GetItemHeight());
  // Item 1 is the second row, so the click makes it the current selection.
  EXPECT_TRUE(AccessibleTree::DoAction(dlg, list->GetAccessibleSerial(), 1));
  EXPECT_EQ(list->GetCurSel(), 1);
  // Item 3 is the fourth row, the one not showing, and its click is refused.
  EXPECT_FALSE(AccessibleTree::DoAction(dlg, list->GetAccessibleSerial(), 3));
}

// A name given over the text wins over it; a help button so named gives its
// explanation as the description, and without a name the explanation stays
// its name.
TEST_F(AccessibleTreeTest, ANameGivenOverTheTextWinsAndAHelpButtonsTextIsItsDescription) {
  RecordingDialog dlg;
  Open(dlg);
  const wchar_t* explanation = L"Click a stage to use it.";
  MControl* named = Create(dlg, L"CHelpButton", 40, CRect(10, 10, 30, 30), explanation);
  // The second argument true lets this name replace the title; the help button's title then
  // becomes the description.
  named->SetAccessibleName(L"DPI stages help", true);
  Create(dlg, L"CHelpButton", 41, CRect(40, 10, 60, 30), explanation);
  // Given with true, the name replaces the title "Settings", and a plain button keeps no
  // description.
  Create(dlg, L"MButton", 42, CRect(70, 10, 150, 30), L"Settings")->SetAccessibleName(L"Rapid fire settings", true);
  // Without true the title "Apply" stays the name and "Ignored" is not used.
  Create(dlg, L"MButton", 43, CRect(160, 10, 240, 30), L"Apply")->SetAccessibleName(L"Ignored");
  Pump(dlg);
  const a11y::WindowSnapshot s = AccessibleTree::Snapshot(dlg, 1);
  const struct {
    UINT id;
    const char* name;
    const char* description;
  } cases[] = {
      {40, "DPI stages help", "Click a stage to use it."},
      {41, "Click a stage to use it.", ""},
      {42, "Rapid fire settings", ""},
      {43, "Apply", ""},
  };
  for (const auto& c : cases) {
    const a11y::Node* n = ById(s, Id(dlg.GetControl(c.id)));
    ASSERT_NE(n, nullptr) << c.id;
    EXPECT_EQ(n->name, c.name) << c.id;
    EXPECT_EQ(n->description, c.description) << c.id;
  }
}

// A value a reader sets is taken as a hand's change ends: the sliders send
// their moves' CN_SCROLL and the release's CN_CLICK, the number field the
// typed entry's CN_EDITEND; each brought into its range. A control without
// a value, or hidden, takes none.
TEST_F(AccessibleTreeTest, AValueFromAReaderIsTakenAsAHandsChangeEnds) {
  RecordingDialog dlg;
  Open(dlg, 600, 300);
  // Range 0 to 10, so 99 is brought down to 10 in the cases below.
  auto* light = static_cast<LightSlider*>(Create(dlg, L"LightSlider", 60, CRect(10, 10, 300, 40), nullptr));
  light->SetMinProgress(0);
  light->SetMaxProgress(10);
  // The number field gets no range here; the cases expect 12.4 to be held as 12 and 35 as 20.
  auto* field = new NumberEdit(&dlg, 61, CRect(10, 60, 120, 90), 1);
  dlg.GetPaintManager()->AttachControl(field, 1);
  // Range 1 to 520, so -5 is brought up to 1.
  auto* dpi = static_cast<DPISlider*>(Create(dlg, L"DPISlider", 62, CRect(10, 100, 500, 130), nullptr));
  dpi->SetMinProgress(1);
  dpi->SetMaxProgress(520);
  // A label carries no value, so setting one on it must fail.
  MControl* label = Create(dlg, L"MText", 63, CRect(10, 140, 90, 160), L"Brightness");
  Pump(dlg);
  const struct {
    MControl* control;
    double value;
    int shown;  // the value the control holds after
    std::vector<UINT> codes;
    WPARAM scrolled;  // CN_SCROLL's wParam
  } cases[] = {
      {light, 7, 7, {CN_SCROLL, CN_CLICK}, 7},
      {light, 99, 10, {CN_SCROLL, CN_CLICK}, 10},
      {light, 10, 10, {CN_CLICK}, 0},  // unchanged: only the release
      {field, 12.4, 12, {CN_EDITEND}, 0},
      {field, 35, 20, {CN_EDITEND}, 0},
      {dpi, 300, 300, {CN_SCROLL, CN_CLICK}, 300},
      {dpi, -5, 1, {CN_SCROLL, CN_CLICK}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.control->GetControlID()) + " <- " + std::to_string(c.value));
    // Cleared so each case sees only the notices its own SetValue caused.
    dlg.notices.clear();
    ASSERT_TRUE(AccessibleTree::SetValue(dlg, c.control->GetAccessibleSerial(), c.value));
    // The notices are checked after the dialog handles what SetValue caused.
    Pump(dlg);
    AccessibleValue held;
    ASSERT_TRUE(c.control->GetAccessibleValue(held));
    EXPECT_EQ(held.current, c.shown);
    std::vector<UINT> codes;
    for (const Notice& n : dlg.notices) {
      // Notices from other controls are ignored, and CN_SCROLL must carry the new value in wParam.
      if (n.id != c.control->GetControlID()) continue;
      codes.push_back(n.code);
      if (n.code == CN_SCROLL) {
        EXPECT_EQ(n.wParam, c.scrolled);
      }
    }
    // Compared as a vector, so both the order and the number of codes must match.
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_FALSE(AccessibleTree::SetValue(dlg, label->GetAccessibleSerial(), 3));
  light->SetVisible(0);
  // A hidden control takes no value, and the light slider keeps the 10 left by the cases.
  EXPECT_FALSE(AccessibleTree::SetValue(dlg, light->GetAccessibleSerial(), 3));
  EXPECT_EQ(light->GetProgress(), 10);
}

// A dialog that also records what its pop-up menu reports.
constexpr UINT kMenuMessage = WM_USER + 301;
class MenuOwner : public RecordingDialog {
 public:
  // Records the lParam of the menu's message, then passes every message to the base so notices are
  // still recorded.
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kMenuMessage) chosen.push_back(int(lParam));
    return RecordingDialog::OnWindowMessage(msg, wParam, lParam);
  }
  std::vector<int> chosen;
};

TEST_F(AccessibleTreeTest, APopupMenuIsAWindowOfMenuItemsAndAReadersClickChoosesOne) {
  MenuOwner dlg;
  Open(dlg);
  MenuWnd menu(&dlg);
  // The menu reports choices to its owner with kMenuMessage; Create must return 1.
  ASSERT_EQ(menu.Create(dlg.GetSafeHwnd(), CPoint(320, 200), kMenuMessage, 200), 1);
  // Item ids are 11, 19 for the separator, 12 and 13; the owner later gets the chosen id.
  menu.AddMenu(L"Rename", 11);
  menu.AddSeparator(19);
  menu.AddMenu(L"Copy", 12);
  menu.AddMenu(L"Delete", 13);
  menu.SetItemEnable(L"Delete", 0);
  menu.SetItemCheck(L"Copy", 1);
  menu.ShowWindow(SW_SHOW);
  Pump(dlg);
  PaintManager& manager = *menu.GetPaintManager();
  // This overload takes the menu window and its own paint manager; 4 makes the window id "w4".
  const a11y::WindowSnapshot before = AccessibleTree::Snapshot(menu, manager, 4);
  // A new window: readers get its create event and announce it.
  ASSERT_FALSE(a11y::Diff(nullptr, before).empty());
  EXPECT_EQ(a11y::Diff(nullptr, before).front().member, "Create");
  const a11y::Node& window = before.nodes[0];
  EXPECT_EQ(window.role, std::uint32_t(AccessibleRole::PopupMenu));
  // A pop-up menu gets no name from its window title.
  EXPECT_EQ(window.name, "");  // not its title "Menu Window"
  EXPECT_TRUE(Has(window, a11y::kShowing));
  // The window's x is the point the menu was created at.
  EXPECT_EQ(window.x, 320);
  // Four children, the separator included as a node of its own.
  ASSERT_EQ(window.children.size(), 4u);
  const struct {
    const char* name;
    AccessibleRole role;
    bool enabled, checked, action;
  } rows[] = {
      {"Rename", AccessibleRole::MenuItem, true, false, true},
      {"", AccessibleRole::Separator, true, false, false},
      {"Copy", AccessibleRole::MenuItem, true, true, true},
      {"Delete", AccessibleRole::MenuItem, false, false, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const a11y::Node* n = ById(before, window.children[i]);
    ASSERT_NE(n, nullptr);
    SCOPED_TRACE(n->name);
    EXPECT_EQ(n->name, rows[i].name);
    EXPECT_EQ(n->role, std::uint32_t(rows[i].role));
    EXPECT_EQ(Has(*n, a11y::kEnabled), rows[i].enabled);
    EXPECT_EQ(Has(*n, a11y::kSensitive), rows[i].enabled);
    EXPECT_EQ(Has(*n, a11y::kChecked), rows[i].checked);
    EXPECT_EQ(n->action, rows[i].action);
    EXPECT_TRUE(Has(*n, a11y::kShowing));
    EXPECT_FALSE(Has(*n, a11y::kSelected));
  }

  // The arrow key's highlight is the selected item, and the change an event.
  Key(dlg, VK_DOWN, true);
  Key(dlg, VK_DOWN, false);
  ASSERT_EQ(menu.GetHotItem(), menu.GetControl(11));
  const a11y::WindowSnapshot after = AccessibleTree::Snapshot(menu, manager, 4);
  EXPECT_TRUE(Has(*ById(after, Id(menu.GetControl(11))), a11y::kSelected));
  EXPECT_FALSE(Has(*ById(after, Id(menu.GetControl(12))), a11y::kSelected));
  const std::vector<a11y::Event> events = a11y::Diff(&before, after);
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const a11y::Event& e) {
    return e.node == Id(menu.GetControl(11)) && e.detail == "selected" && e.detail1 == 1;
  }));

  // A disabled item and the separator take no click; an item's click is
  // the hand's: the owner hears the item and the menu closes.
  EXPECT_FALSE(AccessibleTree::DoAction(menu, manager, menu.GetControl(13)->GetAccessibleSerial(), -1));
  EXPECT_FALSE(AccessibleTree::DoAction(menu, manager, menu.GetControl(19)->GetAccessibleSerial(), -1));
  // Nothing reaches the owner after the refused clicks are given time to arrive.
  Pump(dlg);
  EXPECT_TRUE(dlg.chosen.empty());
  // The handle is kept before the click, since choosing an item closes the menu.
  HWND hwnd = menu.GetSafeHwnd();
  EXPECT_TRUE(AccessibleTree::DoAction(menu, manager, menu.GetControl(12)->GetAccessibleSerial(), -1));
  Pump(dlg);
  // The owner heard exactly one choice, Copy's id 12, and the menu window no longer exists.
  EXPECT_EQ(dlg.chosen, std::vector<int>{12});
  EXPECT_FALSE(platform::IsWindow(hwnd));
}

}  // namespace
}  // namespace toolkit_test
