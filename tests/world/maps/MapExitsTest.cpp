// A placed room's object set-up and its exits: portals, doors, pub exits, passages, the chapter
// decoration, the room-side exit tiles and the opening of the way on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "support/MapStandIns.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"
#include "world/maps/MapExits.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileRecords.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using LoadType = GameDefine::StageLoadType;
using testing::RecordingMapMonsters;
using testing::RecordingMapPresentation;
using testing::RecordingMapRoot;
using testing::ScopedMapLink;
using Params = std::vector<std::pair<Key, std::string>>;

// Ids that the fixture's tile set maps to templates. The id only picks which template is built on
// a cell; the kind and parameters in the tile's property decide how the room treats it. kDeco and
// kWave share the plain template and differ by kind alone.
constexpr uint32_t kPortal = 3, kPub = 3000, kDeco = 60, kWave = 41, kSpikes = 70, kSaw = 71, kTurret = 72,
                   kFloor = 73;
// One Bool and one looping state with no transitions. The door tests read the "Open" parameter
// back rather than a state, so nothing more is needed to tell an open door from a closed one.
constexpr const char* kDoorController = R"({"parameters": [{"name": "Open", "type": "Bool"}],
  "default": "Closed", "states": [{"name": "Closed", "clip": {"length": 1, "loop": true}}]})";

// Fills the process-wide template registry, so whatever is added here must also be removed in
// UnregisterTiles or it would outlive the test. The roots of the ExitTest templates carry a
// TileProperty_Component beside the object under test.
void RegisterTiles() {
  auto& templates = engine::TemplateRegistry::Global();
  templates.Register("ExitTest/Portal", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    auto* portal = root.AddComponent<MapLoadObject>();
    portal->Obj_MapItem = engine::GameObject::Create("Item", &root);
    portal->Obj_Interaction = engine::GameObject::Create("Interaction", &root);
    engine::GameObject* door = engine::GameObject::Create("Door", &root);
    auto* animator = door->AddComponent<engine::Animator>();
    animator->SetController(
        std::make_shared<engine::AnimatorController>(*engine::AnimatorController::FromJson(kDoorController)));
    // The door sits on a child of the portal tile, and At finds it there because it searches
    // children. Its effect is a further child, so it can be shown and hidden apart from the door.
    auto* doorObject = door->AddComponent<DoorObject>();
    doorObject->animator = animator;
    doorObject->openEffect = engine::GameObject::Create("Effect", door);
  });
  templates.Register("ExitTest/Pub", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    root.AddComponent<PubObject>();
    // The sprite is on a child, not on the pub's own object; the pub test expects exactly this one
    // to be collected for the fade.
    engine::GameObject::Create("Sign", &root)->AddComponent<engine::SpriteRenderer>();
  });
  templates.Register("ExitTest/Spikes", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    root.AddComponent<ThornObject>();
  });
  templates.Register("ExitTest/Saw", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    auto* saw = root.AddComponent<SawBladeObject>();
    saw->TileA = engine::GameObject::Create("TileA", &root)->transform();
    saw->TileB = engine::GameObject::Create("TileB", &root)->transform();
    saw->rail = engine::GameObject::Create("Rail", &root)->transform();
    saw->blade = engine::GameObject::Create("Blade", &root)->transform();
  });
  templates.Register("ExitTest/Turret", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    // The turret needs an actor on the same object: the room sets up the AIObject first, and the
    // turret then reaches it through Object().
    root.AddComponent<AIObject>();
    auto* turret = root.AddComponent<TurretObject>();
    turret->Head = engine::GameObject::Create("Head", &root)->transform();
  });
  templates.Register("ExitTest/Floor", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    root.AddComponent<StatusControlObject>();
  });
  templates.Register("ExitTest/Plain", [](engine::GameObject& root) {
    root.AddComponent<TileProperty_Component>();
    // Gives the decoration test a child that belongs to the tile itself and must be hidden when
    // the tile is dressed.
    engine::GameObject::Create("Placeholder", &root);
  });
  // Only the chapter 3 decoration has a template, which matches the chapterLevel of 3 that the
  // fixture gives the running stage.
  templates.Register(std::string(StageMap::DecorationPath) + "Map_Object_Map_Deco_Normal_3",
                     [](engine::GameObject& root) { root.AddComponent<engine::SpriteRenderer>(); });
  StageMap::RegisterTemplate();
}

// Mirrors RegisterTiles path by path; a template added there needs its entry here.
void UnregisterTiles() {
  auto& templates = engine::TemplateRegistry::Global();
  for (const char* path : {"ExitTest/Portal", "ExitTest/Pub", "ExitTest/Plain", "ExitTest/Spikes",
                           "ExitTest/Saw", "ExitTest/Turret", "ExitTest/Floor"})
    templates.Unregister(path);
  templates.Unregister(std::string(StageMap::DecorationPath) + "Map_Object_Map_Deco_Normal_3");
  templates.Unregister(StageMap::TemplatePath);
}

// Builds a tile property with its parameter table present even when no parameters are given, so
// such a tile has an empty table rather than none. If a key is listed twice, the later value wins.
RecordPtr<MSP_TileProperty> Property(Kind kind, const Params& parameters = {}) {
  auto property = std::make_shared<MSP_TileProperty>();
  property->Type = static_cast<int32_t>(kind);
  property->Parameters.emplace();
  for (const auto& [key, value] : parameters)
    property->Parameters->insert_or_assign(static_cast<int32_t>(key), value);
  return property;
}

// The stage owner: the room in play, the pass and the drop requests, held until answered.
struct Stage : testing::RecordingMapStage {
  TileMapSerializer* serializer = nullptr;
  std::vector<std::string> dropRequests;
  std::vector<std::string> dropsApplied;
  // When false, a drop request is answered within the call. When true, it waits on held until the
  // test completes it, which lets a test change the room between question and answer.
  bool holdDrops = false;
  std::unique_ptr<engine::TaskCompletionSource<std::function<void()>>> held;
  TileMapSerializer* GetTileMapSerializer() const override { return serializer; }
  engine::GameObject* PreviousMap() const override { return currentMap; }
  // Records the request as one space-separated string, for example "3 Chapter3_Stage1 2 Room_B",
  // and hands back a function instead of applying anything. dropsApplied therefore grows only if
  // the caller really runs the answer.
  engine::Task<std::function<void()>> RequestMapDrop(int32_t chapter, std::string stageLevel, int32_t floor,
                                                     std::string roomKey) override {
    dropRequests.push_back(std::to_string(chapter) + " " + stageLevel + " " + std::to_string(floor) + " " +
                           roomKey);
    // The room key is captured by copy because the returned function is run after this coroutine
    // and its parameters are done.
    std::function<void()> apply = [this, roomKey] { dropsApplied.push_back(roomKey); };
    if (!holdDrops) co_return apply;
    // A new source for each held request, since a completion source takes only one result; an
    // earlier, already answered source could not hold the next request.
    held = std::make_unique<engine::TaskCompletionSource<std::function<void()>>>();
    // For a held request the test supplies the function to run, so apply is not used and the entry
    // in dropsApplied is whatever the test's function writes.
    std::function<void()> answer = co_await held->GetTask();
    co_return answer;
  }
  // Leaves a marker, so a cleared drop table can be told from one that was never touched.
  void ClearMapDrop() override { dropsApplied.push_back("(none)"); }
};

class MapExitsTest : public stagedata::StageDataTest {
 protected:
  MapExitsTest() {
    RegisterTiles();
    auto set = std::make_shared<engine::TileSet>();
    set->SetTile(kPortal, "ExitTest/Portal");
    set->SetTile(kPub, "ExitTest/Pub");
    set->SetTile(kDeco, "ExitTest/Plain");
    set->SetTile(kWave, "ExitTest/Plain");
    set->SetTile(kSpikes, "ExitTest/Spikes");
    set->SetTile(kSaw, "ExitTest/Saw");
    set->SetTile(kTurret, "ExitTest/Turret");
    set->SetTile(kFloor, "ExitTest/Floor");
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = set;
    stage.serializer = serializer;
    // In a Temple stage, opening the way on asks for the drops behind the exit; the test that
    // switches to Normal shows that no request is made there.
    running->stageType = GameDefine::StageType::Temple;
    running->chapterLevel = 3;
    running->stageLevel = "Chapter3_Stage1";
    running->floorLevel = 2;
    running->lineLevel = 1;
    // The running stage is shared, not handed over: tests change its type through running after a
    // room is placed, and read back the line level that a jump has moved.
    RunningStageData::Set(running);
  }
  ~MapExitsTest() override { UnregisterTiles(); }

  // A room of the given tiles ((x, tile id, kind, parameters) on row 10), placed as the room in play.
  struct TileSpec {
    int32_t x;
    uint32_t id;
    Kind kind;
    Params parameters;
  };
  // Builds the tile data, files it under the key, then creates and loads a map by that key, so the
  // data must be added before LoadMapStart. The room is made the stage's current map before
  // loading, because answers for a room that is not current are thrown away.
  StageMap* Room(const std::string& key, const std::vector<TileSpec>& tiles) {
    auto room = std::make_shared<MSP_TileDataSet>();
    // The grid covers columns 0 to 29 and rows 0 to 38, so the fixed row 10 and the columns used
    // by the tests lie inside it.
    room->MinGridX = 0, room->MaxGridX = 29, room->MinGridY = 0, room->MaxGridY = 38;
    room->CellSizeX = room->CellSizeY = 1;
    TileRecords::Init(*room);
    for (const TileSpec& t : tiles)
      TileRecords::Add(*room, t.x, 10, t.id, Property(t.kind, t.parameters), {});
    running->AddMapdatas(key, room);
    auto* map = engine::Instantiate(StageMap::TemplatePath)->GetComponent<StageMap>();
    map->Init();
    stage.currentMap = map->gameObject();
    map->LoadMapStart(key, nullptr, 0, 0, 1, false);
    return map;
  }
  template <class C>
  C* At(StageMap* map, int32_t x) {
    // Looks in the same row 10 that Room fills. The result is null when the cell has no object or
    // the object lacks the component. Inactive objects are searched too, which matters for pub
    // exits, hidden until the room opens.
    engine::GameObject* object = map->TileMap->GetInstantiatedObject(x, 10);
    return object ? object->GetComponentInChildren<C>(true) : nullptr;
  }
  static TileSpec Portal(int32_t x, Params parameters) {
    return {x, kPortal, Kind::Map_Object_Stage_Load, std::move(parameters)};
  }
  // Returns the actor with the collider of its model child. Trigger handlers are given only a
  // collider, and the ModelActorLink on the model is what leads back from it to the actor.
  std::pair<AIActor*, engine::Collider*> Actor(const char* name, GameDefine::AiActorType type) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* actor = object->AddComponent<AIActor>();
    actor->actorType = type;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    auto* collider = model->AddComponent<engine::SphereCollider>();
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, collider};
  }

  // Declared before the other members here, so it is built before them and destroyed after them.
  engine::TestHost host;
  Stage stage;
  RecordingMapRoot root;
  // The links come after stage and root, so they are undone first on destruction and never point
  // at a destroyed recorder.
  ScopedMapLink<MapStageLink> stageLink{MapLinks::stage, &stage};
  ScopedMapLink<MapRootLink> rootLink{MapLinks::root, &root};
  TileMapSerializer* serializer = nullptr;
  std::shared_ptr<StageDataSet> running = std::make_shared<StageDataSet>();
};

// Checks how the keys rank when several are given. Stage_Load_Next beats Stage_Load_ID and leaves
// the id empty, while Stage_Load_Map beats Stage_Load_Next. Stage_Load_Type is applied last:
// Room_B alone gives MapID_Jump, and adding type "5" turns that into MapID_Fade.
TEST_F(MapExitsTest, PortalsReadTheirLoadTypeByKeyPrecedence) {
  struct Case {
    Params parameters;
    LoadType type;
    std::string id;
    int32_t mapIndex;
  } cases[] = {
      {{}, LoadType::NextStage, "", 0},
      {{{Key::Stage_Load_Next, ""}}, LoadType::NextStage, "", 0},
      {{{Key::Stage_Load_ID, "Chapter2_Stage1"}}, LoadType::StageID, "Chapter2_Stage1", 0},
      {{{Key::Stage_Load_Next, ""}, {Key::Stage_Load_ID, "X"}}, LoadType::NextStage, "", 0},
      {{{Key::Stage_Load_Next, ""}, {Key::Stage_Load_Map, "Room_B"}}, LoadType::MapID_Jump, "Room_B", 0},
      {{{Key::Stage_Load_Map, "Room_B"}, {Key::Stage_Load_Type, "5"}, {Key::Stage_Load_MapIndex, "2"}},
       LoadType::MapID_Fade,
       "Room_B",
       2},
      // A value that does not convert keeps what the keys before it gave, logged.
      {{{Key::Stage_Load_Map, "Room_C"}, {Key::Stage_Load_Type, "x"}, {Key::Stage_Load_MapIndex, "two"}},
       LoadType::MapID_Jump,
       "Room_C",
       0},
  };
  // One portal per case, with the case's index as its column, so a single room load covers the
  // whole table and a failure's trace number is also the tile's column.
  std::vector<TileSpec> tiles;
  for (size_t i = 0; i < std::size(cases); ++i)
    tiles.push_back(Portal(static_cast<int32_t>(i), cases[i].parameters));
  StageMap* map = Room("Precedence", tiles);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    auto* portal = At<MapLoadObject>(map, static_cast<int32_t>(i));
    ASSERT_NE(nullptr, portal);
    EXPECT_EQ(cases[i].type, portal->stageLoadType);
    EXPECT_EQ(cases[i].id, portal->customID);
    EXPECT_EQ(cases[i].mapIndex, portal->mapIndex);
    EXPECT_FALSE(portal->IsActive);  // hidden until the room opens
    EXPECT_FALSE(portal->Obj_MapItem->activeSelf());
    EXPECT_FALSE(portal->Obj_Interaction->activeSelf());
  }
  EXPECT_TRUE(log.Contains("\"x\""));
  EXPECT_TRUE(log.Contains("\"two\""));
  // Either spelling of the boolean in the message is accepted.
  EXPECT_TRUE(log.Contains("MapLoadObject OnOffObject False") ||
              log.Contains("MapLoadObject OnOffObject false"));
}

TEST_F(MapExitsTest, OneExitOpensItsDoorShowsItsPortalAndAsksForTheDropsBehindIt) {
  StageMap* map =
      Room("One", {Portal(4, {{Key::Stage_Load_Map, "Room_B"}, {Key::Stage_Load_MapIndex, "0"}})});
  auto* door = At<DoorObject>(map, 4);
  EXPECT_FALSE(door->animator->GetBool("Open"));
  // OpenDoor without an argument draws the exit at random; the queued 0 matches the portal's map
  // index of "0".
  random.ints = {0};
  // The stage answers at once here, so the whole opening has finished when the call returns and
  // the checks need no host step.
  map->OpenDoor().Forget();
  EXPECT_EQ(0, map->autoOutIndex);
  EXPECT_TRUE(map->autoIndexCheck);
  EXPECT_TRUE(door->animator->GetBool("Open"));
  auto* portal = At<MapLoadObject>(map, 4);
  EXPECT_TRUE(portal->IsActive);
  EXPECT_TRUE(portal->Obj_MapItem->activeSelf());
  // Chapter, stage level and floor come from the running stage, and the last word is the room key
  // of the opened portal.
  EXPECT_EQ(std::vector<std::string>{"3 Chapter3_Stage1 2 Room_B"}, stage.dropRequests);
  EXPECT_EQ(std::vector<std::string>{"Room_B"}, stage.dropsApplied);
  EXPECT_EQ(std::vector<std::string>{"TryNextStep"}, stage.calls);
  // The hero walks to that exit.
  EXPECT_EQ(map->GetPositionsFromType(Kind::Map_Object_Stage_Load)[0], map->GetOutPosition());
}

TEST_F(MapExitsTest, TheChosenExitAloneOpensAndANormalStageAsksForNoDrops) {
  StageMap* map = Room("Three", {Portal(2, {{Key::Stage_Load_Map, "R0"}, {Key::Stage_Load_MapIndex, "0"}}),
                                 Portal(4, {{Key::Stage_Load_Map, "R1"}, {Key::Stage_Load_MapIndex, "1"}}),
                                 Portal(6, {{Key::Stage_Load_Map, "R2"}, {Key::Stage_Load_MapIndex, "2"}})});
  // Set beforehand so that the false below proves that opening a given index clears it, unlike a
  // random opening, which sets it.
  map->autoIndexCheck = true;
  map->OpenDoor(2).Forget();
  EXPECT_EQ(2, map->autoOutIndex);
  EXPECT_FALSE(map->autoIndexCheck);
  // The portals in columns 2 and 4 carry map indices 0 and 1, so with exit 2 chosen both they and
  // their doors must stay shut.
  for (int32_t x : {2, 4}) {
    EXPECT_FALSE(At<MapLoadObject>(map, x)->IsActive) << x;
    EXPECT_FALSE(At<DoorObject>(map, x)->animator->GetBool("Open")) << x;
  }
  EXPECT_TRUE(At<MapLoadObject>(map, 6)->IsActive);
  EXPECT_TRUE(At<DoorObject>(map, 6)->animator->GetBool("Open"));
  EXPECT_EQ(std::vector<std::string>{"3 Chapter3_Stage1 2 R2"}, stage.dropRequests);
  // No portal of that index: no room key, so an empty drop table without a request.
  map->OpenDoor(7).Forget();
  EXPECT_EQ(1u, stage.dropRequests.size());
  EXPECT_EQ("(none)", stage.dropsApplied.back());

  running->stageType = GameDefine::StageType::Normal;
  // Draws index 1, the portal in column 4. The request count stays at 1 afterwards because the
  // stage is now Normal.
  random.ints = {1};
  map->OpenDoor().Forget();
  EXPECT_EQ(1, map->autoOutIndex);
  EXPECT_EQ(1u, stage.dropRequests.size());
  EXPECT_EQ(3u, stage.calls.size());  // every opening tries the next step
}

// Parks the drop request, leaves the room in one of three ways, then answers. The last way, a
// second Init, keeps the object active and current, so the room has to tell one set-up from the
// next and cannot rely on those two checks alone.
TEST_F(MapExitsTest, ADropAnswerForARoomNoLongerPlayedIsDropped) {
  StageMap* map = Room("Late", {Portal(4, {{Key::Stage_Load_Map, "Room_B"}})});
  stage.holdDrops = true;
  struct Case {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"back to the pool", [&] { map->gameObject()->SetActive(false); }},
      {"another room current", [&] { stage.currentMap = nullptr; }},
      {"set up again", [&] { map->Init(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case did to the room, and clears the calls and the log so that the
    // checks below can only see this case.
    map->gameObject()->SetActive(true);
    stage.currentMap = map->gameObject();
    stage.calls.clear();
    log.Clear();
    random.ints = {0};
    map->OpenDoor().Forget();
    ASSERT_TRUE(stage.held);
    c.leave();
    // The function is delivered but must not be run: running it would add "late" to dropsApplied.
    stage.held->TrySetResult(std::function<void()>([&] { stage.dropsApplied.push_back("late"); }));
    EXPECT_TRUE(stage.dropsApplied.empty());
    EXPECT_TRUE(stage.calls.empty());
    EXPECT_TRUE(log.Contains("the drops of Room_B came after the room was left; dropped"));
  }
  // Answered while the room is in play, the drops land and the step is tried.
  map->gameObject()->SetActive(true);
  stage.currentMap = map->gameObject();
  random.ints = {0};
  map->OpenDoor().Forget();
  stage.held->TrySetResult(std::function<void()>([&] { stage.dropsApplied.push_back("on time"); }));
  EXPECT_EQ(std::vector<std::string>{"on time"}, stage.dropsApplied);
  EXPECT_EQ(std::vector<std::string>{"TryNextStep"}, stage.calls);
}

// Follows a portal from touch to saved progress: a refused pass leaves it active for another try,
// an accepted jump switches it off and records the move.
TEST_F(MapExitsTest, PortalUseAsksThePassAndAJumpMovesTheLineAndSavesThePass) {
  StageMap* map =
      Room("Use", {Portal(4, {{Key::Stage_Load_Next, ""}}),
                   Portal(8, {{Key::Stage_Load_Map, "Room_B"}, {Key::Stage_Load_MapIndex, "1"}})});
  auto [hero, heroCollider] = Actor("Hero", GameDefine::AiActorType::Hero);
  auto [ally, allyCollider] = Actor("Ally", GameDefine::AiActorType::Hero);
  // The ally is also of type Hero, so only being the root's player sets the two apart.
  root.player = hero;
  auto* next = At<MapLoadObject>(map, 4);
  auto* jump = At<MapLoadObject>(map, 8);

  // Inactive portals and other actors do nothing.
  next->OnTileTriggerEnter(heroCollider);
  jump->OnTileTriggerEnter(allyCollider);
  EXPECT_TRUE(stage.calls.empty());
  EXPECT_FALSE(next->Obj_Interaction->activeSelf());

  // A NextStage portal is refused by the stage owner: shown interaction, still active.
  next->OnOffObject(true);
  next->OnTileTriggerEnter(heroCollider);
  EXPECT_EQ(next, map->CurrentLoadObject.Get());
  EXPECT_TRUE(map->IsOnExitSpecificCollider);  // no map index
  EXPECT_EQ(LoadType::NextStage, map->RecentNextLoadType);
  // This portal has neither a room key nor a map index, which is why the id is blank and the index
  // is 0.
  EXPECT_EQ(std::vector<std::string>{"TryPassNext(1, , 0)"}, stage.calls);
  EXPECT_TRUE(next->Obj_Interaction->activeSelf());
  EXPECT_TRUE(next->IsActive);
  next->OnTileTriggerExit(heroCollider);
  EXPECT_EQ(nullptr, map->CurrentLoadObject.Get());
  EXPECT_FALSE(map->IsOnExitSpecificCollider);
  EXPECT_EQ(2u, stage.calls.size());  // leaving retries

  // A jump that starts moves the running stage one line on and saves the pass.
  jump->OnOffObject(true);
  // From here the stage owner accepts passes, which is what lets the jump go through.
  stage.passes = true;
  jump->OnTileTriggerEnter(heroCollider);
  EXPECT_EQ("TryPassNext(4, Room_B, 1)", stage.calls.back());
  EXPECT_EQ("Room_B", map->RecentNextID);
  // The jump portal has a map index, so this flag stays clear, whereas the portal without one set
  // it.
  EXPECT_FALSE(map->IsOnExitSpecificCollider);
  EXPECT_FALSE(jump->IsActive);
  EXPECT_EQ(2, running->lineLevel);
  const StageFloorPass pass = store.GetStageFloorPass();
  ASSERT_TRUE(pass.datas.contains(2));
  // Both keys are 2: the running floor is 2 and the line has just moved from 1 to 2. The stored
  // index is the map index of the portal taken.
  EXPECT_EQ(1, pass.datas.at(2).at(2).index);
  ASSERT_TRUE(Stored("StageFloorPass").has_value());
}

TEST_F(MapExitsTest, TheDoorsEffectShowsAQuarterSecondAfterOpeningUnlessTheDoorGoesFirst) {
  StageMap* map = Room("Doors", {Portal(4, {}), Portal(8, {})});
  auto* door = At<DoorObject>(map, 4);
  engine::GameObject* effect = door->openEffect.Get();
  EXPECT_FALSE(effect->activeSelf());  // closed by the room's set-up
  door->OpenCloseDoor(true);
  // The steps fall on either side of the delay: 0.2 s is short of 0.25 s, and 0.3 s in total is
  // past it.
  host.Step(0.2);
  EXPECT_FALSE(effect->activeSelf());
  host.Step(0.1);
  EXPECT_TRUE(effect->activeSelf());
  // The effect is reported to the root for layering once, when it is shown.
  EXPECT_EQ(std::vector<engine::GameObject*>{effect}, root.layered);
  door->OpenCloseDoor(false);
  EXPECT_FALSE(effect->activeSelf());  // closing hides it at once

  auto* other = At<DoorObject>(map, 8);
  other->OpenCloseDoor(true);
  // Switching the door off must cancel the pending effect for good; switching it on again must not
  // revive it, even a full second later.
  other->gameObject()->SetActive(false);
  other->gameObject()->SetActive(true);
  host.RunFor(1);
  EXPECT_FALSE(other->openEffect->activeSelf());
  // Closed again before the quarter second: nothing shows either.
  other->OpenCloseDoor(true);
  host.Step(0.1);
  other->OpenCloseDoor(false);
  host.RunFor(1);
  EXPECT_FALSE(other->openEffect->activeSelf());
}

// Covers two objects: a pub exit placed by a room, and a passage that is initialised directly from
// parameters without any room.
TEST_F(MapExitsTest, PubExitsFadeInWhenTheRoomOpensAndPassagesCloseTheirArea) {
  StageMap* map = Room("Pub", {{5, kPub, Kind::Map_Object_Stage_Load_Pub, {}}});
  auto* pub = At<PubObject>(map, 5);
  EXPECT_FALSE(pub->gameObject()->activeSelf());
  // No random value is queued, as this room has no portal to draw.
  random.ints = {};
  map->OpenDoor().Forget();
  EXPECT_TRUE(pub->gameObject()->activeSelf());
  ASSERT_EQ(1u, pub->sprites.size());
  // The fade is gradual: alpha is still below one half after 0.1 s, and full by 1.2 s in total.
  host.Step(0.1);
  EXPECT_LT(pub->sprites[0]->color.a, 0.5f);
  host.RunFor(1.1);
  EXPECT_FLOAT_EQ(1, pub->sprites[0]->color.a);

  auto* passage = engine::GameObject::Create("Passage")->AddComponent<PassageObject>();
  passage->Init({{Key::RoomPassage_Level, "3"}, {Key::RoomPassage_Opened, "4"}});
  EXPECT_EQ(3, passage->level);
  EXPECT_EQ(4, passage->opentag);
  // No parameter sets this tag, so 2 is the passage's own value; level and opentag come from the
  // parameters.
  EXPECT_EQ(2, passage->closedtag);
  EXPECT_FALSE(passage->open);
}

// A boss mob or boss hero gives the boss decoration, a gold box in a counted slot the gold one,
// and otherwise the chapter number decides. Chapter 1 has no normal decoration and no number on
// its boss name, while chapter 2 gives "Boss_2".
TEST_F(MapExitsTest, TheChapterDecorationByTheStagesMapToolRow) {
  MSP_MapTool_Mob row;
  struct Case {
    const char* bossMob;
    const char* mob2;
    const char* mob5;
    int32_t chapter;
    const char* name;
  } cases[] = {
      {"", "", "", 1, ""},
      {"", "", "", 3, "Map_Object_Map_Deco_Normal_3"},
      {"0", "", "", 1, ""},  // "0" is no boss
      {"Mob_Boss", "", "", 1, "Map_Object_Map_Deco_Boss"},
      {"Mob_Boss", "", "", 2, "Map_Object_Map_Deco_Boss_2"},
      {"", "Mob_Gold_Box_1", "", 1, "Map_Object_Map_Deco_Gold"},
      {"", "", "Mob_Gold_Box_1", 1, ""},  // the sixth slot does not count
      {"", "Mob_Slime", "", 4, "Map_Object_Map_Deco_Normal_4"},
  };
  for (const Case& c : cases) {
    // The row is reused, so all three fields are written for every case and nothing carries over
    // from the one before.
    row.Floor_1_BossMob_ID = c.bossMob;
    row.Floor_1_Mob2_ID = c.mob2;
    row.Floor_1_Mob5_ID = c.mob5;
    EXPECT_EQ(c.name, StageMap::ChapterDecorationName(&row, c.chapter)) << c.bossMob << c.mob2 << c.mob5;
  }
  // Starts from a blank row so that the boss hero alone accounts for the result.
  row = MSP_MapTool_Mob();
  row.Floor_1_BossHero_ID = "Hero_Boss";
  EXPECT_EQ("Map_Object_Map_Deco_Boss_3", StageMap::ChapterDecorationName(&row, 3));
  // A missing row is treated like one without a boss or gold box.
  EXPECT_EQ("Map_Object_Map_Deco_Normal_3", StageMap::ChapterDecorationName(nullptr, 3));
}

TEST_F(MapExitsTest, ARoomSetUpTwiceKeepsOneDecoration) {
  // Declared and linked before the room is placed, so the decoration attached during loading is
  // recorded too.
  RecordingMapPresentation presentation;
  ScopedMapLink<MapPresentationLink> presentationLink(MapLinks::presentation, &presentation);
  StageMap* map = Room("Deco", {{7, kDeco, Kind::Map_Object_Decoration_Type_Default, {}}});
  engine::Transform* tile = map->GetTransformFromType(Kind::Map_Object_Decoration_Type_Default);
  EXPECT_FALSE(tile->Find("Placeholder")->gameObject()->activeSelf());  // the tile's own children hide
  // The decoration arrives some frames after the load; two children means the hidden placeholder
  // plus the decoration.
  ASSERT_TRUE(host.RunUntil([&] { return tile->childCount() == 2; }, 10));
  // Sets the room up again on the same tiles, which is where a second decoration could pile up
  // beside the first.
  map->LoadWithoutTileMap(0, 0, 1, nullptr, false);
  host.StepFrames(5);
  int32_t shown = 0;
  for (int32_t i = 0; i < tile->childCount(); ++i) {
    engine::GameObject* child = tile->GetChild(i)->gameObject();
    // Counted by name, because the placeholder is still a child of the tile.
    if (child->name() == "Map_Object_Map_Deco_Normal_3") {
      ++shown;
      EXPECT_EQ(base::Vector3(0, 0, 6), child->transform()->localPosition());
      EXPECT_TRUE(child->activeSelf());
    }
  }
  EXPECT_EQ(1, shown);
  EXPECT_EQ(2u, presentation.mapSprites.size());  // once per attached decoration
  // With no map-tool row for this stage, the name falls back to the chapter's normal decoration,
  // the one registered for chapter 3.
  EXPECT_TRUE(log.Contains("no map-tool row Chapter3_Stage1_MapTool_Mob"));
}

// Init reads values that the dressing writes, so the order is visible in the results: the blade
// can start at the far end of its rail only if the distance is already known.
TEST_F(MapExitsTest, TheRoomStartsItsSpikeAndSawBladeCyclesAfterDressingThem) {
  StageMap* map =
      Room("Hazards",
           {{5, kSpikes, Kind::Map_Object_SpearField_0, {{Key::Map_Object_SpearField_0_Start_Delay, "0.5"}}},
            {7,
             kSaw,
             Kind::Map_Object_FloorSawBlade_0,
             {{Key::Map_Object_FloorSawBlade_0_Distance, "3"},
              {Key::Map_Object_FloorSawBlade_0_Start_Type, "1"}}}});
  auto* thorn = At<ThornObject>(map, 5);
  auto* saw = At<SawBladeObject>(map, 7);
  ASSERT_TRUE(thorn && saw);
  EXPECT_FLOAT_EQ(0.5f, thorn->startDelayTime);  // read by Init
  EXPECT_FLOAT_EQ(3, saw->BPos);                 // the dressing ran before Init
  // Start type "1" means side B, so the blade begins at BPos, 3 along the rail.
  EXPECT_FLOAT_EQ(3, saw->blade->localPosition().z);
  EXPECT_EQ(GameDefine::SawBladeObjectType::B, saw->startSawBladeObjectType);
  // The spikes' delay is 0.5 s: they are still idle at 0.3 s and running at 0.6 s.
  host.Step(0.3);
  EXPECT_FALSE(thorn->IsActive);
  host.Step(0.3);
  EXPECT_TRUE(thorn->IsActive);
  EXPECT_TRUE(saw->IsActive);
}

TEST_F(MapExitsTest, TheRoomSetsUpItsTurretsActorBeforeTheTurretAndStartsItsFloors) {
  StageMap* map =
      Room("Turrets",
           {{4,
             kTurret,
             Kind::Map_Object_AreaAttack_0,
             {{Key::Map_Object_AreaAttack_0_Direction, "90"}, {Key::Map_Object_AreaAttack_0_Damage, "0.25"}}},
            {6,
             kFloor,
             Kind::Map_Object_FieldCrowdControl_0,
             {{Key::Map_Object_FieldCrowdControl_0_Start_Delay, "0.5"}}}});
  auto* turret = At<TurretObject>(map, 4);
  auto* floor = At<StatusControlObject>(map, 6);
  ASSERT_TRUE(turret && floor);
  // Type and damage sit on the actor, not on the turret, so these values show that the room
  // prepared the AIObject from the tile's parameters.
  EXPECT_EQ(GameDefine::AiActorType::MapObject, turret->Object()->actorType);
  EXPECT_FLOAT_EQ(0.25f, turret->Object()->damage);
  EXPECT_FLOAT_EQ(90, turret->rotateInitAngle);
  // The dressing turned the head before Init took its direction as the reference.
  EXPECT_NEAR(0, base::Vector3::Distance(turret->Head->TransformDirection({0, 0, 1}), turret->HeadAngle),
              1e-4);
  // A live timer shows that the turret's attack cycle was started by the room's set-up.
  EXPECT_FALSE(turret->attackCoolTimer.IsDisposed());
  EXPECT_FLOAT_EQ(0.5f, floor->startDelayTime);
  // Still inside the floor's 0.5 s delay; the next step takes it to 0.6 s.
  host.Step(0.3);
  EXPECT_FALSE(floor->IsActive);
  host.Step(0.3);
  EXPECT_TRUE(floor->IsActive);
}

TEST_F(MapExitsTest, WaveManagersAreArmedThroughTheMonsters) {
  RecordingMapMonsters monsters;
  ScopedMapLink<MapMonstersLink> monstersLink(MapLinks::monsters, &monsters);
  StageMap* map = Room("Waves", {{3, kWave, Kind::Map_Object_MobSpawnWaveManager, {}}});
  // Arming is a separate call after the load, and it passes on the tile's own instantiated object.
  map->InitWave();
  ASSERT_EQ(1u, monsters.armed.size());
  EXPECT_EQ(map->TileMap->GetInstantiatedObject(3, 10), monsters.armed[0]);
}

TEST_F(MapExitsTest, ARoomSideExitAnswersOnlyTheControlledHero) {
  StageMap* map = Room("Side", {});
  auto [hero, heroCollider] = Actor("Hero", GameDefine::AiActorType::Hero);
  auto [ai, aiCollider] = Actor("AI", GameDefine::AiActorType::Hero);
  auto [monster, monsterCollider] = Actor("Monster", GameDefine::AiActorType::Monster);
  // Control is marked on the actor here, and root.player is left unset. The other hero has the
  // same type but not this flag, so the type alone is not enough.
  hero->IsPlayer = true;
  // The exit has no parent, so it cannot find the room through the hierarchy, yet its triggers
  // still change the room in play.
  auto* up = engine::GameObject::Create("Out")->AddComponent<TileOutCollider>();
  up->stageMapColliderType = ZF_TileMapProperty_Direction::Up;
  up->OnTileTriggerEnter(aiCollider);
  up->OnTileTriggerEnter(monsterCollider);
  EXPECT_FALSE(map->IsOnExitUpCollider);
  EXPECT_TRUE(stage.calls.empty());
  up->OnTileTriggerEnter(heroCollider);
  EXPECT_TRUE(map->IsOnExitUpCollider);
  EXPECT_EQ(ZF_TileMapProperty_Direction::Up, map->CurrentExitDirection);
  EXPECT_EQ(std::vector<std::string>{"TryNextStep"}, stage.calls);
  up->OnTileTriggerExit(heroCollider);
  EXPECT_FALSE(map->IsOnExitUpCollider);
  // Leaving the exit clears the flag and tries the next step once more.
  EXPECT_EQ(2u, stage.calls.size());
  // No direction is assigned, so this exit also shows that the default side is Right.
  auto* right = engine::GameObject::Create("Right")->AddComponent<TileOutCollider>();
  right->OnTileTriggerEnter(heroCollider);
  EXPECT_TRUE(map->IsOnExitRightCollider);
  EXPECT_EQ(ZF_TileMapProperty_Direction::Right, map->CurrentExitDirection);
  hero->isAlive = false;
  right->OnTileTriggerExit(heroCollider);
  EXPECT_TRUE(map->IsOnExitRightCollider);  // a fallen hero changes nothing
}

}  // namespace
}  // namespace halvane
