// The table-driven spawners over the sample map-tool row and fixture rows: slots and floors, level
// ranges, starts, the wave path, the enemy spawner's cases and the hero spawner's own values.
#include "world/monsters/MonsterTableSpawners.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/PlayerTemplate.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MapToolSchemas.h"
#include "world/monsters/SpawnerFixture.h"

namespace monstertest {
namespace {

using halvane::EnemySpawner;
using halvane::HeroSpawner;
using halvane::MonsterDB_KEY_LV_Spawner;
using halvane::MonsterDB_LV_Spawner;
using halvane::MSP_MapTool_Mob;
using Kind = halvane::ZF_TileProperty_Type;
using SpawnType = halvane::GameDefine::MonsterSpawnType;

// Drives the table spawners against one map-tool row, which is found through the stage level and
// edited in place by the tests. A spawner picks a slot of that row from its tile parameters, draws
// a level from the slot's range into its stat or hero fields, and then starts like the plain
// spawner. Slot and Row change a private copy that replaces the loaded row in the balance data, so
// edits must come before the spawner's Init or InitAmount. Index and chance draws are scripted as
// in the plain spawner's tests.
class TableSpawnersTest : public SpawnerTest {
 protected:
  TableSpawnersTest() {
    LoadSheet("MapTool_Mob");
    LoadSheet("Costume");
    stage.stageData->stageLevel = "Chapter1_Stage1";
    stage.stageData->CurrentMapData = "Chapter1_Stage1_MapTool_Mob";
  }
  // The stage's row, a copy the test may change.
  MSP_MapTool_Mob& Row() {
    // The first call copies the loaded row and puts the copy in the table under the same key.
    // Later calls return that same copy, so edits within one test add up and spawners see them
    // without another SetRow.
    if (!row_) {
      row_ = std::make_shared<MSP_MapTool_Mob>(
          *balance.Rows<MSP_MapTool_Mob>().at("Chapter1_Stage1_MapTool_Mob"));
      balance.SetRow("Chapter1_Stage1_MapTool_Mob", row_);
    }
    return *row_;
  }
  // Fills the three columns that start with the prefix: "Floor_2_Mob3" sets Floor_2_Mob3_ID,
  // _LvMin and _LvMax. The prefix must name a slot the row has. An id of "0" marks a slot without
  // a monster.
  void Slot(const std::string& prefix, const std::string& id, int32_t lvMin, int32_t lvMax) {
    *halvane::ColumnPtr<base::Text>(Row(), prefix + "_ID") = base::Text(id);
    *halvane::ColumnPtr<int32_t>(Row(), prefix + "_LvMin") = lvMin;
    *halvane::ColumnPtr<int32_t>(Row(), prefix + "_LvMax") = lvMax;
  }
  template <class T>
  T* Table(MonsterTileParameters parameters, Kind kind, int32_t x = 10, int32_t y = 10) {
    // Only a missing index is filled in, so a test that checks its own index, such as "H1", keeps
    // it.
    if (!parameters.contains(Parameter::UniqueMonsterIndex)) parameters[Parameter::UniqueMonsterIndex] = "3";
    return TileAt<T>(x, y, parameters, kind);
  }

  // Null until the first Row call; a test that edits nothing runs on the sheet's own row.
  std::shared_ptr<MSP_MapTool_Mob> row_;
};

// Pins how a slot number maps to columns on the chosen floor: 3 reads Mob3, 6 the BossMob, 8
// ChestBox0, and no number at all Mob0.
TEST_F(TableSpawnersTest, TheKeyAndLevelSpawnerReadsTheSlotOfItsFloor) {
  Slot("Floor_2_Mob0", "Mon_Normal_Land_1", 2, 3);
  Slot("Floor_2_Mob3", "Mon_Normal_Land_2", 10, 13);
  Slot("Floor_2_ChestBox0", "Mon_Normal_ChestBox_1", 4, 5);
  Slot("Floor_2_BossMob", "Mon_Normal_Fire_0", 7, 7);
  struct Case {
    // No value means the tile parameter is left out altogether, which is different from passing
    // slot "0".
    std::optional<std::string> slot;
    std::string key;
    std::pair<int32_t, int32_t> range;
    int32_t drawn;
  };
  for (const Case& c :
       {Case{"3", "Mon_Normal_Land_2", {10, 13}, 12}, Case{"8", "Mon_Normal_ChestBox_1", {4, 5}, 4},
        Case{"6", "Mon_Normal_Fire_0", {7, 7}, 7}, Case{std::nullopt, "Mon_Normal_Land_1", {2, 3}, 2}}) {
    SCOPED_TRACE(c.key);
    MonsterTileParameters parameters{{Parameter::MobSpawn_Floor, "2"}};
    if (c.slot) parameters[Parameter::MobSpawn_SpawnDB_KEY_LV] = *c.slot;
    auto* spawner = Table<MonsterDB_KEY_LV_Spawner>(parameters, Kind::Map_Object_MobSpawnDB_KEY_LV);
    // Cleared so that the comparison below sees the range of this one Init.
    indexes.ranges.clear();
    indexes.draws = {c.drawn};
    spawner->Init(RoomTile(spawner).parameters);
    EXPECT_EQ(c.key, spawner->spawnerStat.key);
    EXPECT_EQ(c.drawn, spawner->spawnerStat.level);
    // The slot's minimum and maximum reach the draw unchanged, the upper end being excluded: 10 to
    // 13 can give 12 but not 13.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{c.range}), indexes.ranges);
  }
  // The sample row's floor 1 names "0" in slot 2: no key, and the room adds nothing for it.
  auto* empty = Table<MonsterDB_KEY_LV_Spawner>(
      {{Parameter::MobSpawn_Floor, "1"}, {Parameter::MobSpawn_SpawnDB_KEY_LV, "2"}},
      Kind::Map_Object_MobSpawnDB_KEY_LV);
  log.Clear();
  const halvane::MonsterRoomTile tile = RoomTile(empty);
  empty->Init(tile.parameters);
  EXPECT_TRUE(empty->spawnerStat.key.empty());
  EXPECT_TRUE(log.Contains("몬스터Key/Lv 스포너 1 -> 0 키 없음!"));
  // An empty key makes the start return 0. Counting 1 here would leave the room waiting for a
  // monster that never comes.
  EXPECT_EQ(0, empty->InitAmount(tile.parameters, tile.transform->position()));
  // A floor without the slot's columns is a failed read with its error line.
  auto* noFloor =
      Table<MonsterDB_KEY_LV_Spawner>({{Parameter::MobSpawn_Floor, "9"}}, Kind::Map_Object_MobSpawnDB_KEY_LV);
  log.Clear();
  noFloor->Init(RoomTile(noFloor).parameters);
  EXPECT_TRUE(log.Contains("몬스터Key/Lv 스포너 9 -> Mob0 데이터 null!"));
  // The tile names no slot, so Mob0 is looked up, and the log names the exact column that floor 9
  // lacks.
  EXPECT_TRUE(log.Contains("Floor_9_Mob0_CountMin"));
  EXPECT_TRUE(noFloor->spawnerStat.key.empty());
}

TEST_F(TableSpawnersTest, TheSampleRoomStartSpawnsTheLevelTheManagerDrewAndSkipsEmptySlots) {
  std::vector<halvane::MonsterRoomTile> tiles;
  for (const char* slot : {"0", "1", "2"}) {
    auto* spawner = Table<MonsterDB_KEY_LV_Spawner>(
        {{Parameter::MobSpawn_Floor, "1"}, {Parameter::MobSpawn_SpawnDB_KEY_LV, slot}},
        Kind::Map_Object_MobSpawnDB_KEY_LV, 10 + 4 * static_cast<int32_t>(tiles.size()), 10);
    tiles.push_back(RoomTile(spawner));
  }
  room.tiles[halvane::MonsterManager::KindDB_KEY_LV] = tiles;
  // The manager's Init draws the first tile's level from the sample floor's range (1 to 3, the
  // last excluded); a second Init would draw the lowest.
  indexes.draws = {2};
  // Two draws for three tiles, because slot 2 has no key and so takes no part in the rolls.
  chances.draws = {0.5, 0.5};
  manager->StartSpawn();
  Steps(5);
  EXPECT_EQ(2, manager->AllMonsterAmount);
  ASSERT_EQ(2u, Alive().size());
  EXPECT_EQ("Mon_Normal_Land_1", Alive()[0]->Key);
  EXPECT_EQ(2, Alive()[0]->level);
  EXPECT_EQ("Mon_Normal_Land_2", Alive()[1]->Key);
  EXPECT_EQ(1, Alive()[1]->level);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 3}}), indexes.ranges);
  EXPECT_TRUE(chances.draws.empty());
}

TEST_F(TableSpawnersTest, TheLevelSpawnerDrawsFromTheSlotOfItsNumber) {
  // The slot's id is "0" on purpose: this spawner should take the level from the slot without
  // needing a monster named there.
  Slot("Floor_2_Mob3", "0", 20, 22);
  struct Case {
    const char* slot;
    std::pair<int32_t, int32_t> range;
  };
  for (const Case& c : {Case{"13", {20, 22}}, Case{"7", {1, 2}}}) {
    SCOPED_TRACE(c.slot);
    auto* spawner =
        Table<MonsterDB_LV_Spawner>({{Parameter::MobSpawn_SpawnDB_LV, c.slot}, {Parameter::MobSpawn_ID, "0"}},
                                    Kind::Map_Object_MobSpawnDB_LV);
    indexes.ranges.clear();
    indexes.draws = {c.range.first};
    spawner->Init(RoomTile(spawner).parameters);
    // The tile's own MobSpawn_ID is "0" as well, and the key still ends up as Mon_Normal_Fire_0.
    // The key and level spawner would keep an empty key instead.
    EXPECT_EQ("Mon_Normal_Fire_0", spawner->spawnerStat.key);
    EXPECT_EQ(c.range.first, spawner->spawnerStat.level);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{c.range}), indexes.ranges);
  }
}

TEST_F(TableSpawnersTest, AWaveSpawnerShowsItsEffectAfterItsDelayAndItsMonsterLaterAndATriggerNeverSpawns) {
  auto* spawner =
      Table<MonsterDB_KEY_LV_Spawner>({{Parameter::MobSpawn_Floor, "1"}}, Kind::Map_Object_MobSpawnDB_KEY_LV);
  const halvane::MonsterRoomTile tile = RoomTile(spawner);
  chances.draws = {0.5};
  // The amount is returned at once, before the delay, the effect and the monster. The last
  // argument holds back the whole sequence by 0.2 seconds.
  EXPECT_EQ(1, spawner->InitAmount_Wave(tile.parameters, tile.transform->position(), 0.2f));
  EXPECT_EQ(0, summonEffects);
  Seconds(0.2);
  EXPECT_EQ(1, summonEffects);
  EXPECT_TRUE(Alive().empty());
  // The monster follows its effect by about half a second. With the delay of 0.2 that makes 0.7:
  // nothing at 0.6, present by 0.75 and a few frames.
  Seconds(0.4);
  EXPECT_TRUE(Alive().empty());
  Seconds(0.15);
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  EXPECT_EQ(MonsterAttackType::AttackFirst, Alive()[0]->monsterAttackType);
  EXPECT_FLOAT_EQ(10000, Alive()[0]->sight);

  // Unlike the plain spawner, this one refuses the trigger type: the start logs a failure and
  // returns 0, and a hero entering later brings nothing either.
  auto* trigger = Table<MonsterDB_KEY_LV_Spawner>(
      {{Parameter::MobSpawn_Floor, "1"}, {Parameter::MobSpawn_Spawn_Trigger, ""}},
      Kind::Map_Object_MobSpawnDB_KEY_LV, 20, 20);
  const halvane::MonsterRoomTile triggerTile = RoomTile(trigger);
  chances.draws = {0.5};
  log.Clear();
  EXPECT_EQ(0, trigger->InitAmount(triggerTile.parameters, triggerTile.transform->position()));
  EXPECT_TRUE(log.Contains("MonsetDB_KEY_LV_Spawner 스폰 실패 Trigger타입!"));
  Body hero = Actor(halvane::GameDefine::AiActorType::Hero);
  trigger->OnReadyTriggerEnter(hero.collider);
  Steps(5);
  // The one monster alive is still that of the wave above.
  EXPECT_EQ(1u, Alive().size());
}

TEST_F(TableSpawnersTest, ALaterWaveWithAnEmptyKeyTileAddsNothingAndTheRoomClears) {
  auto* named =
      Table<MonsterDB_KEY_LV_Spawner>({{Parameter::MobSpawn_Floor, "1"}}, Kind::Map_Object_MobSpawnDB_KEY_LV);
  auto* unnamed = Table<MonsterDB_KEY_LV_Spawner>(
      {{Parameter::MobSpawn_Floor, "1"}, {Parameter::MobSpawn_SpawnDB_KEY_LV, "2"}},
      Kind::Map_Object_MobSpawnDB_KEY_LV, 20, 20);
  chances.draws = {0.5};
  const halvane::MonsterRoomTile first = RoomTile(named), second = RoomTile(unnamed);
  // InitAmount_Wave leaves the total to its caller, as InitAmount does, so the returned amounts
  // are added by hand.
  manager->AllMonsterAmount += named->InitAmount_Wave(first.parameters, first.transform->position(), 0);
  Seconds(0.6);
  ASSERT_EQ(1u, Alive().size());
  // The next wave starts the tile without testing its key: it adds and spawns nothing.
  manager->AllMonsterAmount += unnamed->InitAmount_Wave(second.parameters, second.transform->position(), 0);
  Seconds(0.6);
  // Had the keyless tile added 1, the total would be 2 and the single death below could not clear
  // the room.
  EXPECT_EQ(1, manager->AllMonsterAmount);
  Die(Alive()[0]);
  EXPECT_TRUE(manager->CheckAllDead());
}

TEST_F(TableSpawnersTest, TheEnemySpawnerTakesAHeroSlotFirstThenTheMonsterSlotThenSlotThreesBosses) {
  // An empty template lets the pool deliver an object that carries no hero component. The table
  // reading can then be checked on its own, while the spawn behind it fails.
  engine::TemplateRegistry::Global().Register("InGamePools/OtherPlayer_AI", [](engine::GameObject&) {});
  Slot("Floor_1_Hero2", "Costume_2_1000", 30, 31);
  // Named as well, so that the hero slot is seen to win and not merely to be the one filled.
  Slot("Floor_1_Mob2", "Mon_Normal_Land_1", 1, 2);
  *halvane::ColumnPtr<int32_t>(Row(), "Floor_1_Hero2_Grade") = 5;
  *halvane::ColumnPtr<float>(Row(), "Floor_1_Hero_ATKRate") = 1.2f;
  *halvane::ColumnPtr<float>(Row(), "Floor_1_Hero_SkillATKRate") = 1;
  *halvane::ColumnPtr<float>(Row(), "Floor_1_Hero_DEFRate") = 0.9f;
  *halvane::ColumnPtr<float>(Row(), "Floor_1_Hero_HPRate") = 2;
  // Slot 2 without a floor parameter: floor "1", the hero slot wins over the monster slot.
  auto* heroSlot = Table<EnemySpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "2"}},
                                       Kind::Map_Object_EnemySpawnDB_KEY_LV);
  indexes.draws = {30};
  const halvane::MonsterRoomTile tile = RoomTile(heroSlot);
  log.Clear();
  // The pool object is no AI hero here: the spawn fails, logged, and counts nothing.
  EXPECT_EQ(0, heroSlot->InitAmount(tile.parameters, tile.transform->position()));
  EXPECT_TRUE(log.Contains("EnemySpawner 층1 타입:2"));
  EXPECT_TRUE(log.Contains("HeroDB_KEY_LV_Spawner 스폰 실패!"));
  // The hero fields are filled before the spawn is tried, so they can be checked although it
  // failed. The grade belongs to the single slot, while the four rates are shared by the floor's
  // heroes.
  EXPECT_EQ("Costume_2_1000", heroSlot->hero.Key);
  EXPECT_EQ(30, heroSlot->hero.level);
  EXPECT_EQ(5, heroSlot->hero.grade);
  EXPECT_FLOAT_EQ(1.2f, heroSlot->hero.atkRate);
  EXPECT_FLOAT_EQ(1, heroSlot->hero.skillATKRate);
  EXPECT_FLOAT_EQ(0.9f, heroSlot->hero.defRate);
  EXPECT_FLOAT_EQ(2, heroSlot->hero.hpRate);
  EXPECT_EQ(0, manager->AllMonsterAmount);

  // Slot 3 with both slots "0": the boss monster first, counted in the manager's total too.
  Slot("Floor_1_BossMob", "Mon_Normal_Fire_0", 4, 5);
  // Both boss slots are named, which shows that the monster is looked at before the hero.
  Slot("Floor_1_BossHero", "Costume_2_1000", 40, 41);
  auto* bossMob =
      Table<EnemySpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "3"}, {Parameter::MobSpawn_Floor, "1"}},
                          Kind::Map_Object_EnemySpawnDB_KEY_LV, 20, 20);
  indexes.draws = {4};
  chances.draws = {0.5};
  const halvane::MonsterRoomTile bossTile = RoomTile(bossMob);
  EXPECT_EQ(1, bossMob->InitAmount(bossTile.parameters, bossTile.transform->position()));
  EXPECT_EQ(6, bossMob->spawnTypeNum);
  // The returned 1 is not added by the test, so the spawner has raised the total itself. The plain
  // spawner leaves that to its caller.
  EXPECT_EQ(1, manager->AllMonsterAmount);
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  EXPECT_EQ(4, Alive()[0]->level);
  // Without the boss monster the boss hero, with the boss rates.
  Slot("Floor_1_BossMob", "0", 0, 0);
  *halvane::ColumnPtr<float>(Row(), "Floor_1_BossHero_HPRate") = 3;
  auto* bossHero = Table<EnemySpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "3"}},
                                       Kind::Map_Object_EnemySpawnDB_KEY_LV, 20, 10);
  indexes.draws = {40};
  const halvane::MonsterRoomTile heroTile = RoomTile(bossHero);
  // The returned amount is not compared here: the pool object still has no hero component, and
  // this part is about which slot was read.
  bossHero->InitAmount(heroTile.parameters, heroTile.transform->position());
  EXPECT_EQ(106, bossHero->spawnTypeNum);
  EXPECT_EQ(40, bossHero->hero.level);
  EXPECT_FLOAT_EQ(3, bossHero->hero.hpRate);
  // A monster case without the floor parameter fails its read and spawns nothing.
  auto* noFloor = Table<EnemySpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "2"}},
                                      Kind::Map_Object_EnemySpawnDB_KEY_LV, 24, 10);
  // With the hero slot emptied, slot 2 moves on to Floor_1_Mob2, which does name a monster. The
  // missing floor parameter is then the one reason left to fail.
  Slot("Floor_1_Hero2", "0", 0, 0);
  const halvane::MonsterRoomTile noFloorTile = RoomTile(noFloor);
  log.Clear();
  EXPECT_EQ(0, noFloor->InitAmount(noFloorTile.parameters, noFloorTile.transform->position()));
  EXPECT_TRUE(log.Contains("데이터 null!"));
  // The 1 is still the boss monster from above; neither the boss hero nor the failed read has
  // added to it.
  EXPECT_EQ(1, manager->AllMonsterAmount);
  // The registry is global and outlives the test, so the empty template has to go or later tests
  // would get heroless objects from the pool.
  engine::TemplateRegistry::Global().Unregister("InGamePools/OtherPlayer_AI");
}

TEST_F(TableSpawnersTest, WithoutItsRowAHeroSpawnerKeepsItsOwnHeroAndAnEnemySpawnerSpawnsNothing) {
  // Only the stage level changes, while CurrentMapData keeps naming the first stage's row. The
  // lookup key is built from the level, which is why the row is not found.
  stage.stageData->stageLevel = "Chapter9_Stage9";
  auto* hero =
      Table<HeroSpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "1"}}, Kind::Map_Object_HeroSpawnDB_KEY_LV);
  log.Clear();
  hero->Init(RoomTile(hero).parameters);
  EXPECT_TRUE(log.Contains("영웅Key/Lv 스포너 Key Not Found MapTool_MobList : Chapter9_Stage9_MapTool_Mob"));
  // These are the values the spawner holds without any table: the failed lookup is logged but must
  // not wipe them, as the spawner can still use them.
  EXPECT_EQ("Costume_2_1000", hero->Key);
  EXPECT_EQ(4, hero->grade);
  EXPECT_EQ(20, hero->level);
  EXPECT_EQ(-1, hero->teamIndex);

  auto* enemy = Table<EnemySpawner>({{Parameter::HeroSpawn_SpawnDB_KeyIndex, "1"}},
                                    Kind::Map_Object_EnemySpawnDB_KEY_LV, 20, 20);
  const halvane::MonsterRoomTile tile = RoomTile(enemy);
  log.Clear();
  // In contrast, the enemy spawner has no hero or monster to fall back on, so a missing row means
  // an amount of 0.
  EXPECT_EQ(0, enemy->InitAmount(tile.parameters, tile.transform->position()));
  EXPECT_TRUE(log.Contains("no map-tool row Chapter9_Stage9_MapTool_Mob"));
  Steps(3);
  EXPECT_TRUE(Alive().empty());
}

TEST_F(TableSpawnersTest, AHeroSpawnerWithoutItsRowSpawnsItsOwnEnemyHero) {
  // Registers the real templates this time, so the pool object does carry an OtherPlayer and the
  // spawn can succeed.
  halvane::OtherPlayerTemplate::Register();
  // The spawner's own key, as a row of the hero table.
  auto costume =
      std::make_shared<halvane::MSP_Costume>(*balance.Rows<halvane::MSP_Costume>().at("Costume_2_1002"));
  // A copy of another hero's row is stored under the spawner's key; the row it was taken from
  // stays as loaded.
  costume->Key = "Costume_2_1000";
  balance.SetRow("Costume_2_1000", costume);
  stage.stageData->stageLevel = "Chapter9_Stage9";
  auto* spawner = Table<HeroSpawner>({{Parameter::UniqueMonsterIndex, "H1"}},
                                     Kind::Map_Object_HeroSpawnDB_KEY_LV, 12, 14);
  const halvane::MonsterRoomTile tile = RoomTile(spawner);
  // A hero that was really spawned counts 1, where the object without a hero component gave 0.
  EXPECT_EQ(1, spawner->InitAmount(tile.parameters, tile.transform->position()));
  const std::vector<halvane::OtherPlayer*> heroes = engine::FindObjectsOfType<halvane::OtherPlayer>(true);
  ASSERT_EQ(1u, heroes.size());
  halvane::OtherPlayer* enemy = heroes[0];
  ASSERT_TRUE(enemy->OtherPlayerData);
  // Key, grade 4 and level 20 are the spawner's own values, carried over into the hero's data.
  EXPECT_EQ("Costume_2_1000", enemy->OtherPlayerData->HeroKey);
  EXPECT_EQ(4, enemy->OtherPlayerData->Grade);
  EXPECT_EQ(20, enemy->OtherPlayerData->Level);
  EXPECT_TRUE(enemy->fromSpawner);
  EXPECT_EQ("H1", enemy->UniqueMonsterIndex);
  EXPECT_FLOAT_EQ(12, enemy->transform()->position().x);
  EXPECT_FLOAT_EQ(14, enemy->transform()->position().z);
  engine::TemplateRegistry::Global().Unregister(halvane::OtherPlayerTemplate::Path);
  // Register set up the hero and its support under two paths, and both have to be taken out of the
  // global registry.
  engine::TemplateRegistry::Global().Unregister(halvane::OtherPlayerTemplate::SupportPath);
}

}  // namespace
}  // namespace monstertest
