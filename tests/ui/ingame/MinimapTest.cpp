// The floor minimap and the route choice: the drawing of a floor (path segments, room looks,
// the death mark), the next rooms and their pick by tap, at once, by the badge or with none, and
// the result screen's drawing of a defeat.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <cmath>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/StageSchemas.h"
#include "engine/ui/UiDriver.h"
#include "support/StageOwnerStandIns.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/AbilityRouteScreens.h"
#include "ui/ingame/Minimap.h"
#include "window/GameWindow.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {
namespace {

using View = MSP_TileDataSet::MSP_Enum_MiniMapView;

// Four lines of three slots: line 1 "Start" in the middle, line 2 "Hall" in the middle, line 3
// "Chest" left and "Stair" right, line 4 "Boss" right and "Twin" (middle boss and boss) left.
std::optional<serialization::StringGrid> Grid() {
  serialization::StringGrid grid(3, 4);
  grid.At(1, 0) = base::Text("Start");
  grid.At(1, 1) = base::Text("Hall");
  grid.At(0, 2) = base::Text("Chest");
  grid.At(2, 2) = base::Text("Stair");
  grid.At(0, 3) = base::Text("Twin");
  grid.At(2, 3) = base::Text("Boss");
  return grid;
}

MiniMapViews Views() {
  MiniMapViews views;
  views.insert_or_assign("Start", View::None);
  views.insert_or_assign("Hall", View::None);
  views.insert_or_assign("Chest", View::ChestBox);
  views.insert_or_assign("Stair", View::Stair);
  views.insert_or_assign(
      "Twin", static_cast<View>(static_cast<int32_t>(View::MiddleBoss) | static_cast<int32_t>(View::Boss)));
  views.insert_or_assign("Boss", View::Boss);
  return views;
}

// Start, Hall, Stair (index 1 of line 3): the party stands in the stair room.
StageFloorPass PathToStair(MinimapNodeState last = MinimapNodeState::PlayerOnStep) {
  StageFloorPass path;
  path.AddFloorPass(1, 1, 0);
  path.AddFloorPass(1, 2, 0);
  path.AddFloorPass(1, 3, 1);
  path.datas[1][3].state = last;
  return path;
}

class MinimapTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Taps go through the event system, as a finger's would.
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    InstallAbilityRouteScreens();
  }
  void TearDown() override {
    InGameLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  UI_PopUp_MiniMap_SelectWay* ShowSelectWay() {
    return popUps->ShowAndGet<UI_PopUp_MiniMap_SelectWay>(UI_PopUp_MiniMap_SelectWay::Name, true);
  }
  static MinimapNodeItem* Node(MinimapNodeGroup* group, int32_t line, int32_t slot) {
    return group->_nodesLine[static_cast<size_t>(line - 1)]->Item(slot);
  }
  static std::string PathOf(const engine::GameObject* node) {
    std::string path = node->name();
    for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    return path;
  }
  // A running stage whose owner caches the floor record, in the given combat mode.
  StageManager* RunningStage(GameDefine::AutomaticCombatType mode = GameDefine::AutomaticCombatType::Combat) {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    auto* root = object->AddComponent<InGame>();
    root->AutoType = mode;
    auto* owner = object->AddComponent<StageManager>();
    root->stageManager = owner;
    InGameLink::SetInstance(root);
    stage = std::make_shared<StageDataSet>();
    stage->chapterLevel = 1;
    stage->level = 3;
    stage->floorLevel = 1;
    stage->floorMapDatas = StageDataSet::FloorLayout{{"Floor_1"}};
    owner->SetStageData(stage);
    owner->FloorDatas[StageManager::GetFloorDataKey(1, 3, 1)] = FloorRecord();
    return owner;
  }
  // The floor of Grid() with a room record for every room.
  static RecordPtr<MSP_PackageData_FloorMapData> FloorRecord() {
    auto record = std::make_shared<MSP_PackageData_FloorMapData>();
    record->minimapRoom = Grid();
    base::OrderedMap<std::string, RecordPtr<MSP_TileDataSet>> rooms;
    for (const char* name : {"Start", "Hall", "Chest", "Stair", "Twin", "Boss"}) {
      auto room = std::make_shared<MSP_TileDataSet>();
      room->MiniMapViewType = static_cast<int32_t>(Views().find(name)->second);
      rooms.insert_or_assign(name, room);
    }
    record->data = rooms;
    record->firstRoomKey = base::Text("Start");
    return record;
  }

  std::shared_ptr<StageDataSet> stage;
};

TEST_F(MinimapTest, APathThroughFourLinesHasThreeSegmentsStraightOnesUpAndSideOnesTurned) {
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  ASSERT_NE(nullptr, popup);
  MinimapNodeGroup* group = popup->_groups.Get();
  ASSERT_NE(nullptr, group);
  StageFloorPass path = PathToStair();
  path.AddFloorPass(1, 4, 1);  // on to the boss room, straight up
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), path, {}));
  ASSERT_EQ(3u, group->Lines().size());
  struct Expect {
    float length, degrees;
  };
  const Expect expected[] = {{36, 0}, {48, -45}, {36, 0}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    MinimapLine* segment = group->Lines()[k].Get();
    EXPECT_FLOAT_EQ(24, segment->rectTransform()->sizeDelta().x);
    EXPECT_FLOAT_EQ(expected[k].length, segment->rectTransform()->sizeDelta().y);
    const base::Quaternion want = base::Quaternion::Euler(0, 0, expected[k].degrees);
    const base::Quaternion got = segment->transform()->localRotation();
    EXPECT_NEAR(1.0f, std::fabs(want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w), 1e-4f);
  }
  // The side step sits halfway between the hall (middle slot) and the stair room (right slot).
  const base::Vector2 a = Node(group, 2, 1)->rectTransform()->anchoredPosition();
  const base::Vector2 b = Node(group, 3, 2)->rectTransform()->anchoredPosition();
  EXPECT_FLOAT_EQ((a.x + b.x) / 2, group->Lines()[1]->rectTransform()->anchoredPosition().x);
  // A second drawing reuses the segments instead of adding more.
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), PathToStair(), {}));
  EXPECT_EQ(2u, group->Lines().size());
}

TEST_F(MinimapTest, RoomsLookByKindAndPathAndTheFallenRoomShowsTheDeathMarkAlone) {
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  MinimapNodeGroup* group = popup->_groups.Get();
  StageFloorPass path = PathToStair();
  path.AddFloorPass(1, 4, 1);
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), path, {}));
  MinimapNodeItem* boss = Node(group, 4, 2);
  EXPECT_EQ(boss->_bossOnStep, boss->ShownSprite()) << "a boss room on the path";
  EXPECT_EQ(Node(group, 3, 0)->_boxNotOnStep, Node(group, 3, 0)->ShownSprite());
  EXPECT_EQ(Node(group, 3, 2)->_stairOnStep, Node(group, 3, 2)->ShownSprite());
  EXPECT_EQ(Node(group, 4, 0)->_middleBossNotOnStep, Node(group, 4, 0)->ShownSprite())
      << "middle boss before boss";
  EXPECT_FALSE(Node(group, 1, 0)->gameObject()->activeSelf()) << "an empty slot is off";
  // Off the path, the boss room is drawn as not stepped on.
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), PathToStair(), {}));
  EXPECT_EQ(boss->_bossNotOnStep, boss->ShownSprite());
  // The party fell in the boss room: the death mark, and nothing of the room's kind or the marker.
  path.datas[1][4].state = MinimapNodeState::PlayerOnDead;
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), path, {}));
  EXPECT_EQ(boss->_playerOnDead, boss->ShownSprite());
  EXPECT_EQ(MinimapNodeState::PlayerOnDead, boss->currentState);
  EXPECT_FALSE(boss->_playerOnCurrent->activeSelf());
  // The party's room carries the marker.
  path.datas[1][4].state = MinimapNodeState::PlayerOnCurrent;
  ASSERT_TRUE(group->DrawFloor(1, Views(), Grid(), path, {}));
  EXPECT_TRUE(boss->_playerOnCurrent->activeSelf());
  // A room without view flags is an error of the floor data: the drawing stops.
  MiniMapViews missing = Views();
  missing.erase("Boss");
  EXPECT_FALSE(group->DrawFloor(1, missing, Grid(), path, {}));
}

TEST_F(MinimapTest, ATappedNextRoomIsTheWayTheChoiceTakesAndNoOtherRoomTakesATap) {
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  MinimapNodeGroup* group = popup->_groups.Get();
  // From the stair room the ways lead to both rooms of line 4.
  ASSERT_TRUE(
      group->DrawFloor(1, Views(), Grid(), PathToStair(MinimapNodeState::PlayerOnCurrent), {{4, 0}, {4, 1}}));
  ASSERT_EQ(2u, popup->minimapNodeItems.size());
  MinimapNodeItem* boss = Node(group, 4, 2);
  EXPECT_TRUE(boss->CanClickable);
  EXPECT_TRUE(boss->scaler);
  EXPECT_FALSE(Node(group, 3, 0)->CanClickable);
  engine::UiDriver finger;
  finger.Tap(PathOf(Node(group, 3, 0)->gameObject()));
  EXPECT_EQ(-1, popup->selected);
  ASSERT_TRUE(finger.Tap(PathOf(boss->gameObject())));
  EXPECT_EQ(1, popup->selected);
  EXPECT_FALSE(Open(UI_PopUp_MiniMap_SelectWay::Name));
}

TEST_F(MinimapTest, TheImmediateFlagPicksAtOnceAndTheBadgePicksAfterThreeSecondsInAutomaticMode) {
  RunningStage(GameDefine::AutomaticCombatType::CombatAndSelect);
  {
    UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
    popup->immediateSelect = true;
    ASSERT_TRUE(popup->_groups->DrawFloor(1, Views(), Grid(), PathToStair(), {{4, 1}}));
    popup->StartAutoSelect();
    EXPECT_EQ(1, popup->selected);
    EXPECT_FALSE(Open(UI_PopUp_MiniMap_SelectWay::Name));
  }
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  EXPECT_FALSE(popup->immediateSelect) << "cleared at every show";
  popup->selected = -1;
  popup->minimapNodeItems.clear();
  ASSERT_TRUE(popup->_groups->DrawFloor(1, Views(), Grid(), PathToStair(), {{4, 0}}));
  popup->StartAutoSelect();
  EXPECT_TRUE(popup->Obj_AutoSelect->activeSelf());
  EXPECT_FALSE(popup->Text_countdown->gameObject()->activeSelf());
  Run(2.9);
  EXPECT_EQ(-1, popup->selected);
  Run(0.2);
  EXPECT_EQ(0, popup->selected) << "the badge pressed the drawn room although the countdown is longer";
  EXPECT_FALSE(Open(UI_PopUp_MiniMap_SelectWay::Name));
}

TEST_F(MinimapTest, TheCountdownPicksARoomWhenItRunsOut) {
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  popup->countdown = 2;
  ASSERT_TRUE(popup->_groups->DrawFloor(1, Views(), Grid(), PathToStair(), {{4, 1}}));
  popup->StartAutoSelect();
  EXPECT_EQ("2", Shown(popup->Text_countdown.Get()));
  Run(1.05);
  EXPECT_EQ("1", Shown(popup->Text_countdown.Get()));
  EXPECT_EQ(-1, popup->selected);
  Run(1.0);
  EXPECT_EQ(1, popup->selected);
}

TEST_F(MinimapTest, AChoiceWithoutASelectableRoomOpensTheWayOnAndCloses) {
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  ASSERT_TRUE(popup->_groups->DrawFloor(1, Views(), Grid(), PathToStair(), {}));
  ASSERT_TRUE(popup->minimapNodeItems.empty());
  popup->StartAutoSelect();
  EXPECT_FALSE(Open(UI_PopUp_MiniMap_SelectWay::Name));
}

TEST_F(MinimapTest, ADefeatsResultMapDrawsTheDeathMarkOnlyOnceAndRegistersNoNextRoom) {
  RunningStage();
  StageFloorPass saved = PathToStair();
  core->userSecureDataManager->SetStageFloorPass(saved);
  // A route choice left open must not pick up the fallen room's exits.
  UI_PopUp_MiniMap_SelectWay* choice = ShowSelectWay();
  auto* result = popUps->ShowAndGet<UI_Popup_MiniMap>(UI_Popup_MiniMap::Name, true);
  ASSERT_NE(nullptr, result);
  result->Init(stage, true);
  Run(0.05);
  EXPECT_EQ(1, result->drawings);
  MinimapNodeGroup* group = result->_groups[0].Get();
  ASSERT_TRUE(group->gameObject()->activeSelf());
  EXPECT_FALSE(result->_groups[1]->gameObject()->activeSelf()) << "the stage has one floor";
  MinimapNodeItem* fallen = Node(group, 3, 2);
  EXPECT_EQ(fallen->_playerOnDead, fallen->ShownSprite());
  for (int32_t line = 1; line <= 4; ++line)
    for (int32_t slot = 0; slot < 3; ++slot) EXPECT_FALSE(Node(group, line, slot)->CanClickable);
  EXPECT_TRUE(choice->minimapNodeItems.empty());
  EXPECT_EQ(2u, group->Lines().size());
  EXPECT_EQ(saved, core->userSecureDataManager->GetStageFloorPass())
      << "drawing never changes the saved path";
  result->Init(stage, true);
  Run(0.05);
  EXPECT_EQ(1, result->drawings) << "the same result is drawn once";
}

TEST_F(MinimapTest, TheRouteChoiceIsDrawnWithItsRoomsAndThePathBetweenThem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  UI_PopUp_MiniMap_SelectWay* popup = ShowSelectWay();
  ASSERT_TRUE(popup->_groups->DrawFloor(1, Views(), Grid(), PathToStair(MinimapNodeState::PlayerOnCurrent),
                                        {{4, 0}, {4, 1}}));
  popup->countdown = 5;
  popup->StartAutoSelect();
  for (int i = 0; i < 10; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "route-choice.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_ROUTE"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [&](const engine::GameObject* node) {
    const auto rect = engine::UiDriver::ScreenRect(PathOf(node));
    EXPECT_TRUE(rect);
    // Screen rectangles count from the bottom, the picture's rows from the top.
    const int x = rect ? static_cast<int>(rect->x + 3) : 0;
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + rect->height / 2) : 0;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  MinimapNodeGroup* group = popup->_groups.Get();
  const auto panel = pixel(Node(group, 1, 0)->gameObject());  // an empty slot shows the panel
  for (const auto& [line, slot] :
       std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 0}, {3, 2}, {4, 0}, {4, 2}})
    EXPECT_NE(panel, pixel(Node(group, line, slot)->gameObject())) << line << "/" << slot;
  // The stepped rooms and the stair room look different from the unvisited chest room.
  EXPECT_NE(pixel(Node(group, 3, 0)->gameObject()), pixel(Node(group, 3, 2)->gameObject()));
  SDL_FreeSurface(picture);
}

// The result map of a stage whose floors were not all cached while it ran: each floor is fetched
// by the stage's own key, cached and drawn, and the running floor stays the one the party was on.
TEST_F(MinimapTest, TheResultMapFetchesTheFloorsNotCachedYetAndDrawsThemWithoutMovingTheParty) {
  const int32_t mapType = AppSwitch::CurrentMapType();
  AppSwitch::SetCurrentMapType(2);  // floor records come from the game server
  testing::RecordingFloorSource floors;
  StageManager* owner = RunningStage();
  owner->FloorDatas.clear();
  stage->stageType = GameDefine::StageType::Temple;
  stage->stageLevel = base::Text(StageDataSet::StageKey(1, 3));
  stage->floorMapDatas = StageDataSet::FloorLayout{{"Floor_1"}, {"Floor_2"}};
  stage->CurrentMapData = "Stair";
  auto row = std::make_shared<MSP_NormalStage>();
  row->Key = stage->stageLevel;
  core->mspManager->Rows<MSP_NormalStage>()[stage->stageLevel.str()] = row;
  floors.records = {FloorRecord(), FloorRecord()};
  StageFloorPass path = PathToStair();
  path.AddFloorPass(2, 1, 0);
  path.AddFloorPass(2, 2, 0);
  core->userSecureDataManager->SetStageFloorPass(path);

  auto* result = popUps->ShowAndGet<UI_Popup_MiniMap>(UI_Popup_MiniMap::Name, true);
  ASSERT_NE(nullptr, result);
  result->Init(stage, false);
  Run(0.05);
  EXPECT_EQ((std::vector<std::string>{"floor " + StageManager::GetFloorDataKey(1, 3, 1),
                                      "floor " + StageManager::GetFloorDataKey(1, 3, 2)}),
            floors.asked);
  EXPECT_TRUE(owner->FloorDatas.count(StageManager::GetFloorDataKey(1, 3, 1)));
  EXPECT_TRUE(owner->FloorDatas.count(StageManager::GetFloorDataKey(1, 3, 2)));
  for (size_t g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    MinimapNodeGroup* group = result->_groups[g].Get();
    ASSERT_TRUE(group->gameObject()->activeSelf());
    MinimapNodeItem* start = Node(group, 1, 1);
    EXPECT_EQ(start->_playerOnStep, start->ShownSprite()) << "the path's first room";
  }
  EXPECT_EQ(2u, result->_groups[0]->Lines().size());
  EXPECT_EQ(1u, result->_groups[1]->Lines().size());
  // Caching another floor is no floor change.
  EXPECT_EQ("Stair", stage->CurrentMapData);
  EXPECT_EQ(nullptr, owner->CurrentFloorData);
  AppSwitch::SetCurrentMapType(mapType);
}

TEST_F(MinimapTest, OnlyAStageWithItsOwnRowOnTileMapsFetchesFloors) {
  const int32_t mapType = AppSwitch::CurrentMapType();
  AppSwitch::SetCurrentMapType(2);
  struct Case {
    const char* name;
    GameDefine::StageType type;
    bool row;
  } cases[] = {
      {"a Normal stage plays its default room", GameDefine::StageType::Normal, true},
      {"a stage without its row", GameDefine::StageType::Temple, false},
  };
  StageManager* owner = RunningStage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingFloorSource floors;
    floors.records = {FloorRecord()};
    owner->FloorDatas.clear();
    stage->stageType = c.type;
    stage->stageLevel = base::Text(StageDataSet::StageKey(1, 3));
    core->mspManager->Rows<MSP_NormalStage>().clear();
    if (c.row)
      core->mspManager->Rows<MSP_NormalStage>()[stage->stageLevel.str()] =
          std::make_shared<MSP_NormalStage>();
    UI_PopUp_MiniMap_SelectWay* choice = ShowSelectWay();
    choice->Init(stage);
    Run(0.05);
    EXPECT_TRUE(floors.asked.empty());
    EXPECT_TRUE(owner->FloorDatas.empty());
  }
  AppSwitch::SetCurrentMapType(mapType);
}

}  // namespace
}  // namespace halvane
