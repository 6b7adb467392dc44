/*
 * Loads one skin image as a strip of count equally wide icons and draws one of them by index. A
 * failed Create leaves the list empty.
 */
#include "toolkit/core/MImageList.h"

namespace DUI {

bool MImageList::Create(const wchar_t* file, int count) {
  if (file == nullptr) return false;
  return Create(std::unique_ptr<Image>(MRender::LoadSkinImage(file)), count);
}

bool MImageList::Create(std::unique_ptr<Image> image, int count) {
  m_image.reset();
  m_count = m_width = m_height = 0;
  if (!image || count <= 0 || image->Width() < count) return false;
  m_image = std::move(image);
  m_count = count;
  // A 102-pixel strip with count 4 gives icons 25 wide; the last 2 columns are never drawn.
  m_width = m_image->Width() / count;
  m_height = m_image->Height();
  return true;
}

bool MImageList::Draw(HDC dc, int index, const CRect& dst) const {
  if (!m_image || index < 0 || index >= m_count) return false;
  MRender::DrawImage(dc, m_image.get(), dst, index * m_width, 0, m_width, m_height);
  return true;
}

}  // namespace DUI
