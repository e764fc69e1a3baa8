/*
 * Wires a hub, an in-game root and its managers together in the constructor, then hands the stage
 * owner the data set in running. The owner shares that set, so a test can go on editing it
 * afterwards. A room travels from tile specs to a record stored under a key, and from there into a
 * map that loads by the same key. Monsters and heroes go straight into their managers' lists,
 * which leaves the counts to be kept by hand here. Global state outlives a test, so the destructor
 * resets it.
 */
#pragma once

// A running stage for the stage owner's tests: the hub, an in-game root with the real party and
// monster managers and the stage owner, the stand-ins of the screens, drops, clear follow-up,
// NPCs and waves, and rooms built from tile lists through the pooled room template.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tilemap/TileSet.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/InGameStandIns.h"
#include "support/StageOwnerStandIns.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileRecords.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataFixture.h"
#include "world/stage/flow/StageManager.h"

namespace halvane::stageflow {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using Params = std::vector<std::pair<Key, std::string>>;

// The hero's animator as the fail path drives it.
struct RecordingHeroAnimation final : ModelAnimationControllerLink {
  // Every value in call order, so a test can check how often the flag was set as well as its last
  // state.
  std::vector<bool> die;
  void SetParameters_Die(bool on) override { die.push_back(on); }
  void SetParameters_Hit() override {}
  void SetParameters_Move(bool) override {}
};

// The id in a TileSpec picks the template: 3 gives a bare tile property, 41 adds a
// FixedWaveManager. A new id needs its own template and a SetTile in the constructor.
constexpr uint32_t kPlainTile = 3, kWaveTile = 41;

class StageFixture : public stagedata::StageDataTest {
 protected:
  // Member initialisers have finished before this body, so host and running already exist when
  // objects are created and wired.
  StageFixture() {
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->staticSet = hub->AddComponent<StaticSet>();
    core->userSecureDataManager = &store;
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder));
    core->inGamePools = pools = hub->AddComponent<InGamePools>(pool);
    auto& templates = engine::TemplateRegistry::Global();
    templates.Register("StageTest/Plain",
                       [](engine::GameObject& root) { root.AddComponent<TileProperty_Component>(); });
    templates.Register("StageTest/Wave", [](engine::GameObject& root) {
      root.AddComponent<TileProperty_Component>();
      root.AddComponent<testing::FixedWaveManager>();
    });
    StageMap::RegisterTemplate();
    auto set = std::make_shared<engine::TileSet>();
    set->SetTile(kPlainTile, "StageTest/Plain");
    set->SetTile(kWaveTile, "StageTest/Wave");
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = set;

    engine::GameObject* object = engine::GameObject::Create(InGame::ObjectName);
    root = object->AddComponent<testing::RecordingInGame>();
    party = object->AddComponent<PlayerManager>();
    monsters = object->AddComponent<MonsterManager>();
    owner = object->AddComponent<StageManager>();
    owner->TileMapSerializer = serializer;
    root->playerManager = party;
    root->monsterManager = monsters;
    root->stageManager = owner;
    owner->SetStageData(running);
    running->stageType = GameDefine::StageType::Normal;
    running->stageClearType = GameDefine::StageClearCondition::Normal;
    running->chapterLevel = 1;
    running->level = 1;
    running->floorLevel = 1;
    running->lineLevel = 1;
  }
  // The template registry and these static numbers are shared by the whole process; left alone,
  // the next test would start from this one's stage, chapter and team.
  ~StageFixture() override {
    auto& templates = engine::TemplateRegistry::Global();
    templates.Unregister("StageTest/Plain");
    templates.Unregister("StageTest/Wave");
    templates.Unregister(StageMap::TemplatePath);
    StageManager::_normalStageLevel = 0;
    StageManager::_normalChapterLevel = 0;
    InGame::PlayerTeamIndex = 0;
  }

  // The type is held both in the data set and on the root; setting only one would leave the two
  // disagreeing.
  void SetType(GameDefine::StageType type) {
    running->stageType = type;
    root->StageType = type;
  }

  struct TileSpec {
    int32_t x, y;
    uint32_t id;
    Kind kind;
    Params parameters;
  };
  // The running floor's record of a room of maxX + 1 by maxY + 1 cells holding the tiles.
  RecordPtr<MSP_TileDataSet> Record(const std::string& key, const std::vector<TileSpec>& tiles,
                                    int32_t maxX = 29, int32_t maxY = 38, float cell = 1) {
    auto room = std::make_shared<MSP_TileDataSet>();
    // Both maxima are inclusive: the default 29 and 38 give 30 by 39 cells.
    room->MinGridX = 0, room->MaxGridX = maxX, room->MinGridY = 0, room->MaxGridY = maxY;
    room->CellSizeX = room->CellSizeY = cell;
    TileRecords::Init(*room);
    for (const TileSpec& t : tiles) {
      auto property = std::make_shared<MSP_TileProperty>();
      property->Type = static_cast<int32_t>(t.kind);
      // The loop below dereferences Parameters, so it must hold a map first; a tile without
      // parameters keeps an empty one. A key listed twice keeps its last value.
      property->Parameters.emplace();
      for (const auto& [k, v] : t.parameters)
        property->Parameters->insert_or_assign(static_cast<int32_t>(k), v);
      TileRecords::Add(*room, t.x, t.y, t.id, property, {});
    }
    running->AddMapdatas(key, room);
    return room;
  }
  // The same room built and made current.
  StageMap* Room(const std::string& key, const std::vector<TileSpec>& tiles, int32_t maxX = 29,
                 int32_t maxY = 38, float cell = 1) {
    Record(key, tiles, maxX, maxY, cell);
    auto* map = engine::Instantiate(StageMap::TemplatePath)->GetComponent<StageMap>();
    map->Init();
    // Set before the load starts, so a load step that asks the owner for the current room gets
    // this one and not the previous.
    owner->SetCurrentMap(map);
    map->LoadMapStart(key, nullptr, 1, 0, 1, true);
    return map;
  }

  // A living monster of the grade counted in the room.
  Monster* AddMonster(GameDefine::MonsterGrade grade) {
    auto* monster = engine::GameObject::Create("Monster")->AddComponent<Monster>();
    monster->monsterGrade = grade;
    monster->isAlive = true;
    monsters->monsterList_.emplace_back(monster);
    // Kill leaves this total alone: after two adds and one kill the list holds 1, AllMonsterAmount
    // is 2 and KillMonsterAmount is 1.
    monsters->AllMonsterAmount += 1;
    return monster;
  }
  // The object is not destroyed here. Call this once per monster: a second call erases nothing but
  // still raises the kill count.
  void Kill(Monster* monster) {
    monster->isAlive = false;
    std::erase_if(monsters->monsterList_,
                  [monster](const engine::Ref<Monster>& m) { return m.Get() == monster; });
    monsters->KillMonsterAmount += 1;
  }

  // The controlled hero of the player's team.
  Player* AddHero() {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    animation = object->AddComponent<RecordingHeroAnimation>();
    auto* hero = object->AddComponent<Player>();
    hero->animationController = animation;
    // Read at the time of the call, so a test that changes PlayerTeamIndex must do so before
    // adding the hero.
    hero->teamIndex = InGame::PlayerTeamIndex;
    // A second hero takes over player_ and animation, while players keeps both.
    party->player_ = hero;
    party->players.emplace_back(hero);
    return hero;
  }

  void Step(double seconds) { host.RunFor(seconds); }

  engine::TestHost host;
  Core* core = nullptr;
  testing::RecordingInGame* root = nullptr;
  PlayerManager* party = nullptr;
  MonsterManager* monsters = nullptr;
  StageManager* owner = nullptr;
  InGamePools* pools = nullptr;
  TileMapSerializer* serializer = nullptr;
  // Null until AddHero is called.
  RecordingHeroAnimation* animation = nullptr;
  std::shared_ptr<StageDataSet> running = std::make_shared<StageDataSet>();
  testing::RecordingStageScreens screens;
  testing::RecordingStageDrops drops;
  testing::RecordingClearFlow clearFlow;
  testing::RecordingStageNpcs npcs;
  testing::RecordingStageWaves waves;
};

}  // namespace halvane::stageflow
