#include "toolkit/core/TextFit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace DUI {

namespace {

// A line may be this much wider than its box: a pixel of rounding.
constexpr float kSlack = 1.0f;
// Sizes are tried in steps of this many pixels.
constexpr float kStep = 0.5f;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

// Han ideographs, hiragana and CJK punctuation: Chinese and Japanese lines
// break between any two of them. Katakana words and Hangul (which uses
// spaces) stay whole.
bool IsBreakableCjk(wchar_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3040 && c <= 0x309F) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

// Marks that never start a line.
bool IsClosing(wchar_t c) {
  switch (c) {
    case L'、': case L'。': case L'，': case L'」': case L'』': case L'）': case L'：': case L'！': case L'？':
    case L'ー': case L')': case L',': case L'.': case L':': case L'…':
      return true;
    default:
      return false;
  }
}

// Marks that never end a line.
bool IsOpening(wchar_t c) { return c == L'「' || c == L'『' || c == L'（' || c == L'(' || c == L'«'; }

std::wstring TrimRight(std::wstring s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  return s;
}

}  // namespace

bool TextFit::MayBreakBetween(wchar_t a, wchar_t b) {
  if (IsSpace(b)) return false;  // break after the spaces, not before them
  if (IsClosing(b) || IsOpening(a)) return false;
  if (IsSpace(a)) return true;
  return IsBreakableCjk(a) || IsBreakableCjk(b);
}

float TextFit::Width(std::wstring_view text, const platform::FontSpec& font) {
  thread_local std::unordered_map<std::wstring, float> cache;
  std::wstring key = font.family;
  key += L'|';
  key += std::to_wstring(int(font.pixelSize * 100)) + L'|' + std::to_wstring(font.weight) +
         (font.italic ? L"i|" : L"|");
  key += text;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() > 4096) cache.clear();
  const float width = platform::MeasureText(text, font).width;
  cache.emplace(std::move(key), width);
  return width;
}

std::wstring TextFit::Wrap(std::wstring_view text, const platform::FontSpec& font, float width, int* lines) {
  // The pieces between break places, each with the spaces that follow it.
  std::vector<std::wstring> pieces;
  std::wstring piece;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && MayBreakBetween(text[i - 1], text[i])) {
      pieces.push_back(std::move(piece));
      piece.clear();
    }
    piece += text[i];
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));

  std::wstring out, line;
  int count = 0;
  for (const std::wstring& p : pieces) {
    const std::wstring candidate = TrimRight(line + p);
    if (Width(candidate, font) <= width + kSlack) {
      line += p;
      continue;
    }
    if (TrimRight(line).empty()) return std::wstring();  // one word wider than the box
    out += TrimRight(line) + L'\n';
    ++count;
    line = p;
    if (Width(TrimRight(line), font) > width + kSlack) return std::wstring();
  }
  out += TrimRight(line);
  ++count;
  if (lines != nullptr) *lines = count;
  return out;
}

TextFitResult TextFit::Fit(std::wstring_view text, const platform::FontSpec& font, float width, float height,
                           const TextFitLimits& limits) {
  TextFitResult result;
  result.text = std::wstring(text);
  result.pixelSize = font.pixelSize;
  if (text.empty() || width <= 0) return result;
  // A text that brings its own line breaks keeps them; each line must fit.
  const bool ownBreaks = text.find(L'\n') != std::wstring_view::npos;
  const float smallest =
      limits.shrink ? std::min(font.pixelSize, std::max(limits.minPixels, font.pixelSize * limits.minScale))
                    : font.pixelSize;
  platform::FontSpec f = font;
  for (float size = font.pixelSize; size >= smallest - 0.01f; size -= kStep) {
    f.pixelSize = size;
    const float lineHeight = platform::GetFontMetrics(f).height;
    if (ownBreaks) {
      bool fits = true;
      int count = 0;
      size_t start = 0;
      while (start <= text.size()) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        fits = fits && Width(text.substr(start, end - start), f) <= width + kSlack;
        ++count;
        start = end + 1;
      }
      if (fits && (count == 1 || height <= 0 || count * lineHeight <= height + lineHeight * 0.25f)) {
        result.pixelSize = size;
        result.lines = count;
        return result;
      }
      continue;
    }
    if (Width(text, f) <= width + kSlack) {
      result.pixelSize = size;
      return result;
    }
    // A second line only where the box is tall enough for it.
    if (limits.wrap && height > 0 && height >= 2 * lineHeight - lineHeight * 0.25f) {
      int count = 0;
      std::wstring wrapped = Wrap(text, f, width, &count);
      if (!wrapped.empty() && count * lineHeight <= height + lineHeight * 0.25f) {
        result.text = std::move(wrapped);
        result.pixelSize = size;
        result.lines = count;
        return result;
      }
    }
  }
  // Nothing fits: the smallest size, one line, cut with an ellipsis.
  result.pixelSize = smallest;
  result.cut = true;
  if (ownBreaks) std::replace(result.text.begin(), result.text.end(), L'\n', L' ');
  return result;
}

}  // namespace DUI
