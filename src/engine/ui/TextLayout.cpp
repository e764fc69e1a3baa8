/*
 * Turns tagged UTF-8 text into measured, coloured lines for a box. ParseRichText decodes the bytes
 * and strips the tags, leaving parallel arrays of characters and colours. LayoutText runs a
 * Breaker over them to cut lines greedily, then drops or shortens what overflows. BestFitSize
 * searches font sizes through TextFits, which runs the same Breaker, so a size is judged by the
 * breaks LayoutText would make at it. Widths and line heights come from the TextMeasurer passed
 * in, and comparisons with the box allow kSlack.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextMeasurer.h"

namespace engine {

namespace {

constexpr float kSlack = 1e-3f;  // sums of advances land a hair over round widths
constexpr char32_t kEllipsis = U'\u2026';

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through unchanged and
// the locale plays no part.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// '\n' is left out on purpose: Breaker::Run ends a line at it, and trimming must not swallow it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

}  // namespace

std::u32string Utf8ToUtf32(std::string_view s) {
  // Smallest code point allowed for each count of continuation bytes, which rejects overlong
  // forms: C0 80 decodes to 0, below 0x80, and yields two U+FFFD, one per byte.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra;
    char32_t c;
    if (b < 0x80) {
      extra = 0, c = b;
    } else if ((b >> 5) == 0x6) {
      extra = 1, c = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
      extra = 2, c = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
      extra = 3, c = b & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut off by the end of the input fails here, which also keeps the loop below from
    // reading past the end.
    bool ok = i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      // Skips the lead byte alone, so a valid character starting right after it is still decoded.
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsBreakableIdeograph(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3)        // Hangul syllables
         || (c >= 0x1100 && c <= 0x11FF)     // Hangul jamo
         || (c >= 0x3130 && c <= 0x318F)     // Hangul compatibility jamo
         || (c >= 0x3040 && c <= 0x30FF)     // hiragana, katakana
         || (c >= 0x31F0 && c <= 0x31FF)     // katakana extensions
         || (c >= 0x3400 && c <= 0x4DBF)     // Han extension A
         || (c >= 0x4E00 && c <= 0x9FFF)     // Han
         || (c >= 0xF900 && c <= 0xFAFF)     // Han compatibility
         || (c >= 0x20000 && c <= 0x2FA1F);  // Han supplementary planes
}

std::optional<base::Color> ParseTagColor(std::string_view value) {
  // The length check keeps a lone quote from counting as both opening and closing, which would
  // make size() - 2 wrap around.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value[0] == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Six digits leave alpha at 1: #FF8000 gives 1, 128/255, 0, 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return base::Color(channels[0], channels[1], channels[2], channels[3]);
  }
  static const std::pair<const char*, base::Color> kNamed[] = {
      {"black", {0, 0, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"green", {0, 1, 0, 1}},
      {"orange", {1, 128 / 255.0f, 0, 1}},
      {"purple", {160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1}},
      {"red", {1, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
  };
  const std::string name = Lower(value);
  for (const auto& [n, c] : kNamed) {
    if (name == n) return c;
  }
  return std::nullopt;
}

RichText ParseRichText(std::string_view utf8, bool richText) {
  RichText out;
  const std::u32string chars = Utf8ToUtf32(utf8);
  std::vector<base::Color> colorStack;
  // The one place that appends, so chars and colors stay the same length; Breaker cuts both with
  // the same indices.
  auto push = [&](char32_t c) {
    out.chars.push_back(c);
    out.colors.push_back(colorStack.empty() ? std::nullopt : std::optional<base::Color>(colorStack.back()));
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!richText || chars[i] != U'<') {
      push(chars[i]);
      continue;
    }
    const size_t close = chars.find(U'>', i + 1);
    // An unclosed or overlong tag yields just its '<' as text. Scanning goes on at the next
    // character, so a real tag further along is still found.
    if (close == std::u32string::npos || close - i > 128) {
      push(chars[i]);
      continue;
    }
    const std::string tag = Utf32ToUtf8(std::u32string_view(chars).substr(i + 1, close - i - 1));
    const size_t eq = tag.find('=');
    const std::string name = Lower(tag.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : tag.substr(eq + 1);
    bool known = true;
    if (name == "color" && eq != std::string::npos) {
      if (auto c = ParseTagColor(value)) {
        colorStack.push_back(*c);
      } else {
        // A colour that does not parse makes the whole tag show as written, and nothing is pushed
        // on the stack.
        known = false;
      }
    } else if (name == "/color" && eq == std::string::npos) {
      // A closing tag with no open colour is still dropped from the text.
      if (!colorStack.empty()) colorStack.pop_back();
    } else if (name == "br" && eq == std::string::npos) {
      push(U'\n');
    } else {
      static const char* kDropped[] = {"b",    "/b",    "i",     "/i",     "u",    "/u",
                                       "s",    "/s",    "sup",   "/sup",   "sub",  "/sub",
                                       "nobr", "/nobr", "/size", "/alpha", "/mark"};
      static const char* kValued[] = {"size", "alpha", "mark"};
      known = false;
      if (eq == std::string::npos) {
        for (const char* d : kDropped) known = known || name == d;
      } else {
        for (const char* v : kValued) known = known || (name == v && !value.empty());
      }
    }
    if (!known) {
      push(chars[i]);
      continue;
    }
    // Lands on '>', which the loop's own increment then steps past.
    i = close;
  }
  return out;
}

std::string TextLayoutResult::text() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\n');
    out += lines[i].utf8();
  }
  return out;
}

namespace {

// Cuts the text into lines in one pass, filling each as far as it goes. It holds references, so
// text, settings and measurer must outlive it. brokeWord is not reset by Run, so use a new Breaker
// for each run.
struct Breaker {
  const RichText& text;
  const TextSettings& settings;
  float width;
  TextMeasurer& measurer;
  bool brokeWord = false;

  float Measure(size_t from, size_t to) const {
    while (to > from && IsSpace(text.chars[to - 1])) --to;  // trailing spaces take no room
    return measurer.Width(settings.font, settings.fontSize,
                          std::u32string_view(text.chars).substr(from, to - from));
  }

  TextLine Line(size_t from, size_t to) const {
    size_t end = to;
    while (end > from && IsSpace(text.chars[end - 1])) --end;
    TextLine line;
    line.chars = text.chars.substr(from, end - from);
    line.colors.assign(text.colors.begin() + static_cast<std::ptrdiff_t>(from),
                       text.colors.begin() + static_cast<std::ptrdiff_t>(end));
    line.width = Measure(from, end);
    return line;
  }

  // Needs k below the text's length, since it reads chars[k]. The line's own start never counts as
  // a break, which is how Run notices that a word has no break in it.
  bool BreaksBefore(size_t k, size_t start) const {
    if (k <= start) return false;
    const char32_t prev = text.chars[k - 1], c = text.chars[k];
    return IsSpace(prev) || IsSpace(c) || IsBreakableIdeograph(prev) || IsBreakableIdeograph(c);
  }

  std::vector<TextLine> Run() {
    std::vector<TextLine> lines;
    const size_t n = text.chars.size();
    size_t start = 0;
    size_t i = 0;
    // Going up to n itself lets the end of the text close the last line as a '\n' would. So "a\n"
    // gives "a" and an empty line, and empty text gives one empty line.
    while (i <= n) {
      if (i == n || text.chars[i] == U'\n') {
        lines.push_back(Line(start, i));
        start = i + 1;
        i = start;
        if (i > n) break;
        continue;
      }
      // The run is measured whole from the line's start, since kerning makes widths more than a
      // sum of characters. Spaces never trigger a break, as they may hang past the edge. Requiring
      // i > start puts at least one character on each line, so the loop advances even at width 0.
      if (settings.wrap && i > start && !IsSpace(text.chars[i]) && Measure(start, i + 1) > width + kSlack) {
        // Walks back to the nearest allowed break. With characters 1 wide and width 4, "ab cd"
        // overflows at 'd' (i = 4); 4 is inside a word, 3 follows a space, so the line is "ab" and
        // the next starts at 'c'.
        size_t breakAt = i;
        while (breakAt > start && !BreaksBefore(breakAt, start)) --breakAt;
        if (breakAt == start) {
          breakAt = i;  // one word wider than the line: break between its characters
          brokeWord = true;
        }
        lines.push_back(Line(start, breakAt));
        // Spaces at a wrap are skipped so the next line does not start indented; spaces after a
        // '\n' are kept.
        start = breakAt;
        while (start < n && IsSpace(text.chars[start])) ++start;
        i = start;
        continue;
      }
      ++i;
    }
    if (lines.empty()) lines.push_back(TextLine{});
    return lines;
  }
};

// Removes characters from the end until the rest plus the ellipsis fits. At width 4 with
// characters 1 wide, "ab cd" tries "ab cd…" (6) and "ab c…" (5), then settles on "ab…" (3), its
// trailing space trimmed. An emptied line becomes the ellipsis alone even if that is too wide,
// which ends the loop.
void EndWithEllipsis(TextLine& line, const TextSettings& settings, float width, TextMeasurer& measurer) {
  for (;;) {
    std::u32string candidate = line.chars;
    while (!candidate.empty() && IsSpace(candidate.back())) candidate.pop_back();
    candidate.push_back(kEllipsis);
    const float w = measurer.Width(settings.font, settings.fontSize, candidate);
    if (w <= width + kSlack || line.chars.empty()) {
      const std::optional<base::Color> last = line.colors.empty() ? std::nullopt : line.colors.back();
      // Drops the colours of trimmed spaces, leaving one per remaining character before the
      // ellipsis takes the last colour. This must come before candidate is moved from.
      line.colors.resize(candidate.size() - 1);
      line.colors.push_back(last);
      line.chars = std::move(candidate);
      line.width = w;
      return;
    }
    line.chars.pop_back();
    line.colors.pop_back();
  }
}

}  // namespace

TextLayoutResult LayoutText(const RichText& text, const TextSettings& settings, float width, float height,
                            TextMeasurer& measurer) {
  TextLayoutResult out;
  out.fontSize = settings.fontSize;
  out.lineHeight = measurer.LineHeight(settings.font, settings.fontSize);
  Breaker breaker{text, settings, width, measurer};
  out.lines = breaker.Run();
  if (settings.overflow != TextOverflow::Overflow) {
    // Counts whole lines only: height 100 with lines of 43.2 gives 2. A line height of 0 would
    // divide by zero, so then every line is kept.
    const size_t fit = out.lineHeight > 0
                           ? static_cast<size_t>(std::floor((height + kSlack) / out.lineHeight))
                           : out.lines.size();
    // The first line stays even in a box too short for it, so lines.back() below has a line to
    // work on.
    const size_t keep = std::max<size_t>(1, fit);
    if (out.lines.size() > keep) {
      out.lines.resize(keep);
      out.truncated = true;
      if (settings.overflow == TextOverflow::Ellipsis)
        EndWithEllipsis(out.lines.back(), settings, width, measurer);
    }
    if (settings.overflow == TextOverflow::Ellipsis && !settings.wrap) {
      for (TextLine& line : out.lines) {
        if (line.width > width + kSlack) {
          EndWithEllipsis(line, settings, width, measurer);
          out.truncated = true;
        }
      }
    }
  }
  // Measured after the cuts, so the size covers only the lines kept, ellipses included.
  for (const TextLine& line : out.lines) out.width = std::max(out.width, line.width);
  out.height = out.lineHeight * static_cast<float>(out.lines.size());
  return out;
}

bool TextFits(const RichText& text, const TextSettings& settings, float width, float height,
              TextMeasurer& measurer) {
  TextSettings open = settings;
  open.overflow = TextOverflow::Overflow;
  Breaker breaker{text, open, width, measurer};
  const auto lines = breaker.Run();
  // LayoutText accepts a split word, but here it counts as not fitting, so best fit moves to a
  // smaller size instead of breaking words.
  if (breaker.brokeWord) return false;
  float widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  const float h = measurer.LineHeight(settings.font, settings.fontSize) * static_cast<float>(lines.size());
  return widest <= width + kSlack && h <= height + kSlack;
}

float BestFitSize(const RichText& text, TextSettings settings, float width, float height, float minSize,
                  float maxSize, TextMeasurer& measurer) {
  // Converting a non-finite float to int is undefined, so such bounds never reach the casts below.
  if (!(std::isfinite(minSize) && std::isfinite(maxSize))) return std::isfinite(minSize) ? minSize : 0;
  if (maxSize < minSize) std::swap(minSize, maxSize);
  // Works in whole twentieths, rounded inward to stay within the bounds: 10.03 to 12.99 becomes
  // 201 to 259, that is 10.05 to 12.95.
  int lo = static_cast<int>(std::ceil(minSize * 20)), hi = static_cast<int>(std::floor(maxSize * 20));
  int best = -1;
  // Binary search, relying on text that fits at one size also fitting at smaller ones. From 18 to
  // 72 there are 1081 steps, settled in at most 11 layouts.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    settings.fontSize = static_cast<float>(mid) / 20.0f;
    if (TextFits(text, settings, width, height, measurer)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // best is still -1 when no size fitted or when no grid step lies between the bounds.
  return best < 0 ? minSize : static_cast<float>(best) / 20.0f;
}

}  // namespace engine
