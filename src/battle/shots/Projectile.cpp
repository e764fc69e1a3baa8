/*
 * Launches, relaunches and retires a pooled shot that flies by tweens, timers or an arc mover.
 * Init takes the three cards and wipes what the last flight left, so it has to come before Throw,
 * which places the object, parents and scales it, then picks a motion by flight kind. The
 * JustThrow overloads redirect a shot already in flight, mostly stopping the old motion first.
 * Timers end the flight or the ignore window, and OnDisable undoes effects on other actors and
 * projectiles. DataSkill and owner feed the speed, duration and status effect, and Init does not
 * set DataSkill, so it must be in place beforehand.
 */
#include "battle/shots/Projectile.h"

#include <cmath>

#include "battle/actors/AIActor.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ShotLinks.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/EaseTypeCollection.h"

namespace halvane {

using base::Vector3;
using GameDefine::ShotFlightType;

namespace {
// A text naming an effect means none when it is empty or "0".
bool Names(const std::string& text) { return !text.empty() && text != "0"; }
}  // namespace

Projectile::~Projectile() = default;

// Zero without a bullet card. The skill's correction applies only while a BattleRoyal stage is
// running: a 3 second bullet with a correction of 0.5 then lasts 1.5 seconds, and 3 seconds on
// other stages.
float Projectile::bulletDuration() const {
  if (!ShotBullet) return 0;
  const ShotStageLink& stage = ShotLinks::Stage();
  if (DataSkill && stage.IsStageRunning() && stage.CurrentStageType() == GameDefine::StageType::BattleRoyal)
    return ShotBullet->BulletDuration * DataSkill->pvp_duration_correction;
  return ShotBullet->BulletDuration;
}

// The owner's bonus is added after the rate, so the rate does not scale it: speed 10, rate 1.5 and
// bonus 2 give 17, not 18. The owner is looked up on each call, so the result can change during a
// flight and loses the bonus once the owner is gone.
float Projectile::finalSpeed() const {
  float value = speed * speedAddRate;
  if (AIActor* actor = owner.Get()) value += actor->status().GetStatus_Type_ProjectileSpeed(0);
  return value;
}

// A missing flight card means Straight. The card's number is cast without a range check, which is
// why the switches on this value need a default branch.
GameDefine::ShotFlightType Projectile::FlightType() const {
  return ShotFlight ? static_cast<ShotFlightType>(ShotFlight->FlightType) : ShotFlightType::Straight;
}

bool Projectile::IsBulletKind() const { return dynamic_cast<const ProjectileBullet*>(this) != nullptr; }

void Projectile::Init(AIActor* newOwner, ShotTypeRow shotType, ShotFlightRow shotFlight,
                      ShotBulletRow shotBullet) {
  // Counters, targets and flags belong to one flight. Since the object is reused, a value left
  // standing here would carry over into the next launch.
  IsRespawn = false;
  GuideCount = 0;
  ++launchId;
  correctionSpeed = 0;
  guideEnemy.Reset();
  guidePosition = Vector3::zero();
  ReactionCount_Obj = ReactionCount_Ground = ReactionCount_Actor = ReactionCount_Projectile = 0;
  owner = newOwner;
  ShotType = std::move(shotType);
  ShotFlight = std::move(shotFlight);
  ShotBullet = std::move(shotBullet);
  IsActive = true;
  // A slot returned to the pool inside its ignore window would otherwise come back ignoring
  // obstacles, ground and projectiles until some later window ends.
  IsIgnore = false;

  speed = ShotBullet ? ShotBullet->BulletSpeed : 0;
  speedAddRate = ShotFlight ? ShotFlight->BulletSpeed_Rate : 0;
  // Needs the bullet card, owner, speed and rate set above. It is fixed at this point: 2 seconds
  // at a final speed of 17 give 34, and a later change of the owner's speed bonus does not alter
  // it.
  distance = bulletDuration() * finalSpeed();

  // The bullet card's effect wins over the skill's. A bullet text of "0" counts as none, so the
  // skill's own effect is then used; if neither names one, the id stays empty.
  overrideStatusEffectID.clear();
  if (ShotBullet && Names(ShotBullet->OverrideStatusEffect.str()))
    overrideStatusEffectID = ShotBullet->OverrideStatusEffect.str();
  else if (DataSkill && Names(DataSkill->statusEffect_ID))
    overrideStatusEffectID = DataSkill->statusEffect_ID;

  // For a ProjectileBullet, hitFX is left untouched here; other kinds take it from the card, or an
  // empty name without one.
  if (!IsBulletKind()) hitFX = ShotBullet ? ShotBullet->HitFX.str() : std::string();
  if (!collider) collider = GetComponent<engine::Collider>();

  HitTiming = ShotBullet ? static_cast<GameDefine::SkillHitTiming>(ShotBullet->BulletHitTiming)
                         : GameDefine::SkillHitTiming::Always;
  if (HitTiming == GameDefine::SkillHitTiming::PeriodTick) TriggerAttack(true);

  currentReactColliders.clear();
  allReactColliders.clear();
  currentGroundReactColliders.clear();
  allReactGroundColliders.clear();
  currentReactActors.clear();
  allReactActors.clear();
  ResetTimer();
  ActionAfterIgnore = nullptr;
  _projectileInteraction.clear();
  slowedLaunch_.clear();
  // The routines are stopped before their entries are dropped, so none left from the former flight
  // keeps running after its record is gone.
  for (auto& entry : _aiactorInteraction) entry.second.routine.Dispose();
  _aiactorInteraction.clear();

  if (!_boomerangMover.IsDisposed()) _boomerangMover.Dispose();
  _boomerangMover = engine::Subscription();
  _boomerangisTurnBack = false;
  _isDoneBoomerang = false;

  // Looked up once and kept across reuses. The sprite is expected on the first child of shadowObj;
  // without that child or its renderer, the search is repeated at the next Init.
  if (!shadowSprite && shadowObj && shadowObj->childCount() > 0) {
    if (auto* sprite = shadowObj->GetChild(0)->GetComponent<engine::SpriteRenderer>()) {
      shadowSprite = sprite;
      sprite->sortingOrder = 0;
    }
  }
}

void Projectile::Throw(const Vector3& pos, const Vector3& towards, const Vector3& newTargetPosition,
                       AIActor* targetActor) {
  transform()->SetPosition(pos);
  currentStartPosition = pos;
  // Has to be set before Init_Object, which turns the object along direction for the appear types
  // that face their flight.
  direction = currentDirection = towards;
  Init_Object();
  targetPosition = newTargetPosition;

  // The absolute value lets a negative speed count as moving. This branch leaves before the ignore
  // timer and the motion switch, so the despawn timer alone ends the shot.
  if (std::fabs(finalSpeed()) < 0.01f) {
    // Too slow to move: it waits out its life where it was placed.
    StartDespawnTimer(bulletDuration());
    return;
  }
  // Only an arc card with a positive ignore time opens the ignore window. It starts after Init has
  // cleared IsIgnore and before the arc is launched.
  const ShotFlightType kind = FlightType();
  if (kind == ShotFlightType::Arc && ShotBullet && ShotBullet->BulletObjectIgnoreTime > 0)
    StartIgnoreTimer(ShotBullet->BulletObjectIgnoreTime);

  switch (kind) {
    case ShotFlightType::Straight:
      if (ShotType &&
          ShotType->AppearType == static_cast<int32_t>(GameDefine::SkillAppearType::MapRandomOverHead))
        ThrowStraight_Updated(ShotBullet, towards);
      else
        ThrowStraight(ShotBullet, towards);
      break;
    case ShotFlightType::Guided:
      ThrowGuided(ShotFlight, ShotBullet, towards, targetActor);
      break;
    case ShotFlightType::Arc:
      ThrowArc(ShotFlight, ShotBullet, towards, targetPosition);
      break;
    case ShotFlightType::Curve:
      ThrowSideArc(ShotFlight, ShotBullet, towards);
      break;
    case ShotFlightType::Random:
      ThrowRandom(ShotFlight, ShotBullet, towards);
      break;
    case ShotFlightType::GuidingPosition:
      ThrowGuided(ShotFlight, ShotBullet, towards, targetPosition);
      break;
    case ShotFlightType::Boomerang:
      ThrowBoomerang(ShotFlight, ShotBullet, towards);
      break;
    case ShotFlightType::NearByTargetStop:
      ThrowNearByTargetStop(ShotFlight, ShotBullet, towards);
      break;
    default:
      break;  // an unknown kind launches no motion
  }
  // A reused projectile must not draw a streak from where it flew last.
  ClearTrail();
  ClearParticle();
}

// Redirects a live shot without going through Init, so its cards, reaction counts and hit records
// stay. Most kinds drop the vertical part without normalizing again: (3, 4, 0) becomes (3, 0, 0).
// Arc hands the full vector on.
void Projectile::JustThrow(const Vector3& towards, AIActor* targetActor) {
  direction = towards;
  const Vector3 flat(towards.x, 0, towards.z);
  switch (FlightType()) {
    case ShotFlightType::Straight:
      direction = flat;
      JustThrowStraight(ShotBullet, flat);
      break;
    case ShotFlightType::Guided:
      direction = flat;
      // The running tweens are stopped first, or the old motion would go on moving the object
      // against the new one. Passing true keeps the projectile active.
      KillTweeners(true);
      JustThrowGuided(ShotFlight, ShotBullet, flat, targetActor);
      break;
    case ShotFlightType::Arc: {
      KillTweeners(true);
      if (targetActor) {
        ThrowArc(ShotFlight, ShotBullet, towards, targetActor->transform()->position());
        break;
      }
      const Vector3 here = transform()->position();
      // The course is measured from the last start, which is then moved here so the next bounce
      // measures its own leg. With ricochet type 0 the shot goes back the way it came: start (0,
      // 0, 0), here (4, 0, 0) and reach 3 aim at (1, 0, 0).
      const Vector3 came = (here - currentStartPosition).normalized();
      currentStartPosition = here;
      const Vector3 v(came.x, 0, came.z);
      const int32_t ricochet = ShotFlight ? ShotFlight->Trajectory_RicochetType : 0;
      const float reach = ShotFlight ? ShotFlight->Trajectory_BaseDistance : 0;
      Vector3 aim;
      if (ricochet == 1)
        aim = here + reach * (GameUtils::EngineRandom().InsideUnitSphere() - here).normalized();
      else if (ricochet == 0)
        aim = here + reach * -v;
      else
        aim = Vector3::zero();
      ThrowArc(ShotFlight, ShotBullet, towards, aim);
      break;
    }
    case ShotFlightType::Curve:
      direction = flat;
      KillTweeners(true);
      JustThrowSideArc(ShotFlight, ShotBullet, flat);
      break;
    case ShotFlightType::Random:
      direction = flat;
      KillTweeners(true);
      JustThrowRandom(ShotFlight, ShotBullet, flat);
      break;
    case ShotFlightType::GuidingPosition:
      direction = flat;
      KillTweeners(true);
      // The relaunch homes on the target's position; without a target it keeps its course.
      if (targetActor)
        JustThrowGuided(ShotFlight, ShotBullet, flat, targetActor->transform()->position());
      else
        JustThrowStraight(ShotBullet, flat);
      break;
    case ShotFlightType::Boomerang:
      direction = flat;
      JustThrowBoomerang(ShotBullet, flat);
      break;
    default:
      break;  // a stop-near-target projectile stays where it stopped
  }
  ClearTrail();
  ClearParticle();
}

// Only an arc is relaunched towards the position. For other kinds the call just stores the new
// direction, vertical part included, and leaves the running motion alone.
void Projectile::JustThrow(const Vector3& towards, const Vector3& position) {
  const Vector3 flat(towards.x, 0, towards.z);
  if (FlightType() != ShotFlightType::Arc) {
    direction = towards;
    return;
  }
  direction = flat;
  KillTweeners(true);
  ThrowArc(ShotFlight, ShotBullet, flat, position);
}

engine::Transform* Projectile::StageParent() { return ShotLinks::Stage().ProjectileParent(); }

void Projectile::Init_Object() {
  engine::Transform* self = transform();
  // The old parent is dropped before scaling, so the owner's size is applied free of any parent's
  // scale. Without an owner the size is 1.
  self->SetParent(nullptr, true);
  AIActor* actor = owner.Get();
  const float size = actor ? actor->SizeOfSkill : 1;
  self->SetLocalScale(Vector3(size, size, size));

  const int32_t appear = ShotType ? ShotType->AppearType : -1;
  using Appear = GameDefine::SkillAppearType;
  auto is = [appear](Appear a) { return appear == static_cast<int32_t>(a); };
  if (actor && is(Appear::Center)) {
    self->SetParent(actor->transform(), true);
    scaleValue = self->localScale().x;
    self->SetRotation(base::Quaternion::identity());
  } else if (actor && is(Appear::FirePos)) {
    // The fire position is the parent only while scale and rotation are taken. The shot then moves
    // under effectPos, or the actor itself when there is none.
    self->SetParent(actor->firePos(), true);
    scaleValue = self->localScale().x;
    SetRotation(direction, true);
    self->SetParent(actor->effectPos ? actor->effectPos.Get() : actor->transform(), true);
  } else if (is(Appear::TargetOverHead)) {
    self->SetParent(StageParent(), true);
    scaleValue = self->localScale().x;
    SetRotation(Vector3::down(), true);
  } else if (actor && (is(Appear::EffectPosWorld) || is(Appear::EffectPos))) {
    self->SetParent(actor->effectPos ? actor->effectPos.Get() : actor->transform(), true);
    scaleValue = self->localScale().x;
    self->SetLocalRotation(base::Quaternion::identity());
  } else {
    // Every other appear type, and any placement whose owner has gone, flies free.
    self->SetParent(StageParent(), true);
    // In each branch scaleValue is read after parenting, so it is the local scale under the parent
    // chosen there.
    scaleValue = self->localScale().x;
    SetRotation(direction, true);
  }
  SpawnTrailEffect();
}

// The argument becomes IsActive, so a caller that relaunches passes true. Killed handles are
// replaced by empty ones, and the arc mover is disposed only if it was ever started.
void Projectile::KillTweeners(bool OnOffActive) {
  IsActive = OnOffActive;
  throwTween.Kill();
  throwTween = engine::Tween();
  guideTween.Kill();
  guideTween = engine::Tween();
  scaleTween.Kill();
  scaleTween = engine::Tween();
  if (arcMoverStarted) {
    OnThrowArc = false;
    arcMover.Dispose();
  }
}

// Replaces a pending despawn timer, so one countdown runs at a time. When it fires,
// OnDurationReaction comes before OnComplete. The callback holds a Ref and does nothing if the
// projectile is gone by then.
void Projectile::StartDespawnTimer(float duration, std::function<void()> OnComplete) {
  durationTimer.Dispose();
  engine::Ref<Projectile> self(this);
  durationTimer = engine::Timer(duration, [self, OnComplete = std::move(OnComplete)] {
    Projectile* p = self.Get();
    if (!p) return;
    p->OnDurationReaction();
    if (OnComplete) OnComplete();
  });
  durationTimer.AddTo(this, engine::EndOn::Disable);
}

void Projectile::StartIgnoreTimer(float duration, std::function<void()> OnComplete) {
  IsIgnore = true;
  engine::Ref<Projectile> self(this);
  ignoreTimer = engine::Timer(duration, [self, OnComplete = std::move(OnComplete)] {
    Projectile* p = self.Get();
    if (!p) return;
    p->IsIgnore = false;
    if (p->ActionAfterIgnore) {
      // Called through a copy, so the function stays alive even if it replaces or clears
      // ActionAfterIgnore while running. IsIgnore is already false by then, so the deferred work
      // sees the window as closed.
      auto deferred = p->ActionAfterIgnore;
      deferred();
    }
    if (OnComplete) OnComplete();
  });
  ignoreTimer.AddTo(this, engine::EndOn::Disable);
}

void Projectile::ResetTimer() {
  durationTimer.Dispose();
  durationTimer = engine::Subscription();
  ignoreTimer.Dispose();
  ignoreTimer = engine::Subscription();
  // Each hit timer is stopped before its entry is erased. Init and OnDisable both come through
  // here, so hit intervals do not outlast a flight.
  for (auto& entry : currentHitTime) entry.second.timer.Dispose();
  currentHitTime.clear();
}

// A curve from the collection takes precedence over an engine ease of the same name. With both
// extra values at 0 the curve is set alone; if either differs from 0, both are passed on. An
// unknown name ends as InQuart, and the extra values are not used on that path.
void Projectile::SetEase(engine::Tween& tween, const std::string& ease, float easeOver, float easePeriod) {
  Core* core = Core::Instance();
  if (core && core->easeTypeCollection) {
    if (auto curve = core->easeTypeCollection->Find(ease)) {
      tween.SetEase(curve);
      if (easeOver != 0 || easePeriod != 0)
        tween.SetEaseOvershootOrAmplitude(easeOver).SetEasePeriod(easePeriod);
      return;
    }
  }
  tween.SetEase(engine::EaseFromNameIgnoringCase(ease).value_or(engine::Ease::InQuart));
}

engine::Tween Projectile::GetActiveTweener() const {
  return throwTween.IsActive() ? throwTween : engine::Tween();
}

std::string Projectile::CardEase() const { return ShotFlight ? ShotFlight->EaseType.str() : std::string(); }

void Projectile::StartGrow(const Vector3& to, float seconds) {
  // An earlier growth is stopped first, since two tweens would both write the same scale.
  scaleTween.Kill();
  scaleTween = engine::Tween::LocalScale(transform(), to, seconds);
}

// Prefers the owner's rotationPos, then the owner's own transform, and falls back to the
// projectile's facing once the owner is gone.
Vector3 Projectile::OwnerForward() const {
  AIActor* actor = owner.Get();
  if (actor && actor->rotationPos) return actor->rotationPos->forward();
  if (actor) return actor->transform()->forward();
  return transform()->forward();
}

// ---- end of flight ----

void Projectile::DespawnSelf() {
  // Makes a repeated call harmless: an object already switched off is not handed to the pool a
  // second time.
  if (!gameObject()->activeSelf()) return;
  Core* core = Core::Instance();
  if (core && core->inGamePools && core->inGamePools->IsSpawned(transform())) {
    // Detached before it goes back, so a shot that hung on an actor does not stay in that actor's
    // hierarchy. A projectile the pool does not list as spawned is only switched off, not
    // destroyed.
    transform()->SetParent(nullptr, true);
    core->inGamePools->Despawn(transform());
    return;
  }
  gameObject()->SetActive(false);
}

void Projectile::DespawnHit() { DespawnSelf(); }

void Projectile::ClearTrail() {
  for (auto& trail : trailList)
    if (trail) trail->Clear();
}

void Projectile::ClearParticle() {
  for (auto& particle : particleList)
    if (particle) particle->Clear();
}

void Projectile::OnDisable() {
  // Ended by a switch-off too: the pulled actors get their navigation back and the slowed
  // projectiles their speed.
  ReleaseAllPulls();
  ReleaseSlowedProjectiles();
  for (auto& timer : despawnTimer) timer.Dispose();
  despawnTimer.clear();
  throwTween.Kill();
  throwTween = engine::Tween();
  ResetTimer();
}

// Runs the same clean-up on destruction. The timers and the throw tween it handles are emptied by
// a first pass, so for them a second pass finds nothing left to stop.
void Projectile::OnDestroy() { OnDisable(); }

}  // namespace halvane
