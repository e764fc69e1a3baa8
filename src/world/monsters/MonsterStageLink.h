#pragma once

#include "core/GameDefine.h"
#include "core/hub/HubLinks.h"

// What the monsters, their spawners and the path follower ask of the in-game root and the
// stage owner, which are built above them. The root registers itself while it runs; with
// nothing registered the answers are the neutral ones (the rooms' ground height, the stage
// type of whatever root the hub knows, None without one).
namespace halvane {

class AIActor;

class MonsterStageLink {
 public:
  // The height every actor stands at on a room.
  static constexpr float DefaultGroundY = 0.01f;

  virtual ~MonsterStageLink() = default;
  // The ground height of positions on a room.
  virtual float GroundY() const = 0;
  // The type of the stage being played.
  virtual GameDefine::StageType RunningStageType() const = 0;
  // The hero the player controls; none without one.
  virtual AIActor* ControlledHero() const = 0;
};

struct MonsterStageLinks {
  static inline MonsterStageLink* stage = nullptr;

  static float GroundY() { return stage ? stage->GroundY() : MonsterStageLink::DefaultGroundY; }
  static GameDefine::StageType RunningStageType() {
    if (stage) return stage->RunningStageType();
    const InGameLink* root = InGameLink::Instance();
    return root ? root->CurrentStageType() : GameDefine::StageType::None;
  }
};

}  // namespace halvane
