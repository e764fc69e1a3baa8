/*
 * Passes calls from the cast and network layers on to the actor's own controllers or the stage's
 * link objects, and keeps no state between calls. The receiver is looked up afresh on every call,
 * and the call gives up when there is none. Skills that are to be used arrive as const references
 * and go on as clones held by shared pointers, so a receiver can keep its copy after the caller's
 * object is gone.
 */
#include "battle/shots/ShotSkillServices.h"

#include <memory>

#include "battle/actors/AIActor.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillShotLinks.h"
#include "common/GameUtilsLog.h"
#include "engine/Transform.h"

namespace halvane {

namespace {
SkillController* CasterOf(AIActor& actor) {
  return dynamic_cast<SkillController*>(actor.skillController.Get());
}
}  // namespace

ShotSkillServices& ShotSkillServices::Link() {
  static ShotSkillServices link;
  return link;
}

// Start and direction may come from different transforms: the line starts at the fire position, or
// at the actor itself without one, and points along the effect position, or the actor's own
// forward. An empty function comes back when there is no drawer or actor, so callers must test the
// result before running it.
std::function<void()> ShotSkillServices::DrawLine(AIActor* actor, const Data_Skill&, float length) {
  ShotGuideLineLink* drawer = ShotLinks::guideLines;
  if (!drawer || !actor) return {};
  engine::Transform* fire = actor->firePos();
  const engine::Transform* effect = actor->effectPos ? actor->effectPos.Get() : actor->transform();
  const base::Vector3 from = fire ? fire->position() : actor->transform()->position();
  return drawer->DrawGuideLine(from, effect->forward(), length, 0, nullptr);
}

void ShotSkillServices::SpawnActionTriggerAttack(AIActor& caster, const Data_Skill& skill) {
  SkillController* controller = CasterOf(caster);
  if (!controller) return;
  const std::shared_ptr<Data_Skill> copy = skill.Clone();
  SkillHitAction trigger;
  // The clone's real type picks the overload; a skill that is neither a hero's nor a monster's
  // leaves the trigger empty.
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(copy)) {
    trigger = controller->SpawnParticle_ActionTriggerAttack(hero, hero->actionFX);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(copy)) {
    trigger = controller->SpawnParticle_ActionTriggerAttack(monster, monster->actionFX);
  }
  // 1 is the value AnimEvent_AttackTriggerStart passes for the opening frame of a trigger attack.
  if (trigger) trigger(1);
}

void ShotSkillServices::UseSkill_ForceWithoutAnim(AIActor& caster, const Data_Skill& skill) {
  SkillController* controller = CasterOf(caster);
  if (!controller) return;
  const std::shared_ptr<Data_Skill> copy = skill.Clone();
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(copy)) {
    controller->UseSkill_ForceWithoutAnim(hero, -1);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(copy)) {
    controller->UseSkill_ForceWithoutAnim(monster, -1);
  }
}

bool ShotSkillServices::FireGrid(AIActor& owner, const Data_Skill& skill, const PlacementGrid& grid,
                                 AIActor* target) {
  auto* pattern = dynamic_cast<SkillShotPattern*>(owner.shotController.Get());
  // False tells the caller that the owner has no pattern controller and nothing was fired.
  if (!pattern) return false;
  pattern->InitTypes(&owner, skill.Clone(), target);
  pattern->ChangePositionDirections(grid);
  pattern->Fire(grid, [] {});
  return true;
}

void ShotSkillServices::SelfShot(AIActor& owner, const base::Vector3& position, const base::Vector3& forward,
                                 const Data_Skill& skill, const PlacementGrid& grid, AIActor* target) {
  if (!SkillShotLinks::selfShots) {
    GameUtils::Error("UseLaunchSkillRpc: no self shots on this stage for " + skill.key);
    return;
  }
  SkillShotLinks::selfShots->Init_Only(&owner, position, forward, skill.Clone(), grid, target);
}

}  // namespace halvane
