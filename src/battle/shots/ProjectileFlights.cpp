// The straight flights, the curve to a transform and the straight speed change.
#include <algorithm>
#include <string>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/shots/Projectile.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

using base::Vector3;

// Flies the full distance from the current position. The parameters after Move are a speed here,
// not seconds, because of SetSpeedBased. The flight ends through OnDurationReaction when the range
// is used up, while the despawn timer limits its life independently.
void Projectile::ThrowStraight(const ShotBulletRow& /*shotBullet*/, const Vector3& towards) {
  // A running throw is left as it is, so a second call changes nothing.
  if (throwTween.IsActive()) return;
  // The callback holds a Ref and not the bare pointer: the tween can outlive the projectile, and
  // Get() then yields null and the callback does nothing.
  engine::Ref<Projectile> self(this);
  throwTween = engine::Tween::Move(transform(), transform()->position() + towards * distance, finalSpeed())
                   .SetSpeedBased()
                   .OnComplete([self] {
                     if (Projectile* p = self.Get()) p->OnDurationReaction();
                   });
  SetEase(throwTween, CardEase(), 0, 0);
  StartDespawnTimer(bulletDuration());
  StartGrow(finalScale, MaxDurationScale);
}

// Same flight as the plain version, but SetRotation runs on each update. The direction stays the
// same; what changes is the height, and SetRotation also refreshes the height scale and the shadow
// from the current position.
void Projectile::ThrowStraight_Updated(const ShotBulletRow& /*shotBullet*/, const Vector3& towards) {
  if (throwTween.IsActive()) return;
  engine::Ref<Projectile> self(this);
  throwTween = engine::Tween::Move(transform(), transform()->position() + towards * distance, finalSpeed())
                   .SetSpeedBased()
                   .OnUpdate([self, towards] {
                     if (Projectile* p = self.Get()) p->SetRotation(towards, true);
                   })
                   .OnComplete([self] {
                     if (Projectile* p = self.Get()) p->OnDurationReaction();
                   });
  SetEase(throwTween, CardEase(), 0, 0);
  StartDespawnTimer(bulletDuration());
  StartGrow(finalScale, MaxDurationScale);
}

// Relaunches a projectile in flight, for example after a bounce. Unlike ThrowStraight it does not
// give way to a running tween but kills it, so that two moves never pull on the same transform.
void Projectile::JustThrowStraight(const ShotBulletRow& /*shotBullet*/, const Vector3& towards) {
  transform()->SetParent(StageParent(), true);
  SetRotation(towards, true);
  throwTween.Kill();
  engine::Ref<Projectile> self(this);
  // The first lifetime timer keeps running: a bounce does not lengthen the projectile's life.
  throwTween = engine::Tween::Move(transform(), transform()->position() + towards * distance, finalSpeed())
                   .SetSpeedBased()
                   .OnComplete([self] {
                     if (Projectile* p = self.Get()) p->OnDurationReaction();
                   });
  SetEase(throwTween, CardEase(), 0, 0);
  StartGrow(finalScale, MaxDurationScale);
}

// Flies to where the enemy stands at this moment; later movement of the enemy is not followed.
// Arrival calls ThrowCompleteHit, which reads target. No despawn timer is started here, so the
// tween's end is what finishes this flight.
void Projectile::ThrowStraight(engine::Transform* enemy) {
  if (!enemy) {
    ThrowStraight(OwnerForward());
    return;
  }
  const Vector3 to = enemy->position();
  SetRotation(to - transform()->position(), true);
  // Set before the active check, so a projectile already flying takes the new target and facing
  // but keeps its old path.
  target = enemy;
  if (throwTween.IsActive()) return;
  if (ActorLinks::stage && ActorLinks::stage->IsLogInGame())
    ActorLinks::stage->InGameLog(base::Format("Projectile ThrowStraight to Transform {0} / {1}",
                                              enemy->gameObject()->name(), finalSpeed()));
  AIActor* actor = owner.Get();
  // The flight time is measured from the owner, or from the projectile once the owner is gone.
  // With the owner 10 units from the enemy and a speed of 5, the flight takes 2 seconds.
  const Vector3 from = actor ? actor->transform()->position() : transform()->position();
  engine::Ref<Projectile> self(this);
  throwTween =
      engine::Tween::Move(transform(), to, Vector3::Distance(from, to) / finalSpeed()).OnComplete([self] {
        if (Projectile* p = self.Get()) p->ThrowCompleteHit();
      });
  SetEase(throwTween, CardEase(), 0, 0);
  StartGrow(finalScale, MaxDurationScale);
}

// The direction is normalized first, so its length does not alter the range: (3, 0, 4) becomes
// (0.6, 0, 0.8) and the flight still covers exactly distance. This version passes a duration,
// distance / finalSpeed(), instead of a speed.
void Projectile::ThrowStraight(const Vector3& dir) {
  const Vector3 n = dir.normalized();
  SetRotation(n, true);
  if (throwTween.IsActive()) return;
  engine::Ref<Projectile> self(this);
  throwTween =
      engine::Tween::Move(transform(), transform()->position() + n * distance, distance / finalSpeed())
          .SetEase(engine::Ease::Linear)
          .OnComplete([self] {
            if (Projectile* p = self.Get()) p->OnDurationReaction();
          });
  SetEase(throwTween, CardEase(), 0, 0);
  StartDespawnTimer(bulletDuration());
  StartGrow(finalScale, MaxDurationScale);
}

// Flat flight in x and y that ends at z 0. The direction is used at its given length: (2, 0) with
// a distance of 5 travels 10 units in the same time that (1, 0) travels 5. The end goes to
// ThrowCompleteHit, so a hit needs a target set earlier.
void Projectile::ThrowStraight(const base::Vector2& dir) {
  transform()->SetParent(nullptr, true);
  SetRotation(Vector3(dir.x, dir.y, 0), true);
  if (throwTween.IsActive()) return;
  const Vector3 at = transform()->position();
  const float seconds = distance / finalSpeed();
  engine::Ref<Projectile> self(this);
  throwTween =
      engine::Tween::Move(transform(), Vector3(at.x + dir.x * distance, at.y + dir.y * distance, 0), seconds)
          .SetEase(engine::Ease::Linear)
          .OnComplete([self] {
            if (Projectile* p = self.Get()) p->ThrowCompleteHit();
          });
  // Growth is relative to the starting scale: a final scale of 3 from an initial 2 grows by 1.5.
  // An initial x of zero counts as 1 to avoid dividing by zero.
  const float base = initScale.x != 0 ? initScale.x : 1;
  StartGrow(finalScale / base, std::clamp(seconds, 0.0f, MaxDurationScale));
}

// Bends towards the enemy's position at launch and ends in ThrowCompleteHit. Without an enemy it
// becomes a straight flight along the owner's forward direction.
void Projectile::ThrowCurve(engine::Transform* enemy) {
  if (!enemy) {
    ThrowStraight(OwnerForward());
    return;
  }
  const Vector3 p = transform()->position();
  const Vector3 e = enemy->position();
  SetRotation(e - p, true);
  target = enemy;
  if (throwTween.IsActive()) return;
  const auto [c1, c2] = Core::GetBezierCurvePoint(base::Vector2(p.x, p.y), base::Vector2(e.x, e.y));
  std::vector<Vector3> waypoints{e, Vector3(c1.x, c1.y, 0), Vector3(c2.x, c2.y, 0)};
  engine::Ref<Projectile> self(this);
  // The duration is 1 / finalSpeed() whatever the path's length, so a speed of 4 gives a quarter
  // of a second for near and far enemies alike.
  throwTween = engine::Tween::Path(transform(), std::move(waypoints), 1 / finalSpeed(),
                                   engine::Tween::PathType::CatmullRom, engine::Tween::PathMode::Full3D, 10)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete([self] {
                     if (Projectile* q = self.Get()) q->ThrowCompleteHit();
                   });
}

// Replaces the current leg with one of a new duration towards the end point of the original
// course, counted from currentStartPosition and not from where the projectile is now. A zero ratio
// or speed is refused because both are divisors below.
void Projectile::ChangeStraightToSpeedValue(float inRatio) {
  const float speedNow = finalSpeed();
  if (inRatio == 0 || speedNow == 0) return;
  const Vector3 end = currentStartPosition + currentDirection * distance;
  // With a distance of 10, a speed of 5 and a ratio of 0.5 this gives 10 / 2.5 = 4 seconds.
  const float seconds = distance / (speedNow * inRatio);
  // The new leg has no completion: it ends by the lifetime timer or a contact.
  if (throwTween.IsActive()) {
    throwTween.Kill();
    throwTween = engine::Tween::Move(transform(), end, seconds);
    SetEase(throwTween, CardEase(), 0, 0);
  } else {
    throwTween = engine::Tween::Move(transform(), end, seconds);
  }
}

}  // namespace halvane
