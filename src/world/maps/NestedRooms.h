#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/maps/StageMap.h"
#include "world/maps/TileScript.h"

namespace engine {
class BoxCollider;
class Tilemap;
}  // namespace engine

namespace halvane {

struct MapToolTables;
class StageRoomMap;

// The room object on a room tile: a tile map of its own whose record it builds at set-up.
class StageRoomObject final : public TileScript {
 public:
  int32_t Index = 1;
  int32_t Step = 1;
  engine::Ref<engine::Tilemap> tilemap;
  // The room object's own balance rows for the spawner checks; without them the checks use the
  // hub's balance store.
  std::shared_ptr<const MapToolTables> mspManager;
  RecordPtr<MSP_TileDataSet> tileDataSet;

  void Awake() override;
  void Init(const ParamDict& datas) override;
  void OnTileTriggerEnter(engine::Collider* /*other*/) override {}
  void OnTileTriggerExit(engine::Collider* /*other*/) override {}
  void OnReadyTriggerEnter(engine::Collider* /*other*/) override {}
  void OnReadyTriggerExit(engine::Collider* /*other*/) override {}

  // The room record of a tile map, checked against this room object's rows; none when invalid.
  RecordPtr<MSP_TileDataSet> ConvertMapToData(engine::Tilemap* map);
  bool ValidateTileProperty(const TileProperty_Component& property, std::string_view name) const;
  engine::Tilemap* GetTileMap() const { return tilemap.Get(); }

 private:
  bool IsMonsterKey(const std::string& key) const;
};

// A room-collider tile of a nested room: its floor area, entry, monster-spawn trigger, a solid
// block or one of its four edges.
class StageRoomMapCollider final : public TileScript {
 public:
  enum class StageRoomColliderType : int32_t {
    None = 0,
    Room = 1,
    Exit = 2,
    Entry = 3,
    MonsterSpawn = 4,
    Block = 5
  };
  enum class StageRoomColliderDirection : int32_t { Right = 1, Left = 2, Down = 3, Up = 4 };
  enum class StageMapDirectionType : int32_t { Right = 1, Left = 2, Up = 4, Down = 8 };

  engine::Ref<StageRoomMap> stageMap;
  base::Vector3 defaultColliderSize;
  StageRoomColliderType stageMapColliderType = StageRoomColliderType::Entry;
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  void Init(const ParamDict& datas) override;
  // Moves the box to a world position and shows the collider.
  void Init(const base::Vector3& position);
  void SetSizeLeft(const base::Vector3& baseSize);
  void SetSizeRight(const base::Vector3& baseSize);
  void SetSizeUp(const base::Vector3& baseSize);
  void SetSizeDown(const base::Vector3& baseSize);
  void SetMap(StageRoomMap* map) { stageMap = map; }

  // The collider's own volume (not the tile hooks): entry closes the nested room, the spawn
  // trigger starts its spawners; leaving does nothing.
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* /*other*/) override {}

 private:
  bool Counts(engine::Collider* other) const;
};

// A room inside a room: the room object's own tile map set up as a room map, closed at its
// edges once the controlled hero enters and filled by its spawners on the spawn trigger.
class StageRoomMap final : public StageMap {
 public:
  // Nested rooms within nested rooms are set up to this depth, no further.
  static constexpr int32_t MaxDepth = 4;

  engine::Ref<StageRoomObject> roomObject;
  engine::Ref<StageRoomMapCollider> roomCollider, leftCollider, rightCollider, upCollider, downCollider;
  std::vector<engine::Ref<TileProperty_Component>> spawnerList;

  int32_t index() const { return roomObject.Get() ? roomObject->Index : 0; }
  int32_t step() const { return roomObject.Get() ? roomObject->Step : 0; }

  void Init() override;
  void CheckObject() override;
  void SetColliders();
  void SetSpawnerList(const std::vector<engine::GameObject*>& list);
  void StartMonsterSpawn();
  void StartBlock();
  // How deep inside the floor's room this room lies (1: a room of the room).
  void SetDepth(int32_t depth) { depth_ = depth; }
  int32_t Depth() const { return depth_; }

 private:
  int32_t depth_ = 1;
};

}  // namespace halvane
