#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Vector3.h"

namespace engine {

using base::Vector3;

// A cell of a path grid, column x and row y.
struct GridCell {
  int32_t x = 0, y = 0;
  friend bool operator==(GridCell a, GridCell b) { return a.x == b.x && a.y == b.y; }
};

// The walkable cells of one room on the ground plane (x-z, or x-y for the 2D stages), with a
// tag per cell for what stands there. Cell (0, 0) has its lower corner at the origin. Paths
// go between cell centres on 8 neighbours; a diagonal step never cuts a blocked corner.
class PathGrid {
 public:
  enum class Plane { XZ, XY };

  PathGrid(int32_t width, int32_t height, float cellSize, const Vector3& origin, Plane plane = Plane::XZ);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  float cellSize() const { return cellSize_; }
  const Vector3& origin() const { return origin_; }
  Plane plane() const { return plane_; }

  bool Contains(GridCell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
  bool IsWalkable(GridCell c) const { return Contains(c) && walkable_[Index(c)] != 0; }
  void SetWalkable(GridCell c, bool walkable);
  // Every cell of a rectangle of cells, clipped to the grid.
  void SetWalkableRect(GridCell from, GridCell to, bool walkable);
  uint32_t Tag(GridCell c) const { return Contains(c) ? tags_[Index(c)] : 0; }
  void SetTag(GridCell c, uint32_t tag);

  // The cell under a world point, clamped into the grid.
  GridCell CellAt(const Vector3& world) const;
  bool IsInside(const Vector3& world) const;
  // A cell's centre; the height (y on x-z, z on x-y) is the origin's.
  Vector3 CenterOf(GridCell c) const;

  // The walkable cell nearest the point's cell (ring by ring, then by distance, then by row and
  // column); none when no cell is walkable.
  std::optional<GridCell> NearestWalkableCell(const Vector3& world) const;
  std::optional<Vector3> NearestWalkable(const Vector3& world) const;

  // A* from start to goal, both taken to their nearest walkable cells. The cells of the path,
  // start and goal included, into out (cleared); a goal that cannot be reached gives the path
  // to the reachable cell nearest it. Ties go to the cell found first, so paths are the same
  // every time. False, with out empty, when no cell is walkable.
  bool FindPath(const Vector3& start, const Vector3& goal, std::vector<GridCell>& out) const;
  bool FindPath(GridCell start, GridCell goal, std::vector<GridCell>& out) const;

 private:
  int32_t Index(GridCell c) const { return c.y * width_ + c.x; }
  float Along(const Vector3& v, int axis) const;

  int32_t width_, height_;
  float cellSize_;
  Vector3 origin_;
  Plane plane_;
  std::vector<uint8_t> walkable_;
  std::vector<uint32_t> tags_;
  // Search scratch, kept between searches so a search does not allocate.
  mutable std::vector<float> g_;
  mutable std::vector<int32_t> parent_;
  mutable std::vector<uint32_t> stamp_;
  mutable std::vector<uint8_t> closed_;
  mutable uint32_t search_ = 0;
  struct Open {
    float f, h;
    uint32_t order;
    int32_t index;
  };
  mutable std::vector<Open> open_;
};

}  // namespace engine
