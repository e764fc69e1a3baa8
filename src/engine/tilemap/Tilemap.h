#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/mesh/Mesh.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/TileWord.h"

namespace engine {

class GameObject;

// A 2D grid of tile words over an inclusive cell range, with the object a painted tile's
// template places on its cell (a child at (cellSize.x * x, cellSize.y * y, 0)). The grid is
// at most 256 x 256 cells; words outside the bounds are refused, so a stray cell never grows
// the grid. A refused size or bounds leaves the map with no cells.
class Tilemap final : public Component {
 public:
  static constexpr int32_t kMaxCells = 256;  // per side

  std::shared_ptr<const TileSet> tileset;

  const base::Vector2& cellSize() const { return cellSize_; }
  // Finite and positive sizes only.
  bool SetCellSize(float x, float y);
  // Columns minX..maxX and rows minY..maxY, both inclusive; the cells are emptied.
  bool SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
  int32_t minX() const { return minX_; }
  int32_t minY() const { return minY_; }
  int32_t maxX() const { return maxX_; }
  int32_t maxY() const { return maxY_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool InBounds(int32_t x, int32_t y) const;

  // Every cell empty and every tile object gone; the bounds stay.
  void ClearAllTiles();
  // Paints a cell: the old tile object goes, and an id whose template the tile set names
  // places a new one. An id the tile set lacks keeps its word and gets no object (logged once
  // per id). False, logged, outside the bounds.
  bool SetTileWord(int32_t x, int32_t y, uint32_t word);
  uint32_t GetTileWord(int32_t x, int32_t y) const;  // 0xFFFFFFFF outside or empty
  GameObject* GetInstantiatedObject(int32_t x, int32_t y) const;

  // Builds the painted cells' mesh: one quad per painted cell, in rows then columns.
  void RebuildMesh();
  int32_t meshVersion() const { return meshVersion_; }
  int32_t paintedCells() const { return paintedCells_; }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  void OnDestroy() override;

 private:
  size_t IndexOf(int32_t x, int32_t y) const;
  void DestroyObjects();
  void Empty();

  base::Vector2 cellSize_{1, 1};
  int32_t minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> words_;
  std::vector<Ref<GameObject>> objects_;
  std::set<uint16_t> reportedMissing_;
  int32_t meshVersion_ = 0;
  int32_t paintedCells_ = 0;
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

}  // namespace engine
