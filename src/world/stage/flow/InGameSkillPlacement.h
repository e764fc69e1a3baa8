#pragma once

#include "battle/skills/SkillVolumeLinks.h"

// The running stage as the skills' hit-volume placement sees it (SkillVolumeLinks::placement),
// answered by the in-game root: that a stage runs, the effects root, the hit-effect root and the
// over-head height; the current room's centre offset and random points by the stage manager.
namespace halvane {

class InGameSkillPlacement final : public SkillPlacementLink {
 public:
  bool HasStage() const override;
  engine::Transform* gameEffectsTransform() override;
  engine::Transform* hitEffectsTransform() override;
  float Height_OverHeadProjectile() const override;
  // None without a current room.
  std::optional<base::Vector3> CurrentMapFinalOffset() const override;
  base::Vector3 GetCurrentMapRandomPosition() override;
  base::Vector3 GetRandomPosition_ExceptStageObstacle() override;
};

}  // namespace halvane
