#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "data/balance/MSP_TileDataSet.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"

namespace engine {
class GameObject;
class Tilemap;
}  // namespace engine

// The operations of the room records (the records themselves are plain wire data): building a
// room tile by tile, looking tiles up, and the free positions where a 5 x 5 block of cells holds
// nothing but floor.
namespace halvane {

class TileProperty_Component;

struct TileRecords {
  // The plain floor tile: a cell holding it counts as free.
  static constexpr uint32_t FloorTileId = 29;

  // An empty tile list and an empty list for every non-zero kind, in ascending kind order.
  static void Init(MSP_TileDataSet& set);
  // Appends a tile; a kind the type map lacks is refused (false, logged) and nothing is added.
  static bool Add(MSP_TileDataSet& set, int32_t x, int32_t y, uint32_t data,
                  RecordPtr<MSP_TileProperty> property, TileBytes saveData);
  static int32_t Count(const MSP_TileDataSet& set);
  // None out of range.
  static RecordPtr<MSP_Tile> Item(const MSP_TileDataSet& set, int32_t i);
  static RecordPtr<MSP_Tile> Item(const MSP_TileDataSet& set, int32_t x, int32_t y);
  static ZF_TileMapProperty_Direction GetDirection(const MSP_TileDataSet& set) {
    return static_cast<ZF_TileMapProperty_Direction>(set.Direction);
  }
  static bool IsPlaceable(const MSP_TileDataSet& set, int32_t cx, int32_t cy);
  // Empty, with an error line, for an offset below 1 (the lattice would never advance).
  static std::vector<base::Vector3> GetPlaceableNodes(const MSP_TileDataSet& set, const base::Vector3& center,
                                                      int32_t offset);
  // None when the component has no tile record.
  static std::optional<std::vector<base::Vector3>> GetPlaceableNeighbor(
      const MSP_TileDataSet& set, const TileProperty_Component& tileProperty, int32_t neighbor);
  // The parameter text; none for an absent key.
  static std::optional<std::string> GetParameters(const MSP_TileProperty& property, int32_t key);
};

// The tile object the tile map placed on a room's tile at `index` of its record; none when the
// index, the cell or its object is missing.
TileProperty_Component* GetTileComponent(engine::Tilemap* tilemap, const MSP_TileDataSet& room,
                                         int32_t index);

}  // namespace halvane
