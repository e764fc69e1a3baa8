// The clear of a room and what follows it on stepped clocks: the common steps, the drops
// confirmed on tile-map stages, the way on of Normal rooms (a door, or the route choice after
// the clear wait), the won stage in the hero-out room, and each load type's next-frame load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "save/StageDataUtils.h"
#include "world/maps/MapExits.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageLoadType;
using GameDefine::StageType;
using stageflow::Key;
using stageflow::Kind;

// The constructor maps this tile index to the portal template and RoomWithExits places its exits
// with it, so both must use the same number.
constexpr uint32_t kPortalTile = 5;

// Registers itself as the screens link for as long as it lives, so only one may exist at a time: a
// second would take over the link, and the first to be destroyed would clear it. The tests compare
// the recorded texts exactly, so changing one here means changing the expectations too.
struct RecordingClearScreens final : StageClearScreensLink {
  std::vector<std::string> calls;
  RecordingClearScreens() { registered = this; }
  ~RecordingClearScreens() override { registered = nullptr; }
  void ShowSelectWay(const StageDataSet&, bool immediate) override {
    calls.push_back(std::string("UI_PopUp_MiniMap_SelectWay ") + (immediate ? "immediate" : "choose"));
  }
  void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) override {
    calls.push_back(record.kind == StageResultRecord::Kind::Win ? "UI_PopUp_GameResult Win"
                                                                : "UI_PopUp_GameResult");
    // Completes at once, as if the result had been closed immediately, so a test sees whatever
    // follows the result without a further step.
    if (onComplete) onComplete();
  }
  void ShowTempleGameResult(const StageResultRecord&) override { calls.push_back("Temple Win"); }
};

// Stands in for the three ways to load: each call is written down with its stage or level and room
// id, and the two tasks report success without loading anything.
struct RecordingLoads final : StageNextLoadLink {
  std::vector<std::string> calls;
  RecordingLoads() { registered = this; }
  ~RecordingLoads() override { registered = nullptr; }
  engine::Task<bool> LoadStage_Step(StageType, int32_t level, std::function<void()>) override {
    calls.push_back("LoadStage_Step " + std::to_string(level));
    co_return true;
  }
  engine::Task<bool> LoadStage_Room(StageType, int32_t stage, std::string roomId,
                                    std::function<void()>) override {
    calls.push_back("LoadStage_Room " + std::to_string(stage) + " " + roomId);
    co_return true;
  }
  void LoadStage_NormalMap_Fade(StageType, int32_t stage, std::string roomId,
                                std::function<void()>) override {
    calls.push_back("LoadStage_NormalMap_Fade " + std::to_string(stage) + " " + roomId);
  }
};

// The recording members register themselves as links before the constructor body runs and leave
// when the test ends, so each test starts with empty call lists.
class StageClearTest : public stageflow::StageFixture {
 protected:
  StageClearTest() {
    // The clear flow here is the stage owner's own, not the fixture's stand-in.
    StageOwnerLinks::clearFlow = nullptr;
    engine::TemplateRegistry::Global().Register("ClearTest/Portal", [](engine::GameObject& root) {
      root.AddComponent<TileProperty_Component>();
      root.AddComponent<MapLoadObject>();
    });
    // The tile set is copied before the portal is added, so the set the serializer held before
    // stays unchanged for anyone else who shares it.
    auto set = std::make_shared<engine::TileSet>(*serializer->deserialize_tileset);
    set->SetTile(kPortalTile, "ClearTest/Portal");
    serializer->deserialize_tileset = set;
    // One second of clear wait: the tests step 1.1 s or more to get past it, and a single frame to
    // look at the state before it ends.
    owner->clearWaitTime = 1;
  }
  // The registry is global and would otherwise keep the template after this test.
  ~StageClearTest() override { engine::TemplateRegistry::Global().Unregister("ClearTest/Portal"); }

  // A Normal room with the exits given (load type of each) and, when asked, a hero-out tile.
  StageMap* RoomWithExits(const std::vector<StageLoadType>& exits, bool heroOut = false) {
    std::vector<TileSpec> tiles;
    int32_t x = 1;
    // Braced initialisers are evaluated left to right, so x is already raised when the room id is
    // built: the first exit stands at x 1 and leads to "R2", the second stands at x 2 and leads to
    // "R3".
    for (StageLoadType type : exits)
      tiles.push_back({x++,
                       1,
                       kPortalTile,
                       Kind::Map_Object_Stage_Load,
                       {{Key::Stage_Load_Map, "R" + std::to_string(x)},
                        {Key::Stage_Load_Type, std::to_string(static_cast<int32_t>(type))}}});
    // Row 2 keeps the hero-out tile clear of the exits, which all stand in row 1.
    if (heroOut) tiles.push_back({x++, 2, stageflow::kPlainTile, Kind::Map_Object_Hero_Out, {}});
    // The counter gives each room its own name, which matters where one test builds several rooms
    // on the same fixture.
    return Room("Room_" + std::to_string(++rooms_), tiles);
  }

  int32_t rooms_ = 0;
  // The automatic exit is drawn from a seeded generator.
  EngineRandomSource seeded_{7};
  // Declared after seeded_, so it is destroyed first and never points at a generator that is gone.
  GameUtils::ScopedRandom scopedEngine_{nullptr, &seeded_};
  testing::RecordingFloorSource floors;
  RecordingClearScreens clearScreens;
  RecordingLoads loads;
};

TEST_F(StageClearTest, ADungeonRoomsClearRunsTheCommonStepsAndConfirmsItsDropsOnly) {
  SetType(StageType::Dungeon);
  StageMap* room = RoomWithExits({StageLoadType::MapID_Jump});
  owner->DropMonsterIDs = {"F_R_Monster1", "F_R_Monster2"};
  // Raised beforehand so that the zero expected below shows a reset and not just an untouched
  // count.
  StageDataUtils::AddStageDropCount(*running, ItemDropType::Supporter);
  owner->ClearStage();
  host.Step();
  EXPECT_EQ(GameDefine::StageProgressCondition::Clear, owner->StageProgressCondition);
  EXPECT_EQ(std::vector<std::string>{"PauseStageTimer(true)"}, screens.calls);
  EXPECT_EQ(1, drops.collected);
  EXPECT_EQ(std::vector<std::string>{"confirm F_R_Monster1 F_R_Monster2"}, floors.asked);
  EXPECT_TRUE(owner->DropMonsterIDs.empty());
  EXPECT_EQ(0, StageDataUtils::GetStageDropCount(*running, ItemDropType::Supporter));
  // Two seconds is past the one-second clear wait, so a door or pop-up that was merely late would
  // show up here.
  host.RunFor(2);
  // Nothing is opened or shown by this part on a Dungeon stage.
  EXPECT_FALSE(room->autoIndexCheck);
  EXPECT_TRUE(clearScreens.calls.empty());
  EXPECT_FALSE(owner->PassNextStepAction);
  // A second clear does nothing.
  owner->ClearStage();
  host.Step();
  EXPECT_EQ(1, drops.collected);
}

TEST_F(StageClearTest, ANormalRoomOpensItsDoorOrShowsTheRouteChoiceAfterTheClearWait) {
  struct Case {
    const char* name;
    std::vector<StageLoadType> exits;
    GameDefine::AutomaticCombatType autoType;
    bool door;
    const char* popup;
  };
  // The last row has two exits and still expects the door without a pop-up: with a MapID_Fade exit
  // in the room the route choice is not shown, unlike the rows with three MapID_Jump exits.
  const Case cases[] = {
      {"one exit", {StageLoadType::MapID_Jump}, GameDefine::AutomaticCombatType::Combat, true, nullptr},
      {"three exits",
       {StageLoadType::MapID_Jump, StageLoadType::MapID_Jump, StageLoadType::MapID_Jump},
       GameDefine::AutomaticCombatType::Combat,
       false,
       "UI_PopUp_MiniMap_SelectWay choose"},
      {"three exits, auto select",
       {StageLoadType::MapID_Jump, StageLoadType::MapID_Jump, StageLoadType::MapID_Jump},
       GameDefine::AutomaticCombatType::CombatAndSelect,
       false,
       "UI_PopUp_MiniMap_SelectWay immediate"},
      {"a floor exit",
       {StageLoadType::MapID_Fade, StageLoadType::MapID_Jump},
       GameDefine::AutomaticCombatType::Combat,
       true,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one owner. The case before left it cleared, and a clear on an already
    // cleared stage does nothing, so the state is put back first.
    owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;
    owner->PassNextStepAction = nullptr;
    clearScreens.calls.clear();
    root->AutoType = c.autoType;
    StageMap* room = RoomWithExits(c.exits);
    owner->ClearStage();
    host.Step();
    // The door is checked after a single frame, while the pop-up must still be absent: only the
    // route choice waits for the clear wait.
    EXPECT_EQ(c.door, room->autoIndexCheck);
    EXPECT_TRUE(clearScreens.calls.empty());
    host.RunFor(1.1);
    EXPECT_EQ(c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{}, clearScreens.calls);
    // The way on is armed and the resume state says cleared.
    EXPECT_TRUE(owner->PassNextStepAction);
    EXPECT_TRUE(store.GetStageLoadData().IsStageCleared);
  }
}

TEST_F(StageClearTest, TheHeroOutRoomOfAChaptersLastStageWinsTheStageAndCountsTheChapter) {
  // The only stage added to chapter 1, which makes it the chapter's last.
  AddStage(1, 1, "");
  StageManager::set_normalChapterLevel(1);
  StageManager::set_normalStageLevel(1);
  running->stageLevel = "Chapter1_Stage1";
  RoomWithExits({}, true);
  // Read before the clear so the check is on the increase by one, whatever the store already held.
  const int32_t before = store.GetChapterClearCount(running->difficultyType, 1);
  owner->ClearStage();
  host.Step();
  // The armed step ran at once in the hero-out room; the result waits for the clear wait.
  EXPECT_FALSE(owner->PassNextStepAction);
  EXPECT_TRUE(clearScreens.calls.empty());
  EXPECT_TRUE(root->IsTransiting());
  host.RunFor(1.1);
  EXPECT_FALSE(root->IsTransiting());
  EXPECT_EQ(before + 1, store.GetChapterClearCount(running->difficultyType, 1));
  EXPECT_EQ(std::vector<std::string>{"UI_PopUp_GameResult Win"}, clearScreens.calls);
  // The opposite of an ordinary room, which leaves this flag set: a won stage is not kept as a
  // cleared room to resume.
  EXPECT_FALSE(store.GetStageLoadData().IsStageCleared);
}

TEST_F(StageClearTest, EachLoadTypeLoadsOnTheNextFrame) {
  struct Case {
    StageLoadType type;
    const char* id;
    const char* load;
  };
  AddStage(1, 2, "");
  StageManager::set_normalChapterLevel(1);
  StageManager::set_normalStageLevel(1);
  RoomWithExits({StageLoadType::MapID_Jump});
  for (const Case& c : {Case{StageLoadType::NextStage, "", "LoadStage_Step "},
                        Case{StageLoadType::MapID_Jump, "R2", "LoadStage_Room 1 R2"},
                        Case{StageLoadType::MapID_Fade, "R3", "LoadStage_NormalMap_Fade 1 R3"},
                        Case{StageLoadType::None, "", nullptr}}) {
    SCOPED_TRACE(static_cast<int32_t>(c.type));
    loads.calls.clear();
    // Set on each pass, because the load before it reset the flag and the check at the end would
    // otherwise prove nothing.
    store.SetStageLoadDataCleared(true);
    owner->ClearAction(StageType::Normal, 1, c.type, std::string(c.id), nullptr).Forget();
    // Still empty straight after the call: the load comes with the next step, not inside
    // ClearAction.
    EXPECT_TRUE(loads.calls.empty());
    host.Step();
    // StageLoadType::None loads nothing, and the resume flag is not checked for it.
    if (!c.load) {
      EXPECT_TRUE(loads.calls.empty());
      continue;
    }
    ASSERT_EQ(1u, loads.calls.size());
    // rfind from position 0 finds the text only at the start, so this is a prefix test:
    // "LoadStage_Step " accepts any level, while the other cases also pin the stage and room id.
    EXPECT_EQ(0u, loads.calls[0].rfind(c.load, 0)) << loads.calls[0];
    // Moving on resets the resume state.
    EXPECT_FALSE(store.GetStageLoadData().IsStageCleared);
  }
}

TEST_F(StageClearTest, AStageTargetWithoutAStageNumberArmsTheWayOnAgain) {
  AddStage(3, 2, "");
  AddStage(3, 3, "");
  RoomWithExits({StageLoadType::StageID});
  // The id is a stage's name where a number is needed, so the expected outcome is a logged
  // message, no load, and a way on that can still be taken.
  owner->ClearAction(StageType::Normal, 1, StageLoadType::StageID, std::string("Chapter3_Stage2"), nullptr)
      .Forget();
  host.Step();
  EXPECT_TRUE(log.Contains("does not name a stage number"));
  EXPECT_TRUE(loads.calls.empty());
  ASSERT_TRUE(owner->PassNextStepAction);
}

TEST_F(StageClearTest, AClearDuringARoomJumpEndsClearedWhenTheJumpCompletes) {
  RoomWithExits({StageLoadType::MapID_Jump});
  root->TransitionType = InGameTransitionType::IsTransiting;
  owner->ClearStage();
  // Asked twice during the jump, so the single collection checked at the end also shows that
  // repeated requests lead to one clear.
  owner->ClearStage();
  host.Step();
  EXPECT_EQ(GameDefine::StageProgressCondition::Progress, owner->StageProgressCondition);
  // The transition type goes back to None before the complete actions run, so the held-back clear
  // finds no jump under way.
  root->TransitionType = InGameTransitionType::None;
  root->RunTransitionCompleteActions();
  host.Step();
  EXPECT_EQ(GameDefine::StageProgressCondition::Clear, owner->StageProgressCondition);
  EXPECT_EQ(1, drops.collected);
}

}  // namespace
}  // namespace halvane
