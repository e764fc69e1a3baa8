/*
 * Starts a pooled object as the hit volume of a projectile's explosion. The name is looked up in
 * the core's in-game pools, the object's SkillParticleHit is fetched, and that volume receives the
 * owner, skill, position and status effect.
 */
#include "battle/shots/ProjectileExplosions.h"

#include "battle/skills/SkillParticle.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

ProjectileExplosions& ProjectileExplosions::Link() {
  static ProjectileExplosions link;
  return link;
}

void ProjectileExplosions::SpawnParticleFrom(AIActor* owner, const std::shared_ptr<const Data_Skill>& skill,
                                             const std::string& name, const base::Vector3& position,
                                             const std::string& statusEffectId) {
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  // No core, no pools, an empty name or "0" ends here without a log entry.
  if (!pools || name.empty() || name == "0") return;
  engine::Transform* object = pools->Spawn(name);
  if (!object) {
    GameUtils::Error("Projectile explosion: the pool has no " + name);
    return;
  }
  auto* volume = object->GetComponent<SkillParticleHit>();
  if (!volume) {
    GameUtils::Error("Projectile explosion: " + name + " carries no hit volume");
    // The object has already left the pool, so it is handed back before returning.
    pools->Despawn(object);
    return;
  }
  volume->InitWithoutAnimation(owner, skill, position, GameDefine::SkillHitTiming::Always, statusEffectId);
}

}  // namespace halvane
