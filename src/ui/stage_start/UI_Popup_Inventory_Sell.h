#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"

namespace halvane {

// The bulk sale: kind toggles (weapons, armour) and grade toggles choose the unlocked, unworn
// items to sell; the count and the estimated price follow every toggle. The toggles stay as the
// player left them from one opening to the next.
class UI_Popup_Inventory_Sell final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell";
  static constexpr const char* BonusRowKey = "Item_Grade_Base_SellGoldBonus";
  using EquipmentSet = UI_PopUp_Inventory::EquipmentSet;
  std::string_view PopUpName() const override { return Name; }

  // Shows the popup and its selection; false (logged) when it cannot be shown.
  static bool Open();
  // Takes the player's equipment set and works the selection out again.
  void SetView();
  void OnTypeButtonClicked(int32_t index);
  void OnGradeButtonClicked(int32_t index);
  void OnFilterInitButtonClicked();
  void OnSellButtonClicked();
  void OnCloseButtonClicked() override;

  // ---- the rules, on their own ----
  // The unlocked, unworn items of the chosen tabs and grades, tabs 0 and 1 always present.
  static EquipmentSet SelectItems(const EquipmentSet& items, const std::vector<InventoryTabType>& types,
                                  const std::vector<int32_t>& grades);
  // SellGold x (bonus[grade] + 1) over the items in order, added in single precision; a grade the
  // bonus list lacks adds no bonus.
  static float Price(const EquipmentSet& selected, const std::vector<float>& bonus);
  // The (tab, slot) pairs of the selection, tab 0 first.
  static std::vector<std::pair<int32_t, int32_t>> Places(const EquipmentSet& selected);

  std::vector<engine::Ref<engine::GameObject>> Obj_SelectedType, Obj_SelectedGrade;
  engine::Ref<engine::TextMeshText> Text_Count, Text_Price;

  EquipmentSet _itemDatas;
  std::vector<InventoryTabType> _types;
  std::vector<int32_t> _grades;
  EquipmentSet _selectedDatas;
  int32_t _count = 0;
  double _cost = 0;

 private:
  void SetTargetItems();
  // Count and price from the bonus row; false when the store lacks it.
  bool ShowPrice();
  engine::Task<void> FetchBonusRow();
};

// The sale's confirmation: the estimated price and the pairs to sell; its sell button sends them.
class UI_Popup_Inventory_Sell_Warning final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell_Warning";
  std::string_view PopUpName() const override { return Name; }

  void SetData(std::vector<std::pair<int32_t, int32_t>> itemList, double gold);
  void OnSellButtonClicked();
  void OnCloseButtonClicked() override;
  engine::Task<void> Protocol_SellItems();

  engine::Ref<engine::TextMeshText> _text;
  std::vector<std::pair<int32_t, int32_t>> _itemList;
};

// The gold a sale brought.
class UI_Popup_Inventory_Sell_Complete final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell_Complete";
  std::string_view PopUpName() const override { return Name; }
  void SetView(double price);
  void Click_Close() { HideSelf(); }

  engine::Ref<engine::TextMeshText> Text_Price;
};

// No kind or no grade was chosen.
class UI_Popup_Inventory_Sell_NeedCheck final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell_NeedCheck";
  std::string_view PopUpName() const override { return Name; }
  void Click_Close() { HideSelf(); }
};

// Nothing matches the choice.
class UI_Popup_Inventory_Sell_NoSelectedItem final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell_NoSelectedItem";
  std::string_view PopUpName() const override { return Name; }
  void Click_Close() { HideSelf(); }
};

// A level range between two ends, each end moved by a slider (down to a multiple of ten) or by
// ten at a time; OK hands the range on while the upper end is not below the lower one.
class UI_Popup_Inventory_Sell_SelectLevel final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_Inventory_Sell_SelectLevel";
  static constexpr int32_t Step = 10;
  std::string_view PopUpName() const override { return Name; }
  using Completion = std::function<void(int32_t min, int32_t max)>;

  void SetView(int32_t realmin, int32_t realmax, int32_t min, int32_t max, Completion onComplete);
  void OnMinSliderChanged(float value);
  void OnMaxSliderChanged(float value);
  void OnMinButtonClicked(bool up);
  void OnMaxButtonClicked(bool up);
  void OnOkButtonClicked();

  // A slider's value snapped down to a multiple of ten, kept within the range.
  static int32_t Snap(float value, int32_t realmin, int32_t realmax);

  engine::Ref<engine::Slider> Slider_Min, Slider_Max;
  engine::Ref<engine::TextMeshText> Text_Min, Text_Max;
  int32_t realMin = 0, realMax = 500;
  int32_t minLevel = 0, maxLevel = 500;

 private:
  void Redraw();
  Completion _onComplete;
};

// Wires the sale's popups to their templates and the openers of the screens built before them.
void InstallBulkSellScreens();

}  // namespace halvane
