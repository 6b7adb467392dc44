/*
 * Creates the controls the pages are built from, places help buttons after their caption's text,
 * fills in localised texts, and queues settings write jobs without repeating one already waiting.
 * Add and Frame make a control and attach it to the page container at once. Make and MakeFrame go
 * through the toolkit's factory and can return null. All of them start with an empty rectangle, so
 * a page's layout must place them afterwards.
 */
#include "ui/pages/PageParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "device/DeviceWorker.h"
#include "platform/draw/Font.h"
#include "shell/Localisation.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/core/MPicture.h"
#include "toolkit/core/MText.h"
#include "ui/DeviceMainDlg.h"

using namespace DUI;

namespace ui::page {

namespace {

// The jobs that only send a group of settings from the store.
bool IsWriteJob(int code) {
  // Only these codes count as write jobs. The scan in QueueWriteJob stops at the first code that
  // is not one of them.
  switch (code) {
    case DeviceWorker::kJobLighting:
    case DeviceWorker::kJobDpiStages:
    case DeviceWorker::kJobDpiColours:
    case DeviceWorker::kJobReportRate:
    case DeviceWorker::kJobLiftOff:
    case DeviceWorker::kJobPowerOptions:
      return true;
    default:
      return false;
  }
}

}  // namespace

MPicture* Frame(MPanel& panel, UINT id, const wchar_t* image, int border) {
  auto* picture = Add<MPicture>(panel, id, CRect(), 1, 1);
  picture->SetImage(image, 1);
  picture->SetShowMode(ShowModeFrame, border);
  return picture;
}

MPicture* Backdrop(MPanel& panel, UINT id) {
  // The middle of the window's background image is its plain colour.
  auto* picture = Add<MPicture>(panel, id, CRect(), 1, 1);
  picture->SetImage(L"main_bkg.png", 1);
  // This 40 by 40 piece from inside the background image is stretched over the whole page.
  picture->SetSourceRect(CRect(100, 100, 140, 140));
  picture->SetShowMode(ShowModeSource, 0);
  return picture;
}

MText* Caption(MPanel& panel, UINT id, int fontWidth, ARGB colour) {
  auto* text = Add<MText>(panel, id, CRect(), L"", 1, 1);
  text->SetFontWidth(fontWidth);
  text->SetTextColor(Color(colour));
  text->SetAlignment(DT_LEFT, DT_VCENTER);
  return text;
}

int TextWidth(MControlFont& control) {
  const CString title = control.GetTitle();
  if (title.empty()) return 0;
  // Rounded up, so the follower never starts inside the last partial pixel of the text.
  return int(std::ceil(platform::MeasureText(title, control.FontSpecFor()).width));
}

void PlaceAfter(MControlFont& caption, MControl& follower, int gap) {
  const CRect c = caption.GetRect();
  const CRect f = follower.GetRect();
  // The text width is capped at the caption's own width, because a clipped title ends at the box
  // edge. Example: left 24, width 200, text 250, gap 10 gives x = 24 + 200 + 10 = 234.
  const int x = c.left + std::min(TextWidth(caption), c.Width()) + gap;
  // Example: a caption 32 high and a follower 20 high puts the follower 6 pixels below the
  // caption's top.
  const int y = c.top + (c.Height() - f.Height()) / 2;
  follower.SetRect(CRect(x, y, x + f.Width(), y + f.Height()));
}

void QueueWriteJob(DeviceMainDlg& dlg, int code) {
  const std::vector<int> waiting = dlg.Worker().Jobs().Codes();
  // Only the tail run of write jobs is searched, newest first. With [ReportRate, X] (X not a write
  // job), a new ReportRate is still appended. With [X, Lighting, ReportRate] it is not.
  for (auto it = waiting.rbegin(); it != waiting.rend() && IsWriteJob(*it); ++it) {
    if (*it == code) return;
  }
  dlg.AppendJob(code);
}

std::wstring Text(int id) { return shell::GetText(id); }

std::wstring TextWith(int id, const std::wstring& what) {
  std::wstring text = shell::GetText(id);
  const size_t at = text.find(L"%s");
  // With no "%s" in the text, the word comes first, then a space, then the text.
  if (at == std::wstring::npos) return what + L" " + text;
  return text.replace(at, 2, what);
}

MPicture* MakeFrame(MPanel& panel, UINT id, const wchar_t* image, enumShowMode mode, int frame) {
  // The cast yields null when the factory made nothing or another type. The caller gets that null
  // unchanged.
  auto* picture = dynamic_cast<MPicture*>(panel.CreateArea(L"MPicture", id, CRect(), nullptr, 1, 1));
  if (picture != nullptr) {
    picture->SetImage(image, 1);
    picture->SetShowMode(mode, frame);
  }
  return picture;
}

MText* MakeText(MPanel& panel, UINT id, Color colour, int size) {
  auto* text = Make<MText>(panel, L"MText", id, L"");
  if (text != nullptr) {
    text->SetTextColor(colour);
    text->SetFontWidth(size);
    text->SetAlignment(DT_LEFT, DT_VCENTER);
  }
  return text;
}

}  // namespace ui::page
