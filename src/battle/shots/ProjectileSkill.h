#pragma once

#include <memory>

#include "battle/shots/Projectile.h"

namespace halvane {

// The projectile of skill and monster patterns: it follows the base record in everything.
class ProjectileSkill : public Projectile {
 public:
  // Parents the projectile under the owner's fire point, takes the skill (none: a Range hit)
  // and initialises the record, then binds the relays of its child trigger volumes to itself.
  // Without an owner the projectile goes back at once.
  void Init(AIActor* owner, std::shared_ptr<const Data_Skill> skill, ShotTypeRow shotType,
            ShotFlightRow shotFlight, ShotBulletRow shotBullet);
  using Projectile::Init;
};

}  // namespace halvane
