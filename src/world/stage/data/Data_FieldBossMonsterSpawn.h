#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"

// The field boss of a Normal stage: the rules written as JSON in the stage's balance row (by
// chapter class, each rule weighted and gated by the player's clear count) and the one roll every
// chance-spawner tile of the stage uses.
namespace halvane {

// One rule.
struct Json_FieldBossMonsterSpawn {
  int32_t ChapterClearCount = 1;
  int32_t ClearCountRate = 40;
  float AppearChance = 0.3f;
  std::vector<int32_t> Count;
  std::vector<int32_t> Level;
  std::vector<std::string> MonID;
  std::vector<int32_t> MonRate;
};

// The rules of one chapter class (a stage difficulty number).
struct Json_FieldBossMonsterSpawn_DifficultyType {
  int32_t ChapterClass = 0;
  std::vector<Json_FieldBossMonsterSpawn> FieldBoss;
};

// The stage's roll: no boss (no MonID, chance 0) unless built from a rule.
struct Data_FieldBossMonsterSpawn {
  float AppearChance = 0;
  int32_t Count = 0;
  int32_t Level = 1;
  std::optional<std::string> MonID;

  Data_FieldBossMonsterSpawn() = default;
  // Count and Level drawn in [min, max) by the engine's range draw (fewer than two entries: 0 and
  // 1), the key picked by weight over MonRate. A rule whose MonID or MonRate is empty, or whose
  // MonRate is shorter than MonID, is a data error: no boss, logged.
  explicit Data_FieldBossMonsterSpawn(const Json_FieldBossMonsterSpawn& rule);
};

// The field-boss record of a running Normal or Temple stage.
struct Data_TotalFieldBossMonsterSpawn {
  // The longest text read and the deepest nesting accepted.
  static constexpr size_t MaxTextSize = 64 * 1024;
  static constexpr int MaxDepth = 8;

  std::vector<Json_FieldBossMonsterSpawn> FieldBossMonsterSpawns;
  Data_FieldBossMonsterSpawn currentFieldBossMonsterSpawn;

  Data_TotalFieldBossMonsterSpawn() = default;
  // "" or "0": no boss. Otherwise the chapter class of the difficulty (or the last one), and on a
  // Normal stage one rule drawn by weight among those whose clear count the player has reached.
  // Text that does not read as the rules: no boss, logged.
  Data_TotalFieldBossMonsterSpawn(std::string_view json, GameDefine::StageType stageType,
                                  GameDefine::DifficultyType difficultyType, int32_t chapter);

  const std::vector<Json_FieldBossMonsterSpawn>& GetSpawnList() const { return FieldBossMonsterSpawns; }

  // The chapter classes of the text; none (logged) when it does not read.
  static std::optional<std::vector<Json_FieldBossMonsterSpawn_DifficultyType>> Parse(std::string_view json);
};

}  // namespace halvane
