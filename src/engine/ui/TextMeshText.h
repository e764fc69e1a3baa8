#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A text in a canvas, laid out in its rectangle by the current TextMeasurer: broken into lines
// when wrapping, sized down to fit with best fit (enableAutoSizing, between fontSizeMin and
// fontSizeMax), cut or ended with "…" by overflowMode, and placed by one of nine alignments
// (Left, Center and Right sit on the middle row), or justified on the middle row: every line
// but the last stretched to the rectangle's width at its spaces. lineSpacing adds room between
// lines, in hundredths of the font size used (negative: closer). Rich-text tags colour parts of
// it and take no room. As a layout element it prefers the width of its longest line unwrapped and the height
// of its lines at its rectangle's width.
class TextMeshText final : public Graphic, public ILayoutElement {
 public:
  enum class Alignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Justified
  };
  std::string text;
  std::string font;  // a font name of the content's font library; empty for the game's UI font
  float fontSize = 36;
  bool enableAutoSizing = false;
  float fontSizeMin = 18, fontSizeMax = 72;
  Alignment alignment = Alignment::Left;
  float lineSpacing = 0;
  bool enableWordWrapping = true;
  TextOverflow overflowMode = TextOverflow::Overflow;
  bool richText = true;

  // The text laid out in its rectangle now.
  TextLayoutResult Layout() const;
  // The characters shown, tags taken out, lines joined by '\n'.
  std::string displayedText() const { return Layout().text(); }
  float fontSizeUsed() const { return Layout().fontSize; }
  bool isTextTruncated() const { return Layout().truncated; }
  // The size the text needs at a given width (wrapping) and font size.
  base::Vector2 GetPreferredValues(float width) const;
  // The lower-left corner of a laid-out line in the element's own units, by the alignment.
  base::Vector2 LineOrigin(const TextLayoutResult& layout, size_t line) const;
  // The room added at each space of a laid-out line: only a justified line that is not the
  // last and has spaces is stretched; 0 otherwise.
  float SpaceStretch(const TextLayoutResult& layout, size_t line) const;

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  TextSettings Settings(float size) const;
  float SizeFor(const RichText& rich, float width, float height) const;
};

}  // namespace engine
