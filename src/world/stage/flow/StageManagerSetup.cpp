// The stage owner's set-up of a stage: the drop state reset between stages, the running record
// installed, its floor loaded (the default room on Normal floors, a floor record elsewhere), the
// HUD and the root told, the floor background shown and the drop lists taken.
#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "base/Base64.h"
#include "base/Format.h"
#include "battle/stats/CoreStats.h"
#include "boot/AddressableAssetManager.h"
#include "common/AppSwitch.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "platform/DataRoot.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

using GameDefine::StageType;

namespace {

// Every set-up entry empties the drop state first. All but the room re-entry then obtain a
// StageDataSet and pass it to UpdateStageData, which installs it, draws its floor key and awaits
// LoadFloor. LoadFloor writes the theme into the running record, where the background step reads
// it, so the floor must be loaded before the background is shown. CheckLoadTileMap on the running
// stage type decides both where the floor comes from and where the drop lists come from. The inner
// steps report failure by throwing; InitBase, InitStage by chapter and InitDemoMap turn that into
// a logged false, while the room re-entry lets it through.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// A drop object back to the pool when the pool made it, else hidden.
void GiveBack(engine::GameObject* object) {
  if (!object) return;
  InGamePoolsLink* pools = Pools();
  // Without a hub or pools the object cannot be despawned, so it is only deactivated and stays in
  // existence.
  if (pools && pools->IsSpawned(object->transform())) {
    pools->Despawn(object->transform());
  } else {
    object->SetActive(false);
  }
}

UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

// The whole text as one decimal integer.
std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  // from_chars stops at the first character that does not fit, so comparing the end rejects
  // trailing text: "12" gives 12, while "12a", " 12", "+12" and an empty text give none. A number
  // too large for 32 bits is an error as well, not a wrapped value.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The floor records and room drops of the game server, through the hub's client.
class ServerFloorSource final : public StageFloorSourceLink {
 public:
  // None stands both for a missing client and for a record the server did not deliver; only the
  // first is logged here. The caller decides whether that is fatal: LoadFloor throws, CacheFloor
  // logs and returns none.
  engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> GetFloorMapData(std::string floorKey) override {
    SignalRManager* client = Client();
    if (!client) {
      GameUtils::Error("StageManager LoadFloor: no game-server client for " + floorKey);
      co_return nullptr;
    }
    std::optional<MSP_PackageData_FloorMapData> record =
        co_await client->GetPackageData_FloorMapDataAsync(std::move(floorKey));
    if (!record) co_return nullptr;
    co_return std::make_shared<MSP_PackageData_FloorMapData>(std::move(*record));
  }
  engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> GetRoomDropLists(
      int32_t chapter, int32_t stage, int32_t floor, base::Text roomKey) override {
    SignalRManager* client = Client();
    if (!client) {
      GameUtils::Error("StageManager drop lists: no game-server client");
      // An empty map is also what a room without drops looks like, so only the log tells the two
      // apart.
      co_return std::map<std::string, std::vector<MSP_ItemData>>{};
    }
    std::map<std::string, std::vector<MSP_ItemData>> lists =
        co_await client->GetTileDropData_MonsterDropItemListAsync(chapter, stage, floor, std::move(roomKey));
    co_return lists;
  }
  engine::Task<void> ConfirmFloorDrops(std::vector<std::string> ids) override {
    SignalRManager* client = Client();
    if (!client) {
      GameUtils::Error("StageManager drop confirmation: no game-server client");
      co_return;
    }
    co_await client->PushServer_GetFloorDropItemConfirm(std::move(ids));
  }

 private:
  // The hub's client is looked up on each request instead of being kept, so a hub that appears
  // later is found. The cast gives null when the hub holds another kind of client.
  static SignalRManager* Client() {
    Core* hub = Core::Instance();
    return hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
  }
};

// A registered source takes precedence. The slot is read at each call, so filling or emptying it
// takes effect with the next request; the built-in source holds no state that could go stale.
StageFloorSourceLink& FloorSource() {
  static ServerFloorSource server;
  return StageOwnerLinks::floors ? *StageOwnerLinks::floors : server;
}

}  // namespace

// ---- the drop state ------------------------------------------------------------------------------

void StageManager::ResetTimers() {
  for (const engine::Subscription& timer : timerList) timer.Dispose();
  timerList.clear();
}

// Kills the tweens before the lists that hold their handles are emptied. InitDrop calls this
// before it gives the drop objects back, so that no listed tween goes on moving an object the pool
// may hand out again.
void StageManager::ResetTweeners() {
  for (engine::Tween& tween : sequenceList) tween.Kill();
  for (engine::Tween& tween : tweenerList) tween.Kill();
  sequenceList.clear();
  tweenerList.clear();
}

// Timers and tweens stop first, then the objects go back, then the lists are cleared. An object
// destroyed in the meantime reads as null from its reference and GiveBack skips it. A second call
// finds empty lists and does nothing.
void StageManager::InitDrop() {
  ResetTimers();
  ResetTweeners();
  for (const engine::Ref<engine::GameObject>& exp : dropFakePrefabList) GiveBack(exp.Get());
  // An item counted but not collected still gets its notice.
  for (const auto& [item, object] : dropItemPrefabList) {
    GetItem(item.get());
    GiveBack(object.Get());
  }
  dropFakePrefabList.clear();
  dropItemPrefabList.clear();
  DropMonsterIDs.clear();
}

void StageManager::Reset_DropItem() {
  engine::Transform* parent = DropItemPos.Get();
  if (!parent) return;
  std::vector<engine::Ref<engine::GameObject>> children;
  // The children are collected before any is detached, because detaching shifts the indices: with
  // three children, removing index 0 moves the second to index 0, and a loop going on to index 1
  // would skip it.
  for (int32_t i = 0; i < parent->childCount(); ++i) children.emplace_back(parent->GetChild(i)->gameObject());
  for (const engine::Ref<engine::GameObject>& child : children) {
    engine::GameObject* object = child.Get();
    if (!object) continue;
    // Detached before it is given back, so an object that is merely hidden does not stay under the
    // drop parent and turn up again at the next reset.
    object->transform()->SetParent(nullptr);
    GiveBack(object);
  }
}

// Keeps each id once and in the order of first arrival: adding A, B, A leaves A, B.
void StageManager::AddDropMonster(const std::string& id) {
  if (std::find(DropMonsterIDs.begin(), DropMonsterIDs.end(), id) == DropMonsterIDs.end())
    DropMonsterIDs.push_back(id);
}

// ---- set-up --------------------------------------------------------------------------------------

engine::Task<bool> StageManager::InitBase(StageType type) {
  try {
    Init();
    Reset_DropItem();
    UserSecureDataManager* store = Store();
    const StageLoadData saved = store ? store->GetStageLoadData() : StageLoadData{};
    InGame* root = InGame::Instance();
    std::shared_ptr<StageDataSet> next;
    // A cleared stage saved with the Pub flag resumes in the Pub whatever type the caller asked
    // for, and the saved floor is not applied there. Either branch sets the root's type before the
    // record is built.
    if (saved.IsStageCleared && saved.IsPub) {
      if (root) root->StageType = StageType::Pub;
      next = StageDataSet::LoadStage(StageType::Pub, normalChapterLevel(), normalStageLevel());
    } else {
      if (root) root->StageType = type;
      next = StageDataSet::LoadNormalStage(type, normalChapterLevel(), normalStageLevel());
      if (next && store) {
        const int32_t floor = store->GetStageLevelFloor(next->difficultyType);
        // The floor must be set before UpdateStageData draws the floor key from the record. A
        // saved floor of 1 leaves the record as it was built.
        if (floor != 1) next->SetFloor(floor);
      }
    }
    if (!next) throw std::runtime_error("the stage to resume cannot be built");
    co_await UpdateStageData(next);
    // Setting the switch again to its value turns the in-game camera's 2D controller off.
    if (Core* hub = Core::Instance(); hub && !hub->Camera2DOnOff())
      hub->SetCamera2DOnOff(hub->Camera2DOnOff());
    // Comes after UpdateStageData because the request is made from the running record: its
    // chapter, level, floor and current room.
    co_await LoadDropLists();
    co_return true;
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("StageManager InitBase: ") + e.what());
  }
  // Reached after a caught exception. Nothing is rolled back: if the drop lists fail, the new
  // record is already installed, so false does not mean that the former stage is still running.
  co_return false;
}

// Starts a stage from scratch. A record that cannot be built goes through the same catch as a
// failed load, so the caller sees false in both cases and the log holds the cause.
engine::Task<bool> StageManager::InitStage(StageType stageType, int32_t chapter, int32_t level) {
  try {
    Init();
    Reset_DropItem();
    InGame* root = InGame::Instance();
    if (root && root->gameEffectManager) root->gameEffectManager->Init();
    std::shared_ptr<StageDataSet> next = StageDataSet::LoadStage(stageType, chapter, level);
    if (!next) throw std::runtime_error(base::Format("stage {0}-{1} cannot be built", chapter, level));
    co_await UpdateStageData(next);
    co_await LoadDropLists();
    // Cleared only once the record, the floor and the drops are in place; a failed set-up leaves
    // by the catch before this line.
    PassNextStepAction = nullptr;
    co_return true;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  co_return false;
}

// Re-enters a room of the stage already running. The type and level arguments are ignored, no
// floor or drop list is loaded and the running record is kept. There is no catch here, so a
// missing record reaches the caller as an exception and not as false.
engine::Task<bool> StageManager::InitStage(StageType /*stageType*/, int32_t /*level*/, std::string map) {
  Init();
  Reset_DropItem();
  InGame* root = InGame::Instance();
  if (root && root->gameEffectManager) root->gameEffectManager->Init();
  if (!stageData_) throw std::runtime_error("StageManager InitStage: no running stage to re-enter");
  if (root && root->gameResultManager) root->gameResultManager->GetUserData(*stageData_);
  // UpdateStageData may have set another clear condition from the balance row on the last floor;
  // the re-entered room starts again from Normal.
  stageData_->stageClearType = GameDefine::StageClearCondition::Normal;
  // An empty map name keeps the room the record already points at.
  if (!map.empty()) stageData_->SetCurrentMap(map);
  PassNextStepAction = nullptr;
  co_return true;
}

engine::Task<bool> StageManager::InitStage_Map(StageType stageType, int32_t chapter, int32_t level) {
  const bool done = co_await InitStage(stageType, chapter, level);
  co_return done;
}

engine::Task<bool> StageManager::InitStage_Step(StageType stageType, int32_t level) {
  // The chapter comes from the saved Normal progress, whatever stage type is passed.
  const bool done = co_await InitStage(stageType, normalChapterLevel(), level);
  co_return done;
}

engine::Task<bool> StageManager::InitStage_Room(StageType stageType, int32_t level, std::string map) {
  // The text as third argument selects the re-entry overload, so this neither builds a record nor
  // loads a floor, unlike the two wrappers above.
  const bool done = co_await InitStage(stageType, level, std::move(map));
  co_return done;
}

engine::Task<bool> StageManager::InitDemoMap(GameDefine::DemoType demoType, std::string targetSkin,
                                             std::string mapData) {
  try {
    Init();
    Reset_DropItem();
    InGame* root = InGame::Instance();
    if (root && root->gameEffectManager) root->gameEffectManager->Init();
    // The party's set-up reads the skin from the saved selection in DemoPlay stages.
    if (UserSecureDataManager* store = Store(); store && !targetSkin.empty())
      store->SetCurrentSelectedCostumeData(targetSkin);
    std::shared_ptr<StageDataSet> next = StageDataSet::LoadDemoStage(demoType, targetSkin, mapData);
    if (!next) throw std::runtime_error("the demo stage cannot be built");
    co_await UpdateStageData(next);
    // The demo takes no drop lists: LoadDropLists is not called on this path.
    PassNextStepAction = nullptr;
    co_return true;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  co_return false;
}

engine::Task<void> StageManager::UpdateStageData(std::shared_ptr<StageDataSet> stage) {
  if (!stage) throw std::runtime_error("StageManager UpdateStageData: no stage data");
  // Installed before anything else because LoadFloor and the running-type checks work on the
  // installed record; LoadFloor throws without one.
  SetStageData(stage);
  InGame* root = InGame::Instance();
  UserSecureDataManager* store = Store();
  if (root && store) root->SetPlayerCameraDistance(store->GetPlayerCameraDistance());
  if (root) {
    root->AutoType = GameDefine::AutomaticCombatType::Combat;
    Core* hub = Core::Instance();
    const std::optional<CoreStats> stats = hub ? hub->Stats() : std::nullopt;
    // Selecting skills automatically needs both the hero stats to allow it and the saved auto-play
    // setting to be on. If the hub, the stats or the store is missing, plain Combat set above
    // stays.
    if (stats && stats->CheckAutoSkill() && store && store->GetInGameAutoPlay())
      root->AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
    // The root's stage type picks the floor kind below, so it is the new record's already.
    root->StageType = stage->stageType;
    // dungeonFloorLevel takes the stage's level, not its floorLevel: level 7 on floor 2 gives 7.
    // Types not listed leave the root's earlier values in place.
    switch (stage->stageType) {
      case StageType::Dungeon:
      case StageType::EndlessTower:
        root->dungeonFloorLevel = stage->level;
        root->DungeonType = stage->dungeonType;
        break;
      case StageType::Raid:
        root->dungeonFloorLevel = stage->level;
        root->RaidBossKey = stage->RaidBossKey;
        break;
      case StageType::Square:
        root->dungeonFloorLevel = stage->level;
        root->SquareType = stage->SquareType;
        break;
      default:
        break;
    }
  }
  // The drawn key is stored in the record and that same value is passed on to the load. Normal
  // floors need a key too, although LoadNormalFloor does not read it: a null key stops the set-up
  // before LoadFloor is reached.
  stage->CurrentFloorKey = stage->GetRandomMapFloorData();
  if (stage->CurrentFloorKey.IsNull())
    throw std::runtime_error(
        base::Format("StageManager UpdateStageData: {0} stage {1} has no floor {2} to load",
                     EnumToString(stage->stageType), stage->level, stage->floorLevel));
  // The result is dropped because the load is wanted for its effects on the running record and the
  // floor cache. A null result is normal for a default-room floor; failure arrives as an
  // exception.
  co_await LoadFloor(stage, stage->CurrentFloorKey.str());
  if (root) root->SetUIControl_CanvasOnOff(StageDataUtils::CheckControlStage(stage->stageType));
  if (UI_TopLink* top = UI_TopLink::Instance()) {
    top->UpdateFloor(stage->floorLevel);
    top->GameInfo_SetMaxFloor(CurrentMaxFloor());
    top->GameInfo_SetCurrentFloor(stage->floorLevel);
  }
  // The balance row's clear condition applies only on the last line of the last floor: in a
  // three-floor stage, floors 1 and 2 keep the record's own condition. A missing row changes
  // nothing.
  if (stage->floorLevel == CurrentMaxFloor() && CheckLastLine()) {
    MSPManager* balance = StageDataLinks::Instance().Balance();
    if (balance) {
      auto& rows = balance->NormalStage();
      const auto it = rows.find(stage->stageLevel.str());
      if (it != rows.end() && it->second)
        stage->UpdateStageClearType(static_cast<GameDefine::StageClearCondition>(it->second->StageType));
    }
  }
  // Not awaited, so the set-up does not wait for the background. The theme is passed as the
  // coroutine's own copy of the text.
  LoadAsyncBGCoroutine(stage->floorBG).Forget();
  // The floor is loaded by now, so a failure in the HUD or the result manager is logged and the
  // stage still counts as set up. A throw from the HUD also skips the result manager's call below.
  try {
    if (OutGameLink* hud = OutGameLink::Instance()) {
      hud->StageInfo_SetStageInfo(*stage);
      hud->LeftArea_TryUpdate(*stage);
      hud->StageMoveIndicator_Hide();
    }
    if (root && root->gameResultManager) root->gameResultManager->GetUserData(*stage);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// ---- floors --------------------------------------------------------------------------------------

namespace {

// The map-tool table gives each of a stage's floors its own monster slots (Floor_1 to Floor_3),
// but every Normal floor is the one default room, whose table-driven spawners are written for
// floor 1. Left so, a stage's second and third floors would replay its first floor's monsters
// (and its boss on every floor) and the table's later floors would never be met: the room, a new
// object on each load, is pointed at the running floor's slots instead. Past the table's last
// floor the last floor's slots serve.
constexpr int32_t MapToolFloors = 3;

void UseFloorSlots(MSP_TileDataSet& room, int32_t floorLevel) {
  if (!room.TileData) return;
  // The clamp keeps the slot within the table: floor 0 gives "1", floor 2 gives "2" and floor 5
  // gives "3". It is kept as text because the tile parameters hold text.
  const base::Text floor(std::to_string(std::clamp(floorLevel, 1, MapToolFloors)));
  for (const RecordPtr<MSP_Tile>& tile : *room.TileData) {
    if (!tile || !tile->Property || !tile->Property->Parameters) continue;
    base::OrderedMap<int32_t, base::Text>& parameters = *tile->Property->Parameters;
    const auto key = static_cast<int32_t>(ZF_TilerProperty_Parameter::MobSpawn_Floor);
    // Only a tile that already carries the floor parameter is changed; adding it to others would
    // give them a setting the room never had.
    if (parameters.contains(key)) base::InsertOrReplace(parameters, key, floor);
  }
}

// The default room holds both ways out: the way down to the next floor and the heroes' exit,
// in which the stage ends. A floor before the stage's last keeps only the way down, the last
// only the heroes' exit (so a one-floor stage plays as it always has); a room that lacks either
// keeps what it has. A way taken out becomes a bare tile and leaves the room's kind lists.
void KeepOneWayOut(MSP_TileDataSet& room, bool lastFloor) {
  if (!room.TileData || !room.TileTypeMap) return;
  // Finds the tile indices listed for a kind, and gives null alike for a missing kind, an unset
  // list and an empty one. The pointer leads into the room's own map, so clearing through it
  // changes the room.
  const auto listed = [&room](ZF_TileProperty_Type kind) -> std::optional<std::vector<int32_t>>* {
    auto it = room.TileTypeMap->find(static_cast<int32_t>(kind));
    return it == room.TileTypeMap->end() || !it->second || it->second->empty() ? nullptr : &it.value();
  };
  std::optional<std::vector<int32_t>>* floorExits = listed(ZF_TileProperty_Type::Map_Object_Stage_Load);
  std::optional<std::vector<int32_t>>* heroExits = listed(ZF_TileProperty_Type::Map_Object_Hero_Out);
  // Both ways must be listed before one is removed; otherwise the room could lose its only exit.
  if (!floorExits || !heroExits) return;
  // The look of a bare tile is borrowed from the room's first tile without a property. If there is
  // no such tile, both exits stay, as nothing shows what should replace one.
  std::optional<uint32_t> bare;
  for (const RecordPtr<MSP_Tile>& tile : *room.TileData)
    if (tile && !tile->Property) {
      bare = tile->Data;
      break;
    }
  if (!bare) return;
  std::optional<std::vector<int32_t>>& dropped = lastFloor ? *floorExits : *heroExits;
  for (const int32_t index : *dropped) {
    // The indices come from decoded data, so one outside the tile list is skipped instead of being
    // followed.
    if (index < 0 || static_cast<size_t>(index) >= room.TileData->size()) continue;
    if (const RecordPtr<MSP_Tile>& tile = (*room.TileData)[static_cast<size_t>(index)]) {
      tile->Data = *bare;
      tile->Property = nullptr;
    }
  }
  // The kind stays in the map with an empty list, which the lookup above treats as absent. Calling
  // this again on the same room therefore returns early and cannot take the remaining exit.
  dropped->clear();
}

}  // namespace

// Builds the floor from two balance rows: the stage's map-tool row gives the theme, and a shared
// row gives the room as Base64 text. A missing or unreadable row throws, since there is no other
// room to fall back on.
void StageManager::LoadNormalFloor(const StageDataSet& stageDataSet) {
  StageDataSet& running = *stageData_;
  running.SetCurrentMap(NormalBaseRoomKey);
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) throw std::runtime_error("StageManager LoadFloor: no balance data");
  const std::string toolKey = stageDataSet.stageLevel.str() + "_MapTool_Mob";
  auto& toolRows = balance->MapTool_Mob();
  const auto tool = toolRows.find(toolKey);
  if (tool == toolRows.end() || !tool->second)
    throw std::runtime_error("StageManager LoadFloor: no map-tool row " + toolKey);
  std::string theme = tool->second->FloorTheme.str();
  // The theme is written in brackets in the table: "[2]" becomes "2", which is stored as floorBG
  // and parsed again by LoadAsyncBGCoroutine.
  std::erase_if(theme, [](char c) { return c == '[' || c == ']'; });
  running.floorBG = theme;
  const std::optional<int32_t> themeNumber = ParseInt(theme);
  if (!themeNumber)
    throw std::runtime_error(base::Format("StageManager LoadFloor: {0} floor theme \"{1}\" is not a number",
                                          toolKey, tool->second->FloorTheme.str()));
  running.SetLineLevel(1);
  auto& baseRows = balance->Game_Base();
  const auto base = baseRows.find(std::string(GameBaseKey::MapData_NormalStageDefault));
  if (base == baseRows.end() || !base->second)
    throw std::runtime_error(std::string("StageManager LoadFloor: no row ") +
                             std::string(GameBaseKey::MapData_NormalStageDefault));
  const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(base->second->Var_5.str());
  // This text is reported when the Base64 step itself fails; otherwise Decode is handed the string
  // for its own message.
  std::string error = "not Base64";
  std::optional<MSP_TileDataSet> decoded =
      bytes ? serialization::Decode<MSP_TileDataSet>(*bytes, &error) : std::nullopt;
  if (!decoded)
    throw std::runtime_error("StageManager LoadFloor: the default room does not decode: " + error);
  auto room = std::make_shared<MSP_TileDataSet>(std::move(*decoded));
  // Themes count from 0 and asset names from 1, so theme 2 gives "Ingame_Land_03".
  // LoadAsyncBGCoroutine applies the same shift to its sprite, and the two must stay in step to
  // match.
  room->BG = base::Format("Ingame_Land_0{0}", *themeNumber + 1);
  UseFloorSlots(*room, running.floorLevel);
  // At or past the maximum counts as the last floor: floor 1 of 1 keeps the heroes' exit, floor 1
  // of 3 keeps the way down.
  KeepOneWayOut(*room, running.floorLevel >= CurrentMaxFloor());
  // A later Normal floor of the same stage brings its own room.
  running.MapFloorDatas.insert_or_assign(NormalBaseRoomKey, room);
  // The floor's grid is that one room (line 1, slot 0): a next-stage or next-floor start builds
  // it from the grid as every other floor's rooms are.
  MapDataList.clear();
  AddMapData(1, 0, NormalBaseRoomKey);
}

engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> StageManager::FetchFloorRecord(std::string floorKey) {
  // Map type 2 asks the floor source; every other value reads a local file. The two fail
  // differently: the source may give none, while the file path throws, so callers have to handle
  // both.
  if (AppSwitch::CurrentMapType() == 2) {
    RecordPtr<MSP_PackageData_FloorMapData> record = co_await FloorSource().GetFloorMapData(floorKey);
    co_return record;
  }
  // The map tool's file; the key comes from balance data, so it must stay a plain file name.
  const platform::FileResult<std::filesystem::path> checked = platform::ResolveDataFile(floorKey);
  if (!checked)
    throw std::runtime_error(base::Format("StageManager LoadFloor: \"{0}\" is not a floor file name ({1})",
                                          floorKey, checked.message()));
  // The check above serves only for its verdict. The file itself is sought in the FloorData folder
  // with the extension added, so the key "F1" means F1.byte.
  const std::filesystem::path file =
      platform::DataRoot() / "00_Halvane" / "01_ToolScenes" / "MapTool" / "FloorData" / (floorKey + ".byte");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("StageManager LoadFloor: no floor file " + file.string());
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  std::optional<MSP_PackageData_FloorMapData> record =
      serialization::Decode<MSP_PackageData_FloorMapData>(bytes, &error);
  if (!record)
    throw std::runtime_error("StageManager LoadFloor: " + file.string() + " does not decode: " + error);
  co_return std::make_shared<MSP_PackageData_FloorMapData>(std::move(*record));
}

engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> StageManager::LoadFloor(
    std::shared_ptr<StageDataSet> stageDataSet, std::string floorKey) {
  if (!stageDataSet || !stageData_) throw std::runtime_error("StageManager LoadFloor: no stage data");
  // The running stage type decides here, not the argument's. The null returned by this branch
  // means that the default room is in place, not that the load failed.
  if (!StageDataUtils::CheckLoadTileMap(RunningStageType())) {
    LoadNormalFloor(*stageDataSet);
    co_return nullptr;
  }
  // Fetches even when the key is cached, and SetFloorData then gets the new record; CacheFloor is
  // the method that looks in the cache first.
  RecordPtr<MSP_PackageData_FloorMapData> record = co_await FetchFloorRecord(floorKey);
  // Assigned before the null test, so after a failed delivery the previous floor's record no
  // longer passes for the current one.
  CurrentFloorData = record;
  // None is not kept: a later fetch of the key must be able to fill the cache.
  if (!record)
    throw std::runtime_error("StageManager LoadFloor: the floor record " + floorKey + " cannot be delivered");
  stageData_->floorBG = record->floorBG.str();
  SetFloorData(floorKey, record);
  GameUtils::Log(base::Format("StageRoomManager LoadFloor Floor:{0} / Success:{1}", floorKey, "True"));
  co_return record;
}

// Fetches a floor ahead of its use without touching the running record. Failure is logged and
// returned as null, never cached, so the next call for the key tries again.
engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> StageManager::CacheFloor(std::string floorKey) {
  if (const auto it = FloorDatas.find(floorKey); it != FloorDatas.end()) co_return it->second;
  // The owner may be destroyed while the fetch is awaited. This reference is tested after the
  // wait, before FloorDatas, a member, is touched.
  engine::Ref<StageManager> self(this);
  RecordPtr<MSP_PackageData_FloorMapData> record;
  try {
    record = co_await FetchFloorRecord(floorKey);
  } catch (const std::exception& e) {
    GameUtils::Error(base::Format("StageManager CacheFloor {0}: {1}", floorKey, e.what()));
    co_return nullptr;
  }
  if (!self) co_return nullptr;
  if (!record) {
    GameUtils::Error("StageManager CacheFloor: the floor record " + floorKey + " cannot be delivered");
    co_return nullptr;
  }
  // Another fetch of the same key may have finished during the wait. try_emplace then keeps the
  // entry already there and returns it, so callers share one record.
  co_return FloorDatas.try_emplace(floorKey, record).first->second;
}

engine::Task<void> StageManager::LoadAsyncBGCoroutine(std::string item) {
  InGame::InGameLog("StageManager LoadAsyncBG " + item);
  // An empty theme means theme 0, so it shows "Ingame_BG_01"; "2" shows "Ingame_BG_03". Any other
  // text that is not a whole number throws.
  const std::optional<int32_t> parsed = item.empty() ? std::optional<int32_t>(0) : ParseInt(item);
  if (!parsed) throw std::runtime_error("StageManager LoadAsyncBG: \"" + item + "\" is not a theme number");
  const int32_t index = *parsed;
  InGame* root = InGame::Instance();
  if (root) {
    root->ShowFloorBaseEffect(index);
    if (root->gameEffectManager) root->gameEffectManager->Init_Spirtes(currentMapSprite.Get());
  }
  Core* hub = Core::Instance();
  AddressableAssetManager* assets = hub ? hub->addressableAssetManager.Get() : nullptr;
  if (assets && currentMapSprite) {
    assets->LoadAndAttachSpriteQueuing(currentMapSprite.Get(), base::Format("Ingame_BG_0{0}", index + 1),
                                       FloorSpriteTimeout);
  } else if (currentMapSprite) {
    GameUtils::Error("StageManager LoadAsyncBG: no asset manager for the floor background");
  }
  InGame::InGameLog("StageManager BGLoadComplete");
  // Nothing above is awaited; this statement is what makes the function a coroutine.
  co_return;
}

engine::Task<void> StageManager::LoadDropLists() {
  std::map<std::string, std::vector<MSP_ItemData>> lists;
  if (!StageDataUtils::CheckLoadTileMap(RunningStageType())) {
    if (Core* hub = Core::Instance()) {
      // Stages without a tile map find their drops already at the hub, as encoded bytes per drop
      // id. They are read and not consumed, so a later set-up can decode them again.
      for (const auto& [id, bytes] : hub->InGameDropData_Temp) {
        std::string error;
        std::optional<std::vector<MSP_ItemData>> items =
            serialization::Decode<std::vector<MSP_ItemData>>(bytes, &error);
        if (!items) {
          // One bad list must not cost the stage its other drops.
          GameUtils::Error(
              base::Format("StageManager drop list {0} does not decode and is left out: {1}", id, error));
          continue;
        }
        lists[id] = std::move(*items);
      }
    }
  } else if (stageData_) {
    lists = co_await FloorSource().GetRoomDropLists(stageData_->chapterLevel, stageData_->level,
                                                    stageData_->floorLevel, stageData_->CurrentMapData);
  }
  // Replaced in one step at the end: if the request throws, the former lists stay, while a missing
  // hub or record leaves an empty set.
  CurrentMapDrop = std::move(lists);
}

engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> StageManager::GetRoomDropLists(
    int32_t chapter, int32_t stage, int32_t floor, std::string roomKey) {
  // Returns the lists to the caller and leaves CurrentMapDrop alone, so another room can be asked
  // about while the current one is being played.
  std::map<std::string, std::vector<MSP_ItemData>> lists =
      co_await FloorSource().GetRoomDropLists(chapter, stage, floor, std::move(roomKey));
  co_return lists;
}

engine::Task<void> StageManager::ConfirmFloorDrops(std::vector<std::string> ids) {
  co_await FloorSource().ConfirmFloorDrops(std::move(ids));
}

}  // namespace halvane
