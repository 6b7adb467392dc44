// Image decoding: PNG through libpng's simplified reader, GIF through giflib
// with every frame composited as the file's disposal methods ask.

#include "platform/draw/Image.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/draw/Canvas.h"

namespace platform {

namespace {

// Reads the whole image as BGRA words, then premultiplies, giving one frame with delay 0; every
// failure frees the png_image state and returns null.
std::unique_ptr<Image> DecodePng(const uint8_t* data, size_t size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // BGRA bytes are 0xAARRGGBB words on little-endian machines.
  image.format = PNG_FORMAT_BGRA;
  // Sizes are checked before the Bitmap is allocated, so a header claiming 0 or more than 16384
  // pixels per side never reaches the allocation.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return nullptr;
  }
  Bitmap bitmap(int(image.width), int(image.height));
  if (bitmap.IsEmpty()) {
    png_image_free(&image);
    return nullptr;
  }
  // Passing the Bitmap's stride lets libpng write each row straight to its padded row start.
  if (!png_image_finish_read(&image, nullptr, bitmap.Pixels(), bitmap.Stride(), nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // Most skin pixels are opaque or clear: those two are kept or zeroed
  // here, only the partly covered ones are multiplied out.
  const int width = int(image.width), height = int(image.height);
  const size_t stride = size_t(bitmap.Stride()) / sizeof(uint32_t);
  uint32_t* row = bitmap.Pixels();
  for (int y = 0; y < height; ++y, row += stride) {
    for (int x = 0; x < width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha == 255) continue;
      row[x] = alpha == 0 ? 0 : Premultiply(row[x]);
    }
  }
  std::vector<Image::Frame> frames;
  frames.push_back({std::move(bitmap), 0});
  return std::make_unique<Image>(std::move(frames));
}

struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Serves giflib's reads from memory: a request past the end is cut to the bytes left, so a
// truncated file yields a short count instead of a read beyond size.
int ReadGif(GifFileType* gif, GifByteType* out, int length) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  size_t n = std::min(size_t(std::max(length, 0)), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
  return int(n);
}

std::unique_ptr<Image> DecodeGif(const uint8_t* data, size_t size) {
  GifSource src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadGif, &error);
  if (!gif) return nullptr;
  // DGifSlurp decodes every image up front; a file without images or with a screen side outside
  // 1..16384 is closed and rejected.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0 || gif->SWidth <= 0 || gif->SHeight <= 0 ||
      gif->SWidth > 16384 || gif->SHeight > 16384) {
    DGifCloseFile(gif, &error);
    return nullptr;
  }
  const int width = gif->SWidth, height = gif->SHeight;
  // canvas carries the composited screen from frame to frame; each stored frame is a copy of it
  // after that image is drawn.
  Bitmap canvas(width, height);
  std::vector<Image::Frame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    Bitmap previous;
    // The snapshot is taken before this image is drawn, so DISPOSE_PREVIOUS restores the screen as
    // it was beneath the frame.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) previous = canvas;
    const GifImageDesc& d = img.ImageDesc;
    if (map && img.RasterBits) {
      uint32_t* pixels = canvas.Pixels();
      const int stride = canvas.Stride() / 4;
      for (int y = 0; y < d.Height; ++y) {
        int cy = d.Top + y;
        if (cy < 0 || cy >= height) continue;
        for (int x = 0; x < d.Width; ++x) {
          int cx = d.Left + x;
          if (cx < 0 || cx >= width) continue;
          int index = img.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
          // Transparent and out-of-palette indices keep the pixel left by earlier frames, which
          // lets partial frames build on each other.
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          // Palette colours are written opaque, so they need no premultiplying.
          pixels[size_t(cy) * size_t(stride) + size_t(cx)] = MakeArgb(255, c.Red, c.Green, c.Blue);
        }
      }
    }
    // GIF delays count hundredths of a second; times 10 gives milliseconds, e.g. 5 becomes 50.
    frames.push_back({canvas, gcb.DelayTime * 10});
    // Disposal runs after the frame is stored, so it only shapes what the next frame starts from;
    // background clears this image's rectangle to 0.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND)
      canvas.FillRaw(RECT{d.Left, d.Top, d.Left + d.Width, d.Top + d.Height}, 0);
    else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
      canvas = previous;
  }
  DGifCloseFile(gif, &error);
  return std::make_unique<Image>(std::move(frames));
}

}  // namespace

std::unique_ptr<Image> Image::Decode(const uint8_t* data, size_t size) {
  // Input shorter than the 8 bytes compared below returns null before any comparison.
  if (!data || size < 8) return nullptr;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(data, kPng, 8) == 0) return DecodePng(data, size);
  if (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)
    return DecodeGif(data, size);
  return nullptr;
}

std::unique_ptr<Image> Image::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes.data(), bytes.size());
}

// Reads only the first 24 bytes, enough for the PNG IHDR sizes or the GIF screen size, without
// decoding anything.
bool Image::ReadSize(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  uint8_t head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const uint8_t kPng[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  long w = 0, h = 0;
  if (std::equal(std::begin(kPng), std::end(kPng), head)) {
    // The first chunk is IHDR: width and height, 4 bytes each, big-endian.
    auto be32 = [&](int at) {
      return long(head[at]) << 24 | long(head[at + 1]) << 16 | long(head[at + 2]) << 8 | long(head[at + 3]);
    };
    w = be32(16);
    h = be32(20);
  } else if (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0) {
    // The logical screen: 2 bytes each, little-endian.
    w = long(head[6]) | long(head[7]) << 8;
    h = long(head[8]) | long(head[9]) << 8;
  } else {
    return false;
  }
  // Sizes must be 1..0x7FFF; otherwise it fails and width and height stay untouched.
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF) return false;
  width = int(w);
  height = int(h);
  return true;
}

Image::Image(std::vector<Frame> frames) : frames_(std::move(frames)) {}

int Image::Width() const { return frames_.empty() ? 0 : frames_[0].pixels.Width(); }
int Image::Height() const { return frames_.empty() ? 0 : frames_[0].pixels.Height(); }

// Only the first frame is scaled; a width or height of 0 or less copies the image at its own size.
std::unique_ptr<Image> Image::Thumbnail(int width, int height) const {
  if (frames_.empty()) return nullptr;
  if (width <= 0 || height <= 0) {
    width = Width();
    height = Height();
  }
  Bitmap out(width, height);
  if (out.IsEmpty()) return nullptr;
  {
    // The canvas lives in its own block so it is destroyed before out, which it draws on by
    // reference, is moved into the frame list.
    Canvas canvas(out);
    canvas.DrawBitmap(frames_[0].pixels, RectF{0, 0, float(width), float(height)},
                      RECT{0, 0, Width(), Height()});
  }
  std::vector<Frame> frames;
  frames.push_back({std::move(out), 0});
  return std::make_unique<Image>(std::move(frames));
}

}  // namespace platform
