#pragma once

#include <cstdint>
#include <string_view>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/framework/ScrollerCellDataSet.h"

namespace halvane {

// A screen whose hero grid a row reads again when the list refreshes its visible rows.
class HeroRowSource;

// The hero window. Its grids, tabs and panels are filled by the hero screens; what every hero
// grid shares lives here: the row data, five heroes to a row, an empty slot as none.
class UI_PopUp_Heroes : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes";
  static constexpr int32_t RowLength = 5;

  using ScrollCellData = ScrollerCellRow<RecordPtr<MSP_HeroData>>;
  class ScrollCellDataSet final : public ScrollerCellDataSet<RecordPtr<MSP_HeroData>> {
   public:
    ScrollCellDataSet() : ScrollerCellDataSet(RowLength) {}
  };

  // The advance tab, whose rows the hero rows read while the window is open; none until the
  // hero window's advance panel registers itself.
  HeroRowSource* ui_PopUp_Heroes_Advance = nullptr;
};

class HeroRowSource {
 public:
  virtual ~HeroRowSource() = default;
  // The row at an index; none outside the grid.
  virtual const UI_PopUp_Heroes::ScrollCellData* GetRowData(int32_t dataIndex) = 0;
};

}  // namespace halvane
