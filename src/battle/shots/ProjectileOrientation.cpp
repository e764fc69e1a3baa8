// Orientation, height scale and shadow: every flight turns its projectile through SetRotation.
#include <algorithm>

#include "battle/shots/Projectile.h"
#include "battle/shots/ShotLinks.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

using base::Quaternion;
using base::Vector3;

namespace {
int32_t LookAt3D(const Projectile& p) { return p.ShotBullet ? p.ShotBullet->LookAt3D : 0; }
int32_t Is3DObject(const Projectile& p) { return p.ShotBullet ? p.ShotBullet->Is3DObject : 0; }
// A zero vector has no direction to look along, so it gives the identity rotation.
Quaternion Look(const Vector3& v) {
  return v == Vector3::zero() ? Quaternion::identity() : Quaternion::LookRotation(v, Vector3::up());
}
}  // namespace

// With a separate model, the root looks along the flight and only the model takes the card's own
// rotation rule. The order matters: GetRotation may set finalScale, which SetHeightScale then
// multiplies.
void Projectile::SetRotation(const Vector3& rotation, bool shadowRot) {
  if (ModelPos) {
    transform()->SetRotation(Look(rotation));
    ModelPos->SetRotation(GetRotation(rotation));
  } else {
    transform()->SetRotation(GetRotation(rotation));
  }
  SetHeightScale();
  SetShadowPos();
  SetShadowRotation(rotation, shadowRot);
}

// Not a pure query: in the default case it also writes finalScale and the transform's local scale.
Quaternion Projectile::GetRotation(const Vector3& rotation) {
  if (rotation == Vector3::zero()) return Quaternion::identity();
  switch (LookAt3D(*this)) {
    case 1:
      if (Is3DObject(*this) == 1) return Look(rotation);
      return GameUtils::LookAt3D(rotation, ShotLinks::Stage().AngleOf2D());
    case 2:
      return Quaternion::identity();
    case 3:
      return GameUtils::LookAt3D(rotation, 120);
    default: {
      // A flat sprite keeps its rotation and is only mirrored to face left or right.
      const float yaw = Look(rotation).eulerAngles().y;
      // Flying along +x gives a yaw of 90 and a negative x scale; flying along -x gives 270 and a
      // positive one.
      finalScale = Vector3(yaw < 180 ? -scaleValue : scaleValue, scaleValue, scaleValue);
      transform()->SetLocalScale(finalScale);
      return Quaternion::identity();
    }
  }
}

// Arc flights grow with height. With a maximum of 2 reached at height 4, a projectile 2 above the
// ground gets (2 - 1) * 0.5 + 1 = 1.5. The factor multiplies finalScale, not the current scale, so
// repeated calls do not add up.
void Projectile::SetHeightScale() {
  if (FlightType() != GameDefine::ShotFlightType::Arc) return;
  const ShotStageLink& stage = ShotLinks::Stage();
  const float max = stage.ProjectileMaxScale();
  const float height = stage.Height_ProjectileMaxScale();
  const float y = transform()->position().y;
  const float factor =
      height > 0 ? std::clamp((max - 1) * ((y - stage.GroundY()) / height) + 1, 1.0f, max) : 1.0f;
  transform()->SetLocalScale(finalScale * factor);
}

void Projectile::SetShadowPos() {
  if (!shadowObj || !shadowSprite) return;
  const ShotStageLink& stage = ShotLinks::Stage();
  if (stage.CantShowShadow()) {
    shadowObj->gameObject()->SetActive(false);
    return;
  }
  const Vector3 at = transform()->position();
  const float height = stage.Height_ShadowMinScale();
  const float floor = stage.ShadowMinScale();
  // The shadow shrinks as the projectile rises: with a height of 4, one unit above the ground
  // gives 0.75, and the result never falls below the stage's minimum.
  const float factor = height > 0 ? std::clamp(1 - (at.y - stage.GroundY()) / height, floor, 1.0f) : 1.0f;
  shadowObj->SetLocalScale(Vector3(factor, factor, factor));
  shadowObj->SetPosition(Vector3(at.x, stage.GroundY(), at.z));
}

void Projectile::SetShadowRotation(const Vector3& rotation, bool shadowRot) {
  if (!shadowObj) return;
  if (ShotLinks::Stage().CantShowShadow()) {
    shadowObj->gameObject()->SetActive(false);
    return;
  }
  const bool looks = LookAt3D(*this) == 1;
  // The shadow follows the given direction only when it is level and the card uses look mode 1; a
  // climbing or falling direction leaves it unrotated. Without shadowRot it follows
  // currentDirection instead.
  if (shadowRot)
    shadowObj->SetRotation(rotation.y == 0 && looks ? Look(rotation) : Quaternion::identity());
  else
    shadowObj->SetRotation(looks ? Look(currentDirection) : Quaternion::identity());
}

}  // namespace halvane
