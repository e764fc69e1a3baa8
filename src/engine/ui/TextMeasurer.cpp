/*
 * Holds the process-wide current measurer and a counter that goes up with each replacement, so
 * cached layouts can tell they are out of date.
 */
#include "engine/ui/TextMeasurer.h"

#include <atomic>

namespace engine {

namespace {
// Built on first use, so it works during static initialisation too.
std::shared_ptr<TextMeasurer>& Slot() {
  static std::shared_ptr<TextMeasurer> current = std::make_shared<FixedAdvanceMeasurer>();
  return current;
}
std::atomic<uint64_t> generation{0};
}  // namespace

// The reference does not share ownership; do not keep it across a SetCurrent.
TextMeasurer& TextMeasurer::Current() { return *Slot(); }

void TextMeasurer::SetCurrent(std::shared_ptr<TextMeasurer> measurer) {
  Slot() = measurer ? std::move(measurer) : std::make_shared<FixedAdvanceMeasurer>();
  generation.fetch_add(1, std::memory_order_relaxed);
}

uint64_t TextMeasurer::Generation() { return generation.load(std::memory_order_relaxed); }

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer) : previous_(Slot()) {
  TextMeasurer::SetCurrent(std::move(measurer));
}

ScopedTextMeasurer::~ScopedTextMeasurer() {
  Slot() = previous_;
  generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
