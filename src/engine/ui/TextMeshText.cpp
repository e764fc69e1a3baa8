#include "engine/ui/TextMeshText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

namespace {
constexpr float kUnbounded = std::numeric_limits<float>::max() / 4;
}

TextSettings TextMeshText::Settings(float size) const {
  TextSettings s;
  s.font = font_;
  s.fontSize = size;
  s.wrap = enableWordWrapping_;
  s.overflow = overflowMode_;
  return s;
}

float TextMeshText::SizeFor(const RichText& rich, float width, float height) const {
  const float size = Finite(fontSize_, "TextMeshText fontSize");
  if (!enableAutoSizing_) return size;
  return BestFitSize(rich, Settings(size), width, height, Finite(fontSizeMin_, "TextMeshText fontSizeMin"),
                     Finite(fontSizeMax_, "TextMeshText fontSizeMax"), TextMeasurer::Current());
}

namespace {

// What a text's last layout was made from, and its result. Layout reads nothing else, so a text
// whose inputs compare equal gets the same result without measuring again: a text at rest costs a
// comparison a frame instead of its layout. Compared by value rather than marked by the setters,
// so no way of writing a field (a template's read, a copy) can leave a stale layout behind.
struct LaidOut {
  std::string text, font;
  float fontSize = 0, fontSizeMin = 0, fontSizeMax = 0, width = 0, height = 0;
  bool autoSizing = false, wrap = false, richText = false;
  TextOverflow overflow = TextOverflow::Overflow;
  uint64_t measurer = 0;
  TextLayoutResult result;
};

// The layouts by text, on the thread that lays texts out. An entry outlives its text: one made
// later at the same address is laid out again unless its inputs are the same, whose result is then
// the same too. Past this many texts the table starts over, so texts made and destroyed do not
// pile up.
constexpr size_t kKeptLayouts = 4096;
thread_local std::unordered_map<const TextMeshText*, LaidOut> laidOut;

}  // namespace

TextLayoutResult TextMeshText::Layout() const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect(0, 0, kUnbounded, kUnbounded);
  const uint64_t measurer = TextMeasurer::Generation();
  if (auto it = laidOut.find(this); it != laidOut.end()) {
    const LaidOut& last = it->second;
    if (last.measurer == measurer && last.width == r.width && last.height == r.height &&
        last.fontSize == fontSize_ && last.autoSizing == enableAutoSizing_ &&
        (!enableAutoSizing_ || (last.fontSizeMin == fontSizeMin_ && last.fontSizeMax == fontSizeMax_)) &&
        last.wrap == enableWordWrapping_ && last.overflow == overflowMode_ && last.richText == richText_ &&
        last.text == text_ && last.font == font_)
      return last.result;
  }
  const RichText rich = ParseRichText(text_, richText_);
  TextLayoutResult result = LayoutText(rich, Settings(SizeFor(rich, r.width, r.height)), r.width, r.height,
                                       TextMeasurer::Current());
  // A size that is not finite is reported by each layout that reads it, as it always was.
  if (!(std::isfinite(fontSize_) && std::isfinite(fontSizeMin_) && std::isfinite(fontSizeMax_) &&
        std::isfinite(r.width) && std::isfinite(r.height))) {
    laidOut.erase(this);
    return result;
  }
  if (laidOut.size() >= kKeptLayouts && !laidOut.contains(this)) laidOut.clear();
  LaidOut& last = laidOut[this];
  last.text = text_;
  last.font = font_;
  last.fontSize = fontSize_;
  last.fontSizeMin = fontSizeMin_;
  last.fontSizeMax = fontSizeMax_;
  last.width = r.width;
  last.height = r.height;
  last.autoSizing = enableAutoSizing_;
  last.wrap = enableWordWrapping_;
  last.overflow = overflowMode_;
  last.richText = richText_;
  last.measurer = measurer;
  last.result = result;
  return result;
}

base::Vector2 TextMeshText::GetPreferredValues(float width) const {
  const RichText rich = ParseRichText(text_, richText_);
  TextSettings s = Settings(Finite(enableAutoSizing_ ? fontSizeMax_ : fontSize_, "TextMeshText fontSize"));
  s.overflow = TextOverflow::Overflow;
  const TextLayoutResult laid =
      LayoutText(rich, s, Finite(width, "TextMeshText width"), kUnbounded, TextMeasurer::Current());
  return {laid.width, laid.height};
}

float TextMeshText::preferredWidth() const {
  const RichText rich = ParseRichText(text_, richText_);
  TextSettings s = Settings(Finite(enableAutoSizing_ ? fontSizeMax_ : fontSize_, "TextMeshText fontSize"));
  s.wrap = false;
  s.overflow = TextOverflow::Overflow;
  return LayoutText(rich, s, kUnbounded, kUnbounded, TextMeasurer::Current()).width;
}

float TextMeshText::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  return GetPreferredValues(rt ? rt->rect().width : kUnbounded).y;
}

base::Vector2 TextMeshText::LineOrigin(const TextLayoutResult& layout, size_t line) const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect();
  const bool justified = alignment_ == Alignment::Justified;
  const int a = justified ? static_cast<int>(Alignment::Left) : static_cast<int>(alignment_);
  const float column = (a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float row = (a / 3) * 0.5f;     // 0 top, 0.5 middle, 1 bottom
  const float lineWidth = line < layout.lines.size() ? layout.lines[line].width : 0;
  // The spacing goes between lines only, so a single line sits where it would without it.
  const float spacing = Finite(lineSpacing_, "TextMeshText lineSpacing") * layout.fontSize / 100;
  const size_t count = layout.lines.size();
  const float blockHeight = layout.height + (count > 1 ? spacing * static_cast<float>(count - 1) : 0);
  const float x = r.xMin() + (r.width - lineWidth) * column;
  const float blockTop = r.yMax() - (r.height - blockHeight) * row;
  const float y = blockTop - layout.lineHeight * static_cast<float>(line + 1) - spacing * static_cast<float>(line);
  return {x, y};
}

float TextMeshText::SpaceStretch(const TextLayoutResult& layout, size_t line) const {
  if (alignment_ != Alignment::Justified || line + 1 >= layout.lines.size()) return 0;
  const RectTransform* rt = rectTransform();
  if (!rt) return 0;
  const TextLine& l = layout.lines[line];
  size_t spaces = 0;
  for (char32_t c : l.chars) spaces += c == U' ';
  const float room = rt->rect().width - l.width;
  if (spaces == 0 || !(room > 0)) return 0;
  return room / static_cast<float>(spaces);
}

}  // namespace engine
