#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

class UserSecureDataManager;
struct Data_Skill;
struct Data_HeroSkill;

// One status control of a skill: the stat it changes (or heals by), its values at level 0,
// their change per level and its duration.
struct Data_Skill_StatusControl {
  // A stat key; empty or "0" ends a control list.
  std::string name;
  GameDefine::SkillStatusControlType type = GameDefine::SkillStatusControlType::None;
  float var0 = 0;
  float var1 = 0;
  float var2 = 0;
  float var3 = 0;
  float var0_LVUp = 0;
  float var1_LVUp = 0;
  float var2_LVUp = 0;
  float var3_LVUp = 0;
  float duration_Base = 0;
  float duration_LVUp = 0;
  // The party side a buff card's control is meant for; None for the controls of skill rows.
  GameDefine::SkillTargetType skillTargetType = GameDefine::SkillTargetType::None;

  // The control at position i of a buff card's parallel lists. A target-type or second-to-fourth
  // value list shorter than the status list lends its last entry; none when the card has no
  // status or first value at i or no target type at all.
  static std::optional<Data_Skill_StatusControl> FromCard(const MSP_Buff_Choice& card, size_t i);

  // A control named "" or "0" is blank and applies nothing.
  bool IsBlank() const { return name.empty() || name == "0"; }

  // Values and duration at a skill level.
  float Var0(int32_t level) const { return var0 + var0_LVUp * static_cast<float>(level); }
  float Var1(int32_t level) const { return var1 + var1_LVUp * static_cast<float>(level); }
  float Var2(int32_t level) const { return var2 + var2_LVUp * static_cast<float>(level); }
  float Var3(int32_t level) const { return var3 + var3_LVUp * static_cast<float>(level); }
  float duration(int32_t level) const { return duration_Base + duration_LVUp * static_cast<float>(level); }
  // The caster's affect and duration bonuses for the skill (its index and property).
  static float Var_Affect(const MSP_Status& status, const Data_Skill& skill);
  static float duration(const MSP_Status& status, const Data_Skill& skill);

  // Totals scaled by the caster's status. Plain and monster skills are at level 1; the hero form
  // uses the hero skill's final level and adds (1 + skillATK_Rate_Base) x the caster's average
  // final attack when skillATK_Rate_Base is not 0.
  float totalVar0(const MSP_Status& status, const Data_Skill& skill) const;
  float totalVar1(const MSP_Status& status, const Data_Skill& skill) const;
  float totalVar2(const MSP_Status& status, const Data_Skill& skill) const;
  float totalVar3(const MSP_Status& status, const Data_Skill& skill) const;
  float totalDuration(const MSP_Status& status, const Data_Skill& skill) const;
  float totalVar0(const MSP_Status& status, const Data_HeroSkill& skill,
                  UserSecureDataManager* userData) const;
  float totalVar1(const MSP_Status& status, const Data_HeroSkill& skill,
                  UserSecureDataManager* userData) const;
  float totalVar2(const MSP_Status& status, const Data_HeroSkill& skill,
                  UserSecureDataManager* userData) const;
  float totalVar3(const MSP_Status& status, const Data_HeroSkill& skill,
                  UserSecureDataManager* userData) const;
  float totalDuration(const MSP_Status& status, const Data_HeroSkill& skill,
                      UserSecureDataManager* userData) const;

 private:
  float Total(float value, float increase, const MSP_Status& status, const Data_Skill& skill, int32_t level,
              bool heroAttack) const;
};

// A skill as casters, hit volumes, projectiles, buffs and the hero screens read it, built from a
// hero or monster skill row. Plain data owned by whoever built it.
//
// Levels: a record handled as a plain Data_Skill is always at level 1 (`level`, `finalLevel`);
// only the hero forms of Data_HeroSkill read the saved skill level and the status bonuses.
struct Data_Skill {
  std::string key;    // the row key
  int32_t index = 0;  // Index: the cool-down key and the saved level's number
  // The animator trigger "Skill_{n}" that starts the skill's clip.
  int32_t triggerIndex = 0;
  GameDefine::SkillTargetType skillTarget = GameDefine::SkillTargetType::None;
  std::string targetVar;  // Target_Var: "1" highest HP ratio first, "2" lowest
  GameDefine::SkillType skillType{};
  GameDefine::SkillProperty skillProperty = GameDefine::SkillProperty::NormalAttack;
  GameDefine::SkillAttackType skillAttackType = GameDefine::SkillAttackType::None;
  GameDefine::SkillLaunchType skillLaunchType = GameDefine::SkillLaunchType::None;
  GameDefine::SkillAppearType skillAppearType = GameDefine::SkillAppearType::Center;
  bool AutoMovingRotate = false;
  float Power_Push = 0;
  float Power_Horizontal = 0;
  float Power_Vertical = 0;
  std::string Text_NameKey;
  std::string Text_DescriptionKey;
  std::string Icon;
  // Pooled effect and sound names; "0" or empty: none.
  std::string warnFX;
  std::string startFX;
  std::string actionFX;
  std::string hitFX;  // also the heal effect of a heal over time
  std::string explosionFX;
  std::string soundFX;
  std::string soundHitFX;
  // Shot type, flight and bullet card of the skill's firing pattern (10000: keep the current).
  std::vector<int32_t> ShotCollection;
  bool HasGuideLines = false;
  float coolTime = 0;
  float coolTimeLVUp = 0;
  float movingCoolTime = 0;
  float skillATK_Base = 0;
  float skillATK_LVUp = 0;
  float skillATK_Rate_Base = 0;
  float skillATK_Critical_Rate_Base = 0;
  float skillATK_Rate_LVUp = 0;
  GameDefine::ElementalType ElementalType = GameDefine::ElementalType::None;
  float elementalATK_Base = 0;
  float elementalATK_LVUp = 0;
  GameDefine::SkillGimmickType skillGimmick_Type = GameDefine::SkillGimmickType::None;
  std::vector<std::string> skillGimmick_Var;
  std::string statusEffect_ID;  // "0" or empty: none
  std::string summonSkill_ID;
  Data_Skill_StatusControl skillStatusControl0;
  Data_Skill_StatusControl skillStatusControl1;
  std::string SkillBuffKey;
  float skillAttackRange_Base = 0;
  float skillRepeaetDelay = 0;
  int32_t skillRepeaet = 1;
  std::vector<int32_t> skillOwnerType;
  std::vector<int32_t> skillReactionTargetType;
  std::vector<int32_t> crashReactionType_Skill;
  std::vector<std::string> ReactionTypeFX_Skill;
  std::vector<int32_t> reactionCountSkill;
  std::vector<int32_t> reactionSkillAttackType;
  float pvp_damage_correction = 0;
  float pvp_duration_correction = 0;
  float AttackDistance = 0;
  bool IsPattern = false;

  Data_Skill() = default;
  Data_Skill(const Data_Skill&) = default;
  Data_Skill& operator=(const Data_Skill&) = default;
  virtual ~Data_Skill() = default;

  // Every record handled as a plain skill is at level 1, hero skills included.
  int32_t level() const { return 1; }
  int32_t finalLevel(const MSP_Status* /*status*/) const { return 1; }

  float skillATK(int32_t level) const;
  float skillATK_Rate(int32_t level) const;
  // The caster's skill attack bonuses for this skill (its index, property and attack type).
  float skillATK_Rate(const MSP_Status& status) const;
  float skillATK_Rate(const MSP_Status& status, int32_t level) const;
  float elementalATK(int32_t level) const;
  float totalCoolTime(int32_t level) const;
  // Lowered by the caster's cool-time-down stat.
  float totalCoolTime(const MSP_Status& status, int32_t level) const;

  // A copy of the record, of its own class.
  virtual std::shared_ptr<Data_Skill> Clone() const;
  void SetPattern(bool on) { IsPattern = on; }
  // The trigger number of a hero skill from its property, launch type and gimmick.
  void SetTriggerIndex();
  // The status effect row the skill applies; none for "0", empty or a key without a row.
  RecordPtr<MSP_StatusEffect> GetStatusEffect() const;

  // A skill that carries only an icon and up to two stat changes (a slowing floor tile).
  static std::shared_ptr<Data_Skill> GetTempSkillData(const std::string& icon,
                                                      const std::vector<std::string>& statTypes,
                                                      const std::vector<float>& statValues);
};

struct Data_HeroSkill : Data_Skill {
  int32_t maxLv = 0;
  int32_t useHeroLV = 0;  // the hero level from which the skill is available
  float LVUpUseGold_Var0 = 0;
  float LVUpUseGold_Var1 = 0;
  float LVUpUseGold_Var2 = 0;
  float LVUpUseGold_Var3 = 0;

  Data_HeroSkill() = default;
  explicit Data_HeroSkill(const MSP_Hero_Skill& row);
  // From any skill: the cast-relevant fields (not the reaction lists, the battle-royal factors,
  // the attack range, the pattern flag or the level costs).
  explicit Data_HeroSkill(const Data_Skill& skill);
  Data_HeroSkill(const Data_HeroSkill&) = default;
  Data_HeroSkill& operator=(const Data_HeroSkill&) = default;

  // The hero forms: the saved level "HeroSkillLevel_{index}" (1 without a store or a saved
  // value), and with the status's level bonuses, truncated toward zero.
  int32_t level(UserSecureDataManager* userData) const;
  int32_t finalLevel(const MSP_Status* status, UserSecureDataManager* userData) const;

  std::shared_ptr<Data_Skill> Clone() const override;
};

struct Data_MonsterSkill : Data_Skill {
  Data_MonsterSkill() = default;
  explicit Data_MonsterSkill(const MSP_Monster_Skill& row);
  // From any skill: as the hero copy, but with the warning effect and the pattern flag and
  // without the auto-turn, the three forces, the moving cool time and the element.
  explicit Data_MonsterSkill(const Data_Skill& skill);
  Data_MonsterSkill(const Data_MonsterSkill&) = default;
  Data_MonsterSkill& operator=(const Data_MonsterSkill&) = default;

  std::shared_ptr<Data_Skill> Clone() const override;
};

// The skill row keys a hero has at its level, one per slot; none where no skill qualifies.
struct Data_CurrentHeroSkill {
  std::optional<std::string> ActiveSkill;
  std::optional<std::string> PassiveSkill1;
  std::optional<std::string> PassiveSkill2;
  std::optional<std::string> PassiveSkill3;
};

// Hero job constants.
struct Data_HeroJob {
  // The skill size factor every hero receives at initialisation.
  static constexpr float sizeOfSkill = 1;
};

}  // namespace halvane
