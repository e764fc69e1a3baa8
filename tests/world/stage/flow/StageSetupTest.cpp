// The stage owner's set-up: the running record installed, the floor loaded by the new stage's
// kind (the default room, a floor record from the server or the map tool's file), the drop lists
// taken and the drop state of the previous stage reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/serialization/Serializer.h"
#include "platform/DataRoot.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileRecords.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageClearCondition;
using GameDefine::StageType;

// Checks what a stage set-up leaves behind, from the call that names a stage to the installed
// record, the current room and the drop lists. Stage layouts, themes and the default room are
// written as balance rows, random draws are scripted, and floor records come from a queue that
// also logs each request. InitStage and its relatives return tasks that are already finished here,
// so a test reads their results at once. Failures are seen as a false result, together with a log
// entry where the text matters.
struct RecordingResults final : GameResultManagerLink {
  std::vector<std::string> taken;
  void GetUserData(const StageDataSet& stage) override { taken.push_back(stage.stageLevel.str()); }
};

MSP_ItemData Item(const std::string& key) {
  MSP_ItemData item;
  item.Key = key;
  return item;
}

// The encoded form in which the core holds the drop lists it was given on entering a stage.
std::vector<uint8_t> Bytes(const std::vector<MSP_ItemData>& items) { return serialization::Encode(items); }

class StageSetupTest : public stageflow::StageFixture {
 protected:
  StageSetupTest() {
    // The balance table goes in before the rows are written and before the set-up looks one up.
    core->mspManager = &balance;
    results = root->gameObject()->AddComponent<RecordingResults>();
    root->gameResultManager = results;
    // With 2 the floors are asked from the recording source, and the one test that sets 1 reads
    // them from a file. The switch is global, so the destructor puts 2 back.
    AppSwitch::SetCurrentMapType(2);
    // The default Normal room, as the balance data ships it.
    MSP_TileDataSet room;
    // Both bounds are inclusive, so 0 to 9 gives a room of 10 by 10 tiles.
    room.MinGridX = 0, room.MaxGridX = 9, room.MinGridY = 0, room.MaxGridY = 9;
    auto base = testing::Row<MSP_Game_Base>(std::string(GameBaseKey::MapData_NormalStageDefault));
    // The row holds the room as text: the tile record is serialized first and then written in
    // Base64.
    base->Var_5 = base::Base64Encode(serialization::Encode(room));
    balance.SetRow(base->Key.str(), base);
    // Starts with no running stage, so a set-up has to build its own record.
    owner->SetStageData(nullptr);
  }
  ~StageSetupTest() override { AppSwitch::SetCurrentMapType(2); }

  void Theme(int32_t chapter, int32_t stage, const std::string& floorTheme) {
    // The key is the stage's own key with a fixed suffix; the theme text is a list such as "[2]".
    auto row = testing::Row<MSP_MapTool_Mob>(StageDataSet::StageKey(chapter, stage) + "_MapTool_Mob");
    row->FloorTheme = floorTheme;
    balance.SetRow(row->Key.str(), row);
  }
  // A floor record of one line whose rooms are the slots given ("" for an empty slot).
  static RecordPtr<MSP_PackageData_FloorMapData> Floor(const std::vector<std::string>& slots,
                                                       const std::string& bg = "1") {
    auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
    floor->floorBG = bg;
    // The grid is sized slots first, then lines, so three names give three slots of one line.
    floor->minimapRoom.emplace(static_cast<int32_t>(slots.size()), 1);
    floor->data.emplace();
    for (size_t i = 0; i < slots.size(); ++i) {
      floor->minimapRoom->At(static_cast<int32_t>(i), 0) = slots[i];
      // An empty slot gets no tile record, which keeps the record map to the rooms that exist.
      if (!slots[i].empty()) floor->data->insert_or_assign(slots[i], std::make_shared<MSP_TileDataSet>());
    }
    // The first slot with a name becomes the floor's first room: for an empty slot followed by B
    // and C that is B.
    for (const std::string& slot : slots)
      if (!slot.empty() && floor->firstRoomKey.IsNullOrEmpty()) floor->firstRoomKey = slot;
    return floor;
  }
  // Returns false for an unfinished task as well as for a failed one. The result is read just
  // after the task is known to be complete.
  bool Run(engine::Task<bool> task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted() && task.Result();
  }

  RecordingResults* results = nullptr;
  // Hands out the queued records in order, a null one standing for a floor that cannot be
  // delivered, and keeps each request as text in asked.
  testing::RecordingFloorSource floors;
};

TEST_F(StageSetupTest, ANormalFloorIsTheDefaultRoomDressedByItsThemeAndTheLastFloorTakesTheRowsClear) {
  // The outer list holds the floors and each inner list the variants of one floor, so this stage
  // has one floor and the next has two.
  AddStage(1, 1, R"([["F1"]])");
  AddStage(1, 2, R"([["F1"],["F2"]])");
  Theme(1, 1, "[2]");
  Theme(1, 2, "[0]");
  random.ints = {0, 0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 1)));
  std::shared_ptr<StageDataSet> stage = owner->stageData();
  EXPECT_EQ("2", stage->floorBG);
  EXPECT_EQ(StageManager::NormalBaseRoomKey, stage->CurrentMapData);
  EXPECT_EQ(1, stage->lineLevel);
  ASSERT_NE(nullptr, stage->GetMapData(StageManager::NormalBaseRoomKey));
  // The land's number is one above the theme's: theme 2 gives Ingame_Land_03 and theme 0, below,
  // gives Ingame_Land_01.
  EXPECT_EQ("Ingame_Land_03", stage->GetMapData(StageManager::NormalBaseRoomKey)->BG.str());
  EXPECT_EQ(2, root->currentFloorBaseEffect);
  // The stage has a single floor, so floor 1 is also its last and takes the clear condition of the
  // stage's row.
  EXPECT_EQ(StageClearCondition::Boss, stage->stageClearType);  // the last (only) floor
  EXPECT_TRUE(floors.asked.empty());                            // Normal floors fetch nothing
  EXPECT_EQ(nullptr, owner->CurrentFloorData);
  EXPECT_EQ((std::vector<std::string>{"Chapter1_Stage1"}), results->taken);  // with no HUD up

  // Floor 1 of 2 keeps the Normal clear; the room is a new one.
  RecordPtr<MSP_TileDataSet> first = stage->GetMapData(StageManager::NormalBaseRoomKey);
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 2)));
  EXPECT_EQ(StageClearCondition::Normal, owner->stageData()->stageClearType);
  EXPECT_EQ("Ingame_Land_01", owner->stageData()->GetMapData(StageManager::NormalBaseRoomKey)->BG.str());
  EXPECT_NE(first, owner->stageData()->GetMapData(StageManager::NormalBaseRoomKey));
}

// The default room serves every floor of a Normal stage: its table-driven spawners take the
// floor being played, and of its two ways out a floor keeps the way down before the stage's last
// floor and the heroes' exit on the last.
TEST_F(StageSetupTest, TheDefaultRoomTakesTheFloorsSlotsAndOneWayOut) {
  using Kind = ZF_TileProperty_Type;
  // Builds the property that makes a tile an object; a tile added with a null property is bare
  // ground.
  const auto property = [](Kind kind, base::OrderedMap<int32_t, base::Text> parameters) {
    auto made = std::make_shared<MSP_TileProperty>();
    made->Type = static_cast<int32_t>(kind);
    made->Parameters = std::move(parameters);
    return made;
  };
  const auto floorParameter = static_cast<int32_t>(ZF_TilerProperty_Parameter::MobSpawn_Floor);
  MSP_TileDataSet authored;
  authored.MinGridX = 0, authored.MaxGridX = 9, authored.MinGridY = 0, authored.MaxGridY = 9;
  TileRecords::Init(authored);
  // Its tile number, 29, is what the removed way out is expected to carry further down.
  ASSERT_TRUE(TileRecords::Add(authored, 0, 0, 29, nullptr, std::nullopt));  // a bare tile
  ASSERT_TRUE(TileRecords::Add(authored, 1, 1, 1,
                               property(Kind::Map_Object_MobSpawnDB_KEY_LV, {{floorParameter, "1"}}),
                               std::nullopt));
  // Both ways out are authored, at row 9 for the heroes' exit and row 8 for the way down, so that
  // each floor has one to take away.
  ASSERT_TRUE(TileRecords::Add(authored, 5, 9, 6, property(Kind::Map_Object_Hero_Out, {}), std::nullopt));
  ASSERT_TRUE(TileRecords::Add(authored, 5, 8, 22, property(Kind::Map_Object_Stage_Load, {}), std::nullopt));
  auto base = testing::Row<MSP_Game_Base>(std::string(GameBaseKey::MapData_NormalStageDefault));
  base->Var_5 = base::Base64Encode(serialization::Encode(authored));
  // Takes the place of the plain room the constructor stored under the same key.
  balance.SetRow(base->Key.str(), base);
  AddStage(1, 3, R"([["F1"],["F2"],["F3"],["F4"]])");
  Theme(1, 3, "[0]");
  random.ints = {0, 0, 0, 0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 3)));
  const std::shared_ptr<StageDataSet> stage = owner->stageData();
  struct Case {
    int32_t floor;
    const char* slots;  // the spawner's floor
    bool heroOut, wayDown;
  };
  // The spawner's floor follows the floor played for 1 and 3, but floor 4 still uses 3. Floors 1
  // and 3 come before the last of the four and keep the way down.
  for (const Case c : {Case{1, "1", false, true}, Case{3, "3", false, true}, Case{4, "3", true, false}}) {
    SCOPED_TRACE(c.floor);
    stage->floorLevel = c.floor;
    // Each load must start from the authored room again: floor 3 has lost the heroes' exit, which
    // floor 4 needs back.
    engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> load = owner->LoadFloor(stage, "F");
    ASSERT_TRUE(load.IsCompleted());
    const RecordPtr<MSP_TileDataSet> room = stage->GetMapData(StageManager::NormalBaseRoomKey);
    ASSERT_NE(nullptr, room);
    EXPECT_EQ(c.slots, TileRecords::Item(*room, 1, 1)->Property->Parameters->at(floorParameter).str());
    EXPECT_EQ(c.heroOut, StageMap::CheckHasTile(room.get(), Kind::Map_Object_Hero_Out));
    EXPECT_EQ(c.wayDown, StageMap::CheckHasTile(room.get(), Kind::Map_Object_Stage_Load));
    // The way taken out is a bare tile: no object stands there.
    const RecordPtr<MSP_Tile> gone = TileRecords::Item(*room, 5, c.heroOut ? 8 : 9);
    EXPECT_EQ(nullptr, gone->Property);
    // The tile takes the number of bare ground, not its former 22 or 6, so it is drawn as ground
    // too.
    EXPECT_EQ(29u, gone->Data);
  }
}

TEST_F(StageSetupTest, NormalDropListsKeepTheGoodOnesAndAreAlwaysReplaced) {
  AddStage(1, 1, R"([["F1"]])");
  Theme(1, 1, "[0]");
  // A leftover of an earlier stage, which must be gone after the set-up.
  owner->CurrentMapDrop["Old_Monster1"] = {Item("Stale")};
  core->InGameDropData_Temp.insert_or_assign("Chapter1_Stage1_Monster1",
                                             Bytes({Item("Sword"), Item("Gold")}));
  // The byte 0xc1 is never used in MessagePack, so this list cannot decode. It must be left out
  // without costing the other monsters theirs.
  core->InGameDropData_Temp.insert_or_assign("Chapter1_Stage1_Monster2", std::vector<uint8_t>{0xc1, 0x00});
  // An empty list is valid data and is kept, so two of the three entries remain.
  core->InGameDropData_Temp.insert_or_assign("Chapter1_Stage1_Monster3", Bytes({}));
  random.ints = {0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 1)));
  ASSERT_EQ(2u, owner->CurrentMapDrop.size());
  EXPECT_EQ("Gold", owner->CurrentMapDrop.at("Chapter1_Stage1_Monster1").at(1).Key.str());
  EXPECT_TRUE(owner->CurrentMapDrop.at("Chapter1_Stage1_Monster3").empty());
  EXPECT_TRUE(log.Contains("Chapter1_Stage1_Monster2 does not decode"));

  // An empty drop map from the enter-stage answer: no lists.
  core->InGameDropData_Temp.clear();
  random.ints = {0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 1)));
  // With nothing delivered, the lists of the set-up before must not live on.
  EXPECT_TRUE(owner->CurrentMapDrop.empty());
}

TEST_F(StageSetupTest, ANewStageTypeLoadsItsOwnFloorKindAndTheRoomsDrops) {
  AddStage(1, 1, R"([["F1"]])");
  AddStage(1, 2, R"([["T1a","T1b"]])");
  Theme(1, 1, "[0]");
  random.ints = {0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Normal, 1, 1)));
  // The root still holds Normal from the stage before; the Temple must still get its record.
  auto record = Floor({"A", "B", "C"}, "3");
  // Queued before the call, since the set-up fetches its floor while InitStage runs.
  floors.records.push_back(record);
  floors.roomDrops["MapData_Chapter1_Stage2_Floor_1_A_Monster1"] = {Item("Ring")};
  // The draw picks the variant of the floor: index 1 of T1a and T1b is T1b.
  random.ints = {1};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  EXPECT_EQ(StageType::Temple, root->StageType);
  EXPECT_EQ(record, owner->CurrentFloorData);
  EXPECT_EQ("T1b", owner->stageData()->CurrentFloorKey.str());
  EXPECT_EQ("3", owner->stageData()->floorBG);
  EXPECT_EQ("A", owner->stageData()->CurrentMapData);
  EXPECT_EQ(3u, owner->stageData()->MapFloorDatas.size());
  // The floor comes first, because the drops are asked for its current room: chapter 1, stage 2,
  // floor 1, room A.
  EXPECT_EQ((std::vector<std::string>{"floor T1b", "drops 1-2-1 A"}), floors.asked);
  EXPECT_EQ(1u, owner->CurrentMapDrop.count("MapData_Chapter1_Stage2_Floor_1_A_Monster1"));
}

TEST_F(StageSetupTest, TheGridIndexesFollowTheSlotRule) {
  struct Case {
    std::vector<std::string> slots;
    std::vector<int32_t> indexes;
  };
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, {0, 1, 2}}, {{"A", "", "C"}, {0, 1}}, {{"", "B", "C"}, {0, 1}}, {{"", "", "C"}, {1}}};
  AddStage(1, 2, R"([["T1"]])");
  SetType(StageType::Temple);
  for (const Case& c : cases) {
    floors.records.push_back(Floor(c.slots));
    random.ints = {0};
    ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
    std::vector<int32_t> indexes;
    for (const auto& entry : owner->MapDataList) indexes.push_back(entry.slot);
    EXPECT_EQ(c.indexes, indexes) << c.slots[0] << c.slots[1] << c.slots[2];
  }
}

TEST_F(StageSetupTest, AFloorRecordIsCachedOnlyWhenDeliveredAndTheFirstOneStays) {
  AddStage(1, 2, R"([["T1"]])");
  SetType(StageType::Temple);
  // The null record makes the set-up return false, and nothing may be cached for T1, so that a
  // later try can still fetch it.
  floors.records.push_back(nullptr);  // the server cannot deliver it
  random.ints = {0};
  EXPECT_FALSE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  EXPECT_TRUE(owner->FloorDatas.empty());
  EXPECT_TRUE(log.Contains("T1 cannot be delivered"));

  auto good = Floor({"A"}), again = Floor({"B"});
  floors.records = {good, again};
  random.ints = {0, 0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  // The second set-up asked the source again. The cache keeps the record it got first under T1,
  // while the stage plays the newest one.
  EXPECT_EQ(good, owner->FloorDatas.at("T1"));
  EXPECT_EQ(again, owner->CurrentFloorData);
  EXPECT_EQ("B", owner->stageData()->CurrentMapData);
}

TEST_F(StageSetupTest, TheSavedRoomPicksTheLineOrTheFirstRoom) {
  AddStage(1, 2, R"([["T1"]])");
  SetType(StageType::Temple);
  auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
  // One slot and three lines, so the line number alone tells the rooms apart.
  floor->minimapRoom.emplace(1, 3);
  floor->data.emplace();
  for (int32_t line = 0; line < 3; ++line) {
    const std::string name = "L" + std::to_string(line + 1);
    floor->minimapRoom->At(0, line) = name;
    floor->data->insert_or_assign(name, std::make_shared<MSP_TileDataSet>());
  }
  floor->firstRoomKey = "L1";
  // The saved room is kept per difficulty, so it has to be written under the one the Temple set-up
  // will read.
  const GameDefine::DifficultyType difficulty = store.GetStageDifficulty(StageType::Temple);
  store.SetStageLevelRoom(difficulty, "L3");
  floors.records = {floor, floor};
  random.ints = {0, 0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  EXPECT_EQ("L3", owner->stageData()->CurrentMapData);
  EXPECT_EQ(3, owner->stageData()->lineLevel);
  // The floor holds no room of this name, so the set-up falls back on its first room.
  store.SetStageLevelRoom(difficulty, "Elsewhere");
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  EXPECT_EQ("L1", owner->stageData()->CurrentMapData);
  EXPECT_EQ(1, owner->stageData()->lineLevel);  // a new stage starts on line 1
}

TEST_F(StageSetupTest, TheMapToolsFloorFileMustBeAPlainName) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "halvane-stage-setup";
  // Clears what an interrupted earlier run may have left, so that the files read are those written
  // here.
  std::filesystem::remove_all(dir);
  // Turns file lookups to the temporary folder for the length of the test.
  platform::ScopedDataRoot dataRoot(dir);
  const std::filesystem::path folder = dir / "00_Halvane" / "01_ToolScenes" / "MapTool" / "FloorData";
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so all bytes are in the file before the set-up reads it.
    std::ofstream out(folder / "T1.byte", std::ios::binary);
    const std::vector<uint8_t> bytes = serialization::Encode(*Floor({"A"}));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // From here floors come from the map tool's folder: the key T1 is read from T1.byte.
  AppSwitch::SetCurrentMapType(1);
  AddStage(1, 2, R"([["T1"]])");
  // This key has a folder part, so it is refused for its form, before any lookup.
  AddStage(1, 3, R"([["../T1"]])");
  SetType(StageType::Temple);
  random.ints = {0, 0};
  ASSERT_TRUE(Run(owner->InitStage(StageType::Temple, 1, 2)));
  EXPECT_EQ("A", owner->stageData()->CurrentMapData);
  EXPECT_FALSE(Run(owner->InitStage(StageType::Temple, 1, 3)));
  EXPECT_TRUE(log.Contains("\"../T1\" is not a floor file name"));
  // Searching backwards from position 0 gives 0 just when the text begins with "floor", so this
  // shows the source was not asked for a floor; other requests may appear.
  for (const std::string& asked : floors.asked) EXPECT_NE(0u, asked.rfind("floor", 0)) << asked;
  std::filesystem::remove_all(dir);
}

TEST_F(StageSetupTest, InitBaseResumesAtTheSavedFloorAndAPubResumeFailsCleanly) {
  AddStage(1, 1, R"([["F1"],["F2"],["F3a","F3b"]])");
  Theme(1, 1, "[0]");
  // InitBase takes just the stage type; the chapter and stage come from these static fields.
  StageManager::_normalChapterLevel = 1;
  StageManager::_normalStageLevel = 1;
  struct Case {
    std::optional<int32_t> saved;
    int32_t floor;
    std::string key;
    int32_t draw;
  };
  // The case without a save must run first, because each later one leaves its floor in the store.
  // A saved 0 counts as floor 1, and floor 3 with draw 1 gives its second variant, F3b.
  for (const Case& c :
       std::vector<Case>{{std::nullopt, 1, "F1", 0}, {0, 1, "F1", 0}, {1, 1, "F1", 0}, {3, 3, "F3b", 1}}) {
    if (c.saved) store.SetStageLevelFloor(store.GetStageDifficulty(StageType::Normal), *c.saved);
    random.ints = {c.draw};
    ASSERT_TRUE(Run(owner->InitBase(StageType::Normal)));
    EXPECT_EQ(c.floor, owner->stageData()->floorLevel);
    EXPECT_EQ(c.key, owner->stageData()->CurrentFloorKey.str());
  }
  // Locked auto-skill: plain combat whatever the saved switch says.
  store.SetInGameAutoPlay(true);
  random.ints = {0};
  ASSERT_TRUE(Run(owner->InitBase(StageType::Normal)));
  // The switch was saved as on just above, yet the root must end with Combat.
  EXPECT_EQ(GameDefine::AutomaticCombatType::Combat, root->AutoType);

  // The pub has no floor layout: the set-up reports the failure, reads nothing out of range.
  store.SetStageLoadDataCleared(true);
  store.SetETCStageLoadData(true, StageType::Normal, 1);
  // The pending load in the store wins over the type passed in: Normal is asked for, and the root
  // ends as Pub.
  EXPECT_FALSE(Run(owner->InitBase(StageType::Normal)));
  EXPECT_EQ(StageType::Pub, root->StageType);
  EXPECT_TRUE(log.Contains("has no floor"));
}

TEST_F(StageSetupTest, ReEnteringARoomResetsTheDropsAndKeepsTheRoomOnAnEmptyKey) {
  auto stage = std::make_shared<StageDataSet>();
  stage->stageLevel = "Chapter1_Stage1";
  stage->CurrentMapData = "R1";
  // Set to a value other than Normal, so that the reset on entering a room can be seen.
  stage->stageClearType = StageClearCondition::Boss;
  owner->SetStageData(stage);
  owner->DropMonsterIDs = {"a", "b"};
  // Two items still waiting to be picked up, with no object behind them; entering the room must
  // announce them in list order and empty the list.
  owner->dropItemPrefabList.emplace_back(std::make_shared<MSP_ItemData>(Item("Sword")), nullptr);
  owner->dropItemPrefabList.emplace_back(std::make_shared<MSP_ItemData>(Item("Shield")), nullptr);
  owner->DropItemPos = engine::GameObject::Create("DropItemPos")->transform();
  engine::GameObject* loose = engine::GameObject::Create("Loose");
  // An object lying on the ground, to show that the set-up clears the children of the drop parent.
  loose->transform()->SetParent(owner->DropItemPos.Get());
  owner->AddDropMonster("c");
  // The same id twice is kept once: a and b with c make three.
  owner->AddDropMonster("c");
  EXPECT_EQ(3u, owner->GetDropMonsterIDs().size());

  // An empty key means the current room is entered again, while a name such as R2 below replaces
  // it.
  ASSERT_TRUE(Run(owner->InitStage_Room(StageType::Dungeon, 1, "")));
  EXPECT_EQ("R1", stage->CurrentMapData);
  EXPECT_EQ(StageClearCondition::Normal, stage->stageClearType);
  EXPECT_TRUE(owner->DropMonsterIDs.empty());
  EXPECT_TRUE(owner->dropItemPrefabList.empty());
  EXPECT_EQ((std::vector<std::string>{"Sword", "Shield"}), drops.notices);
  EXPECT_EQ(0, owner->DropItemPos->childCount());
  // The object is detached and switched off but still exists, so reading it here is valid.
  EXPECT_FALSE(loose->activeSelf());
  EXPECT_EQ((std::vector<std::string>{"Chapter1_Stage1"}), results->taken);

  ASSERT_TRUE(Run(owner->InitStage_Room(StageType::Dungeon, 1, "R2")));
  EXPECT_EQ("R2", stage->CurrentMapData);
}

// A demo play: the skin becomes the saved costume the party plays in, and the map names the
// floor record the demo loads as its only floor.
TEST_F(StageSetupTest, ADemoPlaysItsMapWithItsSkin) {
  auto record = Floor({"D1"}, "2");
  floors.records.push_back(record);
  random.ints = {0};
  // The map name serves as the floor key, so the queued record is asked for as MapData_Demo_1 and
  // its room D1 becomes current.
  ASSERT_TRUE(Run(owner->InitDemoMap(GameDefine::DemoType::SkinCheck, "Costume_9", "MapData_Demo_1")));
  EXPECT_EQ(StageType::DemoPlay, root->StageType);
  ASSERT_TRUE(owner->stageData());
  EXPECT_EQ(GameDefine::DemoType::SkinCheck, owner->stageData()->DemoType);
  EXPECT_EQ("MapData_Demo_1", owner->stageData()->CurrentFloorKey.str());
  EXPECT_EQ(record, owner->CurrentFloorData);
  EXPECT_EQ("D1", owner->stageData()->CurrentMapData);
  // The skin is written to the store, where the party's costume is read from, and not just to the
  // stage record.
  EXPECT_EQ("Costume_9", store.GetCurrentSelectedCostumeData());

  // A demo without a map has no floor to play: it fails without a crash.
  EXPECT_FALSE(Run(owner->InitDemoMap(GameDefine::DemoType::TutorialPlay, "", "")));
}

// Any wire record becomes its MessagePack bytes, the same as the serializer writes.
TEST_F(StageSetupTest, ObjectToByteArrayWritesTheWireForm) {
  const std::vector<MSP_ItemData> items = {Item("Ring"), Item("Sword")};
  const std::vector<uint8_t> bytes = StageManager::ObjectToByteArray(items);
  ASSERT_FALSE(bytes.empty());
  // Equality with the serializer's own output fixes the exact bytes; decoding them below shows
  // that a reader gets the items back in the same order.
  EXPECT_EQ(Bytes(items), bytes);
  const auto back = serialization::Decode<std::vector<MSP_ItemData>>(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(2u, back->size());
  EXPECT_EQ("Sword", (*back)[1].Key.str());
}

}  // namespace
}  // namespace halvane
