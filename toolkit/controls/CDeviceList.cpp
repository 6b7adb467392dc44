/*
 * Keeps every device added by AddDevice and derives from them the online list of devices with
 * either state above 0. It draws only the online device at the selection index: its picture, name,
 * version, connection mode and battery gauge. The setters change devices under m_listLock and then
 * redraw, but the online list changes only when GetOnlineDevCount rebuilds it, so a state change
 * shows after that call. LayoutItems gives the shown device the whole control rectangle, which the
 * mouse handlers test for hover and click. Device pictures are decoded lazily in DrawDevice; the
 * gauge and mode images come from the manager's image resources.
 */
#include "toolkit/controls/CDeviceList.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "toolkit/core/ControlRegistry.h"
#include "toolkit/core/ImgResInfo.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

// Index
//   1. Devices and their states
//   2. Online list and selection
//   3. Images
//   4. Input and messages
//   5. Drawing

namespace DUI {

QELT_REGISTER_CONTROL(L"CDeviceList", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
  return new CDeviceList(p, id, r, v, e);
})

namespace {

// A release number as the program shows firmware versions: "V", the first
// hexadecimal digit, a point and the last two (0x0101 gives V1.01).
CString VersionText(int release) {
  wchar_t hex[16];
  // The release is printed as upper-case hex: 0x0102 gives "102" and so V1.02. Digits between the
  // first and the last two are not shown, so 0x1234 gives V1.34.
  std::swprintf(hex, 16, L"%X", unsigned(release));
  const CString digits = hex;
  const CString lastTwo = digits.size() > 2 ? digits.substr(digits.size() - 2) : digits;
  return L"V" + digits.substr(0, 1) + L"." + lastTwo;
}

constexpr int kMargin = 14;
constexpr int kNameHeight = 26;
constexpr int kLineHeight = 20;
constexpr int kRowHeight = 24;     // battery and connection mode
constexpr int kInnerX = 4, kInnerY = 4;  // of the battery gauge
constexpr ARGB kSecondaryText = 0xFFA0A8B4;
}  // namespace

CDeviceList::CDeviceList(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible) {
  m_tabStop = 1;
  // The 12-pixel corner matches the radius of the hover outline drawn in DrawControl.
  SetBackCorner(12);
}

CDeviceList::~CDeviceList() = default;

void CDeviceList::Redraw() { UpdateControl(1, 0); }

// --- 1. Devices and their states ---------------------------------------------------------------

int CDeviceList::AddDevice(CString name, int key, CString picture) {
  auto device = std::make_unique<Device>();
  device->name = std::move(name);
  device->key = key;
  device->picturePath = std::move(picture);
  int last = 0;
  {
    std::lock_guard guard(m_listLock);
    m_devices.push_back(std::move(device));
    // The new device is appended, so the last index is its own.
    last = int(m_devices.size()) - 1;
  }
  // Redraw runs after the lock is released.
  Redraw();
  return last;
}

void CDeviceList::ClearList() {
  {
    std::lock_guard guard(m_listLock);
    // m_online holds raw pointers into m_devices, so it is emptied together with it under the same
    // lock. m_select is left alone, and it is range-checked wherever it is used.
    m_online.clear();
    m_devices.clear();
    m_hover = -1;
  }
  Redraw();
}

// Callers hold m_listLock. With duplicate keys only the first device is found. An unknown key
// gives nullptr, which each setter ignores while still redrawing.
CDeviceList::Device* CDeviceList::FindDevice(int key) {
  for (auto& d : m_devices) {
    if (d->key == key) return d.get();
  }
  return nullptr;
}

void CDeviceList::SetDeviceState(int key, int which, int value) {
  {
    std::lock_guard guard(m_listLock);
    if (Device* d = FindDevice(key)) {
      // Any other which value changes nothing.
      if (which == 0) d->state0 = value;
      else if (which == 1) d->state1 = value;
    }
  }
  Redraw();
}

void CDeviceList::SetAllDeviceState(int value) {
  {
    std::lock_guard guard(m_listLock);
    // The online list is not touched: setting 0 leaves every device shown until GetOnlineDevCount
    // rebuilds the list.
    for (auto& d : m_devices) d->state0 = d->state1 = value;
  }
  Redraw();
}

void CDeviceList::SetDeviceBattery(int key, int charging, int level) {
  {
    std::lock_guard guard(m_listLock);
    if (Device* d = FindDevice(key)) {
      d->charging = charging;
      d->battery = level;
    }
  }
  Redraw();
}

void CDeviceList::SetDeviceVersion(int key, int version) {
  {
    std::lock_guard guard(m_listLock);
    if (Device* d = FindDevice(key)) d->version = version;
  }
  Redraw();
}

int CDeviceList::GetDeviceState(int key, int which) {
  std::lock_guard guard(m_listLock);
  const Device* d = FindDevice(key);
  if (d == nullptr) return -1;
  // Any which value other than 0 reads state1.
  return which == 0 ? d->state0 : d->state1;
}

int CDeviceList::GetItemDeviceType(int index) {
  std::lock_guard guard(m_listLock);
  if (index < 0 || index >= int(m_devices.size())) return -1;
  return m_devices[size_t(index)]->key;
}

int CDeviceList::GetItemCount() {
  std::lock_guard guard(m_listLock);
  return int(m_devices.size());
}

// --- 2. Online list and selection ----------------------------------------------------------------

int CDeviceList::GetOnlineDevCount() {
  std::lock_guard guard(m_listLock);
  // Devices keep their order, and the selection stays an index, not a device. With A, B and C
  // online and C selected (2), B going offline leaves A and C; index 2 then falls back to 0,
  // showing A.
  m_online.clear();
  for (auto& d : m_devices) {
    if (d->state0 > 0 || d->state1 > 0) m_online.push_back(d.get());
  }
  // A selection past the end would name no device: the list got shorter.
  if (m_select >= int(m_online.size())) m_select = 0;
  if (m_hover >= int(m_online.size())) m_hover = -1;
  return int(m_online.size());
}

void CDeviceList::SetSelectDevice(int key) {
  {
    std::lock_guard guard(m_listLock);
    // The search uses the online list as last built; a key that is not online selects the first
    // online device.
    m_select = m_online.empty() ? -1 : 0;
    for (size_t i = 0; i < m_online.size(); ++i) {
      if (m_online[i]->key == key) {
        m_select = int(i);
        break;
      }
    }
  }
  Redraw();
}

int CDeviceList::GetSelectDevice() {
  std::lock_guard guard(m_listLock);
  // A negative selection becomes 0 even when nothing is online, and 0 is then returned as the key.
  if (m_select < 0) m_select = 0;
  if (m_online.empty()) return 0;
  if (m_select >= int(m_online.size())) m_select = 0;
  return m_online[size_t(m_select)]->key;
}

void CDeviceList::SetSelectIndex(int step) {
  {
    std::lock_guard guard(m_listLock);
    const int count = int(m_online.size());
    // With nothing online there is nothing to step through.
    if (count > 0) {
      // Wrapping jumps to the far end, not modulo: with 3 online, step -1 from 0 gives 2, and step
      // 5 from 0 gives 0.
      int next = m_select + step;
      if (next < 0) next = count - 1;
      else if (next >= count) next = 0;
      m_select = next;
    }
  }
  Redraw();
}

void CDeviceList::SetSelectItem(int index) {
  {
    std::lock_guard guard(m_listLock);
    // There is no range check here; every reader checks m_select against the online list before
    // using it.
    m_select = index;
  }
  Redraw();
}

void CDeviceList::SetVersionDesc(CString caption) {
  m_versionDesc = std::move(caption);
  Redraw();
}

// --- 3. Images --------------------------------------------------------------------------------------

bool CDeviceList::Load(Picture& picture, const wchar_t* file, int count) {
  // count is the number of frames in the strip, and width is one frame's width.
  if (m_manager == nullptr || file == nullptr) return false;
  const ImgResInfo* info = m_manager->AddImgResInfo(file, count);
  if (info == nullptr || !info->image) return false;
  // The pointer refers to the image held by the manager's resource entry. There is a redraw only
  // after a successful load.
  picture.image = info->image.get();
  picture.width = info->frameWidth;
  picture.height = info->height;
  Redraw();
  return true;
}

int CDeviceList::SetBatteryBkg(const wchar_t* file) { return Load(m_batteryBkg, file, 1) ? 1 : 0; }

int CDeviceList::SetBatteryIcon(const wchar_t* fill, const wchar_t* charging) {
  // Both loads run even when the first fails; the result is 1 only when both succeed.
  const bool a = Load(m_batteryFill, fill, 1);
  const bool b = Load(m_batteryCharge, charging, 1);
  return a && b ? 1 : 0;
}

int CDeviceList::SetDevModeImage(CString file) { return Load(m_modeImage, file.c_str(), 2) ? 1 : 0; }

// --- 4. Input and messages ---------------------------------------------------------------------------

void CDeviceList::LayoutItems() {
  std::lock_guard guard(m_listLock);
  // Only the shown device gets a non-empty rectangle, so the mouse handlers' hit tests can only
  // match it.
  for (auto& d : m_devices) d->rect.SetRectEmpty();
  if (m_select >= 0 && m_select < int(m_online.size())) m_online[size_t(m_select)]->rect = m_rect;
}

CRect CDeviceList::GetShownRect() {
  LayoutItems();
  std::lock_guard guard(m_listLock);
  if (m_select >= 0 && m_select < int(m_online.size())) return m_online[size_t(m_select)]->rect;
  return CRect();
}

int CDeviceList::OnControlMouseMove(UINT, CPoint pt) {
  LayoutItems();
  int hover = -1;
  {
    std::lock_guard guard(m_listLock);
    for (size_t i = 0; i < m_online.size(); ++i) {
      // m_hover is an index into the online list, and only the selected device can match.
      if (m_online[i]->rect.PtInRect(pt)) hover = int(i);
    }
  }
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(0, 0);
  }
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CDeviceList::OnControlLButtonUp(UINT, CPoint pt) {
  LayoutItems();
  bool hit = false;
  {
    std::lock_guard guard(m_listLock);
    // A click needs the hover found by the last mouse move and a release still inside that
    // device's rectangle.
    if (m_hover >= 0 && m_hover < int(m_online.size()) && m_online[size_t(m_hover)]->rect.PtInRect(pt)) {
      m_select = m_hover;
      hit = true;
    }
  }
  if (!hit) return 0;
  Redraw();
  SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

LRESULT CDeviceList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Scroll notifications from the panel's bars only add a repaint here; the panel still handles
  // them as usual.
  if ((id == kScrollVerticalId || id == kScrollHorizontalId) && code == CN_SCROLL) Redraw();
  return MPanel::OnMessage(id, code, wParam, lParam);
}

// --- 5. Drawing ------------------------------------------------------------------------------------------

void CDeviceList::DrawControl(HDC& dc, CRect clip) {
  // The panel background is painted first and the device on top of it.
  MPanel::DrawControl(dc, clip);
  // The list draws straight into the target (it has no cache); the flag
  // still tells a redraw request from a painted state.
  m_update = 1;
  LayoutItems();
  std::lock_guard guard(m_listLock);
  if (m_select < 0 || m_select >= int(m_online.size())) return;
  Device& device = *m_online[size_t(m_select)];
  DrawDevice(dc, device);
  // The outline shows while the pointer is on the shown device. It is inset by 1 pixel, with the
  // same 12-pixel corner as the background.
  if (m_hover == m_select) {
    MRender::DrawRoundRectange(dc, m_rect.left + 1.0f, m_rect.top + 1.0f, m_rect.Width() - 2.0f,
                               m_rect.Height() - 2.0f, 12.0f, Manager::GetSelectColor(), 1.5f, false, Color(0));
  }
}

void CDeviceList::DrawBattery(HDC dc, const Device& device, int x, int y) {
  if (m_batteryBkg.image != nullptr) {
    MRender::DrawImage(dc, m_batteryBkg.image, CRect(x, y, x + m_batteryBkg.width, y + m_batteryBkg.height), 0, 0,
                       m_batteryBkg.width, m_batteryBkg.height);
  }
  // The level is clamped to 0..100 for both the fill and the label. With a fill image 40 wide,
  // level 55 draws 40 * 55 / 100 = 22 pixels, taken from the image's left part.
  const int level = std::clamp(device.battery, 0, 100);
  if (m_batteryFill.image != nullptr && level > 0) {
    const int fw = m_batteryFill.width * level / 100;
    if (fw > 0) {
      MRender::DrawImage(dc, m_batteryFill.image,
                         CRect(x + kInnerX, y + kInnerY, x + kInnerX + fw, y + kInnerY + m_batteryFill.height), 0, 0,
                         fw, m_batteryFill.height);
    }
  }
  // The charging mark sits 2 pixels after the background and is centred against the background's
  // height. The label starts 2 pixels after the mark, or after the background when not charging.
  int cx = x + m_batteryBkg.width + 2;
  if (device.charging != 0 && m_batteryCharge.image != nullptr) {
    const int cy = y + (m_batteryBkg.height - m_batteryCharge.height) / 2;
    MRender::DrawImage(dc, m_batteryCharge.image, CRect(cx, cy, cx + m_batteryCharge.width, cy + m_batteryCharge.height),
                       0, 0, m_batteryCharge.width, m_batteryCharge.height);
    cx += m_batteryCharge.width + 2;
  }
  platform::FontSpec font = FontSpecFor();
  font.pixelSize = 13;
  // The label box is 44 pixels wide, as DrawDevice allows for when it centres the bottom row.
  CRect text(cx + 4, y, cx + 48, y + std::max(m_batteryBkg.height, kLineHeight));
  MRender::DrawTextARGB(dc, text, (std::to_wstring(level) + L"%").c_str(), Color(kSecondaryText), &font,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CDeviceList::DrawDevice(HDC dc, Device& device) {
  if (!device.pictureRead) {
    // The flag is set before loading, so a missing or unreadable file is not retried on every
    // paint; the picture then stays empty.
    device.pictureRead = true;
    device.picture.reset(MRender::LoadImageFromFile(device.picturePath));
    if (device.picture) {
      device.pictureWidth = device.picture->Width();
      device.pictureHeight = device.picture->Height();
    }
  }
  const CRect r = m_rect;
  const bool card = r.Height() >= r.Width();
  // The picture's box and the text column, by layout.
  CRect pictureBox, textBox;
  if (card) {
    // A card leaves 78 pixels (name 26, version 20, row 24, gap 8) plus margins below the picture.
    // A 200 by 300 list at the origin gets a picture box bottom of 300 - 14 - 78 = 208 and text
    // from 212 to 286. The max stops the box from turning upside down in a short list.
    pictureBox = CRect(r.left + kMargin, r.top + kMargin, r.right - kMargin,
                       std::max(r.top + kMargin, r.bottom - kMargin - kNameHeight - kLineHeight - kRowHeight - 8));
    textBox = CRect(r.left + kMargin, pictureBox.bottom + 4, r.right - kMargin, r.bottom - kMargin);
  } else {
    // In a row, the picture takes the left 45 per cent, and the 78-pixel text block is centred
    // vertically in the rest.
    const int split = r.left + r.Width() * 45 / 100;
    pictureBox = CRect(r.left + kMargin, r.top + kMargin, split, r.bottom - kMargin);
    const int textHeight = kNameHeight + kLineHeight + kRowHeight + 8;
    const int top = r.top + (r.Height() - textHeight) / 2;
    textBox = CRect(split + kMargin, top, r.right - kMargin, top + textHeight);
  }
  if (device.picture && device.pictureWidth > 0 && device.pictureHeight > 0 && !pictureBox.IsRectEmpty()) {
    // The picture keeps its aspect and is never drawn larger than kFactor. A 400 by 300 picture in
    // a 172 by 194 box gets min(0.8, 0.43, 0.65) = 0.43, so it is drawn 172 by 129 and centred.
    const float fit = std::min({kFactor, float(pictureBox.Width()) / device.pictureWidth,
                                float(pictureBox.Height()) / device.pictureHeight});
    const int pw = int(device.pictureWidth * fit), ph = int(device.pictureHeight * fit);
    const int px = pictureBox.left + (pictureBox.Width() - pw) / 2;
    const int py = pictureBox.top + (pictureBox.Height() - ph) / 2;
    MRender::DrawImage(dc, device.picture.get(), CRect(px, py, px + pw, py + ph), 0, 0, device.pictureWidth,
                       device.pictureHeight);
  }
  const UINT align = card ? DT_CENTER : DT_LEFT;
  platform::FontSpec nameFont = FontSpecFor();
  nameFont.pixelSize = 17;
  CRect nameRect(textBox.left, textBox.top, textBox.right, textBox.top + kNameHeight);
  DrawFitText(dc, nameRect, device.name, m_textColor, nameFont, align | DT_VCENTER, TextFitLimits{false});
  platform::FontSpec smallFont = FontSpecFor();
  smallFont.pixelSize = 13;
  CRect versionRect(textBox.left, nameRect.bottom, textBox.right, nameRect.bottom + kLineHeight);
  const CString version = m_versionDesc + L" " + VersionText(device.version);
  DrawFitText(dc, versionRect, version, Color(kSecondaryText), smallFont, align | DT_VCENTER,
              TextFitLimits{false});
  // The bottom row: connection mode, then the battery when it reports.
  const bool battery = device.battery > 0 || device.charging != 0;
  // This mirrors DrawBattery's layout: the background, 2, the charging mark and 2 when charging,
  // then 44 for the label. It is used only to centre the row in the card layout.
  const int batteryWidth = battery && m_batteryBkg.image != nullptr
                               ? m_batteryBkg.width + 2 + (device.charging ? m_batteryCharge.width + 2 : 0) + 44
                               : 0;
  const int modeWidth = m_modeImage.image != nullptr ? m_modeImage.width + 8 : 0;
  const int rowWidth = modeWidth + batteryWidth;
  int x = card ? textBox.left + (textBox.Width() - rowWidth) / 2 : textBox.left;
  const int rowTop = versionRect.bottom + 6;
  if (m_modeImage.image != nullptr) {
    // Frame 0 shows whenever state0 is above 0, whatever state1 holds; otherwise frame 1 shows.
    const int frame = device.state0 > 0 ? 0 : 1;
    const int y = rowTop + (kRowHeight - m_modeImage.height) / 2;
    MRender::DrawImage(dc, m_modeImage.image, CRect(x, y, x + m_modeImage.width, y + m_modeImage.height),
                       frame * m_modeImage.width, 0, m_modeImage.width, m_modeImage.height);
    x += modeWidth;
  }
  if (battery && m_batteryBkg.image != nullptr) {
    DrawBattery(dc, device, x, rowTop + (kRowHeight - m_batteryBkg.height) / 2);
  }
}

// --- 6. Keys ------------------------------------------------------------------------------------------------

int CDeviceList::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  if (!IsFocusControl()) return 0;
  // The arrows are handled even with nothing online; SetSelectIndex then changes nothing but still
  // redraws.
  if (const int step = ArrowStep(vk, modifiers); step != 0) {
    SetSelectIndex(step);
    return 1;
  }
  if (!IsActivationKey(vk, modifiers)) return 0;
  {
    std::lock_guard guard(m_listLock);
    // An activation key without a shown device is still consumed.
    if (m_select < 0 || m_select >= int(m_online.size())) return 1;
  }
  SendMessageW(CN_CLICK, 0, 0);
  return 1;
}

void CDeviceList::GetAccessibleItems(std::vector<AccessibleItem>& items) {
  // The mice that can be picked: one shows at a time, the arrows step.
  for (size_t i = 0; i < m_online.size(); ++i) {
    AccessibleItem item;
    item.name = m_online[i]->name;
    // The rectangle comes from the last LayoutItems, so only the selected device is marked as
    // shown.
    item.rect = m_online[i]->rect;
    item.selected = int(i) == m_select;
    item.shown = !item.rect.IsRectEmpty();
    items.push_back(std::move(item));
  }
}

}  // namespace DUI
