#include "world/stage/flow/InGameActorStage.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

void SetLayerTree(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (size_t i = 0; i < object->childCount(); ++i) SetLayerTree(object->GetChild(i), layer);
}

}  // namespace

RolledDamage InGameActorStage::GetDamage(GameDefine::HitType hitType, int skill, AIActor* from,
                                         AIActor* target, float rate) {
  return combat ? combat->GetDamage(hitType, skill, from, target, rate) : RolledDamage{hitType, 0.0f};
}

RolledDamage InGameActorStage::GetSkillDamage(GameDefine::HitType hitType, int skill, AIActor* from,
                                              AIActor* target, float rate) {
  return combat ? combat->GetSkillDamage(hitType, skill, from, target, rate) : RolledDamage{hitType, 0.0f};
}

RolledDamage InGameActorStage::GetMixedDamage(GameDefine::HitType mainHitType, const HitTypeWeights& hitTypes,
                                              int skill, AIActor* from, AIActor* target) {
  return combat ? combat->GetMixedDamage(mainHitType, hitTypes, skill, from, target)
                : RolledDamage{mainHitType, 0.0f};
}

std::string InGameActorStage::GetInteractionKey(const AIActor* actor) {
  return combat ? combat->GetInteractionKey(actor) : std::string();
}

void InGameActorStage::ShakePlayerCamera_Critical() {
  if (combat) combat->ShakePlayerCamera_Critical();
}

bool InGameActorStage::CheckNeedPhoton() const { return InGame::CheckNeedPhoton(); }

bool InGameActorStage::CheckSafeZone() const { return InGame::CheckSafeZone(); }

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
