#pragma once
// TextFit: lays a text out to the room a control gives it. A text that is
// wider than its box is first wrapped (when the box allows more lines),
// then drawn smaller down to a limit, and only then cut with an ellipsis,
// which the caller reports so the full text can be shown as a tooltip.
//
// Lines break between words, never inside one: at spaces, and between
// ideographs and kana of Chinese and Japanese text (a katakana word such as
// "ライティング" stays whole).

#include <string>
#include <string_view>

#include "platform/draw/Font.h"

namespace DUI {

struct TextFitLimits {
  bool wrap = true;         // more lines when the box is tall enough for them
  bool shrink = true;       // a smaller size, down to minScale of the font
  float minScale = 0.75f;   // the smallest size as a share of the font's size
  float minPixels = 10.0f;  // and never below this many pixels
};

struct TextFitResult {
  std::wstring text;        // the text to draw, with '\n' where lines break
  float pixelSize = 0;      // the size to draw it at
  int lines = 1;
  bool cut = false;         // it does not fit: draw it with an ellipsis
};

class TextFit {
 public:
  // The layout of text in a box of width x height pixels with font.
  static TextFitResult Fit(std::wstring_view text, const platform::FontSpec& font, float width, float height,
                           const TextFitLimits& limits = {});
  // The width of the text on one line (cached per font and text).
  static float Width(std::wstring_view text, const platform::FontSpec& font);
  // Breaks text greedily into lines of at most width pixels at the break
  // places above; empty when a single word is wider than width.
  static std::wstring Wrap(std::wstring_view text, const platform::FontSpec& font, float width, int* lines);
  // Whether a line may break between a and b (a ends one word, b starts the next).
  static bool MayBreakBetween(wchar_t a, wchar_t b);
};

}  // namespace DUI
