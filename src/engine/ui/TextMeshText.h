#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutWatch.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class ComponentTypes;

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
  // Written through the setters: a root canvas's layout reading the text's sizes learns of each
  // change (LayoutWatch.h) instead of measuring the text again every frame to compare.
  const std::string& text() const { return text_; }
  void SetText(std::string_view v) { WriteWatched(text_, v, layoutWatch_); }
  // A font name of the content's font library; empty for the game's UI font.
  const std::string& font() const { return font_; }
  void SetFont(std::string_view v) { WriteWatched(font_, v, layoutWatch_); }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float v) { WriteWatched(fontSize_, v, layoutWatch_); }
  bool enableAutoSizing() const { return enableAutoSizing_; }
  void SetEnableAutoSizing(bool v) { WriteWatched(enableAutoSizing_, v, layoutWatch_); }
  float fontSizeMin() const { return fontSizeMin_; }
  void SetFontSizeMin(float v) { WriteWatched(fontSizeMin_, v, layoutWatch_); }
  float fontSizeMax() const { return fontSizeMax_; }
  void SetFontSizeMax(float v) { WriteWatched(fontSizeMax_, v, layoutWatch_); }
  Alignment alignment() const { return alignment_; }
  void SetAlignment(Alignment v) { WriteWatched(alignment_, v, layoutWatch_); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float v) { WriteWatched(lineSpacing_, v, layoutWatch_); }
  bool enableWordWrapping() const { return enableWordWrapping_; }
  void SetEnableWordWrapping(bool v) { WriteWatched(enableWordWrapping_, v, layoutWatch_); }
  TextOverflow overflowMode() const { return overflowMode_; }
  void SetOverflowMode(TextOverflow v) { WriteWatched(overflowMode_, v, layoutWatch_); }
  bool richText() const { return richText_; }
  void SetRichText(bool v) { WriteWatched(richText_, v, layoutWatch_); }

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
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  TextSettings Settings(float size) const;
  float SizeFor(const RichText& rich, float width, float height) const;

  // Every setting reports, those the sizes do not read (alignment, spacing, the smallest best-fit
  // size, overflow) too: a change of them is rare, and a check more costs less than one missed.
  std::string text_;
  std::string font_;
  float fontSize_ = 36;
  bool enableAutoSizing_ = false;
  float fontSizeMin_ = 18, fontSizeMax_ = 72;
  Alignment alignment_ = Alignment::Left;
  float lineSpacing_ = 0;
  bool enableWordWrapping_ = true;
  TextOverflow overflowMode_ = TextOverflow::Overflow;
  bool richText_ = true;
  // The root canvas layout reading this text's sizes, if any (LayoutWatch.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
};

}  // namespace engine
