#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

enum class InventoryTabType : int32_t { None = -1, Weapon = 0, Armor = 1, Etc = 2, Accessory = 3 };
enum class InventorySortType : int32_t { Grade = 0, Class = 1 };

// The player's items by tab (weapons, armour, consumables) in rows of five up to each tab's
// capacity, with the usage and the near-full and full marks. It never copies a record: sorting
// re-inserts the hub's own records, so the hub's sets keep the order last shown and a record
// changed elsewhere (its lock) shows changed here. The tab and the order last chosen stay for
// the run.
class UI_PopUp_Inventory final : public PopUpScript,
                                 public InventoryRowsLink,
                                 public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Inventory";
  static constexpr int32_t TabCount = 3;
  static constexpr float RowHeight = 104.0f;
  static constexpr const char* HeroCoinKey = "Item_ETC_Hero_Coin";
  static constexpr const char* FullWarningKey = "Inventory_Base_FullWarning";
  static constexpr std::string_view ExpandToastKey = "UI_PopUp_Inventory_ExpandSlot_Text_0";

  // The game's item grid: five entries to a row, none for an empty slot.
  using ScrollCellData = ItemRowData;
  class ScrollCellDataSet final : public ItemRowDataSet {
   public:
    ScrollCellDataSet() : ItemRowDataSet(ItemRowLength) {}
  };
  using EquipmentSet = base::OrderedMap<int32_t, base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>>;
  using ConsumableSet = base::OrderedMap<std::string, RecordPtr<MSP_ItemData>>;

  std::string_view PopUpName() const override { return Name; }
  void ShowCallback() override;
  void HideCallback() override;

  // Capacities and the near-full ratio from the server, then SetView.
  engine::Task<void> _Protocol_OutGame_GetInventorySlotCount();
  // The capacities of tabs 0 to 2 and the ratio from the balance store; false (logged) when a row
  // is missing, and nothing changed.
  bool ReadCapacities();
  // Downloads the item sets, then rebuilds marks, sort button and the list from the top.
  engine::Task<void> SetView();
  void SetViewContentUpdate();
  void SetViewAfterSellExtract() { SetViewContentUpdate(); }
  void SetViewUpdate();
  void SetInventoryItems(int32_t tab);
  void SetInventoryItems() { SetInventoryItems(latestSelectedTab); }
  void SetInventoryItemsWithoutReload(int32_t tab);
  void GetInventoryWarnings();
  void SetSortButtons();
  void OnInventoryTabButtonClicked(int32_t index);
  void OnSortButtonClicked(int32_t type);
  void OnInventoryExpandButtonClicked();
  void OnItemSellButtonClicked();
  void OnCloseButtonClicked() override;
  // Opens the item's detail; reports the tap as handled.
  bool OnItemClicked(const MSP_ItemData& tapped);

  const ItemRowData* GetRowData(int32_t index) override;
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // ---- the rules, on their own ----
  struct TabMarks {
    bool full = false;
    bool nearFull = false;
  };
  static TabMarks Marks(int32_t count, int32_t capacity, float warningCount);
  // Stable, descending: by grade, or by the class (TypeIndex) of the item's definition.
  static void SortEquipment(base::OrderedMap<int32_t, RecordPtr<MSP_ItemData>>& tab, InventorySortType type);
  // Stable, largest count first.
  static void SortConsumables(ConsumableSet& items);
  // capacity cells: the records first, then empty slots.
  static void BuildRows(const std::vector<RecordPtr<MSP_ItemData>>& items, int32_t capacity,
                        ScrollCellDataSet& rows);

  int32_t latestSelectedTab = static_cast<int32_t>(InventoryTabType::Etc);
  InventorySortType _sortType = InventorySortType::Grade;
  std::vector<int32_t> _count_Tab;
  std::vector<int32_t> count_tab;
  float warningCount = 0;
  EquipmentSet* equipmentItemList = nullptr;
  ConsumableSet* etcItemList = nullptr;
  ScrollCellDataSet CellDataSet;

  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::string rowTemplate;  // the row's template path
  engine::Ref<engine::TextMeshText> text_SlotCount;
  engine::Ref<engine::GameObject> text_inventoryEmpty;
  engine::Ref<engine::GameObject> Btn_Sort_Grade, Btn_Sort_Class;
  std::vector<engine::Ref<engine::GameObject>> TabButtons_Selected, TabButtons_Normal, TabButtons_Warning,
      TabButtons_Full;

 private:
  void ReloadList(bool fromTop);
};

}  // namespace halvane
