/*
 * Spawns heroes through the shared fixture and checks what Player does with its parts, its stage,
 * its saved state and its timers. A test sets up the fixture's stage, store or catalogue, calls
 * into the hero, then reads the hero's fields, the recording parts or the ordered call log. The
 * log keeps growing within a test, so it is cleared before the calls to be judged, or else counts
 * are running totals. Time passes through Physics in fixed steps of 0.02 seconds. HeroObject,
 * HeroStatus and HeroTimers are aliases of one fixture and group the tests by subject.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroFixture.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"

namespace halvane::testing {
namespace {

using GameDefine::AutomaticCombatType;
using GameDefine::StageType;

// Matches whole entries, so one that carries an argument, such as "cool timers Costume_2_1000",
// has to be given in full. An entry that was not logged counts 0.
int Count(const HeroCallLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

using HeroObject = HeroFixture;

// The hero's cached references must point at the very children and components found on its object,
// and the controller must point back at the hero. The ASSERTs guard pointers that are used further
// down, so a missing part ends the test instead of crashing it.
TEST_F(HeroObject, TemplateCarriesTheHeroPartsAndChildren) {
  Player* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  engine::Transform* root = hero->transform();
  ASSERT_NE(root->Find("RotatePos"), nullptr);
  ASSERT_NE(root->Find("ModelPos"), nullptr);
  ASSERT_NE(root->Find("RotatePos/FirePos"), nullptr);
  EXPECT_EQ(hero->rotationPos.Get(), root->Find("RotatePos"));
  EXPECT_EQ(hero->modelPos.Get(), root->Find("ModelPos"));
  EXPECT_EQ(hero->_firePos.Get(), root->Find("RotatePos/FirePos"));
  EXPECT_NE(hero->gameObject()->GetComponent<PlayerCollider>(), nullptr);
  EXPECT_EQ(hero->playerController.Get(), hero->gameObject()->GetComponent<PlayerController>());
  EXPECT_EQ(hero->playerController->player.Get(), hero);
  EXPECT_EQ(hero->skillController.Get(), hero->playerSkillController.Get());
  EXPECT_NE(hero->playerShotManager.Get(), nullptr);
  EXPECT_NE(hero->playerCharacterModelSetter.Get(), nullptr);
  EXPECT_NE(hero->playerEffect.Get(), nullptr);
  EXPECT_NE(hero->navigationController, nullptr);
  // The state machine of its fight on its own: without it auto play never starts.
  ASSERT_NE(root->Find("AIAgent"), nullptr);
  AIAgent* agent = root->Find("AIAgent")->gameObject()->GetComponent<AIAgent>();
  ASSERT_NE(agent, nullptr);
  // The link is checked in both directions: hero to agent here, agent to its actor on the next
  // line.
  EXPECT_EQ(hero->aiAgent.Get(), static_cast<engine::fsm::StateMachineOwner*>(agent));
  EXPECT_EQ(agent->aiActor.Get(), static_cast<AIActor*>(hero));
}

TEST_F(HeroObject, PhysicsStepDrivesControllerSkillsAndFireOnlyOnceInitialised) {
  Player* hero = Spawn();
  // Clearing the flag by hand shows the gate: a step then reaches neither the skills nor the fire.
  hero->IsInitialized = false;
  calls.clear();
  Physics();
  EXPECT_EQ(Count(calls, "skill step"), 0);
  EXPECT_EQ(Count(calls, "fire step"), 0);
  hero->IsInitialized = true;
  hero->IsPlayer = true;
  Physics();
  // Positions in the log stand for call order, and std::find gives the first match. Both are
  // checked against end() before they are compared, because a missing entry would otherwise pass
  // as the latest one.
  const auto skill = std::find(calls.begin(), calls.end(), "skill step");
  const auto fire = std::find(calls.begin(), calls.end(), "fire step");
  ASSERT_NE(skill, calls.end());
  ASSERT_NE(fire, calls.end());
  EXPECT_LT(skill, fire);
  // The controller ran first: it told the direction pad nothing is held.
  const auto dpad = std::find(calls.begin(), calls.end(), "dpad off");
  ASSERT_NE(dpad, calls.end());
  EXPECT_LT(dpad, skill);
}

TEST_F(HeroObject, NormalStageSpawnLoadsFacesForwardAndStartsAIOnlyUnderAutomaticCombat) {
  for (AutomaticCombatType type : {AutomaticCombatType::None, AutomaticCombatType::Combat}) {
    SCOPED_TRACE(static_cast<int>(type));
    stage.autoType = type;
    int loadComplete = 0;
    // The callback captures a counter that lives for one pass of the loop; the next pass installs
    // its own before it spawns a hero.
    stage.playerLoadComplete = [&loadComplete] { ++loadComplete; };
    RecordingHPSlider* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
    stage.bar = bar;
    Player* hero = Spawn();
    // With deferred set, the model stays unfinished until Finish(). That opens the gap between
    // Init and the loaded model, where costume and data index are already set but the hero is not
    // ready and the stage has not been told.
    Part<RecordingModelSetter>(hero)->deferred = true;
    hero->Init("", 0);
    EXPECT_EQ(hero->CostumeKey(), "Costume_7");
    EXPECT_EQ(hero->HeroDataIndex, 5);
    EXPECT_FALSE(hero->readyToSpawn);
    EXPECT_EQ(loadComplete, 0);
    Part<RecordingModelSetter>(hero)->Finish();
    EXPECT_TRUE(hero->readyToSpawn);
    EXPECT_EQ(loadComplete, 1);
    // A 3D model faces forwards in a Normal stage.
    EXPECT_NEAR(hero->rotationPos->forward().z, 1, 1e-3);
    // A loaded model is not enough to show the bar or run the AI; both wait for the appear effect
    // to end.
    EXPECT_FALSE(bar->shown);
    EXPECT_FALSE(hero->aiAgent && hero->aiAgent->enabled());
    hero->aiAgent = hero->gameObject()->GetComponent<engine::fsm::StateMachineOwner>();
    Part<RecordingPlayerEffect>(hero)->EndAppear();
    EXPECT_TRUE(bar->shown);
    // The bar shows in both passes, but auto move and the agent follow the combat type: None
    // leaves them off, Combat turns them on.
    EXPECT_EQ(hero->playerController->autoMove, type == AutomaticCombatType::Combat);
    EXPECT_EQ(hero->aiAgent->enabled(), type == AutomaticCombatType::Combat);
    // The callback ran once and was cleared.
    hero->ReadyToMove(false);
    EXPECT_EQ(loadComplete, 1);
  }
}

TEST_F(HeroObject, HeroesWithoutATeamEntryTakeTheBaseCostumeAndAnEmptyStatus) {
  // Index 0 has a team entry in the other tests. Here -1 tries a negative index, and 1 and 7 try
  // places without an entry; each must end with the base costume, null HeroData and zero HP.
  for (int32_t index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    Player* hero = Spawn();
    hero->Init("", index);
    EXPECT_EQ(hero->CostumeKey(), "Costume_2_1000");
    EXPECT_EQ(hero->HeroData, nullptr);
    EXPECT_EQ(hero->maxHp, 0);
    EXPECT_EQ(hero->hp, 0);
    hero->UpdateStatus();
    EXPECT_EQ(hero->hp, 0);  // no NaN from a zero maximum
  }
  // A known costume key is used as given and registers its cool-down timers.
  Player* hero = Spawn();
  hero->Init("Costume_2_1000", 0);
  EXPECT_EQ(Count(calls, "cool timers Costume_2_1000"), 1);
}

TEST_F(HeroObject, DemoPlayTakesTheSavedSelectedCostume) {
  stage.stageType = StageType::DemoPlay;
  // The saved choice replaces the team's Costume_7, while the data index stays 5: the costume
  // changes, the hero behind it does not.
  store.SetCurrentSelectedCostumeData("Costume_2_1000");
  Player* hero = Spawn();
  hero->Init("", 0);
  EXPECT_EQ(hero->CostumeKey(), "Costume_2_1000");
  EXPECT_EQ(hero->HeroDataIndex, 5);
  // Stages that load tile maps turn a 3D hero the other way.
  stage.stageType = StageType::Dungeon;
  // The same Costume_7 that faces +z in a Normal stage must face -z here, so the stage type has to
  // be set before Init.
  Player* turned = Spawn();
  turned->Init("Costume_7", 0);
  EXPECT_NEAR(turned->rotationPos->forward().z, -1, 1e-3);
}

TEST_F(HeroObject, ReadyToMoveMovesTheHeroOnlyAfterATransitionOrAnOffsetRoom) {
  Player* hero = Spawn();
  hero->Init("", 0);
  // Cleared so that the flag seen below is known to come from ReadyToMove, whatever Init left in
  // it.
  hero->IsInitialized = false;
  calls.clear();
  hero->ReadyToMove(false);
  EXPECT_TRUE(hero->IsInitialized);
  EXPECT_EQ(Count(calls, "place hero"), 0);
  EXPECT_EQ(Count(calls, "camera smoothness"), 0);
  // The log is not cleared between these calls, so the counts add up. A transition raises both
  // entries by one. Layout offsets without a transition raise only the camera entry, from 1 to 2,
  // while the placement stays at 1.
  hero->ReadyToMove(true);
  EXPECT_EQ(Count(calls, "place hero"), 1);
  EXPECT_EQ(Count(calls, "camera smoothness"), 1);
  stage.layoutOffsets = true;
  hero->ReadyToMove(false);
  EXPECT_EQ(Count(calls, "place hero"), 1);
  EXPECT_EQ(Count(calls, "camera smoothness"), 2);
}

TEST_F(HeroObject, AnUnknownCostumeKeyKeepsTheBaseRow) {
  Player* hero = Spawn();
  // Key and row may differ: the unknown key is kept as given, while the data stays on the base
  // row, so readers of CostumeData() still get a row.
  hero->SetCostumeKey("Costume_missing");
  EXPECT_EQ(hero->CostumeKey(), "Costume_missing");
  ASSERT_NE(hero->CostumeData(), nullptr);
  EXPECT_EQ(std::string(hero->CostumeData()->Key), "Costume_2_1000");
}

TEST_F(HeroObject, HeroesIgnoreForces) {
  Player* hero = Spawn();
  hero->transform()->SetPosition({1, 0, 1});
  hero->BeAppliedPushForce(10, {1, 0, 0});
  hero->BeAppliedHorizontalForce(10, {1, 0, 0});
  hero->BeAppliedVerticalForce(10, {1, 0, 0});
  // 30 steps are 0.6 seconds, time enough for a force to show. The position is compared exactly
  // because nothing may move the hero at all.
  Physics(30);
  EXPECT_EQ(hero->transform()->position(), base::Vector3(1, 0, 1));
}

TEST_F(HeroObject, ANewModelHandsItsVolumeAnimatorAndFacingToTheHolder) {
  Player* hero = Spawn();
  Part<RecordingModelSetter>(hero)->dimension = 3;
  auto* holder =
      engine::GameObject::Create("Holder3D", hero->gameObject())->AddComponent<RecordingModelHolder>();
  auto* holderBox = holder->gameObject()->AddComponent<engine::BoxCollider>();
  holder->collider = holderBox;
  hero->ModelActor = holder;
  // A yaw of 90 degrees turns forward from +z to +x, so the direction handed to the model should
  // be about (1, 0, 0) and cannot be mistaken for the unturned one.
  hero->rotationPos->SetRotation(base::Quaternion::Euler(0, 90, 0));

  auto* model = engine::GameObject::Create("Model")->AddComponent<RecordingModelHolder>();
  model->animator = model->gameObject()->AddComponent<engine::Animator>();
  auto* modelBox = model->gameObject()->AddComponent<engine::BoxCollider>();
  // An off-centre, uneven box makes a copied volume easy to tell from one left untouched.
  modelBox->center = {0, 1.5f, 0.25f};
  modelBox->size = {1, 3, 0.5f};
  model->collider = modelBox;
  hero->SetModelActor(model);

  EXPECT_EQ(holder->tookFrom, model);
  // The hero's body is the holder's collider; the model's own is never taken into the holder.
  EXPECT_EQ(hero->collider.Get(), holderBox);
  EXPECT_EQ(holder->collider.Get(), holderBox);
  EXPECT_EQ(holderBox->center, modelBox->center);
  EXPECT_EQ(holderBox->size, modelBox->size);
  EXPECT_EQ(hero->modelAnimator.Get(), model->animator.Get());
  ASSERT_EQ(model->modelTurns.size(), 1u);
  EXPECT_NEAR(model->modelTurns[0].x, 1, 1e-4f);  // the rotation point's forward
  EXPECT_NEAR(model->modelTurns[0].z, 0, 1e-4f);

  // A 2D model is not turned; its holder turns the arms to the clamped aim.
  Part<RecordingModelSetter>(hero)->dimension = 2;
  auto* flat = engine::GameObject::Create("Flat")->AddComponent<RecordingModelHolder>();
  hero->SetModelActor(flat);
  EXPECT_TRUE(flat->modelTurns.empty());
  // The aim goes through the controller, which clamps it, so the expected turn is read from
  // armAngle() and not worked out from (1, 0, 1). The arms turn about z alone.
  hero->playerController->Rotate(base::Vector3(1, 0, 1));
  ASSERT_FALSE(holder->armTurns.empty());
  EXPECT_EQ(holder->armTurns.back(), base::Vector3(0, 0, hero->playerController->armAngle()));
}

// ---- status and stage HP ----

struct CountingPlayer : Player {
  int deaths = 0;
  // Counts the call without running Player's own death handling, so the same hero can be made to
  // die again within one test.
  void OnDead(AIActor*) override { ++deaths; }
};

using HeroStatus = HeroFixture;

// 333.3337 of 1000 is a ratio of 0.3333337, cut to 0.333, which puts hp at 333. 1200 of 1000 is
// 1.2, clamped to 1, which puts hp back at 1000.
TEST_F(HeroStatus, HPRatioIsCutToThreeDecimalsAndClamped) {
  Player* hero = Spawn();
  hero->maxHp = 1000;
  hero->hp = 333.3337f;
  hero->UpdateStatus();
  EXPECT_FLOAT_EQ(hero->hp, 333);
  hero->hp = 1200;
  hero->UpdateStatus();
  EXPECT_FLOAT_EQ(hero->hp, 1000);
}

TEST_F(HeroStatus, FirstRoomGivesFullHPAndLaterRoomsRestoreTheSavedHP) {
  Player* hero = Spawn();
  hero->Init("", 0);
  EXPECT_FLOAT_EQ(hero->maxHp, 1000);
  EXPECT_FLOAT_EQ(hero->hp, 1000);
  EXPECT_FLOAT_EQ(store.GetStageHeroCurrentHP(0), 1000);
  // A value that is neither 0 nor the maximum shows that the HP read later came from the store.
  store.SetStageHeroCurrentHP(420, 0);
  // Being past the first line or past the first floor is enough by itself to count as a later
  // room, so the pairs raise one at a time.
  for (auto [line, floor] : {std::pair{2, 1}, std::pair{1, 2}}) {
    stage.line = line;
    stage.floor = floor;
    hero->InitStatus(false);
    EXPECT_FLOAT_EQ(hero->hp, 420);
  }
  // A resurrection refills and saves.
  hero->InitStatus(true);
  EXPECT_FLOAT_EQ(hero->hp, 1000);
  EXPECT_FLOAT_EQ(store.GetStageHeroCurrentHP(0), 1000);
}

TEST_F(HeroStatus, ASavedDeadHeroDiesAfterTheRunningTransition) {
  // Built by hand to get the counting subclass; the player flag and the data row are therefore set
  // here in place of Init.
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<CountingPlayer>();
  hero->IsPlayer = true;
  hero->HeroData = heroes.UserData.at(5);
  stage.line = 2;
  // The saved rest is above zero and still counts as dead.
  store.SetStageHeroCurrentHP(0.05f, 0);
  // A running transition holds the death back; completing it delivers exactly one.
  stage.transiting = true;
  hero->InitStatus(false);
  EXPECT_EQ(hero->deaths, 0);
  stage.CompleteTransition();
  EXPECT_EQ(hero->deaths, 1);
  hero->InitStatus(false);
  EXPECT_EQ(hero->deaths, 2);  // no transition: at once
}

TEST_F(HeroStatus, UpdateHeroStatusAlwaysUpdatesTheControlledHero) {
  Player* controlled = Spawn();
  Player* supporter = Spawn();
  stage.controlled = controlled;
  // The uncut value serves as a marker: an update turns 333.3337 into 333, so a hero that keeps
  // its fraction was not updated.
  for (Player* hero : {controlled, supporter}) {
    hero->maxHp = 1000;
    hero->hp = 333.3337f;
  }
  supporter->UpdateHeroStatus();
  EXPECT_FLOAT_EQ(controlled->hp, 333);
  EXPECT_FLOAT_EQ(supporter->hp, 333.3337f);
}

TEST_F(HeroStatus, JobLevelAndExperienceAreTheSavedHeros) {
  Player* hero = Spawn();
  // No job saved yet: the store saves the first job and every hero takes it.
  hero->Init("", 0);
  EXPECT_EQ(hero->Key, "Hero_Job_0");
  EXPECT_EQ(std::string(store.GetData("HeroJob")), "Hero_Job_0");
  store.SetHeroJob(2);
  // Reset takes the job from the store again, so the saved number 2 turns the key into Hero_Job_2.
  hero->Reset("", 0);
  EXPECT_EQ(hero->Key, "Hero_Job_2");

  store.SetData("HeroLevel", 80);
  store.SetHeroCurrentEXP(12.5f);
  EXPECT_EQ(hero->Level(), 80);  // no balance data yet: no cap
  EXPECT_FLOAT_EQ(hero->exp(), 12.5f);
  auto cap = std::make_shared<MSP_Hero_Base>();
  // The first entry is the level cap: a saved 80 is returned as 60 once these rows are in scope.
  cap->Var_1 = std::vector<int32_t>{60};
  catalogue.Rows().Rows<MSP_Hero_Base>().insert_or_assign("Hero_Base_UserLevel", cap);
  ScopedBalanceRows rows(catalogue.Rows());
  EXPECT_EQ(hero->Level(), 60);
  store.SetData("HeroLevel", 59);
  // 59 lies under the cap and comes back unchanged. No Init or Reset is needed in between, because
  // the level is worked out when it is asked for.
  EXPECT_EQ(hero->Level(), 59);
}

TEST_F(HeroStatus, AShownReloadGaugeLiftsTheHPBar) {
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
  stage.bar = bar;
  Player* hero = Spawn();
  // Scaled before Init so that both placements of the bar use the same scale and their difference
  // comes from the gauge alone.
  hero->transform()->SetLocalScale({2, 2, 2});
  hero->Init("", 0);
  ASSERT_EQ(hero->hpSlider.Get(), bar);
  // Kept as a copy, since the next placement overwrites the bar's offset.
  const base::Vector3 plain = bar->offset;
  bar->reloadBar = true;
  hero->SetHPSliderHeight();
  // The reload gauge's offset, in the hero's scale like the rest of the placement.
  const base::Vector3 lift = bar->offset - plain;
  EXPECT_NEAR(lift.x, 0, 1e-4f);
  // A scale of 2 halves the gauge's offset: 0.1154 becomes 0.0577 in height and 0.2 becomes 0.1 in
  // depth.
  EXPECT_NEAR(lift.y, 0.1154f / 2, 1e-4f);
  EXPECT_NEAR(lift.z, 0.2f / 2, 1e-4f);
  EXPECT_EQ(bar->transform()->localPosition(), bar->offset);
}

TEST_F(HeroStatus, DebugHitTakesFortyPercentThroughInvincibility) {
  Player* hero = Spawn();
  hero->Init("", 0);
  hero->isInvincible = true;
  hero->TestBeHit();
  // 40 percent of the maximum of 1000 is 400, which leaves 600.
  EXPECT_FLOAT_EQ(hero->hp, 600);
  EXPECT_TRUE(hero->isInvincible);
}

TEST_F(HeroStatus, DelaysAndPermissions) {
  Player* hero = Spawn();
  hero->Init("", 0);
  hero->Data_NormalAttack = Player::HeroSkillTiming{1.0f, 0.5f, 4};
  // The shot manager's extra time goes onto both delays: 1.0 + 0.1 gives 1.1 and 0.5 + 0.1 gives
  // 0.6.
  Part<RecordingShotManager>(hero)->coolTimeAdd = 0.1f;
  EXPECT_FLOAT_EQ(hero->AttackDelay(), 1.1f);
  EXPECT_FLOAT_EQ(hero->firstAttackDelay(), 0.6f);
  stage.stageType = StageType::BattleRoyal;
  EXPECT_FLOAT_EQ(hero->AttackDelay(), 1.4f);
  stage.stageType = StageType::Normal;

  EXPECT_TRUE(hero->CanAttack());
  stage.pacific = true;
  EXPECT_FALSE(hero->CanAttack());
  EXPECT_FALSE(hero->CanSkill());
  EXPECT_TRUE(hero->CanMove());
  // Lifted again, or it would forbid attacks and skills in the cases below whatever their status
  // said.
  stage.pacific = false;

  struct Case {
    const char* key;
    float value;
    bool allowed;
  };
  // A restriction takes hold at 1; at 0.99 the hero may still move.
  for (const Case& c :
       {Case{"Status_Type_Restrict_Move", 1, false}, Case{"Status_Type_Restrict_Move", 0.99f, true},
        Case{"Status_Type_Restrict_Attack", 1, false}, Case{"Status_Type_Restrict_Skill", 1, false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    auto restrict = std::make_shared<MSP_Status>();
    restrict->SetValue(c.key, c.value);
    // Emptying the pools keeps the last case's restriction from blocking this one, and the forced
    // update makes the new status count before the permission is read.
    hero->status().ResetPools();
    hero->status().AddStatus(restrict);
    hero->status().ForceUpdate();
    const std::string key = c.key;
    const bool allowed = key.ends_with("Move")     ? hero->CanMove()
                         : key.ends_with("Attack") ? hero->CanAttack()
                                                   : hero->CanSkill();
    EXPECT_EQ(allowed, c.allowed);
  }
}

TEST_F(HeroStatus, AbilitiesGoToTheShotSetAndTheSkillCaster) {
  Player* hero = Spawn();
  RecordingHeroStage* s = &stage;
  s->controlled = Spawn();  // another hero is the controlled one
  calls.clear();
  // Each pair is an ability number and its value, so {1, 4} is logged as "flight 4". The pair {9,
  // 9} leaves no entry. The whole log is compared, so both clearing calls must come before the new
  // values.
  hero->ResetAbilities({{0, 3}, {1, 4}, {2, 5}, {3, 6}, {9, 9}});
  const HeroCallLog expected{"shots reset", "remove buffs", "type 3", "flight 4", "bullet 5", "buff 6"};
  EXPECT_EQ(calls, expected);
  // The controlled hero's cards restart in the run's card manager instead.
  s->controlled = hero;
  calls.clear();
  hero->ResetAbilities({{0, 3}});
  // The exact match also shows that the hero's shot set is not reset on this path.
  EXPECT_EQ(calls, HeroCallLog{"cards reset 1"});
}

// ---- pausable timers ----

using HeroTimers = HeroFixture;

TEST_F(HeroTimers, AnEntryCompletesOnTheFirstPassFindingItsTimeUp) {
  Player* hero = Spawn();
  // The step counts in the timer tests depend on this length, so another value stops the test
  // here.
  ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
  int done = 0;
  // A pass looks at the elapsed time before it adds the step: 0.02 after the add, 0.04 and 0.06
  // after two steps. 0.06 is past 0.05, but only the next pass sees that and completes the entry.
  hero->AddTimeStat(0.05f, [&done] { ++done; });  // pass 1 runs during the add
  Physics(2);
  EXPECT_EQ(done, 0);
  Physics();
  EXPECT_EQ(done, 1);
  // While the loop runs, a zero-length entry waits for the next step; with no loop running it
  // completes during the add itself.
  hero->AddTimeStat(0, [&done] { ++done; });
  EXPECT_EQ(done, 1);
  Physics();
  EXPECT_EQ(done, 2);
  Player* fresh = Spawn();
  // The fresh hero has no loop yet; the add starts one, and its first pass already finds a length
  // of 0 used up.
  fresh->AddTimeStat(0, [&done] { ++done; });
  EXPECT_EQ(done, 3);
}

TEST_F(HeroTimers, PauseKeepsTheRemainingTimeAndTheLoopEndsAfterFiveIdleSeconds) {
  Player* hero = Spawn();
  int done = 0;
  hero->AddTimeStat(0.09f, [&done] { ++done; });  // 0.02 at the add
  Physics(2);                                     // 0.06
  stage.pause = true;
  // Paused steps add nothing; if they counted, the entry of 0.09 seconds would have completed long
  // before the end.
  Physics(500);  // ten seconds
  EXPECT_EQ(done, 0);
  stage.pause = false;
  Physics(2);  // 0.10
  EXPECT_EQ(done, 0);
  Physics();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(hero->TimeStatLoopRunning());
  // 240 steps are 4.8 idle seconds, so the loop is still waiting for entries. Another 20 make 5.2
  // and pass the limit.
  Physics(240);
  EXPECT_TRUE(hero->TimeStatLoopRunning());
  Physics(20);
  EXPECT_FALSE(hero->TimeStatLoopRunning());
}

TEST_F(HeroTimers, EntriesOfInactiveTargetsAreDroppedAndDisablingClearsAll) {
  Player* hero = Spawn();
  engine::GameObject* watched = engine::GameObject::Create("Watched");
  int done = 0;
  hero->AddTimeStat(watched, 0, [&done] { ++done; });
  hero->AddTimeStat(1, [&done] { ++done; });
  // The one-second entry keeps the loop running, so the zero-length entry added next would
  // complete on the coming step if its target were still active.
  watched->SetActive(false);
  hero->AddTimeStat(watched, 0, [&done] { ++done; });
  Physics();
  EXPECT_EQ(done, 1);  // the first completed during its add; the inactive one was dropped
  EXPECT_EQ(hero->TimeStatCount(), 1u);
  hero->gameObject()->SetActive(false);
  // Activating the hero again neither brings the one-second entry back nor restarts the loop.
  hero->gameObject()->SetActive(true);
  EXPECT_EQ(hero->TimeStatCount(), 0u);
  EXPECT_FALSE(hero->TimeStatLoopRunning());
}

}  // namespace
}  // namespace halvane::testing
