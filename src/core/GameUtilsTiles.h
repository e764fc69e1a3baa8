#pragma once

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/tilemap/Tilemap.h"

// Tile-object lookups on a room's tile map, shared by the game.
namespace halvane::GameUtils {

// The component of kind T on the tile object of cell (x, y), nothing when the map is missing,
// the cell has no tile object or the object has no T.
template <class T>
T* GetTileComponent(const engine::Tilemap* tilemap, int32_t x, int32_t y) {
  if (!tilemap) return nullptr;
  engine::GameObject* object = tilemap->GetInstantiatedObject(x, y);
  return object ? object->GetComponent<T>() : nullptr;
}

// The same for the cell of a room record's index-th tile (its X and Y). An index outside the
// record's tiles, or a missing tile, gives nothing rather than failing.
template <class T, class TileDataSet>
T* GetTileComponent(const engine::Tilemap* tilemap, const TileDataSet& tileDataset, int32_t index) {
  const auto& tiles = tileDataset.TileData;
  if (!tiles || index < 0 || static_cast<size_t>(index) >= tiles->size()) return nullptr;
  const auto& tile = (*tiles)[static_cast<size_t>(index)];
  if (!tile) return nullptr;
  return GetTileComponent<T>(tilemap, tile->X, tile->Y);
}

}  // namespace halvane::GameUtils
