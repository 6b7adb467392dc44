// PNG and GIF decoding to premultiplied ARGB32. The files are made in the
// test: PNG through Bitmap::SavePng, GIF through giflib's encoder.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "platform/draw/Image.h"

using namespace platform;

namespace {

// Saving and loading keep pixels premultiplied: the half-transparent white, stored as 0x80808080,
// comes back unchanged, and a pixel never filled stays a fully transparent zero.
TEST(ImageDecode, PngRoundTripIsPremultiplied) {
  Bitmap b(3, 2);
  b.FillRaw(RECT{0, 0, 1, 1}, 0xFFFF0000);
  b.FillRaw(RECT{1, 0, 2, 1}, Premultiply(0x80FFFFFF));  // half-transparent white
  testenv::TempDir dir;
  ASSERT_TRUE(b.SavePng(dir.Path() / "a.png"));
  auto image = Image::Load(dir.Path() / "a.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(image->FrameCount(), 1);
  EXPECT_EQ(image->FrameBitmap().PixelAt(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image->FrameBitmap().PixelAt(1, 0), 0x80808080u);
  EXPECT_EQ(image->FrameBitmap().PixelAt(2, 1), 0u);
}

// Decode answers nullptr for empty, textual and truncated input, and Load does the same for a file
// that does not exist.
TEST(ImageDecode, RejectsWhatIsNotAnImage) {
  testenv::TempDir dir;
  const std::string cases[] = {
      "",                                          // empty
      "hello, world",                              // text
      std::string("\x89PNG\r\n\x1a\n", 8) + "xx",  // PNG signature, truncated
      "GIF89a\x02\x00",                             // GIF header, truncated
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(Image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), nullptr);
  }
  EXPECT_EQ(Image::Load(dir.Path() / "missing.png"), nullptr);
}

// The size from the header alone: what a hidden picture needs to be placed.
TEST(ImageDecode, ReadSizeTakesTheHeaderOnly) {
  testenv::TempDir dir;
  ASSERT_TRUE(Bitmap(7, 5).SavePng(dir.Path() / "a.png"));
  // A PNG cut after its header still tells its size; decoding it fails.
  std::string png = testenv::ReadFile(dir.Path() / "a.png");
  // cut.png must still give its size through ReadSize, while the Load at the end of the test must
  // fail on it.
  testenv::WriteFile(dir.Path() / "cut.png", png.substr(0, 33));
  testenv::WriteFile(dir.Path() / "a.gif", std::string("GIF89a\x2c\x01\x02\x00", 10) + std::string(16, '\0'));
  struct Case {
    const char* file;
    bool ok;
    int width, height;
  } cases[] = {
      {"a.png", true, 7, 5},
      {"cut.png", true, 7, 5},
      {"a.gif", true, 300, 2},
      {"text.png", false, 0, 0},
      {"short.png", false, 0, 0},
      {"zero.gif", false, 0, 0},
      {"missing.png", false, 0, 0},
  };
  // These files are written after the table, which only names them; all of them exist before the
  // loop reads them, and missing.png is never written.
  testenv::WriteFile(dir.Path() / "text.png", "not a picture, only some words");
  testenv::WriteFile(dir.Path() / "short.png", png.substr(0, 20));
  testenv::WriteFile(dir.Path() / "zero.gif", std::string("GIF87a\x00\x00\x05\x00", 10) + std::string(16, '\0'));
  for (const Case& c : cases) {
    // Width and height start at -1 and are checked only on success, so this test fixes nothing
    // about what ReadSize leaves in them when it fails.
    int w = -1, h = -1;
    EXPECT_EQ(Image::ReadSize(dir.Path() / c.file, w, h), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(w, c.width) << c.file;
      EXPECT_EQ(h, c.height) << c.file;
    }
  }
  EXPECT_EQ(Image::Load(dir.Path() / "cut.png"), nullptr);
}

// --- GIF ------------------------------------------------------------------------
struct GifFrame {
  // A frame is a sub-rectangle of the logical screen, its delay in hundredths of a second, a
  // giflib disposal mode and an optional transparent palette index.
  int left, top, width, height;
  int delayCs;
  int disposal;
  int transparent;  // palette index or NO_TRANSPARENT_COLOR
  // Row-major palette indices, width times height of them.
  std::vector<GifPixelType> pixels;
};

// giflib output callback: it appends each chunk to the string passed to EGifOpen as user data and
// reports the whole length as written.
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
  return length;
}

// Builds a GIF in memory with one four-colour global palette. Each frame gets a graphics control
// extension carrying its delay, disposal and transparency, then its image descriptor and rows.
// Only the result of EGifOpen is checked.
std::string MakeGif(int width, int height, const std::vector<GifFrame>& frames) {
  // Palette: 0 black, 1 red, 2 green, 3 blue.
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  EXPECT_TRUE(gif);
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // true selects GIF89, the version that carries graphics control extensions.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 2, 0, map);
  for (const GifFrame& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = f.transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    // Not interlaced and with no local colour map, so every frame uses the global palette.
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    // A copy, since EGifPutLine takes a non-const pointer.
    std::vector<GifPixelType> row(f.pixels);
    for (int y = 0; y < f.height; ++y) EGifPutLine(gif, row.data() + y * f.width, f.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// Frame 0 paints columns 0 and 1 red and columns 2 and 3 green. Frame 1 covers columns 2 and 3,
// with column 2 transparent and column 3 blue. Frame 1 is then disposed to the background, so
// frame 2 sees columns 2 and 3 transparent, plus its own blue pixel at the origin.
TEST(ImageDecode, AnimatedGifFramesAreCompositedWithDelays) {
  const std::string bytes = MakeGif(
      4, 2,
      {
          // Full red/green frame, kept.
          {0, 0, 4, 2, 10, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, {1, 1, 2, 2, 1, 1, 2, 2}},
          // Right half: index 0 is transparent, so column 2 shows frame 1;
          // disposed to the background afterwards.
          {2, 0, 2, 2, 20, DISPOSE_BACKGROUND, 0, {0, 3, 0, 3}},
          // One pixel at the origin; the right half is cleared by then.
          {0, 0, 1, 1, 5, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, {3}},
      });
  auto image = Image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(image);
  ASSERT_EQ(image->FrameCount(), 3);
  // Delays go in as hundredths of a second and come out as milliseconds: 10 becomes 100, 20
  // becomes 200 and 5 becomes 50.
  EXPECT_EQ(image->FrameDelay(0), 100);
  EXPECT_EQ(image->FrameDelay(1), 200);
  EXPECT_EQ(image->FrameDelay(2), 50);
  const struct {
    int frame, x, y;
    uint32_t pixel;
  } cases[] = {
      {0, 0, 0, 0xFFFF0000}, {0, 3, 1, 0xFF00FF00},
      {1, 2, 0, 0xFF00FF00},  // transparent index: frame 0 shows through
      {1, 3, 0, 0xFF0000FF}, {1, 0, 0, 0xFFFF0000},
      {2, 0, 0, 0xFF0000FF}, {2, 1, 0, 0xFFFF0000},
      {2, 3, 0, 0x00000000},  // disposed to the (transparent) background
      {2, 2, 1, 0x00000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(image->FrameBitmap(c.frame).PixelAt(c.x, c.y), c.pixel)
        << "frame " << c.frame << " at " << c.x << "," << c.y;
}

// An 8 by 8 image asked for 4 by 2 comes out exactly 4 by 2, so the aspect ratio is not kept;
// asking for 0 by 0 gives back the full width.
TEST(ImageDecode, ThumbnailScales) {
  Bitmap b(8, 8);
  b.FillRaw(RECT{0, 0, 8, 8}, 0xFF00FF00);
  std::vector<Image::Frame> frames;
  frames.push_back({b, 0});
  Image image(std::move(frames));
  auto small = image.Thumbnail(4, 2);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 4);
  EXPECT_EQ(small->Height(), 2);
  EXPECT_EQ(small->FrameBitmap().PixelAt(1, 1), 0xFF00FF00u);
  EXPECT_EQ(image.Thumbnail(0, 0)->Width(), 8);
}

}  // namespace
