// The stage owner's room window: rooms spawned around the party, the room made current and
// ready once, the despawn rules, failed loads, the out-of-room test and the path grid's fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;

// Follows rooms from the grid of room names to spawned objects and back to the pool. A load takes
// the room name and line from the running record, spawns the rooms of the lines around it, makes
// the named one current and then calls MapLoadComplete, or MapLoadFailed when no room can be made
// current. Both callbacks are used up by a load, so tests set them again before the next one. The
// navigation world's grid is shared beyond one test and is therefore cleared before and after
// each.
class StageRoomsTest : public stageflow::StageFixture {
 protected:
  StageRoomsTest() {
    engine::NavigationWorld::Current().SetGrid(nullptr);
    owner->MapLoadComplete = [this] { ++completed; };
    owner->MapLoadFailed = [this](const std::string& text) { failures.push_back(text); };
  }
  ~StageRoomsTest() override { engine::NavigationWorld::Current().SetGrid(nullptr); }

  std::vector<int32_t> SpawnedLines() const {
    std::vector<int32_t> lines;
    for (const auto& room : owner->StageMapList)
      if (room) lines.push_back(room->LineIndex);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // Lines 1 to 5 of one room each.
  void FiveLines() {
    for (int32_t line = 1; line <= 5; ++line) {
      const std::string name = "Room_" + std::to_string(line);
      Record(name, {});
      owner->AddMapData(line, 0, name);
    }
  }

  int completed = 0;
  std::vector<std::string> failures;
};

TEST_F(StageRoomsTest, ANormalStagePlaysOneRoomAtLineOneSlotZero) {
  Record("Normal_Room", {});
  // A grid entry that a Normal stage must pass over: it plays the room named in the running
  // record, which is not in the grid at all.
  owner->AddMapData(3, 1, "Other");
  running->CurrentMapData = "Normal_Room";
  owner->LoadMapStageStart();
  ASSERT_EQ(1u, owner->StageMapList.size());
  StageMap* room = owner->StageMapList.front().Get();
  EXPECT_EQ(room, owner->currentMap.Get());
  EXPECT_EQ(1, room->LineIndex);
  EXPECT_EQ(0, room->Mapindex);
  EXPECT_EQ(1, completed);
  EXPECT_TRUE(pools->IsSpawned(room->transform()));
}

TEST_F(StageRoomsTest, TheWindowKeepsTheLinesAroundThePartySpawned) {
  SetType(StageType::Dungeon);
  FiveLines();
  running->CurrentMapData = "Room_1";
  owner->LoadMapStageStart();
  EXPECT_EQ((std::vector<int32_t>{1, 2}), SpawnedLines());
  EXPECT_EQ(1, completed);
  // Kept as a plain pointer so that the object can still be asked about after its grid entry has
  // let go of it.
  StageMap* first = owner->FindMapData(1, 0)->room.Get();
  ASSERT_NE(nullptr, first);

  // The portal advanced the line; the next slot is 0.
  running->lineLevel = 2;
  running->CurrentMapData = "Room_2";
  // The first load used up the callback, so without a new one this load would finish uncounted.
  owner->MapLoadComplete = [this] { ++completed; };
  owner->LoadJumpMapStart();
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), SpawnedLines());
  EXPECT_EQ(2, completed);
  owner->DespawnExceptCurrentMapLine();
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), SpawnedLines());  // line 1 is current - 1

  running->lineLevel = 3;
  owner->MapLoadComplete = [this] { ++completed; };
  owner->LoadJumpMapStart();
  owner->DespawnExceptCurrentMapLine();
  EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), SpawnedLines());
  EXPECT_FALSE(pools->IsSpawned(first->transform()));  // back in the pool
  // The entry must drop its reference, since the pool may hand the object out again as another
  // room.
  EXPECT_EQ(nullptr, owner->FindMapData(1, 0)->room.Get());
  EXPECT_EQ(5u, owner->MapDataList.size());  // the grid keeps its entries

  owner->DespawnAllMap();
  EXPECT_TRUE(owner->StageMapList.empty());
  EXPECT_EQ(nullptr, owner->currentMap.Get());
  EXPECT_TRUE(failures.empty());
}

TEST_F(StageRoomsTest, AFloorRecordFillsTheGridSlotByLineAndStartsInTheSavedRoom) {
  SetType(StageType::Dungeon);
  auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
  floor->minimapRoom.emplace(3, 3);  // three slots of three lines
  const char* cells[3][3] = {{"A1", "A2", "A3"}, {"B1", "", ""}, {"", "C2", "C3"}};
  floor->data.emplace();
  for (int32_t slot = 0; slot < 3; ++slot) {
    for (int32_t line = 0; line < 3; ++line) {
      floor->minimapRoom->At(slot, line) = cells[slot][line];
      if (*cells[slot][line]) floor->data->insert_or_assign(cells[slot][line], Record("unused", {}));
    }
  }
  floor->firstRoomKey = "A1";
  store.SetStageLevelRoom(running->difficultyType, "A2");
  ASSERT_TRUE(owner->SetFloorData("MapData_Chapter1_Stage1_Floor_1", floor));
  std::vector<std::string> order;
  for (const auto& entry : owner->MapDataList)
    order.push_back(std::to_string(entry.line) + "," + std::to_string(entry.slot) + " " + entry.name);
  // A slot-2 room whose slot 1 is empty moves in to slot 1.
  EXPECT_EQ((std::vector<std::string>{"1,0 A1", "2,0 A2", "3,0 A3", "1,1 B1", "2,1 C2", "3,1 C3"}), order);
  EXPECT_EQ("A2", running->CurrentMapData);
  EXPECT_EQ(2, running->lineLevel);
  EXPECT_EQ(floor, owner->CurrentFloorData);
  EXPECT_EQ(3, owner->CurrentMaxLine());
  // Taking the record also marks the floor in the saved progress.
  EXPECT_TRUE(store.GetStageFloorPass().datas.contains(running->floorLevel));

  owner->LoadMapStepStart();
  EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 2, 3, 3}), SpawnedLines());
  EXPECT_EQ("StageMap_A2", owner->currentMap->gameObject()->name());
  EXPECT_EQ(1, completed);
  // A saved room the floor does not hold: the floor's first room.
  store.SetStageLevelRoom(running->difficultyType, "Elsewhere");
  owner->SetFloorData("MapData_Chapter1_Stage1_Floor_1", floor);
  EXPECT_EQ("A1", running->CurrentMapData);
  // A missing record is refused with false instead of replacing the floor.
  EXPECT_FALSE(owner->SetFloorData("MapData_Chapter1_Stage1_Floor_2", nullptr));
}

TEST_F(StageRoomsTest, ALoadThatCannotMakeARoomCurrentFailsOnceNamingTheRoom) {
  SetType(StageType::Dungeon);
  FiveLines();
  running->CurrentMapData = "Room_1";
  owner->LoadMapStageStart();
  // A jump to a slot the floor has no room in.
  owner->currentMap->NextMapIndex = 2;
  running->lineLevel = 2;
  owner->MapLoadComplete = [this] { ++completed; };
  owner->MapLoadFailed = [this](const std::string& text) { failures.push_back(text); };
  owner->LoadJumpMapStart();
  ASSERT_EQ(1u, failures.size());
  EXPECT_NE(std::string::npos, failures[0].find("line 2, slot 2"));
  // Still the count of the first load: a failed load does not also report completion.
  EXPECT_EQ(1, completed);
  // The unused completion callback is dropped as well, so a later load cannot fire it by mistake.
  EXPECT_EQ(nullptr, owner->MapLoadComplete);
  // A floor whose line holds no room of the current name, or a room without a record.
  for (const std::string& name : {std::string("Missing"), std::string("NoRecord")}) {
    owner->MapDataList.clear();
    owner->AddMapData(1, 0, "NoRecord");
    running->lineLevel = 1;
    running->CurrentMapData = name;
    owner->MapLoadFailed = [this](const std::string& text) { failures.push_back(text); };
    owner->LoadMapStepStart();
    EXPECT_NE(std::string::npos, failures.back().find("\"" + name + "\""));
  }
  // One failure from the jump and one from each of the two names.
  EXPECT_EQ(3u, failures.size());
}

TEST_F(StageRoomsTest, TheRoomIsReadyOnceWhicheverOfBackgroundAndScanEndsLast) {
  StageMap* room = Room("Ready", {});
  // Either half may end last, so both orders are run; the trace shows which one failed.
  for (bool backgroundFirst : {true, false}) {
    SCOPED_TRACE(backgroundFirst);
    completed = 0;
    room->CheckLoadBG = room->CheckAstarScan = false;
    owner->MapLoadComplete = [this] { ++completed; };
    (backgroundFirst ? room->CheckLoadBG : room->CheckAstarScan) = true;
    // With one flag set the room is not ready, and the callback must be kept for the call that
    // finds both set.
    owner->TryMapLoadCompleteAction();
    EXPECT_EQ(0, completed);
    (backgroundFirst ? room->CheckAstarScan : room->CheckLoadBG) = true;
    owner->TryMapLoadCompleteAction();
    // The second call finds both flags still set but the callback already spent, so the count
    // stays at 1.
    owner->TryMapLoadCompleteAction();
    EXPECT_EQ(1, completed);
  }
}

TEST_F(StageRoomsTest, OutOfTheRoomIsMoreThanOneUnitPastItsWholeHalfSize) {
  // Grid indexes 0 to 19 make 20 tiles of 0.53, which is 10.6 wide. Half of that is 5.3, of which
  // the whole part 5 counts, so the limit is 5+1 = 6 from the centre.
  StageMap* room = Room("Narrow", {}, 19, 19, 0.53f);  // 10.6 wide
  ASSERT_NEAR(10.6f, room->Width(), 1e-4f);
  room->FinalOffset = {4, 0, -2};
  const float cx = 4, cz = -2;
  EXPECT_FALSE(owner->CheckOutOfMap(cx + 5.9f, 0, cz));
  // 6.1 is outside with the limit at 6; measured from the unrounded half, 5.3+1 = 6.3, it would
  // still be inside.
  EXPECT_TRUE(owner->CheckOutOfMap(cx + 6.1f, 0, cz));
  EXPECT_FALSE(owner->CheckOutOfMap(cx - 5.9f, 100, cz));  // height is not looked at
  EXPECT_TRUE(owner->CheckOutOfMap(cx, 0, cz - 6.1f));
}

TEST_F(StageRoomsTest, ThePathGridFitsTheCurrentRoomOrTwoRooms) {
  // 40 tiles by 30 tiles of 0.25 make 10 by 7.5 units, and the grid gets one node for each tile,
  // centred on the room's offset.
  StageMap* room = Room("Grid", {}, 39, 29, 0.25f);  // 10 x 7.5
  room->FinalOffset = {20, 0, 31};
  owner->AstarSetNextStep();
  engine::PathGrid* grid = StageManager::AstarPath();
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ(40, grid->width());
  EXPECT_EQ(30, grid->height());
  EXPECT_EQ((base::Vector3{20, 0, 31}), grid->center());
  int scans = 0;
  owner->AstarScan([&scans] { ++scans; });
  // The scan has already called back by the time AstarScan returns, so the test need not wait.
  EXPECT_EQ(1, scans);

  // Two rooms: the previous one leads Up and Right; Right is tested first.
  StageMap* previous = room;
  StageMap* next = Room("Grid2", {}, 39, 29, 0.25f);
  previous->NextMapDirection = ZF_TileMapProperty_Direction::Up | ZF_TileMapProperty_Direction::Right;
  next->FinalOffset = {30, 0, 31};
  // Making the second room current must have moved the first to previousMap, since the two-room
  // grid is laid over this pair.
  ASSERT_EQ(previous, owner->previousMap.Get());
  owner->AstarLoadNextStep();
  // The same grid object is resized, so the pointer from before is still good. Going Right doubles
  // the width to 80 and leaves the height at 30, and the centre lies midway between 20 and 30.
  EXPECT_EQ(80, grid->width());
  EXPECT_EQ(30, grid->height());
  EXPECT_EQ((base::Vector3{25, 0, 31}), grid->center());
}

TEST_F(StageRoomsTest, ANewStageNeedsUpdatingByItsTypesOwnRule) {
  running->stageType = StageType::Dungeon;
  running->dungeonType = GameDefine::DungeonType::Fire;
  running->level = 3;
  struct Case {
    StageType type;
    GameDefine::DungeonType dungeon;
    int32_t level;
    // The expected answer, with Fire dungeon level 3 running: just the same type, dungeon and
    // level together need no update.
    bool needs;
  } cases[] = {
      {StageType::Dungeon, GameDefine::DungeonType::Fire, 3, false},
      {StageType::Dungeon, GameDefine::DungeonType::Fire, 4, true},
      {StageType::Dungeon, GameDefine::DungeonType::None, 3, true},
      {StageType::Normal, GameDefine::DungeonType::Fire, 3, true},  // the running stage is no Normal one
      {StageType::Raid, GameDefine::DungeonType::Fire, 3, true},
  };
  for (const Case& c : cases) {
    StageDataSet next;
    next.stageType = c.type;
    next.dungeonType = c.dungeon;
    next.level = c.level;
    EXPECT_EQ(c.needs, owner->NeedUpdateStageData(next)) << static_cast<int>(c.type) << " " << c.level;
  }
  // The running record keeps level 3 and becomes Normal, so a Normal stage of the same level now
  // counts as the one already loaded.
  running->stageType = StageType::Normal;
  StageDataSet same;
  same.stageType = StageType::Normal;
  same.level = 3;
  EXPECT_FALSE(owner->NeedUpdateStageData(same));
}

TEST_F(StageRoomsTest, TheHubEmptiesTheRoomsAndFloorRecordsThroughTheRoot) {
  Room("Hub", {});
  // Stored under the key of the floor the running record points to, which is what
  // GetCurrentFloorData looks up.
  owner->FloorDatas["MapData_Chapter1_Stage1_Floor_1"] = std::make_shared<MSP_PackageData_FloorMapData>();
  EXPECT_NE(nullptr, owner->GetCurrentFloorData());
  EXPECT_EQ("MapData_Chapter2_Stage3_Floor_4", StageManager::GetFloorDataKey(2, 3, 4));
  // The calls go through the root, which passes them on to the stage owner; the checks read the
  // owner's state.
  root->InGame::StageManager_DespawnAllMap();
  root->InGame::StageManager_ClearFloorDatas();
  EXPECT_EQ(nullptr, owner->currentMap.Get());
  EXPECT_TRUE(owner->FloorDatas.empty());
  // With no current room the count of ways is 0, so callers need not test for a room first.
  EXPECT_EQ(0, owner->GetCurrentMapWayCount());
}

}  // namespace
}  // namespace halvane
