/*
 * Makes a check box that is one of a named group among its siblings. Every way of checking one
 * (SetCheck, a click through Toggle, an arrow key) runs StoreCheck and then ResetGroupCheck, which
 * clears the others without notifying them. Arrow keys collect the group's focusable members in
 * tab order and move both the focus and the check.
 */
#include "toolkit/core/CRadioButton.h"

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/core/SiblingGroup.h"

namespace DUI {

QELT_REGISTER_CONTROL(L"CRadioButton", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
  return new CRadioButton(p, id, r, t, v, e);
})

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

int CRadioButton::SetCheck(int check) {
  if (!m_enabled) return m_check;
  StoreCheck(check);
  // Runs even for SetCheck(0), so clearing one button clears its whole group.
  ResetGroupCheck();
  return m_check;
}

void CRadioButton::SetGroupName(const wchar_t* name) { m_groupName = name != nullptr ? name : L""; }

void CRadioButton::ResetGroupCheck() {
  ForEachSameClassSibling(*this, [&](MControl* sibling) {
    auto* radio = dynamic_cast<CRadioButton*>(sibling);
    if (radio != nullptr && radio->m_groupName == m_groupName) radio->StoreCheck(0);
  });
}

void CRadioButton::Toggle() {
  // A click or Space always checks a radio button; it never unchecks it.
  StoreCheck(1);
  ResetGroupCheck();
}

int CRadioButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  const int step = ArrowStep(vk, modifiers);
  // Keys other than arrows, or a button that is disabled or not focused, are handled as a check
  // box would handle them.
  if (step == 0 || !m_enabled || !IsFocusControl()) return CCheckButton::OnControlKeyDown(vk, repeat, modifiers);
  std::vector<MControl*> group{this};
  ForEachSameClassSibling(*this, [&](MControl* sibling) {
    auto* radio = dynamic_cast<CRadioButton*>(sibling);
    if (radio != nullptr && radio->m_groupName == m_groupName && radio->CanTakeFocus()) group.push_back(radio);
  });
  // A group of one keeps the key without moving anything.
  if (group.size() < 2) return 1;
  SortTabOrder(group);
  size_t at = 0;
  while (group[at] != this) ++at;
  // Adding the size twice keeps the unsigned sum from going negative: with 3 buttons, at 0 and
  // step -1 it is (0 + 3 + 2) % 3 = 2, the last one.
  auto* next = static_cast<CRadioButton*>(group[(at + group.size() + size_t(step + int(group.size()))) % group.size()]);
  if (m_manager != nullptr) m_manager->SetFocusControl(next);
  next->Toggle();
  next->SendMessageW(CN_CHECK, 0, next->GetCheck());
  return 1;
}

}  // namespace DUI
