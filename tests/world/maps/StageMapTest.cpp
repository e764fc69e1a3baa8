// Applying room records to tile maps, and the room map: placement, colliders, tile queries,
// hero and exit positions and the background.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/AppSwitch.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "platform/DataRoot.h"
#include "support/MapStandIns.h"
#include "support/TestSupport.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/maps/StageObstacle.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using Dir = ZF_TileMapProperty_Direction;
using testing::RecordingMapRoot;
using testing::RecordingMapStage;
using testing::ScopedMapLink;

// These are the tile words the records carry. What a tile means comes from the Kind in its
// property, so a test may paint any of them with another kind.
constexpr uint32_t kHeroIn = 1, kHeroOut = 2, kPortal = 3, kFence = 16, kFloor = 29;

// Parameters is filled in even when none are given, so the property holds an empty map and not a
// missing one. If a key is listed twice, the later value wins.
RecordPtr<MSP_TileProperty> Property(Kind kind, std::vector<std::pair<Key, std::string>> parameters = {}) {
  auto property = std::make_shared<MSP_TileProperty>();
  property->Type = static_cast<int32_t>(kind);
  property->Parameters.emplace();
  for (const auto& [key, value] : parameters)
    property->Parameters->insert_or_assign(static_cast<int32_t>(key), value);
  return property;
}

// A 30 x 39 room of cell 1 with its exits.
RecordPtr<MSP_TileDataSet> Room(Dir direction = Dir::None) {
  // Bounds include both ends, so 0 to 29 and 0 to 38 give 30 x 39 cells. The room is centred when
  // placed, which is why half sizes of 15 and 19.5 turn up in the expected positions below.
  auto room = std::make_shared<MSP_TileDataSet>();
  room->MinGridX = 0, room->MaxGridX = 29, room->MinGridY = 0, room->MaxGridY = 38;
  room->CellSizeX = room->CellSizeY = 1;
  room->Direction = static_cast<int32_t>(direction);
  room->Theme = 3;
  room->BG = "Ingame_Land_02";
  TileRecords::Init(*room);
  return room;
}

// The tile objects the test tile set places: a tile property component on each.
class Templates {
 public:
  // The registry is global, so the destructor takes out the same paths. A path added here must be
  // added there as well.
  Templates() {
    for (const char* path : {"MapTest/HeroIn", "MapTest/HeroOut", "MapTest/Portal", "MapTest/Fence"}) {
      engine::TemplateRegistry::Global().Register(path, [](engine::GameObject& root) {
        // No test record uses Block_1, so an object that still shows it was not given a kind from
        // its record.
        root.AddComponent<TileProperty_Component>()->Type = Kind::Map_Object_Block_1;
      });
    }
    auto set = std::make_shared<engine::TileSet>();
    set->SetTile(kHeroIn, "MapTest/HeroIn");
    set->SetTile(kHeroOut, "MapTest/HeroOut");
    set->SetTile(kPortal, "MapTest/Portal");
    set->SetTile(kFence, "MapTest/Fence");
    // The floor has no template: painting it fills a cell but creates no object.
    set->SetTile(kFloor);
    tileset = set;
    StageMap::RegisterTemplate();
  }
  ~Templates() {
    for (const char* path : {"MapTest/HeroIn", "MapTest/HeroOut", "MapTest/Portal", "MapTest/Fence"})
      engine::TemplateRegistry::Global().Unregister(path);
    engine::TemplateRegistry::Global().Unregister(StageMap::TemplatePath);
  }
  std::shared_ptr<const engine::TileSet> tileset;
};

// Tests either apply a record straight to a bare tile map through the serializer, or build a whole
// room map with Built, which finds its record in the running stage by key.
class StageMapTest : public ::testing::Test {
 protected:
  StageMapTest() {
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = templates.tileset;
    stage.serializer = serializer;
    // The running stage is given the shared set itself, so records a test adds to stageData later
    // can be found by LoadMapStart.
    RunningStageData::Set(stageData);
  }
  ~StageMapTest() override { RunningStageData::Clear(); }

  // The pointers are null until a test sets them: previous for rooms placed next to each other,
  // obstacleParent for the obstacle loader. The fixed point (7, 0, 9) makes the obstacle's random
  // place predictable.
  struct Stage : RecordingMapStage {
    TileMapSerializer* serializer = nullptr;
    engine::GameObject* previous = nullptr;
    engine::Transform* obstacleParent = nullptr;
    engine::GameObject* PreviousMap() const override { return previous; }
    TileMapSerializer* GetTileMapSerializer() const override { return serializer; }
    engine::Transform* ObstacleParent() const override { return obstacleParent; }
    base::Vector3 GetRandomPosition_ExceptAIActor() override { return {7, 0, 9}; }
  };

  // A bare tile map without a room map around it. The property component is what receives the
  // room's direction, theme and record when a record is applied.
  engine::Tilemap* Tilemap() {
    engine::GameObject* object = engine::GameObject::Create("TileMap", engine::GameObject::Create("Room"));
    object->AddComponent<TileMapProperty_Component>();
    return object->AddComponent<engine::Tilemap>();
  }
  StageMap* Spawn() {
    engine::GameObject* object = engine::Instantiate(StageMap::TemplatePath);
    auto* map = object->GetComponent<StageMap>();
    // Init comes before any load. It resets the room's state and sets its scale, so a test that
    // changes the stage's scale has to do so before calling Spawn.
    map->Init();
    return map;
  }
  // A room map built from a record the running stage holds under `key`.
  StageMap* Built(const std::string& key, RecordPtr<MSP_TileDataSet> room, int32_t line = 0, int32_t slot = 0,
                  int32_t count = 1) {
    // The record must be registered before LoadMapStart looks it up by key. Tests that build
    // several rooms give each its own key.
    stageData->AddMapdatas(key, room);
    StageMap* map = Spawn();
    map->LoadMapStart(key, nullptr, line, slot, count, false);
    return map;
  }

  engine::TestHost host;
  engine::LogCapture log;
  AppSwitch::Scoped logging{true};
  Templates templates;
  TileMapSerializer* serializer = nullptr;
  Stage stage;
  RecordingMapRoot root;
  ScopedMapLink<MapStageLink> stageLink{MapLinks::stage, &stage};
  ScopedMapLink<MapRootLink> rootLink{MapLinks::root, &root};
  std::shared_ptr<StageDataSet> stageData = std::make_shared<StageDataSet>();
};

// Allows a thousandth of a unit per axis, since expected positions are sums of halves and
// fractions in floating point.
void ExpectNear(const base::Vector3& expected, const base::Vector3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f);
  EXPECT_NEAR(expected.y, actual.y, 1e-3f);
  EXPECT_NEAR(expected.z, actual.z, 1e-3f);
}

// ---- applying rooms ----

TEST_F(StageMapTest, ApplyingARoomPaintsItsTilesAndDressesEveryObject) {
  auto room = Room(Dir::Right | Dir::Up);
  TileRecords::Add(*room, 4, 6, kPortal,
                   Property(Kind::Map_Object_Stage_Load, {{Key::Stage_Load_MapIndex, "2"}}),
                   TileBytes(std::vector<uint8_t>{7}));
  // A tile with neither property nor bytes is valid for a cell that has no object; the count of 2
  // below includes it.
  TileRecords::Add(*room, 5, 6, kFloor, nullptr, std::nullopt);
  engine::Tilemap* tilemap = Tilemap();
  // Success returns the record that was passed in, and failure returns null, as the later tests
  // check.
  ASSERT_EQ(room, serializer->DeserializeAndApply(room, tilemap));
  EXPECT_EQ(templates.tileset, tilemap->tileset);
  EXPECT_EQ(kPortal, tilemap->GetTileWord(4, 6));
  EXPECT_EQ(kFloor, tilemap->GetTileWord(5, 6));
  EXPECT_EQ(30, tilemap->width());
  EXPECT_EQ(2, tilemap->paintedCells());
  auto* portal = tilemap->GetInstantiatedObject(4, 6)->GetComponent<TileProperty_Component>();
  EXPECT_EQ(Kind::Map_Object_Stage_Load, portal->Type);
  // GetPropertyData returns null for a parameter that is absent, so the pointer is checked before
  // the next line reads through it.
  ASSERT_NE(nullptr, portal->GetPropertyData(Key::Stage_Load_MapIndex));
  EXPECT_EQ("2", *portal->GetPropertyData(Key::Stage_Load_MapIndex));
  EXPECT_EQ(std::vector<uint8_t>{7}, *portal->BytesData);  // the tile's saved state
  const auto* property = tilemap->GetComponent<TileMapProperty_Component>();
  EXPECT_EQ(Dir::Right | Dir::Up, property->direction);
  EXPECT_EQ(3, property->theme);
  // The tile map keeps hold of the applied record, which is how later queries reach the tile list.
  EXPECT_EQ(room, property->tileDataSet);

  // An empty tile list clears the map and keeps the room's bounds and cell size.
  auto empty = Room();
  empty->CellSizeX = 2;
  // Bounds of 0 to 9 make the width 10. The tile map still holds the first room, so this shows the
  // old size being replaced along with the old tiles.
  empty->MaxGridX = 9;
  ASSERT_TRUE(serializer->DeserializeAndApply(empty, tilemap));
  EXPECT_EQ(0, tilemap->paintedCells());
  EXPECT_EQ(nullptr, tilemap->GetInstantiatedObject(4, 6));
  EXPECT_EQ(10, tilemap->width());
  EXPECT_EQ(2, tilemap->cellSize().x);
}

TEST_F(StageMapTest, TheBytesFormsDecodeAndOnlyOneLogsTheLoad) {
  auto room = Room();
  TileRecords::Add(*room, 1, 1, kHeroIn, Property(Kind::Map_Object_Hero_In), std::nullopt);
  const std::vector<uint8_t> bytes = serialization::Encode(*room);
  engine::Tilemap* tilemap = Tilemap();
  ASSERT_TRUE(serializer->DeserializeAndApply(std::span<const uint8_t>(bytes), tilemap));
  EXPECT_TRUE(log.Contains("Load Complete: " + std::to_string(bytes.size()) + " bytes"));
  EXPECT_NE(nullptr, tilemap->GetInstantiatedObject(1, 1));
  // The capture keeps all earlier lines, and the first call has already logged a load. Without
  // clearing it, the check for a silent second call would fail.
  log.Clear();
  // Takes the same encoded bytes as the span form and applies them the same way, but without the
  // log line.
  ASSERT_TRUE(serializer->DeserializeAndApplyFromText(bytes, tilemap));
  EXPECT_FALSE(log.Contains("Load Complete"));
  // Bytes that are not a room apply nothing.
  const std::vector<uint8_t> junk{0x93, 0x01};
  EXPECT_EQ(nullptr, serializer->DeserializeAndApplyFromText(junk, tilemap));
  EXPECT_TRUE(log.Contains("is not a room"));
}

TEST_F(StageMapTest, RoomFilesAreReadByPlainNameFromTheRoomFolder) {
  testsupport::TempDir dir;
  platform::ScopedDataRoot data(dir.path());
  // The room folder is derived from the data root, so this must run after the scoped root above is
  // set.
  serializer->Initialize_Force();
  EXPECT_EQ((dir.path() / TileMapSerializer::RoomFolder).string(), serializer->rootPath);
  auto room = Room();
  TileRecords::Add(*room, 2, 3, kHeroOut, Property(Kind::Map_Object_Hero_Out), std::nullopt);
  const std::vector<uint8_t> bytes = serialization::Encode(*room);
  std::filesystem::create_directories(serializer->rootPath);
  std::ofstream(std::filesystem::path(serializer->rootPath) / "Room_A.byte", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Outside the folder, even where a file lies.
  std::ofstream(dir.path() / "00_Halvane/01_ToolScenes/MapTool/Out.byte", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Tilemap* tilemap = Tilemap();
  // The name comes without ".byte", which the serializer adds. The explicit std::string picks the
  // overload that takes a file name over the one that takes bytes.
  ASSERT_TRUE(serializer->DeserializeAndApply(std::string("Room_A"), tilemap));
  EXPECT_NE(nullptr, tilemap->GetInstantiatedObject(2, 3));
  EXPECT_TRUE(log.Contains("Load Complete: Room_A, " + std::to_string(bytes.size()) + " bytes"));
  // A name with a separator, a step up or nothing in it ends just like a missing file: null and
  // the same log line. A caller cannot tell the two apart by the result.
  for (const char* name : {"../Out", "a/b", "..", ""}) {
    log.Clear();
    EXPECT_EQ(nullptr, serializer->DeserializeAndApply(std::string(name), tilemap)) << name;
    EXPECT_TRUE(log.Contains(std::string("Map file not found (") + name + ")")) << name;
  }
  log.Clear();
  EXPECT_EQ(nullptr, serializer->DeserializeAndApply(std::string("Missing"), tilemap));
  EXPECT_TRUE(log.Contains("Map file not found (Missing)"));
}

TEST_F(StageMapTest, HostileRoomContentIsSkippedWithALogLine) {
  auto room = Room(Dir::Right);
  TileRecords::Add(*room, 4, 4, kHeroIn, Property(Kind::Map_Object_Hero_In), std::nullopt);
  TileRecords::Add(*room, 40, 4, kHeroIn, Property(Kind::Map_Object_Hero_In), std::nullopt);  // outside
  TileRecords::Add(*room, 6, 6, kPortal, nullptr, std::nullopt);  // an object but no property
  (*room->TileTypeMap)[static_cast<int32_t>(Kind::Map_Object_Hero_In)]->push_back(-1);
  (*room->TileTypeMap)[static_cast<int32_t>(Kind::Map_Object_Hero_In)]->push_back(99);
  engine::Tilemap* tilemap = Tilemap();
  // The record holds three tiles, at list places 0 to 2, so the added entries -1 and 99 point past
  // either end. Bad entries are skipped one by one and the rest of the room still applies.
  ASSERT_TRUE(serializer->DeserializeAndApply(room, tilemap));
  EXPECT_TRUE(log.Contains("tile (40, 4) lies outside the room"));
  EXPECT_TRUE(log.Contains("lists tile -1 of 3"));
  EXPECT_TRUE(log.Contains("lists tile 99 of 3"));
  EXPECT_TRUE(log.Contains("tile (6, 6) has an object but no property"));
  // The property-less object keeps its template's values.
  EXPECT_EQ(Kind::Map_Object_Block_1,
            tilemap->GetInstantiatedObject(6, 6)->GetComponent<TileProperty_Component>()->Type);

  // The queries skip the same tiles: only the hero-in tile at (4, 4) answers.
  StageMap* map = Built("Hostile", room);
  log.Clear();
  // The type's list now holds places 0, 1, -1 and 99. Place 1 is the tile at x 40, so place 0
  // alone has an object to return.
  EXPECT_EQ(1u, map->GetObjectsFromType(Kind::Map_Object_Hero_In).size());
  EXPECT_TRUE(log.Contains("lies outside the room"));
  EXPECT_TRUE(map->CheckIsSpawnPlayer());

  // A room its tile map refuses builds nothing; the room is placed empty and named.
  auto wide = Room(Dir::Up);
  // Columns 0 to 400 make the room 401 cells wide, which the tile map refuses.
  wide->MaxGridX = 400;
  TileRecords::Add(*wide, 4, 4, kHeroIn, Property(Kind::Map_Object_Hero_In), std::nullopt);
  log.Clear();
  StageMap* refused = Built("Wide", wide);
  EXPECT_TRUE(log.Contains("StageMap_Wide/TileMap is refused by its tile map"));
  // Having no record is the mark of a refused room. The queries below still answer, with false or
  // the no-tile position.
  EXPECT_EQ(nullptr, refused->mspTileDataSet);
  EXPECT_EQ(0, refused->TileMap->paintedCells());
  EXPECT_FALSE(refused->CheckIsSpawnPlayer());
  EXPECT_EQ(StageMap::NoTilePosition, refused->PlayerInitPositon());
  // The exits are read from the record even though its tiles were refused.
  EXPECT_EQ(Dir::Up, refused->NextMapDirection);
  auto badCell = Room();
  badCell->CellSizeX = std::nanf("");
  // A cell size that is not a number refuses the room. The tile map is left without bounds,
  // although it was 30 cells wide from the first room.
  EXPECT_EQ(nullptr, serializer->DeserializeAndApply(badCell, tilemap));
  EXPECT_EQ(0, tilemap->width());
}

// The fuzz corpus's valid room is a room: the hostile cases beside it are built from it.
TEST_F(StageMapTest, TheFuzzCorpusRoomBuildsARoom) {
  std::ifstream in(testsupport::SourceDir() / "fuzz/corpus/room_apply/valid_room", std::ios::binary);
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<MSP_TileDataSet> room = serialization::Decode<MSP_TileDataSet>(bytes);
  ASSERT_TRUE(room);
  StageMap* map = Built("Corpus", std::make_shared<MSP_TileDataSet>(std::move(*room)));
  // These counts describe the corpus file, so a change to that file has to be matched here.
  EXPECT_EQ(2u, map->GetObjectsFromType(Kind::Map_Object_Hero_In).size());
  EXPECT_EQ(2u, map->GetStageLoadPositions().size());
  EXPECT_EQ(1u, map->GetAllFenceObjects().size());
  EXPECT_EQ(Dir::Right | Dir::Up, map->NextMapDirection);
}

// ---- placement ----

TEST_F(StageMapTest, RoomsOfALineSpreadAroundItsCentreAndLinesStackByDepth) {
  StageMap* first = Built("Line0", Room());
  // With no current room to refer to, the first room lands on the origin.
  ExpectNear({0, 0, 0}, first->FinalOffset);
  const float w = first->Width(), h = first->Height();
  EXPECT_FLOAT_EQ(30, w);
  EXPECT_FLOAT_EQ(39, h);
  stage.currentMap = first->gameObject();
  // Neighbours in a line are 1.7 room widths apart and centred on the current room: for width 30
  // that gives -51, 0 and 51.
  const float expected[] = {-1.7f * w, 0, 1.7f * w};
  for (int32_t slot = 0; slot < 3; ++slot) {
    StageMap* map = Built("Three" + std::to_string(slot), Room(), 0, slot, 3);
    ExpectNear({expected[slot], 0, 0}, map->FinalOffset);
    EXPECT_EQ(slot, map->Mapindex);
  }
  StageMap* upper = Built("Line1", Room(), 1, 0, 1);
  // One line up, the distance between centres is half of each room plus a gap of 13: 19.5 + 19.5 +
  // 13 = 52.
  ExpectNear({0, 0, h + 13}, upper->FinalOffset);
  EXPECT_EQ("StageMap_Line1", upper->gameObject()->name());
  // The tile grid is centred on the room: cell (0, 0) lies at the lower-left corner.
  EXPECT_EQ(upper->MapStartPos(), base::Vector3(-15, 0, h + 13 - 19.5f));
  // The box covers the room: 30 x 39 cells of 1.
  const base::Vector3 size = upper->BoxCollider->size;
  EXPECT_NEAR(42.857f, size.x, 1e-3f);
  // The box is almost flat, so its height needs a far smaller tolerance; 1e-3 would be half of the
  // value itself.
  EXPECT_NEAR(0.002f, size.y, 1e-6f);
  EXPECT_NEAR(40.294f, size.z, 1e-3f);
}

TEST_F(StageMapTest, TheMainFlagOnlyCountsForARoomPlacedAgain) {
  StageMap* previous = Built("Prev", Room(Dir::Right));
  StageMap* current = Built("Cur", Room());
  current->transform()->SetLocalScale({2, 2, 2});  // a larger room, so the reference shows
  stage.previous = previous->gameObject();
  stage.currentMap = current->gameObject();

  StageMap* built = Built("Main", Room(), 1, 0, 1);
  // Empties the stage's records so that "Main" can be registered again with a fresh one.
  stageData->MapFloorDatas.clear();
  StageMap* flagged = Spawn();
  stageData->AddMapdatas("Main", Room());
  flagged->LoadMapStart("Main", nullptr, 1, 0, 1, true);
  // The flag is passed on a first load here and changes nothing: the offset still comes from the
  // current room.
  EXPECT_EQ(built->FinalOffset, flagged->FinalOffset);  // against the current room, as without the flag
  EXPECT_EQ(Dir::None, previous->CurrentExitDirection);
  const float h = built->Height();
  // The sum contains the enlarged current room. Measured from the previous room it would be 19.5 +
  // 19.5 + 13 = 52, so the two references cannot be confused.
  ExpectNear({0, 0, 1 * (current->Height() / 2 + h / 2 + 13)}, built->FinalOffset);

  // Placed again with the flag, the previous room is the reference and gets its exit.
  flagged->LoadWithoutTileMap(1, 0, 1, nullptr, true);
  ExpectNear({0, 0, previous->Height() / 2 + h / 2 + 13}, flagged->FinalOffset);
  // The previous room had no exit chosen, so it gets the one its record offers, Right.
  EXPECT_EQ(Dir::Right, previous->CurrentExitDirection);
  // An exit direction already set stays.
  previous->CurrentExitDirection = Dir::Up;
  flagged->LoadWithoutTileMap(1, 0, 1, nullptr, true);
  EXPECT_EQ(Dir::Up, previous->CurrentExitDirection);
}

TEST_F(StageMapTest, ExitCollidersFollowTheRoomsDirectionsAndStayOffAfterPlacement) {
  struct Case {
    Dir direction;
    bool right, up;
  } cases[] = {{Dir::Right | Dir::Up, true, true}, {Dir::None, false, false}, {Dir::Right, true, false}};
  // Numbers the keys so that the cases do not share a record.
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    StageMap* map = Built("Exits" + std::to_string(n++), Room(c.direction));
    // Raised by hand so that the check after placement shows the flags being cleared, not just
    // unset.
    map->IsOnEnterCollider = map->IsOnExitUpCollider = true;
    map->LoadWithoutTileMap(1, 0, 1, nullptr, false);
    EXPECT_FALSE(map->IsOnEnterCollider || map->IsOnExitUpCollider);
    const base::Vector3 at = map->FinalOffset;
    engine::Transform* entry = map->EntryCollider->transform();
    // The entry lies at the middle of the left side, half the width of 30 from the centre,
    // whatever exits the room has.
    ExpectNear({at.x - 15, at.y, at.z}, entry->position());
    // A volume the room has no exit for is not moved from the room's origin.
    ExpectNear(c.right ? base::Vector3(at.x + 15, at.y, at.z) : at,
               map->ExitRightCollider->transform()->position());
    ExpectNear(c.up ? base::Vector3(at.x, at.y, at.z + 19.5f) : at,
               map->ExitUpCollider->transform()->position());
    // Position and activity are separate: volumes that were moved to their side are inactive as
    // well, and so is the entry.
    for (StageMapCollider* collider :
         {map->EntryCollider.Get(), map->ExitRightCollider.Get(), map->ExitUpCollider.Get()}) {
      EXPECT_FALSE(collider->gameObject()->activeSelf());
    }
  }
}

TEST_F(StageMapTest, ARoomNextToThePreviousOneFollowsItsExit) {
  StageMap* first = Spawn();
  stageData->AddMapdatas("A", Room(Dir::Right));
  // The short form takes no line or slot. It places the room by the stage's previous map, and with
  // none set the room stays at the origin.
  first->LoadMapStart("A", nullptr);
  ExpectNear({0, 0, 0}, first->FinalOffset);
  stage.previous = first->gameObject();
  StageMap* second = Spawn();
  // The second room's step is set before loading.
  second->StepIndex = 1;
  stageData->AddMapdatas("B", Room(Dir::Up));
  bool completed = false;
  second->LoadMapStart("B", [&] { completed = true; });
  // The callback has already run when LoadMapStart returns, so no frames need to be run here.
  EXPECT_TRUE(completed);
  EXPECT_EQ(Dir::Right, first->CurrentExitDirection);  // defaulted from its exits
  // Right of the previous room, one line up by its own exit, plus the line distance.
  ExpectNear({30, 0, 0 + 1 * (19.5f + 19.5f) + 13}, second->FinalOffset);
  // The tile map is shifted by half the room, -15 and -19.5, so that the room's origin is its
  // centre. Its height is compared with itself and so is not checked.
  ExpectNear({-15, second->TileMap->transform()->localPosition().y, -19.5f},
             second->TileMap->transform()->localPosition());
}

// ---- queries ----

TEST_F(StageMapTest, HeroAndExitPositionsComeFromTheirTiles) {
  auto room = Room();
  // The room sits at the origin, so cell (4, 6) is found at 4 - 15 = -11 and 6 - 19.5 = -13.5.
  TileRecords::Add(*room, 4, 6, kHeroIn,
                   Property(Kind::Map_Object_Hero_In, {{Key::Map_Object_Hero_In_SpawnIndex, "0"}}),
                   std::nullopt);
  // PosType 1 makes this tile ask for a random point from the stage instead of its own position.
  TileRecords::Add(*room, 8, 6, kHeroIn,
                   Property(Kind::Map_Object_Hero_In, {{Key::Map_Object_Hero_In_SpawnIndex, "1"},
                                                       {Key::Map_Object_Hero_In_PosType, "1"}}),
                   std::nullopt);
  TileRecords::Add(*room, 10, 30, kPortal,
                   Property(Kind::Map_Object_Stage_Load, {{Key::Stage_Load_MapIndex, "5"}}), std::nullopt);
  TileRecords::Add(*room, 20, 30, kPortal,
                   Property(Kind::Map_Object_Stage_Load, {{Key::Stage_Load_MapIndex, "5"}}), std::nullopt);
  // This tile has no property, yet the fence query at the end of the test must still find it.
  TileRecords::Add(*room, 0, 0, kFence, nullptr, std::nullopt);
  StageMap* map = Built("Heroes", room);
  stage.randomPosition = {3, 0.01f, 3};
  const base::Vector3 first{4 - 15, StageMap::GroundY, 6 - 19.5f};
  ExpectNear(first, map->GetPlayerInitPositon(0));
  ExpectNear(stage.randomPosition, map->GetPlayerInitPositon(1));  // a random free point
  ExpectNear(first, map->GetPlayerInitPositon(2));                 // no such index: the first tile
  ExpectNear(stage.randomPosition, map->PlayerInitPositon());      // one tile asks for a random point
  // A room without the wanted tile answers with a marker position, which a caller has to test for
  // before moving anyone there.
  EXPECT_EQ(StageMap::NoTilePosition, map->PlayerDespawnPositon());
  EXPECT_EQ(StageMap::NoTilePosition, map->PubOutPosition());
  EXPECT_EQ(nullptr, map->PubOutObject());
  // Unlike the queries above, this one gives no marker when the tile is missing but an ordinary
  // ground point, so its result does not show whether a tile was found.
  ExpectNear({0, StageMap::GroundY, 0}, map->GetPositionFromType(Kind::Map_Object_Pub_Out));

  // Two portals of one map index: the first is kept, logged.
  log.Clear();
  auto portals = map->GetStageLoadPositions();
  // The result is keyed by map index, so the two tiles of index 5 leave one entry, the one at x
  // 10.
  ASSERT_EQ(1u, portals.size());
  ExpectNear({10 - 15, 0, 30 - 19.5f}, portals.at(5));
  EXPECT_TRUE(log.Contains("two portals of map index 5"));
  // Each visited tile object learns its tile record.
  auto properties = map->GetPropertiesFromType(Kind::Map_Object_Stage_Load);
  ASSERT_EQ(2u, properties.size());
  // This list keeps both portals in the order they were added, so the second is the one at x 20.
  EXPECT_EQ(20, properties[1].second->GetComponent<TileProperty_Component>()->MspTile->X);
  EXPECT_EQ("5", properties[0].first->at(Key::Stage_Load_MapIndex));

  // The exit the hero walks to: none until the room is opened.
  EXPECT_EQ(base::Vector3(), map->GetOutPosition());
  // While autoIndexCheck is set, autoOutIndex counts through the portal tiles from 0. Place 1 is
  // the second portal, at 20 - 15 = 5.
  map->autoOutIndex = 1;
  map->autoIndexCheck = true;
  ExpectNear({20 - 15, StageMap::GroundY, 30 - 19.5f}, map->GetOutPosition());
  // With the check off, the same number is read as a map index. No portal has index 1, so the
  // answer is the zero vector; index 5 then finds the first portal kept.
  map->autoIndexCheck = false;
  EXPECT_EQ(base::Vector3(), map->GetOutPosition());  // no portal of map index 1
  map->autoOutIndex = 5;
  ExpectNear({10 - 15, 0, 30 - 19.5f}, map->GetOutPosition());
  map->autoIndexCheck = true;
  // There are two portals, so place 7 does not exist and gives the zero vector. That value is also
  // a real point of the room, its centre.
  map->autoOutIndex = 7;  // past the portals
  EXPECT_EQ(base::Vector3(), map->GetOutPosition());

  std::vector<engine::GameObject*> fences = map->GetAllFenceObjects();
  ASSERT_EQ(1u, fences.size());
  EXPECT_EQ(map->TileMap->GetInstantiatedObject(0, 0), fences[0]);
  // The room has no tile for a boss, and the answer is the room's centre.
  EXPECT_EQ(map->BossSpawnPosition(), map->FinalOffset);
}

TEST_F(StageMapTest, InitResetsTheRoomAndScalesIt) {
  stage.scale = 1.5f;
  StageMap* map = Spawn();
  // Spawn has already run Init once, so these values are put in to show that a second Init clears
  // them.
  map->autoOutIndex = 3;
  map->CheckLoadBG = map->CheckAstarScan = true;
  map->Init();
  EXPECT_EQ(-1, map->autoOutIndex);
  EXPECT_FALSE(map->CheckLoadBG || map->CheckAstarScan);
  // The scale is set, not multiplied in: after two calls it is 1.5 and not 2.25.
  EXPECT_EQ(base::Vector3(1.5f, 1.5f, 1.5f), map->transform()->localScale());
  EXPECT_EQ(base::Vector3(25, 0.002f, 16.53105f), map->BaseColliderSize);
}

// ---- background ----

TEST_F(StageMapTest, AShownBackgroundCompletesAtOnceAndEveryLoadCompletesOnce) {
  testing::RecordingMapPresentation presentation;
  ScopedMapLink<MapPresentationLink> presentationLink(MapLinks::presentation, &presentation);
  StageMap* map = Spawn();
  // The sprite's path ends in the land's name, and that makes the first load below count as
  // already shown.
  map->MapSprite->sprite = "InGameStage/Map/Ingame_Land_02";
  int32_t done = 0;
  map->LoadBGStart("Ingame_Land_02", [&] { ++done; });
  EXPECT_EQ(1, done);
  EXPECT_TRUE(map->CheckLoadBG);
  // The callback is dropped once it has run, so a later load cannot call it a second time.
  EXPECT_TRUE(map->BGLoadComplete.empty());
  EXPECT_TRUE(root.log.empty());  // nothing to load
  EXPECT_EQ(map->MapSprite.Get(), presentation.mapSprites.at(0));
  map->LoadBGStart("Ingame_Land_03", [&] { ++done; });
  EXPECT_EQ(2, done);
  // Another land goes through the loader: the request comes first, then the completion, both
  // before LoadBGStart returns.
  EXPECT_EQ((std::vector<std::string>{"StageManager LoadAsyncBG Ingame_Land_03",
                                      "StageManager BGLoadComplete Ingame_Land_03"}),
            root.log);

  // A name that is not a land, or that leaves the land folder, becomes the first land.
  for (const char* name : {"Forest_01", "Ingame_Land_../../secret", "Ingame_Land_a/b"}) {
    root.log.clear();
    log.Clear();
    map->LoadBGStart(name, [&] { ++done; });
    EXPECT_TRUE(log.Contains(std::string("층 이름을 ") + name + "에서 Ingame_Land_01로 변경해야함!")) << name;
    EXPECT_EQ("StageManager BGLoadComplete Ingame_Land_01", root.log.back());
  }
  // Two loads above and three replaced names: a replaced name completes its callback once, like
  // the others.
  EXPECT_EQ(5, done);
}

// ---- the entry and exit volumes ----

TEST_F(StageMapTest, OnlyTheActiveControlledHeroInTheCurrentRoomMovesTheFlags) {
  StageMap* map = Built("Volumes", Room(Dir::Right | Dir::Up));
  stage.currentMap = map->gameObject();
  // The collider sits on a model child, and the ModelActorLink beside it leads back to the actor.
  auto actor = [](const char* name, GameDefine::AiActorType type) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* ai = object->AddComponent<AIActor>();
    ai->actorType = type;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    auto* collider = model->AddComponent<engine::SphereCollider>();
    model->AddComponent<ModelActorLink>()->AiActor = ai;
    return std::make_pair(ai, collider);
  };
  auto [hero, heroCollider] = actor("Hero", GameDefine::AiActorType::Hero);
  auto [other, otherCollider] = actor("Other", GameDefine::AiActorType::Hero);
  auto [monster, monsterCollider] = actor("Monster", GameDefine::AiActorType::Monster);
  root.player = hero;
  StageMapCollider* right = map->ExitRightCollider.Get();
  StageMapCollider* entry = map->EntryCollider.Get();

  // Both heroes have the same type; what sets them apart is root.player.
  right->OnTriggerEnter(otherCollider);  // an AI hero
  right->OnTriggerEnter(monsterCollider);
  EXPECT_FALSE(map->IsOnExitRightCollider);
  EXPECT_TRUE(stage.calls.empty());

  right->OnTriggerEnter(heroCollider);
  EXPECT_TRUE(map->IsOnExitRightCollider);
  EXPECT_EQ(Dir::Right, map->CurrentExitDirection);
  // Leaving clears the flag but asks for the next step again, which is why two calls are recorded
  // after one visit.
  right->OnTriggerExit(heroCollider);
  EXPECT_FALSE(map->IsOnExitRightCollider);
  EXPECT_EQ(Dir::Right, map->CurrentExitDirection);  // the way out stays
  EXPECT_EQ((std::vector<std::string>{"TryNextStep", "TryNextStep"}), stage.calls);
  map->ExitUpCollider->OnTriggerEnter(heroCollider);
  EXPECT_EQ(Dir::Up, map->CurrentExitDirection);
  EXPECT_TRUE(map->IsOnExitUpCollider);
  entry->OnTriggerEnter(heroCollider);
  EXPECT_TRUE(map->IsOnEnterCollider);
  EXPECT_EQ(3u, stage.calls.size());  // the entry asks for nothing

  // Not the current room, or a hero that is down: nothing.
  map->LoadWithoutTileMap(0, 0, 1, nullptr, false);
  // The actor is still root.player in the current room, so being down is the one reason left for
  // the volume to ignore it.
  hero->isAlive = false;
  right->OnTriggerEnter(heroCollider);
  EXPECT_FALSE(map->IsOnExitRightCollider);
  // Alive again before the current room is taken away, so that the next check tests that condition
  // alone.
  hero->isAlive = true;
  stage.currentMap = nullptr;
  right->OnTriggerEnter(heroCollider);
  EXPECT_FALSE(map->IsOnExitRightCollider);

  // A room with a pub exit ignores its volumes.
  auto pub = Room(Dir::Right);
  // The tile word is the hero-out one, but the record's kind makes it a pub exit.
  TileRecords::Add(*pub, 3, 3, kHeroOut, Property(Kind::Map_Object_Pub_Out), std::nullopt);
  StageMap* pubRoom = Built("Pub", pub);
  stage.currentMap = pubRoom->gameObject();
  // The hero is alive, controlled and in the current room, so the pub tile alone keeps the flag
  // down.
  pubRoom->ExitRightCollider->OnTriggerEnter(heroCollider);
  EXPECT_FALSE(pubRoom->IsOnExitRightCollider);
}

// ---- the obstacle loader ----

TEST_F(StageMapTest, AnObstacleLandsClearOfTheHeroesOnTheObstacleLayer) {
  engine::TemplateRegistry::Global().Register(
      std::string(StageObstacle::ResourcePath), [](engine::GameObject& root) {
        engine::GameObject* shape = engine::GameObject::Create("Shape", &root);
        // The obstacle component is placed on a child, where the loader has to find it.
        shape->AddComponent<engine::NavObstacle2D>();
      });
  engine::GameObject* parent = engine::GameObject::Create("Obstacles");
  stage.obstacleParent = parent->transform();
  auto* loader = engine::GameObject::Create("Loader")->AddComponent<StageObstacle>();
  bool done = false;
  loader->StartLoad([&] { done = true; });
  // Loading is asynchronous: nothing has finished when StartLoad returns, and the host has to run
  // until the callback is called.
  EXPECT_FALSE(done);
  ASSERT_TRUE(host.RunUntil([&] { return done; }, 10));
  EXPECT_TRUE(loader->LoadFinish);
  ASSERT_EQ(1, parent->transform()->childCount());
  engine::Transform* obstacle = parent->transform()->GetChild(0);
  EXPECT_EQ("Obstacle_00", obstacle->gameObject()->name());
  ExpectNear({7, 0, 9}, obstacle->position());
  const base::Vector3 scale = obstacle->localScale();
  // The scale is random, so its range is checked and not a value: x and y between 0.1 and 1, z
  // exactly 0.
  EXPECT_TRUE(scale.x >= 0.1f && scale.x <= 1 && scale.y >= 0.1f && scale.y <= 1 && scale.z == 0);
  EXPECT_EQ(obstacle->GetChild(0)->gameObject()->GetComponent<engine::NavObstacle2D>(),
            loader->Obstacle.Get());
  EXPECT_EQ("StageManager LoadAsyncBG Obstacle_00", root.log.at(0));
  // The layer change is requested once, for the obstacle's root object and not for its shape.
  EXPECT_EQ(std::vector<engine::GameObject*>{obstacle->gameObject()}, root.obstacleLayered);
  engine::TemplateRegistry::Global().Unregister(StageObstacle::ResourcePath);
}

}  // namespace
}  // namespace halvane
