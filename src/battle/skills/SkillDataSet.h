#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

class AIActor;

// Several skills an AI caster chooses as a whole. Its own skill fields summarise its first
// member; its index is its 1-based position among the actor's patterns.
struct Data_SkillPattern : Data_Skill {
  GameDefine::AiActorType ActorType = GameDefine::AiActorType::None;
  // Negative priorities are never chosen.
  int32_t SkillPriority = 0;
  GameDefine::SkillStartType SkillStartType = GameDefine::SkillStartType::CoolTime;
  // HPRatio: [lowest ratio, highest ratio], both inclusive.
  std::vector<float> Variable;
  std::vector<std::shared_ptr<Data_Skill>> SkillDatas;
  std::vector<float> SkillStartDelay;
  std::vector<int32_t> SkillTrigger;
  std::vector<float> SkillStartChance;

  Data_SkillPattern() = default;
  // A hero-side pattern of one skill (a hero's rush attack): delay 0, trigger 300, chance 1.
  Data_SkillPattern(GameDefine::AiActorType actorType, const Data_Skill& skill, int32_t index);

  // A pattern from one object of a monster row's pattern JSON. None, with an error line, when
  // the object is malformed (a member missing or of the wrong kind, fewer SkillTrigger than
  // SkillID entries, an HPRatio pattern with fewer than two Variable values) or names a skill
  // the table lacks: nothing partial is built.
  static std::shared_ptr<Data_SkillPattern> FromJson(GameDefine::AiActorType actorType, std::string_view json,
                                                     int32_t index);

  // The first member's cool time; 0 without members.
  float GetPatternCoolTime() const;

  std::shared_ptr<Data_Skill> Clone() const override;
};

// A monster's normal attack key and its patterns, from its monster row.
struct MonsterSkillDataSet {
  std::string normalAttack;
  std::vector<std::shared_ptr<Data_SkillPattern>> SkillPatterns;

  MonsterSkillDataSet() = default;
  // Skill_JSON "0" or empty: no patterns. JSON that does not read as an array gives no
  // patterns, logged; a malformed or unknown pattern is left out, logged, and the later ones
  // keep their positions (index = JSON position + 1).
  explicit MonsterSkillDataSet(const MSP_Monster& row);
};

// Skill records from the balance store (the store the hub set; none gives no records) and the
// two questions every hit asks: its hit type and the target class of an actor.
class SkillDataSet {
 public:
  // None, with an error line, for a key the table lacks.
  static std::shared_ptr<Data_HeroSkill> GetHeroSkill(const std::string& key);
  // Every hero skill that is neither a normal attack nor an ability, in row order.
  static std::vector<std::shared_ptr<Data_HeroSkill>> GetHeroSkillList();
  static std::vector<std::shared_ptr<Data_HeroSkill>> GetHeroSkillList(
      GameDefine::SkillProperty skillProperty);
  // Hero rows first, then monster rows; unknown keys are skipped.
  static std::vector<std::shared_ptr<Data_Skill>> GetSkillList(const std::vector<std::string>& keys);
  // The normal attack (when its row exists), then the patterns themselves.
  static std::vector<std::shared_ptr<Data_Skill>> GetMonsterSkillList(const MonsterSkillDataSet& monsterData);
  static GameDefine::HitType GetHitType(GameDefine::SkillProperty skillProperty,
                                        GameDefine::SkillAttackType skillAttackType);
  static RecordPtr<MSP_Hero_Skill> GetZFHeroSkillByIndex(int32_t index);
  static std::vector<GameDefine::SkillTargetType> GetTargetTypes(const std::vector<int32_t>* targetTypes);
  // The class under which `to` is a target of `from`; None when it is none. An absent list or
  // actor gives AllEnemies.
  static GameDefine::SkillTargetType GetTargetType(
      const std::vector<GameDefine::SkillTargetType>* targetTypes, const AIActor* from, const AIActor* to);
};

}  // namespace halvane
