#include "engine/ui/TextMeasurer.h"

namespace engine {

namespace {
std::shared_ptr<TextMeasurer>& Slot() {
  static std::shared_ptr<TextMeasurer> current = std::make_shared<FixedAdvanceMeasurer>();
  return current;
}
}  // namespace

TextMeasurer& TextMeasurer::Current() { return *Slot(); }

void TextMeasurer::SetCurrent(std::shared_ptr<TextMeasurer> measurer) {
  Slot() = measurer ? std::move(measurer) : std::make_shared<FixedAdvanceMeasurer>();
}

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer) : previous_(Slot()) {
  TextMeasurer::SetCurrent(std::move(measurer));
}

ScopedTextMeasurer::~ScopedTextMeasurer() { Slot() = previous_; }

}  // namespace engine
