#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"

namespace engine {

class TextMeasurer;

// Text as drawn: the characters left once the rich-text tags are taken out, each with the
// colour a <color> tag gave it (none: the text's own colour). Tags do not count toward any size.
// Understood tags: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (black, blue, green,
// orange, purple, red, white, yellow) and </color>; <b> <i> <u> <s> <sup> <sub> <nobr>,
// <size=..>, <alpha=#AA>, <mark=..> and their closings are dropped; <br> breaks the line. Anything
// else between angle brackets is shown as written.
struct RichText {
  std::u32string chars;
  std::vector<std::optional<base::Color>> colors;  // one per character
};
RichText ParseRichText(std::string_view utf8, bool richText = true);
std::optional<base::Color> ParseTagColor(std::string_view value);

std::u32string Utf8ToUtf32(std::string_view utf8);  // malformed bytes become U+FFFD
std::string Utf32ToUtf8(std::u32string_view text);

// Whether a line may break before or after this character on its own (Hangul, kana, Han).
bool IsBreakableIdeograph(char32_t c);

enum class TextOverflow { Overflow, Ellipsis, Truncate };

struct TextLine {
  std::u32string chars;
  std::vector<std::optional<base::Color>> colors;
  float width = 0;
  std::string utf8() const { return Utf32ToUtf8(chars); }
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  float fontSize = 0;
  float lineHeight = 0;
  float width = 0;   // the widest line
  float height = 0;  // lines times line height
  bool truncated = false;
  // The lines' texts joined by '\n'.
  std::string text() const;
};

struct TextSettings {
  std::string font;
  float fontSize = 36;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
};

// Lines of text in a box: broken at '\n', and (when wrapping) at spaces and between ideographs
// so no line is wider than `width`; a word wider than a whole line is broken between its
// characters. Past `height`, Truncate drops the lines that do not fit and Ellipsis also ends the
// last kept line (or, without wrapping, any line too wide) with "…".
TextLayoutResult LayoutText(const RichText& text, const TextSettings& settings, float width, float height,
                            TextMeasurer& measurer);
// Whether the text fits the box at its size without breaking a word.
bool TextFits(const RichText& text, const TextSettings& settings, float width, float height,
              TextMeasurer& measurer);
// The largest size in [minSize, maxSize], on a grid of 1/20, at which the text fits the box;
// minSize when none does.
float BestFitSize(const RichText& text, TextSettings settings, float width, float height, float minSize,
                  float maxSize, TextMeasurer& measurer);

}  // namespace engine
