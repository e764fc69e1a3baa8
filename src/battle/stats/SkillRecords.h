#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/GameDefine.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

// One status control of a skill: the stat it changes (or heals by) and its two values.
struct Data_Skill_StatusControl {
  // A stat key; empty or "0" ends a control list.
  std::string name;
  GameDefine::SkillStatusControlType type = GameDefine::SkillStatusControlType::None;
  float var0 = 0;
  float var1 = 0;
};

// The runtime skill records as hero stat building and the skill look-ups read them: the fields
// taken from a skill row. The skills subsystem extends them with what casting needs.
struct Data_Skill {
  std::string key;    // the row key
  int32_t index = 0;  // Index
  GameDefine::SkillTargetType skillTarget = GameDefine::SkillTargetType::None;
  std::string targetVar;  // Target_Var: "1" highest HP ratio first, "2" lowest
  GameDefine::SkillType skillType{};
  GameDefine::SkillProperty skillProperty = GameDefine::SkillProperty::NormalAttack;
  std::string Text_DescriptionKey;
  std::vector<std::string> skillGimmick_Var;
  std::string statusEffect_ID;  // "0" or empty: none
  float AttackDistance = 0;
  // What the actor's buffs and heals read.
  std::string Icon;
  std::string hitFX;  // the heal effect of a heal over time
  Data_Skill_StatusControl skillStatusControl0;
  Data_Skill_StatusControl skillStatusControl1;

  virtual ~Data_Skill() = default;
};

struct Data_HeroSkill : Data_Skill {
  int32_t useHeroLV = 0;  // the hero level from which the skill is available

  explicit Data_HeroSkill(const MSP_Hero_Skill& row);
};

struct Data_MonsterSkill : Data_Skill {
  explicit Data_MonsterSkill(const MSP_Monster_Skill& row);
};

// The skill row keys a hero has at its level, one per slot; none where no skill qualifies.
struct Data_CurrentHeroSkill {
  std::optional<std::string> ActiveSkill;
  std::optional<std::string> PassiveSkill1;
  std::optional<std::string> PassiveSkill2;
  std::optional<std::string> PassiveSkill3;
};

}  // namespace halvane
