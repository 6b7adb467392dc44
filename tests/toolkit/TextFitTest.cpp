// Texts laid out to the room they have: one line when it fits, more lines
// only between words (never inside a word, a katakana word included),
// smaller down to a limit, and only then cut; a cut text marks its control
// (--inspect "clipped=1") and hovering the control shows the full text.

#include <string>

#include "ToolkitFixture.h"
#include "platform/Text.h"
#include "toolkit/core/ControlTreeDump.h"
#include "toolkit/core/MText.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/core/TextFit.h"

namespace toolkit_test {
namespace {

platform::FontSpec Font(float size = 14) {
  platform::FontSpec f;
  f.pixelSize = size;
  return f;
}

struct FitCase {
  const wchar_t* text;
  float width, height;
  bool wrap;
  int lines;        // expected lines (when not cut)
  bool smaller;     // drawn below the font's size
  bool cut;
};

TEST(TextFit, LaysTextsOutInTheirRoom) {
  const float wide = TextFit::Width(L"Перевірити оновлення", Font());
  const FitCase cases[] = {
      // Fits as it is.
      {L"Check", 200, 24, true, 1, false, false},
      // Two words in a box two lines high: wrapped at the space.
      {L"Перевірити оновлення", wide * 0.7f, 60, true, 2, false, false},
      // The same box one line high: smaller, still one line.
      {L"Перевірити оновлення", wide * 0.85f, 20, true, 1, true, false},
      // Far too narrow and low: cut.
      {L"Перевірити оновлення", wide * 0.3f, 20, true, 1, true, true},
      // A long single word never breaks inside: smaller or cut, never two lines.
      {L"Підсвічування", TextFit::Width(L"Підсвічування", Font()) * 0.6f, 80, true, 1, true, true},
      {L"ライティング", TextFit::Width(L"ライティング", Font()) * 0.9f, 80, true, 1, true, false},
      // Wrapping off: a tall box does not help.
      {L"Move to bottom", TextFit::Width(L"Move to bottom", Font()) * 0.5f, 80, false, 1, true, true},
  };
  for (const FitCase& c : cases) {
    TextFitLimits limits;
    limits.wrap = c.wrap;
    const TextFitResult r = TextFit::Fit(c.text, Font(), c.width, c.height, limits);
    const std::string name = platform::ToUtf8(c.text);
    EXPECT_EQ(r.cut, c.cut) << name;
    EXPECT_EQ(r.pixelSize < 14.0f, c.smaller) << name << " drawn at " << r.pixelSize;
    EXPECT_GE(r.pixelSize, 10.0f) << name;
    if (!c.cut) {
      EXPECT_EQ(r.lines, c.lines) << name;
      // Every line fits its box at the size chosen.
      platform::FontSpec f = Font(r.pixelSize);
      size_t start = 0;
      while (start <= r.text.size()) {
        const size_t end = std::min(r.text.find(L'\n', start), r.text.size());
        EXPECT_LE(TextFit::Width(r.text.substr(start, end - start), f), c.width + 1.0f) << name;
        start = end + 1;
      }
    }
    // The lines hold the whole text, broken only where a space was.
    std::wstring joined = r.text;
    for (wchar_t& ch : joined) {
      if (ch == L'\n') ch = L' ';
    }
    EXPECT_EQ(joined, std::wstring(c.text)) << name;
  }
}

TEST(TextFit, BreaksBetweenIdeographsButNotInsideKatakanaWords) {
  EXPECT_TRUE(TextFit::MayBreakBetween(L'设', L'置'));
  EXPECT_TRUE(TextFit::MayBreakBetween(L'の', L'設'));
  EXPECT_FALSE(TextFit::MayBreakBetween(L'ン', L'グ'));
  EXPECT_FALSE(TextFit::MayBreakBetween(L'v', L'a'));
  EXPECT_TRUE(TextFit::MayBreakBetween(L' ', L'a'));
  EXPECT_FALSE(TextFit::MayBreakBetween(L'置', L'。'));
}

class TextFitControlTest : public ToolkitTest {};

TEST_F(TextFitControlTest, ACutTitleMarksItsControlAndHoveringShowsIt) {
  RecordingDialog dlg;
  Open(dlg);
  const std::wstring title = L"Заводські налаштування миші та всіх її профілів";
  auto* text = static_cast<MText*>(dlg.CreateControl(L"MText", 7, CRect(10, 10, 90, 30), title.c_str(), 1, 1));
  auto* fits = static_cast<MText*>(dlg.CreateControl(L"MText", 8, CRect(10, 40, 390, 70), L"Check", 1, 1));
  ASSERT_NE(text, nullptr);
  dlg.InvalidateRect(dlg.GetClientRect(), 0);
  Pump(dlg);
  EXPECT_TRUE(text->IsTextClipped());
  EXPECT_FALSE(fits->IsTextClipped());
  // The dump marks it and carries the full text as its tooltip.
  bool marked = false;
  for (const ControlTreeEntry& e : ControlTreeDump::Collect(dlg)) {
    if (e.id != 7) continue;
    marked = e.clipped == 1 && e.tip == title;
    const std::wstring line = ControlTreeDump::FormatLine(e);
    EXPECT_NE(line.find(L" clipped=1 "), std::wstring::npos);
  }
  EXPECT_TRUE(marked);
  Move(dlg, 50, 20);
  EXPECT_EQ(dlg.GetPaintManager()->GetTooltipText(), title);

  // A title that fits again clears the mark at the next paint.
  text->SetTitle(L"OK");
  dlg.InvalidateRect(dlg.GetClientRect(), 0);
  Pump(dlg);
  EXPECT_FALSE(text->IsTextClipped());
}

}  // namespace
}  // namespace toolkit_test
