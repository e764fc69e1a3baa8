// Field bosses and waves on stepped frames: the stage's field-boss roll from its rules, the chance
// tiles that drop the boss in, the wave text, the first-wave trigger, both wave timelines, spawn
// intervals, the countdown and rooms that clear with empty waves or falling bosses.
#include "world/monsters/MonsterWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/balance/StageSchemas.h"
#include "world/monsters/MonsterChanceSpawner.h"
#include "world/monsters/MonsterSpawner.h"
#include "world/monsters/SpawnerFixture.h"
#include "world/stage/data/Data_FieldBossMonsterSpawn.h"

namespace monstertest {
namespace {

using halvane::Data_TotalFieldBossMonsterSpawn;
using halvane::MobSpawnWave;
using halvane::MobSpawnWaveDataset;
using halvane::MobSpawnWaveManagerObject;
using halvane::MonsterChanceSpawner;
using halvane::MonsterSpawner;
using Difficulty = halvane::GameDefine::DifficultyType;
using Kind = halvane::ZF_TileProperty_Type;
using ActorType = halvane::GameDefine::AiActorType;
using SpawnType = halvane::GameDefine::MonsterSpawnType;

// Class 0 has three rules gated at 1, 3 and 5 clears with weights 40, 30 and 30. They omit
// different members on purpose: the second has no AppearChance, the third no Level and a
// one-number Count, and the rule of class 2 has neither Count nor Level.
const char* const ThreeRules =
    R"([{"ChapterClass":0,"FieldBoss":[
      {"ChapterClearCount":1,"ClearCountRate":40,"AppearChance":1,"Count":[1,3],"Level":[4,7],"MonID":["Mon_A","Mon_B"],"MonRate":[50,50]},
      {"ChapterClearCount":3,"ClearCountRate":30,"Count":[2,2],"Level":[8,9],"MonID":["Mon_C"],"MonRate":[1]},
      {"ChapterClearCount":5,"ClearCountRate":30,"Count":[2],"MonID":["Mon_D"],"MonRate":[1]}]},
     {"ChapterClass":2,"FieldBoss":[{"ChapterClearCount":0,"MonID":["Mon_Last"],"MonRate":[1]}]}])";

// The roll happens while the data object is being constructed, so a test must record its clears
// and queue its scripted draws before calling Build. Draws are taken in order: the chances pick
// the rule and then its monster, the indexes give the count and then the level.
class FieldBossTest : public SpawnerTest {
 protected:
  // Clears add up within a test: Clears(2) followed by Clears(3) leaves five, which is how one
  // test moves from the first rule alone to all three.
  void Clears(int count) {
    for (int i = 0; i < count; ++i) store.AddChapterClearCount(Difficulty::Normal, 1);
  }
  Data_TotalFieldBossMonsterSpawn Build(const char* json, Difficulty difficulty = Difficulty::Normal,
                                        StageType type = StageType::Normal) {
    return Data_TotalFieldBossMonsterSpawn(json, type, difficulty, 1);
  }
};

TEST_F(FieldBossTest, TheStageRollsOneRuleAmongThoseItsClearsReach) {
  EXPECT_FALSE(Build("0").currentFieldBossMonsterSpawn.MonID);
  EXPECT_FALSE(Build("").currentFieldBossMonsterSpawn.MonID);
  // No clears: no rule qualifies, no draw is made.
  EXPECT_FALSE(Build(ThreeRules).currentFieldBossMonsterSpawn.MonID);
  // The list holds the three rules of the matching class even though none qualified, and leaves
  // out the rule of class 2.
  EXPECT_EQ(3u, Build(ThreeRules).GetSpawnList().size());
  EXPECT_FLOAT_EQ(0, Build(ThreeRules).currentFieldBossMonsterSpawn.AppearChance);

  // Two clears: only the first rule (weight 40 of 40); its key by MonRate, count in [1, 3).
  Clears(2);
  // With 40 as the total weight, 0.99 lands at 39.6 and stays in the first rule. The monster
  // weights are 50 and 50, so 0.6 lands at 60 of 100, past Mon_A's half, and gives Mon_B.
  chances.draws = {0.99, 0.6};
  indexes.draws = {2, 6};
  const auto two = Build(ThreeRules).currentFieldBossMonsterSpawn;
  EXPECT_EQ("Mon_B", two.MonID.value_or(""));
  EXPECT_EQ(2, two.Count);
  EXPECT_EQ(6, two.Level);
  EXPECT_FLOAT_EQ(1, two.AppearChance);
  // Both upper ends are exclusive, so this rule gives at most 2 bosses and at most level 6. The
  // count is asked for before the level, which is why the queued 2 and 6 end up where they do.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {4, 7}}), indexes.ranges);

  // Five clears: 40:30:30 over [0, 100); 0.5 falls in the second rule, 0.75 in the third.
  Clears(3);
  // 0.5 lands at 50, between 40 and 70; the 0 after it picks the rule's single monster.
  chances.draws = {0.5, 0};
  const auto second = Build(ThreeRules).currentFieldBossMonsterSpawn;
  EXPECT_EQ("Mon_C", second.MonID.value_or(""));
  EXPECT_EQ(2, second.Count);  // [2, 2] gives 2
  chances.draws = {0.75, 0};
  const auto third = Build(ThreeRules).currentFieldBossMonsterSpawn;
  EXPECT_EQ("Mon_D", third.MonID.value_or(""));
  EXPECT_EQ(0, third.Count);  // [2] gives none
  // The third rule has no Level, and the roll then falls back to level 1.
  EXPECT_EQ(1, third.Level);

  // A difficulty no class names takes the last class; a Temple stage never rolls.
  chances.draws = {0, 0};
  // The Hard roll uses both queued draws, one for its rule and one for its monster. Its rule needs
  // 0 clears, so the clears recorded for Normal do not matter here.
  EXPECT_EQ("Mon_Last", Build(ThreeRules, Difficulty::Hard).currentFieldBossMonsterSpawn.MonID.value_or(""));
  EXPECT_FALSE(Build(ThreeRules, Difficulty::Normal, StageType::Temple).currentFieldBossMonsterSpawn.MonID);
  EXPECT_TRUE(chances.draws.empty());
}

// One clear is recorded first, so a missing boss comes from the text itself and not from an
// unreached clear count. The cases cover an empty monster list, fewer weights than monsters, no
// weights at all, no classes, text that is not JSON, and JSON of the wrong shape or type.
TEST_F(FieldBossTest, RulesThatNameNoBossOrDoNotReadGiveNone) {
  Clears(1);
  for (const char* json : {R"([{"ChapterClass":0,"FieldBoss":[{"MonID":[],"MonRate":[1]}]}])",
                           R"([{"ChapterClass":0,"FieldBoss":[{"MonID":["Mon_A","Mon_B"],"MonRate":[1]}]}])",
                           R"([{"ChapterClass":0,"FieldBoss":[{"MonID":["Mon_A"]}]}])", "[]", "not json",
                           R"({"ChapterClass":0})", R"([{"ChapterClass":"x"}])", "[[[[[[[[[[1]]]]]]]]]]"}) {
    SCOPED_TRACE(json);
    // Some texts fail before anything is drawn, so the queued draw may be left over; it is cleared
    // at the end of the pass to keep it out of the next case.
    chances.draws = {0};
    // The log is emptied for each text, so the message found below belongs to this case and not to
    // an earlier one.
    log.Clear();
    EXPECT_FALSE(Build(json).currentFieldBossMonsterSpawn.MonID);
    EXPECT_TRUE(log.Contains("FieldBoss"));
    chances.draws.clear();
  }
}

// Runs the real parser over the sample sheet, so a rule that would roll no boss, or that names a
// monster missing from the monster sheet, shows up here with its stage key.
TEST_F(FieldBossTest, TheSampleStagesFieldBossRulesRead) {
  LoadSheet("NormalStage");
  int withBoss = 0;
  for (const auto& [key, row] : balance.Rows<halvane::MSP_NormalStage>()) {
    const std::string text = row->FieldBoss.str();
    // An empty cell and "0" both mean a stage without a field boss.
    if (text.empty() || text == "0") continue;
    SCOPED_TRACE(key);
    ++withBoss;
    const auto classes = Data_TotalFieldBossMonsterSpawn::Parse(text);
    ASSERT_TRUE(classes);
    for (const auto& chapterClass : *classes) {
      for (const auto& rule : chapterClass.FieldBoss) {
        EXPECT_FALSE(rule.MonID.empty());
        // Extra weights are accepted, but a monster without a weight would make the rule give no
        // boss, as the test above shows.
        EXPECT_GE(rule.MonRate.size(), rule.MonID.size());
        for (const std::string& id : rule.MonID)
          EXPECT_TRUE(balance.Rows<halvane::MSP_Monster>().contains(id)) << id;
      }
    }
  }
  // Without this the test would pass on a sheet where the loop skipped each row.
  EXPECT_GT(withBoss, 0);
}

class ChanceSpawnerTest : public SpawnerTest {
 protected:
  // Gives the stage a finished roll before any tile exists: one rule, count 2 from [2, 3) and
  // level 5 from [5, 6). The clear and the draws must be in place before the data object is built.
  // Its ranges are dropped afterwards so that a test sees just its own.
  ChanceSpawnerTest() {
    Clears();
    chances.draws = {0, 0};
    indexes.draws = {2, 5};
    stage.stageData->fieldBossMonsterSpawnTotalData = std::make_shared<Data_TotalFieldBossMonsterSpawn>(
        R"([{"ChapterClass":0,"FieldBoss":[{"AppearChance":1,"Count":[2,3],"Level":[5,6],
            "MonID":["Mon_Normal_Land_2"],"MonRate":[1]}]}])",
        StageType::Normal, Difficulty::Normal, 1);
    EXPECT_TRUE(chances.draws.empty());
    indexes.ranges.clear();
  }
  void Clears() { store.AddChapterClearCount(Difficulty::Normal, 1); }
  // The monster index is forced to "9" whatever the caller passes, while a spawn range given by
  // the caller is kept.
  MonsterChanceSpawner* Chance(int32_t x, int32_t y, MonsterTileParameters parameters = {}) {
    parameters[Parameter::UniqueMonsterIndex] = "9";
    if (!parameters.contains(Parameter::Map_Object_MobSpawnChance_Spawn_Range))
      parameters[Parameter::Map_Object_MobSpawnChance_Spawn_Range] = "1";
    return TileAt<MonsterChanceSpawner>(x, y, parameters, Kind::Map_Object_MobSpawnChance);
  }
  // Runs the tile's start-up by hand and returns the amount it reports. That is 0 for these tiles
  // even when a boss is due, because their monsters are counted when a hero's entry spawns them.
  int32_t Start(MonsterChanceSpawner* spawner) {
    const halvane::MonsterRoomTile tile = RoomTile(spawner);
    return spawner->InitAmount(tile.parameters, tile.transform->position());
  }
};

TEST_F(ChanceSpawnerTest, TwoTilesShowTheStagesBossWhenAHeroComesAndItFallsBeforeItsAIStarts) {
  MonsterChanceSpawner* first = Chance(10, 10);
  MonsterChanceSpawner* second = Chance(20, 20);
  // One appear roll for each tile; 0.99 is still below the rule's AppearChance of 1, so both tiles
  // get the boss.
  chances.draws = {0.99, 0.99};
  EXPECT_EQ(0, Start(first));
  EXPECT_EQ(0, Start(second));
  for (MonsterChanceSpawner* spawner : {first, second}) {
    auto* tile = spawner->gameObject()->GetComponent<halvane::TileProperty_Component>();
    // The stage's roll is written back into the tile's own properties as text, where the spawner's
    // ordinary spawn data lives.
    EXPECT_EQ("Mon_Normal_Land_2", *tile->GetPropertyData(Parameter::MobSpawn_ID));
    EXPECT_EQ("5", *tile->GetPropertyData(Parameter::MobSpawn_LV));
    EXPECT_EQ("1", *tile->GetPropertyData(Parameter::MobSpawn_AtkType));
    EXPECT_EQ(2, spawner->totalSpawnCount);
    EXPECT_EQ(SpawnType::Trigger, spawner->monsterSpawnType);
  }
  Steps(3);
  EXPECT_TRUE(manager->monsterList().empty());
  EXPECT_EQ(0, manager->AllMonsterAmount);

  Body hero = Actor(ActorType::Hero);
  // The hero enters the first tile's trigger alone, so the total becomes that tile's count of 2,
  // not 4 for both tiles.
  first->OnReadyTriggerEnter(hero.collider);
  // Both bosses count from their placement, up at the manager's spawn height.
  EXPECT_EQ(2, manager->AllMonsterAmount);
  Steps(3);
  ASSERT_EQ(2u, Alive().size());
  Monster* boss = Alive()[0];
  EXPECT_EQ(5, boss->level);
  EXPECT_GT(boss->transform()->position().y, 30);
  Seconds(1);
  // The fall takes between one and about two seconds. The AI must stay off during it and come on
  // once the boss stands on the ground.
  EXPECT_GT(boss->transform()->position().y, stage.groundY + 1);
  EXPECT_FALSE(AIOn(boss));
  Seconds(1.1);
  EXPECT_NEAR(stage.groundY, boss->transform()->position().y, 1e-4f);
  EXPECT_TRUE(AIOn(boss));
  EXPECT_FALSE(AIOn(Alive()[1]));  // the second of one entry without a delay: AI not requested
  // A room clears only after the bosses die, falling or not.
  Die(boss);
  EXPECT_FALSE(manager->CheckAllDead());
  // Alive() is asked again after the first death, so index 0 is now the remaining boss.
  Die(Alive()[0]);
  EXPECT_TRUE(manager->CheckAllDead());
}

// A tester asks for a grade: the stage's first rule whose first monster has it becomes the roll,
// certain to appear, in place of the rule the stage drew.
TEST_F(ChanceSpawnerTest, TheTestGradeReplacesTheStagesRollWithItsFirstRuleCertainToAppear) {
  // Both draws are 0, so the stage first settles on the ordinary monster; the assertion below
  // confirms that there is a different roll to replace.
  chances.draws = {0, 0};
  stage.stageData->fieldBossMonsterSpawnTotalData = std::make_shared<Data_TotalFieldBossMonsterSpawn>(
      R"([{"ChapterClass":0,"FieldBoss":[{"AppearChance":0.01,"Count":[2,3],"Level":[5,6],
          "MonID":["Mon_Normal_Land_2"],"MonRate":[1]},{"AppearChance":0.01,"Count":[1,2],"Level":[7,8],
          "MonID":["Mon_MiddleBoss_Land_1"],"MonRate":[1]}]}])",
      StageType::Normal, Difficulty::Normal, 1);
  ASSERT_EQ("Mon_Normal_Land_2",
            stage.stageData->fieldBossMonsterSpawnTotalData->currentFieldBossMonsterSpawn.MonID.value_or(""));
  stage.testGrade = halvane::GameDefine::MonsterGrade::MiddleBoss;
  MonsterChanceSpawner* spawner = Chance(10, 10);
  // With the rule's written chance of 0.01 a draw of 0.99 would fail, so CanSpawn being true shows
  // that the chance was raised.
  chances.draws = {0, 0.99};  // the rule's key, then the appear roll at its highest
  EXPECT_EQ(0, Start(spawner));
  EXPECT_TRUE(spawner->CanSpawn);
  auto* tile = spawner->gameObject()->GetComponent<halvane::TileProperty_Component>();
  EXPECT_EQ("Mon_MiddleBoss_Land_1", *tile->GetPropertyData(Parameter::MobSpawn_ID));
  EXPECT_EQ("7", *tile->GetPropertyData(Parameter::MobSpawn_LV));
}

TEST_F(ChanceSpawnerTest, AnEarlyEntryIsServedAfterTheRollAndAFailedRollShowsNothing) {
  MonsterChanceSpawner* spawner = Chance(10, 10);
  Body hero = Actor(ActorType::Hero);
  // The entry arrives before the tile has been started. It is remembered in Action_Trigger,
  // nothing is counted yet, and the start-up below serves it and clears the flag.
  spawner->OnReadyTriggerEnter(hero.collider);
  EXPECT_TRUE(spawner->Action_Trigger);
  EXPECT_EQ(0, manager->AllMonsterAmount);
  chances.draws = {0.5};
  EXPECT_EQ(0, Start(spawner));
  EXPECT_FALSE(spawner->Action_Trigger);
  EXPECT_EQ(2, manager->AllMonsterAmount);
  Steps(3);
  EXPECT_EQ(2u, Alive().size());

  // A roll without a boss (a stage with "0"): the tile stays silent, even for a hero.
  stage.stageData->fieldBossMonsterSpawnTotalData =
      std::make_shared<Data_TotalFieldBossMonsterSpawn>("0", StageType::Normal, Difficulty::Normal, 1);
  MonsterChanceSpawner* silent = Chance(20, 20);
  EXPECT_EQ(0, Start(silent));
  silent->OnReadyTriggerEnter(hero.collider);
  Steps(3);
  // The two bosses are the ones from the first tile; replacing the stage's data does not touch
  // monsters that already stand.
  EXPECT_EQ(2u, Alive().size());
  EXPECT_EQ(2, manager->AllMonsterAmount);
}

// ---- waves -----------------------------------------------------------------------------------

const char* const ExampleWaves =
    R"({"a":0,"b":[{"c":1,"d":15.0,"e":0.1,"f":[{"x":3.0,"y":5.0},{"x":4.0,"y":5.0}]},{"c":2,"d":15.0,"e":0.5,"f":[{"x":10.0,"y":7.0}]}],"collider":{"x":6.0,"y":2.0,"z":6.0}})";

// Tests fill waveList directly, call Arm, and then send a player contact to start the first wave.
// The list has to be filled before Arm, because a manager without waves does not register itself
// with the stage.
class WavesTest : public SpawnerTest {
 protected:
  WavesTest() {
    engine::GameObject* object = engine::GameObject::Create("WaveManager");
    waves = object->AddComponent<MobSpawnWaveManagerObject>();
    room.hud = true;
  }
  // Gives no count, and such a spawner adds one monster. The property component is returned
  // because that is what a wave's spawner list refers to.
  halvane::TileProperty_Component* Plain(int32_t x, int32_t y) {
    auto* spawner = TileAt<MonsterSpawner>(
        x, y, {{Parameter::MobSpawn_ID, "Mon_Normal_Fire_0"}, {Parameter::UniqueMonsterIndex, "1"}},
        Kind::Map_Object_MobSpawn);
    return spawner->gameObject()->GetComponent<halvane::TileProperty_Component>();
  }
  // Condition 1 lets the next wave come by the timer or by the clear, whichever is first;
  // condition 2 waits for the clear. The delay belongs to the wave that is running and sets when
  // its successor comes.
  MobSpawnWave Wave(int32_t condition, float delay, float interval,
                    std::vector<halvane::TileProperty_Component*> tiles) {
    MobSpawnWave wave;
    wave.startCondition = condition;
    wave.waveStartDelay = delay;
    wave.mobSpawnInterval = interval;
    for (auto* tile : tiles) wave.spawnerList.emplace_back(tile);
    return wave;
  }
  void Arm() { waves->Init({}); }
  Body Player(bool isPlayer = true) {
    Body body = Actor(ActorType::Hero);
    body.actor->IsPlayer = isPlayer;
    return body;
  }
  // Kills every alive monster, then the stage's clear test.
  bool KillAll() {
    for (Monster* monster : Alive()) Die(monster);
    return manager->TryClearWave();
  }

  MobSpawnWaveManagerObject* waves = nullptr;
};

TEST_F(WavesTest, TheWaveTextReadsIntoItsWavesAndWritesBackInItsOrder) {
  const auto set = MobSpawnWaveDataset::Parse(ExampleWaves);
  ASSERT_TRUE(set);
  EXPECT_EQ(0, set->a);
  ASSERT_EQ(2u, set->b.size());
  EXPECT_EQ(1, set->b[0].c);
  EXPECT_FLOAT_EQ(15, set->b[0].d);
  EXPECT_FLOAT_EQ(0.1f, set->b[0].e);
  ASSERT_EQ(2u, set->b[0].f.size());
  EXPECT_FLOAT_EQ(4, set->b[0].f[1].x);
  EXPECT_EQ(2, set->b[1].c);
  EXPECT_FLOAT_EQ(10, set->b[1].f[0].x);
  EXPECT_FLOAT_EQ(6, set->collider.x);
  // The text does not come back digit for digit: 0.1 is held as a float, and its nearest value is
  // written out with the digits of a double.
  EXPECT_EQ(
      R"({"a":0,"b":[{"c":1,"d":15.0,"e":0.10000000149011612,"f":[{"x":3.0,"y":5.0},{"x":4.0,"y":5.0}]},{"c":2,"d":15.0,"e":0.5,"f":[{"x":10.0,"y":7.0}]}],"collider":{"x":6.0,"y":2.0,"z":6.0}})",
      set->ToJson());
  // Members missing keep their defaults; text that is no wave set-up reads as none, logged.
  const auto bare = MobSpawnWaveDataset::Parse(R"({"b":[{}]})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(1, bare->b[0].c);
  EXPECT_FLOAT_EQ(15, bare->b[0].d);
  EXPECT_FLOAT_EQ(0.1f, bare->b[0].e);
  for (const char* bad : {"[]", "{\"b\":3}", "{\"b\":[{\"c\":\"x\"}]}", "{"}) {
    log.Clear();
    EXPECT_FALSE(MobSpawnWaveDataset::Parse(bad)) << bad;
    EXPECT_TRUE(log.Contains("MobSpawnWave")) << bad;
  }
  // Applied without tile objects at the cells: the cells are skipped, logged; waveType 1 shuffles
  // the waves into a permutation of the written order.
  indexes.draws = {0, 1, 1, 1, 1, 1};
  // With the queued draws the first two waves change places, giving 2, 1, 3. The permutation check
  // shows that no wave was lost or doubled; the exact order is pinned after it.
  waves->ApplyToComponent(
      nullptr, R"({"a":1,"b":[{"d":1,"f":[{"x":1,"y":1}]},{"d":2},{"d":3}],"collider":{"x":6,"y":2,"z":6}})");
  std::vector<float> delays;
  for (const MobSpawnWave& wave : waves->waveList) {
    delays.push_back(wave.waveStartDelay);
    EXPECT_TRUE(wave.spawnerList.empty());
  }
  EXPECT_TRUE(log.Contains("no spawner tile at (1, 1)"));
  EXPECT_TRUE(std::is_permutation(delays.begin(), delays.end(), std::vector<float>{1, 2, 3}.begin()));
  EXPECT_EQ((std::vector<float>{2, 1, 3}), delays);
}

TEST_F(WavesTest, ATimedWaveFollowsByItsDelayOrItsClearAndAClearedOnlyWaveWaitsForTheDeaths) {
  auto* a = Plain(10, 10);
  auto* b = Plain(14, 10);
  auto* c = Plain(18, 10);
  waves->waveList = {Wave(1, 15, 0.1f, {a}), Wave(2, 15, 0.1f, {b}), Wave(1, 2.5f, 0.1f, {c})};
  Arm();
  ASSERT_EQ(waves, stage.waveManager);
  // Neither an AI hero nor a monster starts the first wave; two player contacts start one.
  Body ai = Player(false), monster = Actor(ActorType::Monster), player = Player();
  waves->OnTileTriggerEnter(ai.collider);
  waves->OnTileTriggerEnter(monster.collider);
  EXPECT_EQ(0, manager->AllMonsterAmount);
  chances.draws = {0.5};
  // Entering and leaving both count as contacts, yet the total stays at 1, so the second contact
  // does not start the wave again.
  waves->OnTileTriggerEnter(player.collider);
  waves->OnTileTriggerExit(player.collider);
  EXPECT_EQ(1, manager->AllMonsterAmount);
  EXPECT_EQ(0, stage.currentWave);
  EXPECT_EQ((std::vector<int32_t>{15}), stage.countdowns);
  // Everything of wave 0 dead after 5 s: wave 1 at once, the countdown stopped.
  Seconds(5);
  chances.draws = {0.5};
  EXPECT_FALSE(KillAll());
  EXPECT_EQ(1, stage.currentWave);
  EXPECT_EQ(1, stage.countdownStops);
  // The view counts from one: wave index 1 of three is shown as 2 of 3. Starting the first wave
  // showed none.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{2, 3}}), stage.waveViews);
  // Wave 1 waits only for its deaths: no countdown, no timer.
  EXPECT_EQ(1u, stage.countdowns.size());
  // Twenty seconds is past this wave's delay of 15, so a timer would have fired by now if one had
  // been set.
  Seconds(20);
  EXPECT_EQ(1, stage.currentWave);
  chances.draws = {0.5};
  EXPECT_FALSE(KillAll());
  EXPECT_EQ(2, stage.currentWave);
  // The last wave starts no timer; its clear clears the room.
  EXPECT_EQ(1u, stage.countdowns.size());
  Seconds(1);
  EXPECT_TRUE(KillAll());
  // The total adds up over all three waves and does not go down when monsters die.
  EXPECT_EQ(3, manager->AllMonsterAmount);
}

TEST_F(WavesTest, TheNextWaveComesWhenItsTimerFiresAndItsCountdownShowsWholeSeconds) {
  auto* a = Plain(10, 10);
  auto* b = Plain(14, 10);
  waves->waveList = {Wave(1, 2.5f, 0.1f, {a}), Wave(1, 15, 0.1f, {b})};
  Arm();
  Body player = Player();
  chances.draws = {0.5};
  waves->OnTileTriggerEnter(player.collider);
  // The 2.5 s delay is cut to 2 for display, while the timer keeps the full value: at 2.4 s the
  // first wave is still running.
  EXPECT_EQ((std::vector<int32_t>{2}), stage.countdowns);
  Seconds(2.4);
  EXPECT_EQ(0, stage.currentWave);
  chances.draws = {0.5};
  Seconds(0.1);
  EXPECT_EQ(1, stage.currentWave);
  // Nobody was killed, so the first wave's monster is still part of the total when the timer
  // brings the second.
  EXPECT_EQ(2, manager->AllMonsterAmount);
  EXPECT_TRUE(chances.draws.empty());
}

TEST_F(WavesTest, SpawnersOfAWaveStartAtTheirIntervalWithEveryCountAddedAtOnce) {
  auto* a = Plain(10, 10);
  auto* b = Plain(14, 10);
  auto* c = Plain(18, 10);
  // The spawners start at 0, 0.5 and 1.0 s. The checks below come slightly after each appearance,
  // at about 0.55, 1.05 and 1.55 s.
  waves->waveList = {Wave(1, 15, 0.5f, {a, b, c})};
  Arm();
  Body player = Player();
  chances.draws = {0.5, 0.5, 0.5};
  waves->OnTileTriggerEnter(player.collider);
  EXPECT_EQ(3, manager->AllMonsterAmount);
  EXPECT_TRUE(stage.countdowns.empty());  // a single wave is the last one
  // Each appears 0.5 s after its start: at 0.5, 1.0 and 1.5 s.
  Seconds(0.55);
  Steps(3);
  EXPECT_EQ(1u, Alive().size());
  Seconds(0.5);
  Steps(3);
  EXPECT_EQ(2u, Alive().size());
  Seconds(0.5);
  Steps(3);
  EXPECT_EQ(3u, Alive().size());
}

TEST_F(WavesTest, EmptyWavesAdvanceAtOnceAndARoomWhoseOnlyWaveIsEmptyClearsWhenItStarts) {
  waves->waveList = {Wave(2, 15, 0.1f, {})};
  Arm();
  Body player = Player();
  waves->OnTileTriggerEnter(player.collider);
  // An empty wave has no deaths that could lead to a clear test, so starting it asks for one
  // itself.
  EXPECT_EQ(1, room.clearTests);
  EXPECT_TRUE(manager->TryClearWave());

  // An empty first wave goes straight on to the next one, which waits for its deaths.
  stage.waveManager = nullptr;
  auto* waveTwo = engine::GameObject::Create("WaveManager2")->AddComponent<MobSpawnWaveManagerObject>();
  auto* a = Plain(10, 10);
  waveTwo->waveList = {Wave(2, 15, 0.1f, {}), Wave(2, 15, 0.1f, {a})};
  waveTwo->Init({});
  chances.draws = {0.5};
  waveTwo->OnTileTriggerEnter(player.collider);
  EXPECT_EQ(1, stage.currentWave);
  EXPECT_EQ(1, manager->AllMonsterAmount);
  // Still the one test from the first manager: passing over an empty wave that has a successor
  // does not ask the room to clear.
  EXPECT_EQ(1, room.clearTests);
  Seconds(0.6);
  EXPECT_TRUE(KillAll());
}

TEST_F(WavesTest, AManagerWithoutWavesStartsTheRoomAsOneWithoutWaves) {
  auto* a = Plain(10, 10);
  // The same spawner is listed among the room's ordinary tiles, where a start without waves looks
  // for it.
  room.tiles[halvane::MonsterManager::KindMobSpawn] = {
      RoomTile(a->gameObject()->GetComponent<MonsterSpawner>())};
  waves->ApplyToComponent(nullptr, "not json");
  chances.draws = {0.5};
  log.Clear();
  Arm();
  EXPECT_TRUE(log.Contains("no waves"));
  EXPECT_EQ(nullptr, stage.waveManager);
  // The spawner is counted as soon as the manager is armed, without any player contact.
  EXPECT_EQ(1, manager->AllMonsterAmount);
}

}  // namespace
}  // namespace monstertest
