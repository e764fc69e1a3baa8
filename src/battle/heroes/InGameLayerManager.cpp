/*
 * Turns layer names into engine layer numbers on first use and keeps them for the rest of the run.
 * Each accessor holds its own static, so a layer's lookup runs once and later calls just return
 * the number.
 */
#include "battle/heroes/InGameLayerManager.h"

#include <string_view>

#include "core/EnginePhysicsQueries.h"
#include "engine/physics/Layers.h"

namespace halvane {

namespace {

// Registration comes before the lookup, because the result is cached: a number looked up before
// the names were set would stay for the whole run.
int32_t ResolveLayer(std::string_view name) {
  // The game's layer names are set at boot; a first use before then (a test, a tool) names them.
  GameLayers::Register();
  return engine::LayerMask::NameToLayer(name);
}

}  // namespace

int32_t InGameLayerManager::ObjectLayer() {
  static const int32_t layer = ResolveLayer("InGame");
  return layer;
}
int32_t InGameLayerManager::ModelLayer() {
  static const int32_t layer = ResolveLayer("GamePlay");
  return layer;
}
int32_t InGameLayerManager::ObstaclesLayer() {
  static const int32_t layer = ResolveLayer("InGameObstacles");
  return layer;
}
int32_t InGameLayerManager::TileObjectLayer() {
  static const int32_t layer = ResolveLayer("InGameTileObject");
  return layer;
}
int32_t InGameLayerManager::GroundLayer() {
  static const int32_t layer = ResolveLayer("InGameGround");
  return layer;
}
int32_t InGameLayerManager::TransparentLayer() {
  static const int32_t layer = ResolveLayer("TransparentFX");
  return layer;
}
// Builds a new list on each call, object layer first, then ground.
std::vector<int32_t> InGameLayerManager::GetLayersWithoutObstacle() { return {ObjectLayer(), GroundLayer()}; }

}  // namespace halvane
