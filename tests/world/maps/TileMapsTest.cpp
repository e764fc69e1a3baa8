// The room record operations, the tile parameters and dressing, and the tile-object base.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/LocalizationDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/physics/Collider.h"
#include "engine/templates/DataTemplates.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "hub/Core.h"
#include "support/MapStandIns.h"
#include "world/maps/MapComponentTypes.h"
#include "world/maps/MapLinks.h"
#include "world/maps/MeshCombine.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"
#include "world/maps/TileScript.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;

// The record starts without a parameter dictionary. Callers that need one, such as the fixture's
// Tile, create it themselves.
RecordPtr<MSP_TileProperty> Property(Kind kind) {
  auto property = std::make_shared<MSP_TileProperty>();
  property->Type = static_cast<int32_t>(kind);
  return property;
}

// The grid bounds are inclusive, so the room is 30 cells by 39. Init has to run before records are
// added, because it fills the TileTypeMap that Add files its record indices in.
MSP_TileDataSet Room() {
  MSP_TileDataSet room;
  room.MinGridX = 0, room.MaxGridX = 29, room.MinGridY = 0, room.MaxGridY = 38;
  room.CellSizeX = room.CellSizeY = 1;
  TileRecords::Init(room);
  return room;
}

// Each test gets a fresh fixture. What lives in global registries or the current navigation world
// is not part of it, so tests that touch those put them back themselves.
class TileMapsTest : public ::testing::Test {
 protected:
  // Members are built top down and destroyed bottom up, so the host exists before the log capture
  // and the logging switch and outlives both.
  engine::TestHost host;
  engine::LogCapture log;
  AppSwitch::Scoped logging{true};

  // A tile object of a kind with parameters, under a room's tile map.
  TileProperty_Component* Tile(Kind kind, TileProperty_Component::ParamDict parameters,
                               engine::GameObject* parent = nullptr) {
    engine::GameObject* object = engine::GameObject::Create("Tile", parent);
    auto* tile = object->AddComponent<TileProperty_Component>();
    // Only the record gets the kind; the component's own Type field stays at its default.
    // ApplyToComponent therefore has to choose its dressing from the record.
    tile->TileProperty = Property(kind);
    // The dictionary is created even for an empty parameter list, so a test can insert into it
    // later without checking the optional first.
    tile->TileProperty->Parameters.emplace();
    for (const auto& [key, value] : parameters)
      tile->TileProperty->Parameters->insert_or_assign(static_cast<int32_t>(key), value);
    return tile;
  }
  // The name matters: dressing works on children such as "Gate_01", "Collider" or "Img_PUB", and a
  // tile without the expected child has nothing to move or resize.
  engine::GameObject* ChildOf(TileProperty_Component* tile, const char* name) {
    return engine::GameObject::Create(name, tile->gameObject());
  }
};

TEST_F(TileMapsTest, PlaceableNodesOverAnEmptyRoomAndAroundAWall) {
  MSP_TileDataSet room = Room();
  // Steps of 4 that keep clear of the border give x = 4 to 24 (6 values) and y = 4 to 36 (9
  // values), hence 6 * 9 = 54.
  EXPECT_EQ(54u, TileRecords::GetPlaceableNodes(room, {}, 4).size());
  // Floor tiles (id 29) stay free; any other id closes every block it lies in.
  ASSERT_TRUE(TileRecords::Add(room, 4, 4, 29, nullptr, std::nullopt));
  // The wall at (10, 10) lies between the nodes (8, 8), (12, 8), (8, 12) and (12, 12) and closes
  // those four, which leaves 50. The floor tile sits right on node (4, 4) and must not close it.
  ASSERT_TRUE(TileRecords::Add(room, 10, 10, 7, Property(Kind::Map_Object_Block_1), std::nullopt));
  std::vector<base::Vector3> nodes = TileRecords::GetPlaceableNodes(room, {100, 1, 200}, 4);
  EXPECT_EQ(50u, nodes.size());
  // The second argument is an origin added to each node: cell (4, 4) becomes x = 100 + 4 and z =
  // 200 + 4, with y taken over. Grid Y runs along world Z.
  EXPECT_EQ(base::Vector3(104, 1, 204), nodes.front());
  EXPECT_FALSE(TileRecords::IsPlaceable(room, 1, 10));  // within 2 cells of the border
  // A step below 1 would never advance: none, with an error.
  log.Clear();
  EXPECT_TRUE(TileRecords::GetPlaceableNodes(room, {}, 0).empty());
  EXPECT_TRUE(log.Contains("offset 0"));

  engine::GameObject* object = engine::GameObject::Create("Spawner");
  object->transform()->SetPosition({50, 0, 50});
  auto* spawner = object->AddComponent<TileProperty_Component>();
  // A spawner without a tile record has no cell to search around. The answer is an empty optional,
  // which callers must tell apart from an empty list.
  EXPECT_FALSE(TileRecords::GetPlaceableNeighbor(room, *spawner, 1).has_value());
  spawner->MspTile = TileRecords::Item(room, 1);  // the wall at (10, 10)
  auto around = TileRecords::GetPlaceableNeighbor(room, *spawner, 1);
  ASSERT_TRUE(around.has_value());
  // Range 1 looks at the 3 by 3 steps around the spawner and leaves out the centre, so 9 - 1 = 8.
  EXPECT_EQ(8u, around->size());  // every step of 4 away; the wall closes only its own cell
  // The search starts at the lowest corner, one step of 4 back on both axes from the spawner's
  // world position: 50 - 4 = 46.
  EXPECT_EQ(base::Vector3(46, 0, 46), around->front());
  // Range 0 is a valid question with no neighbours, so the optional holds a value and the list
  // inside it is empty.
  EXPECT_TRUE(TileRecords::GetPlaceableNeighbor(room, *spawner, 0)->empty());
}

TEST_F(TileMapsTest, RecordOperationsRefuseWhatTheyCannotAnswer) {
  MSP_TileDataSet room = Room();
  // Init gives the known kinds an entry up front, with keys starting at 1, so looking up a kind
  // that has no tiles yet still finds a list.
  EXPECT_EQ(38u, room.TileTypeMap->size());
  EXPECT_EQ(1, room.TileTypeMap->begin()->first);
  ASSERT_TRUE(TileRecords::Add(room, 3, 5, 12, Property(Kind::Map_Object_MobSpawn), std::nullopt));
  // The lists under each kind hold indices into the room's records, not tile ids. The first record
  // added is index 0, although its tile id is 12.
  EXPECT_EQ(std::vector<int32_t>{0}, *room.TileTypeMap->at(4));
  log.Clear();
  auto unknown = std::make_shared<MSP_TileProperty>();
  unknown->Type = 77;
  EXPECT_FALSE(TileRecords::Add(room, 1, 1, 1, unknown, std::nullopt));
  EXPECT_TRUE(log.Contains("kind 77"));
  // A refused Add must leave the room as it was. The count still being 1 shows that the unknown
  // kind is turned down without leaving a record behind.
  EXPECT_EQ(1, TileRecords::Count(room));
  // Lookups by index answer null both one past the end and below zero. A lookup by cell answers
  // null when no record lies there.
  EXPECT_EQ(nullptr, TileRecords::Item(room, 1));
  EXPECT_EQ(nullptr, TileRecords::Item(room, -1));
  EXPECT_EQ(nullptr, TileRecords::Item(room, 0, 0));
  EXPECT_EQ(3, TileRecords::Item(room, 3, 5)->X);
  MSP_TileProperty property;
  // A missing dictionary gives an empty optional, just like a question without an answer, so
  // callers need not create Parameters before they read.
  EXPECT_FALSE(TileRecords::GetParameters(property, 30000).has_value());
  property.Parameters.emplace().insert_or_assign(30000, "x");
  EXPECT_EQ("x", TileRecords::GetParameters(property, 30000));
  room.Direction = 10;
  // Direction is a set of bits and may hold several directions at once, so it is tested with
  // HasFlag and not compared as a whole.
  EXPECT_TRUE(HasFlag(TileRecords::GetDirection(room), ZF_TileMapProperty_Direction::Up));
}

TEST_F(TileMapsTest, RecordConversionsAndTheMapToolsVectorText) {
  engine::GameObject* object = engine::GameObject::Create("Tile");
  auto* tile = object->AddComponent<TileProperty_Component>();
  tile->Type = Kind::Map_Object_Stage_Load;
  // Builds the record from the component's Type. Parameters comes out present but empty, while
  // Data stays unset, because the tile word is not known from the component alone.
  tile->BuildToData();
  EXPECT_EQ(3, tile->TileProperty->Type);
  EXPECT_TRUE(tile->TileProperty->Parameters->empty());
  EXPECT_FALSE(tile->TileProperty->Data.has_value());
  tile->GetDictionary().insert_or_assign(Key::Stage_Load_ID, "5");
  // SetDictionary replaces the whole dictionary and does not merge: the value inserted just before
  // must be gone, and reading it gives null.
  tile->SetDictionary({});
  EXPECT_TRUE(tile->GetDictionary().empty());
  EXPECT_EQ(nullptr, tile->GetPropertyData(Key::Stage_Load_ID));

  // The text needs its closing parenthesis but no opening one, and commas or spaces both separate.
  // A missing third number becomes 0.
  EXPECT_EQ(base::Vector3(1, 2, 3), Defines::toVector3("1,2,3)"));
  EXPECT_EQ(base::Vector3(1, 2, 0), Defines::toVector3("1 2)"));
  // Without the closing parenthesis nothing is read, and the components come back infinite, x
  // being negative infinity. Callers have to test for that, since no error is returned.
  const base::Vector3 none = Defines::toVector3("1,2,3");
  EXPECT_TRUE(std::isinf(none.x) && none.x < 0 && std::isinf(none.z));
}

TEST_F(TileMapsTest, AValueThatDoesNotConvertIsReportedAndKeepsTheDefault) {
  TileProperty_Component::ParamDict d;
  d.insert_or_assign(Key::Stage_Load_ID, "seven");
  // Common number parsers accept "NaN" as a float, so it has to be refused explicitly. A NaN
  // respawn time would make later comparisons with it false.
  d.insert_or_assign(Key::MobSpawn_RespawnTime, "NaN");
  d.insert_or_assign(Key::MobSpawn_FreeMove, "[60100,60100,60100]");
  d.insert_or_assign(Key::RoomObject_ColliderSize, "1,2");
  int32_t id = 4;
  float respawn = 2;
  base::Vector3 size{9, 9, 9};
  std::vector<int32_t> moves;
  // The readers return false and leave the output argument alone, so a caller can load its default
  // first and ignore the result. Here id keeps 4, respawn 2 and size (9, 9, 9).
  EXPECT_FALSE(TileProperty_Component::ReadInt(d, Key::Stage_Load_ID, id, "Exit"));
  EXPECT_EQ(4, id);
  EXPECT_TRUE(log.Contains("Exit: parameter Stage_Load_ID (30001) does not convert: \"seven\""));
  EXPECT_FALSE(TileProperty_Component::ReadFloat(d, Key::MobSpawn_RespawnTime, respawn, "Exit"));
  EXPECT_EQ(2, respawn);
  // Unlike toVector3, this reader does not fill in a missing component: "1,2" is refused as a
  // whole and no part of it is written.
  EXPECT_FALSE(TileProperty_Component::ReadVector3(d, Key::RoomObject_ColliderSize, size, "Exit"));
  EXPECT_EQ(base::Vector3(9, 9, 9), size);
  EXPECT_FALSE(TileProperty_Component::ReadInt(d, Key::Stage_Load_Type, id, "Exit"));  // absent
  // Repeated entries are kept, in order. Three equal ids mean three elements, so the list must not
  // be turned into a set.
  EXPECT_TRUE(TileProperty_Component::ReadBracketIntList(d, Key::MobSpawn_FreeMove, moves, "Exit"));
  EXPECT_EQ((std::vector<int32_t>{60100, 60100, 60100}), moves);
}

// Runs the dressing of gates, the last stage's signs and the pub sign one after another. Each part
// builds its own tile objects, so a position or active state never carries over from an earlier
// part.
TEST_F(TileMapsTest, GatesSignsAndThePubSign) {
  struct Case {
    Kind kind;
    Key key;
    const char* value;
    base::Vector3 position;
  } cases[] = {
      {Kind::Map_Object_Hero_In, Key::Map_Object_Hero_In_Direction, "1", {0, -1.25f, 0.5f}},
      {Kind::Map_Object_Hero_In, Key::Map_Object_Hero_In_Direction, "2", {-1.5f, 0, 0}},
      {Kind::Map_Object_Hero_In, Key::Map_Object_Hero_In_Direction, "3", {7, 7, 7}},
      {Kind::Map_Object_Stage_Load, Key::Stage_Load_Direction, "0", {0, 1.8f, 0.5f}},
      {Kind::Map_Object_Stage_Load, Key::Stage_Load_Direction, "3", {1.7f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TileProperty_Component::ParamDict d;
    d.insert_or_assign(c.key, c.value);
    TileProperty_Component* tile = Tile(c.kind, d);
    engine::GameObject* gate = ChildOf(tile, "Gate_01");
    // The gate starts at a position that no handled direction produces. An untouched gate can then
    // be told from one set to zero, as the Hero_In case with direction 3 needs: it must stay at
    // (7, 7, 7).
    gate->transform()->SetLocalPosition({7, 7, 7});
    tile->ApplyToComponent(nullptr);
    EXPECT_EQ(c.position, gate->transform()->localPosition());
  }

  // Direction -1 matches none of the directed sets, so both are hidden and the sign with them. The
  // second pass has no Sign child, and the dressing must cope with its absence.
  for (bool withSign : {true, false}) {
    TileProperty_Component::ParamDict d;
    d.insert_or_assign(Key::Stage_Load_Direction, "-1");
    TileProperty_Component* tile = Tile(Kind::Map_Object_LastStage, d);
    engine::GameObject* up = ChildOf(tile, "Set_Up");
    engine::GameObject* right = ChildOf(tile, "Set_Right");
    engine::GameObject* sign = withSign ? ChildOf(tile, "Sign") : nullptr;
    tile->ApplyToComponent(nullptr);
    EXPECT_FALSE(up->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    if (sign) {
      EXPECT_FALSE(sign->activeSelf());
    }
  }

  engine::GameObject* map = engine::GameObject::Create("Map");
  // The pub sign takes its direction from the map object above it, not from its own parameters,
  // which are empty here.
  map->AddComponent<TileMapProperty_Component>()->direction =
      ZF_TileMapProperty_Direction::Right | ZF_TileMapProperty_Direction::Up;
  TileProperty_Component* pub = Tile(Kind::Map_Object_Stage_Load_Pub, {}, map);
  engine::GameObject* image = ChildOf(pub, "Img_PUB");
  pub->ApplyToComponent(nullptr);
  EXPECT_EQ(base::Vector3(0.5f, 2.6f, 0), image->transform()->localPosition());
  // With Right and Up together the sign got the first position; with Up alone it gets another.
  // Applying again sets the position outright and does not add to the earlier one.
  map->GetComponent<TileMapProperty_Component>()->direction = ZF_TileMapProperty_Direction::Up;
  pub->ApplyToComponent(nullptr);
  EXPECT_EQ(base::Vector3(-0.3f, 4.8f, 0), image->transform()->localPosition());

  // A gate value that does not convert ends that tile's dressing with an error, nothing more.
  TileProperty_Component::ParamDict bad;
  bad.insert_or_assign(Key::Map_Object_Hero_In_Direction, "up");
  log.Clear();
  Tile(Kind::Map_Object_Hero_In, bad)->ApplyToComponent(nullptr);
  EXPECT_TRUE(log.Contains("does not convert"));
}

TEST_F(TileMapsTest, TheRoomColliderCoversTheRoom) {
  engine::GameObject* mapObject = engine::GameObject::Create("Map");
  mapObject->transform()->SetPosition({10, 0, 20});
  auto* tilemap = mapObject->AddComponent<engine::Tilemap>();
  auto* room = mapObject->AddComponent<TileMapProperty_Component>();
  room->tileDataSet = std::make_shared<MSP_TileDataSet>(Room());
  TileProperty_Component* tile = Tile(Kind::Map_Object_RoomCollider, {}, mapObject);
  engine::GameObject* colliderObject = ChildOf(tile, "Collider");
  auto* box = colliderObject->AddComponent<engine::BoxCollider>();
  tile->ApplyToComponent(tilemap);
  // The size counts cells, both ends included: 29 - 0 + 1 = 30 and 38 - 0 + 1 = 39, at a cell size
  // of 1.
  EXPECT_EQ(base::Vector3(30, 39, 1), box->size);
  // The collider is centred on the room, starting from the map's own position: 10 + 30 / 2 = 25
  // and 20 + 39 / 2 = 39.5. The room's Y extent lies along world Z.
  EXPECT_EQ(base::Vector3(25, 0, 39.5f), colliderObject->transform()->position());
  tile->GetDictionary();
  tile->TileProperty->Parameters->insert_or_assign(static_cast<int32_t>(Key::RoomObject_ColliderSize),
                                                   "1,2,3");
  tile->ApplyToComponent(tilemap);
  // The parameter is added to the room's size: 30 + 1, 39 + 2 and 1 + 3. The sum starts from the
  // room again and not from the box's present size, so applying repeatedly does not make it grow.
  EXPECT_EQ(base::Vector3(31, 41, 4), box->size);
}

// Follows one tile through two variants, then through overlapping requests, and ends with a tile
// that is destroyed while its template is still on the way.
TEST_F(TileMapsTest, DecorationsByVariantReplaceTheEarlierOne) {
  testing::RecordingMapPresentation presentation;
  testing::ScopedMapLink scoped(MapLinks::presentation, static_cast<MapPresentationLink*>(&presentation));
  std::vector<std::string> built;
  for (const char* name : {"Map_Object_Map_Deco_Gold", "Map_Object_Map_Deco_Gold_3"}) {
    // The builder notes each instantiation, which lets the test count builds even where the
    // instance is thrown away. It captures the local list by reference, so the registration must
    // not outlive this test.
    engine::TemplateRegistry::Global().Register(std::string(TileProperty_Component::DecorationPath) + name,
                                                [&built, name](engine::GameObject& root) {
                                                  built.push_back(name);
                                                  root.AddComponent<engine::SpriteRenderer>();
                                                });
  }
  TileProperty_Component::ParamDict d;
  // Variant 1 uses the plain template name; variant 3 below uses the name with "_3" appended.
  d.insert_or_assign(Key::MobSpawn_Floor, "1");
  TileProperty_Component* tile = Tile(Kind::Map_Object_Decoration_Type_Gold, d);
  engine::GameObject* own = ChildOf(tile, "TemplateChild");
  tile->ApplyToComponent(nullptr);
  // The template arrives some frames after ApplyToComponent returns, so nothing can be checked
  // before the host has stepped.
  host.StepFrames(2);
  ASSERT_EQ(std::vector<std::string>{"Map_Object_Map_Deco_Gold"}, built);
  // The template's own child is switched off, not destroyed, which is why it still counts as a
  // child further down.
  EXPECT_FALSE(own->activeSelf());
  EXPECT_EQ(1u, presentation.mapSprites.size());

  tile->TileProperty->Parameters->insert_or_assign(static_cast<int32_t>(Key::MobSpawn_Floor), "3");
  tile->ApplyToComponent(nullptr);
  host.StepFrames(2);
  ASSERT_EQ(2u, built.size());
  EXPECT_EQ("Map_Object_Map_Deco_Gold_3", built.back());
  // The earlier instance went; the template's own child and the new decoration remain.
  EXPECT_EQ(2u, tile->gameObject()->childCount());

  // Applied twice before the first template arrives, or gone before it does: one decoration at
  // most, and none on a tile object that went.
  tile->ApplyToComponent(nullptr);
  tile->ApplyToComponent(nullptr);
  host.StepFrames(2);
  EXPECT_EQ(2u, tile->gameObject()->childCount());
  TileProperty_Component* gone = Tile(Kind::Map_Object_Decoration_Type_Gold, d);
  gone->ApplyToComponent(nullptr);
  // The tile goes while its request is pending, so the arrival has to check that the tile still
  // exists before it attaches anything.
  engine::Destroy(gone->gameObject());
  const size_t before = built.size();
  host.StepFrames(3);
  // Destroying the tile does not cancel the request: the template is still built once, and the
  // instance must then be discarded. The first tile's plain variant was replaced earlier, so
  // finding that name would mean a stray instance.
  EXPECT_EQ(before + 1, built.size());
  EXPECT_EQ(nullptr, engine::GameObject::Find("Map_Object_Map_Deco_Gold"));

  // The registry is global. Leaving these entries would hand later code builders that refer to a
  // list that no longer exists.
  for (const char* name : {"Map_Object_Map_Deco_Gold", "Map_Object_Map_Deco_Gold_3"})
    engine::TemplateRegistry::Global().Unregister(std::string(TileProperty_Component::DecorationPath) + name);
}

TEST_F(TileMapsTest, SideWallsPlaceTheirSlotsFromTheLists) {
  engine::GameObject* parent = engine::GameObject::Create("Room");
  engine::GameObject* object = engine::GameObject::Create("Wall", parent);
  // Five slots are prepared but the lists describe three, so that the surplus slots have to be
  // switched off.
  auto* side = object->AddComponent<Map_Object_Side_0>();
  for (int i = 0; i < 5; ++i)
    side->Objects.emplace_back(
        engine::GameObject::Create("Slot", object)->AddComponent<engine::SpriteRenderer>());
  side->BG = object->AddComponent<engine::SpriteRenderer>();
  side->Sprites_Objects = {"a", "b"};
  side->Sprites_BG_Left = {"left0"};
  side->Sprites_BG_Right = {"right0", "right1"};
  // The lists run in parallel: x, y and sprite index for each slot. Slot 0 reads x "1.5", y "4"
  // and index "1", which gives position (1.5, 4) and sprite "b". The third slot has a position but
  // no sprite index.
  side->UpdateTile(Kind::Map_Object_Side_Right, 1, {"1.5", "2", "3"}, {"4", "1.5", "6"}, {"1", "0"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i < 3, side->Objects[i]->gameObject()->activeSelf()) << i;
  EXPECT_EQ(base::Vector3(1.5f, 4, 0), side->Objects[0]->transform()->localPosition());
  EXPECT_EQ("b", side->Objects[0]->sprite);
  // x may have a fraction but y is read as a whole number, so "1.5" fails there. The slot then
  // keeps an empty sprite although its index 0 names a valid one.
  EXPECT_EQ("", side->Objects[1]->sprite);  // a y with a fraction
  // The message carries the parent's name first and the wall's own name last, which is how a bad
  // room record is traced.
  EXPECT_TRUE(log.Contains("Room : out of range Wall"));
  EXPECT_EQ("right1", side->BG->sprite);
  side->UpdateTile(Kind::Map_Object_Side_Left, 3, {}, {}, {});
  // Index 3 lies outside the one-entry left list, so the background keeps the sprite it had and is
  // not cleared.
  EXPECT_EQ("right1", side->BG->sprite);
}

TEST_F(TileMapsTest, ASolidTileObjectTagsItsNodesWithTheObstacleTag) {
  // A 10 by 10 grid of unit cells centred on (5, 5) covers 0 to 10 on both axes, so cell {2, 2}
  // has its centre at (2.5, 2.5), right under the block.
  auto grid = engine::PathGrid::Create(10, 10, 1, {5, 0, 5});
  engine::NavigationWorld::Current().SetGrid(grid);
  engine::GameObject* trigger = engine::GameObject::Create("Trigger");
  trigger->AddComponent<engine::BoxCollider>()->isTrigger = true;
  trigger->AddComponent<TileScript>();
  engine::GameObject* solid = engine::GameObject::Create("Block");
  solid->transform()->SetPosition({2.5f, 0, 2.5f});
  // Centred on 2.5 with a width of 2, the box covers 1.5 to 3.5, well away from cell {7, 7}.
  solid->AddComponent<engine::BoxCollider>()->size = {2, 1, 2};
  auto* script = solid->AddComponent<TileScript>();
  // Tagging happens when the script runs, not when it is added, so the colliders and the grid must
  // be in place before this step.
  host.Step();
  EXPECT_FALSE(script->open);
  EXPECT_EQ(1u, grid->Tag({2, 2}));
  EXPECT_EQ(0u, grid->Tag({7, 7}));
  EXPECT_EQ(0u, grid->Tag({5, 5}));  // under the trigger: untouched
  engine::NavigationWorld::Current().SetGrid(nullptr);
}

// Counts the hook calls so that a test can tell which hook a collider chose. The collider argument
// is ignored, which allows passing null.
struct Counting : TileScript {
  int enters = 0, readyEnters = 0, readyExits = 0;
  void OnTileTriggerEnter(engine::Collider*) override { ++enters; }
  void OnReadyTriggerEnter(engine::Collider*) override { ++readyEnters; }
  void OnReadyTriggerExit(engine::Collider*) override { ++readyExits; }
};

TEST_F(TileMapsTest, FadesCompleteOnceAndCollidersFeedTheirHooks) {
  engine::GameObject* object = engine::GameObject::Create("Npc");
  auto* script = object->AddComponent<Counting>();
  int calls = 0;
  script->SetFade(0, 1, [&] { ++calls; });
  host.RunFor(2);
  // With no sprites there is no fade to finish, so the callback is never called. Code must not
  // wait on it before the sprites have been collected.
  EXPECT_EQ(0, calls);  // no sprites: never
  for (int i = 0; i < 3; ++i)
    engine::GameObject::Create("Sprite", object)->AddComponent<engine::SpriteRenderer>();
  script->InitSprites();
  ASSERT_EQ(3u, script->sprites.size());
  // Fades to alpha 0 over one second. After 0.9 s it is still running; after 1.1 s it has ended.
  // Three sprites fade together but report once, so calls is 1 and not 3.
  script->SetFade(0, 1, [&] { ++calls; });
  host.RunFor(0.9);
  EXPECT_EQ(0, calls);
  host.RunFor(0.2);
  EXPECT_EQ(1, calls);
  EXPECT_FLOAT_EQ(0, script->sprites[2]->color.a);

  auto* ready = engine::GameObject::Create("Ready")->AddComponent<TileCollider>();
  ready->colliderType = TileColliderType::OnReadyTrigger;
  ready->tileScript = script;
  ready->OnTriggerEnter(nullptr);
  ready->OnTriggerExit(nullptr);
  // The collider type selects the hook: a ready trigger reaches the ready hooks and must not also
  // count as an ordinary tile enter.
  EXPECT_EQ(0, script->enters);
  EXPECT_EQ(1, script->readyEnters);
  EXPECT_EQ(1, script->readyExits);
  auto* orphan = engine::GameObject::Create("Orphan")->AddComponent<TileCollider>();
  // A collider without a tile script has no receiver, and its trigger events must pass without
  // effect.
  orphan->OnTriggerEnter(nullptr);
  EXPECT_EQ(0, script->enters);
}

TEST_F(TileMapsTest, WaveManagersAndChanceSpawnersTakeTheirParameters) {
  testing::RecordingMapMonsters monsters;
  testing::ScopedMapLink scoped(MapLinks::monsters, static_cast<MapMonstersLink*>(&monsters));
  TileProperty_Component::ParamDict d;
  d.insert_or_assign(Key::Map_Object_MobSpawnWaveManager_Data, "{\"waves\":[]}");
  TileProperty_Component* waves = Tile(Kind::Map_Object_MobSpawnWaveManager, d);
  waves->ApplyToComponent(nullptr);
  ASSERT_EQ(1u, monsters.applied.size());
  EXPECT_EQ(waves->gameObject(), monsters.applied[0].first);
  // The wave text is handed on unchanged, together with the tile's object. Parsing it is left to
  // the receiver behind the link.
  EXPECT_EQ("{\"waves\":[]}", monsters.applied[0].second);
  // Writing the tile back takes the wave manager's current set-up.
  monsters.waveData = "{\"waves\":[1]}";
  // The text comes from the link, not from the old parameter. Saving the tile therefore keeps
  // changes made to the wave manager since it was dressed.
  waves->BuildToData_Map_Object_MobSpawnWaveManager();
  EXPECT_EQ("{\"waves\":[1]}", waves->TileProperty->Parameters->at(410000000));

  TileProperty_Component::ParamDict range;
  range.insert_or_assign(Key::Map_Object_MobSpawnChance_Detection_Range, "4,1,6");
  TileProperty_Component* chance = Tile(Kind::Map_Object_MobSpawnChance, range);
  auto* box = ChildOf(chance, "Collider")->AddComponent<engine::BoxCollider>();
  chance->ApplyToComponent(nullptr);
  // The range is taken as the box's full size, unlike the room collider, where the parameter is
  // added to a size worked out from the room.
  EXPECT_EQ(base::Vector3(4, 1, 6), box->size);
}

TEST_F(TileMapsTest, AnObstacleTagAboveThePathGraphsRangeMarksNothing) {
  auto grid = engine::PathGrid::Create(4, 4, 1, {2, 0, 2});
  engine::NavigationWorld::Current().SetGrid(grid);
  testing::RecordingMapRoot root;
  root.obstacleTag = 32;
  testing::ScopedMapLink scoped(MapLinks::root, static_cast<MapRootLink*>(&root));
  engine::GameObject* solid = engine::GameObject::Create("Block");
  solid->transform()->SetPosition({2, 0, 2});
  // The block covers the whole 4 by 4 grid, so cell {1, 1} would carry a tag if any had been
  // applied. The zero shows that a tag beyond 31 is dropped and not cut down to fit.
  solid->AddComponent<engine::BoxCollider>()->size = {4, 1, 4};
  solid->AddComponent<TileScript>();
  host.Step();
  EXPECT_TRUE(log.Contains("tag > 31"));
  EXPECT_EQ(0u, grid->Tag({1, 1}));
  engine::NavigationWorld::Current().SetGrid(nullptr);
}

TEST_F(TileMapsTest, TheLastStageSignFollowsTheLanguage) {
  engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
  Core* core = hub->AddComponent<Core>();
  auto* sign = engine::GameObject::Create("LastStage");
  // The object stays inactive until its fields are set, because the sprite is chosen on
  // activation.
  sign->SetActive(false);
  auto* last = sign->AddComponent<Map_Object_LastStage>();
  last->sign = sign->AddComponent<engine::SpriteRenderer>();
  last->sign_kr = "kr";
  last->sign_en = "en";
  sign->SetActive(true);
  EXPECT_EQ("", last->sign->sprite);  // no localisation service yet
  core->localizationDataManager = hub->AddComponent<LocalizationDataManager>();
  core->localizationDataManager->language = platform::SystemLanguage::Korean;
  // A change of language is not noticed while the sign is active. Switching it off and on makes it
  // choose again.
  sign->SetActive(false);
  sign->SetActive(true);
  EXPECT_EQ("kr", last->sign->sprite);
  core->localizationDataManager->language = platform::SystemLanguage::French;
  sign->SetActive(false);
  sign->SetActive(true);
  // Korean has its own sprite, and French, which has none, falls back to the English one.
  EXPECT_EQ("en", last->sign->sprite);
}

TEST_F(TileMapsTest, AMeshCombineListingItsOwnFilterMergesTheOthers) {
  // Despite the name, each mesh is a single triangle with three vertices, shifted along x so that
  // its origin can be recognised after merging.
  auto quad = [](float x) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
    mesh->subMeshes = {{0, 1, 2}};
    return mesh;
  };
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  // Combining starts when the object wakes, so the filter list and material must be complete
  // before it is activated.
  wall->SetActive(false);
  auto* combine = wall->AddComponent<MeshCombine>();
  combine->_targetMat = "Materials/Wall";
  wall->AddComponent<engine::MeshRenderer>();
  auto* own = wall->AddComponent<engine::MeshFilter>();
  own->sharedMesh = quad(100);
  // The wall's own filter is listed first, the awkward case: it is the target of the merge and
  // must be neither merged into itself nor switched off with the pieces.
  combine->_meshFilters.emplace_back(own);
  std::vector<engine::GameObject*> pieces;
  for (float x : {0.0f, 5.0f}) {
    engine::GameObject* piece = engine::GameObject::Create("Piece");
    piece->transform()->SetPosition({0, 0, 10});
    auto* filter = piece->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = quad(x);
    combine->_meshFilters.emplace_back(filter);
    pieces.push_back(piece);
  }
  wall->SetActive(true);
  host.Step();
  EXPECT_TRUE(wall->activeSelf());
  EXPECT_EQ("Materials/Wall", wall->GetComponent<engine::MeshRenderer>()->material);
  // Two pieces of three vertices make 6; the wall's own triangle at x = 100 is left out. Vertex 3
  // opens the second piece: (5, 0, 0) moved by that piece's position to (5, 0, 10).
  ASSERT_EQ(6u, own->sharedMesh->vertices.size());
  EXPECT_EQ(base::Vector3(5, 0, 10), own->sharedMesh->vertices[3]);
  EXPECT_EQ(1u, own->sharedMesh->subMeshCount());
  for (engine::GameObject* piece : pieces) EXPECT_FALSE(piece->activeSelf());
}

TEST_F(TileMapsTest, TileObjectTemplatesAreWrittenAsData) {
  // The template data names its components by type, so the types must be registered before the
  // data is loaded and instantiated.
  RegisterMapComponentTypes();
  // References may point forward: Map_Object_Side_0 uses a renderer listed after it and a child
  // declared later. They can be resolved only once the whole object tree exists.
  constexpr const char* kTemplates = R"({"templates": {"MapTest/SideWall": {
      "components": [
        {"type": "TileProperty_Component", "fields": {"Type": 5003, "Parameters": {"50020003": "1"}}},
        {"type": "Map_Object_Side_0", "fields": {"Objects": ["Slot"], "BG": "", "Sprites_BG_Right": ["r0", "r1"]}},
        {"type": "SpriteRenderer"},
        {"type": "TileScript", "fields": {"updateGraphsWithGUO": false, "spriteParent": "Slot"}}],
      "children": [
        {"name": "Slot", "components": [{"type": "SpriteRenderer"}]},
        {"name": "Trigger", "components": [
          {"type": "TileCollider", "fields": {"TileScript": "", "TileColliderType": 1}}]}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(kTemplates, "maps.json"));
  engine::GameObject* wall = engine::Instantiate("MapTest/SideWall");
  ASSERT_NE(nullptr, wall);
  auto* tile = wall->GetComponent<TileProperty_Component>();
  EXPECT_EQ(Kind::Map_Object_Side_Right, tile->Type);
  EXPECT_EQ("1", *tile->GetPropertyData(Key::Map_Object_Side_Object_BGIndex));
  auto* side = wall->GetComponent<Map_Object_Side_0>();
  ASSERT_EQ(1u, side->Objects.size());
  EXPECT_EQ(wall->FindChild("Slot"), side->Objects[0]->gameObject());
  EXPECT_EQ(wall->GetComponent<engine::SpriteRenderer>(), side->BG.Get());
  auto* script = wall->GetComponent<TileScript>();
  EXPECT_FALSE(script->updateGraphsWithGUO);
  auto* collider = wall->FindChild("Trigger")->GetComponent<TileCollider>();
  // The reference also works upwards: the trigger child ends up holding the script on the wall
  // above it.
  EXPECT_EQ(script, collider->tileScript.Get());
  EXPECT_EQ(TileColliderType::OnReadyTrigger, collider->colliderType);
  engine::TemplateRegistry::Global().Unregister("MapTest/SideWall");
}

TEST_F(TileMapsTest, TheTileComponentOfARoomTileIsTheObjectTheTileMapPlaced) {
  engine::TemplateRegistry::Global().Register(
      "MapTest/Exit", [](engine::GameObject& root) { root.AddComponent<TileProperty_Component>(); });
  auto tileset = std::make_shared<engine::TileSet>();
  // Tile 3 brings a template and so gets an object when placed. Tile 29 has none and is drawn
  // without one.
  tileset->SetTile(3, "MapTest/Exit");
  tileset->SetTile(29);
  auto* tilemap = engine::GameObject::Create("Map")->AddComponent<engine::Tilemap>();
  tilemap->tileset = tileset;
  ASSERT_TRUE(tilemap->SetBounds(0, 0, 29, 38));
  MSP_TileDataSet room = Room();
  TileRecords::Add(room, 4, 6, 3, Property(Kind::Map_Object_Stage_Load), std::nullopt);
  TileRecords::Add(room, 5, 6, 29, nullptr, std::nullopt);
  // The tile map is filled from each record's tile word, as a room would be. Placing tile 3
  // creates its object, so the template must already be registered.
  for (const auto& tile : *room.TileData) tilemap->SetTileWord(tile->X, tile->Y, tile->Data);
  // The last argument is the record's index in the room, not a tile id. Index 0 leads to cell (4,
  // 6) and from there to the object placed on it.
  TileProperty_Component* exit = GetTileComponent(tilemap, room, 0);
  ASSERT_NE(nullptr, exit);
  EXPECT_EQ(tilemap->GetInstantiatedObject(4, 6), exit->gameObject());
  EXPECT_EQ(nullptr, GetTileComponent(tilemap, room, 1));  // a floor tile has no object
  // The room has two records, so index 2 is past the end and gives null, as does a missing tile
  // map.
  EXPECT_EQ(nullptr, GetTileComponent(tilemap, room, 2));
  EXPECT_EQ(nullptr, GetTileComponent(nullptr, room, 0));
  engine::TemplateRegistry::Global().Unregister("MapTest/Exit");
}

}  // namespace
}  // namespace halvane
