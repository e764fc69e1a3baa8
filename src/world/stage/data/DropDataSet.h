#pragma once

#include "common/GameDefine.h"
#include "engine/Component.h"

namespace halvane {

// The gold multiplier of each difficulty.
class DropDataSet : public engine::Component {
 public:
  // 1 for Normal up to 46 for Penance13; the difficulties above it and any other value give
  // the table's own 1.75 and 1.
  static float GetGoldRatioFromDifficulty(GameDefine::DifficultyType difficulty);
};

}  // namespace halvane
