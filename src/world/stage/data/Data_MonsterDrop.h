#pragma once

#include <cstdint>

#include "base/Nullable.h"
#include "data/balance/MonsterSchemas.h"

namespace halvane {

// What one monster gives at its level: its drop table, the extra drops rolled for it and its
// experience.
class Data_MonsterDrop {
 public:
  float getEXP = 0;
  int32_t dropAddCount = 0;
  base::Text dropID = "";

  Data_MonsterDrop() = default;
  // The drop table of the running stage's difficulty (the first one outside a stage; the last
  // one, logged, for a difficulty past the row's list; empty text for an empty list), extra
  // drops drawn from the engine's random source in [min, max), and base + level x per-level
  // experience.
  Data_MonsterDrop(const MSP_Monster& row, int32_t level);

 private:
  int32_t dropAddCountMin = 0;
  int32_t dropAddCountMax = 0;
  int32_t getEXP_Base = 1;
  int32_t getEXP_LVUp = 1;
};

}  // namespace halvane
