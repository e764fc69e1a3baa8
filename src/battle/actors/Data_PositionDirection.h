#pragma once

// One placement of a firing pattern's grid: where a shot appears and turns, where its bullet
// starts and flies, and the point aimed at; and the guide drawn for it, erased when the bullet
// leaves. The grid, shots by bullets, is also the body of the launched-skill remote call, so it
// lives with the actors' network calls; the firing patterns above build and walk it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector3.h"

namespace halvane {

struct Data_PositionDirection {
  base::Vector3 shotPosition;
  base::Vector3 shotRotation;
  base::Vector3 bulletPosition;
  base::Vector3 bulletDirection;
  base::Vector3 targetPos;
  // Erases this placement's guide line or warning circle; none when nothing was drawn.
  std::function<void()> RemoveLine;

  Data_PositionDirection() = default;
  Data_PositionDirection(const base::Vector3& position, const base::Vector3& direction,
                         const base::Vector3& targetPosition)
      : bulletPosition(position), bulletDirection(direction), targetPos(targetPosition) {}
  Data_PositionDirection(const base::Vector3& inShotPosition, const base::Vector3& inShotRotation,
                         const base::Vector3& inBulletPosition, const base::Vector3& inBulletDirection,
                         const base::Vector3& targetPosition)
      : shotPosition(inShotPosition),
        shotRotation(inShotRotation),
        bulletPosition(inBulletPosition),
        bulletDirection(inBulletDirection),
        targetPos(targetPosition) {}

  void RemoveLines() const {
    if (RemoveLine) RemoveLine();
  }
  // The same placement (the guide's eraser is not part of it).
  bool operator==(const Data_PositionDirection& other) const {
    return shotPosition == other.shotPosition && shotRotation == other.shotRotation &&
           bulletPosition == other.bulletPosition && bulletDirection == other.bulletDirection &&
           targetPos == other.targetPos;
  }
};

// Shots by bullets. A grid read from the wire may be smaller than the cards it is fired with;
// the firing loops stop at the first missing entry.
using PlacementGrid = std::vector<std::vector<Data_PositionDirection>>;

struct Data_PositionDirectionArray {
  PlacementGrid positionDirections;
  Data_PositionDirectionArray() = default;
  explicit Data_PositionDirectionArray(PlacementGrid grid) : positionDirections(std::move(grid)) {}
};

// The grid as the text the launch call carries ([[{"shotPosition": [x, y, z], ...}, ...], ...]),
// and back. Reading is bounded and all or nothing: text over kMaxGridText bytes, more than
// kMaxGridCells placements, nesting deeper than the grid's own, a missing field, a vector that is
// not three finite numbers, or any value of the wrong shape gives none.
inline constexpr size_t kMaxGridText = 64 * 1024;
inline constexpr size_t kMaxGridCells = 256;
std::string WritePlacementGrid(const PlacementGrid& grid);
std::optional<PlacementGrid> ReadPlacementGrid(std::string_view text);

}  // namespace halvane
