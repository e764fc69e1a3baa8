#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "hub/HubLinks.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"

namespace halvane {

// Opens the detail an item cell of the shared dialogs leads to: a consumable's with its count,
// a hero's in preview on its first tab (its grade from its definition row when
// heroGradeFromDefinition, else the record's), any other item's equipment detail in preview.
void OpenItemDetail(const MSP_ItemData& item, bool heroGradeFromDefinition);

// The name of the popup a dialog's object was opened as: its name without the engine's "(Clone)".
std::string PopUpNameOf(const engine::GameObject& object);

// The confirmation dialog "UI_PopUp_Common_YesNo": a title and a localised description (with an
// optional item line) or a grid of items; one or two buttons whose captions follow the mode; an
// action for each, run before the dialog hides itself.
class UI_PopUp_Common_YesNo final : public engine::Component,
                                    public CommonYesNoDialogLink,
                                    public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Common_YesNo";
  static constexpr float RowHeight = 90;
  enum CommonButtonMode : int32_t { Yes_No = 0, Confirm_Close = 1, Select_Cancel = 2, Get_Close = 3 };
  // The two caption keys of a mode; the empty key for any other value.
  static std::pair<std::string_view, std::string_view> Captions(int32_t mode);

  void Awake() override;

  using CommonYesNoDialogLink::SetData;
  CommonYesNoDialogLink& SetData(const std::string& title, const std::string& description,
                                 bool yesNo) override;
  CommonYesNoDialogLink& SetData(const std::string& title, const std::string& description, bool yesNo,
                                 const std::vector<std::string>& args) override;
  CommonYesNoDialogLink& SetData(const std::vector<std::shared_ptr<MSP_ItemData>>& itemData,
                                 const std::string& title, bool isNoButtonOn) override;
  CommonYesNoDialogLink& SetButtonMode(int32_t mode) override;
  CommonYesNoDialogLink& SetYesCallBack(std::function<void()> action) override;
  CommonYesNoDialogLink& SetNoCallBack(std::function<void()> action) override;
  CommonYesNoDialogLink& SetItem(const std::string& sprite, const std::string& description) override;
  void SetItem(const std::string& sprite, const std::string& description,
               const std::vector<std::string>& args);
  CommonYesNoDialogLink& AppendDescriptionText(std::string_view inAppendText) override;
  void Click_Yes();
  void Click_No();
  // Hides the popup this object was opened as, then, with no popup left open, asks the tutorial
  // director for a due tutorial.
  void Hide();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::GameObject> DescriptionPanel, ItemRowPanel, ItemViewPanel, NoBtn;
  engine::Ref<engine::TextMeshText> Title, Description, ItemDescription, NoBtn_text, YesBtn_text;
  engine::Ref<engine::Image> Item_Image;
  int32_t ButtonMode = Yes_No;
  engine::Ref<engine::RecyclingScroller> _itemScroller;
  std::string ItemPrefab;  // the row template's path
  ItemRowDataSet CellDataSet{ItemRowLength};
  std::vector<std::function<void()>> yes_CallbackFunction, No_CallbackFunction;

 private:
  void Run(std::vector<std::function<void()>>& actions);
};

// The reward list "UI_PopUp_Common_GetItems" (and the level-up reward "UI_PopUp_Levelup_Reward"):
// the items just received in rows of five, consumables first, the rest by grade; an action when
// it closes; optionally the dissolution result after it.
class UI_PopUp_Common_GetItems final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Common_GetItems";
  static constexpr std::string_view LevelUpName = "UI_PopUp_Levelup_Reward";
  static constexpr float RowHeight = 90;

  void Awake() override;

  void SetData(const std::vector<MSP_ItemData>& data, std::function<void()> onComplete);
  void SetData(int32_t beforeLv, int32_t afterLv, const std::vector<MSP_ItemData>& data);
  void SetData(std::vector<std::string> autoDissolutionRewardIndex,
               DissolutionResultLink::Rewards autoDissolutionRewardItems);
  // The close control: hides the dialog, runs its action once, shows a pending dissolution
  // result, refreshes the lobby's currencies and asks for a due tutorial.
  void Hide();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  const std::vector<RecordPtr<MSP_ItemData>>& itemData() const { return _itemData; }
  // The back key's operation of this dialog (the equipment box's rule closes it).
  static void RegisterBackKeyOperations();

  ItemRowDataSet CellDataSet{ItemRowLength};
  engine::Ref<engine::TextMeshText> LV_Before, LV_After, Text_Title, Text_Close;
  std::string titleKey = "UI_PopUp_Common_GetItems_Title";
  engine::Ref<engine::RecyclingScroller> scroller;
  std::string itemPrefab;  // the row template's path
  std::function<void()> hideAction;

 private:
  std::vector<RecordPtr<MSP_ItemData>> _itemData;
  std::vector<std::string> _autoDissolutionRewardIndex;
  DissolutionResultLink::Rewards _autoDissolutionRewardItems;
};

// The two dialogs' and the cells' component types.
void RegisterCommonItemDialogTypes();

}  // namespace halvane
