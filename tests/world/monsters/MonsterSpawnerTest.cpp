// The plain monster spawner on stepped frames: its starts and what they count, the ready volume,
// delays, chance, range, the wave wait and respawns, the parameter reader and the map-tool pair.
#include "world/monsters/MonsterSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/monsters/SpawnerFixture.h"

namespace monstertest {
namespace {

using halvane::MonsterSpawner;
using Kind = halvane::ZF_TileProperty_Type;
using SpawnType = halvane::GameDefine::MonsterSpawnType;
using Hero = halvane::GameDefine::AiActorType;

// Places spawners on tiles, starts them as a room would, then steps frames and compares the
// monsters alive with the manager's AllMonsterAmount. Random rolls are scripted: values queued in
// chances.draws and indexes.draws are taken from the front, so a test queues them in the order of
// its starts. Counting and arriving are separate moments, since a start returns its amount at once
// while the monster turns up some frames or seconds later. That is why expectations on the total
// often come before the Steps or Seconds call and those on the monster list after it.
class MonsterSpawnerTest : public SpawnerTest {
 protected:
  // Takes the map by value, so the defaults added here never reach the caller's own parameters. A
  // test that needs two spawners apart has to pass different coordinates.
  MonsterSpawner* Spawner(MonsterTileParameters parameters, int32_t x = 10, int32_t y = 10) {
    if (!parameters.contains(Parameter::MobSpawn_ID))
      parameters[Parameter::MobSpawn_ID] = "Mon_Normal_Fire_0";
    // Monster set-up logs a tile without this index, so a default keeps that line out of tests
    // about something else.
    if (!parameters.contains(Parameter::UniqueMonsterIndex)) parameters[Parameter::UniqueMonsterIndex] = "7";
    return TileAt<MonsterSpawner>(x, y, parameters, Kind::Map_Object_MobSpawn);
  }
  // The room start of one tile: what the manager adds.
  int32_t Start(MonsterSpawner* spawner) {
    const halvane::MonsterRoomTile tile = RoomTile(spawner);
    const int32_t amount = spawner->InitAmount(tile.parameters, tile.transform->position());
    // InitAmount returns its count without touching the total. Leaving out this addition would
    // keep AllMonsterAmount at 0 however many monsters were started.
    manager->AllMonsterAmount += amount;
    return amount;
  }
};

TEST_F(MonsterSpawnerTest, ATriggerSpawnerOwesItsMonsterToTheFirstHeroEntryAndCountsItThen) {
  MonsterSpawner* spawner = Spawner({{Parameter::MobSpawn_Spawn_Trigger, ""}});
  // Before any start a hero entering brings nothing.
  Body hero = Actor(Hero::Hero);
  spawner->OnReadyTriggerEnter(hero.collider);
  EXPECT_TRUE(manager->monsterList().empty());

  // 0.5 lies under the default chance of 1, so the 0 returned by the start is due to the trigger
  // and not to a failed roll.
  chances.draws = {0.5};
  EXPECT_EQ(0, Start(spawner));
  // Frames pass before the list is checked, because a monster takes some to appear and an
  // immediate check would prove nothing.
  Steps(5);
  EXPECT_TRUE(manager->monsterList().empty());
  EXPECT_EQ(0, manager->AllMonsterAmount);

  // A monster entering is no hero; the first hero entry spawns the one monster, AI requested.
  Body monsterBody = Actor(Hero::Monster);
  spawner->OnReadyTriggerEnter(monsterBody.collider);
  EXPECT_TRUE(manager->monsterList().empty());
  spawner->OnReadyTriggerEnter(hero.collider);
  Steps(5);
  ASSERT_EQ(1u, manager->monsterList().size());
  EXPECT_TRUE(AIOn(Alive()[0]));
  // Nobody adds a returned amount on this path: the hero's entry itself raises the total from 0 to
  // 1.
  EXPECT_EQ(1, manager->AllMonsterAmount);
  // The owed monster has been delivered, so a second entry by the same hero must change neither
  // the list nor the total.
  spawner->OnReadyTriggerEnter(hero.collider);
  Steps(5);
  EXPECT_EQ(1u, manager->monsterList().size());
  EXPECT_EQ(1, manager->AllMonsterAmount);
}

TEST_F(MonsterSpawnerTest, ADelayedDefaultSpawnComesWithItsAIAndAnImmediateOneWithout) {
  MonsterSpawner* delayed = Spawner({{Parameter::MobSpawn_Spawn_Delay, "2"}}, 10, 10);
  MonsterSpawner* atOnce = Spawner({}, 20, 20);
  // One draw for each of the two starts below, both under the default chance of 1.
  chances.draws = {0.5, 0.5};
  // A delayed spawn is counted at the start, before its monster exists, so the room cannot look
  // cleared while one is still coming.
  EXPECT_EQ(1, Start(delayed));
  EXPECT_EQ(1, Start(atOnce));
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  // The list follows arrival and not start order: the spawner at x 20 was started second but its
  // monster is here first.
  Monster* first = Alive()[0];
  EXPECT_FLOAT_EQ(20, first->transform()->position().x);
  EXPECT_FLOAT_EQ(stage.groundY, first->transform()->position().y);
  EXPECT_FALSE(AIOn(first));
  // At 1.8 seconds the delay of 2 has not run out; the further 0.2 and the frames after it carry
  // the clock past it.
  Seconds(1.8);
  EXPECT_EQ(1u, Alive().size());
  Seconds(0.2);
  Steps(5);
  ASSERT_EQ(2u, Alive().size());
  Monster* late = Alive()[1];
  EXPECT_FLOAT_EQ(10, late->transform()->position().x);
  EXPECT_TRUE(AIOn(late));
  EXPECT_EQ(2, manager->AllMonsterAmount);
}

// Covers two kinds of pending spawn, the tile's own delay and the wait of a wave. DespawnAll has
// to cancel both and take their counts back, or monsters would appear in a room already left.
TEST_F(MonsterSpawnerTest, LeavingTheRoomDropsTheSpawnsStillOnTheirWay) {
  MonsterSpawner* delayed = Spawner({{Parameter::MobSpawn_Spawn_Delay, "2"}}, 10, 10);
  MonsterSpawner* wave = Spawner({}, 20, 20);
  chances.draws = {0.5, 0.5};
  Start(delayed);
  const halvane::MonsterRoomTile tile = RoomTile(wave);
  manager->AllMonsterAmount += wave->InitAmount_Wave(tile.parameters, tile.transform->position(), 0);
  EXPECT_EQ(2, manager->AllMonsterAmount);
  // Short of both waits: the delay is 2 seconds and a wave monster needs about half a second.
  Seconds(0.2);
  manager->DespawnAll();
  EXPECT_EQ(0, manager->AllMonsterAmount);
  // Three seconds outlast both waits, so anything not cancelled would have shown up by now.
  Seconds(3);
  Steps(5);
  EXPECT_TRUE(manager->monsterList().empty());
  EXPECT_EQ(0, manager->AllMonsterAmount);
}

TEST_F(MonsterSpawnerTest, TheChanceRollDecidesTheStartAndAFailedOneLeavesTheMonsterOwed) {
  MonsterSpawner* spawner = Spawner({{Parameter::MobSpawn_Spawn_Chance, "0.3"}});
  // Draws at and under the chance spawn; above it the start spawns nothing and counts 0.
  chances.draws = {0.3, 0.29, 0.31, 0.9};
  EXPECT_EQ(1, Start(spawner));
  EXPECT_EQ(1, Start(spawner));
  EXPECT_EQ(0, Start(spawner));
  EXPECT_EQ(0, Start(spawner));
  Steps(5);
  EXPECT_EQ(2u, manager->monsterList().size());
  EXPECT_EQ(2, manager->AllMonsterAmount);
  // What the failed start owes comes with a hero, counted then.
  Body hero = Actor(Hero::Hero);
  // Two starts failed, yet one entry brings one monster: list and total go from 2 to 3.
  spawner->OnReadyTriggerEnter(hero.collider);
  Steps(5);
  EXPECT_EQ(3u, manager->monsterList().size());
  EXPECT_EQ(3, manager->AllMonsterAmount);
  // The four draws went to the four starts; the hero's entry had none queued and still brought its
  // monster.
  EXPECT_TRUE(chances.draws.empty());
}

TEST_F(MonsterSpawnerTest, RangeZeroSpawnsOnTheTileAndRangeTwoOnANeighbourDrawnAtEveryStart) {
  MonsterSpawner* onTile = Spawner({}, 10, 10);
  chances.draws = {0.5};
  Start(onTile);
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  EXPECT_EQ(Vector3(10, stage.groundY, 10), Alive()[0]->transform()->position());

  MonsterSpawner* around = Spawner({{Parameter::Map_Object_MobSpawnChance_Spawn_Range, "2"}}, 12, 16);
  // Asks for the same neighbour list the spawner picks from, so a drawn index can be turned into
  // an expected position.
  const auto nodes = halvane::SpawnerSupport::PlaceableNeighbours(around->gameObject(), 2);
  ASSERT_TRUE(nodes.has_value());
  // Indexes 0 and 2 are used below, which takes at least three nodes.
  ASSERT_GE(nodes->size(), 3u);
  chances.draws = {0.5, 0.5};
  indexes.draws = {0};
  Start(around);
  indexes.draws = {2};
  Start(around);
  Steps(5);
  ASSERT_EQ(3u, Alive().size());
  for (int i : {0, 2}) {
    // Alive()[0] is still the monster of the first spawner, so node 0 belongs to entry 1 and node
    // 2 to entry 2. Height comes from the ground and not from the node.
    const Vector3 at = Alive()[i == 0 ? 1 : 2]->transform()->position();
    EXPECT_FLOAT_EQ((*nodes)[i].x, at.x);
    EXPECT_FLOAT_EQ(stage.groundY, at.y);
    EXPECT_FLOAT_EQ((*nodes)[i].z, at.z);
  }
  EXPECT_TRUE(indexes.draws.empty());
  // Two ranges for three starts: each start with range 2 draws once from 0 up to the number of
  // nodes, and the start with range 0 draws no index.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, static_cast<int32_t>(nodes->size())},
                                                      {0, static_cast<int32_t>(nodes->size())}}),
            indexes.ranges);
}

TEST_F(MonsterSpawnerTest, KillCountSpawnsAtStartWithAIAndAWaveInDemoPlayWaitsWithoutEffect) {
  MonsterSpawner* killCount = Spawner({{Parameter::MobSpawn_Spawn_KillCount, "4"}}, 10, 10);
  chances.draws = {0.5};
  EXPECT_EQ(1, Start(killCount));
  EXPECT_EQ(SpawnType::KillCount, killCount->monsterSpawnType);
  EXPECT_EQ(4, killCount->monsterSpawnKillCount);
  // Nothing has been killed, so a kill count of 4 does not hold this spawner's monster back.
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  EXPECT_TRUE(AIOn(Alive()[0]));

  for (StageType type : {StageType::Normal, StageType::DemoPlay}) {
    SCOPED_TRACE(static_cast<int>(type));
    stage.stageType = type;
    // Monsters and effects of the first pass remain during the second, so both are measured
    // against a baseline taken per pass.
    const int effectsBefore = summonEffects;
    const size_t before = Alive().size();
    MonsterSpawner* wave = Spawner({}, 20, 20);
    chances.draws = {0.5};
    const halvane::MonsterRoomTile tile = RoomTile(wave);
    EXPECT_EQ(1, wave->InitAmount_Wave(tile.parameters, tile.transform->position(), 0));
    EXPECT_EQ(type == StageType::DemoPlay ? effectsBefore : effectsBefore + 1, summonEffects);
    // Brackets the wave wait: nothing at 0.45 seconds, the monster by 0.55 and a few frames. The
    // wait is the same in DemoPlay, where no effect is shown.
    Seconds(0.45);
    EXPECT_EQ(before, Alive().size());
    Seconds(0.1);
    Steps(5);
    ASSERT_EQ(before + 1, Alive().size());
    Monster* monster = Alive().back();
    // The tile asks for neither attack type nor sight; the wave path sets both.
    EXPECT_EQ(MonsterAttackType::AttackFirst, monster->monsterAttackType);
    EXPECT_FLOAT_EQ(10000, monster->sight);
    EXPECT_TRUE(AIOn(monster));
  }
}

TEST_F(MonsterSpawnerTest, ARespawnerBringsANewMonsterAfterItsTimeAndTheWaveWaitUntilDisabled) {
  MonsterSpawner* spawner = Spawner({{Parameter::MobSpawn_RespawnTime, "3"}});
  MonsterSpawner* plain = Spawner({}, 20, 20);
  chances.draws = {0.5, 0.5};
  Start(spawner);
  Start(plain);
  Steps(5);
  ASSERT_EQ(2u, Alive().size());
  EXPECT_EQ(2, manager->AllMonsterAmount);
  Monster* first = Alive()[0];
  Die(first);
  EXPECT_FALSE(manager->CheckAllDead());
  // A respawn takes the 3 seconds of the tile plus the wave wait of about 0.5, so it is absent at
  // 3.4 and present after 3.6.
  Seconds(3.4);
  EXPECT_EQ(1u, Alive().size());
  Seconds(0.2);
  Steps(5);
  ASSERT_EQ(2u, Alive().size());
  Monster* respawned = Alive()[1];
  EXPECT_EQ(MonsterAttackType::AttackFirst, respawned->monsterAttackType);
  EXPECT_EQ(2, manager->AllMonsterAmount);  // respawns are outside the room's counts
  // The room clears once its counted monsters are dead, the respawned one still standing.
  Die(Alive()[0] == respawned ? Alive()[1] : Alive()[0]);
  EXPECT_TRUE(manager->CheckAllDead());
  // Each death brings another for as long as the spawner is enabled.
  Die(respawned);
  // Two counted monsters died, then the respawned one. Its death adds nothing here, which keeps
  // kills equal to the total of 2.
  EXPECT_EQ(2, manager->KillMonsterAmount);
  Seconds(3.6);
  Steps(5);
  ASSERT_EQ(1u, Alive().size());
  // Disabled before the death, so the 4 seconds that follow, longer than the 3.5 a respawn takes,
  // bring nobody.
  spawner->SetEnabled(false);
  Die(Alive()[0]);
  Seconds(4);
  Steps(5);
  EXPECT_TRUE(Alive().empty());
  EXPECT_EQ(2, manager->AllMonsterAmount);
}

TEST_F(MonsterSpawnerTest, ARoomOfADefaultAndATriggerSpawnerClearsOnlyAfterBothMonstersDie) {
  MonsterSpawner* plain = Spawner({}, 10, 10);
  MonsterSpawner* trigger = Spawner({{Parameter::MobSpawn_Spawn_Trigger, ""}}, 20, 20);
  room.tiles[halvane::MonsterManager::KindMobSpawn] = {RoomTile(plain), RoomTile(trigger)};
  chances.draws = {0.5, 0.5};
  manager->StartSpawn();
  // The trigger spawner adds 0 at the start; its monster raises the total to 2 when the hero
  // enters.
  EXPECT_EQ(1, manager->AllMonsterAmount);
  Steps(5);
  Body hero = Actor(Hero::Hero);
  trigger->OnReadyTriggerEnter(hero.collider);
  Steps(5);
  ASSERT_EQ(2u, Alive().size());
  Monster* triggered = Alive()[1];
  // The triggered monster dies first on purpose. One kill against a total of 2 leaves the room
  // open, whereas an uncounted one would have cleared it with the default monster alive.
  Die(triggered);
  EXPECT_FALSE(manager->CheckAllDead());
  Die(Alive()[0]);
  EXPECT_TRUE(manager->CheckAllDead());
}

TEST_F(MonsterSpawnerTest, ParametersReadAsTheirNumbersAndABrokenOneSpawnsNothing) {
  // The list gives start period, period and added speed in that order. Spaces are accepted, and
  // 1.9 becomes 1 because the speed is a whole number.
  MonsterSpawner* spawner = Spawner({{Parameter::MobSpawn_FreeMove, "[ 2, 5, 1.9 ]"},
                                     {Parameter::MobSpawn_LV, "3"},
                                     {Parameter::MobSpawn_AtkType, "1"}});
  spawner->GetDatasFromTileParameters();
  EXPECT_TRUE(spawner->ParametersRead());
  EXPECT_FLOAT_EQ(2, spawner->roamStartPeriod);
  EXPECT_FLOAT_EQ(5, spawner->roamPeriod);
  EXPECT_EQ(1, spawner->roamAddSpeed);
  EXPECT_EQ(3, spawner->level);
  EXPECT_EQ(MonsterAttackType::AttackFirst, spawner->monsterAttackType);
  // The tile names neither chance nor range, so these are the defaults: always spawn, on the tile
  // itself.
  EXPECT_EQ(1, spawner->spawnChance);
  EXPECT_EQ(0, spawner->SpawnRange);

  // A level that is no number or a roaming list of two: nothing spawns, the room start completes.
  MonsterSpawner* badLevel = Spawner({{Parameter::MobSpawn_LV, "x"}}, 20, 20);
  MonsterSpawner* badRoam = Spawner({{Parameter::MobSpawn_FreeMove, "[1,2]"}}, 20, 10);
  room.tiles[halvane::MonsterManager::KindMobSpawn] = {RoomTile(badLevel), RoomTile(badRoam)};
  int chain = 0;
  manager->MonsterLoadComplete = [&chain] { ++chain; };
  log.Clear();
  manager->StartSpawn();
  Steps(5);
  EXPECT_EQ(0, manager->AllMonsterAmount);
  EXPECT_TRUE(manager->monsterList().empty());
  EXPECT_FALSE(badLevel->CanSpawn);
  // The completion callback still has to come, exactly once, even though no tile produced a
  // monster; a room waiting for it would otherwise hang.
  EXPECT_EQ(1, chain);
  EXPECT_TRUE(log.Contains("(20, 20)"));
  EXPECT_TRUE(log.Contains("(20, 10)"));
  EXPECT_TRUE(log.Contains("MobSpawn_LV"));
  EXPECT_TRUE(log.Contains("MobSpawn_FreeMove"));
  EXPECT_TRUE(chances.draws.empty());
}

// One spawner writes its fields to the tile and a second one on the same object reads them, so the
// values can pass only through the tile's parameters.
TEST_F(MonsterSpawnerTest, WhatTheMapToolWritesReadsBack) {
  struct Case {
    SpawnType type;
    halvane::GameDefine::MonsterRoamingType roaming;
  };
  for (const Case& c : {Case{SpawnType::KillCount, halvane::GameDefine::MonsterRoamingType::Free},
                        Case{SpawnType::Trigger, halvane::GameDefine::MonsterRoamingType::Path},
                        Case{SpawnType::Default, halvane::GameDefine::MonsterRoamingType::Free}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    MonsterSpawner* writer = Spawner({});
    writer->Key = "Mon_Normal_Land_2";
    writer->level = 6;
    writer->monsterAttackType = MonsterAttackType::AttackFirst;
    writer->monsterSpawnType = c.type;
    writer->monsterSpawnKillCount = 5;
    writer->spawnDelay = 3;
    writer->monsterRoamingType = c.roaming;
    writer->roamStartPeriod = 1.5f;
    writer->roamPeriod = 4;
    writer->roamAddSpeed = 2;
    writer->SetDatasToTileParameters();
    auto* tile = writer->gameObject()->GetComponent<halvane::TileProperty_Component>();
    if (c.roaming == halvane::GameDefine::MonsterRoamingType::Path) {
      ASSERT_TRUE(tile->GetPropertyData(Parameter::MobSpawn_MovePath));
      // Path roaming is marked by the bare value "1", and the reader must recognise it as Path
      // again.
      EXPECT_EQ("1", *tile->GetPropertyData(Parameter::MobSpawn_MovePath));
    }
    MonsterSpawner* reader = tile->gameObject()->AddComponent<MonsterSpawner>();
    reader->GetDatasFromTileParameters();
    EXPECT_EQ("Mon_Normal_Land_2", reader->Key);
    EXPECT_EQ(6, reader->level);
    EXPECT_EQ(MonsterAttackType::AttackFirst, reader->monsterAttackType);
    EXPECT_EQ(c.type, reader->monsterSpawnType);
    // The writer sets a count of 5 for every type, but it is compared only where the type uses it.
    // The roaming numbers below are treated alike, for Free.
    if (c.type == SpawnType::KillCount) {
      EXPECT_EQ(5, reader->monsterSpawnKillCount);
    }
    EXPECT_FLOAT_EQ(3, reader->spawnDelay);
    EXPECT_EQ(c.roaming, reader->monsterRoamingType);
    if (c.roaming == halvane::GameDefine::MonsterRoamingType::Free) {
      EXPECT_FLOAT_EQ(1.5f, reader->roamStartPeriod);
      EXPECT_FLOAT_EQ(4, reader->roamPeriod);
      EXPECT_EQ(2, reader->roamAddSpeed);
    }
  }
}

}  // namespace
}  // namespace monstertest
