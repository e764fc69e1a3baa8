#include "battle/shots/ProjectileSkill.h"

#include "battle/actors/AIActor.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillParticle.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

void ProjectileSkill::Init(AIActor* actor, std::shared_ptr<const Data_Skill> skill, ShotTypeRow shotType,
                           ShotFlightRow shotFlight, ShotBulletRow shotBullet) {
  if (!actor) {
    GameUtils::Error("ProjectileSkill Init without an owner");
    DespawnSelf();
    return;
  }
  engine::Transform* point = actor->firePos();
  transform()->SetParent(point, true);
  transform()->SetLocalPosition(base::Vector3::zero());
  transform()->SetLocalRotation(base::Quaternion::identity());
  SetLayerRecursively(transform(), 0);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = 0;
  owner = actor;
  firePos = point;
  DataSkill = skill;
  DataHeroSkill = nullptr;
  hitType = skill ? SkillDataSet::GetHitType(skill->skillProperty, skill->skillAttackType)
                  : GameDefine::HitType::Range;
  Projectile::Init(actor, std::move(shotType), std::move(shotFlight), std::move(shotBullet));
  // The look's child trigger volumes hear their own contacts; their relays pass them on to this
  // projectile while it flies. A relay on the projectile's own object is left out: the
  // projectile hears that contact itself.
  for (SkillCollider* relay : gameObject()->GetComponentsInChildren<SkillCollider>(true)) {
    if (relay->gameObject() != gameObject()) relay->skillProjectile = this;
  }
}

}  // namespace halvane
