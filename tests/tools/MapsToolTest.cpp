// halvane-maps over a small content folder: authored rooms and floors to records and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/serialization/Serializer.h"
#include "engine/templates/DataTemplates.h"
#include "halvane-maps/MapsTool.h"
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"
#include "world/maps/TileRecords.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using maps::Json;

// The Type values 2 and 12 match the ObjectType values in kMapObjects, which the check command
// compares. Tile_Bare has no component and serves as a tile that is in the set but makes a room
// invalid.
constexpr std::string_view kTemplates = R"({"templates": {
  "Tiles/Tile_HeroOut": {"components": [{"type": "TileProperty_Component", "fields": {"Type": 2}}]},
  "Tiles/Tile_DB": {"components": [{"type": "TileProperty_Component", "fields": {"Type": 12}}]},
  "Tiles/Tile_Bare": {}
}})";
// Tile 29 has no template; RoomA fills its unmarked cells with it.
constexpr std::string_view kTiles =
    R"({"name": "TestTiles", "tiles": [{"id": 0, "template": "Tiles/Tile_HeroOut"},
        {"id": 1, "template": "Tiles/Tile_DB"}, {"id": 2, "template": "Tiles/Tile_Bare"}, {"id": 29}]})";
constexpr std::string_view kMapObjects = R"({
  "Map_Object_0": {"Index": 0, "PrefabName": "Tile_HeroOut", "ObjectType": 2},
  "Map_Object_1": {"Index": 1, "PrefabName": "Tile_DB", "ObjectType": 12}})";

// Builds a complete small content folder for each test and runs the tool in-process on it. Tests
// change single files in that folder and then look at the exit code, the two output streams and
// the files written.
class MapsToolTest : public ::testing::Test {
 protected:
  MapsToolTest() {
    Write("content/templates/tiles.json", kTemplates);
    Write("content/tiles/halvane.json", kTiles);
    // These three sheets are copies of the committed ones, so a test may let the tool rewrite
    // them. Map_Object is written by hand to fit the three test tiles.
    const fs::path balance = testsupport::SourceDir() / "content" / "balance";
    fs::create_directories(dir.path() / "content/balance");
    for (const char* sheet : {"MapTool_Mob.json", "Monster.json", "Game_Base.json"})
      fs::copy_file(balance / sheet, dir.path() / "content/balance" / sheet);
    Write("content/balance/Map_Object.json", kMapObjects);
    Write("content/maps/rooms/Room_A.json", Json(RoomA()).dump());
    Write("content/maps/floors/MapData_Chapter1_Stage1_Floor_1.json",
          R"({"floor": "MapData_Chapter1_Stage1_Floor_1", "rooms": [{"room": "Room_A", "x": 0, "z": 0}]})");
  }
  // Loaded templates are held outside the fixture and would otherwise carry over into the next
  // test.
  ~MapsToolTest() override { engine::DataTemplates::UnloadAll(); }

  // Grid rows run from the top while cell y counts from the bottom, so row r is y = 38 - r: the S
  // in row 38 is cell (3, 0), the O in row 0 is cell (15, 38). The entry under cells adds a second
  // tile 1 at (29, 10). Parameters may be keyed by name or by number; MobSpawn_SpawnDB_KEY_LV
  // reads back as 40010.
  static Json RoomA() {
    std::vector<std::string> grid(39, std::string(30, '.'));
    grid[0][15] = 'O';  // top row: the hero exit
    grid[38][3] = 'S';
    return Json{
        {"background", "Ingame_Land_02"},
        {"direction", {"Up"}},
        {"theme", 1},
        {"grid", grid},
        {"legend",
         {{".", {{"tile", 29}}},
          {"O", {{"tile", 0}}},
          {"S", {{"tile", 1}, {"parameters", {{"MobSpawn_SpawnDB_KEY_LV", "6"}, {"40013", "1"}}}}}}},
        {"cells",
         Json::array(
             {{{"x", 29}, {"y", 10}, {"tile", 1}, {"parameters", {{"40010", "0"}, {"40013", "1"}}}}})}};
  }
  void Write(const std::string& relative, std::string_view text) {
    // A failed ASSERT only leaves Write, so the calling test or constructor carries on with the
    // failure recorded.
    ASSERT_TRUE(platform::AtomicFile::Write(dir.path() / relative, text));
  }
  std::string Read(const std::string& relative) {
    return platform::AtomicFile::Read(dir.path() / relative).value();
  }
  fs::path P(const std::string& relative) const { return dir.path() / relative; }
  // Clears both streams first, so out and err hold the latest run only. Save what is needed from
  // them before running again.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return maps::RunMapsTool(args, out, err);
  }
  int Build(const std::string& outDir = "out") {
    return Run({"build", "--maps", P("content/maps").string(), "--sheets", P("content/balance").string(),
                "--out", P(outDir).string()});
  }

  testsupport::TempDir dir;
  std::ostringstream out, err;
};

// Goes from authored room to record, back through dump, and to a record again. Equal bytes at the
// end show that the dump loses nothing the record holds.
TEST_F(MapsToolTest, AnAuthoredRoomRoundTripsThroughItsRecord) {
  ASSERT_EQ(0, Build()) << err.str();
  const std::string bytes = Read("out/rooms/Room_A.byte");
  auto room = serialization::Decode<MSP_TileDataSet>(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(room);
  EXPECT_EQ(30 * 39, TileRecords::Count(*room));
  EXPECT_EQ("Ingame_Land_02", room->BG.str());
  EXPECT_EQ(8, room->Direction);
  // Type 12 belongs to tile 1, which RoomA places twice: by the S in the grid and by the entry
  // under cells.
  ASSERT_EQ(2u, room->TileTypeMap->at(12)->size());
  auto boss = TileRecords::Item(*room, 3, 0);
  ASSERT_TRUE(boss && boss->Property);
  EXPECT_EQ("6", TileRecords::GetParameters(*boss->Property, 40010).value());

  // The dump is an authored room that writes the same record.
  ASSERT_EQ(0, Run({"dump", P("out/rooms/Room_A.byte").string()})) << err.str();
  Json dumped = Json::parse(out.str());
  EXPECT_EQ(39u, dumped["grid"].size());
  // Replaces the authored file, so the second build works from the dump alone. It writes to
  // another folder, which keeps the first record for the comparison.
  Write("content/maps/rooms/Room_A.json", dumped.dump());
  ASSERT_EQ(0, Build("again")) << err.str();
  EXPECT_EQ(bytes, Read("again/rooms/Room_A.byte"));
  ASSERT_EQ(
      0, Run({"compare", P("content/maps/rooms/Room_A.json").string(), P("out/rooms/Room_A.byte").string()}))
      << err.str();
}

TEST_F(MapsToolTest, AFloorIsWrittenUnderItsKeyAndSummarised) {
  ASSERT_EQ(0, Build()) << err.str();
  const std::string bytes = Read("out/floors/MapData_Chapter1_Stage1_Floor_1.byte");
  auto floor = serialization::Decode<MSP_PackageData_FloorMapData>(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(floor);
  // The floor has one room, at x 0 and z 0, yet the minimap has three rows; the room sits in the
  // middle one, at (1, 0).
  EXPECT_EQ(3, floor->minimapRoom->rows);
  EXPECT_EQ(1, floor->minimapRoom->cols);
  EXPECT_EQ("Room_A", floor->minimapRoom->At(1, 0).str());
  EXPECT_EQ("Room_A", floor->firstRoomKey.str());
  // The boss slot on floor 1 of stage 1's row and the hero exit.
  const int32_t flags = floor->data->at("Room_A")->MiniMapViewType;
  EXPECT_EQ(8, flags & 8);
  // 6 is 2 | 4, so either of the two bits will do here, while the line above asks for bit 8
  // itself.
  EXPECT_NE(0, flags & 6);
  ASSERT_EQ(0, Run({"summary", P("out/floors").string()})) << err.str();
  EXPECT_NE(std::string::npos, out.str().find("[MapData_Chapter1_Stage1_Floor_1]\n"));
  EXPECT_NE(std::string::npos, out.str().find("firstRoomKey : Room_A\n"));
}

// Room_A and its floor stay valid in each case, so a missing out folder shows that one bad file
// holds back the good ones too.
TEST_F(MapsToolTest, NothingIsWrittenWhenAnythingFails) {
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  } cases[] = {
      {"content/maps/floors/Bad.json", R"({"floor": "MapData_../../x", "rooms": []})", "is not a floor key"},
      {"content/maps/rooms/Room_Z.json", R"({"background": "B", "cells": [{"x": 1, "y": 1, "tile": 2}]})",
       "room Room_Z is not valid"},
      {"content/maps/rooms/Room_Z.json", R"({"background": "B", "cells": [{"x": 1, "y": 1, "tile": 7}]})",
       "is not in the tile set"},
      {"content/maps/rooms/Room_Z.json", R"({"background": "B", "grid": ["x"]})", "grid has 1 rows"},
  };
  for (const Case& c : cases) {
    Write(c.file, c.text);
    EXPECT_EQ(1, Build()) << c.file;
    EXPECT_NE(std::string::npos, err.str().find(c.message)) << err.str();
    EXPECT_FALSE(fs::exists(P("out"))) << c.file;
    // Removes the bad file, so the next case fails for its own reason and not for this one.
    fs::remove(P(c.file));
  }
}

// The base room exists both as a file and as text in a Game_Base cell, and a build refuses to run
// while they differ. The room command with --into-sheet writes the cell, after which the same
// build passes.
TEST_F(MapsToolTest, ABaseRoomMustMatchItsSheetCell) {
  Json base = RoomA();
  base["cells"] = Json::array();
  Write("content/maps/rooms/MapData_NormalStage_Base.json", base.dump());
  ASSERT_EQ(1, Build());
  EXPECT_NE(std::string::npos,
            err.str().find("Var_5 of Game_Base row Game_Base_MapData_NormalStageDefault differs"));
  ASSERT_EQ(0, Run({"room", P("content/maps/rooms/MapData_NormalStage_Base.json").string(), "--into-sheet",
                    "Game_Base.json", "--row", "Game_Base_MapData_NormalStageDefault", "--column", "Var_5"}))
      << err.str();
  ASSERT_EQ(0, Build()) << err.str();
  const std::string text = Read("out/rooms/MapData_NormalStage_Base.byte");
  // The record is found word for word in the sheet, and the plain room command prints the same
  // text followed by a newline.
  EXPECT_NE(std::string::npos, Read("content/balance/Game_Base.json").find(text));
  ASSERT_EQ(0, Run({"room", P("content/maps/rooms/MapData_NormalStage_Base.json").string()}));
  EXPECT_EQ(text + "\n", out.str());
}

TEST_F(MapsToolTest, CheckHoldsTheTileSetToTheMapObjectRows) {
  const std::vector<std::string> check = {"check", "--maps", P("content/maps").string(), "--sheets",
                                          P("content/balance").string()};
  ASSERT_EQ(0, Run(check)) << err.str();
  EXPECT_NE(std::string::npos, out.str().find("tile set good"));
  Write("content/balance/Map_Object.json",
        R"({"Map_Object_0": {"Index": 0, "PrefabName": "Tile_HeroOut", "ObjectType": 3}})");
  // Tile_HeroOut has Type 2 in its template but now ObjectType 3 in its row, and the row for
  // Tile_DB is gone.
  EXPECT_EQ(1, Run(check));
  // A spawner without its slot fails the tile check.
  Write("content/balance/Map_Object.json", kMapObjects);
  Write("content/maps/rooms/Room_B.json", R"({"background": "B", "cells": [{"x": 1, "y": 1, "tile": 1}]})");
  EXPECT_EQ(1, Run(check));
  // An unknown command returns 2, apart from the 1 of a check that found something wrong.
  EXPECT_EQ(2, Run({"bogus"}));
}

TEST_F(MapsToolTest, CheckNamesTheTileOfANumberThatIsNot) {
  const std::vector<std::string> check = {"check", "--maps", P("content/maps").string(), "--sheets",
                                          P("content/balance").string()};
  // Blanks around numbers are accepted, as " 12.5" and "1, 2.5, 3" show. In the MobSpawn_Floor
  // case the room gives the parameter twice, as 40013 with "1" and by name with "1.5", and the
  // named value must be reported.
  struct Case {
    const char* key;
    const char* value;
    const char* message;  // empty: the value passes
  } cases[] = {
      {"Map_Object_SpearField_0_Damage", "abc",
       "Room_B (4, 7): parameter Map_Object_SpearField_0_Damage (100000004) is \"abc\", not a decimal"},
      {"Map_Object_SpearField_0_Damage", " 12.5", ""},
      {"MobSpawn_Floor", "1.5", "parameter MobSpawn_Floor (40013) is \"1.5\", not an integer"},
      {"RoomObject_ColliderSize", "1,2", "not three decimals"},
      {"RoomObject_ColliderSize", "1, 2.5, 3", ""},
      {"UniqueMonsterIndex", "abc", ""},  // a text parameter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    Json room = {{"background", "B"},
                 {"cells",
                  {{{"x", 4},
                    {"y", 7},
                    {"tile", 1},
                    {"parameters", {{"40010", "0"}, {"40013", "1"}, {c.key, c.value}}}}}}};
    Write("content/maps/rooms/Room_B.json", room.dump());
    const bool bad = *c.message != '\0';
    EXPECT_EQ(bad ? 1 : 0, Run(check)) << err.str();
    if (bad) {
      EXPECT_NE(std::string::npos, err.str().find(c.message)) << err.str();
    }
  }
}

// Each case changes one thing in a fresh RoomA and compares it with the built record. The message
// gives the first file's value on the left and the second's on the right, with "absent" for a
// missing parameter.
TEST_F(MapsToolTest, CompareNamesTheFirstDifference) {
  ASSERT_EQ(0, Build()) << err.str();
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* message;
  } cases[] = {
      {"a tile",
       [](Json& room) {
         // A character of a JSON string cannot be reached through the Json value, so the row is
         // copied out, changed and put back. Row 38, column 3 is cell (3, 0), which turns from
         // tile 1 into tile 0.
         std::string bottom = room["grid"][38];
         bottom[3] = 'O';
         room["grid"][38] = bottom;
       },
       "differ: cell (3, 0): tile 1 - 0"},
      {"a parameter", [](Json& room) { room["legend"]["S"]["parameters"]["40013"] = "2"; },
       "differ: cell (3, 0): parameter MobSpawn_Floor \"1\" - \"2\""},
      {"a parameter more", [](Json& room) { room["cells"][0]["parameters"]["UniqueMonsterIndex"] = "4"; },
       "differ: cell (29, 10): parameter UniqueMonsterIndex absent - \"4\""},
      {"the background", [](Json& room) { room["background"] = "Ingame_Land_03"; },
       "differ: background Ingame_Land_02 - Ingame_Land_03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json changed = RoomA();
    c.change(changed);
    Write("other/rooms/Room_A2.json", changed.dump());
    // The changed room lies under other, with no tile set beside it, so --maps tells the tool
    // which content to use.
    EXPECT_EQ(1, Run({"compare", P("out/rooms/Room_A.byte").string(), P("other/rooms/Room_A2.json").string(),
                      "--maps", P("content/maps").string()}));
    EXPECT_NE(std::string::npos, err.str().find(c.message)) << err.str();
  }
}

TEST_F(MapsToolTest, RoomAndCompareTakeTheTileSetAndTemplatesNamed) {
  // The content moves away from beside the rooms: without the options nothing loads.
  fs::rename(P("content/tiles"), P("elsewhere-tiles"));
  fs::rename(P("content/templates"), P("elsewhere-templates"));
  Json base = RoomA();
  Write("content/maps/rooms/MapData_NormalStage_Base.json", base.dump());
  const std::string room = P("content/maps/rooms/MapData_NormalStage_Base.json").string();
  const std::vector<std::string> content = {"--tiles", P("elsewhere-tiles/halvane.json").string(),
                                            "--templates", P("elsewhere-templates").string()};
  // With the tile set and templates renamed, the room cannot be turned into a record, hence exit
  // code 1.
  EXPECT_EQ(1, Run({"room", room}));
  std::vector<std::string> args = {"room", room};
  args.insert(args.end(), content.begin(), content.end());
  ASSERT_EQ(0, Run(args)) << err.str();
  EXPECT_FALSE(out.str().empty());
  // Both files hold the same RoomA content under different names. The first compare therefore
  // fails for want of the tile set, not over a difference, and the second succeeds once the
  // options name it.
  args = {"compare", room, P("content/maps/rooms/Room_A.json").string()};
  EXPECT_EQ(1, Run(args));
  args.insert(args.end(), content.begin(), content.end());
  EXPECT_EQ(0, Run(args)) << err.str();
}

// Runs without a build before it: the lists come from the authored rooms. These files hold Base64
// text, so they are decoded once more than the room records that build writes.
TEST_F(MapsToolTest, MonsterListsAreExportedPerRoom) {
  ASSERT_EQ(0, Run({"monsters", "--maps", P("content/maps").string(), "--sheets",
                    P("content/balance").string(), "--out", P("monsters").string()}))
      << err.str();
  auto bytes = base::Base64Decode(Read("monsters/Room_A.byte"));
  ASSERT_TRUE(bytes);
  auto list = serialization::Decode<MSP_TileMonsterDataSet>(*bytes);
  ASSERT_TRUE(list);
  // One entry for each tile 1 of RoomA, at (3, 0) and (29, 10).
  EXPECT_EQ(2, list->Count());
}

}  // namespace
}  // namespace halvane
