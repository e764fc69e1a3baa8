#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/heroes/InGameOwners.h"
#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "world/maps/TileScript.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterStageLink.h"

namespace engine {
class Transform;
}

namespace halvane {

struct MobSpawnWave;

// One tile of the current room of a kind: its parameters and its object.
struct MonsterRoomTile {
  MonsterTileParameters parameters;
  engine::Transform* transform = nullptr;
};

// A spawner component on a tile object (the spawner tiles implement it). Init (the tile
// script's) reads the tile's record (table-driven spawners); SpawnerKey is the record's monster
// key (empty when unset); InitAmount prepares the tile and answers how many monsters it will
// bring; InitAmount_Wave does so for a wave, each spawn of the tile after `delay` seconds.
class MonsterTileSpawnerLink : public TileScript {
 public:
  virtual std::string SpawnerKey() const { return {}; }
  virtual int32_t InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) = 0;
  virtual int32_t InitAmount_Wave(const MonsterTileParameters& parameters, const base::Vector3& position,
                                  float /*delay*/) {
    return InitAmount(parameters, position);
  }
  // The room is left: spawns still on their way never come (their counts go back).
  virtual void DropPendingSpawns() {}
};

// What the monster manager asks of the stage manager, the room map, the root and the HUD, which
// are built above it. With none registered: no room, no waves, no HUD, nothing cleared.
class MonsterRoomLink {
 public:
  virtual ~MonsterRoomLink() = default;
  virtual GameDefine::StageType StageType() const = 0;
  virtual GameDefine::StageClearCondition ClearCondition() const = 0;
  // "Chapter{0}-Stage{1}" of the running stage, for error lines.
  virtual std::string StageText() const { return {}; }
  // The saved resume state says the room was cleared.
  virtual bool IsSavedRoomCleared() const = 0;
  virtual bool CheckHasWave() const = 0;
  virtual void InitWave() = 0;
  // The current room's tiles of a kind, in the room map's order.
  virtual std::vector<MonsterRoomTile> TilesOfKind(int32_t kind) const = 0;
  virtual void TryClear_Stage() = 0;
  // The stage's clear test after a change of the counts without a death.
  virtual void TryClear_Monster() = 0;
  virtual bool IsTransiting() const = 0;
  virtual void AddTransitionCompleteAction(std::function<void()> action) = 0;
  virtual void SetClearView() = 0;
  // The HUD's floor progress; HasHud false when no head-up display runs.
  virtual bool HasHud() const = 0;
  virtual int32_t CurrentLine() const = 0;
  virtual int32_t CurrentMaxLine() const = 0;
  virtual void SetCurrentProgress(float progress) = 0;
  virtual base::Vector3 BossSpawnPosition() const = 0;
  virtual base::Vector3 FinalOffset() const = 0;
  virtual base::Vector3 RandomPositionExceptObstacle() const = 0;
  // Registers the actor with the root's lists (which calls AddMonsterToList).
  virtual void AddActorToList(AIActor& actor) = 0;
  virtual void AddKillMon(GameDefine::ElementalType elemental) = 0;
  // Effects of the "other" class are switched off.
  virtual bool CantShowETCEffect() const { return false; }
  virtual engine::Transform* EffectsParent() const { return nullptr; }
  virtual void TimeCheck(const std::string& /*key*/) {}

  static inline MonsterRoomLink* registered = nullptr;
};

// Owns the current room's monsters: starts them once the party is in place, keeps the counts
// the clear test compares, feeds the HUD's progress and spawns monsters for gimmicks, summons
// and the debug panel. Every monster of the room alive or scheduled is in AllMonsterAmount;
// only the deaths of counted monsters raise KillMonsterAmount.
class MonsterManager : public MonsterManagerLink, public MonsterManagerValuesLink {
 public:
  using Grade = GameDefine::MonsterGrade;
  using AttackType = GameDefine::MonsterAttackType;
  static constexpr const char* TemplatePath = "InGame/MonsterManager";
  static constexpr const char* PoolName = "Monster";
  static constexpr const char* SummonEffectKey = "Game_Base_FX_Mon_Summon_Grade";
  static constexpr double SummonAppearSeconds = 0.5;
  // Tile kinds of the room start.
  static constexpr int32_t KindMobSpawn = 4, KindDB_KEY_LV = 12, KindDB_LV = 13, KindChance = 40000;

  static inline const base::Vector3 offset_HPSlider{0, 7.2646f, -4};
  static inline const base::Vector3 offset_HPSliderMiddleBoss{0, 0.02885f, 0.05f};
  static inline const base::Vector3 offset_HPSliderBoss{0, 0.02885f, 0.05f};
  static inline const base::Vector3 offset_HPSliderRaidBoss{0, 0.02885f, 0.05f};
  static inline const base::Vector3 offset_HitText{0, 0.577f, 1};
  static inline const base::Vector3 offset_HitTextMiddleBoss{0, 0.4616f, 0.8f};
  static inline const base::Vector3 offset_HitTextBoss{0, 0.4616f, 0.8f};

  engine::Ref<engine::Transform> monsterPos;
  std::vector<engine::Ref<Monster>> monsterSpawnList;
  std::vector<engine::Ref<Monster>> monsterList_;
  std::vector<engine::Ref<Monster>> monsterList_Special;
  int32_t AllMonsterAmount = 0;
  int32_t KillMonsterAmount = 0;
  float TotalMonstersHP = 0;
  float ReducedMonstersHP = 0;
  std::function<void()> MonsterLoadComplete;
  std::map<int32_t, std::function<void()>> KillCountSpawn;
  float baseScale_ = DefaultBaseScale;
  float MonsterSpawnPosY = 40;
  float MonsterSpawnDuration = 2;
  float MonsterSpawnDelay = 0;
  engine::Subscription waveSpawnTimer;
  int32_t championAmount = 0, rareAmount = 0, normalAmount = 0;

  static void RegisterTemplate();
  // The root's manager when it is one of ours, else the registered one.
  static MonsterManager* Current();
  static inline MonsterManager* registered = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // ---- room start and clear ----
  void StartSpawn();
  void StartSpawn_Normal();
  void StartSpawn_ChanceMonster();
  void TryClearCondition();
  void Init() {}

  // ---- waves ----
  // The first wave of the room's wave manager, then the next-wave timer.
  void StartSpawn_Wave();
  // The next wave (the timer, or the clear test once everything spawned is dead).
  void StartSpawn_NextWave();
  void StartNextWaveTimer();
  void DisposeWaveTimer();
  // The wave part of the stage's clear test, once every counted monster is dead: false while a
  // wave remains (the next one starts), true when the last wave is cleared.
  bool TryClearWave();

  // ---- lists and counts ----
  std::vector<engine::Ref<AIActor>> monsterList() const override;
  void AddMonsterToList(AIActor& monster) override;
  void RemoveMosterFromList(AIActor& monster) override;
  void AddAllMonster(int32_t count) { AllMonsterAmount += count; }
  void InitAllMonsterCount() { AllMonsterAmount = 0; }
  int32_t GetTotalMonsterCount() const { return AllMonsterAmount; }
  bool CheckAllDead() const { return KillMonsterAmount >= AllMonsterAmount; }
  bool CheckAllDead(Grade grade) const;
  // False (logged) when the count already has an action.
  bool AddKillCountSpawn(int32_t killCount, std::function<void()> action);
  void CheckKillCountSpawn(int32_t killCount);
  void UpdateStageInfo(Monster& monster, bool fromDead);
  void UpdateMonsterHP();
  void UpdateClearType(Grade) {}
  void SetMonstersAmount() { championAmount = rareAmount = normalAmount = 0; }

  // ---- whole-room switches ----
  void StartMonsterAI();
  void SetAIOnOff(bool OnOff);
  void SetBattleOnOff(bool OnOff);
  void SetInvincible(bool OnOff);

  // ---- spawning ----
  void SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position);
  Monster* SpawnMonster(Grade grade, const std::string& key, int32_t level);
  void SpawnMonster(Grade grade, int32_t index, const std::string& key, int32_t level);
  Monster* SpawnEliteMonster(Grade grade, const std::string& key, int32_t level);
  void SpawnEliteMonster(Grade grade, int32_t index, const std::string& key, int32_t level);
  Monster* SpawnBoss(Grade grade, const std::string& key, int32_t level);
  void SpawnMonster_Additional(const base::Vector3& position, const std::string& key, float level,
                               AttackType attackType);
  // The caller has counted the monster already.
  void SpawnMonster_AdditionalAfterSec(const base::Vector3& position, const std::string& key, float level,
                                       AttackType attackType, float delay);
  // A summon: counted when scheduled, taken back when the condition refuses it. onDropped
  // hears of a granted summon whose monster could not be made after all.
  void SpawnMonster_AdditionalAfterSec_SpawnEffect(const base::Vector3& position, const std::string& key,
                                                   float level, float damageDealt, float damageTaken,
                                                   AttackType attackType, float delay,
                                                   std::function<bool()> condition = nullptr,
                                                   std::function<void(AIActor&)> onSpawned = nullptr,
                                                   std::function<void()> onDropped = nullptr);
  void StartSpawnEffect(const base::Vector3& position, Grade grade);
  void DespawnAll();
  void DespawnMonster(engine::GameObject* object);

  // ---- debug ----
  void Test_Spawn();
  void Test_MiddleBossSpawn();
  void Test_BossSpawn();
  // Debug: every object placed under monsterPos by hand becomes a listed monster.
  void Test_AddMonster();
  // Debug: the damage texts under the monsters of monsterPos are destroyed.
  void Test_HitText();

  // ---- MonsterManagerValuesLink ----
  float baseScale() const override { return baseScale_; }
  base::Vector3 HPSliderOffset(Grade grade) const override;

  // Scheduled spawns not yet up (for tests and the debug panel).
  size_t PendingSpawnCount() const { return pending_.size(); }

  // ---- what the spawner tiles place their monsters with ----
  // Takes a monster from the pool and places it on the ground at the position under the room's
  // monster parent, on the object layer, marked counted (not initialised); none on a pool miss.
  Monster* Place(const base::Vector3& position);
  // Keeps the monster's set-up running; a counted monster that does not come up is taken back.
  void StartInit(engine::Task<bool> task);
  // A counted monster that will not come: out of the total, and the clear test runs.
  void TakeBackCount(Monster& monster);
  // A counted spawn that will not come, before it had a monster.
  void TakeBackCount();
  // A spawner tile with spawns on their way, dropped by DespawnAll.
  void TrackSpawner(MonsterTileSpawnerLink& spawner);

 private:
  struct PendingSpawn {
    uint64_t id = 0;
    bool counted = false;
    engine::Subscription timer;
  };
  uint64_t Schedule(double seconds, bool counted, engine::EndOn end, std::function<void()> fire);
  void Unschedule(uint64_t id);
  float Progress(int32_t line, int32_t maxLine, float part) const;
  void ProgressByKills();

  // Starts the spawner tiles of a wave; the first wave tests the table spawners' keys.
  void StartWaveSpawners(const MobSpawnWave& wave, bool firstWave);
  // After a wave start with everything counted dead: the next wave, or the clear after the last.
  void AdvanceEmptyWaves();
  bool advancingWaves_ = false;

  uint64_t nextPending_ = 0;
  std::vector<PendingSpawn> pending_;
  std::vector<engine::Task<bool>> inits_;
  std::vector<engine::Ref<MonsterTileSpawnerLink>> spawners_;
};

}  // namespace halvane
