// The stage owner's room window: the floor's room grid, the rooms spawned around the party, the
// room made current with its path grid, background and scan, the despawn rules, the floor record
// cache and the queries on the current room.
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/navigation/PathAgent.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/MapExits.h"
#include "world/maps/StageMap.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

using Kind = ZF_TileProperty_Type;

namespace {

// Null without a hub or pool; SpawnMap then falls back to the template and ReturnToPool destroys
// the room.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Rounds toward zero, so part of a node or of a unit is dropped.
int32_t Trunc(float value) { return static_cast<int32_t>(value); }

}  // namespace

// ---- the floor's grid and records ----------------------------------------------------------------

bool StageManager::AddMapData(int32_t line, int32_t slot, const std::string& name) {
  // A line and slot pair names one room, so the first entry stays and a second is refused. The new
  // entry has no room object until a load gives it one.
  if (FindMapData(line, slot)) {
    GameUtils::Error(base::Format(
        "StageManager AddMapData: line {0}, slot {1} is listed already; {2} is left out", line, slot, name));
    return false;
  }
  MapDataList.push_back({line, slot, name, nullptr});
  return true;
}

// The pointer leads into MapDataList itself, so do not keep it across a call that rebuilds the
// list. Null means the floor has no room there.
StageManager::MapData* StageManager::FindMapData(int32_t line, int32_t slot) {
  for (MapData& entry : MapDataList)
    if (entry.line == line && entry.slot == slot) return &entry;
  return nullptr;
}

bool StageManager::SetFloorData(const std::string& floorKey, RecordPtr<MSP_PackageData_FloorMapData> record) {
  // Refused before anything is changed, so the previous floor's grid and rooms stay as they were.
  if (!record) {
    GameUtils::Error(base::Format("StageManager SetFloorData: no floor record for {0}", floorKey));
    return false;
  }
  FloorDatas.try_emplace(floorKey, record);  // the first record of a key stays cached
  // Stage types that do not load tile maps leave CurrentFloorData untouched, while the cache and
  // the grid below are still filled.
  if (StageDataUtils::CheckLoadTileMap(RunningStageType())) CurrentFloorData = record;
  if (stageData_) {
    stageData_->ClearMapDatas();
    if (record->data)
      for (const auto& [name, room] : *record->data) stageData_->AddMapdatas(name, room);
  }
  MapDataList.clear();
  if (const auto& grid = record->minimapRoom) {
    // Columns become lines counted from 1 and rows become slots; at most three rows are read.
    // Going row by row matters, because the slot of a cell depends on what the rows above it have
    // already listed.
    for (int32_t i = 0; i < grid->rows && i < 3; ++i) {
      for (int32_t j = 0; j < grid->cols; ++j) {
        const std::string name = grid->At(i, j).str();
        if (name.empty()) continue;
        // A cell moves up one slot when the slot above it is free. A column of A, B, C gives slots
        // 0, 1, 2. A column of blank, B, C gives B slot 0 and C slot 1, and A, blank, C gives C
        // slot 1.
        const int32_t slot = i == 0 ? 0 : (FindMapData(j + 1, i - 1) ? i : i - 1);
        AddMapData(j + 1, slot, name);
      }
    }
  }
  // The grid alone counts as success; the steps below need stage data to write to.
  if (!stageData_) return true;
  UserSecureDataManager* store = StageDataLinks::Instance().UserData();
  const std::string saved =
      store ? store->GetStageLevelRoom(stageData_->difficultyType).str() : std::string();
  // A saved room may belong to another floor, so it is taken only if this floor's record holds it.
  // Otherwise play starts in the record's first room.
  const bool floorHasSaved = !saved.empty() && record->data && record->data->contains(saved);
  stageData_->SetCurrentMap(floorHasSaved ? saved : record->firstRoomKey.str());
  if (floorHasSaved) {
    // The line has to follow the saved room, because LoadCurrentLineRoom looks for a room by both
    // line and name. When the first room is used, the line level is left as it stands.
    for (const MapData& entry : MapDataList)
      if (entry.name == saved) {
        stageData_->SetLineLevel(entry.line);
        break;
      }
  }
  if (store) store->AddStageFloorPass(stageData_->floorLevel, 1, 0);
  return true;
}

// Tells whether the given stage differs from the running one. A Dungeon is compared by type,
// dungeon type and level, a Normal stage by type and level, and other types always need the
// update.
bool StageManager::NeedUpdateStageData(const StageDataSet& stageData) const {
  using GameDefine::StageType;
  const StageType running = stageData_ ? stageData_->stageType : StageType::None;
  const int32_t level = stageData_ ? stageData_->level : 0;
  if (stageData.stageType == StageType::Dungeon) {
    // This test must come before the next one: without stage data the running type is None, so it
    // returns here and stageData_ is not dereferenced while null.
    if (running != stageData.stageType) return true;
    if (stageData_->dungeonType != stageData.dungeonType) return true;
    return level != stageData.level;
  }
  if (stageData.stageType == StageType::Normal)
    return running != StageType::Normal || level != stageData.level;
  return true;
}

// Chapter 2, stage 5, floor 1 gives "MapData_Chapter2_Stage5_Floor_1". SetFloorData must be given
// a key of this form for GetCurrentFloorData to find the record.
std::string StageManager::GetFloorDataKey(int32_t chapterLevel, int32_t stageLevel, int32_t floorLevel) {
  return base::Format("MapData_Chapter{0}_Stage{1}_Floor_{2}", chapterLevel, stageLevel, floorLevel);
}

std::string StageManager::GetFloorDataKey(const StageDataSet& stage) {
  return GetFloorDataKey(stage.chapterLevel, stage.level, stage.floorLevel);
}

// Looks in the cache by the key of the running stage instead of returning CurrentFloorData. Null
// when there is no InGame, no stage data or no cached record for that key.
RecordPtr<MSP_PackageData_FloorMapData> StageManager::GetCurrentFloorData() const {
  if (!InGame::Instance() || !stageData_) return nullptr;
  const auto it = FloorDatas.find(GetFloorDataKey(*stageData_));
  return it == FloorDatas.end() ? nullptr : it->second;
}

// The column count is also the highest line number, since SetFloorData counts lines from 1.
int32_t StageManager::CurrentMaxLine() const {
  return CurrentFloorData && CurrentFloorData->minimapRoom ? CurrentFloorData->minimapRoom->cols : 0;
}
int32_t StageManager::CurrentFloor() const { return stageData_ ? stageData_->floorLevel : 0; }
int32_t StageManager::CurrentMaxFloor() const {
  return stageData_ && stageData_->floorMapDatas ? static_cast<int32_t>(stageData_->floorMapDatas->size())
                                                 : 0;
}
int32_t StageManager::CurrentLine() const { return stageData_ ? stageData_->lineLevel : 0; }
std::string StageManager::MapSpriteName() const { return stageData_ ? stageData_->StageMap : std::string(); }
std::string StageManager::MapTileName() const {
  return stageData_ ? stageData_->CurrentMapData : std::string();
}

// ---- spawning and despawning ---------------------------------------------------------------------

StageMap* StageManager::SpawnMap(int32_t step, bool /*isStageTrans*/) {
  // The parent may be null when there is no InGame or its transform is gone; the spawn goes on
  // with it.
  InGame* root = InGame::Instance();
  engine::Transform* parent = root ? root->staticObjectsTransform.Get() : nullptr;
  engine::Transform* spawned = nullptr;
  if (InGamePoolsLink* pools = Pools()) {
    spawned = pools->Spawn(StageMap::TemplateName, true, parent);
  } else {
    // Without the hub's pool the room is made from its template, so the stage still plays.
    GameUtils::Error("StageManager SpawnMap: no in-game pool; the room is made from its template");
    engine::InstantiateOptions options;
    options.parent = parent;
    if (engine::GameObject* object = engine::Instantiate(StageMap::TemplatePath, options))
      spawned = object->transform();
  }
  // Null if nothing was spawned or the object has no StageMap; each loader decides whether that
  // fails the load.
  StageMap* room = spawned ? spawned->gameObject()->GetComponent<StageMap>() : nullptr;
  if (!room) return nullptr;
  room->StepIndex = step;
  // TryMapLoadCompleteAction waits for these two flags. A pooled room may still have them set from
  // earlier use, which would report it ready too soon.
  room->CheckLoadBG = false;
  room->CheckAstarScan = false;
  room->Init();
  // The room is listed for despawning here, but tying it to its MapData entry and making it
  // current is left to the caller.
  StageMapList.emplace_back(room);
  CheckLoadBGOfLeftAndRight = false;
  return room;
}

void StageManager::ReturnToPool(StageMap* room) {
  if (!room) return;
  InGamePoolsLink* pools = Pools();
  // A room made from the template is unknown to the pool, so it is destroyed instead of being
  // handed back.
  if (pools && pools->IsSpawned(room->transform())) {
    pools->Despawn(room->transform());
  } else {
    engine::Destroy(room->gameObject());
  }
}

void StageManager::DespawnAllMap() {
  for (const engine::Ref<StageMap>& room : StageMapList) ReturnToPool(room.Get());  // gone ones are skipped
  StageMapList.clear();
  // Only the room references are cleared. The entries keep their line, slot and name, so the same
  // floor can be loaded again.
  for (MapData& entry : MapDataList) entry.room.Reset();
  currentMap.Reset();
  previousMap.Reset();
}

void StageManager::DespawnExceptCurrentMapLine() {
  const int32_t line = CurrentLine();
  std::erase_if(StageMapList, [this, line](const engine::Ref<StageMap>& ref) {
    StageMap* room = ref.Get();
    if (!room) return true;
    if (std::abs(room->LineIndex - line) <= 1) return false;
    // The entry must let go of the room before it returns to the pool. A pooled object can still
    // exist, and LoadWindow would take it for a room that is already loaded.
    for (MapData& entry : MapDataList)
      if (entry.room == room) entry.room.Reset();
    ReturnToPool(room);
    return true;
  });
}

// Keeps the current room alone, without regard to lines. If there is no current room, all listed
// rooms go.
void StageManager::DespawnExceptCurrentMap() {
  StageMap* current = currentMap.Get();
  std::erase_if(StageMapList, [this, current](const engine::Ref<StageMap>& ref) {
    StageMap* room = ref.Get();
    if (!room) return true;
    if (room == current) return false;
    for (MapData& entry : MapDataList)
      if (entry.room == room) entry.room.Reset();
    ReturnToPool(room);
    return true;
  });
}

// ---- loading -------------------------------------------------------------------------------------

void StageManager::TryMapLoadCompleteAction() {
  StageMap* room = currentMap.Get();
  if (!room || !room->CheckLoadBG || !room->CheckAstarScan || !MapLoadComplete) return;
  // Both callbacks are taken out before the call, so the load is reported once, and a new load
  // started inside the callback can set its own without having them wiped afterwards.
  auto complete = std::move(MapLoadComplete);
  MapLoadComplete = nullptr;
  MapLoadFailed = nullptr;
  complete();
}

void StageManager::ReportFailedLoad(int32_t line, int32_t slot, const std::string& name,
                                    const std::string& why) {
  // Without a report the stage would wait for a ready room for ever.
  const std::string text =
      base::Format("StageManager: the room to play cannot be loaded (line {0}, slot {1}, room \"{2}\"): {3}",
                   line, slot, name, why);
  GameUtils::Error(text);
  // Success can no longer be reported for this load. The failure callback is likewise emptied
  // before it runs, so a second failure is only logged.
  MapLoadComplete = nullptr;
  if (auto failed = std::exchange(MapLoadFailed, nullptr)) failed(text);
}

// Expects the room to be the current one with its map loaded, because AstarSetNextStep and
// TryMapLoadCompleteAction both read currentMap.
void StageManager::MakeReady(StageMap* room) {
  if (!room) return;
  room->CheckAstarScan = false;
  // The grid has to be sized and centred on this room before the scan below, or the scan would
  // cover the previous area.
  AstarSetNextStep();
  engine::Ref<StageManager> self(this);
  const std::string bg = room->mspTileDataSet ? room->mspTileDataSet->BG.str() : std::string();
  // The background may finish after the owner is gone, so the callback tests its reference first.
  // A room without tile data is given an empty name.
  room->LoadBGStart(bg, [self] {
    if (self) self->TryMapLoadCompleteAction();
  });
  engine::Ref<StageMap> roomRef(room);
  // AstarScan runs its callback before it returns. If the background is ready by then, the load
  // completes here; otherwise it completes when the background does.
  AstarScan([self, roomRef] {
    if (roomRef) roomRef->CheckAstarScan = true;
    if (self) self->TryMapLoadCompleteAction();
  });
  if (InGame* root = InGame::Instance()) root->TimeCheck("AstarScan");
}

// Makes the given entry's room current and fills the lines next to it. Rooms already spawned are
// reused, and only the room to play can fail the load.
void StageManager::LoadWindow(MapData* current) {
  const int32_t line = current->line;
  std::map<int32_t, int32_t> counts;
  for (const MapData& entry : MapDataList)
    if (std::abs(entry.line - line) <= 1) ++counts[entry.line];

  // Pass 1: the room to play.
  if (StageMap* room = current->room.Get()) {
    // A room that is already loaded keeps its map and only needs the grid, background and scan
    // again.
    SetCurrentMap(room);
    MakeReady(room);
  } else {
    room = SpawnMap(StageStep(), false);
    if (!room) return ReportFailedLoad(line, current->slot, current->name, "no room object");
    // The room is made current before its map is loaded, and it is stored in its entry so that
    // later loads and despawns find it.
    SetCurrentMap(room);
    current->room = room;
    room->LoadMapStart(current->name, nullptr, line, current->slot, counts[line], true);
    // No tile data after LoadMapStart means the room's record was not found, so there is nothing
    // to prepare.
    if (!room->mspTileDataSet)
      return ReportFailedLoad(line, current->slot, current->name, "the floor holds no record of the room");
    MakeReady(room);
  }
  // Pass 2: the rest of the window, placed against the room to play.
  const int32_t currentSlot = current->slot;
  for (size_t i = 0; i < MapDataList.size(); ++i) {
    MapData& entry = MapDataList[i];
    // Skips rooms outside the window and the room to play, which the first pass has handled.
    if (std::abs(entry.line - line) > 1 || (entry.line == line && entry.slot == currentSlot)) continue;
    StageMap* room = entry.room.Get();
    if (room) {
      // A neighbour that is already loaded is only placed again for the new current line.
      room->LoadWithoutTileMap(entry.line, entry.slot, counts[entry.line], nullptr, false);
    } else {
      room = SpawnMap(StageStep(), false);
      // A missing neighbour leaves a gap but does not stop the room to play.
      if (!room) continue;
      MapDataList[i].room = room;
      room->LoadMapStart(MapDataList[i].name, nullptr, entry.line, entry.slot, counts[entry.line], false);
    }
    // No callback is passed, so completing the load does not wait for the neighbours' backgrounds.
    room->LoadBGStart(room->mspTileDataSet ? room->mspTileDataSet->BG.str() : std::string(), nullptr);
  }
}

void StageManager::LoadMapStageStart() {
  // A stage starts from nothing, so rooms of the stage before are removed whichever branch
  // follows.
  DespawnAllMap();
  if (!StageDataUtils::CheckLoadTileMap(RunningStageType())) {
    // A Normal stage plays one room, line 1, slot 0, whatever the grid holds.
    StageMap* room = SpawnMap(StageStep(), true);
    if (!room) return ReportFailedLoad(1, 0, MapTileName(), "no room object");
    SetCurrentMap(room);
    room->LoadMapStart(MapTileName(), nullptr, 1, 0, 1, true);
    MakeReady(room);
    return;
  }
  // The rooms were removed above, so the second removal is not asked for.
  LoadCurrentLineRoom(false);
}

// Each step replaces all rooms, unlike LoadJumpMapStart, which keeps the loaded ones.
void StageManager::LoadMapStepStart() { LoadCurrentLineRoom(true); }

// The room of the current line named by the stage's tile map, with its window; a failed load is
// reported rather than left waiting.
void StageManager::LoadCurrentLineRoom(bool despawnFirst) {
  // Covers the despawn as well as the load, so an exception from either is logged and reported as
  // a failed load.
  try {
    if (despawnFirst) DespawnAllMap();
    MapData* current = nullptr;
    for (MapData& entry : MapDataList)
      if (entry.line == CurrentLine() && entry.name == MapTileName()) {
        current = &entry;
        break;
      }
    // No entry was found, so there is no slot to report and -1 stands in its place.
    if (!current)
      return ReportFailedLoad(CurrentLine(), -1, MapTileName(), "the line holds no room of that name");
    LoadWindow(current);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    ReportFailedLoad(CurrentLine(), -1, MapTileName(), e.what());
  }
}

// The line level must already be that of the target room, because only the slot comes from the
// room being left.
void StageManager::LoadJumpMapStart() {
  const StageMap* leaving = currentMap.Get();
  // Read before LoadWindow changes the current room. Without a current room the jump goes to slot
  // 0.
  const int32_t slot = leaving ? leaving->NextMapIndex : 0;
  MapData* current = FindMapData(CurrentLine(), slot);
  if (!current) return ReportFailedLoad(CurrentLine(), slot, MapTileName(), "the floor has no room there");
  LoadWindow(current);
}

// ---- queries -------------------------------------------------------------------------------------

int32_t StageManager::GetCurrentMapWayCount() const {
  // Counts the stage load tiles of the current room; 0 when there is no room or it has none.
  StageMap* room = currentMap.Get();
  if (!room || !room->CheckHasTile(Kind::Map_Object_Stage_Load)) return 0;
  return static_cast<int32_t>(room->GetObjectsFromType(Kind::Map_Object_Stage_Load).size());
}

bool StageManager::CheckCurrentMapFadeOut() {
  StageMap* room = currentMap.Get();
  if (!room || !room->CheckHasTile(Kind::Map_Object_Stage_Load)) return false;
  for (engine::Transform* tile : room->GetObjectsFromType(Kind::Map_Object_Stage_Load)) {
    const MapLoadObject* portal =
        tile ? tile->gameObject()->GetComponentInChildren<MapLoadObject>(true) : nullptr;
    // One fading exit is enough; tiles without a portal are passed over.
    if (portal && portal->stageLoadType == GameDefine::StageLoadType::MapID_Fade) return true;
  }
  return false;
}

bool StageManager::CheckOutOfMap(float pos_x, float /*pos_y*/, float pos_z) const {
  const StageMap* room = currentMap.Get();
  if (!room) return false;
  // The room's centre is the grid's base centre moved by the room's offset in x and z; height
  // plays no part in the test.
  const base::Vector3 centre = GridGrapth_Center + base::Vector3{room->FinalOffset.x, 0, room->FinalOffset.z};
  // Half the size is cut to whole units and one unit of margin is added below. A room 21 wide
  // gives 10.5, cut to 10, so x may be up to 11 from the centre: 11 is still inside and 11.5 is
  // out.
  const auto w = static_cast<float>(Trunc(room->Width() / 2));
  const auto d = static_cast<float>(Trunc(room->Height() / 2));
  return pos_x < centre.x - w - 1 || pos_x > centre.x + w + 1 || pos_z < centre.z - d - 1 ||
         pos_z > centre.z + d + 1;
}

// ---- path grid -----------------------------------------------------------------------------------

void StageManager::SetGridGraphWidth(int32_t newWidth, int32_t newHeight) {
  // Width and height are counts of nodes, not world units. An existing grid is resized in place,
  // which leaves its centre to the caller.
  if (engine::PathGrid* grid = AstarPath()) {
    grid->SetDimensions(newWidth, newHeight);
    return;
  }
  // The stage's first room: the grid is made at the owner's node size.
  engine::NavigationWorld::Current().SetGrid(
      engine::PathGrid::Create(newWidth, newHeight, GridGrapth_NodeSize, GridGrapth_Center));
}

void StageManager::AstarSetNextStep() {
  const StageMap* room = currentMap.Get();
  if (!room) return;
  // Divides the room's size by the node size: a room 20 wide with nodes of 0.5 gets 40 nodes.
  SetGridGraphWidth(Trunc(room->Width() / GridGrapth_NodeSize), Trunc(room->Height() / GridGrapth_NodeSize));
  if (engine::PathGrid* grid = AstarPath())
    grid->SetCenter(GridGrapth_Center + base::Vector3{room->FinalOffset.x, 0, room->FinalOffset.z});
}

void StageManager::AstarScan(std::function<void()> OnComplete) {
  try {
    // The mask has the single bit of the obstacle layer, so that is the only layer the scan is
    // asked to look at.
    if (engine::PathGrid* grid = AstarPath()) grid->Scan(1 << InGameLayerManager::ObstaclesLayer());
  } catch (...) {
    // The callback runs even if the scan throws, so the room is not left waiting for it. The
    // exception still goes on to the caller.
    if (OnComplete) OnComplete();
    throw;
  }
  if (OnComplete) OnComplete();
}

void StageManager::AstarSetInitStep() {
  // The base centre goes back to the origin even when there is no current room; AstarSetNextStep
  // and CheckOutOfMap add room offsets to it later.
  GridGrapth_Center = {};
  const StageMap* room = currentMap.Get();
  if (!room) return;
  SetGridGraphWidth(Trunc(room->Width() / GridGrapth_NodeSize), Trunc(room->Height() / GridGrapth_NodeSize));
  if (engine::PathGrid* grid = AstarPath()) grid->SetCenter(GridGrapth_Center);
}

// Spreads the grid over the room being left and the one being entered. It needs both rooms and
// changes nothing without them.
void StageManager::AstarLoadNextStep() {
  const StageMap* previous = previousMap.Get();
  const StageMap* current = currentMap.Get();
  if (!previous || !current) return;
  SetGridGraphWidth(Trunc((previous->Width() + current->Width()) / GridGrapth_NodeSize),
                    Trunc(current->Height() / GridGrapth_NodeSize));
  engine::PathGrid* grid = AstarPath();
  if (!grid) return;
  using Direction = ZF_TileMapProperty_Direction;
  const auto has = [previous](Direction flag) {
    return (static_cast<int32_t>(previous->NextMapDirection) & static_cast<int32_t>(flag)) != 0;
  };
  // Left and Right are tested first and so win over Up and Down. Two rooms 20 wide at x offsets 0
  // and 20 with a node size of 1 get 40 nodes centred on x 10. With no direction set, the centre
  // stays where it was.
  if (has(Direction::Right) || has(Direction::Left)) {
    grid->SetCenter(
        GridGrapth_Center +
        base::Vector3{(previous->FinalOffset.x + current->FinalOffset.x) * 0.5f, 0, current->FinalOffset.z});
  } else if (has(Direction::Up) || has(Direction::Down)) {
    grid->SetCenter(
        GridGrapth_Center +
        base::Vector3{current->FinalOffset.x, 0, (previous->FinalOffset.z + current->FinalOffset.z) * 0.5f});
  }
}

void StageManager::TestGridGraphWidth() {
  // Changes only the width, taken from the owner's own field, and keeps the grid's height. Without
  // a grid nothing happens.
  if (engine::PathGrid* grid = AstarPath()) grid->SetDimensions(width, grid->height());
}

}  // namespace halvane
