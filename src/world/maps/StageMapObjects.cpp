// The room map's object set-up and exits: portals, doors and pub exits, the chapter decoration,
// the wave managers, and the opening of the way on once the room is cleared.
#include <memory>

#include "base/Format.h"
#include "battle/actors/AIObject.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtils.h"
#include "core/GameUtilsResource.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "save/StageDataUtils.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"
#include "world/maps/MapExits.h"
#include "world/maps/MapLinks.h"
#include "world/maps/NestedRooms.h"
#include "world/maps/StageMap.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

using Kind = ZF_TileProperty_Type;

namespace {

// A missing tile and a tile without the component both come back as null, so callers need just one
// test on the result.
template <class C>
C* On(engine::Transform* tile) {
  return tile ? tile->gameObject()->GetComponentInChildren<C>(true) : nullptr;
}

// A map-tool field is empty when missing, empty or "0".
bool Empty(const base::Text& field) { return field.str().empty() || field.str() == "0"; }

// The key is the running stage's level name with a fixed suffix: a stageLevel of "Chapter1_Stage2"
// looks up "Chapter1_Stage2_MapTool_Mob". The row still belongs to the balance table, so callers
// read it and do not keep it. A missing stage or balance table returns null quietly, while a
// missing row is logged as well.
const MSP_MapTool_Mob* MapToolRow(const StageDataSet* stage) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!stage || !balance) return nullptr;
  const std::string key = stage->stageLevel.str() + "_MapTool_Mob";
  auto& rows = balance->MapTool_Mob();
  auto it = rows.find(key);
  if (it == rows.end() || !it->second) {
    GameUtils::Error("StageMap: no map-tool row " + key + "; the room gets the plain decoration");
    return nullptr;
  }
  return it->second.get();
}

}  // namespace

// ---- set-up ----

void StageMap::CheckObject() {
  // Hazards start their cycles and nested rooms build themselves before the portals.
  InitHazards();
  InitRooms();
  // Portals get their parameters here; the doors on the same kind of tile are set up separately by
  // InitDoor. A tile that yields no MapLoadObject is passed over without a log line.
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_Stage_Load)) {
    if (auto* portal = tile->GetComponent<MapLoadObject>()) portal->Init(*parameters);
  }
  if (CheckHasTile(Kind::Map_Object_Decoration_Type_Default)) SetChapterDecoration();
}

// Each group is found by its tile kind, and a tile without the expected component is skipped, so
// one incomplete template does not stop the rest from starting.
void StageMap::InitHazards() {
  // A turret's actor is set up first: the turret hands it its damage.
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_AreaAttack_0)) {
    auto* turret = On<TurretObject>(tile);
    if (!turret) continue;
    if (AIObject* object = turret->Object()) object->InitStatus(false);
    turret->Init(*parameters);
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_SpearField_0)) {
    if (auto* thorn = On<ThornObject>(tile)) thorn->Init(*parameters);
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_FloorSawBlade_0)) {
    if (auto* saw = On<SawBladeObject>(tile)) saw->Init(*parameters);
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_FieldCrowdControl_0)) {
    if (auto* floor = On<StatusControlObject>(tile)) floor->Init(*parameters);
  }
}

// Nested maps get the spawners of this outer map, so the list is collected once, before the loop,
// and the same list is handed to each nested map. Wave managers are not in it. Without a room tile
// the collection is skipped altogether.
void StageMap::InitRooms() {
  if (!CheckHasTile(Kind::Map_Object_Room)) return;
  std::vector<engine::GameObject*> spawners;
  for (Kind kind : {Kind::Map_Object_MobSpawn, Kind::Map_Object_MobSpawnChance,
                    Kind::Map_Object_MobSpawnDB_LV, Kind::Map_Object_MobSpawnDB_KEY_LV}) {
    for (engine::Transform* tile : GetObjectsFromType(kind)) spawners.push_back(tile->gameObject());
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_Room)) {
    if (auto* room = On<StageRoomObject>(tile)) room->Init(*parameters);
    if (auto* nested = On<StageRoomMap>(tile)) {
      // A nested map goes through the whole set-up by hand: depth first, then its own Init,
      // objects and colliders, and the outer spawners at the end. Keep this order when adding a
      // step.
      nested->SetDepth(1);
      nested->Init();
      nested->CheckObject();
      nested->SetColliders();
      nested->SetSpawnerList(spawners);
    }
  }
}

// Doors need no parameters, while a pub takes those of its tile. This set-up leaves everything as
// Init leaves it; the exits are opened later by OpenDoor.
void StageMap::InitDoor() {
  for (engine::Transform* tile : GetObjectsFromType(Kind::Map_Object_Stage_Load)) {
    if (DoorObject* door = On<DoorObject>(tile)) door->Init();
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_Stage_Load_Pub)) {
    if (PubObject* pub = On<PubObject>(tile)) pub->Init(*parameters);
  }
}

void StageMap::InitWave() {
  // Without a monster link the wave managers are left uninitialised and nothing is logged.
  if (!MapLinks::monsters) return;
  for (engine::Transform* tile : GetObjectsFromType(Kind::Map_Object_MobSpawnWaveManager))
    MapLinks::monsters->InitWave(tile->gameObject());
}

// ---- chapter decoration ----

std::string StageMap::ChapterDecorationName(const MSP_MapTool_Mob* row, int32_t chapter) {
  // A boss id outranks a gold box, and a missing row counts as Normal. For chapter 1, Normal gives
  // an empty name, which tells SetChapterDecoration to load nothing, and Boss gives
  // "Map_Object_Map_Deco_Boss". Later chapters append their number, so Normal in chapter 3 gives
  // "Map_Object_Map_Deco_Normal_3".
  std::string kind = "Normal";
  // The columns of floor 1 decide for the stage, whatever floor is being played.
  if (row && (!Empty(row->Floor_1_BossHero_ID) || !Empty(row->Floor_1_BossMob_ID))) {
    kind = "Boss";
  } else if (row) {
    // The sixth monster slot does not count.
    for (const base::Text* mob : {&row->Floor_1_Mob0_ID, &row->Floor_1_Mob1_ID, &row->Floor_1_Mob2_ID,
                                  &row->Floor_1_Mob3_ID, &row->Floor_1_Mob4_ID}) {
      if (!Empty(*mob) && mob->str().find("Gold_Box") != std::string::npos) {
        kind = "Gold";
        break;
      }
    }
  }
  if (chapter == 1) return kind == "Normal" ? std::string() : "Map_Object_Map_Deco_" + kind;
  return "Map_Object_Map_Deco_" + kind + "_" + std::to_string(chapter);
}

void StageMap::SetChapterDecoration() {
  engine::Transform* tile = GetTransformFromType(Kind::Map_Object_Decoration_Type_Default);
  if (!tile) return;
  // Each set-up replaces the decoration of the one before instead of adding to it.
  if (engine::GameObject* earlier = decoration_.Get()) {
    // Detaching takes the old decoration out of the tile's children at once, so the loop below
    // does not meet it, whenever the destruction itself takes effect.
    earlier->transform()->SetParent(nullptr);
    engine::Destroy(earlier);
  }
  decoration_ = nullptr;
  // The number goes up before the name is known, so a load still running from an earlier set-up is
  // outdated even when this set-up ends up loading nothing.
  const int32_t generation = ++decorationGeneration_;
  // The tile's own children are hidden rather than destroyed, and they stay hidden when no
  // template follows.
  for (int32_t i = 0; i < tile->childCount(); ++i) tile->GetChild(i)->gameObject()->SetActive(false);
  // The shared pointer keeps the stage alive while its row is looked up. With no running stage the
  // chapter falls back to 1 and the row to null, which gives the empty name.
  const std::shared_ptr<StageDataSet> stage = RunningStageData::Get();
  std::string name = ChapterDecorationName(MapToolRow(stage.get()), stage ? stage->chapterLevel : 1);
  if (name.empty()) return;
  // The load runs detached from this call, so the tile travels as a reference that can be checked
  // again once the template has arrived.
  LoadChapterDecoration(std::move(name), engine::Ref<engine::GameObject>(tile->gameObject()), generation)
      .Forget();
}

engine::Task<void> StageMap::LoadChapterDecoration(std::string name, engine::Ref<engine::GameObject> tile,
                                                   int32_t generation) {
  // The room may be destroyed while the coroutine waits, so after the wait members are reached
  // through this reference and not through the bare this pointer.
  engine::Ref<StageMap> alive(this);
  engine::GameObject* instance = nullptr;
  try {
    instance = co_await GameUtils::GetResource(std::string(DecorationPath) + name);
  } catch (const GameUtils::ResourceNotFound&) {
    // A template that does not exist is accepted quietly: the room goes on without a chapter
    // decoration.
    co_return;
  }
  if (!instance) co_return;
  StageMap* self = alive.Get();
  engine::GameObject* parent = tile.Get();
  // A newer set-up, or a room or tile that went while the template loaded, keeps no stale copy.
  if (!self || !parent || parent->IsDestroying() || self->decorationGeneration_ != generation) {
    // The instance has no parent yet and nothing else here refers to it, so returning without
    // destroying it would leave it behind in the scene.
    engine::Destroy(instance);
    co_return;
  }
  // Parenting comes first so that the position and scale set next are relative to the tile.
  instance->transform()->SetParent(parent->transform(), false);
  instance->transform()->SetLocalPosition({0, 0, 6});
  instance->transform()->SetLocalScale({1, 1, 1});
  // Remembering the instance is what lets the next SetChapterDecoration remove it.
  self->decoration_ = instance;
  if (MapLinks::presentation) {
    for (engine::SpriteRenderer* sprite : instance->GetComponentsInChildren<engine::SpriteRenderer>(true))
      MapLinks::presentation->AddMapSprite(sprite);
  }
}

// ---- opening the way on ----

engine::Task<void> StageMap::OpenDoor() {
  // Each opening takes a new number. If a first opening holds 1 and waits for its drops while a
  // second one raises the counter to 2, FinishOpening sees the difference and discards the first
  // one's drops.
  const int32_t generation = ++openGeneration_;
  std::string roomKey;
  std::vector<engine::Transform*> exits = GetObjectsFromType(Kind::Map_Object_Stage_Load);
  // The random pick needs at least one exit; without exits the automatic exit fields keep their
  // earlier values and the room key stays empty.
  if (!exits.empty()) {
    autoOutIndex = GameUtils::EngineRandom().Range(0, static_cast<int32_t>(exits.size()));
    autoIndexCheck = true;
    for (engine::Transform* tile : exits) {
      MapLoadObject* portal = On<MapLoadObject>(tile);
      // Later portals overwrite earlier ones, so the drop request uses the customID of the last
      // portal in the list.
      if (portal) roomKey = portal->customID;
      if (DoorObject* door = On<DoorObject>(tile)) door->OpenCloseDoor(true);
      if (portal) portal->OnOffObject(true);
    }
  }
  for (engine::Transform* tile : GetObjectsFromType(Kind::Map_Object_Stage_Load_Pub)) {
    if (PubObject* pub = On<PubObject>(tile)) pub->SetAppear(true);
  }
  co_await FinishOpening(std::move(roomKey), generation);
}

// Opens the portals whose mapIndex matches and leaves the pub exits alone. When no portal matches,
// the room key stays empty, so FinishOpening clears the drops or skips them and still moves the
// stage on.
engine::Task<void> StageMap::OpenDoor(int32_t index) {
  const int32_t generation = ++openGeneration_;
  autoIndexCheck = false;
  autoOutIndex = index;
  std::string roomKey;
  for (engine::Transform* tile : GetObjectsFromType(Kind::Map_Object_Stage_Load)) {
    MapLoadObject* portal = On<MapLoadObject>(tile);
    if (!portal || portal->mapIndex != index) continue;
    roomKey = portal->customID;
    if (DoorObject* door = On<DoorObject>(tile)) door->OpenCloseDoor(true);
    portal->OnOffObject(true);
  }
  co_await FinishOpening(std::move(roomKey), generation);
}

// Both openings end here. The drops are settled first and the stage is told to take its next step
// afterwards; stages whose type loads no tile map go straight to that step.
engine::Task<void> StageMap::FinishOpening(std::string roomKey, int32_t generation) {
  const std::shared_ptr<StageDataSet> stage = RunningStageData::Get();
  if (stage && StageDataUtils::CheckLoadTileMap(stage->stageType) && MapLinks::stage) {
    if (roomKey.empty()) {
      MapLinks::stage->ClearMapDrop();
    } else {
      engine::Ref<StageMap> alive(this);
      // The name is copied before the wait because the log line below may be written after the
      // room is gone.
      const std::string name = gameObject()->name();
      // The request hands back a function instead of applying the drops itself, which leaves time
      // to check that the room is still the one being played.
      std::function<void()> apply = co_await MapLinks::stage->RequestMapDrop(
          stage->chapterLevel, stage->stageLevel.str(), stage->floorLevel, roomKey);
      StageMap* self = alive.Get();
      // The room may have gone back to the pool, been opened again or stopped being played.
      if (!self || self->openGeneration_ != generation || !self->gameObject()->activeInHierarchy() ||
          CurrentMap() != self) {
        GameUtils::Log(base::Format("StageMap {0}: the drops of {1} came after the room was left; dropped",
                                    name, roomKey));
        // Leaving here also skips TryNextStep, so an outdated opening cannot advance the stage.
        co_return;
      }
      if (apply) apply();
    }
  }
  if (MapLinks::stage) MapLinks::stage->TryNextStep();
}

}  // namespace halvane
