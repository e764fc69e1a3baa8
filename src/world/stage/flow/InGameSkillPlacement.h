#pragma once

#include "battle/skills/SkillVolumeLinks.h"

// The running stage as the skills' hit-volume placement sees it (SkillVolumeLinks::placement),
// answered by the in-game root: that a stage runs, the effects root, the hit-effect root and the
// over-head height. The room maps' random points and centre offset come with the stage manager's
// map queries; until then they answer the neutral values (zero, none).
namespace halvane {

class InGameSkillPlacement final : public SkillPlacementLink {
 public:
  bool HasStage() const override;
  engine::Transform* gameEffectsTransform() override;
  engine::Transform* hitEffectsTransform() override;
  float Height_OverHeadProjectile() const override;
};

}  // namespace halvane
