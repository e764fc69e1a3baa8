// Knock-backs, charges, jumps, height scaling, the skill-effect registry and avoidance.
#include <algorithm>
#include <cmath>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorRays.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace halvane {

using base::Vector3;
using GameDefine::AiActorType;

namespace {

// Knock-backs last 0.1 s each, and the off-grid distance decides when an actor is too far off the
// navigation grid to be pushed. The grace is the time at the start of a charge in which nothing
// can cut it short.
constexpr float kForceTime = 0.1f;
constexpr float kOffGrid = 0.05f;
constexpr float kChargeGrace = 0.2f;

// Height is dropped before normalizing, so the power alone sets the ground distance: (3, 7, 4)
// becomes (0.6, 0, 0.8).
Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v.normalized();
}

// A tween counts as running only if it is both active and registered, so each starter has to push
// its handle into forceTweeners.
bool Running(const std::vector<engine::Tween>& list, const engine::Tween& t) {
  return t.IsActive() && std::find(list.begin(), list.end(), t) != list.end();
}

// How far outside the stage box the point lies on x or z beyond a margin.
bool OutsideStage(const Vector3& p, float margin) {
  const auto box = ActorMotionLinks::Get().StageBox();
  // Without a stage box nothing is outside. With a right edge at 10 and a margin of 1, x = 10.9 is
  // still inside and 11.1 is out.
  if (!box) return false;
  const Vector3 lo = box->min(), hi = box->max();
  return p.x > hi.x + margin || p.x < lo.x - margin || p.z > hi.z + margin || p.z < lo.z - margin;
}

Vector3 BodyCentre(const AIActor& actor) {
  if (engine::Collider* body = ActorParts::Body(actor)) return body->bounds().center;
  return actor.transform()->position();
}

}  // namespace

// ---------------------------------------------------------------- knock-backs

void AIActor::BeAppliedPhysicsForce(const SkillForcePowers& skill, const Vector3& from) {
  Vector3 d = transform()->position() - from;
  d.y = 0;
  // An actor inside an obstacle, off the grid or closed to forces is not moved at all.
  // TryActionCharge clears CanAppliedForce, so a charging actor is not knocked off its line.
  if (IsEnteredInObstacles() || IsOutOfAstar(kOffGrid) || !CanAppliedForce) return;
  if (skill.Power_Push > 0) BeAppliedPushForce(skill.Power_Push, d);
  if (skill.Power_Horizontal > 0) BeAppliedHorizontalForce(skill.Power_Horizontal, d);
  if (skill.Power_Vertical > 0) BeAppliedVerticalForce(skill.Power_Vertical, d);
}

void AIActor::BeAppliedPushForce(float power, const Vector3& direction) {
  // A push that arrives while one is running is dropped, not added. The agent is switched off for
  // the move, and both ways out of the tween, leaving the stage and completing, go through
  // SetNavigationOn.
  if (Running(forceTweeners, PushForceTweener)) return;
  if (navigationController) navigationController->OnOffNavAgent(false);
  const Vector3 dir = Flat(direction);
  PushForceTweener = engine::Tween::BlendableMoveBy(transform(), dir * power, kForceTime);
  PushForceTweener.SetEase(engine::Ease::OutQuint)
      .OnUpdate([this] {
        if (OutsideStage(BodyCentre(*this), ActorMotionLinks::Get().MapBoundaryOffset())) {
          SetNavigationOn();
          KillForceTweener(PushForceTweener);
        }
      })
      .OnComplete([this] {
        SetNavigationOn();
        KillForceTweener(PushForceTweener);
      });
  forceTweeners.push_back(PushForceTweener);
}

void AIActor::RunForceShake(engine::Tween& handle, float power, const Vector3& shake) {
  if (Running(forceTweeners, handle)) return;
  if (navigationController) navigationController->OnOffNavAgent(false);
  handle = engine::Tween::ShakePosition(transform(), kForceTime, shake * power, 10, 90, false, true);
  // The callbacks keep this pointer after the function has returned, so `handle` has to be a
  // member of the actor and never a local tween.
  engine::Tween* slot = &handle;
  handle.SetEase(engine::Ease::OutQuint)
      .OnUpdate([this, slot] {
        if (OutsideStage(BodyCentre(*this), ActorMotionLinks::Get().MapBoundaryOffset())) {
          SetNavigationOn();
          KillForceTweener(*slot);
        }
      })
      .OnComplete([this, slot] {
        SetNavigationOn();
        KillForceTweener(*slot);
      });
  forceTweeners.push_back(handle);
}

void AIActor::BeAppliedHorizontalForce(float power, const Vector3& direction) {
  // The cross product with up gives the sideways axis: a direction of (0, 0, 1) shakes along (1,
  // 0, 0).
  RunForceShake(HorizontalForceTweener, power, Flat(Vector3::Cross(Vector3::up(), direction)));
}

void AIActor::BeAppliedVerticalForce(float power, const Vector3& direction) {
  // The shake runs along the knock direction, and Flat removes any height from it.
  RunForceShake(VerticalForceTweener, power, Flat(direction));
}

bool AIActor::IsEnteredInObstacles() {
  for (const auto& volume : CurrentTriggerColliders) {
    if (engine::Collider* c = volume.Get(); c && ActorRays::CheckObjectObstacle(*c->gameObject()))
      return true;
  }
  // Dead references are pruned after the loop, since erasing inside it would disturb the
  // iteration. A hit returns earlier and leaves them for a later call.
  std::erase_if(CurrentTriggerColliders, [](const engine::Ref<engine::Collider>& v) { return !v; });
  return false;
}

bool AIActor::IsOutOfAstar(float distance) const {
  return navigationController && navigationController->IsOutOfAstar(distance);
}

void AIActor::KillForceTweener(engine::Tween& tween) {
  // The argument may refer to an element of forceTweeners, which the erase would shift or destroy,
  // so a copy is worked on. The second erase also drops other tweens that have ended.
  engine::Tween held = tween;
  if (held.IsActive()) held.Kill();
  std::erase(forceTweeners, held);
  std::erase_if(forceTweeners, [](const engine::Tween& t) { return !t.IsActive(); });
}

void AIActor::SetNavigationOn() {
  // A dead actor keeps its agent off. Otherwise the agent is enabled first and only then given its
  // destination.
  if (!isAlive || !navigationController) return;
  navigationController->OnOffNavAgent(true);
  navigationController->SetDestinationHear();
}

// ---------------------------------------------------------------- charge

void AIActor::StartIgnoreTimer(float duration, std::function<void()> onComplete) {
  IsIgnoreEnd = true;
  // The earlier timer is disposed so that it can't clear the flag in the middle of the new period.
  // IsIgnoreEnd is true while the period is still running.
  ignorePhysicsTimer.Dispose();
  ignorePhysicsTimer = engine::Timer(duration, [this, done = std::move(onComplete)] {
    IsIgnoreEnd = false;
    if (done) done();
  });
  ignorePhysicsTimer.AddTo(this);
}

void AIActor::TryActionCharge(float power, const Vector3& direction, float duration,
                              std::function<void()> onComplete) {
  const float offGrid = ActorMotionLinks::Get().MapBoundaryOffset();
  // Every path through this method calls onComplete or leaves a tween that will, because callers
  // wait on it. Off the grid no charge starts, and the caller is released at once.
  if (IsOutOfAstar(offGrid)) {
    if (navigationController) navigationController->SetDestinationHear();
    if (onComplete) onComplete();
    return;
  }
  CanAppliedForce = false;
  if (Running(forceTweeners, ActionForceTweener)) {
    // The running charge goes on; this caller must not wait for an end that never comes.
    if (onComplete) onComplete();
    return;
  }
  if (navigationController) navigationController->OnOffNavAgent(false);
  const Vector3 dir = Flat(direction);
  StartIgnoreTimer(kChargeGrace, nullptr);
  // The update and completion callbacks share one function object through this pointer, so either
  // can report the end.
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  auto complete = [done] {
    if (*done) (*done)();
  };
  ActionForceTweener = engine::Tween::BlendableMoveBy(transform(), dir * power, duration);
  ActionForceTweener.SetEase(engine::Ease::Linear)
      .OnUpdate([this, complete, offGrid] {
        // A 0.5 s charge ignores walls and edges for its first 0.2 s, which lets an actor standing
        // against an obstacle get away from it. After that an obstacle, the grid or the stage edge
        // ends the charge early; the edge has no margin here.
        if (IsIgnoreEnd) return;
        if (IsEnteredInObstacles() || IsOutOfAstar(offGrid)) {
          complete();
          SetNavigationOn();
          KillForceTweener(ActionForceTweener);
        } else if (OutsideStage(BodyCentre(*this), 0)) {
          SetNavigationOn();
          complete();
          KillForceTweener(ActionForceTweener);
        }
      })
      .OnComplete([this, complete] {
        complete();
        SetNavigationOn();
        KillForceTweener(ActionForceTweener);
      });
  forceTweeners.push_back(ActionForceTweener);
}

// ---------------------------------------------------------------- jumps

void AIActor::TryJumpToPoint_Angle(const Vector3& end, float angle, float /*gravity*/,
                                   std::function<void()> onUpdate, std::function<void()> onComplete) {
  float slope = std::tan(angle * GameUtils::kDeg2Rad);
  // An angle between 90 and 180 degrees has a negative tangent, which would put the peak below the
  // start, so a fixed slope replaces it. At 45 degrees and a distance of 6 the height comes to
  // about 6.
  if (slope < 0) slope = 1.01f;
  const float height = slope * Vector3::Distance(transform()->position(), end);
  TryJumpToPoint_Height(end, height, std::move(onUpdate), std::move(onComplete));
}

void AIActor::TryJumpToPoint_Height(const Vector3& end, float height, std::function<void()> onUpdate,
                                    std::function<void()> onComplete) {
  SetCanMove(false);
  JumpArc(end, height, std::move(onUpdate), [this, done = std::move(onComplete)] {
    if (done) done();
    SetCanMove(true);
  });
}

void AIActor::FinishJump(bool actorGone) {
  // The callback is moved out and the timers are cleared before it runs. It may start another
  // jump, and JumpArc then finds no flight in progress to finish.
  auto complete = std::move(onJumpComplete);
  onJumpComplete = nullptr;
  Timer_JumpAction.Dispose();
  Timer_JumpAction = engine::Subscription();
  // The guard is running itself when the actor goes: it is left to end on its own.
  if (!actorGone) {
    jumpEndGuard_.Dispose();
    jumpEndGuard_ = engine::Subscription();
  }
  if (complete) complete();
}

void AIActor::JumpArc(const Vector3& end, float height, std::function<void()> onUpdate,
                      std::function<void()> onComplete) {
  // An unfinished jump is landed first, which runs its callbacks and restores its scale. The
  // finalScale read below is then the actor's normal size and not one enlarged by height.
  if (!Timer_JumpAction.IsDisposed() || onJumpComplete) FinishJump();
  const auto& stage = ActorMotionLinks::Get();
  isOnAir = true;
  finalScale = transform()->localScale().x;

  struct Flight {
    Vector3 start;
    float gravity = 0, ty = 0, tx = 0, tz = 0, dat = 0, elapsed_time = 0, timeToRatio = 1;
    float calTx = 0, calTy = 0, calTz = 0;
    std::function<void()> onUpdate;
  };
  auto f = std::make_shared<Flight>();
  f->start = transform()->position();
  const float groundY = stage.GroundY();
  const Vector3 landing(end.x, groundY, end.z);
  const float g = f->gravity = stage.ActorGravity();
  // `height` is the world y of the peak. With gravity 10, start and ground at 0 and height 5, the
  // rise speed is 10 and the flight takes (20 + 20) / 20 = 2 s. A peak below the start gives NaN,
  // which the first step catches and ends as a landing.
  f->ty = std::sqrt(2 * g * (height - f->start.y));
  f->dat = (2 * f->ty + std::sqrt(4 * f->ty * f->ty - 8 * g * (groundY - f->start.y))) / (2 * g);
  f->tx = (landing.x - f->start.x) / f->dat;
  f->tz = (landing.z - f->start.z) / f->dat;
  f->onUpdate = std::move(onUpdate);
  if (navigationController) navigationController->OnOffNavAgent(false);

  // The caller's callback runs first, while the actor is still at its last flight position and
  // scale. The last fixed step can pass below the ground, so y is then set to the ground exactly.
  onJumpComplete = [this, done = std::move(onComplete), groundY] {
    if (done) done();
    transform()->SetLocalScale(Vector3(finalScale, finalScale, finalScale));
    isOnAir = false;
    Vector3 p = transform()->position();
    p.y = groundY;
    transform()->SetPosition(p);
    if (navigationController) navigationController->OnOffNavAgent(true);
  };

  Timer_JumpAction = engine::EveryFixedUpdate([this, f](int64_t) {
    f->elapsed_time += engine::Time::fixedDeltaTime() * f->timeToRatio;
    const float t = f->elapsed_time;
    f->calTx = f->start.x + t * f->tx;
    f->calTy = f->start.y + t * f->ty - f->gravity / 2 * t * t;
    f->calTz = f->start.z + t * f->tz;
    if (!std::isfinite(f->calTx) || !std::isfinite(f->calTy)) {
      FinishJump();
      return;
    }
    const Vector3 next(f->calTx, f->calTy, f->calTz);
    const Vector3 dir = (next - transform()->position()).normalized();
    if (dir != Vector3::zero()) SetRotation(dir, true);
    transform()->SetPosition(next);
    // Has to follow SetPosition, as the scale is worked out from the height just reached.
    SetHeightScale();
    if (f->onUpdate) f->onUpdate();
    if (f->elapsed_time >= f->dat) FinishJump();
  });
  Timer_JumpAction.AddTo(this);
  // The stream ends with the actor; its landing and the callers' completions still run.
  jumpEndGuard_ = engine::Subscription::Create([this] {
    if (onJumpComplete) FinishJump(true);
  });
  jumpEndGuard_.AddTo(this);
}

void AIActor::SetHeightScale() {
  const auto& stage = ActorMotionLinks::Get();
  const float maxSize = stage.ActorMaxHeightSize();
  const float above = transform()->position().y - stage.GroundY();
  // Scale grows with height above the ground: with a maximum of 1.5 reached at height 4, an actor
  // 2 up gets 1.25 times finalScale. The clamp holds 1 below ground and needs a maximum of at
  // least 1.
  const float s = std::clamp((maxSize - 1) * (above / stage.Height_ActorMaxSize()) + 1, 1.0f, maxSize);
  transform()->SetLocalScale(Vector3::one() * (s * finalScale));
}

// ---------------------------------------------------------------- skill effects

ActorSkillParticle* AIActor::GetSkillParticles(const std::string& key) const {
  const auto it = SkillObjects.find(key);
  // Null means either no entry or an entry that so far holds only an unscaled mark.
  return it == SkillObjects.end() ? nullptr : it->second.first;
}

void AIActor::AddSkillObject(ActorSkillParticle* effect) {
  if (!effect) return;
  const auto key = effect->SkillKey();
  if (!key) return;
  const auto it = SkillObjects.find(*key);
  if (it != SkillObjects.end()) {
    // An effect added after its skill was marked unscaled takes the mark.
    const bool unscaled = it->second.second;
    SkillObjects[*key] = {effect, unscaled};
    effect->SetParticleUnscaled(unscaled);
  } else {
    SkillObjects.insert({*key, {effect, false}});
  }
}

void AIActor::RemoveSkillObject(ActorSkillParticle* effect) {
  if (!effect) return;
  if (const auto key = effect->SkillKey()) SkillObjects.erase(*key);
}

void AIActor::SetParticleUnscaled(const std::string& key, bool onOff) {
  ActorSkillParticle* stored = GetSkillParticles(key);
  // Writes an entry even when no effect is registered, so the mark waits there until
  // AddSkillObject brings the effect.
  SkillObjects[key] = {stored, onOff};
  if (stored) stored->SetParticleUnscaled(onOff);
}

// ---------------------------------------------------------------- avoidance

void AIActor::UpdateAvoid() {
  // The order of the tests sets priority: a status that ignores collision gives 0 for any actor
  // type. Heroes get 0.5 for the player and 0.4 otherwise. Supporters and lower monsters keep 0.3,
  // and grades from MiddleBoss up get 0.15, which relies on the enum rising with rank.
  float radius = 0.3f;
  if (status().GetStatus_Type_Move_MOB_IgnoreCollision(0.0f) >= 1) {
    radius = 0;
  } else if (GameDefine::HasFlag(actorType, AiActorType::Hero)) {
    radius = ActorLinks::stage && ActorLinks::stage->CheckPlayer(this) ? 0.5f : 0.4f;
  } else if (actorType != AiActorType::Supporter) {
    const auto grade = ActorMotionLinks::Get().GetMonsterGrade(*this);
    if (grade && static_cast<int32_t>(*grade) >= static_cast<int32_t>(GameDefine::MonsterGrade::MiddleBoss))
      radius = 0.15f;
  }
  SetAvoidRadius(radius);
}

void AIActor::SetAvoidRadius(float radius) {
  if (navigationController) navigationController->SetAvoidRadius(radius);
}

}  // namespace halvane
