#include "world/monsters/MonsterComponentTypes.h"

#include "engine/templates/ComponentTypes.h"
#include "world/monsters/MonsterSpawner.h"

namespace halvane {

void RegisterMonsterComponentTypes() {
  auto& types = engine::ComponentTypes::Global();
  types.Register<MonsterSpawner>("MonsterSpawner")
      .Float("spawnDelay", &MonsterSpawner::spawnDelay)
      .Int("totalSpawnCount", &MonsterSpawner::totalSpawnCount);
}

}  // namespace halvane
