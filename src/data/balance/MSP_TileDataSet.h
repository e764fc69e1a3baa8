#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/MSPBase.h"
#include "data/balance/WireRecord.h"

namespace halvane {

using TileBytes = std::optional<std::vector<uint8_t>>;  // nil or bin; empty stays apart from none
using TileParameters = std::optional<base::OrderedMap<int32_t, base::Text>>;
using TileTypeMapData = std::optional<base::OrderedMap<int32_t, base::List<int32_t>>>;

// The tile object standing on a tile: its kind, its text parameters by parameter number and
// its saved state.
struct MSP_TileProperty {
#define MSP_TileProperty_WIRE(X)    \
  X(int32_t, Type, {})              \
  X(TileParameters, Parameters, {}) \
  X(TileBytes, Data, {})
  HALVANE_WIRE_RECORD(MSP_TileProperty_WIRE)
#undef MSP_TileProperty_WIRE
};

// One tile of a room: its grid cell, the 32-bit tile word, the tile object on it (none for a
// bare tile) and its saved state.
struct MSP_Tile {
#define MSP_Tile_WIRE(F)                       \
  F(int32_t, X, {})                            \
  F(int32_t, Y, {})                            \
  F(uint32_t, Data, {})                        \
  F(RecordPtr<MSP_TileProperty>, Property, {}) \
  F(TileBytes, SaveData, {})
  HALVANE_WIRE_RECORD(MSP_Tile_WIRE)
#undef MSP_Tile_WIRE
};

using MSP_TileList = base::List<RecordPtr<MSP_Tile>>;

// One room of a floor as a tile grid, with its background, direction, theme and the kind the
// minimap shows it as.
struct MSP_TileDataSet {
  enum class MSP_Enum_MiniMapView : int32_t { None = 0, Boss = 2, MiddleBoss = 4, Stair = 8, ChestBox = 16 };

#define MSP_TileDataSet_WIRE(X)       \
  X(int32_t, MinGridX, {})            \
  X(int32_t, MaxGridX, {})            \
  X(int32_t, MinGridY, {})            \
  X(int32_t, MaxGridY, {})            \
  X(float, CellSizeX, {})             \
  X(float, CellSizeY, {})             \
  X(MSP_TileList, TileData, {})       \
  X(TileTypeMapData, TileTypeMap, {}) \
  X(base::Text, BG, {})               \
  X(int32_t, Direction, {})           \
  X(int32_t, Theme, {})               \
  X(int32_t, MiniMapViewType, {})
  HALVANE_WIRE_RECORD(MSP_TileDataSet_WIRE)
#undef MSP_TileDataSet_WIRE

  // The stored kind as the minimap's view kind, whatever number it holds.
  MSP_Enum_MiniMapView GetMiniMapView() const { return static_cast<MSP_Enum_MiniMapView>(MiniMapViewType); }
};

}  // namespace halvane
