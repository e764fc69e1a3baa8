#pragma once

#include <cstdint>
#include <vector>

#include "base/Nullable.h"

namespace halvane::serialization {

// A two-dimensional array of nullable strings, rows x columns, kept row-major (the column
// index runs fastest), as a floor's minimap room names travel. A grid that can be absent is
// std::optional<StringGrid>; nil on the wire.
struct StringGrid {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<base::Text> cells;  // rows * cols entries

  StringGrid() = default;
  StringGrid(int32_t rowCount, int32_t colCount)
      : rows(rowCount),
        cols(colCount),
        cells(static_cast<size_t>(rowCount) * static_cast<size_t>(colCount)) {}

  base::Text& At(int32_t row, int32_t col) { return cells[static_cast<size_t>(row) * cols + col]; }
  const base::Text& At(int32_t row, int32_t col) const {
    return cells[static_cast<size_t>(row) * cols + col];
  }

  bool operator==(const StringGrid&) const = default;
};

}  // namespace halvane::serialization
