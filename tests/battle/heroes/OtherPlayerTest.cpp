#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/OtherPlayerController.h"
#include "battle/heroes/OtherPlayerSkillController.h"
#include "battle/stats/CoreCards.h"
#include "common/GameUtilsRandom.h"
#include "engine/input/Input.h"
#include "support/TestSupport.h"

namespace halvane::testing {
namespace {

using GameDefine::StageType;
using State = AIActor::State;

// Counts entries equal to the whole text, not those that merely contain it, so arguments such as
// an actor index must be part of the entry passed in.
int Count(const HeroCallLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// The shared generator's draws, as the test scripts them.
class Draws final : public RandomSource {
 public:
  explicit Draws(std::deque<double> values) : values_(std::move(values)) {}
  double NextDouble() override {
    // Once the script runs out, draws are 0, which passes a chance test of the form draw <=
    // chance. A test that needs a failure must therefore script that draw.
    if (values_.empty()) return 0;
    const double value = values_.front();
    values_.pop_front();
    return value;
  }

 private:
  std::deque<double> values_;
};

// Base for the AI hero tests. Hero 7 is added with costume Costume_2_1000 and 800 HP, the values
// later checks expect for HeroDataIndex 7.
class AIHero : public HeroFixture {
 protected:
  AIHero() { AddHero(7, "Costume_2_1000", 800); }

  RecordingHPSlider* Bar() {
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
    // A queued bar is handed out to a hero during its set-up, so call this before the hero's Init
    // if the test is to watch the bar.
    battle.bars.push_back(bar);
    return bar;
  }
  // An AI hero whose model arrives when the test finishes the load.
  OtherPlayer* Deferred(std::string_view path = OtherPlayerTemplate::Path) {
    OtherPlayer* hero = SpawnAI(path);
    hero->aiAgent = Part<engine::fsm::StateMachineOwner>(hero);
    // Must be set before Init: with it the load stays open until the test calls Finish, so the
    // state in between can be checked.
    Part<RecordingModelSetter>(hero)->deferred = true;
    return hero;
  }
  void Advance(double seconds) {
    // Runs in 0.05 s steps. The small margin absorbs rounding in the summed time, so Advance(0.1)
    // takes two steps and not a third.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) host.Step(0.05);
  }
  // A set-up AI hero of the player's party.
  OtherPlayer* ReadyAlly() {
    OtherPlayer* hero = SpawnAI();
    hero->aiAgent = Part<engine::fsm::StateMachineOwner>(hero);
    hero->HeroDataIndex = 7;
    hero->actorIndex = 1;
    // The load is not deferred here, so the model is already in place when Init_Ally returns and
    // only the end of the appear is left to complete the set-up.
    hero->Init_Ally(true, false, nullptr);
    Part<RecordingPlayerEffect>(hero)->EndAppear();
    return hero;
  }
};

// ---- tuning -----------------------------------------------------------------------------------

TEST(OtherPlayerAIDataTable, OtherLevelsTakeTheLastColumnAndNullGivesLevelTwo) {
  // Levels outside the table share level 2's values except for two: SpaceOutChance is 0.2 and
  // SpaceOutPeriod_Max is 5. Both sides of the range are tried, -1 below it and 4 and 5 above.
  OtherPlayerAIData expected(2);
  expected.SpaceOutChance = 0.2f;
  expected.SpaceOutPeriod_Max = 5;
  for (int32_t level : {5, -1, 4}) EXPECT_EQ(OtherPlayerAIData(level), expected) << level;

  const OtherPlayerAIData zero(0), three(3);
  EXPECT_FLOAT_EQ(zero.RunAwayCoolTime_Max, 16);
  EXPECT_TRUE(zero.KitingOutOfAttackRange);
  EXPECT_FALSE(three.KitingOutOfAttackRange);
  EXPECT_FLOAT_EQ(three.RoamMaxDistance_FromBase, 24);
  EXPECT_FLOAT_EQ(three.RunAwayCoolTime_Min, 0.5f);
}

// The tuning a creation array carries: known members replace level 2's values, and any value that
// cannot be a float (out of range, mistyped) leaves level 2's whole.
TEST(OtherPlayerAIDataTable, TuningTextReplacesLevelTwosValuesOrNone) {
  const OtherPlayerAIData two(2);
  const OtherPlayerAIData read =
      OtherPlayer::ReadAIData(R"({"RunAwayChance": 0.25, "KitingOutOfAttackRange": true})");
  EXPECT_FLOAT_EQ(0.25f, read.RunAwayChance);
  EXPECT_TRUE(read.KitingOutOfAttackRange);
  EXPECT_FLOAT_EQ(two.RoamChance, read.RoamChance);
  // The texts fail in different ways: -1e39 is a valid double but beyond a float's limit of about
  // 3.4e38, 1 is a number where a bool is needed, and [1] is valid JSON but not an object. Each
  // must leave the whole record equal to level 2.
  for (const char* text :
       {R"({"RunAwayChance": 1e300})", R"({"RunAwayChance": -1e39})", R"({"RunAwayChance": "0.5"})",
        R"({"KitingOutOfAttackRange": 1})", R"({"RunAwayChance": [0.5]})", "[1]", "not json", ""})
    EXPECT_EQ(two, OtherPlayer::ReadAIData(text)) << text;
}

TEST_F(AIHero, SetAIDatasWithoutARecordTakesLevelTwo) {
  OtherPlayer* hero = SpawnAI();
  // Level 0 goes in first so that the later change can be seen: SpaceOutPeriod_Max moves from 20
  // to 10, which proves that nullopt writes level 2's values and does not keep the present ones.
  hero->SetAIDatas(OtherPlayerAIData(0));
  EXPECT_FLOAT_EQ(hero->SpaceOutPeriod_Max, 20);
  hero->SetAIDatas(std::nullopt);
  const OtherPlayerAIData two(2);
  EXPECT_FLOAT_EQ(hero->RunAwayChance, two.RunAwayChance);
  EXPECT_FLOAT_EQ(hero->SpaceOutChance, two.SpaceOutChance);
  EXPECT_FLOAT_EQ(hero->SpaceOutPeriod_Max, 10);
  EXPECT_FLOAT_EQ(hero->RoamPeriod_Min, 0.3f);
  EXPECT_FALSE(hero->KitingOutOfAttackRange);
}

// ---- set-up -----------------------------------------------------------------------------------

// A battle-royal hero out of ammunition waits for its next loaded shot before its normal attack.
TEST_F(AIHero, TheNormalAttacksDelayWaitsForTheReloadOnlyInTheBattleRoyal) {
  OtherPlayer* hero = SpawnAI();
  auto* shots = Part<RecordingShotManager>(hero);
  ASSERT_NE(nullptr, shots);
  hero->playerShotManager = shots;
  shots->hasReload = true;
  shots->reloadRemain = 0.75f;
  auto normal = std::make_shared<Data_Skill>();
  normal->skillProperty = GameDefine::SkillProperty::NormalAttack;
  hero->prioritySkill = normal;
  // The reload time left is the same 0.75 s in both rounds, so only the stage type decides: the
  // battle royal adds 0.75 to totalAttackDelay and the normal stage adds nothing.
  for (const auto type : {GameDefine::StageType::Normal, GameDefine::StageType::BattleRoyal}) {
    SCOPED_TRACE(static_cast<int>(type));
    stage.stageType = type;
    hero->UpdatePriorityDelay();
    const float wait = type == GameDefine::StageType::BattleRoyal ? 0.75f : 0;
    EXPECT_FLOAT_EQ(hero->totalAttackDelay() + wait, hero->priorityDelay);
  }
  // The stage is still the battle royal and reloadRemain still 0.75, so hasReload alone switches
  // the wait off.
  shots->hasReload = false;  // a costume without reloads never waits
  hero->UpdatePriorityDelay();
  EXPECT_FLOAT_EQ(hero->totalAttackDelay(), hero->priorityDelay);
}

TEST_F(AIHero, TemplatesCarryTheAIHeroItsControllerAndItsCoolDowns) {
  for (std::string_view path : {OtherPlayerTemplate::Path, OtherPlayerTemplate::SupportPath}) {
    OtherPlayer* hero = SpawnAI(path);
    ASSERT_NE(hero, nullptr) << path;
    // The casts look at the concrete types: the AI hero must not be left with the plain player's
    // controller.
    EXPECT_NE(dynamic_cast<OtherPlayerController*>(hero->playerController.Get()), nullptr);
    EXPECT_NE(Part<OtherPlayerSkillController>(hero), nullptr);
    EXPECT_EQ(hero->AgentKind(), AIActorKind::OtherPlayer);
    EXPECT_NE(hero->transform()->Find("RotatePos/FirePos"), nullptr);
    EXPECT_FLOAT_EQ(hero->distanceFromPlayer, 1.5f);
  }
}

// An ally loaded with the party goes through two gates. Finish reports it ready and runs the
// completion callback, but the hero stays hidden with its AI off until OnLoadFinishedAtSameTime
// starts its appear.
TEST_F(AIHero, AllyLoadedWithThePartyStaysHiddenWithItsAIOffUntilReleased) {
  RecordingHPSlider* bar = Bar();
  OtherPlayer* hero = Deferred();
  hero->HeroDataIndex = 7;
  hero->actorIndex = 2;
  int completed = 0;
  hero->Init_Ally(true, true, [&completed] { ++completed; });
  // Costume, HP and bar are settled by Init_Ally itself, before the model has arrived.
  EXPECT_EQ(hero->CostumeKey(), "Costume_2_1000");
  EXPECT_FLOAT_EQ(hero->maxHp, 800);
  EXPECT_EQ(bar->gauge, "ally");
  Part<RecordingModelSetter>(hero)->Finish();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(hero->IsPlayerSupporter);
  EXPECT_TRUE(hero->readyToSpawn);
  EXPECT_EQ(Count(calls, "ready to spawn 2"), 1);
  EXPECT_EQ(Count(calls, "appear"), 0);
  // A second passes to show that time alone does not open the second gate.
  Advance(1);
  EXPECT_FALSE(hero->IsInitialized);
  EXPECT_FALSE(bar->shown);
  EXPECT_FALSE(hero->aiAgent->enabled());

  hero->OnLoadFinishedAtSameTime();
  EXPECT_EQ(Count(calls, "appear"), 1);
  Part<RecordingPlayerEffect>(hero)->EndAppear();
  EXPECT_TRUE(hero->IsInitialized);
  EXPECT_TRUE(bar->shown);
  EXPECT_TRUE(hero->aiAgent->enabled());
  EXPECT_FALSE(bar->coolRing);
}

TEST_F(AIHero, EnemyInANormalStageAppearsAtOnceWithItsCoolDownRing) {
  RecordingHPSlider* bar = Bar();
  OtherPlayer* hero = Deferred();
  // Init_Enemy works from the hero's own data record, so the costume is put there first.
  hero->OtherPlayerData = std::make_shared<OtherPlayerData>();
  hero->OtherPlayerData->HeroKey = "Costume_7";
  hero->Init_Enemy(3, nullptr);
  EXPECT_EQ(static_cast<int32_t>(hero->actorType), 66);
  EXPECT_EQ(hero->teamIndex, 3);
  EXPECT_EQ(bar->gauge, "enemy");
  Part<RecordingModelSetter>(hero)->Finish();
  // No appear is played in this stage, so set-up is complete straight after Finish, and there is
  // no EndAppear to call as there is for allies.
  EXPECT_EQ(Count(calls, "appear"), 0);
  EXPECT_TRUE(hero->IsInitialized);
  EXPECT_TRUE(bar->shown);
  EXPECT_TRUE(bar->coolRing);
  // A 3D enemy of another team faces the camera's side in a Normal stage.
  EXPECT_NEAR(hero->rotationPos->forward().z, -1, 1e-3);
}

TEST_F(AIHero, SupporterOfAnotherHeroKeepsItsFollowFlagAndNeverBecomesAPartySupporter) {
  Player* leader = Spawn();
  Player* other = Spawn();
  stage.controlled = leader;
  store.SetInGameAssemblePlay(true);
  // The hero starts with ForceFollowMaster false. Serving the controlled leader turns it on and
  // makes the hero a party supporter; serving the other hero leaves both flags false, even with
  // assemble play on.
  for (Player* master : {other, leader}) {
    SCOPED_TRACE(master == leader ? "controlled master" : "other master");
    OtherPlayer* hero = Deferred(OtherPlayerTemplate::SupportPath);
    hero->HeroDataIndex = 7;
    hero->ForceFollowMaster = false;
    hero->Init_Supporter(master, nullptr);
    Part<RecordingModelSetter>(hero)->Finish();
    EXPECT_EQ(hero->ForceFollowMaster, master == leader);
    EXPECT_EQ(hero->IsPlayerSupporter, master == leader);
  }
}

TEST_F(AIHero, SupporterAppearsOnceItsMasterIsReadyAndStopsWaitingForAGoneMaster) {
  Player* master = Spawn();
  // The master is held back on purpose: the supporter's model is complete, but its appear waits
  // for the master's readyToSpawn.
  master->readyToSpawn = false;
  OtherPlayer* hero = Deferred(OtherPlayerTemplate::SupportPath);
  hero->HeroDataIndex = 7;
  hero->Init_Supporter(master, nullptr);
  Part<RecordingModelSetter>(hero)->Finish();
  Advance(0.5);
  EXPECT_EQ(Count(calls, "appear"), 0);
  master->readyToSpawn = true;
  Advance(0.1);
  EXPECT_EQ(Count(calls, "appear"), 1);

  // A master despawned before it was ready: the wait ends instead of running every frame.
  Player* lost = Spawn();
  lost->readyToSpawn = false;
  OtherPlayer* orphan = Deferred(OtherPlayerTemplate::SupportPath);
  orphan->HeroDataIndex = 7;
  orphan->Init_Supporter(lost, nullptr);
  Part<RecordingModelSetter>(orphan)->Finish();
  // Switching the master's object off for two steps ends the wait for good. The master is then
  // switched on again and made ready, and the count stays at the 1 left by the first supporter, so
  // the wait was not merely paused.
  lost->gameObject()->SetActive(false);
  Advance(0.1);
  lost->gameObject()->SetActive(true);
  lost->readyToSpawn = true;
  Advance(0.5);
  EXPECT_EQ(Count(calls, "appear"), 1);
}

TEST_F(AIHero, TryInitActionRunsOnceAtTheFinishStepOrAtOnceAfterIt) {
  OtherPlayer* hero = Deferred();
  hero->HeroDataIndex = 7;
  int runs = 0;
  hero->Init_Ally(false, false, nullptr);
  // Registered during the load, the action waits for the end of the appear; the arrival of the
  // model is not enough to run it.
  hero->TryInitAction([&runs] { ++runs; });
  Part<RecordingModelSetter>(hero)->Finish();
  EXPECT_EQ(runs, 0);
  Part<RecordingPlayerEffect>(hero)->EndAppear();
  EXPECT_EQ(runs, 1);
  // After set-up the action runs within the call. The empty list below shows that it was not
  // queued too and that the earlier one was removed once it had run.
  hero->TryInitAction([&runs] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(hero->heroLoadComplete.empty());
}

TEST_F(AIHero, AHeroMissingFromTheSetTakesTheBaseCostumeAndAnEmptyStatus) {
  OtherPlayer* hero = Deferred();
  // No hero with index 42 is in the set. Set-up must still get through with the base costume, no
  // HeroData and 0 HP, and not stop halfway.
  hero->HeroDataIndex = 42;
  hero->Init_Ally(true, false, nullptr);
  EXPECT_EQ(hero->CostumeKey(), CoreCards::BaseCostumeKey);
  EXPECT_EQ(hero->HeroData, nullptr);
  EXPECT_FLOAT_EQ(hero->maxHp, 0);
  Part<RecordingModelSetter>(hero)->Finish();
  Part<RecordingPlayerEffect>(hero)->EndAppear();
  EXPECT_TRUE(hero->IsInitialized);
}

TEST_F(AIHero, PartySupporterRestoresItsSavedHPInALaterRoomAndStartsDeadAfterTheTransition) {
  OtherPlayer* hero = ReadyAlly();
  ASSERT_TRUE(hero->IsPlayerSupporter);
  // A line past the start lets InitStatus(false) take over the HP carried from the earlier room.
  // It is saved under index 1, the actorIndex that ReadyAlly assigns.
  stage.line = 2;
  store.SetStageHeroCurrentHP(300, 1);
  hero->InitStatus(false);
  EXPECT_FLOAT_EQ(hero->hp, 300);
  store.SetStageHeroCurrentHP(0, 1);
  // A saved HP of 0 means the supporter was dead, but its death is held back while the stage is in
  // transition and takes effect in CompleteTransition.
  stage.transiting = true;
  hero->InitStatus(false);
  EXPECT_TRUE(hero->isAlive);
  stage.CompleteTransition();
  EXPECT_FALSE(hero->isAlive);
  // With true the saved value, still 0, is ignored: the hero starts over at its full 800 HP with
  // no resurrections counted.
  hero->InitStatus(true);
  EXPECT_FLOAT_EQ(hero->hp, 800);
  EXPECT_EQ(hero->resurrectionCount, 0);
}

// ---- finish tables ----------------------------------------------------------------------------

struct FinishCase {
  // Pairs a finish method with its name for failure messages. Each of these methods returns the
  // state that should come next, so a loop can put the same situation to all of them.
  const char* name;
  State (OtherPlayer::*finish)();
};
// StandByFinish is left out because a dead hero's answer there does not depend on battle progress;
// the dead-hero test checks it separately.
const FinishCase kFinishes[] = {{"Follow", &OtherPlayer::FollowFinish},
                                {"FollowEnemy", &OtherPlayer::FollowEnemyFinish},
                                {"Attack", &OtherPlayer::AttackFinish},
                                {"RunAway", &OtherPlayer::RunAwayFinish}};

TEST_F(AIHero, ADeadAIHeroStandsByWhileTheStageRunsAndFollowsOtherwise) {
  OtherPlayer* hero = ReadyAlly();
  hero->isAlive = false;
  for (bool inProgress : {true, false}) {
    battle.inProgress = inProgress;
    for (const FinishCase& c : kFinishes) {
      EXPECT_EQ((hero->*c.finish)(), inProgress ? State::StandBy : State::Follow) << c.name << inProgress;
    }
    EXPECT_EQ(hero->StandByFinish(), State::StandBy);
  }
}

TEST_F(AIHero, APushedStickBringsAForcedFollowerBackFromEveryFightingState) {
  auto keys = std::make_shared<engine::ScriptedInputSource>();
  // The input actions are shared beyond this test, so the scripted source is taken out again at
  // the end.
  engine::InputActions::Current().SetSource(keys);
  engine::OnScreenJoystick* stick =
      engine::InputActions::Current().FindJoystick(PlayerActions::JoyStick_Move);
  if (!stick) stick = &engine::InputActions::Current().AddJoystick(std::string(PlayerActions::JoyStick_Move));
  OtherPlayer* hero = ReadyAlly();
  hero->masterPlayer = Spawn();
  hero->ForceFollowMaster = true;
  AIActor* monster = Monster({1, 0, 0});
  // The monster is one unit away and within reach, so without the stick the hero would fight; this
  // makes Follow a result of the push alone.
  hero->normalAttackRange = 4;
  hero->UpdateEnemies();
  stick->TouchDown({0, 0});
  stick->TouchMove({50, 0});
  for (const FinishCase& c : kFinishes) {
    // The target is set again for each method, so that every one starts from the same fight
    // whatever the previous call did to it.
    hero->target = monster;
    EXPECT_EQ((hero->*c.finish)(), State::Follow) << c.name;
  }
  stick->TouchUp();
  hero->target = monster;
  // With the stick released the same hero and target give Attack, though ForceFollowMaster is
  // still set: the flag calls the hero back only while the stick is pushed.
  EXPECT_EQ(hero->AttackFinish(), State::Attack);
  engine::InputActions::Current().SetSource(nullptr);
}

TEST_F(AIHero, AnAirborneFollowerKeepsFollowing) {
  OtherPlayer* hero = ReadyAlly();
  Monster({0.5f, 0, 0});
  hero->normalAttackRange = 4;
  hero->UpdateEnemies();
  // This first answer shows that the enemy in reach would normally end Follow. Afterwards only
  // isOnAir and isAlive change, so they account for the different result.
  EXPECT_EQ(hero->FollowFinish(), State::Attack);
  hero->isOnAir = true;
  hero->isAlive = false;
  EXPECT_EQ(hero->FollowFinish(), State::Follow);
}

TEST_F(AIHero, WithoutMasterOrEnemiesAnAllyStandsBy) {
  OtherPlayer* hero = ReadyAlly();
  EXPECT_EQ(hero->StandByFinish(), State::StandBy);
  EXPECT_EQ(hero->AttackFinish(), State::StandBy);
  EXPECT_EQ(hero->FollowEnemyFinish(), State::StandBy);
}

// The temple floor's party: an ally with no master runs the game's graph by itself. Entering
// FollowEnemy, its mover picks the enemy before the agent asks the state for its next one, so
// the hero walks to the enemy it sees and attacks it instead of dropping back to StandBy every
// other frame.
TEST_F(AIHero, AnAllyWithoutAMasterKeepsAfterTheEnemyItSeesUnderTheGamesGraph) {
  OtherPlayer* hero = ReadyAlly();
  auto* agent = hero->transform()->Find("AIAgent")->gameObject()->GetComponent<AIAgent>();
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(agent->SetGraphJson(testsupport::SourceText("content/ai/AIActorGraph.json")));
  hero->EnableAIAgent(false);
  hero->aiAgent = agent;
  // As a square, 100 means a sight of 10 units. The monster at 5 units has a squared distance of
  // 25 and is therefore seen.
  hero->sight = 100;  // squared, as held
  hero->normalAttackRange = 4;
  AIActor* monster = Monster({5, 0, 0});  // seen, out of reach
  hero->UpdateEnemies();
  hero->EnableAIAgent(true);
  Advance(1);
  // It walked up to the enemy and fights it: Init, Follow, FollowEnemy, Attack, no back and forth.
  EXPECT_EQ(hero->state, State::Attack);
  EXPECT_EQ(hero->target, monster);
  // Init to Follow, Follow to FollowEnemy and FollowEnemy to Attack make three transitions; one
  // fall back to StandBy would go over the limit.
  EXPECT_LE(agent->transitionsTaken(), 3);
  EXPECT_LT((hero->transform()->position() - monster->transform()->position()).sqrMagnitude(), 4.0f);
}

// ---- priority skill ---------------------------------------------------------------------------

std::shared_ptr<Data_SkillPattern> Pattern(int32_t index, float coolTime, std::vector<float> chances) {
  auto pattern = std::make_shared<Data_SkillPattern>();
  pattern->key = "Pattern_" + std::to_string(index);
  pattern->index = index;
  pattern->IsPattern = true;
  pattern->skillProperty = GameDefine::SkillProperty::Attack;
  pattern->coolTime = coolTime;
  pattern->SkillPriority = 1;
  // Makes one step for each chance and keeps the steps, delays and chances equally long, since
  // they are read by the same step index. The fallback test breaks this on purpose by shortening
  // the delays.
  for (size_t i = 0; i < chances.size(); ++i) {
    auto step = std::make_shared<Data_Skill>();
    step->key = "Step_" + std::to_string(i);
    step->skillProperty = GameDefine::SkillProperty::Attack;
    pattern->SkillDatas.push_back(step);
    pattern->SkillStartDelay.push_back(0.5f);
  }
  // Moved only after the loop, which still needs the size of chances.
  pattern->SkillStartChance = std::move(chances);
  return pattern;
}

TEST_F(AIHero, ANeverEndingNormalAttackCoolDownNeverBeatsAPattern) {
  // The first case has a normal cool time of 0.5 and the second the never-ending -99. The pattern
  // is the less ready one in both, and still has to win the second.
  struct Case {
    float normalCoolTime;
    bool normalWins;
  } cases[] = {{0.5f, true}, {-99, false}};
  for (const Case& c : cases) {
    OtherPlayer* hero = ReadyAlly();
    auto* casts = Part<OtherPlayerSkillController>(hero);
    hero->Data_NormalAttack = Player::HeroSkillTiming{c.normalCoolTime, 0, 2};
    hero->SkillPatterns = {Pattern(1, 5, {1})};
    // The normal attack is under key 0 and the pattern under its index 1. The normal attack counts
    // as never used and the pattern as used just now with 5 s to wait, which would favour the
    // normal attack if -99 were treated as an ordinary short time.
    casts->SkillCoolTimer.insert_or_assign(0, SkillController::NeverUsed);
    casts->SkillCoolTimer.insert_or_assign(1, SkillController::Now());  // just used
    const std::shared_ptr<Data_Skill> choice = hero->GetPrioritySkill();
    EXPECT_EQ(choice->skillProperty == GameDefine::SkillProperty::NormalAttack, c.normalWins)
        << c.normalCoolTime;
  }
}

// Readies an ally next to a monster for attack tests. The normal attack was used just now and
// pattern 1 never, so a pattern, if the hero has one, is the first choice.
class AIHeroAttack : public AIHero {
 protected:
  AIHeroAttack() {
    hero = ReadyAlly();
    hero->animationController = hero->gameObject()->AddComponent<RecordingAnimator>();
    casts = Part<OtherPlayerSkillController>(hero);
    hero->Data_NormalAttack = Player::HeroSkillTiming{1, 0, 2};
    casts->SkillCoolTimer.insert_or_assign(0, SkillController::Now());
    casts->SkillCoolTimer.insert_or_assign(1, SkillController::NeverUsed);
    monster = Monster({1, 0, 0});
    hero->normalAttackRange = 4;
    // Called after the monster exists and the range is set, so that the enemy list already
    // reflects both when the target is assigned.
    hero->UpdateEnemies();
    hero->target = monster;
  }
  OtherPlayer* hero = nullptr;
  OtherPlayerSkillController* casts = nullptr;
  AIActor* monster = nullptr;
};

TEST_F(AIHeroAttack, APatternWhoseLastStepChanceFailsCastsThePatternRecordAndChoosesAgain) {
  hero->SkillPatterns = {Pattern(1, 5, {1, 0.5f})};
  // The choice is made before the random draws are replaced, so the two scripted numbers are left
  // for the two step chances.
  hero->UpdatePrioritySkill();
  ASSERT_TRUE(hero->prioritySkill->IsPattern);
  // Step 0 passes (0.1 <= 1); step 1's chance fails (0.9 > 0.5).
  Draws draws({0.1, 0.9});
  GameUtils::ScopedRandom scope(&draws);
  calls.clear();
  EXPECT_TRUE(hero->UsePrioritySkill());
  EXPECT_EQ(Count(calls, "force Step_0 1"), 1);
  EXPECT_EQ(hero->patternSkillIndex, 1);
  // The target is set again so that the second call is decided by the step's chance and not by a
  // missing target.
  hero->target = monster;
  const std::shared_ptr<Data_Skill> before = hero->prioritySkill;
  // The failed chance ends the pattern: Step_1 is not cast, the pattern's own record is used
  // instead, the step index returns to 0 and a new priority skill is chosen. The call returns
  // false because no step was started.
  EXPECT_FALSE(hero->UsePrioritySkill());
  EXPECT_EQ(Count(calls, "use Pattern_1"), 1);
  EXPECT_EQ(Count(calls, "force Step_1 1"), 0);
  EXPECT_EQ(hero->patternSkillIndex, 0);
  // A new choice was made.
  EXPECT_NE(hero->prioritySkill, before);
}

TEST_F(AIHeroAttack, APatternTheHeroLacksOrWithShortStepListsFallsBackToTheNormalAttack) {
  struct Case {
    const char* name;
    int32_t index;
    size_t delays;
  } cases[] = {{"index past the patterns", 3, 2}, {"short delays", 1, 1}};
  for (const Case& c : cases) {
    // The pattern has two steps. The first case keeps both delays but asks for index 3, which the
    // hero does not have; the second has the right index but only one delay for two steps.
    auto pattern = Pattern(1, 5, {1, 1});
    pattern->SkillStartDelay.resize(c.delays);
    hero->SkillPatterns = {pattern};
    // The chosen skill is a separate object, so its index can point away from the pattern in
    // SkillPatterns without changing that pattern.
    auto chosen = std::make_shared<Data_HeroSkill>(*pattern);
    chosen->index = c.index;
    chosen->IsPattern = true;
    hero->prioritySkill = chosen;
    hero->target = monster;
    calls.clear();
    EXPECT_FALSE(hero->UsePrioritySkill()) << c.name;
    // The bad choice is dropped for the normal attack before a step is cast, so the hero can go on
    // fighting.
    EXPECT_TRUE(hero->CheckPriorityNormalAttack()) << c.name;
    EXPECT_EQ(Count(calls, "force Step_0 1"), 0) << c.name;
  }
}

TEST_F(AIHeroAttack, TheAttackLoopFiresTheNormalAttackAndRearmsWithTheAttackDelay) {
  hero->UpdatePrioritySkill();
  ASSERT_TRUE(hero->CheckPriorityNormalAttack());
  hero->animationEventManager = hero->gameObject()->AddComponent<RecordingAnimationEvents>();
  calls.clear();
  // The first shot comes with the call itself. The next is absent at 0.5 s and present at 1.1 s,
  // in line with the cool time of 1 given in the fixture.
  hero->AttackStart();
  EXPECT_EQ(Count(calls, "fire"), 1);
  Advance(0.5);
  EXPECT_EQ(Count(calls, "fire"), 1);
  Advance(0.6);
  EXPECT_EQ(Count(calls, "fire"), 2);
  // A skill waits while the model plays neither Idle nor Walk; a normal attack does not.
  static_cast<RecordingAnimator*>(hero->animationController.Get())->clip = "Skill";
  Advance(1.05);
  EXPECT_EQ(Count(calls, "fire"), 3);
}

// ---- death and resurrection -------------------------------------------------------------------

class HeroDeath : public AIHero {
 protected:
  // Hero 5's costume carries a resurrection skill with these gimmick numbers.
  void Resurrection(std::vector<std::string> vars) {
    auto row = std::make_shared<MSP_Hero_Skill>();
    row->Key = base::Text("Skill_Revive");
    row->Index = 40;
    row->UseHeroLV = 0;
    row->SkillGimmick_Type = static_cast<int32_t>(GameDefine::SkillGimmickType::Resurrection);
    std::vector<base::Text> texts;
    for (const std::string& v : vars) texts.emplace_back(v);
    row->SkillGimmick_Var = texts;
    // Replaces an earlier row of the same key, so a test can call this again with other gimmick
    // numbers.
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Hero_Skill>(), std::string("Skill_Revive"), row);
    auto& costume = catalogue.Rows().Rows<MSP_Costume>().at("Costume_7");
    // The skill is attached to the catalogue's costume and not to a hero, so this has to be called
    // before the hero is set up, as the tests here do.
    costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("Skill_Revive")};
  }
  Player* Controlled() {
    RecordingHPSlider* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
    // The controlled hero's bar comes from the stage, whereas AI heroes take theirs from the queue
    // in battle.bars.
    stage.bar = bar;
    Player* hero = Spawn();
    // Set before Init, so that set-up already sees this hero as the controlled one.
    stage.controlled = hero;
    hero->Init("", 0);
    Part<RecordingPlayerEffect>(hero)->EndAppear();
    return hero;
  }
};

TEST_F(HeroDeath, ACertainResurrectionBringsTheControlledHeroBackOncePerStageEntry) {
  Resurrection({"1", "1", "0.5", "3"});
  Player* hero = Controlled();
  ASSERT_TRUE(hero->CheckSpecialSkill(GameDefine::SkillGimmickType::Resurrection));
  calls.clear();
  // The damage is far above the hero's HP, so a single hit kills. The chance of 1 makes the
  // resurrection certain, and no random draws need scripting.
  hero->ReduceHP(GameDefine::HitType::Range, nullptr, 5000);
  EXPECT_EQ(Count(calls, "analytics RESURRECT_SKILL"), 1);
  EXPECT_FALSE(hero->isAlive);
  // The stage is not told of a failure while a resurrection is pending; that report comes only
  // with the second death below.
  EXPECT_EQ(Count(calls, "try fail"), 0);
  // The two steps bracket the revival: still dead at 1.9 s, alive at 2.1 s.
  Advance(1.9);
  EXPECT_FALSE(hero->isAlive);
  Advance(0.2);
  EXPECT_TRUE(hero->isAlive);
  EXPECT_FLOAT_EQ(hero->hp, 500);
  EXPECT_TRUE(hero->isInvincible);
  EXPECT_EQ(Count(calls, "no anim Skill_Revive -1"), 1);
  // The invincibility began with the revival and has run out 3.1 s later, in line with the 3 in
  // the gimmick numbers.
  Advance(3.1);
  EXPECT_FALSE(hero->isInvincible);

  // The same skill and the same hit, but the one resurrection is spent: the failure is reported at
  // once, and 2.5 s, longer than the first revival took, bring nothing back.
  hero->ReduceHP(GameDefine::HitType::Range, nullptr, 5000);
  EXPECT_FALSE(hero->isAlive);
  EXPECT_EQ(Count(calls, "try fail"), 1);
  Advance(2.5);
  EXPECT_FALSE(hero->isAlive);
}

TEST_F(HeroDeath, GimmickNumbersMissingOrNotNumbersSwitchTheGimmickOff) {
  // One list is a number short and the other has a text in place of a number. Either fault turns
  // the gimmick off as a whole, with no default put in for the bad element.
  for (auto vars :
       {std::vector<std::string>{"1", "1", "0.5"}, std::vector<std::string>{"1", "x", "0.5", "3"}}) {
    Resurrection(vars);
    Player* hero = Controlled();
    EXPECT_FALSE(hero->CheckSpecialSkill(GameDefine::SkillGimmickType::Resurrection));
    hero->ReduceHP(GameDefine::HitType::Range, nullptr, 5000);
    EXPECT_FALSE(hero->isAlive);
    Advance(2.5);
    EXPECT_FALSE(hero->isAlive);
  }
}

TEST_F(HeroDeath, ANormalStageHeroBecomesAGhostAndOnlyOtherStagesFailAtOnce) {
  for (StageType type : {StageType::Normal, StageType::Dungeon}) {
    SCOPED_TRACE(static_cast<int>(type));
    stage.stageType = type;
    Player* hero = Controlled();
    // Cleared after Controlled, whose set-up also writes to the log, so the counts below belong to
    // the death alone.
    calls.clear();
    hero->ReduceHP(GameDefine::HitType::Range, nullptr, 5000);
    // In a Normal stage the hero turns into a ghost and the failure is only tried; in the Dungeon
    // the stage fails directly, with no ghost and no death effect.
    const bool normal = type == StageType::Normal;
    EXPECT_EQ(Count(calls, "dead count 0"), 1);
    EXPECT_EQ(Count(calls, "fail stage"), normal ? 0 : 1);
    EXPECT_EQ(Count(calls, "try fail"), normal ? 1 : 0);
    EXPECT_EQ(Count(calls, "temp model Hero_Ghost_01"), normal ? 1 : 0);
    EXPECT_EQ(Count(calls, "effect FX_Hero_Death"), normal ? 1 : 0);
    EXPECT_EQ(hero->playerController->canControl(), true);
    // A second death report changes nothing.
    calls.clear();
    hero->OnDead(nullptr);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(HeroDeath, AnEnemyHeroFromASpawnerDropsItsItemsAndIsDespawnedLater) {
  for (bool spawned : {true, false}) {
    OtherPlayer* hero = Deferred();
    hero->OtherPlayerData = std::make_shared<OtherPlayerData>();
    hero->OtherPlayerData->HeroKey = "Costume_7";
    hero->Init_Enemy(3, nullptr);
    Part<RecordingModelSetter>(hero)->Finish();
    // Set after set-up, so the two rounds differ only in this flag. It is cleared by the death,
    // which keeps the items from dropping a second time for the same spawn.
    hero->fromSpawner = spawned;
    calls.clear();
    hero->ReduceHP(GameDefine::HitType::Range, nullptr, 1e6f);
    EXPECT_EQ(Count(calls, "items dropped"), spawned ? 1 : 0);
    EXPECT_FALSE(hero->fromSpawner);
    // The despawn is delayed: none at 1.1 s, exactly one by 1.3 s. An enemy leaves in this way and
    // does not become a ghost.
    Advance(1.1);
    EXPECT_EQ(Count(calls, "despawn"), 0);
    Advance(0.2);
    EXPECT_EQ(Count(calls, "despawn"), 1);
    EXPECT_EQ(Count(calls, "effect FX_Hero_Death"), 1);
    EXPECT_EQ(Count(calls, "temp model Hero_Ghost_01"), 0);
  }
}

TEST_F(HeroDeath, AnAIAllyRetreatsThenBecomesAGhostAndNeverResurrectsOutsideRooms) {
  Resurrection({"3", "1", "0.5", "3"});
  // With a retreat line available the death pauses: the ghost and the failure check wait for the
  // callback kept in battle.retreatEnd, which the test calls itself in place of the retreat.
  battle.retreatLines = true;
  OtherPlayer* hero = ReadyAlly();
  hero->OtherPlayerData->Level = 1;
  calls.clear();
  hero->ReduceHP(GameDefine::HitType::Range, nullptr, 1e6f);
  EXPECT_FALSE(hero->isAlive);
  EXPECT_EQ(Count(calls, "dead count 1"), 1);
  // The death is already counted here, but the failure check has to wait until the retreat has
  // ended.
  EXPECT_EQ(Count(calls, "try fail"), 0);
  ASSERT_TRUE(battle.retreatEnd);
  battle.retreatEnd();
  EXPECT_EQ(Count(calls, "temp model Hero_Ghost_01"), 1);
  EXPECT_EQ(Count(calls, "try fail"), 1);
}

TEST_F(HeroDeath, AfterARevivePartyRowsFollowHPAgain) {
  Player* leader = Controlled();
  OtherPlayer* ally = ReadyAlly();
  // Both kinds of hero go through the same loop. The leader and the ally have different actorIndex
  // values, so each row entry can be traced to its own hero.
  for (Player* hero : {leader, static_cast<Player*>(ally)}) {
    hero->ReduceHP(GameDefine::HitType::Range, nullptr, 1e6f);
    ASSERT_FALSE(hero->isAlive);
    hero->Resurrection_ForceHP();
    EXPECT_TRUE(hero->isAlive);
    // The controlled hero comes back full; an AI hero at 1 HP (cut to the shown ratio) for
    // the caller's heal.
    if (hero == leader) {
      EXPECT_FLOAT_EQ(hero->hp, hero->maxHp);
    } else {
      EXPECT_GT(hero->hp, 0);
      EXPECT_LE(hero->hp, 1);
    }
    // The row's listeners are back: HP changes and damage dealt reach the party row.
    ASSERT_TRUE(hero->ChangeHPEvent);
    ASSERT_TRUE(hero->HitDamageEvent);
    calls.clear();
    hero->HitDamageEvent(50);
    EXPECT_EQ(Count(calls, "hud dps " + std::to_string(hero->actorIndex)), 1);
    hero->BeHealed(100, false);
    // The closing space keeps index 1 from matching a row such as 10. Only the start of the entry
    // is compared, because the HP shown differs: the leader is already full, while the ally is
    // healed from 1 HP or less.
    const std::string row = "hud hp " + std::to_string(hero->actorIndex) + " ";
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& s) {
      return s.rfind(row, 0) == 0;
    })) << hero->name();
  }
}

}  // namespace
}  // namespace halvane::testing

namespace halvane::testing {
namespace {

// The older revive: back at full HP (the status set-up refills the 1 HP it starts from), the
// party row told at once, the buffs chosen at the start and the special-skill icon restarted;
// a hero following the controlled hero is its supporter again.
TEST_F(HeroDeath, TheOlderReviveBringsHeroesBackFullAndTellsTheirRows) {
  Player* leader = Controlled();
  OtherPlayer* ally = ReadyAlly();
  ally->masterPlayer = leader;
  for (Player* hero : {leader, static_cast<Player*>(ally)}) {
    SCOPED_TRACE(hero->name());
    hero->ReduceHP(GameDefine::HitType::Range, nullptr, 1e6f);
    ASSERT_FALSE(hero->isAlive);
    // Cleared by hand so that, for the ally, the flag found set afterwards must come from the
    // revive.
    hero->IsPlayerSupporter = false;
    // The AI hero gave its bar back at its death and takes its side's again.
    RecordingHPSlider* fresh = hero == ally ? Bar() : nullptr;
    calls.clear();
    hero->Resurrection();
    EXPECT_TRUE(hero->isAlive);
    EXPECT_TRUE(hero->IsInitialized);
    EXPECT_FLOAT_EQ(hero->hp, hero->maxHp);
    const std::string index = std::to_string(hero->actorIndex);
    const std::string max = std::to_string(static_cast<int>(hero->maxHp));
    // The row's last word is the full HP.
    const auto row = std::find_if(calls.rbegin(), calls.rend(),
                                  [](const std::string& c) { return c.rfind("hud hp ", 0) == 0; });
    // Stops here if no row was logged, because the next check reads through the iterator.
    ASSERT_NE(row, calls.rend());
    // For the ally, with index 1 and 800 HP, the expected entry is "hud hp 1 800/800". The search
    // ran from the back, so an earlier row with the starting 1 HP does not matter.
    EXPECT_EQ("hud hp " + index + " " + max + "/" + max, *row);
    EXPECT_EQ(Count(calls, "icon start " + index), 1);
    EXPECT_EQ(Count(calls, "actor lists"), 1);
    // Only the controlled hero has buffs chosen, so the ally's revive must not log any.
    EXPECT_EQ(Count(calls, "buff skills"), hero == leader ? 1 : 0);
    if (hero == ally) {
      EXPECT_TRUE(ally->IsPlayerSupporter);
      EXPECT_EQ(Count(calls, "bar HPSlider_AllyHero"), 1);
      // Compares the object and not just the log entry: the hero must hold the newly queued bar
      // and not the one it gave up at its death.
      EXPECT_EQ(fresh, hero->hpSlider.Get());
    }
    ASSERT_TRUE(hero->hpSlider);
    EXPECT_TRUE(static_cast<RecordingHPSlider*>(hero->hpSlider.Get())->shown);
    // The row follows later HP changes too.
    ASSERT_TRUE(hero->ChangeHPEvent);
  }
}

}  // namespace
}  // namespace halvane::testing
