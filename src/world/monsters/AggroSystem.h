#pragma once

#include <optional>
#include <vector>

#include "battle/actors/ActorLinks.h"
#include "engine/Component.h"
#include "engine/Object.h"

// Who attacked whom during a stage: one record per ordered (attacker, victim) pair with the
// damage summed over its hits and the time of its first hit. The actors record every hit and
// miss they take, monsters read the records to turn aggressive and every actor's records go
// when it despawns. The store is one process-wide list with no owner object.
namespace halvane {

class AIActor;

struct AggroData {
  engine::Ref<AIActor> attacker;
  engine::Ref<AIActor> victim;
  float totalDamage = 0;
  // Seconds of the device's monotonic clock at the pair's first record: setting the device
  // clock back during a stage must not reorder who attacked first.
  double firstTime = 0;

  AggroData() = default;
  AggroData(AIActor* attacker, AIActor* victim, float damage, double time);

  bool CheckAggroData(const AIActor* attacker, const AIActor* victim) const;
  bool CheckAggroDataVictim(const AIActor* victim) const;
  bool CheckAggroDataAttacker(const AIActor* attacker) const;
  void AddDamage(float damage) { totalDamage += damage; }
  // The first record came at or before the time.
  bool HasFasterTime(double time) const { return firstTime <= time; }
  // Attacker and victim are both still in play.
  bool IsValid() const;
};

class AggroSystem {
 public:
  // The clock the records are stamped with (monotonic seconds).
  static double Now();

  static std::vector<AggroData>& AggroDatas();

  static void ClearAggroData();
  // Adds the damage to the pair's record, or starts the pair's record; nothing without an
  // attacker or victim.
  static void AddAggroData(AIActor* attacker, AIActor* victim, float damage);
  static void AddAggroData(const AggroData& data);
  static bool CheckAggroData(const AIActor* attacker, const AIActor* victim);
  static AggroData* GetAggroData(const AIActor* attacker, const AIActor* victim);
  // Every record in which the actor attacked or was attacked.
  static void RemoveAggroData(const AIActor* actor);
  static std::vector<AggroData> GetAggroDataVictim(const AIActor* victim);
  static std::vector<AggroData> GetAggroDataAttacker(const AIActor* attacker);
  // The victim's valid record with the earliest first time (a later record wins a tie); the
  // victim's first record when none is valid; none without records.
  static std::optional<AggroData> GetAggroDataFirstAttacker(const AIActor* victim);
  static float GetDamageFromAggroData(const AIActor* attacker, const AIActor* victim);

  // The actors' view of the store, which the in-game root registers in ActorLinks::aggro.
  static ActorAggroLink& Link();
};

// The scene component the in-game template carries for the records; the store itself is
// static and needs no behaviour here.
class AggroManager : public engine::Component {};

}  // namespace halvane
