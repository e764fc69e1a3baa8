#pragma once

// The stage's one-off patterns: a skill launched from the caster's position without its own
// pattern, a projectile bursting into a follow-up collection, a turret, a launched skill replayed
// from the network. Each takes a pattern from the pool, lays it out, fires it and gives it back
// when its firing has completed. While it is enabled the manager answers the skills' self shots
// and the projectiles' follow-ups.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/shots/ShotController.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillShotLinks.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

class SelfShotManager : public engine::Component, public SkillSelfShotLink, public ShotFollowUpLink {
 public:
  // The pool's name of the pattern template ("InGamePools/SelfShotController").
  static constexpr const char* PatternName = "SelfShotController";

  // Patterns taken and not yet given back.
  std::vector<engine::Ref<ShotController>> ShotControllers;

  void Init(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
            std::shared_ptr<const Data_Skill> skill, const std::vector<int32_t>& collection, AIActor* target,
            const std::string& statusEffectID) override;
  void Init_Only(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
                 std::shared_ptr<const Data_Skill> skill, const PlacementGrid& grid,
                 AIActor* target) override;
  void Init(AIActor* owner, std::shared_ptr<const Data_Skill> skill, AIActor* target) override;
  ShotController* Init_ShotController(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                      AIActor* target) override;
  void Fire_ShotController(SkillShotPattern* pattern, const PlacementGrid& grid) override;
  void DrawFireLine_ShotController(SkillShotPattern* pattern) override;

  // A projectile's follow-up: the collection from its position toward a direction, for its owner
  // and skill, with no target.
  void RespawnProjectile(Projectile& from, const std::vector<int32_t>& collection,
                         const base::Vector3& towards, const std::string& statusEffectId) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // A pattern from the pool under this manager, clear of an earlier user's callback and cool time.
  ShotController* TakePattern();
  // Listed first, so a firing that completes at once also leaves the list. A firing that is
  // refused gives its pattern back at once.
  void FireTaken(ShotController* pattern, const PlacementGrid& grid);
  void GiveBack(ShotController* pattern);
};

}  // namespace halvane
