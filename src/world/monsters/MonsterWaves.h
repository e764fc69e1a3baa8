#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector3.h"
#include "engine/Object.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileScript.h"

namespace engine {
class Collider;
class Tilemap;
}  // namespace engine

namespace halvane {

// One wave: its spawner tiles in order, the i-th started i x mobSpawnInterval seconds after the
// wave; startCondition and waveStartDelay govern the start of the wave after it (2: only when
// everything spawned is dead; otherwise after the delay or then, whichever comes first).
struct MobSpawnWave {
  int32_t startCondition = 1;
  float waveStartDelay = 15;
  float mobSpawnInterval = 0.1f;
  std::vector<engine::Ref<TileProperty_Component>> spawnerList;

  bool isStartCondition_1() const { return startCondition == 1; }
};

class MobSpawnWaveManagerObject;

// The wave set-up as JSON text, members "a" (wave type), "b" (waves: "c" condition, "d" delay,
// "e" interval, "f" cells {"x", "y"}) and "collider" {"x", "y", "z"}, in that order; a member
// missing on reading keeps its default.
struct MobSpawnWaveDataset {
  struct Cell {
    float x = 0, y = 0;
  };
  struct Data {
    int32_t c = 1;
    float d = 15;
    float e = 0.1f;
    std::vector<Cell> f;
  };
  static constexpr size_t MaxTextSize = 256 * 1024;

  int32_t a = 0;
  std::vector<Data> b;
  base::Vector3 collider;

  // None (logged) for text that does not read as a wave set-up.
  static std::optional<MobSpawnWaveDataset> Parse(std::string_view text);
  static MobSpawnWaveDataset Convert(const MobSpawnWaveManagerObject& manager);
  std::string ToJson() const;
};

// The wave-manager tile (kind 41000): the room's spawner tiles grouped into waves; the first
// starts when a hero of the player touches its trigger box.
class MobSpawnWaveManagerObject : public TileScript {
 public:
  int32_t waveType = 0;
  std::vector<MobSpawnWave> waveList;
  base::Vector3 colliderScale;
  bool StartFirstWave = true;

  // Builds the waves from the text over the room's tile map: cells without a tile object or
  // its tile component are skipped, logged; text that does not read leaves no waves, logged.
  void ApplyToComponent(engine::Tilemap* tilemap, const std::string& text);
  std::string BuildToData();
  void ApplyWaveRandom();
  void ApplyColliderScale();
  // Arms the manager for the room: active, the first wave not yet started, registered with the
  // stage. A manager without waves starts the room's spawners as a room without waves.
  void Init(const ParamDict& parameters) override;
  void OnTileTriggerEnter(engine::Collider* other) override { TryStartFirstWave(other); }
  void OnTileTriggerExit(engine::Collider* other) override { TryStartFirstWave(other); }

 private:
  void TryStartFirstWave(engine::Collider* other);
};

// The maps' view of the wave managers, registered in MapLinks::monsters.
class MonsterWavesMapLink final : public MapMonstersLink {
 public:
  void ApplyWaveManager(engine::GameObject* tileObject, engine::Tilemap* tilemap,
                        const std::string& json) override;
  std::optional<std::string> BuildWaveManagerData(engine::GameObject* tileObject) override;
  void InitWave(engine::GameObject* tileObject) override;
  void SetSpawnerList(engine::GameObject* /*roomMap*/,
                      const std::vector<engine::GameObject*>& /*spawners*/) override {}
  // The plain spawner (and the chance spawner on it) answers for its tile.
  bool HasMonsterSpawner(engine::GameObject* tileObject) const override;
  // The tile's spawner spawns what it owes now, AI on; a tile without one is logged.
  void TrySpawnMonster(engine::GameObject* tileObject) override;

  // Takes the maps' slot when it is free.
  static void Install();
};

}  // namespace halvane
