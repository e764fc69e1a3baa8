// The running root answers the links the rooms, monsters, heroes and turrets declared for the
// stage with its own parts, and the clear and fail chains reach the stage owner through them.
#include "world/stage/flow/InGameStageWiring.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/SkillRecords.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Engine.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using Condition = GameDefine::StageProgressCondition;
using stageflow::Kind;

constexpr uint32_t kMonsterWaveTile = 42;

class StageWiringTest : public stageflow::StageFixture {
 protected:
  StageWiringTest() {
    engine::TemplateRegistry::Global().Register("StageTest/MonsterWave", [](engine::GameObject& root) {
      root.AddComponent<TileProperty_Component>();
      root.AddComponent<MobSpawnWaveManagerObject>();
    });
    auto set = std::make_shared<engine::TileSet>(*serializer->deserialize_tileset);
    set->SetTile(kMonsterWaveTile, "StageTest/MonsterWave");
    serializer->deserialize_tileset = set;
  }
  ~StageWiringTest() override { engine::TemplateRegistry::Global().Unregister("StageTest/MonsterWave"); }
};

TEST_F(StageWiringTest, TheRootsOwnPartsHoldTheFreeSlotsAndLeaveAStandInsSlotAlone) {
  EXPECT_EQ(&root->stageWiring.monsterRoom, MonsterRoomLink::registered);
  EXPECT_EQ(&root->stageWiring.heroBattle, HeroLinks::battle);
  EXPECT_EQ(&root->stageWiring.shots, MapLinks::shots);
  EXPECT_EQ(&root->stageWiring.party, PartyStageLink::registered);
  EXPECT_EQ(&root->stageWiring.actorAI, ActorAILinks::stage);
  EXPECT_EQ(root, MonsterStageLinks::stage);
  // The fixture's recording wave start took its slot before the root ran.
  EXPECT_EQ(&waves, StageOwnerLinks::waves);
}

TEST_F(StageWiringTest, TheLastMonstersCountClearsTheRoomAndAHerosFailFailsIt) {
  Room("Room_A", {{3, 3, stageflow::kPlainTile, Kind::Map_Object_Hero_Out, {}}});
  AddHero();
  Monster* last = AddMonster(GameDefine::MonsterGrade::Normal);
  MonsterRoomLink::registered->TryClear_Monster();
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  Kill(last);
  MonsterRoomLink::registered->TryClear_Monster();
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
  EXPECT_EQ(1, drops.collected);

  owner->StageProgressCondition = Condition::Progress;
  SetType(GameDefine::StageType::Pub);
  ASSERT_TRUE(HeroLinks::battle->CheckStageProgress());
  HeroLinks::battle->FailStage();
  EXPECT_EQ(Condition::Fail, owner->StageProgressCondition);
  EXPECT_FALSE(HeroLinks::battle->CheckStageProgress());
}

TEST_F(StageWiringTest, TheRoomsMonsterWaveManagerGivesTheOwnerItsCountAndTheNextWaveStarts) {
  Room("Room_W", {{2, 2, kMonsterWaveTile, Kind::Map_Object_MobSpawnWaveManager, {}}});
  // The room's own wave tile.
  MobSpawnWaveManagerObject* waves3 = nullptr;
  for (const auto& [parameters, transform] :
       owner->currentMap->GetPropertiesFromType(Kind::Map_Object_MobSpawnWaveManager)) {
    (void)parameters;
    if (transform) waves3 = transform->gameObject()->GetComponentInChildren<MobSpawnWaveManagerObject>(true);
  }
  ASSERT_NE(nullptr, waves3);
  waves3->waveList.resize(3);
  root->SetWaveManager(waves3);
  EXPECT_EQ(waves3, root->WaveManager());
  EXPECT_EQ(2, root->MaxWave());
  EXPECT_EQ(3, owner->CurrentWaveManager()->WaveCount());
  EXPECT_FALSE(root->CheckLastWave());
  root->SetCurrentWave(2);
  EXPECT_EQ(2, owner->CurrentWave);
  EXPECT_TRUE(root->CheckLastWave());

  // The root's wave start is the monster manager's: it raises the owner's wave.
  root->SetCurrentWave(0);
  AddMonster(GameDefine::MonsterGrade::Normal);  // keeps the empty waves from running on
  root->stageWiring.waves.StartSpawn_NextWave();
  EXPECT_EQ(1, owner->CurrentWave);
}

TEST_F(StageWiringTest, SummonsTakeTheirRowsPoolAndMonstersFromTheRunningRoot) {
  auto* manager = root->gameObject()->GetComponent<AIObjectManager>();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(&root->stageWiring.summons, SummonLinks::link);
  EXPECT_EQ(manager, AIObjectManager::registered);
  ASSERT_TRUE(manager->aiObjectPos);

  auto heroSkill = std::make_shared<MSP_Hero_Skill>();
  heroSkill->CoolTime = 4;
  balance.SetRow("Totem_Shot", heroSkill);
  auto row = std::make_shared<MSP_SummonSkill>();
  row->Index = 1;
  row->SummonedTargetType = static_cast<int32_t>(GameDefine::SummonedTargetType::Object);
  row->SummonedTargetValue = std::vector<base::Text>{"Totem", "1", "1", "2", "0", "0"};
  row->Duration = 5;
  row->AttackRange = 3;
  row->SkillKeyActorType = static_cast<int32_t>(GameDefine::SkillKeyActorType::Hero_Skill);
  row->SkillKey = base::Text("Totem_Shot");
  balance.SetRow("Summon_Totem", row);

  SummonLink* link = SummonLinks::link;
  EXPECT_EQ(row, link->FindSummonSkill("Summon_Totem"));
  EXPECT_EQ(nullptr, link->FindSummonSkill("Summon_None"));
  float coolTime = 0;
  const auto skill = link->MakeHeroSkill("Totem_Shot", &coolTime);
  ASSERT_NE(nullptr, std::dynamic_pointer_cast<Data_HeroSkill>(skill));
  EXPECT_FLOAT_EQ(4, coolTime);
  EXPECT_EQ(nullptr, link->MakeMonsterSkill("Totem_Shot", &coolTime));

  // A cast: the object comes from the pool under the manager's parent, on its summoner's side
  // with the row's skill and cool time, and goes back to the pool when it ends.
  Player* hero = AddHero();
  hero->actorType = GameDefine::AiActorType::Hero;
  // The scatter and the object's AI timers draw from the engine random.
  random.floats.assign(16, 0.0f);
  ASSERT_TRUE(manager->SummonTarget(hero, {"Summon_Totem", GameDefine::SkillAppearType::Center}));
  Step(0.1);
  ASSERT_EQ(1u, manager->AiObjects.size());
  AIObject* object = manager->AiObjects[0].Get();
  ASSERT_NE(nullptr, object);
  EXPECT_TRUE(link->IsSpawned(object));
  EXPECT_EQ(manager->aiObjectPos.Get(), object->transform()->parent());
  EXPECT_EQ(hero, object->owner.Get());
  EXPECT_EQ(GameDefine::AiActorType::Supporter, object->actorType);
  EXPECT_FLOAT_EQ(4, object->priorityDelay);
  ASSERT_TRUE(object->AreaCollider);
  EXPECT_FLOAT_EQ(3, object->AreaCollider->transform()->localScale().x);
  // Its own caster and firing pattern cast its skill.
  EXPECT_NE(nullptr, dynamic_cast<SkillController*>(object->skillController.Get()));
  EXPECT_NE(nullptr, dynamic_cast<ShotController*>(object->shotController.Get()));
  Step(6);
  EXPECT_TRUE(manager->AiObjects.empty());
  EXPECT_FALSE(link->IsSpawned(object));

  // A monster summon the room cannot place gives its held place back.
  int dropped = 0, spawned = 0;
  SummonLink::MonsterSpawn spawn;
  spawn.monsterId = "Wolf";
  spawn.canSpawn = [] { return true; };
  spawn.onSpawned = [&spawned](AIActor*) { ++spawned; };
  spawn.onDropped = [&dropped] { ++dropped; };
  const int32_t before = monsters->AllMonsterAmount;
  link->SpawnMonster_AdditionalAfterSec_SpawnEffect(spawn);
  EXPECT_EQ(before + 1, monsters->AllMonsterAmount);
  Step(1);
  EXPECT_EQ(1, dropped);
  EXPECT_EQ(0, spawned);
  EXPECT_EQ(before, monsters->AllMonsterAmount);
  // One the condition refuses held nothing: nothing to give back.
  spawn.canSpawn = [] { return false; };
  link->SpawnMonster_AdditionalAfterSec_SpawnEffect(spawn);
  Step(1);
  EXPECT_EQ(1, dropped);

  engine::Destroy(root->gameObject());
  Step(0.1);
  EXPECT_EQ(nullptr, SummonLinks::link);
  EXPECT_EQ(nullptr, AIObjectManager::registered);
}

// An AI hero's bar as the pool hands it out.
struct PooledBar final : HPSliderLink {
  void UpdateGauge(float, float) override {}
  void SetHPBar(bool, bool) override {}
};

// The root's mark manager as the heroes reach it.
struct RetreatMarks final : ActorMarkManagerLink {
  std::vector<std::string> calls;
  void RemoveAllBubble() override {}
  bool AddRetreatBubble(AIActor*, float seconds, std::function<void()> onEnd) override {
    calls.push_back("retreat " + base::ToString(seconds));
    if (onEnd) onEnd();
    return true;
  }
  void RemoveBubble(AIActor*) override { calls.push_back("remove"); }
};

TEST_F(StageWiringTest, AIHeroBarsComeFromThePoolAndTheirBubblesFromTheRootsMarkManager) {
  const std::string folder(InGamePools::ResourceFolder);
  for (const char* name : {"HPSlider_EnemyHero", "HPSlider_AllyHero"})
    engine::TemplateRegistry::Global().Register(
        folder + name, [](engine::GameObject& bar) { bar.AddComponent<PooledBar>(); });
  engine::TemplateRegistry::Global().Register(folder + "HPSlider_NoBar", [](engine::GameObject&) {});
  HeroBattleLink* battle = HeroLinks::battle;
  ASSERT_NE(nullptr, battle);
  HPSliderLink* enemy = battle->GetOtherPlayerHPSlider(InGame::PlayerTeamIndex + 1);
  ASSERT_NE(nullptr, enemy);
  EXPECT_TRUE(pools->IsSpawned(enemy->transform()));
  HPSliderLink* ally = battle->SpawnHPSlider("HPSlider_AllyHero");
  ASSERT_NE(nullptr, ally);
  battle->DespawnHPSlider(enemy);
  EXPECT_FALSE(pools->IsSpawned(enemy->transform()));
  EXPECT_TRUE(pools->IsSpawned(ally->transform()));
  // A template without a bar, or none at all: no bar.
  EXPECT_EQ(nullptr, battle->SpawnHPSlider("HPSlider_NoBar"));
  EXPECT_EQ(nullptr, battle->SpawnHPSlider("HPSlider_Missing"));

  Player* hero = AddHero();
  root->actorMarkManager = nullptr;
  EXPECT_FALSE(battle->AddRetreatBubble(hero, 1.2f, [] {}));
  auto* marks = root->gameObject()->AddComponent<RetreatMarks>();
  root->actorMarkManager = marks;
  int ended = 0;
  EXPECT_TRUE(battle->AddRetreatBubble(hero, 1.2f, [&ended] { ++ended; }));
  battle->RemoveBubble(hero);
  EXPECT_EQ((std::vector<std::string>{"retreat 1.2", "remove"}), marks->calls);
  EXPECT_EQ(1, ended);
  for (const char* name : {"HPSlider_EnemyHero", "HPSlider_AllyHero", "HPSlider_NoBar"})
    engine::TemplateRegistry::Global().Unregister(folder + name);
}

}  // namespace
}  // namespace halvane
