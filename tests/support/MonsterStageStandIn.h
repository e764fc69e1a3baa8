/*
 * Puts a controllable stage into the MonsterStageLinks::stage slot for as long as the object
 * lives, so monster code that reads the slot gets the values a test sets in the public fields.
 * Requests that would change the stage go to counters and lists, in call order, for the test to
 * check afterwards. The wave part keeps a little state, the current wave and the first wave
 * manager handed in, and works out the last-wave and highest-wave answers from it.
 */
#pragma once

// A recording stand-in of the monsters' view of the running stage: the ground height and stage
// type it is given, and how often each was asked. It takes the slot for its life.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane::testing {

class MonsterStageStandIn final : public MonsterStageLink {
 public:
  float groundY = MonsterStageLink::DefaultGroundY;
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  // Mutable, because the const getters count their own calls.
  mutable int groundAsked = 0;
  mutable int stageAsked = 0;
  AIActor* hero = nullptr;

  MonsterStageStandIn() : previous_(MonsterStageLinks::stage) { MonsterStageLinks::stage = this; }
  ~MonsterStageStandIn() override { MonsterStageLinks::stage = previous_; }
  MonsterStageStandIn(const MonsterStageStandIn&) = delete;
  MonsterStageStandIn& operator=(const MonsterStageStandIn&) = delete;

  float GroundY() const override {
    ++groundAsked;
    return groundY;
  }
  GameDefine::StageType RunningStageType() const override {
    ++stageAsked;
    return stageType;
  }
  AIActor* ControlledHero() const override { return hero; }

  // What a monster's set-up asks.
  bool paused = false;
  std::shared_ptr<StageDataSet> stageData;
  int enemyListRefreshes = 0;
  // Plain pointers for identity checks; the list keeps no actor alive.
  std::vector<AIActor*> removed;
  std::vector<engine::GameObject*> objectLayer, modelLayer, transparentLayer;
  bool IsStagePaused() const override { return paused; }
  bool pacific = false;
  bool IsPacific() const override { return pacific; }
  std::shared_ptr<StageDataSet> RunningStageData() const override { return stageData; }
  GameDefine::MonsterGrade testGrade = GameDefine::MonsterGrade::None;
  GameDefine::MonsterGrade TestSpawnSpecialMonsterGrade() const override { return testGrade; }
  void RefreshActorEnemyLists() override { ++enemyListRefreshes; }
  void RemoveActorFromStage(AIActor& actor) override { removed.push_back(&actor); }
  void SetObjectLayer(engine::GameObject* object) override { objectLayer.push_back(object); }
  void SetModelLayer(engine::GameObject* object) override { modelLayer.push_back(object); }
  void SetTransparentLayer(engine::GameObject* object) override { transparentLayer.push_back(object); }

  // The running wave state and the HUD's wave panel.
  int32_t currentWave = 0;
  MobSpawnWaveManagerObject* waveManager = nullptr;
  std::vector<std::pair<int32_t, int32_t>> waveViews;
  std::vector<int32_t> countdowns;
  int countdownStops = 0;
  int32_t CurrentWave() const override { return currentWave; }
  void SetCurrentWave(int32_t wave) override { currentWave = wave; }
  void SetWaveManager(MobSpawnWaveManagerObject* manager) override {
    // The first non-null manager stays for the object's life; later calls do not replace it.
    if (!waveManager) waveManager = manager;
  }
  MobSpawnWaveManagerObject* WaveManager() const override { return waveManager; }
  size_t WaveCount() const { return waveManager ? waveManager->waveList.size() : 0; }
  // Waves count from 0: with 3 in the list, wave 2 gives 2 + 1 >= 3 and is the last. Without a
  // manager the count is 0, so this is true and MaxWave is -1.
  bool CheckLastWave() const override { return static_cast<size_t>(currentWave) + 1 >= WaveCount(); }
  int32_t MaxWave() const override { return static_cast<int32_t>(WaveCount()) - 1; }
  void UpdateWaveView(int32_t current, int32_t max) override { waveViews.emplace_back(current, max); }
  void StartWaveCountDown(int32_t seconds) override { countdowns.push_back(seconds); }
  void DisposeWaveCountDown() override { ++countdownStops; }

 private:
  MonsterStageLink* previous_;
};

}  // namespace halvane::testing
