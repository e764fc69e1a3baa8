// Map NPCs on their own and in a placed room, and the fog sheet: the choice screens and the stage
// owner are recording stand-ins, the saved stage state is the fixture's user data store.
#include <gtest/gtest.h>

#include <functional>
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
#include "engine/pool/ObjectPool.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/MapStandIns.h"
#include "world/maps/MapNPCs.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileRecords.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using Params = std::vector<std::pair<Key, std::string>>;
using testing::RecordingMapRoot;
using testing::RecordingMapStage;
using testing::ScopedMapLink;

// The screens with every argument, the open screen, and the actions appended to it.
struct Screens : MapScreensLink {
  // One entry per call in call order, the screen's word followed by its arguments: "Ability 5 1 31
  // ad" is count 5, one to select, bless 31 and the ad flag set.
  std::vector<std::string> opened;
  std::function<void()> pending;
  std::string open;  // the screen that reads as open
  // Actions waiting for the open screen to complete. A test runs them by hand, which lets it look
  // at the NPC while it is still waiting.
  std::vector<std::function<void()>> appended;
  bool refuse = false;
  bool InitAbility(int32_t count, int32_t canSelect, int32_t bless, bool ad,
                   std::function<void()> done) override {
    opened.push_back("Ability " + std::to_string(count) + " " + std::to_string(canSelect) + " " +
                     std::to_string(bless) + (ad ? " ad" : ""));
    pending = std::move(done);
    return !refuse;
  }
  bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> done) override {
    opened.push_back("Board " + std::to_string(static_cast<int32_t>(board)) + " " + std::to_string(count));
    pending = std::move(done);
    return !refuse;
  }
  // The completion is not kept, only the fact that one came. A plain "Roulette" in an expectation
  // therefore also proves that the NPC passed none.
  bool OpenPubRoulette(std::function<void()> done) override {
    opened.push_back(done ? "Roulette with completion" : "Roulette");
    return !refuse;
  }
  bool CheckIsView(const std::string& name) const override { return name == open; }
  // An action is accepted only for the screen that reads as open. For another name nothing is
  // stored and the caller gets false.
  bool AppendOnComplete(const std::string& name, std::function<void()> action) override {
    if (name != open) return false;
    appended.push_back(std::move(action));
    return true;
  }
};

// Tile ids follow the order of kNPCKinds from here: kind i is tile 90 + i, so the six kinds take
// 90 to 95.
constexpr uint32_t kFirstNPC = 90;
// The position in this array is also the tile id offset, the column Room places the NPC in and the
// index At takes. Reordering it changes what the bare numbers in the room test mean.
const Kind kNPCKinds[] = {Kind::Map_Object_NPC_SelectShot,     Kind::Map_Object_NPC_SelectShot_Before,
                          Kind::Map_Object_NPC_ClearBoss,      Kind::Map_Object_NPC_ClearFinalBoss,
                          Kind::Map_Object_NPC_Pub_Bonus_Item, Kind::Map_Object_NPC_Pub_Bonus_Ability};

std::string TemplateOf(size_t i) {
  return "NPCTest/NPC_" + std::to_string(static_cast<int32_t>(kNPCKinds[i]));
}

// Both the lone NPCs and the templates are built here, so they have the same shape: property and
// NPC on the root, the sprite on a child. NpcType is set before anyone can call Init.
void BuildNPC(engine::GameObject& root, Kind kind) {
  root.AddComponent<TileProperty_Component>();
  auto* npc = root.AddComponent<EncounterNPC>();
  npc->NpcType = kind;
  engine::GameObject::Create("Sprite", &root)->AddComponent<engine::SpriteRenderer>();
}

// Gives each test one template and one tile per NPC kind, a Temple stage as the running stage, and
// the recording links in place of the real screens, stage and root.
class MapNPCsTest : public stagedata::StageDataTest {
 protected:
  MapNPCsTest() {
    auto& templates = engine::TemplateRegistry::Global();
    auto set = std::make_shared<engine::TileSet>();
    for (size_t i = 0; i < std::size(kNPCKinds); ++i) {
      const Kind kind = kNPCKinds[i];
      templates.Register(TemplateOf(i), [kind](engine::GameObject& root) { BuildNPC(root, kind); });
      set->SetTile(kFirstNPC + static_cast<uint32_t>(i), TemplateOf(i));
    }
    // Room instantiates the map by its template path, so the template has to be there before the
    // first Room call.
    StageMap::RegisterTemplate();
    serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
    serializer->deserialize_tileset = set;
    stage.serializer = serializer;
    // Not a Normal stage on purpose: the gimmick case in AppearanceGimmicksAndImmediateEncounters
    // relies on it to keep its NPC hidden.
    running->stageType = GameDefine::StageType::Temple;
    running->stageLevel = "Chapter3_Stage1";
    RunningStageData::Set(running);
  }
  // The registry is global, so whatever the constructor registered has to be taken out again or it
  // would still be there for the next test.
  ~MapNPCsTest() override {
    auto& templates = engine::TemplateRegistry::Global();
    for (size_t i = 0; i < std::size(kNPCKinds); ++i) templates.Unregister(TemplateOf(i));
    templates.Unregister(StageMap::TemplatePath);
  }

  // Adds to the recording stage the two objects it must hand out. The effects parent stays null
  // until a test sets one.
  struct Stage : RecordingMapStage {
    TileMapSerializer* serializer = nullptr;
    TileMapSerializer* GetTileMapSerializer() const override { return serializer; }
    engine::Transform* effects = nullptr;
    engine::Transform* EffectsParent() const override { return effects; }
  };

  // Init gets the parameters after the kind is set, and the NPC comes back hidden. A test has to
  // call SetObjectAsync(true, ...) before the NPC can be seen.
  EncounterNPC* NPC(Kind kind, const TileScript::ParamDict& parameters = {}) {
    engine::GameObject* object = engine::GameObject::Create("NPC");
    BuildNPC(*object, kind);
    auto* npc = object->GetComponent<EncounterNPC>();
    npc->Init(parameters);
    return npc;
  }
  // The collider sits on the model child, not on the actor. ModelActorLink leads from the touched
  // object back to the actor, which is marked both as a hero and as the player.
  engine::Collider* Player() {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    auto* actor = object->AddComponent<AIActor>();
    actor->actorType = GameDefine::AiActorType::Hero;
    actor->IsPlayer = true;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return model->AddComponent<engine::SphereCollider>();
  }
  // A room with one NPC of each given kind on row 10, placed as the room in play.
  StageMap* Room(const std::vector<size_t>& kinds) {
    // The grid is 30 by 39 cells of size 1, from (0, 0) to (29, 38), which holds row 10 and the
    // columns 0 to 5 used for the kinds.
    auto room = std::make_shared<MSP_TileDataSet>();
    room->MinGridX = 0, room->MaxGridX = 29, room->MinGridY = 0, room->MaxGridY = 38;
    room->CellSizeX = room->CellSizeY = 1;
    TileRecords::Init(*room);
    for (size_t i : kinds) {
      auto property = std::make_shared<MSP_TileProperty>();
      property->Type = static_cast<int32_t>(kNPCKinds[i]);
      // Leaves the parameters present but empty, which is not the same as a property without
      // parameters.
      property->Parameters.emplace();
      // The index serves as column and as tile offset: index 3 stands at (3, 10) with tile 93.
      TileRecords::Add(*room, static_cast<int32_t>(i), 10, kFirstNPC + static_cast<uint32_t>(i), property,
                       {});
    }
    // The data has to be stored under this name before LoadMapStart asks for the same name below.
    running->AddMapdatas("NPCs", room);
    auto* map = engine::Instantiate(StageMap::TemplatePath)->GetComponent<StageMap>();
    map->Init();
    // Set before the load, so the stage already answers with this room while the NPCs are being
    // placed.
    stage.currentMap = map->gameObject();
    map->LoadMapStart("NPCs", nullptr, 0, 0, 1, false);
    return map;
  }
  // Null means either that the cell holds no object or that its object is no NPC. The room test
  // asserts on it before using the pointer.
  EncounterNPC* At(StageMap* map, size_t i) {
    engine::GameObject* object = map->TileMap->GetInstantiatedObject(static_cast<int32_t>(i), 10);
    return object ? object->GetComponent<EncounterNPC>() : nullptr;
  }
  // A kind that was never stored counts as not met. The flags are held in a local so that find and
  // end work on the same map.
  bool Met(Kind kind) {
    auto flags = store.GetStageLoadData().npcEncounter;
    auto it = flags.find(kind);
    return it != flags.end() && it->second;
  }
  float Alpha(EncounterNPC* npc) {
    return npc->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true)->color.a;
  }

  // Declared ahead of the other members of this class, so the engine exists before the constructor
  // body creates objects and goes away after those members.
  engine::TestHost host;
  Stage stage;
  // The link holds a pointer to the stage above it. Members are destroyed in reverse order, so the
  // link is gone before the stage is; the root and screens pairs below follow the same order.
  ScopedMapLink<MapStageLink> stageLink{MapLinks::stage, &stage};
  RecordingMapRoot root;
  ScopedMapLink<MapRootLink> rootLink{MapLinks::root, &root};
  Screens screens;
  ScopedMapLink<MapScreensLink> screensLink{MapLinks::screens, &screens};
  TileMapSerializer* serializer = nullptr;
  std::shared_ptr<StageDataSet> running = std::make_shared<StageDataSet>();
};

TEST_F(MapNPCsTest, EachNPCOpensTheScreenOfItsKindAndCount) {
  struct Case {
    Kind kind;
    TileScript::ParamDict parameters;
    std::string screen;
  };
  // Without a count the select-shot NPC offers abilities; the counts 2 to 5 lead to card boards
  // instead. Counts 3 and 4 share board 1 and differ in the number passed on, 12 against 9.
  const std::vector<Case> cases = {
      {Kind::Map_Object_NPC_SelectShot, {}, "Ability 5 1 31 ad"},
      {Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Count, "2"}}, "Board 0 0"},
      {Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Count, "3"}}, "Board 1 12"},
      {Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Count, "4"}}, "Board 1 9"},
      {Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Count, "5"}}, "Board 2 3"},
      {Kind::Map_Object_NPC_SelectShot_Before,
       {{Key::Map_Object_NPC_SelectShot_Before_Count, "1"}},
       "Ability 9 1 63"},
      {Kind::Map_Object_NPC_ClearBoss, {}, "Ability 2 1 16"},
      {Kind::Map_Object_NPC_ClearFinalBoss, {}, "Board 3 0"},
      {Kind::Map_Object_NPC_Pub_Bonus_Ability, {}, "Ability 2 1 16 ad"},
      {Kind::Map_Object_NPC_Pub_Bonus_Item, {}, "Roulette"},
  };
  engine::Collider* hero = Player();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    screens.opened.clear();
    EncounterNPC* npc = NPC(c.kind, c.parameters);
    EXPECT_FALSE(npc->gameObject()->activeSelf());  // placed hidden
    // No frame runs between showing and touching, so the NPC has to be active and touchable at
    // once, before its fade in has advanced.
    npc->SetObjectAsync(true, nullptr);
    ASSERT_TRUE(npc->gameObject()->activeSelf());
    npc->OnTileTriggerEnter(hero);
    // Comparing the entire list also catches a second screen opened by the same touch.
    EXPECT_EQ(std::vector<std::string>{c.screen}, screens.opened);
    EXPECT_FALSE(npc->IsActive);
    npc->OnTileTriggerExit(hero);  // met once: a second touch does nothing
    EXPECT_EQ(1u, screens.opened.size());
    EXPECT_TRUE(Met(c.kind));
  }
}

TEST_F(MapNPCsTest, AfterAChoiceOrForACountWithoutScreenTheNPCLeavesAndTheStageMovesOn) {
  engine::Collider* hero = Player();
  // Count 1 goes through a choice, while count 7 has no card screen and leaves without one. The 7
  // has to come second: the log is not cleared between the passes, and the last check expects no
  // such line for count 1.
  for (const char* count : {"1", "7"}) {
    SCOPED_TRACE(count);
    root.pauses.clear();
    stage.calls.clear();
    screens.opened.clear();
    // Emptied so that the pass for count 7, which opens nothing, does not run the completion left
    // by the pass before it.
    screens.pending = nullptr;
    EncounterNPC* npc = NPC(Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Count, count}});
    npc->SetObjectAsync(true, nullptr);
    // 25 frames of 0.05 are 1.25 seconds, past the one second the fade in takes.
    host.StepFrames(25, 0.05);  // faded in
    EXPECT_FLOAT_EQ(1, Alpha(npc));
    npc->OnTileTriggerExit(hero);  // a hero already standing there starts it on leaving too
    EXPECT_TRUE(Met(Kind::Map_Object_NPC_SelectShot));
    if (screens.pending) screens.pending();  // the choice is made
    // Still active right after the choice, because the NPC fades out first. The 22 frames below
    // are 1.1 seconds, enough for that fade to end.
    EXPECT_TRUE(npc->gameObject()->activeSelf());
    host.StepFrames(22, 0.05);
    EXPECT_FALSE(npc->gameObject()->activeSelf());
    // Exactly one pause on meeting and one resume on leaving. A resume before the pause or a
    // repeated one would change the list.
    EXPECT_EQ((std::vector<bool>{true, false}), root.pauses);
    EXPECT_EQ(std::vector<std::string>{"TryNextStep"}, stage.calls);
    EXPECT_EQ(std::string(count) == "7", log.Contains("no card screen for the count 7"));
  }
  // A pub NPC neither pauses nor resumes the battle.
  root.pauses.clear();
  EncounterNPC* pub = NPC(Kind::Map_Object_NPC_Pub_Bonus_Ability);
  pub->SetObjectAsync(true, nullptr);
  pub->OnTileTriggerEnter(hero);
  // By now this is the completion of the pub NPC's own ability screen. Were that screen not
  // opened, pending would still be empty from the pass for count 7 and the call would throw.
  screens.pending();
  host.StepFrames(22, 0.05);
  EXPECT_FALSE(pub->gameObject()->activeSelf());
  EXPECT_TRUE(root.pauses.empty());
}

TEST_F(MapNPCsTest, AnNPCTouchedWhileAScreenIsOpenShowsItsOwnOneFrameAfterThatOneCompletes) {
  engine::Collider* hero = Player();
  EncounterNPC* npc = NPC(Kind::Map_Object_NPC_ClearBoss);
  npc->SetObjectAsync(true, nullptr);
  // The NPC asks for this name through CheckIsView, so from here on the twice popup reads as open.
  screens.open = std::string(EncounterNPC::TwicePopup);
  npc->OnTileTriggerEnter(hero);
  EXPECT_TRUE(screens.opened.empty());
  // The NPC has queued its screen behind the open one rather than dropping it or opening it on
  // top.
  ASSERT_EQ(1u, screens.appended.size());
  EXPECT_TRUE(npc->IsActive);  // the clear-boss NPC stays touchable until its screen shows
  EXPECT_TRUE(Met(Kind::Map_Object_NPC_ClearBoss));
  // The popup has to stop reading as open before its completion runs, since the NPC's own screen
  // is due after that.
  screens.open.clear();
  screens.appended[0]();  // the open screen completes
  EXPECT_TRUE(screens.opened.empty());
  host.StepFrames(1);
  EXPECT_EQ(std::vector<std::string>{"Ability 2 1 16"}, screens.opened);
  EXPECT_FALSE(npc->IsActive);
  EXPECT_TRUE(Met(Kind::Map_Object_NPC_ClearBoss));  // stored true again
}

TEST_F(MapNPCsTest, AppearanceGimmicksAndImmediateEncounters) {
  // Fades in over a second from transparent, then meets the hero at once when immediate.
  EncounterNPC* immediate = NPC(Kind::Map_Object_NPC_ClearFinalBoss);
  // Set after Init and before the NPC is shown, because the meeting follows from the end of the
  // fade in.
  immediate->ImmediateEncounter = true;
  immediate->OnTileTriggerEnter(Player());  // touches do nothing for it
  immediate->SetObjectAsync(true, nullptr);
  host.StepFrames(2, 0.05);
  // Two frames are 0.1 seconds of a one second fade, so the alpha is near 0.1 and under the limit
  // of 0.2.
  EXPECT_LT(Alpha(immediate), 0.2f);
  EXPECT_TRUE(screens.opened.empty());
  host.StepFrames(22, 0.05);
  EXPECT_FLOAT_EQ(1, Alpha(immediate));
  // One entry in all: the touch before the NPC was shown left nothing behind, and the end of the
  // fade opened the board once.
  EXPECT_EQ(std::vector<std::string>{"Board 3 0"}, screens.opened);

  // A start-ability NPC outside a Normal stage started with the ability is never shown.
  EncounterNPC* gated = NPC(Kind::Map_Object_NPC_SelectShot, {{Key::Map_Object_NPC_SelectShot_Gimmick, "1"}});
  EXPECT_TRUE(gated->CheckInvisibleObject());
  bool completed = false;
  // The completion is not run for an NPC that stays hidden, so code that goes on only in this
  // callback would not go on.
  gated->SetObjectAsync(true, [&] { completed = true; });
  EXPECT_FALSE(gated->gameObject()->activeSelf());
  EXPECT_FALSE(completed);

  // Tile parameters: the before-count is read when the count is missing or empty.
  EncounterNPC* before =
      NPC(Kind::Map_Object_NPC_SelectShot_Before,
          {{Key::Map_Object_NPC_SelectShot_Count, ""}, {Key::Map_Object_NPC_SelectShot_Before_Count, "4"}});
  EXPECT_EQ(4, before->SelectShotCount);
  auto* property = before->gameObject()->GetComponent<TileProperty_Component>();
  property->GetDictionary() = {{Key::Map_Object_NPC_SelectShot_Gimmick, "2"},
                               {Key::Map_Object_NPC_SelectShot_Count, "1"}};
  // The entire dictionary is compared below, so a gimmick or a plain count left beside the new
  // before-count would fail.
  before->SetNPCSelectTwice();
  EXPECT_EQ((TileProperty_Component::ParamDict{{Key::Map_Object_NPC_SelectShot_Before_Count, "2"}}),
            property->GetDictionary());

  // Without a sprite the NPC says so, and its steps do not wait for a fade that never ends.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  // Built by hand because BuildNPC would add the sprite child this case has to lack.
  auto* lonely = bare->AddComponent<EncounterNPC>();
  lonely->NpcType = Kind::Map_Object_NPC_SelectShot;
  // Count 7 has no card screen, so the meeting leads straight to leaving and no choice has to be
  // played.
  lonely->Init({{Key::Map_Object_NPC_SelectShot_Count, "7"}});
  EXPECT_TRUE(log.Contains("has no sprite renderer"));
  stage.calls.clear();
  lonely->SetObjectAsync(true, nullptr);
  // No frame is stepped after this call: hiding the NPC and moving the stage on both have to
  // happen inside it.
  lonely->ActionEncounterNPC();
  EXPECT_FALSE(bare->activeSelf());
  EXPECT_EQ(std::vector<std::string>{"TryNextStep"}, stage.calls);
}

TEST_F(MapNPCsTest, TheAppearanceEffectGoesUnderTheStagesEffectsWhereTheNPCStands) {
  engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
  Core* core = hub->AddComponent<Core>();
  // The pool is added first because InGamePools takes it as an argument.
  auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder));
  core->inGamePools = hub->AddComponent<InGamePools>(pool);
  // An empty object is enough as the effect, since only its parent, its position and its layer
  // call are looked at.
  engine::TemplateRegistry::Global().Register("InGamePools/FX_Appear_Smoke_01", [](engine::GameObject&) {});
  stage.effects = engine::GameObject::Create("Effects")->transform();
  testing::RecordingMapPresentation presentation;
  ScopedMapLink<MapPresentationLink> presentationLink(MapLinks::presentation, &presentation);

  EncounterNPC* npc = NPC(Kind::Map_Object_NPC_SelectShot);
  // Away from the origin, so an effect that was parented but not positioned would be noticed.
  npc->transform()->SetPosition({3, 0, 4});
  npc->SetObjectAsync(true, nullptr);
  host.StepFrames(25, 0.05);
  ASSERT_EQ(1, stage.effects->childCount());
  engine::Transform* effect = stage.effects->GetChild(0);
  EXPECT_EQ((base::Vector3{3, 0, 4}), effect->position());
  // The effect, and nothing else, was handed to the map root for layering.
  EXPECT_EQ(std::vector<engine::GameObject*>{effect->gameObject()}, root.layered);

  // Minor effects hidden by the graphics settings, or no effect named: none.
  presentation.cantShowETC = true;
  NPC(Kind::Map_Object_NPC_ClearBoss)->SetObjectAsync(true, nullptr);
  host.StepFrames(25, 0.05);
  // Still the one child from the first NPC, so the hidden minor effect was not created at all.
  EXPECT_EQ(1, stage.effects->childCount());
  presentation.cantShowETC = false;
  EncounterNPC* plain = NPC(Kind::Map_Object_NPC_ClearBoss);
  // The text "0" counts as no effect name.
  plain->appearEffect = "0";
  plain->SetObjectAsync(true, nullptr);
  host.StepFrames(25, 0.05);
  EXPECT_EQ(1, stage.effects->childCount());
  // The fixture's destructor knows neither this template nor the hub, so the test clears both
  // itself.
  engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Appear_Smoke_01");
  engine::Destroy(hub);
}

TEST_F(MapNPCsTest, TheRoomShowsTheNPCsNotMetYet) {
  StageMap* map = Room({0, 1, 2, 3, 4, 5});
  for (size_t i = 0; i < std::size(kNPCKinds); ++i) {
    ASSERT_TRUE(At(map, i));
    EXPECT_FALSE(At(map, i)->gameObject()->activeSelf());  // set up hidden
  }
  EXPECT_FALSE(map->CheckViewAllNPC());
  At(map, 4)->SetObjectAsync(true, nullptr);  // the pub NPCs do not count
  At(map, 5)->SetObjectAsync(true, nullptr);
  EXPECT_FALSE(map->CheckViewAllNPC());

  // Stored before the call below, which shows only NPCs whose kind is not yet met.
  store.SetNPCEncounterData(Kind::Map_Object_NPC_ClearBoss, true);
  map->SetAppearNPC_AfterClear();
  EXPECT_TRUE(At(map, 0)->gameObject()->activeSelf());   // select shot
  EXPECT_FALSE(At(map, 1)->gameObject()->activeSelf());  // the before-clear kind is not asked
  EXPECT_FALSE(At(map, 2)->gameObject()->activeSelf());  // clear boss: met
  EXPECT_TRUE(At(map, 3)->gameObject()->activeSelf());   // final boss
  // True although columns 1 and 2 are still hidden: the before-clear kind and an NPC already met
  // do not hold it back.
  EXPECT_TRUE(map->CheckViewAllNPC());
  // The flags are handed in here instead of coming from the store; false means not met, so the NPC
  // is shown.
  map->SetAppearNPC_BeforeClear(StageMap::NPCFlags{{Kind::Map_Object_NPC_SelectShot_Before, false}});
  EXPECT_TRUE(At(map, 1)->gameObject()->activeSelf());
}

// ---- fog ----

class StageFogTest : public ::testing::Test {
 protected:
  StageFogTest() {
    engine::GameObject* object = engine::GameObject::Create("Fog");
    fog = object->AddComponent<StageFog>();
    fog->FogSprite = engine::GameObject::Create("Sprite", object)->AddComponent<engine::SpriteRenderer>();
    fog->FogBox = object->AddComponent<engine::BoxCollider>();
    // Starts half transparent, so a jump to 1 and a fade to 0 both show as a change.
    fog->SetAlpha(0.5f);
  }
  engine::TestHost host;
  StageFog* fog = nullptr;
};

TEST_F(StageFogTest, FadesSwitchTheBoxAtTheirStartAndANewFadeReplacesTheOld) {
  // Switched off first, so that the fade to full fog can be seen switching it on.
  fog->FogBox->SetEnabled(false);
  fog->StartFade(0, 1, nullptr);
  EXPECT_FLOAT_EQ(1, fog->FogSprite->color.a);  // at once
  EXPECT_TRUE(fog->FogBox->enabled());

  int called = 0;
  // Fading to 0 lets the box go at once while the fog itself is still visible, and the callback
  // waits for the end.
  fog->StartFade(1, 0, [&] { ++called; });
  EXPECT_FALSE(fog->FogBox->enabled());  // at the start
  host.StepFrames(10, 0.05);
  // Ten frames are 0.5 seconds of a one second fade from 1 to 0. The tolerance is just over one
  // frame's step of 0.05.
  EXPECT_NEAR(0.5f, fog->FogSprite->color.a, 0.06f);
  EXPECT_EQ(0, called);
  host.StepFrames(12, 0.05);
  EXPECT_FLOAT_EQ(0, fog->FogSprite->color.a);
  EXPECT_EQ(1, called);

  fog->StartFade(2, 0.5f, nullptr);  // in between: the box stays as it was
  EXPECT_FALSE(fog->FogBox->enabled());
  // 42 frames are 2.1 seconds, past the two seconds asked for.
  host.StepFrames(42, 0.05);
  EXPECT_FLOAT_EQ(0.5f, fog->FogSprite->color.a);

  int replaced = 0;
  fog->StartFade(1, 1, [&] { ++replaced; });
  host.StepFrames(5, 0.05);
  // Starts 0.25 seconds into the fade above. The 25 frames that follow would have been enough to
  // finish the old one as well, so a callback that survived would have been counted.
  fog->StartFade(1, 0, nullptr);
  host.StepFrames(25, 0.05);
  EXPECT_EQ(0, replaced);
  EXPECT_FLOAT_EQ(0, fog->FogSprite->color.a);
}

TEST_F(StageFogTest, SizeComesFromTheOffsetsAndTheBoxIsSmaller) {
  fog->SizeOffset = {2, 1, 2};
  fog->SetSize(20, 16);
  EXPECT_FLOAT_EQ(10, fog->FogSprite->size.x);
  EXPECT_FLOAT_EQ(8, fog->FogSprite->size.y);
  // The box is 0.7 smaller than the sprite in both directions: 10 gives 9.3 and 8 gives 7.3. Its
  // depth is 1.5.
  EXPECT_NEAR(9.3f, fog->FogBox->size.x, 1e-5);
  EXPECT_NEAR(7.3f, fog->FogBox->size.y, 1e-5);
  EXPECT_FLOAT_EQ(1.5f, fog->FogBox->size.z);
}

}  // namespace
}  // namespace halvane
