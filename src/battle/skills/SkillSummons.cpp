/*
 * Connects summon skills with the stage's summon manager and lets summoned objects cast. Install
 * fills two slots: a cast leaves through SkillLinks::summon as a row ID and appear type, and a
 * summoned object returns through AIObject::UseSkill, where its own controller is forced to cast
 * its priority skill. If the manager, controller or skill is absent, the step is logged and
 * skipped.
 */
#include "battle/skills/SkillSummons.h"

#include <memory>

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"

namespace halvane {

SkillSummons& SkillSummons::Link() {
  static SkillSummons link;
  return link;
}

void SkillSummons::SummonTarget(AIActor* caster, const Data_Skill& skill) {
  AIObjectManager* manager = AIObjectManager::registered;
  if (!manager) {
    GameUtils::Log("SkillSummons: no summon manager runs; " + skill.key + " summons nothing");
    return;
  }
  manager->SummonTarget(caster, AIObjectManager::SummonCast{skill.summonSkill_ID, skill.skillAppearType});
}

void SkillSummons::UseSummonedSkill(AIObject& object, AIActor* /*target*/) {
  auto* caster = dynamic_cast<SkillController*>(object.skillController.Get());
  const std::shared_ptr<Data_Skill> skill = object.prioritySkill;
  if (!caster || !skill) {
    GameUtils::Log("SkillSummons: the summoned object " + object.prefabName +
                   (caster ? " has no skill to use" : " has no skill caster"));
    return;
  }
  // The pool hands the same object out again: its caster keeps serving it.
  if (caster->aiActor.Get() != &object) caster->Init(&object, true);
  // The record's run-time type selects the overload; a skill that is neither a hero nor a monster
  // record casts nothing.
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
    caster->UseSkill_ForceWithoutAnim(hero, -1);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
    caster->UseSkill_ForceWithoutAnim(monster, -1);
  }
}

void SkillSummons::Install() {
  SkillLinks::summon = &Link();
  AIObject::UseSkill = &SkillSummons::UseSummonedSkill;
}

}  // namespace halvane
