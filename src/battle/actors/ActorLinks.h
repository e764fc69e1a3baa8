#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

// What the combat actors ask of the subsystems built above them: the running stage (damage
// rolls, safe zone, test mode, pause), the aggro records of the monsters, the actor
// presentation (damage and heal texts, HP bars, hit reactions, effects from the shared pool)
// and the automated play-test runner. Each later subsystem registers its implementation in
// the slot; an empty slot answers the neutral value (no stage: nothing rolled, no texts).
namespace halvane {

class AIActor;

// A damage roll: the hit type the stage decided (Miss, Critical or another) and its damage.
using RolledDamage = std::pair<GameDefine::HitType, float>;
// The hit types of a mixed attack with their weights, in the attack's order.
using HitTypeWeights = base::OrderedMap<GameDefine::HitType, float>;

class ActorStageLink {
 public:
  virtual ~ActorStageLink() = default;
  virtual RolledDamage GetDamage(GameDefine::HitType hitType, int skill, AIActor* from, AIActor* target,
                                 float rate) = 0;
  virtual RolledDamage GetSkillDamage(GameDefine::HitType hitType, int skill, AIActor* from, AIActor* target,
                                      float rate) = 0;
  // The stage runs in a real-time room (heals and hits travel through it).
  virtual bool CheckNeedPhoton() const = 0;
  virtual bool CheckSafeZone() const = 0;
  virtual bool IsTest() const = 0;
  virtual bool TestInvincible() const = 0;
  virtual bool CheckPause() const = 0;
  virtual bool CheckPlayer(const AIActor* actor) const = 0;
  virtual std::string GetInteractionKey(const AIActor* actor) = 0;
  // Moves the object and its children to a layer.
  virtual void SetLayerRecursively(engine::Transform* object, int layer) = 0;

  // ---- mixed rolls and the stage log ----
  // The roll of an attack mixing several hit types (no rate).
  virtual RolledDamage GetMixedDamage(GameDefine::HitType mainHitType, const HitTypeWeights& hitTypes,
                                      int skill, AIActor* from, AIActor* target) = 0;
  // The stage's diagnostic log, written only while its switch is on.
  virtual bool IsLogInGame() const = 0;
  virtual void InGameLog(const std::string& text) = 0;
  // This client is the room's master client.
  virtual bool IsMasterClient() const = 0;
  // The player camera's shake for a critical hit of the player's own heroes.
  virtual void ShakePlayerCamera_Critical() = 0;
};

class ActorAggroLink {
 public:
  virtual ~ActorAggroLink() = default;
  virtual void AddAggroData(AIActor* attacker, AIActor* victim, float damage) = 0;

  // ---- attacker queries ----
  struct Record {
    engine::Ref<AIActor> attacker;
    float totalDamage = 0;
  };
  // The records naming the victim, in record order.
  virtual std::vector<Record> GetAggroDataVictim(const AIActor* victim) const = 0;
  // The victim's first attacker record (the earliest valid one); none without records.
  virtual std::optional<Record> GetAggroDataFirstAttacker(const AIActor* victim) const = 0;
  // Every record in which the actor attacked or was attacked goes (the actor leaves the stage).
  virtual void RemoveAggroData(const AIActor* /*actor*/) {}
};

// A floating text once spawned; the actor writes the shown number into it.
class ActorTextLink {
 public:
  virtual ~ActorTextLink() = default;
  virtual void SetText(const std::string& text) = 0;
};

class ActorPresentationLink {
 public:
  virtual ~ActorPresentationLink() = default;
  // The graphics option switches damage texts off.
  virtual bool CantShowHitText() const = 0;
  // Null when no text could be spawned.
  virtual ActorTextLink* Spawn_HitText2D(AIActor* target, GameDefine::HitType hitType) = 0;
  virtual ActorTextLink* Spawn_HealText2D(AIActor* target) = 0;
  // The model's hit reaction.
  virtual void SetParameters_Hit(AIActor* actor) = 0;
  // The actor's HP bar: whether it exists and is shown, and its gauge.
  virtual bool HasActiveHPSlider(const AIActor* actor) const = 0;
  virtual void UpdateGauge(AIActor* actor, float hp, float maxHp) = 0;
  // An effect from the shared pool, and its return.
  virtual engine::Transform* SpawnEffect(const std::string& name) = 0;
  virtual void DespawnEffect(engine::Transform* effect) = 0;
  // The mark manager gives the actor back its permissions and removes its warning mark.
  virtual void DesposeTimer(AIActor* actor, bool resetCoolTime) = 0;
};

class ActorAutoTestLink {
 public:
  virtual ~ActorAutoTestLink() = default;
  virtual bool TestModeOnOff() const = 0;
  virtual float damageReduced() const = 0;
};

// The registered implementations; none until the stage, aggro, presentation and test
// subsystems register themselves.
struct ActorLinks {
  static inline ActorStageLink* stage = nullptr;
  static inline ActorAggroLink* aggro = nullptr;
  static inline ActorPresentationLink* presentation = nullptr;
  static inline ActorAutoTestLink* autoTest = nullptr;
};

// ---- status effects, timed stat changes and heals over time ----
// What an actor's buffs ask of the running stage, the HUD, the actor's model, the effect pool
// and the skill caster. With no link registered: no stage, no HUD, no effects, and nothing of
// the caster to clear.
class ActorBuffLink {
 public:
  // Points of the actor's model that a status effect's model effect hangs on.
  enum class ModelPoint { Wing, WeaponPos, RotationPos };

  virtual ~ActorBuffLink() = default;
  // The running stage exists, and its type.
  virtual bool HasStage() const = 0;
  virtual GameDefine::StageType CurrentStageType() const = 0;
  // Cached damage pairs with the actor are rebuilt before their next use.
  virtual void AddInteractionUpdate(AIActor* actor) = 0;

  // The in-game HUD exists; a screen effect on it; its row of duration icons redrawn from the
  // controlled hero's duration items.
  virtual bool HasHud() const = 0;
  virtual void SpawnScreenEffect(const std::string& name) = 0;
  virtual void RefreshDurationIcons(AIActor* actor) = 0;

  // The actor's model: whether it has one, a named point of it (null when it lacks it), the
  // centre of the body collider's bounds (none without model or collider) and the anchor of
  // heal effects (the actor's own transform when it has none).
  virtual bool HasModel(const AIActor* actor) const = 0;
  virtual engine::Transform* GetModelPoint(AIActor* actor, ModelPoint point) = 0;
  virtual std::optional<base::Vector3> BodyCenter(const AIActor* actor) const = 0;
  virtual engine::Transform* EffectAnchor(AIActor* actor) = 0;

  // The graphics switch hides skill effects.
  virtual bool CantShowSkillEffect() const = 0;
  // The shared pool: a shown instance under parent (the pool's root when null), local pose
  // reset; null when there is no such effect.
  virtual engine::Transform* SpawnPooled(const std::string& name, engine::Transform* parent) = 0;
  virtual bool IsSpawned(const engine::Transform* effect) const = 0;
  virtual void DespawnPooled(engine::Transform* effect) = 0;
  // A heal effect at a world position under parent; null when hidden or missing. A spawned one
  // can be given the component that returns it to the pool when it has played.
  virtual engine::Transform* SpawnHealEffect(const std::string& name, engine::Transform* parent,
                                             const base::Vector3& position, float scale) = 0;
  virtual void AddSelfDespawn(engine::Transform* effect) = 0;

  // The actor's skill caster forgets the potions it has applied.
  virtual void RemoveAllAppliedPotions(AIActor* actor) = 0;
};

struct ActorBuffLinks {
  static inline ActorBuffLink* buff = nullptr;
};

}  // namespace halvane
