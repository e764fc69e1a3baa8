// Ballistic arcs: the apex from the card's launch angle, gravity from the stage, and the position
// in closed form on every physics step.
#include <algorithm>
#include <cmath>

#include "battle/shots/Projectile.h"
#include "battle/shots/ShotLinks.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace halvane {

using base::Vector3;

namespace {
// The firing patterns' limit, in degrees, between the launch direction and the target beyond
// which an arc flies along the launch direction.
constexpr float kArcConfigAngle = 13;
// Float noise of the angle test: a target exactly at the limit still counts as within it.
constexpr float kAngleSlack = 1e-3f;
constexpr float kSteepFactor = 1.01f;  // the apex factor of a launch angle whose tangent is negative

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }
}  // namespace

void Projectile::ThrowArc(const ShotFlightRow& shotFlight, const ShotBulletRow& shotBullet,
                          const Vector3& towards, const Vector3& targetPos) {
  const Vector3 p = transform()->position();
  const Vector3 a = Flat(towards).normalized();
  const Vector3 b = Flat((targetPos - p).normalized()).normalized();
  if (Vector3::Angle(a, b) > kArcConfigAngle + kAngleSlack) {
    ThrowArcToDirection(shotFlight, shotBullet, towards, targetPos);
    return;
  }
  currentDirection = (targetPos - p).normalized();
  SetRotation(towards, true);
  const float angle = ShotFlight ? ShotFlight->Trajectory_Angle : 0;
  float k = std::tan(angle * 0.017453292f);
  if (k < 0) k = kSteepFactor;
  ThrowArc(targetPos, k * Vector3::Distance(p, targetPos));
  StartDespawnTimer(bulletDuration());
  const float speedNow = finalSpeed();
  StartGrow(finalScale,
            speedNow != 0 ? std::clamp(distance / speedNow, 0.0f, MaxDurationScale) : MaxDurationScale);
}

void Projectile::ThrowArcToDirection(const ShotFlightRow&, const ShotBulletRow&, const Vector3& towards,
                                     const Vector3& targetPos) {
  const Vector3 p = transform()->position();
  SetRotation(towards, true);
  const float reach = ShotFlight ? ShotFlight->Trajectory_BaseDistance : 0;
  distance = std::min(Vector3::Distance(p, targetPos), reach);
  const double angle = ShotFlight ? ShotFlight->Trajectory_Angle : 0;
  float k = static_cast<float>(std::tan(angle * 3.14159265358979323846 / 180.0));
  if (k < 0) k = kSteepFactor;
  const Vector3 end = Vector3(p.x, targetPos.y, p.z) + towards * distance;
  ThrowArc(end, k * Vector3::Distance(p, end));
  StartDespawnTimer(bulletDuration());
  const float speedNow = finalSpeed();
  StartGrow(finalScale,
            speedNow != 0 ? std::clamp(reach / speedNow, 0.0f, MaxDurationScale) : MaxDurationScale);
}

void Projectile::ThrowArc(const Vector3& endPosition, float height, std::function<void()> onComplete) {
  // A relaunch starts a fresh mover.
  arcMover.Dispose();
  timeToRatio = 1;
  OnThrowArc = true;
  max_height = height;
  start_pos = transform()->position();
  destPos = endPosition;
  gravity = ShotLinks::Stage().AccelGravity();
  // The upward speed that just reaches the apex, and the later moment the curve passes the end
  // height. A bad apex or end gives NaN here, and the first step ends the flight.
  ty = std::sqrt(2 * gravity * (max_height - start_pos.y));
  dat = (ty + std::sqrt(ty * ty - 2 * gravity * (destPos.y - start_pos.y))) / gravity;
  tx = (destPos.x - start_pos.x) / dat;
  tz = (destPos.z - start_pos.z) / dat;
  elapsed_time = 0;
  arcMoverStarted = true;

  engine::Ref<Projectile> self(this);
  auto routine = std::make_shared<engine::Subscription>();
  auto finish = [self, routine, onComplete = std::move(onComplete)] {
    routine->Dispose();
    Projectile* p = self.Get();
    if (!p) return;
    p->OnThrowArc = false;
    if (onComplete) onComplete();
    if (p->IsActive && p->gameObject()->activeInHierarchy() &&
        ShotLinks::Stage().CheckOutOfMap(p->transform()->position()))
      p->ThrowComplete();
  };
  *routine = engine::EveryFixedUpdate([self, finish](int64_t) {
    Projectile* p = self.Get();
    if (!p) return;
    if (!p->OnThrowArc) {
      finish();
      return;
    }
    p->elapsed_time += engine::Time::fixedDeltaTime() * p->timeToRatio;
    const float t = p->elapsed_time;
    const Vector3 q(p->start_pos.x + t * p->tx, p->start_pos.y + t * p->ty - 0.5f * p->gravity * t * t,
                    p->start_pos.z + t * p->tz);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
      p->ThrowComplete();
      finish();
      return;
    }
    const Vector3 d = (q - p->transform()->position()).normalized();
    if (d != Vector3::zero() && p->ShotBullet && p->ShotBullet->LookAt3D != 0) p->SetRotation(d, false);
    p->transform()->SetPosition(q);
    if (t < p->dat) return;
    finish();
  });
  routine->AddTo(this, engine::EndOn::Disable);
  arcMover = *routine;
}

}  // namespace halvane
