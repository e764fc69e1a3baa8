// The launched-skill call carries its placement grid as JSON text from another device. Any text
// either reads whole, within the size and count limits, or is refused; a grid that reads writes
// back to a text that reads as the same grid.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "battle/actors/Data_PositionDirection.h"
#include "fuzz/FuzzTarget.h"

HALVANE_FUZZ_TARGET(placement_grid) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto grid = halvane::ReadPlacementGrid(text);
  if (!grid) return 0;
  size_t cells = 0;
  for (const auto& shot : *grid) cells += shot.size();
  if (text.size() > halvane::kMaxGridText || cells > halvane::kMaxGridCells) {
    std::fprintf(stderr, "placement_grid: a grid over the limits was read\n");
    std::abort();
  }
  const auto again = halvane::ReadPlacementGrid(halvane::WritePlacementGrid(*grid));
  if (!again || *again != *grid) {
    std::fprintf(stderr, "placement_grid: a grid does not read back as itself\n");
    std::abort();
  }
  return 0;
}
