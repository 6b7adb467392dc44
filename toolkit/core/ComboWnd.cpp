/*
 * Implements the combo box drop-down. Open creates the pop-up, and InitUI copies the combo's
 * background, scroll resources, alignment, font, colours and items into one list control. List
 * clicks and Enter or Space are reposted as kPickMessage and reach the combo only when that
 * message comes back through OnWindowMessage. Dismiss hides the window and posts WM_CLOSE, and
 * losing activation first tells the combo kDropDownClosed. There are two teardown paths:
 * PostNcDestroy deletes the object unless the destructor began the teardown, which m_deleting
 * marks.
 */
#include "toolkit/core/ComboWnd.h"

#include <algorithm>

#include "platform/window/Window.h"
#include "toolkit/core/CComboBoxList.h"
#include "toolkit/core/MComboBox.h"

namespace DUI {

ComboWnd::ComboWnd(MComboBox* combo) : m_combo(combo) {}

ComboWnd::~ComboWnd() {
  // Destroyed directly (not through its window): the window must go first,
  // without PostNcDestroy deleting this object a second time.
  m_deleting = true;
  if (m_hWnd != nullptr && platform::IsWindow(m_hWnd)) platform::DestroyWindow(m_hWnd);
}

bool ComboWnd::Open(HWND owner, CRect rect) {
  return Create(owner, kTitle, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                rect) != nullptr;
}

void ComboWnd::Dismiss() {
  // After the first call m_dismissed stays set, so repeat calls do nothing and the message and key
  // handlers stop acting.
  if (m_dismissed) return;
  m_dismissed = true;
  if (m_hWnd == nullptr) return;
  ShowWindow(SW_HIDE);
  PostMessageW(WM_CLOSE, 0, 0);
}

int ComboWnd::GetHotIndex() const { return m_list != nullptr ? m_list->GetHoverIndex() : -1; }

void ComboWnd::MoveHot(int delta) {
  if (m_list == nullptr) return;
  const int count = m_list->GetItemCount();
  if (count == 0) return;
  int index = m_list->GetHoverIndex();
  if (index < 0) index = m_list->GetSelectedIndex();
  // With no hover and no selection, a positive delta lands on the first row and a negative one on
  // the last. Otherwise the move is clamped: with 10 rows, index 8 and delta 4 give 9. Home and
  // End pass plus or minus the count, so they always reach row 0 or the last row.
  index = index < 0 ? (delta > 0 ? 0 : count - 1) : std::clamp(index + delta, 0, count - 1);
  m_list->SetHoverIndex(index, true);
}

void ComboWnd::InitUI(CRect client) {
  m_manager.SetBackColor(0x221E1B, 0x3A332D);
  if (m_combo == nullptr) return;
  if (!m_combo->GetBackImage().empty()) {
    if (LoadBKImage(m_combo->GetBackImage())) SetBackMode(BackModeFrame, 6);
  } else if (m_combo->GetBackImageID() != 0) {
    if (LoadBKImage(m_combo->GetBackImageID(), m_combo->GetBackImageType())) SetBackMode(BackModeFrame, 6);
  }
  if (m_combo->GetScrollVID() != 0 || m_combo->GetScrollHID() != 0) {
    SetScrollResID(m_combo->GetScrollVID(), m_combo->GetScrollHID());
  }
  // The list is inset by half the combo's padding at the top and the bottom.
  const int pad = MComboBox::kListPadding / 2;
  m_list = static_cast<CComboBoxList*>(
      CreateControl(L"CComboBoxList", kListId, CRect(0, pad, client.Width(), client.Height() - pad), nullptr, 1, 1));
  if (m_list == nullptr) return;
  // These defaults stay in use when GetAlignment leaves them unchanged.
  UINT hAlign = 1, vAlign = 4;
  m_combo->GetAlignment(hAlign, vAlign);
  m_list->SetAlignment(hAlign, vAlign);
  m_list->SetFont(m_combo->GetTextFont().c_str(), m_combo->GetFontWidth(), m_combo->GetFontStyle());
  m_list->SetItemColors(m_combo->GetItemTextColor(), m_combo->GetSelectedTextColor(),
                        m_combo->GetDisabledTextColor());
  // The current selection is passed along, so the list opens with it marked.
  m_list->SetItems(m_combo->GetItems(), m_combo->GetCurSel());
}

LRESULT ComboWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (m_dismissed || m_combo == nullptr) return 0;
  // Only clicks from the list tagged kPickTag count as picks; the row travels on in wParam.
  if (id == kListId && code == CN_CLICK && lParam == MComboBox::kPickTag) {
    PostMessageW(kPickMessage, wParam, 0);
    return 1;
  }
  return 0;
}

LRESULT ComboWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kPickMessage) {
    if (!m_dismissed && m_combo != nullptr) {
      // The combo receives the pick as its own CN_CLICK with kPickTag, under its own control id.
      m_combo->OnMessage(m_combo->GetControlID(), CN_CLICK, wParam, MComboBox::kPickTag);
    }
    return 1;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

LRESULT ComboWnd::OnNcActivate(int active) {
  // Only the loss of activation closes the drop-down, and only once.
  if (active || m_dismissed) return 0;
  if (MComboBox* combo = m_combo) {
    // The combo closes the list (and resets its look) in answer.
    combo->OnMessage(combo->GetControlID(), MComboBox::kDropDownClosed, 0, 0);
  }
  Dismiss();
  return 0;
}

LRESULT ComboWnd::OnKeyDown(UINT vk, UINT, UINT) {
  if (m_dismissed || m_combo == nullptr) return 0;
  switch (vk) {
    case VK_ESCAPE:
    case VK_F1 + 3:  // F4, which opened it
      m_combo->CloseDropDown();
      break;
    case VK_SPACE:
    case VK_RETURN:
      // Enter or Space with no highlighted row closes the list without picking.
      if (GetHotIndex() >= 0) {
        PostMessageW(kPickMessage, WPARAM(GetHotIndex()), 0);
      } else {
        m_combo->CloseDropDown();
      }
      break;
    case VK_UP:
    case VK_DOWN:
      MoveHot(vk == VK_DOWN ? 1 : -1);
      break;
    case VK_HOME:
    case VK_END:
      MoveHot(vk == VK_END ? m_list->GetItemCount() : -m_list->GetItemCount());
      break;
    case VK_PRIOR:
    case VK_NEXT:
      // A page: the rows in view less one.
      MoveHot((vk == VK_NEXT ? 1 : -1) * (MComboBox::kVisibleRows - 1));
      break;
    default:
      break;
  }
  return 0;
}

void ComboWnd::PostNcDestroy() {
  // The combo is told before the pointer is cleared, so it can drop its own reference to this
  // window.
  if (m_combo != nullptr) m_combo->DropDownDestroyed(this);
  m_combo = nullptr;
  // When the destructor is already running, deleting here would free the object a second time.
  if (!m_deleting) delete this;
}

}  // namespace DUI
