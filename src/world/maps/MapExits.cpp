/*
 * Turns tile triggers at a room's exits into requests to the stage owner. A portal takes its
 * target from the tile's parameters; when the hero touches it, it copies that target into the
 * current room and then calls TryPassNext, provided OnOffObject has opened it. A room-side exit
 * instead raises a flag on the room and calls TryNextStep. The door, the passage and the pub exit
 * ask the stage owner for nothing and only change their own state and visuals.
 */
#include "world/maps/MapExits.h"

#include <memory>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

using Key = ZF_TilerProperty_Parameter;
using LoadType = GameDefine::StageLoadType;

namespace {

// Null for a missing collider or one without a model link, so scenery that touches a trigger is
// dropped by the callers' null checks.
const AIActor* ActorOf(engine::Collider* other) {
  const auto* model = other ? other->GetComponent<ModelActorLink>() : nullptr;
  return model ? model->AiActor.Get() : nullptr;
}

}  // namespace

// ---- portal ----

void MapLoadObject::Init(const ParamDict& parameters) {
  datas = parameters;
  const std::string tile = name();
  // Later keys override earlier ones; a value that does not convert keeps what the key before
  // it gave (logged by the reader).
  if (datas.contains(Key::Stage_Load_Next)) {
    stageLoadType = LoadType::NextStage;
    customID.clear();
  } else if (auto it = datas.find(Key::Stage_Load_ID); it != datas.end()) {
    // Reached only without Stage_Load_Next, so an id beside that key is ignored. Stage_Load_Map
    // below replaces either: Next plus Map "B2" ends as MapID_Jump with the id "B2".
    stageLoadType = LoadType::StageID;
    customID = it->second;
  }
  if (auto it = datas.find(Key::Stage_Load_Map); it != datas.end()) {
    stageLoadType = LoadType::MapID_Jump;
    customID = it->second;
  }
  // A number that reads well replaces only the load type; customID stays as the keys above left
  // it.
  int32_t type = static_cast<int32_t>(stageLoadType);
  if (TileProperty_Component::ReadInt(datas, Key::Stage_Load_Type, type, tile))
    stageLoadType = static_cast<LoadType>(type);
  mapIndex = 0;
  TileProperty_Component::ReadInt(datas, Key::Stage_Load_MapIndex, mapIndex, tile);
  OnOffObject(false);
  if (engine::GameObject* interaction = Obj_Interaction.Get()) interaction->SetActive(false);
}

// Tests that the key is present, not its value: an explicit index of 0 still counts, although
// mapIndex is 0 without the key too.
bool MapLoadObject::HasMapIndex() const { return datas.contains(Key::Stage_Load_MapIndex); }

void MapLoadObject::OnOffObject(bool OnOff) {
  if (engine::GameObject* item = Obj_MapItem.Get()) item->SetActive(OnOff);
  // TryLoad tests this flag, so a closed portal still records its target in the room on a touch
  // but passes nobody on.
  IsActive = OnOff;
  GameUtils::Log(base::Format("MapLoadObject OnOffObject {0}", OnOff));
}

bool MapLoadObject::CheckHero(engine::Collider* other) {
  // The trigger handlers rely on this check: once CheckHero is true they use CurrentMap() without
  // a null test.
  if (!StageMap::CurrentMap()) return false;
  const AIActor* actor = ActorOf(other);
  return actor && actor->CheckActive() && actor->actorType == GameDefine::AiActorType::Hero &&
         MapLinks::root && MapLinks::root->CheckPlayer(actor);
}

void MapLoadObject::OnTileTriggerEnter(engine::Collider* other) {
  if (!CheckHero(other)) return;
  StageMap* room = StageMap::CurrentMap();
  // The room's fields are filled before TryLoad, so they already hold this portal's target when
  // TryPassNext runs.
  room->CurrentLoadObject = this;
  room->RecentNextLoadType = stageLoadType;
  room->RecentNextID = customID;
  if (!HasMapIndex()) room->IsOnExitSpecificCollider = true;
  TryLoad();
}

void MapLoadObject::OnTileTriggerExit(engine::Collider* other) {
  if (!CheckHero(other)) return;
  StageMap* room = StageMap::CurrentMap();
  // If the hero entered another portal before leaving this one, the room already points to that
  // one and must keep it.
  if (room->CurrentLoadObject.Get() == this) room->CurrentLoadObject = nullptr;
  if (!HasMapIndex()) room->IsOnExitSpecificCollider = false;
  TryLoad();
}

bool MapLoadObject::TryLoad() {
  if (!IsActive) return false;
  GameUtils::Log(base::Format("MapLoadObject 맵로드 성공! Type:{0} ID:{1} Index:{2}",
                              EnumToString(stageLoadType), customID, mapIndex));
  // Without a stage owner nothing starts, and the portal stays active for another try.
  const bool started = MapLinks::stage &&
                       MapLinks::stage->TryPassNext(static_cast<int32_t>(stageLoadType), customID, mapIndex);
  // Only a jump that started counts as a line. AddLine comes first, so the floor pass is recorded
  // with the lineLevel read after it.
  if (started && stageLoadType == LoadType::MapID_Jump) {
    if (const std::shared_ptr<StageDataSet> stage = RunningStageData::Get()) {
      stage->AddLine(1);
      if (UserSecureDataManager* user = StageDataLinks::Instance().UserData())
        user->AddStageFloorPass(stage->floorLevel, stage->lineLevel, mapIndex);
    }
  }
  if (engine::GameObject* interaction = Obj_Interaction.Get()) interaction->SetActive(true);
  // A started pass disarms the portal, so the hero's later trigger events cannot start it again
  // until OnOffObject(true).
  IsActive = !started;
  return started;
}

// ---- door ----

void DoorObject::OpenCloseDoor(bool OnOff) {
  if (engine::Animator* a = animator.Get()) {
    if (a->GetBool("Open") != OnOff) a->SetBool("Open", OnOff);
  }
  // Cancels the wait of an earlier call, so a door closed within 0.25 seconds of opening never
  // shows the effect. A cancelled source stays cancelled, hence the new one.
  pending_.Cancel();
  pending_ = engine::CancellationTokenSource();
  if (!OnOff) {
    if (engine::GameObject* effect = openEffect.Get()) effect->SetActive(false);
    return;
  }
  ShowEffectLater(pending_.Token()).Forget();
}

void DoorObject::OnDisable() { pending_.Cancel(); }

engine::Task<void> DoorObject::ShowEffectLater(engine::CancellationToken token) {
  engine::Ref<DoorObject> alive(this);
  try {
    co_await engine::Delay(OpenEffectDelay, engine::TimeKind::Scaled, token);
  } catch (const engine::OperationCanceledException&) {
    co_return;
  }
  // The door or its effect may be gone after the wait, so both are looked up again here.
  DoorObject* self = alive.Get();
  engine::GameObject* effect = self ? self->openEffect.Get() : nullptr;
  if (!effect) co_return;
  if (MapLinks::root) MapLinks::root->SetLayerRecursively(effect);
  effect->SetActive(true);
}

// ---- passage, pub exit ----

void PassageObject::Init(const ParamDict& parameters) {
  datas = parameters;
  const std::string tile = name();
  // Defaults are set before the reads so that a second Init keeps nothing from the first. With
  // only RoomPassage_Closed "5" the result is level 1, tags 1 and 5.
  level = 1;
  opentag = 1;
  closedtag = 2;
  TileProperty_Component::ReadInt(datas, Key::RoomPassage_Level, level, tile);
  TileProperty_Component::ReadInt(datas, Key::RoomPassage_Opened, opentag, tile);
  TileProperty_Component::ReadInt(datas, Key::RoomPassage_Closed, closedtag, tile);
  SetState(false);
}

void PubObject::Init(const ParamDict& parameters) {
  datas = parameters;
  SetAppear(false);
}

void PubObject::SetAppear(bool OnOff) {
  gameObject()->SetActive(OnOff);
  if (!OnOff) return;
  sprites.clear();
  InitSprites();
  // Drops the sprites to zero alpha at once, which gives the one-second fade below a start to rise
  // from.
  SetFade(0, 0, nullptr);
  SetFade(1, FadeInSeconds, nullptr);
}

// ---- room-side exit ----

void TileOutCollider::OnTileTriggerEnter(engine::Collider* other) {
  const AIActor* actor = ActorOf(other);
  if (!actor || !actor->CheckActive() || !actor->IsPlayer) return;
  StageMap* room = StageMap::CurrentMap();
  if (room) {
    // Only Up and Right are exits here; a tile with another direction sets no flag, and OnPass
    // ignores it as well.
    if (stageMapColliderType == ZF_TileMapProperty_Direction::Up) {
      room->IsOnExitUpCollider = true;
      room->CurrentExitDirection = ZF_TileMapProperty_Direction::Up;
    } else if (stageMapColliderType == ZF_TileMapProperty_Direction::Right) {
      room->IsOnExitRightCollider = true;
      room->CurrentExitDirection = ZF_TileMapProperty_Direction::Right;
    }
  }
  OnPass();
}

void TileOutCollider::OnTileTriggerExit(engine::Collider* other) {
  const AIActor* actor = ActorOf(other);
  if (!actor || !actor->CheckActive() || !actor->IsPlayer) return;
  if (StageMap* room = StageMap::CurrentMap()) {
    // Leaving clears the flag but not CurrentExitDirection, which keeps the last side entered.
    if (stageMapColliderType == ZF_TileMapProperty_Direction::Up) room->IsOnExitUpCollider = false;
    if (stageMapColliderType == ZF_TileMapProperty_Direction::Right) room->IsOnExitRightCollider = false;
  }
  OnPass();
}

void TileOutCollider::OnPass() {
  if (stageMapColliderType != ZF_TileMapProperty_Direction::Up &&
      stageMapColliderType != ZF_TileMapProperty_Direction::Right)
    return;
  if (MapLinks::stage) MapLinks::stage->TryNextStep();
}

}  // namespace halvane
