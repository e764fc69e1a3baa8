#include "world/stage/flow/InGameShotStage.h"

#include "battle/actors/ActorLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {
const ShotStageLink& Defaults() {
  static const ShotStageLink defaults;
  return defaults;
}
}  // namespace

InGameShotStage& InGameShotStage::Link() {
  static InGameShotStage link;
  return link;
}

bool InGameShotStage::IsStageRunning() const { return InGame::Instance() != nullptr; }

GameDefine::StageType InGameShotStage::CurrentStageType() const {
  InGame* root = InGame::Instance();
  return root ? root->StageType : GameDefine::StageType::None;
}

engine::Transform* InGameShotStage::ProjectileParent() const {
  InGame* root = InGame::Instance();
  return root ? root->projectileTransform.Get() : nullptr;
}

float InGameShotStage::ProjectileMaxScale() const {
  InGame* root = InGame::Instance();
  return root ? root->ProjectileMaxScale : Defaults().ProjectileMaxScale();
}
float InGameShotStage::Height_ProjectileMaxScale() const {
  InGame* root = InGame::Instance();
  return root ? root->Height_ProjectileMaxScale : Defaults().Height_ProjectileMaxScale();
}
float InGameShotStage::ShadowMinScale() const {
  InGame* root = InGame::Instance();
  return root ? root->ShadowMinScale : Defaults().ShadowMinScale();
}
float InGameShotStage::Height_ShadowMinScale() const {
  InGame* root = InGame::Instance();
  return root ? root->Height_ShadowMinScale : Defaults().Height_ShadowMinScale();
}
float InGameShotStage::GroundY() const {
  InGame* root = InGame::Instance();
  return root ? root->GroundY() : Defaults().GroundY();
}
float InGameShotStage::AngleOf2D() const { return InGame::AngleOf2D; }

bool InGameShotStage::CantShowSkillEffect() const {
  return ActorBuffLinks::buff && ActorBuffLinks::buff->CantShowSkillEffect();
}

}  // namespace halvane
