/*
 * Registers the monster spawners and the wave manager in the engine's global component type table,
 * each under the text name that templates use. Chained calls tie a field's text name to a member
 * pointer, so a template can set it; content loading relies on this having run first.
 */
#include "world/monsters/MonsterComponentTypes.h"

#include "engine/templates/ComponentTypes.h"
#include "world/monsters/MonsterChanceSpawner.h"
#include "world/monsters/MonsterSpawner.h"
#include "world/monsters/MonsterTableSpawners.h"
#include "world/monsters/MonsterWaves.h"

namespace halvane {

void RegisterMonsterComponentTypes() {
  auto& types = engine::ComponentTypes::Global();
  types.Register<MonsterSpawner>("MonsterSpawner")
      .Float("spawnDelay", &MonsterSpawner::spawnDelay)
      .Int("totalSpawnCount", &MonsterSpawner::totalSpawnCount);
  // No fields are bound here, so a template can only name this type.
  types.Register<MonsterDB_KEY_LV_Spawner>("MonsterDB_KEY_LV_Spawner");
  types.Register<MonsterDB_LV_Spawner>("MonsterDB_LV_Spawner");
  // A template may give a hero spawner other starting values than the code's.
  types.Register<HeroSpawner>("HeroSpawner")
      .Text("Key", &HeroSpawner::Key)
      .Int("grade", &HeroSpawner::grade)
      .Int("level", &HeroSpawner::level)
      .Int("teamIndex", &HeroSpawner::teamIndex);
  types.Register<EnemySpawner>("EnemySpawner");
  types.Register<MonsterChanceSpawner>("MonsterChanceSpawner");
  types.Register<MobSpawnWaveManagerObject>("MobSpawnWaveManagerObject")
      .Int("waveType", &MobSpawnWaveManagerObject::waveType);
}

}  // namespace halvane
