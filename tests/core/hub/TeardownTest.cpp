/*
 * Checks what Core tears down on its two roads, back to the main menu and into a new stage, and in
 * which order. The fakes under the hub write their calls as text into one journal, and Take()
 * hands over the entries so far and empties it. A test sets up a stage, clears the journal, runs
 * one road and compares the result. Whole-journal comparisons pin order and completeness, so an
 * added, missing or moved call fails them; the other tests pick out single calls.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/hub/HubFakes.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/Time.h"

namespace halvane::hubtest {
namespace {

using GameDefine::StageType;

const std::vector<std::string> HeroHpReset = {
    "userDataKeys.SetStageHeroCurrentHP(0)", "userDataKeys.SetStageHeroCurrentHP(1)",
    "userDataKeys.SetStageHeroCurrentHP(2)", "userDataKeys.SetStageHeroCurrentHP(3)",
    "userDataKeys.SetStageHeroCurrentHP(4)"};

// Concatenates the parts in the order given, so the shared hero block can sit in the middle of an
// expected journal.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class TeardownTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
    keys = static_cast<UserDataKeysStandIn*>(core->userDataKeys.Get());
  }
  // A running stage with its HUD and the lobby underneath.
  InGameFake* StartStage(StageType type) {
    InGameFake* root = AddRoot<InGameFake>("InGame");
    root->stageType = type;
    AddRoot<OutGameFake>("OutGame");
    AddRoot<MainMenuFake>("MainMenu");
    // Throws away whatever the setup has journaled, so a test sees the calls of its own road.
    Take();
    return root;
  }
  // The despawn call of the journal: none, or its argument.
  static std::optional<std::string> DespawnOthers(const std::vector<std::string>& calls) {
    // rfind with position 0 is a prefix test. The prefix is 35 characters long, so for the 41
    // characters ending in "(False)" the substring starts at 35 and takes 41 - 36 = 5, which is
    // "False" without the closing bracket. The first match wins.
    for (const std::string& call : calls)
      if (call.rfind("inGame.PlayerManager_DespawnOthers(", 0) == 0) return call.substr(35, call.size() - 36);
    return std::nullopt;
  }
  static int Count(const std::vector<std::string>& calls, std::string_view call) {
    // Entries must match in full, arguments included; the same call with another argument counts
    // as 0.
    return static_cast<int>(std::count(calls.begin(), calls.end(), std::string(call)));
  }
  UserDataKeysStandIn* keys = nullptr;
  StageFlowFake stageFlow;
};

TEST_F(TeardownTest, ToMainMenuWithoutAStageStillResetsCardsStoredStateAndHeroHp) {
  // Starts from a scale other than 1 so that the check below can tell a reset from a value that
  // was never touched.
  engine::Time::SetTimeScale(0.25f);
  core->InitializeToMainMenu();
  // With no roots added, no inGame, outGame or mainMenu call may appear; the stored state is still
  // cleared.
  const auto expected = Join(
      {{"shotSelectManager.ResetAll()", "userDataKeys.InitGameResultData()",
        "userDataKeys.InitStageLoadData()", "userDataKeys.InitSkillGimmickTypeValue()",
        "userDataKeys.InitContiuneExtraSkillGimmickTypeValue(False)", "userDataKeys.ClearStageFloorPass()",
        "userDataKeys.InitStageLevelRoom(Normal)", "userDataKeys.InitStageLevelFloor(Normal)"},
       HeroHpReset,
       {"userDataKeys.ResetCurrentNormalStageStartInfo(True)"}});
  EXPECT_EQ(expected, Take());
  EXPECT_FLOAT_EQ(1.0f, engine::Time::timeScale());
  // The reset value is the largest float rather than 0, so it cannot be mistaken for a dead hero's
  // HP.
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(std::numeric_limits<float>::max(), keys->heroHp.at(slot));
}

TEST_F(TeardownTest, ToMainMenuTearsTheStageDownInOrder) {
  // With world messages off, this road reconnects the notice channel, which brings the
  // photonChatManager entry into the expected journal.
  core->userSecureDataManager->SetNetworkOption_WorldMessage(false);
  StartStage(StageType::Normal);
  engine::Time::SetTimeScale(0.0f);
  core->InitializeToMainMenu();
  const auto expected =
      Join({{"inGame.Player_SkillControllerInit(True)",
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
             "userDataKeys.SetStageResurrectionCount(Chapter1_Stage3, 0)",
             "userDataKeys.SetStageResurrectionCount_AD(Chapter1_Stage3, 0)",
             "outGame.StageInfo_ResetTimer()",
             "outGame.StageInfo_KillTweeners()",
             "outGame.StageInfo_InitDPSCheck()",
             "shotSelectManager.ResetAll()",
             "photonChatManager.ConnectNoticeChannel()",
             "userDataKeys.InitGameResultData()",
             "userDataKeys.InitStageLoadData()",
             "userDataKeys.InitSkillGimmickTypeValue()",
             "userDataKeys.InitContiuneExtraSkillGimmickTypeValue(False)",
             "userDataKeys.ClearStageFloorPass()",
             "userDataKeys.InitStageLevelRoom(Normal)",
             "userDataKeys.InitStageLevelFloor(Normal)"},
            HeroHpReset,
            {"userDataKeys.ResetCurrentNormalStageStartInfo(True)",
             "mainMenu.AutoPlay_RefreshToAotoPlayActor()", "mainMenu.AutoPlayViewer_Set3DViewActive(True)",
             "mainMenu.AutoPlayViewer_SetCustomAmbientLight(True)"}});
  EXPECT_EQ(expected, Take());
  EXPECT_FLOAT_EQ(1.0f, engine::Time::timeScale());
}

TEST_F(TeardownTest, BeforeInGameTearsTheLastStageDownInOrder) {
  core->userSecureDataManager->SetNetworkOption_WorldMessage(false);
  StartStage(StageType::Normal);
  // The difficulty is Hard, yet the room and floor resets below are still expected with Normal.
  // Chapter 2 and stage 5 show up in the resurrection key Chapter2_Stage5.
  keys->difficulty = GameDefine::DifficultyType::Hard;
  keys->chapter = 2;
  keys->stage = 5;
  engine::Time::SetTimeScale(0.5f);
  // The argument is the stage about to start, while the fake root still reports Normal as the
  // running one.
  core->InitializeBeforeInGame(StageType::Raid);
  // Compared with the main menu road, the skill cooldowns are not paused, the delayed actors and
  // floor data are not cleared, and the pool caches are. ResetCurrentNormalStageStartInfo gets
  // False instead of True and comes before the floor pass, and the resurrection counts are reset
  // after the hero HP instead of before the stored state. Potion auto use starts for slots 0 and 1
  // although the test sets no option for it.
  const auto expected =
      Join({{"inGame.Player_SkillControllerInit(True)",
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
             "stageFlow.StartPotionAutoUse(0)",
             "stageFlow.StartPotionAutoUse(1)",
             "shotSelectManager.ResetAll()",
             "photonChatManager.DisconnectNoticeChannel()",
             "userDataKeys.InitGameResultData()",
             "userDataKeys.InitStageLoadData()",
             "userDataKeys.InitSkillGimmickTypeValue()",
             "userDataKeys.InitContiuneExtraSkillGimmickTypeValue(False)",
             "userDataKeys.ResetCurrentNormalStageStartInfo(False)",
             "userDataKeys.ClearStageFloorPass()",
             "userDataKeys.InitStageLevelRoom(Normal)",
             "userDataKeys.InitStageLevelFloor(Normal)"},
            HeroHpReset,
            {"userDataKeys.SetStageResurrectionCount(Chapter2_Stage5, 0)",
             "userDataKeys.SetStageResurrectionCount_AD(Chapter2_Stage5, 0)", "inGame.ResetJoyStick()"}});
  EXPECT_EQ(expected, Take());
  EXPECT_FLOAT_EQ(0.5f, engine::Time::timeScale());  // this road leaves the time scale alone
}

TEST_F(TeardownTest, WhoIsDespawnedDependsOnTheStageTypeAndTheRoad) {
  struct Case {
    StageType type;
    std::optional<std::string> toMainMenu;  // the DespawnOthers argument, none when not called
    std::optional<std::string> beforeInGame;
  };
  // An empty optional means the call must be absent, which differs from a call with "False".
  // BattleRoyal and Square make no such call on the way to the main menu, but do so with True
  // before a stage.
  const Case cases[] = {
      {StageType::Normal, "False", "False"},     {StageType::Dungeon, "True", "True"},
      {StageType::EndlessTower, "True", "True"}, {StageType::BattleRoyal, std::nullopt, "True"},
      {StageType::Square, std::nullopt, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToString(c.type));
    InGameFake* root = AddRoot<InGameFake>("InGame");
    root->stageType = c.type;
    Take();
    core->InitializeToMainMenu();
    // Both roads run on the same root, and Take() between them keeps the first road's call out of
    // the second result.
    EXPECT_EQ(c.toMainMenu, DespawnOthers(Take()));
    core->InitializeBeforeInGame(c.type);
    EXPECT_EQ(c.beforeInGame, DespawnOthers(Take()));
    // Removed at once, so the next case does not find this root with the old stage type.
    engine::DestroyImmediate(root->gameObject());
  }
}

TEST_F(TeardownTest, WithoutAControlledHeroTheHeroStepsAreSkipped) {
  // Only the hero is missing here; the stage roots are present, so stage steps such as
  // Init_Items() still have to run.
  StartStage(StageType::Normal)->hasPlayer = false;
  core->InitializeToMainMenu();
  auto calls = Take();
  EXPECT_EQ(0, Count(calls, "inGame.Player_SkillControllerInit(True)"));
  EXPECT_EQ(0, Count(calls, "inGame.PauseSkillCoolTimer(True, True)"));
  EXPECT_EQ(1, Count(calls, "inGame.Init_Items()"));
  EXPECT_EQ(1, Count(calls, "userDataKeys.InitContiuneExtraSkillGimmickTypeValue(False)"));

  core->InitializeBeforeInGame(StageType::Normal);
  calls = Take();
  EXPECT_EQ(0, Count(calls, "inGame.Player_RefreshSpecialGimmicType()"));
  // The two roads differ here: without a hero the main menu road still makes this call once, and
  // the road into a stage leaves it out.
  EXPECT_EQ(0, Count(calls, "userDataKeys.InitContiuneExtraSkillGimmickTypeValue(False)"));
  EXPECT_EQ(1, Count(calls, "inGame.ResetJoyStick()"));
}

TEST_F(TeardownTest, TheNoticeChannelFollowsTheWorldMessageOption) {
  struct Case {
    bool worldMessageOn;
    std::vector<std::string> toMainMenu, beforeInGame;
  };
  // With the option on, neither road touches the channel. With it off, the main menu connects it
  // and a stage disconnects it.
  const Case cases[] = {
      {true, {}, {}},
      {false, {"photonChatManager.ConnectNoticeChannel()"}, {"photonChatManager.DisconnectNoticeChannel()"}},
  };
  // Keeps the matching entries in order, so a duplicate or an extra connect would also fail the
  // comparison.
  auto noticeCalls = [](const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (call.find("NoticeChannel") != std::string::npos) out.push_back(call);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldMessageOn);
    core->userSecureDataManager->SetNetworkOption_WorldMessage(c.worldMessageOn);
    // Drops anything journaled while the option was being set.
    Take();
    core->InitializeToMainMenu();
    EXPECT_EQ(c.toMainMenu, noticeCalls(Take()));
    core->InitializeBeforeInGame(StageType::Normal);
    EXPECT_EQ(c.beforeInGame, noticeCalls(Take()));
  }
}

TEST_F(TeardownTest, PotionAutoUseStartsOnlyWithItsOption) {
  // Set explicitly, since the ordered teardown test above shows auto use starting without any
  // setting.
  core->userSecureDataManager->SetPotionAutoUse(false);
  core->InitializeBeforeInGame(StageType::Normal);
  EXPECT_EQ(0, Count(Take(), "stageFlow.StartPotionAutoUse(0)"));
  core->userSecureDataManager->SetPotionAutoUse(true);
  core->InitializeBeforeInGame(StageType::Normal);
  EXPECT_EQ(1, Count(Take(), "stageFlow.StartPotionAutoUse(0)"));
}

TEST_F(TeardownTest, GameViewSwitchesTheStageViews) {
  StartStage(StageType::Normal);
  core->DisableGameView();
  // The extra parentheses keep the commas of the braced list from being read as separate macro
  // arguments.
  EXPECT_EQ((std::vector<std::string>{"inGame.SetUIControl_CanvasOnOff(False)",
                                      "inGame.SetPlayerCameraActive(False)", "outGame.SetTopActive(False)",
                                      "outGame.SetLeftAreaActive(False)", "outGame.OnOffBottomView(False)"}),
            Take());
  core->EnableGameView();
  // Just the number of calls is checked here, one for each of the five views switched off before.
  EXPECT_EQ(5u, Take().size());
}

}  // namespace
}  // namespace halvane::hubtest
