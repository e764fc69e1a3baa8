#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// How wide text is in a font. Sizes are pixels per em (a text's fontSize); widths and line
// heights come back in the same units. The game installs one that reads the real font files
// (platform::FontMeasurer); until it does, and in tests that want round numbers, a fixed-advance
// measurer answers: every character `advance` em wide, lines `lineHeight` em apart.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The advance of a run of characters on one line, kerning between them included.
  virtual float Width(std::string_view font, float size, std::u32string_view run) = 0;
  // The distance from one line's baseline to the next.
  virtual float LineHeight(std::string_view font, float size) = 0;

  static TextMeasurer& Current();
  // Null puts back the fixed-advance measurer.
  static void SetCurrent(std::shared_ptr<TextMeasurer> measurer);
  // Counts the measurers put in place (a scope's end putting one back included). A measurer
  // answers the same for the same font, size and run while it is current, so a text's sizes
  // measured stand while the count does; one whose answers change (a font it loads late) is put
  // in place again.
  static uint64_t Generation();
};

class FixedAdvanceMeasurer final : public TextMeasurer {
 public:
  explicit FixedAdvanceMeasurer(float advanceEm = 0.5f, float lineHeightEm = 1.2f)
      : advance_(advanceEm), lineHeight_(lineHeightEm) {}
  float Width(std::string_view, float size, std::u32string_view run) override {
    return advance_ * size * static_cast<float>(run.size());
  }
  float LineHeight(std::string_view, float size) override { return lineHeight_ * size; }

 private:
  float advance_, lineHeight_;
};

// Puts a measurer in place for a scope (tests) and the one before back at its end.
class ScopedTextMeasurer {
 public:
  explicit ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
  ~ScopedTextMeasurer();
  ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
  ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

 private:
  std::shared_ptr<TextMeasurer> previous_;
};

}  // namespace engine
