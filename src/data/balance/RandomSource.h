#pragma once

#include <cstdint>

#include "common/GameUtilsRandom.h"

namespace halvane {

// The draws the drop views make. In the running game they come from the game's shared
// generator, through the source the hub installs; tests script them.
class IRandomSource : public RandomSource {
 public:
  // A uniform integer in [min, max), min when both are equal; never asked with min > max. By
  // default the shared picks' integer range on this source's own draws.
  virtual int32_t Next(int32_t min, int32_t max) { return GameUtils::RandomRange(*this, min, max); }
};

// The drop views pick with the game's one implementation of the chance roll and the range.
using GameUtils::RandomBoolFromPercent;
using GameUtils::RandomRange;

// The source the drop views draw from when their caller has none of its own: the one the hub
// installed, or none before that (and after the hub has gone).
IRandomSource* CurrentDropRandom();
void SetCurrentDropRandom(IRandomSource* source);

}  // namespace halvane
