#pragma once

// Spawner tiles on stepped frames: a monster manager over the sample sheets with a pool, a room
// stand-in that records the clear tests, scripted chance and index draws, hero bodies for the
// ready volumes and tile objects under a room record.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"
#include "world/monsters/MonsterFixture.h"
#include "world/monsters/MonsterManager.h"

namespace monstertest {

using Condition = halvane::GameDefine::StageClearCondition;
using Parameter = ZF_TilerProperty_Parameter;

// The stage manager and room map as the manager and the spawners see them.
class SpawnerRoom : public halvane::MonsterRoomLink {
 public:
  SpawnerRoom() { registered = this; }
  ~SpawnerRoom() override { registered = nullptr; }

  halvane::GameDefine::StageType type = halvane::GameDefine::StageType::Normal;
  std::map<int32_t, std::vector<halvane::MonsterRoomTile>> tiles;
  halvane::MonsterManager* manager = nullptr;
  int clearTests = 0;
  bool hasWave = false;
  int waveInits = 0;

  halvane::GameDefine::StageType StageType() const override { return type; }
  Condition ClearCondition() const override { return Condition::Normal; }
  bool IsSavedRoomCleared() const override { return false; }
  bool CheckHasWave() const override { return hasWave; }
  void InitWave() override { ++waveInits; }
  std::vector<halvane::MonsterRoomTile> TilesOfKind(int32_t kind) const override {
    const auto it = tiles.find(kind);
    return it == tiles.end() ? std::vector<halvane::MonsterRoomTile>{} : it->second;
  }
  void TryClear_Stage() override {}
  void TryClear_Monster() override { ++clearTests; }
  bool IsTransiting() const override { return false; }
  void AddTransitionCompleteAction(std::function<void()>) override {}
  void SetClearView() override {}
  bool hud = false;
  bool HasHud() const override { return hud; }
  int32_t CurrentLine() const override { return 1; }
  int32_t CurrentMaxLine() const override { return 1; }
  void SetCurrentProgress(float) override {}
  Vector3 BossSpawnPosition() const override { return {}; }
  Vector3 FinalOffset() const override { return {}; }
  Vector3 RandomPositionExceptObstacle() const override { return {}; }
  void AddActorToList(halvane::AIActor& actor) override {
    if (manager) manager->AddMonsterToList(actor);
  }
  void AddKillMon(halvane::GameDefine::ElementalType) override {}
};

// Chance rolls in the order a test scripts them (an unscripted one fails the test), and index
// draws: the scripted ones in order, then the lowest of the range (a monster's own set-up draws
// too).
class ScriptedChances final : public halvane::RandomSource {
 public:
  std::deque<double> draws;
  double NextDouble() override {
    if (draws.empty()) {
      ADD_FAILURE() << "unscripted chance roll";
      return 0;
    }
    const double value = draws.front();
    draws.pop_front();
    return value;
  }
};
class ScriptedIndexes final : public halvane::EngineRandomSource {
 public:
  ScriptedIndexes() : EngineRandomSource(1) {}
  std::deque<int32_t> draws;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t Range(int32_t min, int32_t max) override {
    if (draws.empty()) return min;
    ranges.emplace_back(min, max);
    const int32_t value = draws.front();
    draws.pop_front();
    return value;
  }
  using EngineRandomSource::Range;
};

// An actor of a side with a collider on its model, as a ready volume meets it.
class BodyActor final : public halvane::AIActor {};
struct Body {
  BodyActor* actor = nullptr;
  engine::Collider* collider = nullptr;
};

class SpawnerTest : public MonsterTest {
 protected:
  SpawnerTest() {
    engine::GameObject* hub = engine::GameObject::Create(halvane::Core::ObjectName);
    core = hub->AddComponent<halvane::Core>();
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(halvane::InGamePools::ResourceFolder));
    core->inGamePools = hub->AddComponent<halvane::InGamePools>(pool);
    manager = engine::GameObject::Create("MonsterManager")->AddComponent<halvane::MonsterManager>();
    room.manager = manager;
    for (const char* effect : {"InGamePools/FX_Mon_Summon_Normal", "InGamePools/FX_Mon_Summon_Rare",
                               "InGamePools/FX_Mon_Summon_MiddleBoss", "InGamePools/FX_Mon_Summon_Boss"}) {
      engine::TemplateRegistry::Global().Register(effect, [this](engine::GameObject&) { ++summonEffects; });
    }
    LoadSheet("Game_Base");
    stage.stageType = StageType::Normal;
  }
  ~SpawnerTest() override {
    for (const char* effect : {"InGamePools/FX_Mon_Summon_Normal", "InGamePools/FX_Mon_Summon_Rare",
                               "InGamePools/FX_Mon_Summon_MiddleBoss", "InGamePools/FX_Mon_Summon_Boss"}) {
      engine::TemplateRegistry::Global().Unregister(effect);
    }
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) host.Step();
  }
  // Frames up to just past a wait, then a few for the model load.
  void Seconds(double seconds) { host.RunFor(seconds + 0.02); }
  // A killing hit, then the root's removal of the actor (the stage stand-in only records it).
  void Die(Monster* monster) {
    monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, monster->maxHp + 1);
    manager->RemoveMosterFromList(*monster);
  }
  std::vector<Monster*> Alive() const {
    std::vector<Monster*> out;
    for (const auto& actor : manager->monsterList()) {
      auto* monster = static_cast<Monster*>(actor.Get());
      if (monster && monster->isAlive) out.push_back(monster);
    }
    return out;
  }
  Body Actor(halvane::GameDefine::AiActorType type) {
    engine::GameObject* object = engine::GameObject::Create("Body");
    auto* actor = object->AddComponent<BodyActor>();
    actor->actorType = type;
    actor->IsInitialized = true;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    auto* collider = model->AddComponent<engine::SphereCollider>();
    model->AddComponent<halvane::ModelActorLink>()->AiActor = actor;
    return {actor, collider};
  }
  // A room record of floor cells under a tile map, the tiles of the test placed in it.
  engine::GameObject* RoomMap() {
    if (roomMap_) return roomMap_;
    auto record = std::make_shared<halvane::MSP_TileDataSet>();
    record->MinGridX = 0, record->MaxGridX = 29, record->MinGridY = 0, record->MaxGridY = 38;
    record->CellSizeX = record->CellSizeY = 1;
    halvane::TileRecords::Init(*record);
    roomRecord = record;
    roomMap_ = engine::GameObject::Create("TileMap");
    roomMap_->AddComponent<halvane::TileMapProperty_Component>()->tileDataSet = record;
    return roomMap_;
  }
  // A tile object at a cell of the room, bearing the component T; its parameters are the tile's.
  template <class T>
  T* TileAt(int32_t x, int32_t y, MonsterTileParameters parameters, halvane::ZF_TileProperty_Type kind) {
    engine::GameObject* object = engine::GameObject::Create("Tile", RoomMap());
    object->transform()->SetPosition({static_cast<float>(x), 0, static_cast<float>(y)});
    auto* property = object->AddComponent<halvane::TileProperty_Component>();
    property->Type = kind;
    property->GridX = x;
    property->GridY = y;
    property->SetDictionary(parameters);
    halvane::TileRecords::Add(*roomRecord, x, y, 4, nullptr, std::nullopt);
    property->MspTile = halvane::TileRecords::Item(*roomRecord, x, y);
    return object->AddComponent<T>();
  }
  // The tile as the room start hands it over.
  static halvane::MonsterRoomTile RoomTile(engine::Component* spawner) {
    auto* property = spawner->gameObject()->GetComponent<halvane::TileProperty_Component>();
    return {property->GetDictionary(), spawner->transform()};
  }

  halvane::Core* core = nullptr;
  SpawnerRoom room;
  halvane::MonsterManager* manager = nullptr;
  std::shared_ptr<halvane::MSP_TileDataSet> roomRecord;
  int summonEffects = 0;
  ScriptedChances chances;
  ScriptedIndexes indexes;
  halvane::GameUtils::ScopedRandom draws{&chances, &indexes};

 private:
  engine::GameObject* roomMap_ = nullptr;
};

}  // namespace monstertest
