// Room records come from the game server: any bytes must apply to a room map (or be refused)
// and every query of the room must answer, never crash, hang or read past a list.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/AppSwitch.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/Tilemap.h"
#include "fuzz/FuzzTarget.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/maps/TileProperty_Component.h"
#include "world/stage/data/StageDataSet.h"

namespace {

using namespace halvane;

// The stage owner as far as one room needs it.
struct FuzzStage final : MapStageLink {
  // Both pointers are borrowed: the target sets serializer before the link is published and
  // current once the room is initialised, and the objects must outlive this stage.
  TileMapSerializer* serializer = nullptr;
  engine::GameObject* current = nullptr;
  // Refusing every step keeps the run in one room, so no query can set off a load of the next map.
  bool TryNextStep() override { return false; }
  bool TryPassNext(int32_t, const std::string&, int32_t) override { return false; }
  float StageMapScale() const override { return 1; }
  engine::GameObject* CurrentMap() const override { return current; }
  base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t) override { return {}; }
  base::Vector3 GetRandomPosition_ExceptStageObstacle() override { return {}; }
  void PrepareNextMapDrop(const std::string&) override {}
  // There is only one room, so the previous map is the current one.
  engine::GameObject* PreviousMap() const override { return current; }
  TileMapSerializer* GetTileMapSerializer() const override { return serializer; }
};

// Built on the first input and shared by all later ones, so the two templates go into the global
// registry once per process.
std::shared_ptr<const engine::TileSet> Tiles() {
  static const std::shared_ptr<const engine::TileSet> tiles = [] {
    engine::TemplateRegistry::Global().Register(
        "FuzzTiles/Object", [](engine::GameObject& root) { root.AddComponent<TileProperty_Component>(); });
    engine::TemplateRegistry::Global().Register("FuzzTiles/Bare", [](engine::GameObject&) {});
    auto set = std::make_shared<engine::TileSet>();
    for (uint16_t id : {1, 2, 3, 6, 16, 3000, 50002}) set->SetTile(id, "FuzzTiles/Object");
    set->SetTile(17, "FuzzTiles/Bare");
    // An id with no template named, beside the ids whose template has a TileProperty_Component and
    // id 17, whose template has none.
    set->SetTile(29);
    return set;
  }();
  return tiles;
}

void Query(StageMap& map) {
  // Walking the enum's own member table means a newly added tile type is queried without a change
  // here.
  for (const EnumInfo::Member& member : EnumInfoOf(ZF_TileProperty_Type{}).Members()) {
    const auto kind = static_cast<ZF_TileProperty_Type>(member.value);
    map.CheckHasTile(kind);
    map.GetPropertiesFromType(kind);
    map.GetObjectsFromType(kind);
    map.GetPositionFromType(kind);
    map.GetPositionsFromType(kind);
    map.GetTransformFromType(kind);
  }
  map.GetStageLoadPositions();
  map.GetAllFenceObjects();
  map.PlayerInitPositon();
  // Asks for -1, 0, 1 and 2, so a room with one start position is asked both below and past its
  // list.
  for (int32_t index = -1; index < 3; ++index) map.GetPlayerInitPositon(index);
  map.PlayerDespawnPositon();
  map.StageLoadPosition();
  map.PubOutPosition();
  map.PubOutObject();
  // Each index is tried with the check off and on, ten calls in all; 1000 stands for an index far
  // beyond a short list.
  for (int32_t index : {-1, 0, 1, 5, 1000}) {
    for (bool check : {false, true}) {
      map.autoOutIndex = index;
      map.autoIndexCheck = check;
      map.GetOutPosition();
    }
  }
  map.MapStartPos();
  map.GetWidthHeightRate();
}

}  // namespace

HALVANE_FUZZ_TARGET(room_apply) {
  engine::TestHost host;
  engine::LogCapture quiet;
  AppSwitch::Scoped logging(true);
  const std::span<const uint8_t> bytes(data, size);

  auto* serializer = engine::GameObject::Create("Serializer")->AddComponent<TileMapSerializer>();
  serializer->deserialize_tileset = Tiles();
  // The bytes form on a bare tile map.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->AddComponent<TileMapProperty_Component>();
  serializer->DeserializeAndApply(bytes, bare->AddComponent<engine::Tilemap>());

  // The same record as a room of the running stage, built, placed and asked.
  std::optional<MSP_TileDataSet> decoded = serialization::Decode<MSP_TileDataSet>(bytes);
  if (decoded) {
    // The record is shared because the stage data holds it while its BG is still read below;
    // decoded is moved from here on.
    auto record = std::make_shared<MSP_TileDataSet>(std::move(*decoded));
    auto stageData = std::make_shared<StageDataSet>();
    // The name must match the one given to LoadMapStart, which has only this name to find the
    // record by.
    stageData->AddMapdatas("Fuzz", record);
    RunningStageData::Set(stageData);
    FuzzStage stage;
    stage.serializer = serializer;
    // The link is a global and stage lives in this block, so the old value is kept and put back
    // before the block ends; otherwise the next input would start with a dangling pointer.
    MapStageLink* previous = MapLinks::stage;
    MapLinks::stage = &stage;
    engine::GameObject* object = engine::GameObject::Create("Room");
    StageMap::BuildTemplate(*object);
    StageMap* map = object->GetComponent<StageMap>();
    map->Init();
    stage.current = object;
    map->LoadMapStart("Fuzz", nullptr, 1, 0, 2, false);
    map->StepIndex = 1;
    // A second load on the same room, now with the default arguments and step 1, covers loading
    // over what the first load left.
    map->LoadMapStart("Fuzz", nullptr);
    Query(*map);
    map->OpenDoor().Forget();
    map->OpenDoor(1).Forget();
    map->InitWave();
    map->LoadBGStart(record->BG.str(), nullptr);
    MapLinks::stage = previous;
    RunningStageData::Clear();
  }
  // Dressing that waits for a template ends on later frames.
  host.StepFrames(3);
  return 0;
}
