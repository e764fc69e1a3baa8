#pragma once

#include <cstdint>
#include <vector>

namespace halvane {

// The engine layers of in-game objects, looked up by name once, and the fixed sprite orders.
struct InGameLayerManager {
  static int32_t ObjectLayer();
  static int32_t ModelLayer();
  static int32_t ObstaclesLayer();
  static int32_t TileObjectLayer();
  static int32_t GroundLayer();
  static int32_t TransparentLayer();
  static constexpr int32_t GroundSpriteOrder = -1;
  static constexpr int32_t ShadowSpriteOrder = 0;
  static constexpr int32_t ObjectSpriteOrder = 0;
  static constexpr int32_t ObstaclesSpriteOrder = 0;
  static constexpr int32_t ModelSpriteOrder = 0;
  // What the guide lines are drawn against: the object and ground layers.
  static std::vector<int32_t> GetLayersWithoutObstacle();
};

}  // namespace halvane
