#pragma once

// A hero built from the "InGamePools/Player" template with recording stand-ins for its skill
// caster, shot set, model loader and effects, over its own balance rows, a memory user data
// store and a hero set, with a recording stage and HUD, on a hand-stepped engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerTemplate.h"
#include "data/balance/InventoryDataSet.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/fsm/StateMachine.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/ActorRosterStandIn.h"
#include "support/HeroStandIns.h"
#include "support/PathAgentNavigation.h"

namespace halvane::testing {

class HeroFixture : public ::testing::Test {
 protected:
  HeroFixture() {
    catalogue.AddGameStats();
    store.Awake();
    store.Init();
    sources.rows = &catalogue.Rows();
    sources.store = &store;
    sources.heroes = &heroes.UserData;
    sources.heroSet = &heroes;
    sources.inventory = &inventory;
    PlayerSources::registered = &sources;
    stage.log = &calls;
    hud.log = &calls;
    battle.log = &calls;
    Costume("Costume_2_1000", 2);
    Costume("Costume_7", 3);
    AddHero(5, "Costume_7", 1000);
    store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {5, -1, -1});
    PlayerTemplate::Register();
    OtherPlayerTemplate::Register();
    PlayerTemplate::AddPart([this](engine::GameObject& root) {
      root.AddComponent<RecordingSkillCaster>()->log = &calls;
      root.AddComponent<RecordingShotManager>()->log = &calls;
      root.AddComponent<RecordingModelSetter>()->log = &calls;
      root.AddComponent<RecordingPlayerEffect>()->log = &calls;
      root.AddComponent<PathAgentNavigation>();
      root.AddComponent<engine::fsm::StateMachineOwner>()->SetEnabled(false);
      // The model holder every model hands its points to.
      engine::GameObject::Create("Holder", &root)->AddComponent<ModelActorLink>();
    });
  }
  ~HeroFixture() override {
    PlayerSources::registered = nullptr;
    PlayerTemplate::ClearParts();
    engine::TemplateRegistry::Global().Unregister(PlayerTemplate::Path);
    engine::TemplateRegistry::Global().Unregister(OtherPlayerTemplate::Path);
    engine::TemplateRegistry::Global().Unregister(OtherPlayerTemplate::SupportPath);
  }

  MSP_Costume& Costume(const std::string& key, int32_t dimension) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = key;
    row->Dimension = dimension;
    row->Eyesight = 10;
    row->PvPAddAttackDelay = 0.3f;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Costume>(), key, row);
    return *row;
  }
  void AddHero(int32_t index, const std::string& costume, float maxHp) {
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Index = index;
    hero->Key = base::Text(costume);
    hero->Level = 1;
    hero->Status = std::make_shared<MSP_Status>();
    hero->Status->SetValue("Status_Type_HP", maxHp);
    heroes.UserData.insert_or_assign(index, hero);
  }
  // A hero from the template; its model holder is wired.
  Player* Spawn() {
    engine::GameObject* object = engine::Instantiate(PlayerTemplate::Path);
    Player* hero = object->GetComponent<Player>();
    hero->ModelActor = object->transform()->Find("Holder")->gameObject()->GetComponent<ModelActorLink>();
    return hero;
  }
  // An AI hero from one of its templates; its model holder is wired.
  OtherPlayer* SpawnAI(std::string_view path = OtherPlayerTemplate::Path) {
    engine::GameObject* object = engine::Instantiate(std::string(path));
    auto* hero = object->GetComponent<OtherPlayer>();
    hero->ModelActor = object->transform()->Find("Holder")->gameObject()->GetComponent<ModelActorLink>();
    return hero;
  }
  template <class T>
  static T* Part(Player* hero) {
    return hero->gameObject()->GetComponent<T>();
  }
  // A live monster at a position, counted as the hero's enemy.
  AIActor* Monster(const base::Vector3& at) {
    auto* monster = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
    monster->actorType = GameDefine::AiActorType::Monster;
    monster->transform()->SetPosition(at);
    roster.monsters.push_back(monster);
    return monster;
  }
  void Physics(int steps = 1) {
    for (int i = 0; i < steps; ++i) host.Step(engine::Time::fixedDeltaTime());
  }

  engine::TestHost host;
  StatusCatalogue catalogue;
  savetest::MemoryStorage storage;
  UserSecureDataManager store{storage};
  HeroesDataSet heroes;
  InventoryDataSet inventory;
  PlayerSources sources;
  HeroCallLog calls;
  RecordingHeroStage stage;
  RecordingHeroHud hud;
  RecordingHeroBattle battle;
  RosterScope roster;
};

}  // namespace halvane::testing
