#include "ui/framework/CellSizeControl.h"

#include <algorithm>

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace halvane {

namespace {
// C#'s (int) of a float: toward zero, and 0 for what is not a finite number in range.
int32_t Whole(float value) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<int32_t>(value);
}
}  // namespace

int32_t CellSizeControl::CellSide(int32_t available, int32_t spacing, int32_t count) {
  if (count < 1) return 0;
  const int64_t side =
      (static_cast<int64_t>(available) - static_cast<int64_t>(spacing) * (count - 1)) / count;
  return static_cast<int32_t>(std::clamp<int64_t>(side, 0, INT32_MAX));
}

void CellSizeControl::UpdateCellsSize() {
  engine::RectTransform* rect = rectTransform.Get();
  if (!rect) rect = GetComponent<engine::RectTransform>();
  engine::GridLayoutGroup* grid = gridLayoutGroup.Get();
  if (!grid) grid = GetComponent<engine::GridLayoutGroup>();
  if (!rect || !grid) return;
  using Constraint = engine::GridLayoutGroup::Constraint;
  int32_t available = 0, spacing = 0;
  const engine::Rect r = rect->rect();
  switch (grid->constraint()) {
    case Constraint::FixedRowCount:
      // The vertical padding counts twice, as the grids were laid out with it.
      available = Whole(r.height) - 2 * (Whole(grid->padding().top) + Whole(grid->padding().bottom));
      spacing = Whole(grid->spacing().y);
      break;
    case Constraint::FixedColumnCount:
      available = Whole(r.width) - (Whole(grid->padding().left) + Whole(grid->padding().right));
      spacing = Whole(grid->spacing().x);
      break;
    case Constraint::Flexible:
      return;
  }
  const auto side = static_cast<float>(CellSide(available, spacing, grid->constraintCount()));
  grid->SetCellSize({side, side});
}

}  // namespace halvane
