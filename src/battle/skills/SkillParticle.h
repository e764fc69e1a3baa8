#pragma once

// Skill hit volumes: a pooled object with trigger colliders, a particle effect and a
// SkillParticle. Armed with its owner and skill, a volume places itself, records the actors
// inside each of its colliders and hits, supports or ticks them at an animation event, on
// contact or periodically; a volume that hits every enemy also reacts to projectiles. It goes
// back to the pool once its particles have finished.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class Animator;
class Collider;
class Collider2D;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class SkillCollider;
class SkillParticleHit;
class SkillProjectileLink;

class SkillParticle : public engine::Component, public ActorSkillParticle {
 public:
  using HitType = GameDefine::HitType;

  // One actor registered for period ticks, with its pending tick timer (empty when none).
  struct TickEntry {
    engine::Ref<AIActor> actor;
    const AIActor* key = nullptr;
    engine::Subscription timer;
  };

  engine::Ref<engine::ParticleSystem> particleSystem;
  engine::Ref<AIActor> owner;
  engine::Ref<engine::Transform> firePos;
  HitType hitType = HitType::Range;
  std::shared_ptr<const Data_Skill> DataSkill;
  // The trigger relays; a relay's index is its place here.
  std::vector<engine::Ref<SkillCollider>> colliders;
  GameDefine::SkillHitType skillHitType = GameDefine::SkillHitType::AllCollider;
  GameDefine::SkillHitTiming skillHitTiming = GameDefine::SkillHitTiming::AnimationEvent;
  bool IsRotateToVertical = false;
  bool duplicateHit = false;
  std::vector<TickEntry> currentHitTime;
  float hitTick = 0.5f;
  bool hitTickActive = false;
  bool HitUntilDuration = false;
  float HitDuration = 0.5f;
  // Monotonic seconds of the last arming; lowest until armed.
  double InitTime = std::numeric_limits<double>::lowest();
  int32_t reactionCount = 0;
  float respawnTime = 0;
  engine::Subscription respawnTimer;
  std::vector<int32_t> reactionSkillAttackType;  // kept for the templates; the skill's list is used
  // Replaces the skill's status effect; "-1": none.
  std::string overrideStatusEffectID;
  // Per relay, the actors inside it now.
  std::vector<std::vector<engine::Ref<AIActor>>> hitActors;
  // Every actor hit since the volume was enabled, once per hit.
  std::vector<engine::Ref<AIActor>> beHitActors;
  engine::Subscription despawnTimer;
  bool unscaledRegister = false;
  std::vector<engine::Ref<engine::ParticleSystem>> skillParticles;
  std::vector<engine::Ref<engine::Animator>> skillAnimators;

  HitType getHitType() const { return hitType; }
  const std::shared_ptr<const Data_Skill>& GetDataSkill() const { return DataSkill; }
  bool autoHit() const { return skillHitTiming != GameDefine::SkillHitTiming::AnimationEvent; }

  // ---- arming; each answers the action a clip event calls with its int parameter ----
  // A hero skill also resets the reaction count and starts the owner's auto-turn when the
  // skill asks for it; monster and plain skills do neither.
  SkillHitAction Init_HitTo(AIActor* owner, std::shared_ptr<const Data_Skill> skill);
  // Period ticks with duplicate hits, the tick period from gimmick value 4.
  SkillHitAction Init_AttackTrigger(AIActor* owner, std::shared_ptr<const Data_Skill> skill);

  // ---- placement ----
  void Init_Object(AIActor* owner);
  void Init_Rotate(float x, float y, float z);
  void SetRotateToVertical(float x, float y, float z);

  // ---- contacts, in relay order ----
  virtual void EventTriggerEnter(engine::Collider* other, int32_t index);
  virtual void EventTriggerExit(engine::Collider* other, int32_t index);
  virtual void TriggerHit(AIActor* actor);
  virtual void TriggerHitFinish(AIActor* actor);
  virtual void TriggerAttack(int32_t flag);
  virtual void Hit(AIActor* target);
  virtual void ResetTimers();

  void HitTo(int32_t index);
  void SupportTarget(AIActor* target);
  void StartSupport(const Data_HeroSkill& skill, AIActor* target);
  void StartSupport(const Data_Skill& skill, AIActor* target);
  void AppendBuffToTarget(AIActor* target);
  engine::Transform* SpawnHitEffect(const std::string& effectName, AIActor* target,
                                    const base::Vector3& position);
  void AddHitActors(AIActor* actor, int32_t index);
  void RemoveHitActors(AIActor* actor, int32_t index);
  bool CanReactionCount() const;
  void AddReactionCount() { ++reactionCount; }
  void StartRespawnTimer();
  void StartDespawnTimer();
  void DespawnSelf();
  void SetParticleUnscaled(bool on) override;
  std::optional<std::string> SkillKey() const override;
  void Init_Collider();
  void CheckWarningBox(AIActor* owner, const std::string& key);
  engine::Subscription StartHitTimer(float seconds, std::function<bool()> condition,
                                     std::function<void()> action);
  // The volume has been armed for longer than HitDuration, when it stops then.
  bool IsExpired() const;
  // Debug: the recorded actors into the in-game log.
  void Test_HitActors() const;

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Arming steps 1 to 4 shared by every form.
  void ArmCommon(AIActor* owner, std::shared_ptr<const Data_Skill> skill, GameDefine::SkillHitTiming timing,
                 bool place);
  void RegisterWithOwner();
  // The actor bound to the collider's model (through the pool's model cache for enemies).
  static AIActor* ModelActorOf(engine::Collider* collider, bool useCache);
  void ProjectileReaction(engine::Collider* other, bool needOwner);
  void ApplyTick(AIActor* actor);
  void SetStartHitTimer(AIActor* actor);
  TickEntry* FindTick(const AIActor* actor);
  void HitOrSupport(AIActor* actor);
  // The object layer and sorting order of everything below the volume.
  void SetLayers();
  void Unregister();
};

// A hit volume of buff objects, projectiles and landing movements: armed without a placement
// step, with its own contact filter and hit.
class SkillParticleHit : public SkillParticle {
 public:
  // Put under the hit-effect root at position; the override replaces the skill's status effect.
  SkillHitAction InitWithoutAnimation(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                      const base::Vector3& position, GameDefine::SkillHitTiming timing,
                                      const std::string& statusEffectID);
  // Orbiting and loop buff objects: no placement, no owner registration, no despawn watch.
  void InitLoopSkill(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                     GameDefine::SkillHitTiming timing);
  void Init_Rotation(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                     GameDefine::SkillHitTiming timing);

  void EventTriggerEnter(engine::Collider* other, int32_t index) override;
  void EventTriggerExit(engine::Collider* other, int32_t index) override;
  void EventTriggerEnter2D(engine::Collider2D* other, int32_t index);
  void EventTriggerExit2D(engine::Collider2D* other, int32_t index);
  void Hit(AIActor* target) override;

 private:
  void ArmLoop(AIActor* owner, std::shared_ptr<const Data_Skill> skill, GameDefine::SkillHitTiming timing);
};

// The relay on each trigger collider of a volume or of a skill projectile: forwards the
// engine's contacts with its index.
class SkillCollider : public engine::Component {
 public:
  engine::Ref<SkillParticle> skillParticle;
  engine::Ref<SkillParticleHit> skillParticleHit;
  engine::Ref<SkillProjectileLink> skillProjectile;
  int32_t index = 0;

  void Init(SkillParticle* volume, int32_t index);
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // The relay's own collider (the first on its object).
  engine::Collider* OwnCollider() const;
  // Debug: replaces the relay's 2D collider with a 3D trigger box of its size.
  void Test_SetCollider();
};

}  // namespace halvane
