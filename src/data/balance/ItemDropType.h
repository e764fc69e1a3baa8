#pragma once

#include "common/EnumInfo.h"

namespace halvane {

// The kinds of drop a roll can give; the stage flow counts a stage's drops per kind, and the
// counters are saved under the kind's name.
HALVANE_ENUM(ItemDropType, None = 0, Gold = 1, Item = 2, EtcItem = 3, Supporter = 4)

}  // namespace halvane
