/*
 * Gives skill hit volumes their parents, heights and room positions from whatever stage is
 * running. Root-owned answers fetch the root anew on each call and fall back to null or the base
 * class's value, while room positions come from StageManager's static functions and do not consult
 * the root.
 */
#include "world/stage/flow/InGameSkillPlacement.h"

#include "world/maps/StageMap.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// Null both when nothing is linked and when the linked object is not an InGame.
InGame* Root() { return dynamic_cast<InGame*>(InGameLink::Instance()); }

}  // namespace

bool InGameSkillPlacement::HasStage() const { return Root() != nullptr; }

engine::Transform* InGameSkillPlacement::gameEffectsTransform() {
  InGame* root = Root();
  return root ? root->gameEffectsTransform.Get() : nullptr;
}

engine::Transform* InGameSkillPlacement::hitEffectsTransform() {
  InGame* root = Root();
  return root ? root->hitFX.Get() : nullptr;
}

float InGameSkillPlacement::Height_OverHeadProjectile() const {
  InGame* root = Root();
  return root ? root->Height_OverHeadProjectile : SkillPlacementLink::Height_OverHeadProjectile();
}

std::optional<base::Vector3> InGameSkillPlacement::CurrentMapFinalOffset() const {
  const StageMap* room = StageManager::CurrentMap();
  if (!room) return std::nullopt;
  return room->FinalOffset;
}

base::Vector3 InGameSkillPlacement::GetCurrentMapRandomPosition() {
  return StageManager::GetCurrentMapRandomPosition();
}

base::Vector3 InGameSkillPlacement::GetRandomPosition_ExceptStageObstacle() {
  return StageManager::GetRandomPosition_ExceptStageObstacle();
}

}  // namespace halvane
