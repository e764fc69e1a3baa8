#pragma once

#include <cstdint>
#include <memory>

#include "battle/heroes/PlayerSkillController.h"

namespace halvane {

// The AI hero's caster: the hero caster with the pattern choice of the AI hero on the same object
// (a pattern's step skills are read from it).
class OtherPlayerSkillController : public PlayerSkillController {
 public:
  // The step's skill of the pattern at that position of the hero's patterns; none outside them.
  std::shared_ptr<Data_Skill> GetPatternSkill(int32_t patternIndex, int32_t skillIndex) override;
};

}  // namespace halvane
