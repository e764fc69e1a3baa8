#pragma once

#include "battle/skills/SkillLinks.h"

namespace halvane {

class AIObject;

// The summon skills' road to the stage's manager of summons (AIObjectManager::registered): the
// skill's SummonSkill row and appear type; nothing while no stage runs one.
class SkillSummons final : public SkillSummonLink {
 public:
  static SkillSummons& Link();
  void SummonTarget(AIActor* caster, const Data_Skill& skill) override;
  // A summoned object's use of its skill (AIObject::UseSkill): its priority skill, forced at
  // once on its own caster, the hero form for Hero_Skill rows and the monster form for
  // Monster_Skill rows. The caster is bound to the object at its first use.
  static void UseSummonedSkill(AIObject& object, AIActor* target);
  // Plugs the summoned objects' skill use in.
  static void Install();
};

}  // namespace halvane
