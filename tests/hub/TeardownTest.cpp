/*
 * Checks how the hub clears a finished stage on its two roads: back to the main menu, and into the
 * next stage. Fakes for the stage, lobby and menu write their calls to a journal, which the tests
 * compare as a whole where order matters and search where only one step is of interest. The store
 * is filled with leftovers first and read back afterwards, since much of the teardown shows only
 * there. The remaining tests cover the potion timers and the switching of the stage views. Take()
 * hands over the journal and empties it, so it has to be called between steps that are judged
 * apart.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Time.h"
#include "hub/HubFakes.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

using GameDefine::DifficultyType;
using GameDefine::StageType;

// The largest float as the store keeps it (seven significant digits): the stage reads it as full.
constexpr float FullHp = 3.4028e38f;

class TeardownTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
    // The teardown's order is read off the journal, so the pool here is the recording one.
    core->inGamePools = core->gameObject()->AddComponent<InGamePoolsStandIn>();
  }
  UserSecureDataManager& store() { return *core->userSecureDataManager; }
  // A running stage with its HUD and the lobby underneath.
  InGameFake* StartStage(StageType type) {
    InGameFake* root = AddRoot<InGameFake>("InGame");
    root->stageType = type;
    AddRoot<OutGameFake>("OutGame");
    AddRoot<MainMenuFake>("MainMenu");
    // Drops whatever adding the roots recorded, so a test's journal starts with the teardown
    // itself.
    Take();
    return root;
  }
  // What a stage leaves in the store: counts, HP, resume and result records.
  void LeaveStageState(std::string_view stageKey) {
    // The values written here differ from the reset ones, so a step left out of the teardown shows
    // up as a leftover.
    store().SetStageResurrectionCount(stageKey, 2);
    store().SetStageResurrectionCount_AD(stageKey, 1);
    for (int32_t slot = 0; slot < 5; ++slot) store().SetStageHeroCurrentHP(10.0f, slot);
    store().SetStageLoadDataCleared(true);
    store().AddStageFloorPass(1, 1, 2);
    store().SetExtraSkillGimmickValue(0, 5);
    store().SetContinueExtraSkillGimmickValue(0, 7);
    Data_InGameResult result;
    result.obtainedGold = 50;
    store().SetGameResultData(result);
    store().SetStageLevelRoom(store().GetStageDifficulty(StageType::Normal), "Room_3");
  }
  // The continue gimmick value is not checked here, because on the road into a stage it is cleared
  // only when there is a controlled hero; the tests check it themselves.
  void ExpectStageStateReset(std::string_view stageKey) {
    EXPECT_EQ(0, store().GetStageResurrectionCount(stageKey));
    EXPECT_EQ(0, store().GetStageResurrectionCount_AD(stageKey));
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_GT(store().GetStageHeroCurrentHP(slot), FullHp) << slot;
    EXPECT_FALSE(store().GetStageLoadData().IsStageCleared);
    EXPECT_TRUE(store().GetStageFloorPass().datas.empty());
    EXPECT_EQ(0, store().GetExtraSkillGimmickValue(0));
    EXPECT_EQ(0.0, store().GetGameResultData().obtainedGold);
    EXPECT_EQ("", store().GetStageLevelRoom(store().GetStageDifficulty(StageType::Normal)).str());
  }
  // The despawn call of the journal: none, or its argument.
  static std::optional<std::string> DespawnOthers(const std::vector<std::string>& calls) {
    // The prefix is 35 characters long and the closing bracket is one more, so a 41-character call
    // ending in "(False)" yields the 5 characters "False". Only the first match is returned.
    for (const std::string& call : calls)
      if (call.rfind("inGame.PlayerManager_DespawnOthers(", 0) == 0) return call.substr(35, call.size() - 36);
    return std::nullopt;
  }
  // Matches the whole journal text, arguments included, so a call made with other arguments counts
  // as zero.
  static int Count(const std::vector<std::string>& calls, std::string_view call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), std::string(call)));
  }
  StageFlowFake stageFlow;
};

TEST_F(TeardownTest, ToMainMenuWithoutAStageStillResetsCardsStoredStateAndHeroHp) {
  LeaveStageState("Chapter1_Stage3");
  engine::Time::SetTimeScale(0.25f);
  core->InitializeToMainMenu();
  // This test adds no stage, lobby or menu, so their steps fall away and the card reset is the
  // only call left. The store and the time scale are still put back.
  EXPECT_EQ(std::vector<std::string>{"shotSelectManager.ResetAll()"}, Take());
  EXPECT_FLOAT_EQ(1.0f, engine::Time::timeScale());
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_GT(store().GetStageHeroCurrentHP(slot), FullHp);
  EXPECT_FALSE(store().GetStageLoadData().IsStageCleared);
  EXPECT_EQ(0, store().GetContinueExtraSkillGimmickValue(0));
  // Without a running stage there is no stage whose counts could be cleared.
  EXPECT_EQ(2, store().GetStageResurrectionCount("Chapter1_Stage3"));
}

TEST_F(TeardownTest, ToMainMenuTearsTheStageDownInOrder) {
  // The notice channel is touched only while this option is off, so it must be off for the chat
  // step to appear in the expected list.
  store().SetNetworkOption_WorldMessage(false);
  StartStage(StageType::Normal);
  LeaveStageState("Chapter1_Stage3");
  // A stage may be left while time stands still; the road to the menu has to set the scale back to
  // 1.
  engine::Time::SetTimeScale(0.0f);
  core->InitializeToMainMenu();
  // The whole list is compared, so an added, missing or moved call fails the test. The hero's
  // skills and buffs are wound down before the stage and its map are cleared, then come the lobby,
  // the cards, the chat and last the menu. A deliberate change of order in the hub has to be
  // repeated here.
  const std::vector<std::string> expected = {
      "inGame.Player_SkillControllerInit(True)",
      "inGame.Player_BuffAllExpired()",
      "inGame.Player_RemoveAllBuff()",
      "inGame.Player_DespawnAllEffects()",
      "inGame.SkillManager_Reset_AppliedPotion()",
      "inGame.PauseSkillCoolTimer(True, True)",
      "inGame.Init_Items()",
      "inGame.Init_Stage(False)",
      "inGame.StageManager_DespawnAllMap()",
      "inGame.InitTransitionCompleteAction()",
      "inGame.InitSkillCollTimer()",
      "inGame.ActorMarkManager_RemoveAllBubble()",
      "inGame.ClearDelayedStartActorList()",
      "inGame.PlayerManager_DespawnOthers(False)",
      "inGame.ClearInteraction()",
      "inGame.ClearInteractionUpdate()",
      "inGame.StageManager_ClearFloorDatas()",
      "inGame.GameEffectManager_StopAllSkillDirecting()",
      "outGame.StageInfo_ResetTimer()",
      "outGame.StageInfo_KillTweeners()",
      "outGame.StageInfo_InitDPSCheck()",
      "shotSelectManager.ResetAll()",
      "photonChatManager.ConnectNoticeChannel()",
      "mainMenu.AutoPlay_RefreshToAotoPlayActor()",
      "mainMenu.AutoPlayViewer_Set3DViewActive(True)",
      "mainMenu.AutoPlayViewer_SetCustomAmbientLight(True)",
  };
  EXPECT_EQ(expected, Take());
  ExpectStageStateReset("Chapter1_Stage3");  // the running stage's counts
  EXPECT_EQ(0, store().GetContinueExtraSkillGimmickValue(0));
  EXPECT_FLOAT_EQ(1.0f, engine::Time::timeScale());
}

TEST_F(TeardownTest, BeforeInGameTearsTheLastStageDownInOrder) {
  store().SetNetworkOption_WorldMessage(false);
  StartStage(StageType::Normal);
  // The counts cleared are those of the stored Normal progress, not of the running stage.
  const DifficultyType difficulty = store().GetStageDifficulty(StageType::Normal);
  const std::string storedKey = "Chapter" + std::to_string(store().GetChapterLevel(difficulty)) + "_Stage" +
                                std::to_string(store().GetStageLevel(difficulty));
  // If the stored progress happened to name the running stage, the test could not tell whose
  // counts were cleared, so it stops here.
  ASSERT_NE("Chapter1_Stage3", storedKey);
  LeaveStageState(storedKey);
  engine::Time::SetTimeScale(0.5f);
  // The type passed in differs from the running stage's, yet the counts that get cleared are still
  // those of the stored Normal progress.
  core->InitializeBeforeInGame(StageType::Raid);
  // Differs from the road to the menu in more than its end: applied potions are updated, not
  // reset, and the hero's gimmick type is refreshed. Skill cooldowns are not paused, and the
  // delayed actors and floor data are not cleared. The pool cache is emptied before the cards are
  // reset, and the notice channel is disconnected.
  const std::vector<std::string> expected = {
      "inGame.Player_SkillControllerInit(True)",
      "inGame.Player_BuffAllExpired()",
      "inGame.Player_RemoveAllBuff()",
      "inGame.Player_RefreshSpecialGimmicType()",
      "inGame.Player_DespawnAllEffects()",
      "inGame.SkillManager_Update_AppliedPotion()",
      "outGame.LeftArea_ClearInitIngame()",
      "inGame.Init_Items()",
      "inGame.Init_Stage(False)",
      "inGame.StageManager_DespawnAllMap()",
      "inGame.InitTransitionCompleteAction()",
      "inGame.InitSkillCollTimer()",
      "inGame.ActorMarkManager_RemoveAllBubble()",
      "inGame.PlayerManager_DespawnOthers(False)",
      "inGame.ClearInteraction()",
      "inGame.ClearInteractionUpdate()",
      "inGame.GameEffectManager_StopAllSkillDirecting()",
      "inGamePools.ClearCaching()",
      "shotSelectManager.ResetAll()",
      "photonChatManager.DisconnectNoticeChannel()",
      "inGame.ResetJoyStick()",
  };
  EXPECT_EQ(expected, Take());
  ExpectStageStateReset(storedKey);
  // Cleared because this stage has a controlled hero; without one the value would be kept.
  EXPECT_EQ(0, store().GetContinueExtraSkillGimmickValue(0));
  EXPECT_FLOAT_EQ(0.5f, engine::Time::timeScale());  // this road leaves the time scale alone
}

// The two roads part for BattleRoyal and Square: going to the menu makes no despawn call at all,
// while going into a stage makes it with True. An empty optional means no call, which is not the
// same as a call with False.
TEST_F(TeardownTest, WhoIsDespawnedDependsOnTheStageTypeAndTheRoad) {
  struct Case {
    StageType type;
    std::optional<std::string> toMainMenu;  // the DespawnOthers argument, none when not called
    std::optional<std::string> beforeInGame;
  };
  const Case cases[] = {
      {StageType::Normal, "False", "False"},     {StageType::Dungeon, "True", "True"},
      {StageType::EndlessTower, "True", "True"}, {StageType::BattleRoyal, std::nullopt, "True"},
      {StageType::Square, std::nullopt, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToString(c.type));
    InGameFake* root = AddRoot<InGameFake>("InGame");
    root->stageType = c.type;
    // Empties the journal so that the despawn call found next belongs to this case and this road.
    Take();
    core->InitializeToMainMenu();
    EXPECT_EQ(c.toMainMenu, DespawnOthers(Take()));
    core->InitializeBeforeInGame(c.type);
    EXPECT_EQ(c.beforeInGame, DespawnOthers(Take()));
    // Destroyed at once, so the next case's stage is the only one the hub can find.
    engine::DestroyImmediate(root->gameObject());
  }
}

TEST_F(TeardownTest, WithoutAControlledHeroTheHeroStepsAreSkipped) {
  // Only the hero is taken away; the stage itself keeps running, so steps that need no hero must
  // still happen.
  StartStage(StageType::Normal)->hasPlayer = false;
  store().SetContinueExtraSkillGimmickValue(0, 7);
  core->InitializeBeforeInGame(StageType::Normal);
  auto calls = Take();
  EXPECT_EQ(0, Count(calls, "inGame.Player_RefreshSpecialGimmicType()"));
  EXPECT_EQ(1, Count(calls, "inGame.ResetJoyStick()"));
  EXPECT_EQ(7, store().GetContinueExtraSkillGimmickValue(0));  // kept for the hero to come

  // Runs on the same hub and stage, with the gimmick value still at 7. This road clears it even
  // without a hero, unlike the one before.
  core->InitializeToMainMenu();
  calls = Take();
  EXPECT_EQ(0, Count(calls, "inGame.Player_SkillControllerInit(True)"));
  EXPECT_EQ(0, Count(calls, "inGame.PauseSkillCoolTimer(True, True)"));
  // Item cleanup belongs to the stage and not to the hero, so it still runs exactly once.
  EXPECT_EQ(1, Count(calls, "inGame.Init_Items()"));
  EXPECT_EQ(0, store().GetContinueExtraSkillGimmickValue(0));
}

TEST_F(TeardownTest, TheNoticeChannelFollowsTheWorldMessageOption) {
  // With the option on, neither road touches the channel. With it off, the menu connects it and
  // entering a stage disconnects it. No stage is added here, so the rule holds without one.
  struct Case {
    bool worldMessageOn;
    std::vector<std::string> toMainMenu, beforeInGame;
  };
  const Case cases[] = {
      {true, {}, {}},
      {false, {"photonChatManager.ConnectNoticeChannel()"}, {"photonChatManager.DisconnectNoticeChannel()"}},
  };
  // Keeps only the channel calls, in order, so other teardown steps cannot disturb the comparison.
  auto noticeCalls = [](const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (call.find("NoticeChannel") != std::string::npos) out.push_back(call);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldMessageOn);
    store().SetNetworkOption_WorldMessage(c.worldMessageOn);
    Take();
    core->InitializeToMainMenu();
    EXPECT_EQ(c.toMainMenu, noticeCalls(Take()));
    core->InitializeBeforeInGame(StageType::Normal);
    EXPECT_EQ(c.beforeInGame, noticeCalls(Take()));
  }
}

TEST_F(TeardownTest, PotionAutoUseStartsOnlyWithItsOption) {
  // Starting a slot disposes the timer it held; the hub never keeps one running.
  struct Case {
    bool option;
    bool disposed;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    // Each flag is raised when the timer put in its slot is disposed, which is how the test sees
    // that the slot was started. With the option off, both timers must be left alone.
    bool disposed[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
      core->potionAutoUseTimers[i] = engine::Subscription::Create([&disposed, i] { disposed[i] = true; });
    }
    store().SetPotionAutoUse(c.option);
    core->InitializeBeforeInGame(StageType::Normal);
    EXPECT_EQ(c.disposed, disposed[0]) << c.option;
    EXPECT_EQ(c.disposed, disposed[1]) << c.option;
  }

  // The last case left both slots disposed, so a timer started here despite the option would be
  // seen as still running.
  core->SetPotionAutoUse(false);
  core->StartPotionAutoUse();
  core->StartPotionAutoUse(7);  // no such slot: nothing happens
  for (const auto& timer : core->potionAutoUseTimers) EXPECT_TRUE(timer.IsDisposed());
}

// Turning the view off switches the stage's canvas and camera first, then three parts of the
// lobby's screen.
TEST_F(TeardownTest, GameViewSwitchesTheStageViews) {
  StartStage(StageType::Normal);
  core->DisableGameView();
  EXPECT_EQ((std::vector<std::string>{"inGame.SetUIControl_CanvasOnOff(False)",
                                      "inGame.SetPlayerCameraActive(False)", "outGame.SetTopActive(False)",
                                      "outGame.SetLeftAreaActive(False)", "outGame.OnOffBottomView(False)"}),
            Take());
  core->EnableGameView();
  // Only the number is checked on the way back: five calls, as many as it took to switch the views
  // off.
  EXPECT_EQ(5u, Take().size());
}

}  // namespace
}  // namespace halvane::hubtest
