// The root's load entry points and completion chain over the real stage owner, room window,
// set-up, party and monster managers: each road from map start to play, the queue and drop rules
// while a transition runs, and the two recoveries (a failing load body, a stalled chain).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Base64.h"
#include "battle/heroes/PlayerController.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;
using Transition = InGameTransitionType;

// The HUD, popups and effect layer as the chain drives them; each call notes the transition kind
// (T) and progress state (P) it saw.
struct RecordingLoadScreens final : InGameLoadScreens {
  InGame* root = nullptr;
  StageManager* owner = nullptr;
  bool busy = false;
  bool holdChoice = false;
  std::function<void()> choice;
  std::vector<std::string> floorsAskedAtChoice;
  const std::vector<std::string>* asked = nullptr;
  mutable std::vector<std::string> calls;

  RecordingLoadScreens() { registered = this; }
  ~RecordingLoadScreens() override { registered = nullptr; }
  std::string State() const {
    return "T" + std::to_string(static_cast<int>(root->TransitionType)) + " P" +
           std::to_string(static_cast<int>(owner->StageProgressCondition));
  }
  bool IsEffectGateBusy() const override {
    calls.push_back("start " + State());
    return busy;
  }
  void ShowAbilityChoice(std::function<void()> onComplete) override {
    calls.push_back("choice");
    if (asked) floorsAskedAtChoice = *asked;
    if (holdChoice) {
      choice = std::move(onComplete);
    } else {
      onComplete();
    }
  }
  void RefreshWaveInfo() override { calls.push_back("loaded " + State()); }
  void RefreshHeroInfo() override { calls.push_back("hero info"); }
  void CheckPlayLimit() override { calls.push_back("uncovered " + State()); }
  void CheckLastLine() override { calls.push_back("last line"); }
  void PrepareAbilityChoice() override { ++choicesPrepared; }
  int choicesPrepared = 0;
};

// The popups made ahead of a stage's frames, by name.
struct PreparingPopUps final : UIPopUpManagerLink {
  bool Show(std::string_view) override { return false; }
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override { return nullptr; }
  void Prepare(std::string_view popUpName) override { prepared.emplace_back(popUpName); }
  std::vector<std::string> prepared;
};

// The party's skill manager: the start buffs it is asked to cast again, in the screens' record.
struct RecordingSkills final : SkillManagerLink {
  std::vector<std::string>* calls = nullptr;
  void Reset_AppliedPotion() override {}
  void Update_AppliedPotion() override {}
  void Update_BuffSkill() override {
    if (calls) calls->push_back("buffs");
  }
};

struct LobbyStandIn final : MainMenuLink {
  bool ready = true;
  int canvasOff = 0;
  bool HasAutoPlayActorsViewer() const override { return false; }
  void AutoPlay_RefreshToAotoPlayActor() override {}
  void AutoPlayViewer_Set3DViewActive(bool) override {}
  void AutoPlayViewer_SetCustomAmbientLight(bool) override {}
  void Footer_OnWorldButtonClicked() override {}
  bool isInitialized() const override { return ready; }
  void TurnOffCanvas() override { ++canvasOff; }
};

// The HUD's target indicators, recorded.
struct RecordingIndicators final : IndicatorManagerLink {
  std::vector<std::string> calls;
  void AddTarget(engine::Transform*) override { calls.push_back("AddTarget"); }
  void RemoveTarget(engine::Transform*) override { calls.push_back("RemoveTarget"); }
  void RemoveAllTarget() override { calls.push_back("RemoveAllTarget"); }
  void SetAutoTarget() override { calls.push_back("SetAutoTarget"); }
};

class StageLoadChainTest : public stageflow::StageFixture {
 protected:
  StageLoadChainTest() {
    engine::NavigationWorld::Current().SetGrid(nullptr);
    screens.root = root;
    screens.owner = owner;
    owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;
  }
  ~StageLoadChainTest() override {
    engine::NavigationWorld::Current().SetGrid(nullptr);
    MainMenuLink::SetInstance(nullptr);
  }

  // A dungeon floor of five lines, one room each, the party on line 1.
  void Dungeon() {
    SetType(StageType::Dungeon);
    for (int32_t line = 1; line <= 5; ++line) {
      const std::string name = "Room_" + std::to_string(line);
      Record(name, {});
      owner->AddMapData(line, 0, name);
    }
    running->CurrentMapData = "Room_1";
  }
  // A Normal chapter the set-up builds from the balance rows (its default room included).
  void NormalChapter() {
    core->mspManager = &balance;
    AppSwitch::SetCurrentMapType(2);
    MSP_TileDataSet room;
    room.MinGridX = 0, room.MaxGridX = 9, room.MinGridY = 0, room.MaxGridY = 9;
    room.CellSizeX = room.CellSizeY = 1;
    auto base = testing::Row<MSP_Game_Base>(std::string(GameBaseKey::MapData_NormalStageDefault));
    base->Var_5 = base::Base64Encode(serialization::Encode(room));
    balance.SetRow(base->Key.str(), base);
    for (int32_t stage = 1; stage <= 3; ++stage) {
      AddStage(1, stage, R"([["F1"],["F2"]])");
      auto tool = testing::Row<MSP_MapTool_Mob>(StageDataSet::StageKey(1, stage) + "_MapTool_Mob");
      tool->FloorTheme = "[0]";
      balance.SetRow(tool->Key.str(), tool);
    }
    random.ints = {0, 0, 0, 0, 0, 0};
    StageManager::set_normalChapterLevel(1);
    SetType(StageType::Normal);
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(root->calls.begin(), root->calls.end(), call));
  }
  GameDefine::StageProgressCondition Progress() const { return owner->StageProgressCondition; }
  // Chapter 1's stage loaded (NormalChapter's, or 4: one floor) with popups that note what is
  // made ahead.
  PreparingPopUps* PreparingPopUpsFor(int32_t stage) {
    AddStage(1, 4, R"([["F1"]])");
    auto tool = testing::Row<MSP_MapTool_Mob>(StageDataSet::StageKey(1, 4) + "_MapTool_Mob");
    tool->FloorTheme = "[0]";
    balance.SetRow(tool->Key.str(), tool);
    auto* popUps = core->gameObject()->AddComponent<PreparingPopUps>();
    core->uiPopUpManager = popUps;
    root->LoadStage_NormalChapterMapImmediate(1, stage).Forget();
    return popUps;
  }

  RecordingLoadScreens screens;
};

constexpr auto Load = GameDefine::StageProgressCondition::Load;
constexpr auto InProgress = GameDefine::StageProgressCondition::Progress;

TEST_F(StageLoadChainTest, ARoomLoadTeleportsThePartyAndStartsPlayWithTheCoolDownsHalfASecondLater) {
  Dungeon();
  store.SetStageLoadDataCleared(false);
  engine::Task<bool> load = root->LoadStage_Room(StageType::Dungeon, 1, "Room_1");
  ASSERT_TRUE(load.IsCompleted());
  EXPECT_TRUE(load.Result());
  // Room loads keep the resume state; the room was built, the party readied, the monsters
  // started, then the all-loaded step ran with the load still marked, and play began after it.
  EXPECT_EQ((std::vector<std::string>{"Init_Stage(false)", "Init_Items"}), root->calls);
  EXPECT_EQ((std::vector<std::string>{"loaded T1 P0", "uncovered T1 P0", "last line", "start T0 P1"}),
            screens.calls);
  EXPECT_EQ(Transition::None, root->TransitionType);
  EXPECT_EQ(InProgress, Progress());
  EXPECT_FALSE(owner->MapLoadComplete);
  EXPECT_FALSE(party->PlayerLoadComplete);
  EXPECT_FALSE(monsters->MonsterLoadComplete);
  EXPECT_TRUE(root->LoadWaitingOn().empty());
  ASSERT_TRUE(root->inGameTimeLogger.has_value());
  EXPECT_EQ("인게임 스탭 로드", *root->inGameTimeLogger->title());

  Step(0.4);
  EXPECT_EQ(0, Count("PauseSkillCoolTimer(false, false)"));
  Step(0.2);
  EXPECT_EQ(1, Count("PauseSkillCoolTimer(false, false)"));
}

TEST_F(StageLoadChainTest, ANextStageLoadResetsTheResumeStateAndASecondOneInTheSameFrameIsDropped) {
  NormalChapter();
  int secondClosed = 0;
  engine::Task<bool> second;
  engine::Task<bool> first = root->LoadStage_Step(StageType::Normal, 2, [&] {
    // Still inside the first load: the transition it set drops this one.
    second = root->LoadStage_Step(StageType::Normal, 3, [&] { ++secondClosed; });
  });
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_TRUE(first.Result());
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(0, secondClosed);
  EXPECT_EQ(1, Count("Init_Stage(true)"));
  EXPECT_EQ(2, owner->stageData()->level);
  EXPECT_EQ("", root->LoadWaitingOn());
  EXPECT_EQ((std::vector<std::string>{"loaded T1 P0", "start T0 P1"}), screens.calls);
  EXPECT_EQ(Transition::None, root->TransitionType);
  // The room holds no monster: it clears as soon as play starts.
  EXPECT_EQ(GameDefine::StageProgressCondition::Clear, Progress());
}

TEST_F(StageLoadChainTest, WhileATransitionRunsEachEntryPointIsQueuedOrDropped) {
  Dungeon();
  root->TransitionType = Transition::Fade;
  struct Case {
    const char* entry;
    std::function<void()> call;
    bool queued;
  };
  std::vector<Case> cases = {
      {"NormalChapterMapImmediate", [&] { root->LoadStage_NormalChapterMapImmediate(1, 1).Forget(); }, true},
      {"StageMapImmediate", [&] { root->LoadStage_StageMapImmediate(StageType::Dungeon, 1, 1).Forget(); },
       true},
      {"NormalMap_Wipe", [&] { root->LoadStage_NormalMap_Wipe(StageType::Normal, 1, 1); }, false},
      {"NormalMap_WithAD", [&] { root->LoadStage_NormalMap_WithAD(StageType::Normal, 1, 1); }, false},
      {"NormalPubMap_Out", [&] { root->LoadStage_NormalPubMap_Out(StageType::Pub, 1); }, false},
      {"NormalPubMap", [&] { root->LoadStage_NormalPubMap(StageType::Pub, 1); }, true},
      {"NormalMap_Fade", [&] { root->LoadStage_NormalMap_Fade(StageType::Dungeon, 1, "Room_2"); }, false},
      {"Step", [&] { root->LoadStage_Step(StageType::Dungeon, 1).Forget(); }, false},
      {"Room", [&] { root->LoadStage_Room(StageType::Dungeon, 1, "Room_2").Forget(); }, false},
  };
  size_t queue = 0;
  for (const Case& c : cases) {
    c.call();
    if (c.queued) ++queue;
    EXPECT_EQ(queue, root->TransitionCompleteActions.size()) << c.entry;
  }
  EXPECT_TRUE(root->calls.empty());
  EXPECT_EQ(Transition::Fade, root->TransitionType);
  EXPECT_EQ(InProgress, Progress());
}

TEST_F(StageLoadChainTest,
       TwoChapterLoadsQueuedDuringAFadeBothRunInOrderAndAStalledPartyIsRecoveredAtTheLimit) {
  NormalChapter();
  root->TransitionType = Transition::Fade;
  root->LoadStage_NormalChapterMapImmediate(1, 2).Forget();
  root->LoadStage_NormalChapterMapImmediate(1, 3).Forget();
  EXPECT_EQ(2u, root->TransitionCompleteActions.size());

  // The fade completes. Without a hero in the pool the party never reports back: the first
  // load waits on it, the second has queued itself again behind it.
  root->TransitionType = Transition::None;
  root->RunTransitionCompleteActions();
  EXPECT_EQ(2, StageManager::normalStageLevel());
  EXPECT_EQ(2, owner->stageData()->level);
  EXPECT_EQ(Transition::UpDown, root->TransitionType);
  EXPECT_EQ("PlayerLoadComplete", root->LoadWaitingOn());
  EXPECT_EQ(1u, root->TransitionCompleteActions.size());

  Step(29);
  EXPECT_EQ(2, StageManager::normalStageLevel());
  // At the limit the stall is reported and the stage freed; the queued load then runs.
  engine::LogCapture logs;
  Step(1.5);
  EXPECT_EQ(3, StageManager::normalStageLevel());
  EXPECT_EQ(3, owner->stageData()->level);
  EXPECT_TRUE(logs.Contains("waiting on PlayerLoadComplete"));
  EXPECT_EQ(Load, Progress());
}

// A Normal stage's load makes the screens it will certainly open before its frames: the end
// screen, and the ability choice when the stage has a floor change (stage 1 has two floors).
TEST_F(StageLoadChainTest, AStageLoadMakesItsEndScreenAndItsFloorChangesChoiceBeforeItsFrames) {
  NormalChapter();
  auto* popUps = PreparingPopUpsFor(1);
  EXPECT_EQ(1, owner->stageData()->level);
  EXPECT_EQ((std::vector<std::string>{"UI_PopUp_GameResult"}), popUps->prepared);
  EXPECT_EQ(1, screens.choicesPrepared);
}

TEST_F(StageLoadChainTest, AOneFloorStageLoadMakesItsEndScreenOnly) {
  NormalChapter();
  auto* popUps = PreparingPopUpsFor(4);
  ASSERT_EQ(4, owner->stageData()->level);
  EXPECT_EQ((std::vector<std::string>{"UI_PopUp_GameResult"}), popUps->prepared);
  EXPECT_EQ(0, screens.choicesPrepared);
}

TEST_F(StageLoadChainTest, AFailingLoadBodyOrMapStartFreesTheStageForTheNextLoad) {
  Dungeon();
  // No running stage to re-enter: the room set-up throws.
  owner->SetStageData(nullptr);
  engine::Task<bool> failed = root->LoadStage_Room(StageType::Dungeon, 1, "Room_1");
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_FALSE(failed.Result());
  EXPECT_EQ(Transition::None, root->TransitionType);
  EXPECT_EQ(Load, Progress());  // no clear or fail on a half-built stage
  EXPECT_TRUE(screens.calls.empty());

  // A room the floor does not hold: the map start reports it and the same road is taken.
  owner->SetStageData(running);
  running->lineLevel = 6;
  EXPECT_TRUE(root->LoadStage_Room(StageType::Dungeon, 1, "Room_1").Result());
  EXPECT_EQ(Transition::None, root->TransitionType);
  EXPECT_FALSE(owner->MapLoadComplete);
  EXPECT_TRUE(screens.calls.empty());

  running->lineLevel = 1;
  EXPECT_TRUE(root->LoadStage_Room(StageType::Dungeon, 1, "Room_1").Result());
  EXPECT_EQ(InProgress, Progress());
  EXPECT_EQ("start T0 P1", screens.calls.back());
}

TEST_F(StageLoadChainTest, ATileMapFloorLoadAwaitsItsDropListsBeforeTheAbilityChoiceAndBuildsRoomsAfterIt) {
  Dungeon();
  testing::RecordingFloorSource floors;
  screens.asked = &floors.asked;
  screens.holdChoice = true;
  running->floorMapDatas.emplace();
  running->floorMapDatas->push_back({"Floor_1"});
  running->floorMapDatas->push_back({"Floor_2"});
  auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
  floor->floorBG = "1";
  floor->minimapRoom.emplace(1, 1);
  floor->minimapRoom->At(0, 0) = "Room_B";
  floor->data.emplace();
  auto roomB = std::make_shared<MSP_TileDataSet>();
  roomB->MinGridX = 0, roomB->MaxGridX = 9, roomB->MinGridY = 0, roomB->MaxGridY = 9;
  roomB->CellSizeX = roomB->CellSizeY = 1;
  TileRecords::Init(*roomB);
  floor->data->insert_or_assign("Room_B", roomB);
  floor->firstRoomKey = "Room_B";
  floors.records.push_back(floor);
  random.ints = {0};

  // The floor before counted its monsters; they go with it, so does their count (a Normal
  // floor's room start would otherwise add the new floor's to it and never clear).
  monsters->AllMonsterAmount = 5;
  int closed = 0;
  root->LoadStage_NormalMap_Fade(StageType::Dungeon, 1, "unused", [&] { ++closed; });
  EXPECT_EQ(1, closed);
  EXPECT_EQ(2, running->floorLevel);
  EXPECT_EQ(0, monsters->AllMonsterAmount);
  ASSERT_EQ(2u, screens.floorsAskedAtChoice.size());
  EXPECT_EQ("floor Floor_2", screens.floorsAskedAtChoice[0]);
  EXPECT_EQ(0u, screens.floorsAskedAtChoice[1].find("drops "));
  EXPECT_EQ((std::vector<std::string>{"choice"}), screens.calls);
  EXPECT_EQ(Transition::Fade, root->TransitionType);

  ASSERT_TRUE(screens.choice);
  screens.choice();
  EXPECT_EQ("StageMap_Room_B", owner->currentMap->name());
  EXPECT_EQ((std::vector<std::string>{"choice", "loaded T3 P0", "uncovered T3 P0", "start T0 P1"}),
            screens.calls);
  EXPECT_EQ(Transition::None, root->TransitionType);
}

TEST_F(StageLoadChainTest, TheFirstLoadWaitsForTheLobbyAndAShownPopupOrASpawnEffectDefersPlay) {
  Dungeon();
  root->playerManager = nullptr;  // no party to place: the chain goes on at once
  LobbyStandIn* lobby = root->gameObject()->AddComponent<LobbyStandIn>();
  MainMenuLink::SetInstance(lobby);
  lobby->ready = false;
  auto* skills = root->gameObject()->AddComponent<RecordingSkills>();
  skills->calls = &screens.calls;
  root->skillManager = skills;
  owner->StageProgressCondition = Load;
  root->SetCompleteAction_Init();
  root->StartLoadMap_Stage();
  EXPECT_EQ((std::vector<std::string>{"buffs"}), screens.calls);
  EXPECT_EQ(Transition::Fade, root->TransitionType);
  EXPECT_EQ("DoInGameLoadComplete", root->LoadWaitingOn());
  EXPECT_EQ(0, lobby->canvasOff);

  root->InGame::DoInGameLoadComplete();
  EXPECT_EQ((std::vector<std::string>{"buffs", "loaded T3 P0", "start T0 P1"}), screens.calls);
  EXPECT_EQ(Transition::None, root->TransitionType);
  root->InGame::DoInGameLoadComplete();  // emptied: nothing runs twice
  EXPECT_EQ(3u, screens.calls.size());

  // A hero still in its spawn effect starts when the effect ends; the stage is already running.
  root->playerManager = party;
  Player* hero = AddHero();
  auto* controller = hero->gameObject()->AddComponent<PlayerController>();
  hero->playerController = controller;
  controller->SetCanControl(false);
  hero->isEffecting = true;
  screens.calls.clear();
  owner->StageProgressCondition = Load;
  root->TransitionComplete_Step();
  EXPECT_EQ(InProgress, Progress());
  EXPECT_TRUE(screens.calls.empty());
  EXPECT_FALSE(controller->canControl());
  ASSERT_TRUE(hero->EffectComplete);
  std::exchange(hero->EffectComplete, nullptr)();
  EXPECT_EQ((std::vector<std::string>{"start T0 P1"}), screens.calls);
  EXPECT_TRUE(controller->canControl());

  // A popup shown at the opening pauses play instead of starting it.
  hero->isEffecting = false;
  controller->SetCanControl(false);
  screens.busy = true;
  root->TransitionComplete_Stage();
  EXPECT_TRUE(root->IsPause);
  EXPECT_FALSE(controller->canControl());
}

TEST_F(StageLoadChainTest, ACompletedTransitionPointsTheIndicatorsAtTheNewRoomsNearestEnemy) {
  auto* indicators = root->gameObject()->AddComponent<RecordingIndicators>();
  root->indicatorManager = indicators;
  owner->StageProgressCondition = Load;
  root->TransitionComplete();
  EXPECT_EQ(InProgress, Progress());
  EXPECT_EQ((std::vector<std::string>{"RemoveAllTarget", "SetAutoTarget"}), indicators->calls);
  // The actors' link reaches the same indicators (the spectator camera clears them).
  indicators->calls.clear();
  root->stageWiring.actorAI.RemoveAllIndicatorTargets();
  EXPECT_EQ((std::vector<std::string>{"RemoveAllTarget"}), indicators->calls);
}

}  // namespace
}  // namespace halvane
