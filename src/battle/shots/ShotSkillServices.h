#pragma once

// The shots subsystem's answers to the layers below it: the skill casts' guide line (drawn by the
// stage's guide-line drawer) and the actors' launched-skill and use calls from the network (the
// caster's volumes and forced use, the owner's pattern firing the received grid, the stage's self
// shots). The in-game root registers them while it runs.

#include "battle/actors/ActorNetworkLinks.h"
#include "battle/skills/SkillLinks.h"

namespace halvane {

class ShotSkillServices final : public SkillGuideLineLink, public ActorNetworkSkillLink {
 public:
  static ShotSkillServices& Link();

  // A straight line of `length` from the actor's fire position along its effect position's forward.
  std::function<void()> DrawLine(AIActor* actor, const Data_Skill& skill, float length) override;

  void SpawnActionTriggerAttack(AIActor& caster, const Data_Skill& skill) override;
  void UseSkill_ForceWithoutAnim(AIActor& caster, const Data_Skill& skill) override;
  // The owner's pattern is laid out for the skill and target, takes the received grid and fires it.
  bool FireGrid(AIActor& owner, const Data_Skill& skill, const PlacementGrid& grid, AIActor* target) override;
  void SelfShot(AIActor& owner, const base::Vector3& position, const base::Vector3& forward,
                const Data_Skill& skill, const PlacementGrid& grid, AIActor* target) override;
};

}  // namespace halvane
