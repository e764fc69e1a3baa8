#include "battle/stats/SkillRecords.h"

namespace halvane {

namespace {

template <class Row>
void FillCommon(Data_Skill& skill, const Row& row) {
  skill.key = row.Key.str();
  skill.index = row.Index;
  skill.skillTarget = static_cast<GameDefine::SkillTargetType>(row.TargetType);
  skill.targetVar = row.Target_Var.str();
  skill.skillType = static_cast<GameDefine::SkillType>(row.SkillType);
  skill.skillProperty = static_cast<GameDefine::SkillProperty>(row.SkillProperty);
  skill.Text_DescriptionKey = row.DescriptionText_Key.str();
  for (const base::Text& entry : base::Items(row.SkillGimmick_Var))
    skill.skillGimmick_Var.push_back(entry.str());
  skill.statusEffect_ID = row.StatusEffect_ID.str();
  skill.AttackDistance = row.AttackDistance;
}

}  // namespace

Data_HeroSkill::Data_HeroSkill(const MSP_Hero_Skill& row) {
  FillCommon(*this, row);
  useHeroLV = row.UseHeroLV;
}

Data_MonsterSkill::Data_MonsterSkill(const MSP_Monster_Skill& row) { FillCommon(*this, row); }

}  // namespace halvane
