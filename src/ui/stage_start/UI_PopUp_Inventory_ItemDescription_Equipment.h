#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "data/balance/CommonItemDropData.h"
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
#include "ui/heroes/UI_Inventory_ItemStatRow_CellView.h"

namespace halvane {

class UI_Level_Lock;

// One weapon or armour item: its cell, grade, type, name, main stat and stat lines. The player
// locks it (sent when the popup closes, only when the shown state differs from the stored one),
// equips it on the hero it was opened for or takes it off, and starts its sale. Preview mode
// (the inventory, reward lists) hides the equip, unequip and sell buttons.
class UI_PopUp_Inventory_ItemDescription_Equipment final : public PopUpScript,
                                                           public EquipmentDescriptionLink,
                                                           public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = EquipmentDescriptionLink::PopUpName;
  static constexpr float HeadingHeight = 23, LineHeight = 15, MeasureHeight = 99999;
  static constexpr std::string_view ComingSoonKey = "UI_Common_Comingsoon";

  using ScrollCellData = ItemStatRowData;
  class ScrollCellDataSet {
   public:
    int32_t Count() const { return static_cast<int32_t>(_datas.size()); }
    ScrollCellData& operator[](int32_t index) { return _datas.at(static_cast<size_t>(index)); }
    void Clear() { _datas.clear(); }
    void Add(ScrollCellData row) { _datas.push_back(std::move(row)); }
    std::vector<ScrollCellData> _datas;
  };

  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}

  void SetView(RecordPtr<MSP_ItemData> data, bool isPreview, int32_t heroIndex) override;
  engine::Task<void> SetViewAsync(RecordPtr<MSP_ItemData> data, bool isPreview, int32_t heroIndex);
  void Click_LockedButton();
  void Click_UnlockedButton();
  void Click_CloseButton();
  void Click_EquipButton();
  void Click_UnequipButton();
  void Click_SellButton();
  void Click_ReinforceButton();
  engine::Task<void> Protocol_LockItemData();
  engine::Task<void> Protocol_EquipItemData(bool equip);
  engine::Task<void> Protocol_GetDropBaseDB();
  bool IsInventoryCanEquipItem() const;
  void SetLockButtonEnable(bool isOn);
  void Hide() { HideSelf(); }
  void ReloadScroller(engine::RecyclingScroller* list);
  // The rows of an item's stat lists: its base stats, then the additional ones when every one
  // of them can be used.
  static void BuildStatRows(const MSP_ItemData& item, ScrollCellDataSet& rows);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  RecordPtr<MSP_ItemData> _data;
  std::shared_ptr<CommonItemDropData> _dropData;
  bool _isPreview = false;
  int32_t _heroIndex = -1;
  int32_t _tabIndex = -1;
  int32_t _itemIndex = -1;
  bool _calculateLayout = false;
  ScrollCellDataSet CellDataSet;

  engine::Ref<Item_Item> Item;
  engine::Ref<engine::Transform> itemHolder;  // where the cell is placed when first shown
  engine::Ref<engine::TextMeshText> Text_Grade, Text_Bound, Text_GroupType, Text_DetailType, Text_Name,
      Text_BasicStat, Text_StatType, Text_Stat0, Text_Stat1;
  engine::Ref<UI_Level_Lock> levelInfo;  // the lock over the reinforce button
  engine::Ref<engine::GameObject> Btn_Locked, Btn_Unlocked, Btn_Equip, Btn_Unequip, Btn_CannotEquip;
  std::vector<engine::Ref<engine::GameObject>> ButtonList_NoPreview;
  engine::Ref<engine::RecyclingScroller> Scroll_Status, Scroll_Status_Preview;
  std::string TypeCellView, TextCellView, IconCellView, Icon_ClickableCellView, LineCellView;

 private:
  bool LockShown() const;
};

}  // namespace halvane
