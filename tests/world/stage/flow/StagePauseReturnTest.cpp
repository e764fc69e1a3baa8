// The stage's pause (the play and battle pauses and the cool-down freeze with real casters on a
// stepped clock), the return to the lobby, the delayed-start queue and the in-game template.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/heroes/PlayerController.h"
#include "battle/skills/SkillController.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;

// Drives the stage root built by the fixture through pauses, lobby returns, delayed starts and
// delayed spawns, and checks the state left after each step. Real SkillController components hold
// times of last use, which are compared with a clock the tests step by hand, so the expected
// values are exact. A recorder takes the place of the lobby screens: it writes down a call as text
// first and then runs the callback at once, so one list shows their order. Within a test the root,
// store, pools and recorder are shared, and later steps build on what earlier ones left.
struct RecordingLobbyScreens final : InGameLoadScreens {
  std::vector<std::string> calls;
  // The recorder is reachable through registered just as long as it lives; if the destructor left
  // the pointer set, a later lobby call would reach a destroyed object.
  RecordingLobbyScreens() { registered = this; }
  ~RecordingLobbyScreens() override { registered = nullptr; }
  void HideAllPause() override { calls.push_back("HideAllPause"); }
  void ShowMainMenu(bool isLevelUp, std::function<void()> done) override {
    calls.push_back(std::string("ShowMainMenu ") + (isLevelUp ? "true" : "false"));
    // Calling an empty std::function throws, so the callback is tested before it is run.
    if (done) done();
  }
  void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                         const std::vector<std::pair<std::string, double>>& rewards,
                                         std::function<void()> onLoadMainMenu) override {
    // Just the number of rewards is recorded, not their contents: levels 12 and 13 with one Gold
    // entry give "LevelUp 12->13 x1".
    calls.push_back("LevelUp " + std::to_string(before) + "->" + std::to_string(after) + " x" +
                    std::to_string(rewards.size()));
    if (onLoadMainMenu) onLoadMainMenu();
  }
};

class StagePauseReturnTest : public stageflow::StageFixture {
 protected:
  // Adds the component to the actor's own game object and stores it in skillController, so that
  // the timers can be reached from the actor as well as from the test.
  SkillController* CasterOf(AIActor& actor) {
    auto* caster = actor.gameObject()->AddComponent<SkillController>();
    actor.skillController = caster;
    return caster;
  }
  double Now() const { return SkillController::Now(); }
  RecordingLobbyScreens screens;
};

TEST_F(StagePauseReturnTest, AFreezeKeepsEachCoolDownWhereItWasAndOnlyItsFirstList) {
  Player* hero = AddHero();
  SkillController* heroCaster = CasterOf(*hero);
  // Moves the clock on so that use times up to 30 s back still lie well after its start.
  clock.AdvanceSeconds(1000);
  // The timers hold the moment of last use, not the time left. To keep 30 s of progress over a 60
  // s pause, the resume must therefore move this value forward by 60 s.
  heroCaster->SkillCoolTimer.insert_or_assign(5, Now() - 30);  // used 30 s before the pause
  heroCaster->SkillCoolTimer.insert_or_assign(7, SkillController::NeverUsed);
  heroCaster->PotionCoolTimer.insert_or_assign("Potion_HP", Now() - 10);
  Monster* monster = AddMonster(GameDefine::MonsterGrade::Normal);
  SkillController* monsterCaster = CasterOf(*monster);
  monsterCaster->SkillCoolTimer.insert_or_assign(3, Now() - 5);

  // The first argument freezes (true) or resumes (false) and the second forces the call. Naming
  // the class calls InGame's own body, without virtual dispatch to an override in a derived class.
  root->InGame::PauseSkillCoolTimer(true, false);
  EXPECT_TRUE(root->IsPauseSkillCoomTime);
  ASSERT_NE(nullptr, root->GetPlayerRemainCoolTimes());
  // A second freeze is refused; a forced one keeps the lists stored first.
  heroCaster->SkillCoolTimer.insert_or_assign(5, Now());
  // Slot 5 now holds a use at this very moment, so a freeze that replaced the stored list would
  // show up as a different value after the resume.
  root->InGame::PauseSkillCoolTimer(true, false);
  root->InGame::PauseSkillCoolTimer(true, true);
  // A monster spawned during the pause has no list and keeps its cool-downs as they run.
  Monster* late = AddMonster(GameDefine::MonsterGrade::Normal);
  SkillController* lateCaster = CasterOf(*late);
  lateCaster->SkillCoolTimer.insert_or_assign(2, Now() - 1);
  // An absolute time, taken before the clock moves, so the later comparison proves the entry was
  // left untouched.
  const double lateUse = Now() - 1;

  clock.AdvanceSeconds(60);
  root->InGame::PauseSkillCoolTimer(false, false);
  EXPECT_FALSE(root->IsPauseSkillCoomTime);
  // With the freeze at time T, the first list gives T+60-30 = T+30. A list taken by the second or
  // the forced freeze would give T+60.
  EXPECT_DOUBLE_EQ(Now() - 30, heroCaster->SkillCoolTimer.at(5));
  EXPECT_EQ(SkillController::NeverUsed, heroCaster->SkillCoolTimer.at(7));  // never used: stays ready
  EXPECT_DOUBLE_EQ(Now() - 10, heroCaster->PotionCoolTimer.at("Potion_HP"));
  EXPECT_DOUBLE_EQ(Now() - 5, monsterCaster->SkillCoolTimer.at(3));
  // The late monster's value is still T-1, so 61 s of its cool-down have passed by now, against 5
  // s for the monster that was frozen.
  EXPECT_DOUBLE_EQ(lateUse, lateCaster->SkillCoolTimer.at(2));
  // A resume uses up the stored lists, which lets the next freeze store new ones.
  EXPECT_TRUE(root->RemainCoolTimes.empty());

  // The lobby's forced freeze and reset keep only the potions, which resume with the next stage.
  root->InGame::PauseSkillCoolTimer(true, true);
  // Drops the stored skill times while the potion times stay, so the resume below has potions to
  // write back and no skills.
  root->InGame::InitSkillCollTimer();
  EXPECT_TRUE(root->RemainCoolTimes.empty());
  EXPECT_EQ(1u, root->RemainPotionCoolTimes.size());
  clock.AdvanceSeconds(100);
  // Written before the resume on purpose: with the skill list gone, nothing may overwrite this
  // value.
  heroCaster->SkillCoolTimer.insert_or_assign(5, SkillController::NeverUsed);
  root->InGame::PauseSkillCoolTimer(false, false);
  // The potion was 10 s into its cool-down when frozen, and the 100 s that passed since do not
  // count.
  EXPECT_DOUBLE_EQ(Now() - 10, heroCaster->PotionCoolTimer.at("Potion_HP"));
  EXPECT_EQ(SkillController::NeverUsed, heroCaster->SkillCoolTimer.at(5));
}

// The pool hands the same object out again: the monster it becomes is a new one, with no list.
TEST_F(StagePauseReturnTest, AMonsterRespawnedFromThePoolDuringAPauseTakesNoStaleCoolDown) {
  AddHero();
  // The template is registered with the InGamePools/ prefix, while the pool is asked for the bare
  // name.
  engine::TemplateRegistry::Global().Register("InGamePools/PauseTestMonster",
                                              [](engine::GameObject& root) { root.AddComponent<Monster>(); });
  clock.AdvanceSeconds(1000);
  engine::Transform* spawned = pools->Spawn("PauseTestMonster");
  ASSERT_NE(nullptr, spawned);
  auto* monster = spawned->gameObject()->GetComponent<Monster>();
  monster->isAlive = true;
  // This monster comes straight from the pool, so the test enters it in the manager's list itself;
  // the list is what stands for the living monsters here.
  monsters->monsterList_.emplace_back(monster);
  SkillController* caster = CasterOf(*monster);
  caster->SkillCoolTimer.insert_or_assign(3, Now() - 5);
  root->InGame::PauseSkillCoolTimer(true, false);

  // Killed and despawned during the pause; the pool gives the same object to the next spawn.
  std::erase_if(monsters->monsterList_,
                [monster](const engine::Ref<Monster>& m) { return m.Get() == monster; });
  pools->Despawn(spawned);
  // The test rests on the pool returning the same object. With a different one, a stale cool-down
  // could not reach the new monster and the check below would prove nothing.
  ASSERT_EQ(spawned, pools->Spawn("PauseTestMonster"));
  monsters->monsterList_.emplace_back(monster);
  caster->SkillCoolTimer.insert_or_assign(3, Now() - 1);  // the new monster's own use
  const double newUse = Now() - 1;

  clock.AdvanceSeconds(60);
  root->InGame::PauseSkillCoolTimer(false, false);
  // With the freeze at T, the new monster's own use is T-1. The old record, 5 s into its
  // cool-down, would have been written back as T+55.
  EXPECT_DOUBLE_EQ(newUse, caster->SkillCoolTimer.at(3));
  // The registry is global and outlives the test, so the entry is taken out again.
  engine::TemplateRegistry::Global().Unregister("InGamePools/PauseTestMonster");
}

TEST_F(StagePauseReturnTest, ThePausePopupLeavesTheHeroAloneOthersStopItAndAResumeAtTimeScaleZeroWaits) {
  Player* hero = AddHero();
  auto* controller = hero->gameObject()->AddComponent<PlayerController>();
  // Actor and controller are linked in both directions by hand: the actor finds its controller,
  // and the controller knows its player.
  hero->playerController = controller;
  controller->player = hero;

  // The popup's name decides whether the hero is stopped: under "UI_Pause" he can still be
  // controlled, under "UI_Popup_Shop" he cannot.
  root->PauseInGame(true, "UI_Pause");
  EXPECT_TRUE(root->IsPause);
  EXPECT_TRUE(controller->canControl());
  root->PauseInGame(false);
  EXPECT_FALSE(root->IsPause);

  root->PauseInGame(true, "UI_Popup_Shop");
  EXPECT_FALSE(controller->canControl());
  engine::Time::SetTimeScale(0);
  // At time scale 0 the resume changes nothing and IsPause stays set; the same call succeeds below
  // once the scale is back at 1.
  root->PauseInGame(false);
  EXPECT_TRUE(root->IsPause);
  engine::Time::SetTimeScale(1);
  root->PauseInGame(false);
  EXPECT_FALSE(root->IsPause);
  EXPECT_TRUE(controller->canControl());

  // A BattleRoyal stage is never paused.
  SetType(StageType::BattleRoyal);
  root->PauseInGame(true, "UI_Popup_Shop");
  root->InGame::PauseInGameBattle(true);
  EXPECT_FALSE(root->IsPause);
  EXPECT_FALSE(root->IsPauseBattle);
}

TEST_F(StagePauseReturnTest, TheReturnStoresTheNewLevelFirstAndAQueuedOneStillShowsTheLevelUp) {
  int loaded = 0;
  root->LoadMainMenu(
      nullptr, [&] { ++loaded; }, InGame::UserLevelUpReward{12, 13, {{"Gold", 100}}});
  // Of the pair 12 and 13, the second is what gets saved as the user level.
  EXPECT_EQ(13, store.GetData_Int("UserLevel", 0));
  EXPECT_EQ((std::vector<std::string>{"HideAllPause", "LevelUp 12->13 x1"}), screens.calls);
  EXPECT_EQ(1, loaded);
  EXPECT_EQ(InGameTransitionType::None, root->TransitionType);
  EXPECT_EQ(GameDefine::StageProgressCondition::MainMenu, owner->StageProgressCondition);

  // During a fade: queued, the level stored at once, the popup shown when it runs.
  screens.calls.clear();
  // The transition is set by hand, so the test decides when the fade ends.
  root->TransitionType = InGameTransitionType::Fade;
  root->LoadMainMenu(
      nullptr, [&] { ++loaded; }, InGame::UserLevelUpReward{13, 14, {}});
  // Saving does not wait for the queue, so the new level is kept even before the popup can be
  // shown.
  EXPECT_EQ(14, store.GetData_Int("UserLevel", 0));
  EXPECT_TRUE(screens.calls.empty());
  // The transition is ended before the queued actions run; they are lobby loads themselves and
  // would otherwise still find a fade in progress.
  root->TransitionType = InGameTransitionType::None;
  root->RunTransitionCompleteActions();
  EXPECT_EQ((std::vector<std::string>{"HideAllPause", "LevelUp 13->14 x0"}), screens.calls);
  EXPECT_EQ(2, loaded);

  // The check form during a transition runs its close action once; equal levels show the lobby.
  screens.calls.clear();
  int closed = 0;
  root->TransitionType = InGameTransitionType::Fade;
  root->LoadMainMenu_CheckTransition([&] { ++closed; });
  root->TransitionType = InGameTransitionType::None;
  root->RunTransitionCompleteActions();
  EXPECT_EQ(1, closed);
  root->LoadMainMenu(
      nullptr, [&] { screens.calls.push_back("onLoadMainMenu"); }, InGame::UserLevelUpReward{14, 14, {}});
  // Read from the end of the list, because the queued load above has recorded calls too. The
  // screen's entry comes before the callback's, as the recorder notes a call before it runs the
  // callback.
  EXPECT_EQ("ShowMainMenu false", screens.calls[screens.calls.size() - 2]);
  EXPECT_EQ("onLoadMainMenu", screens.calls.back());
}

TEST_F(StagePauseReturnTest, DelayedActorsStartOutsideTheirTargetsAndTheSpawnCountsAgree) {
  root->runFromOutside = 6;
  Monster* ally = AddMonster(GameDefine::MonsterGrade::Normal);
  Monster* enemy = AddMonster(GameDefine::MonsterGrade::Normal);
  ally->transform()->SetPosition(base::Vector3(10, 0, 0));
  enemy->transform()->SetPosition(base::Vector3(10, 0, 0));
  root->AddDelayedStartActor(*ally, base::Vector3(1, 0, 1), true);
  root->AddDelayedStartActor(*enemy, base::Vector3(2, 0, 2), false);
  // The shift of 6 is applied to the x the actor already has, not to the vector passed in: 10-6 =
  // 4 for the actor added with true, 10+6 = 16 for the one added with false.
  EXPECT_FLOAT_EQ(4, ally->transform()->position().x);
  EXPECT_FLOAT_EQ(16, enemy->transform()->position().x);

  // One of two loaded: nobody is sent yet.
  root->StartDelayedStart(*ally);
  ASSERT_EQ(2u, root->DelayedStartActorList.size());
  EXPECT_TRUE(root->DelayedStartActorList[0].second.loadComplete);
  EXPECT_FALSE(root->DelayedStartActorList[1].second.loadComplete);
  EXPECT_FLOAT_EQ(4, ally->transform()->position().x);
  // Without this the two earlier records would remain, and the stranger's would not be the one at
  // index 0.
  root->InGame::ClearDelayedStartActorList();
  EXPECT_TRUE(root->DelayedStartActorList.empty());
  // An actor never registered gets a loaded record at the origin, which sends nobody anywhere.
  Monster* stranger = AddMonster(GameDefine::MonsterGrade::Normal);
  stranger->transform()->SetPosition(base::Vector3(3, 0, 0));
  root->StartDelayedStart(*stranger);
  ASSERT_EQ(1u, root->DelayedStartActorList.size());
  EXPECT_TRUE(root->DelayedStartActorList[0].second.loadComplete);
  EXPECT_FLOAT_EQ(3, stranger->transform()->position().x);

  EXPECT_TRUE(root->CheckAllDelayedSpawn());
  int spawned = 0;
  root->AddDelayedSpawnFunc(GameDefine::AiActorType::Hero, [&] { ++spawned; });
  // With nothing queued the counts agree. One queued function makes the check fail until
  // StartDelayedSpawn has run it and AddDelayedSpawnFinished has reported it.
  EXPECT_FALSE(root->CheckAllDelayedSpawn());
  root->StartDelayedSpawn(GameDefine::AiActorType::Hero);
  root->AddDelayedSpawnFinished();
  EXPECT_EQ(1, spawned);
  EXPECT_TRUE(root->CheckAllDelayedSpawn());
}

TEST_F(StagePauseReturnTest, TheInGameTemplateWiresItsManagersIntoTheRootsSlots) {
  // The template must be in the registry before it can be instantiated by its path; it is removed
  // at the end because the registry is global.
  InGame::RegisterTemplate();
  engine::GameObject* made = engine::Instantiate(std::string(InGame::TemplatePath));
  ASSERT_NE(nullptr, made);
  auto* game = made->GetComponent<InGame>();
  ASSERT_NE(nullptr, game);
  // The slots must point at the components on the new object itself, not at managers of the
  // fixture's stage.
  EXPECT_EQ(made->GetComponent<PlayerManager>(), game->playerManager.Get());
  EXPECT_EQ(made->GetComponent<MonsterManager>(), game->monsterManager.Get());
  EXPECT_EQ(made->GetComponent<StageManager>(), game->stageManager.Get());
  engine::Destroy(made);
  engine::TemplateRegistry::Global().Unregister(std::string(InGame::TemplatePath));
}

}  // namespace
}  // namespace halvane
