/*
 * Builds room records tile by tile and answers questions about them. Init prepares the tile list
 * and one index list per kind; Add appends tiles and notes the position of each typed one in the
 * list of its kind. Those index lists refer to positions in TileData, so reordering or removing
 * tiles would break them. The placement queries share IsPlaceable and turn the grid cells it
 * accepts into world positions.
 */
#include "world/maps/TileRecords.h"

#include <algorithm>

#include "base/Format.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tilemap/Tilemap.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {

void TileRecords::Init(MSP_TileDataSet& set) {
  set.TileData = std::vector<RecordPtr<MSP_Tile>>{};
  std::vector<int32_t> kinds;
  for (const EnumInfo::Member& member : EnumInfoOf(ZF_TileProperty_Type{}).Members()) {
    // Kind 0 gets no list because Add treats a tile of that kind as untyped.
    if (member.value != 0) kinds.push_back(member.value);
  }
  std::sort(kinds.begin(), kinds.end());
  set.TileTypeMap.emplace();
  for (int32_t kind : kinds) set.TileTypeMap->insert_or_assign(kind, std::vector<int32_t>{});
}

bool TileRecords::Add(MSP_TileDataSet& set, int32_t x, int32_t y, uint32_t data,
                      RecordPtr<MSP_TileProperty> property, TileBytes saveData) {
  const bool typed = property && property->Type != 0;
  // Checked before anything is touched, so a refused tile leaves the room unchanged. Init has to
  // run before typed tiles are added; untyped ones pass without a type map.
  if (typed && (!set.TileTypeMap || !set.TileTypeMap->contains(property->Type))) {
    GameUtils::Error(
        base::Format("MSP_TileDataSet Add: kind {0} has no entry ({1}, {2})", property->Type, x, y));
    return false;
  }
  if (!set.TileData) set.TileData.emplace();
  auto tile = std::make_shared<MSP_Tile>();
  tile->X = x;
  tile->Y = y;
  tile->Data = data;
  // Copied rather than moved, because the property's kind is read again below.
  tile->Property = property;
  tile->SaveData = std::move(saveData);
  set.TileData->push_back(std::move(tile));
  if (typed) {
    auto& list = (*set.TileTypeMap)[property->Type];
    if (!list) list.emplace();
    // The tile has just been appended, so its index is the new size less one: the third tile is
    // noted as 2.
    list->push_back(static_cast<int32_t>(set.TileData->size()) - 1);
  }
  return true;
}

int32_t TileRecords::Count(const MSP_TileDataSet& set) {
  return static_cast<int32_t>(base::Items(set.TileData).size());
}

RecordPtr<MSP_Tile> TileRecords::Item(const MSP_TileDataSet& set, int32_t i) {
  const auto& tiles = base::Items(set.TileData);
  if (i < 0 || static_cast<size_t>(i) >= tiles.size()) return nullptr;
  return tiles[static_cast<size_t>(i)];
}

// Scans the list from the front, so if two tiles share a cell the one added first is returned.
RecordPtr<MSP_Tile> TileRecords::Item(const MSP_TileDataSet& set, int32_t x, int32_t y) {
  for (const auto& tile : base::Items(set.TileData)) {
    if (tile && tile->X == x && tile->Y == y) return tile;
  }
  return nullptr;
}

bool TileRecords::IsPlaceable(const MSP_TileDataSet& set, int32_t cx, int32_t cy) {
  // The whole block must lie inside the grid, so the center keeps two cells from every edge: a
  // grid from 0 to 9 allows centers from 2 to 7.
  if (cx - 2 < set.MinGridX || cx + 2 > set.MaxGridX || cy - 2 < set.MinGridY || cy + 2 > set.MaxGridY)
    return false;
  for (const auto& tile : base::Items(set.TileData)) {
    if (!tile || tile->X < cx - 2 || tile->X > cx + 2 || tile->Y < cy - 2 || tile->Y > cy + 2) continue;
    // Only the low 16 bits are compared, so a floor tile with higher bits set still counts as
    // floor. Cells without a tile record do not block either, as only recorded tiles are examined.
    if ((tile->Data & 0xFFFFu) != FloorTileId) return false;
  }
  return true;
}

std::vector<base::Vector3> TileRecords::GetPlaceableNodes(const MSP_TileDataSet& set,
                                                          const base::Vector3& center, int32_t offset) {
  std::vector<base::Vector3> nodes;
  if (offset < 1) {
    GameUtils::Error(base::Format("MSP_TileDataSet GetPlaceableNodes: offset {0} is below 1", offset));
    return nodes;
  }
  // The counters are 64-bit so that adding the offset near the top of the 32-bit range cannot
  // overflow and keep the loop running.
  for (int64_t y = set.MinGridY; y <= set.MaxGridY; y += offset) {
    for (int64_t x = set.MinGridX; x <= set.MaxGridX; x += offset) {
      const auto cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
      if (!IsPlaceable(set, cx, cy)) continue;
      // The given center is the world position of cell (0, 0), and grid Y goes to world Z. With
      // center.x at 10 and cells 2 wide, column 4 lands at 18.
      nodes.emplace_back(center.x + set.CellSizeX * static_cast<float>(cx), center.y,
                         center.z + set.CellSizeY * static_cast<float>(cy));
    }
  }
  return nodes;
}

// Candidates lie 4 cells apart around the tile, its own cell included: a neighbor of 1 tries 9
// centers, a negative one tries none. An empty list means that no candidate was free, unlike the
// empty optional for a missing tile record.
std::optional<std::vector<base::Vector3>> TileRecords::GetPlaceableNeighbor(
    const MSP_TileDataSet& set, const TileProperty_Component& tileProperty, int32_t neighbor) {
  if (!tileProperty.MspTile) return std::nullopt;
  const int32_t tx = tileProperty.MspTile->X, ty = tileProperty.MspTile->Y;
  const base::Vector3 p = tileProperty.transform()->position();
  std::vector<base::Vector3> nodes;
  for (int32_t i = -neighbor; i <= neighbor; ++i) {
    for (int32_t j = -neighbor; j <= neighbor; ++j) {
      const int32_t x = tx + 4 * i, y = ty + 4 * j;
      if (!IsPlaceable(set, x, y)) continue;
      // Measured from the tile object's own world position, so the room's origin is not needed:
      // one step right with cells 2 wide adds 8 to x.
      nodes.emplace_back(p.x + set.CellSizeX * static_cast<float>(x - tx), p.y,
                         p.z + set.CellSizeY * static_cast<float>(y - ty));
    }
  }
  return nodes;
}

// An absent parameter dictionary gives the same empty result as an absent key.
std::optional<std::string> TileRecords::GetParameters(const MSP_TileProperty& property, int32_t key) {
  if (!property.Parameters) return std::nullopt;
  auto it = property.Parameters->find(key);
  if (it == property.Parameters->end()) return std::nullopt;
  return it->second.str();
}

TileProperty_Component* GetTileComponent(engine::Tilemap* tilemap, const MSP_TileDataSet& room,
                                         int32_t index) {
  // Goes from record index to cell to placed object, so the indices kept in the type map can be
  // passed in directly.
  RecordPtr<MSP_Tile> tile = TileRecords::Item(room, index);
  if (!tilemap || !tile) return nullptr;
  engine::GameObject* object = tilemap->GetInstantiatedObject(tile->X, tile->Y);
  return object ? object->GetComponent<TileProperty_Component>() : nullptr;
}

}  // namespace halvane
