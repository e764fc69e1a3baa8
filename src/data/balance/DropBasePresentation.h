#pragma once

// How a drop looks, from the per-grade tables of "Drop_Base": how many experience or gold pickup
// effects a killed monster scatters, which effect marks a dropped item, and the colour of item
// names in a stage. A grade the table does not reach, or a row the data lacks, gives the
// neutral answer (no effects, no effect name, no colour) instead of failing the drop.

#include <cstdint>
#include <optional>

#include "base/Nullable.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/RandomSource.h"

namespace halvane {

enum class DropPickupKind { Exp, Gold };

struct DropTextColor {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;  // always opaque
  bool operator==(const DropTextColor&) const = default;
};

// Drawn between the Min row (included) and the Max row (excluded) at the monster's grade.
int32_t DrawDropPickupEffectCount(IBalanceRows& rows, DropPickupKind kind, int32_t monsterGrade,
                                  IRandomSource& random);

// The effect spawned with a dropped item of that grade; none for "0" or an empty name.
base::Text DropItemGradeEffect(IBalanceRows& rows, int32_t itemGrade);

// "RRGGBB" at the item's grade; grades below 2 use the entry at position 1.
std::optional<DropTextColor> DropItemGradeInGameTextColor(IBalanceRows& rows, int32_t itemGrade);

}  // namespace halvane
