#pragma once

#include <functional>
#include <string_view>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {
class NavObstacle2D;
}

namespace halvane {

// Loads one random obstacle into the stage: placed clear of the heroes, scaled at random flat,
// on the obstacle layer, keeping its 2D navigation obstacle.
class StageObstacle final : public engine::Component {
 public:
  static constexpr std::string_view ObstacleName = "Obstacle_00";
  static constexpr std::string_view ResourcePath = "InGameStage/Obstacles/Obstacle_00";

  bool LoadFinish = false;
  std::function<void()> ObstacleLoadComplete;
  engine::Ref<engine::NavObstacle2D> Obstacle;

  void StartLoad(std::function<void()> LoadComplete);
  // Two factors, each uniform in [0.1, 1].
  static base::Vector2 GetRandomScale();

 private:
  engine::Task<void> LoadObstacle(std::string name);
};

}  // namespace halvane
