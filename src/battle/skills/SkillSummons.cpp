#include "battle/skills/SkillSummons.h"

#include "battle/actors/AIObjectManager.h"
#include "core/GameUtilsLog.h"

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

}  // namespace halvane
