/*
 * Answers what the combat actors ask of the stage and keeps no state beyond the `combat` link, so
 * the answers follow whichever root runs at that moment. Damage rolls and interaction keys go to
 * `combat` while it is set and to the InGame root otherwise. The safe zone, hero and log questions
 * go straight to InGame's static members, whatever `combat` holds.
 */
#include "world/stage/flow/InGameActorStage.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Sets the parent before its children and recurses down the whole tree; a null object ends its
// branch.
void SetLayerTree(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (size_t i = 0; i < object->childCount(); ++i) SetLayerTree(object->GetChild(i), layer);
}

}  // namespace

// `combat` takes the skill index as it is, while the root needs the skill itself, looked up from
// the attacker and the index. With neither present the roll keeps the requested hit type and
// carries 0 damage.
RolledDamage InGameActorStage::GetDamage(GameDefine::HitType hitType, int skill, AIActor* from,
                                         AIActor* target, float rate) {
  if (combat) return combat->GetDamage(hitType, skill, from, target, rate);
  InGame* root = InGame::Instance();
  if (!root) return {hitType, 0.0f};
  return root->GetDamage(hitType, root->FindHitSkill(from, skill).get(), from, target, rate);
}

RolledDamage InGameActorStage::GetSkillDamage(GameDefine::HitType hitType, int skill, AIActor* from,
                                              AIActor* target, float rate) {
  if (combat) return combat->GetSkillDamage(hitType, skill, from, target, rate);
  InGame* root = InGame::Instance();
  if (!root) return {hitType, 0.0f};
  return root->GetSkillDamage(hitType, root->FindHitSkill(from, skill).get(), from, target, rate);
}

// The root has no method of this name: the weights select an overload of its GetDamage, and no
// rate is passed.
RolledDamage InGameActorStage::GetMixedDamage(GameDefine::HitType mainHitType, const HitTypeWeights& hitTypes,
                                              int skill, AIActor* from, AIActor* target) {
  if (combat) return combat->GetMixedDamage(mainHitType, hitTypes, skill, from, target);
  InGame* root = InGame::Instance();
  if (!root) return {mainHitType, 0.0f};
  return root->GetDamage(mainHitType, hitTypes, root->FindHitSkill(from, skill).get(), from, target);
}

std::string InGameActorStage::GetInteractionKey(const AIActor* actor) {
  return combat ? combat->GetInteractionKey(actor) : InGame::GetInteractionKey(actor);
}

void InGameActorStage::ShakePlayerCamera_Critical() {
  if (combat) combat->ShakePlayerCamera_Critical();
}

bool InGameActorStage::CheckNeedPhoton() const { return InGame::CheckNeedPhoton(); }

bool InGameActorStage::CheckSafeZone() const { return InGame::CheckSafeZone(); }

// Without a root the stage counts as not paused.
bool InGameActorStage::CheckPause() const {
  const InGame* root = InGame::Instance();
  return root && root->IsPause;
}

bool InGameActorStage::CheckPlayer(const AIActor* actor) const { return InGame::CheckPlayer(actor); }

void InGameActorStage::SetLayerRecursively(engine::Transform* object, int layer) {
  if (object) SetLayerTree(object->gameObject(), layer);
}

bool InGameActorStage::IsLogInGame() const { return InGame::IsLogInGame; }

void InGameActorStage::InGameLog(const std::string& text) { InGame::InGameLog(text); }

}  // namespace halvane
