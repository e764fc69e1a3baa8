// The steered flights (guided on an actor or a position, random, side arc): a speed-based move
// over the whole range whose course turns, within the card's limits, as it flies.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorSearch.h"
#include "battle/shots/Projectile.h"
#include "common/GameUtilsRandom.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace halvane {

using base::Vector3;

namespace {
// Unlike the UTC time, this clock does not jump when the device's date or time is changed, so the
// gap between turns stays reliable.
double MonotonicNow() { return engine::Clock().MonotonicSeconds(); }
}  // namespace

// ---- the gate and the turn rule ----

void Projectile::NoteCourseChange() {
  GuideUpdateTime = engine::Clock().UtcNow();
  guideUpdateSeconds = MonotonicNow();
  guideUpdateGameTime = engine::Time::time();
}

// Allows a turn when more than the card's gap has passed since the last change and turns are left.
// With a gap of 0.5 and a count of 3, the projectile turns at most three times, each more than
// half a second after the change before. No ShotFlight means no turning.
bool Projectile::CanGuideTo() const {
  if (!ShotFlight) return false;
  return MonotonicNow() - guideUpdateSeconds > ShotFlight->Guided_AngleChangeCheck &&
         GuideCount < ShotFlight->Guided_AngleChangeCount;
}

bool Projectile::CanGuideTo(AIActor* enemy) const { return enemy && enemy->CheckActive() && CanGuideTo(); }

// The limit comes from the card; min and max have no influence. With a cap of 30, a target 75
// degrees off gives 30 and one 10 degrees off gives 10. The angle between two vectors is never
// negative, so the lower bound does not come into play.
float Projectile::GetMinMaxAngle(const Vector3& from, const Vector3& to, float /*min*/, float /*max*/) const {
  const float cap = ShotFlight ? ShotFlight->Guided_AngleChangeMax : 0;
  return std::clamp(Vector3::Angle(from, to), -std::fabs(cap), std::fabs(cap));
}

// Turns from towards to by no more than the capped angle and keeps the length of from. The sign of
// the turn lies in the axis, since the cross product flips when the target is on the other side.
Vector3 Projectile::GetLerpedAngle(const Vector3& from, const Vector3& to, float min, float max) const {
  const float angle = GetMinMaxAngle(from, to, min, max);
  // Opposite directions have a zero cross product and so no axis; the turn is then made around the
  // vertical.
  if ((from + to).sqrMagnitude() < 0.00001f) return base::Quaternion::AngleAxis(angle, Vector3::up()) * from;
  const Vector3 axis = Vector3::Cross(from.normalized(), to.normalized());
  return base::Quaternion::AngleAxis(angle, axis) * from;
}

// ---- launches ----

void Projectile::LaunchSteered(Steer kind, const Vector3& towards, bool relaunch) {
  const bool sideArc = kind == Steer::Curve;
  if ((kind == Steer::Random || sideArc) && ActorLinks::stage && ActorLinks::stage->IsLogInGame())
    ActorLinks::stage->InGameLog(base::Format("Projectile ThrowRandom to Transform / {0}", finalSpeed()));
  SetRotation(towards, true);
  NoteCourseChange();
  GuideInitTime = GuideUpdateTime;
  // Launch and last change start out equal, so the range flown, which ApplyTurn takes from their
  // difference, begins at zero.
  guideInitGameTime = guideUpdateGameTime;
  // The gap before the first change counts from the launch.
  currentDirection = direction;
  // Facing, heading and clocks above are reset even when a running move is kept.
  if (throwTween.IsActive()) return;
  engine::Ref<Projectile> self(this);
  throwTween = engine::Tween::Move(transform(), transform()->position() + towards * distance, finalSpeed())
                   .SetSpeedBased()
                   .OnUpdate([self, kind, relaunch] {
                     if (Projectile* p = self.Get()) p->SteerStep(kind, relaunch);
                   })
                   .OnComplete([self] {
                     if (Projectile* p = self.Get()) p->OnDurationReaction();
                   });
  SetEase(throwTween, CardEase(), 0, 0);
  StartDespawnTimer(bulletDuration());
  const float speedNow = finalSpeed();
  // A side arc grows over its own flight time, up to the maximum: a distance of 6 at speed 3 takes
  // 2 seconds before the limit. A zero speed falls back to the maximum and avoids the division.
  StartGrow(finalScale, sideArc && speedNow != 0 ? std::clamp(distance / speedNow, 0.0f, MaxDurationScale)
                                                 : MaxDurationScale);
}

void Projectile::ThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards,
                             AIActor* enemy) {
  if (!enemy) {
    ThrowStraight(towards);
    return;
  }
  // Stored before the launch because SteerStep reads it on each update; the launch itself flies
  // along towards.
  guideEnemy = enemy;
  LaunchSteered(Steer::Guided, towards, false);
}

void Projectile::ThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards,
                             const Vector3& position) {
  guidePosition = position;
  LaunchSteered(Steer::GuidingPosition, towards, false);
}

void Projectile::JustThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards,
                                 AIActor* enemy) {
  if (!enemy) {
    ThrowStraight(towards);
    return;
  }
  guideEnemy = enemy;
  LaunchSteered(Steer::Guided, towards, true);
}

void Projectile::JustThrowGuided(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards,
                                 const Vector3& position) {
  guidePosition = position;
  LaunchSteered(Steer::GuidingPosition, towards, true);
}

void Projectile::ThrowRandom(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  LaunchSteered(Steer::Random, towards, false);
}
void Projectile::JustThrowRandom(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  LaunchSteered(Steer::Random, towards, true);
}
void Projectile::ThrowSideArc(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  LaunchSteered(Steer::Curve, towards, false);
}
void Projectile::JustThrowSideArc(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  LaunchSteered(Steer::Curve, towards, true);
}

// ---- steering ----

void Projectile::SteerStep(Steer kind, bool relaunch) {
  if (!throwTween.IsActive() || !ShotFlight) return;
  const float cap = ShotFlight->Guided_AngleChangeMax;
  const Vector3 here = transform()->position();
  Vector3 aim;
  switch (kind) {
    case Steer::Guided:
    case Steer::GuidingPosition: {
      AIActor* enemy = guideEnemy.Get();
      // A guided flight whose enemy is gone or inactive keeps its present course and spends no
      // change.
      if (kind == Steer::Guided ? !CanGuideTo(enemy) : !CanGuideTo()) return;
      const Vector3 to = kind == Steer::Guided ? enemy->transform()->position() : guidePosition;
      Vector3 toward = (to - here).normalized();
      // Steering stays level: a difference in height does not pitch the projectile up or down.
      toward.y = 0;
      ++GuideCount;
      NoteCourseChange();
      aim = GetLerpedAngle(currentDirection, toward, -cap, cap);
      break;
    }
    case Steer::Corrected: {
      // A slowed guided flight steers at its owner's current target.
      AIActor* from = owner.Get();
      AIActor* enemy = from ? from->target : nullptr;
      if (!CanGuideTo(enemy)) return;
      Vector3 toward = (enemy->transform()->position() - here).normalized();
      toward.y = 0;
      ++GuideCount;
      NoteCourseChange();
      aim = GetLerpedAngle(currentDirection, toward, -cap, cap);
      break;
    }
    case Steer::Random:
    case Steer::Curve: {
      if (!CanRandomTo()) return;
      ++GuideCount;
      NoteCourseChange();
      // Random turns to either side by up to the cap, while the side arc turns by the full cap
      // each time, so its steps add up to a bend in one direction.
      const float turn = kind == Steer::Random ? GameUtils::EngineRandom().Range(-cap, cap) : cap;
      aim = base::Quaternion::AngleAxis(turn, Vector3::up()) * currentDirection;
      aim.y = 0;
      break;
    }
    case Steer::Hop: {
      if (!CanGuideTo()) return;
      // The old turn stops before the search. If no enemy is near, the hop goes on straight, no
      // change is spent and the next update searches again.
      guideTween.Kill();
      AIActor* enemy = ActorSearch::GetNearByTarget(here, owner.Get());
      if (!enemy) return;
      // The hop keeps the offset to the enemy, not its position.
      targetPosition = enemy->transform()->position() - here;
      ++GuideCount;
      NoteCourseChange();
      const Vector3 n = targetPosition.normalized();
      if (currentDirection == Vector3::zero()) return;
      aim = GetLerpedAngle(currentDirection, Vector3(n.x, 0, n.z), -cap, cap);
      break;
    }
  }
  StartTurn(kind, aim, relaunch);
}

// Swings the heading to the new aim over the card's change time. Each step goes through ApplyTurn,
// and the last call has completion set and uses the heading reached so far.
void Projectile::StartTurn(Steer kind, const Vector3& to, bool relaunch) {
  // A turn still under way is replaced, so two turns never write currentDirection together; the
  // new one starts from the heading reached.
  guideTween.Kill();
  engine::Ref<Projectile> self(this);
  const float seconds = ShotFlight ? ShotFlight->Guided_AngleChangeTime : 0;
  guideTween = engine::Tween::Value(currentDirection, to, seconds,
                                    [self, kind, relaunch](const Vector3& d) {
                                      if (Projectile* p = self.Get()) p->ApplyTurn(kind, d, relaunch, false);
                                    })
                   .SetTarget(this)
                   .OnComplete([self, kind, relaunch] {
                     if (Projectile* p = self.Get()) p->ApplyTurn(kind, p->currentDirection, relaunch, true);
                   });
}

// Carries a heading into the running move: it turns the projectile and moves the end point, since
// the move itself only knows where it is going.
void Projectile::ApplyTurn(Steer kind, const Vector3& d, bool relaunch, bool completion) {
  // The turn can outlast the flight, and then there is no move left to redirect.
  if (!throwTween.IsActive()) return;
  const Vector3 here = transform()->position();
  if (kind == Steer::Hop) {
    // A hop leg is one second of travel; the turn keeps the leg's time, its end sets the speed.
    if (!completion) {
      currentDirection = d;
      SetRotation(d, true);
      throwTween.ChangeEndValue(here + d * finalSpeed(), true);
    } else {
      SetRotation(currentDirection, true);
      throwTween.ChangeEndValue(here + currentDirection * finalSpeed(), finalSpeed(), true);
    }
    return;
  }
  currentDirection = d;
  SetRotation(d, true);
  // Guided kinds get the full distance again from the present position with each step, so their
  // whole path can be longer than distance.
  float reach = distance;
  float speedNow = finalSpeed();
  if (kind == Steer::Random || kind == Steer::Curve) {
    // The range left at the last change, by the flight's age in game time: a pause must not
    // eat the range (and a negative one would fly the projectile backwards).
    reach = std::max(0.0f, distance - speedNow * (guideUpdateGameTime - guideInitGameTime));
  } else if (kind == Steer::Corrected) {
    // Without this a turn would bring the slowed flight back to its normal speed.
    speedNow = correctionSpeed;
  }
  const Vector3 end = here + d * reach;
  if (relaunch && !completion && (kind == Steer::Guided || kind == Steer::GuidingPosition))
    throwTween.ChangeEndValue(end, true);  // the re-aimed leg keeps the leg's own pace
  else
    throwTween.ChangeEndValue(end, speedNow, true);
}

void Projectile::ChangeGuidedToSpeedValue(float inRatio) {
  if (!ShotBullet || inRatio == 0 || finalSpeed() == 0) return;
  correctionSpeed = ShotBullet->BulletSpeed * inRatio;
  if (!throwTween.IsActive() || correctionSpeed <= 0) return;
  // The straight speed change has just started a timed leg; the slowed guided flight moves at
  // its corrected speed from the start, so the leg is made speed-based at that speed.
  const Vector3 end = currentStartPosition + currentDirection * distance;
  throwTween.Kill();
  engine::Ref<Projectile> self(this);
  // The new leg steers at the owner's target through SteerStep and, like the timed leg it
  // replaces, has no completion callback.
  throwTween = engine::Tween::Move(transform(), end, correctionSpeed).SetSpeedBased().OnUpdate([self] {
    if (Projectile* p = self.Get()) p->SteerStep(Steer::Corrected, false);
  });
  SetEase(throwTween, CardEase(), 0, 0);
}

}  // namespace halvane
