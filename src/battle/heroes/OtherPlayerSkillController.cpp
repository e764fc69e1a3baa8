/*
 * Finds one skill of the OtherPlayer on the same game object, by pattern index and by place within
 * that pattern.
 */
#include "battle/heroes/OtherPlayerSkillController.h"

#include "battle/heroes/OtherPlayer.h"
#include "engine/GameObject.h"

namespace halvane {

std::shared_ptr<Data_Skill> OtherPlayerSkillController::GetPatternSkill(int32_t patternIndex,
                                                                        int32_t skillIndex) {
  const OtherPlayer* hero = gameObject()->GetComponent<OtherPlayer>();
  // Negative indexes are refused before the casts to size_t, where -1 would become a huge number.
  if (!hero || patternIndex < 0 || skillIndex < 0) return nullptr;
  if (static_cast<size_t>(patternIndex) >= hero->SkillPatterns.size()) return nullptr;
  const auto& pattern = hero->SkillPatterns[static_cast<size_t>(patternIndex)];
  // In a pattern of two skills, 0 and 1 are found and 2 gives null.
  if (!pattern || static_cast<size_t>(skillIndex) >= pattern->SkillDatas.size()) return nullptr;
  return pattern->SkillDatas[static_cast<size_t>(skillIndex)];
}

}  // namespace halvane
