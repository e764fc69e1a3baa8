#pragma once

#include <string>

#include "world/maps/MapLinks.h"

// The in-game root as the room maps and tile objects see it (MapLinks::root): the controlled
// hero, the object layer, the battle pause, the stage log, the line distance and the obstacle tag.
namespace halvane {

class InGameMapRoot final : public MapRootLink {
 public:
  bool CheckPlayer(const AIActor* actor) const override;
  void SetLayerRecursively(engine::GameObject* object) override;
  void PauseInGameBattle(bool pause) override;
  void InGameLog(const std::string& text) override;
  float LineDistance() const override;
  int32_t BaseObstacleTag() const override;
  void SetObstacleLayerRecursively(engine::GameObject* object) override;
};

}  // namespace halvane
