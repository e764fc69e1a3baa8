#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "engine/Subscription.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace halvane {

class MonsterManager;
struct MSP_TileDataSet;

// The one reader of the tile parameters every spawner tile shares: presence keys, whole numbers
// and decimals with a point as separator, the bracketed roaming list. A value that does not read
// as its key's number is logged with the tile and the key and spoils the read (`ok` false): the
// tile then spawns nothing and the room goes on.
class SpawnerParameterReader {
 public:
  using Parameter = ZF_TilerProperty_Parameter;
  struct Roam {
    float start = 0.5f;
    float period = 0.5f;
    int32_t addSpeed = 0;
  };

  SpawnerParameterReader(const MonsterTileParameters& datas, std::string tile)
      : datas_(datas), tile_(std::move(tile)) {}

  bool ok() const { return ok_; }
  bool Has(Parameter key) const { return Find(key) != nullptr; }
  const std::string* Find(Parameter key) const;
  // Absent: none. Present but not a whole number (or a decimal): none and the read is spoilt.
  std::optional<int32_t> Int(Parameter key);
  std::optional<float> Float(Parameter key);
  // The 40007 list: "[" "]" and blanks dropped, three decimals split at ","; the third is the
  // added speed, cut toward zero. Fewer or more than three numbers spoil the read.
  std::optional<Roam> FreeMove();
  // The first present of 40003 (Default), 40004 (Trigger), 40005 (KillCount, its count into
  // `killCount`); `none` when none is present.
  GameDefine::MonsterSpawnType SpawnType(GameDefine::MonsterSpawnType none, int32_t& killCount);
  // "Chapter{0}_Stage{1}"-free text naming the tile in log lines.
  const std::string& tile() const { return tile_; }

 private:
  void Spoil(Parameter key, const std::string& text, const char* what);

  const MonsterTileParameters& datas_;
  std::string tile_;
  bool ok_ = true;
};

// What the spawner tiles share: the grade of a monster key, the summon effect, the ground, the
// ready volume's hero test and the room's monster manager.
struct SpawnerSupport {
  // The Grade of the key's monster row; none when the table lacks it.
  static std::optional<GameDefine::MonsterGrade> GradeOf(const std::string& key);
  // The summon effect of a grade at a position (nothing without a manager).
  static void StartSpawnEffect(const base::Vector3& position, GameDefine::MonsterGrade grade);
  static bool IsDemoPlay();
  static float GroundY();
  // The collider carries a model whose actor exists, is active and is on the heroes' side.
  static bool IsHeroSide(engine::Collider* collider);
  // The placeable cells within `range` of the tile object's tile, in the current room's record;
  // none without the tile or the room record.
  static std::optional<std::vector<base::Vector3>> PlaceableNeighbours(engine::GameObject* tileObject,
                                                                       int32_t range);
  // "Spawner (x, y)" of a tile object, for log lines.
  static std::string TileName(engine::GameObject* tileObject);
};

// The plain monster spawner (tile kind 4): everything it spawns comes from the tile's own
// parameters. A room start (InitAmount) or a wave start (InitAmount_Wave) says how many monsters
// it adds to the room's total and spawns or schedules what its spawn type allows; what a start
// left owed (a Trigger type, a failed chance roll) comes when a hero walks into its ready volume
// or the nested room asks for it, and is counted then.
class MonsterSpawner : public MonsterTileSpawnerLink {
 public:
  using MonsterGrade = GameDefine::MonsterGrade;
  using MonsterAttackType = GameDefine::MonsterAttackType;
  using MonsterSpawnType = GameDefine::MonsterSpawnType;
  using MonsterRoamingType = GameDefine::MonsterRoamingType;
  static constexpr double WaveAppearSeconds = 0.5;
  static constexpr float WaveSight = 10000;

  // ---- fields, in their declaration order ----
  std::string Key;
  int32_t level = 1;
  MonsterGrade monsterGrade = MonsterGrade::Normal;
  MonsterAttackType monsterAttackType = MonsterAttackType::None;
  MonsterSpawnType monsterSpawnType = MonsterSpawnType::Default;
  MonsterRoamingType monsterRoamingType = MonsterRoamingType::Free;
  int32_t roamAddSpeed = 0;
  float spawnDelay = 0;
  int32_t monsterSpawnKillCount = 0;
  float roamStartPeriod = 0.5f;
  float roamPeriod = 0.5f;
  int32_t totalSpawnCount = 1;
  int32_t spawnCount = 0;
  float spawnChance = 0;
  int32_t SpawnRange = 1;
  base::Vector3 SpawnPos;
  engine::Subscription spawnTimer;
  std::string UniqueMonsterIndex;
  bool CanSpawn = false;
  float respawnTime = 0;
  std::function<void(engine::GameObject*)> ModelLoadComplete_Test;

  // ---- the tile script ----
  void Init(const ParamDict& parameters) override;
  void OnReadyTriggerEnter(engine::Collider* other) override;
  void OnReadyTriggerExit(engine::Collider* /*other*/) override {}
  void OnDisable() override { ResetTimers(); }
  void OnDestroy() override;

  // ---- starts ----
  std::string SpawnerKey() const override { return Key; }
  int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) override;
  int32_t InitAmount_Wave(const MonsterTileParameters& parameters, const base::Vector3& position,
                          float delay) override;

  // ---- spawning ----
  // Spawns (or schedules) what the last start left owed; the first monster of the call gets the
  // flag, the others start without AI, delayed ones always with it.
  void TrySpawnMonster(bool AIOnOff);
  virtual void SpawnMonster(bool AIOnOff);
  virtual Monster* SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position,
                                bool AIOnOff);
  void ResetTimers();
  void DropPendingSpawns() override;

  // ---- the map tool ----
  virtual void SetDatasToTileParameters();
  void GetDatasFromTileParameters();
  void Test_ResetSpawnCount() { spawnCount = 0; }

  // Whether the last parameter read was sound (a broken tile spawns nothing).
  bool ParametersRead() const { return parametersRead_; }

 protected:
  // The start test: spawns what the spawn type allows and says whether the start counts.
  virtual bool TrySpawnMonsterStart();
  void SetSpawnPos();
  // Reads the parameters shared with the chance spawner: spawn type (with `none` for a tile
  // naming none), delay and roaming. False when one did not read.
  bool ReadSpawnSettings(SpawnerParameterReader& reader, MonsterSpawnType none);
  // A one-shot timer the spawner owns: `counted` spawns that never fire go back out of the
  // room's total when the timer is disposed.
  void Schedule(double seconds, engine::EndOn end, bool counted, bool delayed, std::function<void()> fire);
  // The room's manager takes the count of a spawn the start did not count.
  static void CountLateSpawn();
  // A counted spawn that will not come: out of the start's result while the start runs, else out
  // of the room's total.
  void TakeBack();
  // The monster's set-up fails: a counted one is taken back.
  void Watch(Monster& monster);
  // The start's result: the owed count when the start test says yes, less what failed at once.
  int32_t StartResult();
  // Pool, counted flag, the monster's set-up and the manager's spawn list; none when no monster
  // came up (its count, when it had one, is taken back).
  Monster* PlaceAndInit(const MonsterTileParameters& parameters, const base::Vector3& position);
  // The set-up of a placed monster (table-driven spawners hand it their stat).
  virtual engine::Task<bool> InitMonster(Monster& monster, const MonsterTileParameters& parameters);
  // Respawns: spawn type Wave and a new monster after respawnTime, for as long as the object is
  // enabled; a respawned monster is outside the room's counts.
  void SetRespawn(Monster& monster);

  bool parametersRead_ = true;
  // Inside a start's own spawn call the spawns are counted by the start's result.
  bool countedByStart_ = false;
  int32_t startRefunds_ = 0;
  // Spawns made for a respawn are outside the room's counts.
  bool respawning_ = false;
  bool failedNow_ = false;
  // True while a delayed spawn's timer fires.
  bool delayedFire_ = false;

 private:
  struct Pending {
    uint64_t id = 0;
    bool counted = false;
    bool delayed = false;
    engine::Subscription timer;
  };
  void Unschedule(uint64_t id);
  void DisposePending(bool all);

  uint64_t nextPending_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace halvane
