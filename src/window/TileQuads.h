#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "engine/tilemap/TileSet.h"

namespace engine {
class Tilemap;
}

namespace platform {

// The quads a tile map's painted cells are drawn with, kept from frame to frame. A room's ground
// stands still under a moving crowd: placing each cell's corners through the map's pose and the
// view anew every frame was a tenth of the window's drawing, for the same floats each time. A map's
// quads are worked out again as soon as anything they come from differs: the map itself, its
// painted cells or their looks, its pose or a parent's, or the view (a caller that cannot name its
// view in a key gets them worked out every time).
class TileQuads {
 public:
  struct Quad {
    float xy[8];  // target pixels, corners from the cell's bottom left round
    base::Color colour;
  };
  // Where a world point lands in target pixels (and its distance in front); none behind the view.
  using Project = std::function<std::optional<base::Vector3>(const base::Vector3&)>;
  // The view's parameters, bit for bit: the same key projects every point to the same place.
  using ViewKey = std::array<float, 15>;

  // The map's quads in rows then columns (a wall a dark cell and its lighter top), as `project`
  // places them; valid until the next call.
  const std::vector<Quad>& Of(const engine::Tilemap& map, const std::optional<ViewKey>& view,
                              const Project& project, int64_t frame);
  // Maps not drawn for a few frames let their quads go (a map that went may leave its address to another).
  void DropUnused(int64_t frame);

 private:
  struct Kept {
    int32_t instanceId = 0;
    const engine::TileSet* tileset = nullptr;
    int32_t minX = 0, minY = 0, maxX = -1, maxY = -1;
    float cellX = 0, cellY = 0;
    uint64_t poseClock = 0;
    ViewKey view{};
    bool keepable = false;
    std::vector<uint32_t> words;                                    // the cells, rows then columns
    std::vector<std::pair<uint16_t, engine::TileSet::Look>> looks;  // of each id painted
    std::vector<Quad> quads;
    int64_t usedInFrame = 0;
  };
  bool StillHolds(const Kept& kept, const engine::Tilemap& map, const std::optional<ViewKey>& view) const;
  static void Build(Kept& kept, const engine::Tilemap& map, const Project& project);

  std::unordered_map<const engine::Tilemap*, Kept> kept_;
};

}  // namespace platform
