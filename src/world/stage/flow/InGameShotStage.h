#pragma once

#include "battle/shots/ShotLinks.h"

namespace halvane {

// The projectiles' view of the running in-game root (ShotLinks::stage while a root runs): its
// type, its projectile parent and its scale and shadow tuning. Without a root every answer is
// the default.
class InGameShotStage final : public ShotStageLink {
 public:
  static InGameShotStage& Link();

  bool IsStageRunning() const override;
  GameDefine::StageType CurrentStageType() const override;
  engine::Transform* ProjectileParent() const override;
  float ProjectileMaxScale() const override;
  float Height_ProjectileMaxScale() const override;
  float ShadowMinScale() const override;
  float Height_ShadowMinScale() const override;
  float GroundY() const override;
  float AngleOf2D() const override;
  // The graphics options of shadows and skill effects.
  bool CantShowShadow() const override;
  bool CantShowSkillEffect() const override;
  // The root's ground layer, a room tile object's kind (its parent's tile property), and the
  // monsters of the running stage.
  int32_t GroundLayer() const override;
  std::optional<int32_t> TileObjectKind(const engine::GameObject& obstacle) const override;
  std::vector<AIActor*> RoomMonsters() const override;
  // The firing patterns' stage: the over-head height, the current room's random point and centre
  // offset (zero without a room), and the controlled hero. The test scene has no switch of its
  // own yet and answers false.
  float Height_OverHeadProjectile() const override;
  base::Vector3 GetCurrentMapRandomPosition() const override;
  base::Vector3 CurrentMapFinalOffset() const override;
  Player* ControlledHero() const override;
  // The root's arc gravity; the out-of-room test against the current room map.
  float AccelGravity() const override;
  bool CheckOutOfMap(const base::Vector3& point) const override;
};

}  // namespace halvane
