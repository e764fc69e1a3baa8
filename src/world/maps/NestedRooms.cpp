/*
 * Sets up rooms that lie inside another room's tile map, then closes their edges and starts their
 * spawners during play. CheckObject wires the collider tiles first, then takes each room tile
 * through the room object's Init, which converts its tile map to a record, and the nested map's
 * Init, CheckObject and SetColliders. The order matters because each step reads what an earlier
 * one stored: the map copies the tile map and record from its room object, and the edges take
 * their size from the Room collider. Later, trigger callbacks on the colliders call back into
 * their map.
 */
#include "world/maps/NestedRooms.h"

#include <cmath>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/Tilemap.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileMapSerializer.h"
#include "world/stage/data/StageDataLinks.h"

namespace halvane {

namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using ColliderType = StageRoomMapCollider::StageRoomColliderType;
using ColliderDirection = StageRoomMapCollider::StageRoomColliderDirection;

// A null tile gives null, so callers need to test only the result.
template <class C>
C* On(engine::Transform* tile) {
  return tile ? tile->gameObject()->GetComponentInChildren<C>(true) : nullptr;
}

// Inside the box or on its faces, whether or not the box is enabled now.
bool WithinBox(const engine::BoxCollider& box, const base::Vector3& point) {
  const engine::WorldShape3D shape = box.WorldShape();
  // Undoing the box's rotation lets each axis be compared with its half size even when the box is
  // turned. The slack absorbs rounding on the faces: with a half size of 5, a local x of 5.00005
  // passes and 5.001 does not.
  const base::Vector3 local = base::Quaternion::Inverse(shape.rotation) * (point - shape.center);
  constexpr float kSlack = 1e-4f;
  return std::fabs(local.x) <= shape.halfSize.x + kSlack && std::fabs(local.y) <= shape.halfSize.y + kSlack &&
         std::fabs(local.z) <= shape.halfSize.z + kSlack;
}

}  // namespace

// ---- room object ----

void StageRoomObject::Awake() {
  if (!tilemap.Get()) tilemap = gameObject()->GetComponent<engine::Tilemap>();
}

void StageRoomObject::Init(const ParamDict& datas_) {
  datas = datas_;
  const std::string tile = gameObject()->name();
  // Both go back to 1 before the reads, so a repeated Init does not start from the previous
  // values.
  Index = 1;
  Step = 1;
  TileProperty_Component::ReadInt(datas, Key::RoomObject_Index, Index, tile);
  TileProperty_Component::ReadInt(datas, Key::RoomObject_StepNumber, Step, tile);
  // This may be null, when there is no tile map or the conversion yields no record;
  // StageRoomMap::Init copies it as it is.
  tileDataSet = ConvertMapToData(tilemap.Get());
}

bool StageRoomObject::IsMonsterKey(const std::string& key) const {
  // The room's own rows replace the hub's store entirely: a key missing from them fails even if
  // the hub knows it.
  if (mspManager) return mspManager->monsterKeys.count(key) != 0;
  // Without rows of its own the room checks against the hub's store; without that, nothing passes.
  MSPManager* balance = StageDataLinks::Instance().Balance();
  return balance && balance->Monster().count(key) != 0;
}

RecordPtr<MSP_TileDataSet> StageRoomObject::ConvertMapToData(engine::Tilemap* map) {
  if (!map) {
    GameUtils::Error(gameObject()->name() + ": the room object has no tile map; no room record");
    return nullptr;
  }
  // The key check travels as a callback, so the conversion judges monster keys by the same rows as
  // ValidateTileProperty.
  return TileMapSerializer::ConvertRoomTiles(map,
                                             [this](const std::string& key) { return IsMonsterKey(key); });
}

bool StageRoomObject::ValidateTileProperty(const TileProperty_Component& property,
                                           std::string_view name) const {
  return TileMapSerializer::ValidateTileProperty(
      property, name, [this](const std::string& key) { return IsMonsterKey(key); });
}

// ---- room colliders ----

void StageRoomMapCollider::Awake() {
  if (!boxCollider.Get()) boxCollider = gameObject()->GetComponentInChildren<engine::BoxCollider>(true);
}

void StageRoomMapCollider::Init(const ParamDict& datas_) {
  datas = datas_;
  const std::string tile = gameObject()->name();
  int32_t type = 0;
  // Without a type the collider becomes None, which OnTriggerEnter ignores, and its box is left
  // untouched.
  if (!TileProperty_Component::ReadInt(datas, Key::RoomObject_ColliderType, type, tile)) {
    stageMapColliderType = ColliderType::None;
    return;
  }
  stageMapColliderType = static_cast<ColliderType>(type);
  engine::BoxCollider* box = boxCollider.Get();
  if (!box) return;
  if (stageMapColliderType == ColliderType::Block) {
    box->isTrigger = false;
    return;
  }
  // Exit, Entry and MonsterSpawn keep the box they already have; only Room is fitted to the tile
  // map.
  if (stageMapColliderType != ColliderType::Room) return;
  // A size that is not three numbers is logged by the reader; the room keeps its own size.
  base::Vector3 offset;
  if (!TileProperty_Component::ReadVector3(datas, Key::RoomObject_ColliderSize, offset, tile)) offset = {};
  // SetMap must have run before this, as it does in CheckObject; without a map the Room box would
  // keep its old size and place.
  StageRoomMap* room = stageMap.Get();
  engine::Tilemap* map = room ? room->TileMap.Get() : nullptr;
  if (!map) return;
  // maxX and maxY are the highest cell indices, hence the + 1. With 1 by 1 cells, maxX 9 and maxY
  // 5, the size is (10, 6, 1) and the box is centred 5 along x and 3 along z from the map's
  // position. The map's second axis runs along world z but is stored in the box's y. The offset is
  // added after placing, so it widens the box about the same centre.
  const base::Vector3 size{map->cellSize().x * static_cast<float>(map->maxX() + 1),
                           map->cellSize().y * static_cast<float>(map->maxY() + 1), 1};
  box->transform()->SetPosition(map->transform()->position() + base::Vector3(size.x, 0, size.y) * 0.5f);
  box->size = size + offset;
}

void StageRoomMapCollider::Init(const base::Vector3& position) {
  if (engine::BoxCollider* box = boxCollider.Get()) box->transform()->SetPosition(position);
  gameObject()->SetActive(true);
}

// Side edges are 2 thick in x and keep the room's other extents, while the up and down edges are 2
// thick in y, the box axis that holds the room's depth. A room box of (10, 6, 1) gives (2, 6, 1)
// for left and right and (10, 2, 1) for up and down.
void StageRoomMapCollider::SetSizeLeft(const base::Vector3& b) {
  if (engine::BoxCollider* box = boxCollider.Get()) box->size = {2, b.y, b.z};
}
void StageRoomMapCollider::SetSizeRight(const base::Vector3& b) { SetSizeLeft(b); }
void StageRoomMapCollider::SetSizeUp(const base::Vector3& b) {
  if (engine::BoxCollider* box = boxCollider.Get()) box->size = {b.x, 2, b.z};
}
void StageRoomMapCollider::SetSizeDown(const base::Vector3& b) { SetSizeUp(b); }

// Every test must pass, and a missing stage or root gives false, so triggers do nothing outside a
// running stage. The room must itself be the stage's current map, and a room with a
// Map_Object_Pub_Out tile does not react to anyone.
bool StageRoomMapCollider::Counts(engine::Collider* other) const {
  StageRoomMap* room = stageMap.Get();
  if (!room || !other || !MapLinks::stage || MapLinks::stage->CurrentMap() != room->gameObject())
    return false;
  const auto* model = other->GetComponent<ModelActorLink>();
  const AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor || !actor->CheckActive() || actor->actorType != GameDefine::AiActorType::Hero) return false;
  if (!MapLinks::root || !MapLinks::root->CheckPlayer(actor)) return false;
  return !room->CheckHasTile(Kind::Map_Object_Pub_Out);
}

void StageRoomMapCollider::OnTriggerEnter(engine::Collider* other) {
  if (!Counts(other)) return;
  // No null check is needed here, because Counts returns true only when stageMap is set.
  StageRoomMap* room = stageMap.Get();
  if (stageMapColliderType == ColliderType::MonsterSpawn) room->StartMonsterSpawn();
  if (stageMapColliderType == ColliderType::Entry) room->StartBlock();
}

// ---- nested room map ----

void StageRoomMap::Init() {
  roomObject = gameObject()->GetComponent<StageRoomObject>();
  StageRoomObject* room = roomObject.Get();
  TileMap = room ? room->tilemap.Get() : nullptr;
  mspTileDataSet = room ? room->tileDataSet : nullptr;
  // Emptied here because SetSpawnerList only appends.
  spawnerList.clear();
}

void StageRoomMap::CheckObject() {
  InitHazards();
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_RoomCollider)) {
    auto* collider = On<StageRoomMapCollider>(tile);
    if (!collider) continue;
    collider->SetMap(this);
    collider->Init(*parameters);
    int32_t value = 0;
    // If several tiles are of type Room, the last one wins; the edge slots below work the same
    // way.
    if (TileProperty_Component::ReadInt(*parameters, Key::RoomObject_ColliderType, value,
                                        tile->gameObject()->name()) &&
        value == static_cast<int32_t>(ColliderType::Room))
      roomCollider = collider;
    // A collider without a direction is not an edge, and a value outside 1 to 4 matches no case,
    // so it fills no slot either.
    if (!TileProperty_Component::ReadInt(*parameters, Key::RoomObject_ColliderDirection, value,
                                         tile->gameObject()->name()))
      continue;
    switch (static_cast<ColliderDirection>(value)) {
      case ColliderDirection::Right:
        rightCollider = collider;
        break;
      case ColliderDirection::Left:
        leftCollider = collider;
        break;
      case ColliderDirection::Down:
        downCollider = collider;
        break;
      case ColliderDirection::Up:
        upCollider = collider;
        break;
    }
  }
  if (!CheckHasTile(Kind::Map_Object_Room)) return;
  std::vector<engine::GameObject*> spawners;
  for (Kind kind : {Kind::Map_Object_MobSpawn, Kind::Map_Object_MobSpawnChance,
                    Kind::Map_Object_MobSpawnDB_LV, Kind::Map_Object_MobSpawnDB_KEY_LV}) {
    for (engine::Transform* tile : GetObjectsFromType(kind)) spawners.push_back(tile->gameObject());
  }
  for (const auto& [parameters, tile] : GetPropertiesFromType(Kind::Map_Object_Room)) {
    // The search can come back with this room's own object or map; skipping them keeps the room
    // from setting itself up again.
    if (auto* room = On<StageRoomObject>(tile); room && room != roomObject.Get()) {
      room->Init(*parameters);
      SetSpawnerList(spawners);
    }
    auto* nested = On<StageRoomMap>(tile);
    if (!nested || nested == this) continue;
    // Rooms within rooms end somewhere: content that nests deeper is cut off here.
    if (depth_ >= MaxDepth) {
      GameUtils::Error(base::Format("{0}: nested rooms deeper than {1}; {2} is not set up",
                                    gameObject()->name(), MaxDepth, tile->gameObject()->name()));
      continue;
    }
    // The depth must be set before CheckObject, which compares it with MaxDepth. Starting from a
    // map at depth 1, nested rooms get 2, 3 and 4, and the one at 4 logs an error for any room
    // inside it.
    nested->SetDepth(depth_ + 1);
    nested->Init();
    nested->CheckObject();
    nested->SetColliders();
  }
}

void StageRoomMap::SetColliders() {
  StageRoomMapCollider* room = roomCollider.Get();
  engine::BoxCollider* box = room ? room->boxCollider.Get() : nullptr;
  if (!box) {
    GameUtils::Error(gameObject()->name() +
                     ": the nested room has no Room collider; its edges stay as they are");
    return;
  }
  const base::Vector3 size = box->size;
  // The position is the room's low corner, and each edge goes to the middle of its side. At the
  // origin with width 10 and height 6, left is (0, 0, 3), right (10, 0, 3), up (5, 0, 6) and down
  // (5, 0, 0).
  const base::Vector3 p = transform()->position();
  const float w = Width(), h = Height();
  if (StageRoomMapCollider* left = leftCollider.Get()) {
    left->SetSizeLeft(size);
    left->Init(base::Vector3(p.x, p.y, p.z + h / 2));
  }
  if (StageRoomMapCollider* right = rightCollider.Get()) {
    right->SetSizeRight(size);
    right->Init(base::Vector3(p.x + w, p.y, p.z + h / 2));
  }
  if (StageRoomMapCollider* up = upCollider.Get()) {
    up->SetSizeUp(size);
    up->Init(base::Vector3(p.x + w / 2, p.y, p.z + h));
  }
  if (StageRoomMapCollider* down = downCollider.Get()) {
    down->SetSizeDown(size);
    down->Init(base::Vector3(p.x + w / 2, p.y, p.z));
  }
}

void StageRoomMap::SetSpawnerList(const std::vector<engine::GameObject*>& list) {
  StageRoomMapCollider* room = roomCollider.Get();
  engine::BoxCollider* box = room ? room->boxCollider.Get() : nullptr;
  // Membership is decided by the Room collider's box, so without one no spawner is taken.
  if (!box) return;
  for (engine::GameObject* object : list) {
    auto* property = object ? object->GetComponent<TileProperty_Component>() : nullptr;
    if (property && WithinBox(*box, object->transform()->position())) spawnerList.emplace_back(property);
  }
}

void StageRoomMap::StartMonsterSpawn() {
  if (!MapLinks::monsters) return;
  for (const auto& entry : spawnerList) {
    TileProperty_Component* property = entry.Get();
    // Entries without a registered spawner are passed over. The list is kept, so a later counted
    // entry into the trigger asks for the same spawners again.
    if (!property || !MapLinks::monsters->HasMonsterSpawner(property->gameObject())) continue;
    MapLinks::monsters->TrySpawnMonster(property->gameObject());
  }
}

void StageRoomMap::StartBlock() {
  for (StageRoomMapCollider* edge :
       {leftCollider.Get(), rightCollider.Get(), upCollider.Get(), downCollider.Get()}) {
    // A room may have fewer than four edges; empty slots are skipped.
    if (edge) edge->gameObject()->SetActive(true);
  }
}

}  // namespace halvane
