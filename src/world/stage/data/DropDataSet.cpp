/*
 * Maps a difficulty to its gold multiplier through a switch that keeps no state, so the result
 * depends on the argument alone.
 */
#include "world/stage/data/DropDataSet.h"

namespace halvane {

// The steps are uneven, so no formula stands in for the list: Penance6 to Penance7 adds 2.5,
// Penance12 to Penance13 adds 6.
float DropDataSet::GetGoldRatioFromDifficulty(GameDefine::DifficultyType difficulty) {
  using D = GameDefine::DifficultyType;
  switch (difficulty) {
    case D::Normal:
      return 1.0f;
    case D::Hard:
      return 1.75f;
    case D::Expert:
      return 2.0f;
    case D::Master:
      return 3.0f;
    case D::Penance1:
      return 4.0f;
    case D::Penance2:
      return 5.0f;
    case D::Penance3:
      return 6.5f;
    case D::Penance4:
      return 9.0f;
    case D::Penance5:
      return 12.5f;
    case D::Penance6:
      return 17.0f;
    case D::Penance7:
      return 19.5f;
    case D::Penance8:
      return 22.5f;
    case D::Penance9:
      return 26.0f;
    case D::Penance10:
      return 30.0f;
    case D::Penance11:
      return 34.5f;
    case D::Penance12:
      return 40.0f;
    case D::Penance13:
      return 46.0f;
    // The table stops growing here: the three highest difficulties read as Hard.
    case D::Penance14:
    case D::Penance15:
    case D::Penance16:
      return 1.75f;
    // Covers values without a case, such as a number cast to the enum.
    default:
      return 1.0f;
  }
}

}  // namespace halvane
