/*
 * Builds, fills and places one pooled room of a floor and answers questions about its tiles. A
 * load first applies the room record to the tile map, because Width and Height come from that tile
 * map and placement, trigger volumes and box size all depend on them. The exit volumes write flags
 * and CurrentExitDirection into the room, and the next room to load reads that direction from the
 * previous one to decide which side it goes on. Tile lookups go through Tiles, which joins the
 * record's entries with the live tile objects. Links to the stage owner may be null, so code here
 * checks them before use.
 */
#include "world/maps/StageMap.h"

#include <cmath>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "boot/AddressableAssetManager.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/TileWord.h"
#include "engine/tilemap/Tilemap.h"
#include "hub/Core.h"
#include "world/maps/MapExits.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileMapSerializer.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

using Kind = ZF_TileProperty_Type;
using Key = ZF_TilerProperty_Parameter;

namespace {

// Gap between two lines of rooms, added on top of the half depths of the rooms; 13 stands in when
// no map root is linked.
float LineDistance() { return MapLinks::root ? MapLinks::root->LineDistance() : 13.0f; }

void InGameLog(const std::string& text) {
  if (MapLinks::root) MapLinks::root->InGameLog(text);
}

StageMap* RoomOf(engine::GameObject* object) { return object ? object->GetComponent<StageMap>() : nullptr; }

// A background named by content: the land prefix, then a plain name (no folder, no way up).
bool GoodBGName(std::string_view name) {
  // The prefix test comes first so that the second substr cannot start past the end, which would
  // throw. "Ingame_Land_01" leaves "01" and passes; "Ingame_Land_../x" starts correctly but is
  // refused for its slash and its dots.
  if (name.substr(0, StageMap::BGPrefix.size()) != StageMap::BGPrefix) return false;
  const std::string_view rest = name.substr(StageMap::BGPrefix.size());
  return rest.find('/') == std::string_view::npos && rest.find('\\') == std::string_view::npos &&
         rest.find("..") == std::string_view::npos;
}

}  // namespace

// ---- the entry and exit volumes ----

void StageMapCollider::Init(const base::Vector3& position) {
  transform()->SetPosition(position);
  gameObject()->SetActive(false);
}

// Shared by enter and leave, so both react to the same hero in the same room. Several rooms can be
// laid out at once, and comparing with CurrentMap keeps the volumes of the others silent.
bool StageMapCollider::Counts(engine::Collider* other) const {
  StageMap* room = stageMap.Get();
  if (!room || !other || StageMap::CurrentMap() != room) return false;
  const auto* model = other->GetComponent<ModelActorLink>();
  const AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor || !actor->CheckActive() || actor->actorType != GameDefine::AiActorType::Hero) return false;
  if (!MapLinks::root || !MapLinks::root->CheckPlayer(actor)) return false;
  // A room with a pub exit is left through that tile, so its volumes are ignored altogether.
  return !room->CheckHasTile(Kind::Map_Object_Pub_Out);
}

// The flag and the direction are written before TryNextStep, so the stage owner finds them up to
// date if it looks at the room during that call. If both exits are touched, the last one entered
// decides CurrentExitDirection.
void StageMapCollider::OnTriggerEnter(engine::Collider* other) {
  if (!Counts(other)) return;
  StageMap* room = stageMap.Get();
  switch (stageMapColliderType) {
    case StageMapColliderType::Entry:
      // Entering sets a flag and nothing more; the return skips the request for the next step.
      room->IsOnEnterCollider = true;
      return;
    case StageMapColliderType::ExitRight:
      room->IsOnExitRightCollider = true;
      room->CurrentExitDirection = StageMap::Direction::Right;
      break;
    case StageMapColliderType::ExitUp:
      room->IsOnExitUpCollider = true;
      room->CurrentExitDirection = StageMap::Direction::Up;
      break;
    default:
      return;
  }
  if (MapLinks::stage) MapLinks::stage->TryNextStep();
}

// Leaving an exit clears its flag but keeps CurrentExitDirection, which stays the last exit
// touched until ApplyRoom resets it. The stage owner is asked again because the flags it may
// depend on have changed.
void StageMapCollider::OnTriggerExit(engine::Collider* other) {
  if (!Counts(other)) return;
  StageMap* room = stageMap.Get();
  switch (stageMapColliderType) {
    case StageMapColliderType::Entry:
      room->IsOnEnterCollider = false;
      return;
    case StageMapColliderType::ExitRight:
      room->IsOnExitRightCollider = false;
      break;
    case StageMapColliderType::ExitUp:
      room->IsOnExitUpCollider = false;
      break;
    default:
      return;
  }
  if (MapLinks::stage) MapLinks::stage->TryNextStep();
}

// ---- the pooled template ----

void StageMap::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(std::string(TemplatePath), BuildTemplate);
}

// Assembles the object tree and wires the references between its parts, so the methods below can
// reach the sprite, grid and volumes without searching for them by name.
void StageMap::BuildTemplate(engine::GameObject& root) {
  auto* box = root.AddComponent<engine::BoxCollider>();
  auto* room = root.AddComponent<StageMap>();
  room->BoxCollider = box;

  engine::GameObject* sprite = engine::GameObject::Create("MapSprite", &root);
  // Turned 90 degrees about x, the sprite lies flat on the ground plane instead of standing
  // upright.
  sprite->transform()->SetLocalEulerAngles({90, 0, 0});
  auto* renderer = sprite->AddComponent<engine::SpriteRenderer>();
  renderer->sortingOrder = -1;
  room->MapSprite = renderer;

  // The tile grid lies flat: tile-map y runs along the room's z.
  engine::GameObject* grid = engine::GameObject::Create("TileMap", &root);
  grid->transform()->SetLocalEulerAngles({90, 0, 0});
  room->TileMap = grid->AddComponent<engine::Tilemap>();
  grid->AddComponent<TileMapProperty_Component>()->BG = renderer;

  const std::pair<const char*, StageMapCollider::StageMapColliderType> volumes[] = {
      {"EntryCollider", StageMapCollider::StageMapColliderType::Entry},
      {"ExitRightCollider", StageMapCollider::StageMapColliderType::ExitRight},
      {"ExitUpCollider", StageMapCollider::StageMapColliderType::ExitUp}};
  // The names, types and slots must stay in step: the last branch of the slot choice takes every
  // type that is neither Entry nor ExitRight, so a fourth volume added to the table would
  // overwrite ExitUpCollider unless it gets a branch of its own.
  for (const auto& [name, type] : volumes) {
    engine::GameObject* object = engine::GameObject::Create(name, &root);
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* collider = object->AddComponent<StageMapCollider>();
    collider->stageMap = room;
    collider->stageMapColliderType = type;
    engine::Ref<StageMapCollider>& slot =
        type == StageMapCollider::StageMapColliderType::Entry       ? room->EntryCollider
        : type == StageMapCollider::StageMapColliderType::ExitRight ? room->ExitRightCollider
                                                                    : room->ExitUpCollider;
    slot = collider;
  }
  room->Obstacle_Parent = engine::GameObject::Create("Obstacle_Parent", &root)->transform();
}

// ---- set-up ----

void StageMap::Init() {
  // An exit opened before the room went back to the pool is forgotten with its answer.
  ++openGeneration_;
  // Pooled rooms are reused, so what the last visit left behind is cleared here. An autoOutIndex
  // of -1 means that no exit has been drawn yet, and GetOutPosition relies on that value.
  CurrentLoadObject = nullptr;
  autoOutIndex = -1;
  CheckLoadBG = false;
  CheckAstarScan = false;
  const float scale = MapLinks::stage ? MapLinks::stage->StageMapScale() : 1.0f;
  transform()->SetLocalScale(base::Vector3(1, 1, 1) * scale);
}

StageMap* StageMap::PreviousMap() {
  return MapLinks::stage ? RoomOf(MapLinks::stage->PreviousMap()) : nullptr;
}

StageMap* StageMap::CurrentMap() { return MapLinks::stage ? RoomOf(MapLinks::stage->CurrentMap()) : nullptr; }

// ---- loading and placement ----

void StageMap::ApplyRoom(const std::string& TileName) {
  CurrentExitDirection = Direction::None;
  engine::Tilemap* tilemap = TileMap.Get();
  if (tilemap) tilemap->ClearAllTiles();
  mspTileDataSet = nullptr;
  NextMapDirection = Direction::None;
  const std::shared_ptr<StageDataSet> stage = RunningStageData::Get();
  RecordPtr<MSP_TileDataSet> record = stage ? stage->GetMapData(TileName) : nullptr;
  if (!record) {
    GameUtils::Error(base::Format("StageMap {0}: no room record {1}; the room stands empty",
                                  gameObject()->name(), TileName));
    return;
  }
  TileMapSerializer* serializer = MapLinks::stage ? MapLinks::stage->GetTileMapSerializer() : nullptr;
  if (!serializer) {
    GameUtils::Error(base::Format("StageMap {0}: no tile-map serializer; the room {1} stands empty",
                                  gameObject()->name(), TileName));
  } else {
    mspTileDataSet = serializer->DeserializeAndApply(record, tilemap);
  }
  // A room the tile map refused keeps its exits, so the floor can still be walked on.
  NextMapDirection = static_cast<Direction>(record->Direction);
}

// Loads by line and slot. ApplyRoom has to run before the placement, which measures the new tile
// map; the line and slot are stored here, while LoadWithoutTileMap only computes with the values
// it is passed.
void StageMap::LoadMapStart(const std::string& TileName, std::function<void()> OnComplete, int32_t lineIndex,
                            int32_t mapIndex, int32_t totalCount, bool /*isMain*/) {
  gameObject()->SetName("StageMap_" + TileName);
  ApplyRoom(TileName);
  LineIndex = lineIndex;
  Mapindex = mapIndex;
  // A room built from its record is always placed against the current room.
  LoadWithoutTileMap(lineIndex, mapIndex, totalCount, std::move(OnComplete), false);
}

void StageMap::LoadWithoutTileMap(int32_t lineIndex, int32_t mapIndex, int32_t totalCount,
                                  std::function<void()> OnComplete, bool isMain) {
  // These three run before the room is moved, so a world position read inside them is still the
  // one from before placement.
  InitAllNPC();
  InitDoor();
  CheckObject();
  StageMap* previous = PreviousMap();
  // If the hero touched no exit volume in the previous room, the way that room's record leads is
  // taken as the way out.
  if (isMain && previous && previous->CurrentExitDirection == Direction::None)
    previous->CurrentExitDirection = previous->NextMapDirection;

  // Centres the rooms of a line around x = 0. With three rooms the slots give -1.7, 0 and 1.7;
  // with two they give -0.85 and 0.85.
  xValue = (static_cast<float>(mapIndex) - static_cast<float>(totalCount - 1) * 0.5f) * SlotFactor;
  zValue = static_cast<float>(lineIndex);
  // The spacing uses the half sizes of this room and of a reference room: the previous one for a
  // main room, otherwise the current one. With neither present the room measures against itself,
  // so the first room can be placed too.
  StageMap* reference = isMain && previous ? previous : CurrentMap();
  if (!reference) reference = this;
  const float w = Width(), h = Height();
  const float wr = reference->Width(), hr = reference->Height();
  SetPosition(xValue * (w / 2 + wr / 2), 0, zValue * (hr / 2 + h / 2 + LineDistance()));
  PlaceColliders();
  if (engine::Tilemap* tilemap = TileMap.Get()) {
    const base::Vector3 scale = transform()->localScale();
    engine::Transform* grid = tilemap->transform();
    // Width and Height already include the room's scale, while a local position is scaled again by
    // the parent, so the scale is divided out. Ten cells of size 1 at scale 2 give w = 20 and a
    // local x of -5, which is 10 world units left of the centre.
    grid->SetLocalPosition({w / (-2 * scale.x), grid->localPosition().y, -h / (2 * scale.z)});
  }
  SetColliderSize();
  if (OnComplete) OnComplete();
}

// Loads by step: the first room stands at the origin and a later one is attached to the side where
// the previous room was left. At a later step without a previous room, the position is left
// untouched.
void StageMap::LoadMapStart(const std::string& TileName, std::function<void()> OnComplete) {
  ApplyRoom(TileName);
  InitAllNPC();
  InitDoor();
  CheckObject();
  StageMap* previous = PreviousMap();
  if (previous && previous->CurrentExitDirection == Direction::None)
    previous->CurrentExitDirection = previous->NextMapDirection;

  const float w = Width(), h = Height();
  if (StepIndex == 0) {
    SetPosition(0, 0, 0);
  } else if (previous) {
    xValue = zValue = 0;
    const Direction exit = previous->CurrentExitDirection;
    bool moves = true;
    // A sideways exit is tested first and wins if the previous direction also holds Up or Down.
    // This room's own NextMapDirection then shifts it along the other axis, where two opposite
    // flags cancel out.
    if (HasFlag(exit, Direction::Right) || HasFlag(exit, Direction::Left)) {
      xValue = HasFlag(exit, Direction::Right) ? 1.0f : -1.0f;
      if (HasFlag(NextMapDirection, Direction::Up)) zValue += 1;
      if (HasFlag(NextMapDirection, Direction::Down)) zValue -= 1;
    } else if (HasFlag(exit, Direction::Up) || HasFlag(exit, Direction::Down)) {
      zValue = HasFlag(exit, Direction::Up) ? 1.0f : -1.0f;
      if (HasFlag(NextMapDirection, Direction::Right)) xValue += 1;
      if (HasFlag(NextMapDirection, Direction::Left)) xValue -= 1;
    } else {
      moves = false;  // the previous room names no way out: this room stays where it is
    }
    if (moves) {
      const float wp = previous->Width(), dp = previous->Height();
      // After an Up exit from a room at z = 0, with both rooms 30 deep and a line distance of 13,
      // z becomes 0 + 1 * (15 + 15) + 13 = 43, and x stays 0 if this room leads neither right nor
      // left.
      SetPosition(xValue * (wp / 2 + w / 2), 0,
                  previous->FinalOffset.z + zValue * (h / 2 + dp / 2) + LineDistance());
    }
  }
  PlaceColliders();
  if (engine::Tilemap* tilemap = TileMap.Get()) {
    engine::Transform* grid = tilemap->transform();
    grid->SetLocalPosition({-w / 2, grid->localPosition().y, -h / 2});
  }
  SetColliderSize();
  if (OnComplete) OnComplete();
}

// Must follow SetPosition, since it reads the room's transform. Entry goes to the left edge, and
// the right and upper exits are moved only if NextMapDirection names them. The volumes end up
// switched off, and the flags are reset so that touches from an earlier placement do not count.
void StageMap::PlaceColliders() {
  const float w = Width(), h = Height();
  const base::Vector3 local = transform()->localPosition();
  const base::Vector3 world = transform()->position();
  if (StageMapCollider* entry = EntryCollider.Get()) entry->Init({local.x - w / 2, world.y, world.z});
  InitExitCollider();
  if (HasFlag(NextMapDirection, Direction::Right)) {
    if (StageMapCollider* right = ExitRightCollider.Get()) right->Init({local.x + w / 2, world.y, world.z});
  }
  if (HasFlag(NextMapDirection, Direction::Up)) {
    if (StageMapCollider* up = ExitUpCollider.Get()) up->Init({local.x, world.y, world.z + h / 2});
  }
  IsOnExitRightCollider = IsOnExitUpCollider = IsOnExitSpecificCollider = IsOnEnterCollider = false;
}

// FinalOffset repeats the local position for MapStartPos, the final size getters and the placement
// of the next room. Moving the transform directly would leave those with the old place.
void StageMap::SetPosition(float x, float y, float z) {
  transform()->SetLocalRotation(base::Quaternion::identity());
  transform()->SetLocalPosition({x, y, z});
  FinalOffset = {x, y, z};
}

// Scales the base box to the room. A room 17.5 wide and 16 deep keeps the base size, as both
// factors are 1 (16 * 0.0625 = 1); one 35 wide gets x = 50. The thickness never changes.
void StageMap::SetColliderSize() {
  engine::BoxCollider* box = BoxCollider.Get();
  if (!box) return;
  box->size = {BaseColliderSize.x * Width() / ReferenceWidth, BaseColliderSize.y,
               BaseColliderSize.z * Height() * ReferenceDepthFactor};
}

// Switches off both exits, so a reused room does not keep one that its new record lacks. The entry
// volume is not touched.
void StageMap::InitExitCollider() {
  if (StageMapCollider* up = ExitUpCollider.Get()) up->gameObject()->SetActive(false);
  if (StageMapCollider* right = ExitRightCollider.Get()) right->gameObject()->SetActive(false);
}

// ---- background ----

void StageMap::RunBGLoadComplete() {
  // Set before the callbacks run, so they already see the background as loaded.
  CheckLoadBG = true;
  // The list is moved out first because a callback may call LoadBGStart again, which adds to
  // BGLoadComplete; growing the vector during the loop would invalidate the iteration.
  std::vector<std::function<void()>> pending = std::move(BGLoadComplete);
  BGLoadComplete.clear();
  for (auto& action : pending) {
    // BGLoadComplete is public and may hold an empty function, and calling one would throw.
    if (action) action();
  }
}

void StageMap::LoadBGStart(const std::string& MapName, std::function<void()> OnComplete) {
  engine::SpriteRenderer* sprite = MapSprite.Get();
  if (MapLinks::presentation) {
    if (sprite) MapLinks::presentation->AddMapSprite(sprite);
    for (engine::SpriteRenderer* other :
         gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      // The background was handed over above, so it is left out here and not registered twice.
      if (other != sprite) MapLinks::presentation->AddMapSprite(other);
    }
  }
  CheckLoadBG = false;
  if (OnComplete) BGLoadComplete.push_back(std::move(OnComplete));
  // A reused room may already show this background; then nothing is queued and the callbacks run
  // at once, before this method returns.
  if (sprite && !sprite->sprite.empty() && sprite->spriteName() == MapName) {
    RunBGLoadComplete();
    return;
  }
  std::string name = MapName;
  InGameLog("StageManager LoadAsyncBG " + name);
  if (!GoodBGName(name)) {
    // The message says that the floor name has to be changed from the given one to the default.
    // Loading goes on with the default background.
    GameUtils::Error("층 이름을 " + name + "에서 " + std::string(DefaultBG) + "로 변경해야함!");
    name = std::string(DefaultBG);
  }
  Core* core = Core::Instance();
  AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
  // Without an asset manager or a sprite there is only an error line, and the callbacks below
  // still run, so a caller waiting for the background is not held up.
  if (assets && sprite) {
    assets->LoadAndAttachSpriteQueuing(sprite, name, BGLoadTimeout);
  } else {
    GameUtils::Error(base::Format("StageMap {0}: no asset delivery; the background {1} is not loaded",
                                  gameObject()->name(), name));
  }
  // The room counts as loaded once the sprite is queued; it shows when it arrives.
  InGameLog("StageManager BGLoadComplete " + name);
  RunBGLoadComplete();
}

// ---- tile queries ----

bool StageMap::CheckHasTile(const MSP_TileDataSet* room, ZF_TileProperty_Type type) {
  if (!room || !room->TileTypeMap) return false;
  auto it = room->TileTypeMap->find(static_cast<int32_t>(type));
  if (it == room->TileTypeMap->end() || !it->second) return false;
  const size_t count = base::Items(room->TileData).size();
  for (int32_t index : *it->second) {
    if (index >= 0 && static_cast<size_t>(index) < count) return true;
  }
  return false;
}

bool StageMap::CheckHasTile(ZF_TileProperty_Type type) const {
  return CheckHasTile(mspTileDataSet.get(), type);
}

std::vector<StageMap::Listed> StageMap::Tiles(ZF_TileProperty_Type type) {
  std::vector<Listed> out;
  const MSP_TileDataSet* room = mspTileDataSet.get();
  engine::Tilemap* tilemap = TileMap.Get();
  if (!room || !tilemap) return out;
  const std::string context = "StageMap " + gameObject()->name();
  for (int32_t index : TileMapSerializer::TileIndexes(*room, type, context)) {
    // The index and the record behind it are used unchecked, so this depends on TileIndexes
    // returning only indexes that have a record.
    RecordPtr<MSP_Tile> tile = base::Items(room->TileData)[static_cast<size_t>(index)];
    if (!TileMapSerializer::InRoom(*room, *tile)) {
      GameUtils::Error(base::Format("{0}: tile {1} at ({2}, {3}) lies outside the room; skipped", context,
                                    index, tile->X, tile->Y));
      continue;
    }
    engine::GameObject* object = tilemap->GetInstantiatedObject(tile->X, tile->Y);
    auto* component = object ? object->GetComponent<TileProperty_Component>() : nullptr;
    if (!component) {
      GameUtils::Error(base::Format("{0}: tile {1} at ({2}, {3}) has no tile object; skipped", context, index,
                                    tile->X, tile->Y));
      continue;
    }
    // Querying also writes: each tile object found is linked to its record, which is why the
    // queries built on Tiles are not const.
    component->MspTile = tile;
    out.push_back({tile, component});
  }
  return out;
}

// Hands out pointers to the tile objects' data, not copies. Do not keep them across a reload,
// where ApplyRoom clears the tile map.
std::vector<std::pair<const StageMap::ParamDict*, engine::Transform*>> StageMap::GetPropertiesFromType(
    ZF_TileProperty_Type type) {
  std::vector<std::pair<const ParamDict*, engine::Transform*>> out;
  for (const Listed& listed : Tiles(type))
    out.emplace_back(&listed.component->GetDictionary(), listed.component->transform());
  return out;
}

std::vector<engine::Transform*> StageMap::GetObjectsFromType(ZF_TileProperty_Type type) {
  std::vector<engine::Transform*> out;
  for (const Listed& listed : Tiles(type)) out.push_back(listed.component->transform());
  return out;
}

// Takes the first listed tile and replaces its height with GroundY. If Tiles finds none the answer
// is (0, 0.01, 0), not NoTilePosition; callers that need to tell the cases apart ask CheckHasTile
// first.
base::Vector3 StageMap::GetPositionFromType(ZF_TileProperty_Type type) {
  std::vector<Listed> tiles = Tiles(type);
  if (tiles.empty()) return {0, GroundY, 0};
  return Ground(tiles.front().component->transform()->position());
}

std::vector<base::Vector3> StageMap::GetPositionsFromType(ZF_TileProperty_Type type) {
  std::vector<base::Vector3> out;
  for (const Listed& listed : Tiles(type)) out.push_back(Ground(listed.component->transform()->position()));
  return out;
}

engine::Transform* StageMap::GetTransformFromType(ZF_TileProperty_Type type) {
  std::vector<Listed> tiles = Tiles(type);
  return tiles.empty() ? nullptr : tiles.front().component->transform();
}

// Unlike GetPositionsFromType, this keeps the tile object's own height.
base::OrderedMap<int32_t, base::Vector3> StageMap::GetStageLoadPositions() {
  base::OrderedMap<int32_t, base::Vector3> out;
  for (const Listed& listed : Tiles(Kind::Map_Object_Stage_Load)) {
    const ParamDict& d = listed.component->GetDictionary();
    // A portal without a map index is passed over silently, and one whose index cannot be read is
    // passed over as well.
    if (!listed.component->GetPropertyData(Key::Stage_Load_MapIndex)) continue;
    int32_t index = 0;
    if (!TileProperty_Component::ReadInt(d, Key::Stage_Load_MapIndex, index, listed.component->name()))
      continue;
    if (out.contains(index)) {
      GameUtils::Error(base::Format("StageMap {0}: two portals of map index {1}; the first is kept",
                                    gameObject()->name(), index));
      continue;
    }
    out.insert_or_assign(index, listed.component->transform()->position());
  }
  return out;
}

// Reads the words of the tile map rather than the room record, row by row with both bounds
// included.
std::vector<engine::GameObject*> StageMap::GetAllFenceObjects() const {
  std::vector<engine::GameObject*> out;
  const engine::Tilemap* tilemap = TileMap.Get();
  if (!tilemap) return out;
  for (int32_t y = tilemap->minY(); y <= tilemap->maxY(); ++y) {
    for (int32_t x = tilemap->minX(); x <= tilemap->maxX(); ++x) {
      const uint16_t id = engine::TileWord::IdOf(tilemap->GetTileWord(x, y));
      // Keeps tile ids 15 to 19, both ends included; 14 and 20 are skipped. Cells without a tile
      // object add nothing to the list.
      if (id < 15 || id > 19) continue;
      if (engine::GameObject* object = tilemap->GetInstantiatedObject(x, y)) out.push_back(object);
    }
  }
  return out;
}

// ---- geometry ----

float StageMap::Width() const {
  const engine::Tilemap* tilemap = TileMap.Get();
  if (!tilemap) return 0;
  return tilemap->cellSize().x * static_cast<float>(tilemap->width()) * transform()->localScale().x;
}

// The grid lies flat, so the cell's y size is paired with the room's z scale.
float StageMap::Height() const {
  const engine::Tilemap* tilemap = TileMap.Get();
  if (!tilemap) return 0;
  return tilemap->cellSize().y * static_cast<float>(tilemap->height()) * transform()->localScale().z;
}

// The corner with the lowest x and z. A room 20 by 30 centred at (0, 0, 43) starts at (-10, 0,
// 28).
base::Vector3 StageMap::MapStartPos() const {
  return {FinalOffset.x - Width() / 2, FinalOffset.y, FinalOffset.z - Height() / 2};
}

// ---- hero and exit positions ----

namespace {

base::Vector3 RandomFreePosition(const base::Vector3& fallback) {
  return MapLinks::stage ? MapLinks::stage->GetCurrentMapRandomPosition_ExceptObstacles(4) : fallback;
}

// Only a parameter that reads as 1 asks for a random place; if it is absent or has another value,
// the hero stands on the tile.
bool RandomPlacement(const TileProperty_Component& tile) {
  const std::string* text = tile.GetPropertyData(Key::Map_Object_Hero_In_PosType);
  return text && base::ParseInt32(*text) == 1;
}

}  // namespace

// One hero tile marked random is enough to make the start random, even if it is not the first; the
// first tile is then just the fallback for when no stage is linked.
base::Vector3 StageMap::PlayerInitPositon() {
  std::vector<Listed> heroes = Tiles(Kind::Map_Object_Hero_In);
  if (heroes.empty()) return NoTilePosition;
  const base::Vector3 first = Ground(heroes.front().component->transform()->position());
  for (const Listed& listed : heroes) {
    if (RandomPlacement(*listed.component)) return RandomFreePosition(first);
  }
  return first;
}

// Here only the tile with the matching spawn index decides about random placement. If no tile
// matches, the first hero tile is used and its random setting is not looked at.
base::Vector3 StageMap::GetPlayerInitPositon(int32_t index) {
  std::vector<Listed> heroes = Tiles(Kind::Map_Object_Hero_In);
  if (heroes.empty()) return NoTilePosition;
  for (const Listed& listed : heroes) {
    const std::string* text = listed.component->GetPropertyData(Key::Map_Object_Hero_In_SpawnIndex);
    if (!text || base::ParseInt32(*text) != index) continue;
    const base::Vector3 own = Ground(listed.component->transform()->position());
    return RandomPlacement(*listed.component) ? RandomFreePosition(own) : own;
  }
  return Ground(heroes.front().component->transform()->position());
}

base::Vector3 StageMap::PlayerDespawnPositon() {
  return CheckHasTile(Kind::Map_Object_Hero_Out) ? GetPositionFromType(Kind::Map_Object_Hero_Out)
                                                 : NoTilePosition;
}

base::Vector3 StageMap::StageLoadPosition() {
  return CheckHasTile(Kind::Map_Object_Stage_Load) ? GetPositionFromType(Kind::Map_Object_Stage_Load)
                                                   : NoTilePosition;
}

base::Vector3 StageMap::PubOutPosition() {
  return CheckHasTile(Kind::Map_Object_Pub_Out) ? GetPositionFromType(Kind::Map_Object_Pub_Out)
                                                : NoTilePosition;
}

engine::Transform* StageMap::PubOutObject() { return GetTransformFromType(Kind::Map_Object_Pub_Out); }

// Portals come first, then the pub portal, then the pub exit. A room with portals never falls
// through to the other two, even if no exit is drawn. Failure is answered with a zero vector, not
// NoTilePosition.
base::Vector3 StageMap::GetOutPosition() {
  if (CheckHasTile(Kind::Map_Object_Stage_Load)) {
    if (autoOutIndex == -1) return {};
    // autoIndexCheck decides how autoOutIndex is read: as a place in the portal list, or as a
    // portal's map index. With portals of map index 3 and 7, the second one is found by 1 in the
    // first case and by 7 in the second, where 1 would give a zero vector.
    if (autoIndexCheck) {
      const std::vector<base::Vector3> positions = GetPositionsFromType(Kind::Map_Object_Stage_Load);
      if (autoOutIndex < 0 || static_cast<size_t>(autoOutIndex) >= positions.size()) {
        GameUtils::Error(base::Format("StageMap {0}: exit {1} of {2} portals", gameObject()->name(),
                                      autoOutIndex, positions.size()));
        return {};
      }
      return positions[static_cast<size_t>(autoOutIndex)];
    }
    const base::OrderedMap<int32_t, base::Vector3> byIndex = GetStageLoadPositions();
    auto it = byIndex.find(autoOutIndex);
    return it == byIndex.end() ? base::Vector3{} : it->second;
  }
  if (CheckHasTile(Kind::Map_Object_Stage_Load_Pub))
    return GetPositionFromType(Kind::Map_Object_Stage_Load_Pub);
  if (CheckHasTile(Kind::Map_Object_Pub_Out)) return GetPositionFromType(Kind::Map_Object_Pub_Out);
  return {};
}

}  // namespace halvane
