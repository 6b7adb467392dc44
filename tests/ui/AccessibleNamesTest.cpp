// What a screen reader finds in the main window (the accessible tree, no
// bus): on the home page, the DPI page and every other page each control
// that shows has a role and a name (the picture-only ones named by the
// program, in its language), and a reader's click on a tab opens its page;
// help buttons and look-alike buttons have short names that tell them apart.

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestEnv.h"
#include "platform/Text.h"
#include "platform/a11y/AtspiBridge.h"
#include "shell/Localisation.h"
#include "store/SettingsStore.h"
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MTabCtrl.h"

namespace ui_test {
namespace {

namespace a11y = platform::a11y;
using DUI::AccessibleRole;
using DUI::AccessibleTree;
using DUI::ControlTreeDump;
using DUI::ControlTreeEntry;

constexpr int kDpiTabIndex = 2;

class AccessibleNamesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SettingsStore::GetInstance().SetDatabaseFolder(databases_.Path());
  }
  void TearDown() override { SettingsStore::GetInstance().CloseDatabase(); }

  // Every control the window shows: a role, a name, and its node in the
  // snapshot with the same role and name, showing. Returns the names.
  static std::vector<std::string> CheckShown(DeviceMainDlg& dlg) {
    const a11y::WindowSnapshot snapshot = AccessibleTree::Snapshot(dlg, 1);
    std::vector<std::string> names;
    size_t shown = 0;
    for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
      if (!e.shown || e.role == AccessibleRole::None) continue;
      ++shown;
      const std::string line = platform::ToUtf8(ControlTreeDump::FormatLine(e));
      EXPECT_FALSE(e.name.empty()) << "no name: " << line;
      const std::string id = "c" + std::to_string(e.control->GetAccessibleSerial());
      auto node = std::find_if(snapshot.nodes.begin(), snapshot.nodes.end(),
                               [&](const a11y::Node& n) { return n.id == id; });
      EXPECT_NE(node, snapshot.nodes.end()) << line;
      if (node == snapshot.nodes.end()) continue;
      EXPECT_EQ(node->role, std::uint32_t(e.role)) << line;
      EXPECT_EQ(node->name, platform::ToUtf8(e.name)) << line;
      EXPECT_NE(node->states & a11y::Bit(a11y::kShowing), 0u) << line;
      names.push_back(node->name);
    }
    // The items drawn inside controls (tabs, mice, stages, colours) too.
    for (const a11y::Node& n : snapshot.nodes) {
      if ((n.states & a11y::Bit(a11y::kShowing)) == 0) continue;
      EXPECT_NE(n.role, 0u) << n.id;
      EXPECT_FALSE(n.name.empty()) << n.id << " role " << n.role;
      if (n.item >= 0) names.push_back(n.name);
    }
    EXPECT_GT(shown, 5u);
    return names;
  }

  static bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  testenv::TempDir databases_;
};

TEST_F(AccessibleNamesTest, EveryShownControlOfTheHomeAndDpiPagesHasARoleAndAName) {
  auto dlg = Open(1);
  RunJobs(*dlg);
  Pump();
  // Home: the caption buttons and arrows show pictures only; the mice are
  // the list's items.
  const std::vector<std::string> home = CheckShown(*dlg);
  for (const char* name : {"Close", "Minimize", "Maximize", "Settings", "Previous", "Next"}) {
    EXPECT_TRUE(Contains(home, name)) << name;
  }

  Pick(*dlg, mice_.front().device_type);
  RunJobs(*dlg);
  DUI::MTabCtrl* tabs = dlg->GetTabs();
  // A reader's click on the DPI tab (a task on the window thread, as the
  // bridge posts it) opens the DPI page as a hand's click does.
  ASSERT_TRUE(AccessibleTree::DoAction(*dlg, tabs->GetAccessibleSerial(), kDpiTabIndex));
  Pump();
  EXPECT_EQ(tabs->GetSelectItem(), kDpiTabIndex);
  EXPECT_TRUE(dlg->GetPage(DeviceMainDlg::kDpiPage)->IsVisible());
  EXPECT_FALSE(dlg->GetPage(DeviceMainDlg::kHomePage)->IsVisible());

  const std::vector<std::string> dpi = CheckShown(*dlg);
  for (const char* name : {"Pages", "DPI", "Battery level", "DPI stages", "Stages", "DPI stage 2 colour"}) {
    EXPECT_TRUE(Contains(dpi, name)) << name;
  }
}

TEST_F(AccessibleNamesTest, EveryShownControlOfTheOtherPagesHasARoleAndAName) {
  auto dlg = Open(1);
  RunJobs(*dlg);
  Pick(*dlg, mice_.front().device_type);
  RunJobs(*dlg);
  DUI::MTabCtrl* tabs = dlg->GetTabs();
  int visited = 0;
  for (int tab = 1; tab < tabs->GetItemCount(); ++tab) {
    if (tab == kDpiTabIndex || !tabs->IsItemVisible(tab)) continue;
    SCOPED_TRACE(platform::ToUtf8(tabs->GetItemText(tab)));
    ASSERT_TRUE(AccessibleTree::DoAction(*dlg, tabs->GetAccessibleSerial(), tab));
    Pump();
    RunJobs(*dlg);
    ASSERT_EQ(tabs->GetSelectItem(), tab);
    CheckShown(*dlg);
    ++visited;
  }
  // Buttons, macros, lighting and the mouse's settings.
  EXPECT_EQ(visited, 4);
}

// A help button is named after what it explains, its explanation kept as
// the description; the key page's two "Settings" buttons say what each
// sets, the macro page's two "Delete" buttons the list each deletes from;
// no two buttons of a page read the same.
TEST_F(AccessibleNamesTest, HelpAndSettingsButtonsHaveShortNamesThatTellThemApart) {
  auto dlg = Open(1);
  RunJobs(*dlg);
  Pick(*dlg, mice_.front().device_type);
  RunJobs(*dlg);
  DUI::MTabCtrl* tabs = dlg->GetTabs();
  std::map<std::string, std::string> described;  // button name -> its description
  std::set<std::string> toggles, buttons;
  for (int tab = 1; tab < tabs->GetItemCount(); ++tab) {
    if (!tabs->IsItemVisible(tab)) continue;
    SCOPED_TRACE(platform::ToUtf8(tabs->GetItemText(tab)));
    ASSERT_TRUE(AccessibleTree::DoAction(*dlg, tabs->GetAccessibleSerial(), tab));
    Pump();
    RunJobs(*dlg);
    const a11y::WindowSnapshot snapshot = AccessibleTree::Snapshot(*dlg, 1);
    std::set<std::string> seen;
    for (const a11y::Node& n : snapshot.nodes) {
      if ((n.states & a11y::Bit(a11y::kShowing)) == 0 || n.item >= 0) continue;
      if (n.role != std::uint32_t(AccessibleRole::PushButton) && n.role != std::uint32_t(AccessibleRole::ToggleButton))
        continue;
      EXPECT_TRUE(seen.insert(n.name).second) << "two buttons read \"" << n.name << "\"";
      EXPECT_LE(n.name.size(), 40u) << "a long name: " << n.name;
      if (!n.description.empty()) described[n.name] = n.description;
      (n.role == std::uint32_t(AccessibleRole::ToggleButton) ? toggles : buttons).insert(n.name);
    }
  }
  const struct {
    const char* name;
    int help;  // the text id of the explanation
  } helps[] = {{"DPI stages help", 252}, {"Report rate help", 256}};
  for (const auto& h : helps) {
    ASSERT_EQ(described.count(h.name), 1u) << h.name;
    EXPECT_EQ(described[h.name], platform::ToUtf8(shell::GetText(h.help))) << h.name;
  }
  for (const char* name : {"Key combination settings", "Rapid fire settings"}) {
    EXPECT_EQ(toggles.count(name), 1u) << name;
  }
  EXPECT_EQ(buttons.count("Delete from Macro list"), 1u);
  EXPECT_EQ(buttons.count("Delete from Macro events"), 1u);
  EXPECT_EQ(toggles.count("Settings"), 0u);
}

}  // namespace
}  // namespace ui_test
