/*
 * Caches damage ranges, critical chance and hit rate for an attacker, defender and optional skill,
 * so they are not recomputed for each hit. A lookup builds a text key, and reuses the stored
 * record unless either actor has been marked as changed since. Marking an actor stores a new value
 * of a growing counter, and a record carries the counter value at which it was computed. Callers
 * then draw random damage from the record's ranges.
 */
#include "battle/skills/StatusInteractionData.h"

#include "battle/actors/AIActor.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsRandom.h"

namespace halvane {

namespace {

// Linear interpolation by a fresh random number: a draw of 0.25 between 40 and 60 gives 45.
// Repeated calls on one record therefore give different damage while its range stays the same.
float Draw(float min, float max) {
  return min + static_cast<float>(GameUtils::SysRand().NextDouble()) * (max - min);
}

}  // namespace

StatusInteractionData::StatusInteractionData(const MSP_Status& attacker, const MSP_Status& defender,
                                             uint64_t stamp) {
  Update(attacker, defender, stamp);
}

// The true argument asks the calculators for the lower bound and false for the upper one. All
// values are replaced together with the stamp, so a record never mixes numbers from two updates.
void StatusInteractionData::Update(const MSP_Status& A, const MSP_Status& D, uint64_t stamp) {
  meleeDamageMin = CoreStats::GetBT_DamageNormalMelee_MinMax(A, D, true, 0);
  meleeDamageMax = CoreStats::GetBT_DamageNormalMelee_MinMax(A, D, false, 0);
  rangeDamageMin = CoreStats::GetBT_DamageNormalRange_MinMax(A, D, true, 0);
  rangeDamageMax = CoreStats::GetBT_DamageNormalRange_MinMax(A, D, false, 0);
  magicDamageMin = CoreStats::GetBT_DamageNormalMagic_MinMax(A, D, true, 0);
  magicDamageMax = CoreStats::GetBT_DamageNormalMagic_MinMax(A, D, false, 0);
  critDamageMin = CoreStats::GetBT_DamageCritical_MinMax(A, D, true, 0);
  critDamageMax = CoreStats::GetBT_DamageCritical_MinMax(A, D, false, 0);
  meleeSkillDamageMin = CoreStats::GetBT_DamageSkillMelee_MinMax(A, D, true, 0);
  meleeSkillDamageMax = CoreStats::GetBT_DamageSkillMelee_MinMax(A, D, false, 0);
  rangeSkillDamageMin = CoreStats::GetBT_DamageSkillRange_MinMax(A, D, true, 0);
  rangeSkillDamageMax = CoreStats::GetBT_DamageSkillRange_MinMax(A, D, false, 0);
  magicSkillDamageMin = CoreStats::GetBT_DamageSkillMagic_MinMax(A, D, true, 0);
  magicSkillDamageMax = CoreStats::GetBT_DamageSkillMagic_MinMax(A, D, false, 0);
  CriticalChance = A.GetStatus_Type_CriticalChance(0);
  HitRate = CoreStats::GetHitRatePercentage(A, D);
  UpdateTime = stamp;
}

float StatusInteractionData::MeleeDamage() const { return Draw(meleeDamageMin, meleeDamageMax); }
float StatusInteractionData::RangeDamage() const { return Draw(rangeDamageMin, rangeDamageMax); }
float StatusInteractionData::MagicDamage() const { return Draw(magicDamageMin, magicDamageMax); }
float StatusInteractionData::MeleeSkillDamage() const {
  return Draw(meleeSkillDamageMin, meleeSkillDamageMax);
}
float StatusInteractionData::RangeSkillDamage() const {
  return Draw(rangeSkillDamageMin, rangeSkillDamageMax);
}
float StatusInteractionData::MagicSkillDamage() const {
  return Draw(magicSkillDamageMin, magicSkillDamageMax);
}
float StatusInteractionData::CriticalDamage() const { return Draw(critDamageMin, critDamageMax); }

float StatusInteractionData::GetTypeDamage(GameDefine::HitType hitType) const {
  using HitType = GameDefine::HitType;
  switch (hitType) {
    case HitType::Melee:
      return MeleeDamage();
    case HitType::Range:
      return RangeDamage();
    case HitType::Magic:
      return MagicDamage();
    case HitType::SkillMelee:
      return MeleeSkillDamage();
    case HitType::SkillRange:
      return RangeSkillDamage();
    case HitType::SkillMagic:
      return MagicSkillDamage();
    case HitType::Critical:
      return CriticalDamage();
    // Hit types without a range of their own are drawn from the normal range damage.
    default:
      return RangeDamage();
  }
}

float StatusInteractionData::GetTypeChance(GameDefine::HitType hitType) const {
  // Only a critical hit has a chance here; 0 for the other types means no chance is recorded, not
  // that they cannot hit.
  return hitType == GameDefine::HitType::Critical ? CriticalChance : 0;
}

// ---- the cache ----------------------------------------------------------------------------------

std::string StatusInteractionCache::ActorKey(AIActor* actor) {
  // The instance ID separates actors that share an interaction key, so two monsters of the same
  // kind get separate records.
  return actor->InteractionKey() + "#" + std::to_string(actor->GetInstanceID());
}

std::shared_ptr<StatusInteractionData> StatusInteractionCache::GetInteraction(AIActor* attacker,
                                                                              AIActor* defender,
                                                                              const Data_Skill* skill) {
  if (!attacker || !defender) return nullptr;
  const std::string attackerKey = ActorKey(attacker);
  const std::string defenderKey = ActorKey(defender);
  // The order matters: A attacking B and B attacking A are different records. A skill key is
  // appended, so each skill has its own record beside the plain attack.
  std::string pairKey = attackerKey + "&" + defenderKey;
  if (skill) pairKey += "&" + skill->key;

  std::shared_ptr<StatusInteractionData> record;
  if (const auto it = StatusInteractionDatas.find(pairKey); it != StatusInteractionDatas.end())
    record = it->second;
  if (record) {
    // An actor that was never marked has no stamp and counts as unchanged. For example, a record
    // computed at counter 5 is checked against stamp 6 once its defender is marked.
    const auto changed = [&](const std::string& key) {
      const auto it = InteractionDataUpdateDic.find(key);
      return it != InteractionDataUpdateDic.end() && record->CheckUpdate(it->second);
    };
    if (!changed(attackerKey) && !changed(defenderKey)) return record;
  }
  CalculatedStatus& from = attacker->status();
  if (skill) {
    const int32_t level = skill->finalLevel(&from);
    // The skill's attack values are written into the attacker's own status and must be there
    // before the record is computed from it. They stay set afterwards; a call without a skill does
    // not touch them.
    from.SetSkillATK(skill->skillATK(level));
    from.SetSkillATK_Rate(skill->skillATK_Rate(from, level));
  }
  if (record) {
    // The record is refreshed in place, so holders of the shared pointer see the new numbers too.
    record->Update(from, defender->status(), counter_);
  } else {
    record = std::make_shared<StatusInteractionData>(from, defender->status(), counter_);
    StatusInteractionDatas[pairKey] = record;
  }
  return record;
}

std::shared_ptr<StatusInteractionData> StatusInteractionCache::GetInteraction(AIActor* attacker,
                                                                              AIActor* defender) {
  return GetInteraction(attacker, defender, nullptr);
}

void StatusInteractionCache::AddInteractionUpdate(AIActor* actor) {
  // The counter is raised before it is stored, so a new mark is higher than the stamp of any
  // record computed earlier.
  if (actor) InteractionDataUpdateDic[ActorKey(actor)] = ++counter_;
}

// The player's stamp is saved before the clear and put back with its old value, so this does not
// count as a new change. The counter and the cached records are left alone; with a null player all
// stamps go.
void StatusInteractionCache::ClearInteractionUpdate_ExceptCurrentPlayer(AIActor* player) {
  std::optional<uint64_t> kept;
  std::string key;
  if (player) {
    key = ActorKey(player);
    if (const auto it = InteractionDataUpdateDic.find(key); it != InteractionDataUpdateDic.end())
      kept = it->second;
  }
  InteractionDataUpdateDic.clear();
  if (kept) InteractionDataUpdateDic[key] = *kept;
}

}  // namespace halvane
