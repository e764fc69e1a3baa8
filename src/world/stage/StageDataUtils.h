#pragma once

#include <cstdint>

#include "core/GameDefine.h"

namespace halvane {

// Facts about the content in play that the stage flow and the saved progress share.
struct StageDataUtils {
  // The highest difficulty in play; the difficulties below it count for the highest stage
  // reached.
  static constexpr GameDefine::DifficultyType CurrentMaxDifficulty = GameDefine::DifficultyType::Penance7;
  // The number of chapters of the content.
  static constexpr int32_t CurrentMaxChapter = 1;
};

// The stage manager's refresh flags: when set, its cached current chapter (or stage) of the
// normal stages is read again from the saved progress on the next use, and the flag is cleared.
struct StageManagerFlags {
  static inline bool NeedUpdateChapter = false;
  static inline bool NeedUpdateStage = false;
};

}  // namespace halvane
