// The damage of every hit in a stage: the struck actor asks the root, which rolls from the pair
// cache's record of attacker, defender and skill. Hits name their skill by its index; the record
// is found among the attacker's own skills.
#include <exception>
#include <string>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/AIObject.h"
#include "battle/heroes/Player.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "platform/CrashReporter.h"
#include "world/monsters/Monster.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using HitType = GameDefine::HitType;
using ActorKind = GameDefine::AiActorType;

// Joins prefab name and level, so a prefab "Totem" at level 3 gives "Totem_3" and the same prefab
// at another level gets a key of its own.
std::string AIObjectKey(const AIObject& object) {
  return object.prefabName + "_" + std::to_string(object.level);
}

// Flag and class must agree before a hero or monster key is built: an actor flagged Hero that is
// not a Player falls through to the monster test, and one that matches nothing gets an empty key.
std::string ComputeInteractionKey(const AIActor& actor) {
  if (const auto* object = dynamic_cast<const AIObject*>(&actor)) return AIObjectKey(*object);
  if (GameDefine::HasFlag(actor.actorType, ActorKind::Hero))
    if (dynamic_cast<const Player*>(&actor)) return "Player_" + std::to_string(actor.actorIndex);
  // A monster whose MonsterData is not set is keyed by its bare Key, without the level suffix.
  if (GameDefine::HasFlag(actor.actorType, ActorKind::Monster))
    if (const auto* monster = dynamic_cast<const Monster*>(&actor))
      return monster->MonsterData ? monster->Key + "_" + std::to_string(monster->MonsterData->level)
                                  : monster->Key;
  // A map object that is an AI object was answered by the first test.
  return {};
}

// The record of the hit: the pair-and-skill record, or the pair's own without a skill.
std::shared_ptr<StatusInteractionData> Record(InGame& root, AIActor* attacker, AIActor* defender,
                                              const Data_Skill* skill) {
  return skill ? root.GetInteraction(attacker, defender, skill) : root.GetInteraction(attacker, defender);
}

// The dealt and taken rates of the two sides.
float Scaled(AIActor& attacker, AIActor& defender, float damage) {
  return CoreStats::SetDamageReduce(attacker.status(), defender.status(), damage);
}

// A record that cannot be worked out (balance stats missing from the loaded tables) fails the
// one hit, logged, instead of the frame that struck it.
RolledDamage Unrolled(const std::exception& e) {
  GameUtils::LogException(e);
  return {HitType::Miss, 0.0f};
}

}  // namespace

// An empty string stands for "no key": it comes back for a null actor, for an actor of no known
// kind and after an exception, so callers can't tell these cases apart by the result.
std::string InGame::GetInteractionKey(const AIActor* actor) {
  if (!actor) return {};
  try {
    return ComputeInteractionKey(*actor);
  } catch (const std::exception& e) {
    // The object's name goes to the crash reporter before the exception is logged; an actor
    // without a game object is reported with an empty name.
    const engine::GameObject* object = actor->gameObject();
    platform::CrashReporter::Instance().SetCustomKey("InGameStatusInteraction GetInteractionKey",
                                                     object ? object->name() : std::string());
    GameUtils::LogException(e);
    return {};
  }
}

// Resolves a hit's index by the attacker's kind: an AI object's priority skill, then a monster's
// patterns and normal attack, then the hero rows. Null means that no skill of this attacker
// carries the index.
std::shared_ptr<const Data_Skill> InGame::FindHitSkill(AIActor* attacker, int32_t index) {
  if (!attacker) return nullptr;
  if (const auto* object = dynamic_cast<const AIObject*>(attacker)) {
    // An AI object answers for its priority skill alone; any other index ends here and doesn't
    // reach the monster or hero lookup.
    if (object->prioritySkill && object->prioritySkill->index == index) return object->prioritySkill;
    return nullptr;
  }
  IBalanceRows* rows = StageDataLinks::Instance().Balance();
  const auto* caster = dynamic_cast<const SkillController*>(attacker->skillController.Get());
  if (caster && caster->monsterData) {
    // Pattern members come before the normal attack, so if both carry the same index the pattern's
    // record is returned.
    for (const auto& pattern : caster->monsterData->SkillPatterns) {
      if (!pattern) continue;
      for (const auto& member : pattern->SkillDatas)
        if (member && member->index == index) return member;
    }
    const std::string& normalAttack = caster->monsterData->normalAttack;
    // Monster and hero records share hitSkills_, and the prefix keeps them apart: normal attack
    // "12" is stored as "M12", hero index 12 as "H12".
    const std::string key = "M" + normalAttack;
    auto it = hitSkills_.find(key);
    if (it == hitSkills_.end()) {
      std::shared_ptr<const Data_Skill> skill;
      if (rows) {
        const auto& table = rows->Rows<MSP_Monster_Skill>();
        if (const auto row = table.find(normalAttack); row != table.end() && row->second)
          skill = std::make_shared<Data_MonsterSkill>(*row->second);
      }
      it = hitSkills_.emplace(key, std::move(skill)).first;
    }
    // The entry is cached by the normal attack's name, not by the index asked for, so the index
    // still has to be compared on each call.
    return it->second && it->second->index == index ? it->second : nullptr;
  }
  if (!GameDefine::HasFlag(attacker->actorType, ActorKind::Hero)) return nullptr;
  // Hero skill rows are numbered uniquely: the index names the row.
  const std::string key = "H" + std::to_string(index);
  auto it = hitSkills_.find(key);
  if (it == hitSkills_.end()) {
    std::shared_ptr<const Data_Skill> skill;
    if (rows)
      for (const auto& [rowKey, row] : rows->Rows<MSP_Hero_Skill>())
        if (row && row->Index == index) {
          skill = std::make_shared<Data_HeroSkill>(*row);
          break;
        }
    // A failed search is stored as null too, so an unknown index doesn't walk the whole hero table
    // again on each hit.
    it = hitSkills_.emplace(key, std::move(skill)).first;
  }
  return it->second;
}

// Rolls hit first, then critical, so a miss never draws the critical roll. With type damage 100, a
// critical factor of 2 and rate 0.5, a critical hit passes 200 through the dealt and taken rates
// and halves what comes out.
RolledDamage InGame::GetDamage(HitType hitType, const Data_Skill* skill, AIActor* attacker, AIActor* defender,
                               float rate) {
  try {
    const auto record = Record(*this, attacker, defender, skill);
    if (!record) return {HitType::Miss, 0.0f};
    if (!GameUtils::RandomBoolFromPercent(record->HitRate)) return {HitType::Miss, 0.0f};
    float damage = record->GetTypeDamage(hitType);
    if (GameUtils::RandomBoolFromPercent(record->CriticalChance)) {
      // A critical replaces the caller's hit type in the result; the type damage was already read
      // with the original one.
      hitType = HitType::Critical;
      damage *= record->CriticalDamage();
    }
    return {hitType, Scaled(*attacker, *defender, damage) * rate};
  } catch (const std::exception& e) {
    return Unrolled(e);
  }
}

RolledDamage InGame::GetSkillDamage(HitType hitType, const Data_Skill* skill, AIActor* attacker,
                                    AIActor* defender, float rate) {
  return GetDamage(hitType, skill, attacker, defender, rate);
}

// Blends several hit types into one hit and ignores the main type. Weights of 0.5 on damages 100
// and 60 give 80, or 160 with a critical factor of 2, before the dealt and taken rates.
RolledDamage InGame::GetDamage(HitType /*mainHitType*/, const HitTypeWeights& hitTypes,
                               const Data_Skill* skill, AIActor* attacker, AIActor* defender) {
  try {
    const auto record = Record(*this, attacker, defender, skill);
    if (!record) return {HitType::Miss, 0.0f};
    // One critical roll and one hit roll cover the whole blend, so its parts can't miss or turn
    // critical separately. Both are drawn before the miss is decided.
    const bool critical = GameUtils::RandomBoolFromPercent(record->CriticalChance);
    const bool hit = GameUtils::RandomBoolFromPercent(record->HitRate);
    if (!hit) return {HitType::Miss, 0.0f};
    float total = 0;
    for (const auto& [type, weight] : hitTypes) {
      float value = record->GetTypeDamage(type);
      if (critical) value *= record->CriticalDamage();
      total += weight * value;
    }
    // With no hit types the total stays 0 and the result is Range, even when the critical roll
    // succeeded.
    const HitType result = critical && !hitTypes.empty() ? HitType::Critical : HitType::Range;
    return {result, Scaled(*attacker, *defender, total)};
  } catch (const std::exception& e) {
    return Unrolled(e);
  }
}

}  // namespace halvane
