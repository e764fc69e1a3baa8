#pragma once

#include <functional>
#include <string>

#include "world/monsters/MonsterSpawner.h"

namespace halvane {

struct Data_FieldBossMonsterSpawn;

// The field-boss chance tile (kind 40000): with the stage's one field-boss roll it shows the boss
// (or several) when a hero comes near, dropping them from the manager's spawn height onto the
// ground. Every boss counts in the room's total from the moment it is placed or scheduled.
class MonsterChanceSpawner final : public MonsterSpawner {
 public:
  std::string detectionRange = "4, 4, 4";
  std::string jsonKey = "FieldBoss";
  // A hero's request that came before the spawner could spawn.
  std::function<void()> Action_Trigger;

  void Init(const ParamDict& parameters) override;
  void OnReadyTriggerEnter(engine::Collider* other) override;
  void OnReadyTriggerExit(engine::Collider* /*other*/) override {}
  int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) override;
  void SpawnMonster(bool AIOnOff) override;
  Monster* SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position,
                        bool AIOnOff) override;
  void SetDatasToTileParameters() override;

  // The running stage's roll; none outside a stage with a field-boss record.
  static const Data_FieldBossMonsterSpawn* StageRoll();

 private:
  // A log build's test: the first rule of the stage whose first monster has the grade the root's
  // TestSpawnSpecialMonster names becomes the stage's roll, certain to appear.
  static void UseTestRoll();
  // Writes a parameter into the tile's own dictionary (and the one in use).
  void Put(ZF_TilerProperty_Parameter key, const std::string& value);
};

}  // namespace halvane
