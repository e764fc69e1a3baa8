// Nested rooms: a room object whose own tile map (painted here, 10 x 8 cells of 1) carries
// room-collider and spawner tiles, set up as a room map on its own and inside a placed room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "support/MapStandIns.h"
#include "world/maps/NestedRooms.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileRecords.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using ParamDict = TileScript::ParamDict;
using Collider = StageRoomMapCollider;
using testing::RecordingMapRoot;
using testing::RecordingMapStage;
using testing::ScopedMapLink;

// Ids are looked up in the tile set of the map being painted: the nested room's set holds 1 to 3,
// the placed room's set holds 3 and 4. Id 3 leads to the same template in both, so a room can be
// painted at either level.
constexpr uint16_t kColliderTile = 1, kSpawnerTile = 2, kRoomTile = 3, kOuterSpawner = 4;

// A tile counts as a spawner by its object name alone, so a test gets a refused one by naming it
// "NoSpawner"; a null tile is refused too. Spawn requests are kept in call order and create
// nothing.
struct Monsters : testing::RecordingMapMonsters {
  std::vector<engine::GameObject*> spawned;
  bool HasMonsterSpawner(engine::GameObject* tile) const override {
    return tile && tile->name() != "NoSpawner";
  }
  void TrySpawnMonster(engine::GameObject* tile) override { spawned.push_back(tile); }
};

// The pointer is not owned and stays null until the fixture's constructor has made the serializer
// object.
struct Stage : RecordingMapStage {
  TileMapSerializer* serializer = nullptr;
  TileMapSerializer* GetTileMapSerializer() const override { return serializer; }
};

// One cell to paint: BuildRoom paints the id, then writes kind and parameters into the object the
// tile set made for that cell.
struct Cell {
  int32_t x, y;
  uint16_t id;
  Kind kind;
  ParamDict parameters;
};

// The nested room's tiles: the room area (size offset 1, 0, 2), entry, spawn trigger, the four
// edges, a collider without a type, and whatever else a case adds.
std::vector<Cell> RoomCells() {
  // Collider cells all lie in row 0, which is the row ColliderAt reads, so a test names a collider
  // by its x alone.
  auto collider = [](int32_t x, ParamDict p) {
    return Cell{x, 0, kColliderTile, Kind::Map_Object_RoomCollider, p};
  };
  // The place in this list equals x, and the tests rely on both: cells[0] is the area, and x 1, 2
  // and 7 are the entry, the spawn trigger and the untyped collider. Append new cells at the end
  // and outside row 0.
  return {
      collider(0, {{Key::RoomObject_ColliderType, "1"}, {Key::RoomObject_ColliderSize, "1,0,2"}}),
      collider(1, {{Key::RoomObject_ColliderType, "3"}}),
      collider(2, {{Key::RoomObject_ColliderType, "4"}}),
      collider(3, {{Key::RoomObject_ColliderType, "2"}, {Key::RoomObject_ColliderDirection, "1"}}),
      collider(4, {{Key::RoomObject_ColliderType, "2"}, {Key::RoomObject_ColliderDirection, "2"}}),
      collider(5, {{Key::RoomObject_ColliderType, "2"}, {Key::RoomObject_ColliderDirection, "3"}}),
      collider(6, {{Key::RoomObject_ColliderType, "2"}, {Key::RoomObject_ColliderDirection, "4"}}),
      collider(7, {}),
  };
}

// The set offers a room tile, but RoomCells paints none, so a room made from the "NestTest/Room"
// template holds no further room and the nesting ends there.
std::shared_ptr<engine::TileSet> InnerTiles() {
  auto set = std::make_shared<engine::TileSet>();
  set->SetTile(kColliderTile, "NestTest/Collider");
  set->SetTile(kSpawnerTile, "NestTest/Spawner");
  set->SetTile(kRoomTile, "NestTest/Room");
  return set;
}

// A room object with its painted tile map and a nested room map on one object.
void BuildRoom(engine::GameObject& root, const std::vector<Cell>& cells) {
  root.AddComponent<TileProperty_Component>()->Type = Kind::Map_Object_Room;
  auto* tilemap = root.AddComponent<engine::Tilemap>();
  auto* property = root.AddComponent<TileMapProperty_Component>();
  auto* bg = engine::GameObject::Create("BG", &root)->AddComponent<engine::SpriteRenderer>();
  bg->sprite = "InGameStage/Ingame_Land_01";
  property->BG = bg;
  root.AddComponent<StageRoomObject>();
  root.AddComponent<StageRoomMap>();
  tilemap->tileset = InnerTiles();
  tilemap->SetCellSize(1, 1);
  // Bounds include both ends: 0 to 9 and 0 to 7 give the 10 x 8 cells that the expected sizes and
  // positions are worked out from.
  tilemap->SetBounds(0, 0, 9, 7);
  for (const Cell& c : cells) {
    // Painting creates the tile's object, so it has to come before the lookup below, which is used
    // without a null check. The id must therefore have a template in InnerTiles and the cell must
    // lie within the bounds.
    tilemap->SetTileWord(c.x, c.y, c.id);
    auto* tile = tilemap->GetInstantiatedObject(c.x, c.y)->GetComponent<TileProperty_Component>();
    // Kind and parameters replace what the template left on the object. This happens before
    // BuildRoom returns, so they are in place when a caller starts Init or CheckObject.
    tile->Type = c.kind;
    tile->GetDictionary() = c.parameters;
  }
}

// The fixture offers two ways into a nested room: Standalone builds one and drives its set-up by
// hand, while the last test paints one into a placed room and lets StageMap drive it.
class NestedRoomsTest : public stagedata::StageDataTest {
 protected:
  NestedRoomsTest() {
    auto& templates = engine::TemplateRegistry::Global();
    // The box sits on a child object with its own transform. The tests read a collider's place
    // from that box, not from the tile, which stays in its cell.
    templates.Register("NestTest/Collider", [](engine::GameObject& root) {
      root.AddComponent<TileProperty_Component>();
      auto* collider = root.AddComponent<Collider>();
      auto* box = engine::GameObject::Create("Box", &root)->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      collider->boxCollider = box;
    });
    templates.Register("NestTest/Spawner",
                       [](engine::GameObject& root) { root.AddComponent<TileProperty_Component>(); });
    // The template builds the painted room but calls no Init. A room made this way stays without a
    // record until the room around it sets it up, and the depth test depends on that.
    templates.Register("NestTest/Room", [](engine::GameObject& root) { BuildRoom(root, RoomCells()); });
    StageMap::RegisterTemplate();
    auto outer = std::make_shared<engine::TileSet>();
    outer->SetTile(kRoomTile, "NestTest/Room");
    outer->SetTile(kOuterSpawner, "NestTest/Spawner");
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = outer;
    stage.serializer = serializer;
    running->stageType = GameDefine::StageType::Temple;
    RunningStageData::Set(running);
  }
  // The template registry is global and outlives the test, so the paths registered by the
  // constructor are taken out again here. A new template needs its path in this list.
  ~NestedRoomsTest() override {
    auto& templates = engine::TemplateRegistry::Global();
    for (const char* path : {"NestTest/Collider", "NestTest/Spawner", "NestTest/Room"})
      templates.Unregister(path);
    templates.Unregister(StageMap::TemplatePath);
  }

  // Builds a nested room without a room around it, with its lower-left corner at (100, 0, 50). The
  // order matters: the room object makes the record first, then the map takes it in Init, sets up
  // its inner rooms in CheckObject and places the colliders last. With an invalid record the map
  // is still returned, but its mspTileDataSet is null.
  StageRoomMap* Standalone(const std::vector<Cell>& cells) {
    engine::GameObject* object = engine::GameObject::Create("Nested");
    object->transform()->SetPosition({100, 0, 50});
    BuildRoom(*object, cells);
    object->GetComponent<StageRoomObject>()->Init({{Key::RoomObject_Index, "3"}});
    auto* map = object->GetComponent<StageRoomMap>();
    map->Init();
    map->CheckObject();
    map->SetColliders();
    return map;
  }
  // The cell must be painted, as an empty one has no object to ask; a tile without the collider
  // component gives null.
  Collider* ColliderAt(StageRoomMap* map, int32_t x) {
    return map->TileMap->GetInstantiatedObject(x, 0)->GetComponent<Collider>();
  }
  // Makes a hero whose trigger collider sits on a model child, linked back to the actor. Being of
  // type Hero does not make it the controlled one; for that a test also sets root.player.
  std::pair<AIActor*, engine::Collider*> Hero() {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    auto* actor = object->AddComponent<AIActor>();
    actor->actorType = GameDefine::AiActorType::Hero;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, model->AddComponent<engine::SphereCollider>()};
  }

  engine::TestHost host;
  Stage stage;
  ScopedMapLink<MapStageLink> stageLink{MapLinks::stage, &stage};
  RecordingMapRoot root;
  ScopedMapLink<MapRootLink> rootLink{MapLinks::root, &root};
  Monsters monsters;
  ScopedMapLink<MapMonstersLink> monstersLink{MapLinks::monsters, &monsters};
  TileMapSerializer* serializer = nullptr;
  std::shared_ptr<StageDataSet> running = std::make_shared<StageDataSet>();
};

TEST_F(NestedRoomsTest, ANestedRoomSizesItsAreaAndPutsItsEdgesAtTheMiddlesOfItsSides) {
  StageRoomMap* map = Standalone(RoomCells());
  ASSERT_TRUE(map->mspTileDataSet);
  EXPECT_EQ(3, map->index());
  EXPECT_EQ(1, map->step());
  EXPECT_EQ(0, map->mspTileDataSet->MiniMapViewType);  // no minimap for a nested room
  // The tile at x 0 has collider type 1, which makes it the room's area.
  ASSERT_EQ(ColliderAt(map, 0), map->roomCollider.Get());
  engine::BoxCollider* area = map->roomCollider->boxCollider.Get();
  // The offset "1,0,2" is added to the room's plain box of 10 x 8 x 1: 10 + 1, 8 + 0 and 1 + 2.
  EXPECT_EQ((base::Vector3{11, 8, 3}), area->size);
  // The centre is the corner plus half the cells: 100 + 10 / 2 and 50 + 8 / 2. The size offset
  // does not shift it.
  EXPECT_EQ((base::Vector3{105, 0, 54}), area->transform()->position());

  EXPECT_EQ(Collider::StageRoomColliderType::None, ColliderAt(map, 7)->stageMapColliderType);
  struct Edge {
    Collider* collider;
    base::Vector3 position, size;
  };
  // Positions use the plain 10 x 8 cells, so right lies at 100 + 10 and up at 50 + 8. Sizes take
  // the enlarged area instead: up and down are 11 long, and all four share its depth of 3.
  for (const Edge& e : {Edge{map->rightCollider.Get(), {110, 0, 54}, {2, 8, 3}},
                        Edge{map->leftCollider.Get(), {100, 0, 54}, {2, 8, 3}},
                        Edge{map->downCollider.Get(), {105, 0, 50}, {11, 2, 3}},
                        Edge{map->upCollider.Get(), {105, 0, 58}, {11, 2, 3}}}) {
    ASSERT_TRUE(e.collider);
    EXPECT_TRUE(e.collider->gameObject()->activeSelf());
    EXPECT_EQ(e.position, e.collider->boxCollider->transform()->position());
    EXPECT_EQ(e.size, e.collider->boxCollider->size);
  }
}

TEST_F(NestedRoomsTest, TheTriggersAnswerOnlyTheControlledHeroInTheCurrentNestedRoom) {
  StageRoomMap* map = Standalone(RoomCells());
  engine::GameObject* inside = engine::GameObject::Create("Inside");
  inside->AddComponent<TileProperty_Component>();
  inside->transform()->SetPosition({102, 0, 54});
  engine::GameObject* noSpawner = engine::GameObject::Create("NoSpawner");
  noSpawner->AddComponent<TileProperty_Component>();
  noSpawner->transform()->SetPosition({108, 0, 55});
  engine::GameObject* outside = engine::GameObject::Create("Outside");
  outside->AddComponent<TileProperty_Component>();
  outside->transform()->SetPosition({120, 0, 54});
  // Two of the four stay: the tile at x 120 lies beyond the area, and "Bare" has no tile property.
  // "NoSpawner" is kept, because whether a tile can spawn is asked when the trigger fires, not
  // here.
  map->SetSpawnerList({inside, noSpawner, outside, engine::GameObject::Create("Bare")});
  ASSERT_EQ(2u, map->spawnerList.size());

  auto [hero, heroCollider] = Hero();
  auto [ai, aiCollider] = Hero();
  Collider* entry = ColliderAt(map, 1);
  Collider* spawn = ColliderAt(map, 2);
  // Switched off by hand so that the entry trigger's effect, switching the edges on, can be seen.
  map->leftCollider->gameObject()->SetActive(false);
  // Not the current room, or not the controlled hero: nothing.
  root.player = hero;
  spawn->OnTriggerEnter(heroCollider);
  entry->OnTriggerEnter(heroCollider);
  stage.currentMap = map->gameObject();
  // The room is current by now, so the one thing that stops this hero is that it is not
  // root.player.
  spawn->OnTriggerEnter(aiCollider);
  EXPECT_TRUE(monsters.spawned.empty());
  EXPECT_FALSE(map->leftCollider->gameObject()->activeSelf());

  spawn->OnTriggerEnter(heroCollider);
  // "NoSpawner" is in the list too, but HasMonsterSpawner refuses it, so one request remains.
  EXPECT_EQ(std::vector<engine::GameObject*>{inside}, monsters.spawned);
  entry->OnTriggerEnter(heroCollider);
  EXPECT_TRUE(map->leftCollider->gameObject()->activeSelf());
  ColliderAt(map, 7)->OnTriggerEnter(heroCollider);  // no type: never reacts
  EXPECT_EQ(1u, monsters.spawned.size());
}

TEST_F(NestedRoomsTest, ABadSizeOrAnUnknownMonsterAreReportedAndTheDepthIsBounded) {
  std::vector<Cell> cells = RoomCells();
  cells[0].parameters[Key::RoomObject_ColliderSize] = "1,2";
  StageRoomMap* map = Standalone(cells);
  EXPECT_TRUE(log.Contains("1,2"));
  // Two numbers instead of three void the whole offset: not even the leading 1 is added, and the
  // box stays at 10 x 8 x 1.
  EXPECT_EQ((base::Vector3{10, 8, 1}), map->roomCollider->boxCollider->size);

  // A spawner whose monster no store knows makes the record invalid; one the hub knows passes.
  cells = RoomCells();
  cells.push_back({8, 1, kSpawnerTile, Kind::Map_Object_MobSpawn, {{Key::MobSpawn_ID, "Mob_Unknown"}}});
  EXPECT_FALSE(Standalone(cells)->mspTileDataSet);
  EXPECT_TRUE(log.Contains("MobSpawn_ID 값이 정상적이지 않음!"));
  auto monster = testing::Row<MSP_Monster>("Mob_Unknown");
  // The cells are the same as in the failed build above; this row alone makes the next one valid.
  balance.SetRow(monster->Key.str(), monster);
  EXPECT_TRUE(Standalone(cells)->mspTileDataSet);
  auto tables = std::make_shared<MapToolTables>();  // the room's own rows take over
  engine::GameObject* object = engine::GameObject::Create("Own");
  BuildRoom(*object, cells);
  auto* room = object->GetComponent<StageRoomObject>();
  room->mspManager = tables;
  // The tables are empty, so the monster is unknown again even though the row added above is still
  // there. Init on the room object is enough to see it, since that is where the record is made.
  room->Init({});
  EXPECT_FALSE(room->tileDataSet);

  // Set-up stops at the deepest allowed room, with a log line.
  cells = RoomCells();
  cells.push_back({9, 7, kRoomTile, Kind::Map_Object_Room, {}});
  engine::GameObject* deepObject = engine::GameObject::Create("Deep");
  BuildRoom(*deepObject, cells);
  deepObject->GetComponent<StageRoomObject>()->Init({});
  auto* deep = deepObject->GetComponent<StageRoomMap>();
  // Setting the depth by hand stands in for a whole chain of rooms. It has to happen before
  // CheckObject, where the inner room is refused.
  deep->SetDepth(StageRoomMap::MaxDepth);
  deep->Init();
  deep->CheckObject();
  EXPECT_TRUE(log.Contains("nested rooms deeper than 4"));
  auto* inner = deep->TileMap->GetInstantiatedObject(9, 7)->GetComponent<StageRoomMap>();
  EXPECT_FALSE(inner->mspTileDataSet);  // never set up
  EXPECT_TRUE(deepObject->GetComponent<StageRoomObject>()->tileDataSet);

  // One level up the inner room is built.
  auto* shallow = Standalone(cells);
  auto* built = shallow->TileMap->GetInstantiatedObject(9, 7)->GetComponent<StageRoomMap>();
  EXPECT_TRUE(built->mspTileDataSet);
  // A room built by Standalone counts as depth 1, so the room inside it is 2.
  EXPECT_EQ(2, built->Depth());
}

TEST_F(NestedRoomsTest, ThePlacedRoomBuildsItsNestedRoomAndHandsItTheSpawnersInside) {
  auto room = std::make_shared<MSP_TileDataSet>();
  room->MinGridX = 0, room->MaxGridX = 29, room->MinGridY = 0, room->MaxGridY = 38;
  room->CellSizeX = room->CellSizeY = 1;
  TileRecords::Init(*room);
  auto property = [](Kind kind, ParamDict p) {
    auto record = std::make_shared<MSP_TileProperty>();
    record->Type = static_cast<int32_t>(kind);
    // Parameters is optional and has to hold a map before anything can be inserted.
    record->Parameters.emplace();
    for (const auto& [key, value] : p) record->Parameters->insert_or_assign(static_cast<int32_t>(key), value);
    return record;
  };
  // The nested room reaches from its tile over 10 x 8 cells, x 5 to 15 and y 10 to 18. The spawner
  // at (8, 12) falls inside it and the one at (25, 30) does not.
  TileRecords::Add(*room, 5, 10, kRoomTile,
                   property(Kind::Map_Object_Room, {{Key::RoomObject_StepNumber, "2"}}), {});
  TileRecords::Add(*room, 8, 12, kOuterSpawner,
                   property(Kind::Map_Object_MobSpawn, {{Key::MobSpawn_ID, "M"}}), {});
  TileRecords::Add(*room, 25, 30, kOuterSpawner,
                   property(Kind::Map_Object_MobSpawn, {{Key::MobSpawn_ID, "M"}}), {});
  running->AddMapdatas("Outer", room);
  auto* map = engine::Instantiate(StageMap::TemplatePath)->GetComponent<StageMap>();
  map->Init();
  stage.currentMap = map->gameObject();
  // This one call sets up the nested room as well; the test calls nothing on the nested map
  // itself.
  map->LoadMapStart("Outer", nullptr, 0, 0, 1, false);

  engine::GameObject* tile = map->TileMap->GetInstantiatedObject(5, 10);
  ASSERT_TRUE(tile);
  auto* nested = tile->GetComponent<StageRoomMap>();
  ASSERT_TRUE(nested->mspTileDataSet);
  EXPECT_EQ(2, nested->step());
  ASSERT_TRUE(nested->roomCollider.Get());
  EXPECT_TRUE(nested->upCollider->gameObject()->activeSelf());
  ASSERT_EQ(1u, nested->spawnerList.size());
  // The list refers to the outer room's own tile object, not to a copy made for the nested room.
  EXPECT_EQ(map->TileMap->GetInstantiatedObject(8, 12), nested->spawnerList[0]->gameObject());
}

}  // namespace
}  // namespace halvane
