// The running root answers the links the rooms, monsters, heroes and turrets declared for the
// stage with its own parts, and the clear and fail chains reach the stage owner through them.
#include "world/stage/flow/InGameStageWiring.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/heroes/HeroLinks.h"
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

}  // namespace
}  // namespace halvane
