#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "common/GameDefine.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

class AIActor;
struct Data_Skill;

// The damage figures of one attacker-defender pair (and skill), worked out once from both
// statuses and read by every hit of the pair until either side's status changes. Each read of
// a damage property is a fresh uniform draw between its bounds on the shared generator.
//
// Freshness is a change counter, not a clock reading: `UpdateTime` holds the counter value the
// record was computed at, and a change stamped afterwards always has a larger value, even
// within the same clock tick.
class StatusInteractionData {
 public:
  float critDamageMax = 0, critDamageMin = 0;
  float CriticalChance = 0;
  float HitRate = 0;
  float magicDamageMax = 0, magicDamageMin = 0;
  float magicSkillDamageMax = 0, magicSkillDamageMin = 0;
  float meleeDamageMax = 0, meleeDamageMin = 0;
  float meleeSkillDamageMax = 0, meleeSkillDamageMin = 0;
  float rangeDamageMax = 0, rangeDamageMin = 0;
  float rangeSkillDamageMax = 0, rangeSkillDamageMin = 0;
  uint64_t UpdateTime = 0;

  StatusInteractionData(const MSP_Status& attacker, const MSP_Status& defender, uint64_t stamp);
  void Update(const MSP_Status& attacker, const MSP_Status& defender, uint64_t stamp);

  float MeleeDamage() const;
  float RangeDamage() const;
  float MagicDamage() const;
  float MeleeSkillDamage() const;
  float RangeSkillDamage() const;
  float MagicSkillDamage() const;
  float CriticalDamage() const;
  // By hit type; any type without bounds of its own (Miss, True, ...) draws the ranged bounds.
  float GetTypeDamage(GameDefine::HitType hitType) const;
  // The critical chance for Critical, 0 for any other type.
  float GetTypeChance(GameDefine::HitType hitType) const;
  // Something changed after the record was computed: an equal stamp is not newer.
  bool CheckUpdate(uint64_t stamp) const { return UpdateTime < stamp; }
};

// The stage's cache of pair records. Actors are keyed by identity (their interaction key and
// their object), so two monsters of one kind and level keep records of their own and a buff on
// one never lends its figures to the other. The stage root owns one and clears it between
// stages; an actor's buff changes reach it through AddInteractionUpdate.
class StatusInteractionCache {
 public:
  // Pair key -> record.
  base::OrderedMap<std::string, std::shared_ptr<StatusInteractionData>> StatusInteractionDatas;
  // Actor key -> change counter of its last status change.
  base::OrderedMap<std::string, uint64_t> InteractionDataUpdateDic;

  // The pair's record for a skill hit: made when missing, recomputed when either side changed
  // since, each time after loading the skill's attack values (level 1) into the attacker's
  // status. Without a skill it is the plain pair's. None without both actors.
  std::shared_ptr<StatusInteractionData> GetInteraction(AIActor* attacker, AIActor* defender,
                                                        const Data_Skill* skill);
  std::shared_ptr<StatusInteractionData> GetInteraction(AIActor* attacker, AIActor* defender);
  // The actor's status changed: its pairs are recomputed before their next use.
  void AddInteractionUpdate(AIActor* actor);
  void ClearInteraction() { StatusInteractionDatas.clear(); }
  void ClearInteractionUpdate() { InteractionDataUpdateDic.clear(); }
  // Keeps only the controlled hero's change (a stage start).
  void ClearInteractionUpdate_ExceptCurrentPlayer(AIActor* player);

  // The key of an actor in both maps.
  static std::string ActorKey(AIActor* actor);

 private:
  uint64_t counter_ = 0;
};

}  // namespace halvane
