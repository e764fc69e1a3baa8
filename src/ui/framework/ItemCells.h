#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ScrollerCellDataSet.h"

namespace halvane {

// The rows of item records the lists show: at most five records a row; an entry may be empty.
using ItemRowData = ScrollerCellRow<RecordPtr<MSP_ItemData>>;
using ItemRowDataSet = ScrollerCellDataSet<RecordPtr<MSP_ItemData>>;
inline constexpr int32_t ItemRowLength = 5;
// Fills rows of five in list order: each record goes into the last row while it has room.
void FillItemRows(ItemRowDataSet& rows, const std::vector<RecordPtr<MSP_ItemData>>& items);

// The engine pool on the popup root that hands out the cells of item rows ("PopUpPools/" +
// the cell's template name), found by its object's name under the popup root.
class OutGamePools final : public engine::ObjectPool {
 public:
  static constexpr std::string_view ObjectName = "OutGamePools";
  OutGamePools() : engine::ObjectPool("PopUpPools/", std::string(ObjectName)) {}
  // The pool under the hub's popup root; none without a hub or a popup root.
  static OutGamePools* Find();
};

// One item drawn in a list: its grade frame, its icon, the equipped, locked, improvement,
// first-clear and disabled marks, its count and, for equipment someone wears, that hero's
// portrait. The record shown is the list's (not copied).
class Item_Item final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Item_Item";
  // Hero portraits are loaded by address through the queued loader, given up after this long.
  static constexpr double PortraitTimeoutSeconds = 10.0;
  using TapAction = std::function<bool(const MSP_ItemData&)>;

  void Awake() override;

  // Shows the record with the count when countView (diamonds as a grouped whole number, other
  // keys as the short cost text), then draws it; a tap runs onClickExcept with the record.
  void SetView(RecordPtr<MSP_ItemData> data, bool countView, TapAction onClickExcept);
  void SetIcon();
  void OnButtonClicked(int32_t index = 0);
  void SetView_isHeroEquipped(bool isEquipOn, bool isEquipHeroOn, int32_t heroIndex);
  void SetView_isCanImprove(bool isOn);
  void SetView_isdisablePanelOn(bool isOn);
  void SetView_isFirstReward(bool isOn);
  // The counts as short cost texts joined by str; with "/" and two counts or more, red while the
  // first is below the second and white otherwise; other separators keep the colour.
  void SetView_isCountPreview(const std::vector<float>& countList, std::string_view str);
  // A record of the held record's key gives the held record its count (written as cost text).
  void UpdateCountWithKeyCheck(const MSP_ItemData& data);

  const RecordPtr<MSP_ItemData>& data() const { return _data; }

  engine::Ref<engine::Image> equipmentGrade, equipmentIcon, equipHeroIcon, equipHeroGradeIcon,
      equipElementalIcon;
  engine::Ref<engine::GameObject> equipHeroObj, equipObj, lockObj, improveObj, firstrewardObj, disablePanel,
      countPanel;
  engine::Ref<engine::TextMeshText> itemCount;

 private:
  static void SetSprite(engine::Image* image, std::string_view path);
  static void Show(engine::GameObject* object, bool on);
  void LoadPortrait(engine::Image* image, const std::string& address);

  RecordPtr<MSP_ItemData> _data;
  TapAction _onClickExcept;
};

// A row's cell from the "OutGamePools" pool under `parent`, or one made from its template where
// no popup root exists (a screen built alone), at unit scale on the parent's origin.
engine::Transform* SpawnRowCell(engine::Transform* parent, std::string_view cellTemplate);
// Hides a row's cell and gives it back: to the pool that spawned it, else destroyed, as nothing
// else holds a cell made without a pool.
void ReturnRowCell(engine::Transform* cell);

// A row of five item cells in a recycling list (the inventory, the reward lists): each slot's
// cell is spawned from the "OutGamePools" pool under the slot's parent and reused while the row
// is refilled.
class UI_Item_ItemRow_5 final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "UI_Item_ItemRow_5";
  static constexpr std::string_view InventoryPopUp = "UI_PopUp_Inventory";

  void Awake() override;

  // Fills the row from a row of records; openHero (may be none) is the hero the list is for:
  // items it could wear better get the improvement mark, items others wear show their portrait.
  void SetData(int32_t dataIndex, const ItemRowData& scrollData, RecordPtr<MSP_HeroData> openHero,
               Item_Item::TapAction onClickExcept);
  // Reads the row again from the open inventory; nothing while it is not open.
  void RefreshCellView() override;
  // The cell under parent, spawned from the out-game pool when there is none.
  Item_Item* SpawnPiece(engine::Transform* parent, std::string_view cellTemplate);
  void DespawnPiece(engine::Transform* parent);

  std::vector<std::string> slotPaths, parentPaths;    // from the template, below the row
  std::string cellTemplate{Item_Item::TemplateName};  // the cell's template name
  std::vector<engine::Ref<engine::GameObject>> Slots;
  std::vector<engine::Ref<engine::Transform>> ItemParents;

 private:
  void ResolvePaths();
  RecordPtr<MSP_HeroData> _openHero;
  Item_Item::TapAction _onClickExcept;
};

// A shop package's content line: the item's cell, its name and its description or count.
class Item_ItemDetail final : public engine::RecyclingCellView {
 public:
  // ETC items, then heroes by the definition tables; with countDesc the description is the count.
  void SetView(const std::string& key, double count, bool countDesc);

  engine::Ref<Item_Item> item_Item;
  engine::Ref<engine::TextMeshText> Text_Name, Text_Description;

 private:
  RecordPtr<MSP_ItemData> _record;
};

// One tab of a strip: available or not, in its normal or selected look.
class Item_Tab final : public engine::Component {
 public:
  void Open();
  void Selected(bool select);
  void Select();
  void SetText(std::string_view key);

  bool isOpened = false;
  engine::Ref<engine::GameObject> Obj_Normal, Obj_Selected;
  engine::Ref<engine::TextMeshText> Text_Normal, Text_Selected;
};

// A strip of tabs; a tap on tab i selects it.
class UI_Tab : public engine::Component {
 public:
  void Awake() override;
  void Init_TabOpened(int32_t count);
  void Init_TabList();
  void SelectTab(int32_t slot);
  void SetText(int32_t index, std::string_view key);
  virtual void OnTabButtonClicked(int32_t slot);

  std::vector<std::string> tabPaths;  // from the template, below the strip
  std::vector<engine::Ref<Item_Tab>> TabList;
  int32_t currentTab = 0;
};

// A slot of the skill-set selector.
class Item_SlotSet final : public engine::Component {
 public:
  void Open();
  void Selected(bool select);
  void Select();
  void Close();

  engine::Ref<engine::GameObject> Obj_Normal, Obj_Selected;
};

// The cells' component types for the data templates.
void RegisterItemCellTypes();

}  // namespace halvane
