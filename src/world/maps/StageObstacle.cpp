/*
 * StartLoad stores the completion callback and starts a detached coroutine. The coroutine loads
 * the template, places and scales it under the stage's obstacle parent, records its navigation
 * obstacle, sets LoadFinish and then runs the callback. If the template is missing or the loader
 * is gone by then, it ends without calling back, so a caller cannot count on the callback.
 */
#include "world/maps/StageObstacle.h"

#include <string>

#include "common/GameUtilsRandom.h"
#include "core/GameUtils.h"
#include "core/GameUtilsResource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "world/maps/MapLinks.h"

namespace halvane {

base::Vector2 StageObstacle::GetRandomScale() {
  auto& random = GameUtils::EngineRandom();
  const float x = random.Range(0.1f, 1.0f);
  const float y = random.Range(0.1f, 1.0f);
  return {x, y};
}

void StageObstacle::StartLoad(std::function<void()> LoadComplete) {
  ObstacleLoadComplete = std::move(LoadComplete);
  LoadObstacle(std::string(ObstacleName)).Forget();
}

// The name is taken by value because the coroutine outlives the call that started it.
engine::Task<void> StageObstacle::LoadObstacle(std::string name) {
  if (MapLinks::root) MapLinks::root->InGameLog("StageManager LoadAsyncBG " + name);
  // The loader may go while the template loads: the instance then goes too.
  engine::Ref<StageObstacle> alive(this);
  engine::GameObject* instance = nullptr;
  try {
    instance = co_await GameUtils::GetResource(std::string(ResourcePath));
  } catch (const GameUtils::ResourceNotFound&) {
    co_return;
  }
  if (!instance) co_return;
  StageObstacle* self = alive.Get();
  if (!self || self->gameObject()->IsDestroying()) {
    engine::Destroy(instance);
    co_return;
  }
  instance->SetName(name);
  engine::Transform* parent = MapLinks::stage ? MapLinks::stage->ObstacleParent() : nullptr;
  instance->transform()->SetParent(parent, false);
  // Without a stage link the obstacle has no parent and stands at the origin.
  instance->transform()->SetPosition(MapLinks::stage ? MapLinks::stage->GetRandomPosition_ExceptAIActor()
                                                     : base::Vector3{});
  const base::Vector2 scale = GetRandomScale();
  instance->transform()->SetLocalScale({scale.x, scale.y, 0});
  instance->transform()->SetLocalEulerAngles({0, 0, 0});
  self->Obstacle = instance->GetComponentInChildren<engine::NavObstacle2D>(true);
  if (MapLinks::root) MapLinks::root->SetObstacleLayerRecursively(instance);
  // The flag is set before the callback so that code run by the callback already sees the load as
  // finished.
  self->LoadFinish = true;
  if (self->ObstacleLoadComplete) self->ObstacleLoadComplete();
}

}  // namespace halvane
