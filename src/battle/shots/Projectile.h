#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "base/Quaternion.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Subscription.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace halvane {

class AIActor;
class Projectile;

// An actor a projectile is pulling, by the actor's instance id.
struct ProjectileActorInteraction {
  engine::Subscription routine;
  engine::Ref<AIActor> actor;
};
// The record's name where the firing patterns speak of it: the carry routine, then the actor.
using AiActorInteraction = ProjectileActorInteraction;

// An actor under tick hitting and the handle of its next tick (empty when none is armed).
struct ProjectileHitTimer {
  engine::Ref<AIActor> actor;
  engine::Subscription timer;
};

// The handler type of the move notification: one bool, moving or not.
using ProjectileAnimDeleaget = std::function<void(bool)>;

// Every pooled bullet and skill projectile. A firing pattern takes one from the pool, lets the
// kind's initialiser fill the owner's skill data and call Init, then Throw launches it: placed
// by the shot's appear type, handed to the flight kind of its flight card, and ended by its
// lifetime. Contacts relaunch it with JustThrow. Every flight operation is virtual, so a kind
// may replace one. Nothing is created per shot: Init resets every per-flight field. The hit
// volumes see it through their projectile link: they may end it, and a skill projectile's child
// relays forward their contacts to it.
class Projectile : public SkillProjectileLink {
 public:
  using Vector3 = base::Vector3;
  using ShotTypeRow = std::shared_ptr<const MSP_Shot_Type>;
  using ShotFlightRow = std::shared_ptr<const MSP_Shot_Flight>;
  using ShotBulletRow = std::shared_ptr<const MSP_Shot_Bullet>;

  ~Projectile() override;

  // ---- the record, with the values a new pool slot starts with ----
  engine::Ref<AIActor> owner;
  engine::Ref<engine::Transform> firePos;
  engine::Tween throwTween, guideTween, scaleTween;
  std::vector<engine::Subscription> despawnTimer;
  Vector3 initScale = Vector3::one();
  Vector3 finalScale = Vector3::one();
  float speed = 2;
  float speedAddRate = 2;
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> ModelPos;
  engine::Ref<engine::Transform> FX_Trail;
  std::vector<engine::Ref<engine::TrailRenderer>> trailList;
  std::vector<engine::Ref<engine::ParticleSystem>> particleList;
  float distance = 5;
  std::string overrideStatusEffectID;
  std::map<int32_t, engine::Ref<Projectile>> _projectileInteraction;
  std::map<int32_t, ProjectileActorInteraction> _aiactorInteraction;
  float MaxDurationScale = 0.1f;
  GameDefine::HitType hitType = GameDefine::HitType::Range;
  std::shared_ptr<const Data_Skill> DataSkill;
  std::shared_ptr<const Data_HeroSkill> DataHeroSkill;
  std::string hitFX;
  ShotTypeRow ShotType;
  ShotFlightRow ShotFlight;
  ShotBulletRow ShotBullet;
  engine::Subscription durationTimer;
  engine::Subscription ignoreTimer;
  int32_t ReactionCount_Obj = 0, ReactionCount_Ground = 0, ReactionCount_Actor = 0,
          ReactionCount_Projectile = 0;
  Vector3 currentStartPosition;
  Vector3 direction;
  Vector3 currentDirection;
  Vector3 targetPosition;
  bool IsActive = false;
  bool IsIgnore = false;
  std::function<void()> ActionAfterIgnore;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::Transform> shadowObj;
  engine::Ref<engine::SpriteRenderer> shadowSprite;
  float scaleValue = 0;
  float maxScale = 1;
  engine::Subscription _boomerangMover;
  bool _boomerangisTurnBack = false;
  bool _isDoneBoomerang = false;
  engine::Event<bool> animMoveDeleaget;
  base::DateTime GuideUpdateTime = base::DateTime::MinValue();
  base::DateTime GuideInitTime = base::DateTime::MinValue();
  int32_t GuideCount = 0;
  std::vector<engine::Ref<engine::GameObject>> currentReactColliders, allReactColliders,
      currentGroundReactColliders, allReactGroundColliders;
  std::vector<engine::Ref<AIActor>> currentReactActors, allReactActors;
  bool IsRespawn = false;
  bool hitTickActive = false;
  GameDefine::SkillHitTiming HitTiming = GameDefine::SkillHitTiming::Always;
  // Actors under tick hitting, by the actor's instance id, in the order they entered.
  base::OrderedMap<int32_t, ProjectileHitTimer> currentHitTime;
  float tx = 0, ty = 0, tz = 0;
  float gravity = 9.8f;
  float elapsed_time = 0;
  float max_height = 1;
  Vector3 start_pos, destPos;
  engine::Subscription arcMover;
  bool arcMoverStarted = false;  // an arc mover was ever started on this slot
  float timeToRatio = 1;
  float dat = 0;
  bool OnThrowArc = false;
  // The card speed times the rate another projectile imposes on a guided flight.
  float correctionSpeed = 0;
  // What a guided flight homes on for its whole life: the target actor, or the position.
  engine::Ref<AIActor> guideEnemy;
  Vector3 guidePosition;
  // The course-change gap runs on the monotonic clock (seconds of the last change, the launch
  // first). The range left of a random or side-arc flight runs on game time, which a pause
  // stops: seconds of the launch and of the last change.
  double guideUpdateSeconds = 0;
  float guideInitGameTime = 0, guideUpdateGameTime = 0;
  // Counts the launches of this pool slot: a projectile slowed during one launch is not
  // touched once the slot flies again.
  int32_t launchId = 0;

  // ---- derived values ----
  // The bullet card's duration, times the skill's battle-royal correction in a running
  // battle-royal stage. Seconds; 0 without a bullet card.
  float bulletDuration() const;
  // speed x speedAddRate, plus the owner's live projectile-speed stat.
  float finalSpeed() const;
  // The flight kind of the flight card; Straight without one.
  GameDefine::ShotFlightType FlightType() const;

  // ---- launch ----
  virtual void Init(AIActor* owner, ShotTypeRow shotType, ShotFlightRow shotFlight, ShotBulletRow shotBullet);
  virtual void Throw(const Vector3& pos, const Vector3& towards, const Vector3& targetPosition,
                     AIActor* target);
  virtual void Init_Object();
  virtual void JustThrow(const Vector3& towards, AIActor* target);
  virtual void JustThrow(const Vector3& towards, const Vector3& targetPosition);

  // ---- straight flights ----
  virtual void ThrowStraight(const ShotBulletRow& shotBullet, const Vector3& towards);
  virtual void ThrowStraight_Updated(const ShotBulletRow& shotBullet, const Vector3& towards);
  virtual void JustThrowStraight(const ShotBulletRow& shotBullet, const Vector3& towards);
  virtual void ChangeStraightToSpeedValue(float inRatio);
  virtual void ChangeBoomerangToSpeedValue(float inRatio);
  virtual void ChangeGuidedToSpeedValue(float inRatio);
  virtual void ThrowStraight(engine::Transform* enemy);
  virtual void ThrowStraight(const Vector3& dir);
  virtual void ThrowStraight(const base::Vector2& dir);
  // A curved path to the enemy; the owner's forward without one.
  void ThrowCurve(engine::Transform* enemy);

  // ---- the steered, arc, boomerang and stop-near-target flights ----
  virtual void ThrowGuided(const ShotFlightRow& flight, const ShotBulletRow& bullet, const Vector3& towards,
                           AIActor* enemy);
  virtual void ThrowGuided(const ShotFlightRow& flight, const ShotBulletRow& bullet, const Vector3& towards,
                           const Vector3& position);
  virtual void JustThrowGuided(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                               const Vector3& towards, AIActor* enemy);
  virtual void JustThrowGuided(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                               const Vector3& towards, const Vector3& position);
  virtual void ThrowArc(const ShotFlightRow& flight, const ShotBulletRow& bullet, const Vector3& towards,
                        const Vector3& position);
  virtual void ThrowRandom(const ShotFlightRow& flight, const ShotBulletRow& bullet, const Vector3& towards);
  virtual void JustThrowRandom(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                               const Vector3& towards);
  virtual void ThrowSideArc(const ShotFlightRow& flight, const ShotBulletRow& bullet, const Vector3& towards);
  virtual void JustThrowSideArc(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                                const Vector3& towards);
  virtual void ThrowNearByTargetStop(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                                     const Vector3& towards);
  virtual void ThrowBoomerang(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                              const Vector3& towards);
  virtual void JustThrowBoomerang(const ShotBulletRow& bullet, const Vector3& towards);
  // The arc along the launch direction, when the target lies too far off it.
  virtual void ThrowArcToDirection(const ShotFlightRow& flight, const ShotBulletRow& bullet,
                                   const Vector3& towards, const Vector3& position);
  // Starts the ballistic mover to endPosition with its apex at the world height `height`.
  void ThrowArc(const Vector3& endPosition, float height, std::function<void()> onComplete = {});
  // The course-change gate: the gap since the last change has passed and changes are left;
  // with an enemy, also that the enemy is initialised, alive and active.
  bool CanGuideTo(AIActor* enemy) const;
  bool CanGuideTo() const;
  bool CanRandomTo() const { return CanGuideTo(); }
  // `from` turned toward `to` by their angle, at most the card's turn cap (about the world up
  // axis when they point opposite ways); min and max are the caller's cap.
  Vector3 GetLerpedAngle(const Vector3& from, const Vector3& to, float min, float max) const;
  float GetMinMaxAngle(const Vector3& from, const Vector3& to, float min, float max) const;
  // The boomerang's return mover, homing on the actor once per physics step.
  engine::Subscription StartBoomerang(AIActor* targetActor, float inSpeedRatio);

  // ---- contacts ----
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // Classifies a contact (actor, obstacle, ground, projectile) and runs its reaction; the skill
  // volumes of a projectile forward their contacts here.
  void ContactEnter(engine::Collider* other);
  void ContactExit(engine::Collider* other);
  bool AddReactionCount_Actor(AIActor* actor);
  bool AddReactionCount_Obj(engine::Collider* other);
  bool AddReactionCount_Ground(engine::Collider* other);
  bool AddReactionCount_Projectile(engine::Collider* other);
  bool CantReactionWithActor() const;
  bool CantReactionWithObj() const;
  bool CantReactionWithGround() const;
  // No bullet-contact count on the card, or the count is used up.
  bool CantReactionWithProjectile() const;
  // The reactions of this projectile to another projectile it touches, and to one leaving it.
  void ProjectileContact(engine::Collider* other);
  void ProjectileExit(engine::Collider* other);
  // Every projectile this one slowed flies at full speed again.
  void ReleaseSlowedProjectiles();
  bool CheckActive() const { return IsActive; }
  Vector3 GetRicochetDirection(engine::Collider* other);
  void StartRicochet(engine::Collider* other);
  void StartRicochetSpawn(engine::Collider* other);
  // Pulls the actor toward the projectile every physics step at speed, its navigation off,
  // until it is within 1 unit (navigation back on) or either goes.
  engine::Subscription StartActorSpeed(AIActor* actor, float speed);

  // ---- end of flight, contacts and hits ----
  virtual void DespawnSelf();
  virtual void ClearTrail();
  virtual void ClearParticle();
  virtual void DespawnHit();
  virtual void TriggerEnterHit(AIActor* actor);
  virtual void TriggerExitHit(AIActor* actor);
  // Hits at the centre of the actor's height volume (its position without one); nothing for
  // no actor.
  void Hit(AIActor* target);
  // The hit itself: effect, sound, status effect, damage by the owner's kind and the skill,
  // then the skill's push.
  virtual void Hit(AIActor* target, const Vector3& position);
  void AppendBuffToTarget(AIActor* target);
  // The status-effect step of a hit on the client that resolves it (AIActor::ResolvesHitsOf):
  // sent to every client in a network stage, put on the target here otherwise. False, with
  // nothing done, on the other clients of a room, which then leave the damage to that one.
  bool ResolveHitStatus(AIActor* target);
  // Seconds between the ticks of a PeriodTick bullet; 0 when the card has no tick count.
  float hitTick() const;
  virtual void TriggerHit(AIActor* target);
  void SetStartHitTimer(AIActor* target);
  virtual void TriggerHitFinish(AIActor* target);
  virtual void TriggerAttack(bool start);
  engine::Subscription StartHitTimer(float seconds, std::function<bool()> condition,
                                     std::function<void()> action);
  virtual engine::Transform* SpawnTrailEffect() { return nullptr; }
  // The card's end-of-life reaction.
  virtual void OnDurationReaction();
  // The normal end: motion stopped, trails cleared, ticks stopped, back to the pool.
  void ThrowComplete() override;
  // The end of a move that reached its target: the target's monster is hit.
  virtual void ThrowCompleteHit();
  // The follow-up pattern of a card collection [type, flight, bullet] from here; the firing
  // patterns fill it through ShotLinks::followUp.
  virtual void RespawnProjectile(const std::vector<int32_t>& collection, const Vector3& towards,
                                 const std::string& statusEffectId);
  engine::Transform* SpawnHitEffect(const std::string& name, engine::Collider* other) override;
  engine::Transform* SpawnHitEffect(const std::string& name, const Vector3& position, float scale);
  engine::Transform* SpawnjustEffect(const std::string& name);
  void SpawnParticleFrom(const std::shared_ptr<const Data_Skill>& skill, const std::string& name,
                         const Vector3& position, const std::string& statusEffectId);

  // ---- shared operations ----
  void KillTweeners(bool OnOffActive);
  void StartDespawnTimer(float duration, std::function<void()> OnComplete = {});
  void StartIgnoreTimer(float duration, std::function<void()> OnComplete = {});
  void ResetTimer();
  // The named curve of the hub's collection, else the standard ease of that name (case
  // ignored), else InQuart.
  static void SetEase(engine::Tween& tween, const std::string& ease, float easeOver, float easePeriod);
  engine::Tween GetActiveTweener() const;

  // ---- orientation, height scale and shadow ----
  void SetRotation(const Vector3& rotation, bool shadowRot);
  base::Quaternion GetRotation(const Vector3& rotation);
  void SetHeightScale();
  void SetShadowPos();
  void SetShadowRotation(const Vector3& rotation, bool shadowRot);

  // ---- the hit volumes' view ----
  AIActor* ProjectileOwner() const override { return owner.Get(); }
  GameDefine::HitType ProjectileHitType() const override { return hitType; }
  bool IsProjectileActive() const override { return CheckActive(); }
  void OnChildTriggerEnter(engine::Collider* other) override { ContactEnter(other); }
  void OnChildTriggerExit(engine::Collider* other) override { ContactExit(other); }

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The flight card's ease name; empty without a card.
  std::string CardEase() const;
  // The grow-to-size tween over seconds.
  void StartGrow(const Vector3& to, float seconds);
  // The stage's parent of free-flying projectiles (null: the scene root).
  static engine::Transform* StageParent();
  // The forward of the owner's rotation anchor; the projectile's own without owner or anchor.
  Vector3 OwnerForward() const;
  bool IsBulletKind() const;

 private:
  bool PassesActorFilter(engine::Collider* other) const;
  AIActor* ContactActor(engine::Collider* other) const;
  void ObstacleContact(engine::Collider* other);
  void GroundContact(engine::Collider* other);
  void ReflectOff(engine::Collider* other, float withinDegrees);
  void Explode();
  void ReleasePull(int32_t id);
  enum class Steer { Guided, GuidingPosition, Random, Curve, Corrected, Hop };
  void LaunchSteered(Steer kind, const Vector3& towards, bool relaunch);
  void SteerStep(Steer kind, bool relaunch);
  void StartTurn(Steer kind, const Vector3& to, bool relaunch);
  void ApplyTurn(Steer kind, const Vector3& d, bool relaunch, bool completion);
  void NoteCourseChange();
  void BoomerangTurn(const Vector3& back, float ratio, bool renewLifetime);
  void Hop(const Vector3& aim);
  // The projectile behind a collider's object: the pool's cache, else its component (cached).
  Projectile* ContactProjectile(engine::Collider* other) const;
  // Another projectile's speed rate (1: normal), by its flight kind.
  static void SetSpeedRate(Projectile& slowed, float rate, bool reapplyEase);
  // The launch each slowed projectile was on when it was slowed, by the same key.
  std::map<int32_t, int32_t> slowedLaunch_;
  // Lets every pulled actor go, navigation back on: a pull must not outlive the projectile.
  void ReleaseAllPulls();
};

}  // namespace halvane
