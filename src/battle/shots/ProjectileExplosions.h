#pragma once

#include <memory>
#include <string>

#include "battle/shots/ShotLinks.h"

namespace halvane {

// The explosions of projectiles (ShotLinks::explosion while a stage runs): the pooled object of
// the explosion's name is started as a skill hit volume where the projectile ended, belonging to
// the projectile's owner, hitting on contact with the skill and the status effect given. A name
// the pool cannot make, or an object without a hit volume, explodes nothing (logged).
class ProjectileExplosions final : public ShotExplosionLink {
 public:
  static ProjectileExplosions& Link();

  void SpawnParticleFrom(AIActor* owner, const std::shared_ptr<const Data_Skill>& skill,
                         const std::string& name, const base::Vector3& position,
                         const std::string& statusEffectId) override;
};

}  // namespace halvane
