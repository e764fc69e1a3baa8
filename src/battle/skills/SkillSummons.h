#pragma once

#include "battle/skills/SkillLinks.h"

namespace halvane {

// The summon skills' road to the stage's manager of summons (AIObjectManager::registered): the
// skill's SummonSkill row and appear type; nothing while no stage runs one.
class SkillSummons final : public SkillSummonLink {
 public:
  static SkillSummons& Link();
  void SummonTarget(AIActor* caster, const Data_Skill& skill) override;
};

}  // namespace halvane
