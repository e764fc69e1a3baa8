// The stage owner's drops: what a kill drops (the lists the server prepared, keyed by the killed
// actor's drop id), the counting into the running result, the hop of each pooled drop object out
// of the body, and the flight of the landed drops into the HUD's hero portrait once the room is
// cleared, the stage fails or the player leaves.
#include <algorithm>
#include <functional>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/DropBasePresentation.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/RandomSource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "hub/Core.h"
#include "save/Data_InGameResult.h"
#include "save/StageDataUtils.h"
#include "world/monsters/Monster.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameStageWiring.h"
#include "world/stage/flow/StageDropLinks.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

using GameDefine::StageType;

namespace {

// Turns a kill into counted items, hopping objects and, later, flights into the HUD. ItemsDropped
// takes the prepared list for the actor's id, counts it where the stage type calls for it, and
// sets one timer per object; the timers reach the spawn methods, and StartGetItems sends what lies
// there to the collecting methods. dropItemPrefabList ties an item record to its object, and
// dropFakePrefabList holds EXP objects, which have no record. A drop that spawns when the stage is
// no longer in progress is collected at once. Timers and tweens hold an engine::Ref and test it,
// because owner and drop can both be gone before they fire.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Null while there is no hub or no balance manager; callers then answer with no count or no
// effect.
IBalanceRows* Rows() {
  Core* hub = Core::Instance();
  return hub ? static_cast<IBalanceRows*>(hub->mspManager.Get()) : nullptr;
}

DropItemViewLink* View(engine::GameObject* object) {
  return object ? object->GetComponent<DropItemViewLink>() : nullptr;
}

void Shadow(engine::GameObject* object, bool onOff) {
  if (DropItemViewLink* view = View(object)) view->OnOffShadow(onOff);
}

// The hub's drop draws; the engine's generator before the hub installs its source.
struct EngineDraws final : IRandomSource {
  double NextDouble() override { return GameUtils::EngineRandom().Value(); }
};
// The source is asked for on each call and not remembered, so one installed later is used from the
// next draw on.
IRandomSource& DropRandom() {
  static EngineDraws fallback;
  IRandomSource* source = CurrentDropRandom();
  return source ? *source : fallback;
}

// Without a registered switch the effects are shown.
bool CantShowItemEffect() { return StageDropLinks::effects && StageDropLinks::effects->CantShowItemEffect(); }

// The Drop_Base list of the row reaches the grade; a grade beyond it is logged (no EXP drops,
// no effect), so a short list never reads out of range.
bool DropBaseReaches(IBalanceRows& rows, const char* key, int32_t grade) {
  const auto& table = rows.Rows<MSP_Drop_Base>();
  const auto row = table.find(key);
  // A missing or empty row counts as size 0, which refuses any grade. With five entries, grades 0
  // to 4 pass and 5 is logged.
  const size_t size = row != table.end() && row->second ? base::Items(row->second->Var_0).size() : 0;
  if (grade >= 0 && static_cast<size_t>(grade) < size) return true;
  GameUtils::Error(base::Format("StageManager Drop_Base {0} has no entry for grade {1}", key, grade));
  return false;
}

const char* SpecialEffectName(int32_t specialType) {
  switch (specialType) {
    case 2:
      return "FX_Drop_Base_Item_Unique_01";
    case 3:
      return "FX_Drop_Base_Item_Set_01";
    case 4:
      return "FX_Drop_Base_Item_UniqueSet_01";
    default:
      // No name for the other types, and SpawnSpecialEffect then spawns nothing.
      return nullptr;
  }
}

}  // namespace

// ---- InGame's answer to the monsters: a dead monster drops its items ------------------------------

void InGame::ItemsDropped(AIActor& monster) {
  if (StageManager* owner = StageManager::Current()) owner->ItemsDropped(monster);
}

void InGameHeroBattle::ItemsDropped(AIActor* hero) {
  if (StageManager* owner = StageManager::Current(); owner && hero) owner->ItemsDropped(*hero);
}

// ---- the drops of the room behind an opened exit ------------------------------------------------

engine::Task<std::function<void()>> StageManagerMapStage::RequestMapDrop(int32_t chapter,
                                                                         std::string /*stageLevel*/,
                                                                         int32_t floor, std::string roomKey) {
  const std::shared_ptr<StageDataSet> stage = owner_.stageData();
  engine::Ref<StageManager> owner(&owner_);
  std::map<std::string, std::vector<MSP_ItemData>> lists =
      co_await owner_.GetRoomDropLists(chapter, stage ? stage->level : 0, floor, std::move(roomKey));
  // The lists are not applied here. The caller gets a function that stores them when it chooses,
  // so the current room keeps its own lists until then. The function moves the lists out, so it
  // can deliver them only once.
  co_return [owner, lists = std::move(lists)]() mutable {
    if (StageManager* alive = owner.Get()) alive->SetCurrentMapDrop(std::move(lists));
  };
}

void StageManagerMapStage::ClearMapDrop() { owner_.CurrentMapDrop.clear(); }

// ---- ids and kills -------------------------------------------------------------------------------

std::string StageManager::DropId(const AIActor& actor) const {
  // The id must match the keys of CurrentMapDrop exactly. For index "3" it is "_Monster3" without
  // a stage, "A_B_Monster3" on a tile-map stage with floor key "A" and map "B", and "12_Monster3"
  // for stage level "12" otherwise.
  const StageDataSet* stage = stageData_.get();
  const std::string& index = actor.GetUniqueMonsterIndex();
  if (!stage) return "_Monster" + index;
  if (StageDataUtils::CheckLoadTileMap(RunningStageType()))
    return GetFloorDataKey(*stage) + "_" + stage->CurrentMapData + "_Monster" + index;
  return stage->stageLevel.str() + "_Monster" + index;
}

std::optional<std::vector<MSP_ItemData>> StageManager::GetTargetDropItems(const std::string& id) {
  const auto it = CurrentMapDrop.find(id);
  if (it == CurrentMapDrop.end()) return std::nullopt;
  std::vector<MSP_ItemData> list = std::move(it->second);
  // Each list is given out once: a second death under the same id gets nullopt, which differs from
  // a list that was there but empty.
  CurrentMapDrop.erase(it);
  return list;
}

void StageManager::ItemsDropped(AIActor& actor) {
  // A demo neither takes a list nor records the kill.
  if (RunningStageType() == StageType::DemoPlay) return;
  const std::string id = DropId(actor);
  std::optional<std::vector<MSP_ItemData>> list = GetTargetDropItems(id);
  // Recorded before the list is examined, so a monster that drops nothing is noted as well.
  AddDropMonster(id);
  if (!list || list->empty()) {
    if (AppSwitch::IsLog())
      GameUtils::Log(base::Format("StageManager {0} has no drop items ({1}, {2})",
                                  actor.GetUniqueMonsterIndex(), id, list ? "empty list" : "no list"));
    return;
  }
  if (AppSwitch::IsLog())
    for (const MSP_ItemData& item : *list)
      GameUtils::Log(base::Format("StageManager drop {0} x{1}", item.Key.str(), item.Count));
  // Passes 0 as experience, so a kill on this path spawns no EXP objects and triggers no level-up.
  ItemsDropped(actor, *list, 0);
}

void StageManager::ItemsDropped(AIActor& actor, const std::vector<MSP_ItemData>& list, int32_t exp) {
  // Each entry gets a shared record of its own. Later look-ups compare the pointer, not the key,
  // so two stacks of the same item remain two separate drops.
  std::vector<DropItemPtr> items;
  items.reserve(list.size());
  for (const MSP_ItemData& item : list) items.push_back(std::make_shared<MSP_ItemData>(item));
  // Items are counted at the kill, before an object exists, so the result does not depend on a
  // drop landing or being picked up.
  switch (RunningStageType()) {
    case StageType::Normal:
    case StageType::Dungeon:
    case StageType::Raid:
      TryGetItems(items, exp);
      break;
    case StageType::EndlessTower:
      TryGetItems_Endless(items, exp);
      break;
    default:
      break;  // the drop objects register themselves when they spawn
  }
  // The experience only decides whether EXP objects appear. Their number is drawn by the monster's
  // grade, so 5 and 500 experience can show equally many.
  const int32_t expCount = exp >= 1 ? GetDropEXPCount(actor) : 0;
  struct Action {
    DropPrefabType type;
    DropItemPtr item;
  };
  std::vector<Action> actions;
  for (int32_t i = 0; i < expCount; ++i) actions.push_back({DropPrefabType::EXP, nullptr});
  // Gold is queued as an ordinary item here; ItemDropAfterSec recognises it by the record.
  for (const DropItemPtr& item : items) actions.push_back({DropPrefabType::Item, item});
  // Mixes EXP and items, so the order in which they leave the body is random.
  GameUtils::ShuffleList(actions);
  for (size_t i = 0; i < actions.size(); ++i) {
    const base::Vector3 from = actor.transform()->position();
    const base::Vector3 to = GameUtils::RandomCircleOutline2D(from, dropSpreadRadius);
    // The objects leave one after another: with dropSpreadSecond 0.1 the first has a delay of 0
    // and the third 0.2 seconds.
    ItemDropAfterSec(from, to, actions[i].type, actions[i].item, dropSpreadSecond * static_cast<float>(i));
  }
}

// ---- counting ------------------------------------------------------------------------------------

void StageManager::TryGetItems(const std::vector<DropItemPtr>& list, int32_t exp) {
  if (exp != 0)
    if (Core* hub = Core::Instance()) hub->HeroTryLevelUp(static_cast<float>(exp), false);
  GameResultManagerLink* results = InGame::GameResultManager();
  Data_InGameResult* result = results ? results->Result() : nullptr;
  for (const DropItemPtr& item : list) {
    if (!item) continue;
    // Adds up by key: records of 3 and 2 of one item make 5. Without a running result only this
    // sum is skipped, and the drop is still listed.
    if (result) result->totalItemTemp[item->Key.str()] += item->Count;
    // Listed with an empty object, which the spawn fills in later. StartGetItems passes over
    // entries that are still empty.
    if (!FindDropItem(item)) dropItemPrefabList.emplace_back(item, engine::Ref<engine::GameObject>());
  }
}

// Like TryGetItems, but nothing is added to the running result's totals.
void StageManager::TryGetItems_Endless(const std::vector<DropItemPtr>& list, int32_t exp) {
  if (exp != 0)
    if (Core* hub = Core::Instance()) hub->HeroTryLevelUp(static_cast<float>(exp), false);
  for (const DropItemPtr& item : list)
    if (item && !FindDropItem(item)) dropItemPrefabList.emplace_back(item, engine::Ref<engine::GameObject>());
}

void StageManager::TryGetItems_NotGet(const std::vector<DropItemPtr>& list, int32_t exp) {
  // The experience goes to the stage data and not to the hub's level-up, as the hero has not
  // collected it yet.
  if (exp != 0 && stageData_) stageData_->AddEXP(static_cast<float>(exp));
  for (const DropItemPtr& item : list)
    if (item && !FindDropItem(item)) dropItemPrefabList.emplace_back(item, engine::Ref<engine::GameObject>());
}

int32_t StageManager::GetDropEXPCount(const AIActor& actor) {
  if (actor.actorType != GameDefine::AiActorType::Monster) return 0;
  const auto* monster = actor.gameObject()->GetComponent<Monster>();
  IBalanceRows* rows = Rows();
  if (!monster || !rows) return 0;
  const int32_t grade = static_cast<int32_t>(monster->monsterGrade);
  // Both bounds are checked before the draw. If either row is too short for the grade, the answer
  // is 0 and no random number is used up.
  if (!DropBaseReaches(*rows, "Drop_Base_EXP_FXCount_Min", grade) ||
      !DropBaseReaches(*rows, "Drop_Base_EXP_FXCount_Max", grade))
    return 0;
  return DrawDropPickupEffectCount(*rows, DropPickupKind::Exp, grade, DropRandom());
}

int32_t StageManager::GetDropGoldCount(const AIActor& actor) {
  // Asks only for the Monster component; GetDropEXPCount tests the actor type as well.
  const auto* monster = actor.gameObject()->GetComponent<Monster>();
  IBalanceRows* rows = Rows();
  if (!monster || !rows) return 0;
  const int32_t grade = static_cast<int32_t>(monster->monsterGrade);
  if (!DropBaseReaches(*rows, "Drop_Base_Gold_FXCount_Min", grade) ||
      !DropBaseReaches(*rows, "Drop_Base_Gold_FXCount_Max", grade))
    return 0;
  return DrawDropPickupEffectCount(*rows, DropPickupKind::Gold, grade, DropRandom());
}

// The answer points into the list itself, so callers can assign the object through it. It must not
// be kept across an insertion or removal.
engine::Ref<engine::GameObject>* StageManager::FindDropItem(const DropItemPtr& item) {
  for (auto& [listed, object] : dropItemPrefabList)
    if (listed == item) return &object;
  return nullptr;
}

// Removes the entry only; the object stays and has to be given back through ItemDespawn.
bool StageManager::RemoveDropItem(const DropItemPtr& item) {
  const auto it = std::find_if(dropItemPrefabList.begin(), dropItemPrefabList.end(),
                               [&item](const auto& entry) { return entry.first == item; });
  if (it == dropItemPrefabList.end()) return false;
  dropItemPrefabList.erase(it);
  return true;
}

// ---- spawn and landing ---------------------------------------------------------------------------

void StageManager::ItemDropAfterSec(const base::Vector3& from, const base::Vector3& to, DropPrefabType type,
                                    DropItemPtr item, float sec) {
  engine::Ref<StageManager> self(this);
  timerList.push_back(engine::Timer(sec, [self, from, to, type, item] {
    StageManager* owner = self.Get();
    if (!owner) return;
    // Only EXP is told by the type. Gold is told by the record, so a coin queued as Item and one
    // queued as Gold take the same branch. A null item reaches DropItemSpawn, which spawns nothing
    // for it.
    if (type == DropPrefabType::EXP)
      owner->DropEXPSpawn(from, to);
    else if (item && CheckGold(*item))
      owner->DropGoldSpawn(from, to, item);
    else
      owner->DropItemSpawn(from, to, item);
  }));
}

void StageManager::ItemDropAfterSec_NotGet(const base::Vector3& from, const base::Vector3& to,
                                           DropPrefabType type, DropItemPtr item, float sec) {
  ItemDropAfterSec(from, to, type, std::move(item), sec);
}

// One drop object hopping from `from` to `to`, or none when the pool has no such template.
static engine::GameObject* SpawnDrop(StageManager& owner, const std::string& name, const base::Vector3& from,
                                     const base::Vector3& to, const StageManager::DropItemPtr& item,
                                     float scale, std::function<void(engine::GameObject*)> landed) {
  // Without pools or template there is no object, and the entry made at the kill stays empty.
  InGamePoolsLink* pools = Pools();
  engine::Transform* spawned = pools ? pools->Spawn(name, true, nullptr) : nullptr;
  if (!spawned) return nullptr;
  engine::GameObject* object = spawned->gameObject();
  // No shadow during the hop; the landing callbacks of the spawn methods switch it on again.
  Shadow(object, false);
  if (item)
    if (DropItemViewLink* view = View(object)) view->SetDropItem(item.get());
  spawned->SetParent(owner.DropItemPos.Get(), true);
  spawned->SetPosition(from);
  const InGame* root = InGame::Instance();
  if (root && root->playerCamera)
    spawned->SetRotation(GameUtils::GetRotationStaringCamera(root->playerCamera->transform()->rotation()));
  // Starts invisible and is scaled up by the tween below within half the hop: with dropSpawnSecond
  // 0.6 it has its full size after 0.3 seconds, near the top of the jump.
  spawned->SetLocalScale(base::Vector3::zero());
  engine::Ref<engine::GameObject> hopping(object);
  owner.sequenceList.push_back(
      engine::Tween::Jump(spawned, to, StageManager::DropJumpPower, 1, owner.dropSpawnSecond)
          .SetEase(engine::Ease::InOutCubic)
          .OnComplete([hopping, landed = std::move(landed)] {
            // The landing step is skipped when the object was destroyed during the hop, so the
            // callbacks can rely on a non-null drop.
            if (engine::GameObject* landedObject = hopping.Get()) landed(landedObject);
          }));
  engine::Tween::Scale(spawned, scale, owner.dropSpawnSecond * 0.5f);
  InGame::SetLayerRecursively(object, false);
  return object;
}

// An item drop spawned and registered; none without common data, template or pool.
static engine::GameObject* SpawnItemDrop(StageManager& owner, const base::Vector3& from,
                                         const base::Vector3& to, const StageManager::DropItemPtr& item) {
  const std::shared_ptr<CommonItemDropData> common = item ? item->ItemCommonData() : nullptr;
  // An item without common data or a template name has no visible drop. It was counted at the kill
  // where the stage type counts, so only the picture is missing.
  if (!common || common->DropItemPrefab.IsNullOrEmpty()) return nullptr;
  engine::Ref<StageManager> self(&owner);
  engine::GameObject* object = SpawnDrop(owner, common->DropItemPrefab.str(), from, to, item,
                                         StageManager::ItemDropScale, [self, item](engine::GameObject* drop) {
                                           // Comes before the tests of owner and rows, so the
                                           // shadow returns even when the grade effect cannot be
                                           // shown.
                                           Shadow(drop, true);
                                           StageManager* landedOwner = self.Get();
                                           IBalanceRows* rows = Rows();
                                           if (!landedOwner || !rows) return;
                                           // Checked before the effect is looked up, because the
                                           // grade indexes the row's list.
                                           if (!DropBaseReaches(*rows, "Drop_Base_ItemGrade_FX", item->Grade))
                                             return;
                                           const base::Text effect = DropItemGradeEffect(*rows, item->Grade);
                                           if (!effect.IsNullOrEmpty())
                                             landedOwner->SpawnEffect(effect.str(), drop);
                                         });
  if (!object) return nullptr;
  // Fills the entry made at the kill. For stage types that list nothing then, the entry is added
  // here, and without it the collection would not find the drop.
  if (auto* entry = owner.FindDropItem(item))
    *entry = object;
  else
    owner.dropItemPrefabList.emplace_back(item, object);
  return object;
}

void StageManager::DropItemSpawn(const base::Vector3& from, const base::Vector3& to,
                                 const DropItemPtr& item) {
  engine::GameObject* object = SpawnItemDrop(*this, from, to, item);
  // A drop whose timer fires after the stage has ended was passed over by StartGetItems because
  // its entry was still empty, so it starts its own collection here.
  if (object && !CheckStageProgress()) GetItemEffect(object, item);
}

// It waits on the ground for the next collection whatever the stage's state.
void StageManager::DropItemSpawn_NotGet(const base::Vector3& from, const base::Vector3& to,
                                        const DropItemPtr& item) {
  SpawnItemDrop(*this, from, to, item);
}

void StageManager::DropGoldSpawn(const base::Vector3& from, const base::Vector3& to,
                                 const DropItemPtr& item) {
  // Gold has one fixed template and needs no common data; the record is used for the label and the
  // list entry.
  engine::GameObject* object = SpawnDrop(*this, GoldDropTemplate, from, to, item, GoldDropScale,
                                         [](engine::GameObject* drop) { Shadow(drop, true); });
  if (!object) return;
  if (auto* entry = FindDropItem(item))
    *entry = object;
  else
    dropItemPrefabList.emplace_back(item, object);
  if (!CheckStageProgress()) GetGoldEffect(object, item);
}

void StageManager::DropEXPSpawn(const base::Vector3& from, const base::Vector3& to) {
  engine::GameObject* object = SpawnDrop(*this, EXPDropTemplate, from, to, nullptr, EXPDropScale,
                                         [](engine::GameObject* drop) { Shadow(drop, true); });
  if (!object) return;
  // EXP objects have no item record to be found by, so they are kept in a list of their own and
  // looked up by object.
  dropFakePrefabList.emplace_back(object);
  if (!CheckStageProgress()) GetEXPEffect(object);
}

engine::GameObject* StageManager::SpawnEffect(const std::string& name, engine::GameObject* parent) {
  // The name "0" means no effect, just like an empty one.
  if (name.empty() || name == "0" || !parent) return nullptr;
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(name, true, nullptr) : nullptr;
  if (!effect) return nullptr;
  // Placed under the drop first, so the offset of half a unit downwards is measured from it, and
  // then moved under the effects' transform. Rotation and scale are reset only after the move, as
  // they are relative to the new parent.
  effect->SetParent(parent->transform(), false);
  effect->SetLocalPosition({0, -0.5f, 0});
  const InGame* root = InGame::Instance();
  effect->SetParent(root ? root->gameEffectsTransform.Get() : nullptr, true);
  effect->SetLocalRotation(base::Quaternion::identity());
  effect->SetLocalScale(base::Vector3::one());
  // The effect is no longer a child of the drop, so this link is what ties its return to the pool
  // to the drop's.
  pools->AddToDespawnLink(parent->transform(), effect);
  InGame::SetLayerRecursively(effect->gameObject(), false);
  return effect->gameObject();
}

engine::GameObject* StageManager::SpawnSpecialEffect(int32_t specialType, engine::GameObject* parent) {
  const char* name = SpecialEffectName(specialType);
  return name ? SpawnEffect(name, parent) : nullptr;
}

bool StageManager::HaveSpawnEffect(const MSP_ItemData* item) {
  IBalanceRows* rows = Rows();
  if (!item || !rows) return false;
  return !DropItemGradeEffect(*rows, item->Grade).IsNullOrEmpty();
}

// ---- collecting ----------------------------------------------------------------------------------

void StageManager::StartGetItems() {
  // Tests hand the collection to their stand-in; the running game collects here.
  if (StageOwnerLinks::drops) {
    StageOwnerLinks::drops->StartGetItems();
    return;
  }
  // Works on a copy, because the collecting methods can remove entries straight away, which would
  // upset a loop over the list itself. Entries without an object are still waiting for their timer
  // and collect themselves when they spawn.
  std::vector<std::pair<DropItemPtr, engine::Ref<engine::GameObject>>> landed;
  for (const auto& entry : dropItemPrefabList)
    if (entry.second) landed.push_back(entry);
  for (const auto& [item, object] : landed) {
    if (item && CheckGold(*item))
      GetGoldEffect(object.Get(), item);
    else
      GetItemEffect(object.Get(), item);
  }
  // Copied for the same reason: GetEXPEffect may erase from the list during the call.
  const std::vector<engine::Ref<engine::GameObject>> exps = dropFakePrefabList;
  for (const engine::Ref<engine::GameObject>& exp : exps) GetEXPEffect(exp.Get());
}

void StageManager::GetItem(const MSP_ItemData* item) {
  if (!item) return;
  if (StageOwnerLinks::drops) {
    StageOwnerLinks::drops->GetItem(*item);
    return;
  }
  // Only shows the notice; amounts were added in TryGetItems and are not touched here.
  if (OutGameLink* hud = OutGameLink::Instance()) hud->LeftArea_AddDropNotice(*item);
}

void StageManager::ItemDespawn(engine::GameObject* object) {
  if (!object) return;
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(object->transform())) {
    // Detached first, since after a flight the drop hangs under the HUD's hero view and would
    // otherwise go back to the pool as its child.
    object->transform()->SetParent(nullptr, true);
    pools->Despawn(object->transform());
  } else {
    // An object the pool does not know is only deactivated, which also ends the timers that
    // AfterWait bound to it.
    object->SetActive(false);
  }
}

namespace {

// The flight of one drop into the HUD's hero portrait; onArrive runs when it lands there.
void Fly(StageManager& owner, engine::GameObject* object, float scale, std::function<void()> onArrive) {
  OutGameLink* hud = OutGameLink::Instance();
  engine::Transform* heroView = hud ? hud->HeroInfoView() : nullptr;
  engine::Transform* drop = object->transform();
  const InGame* root = InGame::Instance();
  if (root && root->playerCamera)
    drop->SetPosition(engine::WorldToScreenPoint(*root->playerCamera, drop->position()));
  drop->SetParent(heroView, true);
  drop->SetLocalScale({scale, scale, scale});
  drop->SetLocalRotation(base::Quaternion::identity());
  Shadow(object, false);
  const base::Vector3 start = drop->position();
  const base::Vector3 end = hud ? hud->HeroInfo_GetCharacterPosRect() : base::Vector3{};
  // The two middle points are random, so drops that take off together spread out on their way.
  const auto [first, second] =
      Core::GetRandomCurvePoint(base::Vector2{start.x, start.y}, base::Vector2{end.x, end.y});
  std::vector<base::Vector3> waypoints{end, {first.x, first.y, 0}, {second.x, second.y, 0}};
  // A constant speed, so far drops take longer: a distance of 600 at speed 1200 lasts 0.5 seconds.
  // A speed of zero or less gives a duration of 0 instead of a division by zero.
  const float duration =
      owner.dropGetSpeed > 0 ? base::Vector3::Distance(start, end) / owner.dropGetSpeed : 0;
  owner.tweenerList.push_back(engine::Tween::Path(drop, std::move(waypoints), duration,
                                                  engine::Tween::PathType::CatmullRom,
                                                  engine::Tween::PathMode::Full3D, 10)
                                  .SetEase(engine::Ease::InQuad)
                                  .OnComplete(std::move(onArrive)));
}

}  // namespace

// The flight after wait seconds: now for 0, else from a timer that ends with the drop's
// deactivation.
static void AfterWait(StageManager& owner, engine::GameObject* object, float wait,
                      std::function<void()> start) {
  if (wait <= 0) {
    // With no wait the start runs before this function returns, so the caller's state must be
    // complete by then.
    start();
    return;
  }
  // Bound to the drop: if it is despawned while waiting, the flight never starts. This matters for
  // pooled objects, which may be in use again as another drop.
  owner.timerList.push_back(engine::Timer(wait, std::move(start)).AddTo(object, engine::EndOn::Disable));
}

ItemDrop* StageManager::GetItemDrop() {
  InGame* root = InGame::Instance();
  auto* owner = root ? dynamic_cast<StageManager*>(root->stageManager.Get()) : nullptr;
  // Points into the owner and is valid only as long as it lives; null when no root or owner is
  // there.
  return owner ? &owner->_itemDrop : nullptr;
}

void StageManager::SetItemDrop(const ItemDrop& drop) {
  // Without an owner the value is dropped.
  if (ItemDrop* current = GetItemDrop()) *current = drop;
}

void StageManager::GetItemEffect(engine::GameObject* object, const DropItemPtr& item) {
  if (!object) return;
  // A test scene has no lobby to carry the item to: the drop only goes back.
  if (InGame::IsTestScene()) {
    ItemDespawn(object);
    return;
  }
  if (CantShowItemEffect()) {
    // With effects off the collection is finished at once: notice, entry and object, with no wait
    // and no flight.
    GetItem(item.get());
    RemoveDropItem(item);
    ItemDespawn(object);
    return;
  }
  // A drop with a landing effect waits twice as long, so the effect has time to show: with
  // dropMoveSecond 0.5 it takes off after 1 second.
  const float wait = HaveSpawnEffect(item.get()) ? dropMoveSecond * 2 : dropMoveSecond;
  engine::Ref<StageManager> self(this);
  engine::Ref<engine::GameObject> drop(object);
  AfterWait(*this, object, wait, [self, drop, item] {
    StageManager* owner = self.Get();
    engine::GameObject* flying = drop.Get();
    // Besides owner and object the list entry must still exist. If it was removed during the wait,
    // the drop has been dealt with elsewhere and must not fly.
    if (!owner || !flying || !owner->FindDropItem(item)) return;
    // Tested again after the wait, since the HUD may have gone in the meantime; then the drop is
    // cleared away without a notice.
    if (!OutGameLink::Instance()) {
      owner->RemoveDropItem(item);
      owner->ItemDespawn(flying);
      return;
    }
    Fly(*owner, flying, ItemFlightScale, [self, drop, item] {
      StageManager* arrived = self.Get();
      if (!arrived) return;
      // The notice and the removal wait for the arrival, so the item stays listed while it flies.
      arrived->GetItem(item.get());
      arrived->RemoveDropItem(item);
      arrived->ItemDespawn(drop.Get());
    });
  });
}

void StageManager::GetGoldEffect(engine::GameObject* object, const DropItemPtr& item) {
  // A missing HUD is dealt with first here, without a wait. ItemDespawn accepts a null object, so
  // the three conditions can share one exit.
  if (!OutGameLink::Instance() || !object || !item) {
    ItemDespawn(object);
    return;
  }
  if (CantShowItemEffect()) {
    GetItem(item.get());
    RemoveDropItem(item);
    ItemDespawn(object);
    return;
  }
  engine::Ref<StageManager> self(this);
  engine::Ref<engine::GameObject> drop(object);
  AfterWait(*this, object, dropMoveSecond, [self, drop, item] {
    StageManager* owner = self.Get();
    engine::GameObject* flying = drop.Get();
    if (!owner || !flying || !owner->FindDropItem(item)) return;
    if (!OutGameLink::Instance()) {
      owner->RemoveDropItem(item);
      owner->ItemDespawn(flying);
      return;
    }
    Fly(*owner, flying, GoldFlightScale, [self, drop, item] {
      StageManager* arrived = self.Get();
      if (!arrived) return;
      arrived->RemoveDropItem(item);
      // The entry is gone by now, but the captured shared pointer keeps the record alive for the
      // notice.
      arrived->GetItem(item.get());
      arrived->ItemDespawn(drop.Get());
      if (UI_TopLink* top = UI_TopLink::Instance()) top->Play_GetGoldEffect();
    });
  });
}

void StageManager::GetEXPEffect(engine::GameObject* object) {
  if (!OutGameLink::Instance() || CantShowItemEffect()) {
    // Runs before the null test below, so a call with a null object clears out entries whose
    // objects no longer exist.
    std::erase_if(dropFakePrefabList,
                  [object](const engine::Ref<engine::GameObject>& e) { return e.Get() == object; });
    ItemDespawn(object);
    return;
  }
  if (!object) return;
  engine::Ref<StageManager> self(this);
  engine::Ref<engine::GameObject> drop(object);
  AfterWait(*this, object, dropMoveSecond, [self, drop] {
    StageManager* owner = self.Get();
    engine::GameObject* flying = drop.Get();
    if (!owner || !flying) return;
    auto& list = owner->dropFakePrefabList;
    const auto it =
        std::find_if(list.begin(), list.end(),
                     [flying](const engine::Ref<engine::GameObject>& e) { return e.Get() == flying; });
    if (it == list.end()) return;
    // Unlike items, EXP leaves its list at take-off. A second timer for the same object then finds
    // no entry and stops, so the object flies once.
    list.erase(it);
    if (!OutGameLink::Instance()) {
      owner->ItemDespawn(flying);
      return;
    }
    Fly(*owner, flying, EXPFlightScale, [self, drop] {
      StageManager* arrived = self.Get();
      if (!arrived) return;
      arrived->ItemDespawn(drop.Get());
      if (UI_TopLink* top = UI_TopLink::Instance()) top->Play_GetEXPEffect();
    });
  });
}

// ---- variants ------------------------------------------------------------------------------------

void StageManager::ItemsDropped_NotGet(AIActor& actor, const std::vector<MSP_ItemData>& list, int32_t exp) {
  std::vector<DropItemPtr> items;
  for (const MSP_ItemData& item : list) items.push_back(std::make_shared<MSP_ItemData>(item));
  // Credits the experience to the stage data and lists the items without adding them to the
  // running result.
  TryGetItems_NotGet(items, exp);
  struct Action {
    DropPrefabType type;
    DropItemPtr item;
  };
  std::vector<Action> actions;
  // Drawn whatever `exp` is, whereas ItemsDropped asks for at least 1.
  const int32_t expCount = GetDropEXPCount(actor);
  for (int32_t i = 0; i < expCount; ++i) actions.push_back({DropPrefabType::EXP, nullptr});
  // A coin needs an item record for its label and its entry: one gold record of no amount each.
  const int32_t goldCount = GetDropGoldCount(actor);
  for (int32_t i = 0; i < goldCount; ++i) {
    auto coin = std::make_shared<MSP_ItemData>();
    coin->Key = GoldItemKey;
    coin->Schema = "Item_ETC";
    actions.push_back({DropPrefabType::Gold, coin});
  }
  // The actions are not shuffled here: EXP leaves first, then coins, then items. With two EXP
  // objects and one coin the first item waits three times dropSpreadSecond.
  for (const DropItemPtr& item : items) actions.push_back({DropPrefabType::Item, item});
  for (size_t i = 0; i < actions.size(); ++i) {
    const base::Vector3 from = actor.transform()->position();
    const base::Vector3 to = GameUtils::RandomCircleOutline2D(from, dropSpreadRadius);
    ItemDropAfterSec_NotGet(from, to, actions[i].type, actions[i].item,
                            dropSpreadSecond * static_cast<float>(i));
  }
}

void StageManager::EXPDropped(engine::GameObject* object, int32_t exp) {
  // The experience is credited before the object is tested, so a missing object costs only the
  // visible drop.
  if (Core* hub = Core::Instance()) hub->HeroTryLevelUp(static_cast<float>(exp), false);
  if (!object) return;
  const base::Vector3 from = object->transform()->position();
  DropEXPSpawn(from, GameUtils::RandomCircleOutline2D(from, dropSpreadRadius));
}

void StageManager::EXPDropped_NotGet(engine::GameObject* object, int32_t exp) {
  // The counterpart of EXPDropped that credits the stage data instead of levelling the hero. Here
  // too a single object stands for the whole amount.
  if (stageData_) stageData_->AddEXP(static_cast<float>(exp));
  if (!object) return;
  const base::Vector3 from = object->transform()->position();
  DropEXPSpawn(from, GameUtils::RandomCircleOutline2D(from, dropSpreadRadius));
}

}  // namespace halvane
