#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ScrollerCellDataSet.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// A screen whose hero grid a row reads again when the list refreshes its visible rows.
class HeroRowSource;

class UI_Level_Lock;

// The order of the hero grids (the list, dissolution and advance tabs).
enum class HeroSortType : int32_t { Grade = 0, Level = 1 };

// The hero window, the lobby's growth screen: the owned heroes in rows of five up to the hero
// capacity with the count and the near-full and full marks (tab 0), the dictionary (tab 1), and
// the dissolution and advance panels (tabs 2 and 3), which register themselves. What every hero
// grid shares lives here too: the row data, five heroes to a row, an empty slot as none.
class UI_PopUp_Heroes : public PopUpScript, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes";
  static constexpr int32_t RowLength = 5;
  static constexpr float RowHeight = 86.83333f;
  static constexpr int32_t HeroSlotTab = 3;  // the hero list's inventory tab
  static constexpr int32_t DefaultSlotCount = 50;
  static constexpr std::string_view ExpandToastKey = "UI_PopUp_Heroes_ExpandSlot_Text_0";
  using HeroSet = base::OrderedMap<int32_t, RecordPtr<MSP_HeroData>>;

  using ScrollCellData = ScrollerCellRow<RecordPtr<MSP_HeroData>>;
  class ScrollCellDataSet final : public ScrollerCellDataSet<RecordPtr<MSP_HeroData>> {
   public:
    ScrollCellDataSet() : ScrollerCellDataSet(RowLength) {}
  };

  // The advance tab, whose rows the hero rows read while the window is open; none until the
  // hero window's advance panel registers itself.
  HeroRowSource* ui_PopUp_Heroes_Advance = nullptr;

  std::string_view PopUpName() const override { return Name; }
  void ShowCallback() override;
  void HideCallback() override;
  void OnDisable() override;
  // The footer's growth page ends at the footer's top (FooterPage.h).
  void LateUpdate() override;

  // ---- tabs ----
  void OnTabButtonClicked(int32_t index);
  void TabPanelSet(int32_t index);
  // The tutorial's tab switches: the forced touch's finger and hole go first.
  void OnTabButtonClicked_Tutorial_Advance();
  void OnTabButtonClicked_Tutorial_Dissolution();
  // Opens the advance tab with that hero as its target (the hero detail's advance button); with
  // reload the tab's grid is reloaded and returned to its top.
  engine::Task<void> OnTabChanged_AdvanceImmediate(int32_t heroIndex, bool reload);
  // The advance tab's panel; none before the window is built.
  class UI_PopUp_Heroes_Advance* AdvancePanel() const;

  // ---- the list ----
  // Reloads the item and hero sets from the server, then the capacity and the grid.
  engine::Task<void> SetView();
  // Re-reads the capacity ("Inventory_3" with "InventorySlotExpandCount_3" steps) and the
  // near-full ratio, then rebuilds the grid, the count and the marks. A missing row is logged
  // and leaves the capacity as it was.
  engine::Task<void> Protocol_OutGame_GetHeroesSlotCount();
  // The capacity read alone; false (logged) when a row is missing.
  bool ReadSlotCount();
  // Sorts the listed heroes and rebuilds the rows without reloading the grid.
  void SetInventoryItemsWithoutReload();
  void SetInventoryItems() { SetInventoryItemsWithoutReload(); }
  void GetHeroSlotWarnings();
  void SetSortButtons();
  // 0 orders by level, any other value by grade.
  void OnSortButtonClicked(int32_t type);
  void OnInventoryExpandButtonClicked();
  void OnCloseButtonClicked() override;
  // The hero after (isNext) or before the hero of that index in the list's order, wrapping at
  // both ends; none when the index is not listed.
  RecordPtr<MSP_HeroData> ReturnHeroDataItem(int32_t index, bool isNext) const;
  // Opens the hero detail of a listed hero; reports the tap as handled.
  bool OpenHeroDetail(const RecordPtr<MSP_HeroData>& hero);

  // ---- the tutorial's finders ----
  void JumpScrollByItemKey(int32_t index);
  class Item_Hero* GetInventoryItemUIByItemKey(int32_t index);

  // ---- the grid's source ----
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  const ScrollCellData* GetRowData(int32_t dataIndex) const;
  void ReloadGrid();

  // ---- the rules, on their own ----
  // Stable: by level (or grade) descending, ties by costume key ascending.
  static void SortHeroes(HeroSet& heroes, HeroSortType type);
  // capacity cells in rows of five, the heroes first in order, the rest empty.
  static void BuildRows(const HeroSet& heroes, int32_t capacity, ScrollCellDataSet& rows);
  struct SlotMarks {
    bool full = false;
    bool nearFull = false;
  };
  static SlotMarks Marks(int32_t heroCount, int32_t slotCount, float slotRatio);

  // The listed heroes in display order: the hub's own set once the list has refreshed.
  HeroSet* heroDataList = nullptr;
  std::vector<engine::Ref<engine::GameObject>> tabButtonList;
  HeroSortType _sortType = HeroSortType::Level;
  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::string rowTemplate;  // the row's template path
  ScrollCellDataSet CellDataSet;
  engine::Ref<engine::GameObject> text_inventoryEmpty;
  engine::Ref<engine::GameObject> ui_PopUp_Heroes_Scroll;
  engine::Ref<engine::GameObject> ui_PopUp_Heroes_Dictionary;
  engine::Ref<engine::GameObject> ui_PopUp_Heroes_Dissolution;
  engine::Ref<engine::GameObject> ui_PopUp_Heroes_AdvancePanel;
  engine::Ref<UI_Level_Lock> _btn_levellock_upgrade;
  engine::Ref<UI_Level_Lock> _btn_levellock_dissolution;
  engine::Ref<engine::GameObject> Btn_Sort_Grade, Btn_Sort_Level;
  engine::Ref<engine::GameObject> Tab_Button_Warning, Tab_Button_Full;
  engine::Ref<engine::TextMeshText> Text_SlotCount;
  int32_t _slotCount = DefaultSlotCount;
  float _slotRatio = 1.0f;
  int32_t prevTabIndex = -1;
  // The dictionary tab's refresh; set by the dictionary panel when it is built.
  std::function<void()> dictionarySetView;

 private:
  HeroSet& Listed();
  HeroSet empty_;
};

class HeroRowSource {
 public:
  virtual ~HeroRowSource() = default;
  // The row at an index; none outside the grid.
  virtual const UI_PopUp_Heroes::ScrollCellData* GetRowData(int32_t dataIndex) = 0;
};

}  // namespace halvane
