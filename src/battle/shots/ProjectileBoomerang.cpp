// The boomerang (out along the launch direction, then homing back on the owner under
// acceleration) and the stop-near-target flight (short hops toward the owner's nearest enemy).
#include <cmath>
#include <memory>
#include <optional>

#include "battle/actors/AIActor.h"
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
constexpr float kReturnAcceleration = 9;  // units per second squared
constexpr float kReturnSpeedCap = 10;     // units per second
// Compared with a squared length, so the reach is about 1.73 units.
constexpr float kOwnerReach = 3;          // squared distance
constexpr int32_t kHopThrottleFrames = 5;

// Compares with an empty handle, so a tween that was killed but not cleared still counts as set.
bool IsSet(const engine::Tween& tween) { return !(tween == engine::Tween()); }
bool Alive(const AIActor* actor) { return actor && actor->isAlive; }
}  // namespace

// ---- boomerang ----

void Projectile::ThrowBoomerang(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  SetRotation(towards, true);
  if (IsSet(throwTween)) return;
  engine::Ref<Projectile> self(this);
  // The move is speed based and its length equals the speed: with a unit direction, speed 8 gives
  // 8 units at 8 units per second, about one second out.
  throwTween = engine::Tween::Move(transform(), currentStartPosition + towards * finalSpeed(), finalSpeed())
                   .SetSpeedBased()
                   .OnComplete([self, towards] {
                     if (Projectile* p = self.Get()) p->BoomerangTurn(-towards, 1, false);
                   });
  // This lifetime covers both legs, because the turn above is told not to renew it.
  StartDespawnTimer(bulletDuration());
  SetEase(throwTween, CardEase(), 0, 0);
  StartGrow(finalScale, MaxDurationScale);
}

void Projectile::JustThrowBoomerang(const ShotBulletRow&, const Vector3& towards) {
  SetRotation(towards, true);
  // The outward move, or the one the turn killed and kept, holds the course: a bounce only
  // turns the projectile.
  if (IsSet(throwTween)) return;
  const float half = distance * 0.5f;
  engine::Ref<Projectile> self(this);
  // Here the last argument is seconds: distance 10 at speed 5 gives a leg of 5 units in 1 second.
  // No lifetime starts in this launch; the turn starts it.
  throwTween = engine::Tween::Move(transform(), currentStartPosition + towards * half, half / finalSpeed())
                   .OnComplete([self, towards] {
                     if (Projectile* p = self.Get()) p->BoomerangTurn(-towards, 1, true);
                   });
  SetEase(throwTween, CardEase(), 0, 0);
  StartGrow(finalScale, MaxDurationScale);
}

// Ends the outward leg and starts the return. The ratio scales the return's starting speed;
// without an owner no return mover is started.
void Projectile::BoomerangTurn(const Vector3& back, float ratio, bool renewLifetime) {
  _boomerangisTurnBack = true;
  // Killed but kept: both launch forms see a move from now on.
  throwTween.Kill();
  AIActor* home = owner.Get();
  currentDirection = Alive(home) ? (home->transform()->position() - currentStartPosition).normalized() : back;
  if (home) {
    // The old mover must go first, or two of them would move the projectile in the same physics
    // step.
    _boomerangMover.Dispose();
    _boomerangMover = StartBoomerang(home, ratio);
  }
  if (renewLifetime) StartDespawnTimer(bulletDuration());
}

engine::Subscription Projectile::StartBoomerang(AIActor* targetActor, float inSpeedRatio) {
  struct Return {
    engine::Ref<AIActor> target;
    Vector3 direction;
    float acceleration = 0, speed = 0;
  };
  auto state = std::make_shared<Return>();
  state->target = targetActor;
  // A living owner is aimed at again on each step, so this start value matters mainly for a dead
  // one: its position is read once here and the course then stays straight.
  if (Alive(targetActor) || _isDoneBoomerang || !targetActor)
    state->direction = currentDirection;
  else
    state->direction = (targetActor->transform()->position() - transform()->position()).normalized();
  // Speed gained per physics step: with a step of 0.02 s, 9 x 0.02 = 0.18.
  state->acceleration = kReturnAcceleration * engine::Time::fixedDeltaTime();
  state->speed = finalSpeed() * inSpeedRatio;

  engine::Ref<Projectile> self(this);
  auto routine = std::make_shared<engine::Subscription>();
  *routine = engine::EveryFixedUpdate([self, state, routine](int64_t) {
    Projectile* p = self.Get();
    if (!p || !p->gameObject()->activeInHierarchy()) {
      routine->Dispose();
      if (p) {
        p->_boomerangMover = engine::Subscription();
        p->_boomerangisTurnBack = p->_isDoneBoomerang = false;
      }
      return;
    }
    AIActor* target = state->target.Get();
    // Once the owner dies or has been reached, this block is skipped and the last direction holds.
    if (Alive(target) && !p->_isDoneBoomerang) {
      const Vector3 d = target->transform()->position() - p->transform()->position();
      state->direction = d.normalized();
      // Flattened after normalising, so a height difference slows the return: an offset of (3, 4,
      // 0) becomes (0.6, 0, 0). The reach test below still uses the full offset, height included.
      state->direction.y = 0;
      if (d.sqrMagnitude() < kOwnerReach) {
        // Within reach of the owner: the direction is fixed and the boomerang flies through.
        p->_isDoneBoomerang = true;
        p->currentDirection = state->direction;
      }
    }
    // The cap is tested before adding, so 9.9 may end at 10.08; a return that starts above the cap
    // keeps its speed.
    if (state->speed < kReturnSpeedCap) state->speed += state->acceleration;
    p->transform()->SetPosition(p->transform()->position() +
                                state->direction * state->speed * engine::Time::fixedDeltaTime());
  });
  routine->AddTo(this, engine::EndOn::Disable);
  return *routine;
}

void Projectile::ChangeBoomerangToSpeedValue(float inRatio) {
  const float speedNow = finalSpeed();
  // Both values are divisors below, so a zero leaves the flight as it is.
  if (speedNow == 0 || inRatio == 0) return;
  if (!_boomerangisTurnBack) {
    throwTween.Kill();
    const float half = distance * 0.5f;
    const Vector3 back = -currentDirection;
    engine::Ref<Projectile> self(this);
    // Restarts the outward move from the current place to the point half the distance from the
    // start. The time is that of the whole half: 5 units at speed 5 and ratio 0.5 take 2 seconds.
    // The ratio also goes to the turn, so the return starts at the changed speed.
    throwTween = engine::Tween::Move(transform(), currentStartPosition + currentDirection * half,
                                     half / (speedNow * inRatio))
                     .OnComplete([self, back, inRatio] {
                       if (Projectile* p = self.Get()) p->BoomerangTurn(back, inRatio, true);
                     });
    SetEase(throwTween, CardEase(), 0, 0);
    return;
  }
  // Already returning: the mover is replaced, which drops the speed gained so far and starts again
  // from the final speed times the ratio.
  throwTween.Kill();
  throwTween = engine::Tween();
  AIActor* home = owner.Get();
  if (!home) return;
  _boomerangMover.Dispose();
  _boomerangMover = StartBoomerang(home, inRatio);
}

// ---- stop near the target ----

void Projectile::ThrowNearByTargetStop(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards) {
  SetRotation(towards, true);
  throwTween.Kill();
  throwTween = engine::Tween();
  NoteCourseChange();
  // The launch times are copied from the update times, so this has to follow NoteCourseChange.
  GuideInitTime = GuideUpdateTime;
  guideInitGameTime = guideUpdateGameTime;

  // Each frame the owner's nearest enemy (or the owner) is the aim; only new values pass, and a
  // value is used once it has held for the throttle's frames (none while the owner has enemies).
  struct Stream {
    std::optional<Vector3> passed, pending;
    int32_t quiet = 0;
  };
  auto stream = std::make_shared<Stream>();
  engine::Ref<Projectile> self(this);
  engine::Subscription frames = engine::EveryUpdate([self, stream](int64_t) {
    Projectile* p = self.Get();
    if (!p) return;
    AIActor* from = p->owner.Get();
    const Vector3 x = ActorSearch::CheckNearByTragetOrOwner(p->transform()->position(), from);
    // Skips an aim already hopped to or already let through, so a target standing still causes one
    // hop, not one per frame.
    if (!(x == p->targetPosition) && !(stream->passed && *stream->passed == x)) {
      stream->passed = x;
      stream->pending = x;
      stream->quiet = 0;
    }
    if (!stream->pending) return;
    // With enemies the hop comes in the same frame. Without, the value waits five frames and hops
    // on the sixth; an owner who keeps moving restarts the count each time.
    const int32_t wait = from && !from->GetAllEnemies().empty() ? 0 : kHopThrottleFrames;
    if (stream->quiet < wait) {
      ++stream->quiet;
      return;
    }
    const Vector3 aim = *stream->pending;
    stream->pending.reset();
    p->Hop(aim);
  });
  frames.AddTo(this, engine::EndOn::Disable);
  despawnTimer.push_back(frames);
  StartDespawnTimer(bulletDuration());
}

void Projectile::Hop(const Vector3& aim) {
  if (throwTween.IsActive()) {
    throwTween.Kill();
    throwTween = engine::Tween();
  }
  const float speedNow = finalSpeed();
  AIActor* from = owner.Get();
  Vector3 offset = Vector3::zero();
  // The search falls back to the owner's position, so an aim equal to it means no enemy was found.
  if (from && aim == from->transform()->position() && speedNow != 0) {
    // No enemy: wander around the owner.
    offset = GameUtils::EngineRandom().InsideUnitSphere() *
             (GameUtils::EngineRandom().Range(1.0f, distance) / speedNow);
    offset.y = 0;
  }
  // Recorded so that the frame stream does not take the same aim as new.
  targetPosition = aim;
  currentDirection = (aim + offset - transform()->position()).normalized();
  currentDirection.y = 0;
  SetRotation(currentDirection, true);
  animMoveDeleaget.Invoke(true);
  engine::Ref<Projectile> self(this);
  // The aim gives only the direction: at speed 2 a level hop covers 2 units in about a second,
  // even if the aim is nearer.
  throwTween =
      engine::Tween::Move(transform(), transform()->position() + currentDirection * speedNow, speedNow)
          .SetSpeedBased()
          .OnUpdate([self] {
            if (Projectile* p = self.Get()) p->SteerStep(Steer::Hop, false);
          })
          .OnComplete([self] {
            if (Projectile* p = self.Get()) p->animMoveDeleaget.Invoke(false);
          });
  SetEase(throwTween, CardEase(), 0, 0);
}

}  // namespace halvane
