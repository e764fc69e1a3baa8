#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "world/monsters/MonsterSpawner.h"

namespace halvane {

struct MSP_MapTool_Mob;

// What a table-driven spawner reads of the stage's map-tool row: the running stage, its row, and
// a monster or hero slot's columns by name. A column that is not there is a failed read, never an
// exception.
struct MapToolSlots {
  // "Mob{n}", "BossMob" for 6, "ChestBox0" for 7 to 9.
  static std::string MonsterSlot(int32_t n);
  // "Hero{n}", "BossHero" for 106.
  static std::string HeroSlot(int32_t n);
  // The stage key followed by "_MapTool_Mob" ("_MapTool_Mob" alone outside a stage).
  static std::string StageRowKey();
  static const MSP_MapTool_Mob* Row(const std::string& key);
  // The running stage is a Normal stage.
  static bool IsNormalStage();
  static std::optional<int32_t> Int(const MSP_MapTool_Mob& row, const std::string& column);
  static std::optional<float> Float(const MSP_MapTool_Mob& row, const std::string& column);
  static std::optional<std::string> Text(const MSP_MapTool_Mob& row, const std::string& column);
  // An `_ID` column names something: present, not empty and not "0".
  static bool Names(const MSP_MapTool_Mob& row, const std::string& column);
};

// The monster slots of the map-tool row (kinds 12 and 13 and the enemy spawner's monster case):
// one monster per start, its key and level in `spawnerStat`; no ready volume and no respawn.
class TableMonsterSpawner : public MonsterSpawner {
 public:
  int32_t spawnTypeNum = 0;
  MonsterSpawnerStat spawnerStat{"", 0};

  std::string SpawnerKey() const override { return spawnerStat.key; }
  // Read the tile again only when handed another dictionary than the one last read, so the level
  // drawn by the manager's Init is the one spawned. An empty key starts nothing.
  int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) override;
  int32_t InitAmount_Wave(const MonsterTileParameters& parameters, const base::Vector3& position,
                          float delay) override;
  // These tiles have no ready volume.
  void OnReadyTriggerEnter(engine::Collider* /*other*/) override {}
  void SpawnMonster(bool AIOnOff) override;
  using MonsterSpawner::SpawnMonster;
  void SetDatasToTileParameters() override {}

 protected:
  bool TrySpawnMonsterStart() override;
  engine::Task<bool> InitMonster(Monster& monster, const MonsterTileParameters& parameters) override;
  // Remembers the dictionary read (its object and its contents).
  void Remember(const ParamDict& parameters);
  bool IsLastRead(const MonsterTileParameters& parameters) const;
  // Reads the tile when handed another dictionary and readies a start at `position`; false
  // (logged) when the tile names no monster.
  bool ReadyStart(const MonsterTileParameters& parameters, const base::Vector3& position);
  // Fills `spawnerStat` from monster slot n of the stage's row on the floor named by 40013; the
  // error lines of the key-and-level spawner.
  void ReadMonsterSlot(int32_t n);
  // Grade, spawn type, delay and chance from the tile (the plain spawner's vocabulary).
  void ReadSpawnSettings(SpawnerParameterReader& reader);
  // Places the monster at once or, when asked, staggered (transparent, then up after the manager's
  // spawn delay times the monsters under the room's monster parent).
  Monster* PlaceStaggered(const MonsterTileParameters& parameters, const base::Vector3& position,
                          bool AIOnOff);
  // The key-and-level spawner logs its failed starts; the level spawner fails silently.
  bool logStarts_ = false;
  // Delayed spawns show the summon effect (key-and-level spawner, enemy spawner).
  bool effectOnDelayed_ = false;
  // The enemy spawner staggers on every stage type, the key-and-level spawner only on those that
  // load tile maps.
  bool staggerEverywhere_ = false;

 private:
  const void* lastRead_ = nullptr;
  std::optional<MonsterTileParameters> lastContents_;
};

// Tile kind 12: key and level range from the stage's map-tool row, by floor (40013) and slot (40010).
class MonsterDB_KEY_LV_Spawner final : public TableMonsterSpawner {
 public:
  MonsterDB_KEY_LV_Spawner() {
    logStarts_ = true;
    effectOnDelayed_ = true;
  }
  void Init(const ParamDict& parameters) override;
  Monster* SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position,
                        bool AIOnOff) override {
    return PlaceStaggered(parameters, position, AIOnOff);
  }
  using TableMonsterSpawner::SpawnMonster;
};

// Tile kind 13: its key from the tile, the level range from the current map's row by slot
// t = 10 x (floor - 1) + s (40011).
class MonsterDB_LV_Spawner final : public TableMonsterSpawner {
 public:
  void Init(const ParamDict& parameters) override;
};

// A hero slot's values and the enemy AI hero they make, shared by the hero and enemy spawners.
struct HeroSlotValues {
  std::string Key = "Costume_2_1000";
  int32_t grade = 4;
  int32_t level = 20;
  int32_t teamIndex = -1;
  float atkRate = 1, skillATKRate = 1, defRate = 1, hpRate = 1;
  std::string UniqueIndex;

  // Reads hero slot n of the stage's row on `floor` into the key, level, grade and rates, with the
  // error lines; a failure keeps what was read before it.
  void ReadSlot(int32_t n, const std::string& floor);
  // Places one enemy AI hero of `Key` at the tile position; throws std::runtime_error when it
  // cannot (no pool object, no hero row).
  void SpawnHero(const base::Vector3& tilePosition) const;
};

// Tile kind 15: one enemy hero from hero slot 40015 of the stage's row (or its own values).
class HeroSpawner final : public TileScript, public HeroSlotValues {
 public:
  int32_t spawnTypeNum = 0;
  int32_t totalSpawnCount = 1;
  int32_t spawnCount = 0;
  bool canSpawn = false;

  void Init(const ParamDict& parameters) override;
  virtual int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position);
  void SpawnHero();
  void Test_SpawnHero() { SpawnHero(); }
};

// Tile kind 16: hero slot n of the stage's row, else monster slot n, with the boss fallbacks of
// slot 3. Its hero values are `hero` (the monster fields are the table spawner's).
class EnemySpawner final : public TableMonsterSpawner {
 public:
  HeroSlotValues hero;
  std::string floor = "1";
  const MSP_MapTool_Mob* mapToolMob = nullptr;

  EnemySpawner() {
    logStarts_ = true;
    effectOnDelayed_ = true;
    staggerEverywhere_ = true;
  }
  // The hero case: hero slot spawnTypeNum on `floor`.
  void Init(const ParamDict& parameters) override;
  void Init_Monster(const ParamDict& parameters);
  int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) override;
  Monster* SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position,
                        bool AIOnOff) override {
    return PlaceStaggered(parameters, position, AIOnOff);
  }
  using TableMonsterSpawner::SpawnMonster;
  void SpawnHero();
  void Test_SpawnHero() { SpawnHero(); }
};

// The party manager's start of the room's hero and enemy spawners (kinds 15, then 16): the enemy
// count they bring. A kind-15 tile whose key ends up empty is skipped.
struct HeroSpawnerStarts {
  static int32_t StartRoom();
};

}  // namespace halvane
