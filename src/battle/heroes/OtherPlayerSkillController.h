#pragma once

#include <cstdint>
#include <memory>

#include "battle/skills/SkillController.h"

namespace halvane {

// The AI hero's cool-down tables and priority choice; a pattern's step skills are read from the
// AI hero on the same object.
class OtherPlayerSkillController : public SkillController {
 public:
  // The step's skill of the pattern at that position of the hero's patterns; none outside them.
  std::shared_ptr<Data_Skill> GetPatternSkill(int32_t patternIndex, int32_t skillIndex) override;
};

}  // namespace halvane
