// The map tool's half of the room serializer: rooms and floors from tile maps, minimap marks,
// the monster export and the checks against the balance rows.
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRecords.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "support/MapStandIns.h"
#include "support/TestSupport.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using Params = TileProperty_Component::ParamDict;

// These are the ids painted into the tile maps and, for the rows in the tables, the map object
// index. Id 0 is a real tile; an empty cell is the word 0xFFFFFFFF.
enum Tile : uint16_t {
  kSpawn = 0,
  kDB = 1,
  kExit = 2,
  kHeroOut = 3,
  kWave = 4,
  // Its template exists but adds no TileProperty_Component, so the object is placed and then has
  // no kind to write.
  kBare = 5,
  // Its template is never registered, so a cell can hold this id without an object standing on it.
  kLost = 6,
  kLevel = 7,
  // A tile without a template: no object belongs to it, so a missing one is no error.
  kFloor = 29
};

// Template path and tile kind, the kind as text that the constructor turns into a number. The
// position here is not the tile id: the level tile is entry 5 but id 7.
constexpr const char* kTemplates[][2] = {
    {"MapToolTest/Tile_Spawn", "4"},   {"MapToolTest/Tile_DB", "12"},      {"MapToolTest/Tile_Exit", "3"},
    {"MapToolTest/Tile_HeroOut", "2"}, {"MapToolTest/Tile_Wave", "41000"}, {"MapToolTest/Tile_Level", "13"}};

// Sets up a small tile set, the balance rows that go with it and a serializer using both. The
// tests paint rooms with Room and Paint and then read back the records or the log lines.
class MapToolTest : public ::testing::Test {
 protected:
  MapToolTest() {
    for (const auto& [path, kind] : kTemplates) {
      const int32_t type = std::stoi(kind);
      // The kind is captured by value because the template function runs later, when tiles are
      // painted, after the loop variable is gone.
      engine::TemplateRegistry::Global().Register(path, [type](engine::GameObject& root) {
        root.AddComponent<TileProperty_Component>()->Type = static_cast<Kind>(type);
      });
    }
    engine::TemplateRegistry::Global().Register("MapToolTest/Tile_Bare", [](engine::GameObject&) {});
    auto set = std::make_shared<engine::TileSet>();
    set->Name = "MapToolTiles";
    set->SetTile(kSpawn, kTemplates[0][0]);
    set->SetTile(kDB, kTemplates[1][0]);
    set->SetTile(kExit, kTemplates[2][0]);
    set->SetTile(kHeroOut, kTemplates[3][0]);
    set->SetTile(kWave, kTemplates[4][0]);
    set->SetTile(kLevel, kTemplates[5][0]);
    set->SetTile(kBare, "MapToolTest/Tile_Bare");
    set->SetTile(kLost, "MapToolTest/Unregistered");
    set->SetTile(kFloor);
    // The set is filled through the local pointer and kept as a pointer to const, so tests cannot
    // change the tiles by accident.
    tileset = set;

    auto tables = std::make_shared<MapToolTables>();
    auto row = std::make_shared<MSP_MapTool_Mob>();
    // Comes back as the text "3" in floorBG when a floor of this chapter and stage is converted.
    row->StageTheme = 3;
    *ColumnPtr<base::Text>(*row, "Floor_2_BossMob_ID") = base::Text("Monster_MiddleBoss_1");
    *ColumnPtr<base::Text>(*row, "Floor_1_BossMob_ID") = base::Text("Monster_Boss_1");
    *ColumnPtr<int32_t>(*row, "Floor_2_BossMob_LvMin") = 10;
    *ColumnPtr<int32_t>(*row, "Floor_2_BossMob_LvMax") = 15;
    *ColumnPtr<base::Text>(*row, "Floor_2_Mob3_ID") = base::Text("Monster_3");
    *ColumnPtr<int32_t>(*row, "Floor_2_Mob3_LvMin") = 4;
    *ColumnPtr<int32_t>(*row, "Floor_2_Mob3_LvMax") = 7;
    // The key is built from the floor's name: MapData_Chapter1_Stage2_Floor_1 leads to
    // Chapter1_Stage2_MapTool_Mob. The Floor_1 or Floor_2 part then picks the columns inside the
    // row.
    tables->mapToolMob.emplace("Chapter1_Stage2_MapTool_Mob", row);
    // The one monster key that counts as known here, which is why Monster_9 is refused.
    tables->monsterKeys.insert("Monster_1");
    // Rows for the first three tiles, with the same index, prefab name and kind as in the tile
    // set. ValidateTileset therefore passes until a test adds a row that differs.
    for (const auto& [index, name, type] :
         {std::tuple{0, "Tile_Spawn", 4}, std::tuple{1, "Tile_DB", 12}, std::tuple{2, "Tile_Exit", 3}}) {
      auto object = std::make_shared<MSP_Map_Object>();
      object->Key = base::Text("Map_Object_" + std::to_string(index));
      object->Index = index;
      object->PrefabName = base::Text(name);
      object->ObjectType = type;
      tables->mapObjects.push_back(object);
    }
    // The member of the same name is hidden by the local, hence the this. From here on the tables
    // are const as well.
    this->tables = tables;
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = tileset;
    serializer->mspManager = tables;
  }
  ~MapToolTest() override {
    for (const auto& entry : kTemplates) engine::TemplateRegistry::Global().Unregister(entry[0]);
    engine::TemplateRegistry::Global().Unregister("MapToolTest/Tile_Bare");
  }

  // With a floor object as parent the room belongs to that floor, without one it stands alone.
  // Without a background the property's BG stays null, and maxX lets a room be painted wider than
  // the tool's grid.
  engine::Tilemap* Room(const std::string& name, engine::GameObject* parent = nullptr, bool background = true,
                        int32_t maxX = 29) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    auto* property = object->AddComponent<TileMapProperty_Component>();
    property->direction = ZF_TileMapProperty_Direction::Up;
    property->theme = 2;
    if (background) {
      auto* bg = engine::GameObject::Create("Map_BG", object)->AddComponent<engine::SpriteRenderer>();
      bg->sprite = "InGameStage/Map/Ingame_Land_03";
      property->BG = bg;
    }
    auto* tilemap = object->AddComponent<engine::Tilemap>();
    tilemap->tileset = tileset;
    tilemap->SetBounds(0, 0, maxX, 38);
    return tilemap;
  }
  // Parameters can be set only because the tile's object exists as soon as the cell is written.
  // For a tile without an object or component they are dropped and null comes back.
  TileProperty_Component* Paint(engine::Tilemap* tilemap, int32_t x, int32_t y, uint16_t id,
                                Params params = {}) {
    EXPECT_TRUE(tilemap->SetTileWord(x, y, id));
    engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
    auto* tile = object ? object->GetComponent<TileProperty_Component>() : nullptr;
    if (tile) tile->SetDictionary(params);
    return tile;
  }
  // Counts log lines, not occurrences: a line holding the fragment twice adds one.
  size_t Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
  }

  engine::TestHost host;
  engine::LogCapture log;
  AppSwitch::Scoped logging{true};
  std::shared_ptr<const engine::TileSet> tileset;
  std::shared_ptr<const MapToolTables> tables;
  TileMapSerializer* serializer = nullptr;
};

TEST_F(MapToolTest, ARoomIsWrittenFromItsTileMap) {
  engine::Tilemap* tilemap = Room("Room_A");
  // A wave manager painted before every other tile is still written after them.
  Paint(tilemap, 0, 0, kWave);
  Paint(tilemap, 1, 0, kFloor);
  Paint(tilemap, 5, 6, kSpawn, {{Key::MobSpawn_ID, "Monster_1"}, {Key::MobSpawn_LV, "3"}});
  // Two such cells, so the count of warnings below shows that each cell gets its own.
  Paint(tilemap, 7, 7, kLost);
  Paint(tilemap, 8, 7, kLost);
  RecordPtr<MSP_TileDataSet> room = serializer->ConvertMapToData(tilemap);
  ASSERT_TRUE(room);
  EXPECT_EQ(0, room->MinGridX);
  EXPECT_EQ(29, room->MaxGridX);
  EXPECT_EQ(38, room->MaxGridY);
  EXPECT_EQ("Ingame_Land_03", room->BG.str());
  // The direction Up is written as its number, 8.
  EXPECT_EQ(8, room->Direction);
  EXPECT_EQ(2, room->Theme);
  EXPECT_EQ(0, room->MiniMapViewType);  // no floor object above it
  // The cells whose tile places an object that is not there are dropped, one warning each;
  // the plain floor is written bare.
  EXPECT_EQ(2u, Count("맵 데이터가 있으나 게임오브젝트가 없어서 데이터를 삭제함!"));
  EXPECT_TRUE(log.Contains("tilemap: Room_A, tileId: 6, position: 7, 7"));
  // Five cells were painted and the two lost ones dropped, which leaves the floor, the spawn tile
  // and the wave manager in that order.
  ASSERT_EQ(3, TileRecords::Count(*room));
  EXPECT_EQ(1, TileRecords::Item(*room, 0)->X);
  EXPECT_EQ(nullptr, TileRecords::Item(*room, 0)->Property);
  EXPECT_EQ("Monster_1", TileRecords::GetParameters(*TileRecords::Item(*room, 1)->Property, 40000).value());
  EXPECT_EQ(0, TileRecords::Item(*room, 2)->X);
  // The map lists record positions by kind. The wave manager was painted first but sits at
  // position 2, behind the floor at 0 and the spawn tile at 1.
  EXPECT_EQ(std::vector<int32_t>{2}, *room->TileTypeMap->at(41000));
  EXPECT_EQ(std::vector<int32_t>{1}, *room->TileTypeMap->at(4));
}

TEST_F(MapToolTest, RoomsThatCannotBeWrittenGiveNoFile) {
  testsupport::TempDir dir;
  // One reason per room, each with the exact log line expected. The room's name is part of that
  // line, so a line from another case cannot match.
  struct Case {
    const char* name;
    uint16_t id;
    Params params;
    const char* line;
  } cases[] = {
      {"NoComponent",
       kBare,
       {},
       "TileProperty 컴포넌트가 없음! / tilemap: NoComponent, tileId: 5, position: 4, 4"},
      {"UnknownMonster",
       kSpawn,
       {{Key::MobSpawn_ID, "Monster_9"}},
       "잘못된 타일! / MobSpawn_ID 값이 정상적이지 않음! / tilemap: UnknownMonster, position: 4, 4"},
      {"NoMonster", kSpawn, {}, "잘못된 타일! / MobSpawn_ID 키가 없음! / tilemap: NoMonster, position: 4, 4"},
      {"NoSlot", kDB, {}, "MobSpawn_SpawnDB_KEY_LV 키가 없음! / tilemap: NoSlot, position: 4, 4"},
      {"NoLevelSlot",
       kLevel,
       {},
       "잘못된 타일! / MobSpawn_SpawnDB_LV 키가 없음! / tilemap: NoLevelSlot, position: 4, 4"},
  };
  for (const Case& c : cases) {
    log.Clear();
    engine::Tilemap* tilemap = Room(c.name);
    Paint(tilemap, 4, 4, c.id, c.params);
    // The text form reports failure as an empty string, the file form as false. The file must not
    // exist afterwards, not even empty.
    EXPECT_EQ("", serializer->Serialize(tilemap)) << c.name;
    const fs::path path = dir.path() / (std::string(c.name) + ".byte");
    EXPECT_FALSE(serializer->Serialize(path.string(), tilemap)) << c.name;
    EXPECT_FALSE(fs::exists(path)) << c.name;
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
  }
  // Without a background: an error, except for the brush, which is skipped silently.
  log.Clear();
  EXPECT_EQ(nullptr, serializer->ConvertMapToData(Room("Brush", nullptr, false)));
  // Silent means no line of any kind, so the log has to be looked at before the next room adds its
  // error.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(nullptr, serializer->ConvertMapToData(Room("Plain", nullptr, false)));
  EXPECT_TRUE(log.Contains("Map BG not found: Plain"));
}

TEST_F(MapToolTest, BaseRoomsAreWrittenAsBase64Text) {
  testsupport::TempDir dir;
  // The ending _Base in the room's name is what selects Base64 text; Room_B below has no such
  // ending.
  engine::Tilemap* tilemap = Room("MapData_NormalStage_Base");
  Paint(tilemap, 3, 3, kFloor);
  const std::string text = serializer->Serialize(tilemap);
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(log.Contains("Save Complete: "));
  EXPECT_TRUE(log.Contains("MapData_NormalStage_Base.txt"));
  const fs::path path = dir.path() / "MapData_NormalStage_Base.byte";
  ASSERT_TRUE(serializer->Serialize(path.string(), tilemap));
  // The file holds the same text as the returned string although its name ends in .byte, so the
  // form follows the room's name and not the file's extension.
  EXPECT_EQ(text, platform::AtomicFile::Read(path).value());
  auto bytes = base::Base64Decode(text);
  ASSERT_TRUE(bytes);
  // Decoding the text and then the record shows that Base64 is the only layer around the usual
  // bytes.
  auto room = serialization::Decode<MSP_TileDataSet>(*bytes);
  ASSERT_TRUE(room);
  EXPECT_EQ(1, TileRecords::Count(*room));
  // Any other room is written as its bytes.
  engine::Tilemap* other = Room("Room_B");
  const fs::path otherPath = dir.path() / "Room_B.byte";
  ASSERT_TRUE(serializer->Serialize(otherPath.string(), other));
  const std::string raw = platform::AtomicFile::Read(otherPath).value();
  // Read without the Base64 step, which would not work if this room had been written as text too.
  EXPECT_TRUE(serialization::Decode<MSP_TileDataSet>(
      std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size())));
}

TEST_F(MapToolTest, MinimapMarksComeFromTheRoomsTiles) {
  // The mark depends on the floor as well as the tile: slot 6 gives 4 on floor 2 but 2 on floors 1
  // and 4, while slot 8 gives 16 on floor 1. An exit with load type 5 gives 8 and with type 1
  // nothing.
  struct Case {
    const char* floor;
    int32_t x;
    uint16_t id;
    Params params;
    int32_t flags;
  } cases[] = {
      {"MapData_Chapter1_Stage2_Floor_2", 3, kDB, {{Key::MobSpawn_SpawnDB_KEY_LV, "6"}}, 4},
      {"MapData_Chapter1_Stage2_Floor_4", 3, kDB, {{Key::MobSpawn_SpawnDB_KEY_LV, "6"}}, 2},
      {"MapData_Chapter1_Stage2_Floor_1", 29, kDB, {{Key::MobSpawn_SpawnDB_KEY_LV, "6"}}, 2},
      {"MapData_Chapter1_Stage2_Floor_1", 29, kDB, {{Key::MobSpawn_SpawnDB_KEY_LV, "8"}}, 16},
      {"MapData_Chapter1_Stage2_Floor_1", 2, kExit, {{Key::Stage_Load_Type, "5"}}, 8},
      {"MapData_Chapter1_Stage2_Floor_1", 2, kExit, {{Key::Stage_Load_Type, "1"}}, 0},
      {"MapData_Chapter1_Stage2_Floor_1", 29, kHeroOut, {}, 8},
  };
  for (const Case& c : cases) {
    log.Clear();
    // The room has to hang under a floor object, because the floor number is read from that
    // object's name.
    engine::GameObject* floor = engine::GameObject::Create(c.floor);
    engine::Tilemap* tilemap = Room("Room_M", floor);
    // Row 38 is the last one inside the bounds set by Room, and the columns 2, 3 and 29 are inside
    // them too.
    Paint(tilemap, c.x, 38, c.id, c.params);
    RecordPtr<MSP_TileDataSet> room = serializer->ConvertMapToData(tilemap);
    ASSERT_TRUE(room) << c.floor;
    EXPECT_EQ(c.flags, room->MiniMapViewType) << c.floor << " x " << c.x << " tile " << c.id;
  }
  // The log is cleared at the start of each pass, so this line comes from the last case, which is
  // on Floor_1.
  EXPECT_TRUE(
      log.Contains("#맵툴 # ConvertMaptoData() / Chapter1_Stage2_MapTool_Mob / Floor_1 / Room : Room_M"));
  // A floor object whose name ends in no number gives no record, and says so.
  log.Clear();
  // The name has the usual form up to its last character, so only the missing number can be the
  // cause.
  engine::Tilemap* stray = Room("Room_S", engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_x"));
  EXPECT_EQ(nullptr, serializer->ConvertMapToData(stray));
  EXPECT_TRUE(log.Contains("does not end in a floor number"));
}

TEST_F(MapToolTest, FloorsPlaceTheirRoomsByLocalPosition) {
  struct Place {
    float x, z;
    int32_t slot, line;
  } places[] = {{-21, 0, 0, 0},     {0, 0, 1, 0},      {21, 0, 2, 0},
                {-10.5f, 27, 0, 1}, {10.5f, 27, 2, 1}, {0, 54, 1, 2}};
  for (const Place& p : places) {
    EXPECT_EQ(p.slot, TileMapSerializer::SlotOf(p.x)) << p.x;
    EXPECT_EQ(p.line, TileMapSerializer::LineOf(p.z)) << p.z;
  }
  engine::GameObject* floorObject = engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_1");
  int i = 0;
  for (const Place& p : places) {
    // Only the middle room of the first line gets the extra column, 0 to 30. The comparison with 0
    // is exact because the positions are literals.
    engine::Tilemap* tilemap =
        Room("Room_" + std::to_string(i++), floorObject, true, p.x == 0 && p.z == 0 ? 30 : 29);
    // The layout is read from the position relative to the floor object, so where the floor itself
    // stands makes no difference.
    tilemap->transform()->SetLocalPosition({p.x, 0, p.z});
  }
  std::optional<MSP_PackageData_FloorMapData> floor = serializer->ConvertFloor(floorObject);
  ASSERT_TRUE(floor);
  EXPECT_EQ("3", floor->floorBG.str());
  // The room in the left slot of the first line.
  EXPECT_EQ("Room_0", floor->firstRoomKey.str());
  ASSERT_EQ(3, floor->minimapRoom->rows);
  ASSERT_EQ(3, floor->minimapRoom->cols);
  // At takes the slot first and the line second: Room_4 was placed at x 10.5 and z 27, so it is
  // found at (2, 1).
  EXPECT_EQ("Room_1", floor->minimapRoom->At(1, 0).str());
  EXPECT_EQ("Room_4", floor->minimapRoom->At(2, 1).str());
  EXPECT_EQ("Room_5", floor->minimapRoom->At(1, 2).str());
  EXPECT_TRUE(floor->minimapRoom->At(0, 2).empty());
  // A room painted over 0..30 is written over the tool's grid.
  EXPECT_EQ(29, floor->data->at("Room_1")->MaxGridX);

  // Outside the layout, a missing row, a name that is no floor key: no record.
  log.Clear();
  engine::GameObject* wide = engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_2");
  // The rightmost slot of the layout is at 21, so 45 belongs to none.
  Room("Far", wide)->transform()->SetLocalPosition({45, 0, 0});
  EXPECT_FALSE(serializer->ConvertFloor(wide));
  EXPECT_TRUE(log.Contains("lies outside the layout"));
  // A well-formed floor key, but the tables hold no row for chapter 9, stage 9.
  engine::GameObject* unknown = engine::GameObject::Create("MapData_Chapter9_Stage9_Floor_1");
  Room("R", unknown);
  EXPECT_FALSE(serializer->ConvertFloor(unknown));
  EXPECT_TRUE(log.Contains("map-tool row Chapter9_Stage9_MapTool_Mob not found"));
  // Starts with a valid key and goes on as a path. Floor files are named after the floor object,
  // so the entire name has to be a key, not just its beginning.
  engine::GameObject* odd = engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_1/../x");
  Room("R", odd);
  EXPECT_FALSE(serializer->ConvertFloor(odd));
  EXPECT_TRUE(log.Contains("not a floor key"));
}

TEST_F(MapToolTest, SerializeFloorWritesEveryFloorOrNone) {
  testsupport::TempDir dir;
  // Puts the serializer's data folder inside the temporary directory for this test, so the floor
  // files land there.
  platform::ScopedDataRoot root(dir.path());
  engine::GameObject* rootObject = engine::GameObject::Create("Root");
  serializer->Root = rootObject;
  Room("Room_A", engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_1", rootObject));
  engine::GameObject* bad = engine::GameObject::Create("MapData_Chapter1_Stage2_Floor_2", rootObject);
  // The bare tile has no component, so this room and with it the second floor cannot be converted.
  Paint(Room("Room_B", bad), 1, 1, kBare);
  const fs::path folder = dir.path() / TileMapSerializer::FloorFolder;
  EXPECT_FALSE(serializer->SerializeFloor());
  // Floor 1 would convert without trouble. Its file must still be absent, so a failure in a later
  // floor has to be found before the first file is written.
  EXPECT_FALSE(fs::exists(folder / "MapData_Chapter1_Stage2_Floor_1.byte"));
  // Destroyed at once and not at the end of a frame, because no frame runs before the next call
  // looks through the root's children.
  engine::Engine::Get().DestroyImmediate(bad);
  ASSERT_TRUE(serializer->SerializeFloor());
  EXPECT_TRUE(log.Contains("#맵툴 # Complete"));
  const std::string bytes =
      platform::AtomicFile::Read(folder / "MapData_Chapter1_Stage2_Floor_1.byte").value();
  // A one-line floor's layout grid travels as [3, 1, [left, middle, right]].
  msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
  // The layout grid is the fourth field of the floor record. It is read in raw form here to pin
  // down the written format, not just what the decoder accepts.
  const msgpack::object& grid = handle.get().via.array.ptr[3];
  ASSERT_EQ(msgpack::type::ARRAY, grid.type);
  ASSERT_EQ(3u, grid.via.array.size);
  EXPECT_EQ(3, grid.via.array.ptr[0].as<int>());
  EXPECT_EQ(1, grid.via.array.ptr[1].as<int>());
  ASSERT_EQ(3u, grid.via.array.ptr[2].via.array.size);
  // Room_A stands at x 0, the middle slot, so it is entry 1; the empty left slot travels as nil
  // and not as empty text.
  EXPECT_EQ("Room_A", grid.via.array.ptr[2].via.array.ptr[1].as<std::string>());
  EXPECT_TRUE(grid.via.array.ptr[2].via.array.ptr[0].is_nil());

  // Reads back the file written above, so it can be checked only after SerializeFloor has
  // succeeded.
  const std::string summary = serializer->ReadSeirlaizeFloorData();
  EXPECT_EQ(
      "[MapData_Chapter1_Stage2_Floor_1]\nBG : 3 = None\nfirstRoomKey : Room_A\n[MiniMap]\n\t\t\tRoom_A : "
      "None\t\t\t\t\n"
      "\n\n\n\n",
      summary);
}

TEST_F(MapToolTest, MonsterListsTakeKeysAndLevelsFromTilesAndRows) {
  // The room is named after its map-tool row: without a second argument the tile map's name is the
  // key of the row to look up.
  engine::Tilemap* tilemap = Room("Chapter1_Stage2_MapTool_Mob");
  Paint(tilemap, 1, 1, kSpawn, {{Key::MobSpawn_ID, "Monster_1"}, {Key::MobSpawn_LV, "5"}});
  // Slot 6 on floor 2 points to the Floor_2_BossMob columns, which give both the monster's key and
  // its level range.
  Paint(tilemap, 2, 1, kDB, {{Key::MobSpawn_SpawnDB_KEY_LV, "6"}, {Key::MobSpawn_Floor, "2"}});
  Paint(tilemap, 3, 1, kLevel, {{Key::MobSpawn_SpawnDB_LV, "13"}});
  RecordPtr<MSP_TileMonsterDataSet> list = serializer->ConvertMapToMonsterData(tilemap);
  ASSERT_TRUE(list);
  ASSERT_EQ(3, list->Count());
  EXPECT_EQ("Monster_1", (*list)[0]->ID.str());
  EXPECT_EQ(5, (*list)[0]->Level);
  EXPECT_EQ("Monster_MiddleBoss_1", (*list)[1]->ID.str());
  EXPECT_EQ(12, (*list)[1]->Level);  // 10 + (15 - 10) / 2
  EXPECT_EQ("Monster_3", (*list)[2]->ID.str());
  // Level slot 13 takes the Floor_2_Mob3 range of 4 to 7: 4 + (7 - 4) / 2 is 5, with the half
  // dropped by integer division.
  EXPECT_EQ(5, (*list)[2]->Level);
  // A missing level, a slot past the table and an unknown row invalidate the list.
  Paint(tilemap, 4, 1, kSpawn, {{Key::MobSpawn_ID, "Monster_1"}});
  EXPECT_EQ(nullptr, serializer->ConvertMapToMonsterData(tilemap));
  EXPECT_TRUE(log.Contains(
      "MobSpawn_LV 파라미터가 없음! / tilemap: Chapter1_Stage2_MapTool_Mob, tileId: 0, position: 4, 1"));
  // This word empties the cell, so the next refusal can come only from the tile painted after it.
  tilemap->SetTileWord(4, 1, 0xFFFFFFFFu);
  Paint(tilemap, 5, 1, kLevel, {{Key::MobSpawn_SpawnDB_LV, "37"}});
  EXPECT_EQ(nullptr, serializer->ConvertMapToMonsterData(tilemap));
  EXPECT_TRUE(log.Contains("level slot 37"));
  tilemap->SetTileWord(5, 1, 0xFFFFFFFFu);
  // With both extra cells emptied the list is built again, which shows that the refusals came from
  // those cells.
  EXPECT_TRUE(serializer->ConvertMapToMonsterData(tilemap));
  // A key given here is used instead of the tile map's name. The tiles are fine now, so the
  // missing row alone makes it fail.
  EXPECT_EQ(nullptr, serializer->ConvertMapToMonsterData(tilemap, "Chapter7_Stage1_MapTool_Mob"));
}

TEST_F(MapToolTest, TheTileSetIsCheckedAgainstTheMapObjectRows) {
  EXPECT_TRUE(serializer->ValidateTileset());
  EXPECT_TRUE(log.Contains("TileMapSerializer / ValidateTileset() / Good!"));
  // A copy, because the fixture's tables are const. The rows added below go into the copy.
  auto changed = std::make_shared<MapToolTables>(*tables);
  auto row = [&](int32_t index, const char* name, int32_t type) {
    auto object = std::make_shared<MSP_Map_Object>();
    object->Index = index;
    object->PrefabName = base::Text(name);
    object->ObjectType = type;
    changed->mapObjects.push_back(object);
  };
  row(3, "Tile_Out", 2);      // another name
  row(4, "Tile_Wave", 4);     // another kind
  row(5, "Tile_Bare", 5);     // no component
  row(6, "Unregistered", 4);  // no template
  serializer->mspManager = changed;
  log.Clear();
  // The check does not stop at the first bad row: the four differences are gathered in one
  // message, in row order.
  EXPECT_FALSE(serializer->ValidateTileset());
  EXPECT_TRUE(log.Contains(
      "TileMapSerializer / ValidateTileset() / Invalid tiles:\n3 invalid prefab name : Tile_Out / "
      "Tile_HeroOut\n4 invalid type : 4 / 41000\n5 has no TileProperty_Component.\n6 is null."));
  // The serializer already holds this table object, so the row counts without setting mspManager
  // again. Index 40 lies beyond 29, the highest tile in the set.
  row(40, "Tile_None", 4);  // past the tile set: the check stops
  log.Clear();
  EXPECT_FALSE(serializer->ValidateTileset());
  EXPECT_TRUE(log.Contains("names tile 40"));
  serializer->mspManager = nullptr;
  EXPECT_FALSE(serializer->ValidateTileset());
}

TEST_F(MapToolTest, ARoomFileIsBuiltBackIntoTheSceneAndCompared) {
  testsupport::TempDir dir;
  platform::ScopedDataRoot root(dir.path());
  // The template a room is built back into. It needs a property whose BG is set and a tile map,
  // because the loaded background, direction and cells are put there.
  engine::TemplateRegistry::Global().Register("MapToolTest/Sample", [](engine::GameObject& object) {
    engine::GameObject* bg = engine::GameObject::Create("Map_BG", &object);
    bg->AddComponent<engine::SpriteRenderer>();
    object.AddComponent<TileMapProperty_Component>()->BG = bg->GetComponent<engine::SpriteRenderer>();
    object.AddComponent<engine::Tilemap>();
  });
  engine::Tilemap* source = Room("Room_C");
  Paint(source, 2, 3, kExit, {{Key::Stage_Load_Type, "5"}});
  Paint(source, 4, 4, kFloor);
  // Run after the data root is redirected and before rootPath is used in the next line.
  serializer->Initialize_Force();
  ASSERT_TRUE(serializer->Serialize(serializer->rootPath + "Room_C.byte", source));

  serializer->Sample_TileMap = "MapToolTest/Sample";
  // The name comes without the .byte ending under which the room was written.
  serializer->deserialize_filename = "Room_C";
  auto [tilemap, room] = serializer->DeserializeAndCreate();
  ASSERT_TRUE(tilemap);
  ASSERT_TRUE(room);
  // The new object takes the room's name, not the template's.
  EXPECT_EQ("Room_C", tilemap->gameObject()->name());
  auto* property = tilemap->GetComponent<TileMapProperty_Component>();
  EXPECT_EQ("InGameStage/Map/Ingame_Land_03", property->BG->sprite);
  EXPECT_EQ(-1, property->BG->sortingOrder);
  EXPECT_EQ(ZF_TileMapProperty_Direction::Up, property->direction);
  // The sample template brings no tile set. The comparison looks at placed objects as well as ids,
  // and those come from the tile set.
  tilemap->tileset = tileset;

  serializer->tilemap_testPrefab = source;
  serializer->tilemap_testCompare = tilemap;
  log.Clear();
  EXPECT_TRUE(serializer->ValidateTileMapPrefab());
  EXPECT_TRUE(log.Contains("TileMapSerializer / ValidateTileMapPrefab() / Good! / Room_C"));
  // Changes one cell from floor to spawn. That is two differences at once, the id 29 against 0 and
  // no object against Tile_Spawn, and both have to be reported.
  Paint(tilemap, 4, 4, kSpawn);
  log.Clear();
  EXPECT_FALSE(serializer->ValidateTileMapPrefab());
  EXPECT_TRUE(log.Contains("Tile Data Error! / (4, 4) : 29 - 0"));
  EXPECT_TRUE(log.Contains("Tile Object Error! / (4, 4) : null - Tile_Spawn"));

  // A missing file builds nothing and leaves no object behind.
  serializer->deserialize_filename = "Room_None";
  // Counted before the failing call, so a sample object created and then left in the scene would
  // raise the number.
  const size_t roots = engine::GameObject::AllRoots().size();
  log.Clear();
  EXPECT_EQ(nullptr, serializer->DeserializeAndCreate().first);
  EXPECT_TRUE(log.Contains("Wrong input"));
  EXPECT_EQ(roots, engine::GameObject::AllRoots().size());
  engine::TemplateRegistry::Global().Unregister("MapToolTest/Sample");
}

TEST_F(MapToolTest, TheWaveManagerWritesWhatItsLinkBuilds) {
  // Declared before the link that points to it, so the link is taken down first when the test
  // ends.
  testing::RecordingMapMonsters monsters;
  monsters.waveData = R"({"waves":[]})";
  testing::ScopedMapLink<MapMonstersLink> link(MapLinks::monsters, &monsters);
  engine::Tilemap* tilemap = Room("Room_W");
  Paint(tilemap, 0, 0, kWave);
  // The manager is painted without parameters, so the wave text found in its record can come only
  // from the link.
  RecordPtr<MSP_TileDataSet> room = serializer->ConvertMapToData(tilemap);
  ASSERT_TRUE(room);
  // The only tile in the room, so its record is at position 0. The text is stored unchanged under
  // the parameter number 410000000.
  EXPECT_EQ(R"({"waves":[]})",
            TileRecords::GetParameters(*TileRecords::Item(*room, 0)->Property, 410000000).value());
}

}  // namespace
}  // namespace halvane
