/*
 * Answers how many levels a season day has open, with Level as the fallback.
 */
#include "hub/BattlePassDataSet.h"

namespace halvane {

int32_t BattlePassDataSet::OpenLevelOn(int32_t day) const {
  if (day < 0) return 0;
  if (LevelOpen && static_cast<size_t>(day) < LevelOpen->size())
    return (*LevelOpen)[static_cast<size_t>(day)];
  return Level;
}

}  // namespace halvane
