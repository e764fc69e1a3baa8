// Monster set-up on stepped frames: the sample rows at a level with fixture models, the three
// Init forms and their tile parameters, the AI start gate, the stage rules of the status and HP
// bar, and set-ups that cannot complete leaving no monster behind.
#include "world/monsters/Monster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/monsters/MonsterFixture.h"

using namespace monstertest;
using base::Vector3;
using halvane::Monster;
using halvane::MonsterTileParameters;
using halvane::MSP_Monster;
using halvane::ZF_TilerProperty_Parameter;
using halvane::GameDefine::MonsterAttackType;
using halvane::GameDefine::MonsterGrade;
using halvane::GameDefine::StageType;

namespace {

// Exercises a monster's set-up, which runs as a task over several frames: Init starts it, Finish
// steps until it ends and gives its result. The AI is a separate step, joined to set-up by
// TryStartAI, so the order of the two matters. The fixture's stage, HUD, model and failure list
// record what set-up tells them, and the tests compare those records with the balance rows. Rows,
// hero, HUD bar and stage type have to be in place before Init is called, since set-up reads them.
TEST_F(MonsterTest, EverySampleRowComesUpAtLevelThreeOnANormalStage) {
  // Later tests start monsters by DefaultKey, so it must exist among the sample rows.
  ASSERT_TRUE(balance.Rows<MSP_Monster>().contains(Monster::DefaultKey));
  for (const auto& [key, row] : balance.Rows<MSP_Monster>()) {
    SCOPED_TRACE(key);
    Monster* monster = Spawn();
    ASSERT_NE(nullptr, monster);
    int completions = 0;
    engine::Task<bool> task = monster->Init(key, 3, [&completions] { ++completions; });
    // Init returns while the model is still to come; being initialised is a later state, reached
    // when the task ends.
    EXPECT_FALSE(monster->IsInitialized);
    ASSERT_TRUE(Finish(task));
    EXPECT_TRUE(monster->IsInitialized);
    EXPECT_EQ(1, completions);
    EXPECT_EQ(key, monster->Key);
    EXPECT_EQ(3, monster->level);
    EXPECT_EQ(static_cast<MonsterGrade>(row->Grade), monster->monsterGrade);
    EXPECT_EQ(row->Prefab.str() + ":3", monster->name());
    EXPECT_FLOAT_EQ(0.96f * row->Size3DForGame, monster->transform()->localScale().x);

    // HP from the row's status at the stage's level.
    halvane::MonsterDataSet data(key, 3);
    // The expected life is worked out here from the row and the stage, through the same status
    // types but apart from the monster itself.
    data.SetStatusData(0, *stage.stageData);
    halvane::CalculatedStatus expected;
    expected.AddStatus(std::make_shared<halvane::MSP_Status>(data.statusData));
    expected.statusOwnerType = halvane::CoreStats::ConvertMonsterTypeToStatusOwnerType(monster->monsterGrade);
    expected.ForceUpdate();
    // Without this check, a status that came out as 0 on both sides would pass the comparison
    // below.
    EXPECT_GT(monster->maxHp, 0);
    EXPECT_FLOAT_EQ(halvane::CoreStats::GetFinalHP(expected, nullptr, 0), monster->maxHp);
    EXPECT_FLOAT_EQ(monster->maxHp, monster->hp);
    EXPECT_EQ(expected.statusOwnerType, monster->status().statusOwnerType);

    // A normal attack, except for the chest; its cool time is the attack delay.
    if (key.find("ChestBox") != std::string::npos) {
      EXPECT_EQ(nullptr, monster->normalAttack);
    } else {
      ASSERT_NE(nullptr, monster->normalAttack);
      EXPECT_EQ(row->NormalAttack.str(), monster->normalAttack->key);
      // The sheets keep every normal attack in cool-down entry 0, told by its property.
      EXPECT_EQ(0, monster->normalAttack->index);
      EXPECT_EQ(halvane::GameDefine::SkillProperty::NormalAttack, monster->normalAttack->skillProperty);
      // The cool-down table must hold an entry for index 0, the index of the normal attack.
      EXPECT_TRUE(monster->monsterSkillController->SkillCoolTimer_Test().contains(0));
      EXPECT_FLOAT_EQ(monster->normalAttack->coolTime, monster->attackDelay);
      ASSERT_NE(nullptr, monster->prioritySkill);
      // The range is stored squared: an attack distance of 3 gives 9. It has to be compared with
      // squared distances.
      EXPECT_FLOAT_EQ(monster->normalAttack->AttackDistance * monster->normalAttack->AttackDistance,
                      monster->priorityAttackRange);
    }

    // The model is the monster's: under the model position, tagged, bound with its parts.
    ASSERT_NE(nullptr, monster->ModelActor.Get());
    auto* model = dynamic_cast<RecordingModel*>(monster->ModelActor.Get());
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(monster->modelPos.Get(), model->transform()->parent());
    EXPECT_EQ("Monster", model->gameObject()->tag());
    EXPECT_EQ(monster, model->AiActor.Get());
    // Exactly one binding per model: a second Init or parts call would mean set-up ran twice over
    // the same model.
    EXPECT_EQ(1, model->inits);
    EXPECT_EQ(1, model->partsCalls);
    // The monster uses the model's own colliders and target point, so these references are valid
    // only as long as the model is.
    EXPECT_EQ(model->collider.Get(), monster->collider.Get());
    EXPECT_EQ(model->heightCollider.Get(), monster->suppleCollider.Get());
    EXPECT_EQ(model->targetedPos.Get(), monster->isTargeted.Get());
    EXPECT_EQ(monster->transform()->position(), monster->BasePosition);
    EXPECT_FALSE(monster->deadBody->gameObject()->activeSelf());
  }
  EXPECT_TRUE(failures.empty());
  // The stage's enemy list is refreshed once for each monster set up, not once per frame or at the
  // end.
  EXPECT_EQ(static_cast<int>(balance.Rows<MSP_Monster>().size()), stage.enemyListRefreshes);
}

// Set-up and spawner each knock once, and the second knock starts the AI. This way neither has to
// know whether the other is already done.
TEST_F(MonsterTest, TheAIStartsOnTheSecondCallInEitherOrder) {
  // The spawner asks first: the AI waits for the model.
  Monster* early = Spawn();
  engine::Task<bool> first = early->Init(Monster::DefaultKey, 1, nullptr);
  // Comes before the task has ended, so it is only noted; the end of set-up then acts as the
  // second call.
  early->TryStartAI();
  EXPECT_FALSE(AIOn(early));
  ASSERT_TRUE(Finish(first));
  EXPECT_TRUE(AIOn(early));
  EXPECT_TRUE(early->CanAppliedForce);

  // The model arrives first: the spawner's call starts it at once.
  Monster* late = Spawn();
  engine::Task<bool> second = late->Init(Monster::DefaultKey, 1, nullptr);
  ASSERT_TRUE(Finish(second));
  EXPECT_FALSE(AIOn(late));
  // Forces may move the monster only once its AI runs, so this flag turns on together with the AI.
  EXPECT_FALSE(late->CanAppliedForce);
  late->TryStartAI();
  EXPECT_TRUE(AIOn(late));
  // Starting the AI uses up the pending mark, leaving the gate as it was before the first call.
  EXPECT_FALSE(late->InitializeComplete);
}

// Traces the gate: set-up leaves a mark, the call during the pause takes it without starting
// anything, the next call leaves a new mark, and the one after that starts the AI. After a pause
// it therefore takes two calls, not one.
TEST_F(MonsterTest, AStartFoundPendingWhilePausedIsConsumed) {
  Monster* monster = Spawn();
  engine::Task<bool> task = monster->Init(Monster::DefaultKey, 1, nullptr);
  ASSERT_TRUE(Finish(task));
  stage.paused = true;
  monster->TryStartAI();
  EXPECT_FALSE(AIOn(monster));
  EXPECT_FALSE(monster->InitializeComplete);
  stage.paused = false;
  monster->TryStartAI();
  EXPECT_FALSE(AIOn(monster));
  monster->TryStartAI();
  EXPECT_TRUE(AIOn(monster));
}

TEST_F(MonsterTest, TileParametersGiveLevelIndexAttackTypeAndFreeRoaming) {
  Monster* monster = Spawn();
  MonsterTileParameters parameters;
  parameters[ZF_TilerProperty_Parameter::MobSpawn_ID] = "Mon_Normal_Land_1";
  parameters[ZF_TilerProperty_Parameter::MobSpawn_LV] = "2";
  parameters[ZF_TilerProperty_Parameter::MobSpawn_AtkType] = "1";
  // Three numbers in the order start period, period, added speed. The last is stored as a whole
  // number, so 1.9 becomes 1.
  parameters[ZF_TilerProperty_Parameter::MobSpawn_FreeMove] = "[2, 5, 1.9]";
  parameters[ZF_TilerProperty_Parameter::UniqueMonsterIndex] = "Room3_7";
  engine::Task<bool> task = monster->Init(parameters, nullptr);
  ASSERT_TRUE(Finish(task));
  EXPECT_EQ("Mon_Normal_Land_1", monster->Key);
  EXPECT_EQ(2, monster->level);
  EXPECT_EQ(MonsterAttackType::AttackFirst, monster->monsterAttackType);
  EXPECT_FLOAT_EQ(2, monster->roamStartPeriod);
  EXPECT_FLOAT_EQ(5, monster->roamPeriod);
  EXPECT_EQ(1, monster->roamAddSpeed);
  EXPECT_EQ("Room3_7", monster->UniqueMonsterIndex);

  // Without parameters: the default key at level 1; the missing index is reported.
  Monster* plain = Spawn();
  engine::Task<bool> bare = plain->Init(MonsterTileParameters{}, nullptr);
  ASSERT_TRUE(Finish(bare));
  EXPECT_EQ(Monster::DefaultKey, plain->Key);
  EXPECT_EQ(1, plain->level);
  EXPECT_EQ(MonsterAttackType::None, plain->monsterAttackType);
  // A missing index is logged but does not stop the set-up: the task above still ended with true.
  EXPECT_TRUE(log.Contains("UniqueMonsterIndex가 없습니다!! Chapter1_Stage1 - 2층"));

  // A table-driven spawner's stat: its key and level, and always attacking first.
  Monster* fromStat = Spawn();
  // The parameters are empty, so attacking first comes from this form of Init and not from the
  // tile.
  engine::Task<bool> stat = fromStat->Init(halvane::MonsterSpawnerStat{"Mon_Normal_Fire_1", 4}, {}, nullptr);
  ASSERT_TRUE(Finish(stat));
  EXPECT_EQ("Mon_Normal_Fire_1", fromStat->Key);
  EXPECT_EQ(4, fromStat->level);
  EXPECT_EQ(MonsterAttackType::AttackFirst, fromStat->monsterAttackType);
  // Covers all three monsters, including the two that came without an index.
  EXPECT_TRUE(failures.empty());
}

TEST_F(MonsterTest, SetUpsThatCannotCompleteLeaveNoMonster) {
  // A row whose model has no template.
  auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Normal_Land_1"));
  row->Key = "Mon_Normal_NoModel_1";
  // No template goes by this name, so the row is found and set-up fails later, when the model is
  // asked for.
  row->Prefab = "Monster_Nowhere";
  balance.SetRow(row->Key.str(), row);

  struct Case {
    const char* name;
    MonsterTileParameters parameters;
  };
  // Builds parameters with a valid id and index, so that each case has just one thing wrong. A
  // value of "-" leaves the given key out, for the cases where the id itself is the problem.
  const auto with = [](ZF_TilerProperty_Parameter key, std::string value,
                       std::string id = "Mon_Normal_Land_1") {
    MonsterTileParameters p;
    p[ZF_TilerProperty_Parameter::MobSpawn_ID] = std::move(id);
    p[ZF_TilerProperty_Parameter::UniqueMonsterIndex] = "U1";
    if (value != "-") p[key] = std::move(value);
    return p;
  };
  const std::vector<Case> cases = {
      {"two roaming numbers", with(ZF_TilerProperty_Parameter::MobSpawn_FreeMove, "[2, 5]")},
      {"four roaming numbers", with(ZF_TilerProperty_Parameter::MobSpawn_FreeMove, "[2, 5, 1, 4]")},
      {"a roaming word", with(ZF_TilerProperty_Parameter::MobSpawn_FreeMove, "[fast, 5, 1]")},
      {"a fractional level", with(ZF_TilerProperty_Parameter::MobSpawn_LV, "2.5")},
      {"a word for a level", with(ZF_TilerProperty_Parameter::MobSpawn_LV, "two")},
      {"no monster row", with(ZF_TilerProperty_Parameter::MobSpawn_LV, "-", "Mon_Unknown_9")},
      {"no model template", with(ZF_TilerProperty_Parameter::MobSpawn_LV, "-", "Mon_Normal_NoModel_1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the counts of exactly one below belong to this monster.
    failures.clear();
    stage.removed.clear();
    log.Clear();
    Monster* monster = Spawn();
    engine::Task<bool> task = monster->Init(c.parameters, nullptr);
    // The spawner's request is already waiting when set-up fails. A failed set-up must not count
    // as the second call and start the AI.
    monster->TryStartAI();
    EXPECT_FALSE(Finish(task));
    EXPECT_FALSE(monster->IsInitialized);
    EXPECT_FALSE(AIOn(monster));
    EXPECT_FALSE(monster->gameObject()->activeSelf());
    // The monster is taken out of the stage and reported once each; a second report could make a
    // listener count the same loss twice.
    ASSERT_EQ(1u, stage.removed.size());
    EXPECT_EQ(monster, stage.removed.front());
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(monster, failures.front());
    // No model may stay behind under the model position, whichever step gave up.
    EXPECT_EQ(0, monster->modelPos->childCount());
    EXPECT_TRUE(log.Contains("set-up given up"));
  }
}

TEST_F(MonsterTest, DemoPlayMonstersLastEightTimesTheHerosLife) {
  auto demo = halvane::testing::Row<halvane::MSP_Game_Base>("Game_Base_DemoMap_HP_Rate");
  // One factor per hero grade, counted from 0: grade 3 reads the fourth entry, 8.
  demo->Var_2 = std::vector<int32_t>{1, 2, 4, 8};
  balance.SetRow(demo->Key.str(), demo);
  engine::GameObject* heroObject = engine::GameObject::Create("Hero");
  auto* hero = heroObject->AddComponent<halvane::Player>();
  auto costume = halvane::testing::Row<halvane::MSP_Costume>("Costume_Test");
  costume->Grade = 3;
  hero->SetCostumeData(costume);
  hero->maxHp = 250;
  stage.hero = hero;
  SetStage(StageType::DemoPlay);

  Monster* monster = Spawn();
  engine::Task<bool> task = monster->Init("Mon_Normal_Land_1", 3, nullptr);
  ASSERT_TRUE(Finish(task));
  // The hero's 250 times the factor 8 gives 2000; the level and the monster's own life do not
  // enter into it.
  EXPECT_FLOAT_EQ(2000, monster->maxHp);
  EXPECT_FLOAT_EQ(2000, monster->hp);
  EXPECT_FLOAT_EQ(1, monster->MonsterData->ResistPush);
  // In this stage the monster is a standing target: it resists pushes, does not move and has no
  // normal attack.
  EXPECT_FLOAT_EQ(0, monster->MonsterData->MoveSpeed);
  EXPECT_FLOAT_EQ(0, monster->currentSpeed);
  EXPECT_EQ(nullptr, monster->normalAttack);
}

TEST_F(MonsterTest, TheStageInfoBarHearsOfEachMonsterAndEndlessTowersCallThemNormal) {
  Monster* boss = Spawn();
  engine::Task<bool> onNormal = boss->Init("Mon_Boss_Fire_0", 1, nullptr);
  SetStage(StageType::EndlessTower);
  Monster* towerBoss = Spawn();
  engine::Task<bool> onTower = towerBoss->Init("Mon_Boss_Fire_0", 1, nullptr);
  // Both tasks are still unfinished, so the HUD is told while Init starts and not when the model
  // arrives.
  ASSERT_EQ(2u, hud.advents.size());
  EXPECT_EQ(MonsterGrade::Boss, hud.advents[0].first);
  EXPECT_EQ(MonsterGrade::Normal, hud.advents[1].first);
  EXPECT_EQ("Mon_Boss_Fire_0", hud.advents[1].second);
  EXPECT_TRUE(Finish(onNormal));
  EXPECT_TRUE(Finish(onTower));
  // Normal is what the HUD is told. The monster's own grade stays Boss, so rules that depend on it
  // are unaffected.
  EXPECT_EQ(MonsterGrade::Boss, towerBoss->monsterGrade);
}

TEST_F(MonsterTest, ARaidBossWalksThroughAgentsAndItsWorldBarTakesTheRaidScale) {
  engine::GameObject* barObject = engine::GameObject::Create("Bar");
  auto* bar = barObject->AddComponent<RecordingBar>();
  hud.bar = bar;
  // Adds a raid boss row derived from the boss row, under its own key, which the name on the bar
  // must then show.
  const std::string raid = Variant("Mon_Boss_Fire_0", "Mon_RaidBoss_Fire_0", MonsterGrade::RaidBoss);
  SetStage(StageType::Raid);

  Monster* monster = Spawn();
  engine::Task<bool> task = monster->Init(raid, 1, nullptr);
  ASSERT_TRUE(Finish(task));
  auto* agent = monster->gameObject()->GetComponent<engine::AvoidanceAgent>();
  ASSERT_NE(nullptr, agent);
  // The lowest bit of the mask stands for the other agents here: cleared for the raid boss, set
  // for the ordinary boss further down.
  EXPECT_EQ(0u, agent->collidesWith & 1u);
  EXPECT_EQ(bar, monster->hpSlider.Get());
  EXPECT_EQ(monster->transform(), bar->transform()->parent());
  EXPECT_FALSE(bar->following);
  EXPECT_TRUE(bar->shown);
  EXPECT_EQ(raid, bar->nameKey);
  const float scaleX = monster->transform()->localScale().x;
  // The bar hangs under the monster and inherits its scale, so the raid scale is divided by it. On
  // a monster of scale 2 the local value is half, and the size in the world stays the same.
  EXPECT_FLOAT_EQ(halvane::HPSliderLink::scale_RaidBoss.x / scaleX, bar->transform()->localScale().x);
  ASSERT_FALSE(bar->gauges.empty());
  EXPECT_FLOAT_EQ(monster->maxHp, bar->gauges.back().first);
  EXPECT_EQ(std::vector<engine::GameObject*>{barObject}, stage.objectLayer);

  // Any other grade keeps clear of the other agents.
  hud.bar = nullptr;
  Monster* boss = Spawn();
  engine::Task<bool> other = boss->Init("Mon_Boss_Fire_0", 1, nullptr);
  ASSERT_TRUE(Finish(other));
  EXPECT_EQ(1u, boss->gameObject()->GetComponent<engine::AvoidanceAgent>()->collidesWith & 1u);
}

TEST_F(MonsterTest, APreviewShowsTheModelAtItsClampedScaleWithoutStatusOrAI) {
  Monster* monster = Spawn();
  int extras = 0;
  engine::Task<bool> task = monster->Init_ModelOnly(
      "Mon_Boss_Fire_0", 1, [&extras] { ++extras; }, 2);
  // The preview's task ends without any TryStartAI call, and the AI stays off.
  ASSERT_TRUE(Finish(task));
  EXPECT_EQ(1, extras);
  // The last argument multiplies the size: 0.8 times 2 gives 1.6.
  EXPECT_FLOAT_EQ(0.8f * 2, monster->transform()->localScale().x);
  ASSERT_NE(nullptr, monster->ModelActor.Get());
  EXPECT_EQ(nullptr, monster->hpSlider.Get());
  EXPECT_FALSE(AIOn(monster));
  // A preview is not an enemy of the stage, so the HUD must not announce it.
  EXPECT_TRUE(hud.advents.empty());
}

TEST_F(MonsterTest, ALaterSetUpReplacesAPendingOne) {
  Monster* monster = Spawn();
  engine::Task<bool> first = monster->Init("Mon_Normal_Land_1", 1, nullptr);
  // Starts while the first set-up is still waiting for its model, on the same object.
  engine::Task<bool> second = monster->Init("Mon_Normal_Land_2", 1, nullptr);
  EXPECT_TRUE(Finish(second));
  ASSERT_TRUE(first.IsCompleted());
  // The replaced task ends with false instead of staying open, so whoever waits on it is released.
  // This is no failed set-up, and the failure list is still empty at the end.
  EXPECT_FALSE(first.Result());
  EXPECT_EQ("Mon_Normal_Land_2", monster->Key);
  // The model asked for by the first set-up must not be left beside the second one's.
  EXPECT_EQ(1, monster->modelPos->childCount());
  EXPECT_NE(nullptr, monster->prioritySkill);

  // The next life of the object, a chest, fights with nothing of the last one's.
  engine::Task<bool> chest = monster->Init("Mon_Normal_ChestBox_1", 1, nullptr);
  EXPECT_TRUE(Finish(chest));
  // The chest has no attack to choose, so the skill kept from the previous life has to be cleared
  // and not just left in place.
  EXPECT_EQ(nullptr, monster->prioritySkill);
  EXPECT_EQ(1, monster->modelPos->childCount());
  EXPECT_TRUE(failures.empty());
}

}  // namespace
