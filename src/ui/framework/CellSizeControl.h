#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
class GridLayoutGroup;
}  // namespace engine

namespace halvane {

// Makes the cells of a grid with a fixed row or column count square and as large as the
// rectangle allows, each time it is enabled. The rectangle and the grid default to those of
// its own object.
class CellSizeControl final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;

  void OnEnable() override { UpdateCellsSize(); }
  // Fixed rows: the rectangle's whole height less the vertical padding taken twice, spacing the
  // whole vertical spacing; fixed columns: the whole width less the horizontal padding once, the
  // whole horizontal spacing. Cells are (available - spacing x (count - 1)) / count in whole
  // numbers; a count below 1 (and a rectangle too small for the cells) gives 0. A flexible
  // grid keeps its cells.
  void UpdateCellsSize();
  // The cell side for that space, spacing and count.
  static int32_t CellSide(int32_t available, int32_t spacing, int32_t count);
};

}  // namespace halvane
