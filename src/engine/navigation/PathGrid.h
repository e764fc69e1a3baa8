#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/Vector3.h"
#include "engine/physics/Bounds.h"

namespace engine {

using base::Vector3;

// A cell of a path grid, column x and row y.
struct GridCell {
  int32_t x = 0, y = 0;
  friend bool operator==(GridCell a, GridCell b) { return a.x == b.x && a.y == b.y; }
};

// What GetNearest found: the walkable node nearest a point and the point of that node's
// square closest to it (the point itself when it stands on a walkable node).
struct NearestNode {
  bool found = false;
  GridCell node;
  Vector3 position;
};

// The walkable cells (nodes) of one room on the ground plane (x-z, or x-y for the 2D stages), with a
// tag per cell for what stands there. Cell (0, 0) has its lower corner at the origin. Paths
// go between cell centres on 8 neighbours; a diagonal step never cuts a blocked corner.
class PathGrid {
 public:
  enum class Plane { XZ, XY };

  // Room sizes come from content: grids above this many nodes are refused.
  static constexpr int64_t kMaxNodes = 1 << 20;
  static constexpr uint32_t kAllTags = 0xFFFFFFFFu;

  PathGrid(int32_t width, int32_t height, float cellSize, const Vector3& origin, Plane plane = Plane::XZ);
  // A grid of width x depth nodes centred on center; none, logged, when the node count is 0
  // or above kMaxNodes, or the node size is not finite and positive.
  static std::shared_ptr<PathGrid> Create(int32_t width, int32_t depth, float nodeSize, const Vector3& center,
                                          Plane plane = Plane::XZ);
  // The grid the running room paths on (NavigationWorld's), or none.
  static PathGrid* Active();

  // New dimensions in nodes, the node size and the centre kept; every node walkable with tag
  // 0 until the next Scan. Refused, logged, as Create refuses: the grid then stops being the
  // active one, so no room paths on the last room's nodes.
  bool SetDimensions(int32_t width, int32_t depth);
  // The dimensions that cover an area of width x depth world units at the node size.
  bool FitToArea(float width, float depth);
  Vector3 center() const;
  void SetCenter(const Vector3& center);

  // Marks every node whose square lies under a live, solid collider on a layer of the mask
  // unwalkable and every other node walkable, and resets every tag to 0. Grids on x-z look at
  // the 3D colliders, grids on x-y at the 2D ones; heights do not matter.
  void Scan(int32_t obstacleMask);
  // Sets the tag (0-31) of every node whose centre lies in the box (its height ignored),
  // leaving walkability as scanned. A box that is not finite or a tag above 31 changes
  // nothing, logged.
  bool UpdateGraphs(const Bounds& bounds, uint32_t tag);
  // The walkable node nearest the point (see NearestWalkableCell).
  NearestNode GetNearest(const Vector3& point, uint32_t traversableTags = kAllTags) const;
  // Walkable, and its tag's bit is in the mask.
  bool IsTraversable(GridCell c, uint32_t traversableTags) const {
    return IsWalkable(c) && ((traversableTags >> (Tag(c) & 31u)) & 1u) != 0;
  }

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
  std::optional<GridCell> NearestWalkableCell(const Vector3& world,
                                              uint32_t traversableTags = kAllTags) const;
  std::optional<Vector3> NearestWalkable(const Vector3& world) const;

  // A* from start to goal, both taken to their nearest walkable cells. The cells of the path,
  // start and goal included, into out (cleared); a goal that cannot be reached gives the path
  // to the reachable cell nearest it (by the heuristic, then by the way there, then the one
  // found first). Ties go to the cell found first, so paths are the same every time. False,
  // with out empty, when no cell is walkable. Only nodes whose tag's bit is in traversableTags
  // are crossed.
  bool FindPath(const Vector3& start, const Vector3& goal, std::vector<GridCell>& out,
                uint32_t traversableTags = kAllTags) const;
  bool FindPath(GridCell start, GridCell goal, std::vector<GridCell>& out,
                uint32_t traversableTags = kAllTags) const;

 private:
  int32_t Index(GridCell c) const { return c.y * width_ + c.x; }
  float Along(const Vector3& v, int axis) const;
  static bool Acceptable(int64_t width, int64_t depth, float nodeSize, const char* what);
  void Resize(int32_t width, int32_t depth);
  // Every change to the cells, the dimensions or the origin drops the kept answers.
  void Changed() {
    answers_.clear();
    codesValid_ = false;
    masks_.clear();
  }

  int32_t width_, height_;
  float cellSize_;
  Vector3 origin_;
  Plane plane_;
  std::vector<uint8_t> walkable_;
  std::vector<uint32_t> tags_;
  // The cells as the search reads them, with a border of shut cells round the grid so that a
  // step to a neighbour needs no bounds check: a walkable cell's tag (0-31), kShut for the
  // others and the border. Built again by the first search after a change.
  static constexpr uint8_t kShut = 32;
  mutable std::vector<uint8_t> codes_;
  mutable bool codesValid_ = false;
  void BuildCodes() const;
  // Search scratch, on the bordered cells, kept between searches so a search does not allocate. A
  // node is fresh to a search until it carries that search's stamp; its fields side by side, since
  // a search reads and writes them together.
  struct Node {
    float g;
    int32_t parent;
    uint32_t stamp;
    uint32_t closed;
  };
  mutable std::vector<Node> nodes_;
  mutable uint32_t search_ = 0;
  // An open cell, its f and h as their bits side by side (f above): both are finite and never
  // negative, so their bits order as their values, and the heap's comparison of two (lower f, then
  // lower h, then found earlier) reads two words instead of three floats.
  struct Open {
    uint64_t fh;
    uint32_t order;
    int32_t index;
    float h() const { return std::bit_cast<float>(static_cast<uint32_t>(fh)); }
  };
  mutable std::vector<Open> open_;
  // The answers found since the grid last changed, by the search's inputs: the monsters of a room
  // ask for the same few paths frame after frame while neither they nor their targets change cell.
  struct Question {
    int32_t startX, startY, goalX, goalY;
    uint32_t tags;
    friend bool operator==(const Question&, const Question&) = default;
  };
  struct QuestionHash {
    size_t operator()(const Question& q) const;
  };
  struct Answer {
    bool found = false;
    std::vector<GridCell> path;
  };
  // A room's worth of questions; past this many the answers start over.
  static constexpr size_t kKeptAnswers = 1024;
  mutable std::unordered_map<Question, Answer, QuestionHash> answers_;
  // What one mask makes of the bordered cells, kept for a few masks (most seekers share one) until
  // the grid changes:
  // - each cell's region (0: shut to the mask). A goal outside the start's region is never reached,
  //   and a search for it would otherwise close every cell of the region before settling on the
  //   nearest one; knowing the nearest cells beforehand lets it stop once they are all closed, with
  //   the same answer.
  // - each open cell's steps, bit k for the search's k-th neighbour (the four sides, then the four
  //   diagonals whose two sides are open), worked out when a search first expands the cell (a room's
  //   searches expand few of its cells): the search then reads one word instead of up to sixteen
  //   codes. 0 until worked out; kStepsKnown marks one that is.
  struct MaskCells {
    uint32_t tags = 0;
    uint8_t open[kShut + 1] = {};  // by code: 1 where the mask crosses it
    std::vector<int32_t> region;
    mutable std::vector<uint16_t> steps;
    static constexpr uint16_t kStepsKnown = 0x100;
    uint16_t StepsOf(const uint8_t* codes, int32_t i, int32_t w) const;
  };
  static constexpr size_t kKeptMasks = 4;
  mutable std::vector<MaskCells> masks_;
  const MaskCells& CellsFor(uint32_t traversableTags) const;
  bool Search(GridCell start, GridCell goal, std::vector<GridCell>& out, uint32_t traversableTags) const;
};

}  // namespace engine
