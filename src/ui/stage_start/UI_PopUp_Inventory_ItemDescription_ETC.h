#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// One consumable: its cell, name, count and description. Opened with preview counts (reward
// lists) it only shows them; opened from an item list it uses boxes, exchange items and pieces,
// one or many at a time, and shows what the game server gave: the reward list, the dissolution
// result of heroes dissolved at once, and the showcase of heroes won for the first time.
class UI_PopUp_Inventory_ItemDescription_ETC final : public PopUpScript, public ETCDescriptionLink {
 public:
  static constexpr std::string_view Name = ETCDescriptionLink::PopUpName;
  static constexpr int32_t RandomBox = 8, Exchange = 10, HeroBox = 11;
  static constexpr std::string_view UseManyKey = "UI_Character_Inventory_Description_Etc_Button_UseMany";
  static constexpr std::string_view CountKey = "UI_Character_Inventory_Description_Etc_Item_Count";
  static constexpr std::string_view NoRoomKey = "UI_PopUp_StageStart_InventoryWarning_Description";

  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}

  void SetView(RecordPtr<MSP_ItemData> itemData, const std::vector<double>& previewCount) override;
  void OnItemUseButtonClicked() { Protocol_UseETCItemData().Forget(); }
  void OnSliderValueChanged(float value);
  void OnProbabilityButtonClicked();
  void OnCloseButtonClicked() { HideSelf(); }
  void SetView_ItemUseable();
  engine::Task<void> Protocol_UseETCItemData();
  // What a use's answer shows and stores; `type` is the used item's ETCType.
  void ApplyUseResult(NetworkDefine::ResponseCode code, const RES_OutGame_Inventory_UseETCItem* answer, int32_t type);

  // Whether `uses` x RandomBox_Count more records fit beside `owned` in the tab's room.
  static bool RoomFits(double uses, int32_t boxCount, size_t owned, int32_t tab);

  MSP_ItemData _itemData;
  RecordPtr<MSP_Item_ETC> _itemBalance;
  std::vector<RecordPtr<MSP_Costume>> _newCostumeList;
  float _useCount = 1;

  engine::Ref<Item_Item> itemIcon;
  engine::Ref<engine::TextMeshText> text_ItemName, text_ItemCount, text_ItemDescription_CanUse,
      text_ItemDescription_CantUse, text_ItemUseCount;
  engine::Ref<engine::Slider> slider_ItemUse;
  engine::Ref<engine::GameObject> btn_Probability, panel_itemUseable, panel_itemCantUse, panel_itemUseSlider;

 private:
  engine::Task<bool> RefreshBoxRow(std::string key);
  void FirstTimeCheck(const std::string& costumeKey);
};

}  // namespace halvane
