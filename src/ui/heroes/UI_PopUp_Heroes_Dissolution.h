#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"

namespace halvane {

// The hero window's dissolution tab: the grade-1 heroes that are neither locked nor protected,
// in rows of five up to the hero capacity; the player picks some (the picks also show in the
// selection cells at the top), confirms in the warning with its preview, and the game server
// turns them into items. The tab also holds the automatic-dissolution switch, sent when the tab
// is left and only when it changed.
class UI_PopUp_Heroes_Dissolution final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view EmptyPickKey = "UI_PopUp_Heroes_Dissolution_Warning_Text_0";
  static constexpr std::string_view TeamPickKey = "UI_PopUp_Heroes_Dissolution_Warning_Text_CantSelectTeamHero";
  static constexpr std::string_view AutoOnKey = "Auto_Decomposition_Description";
  static constexpr std::string_view AutoDissolutionKey = "HeroAutoDissolution";
  using HeroSet = UI_PopUp_Heroes::HeroSet;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetView() { SetView_WithOutReload(); }
  void SetView_WithOutReload() {
    SetInventoryItemsWithoutReload();
    SetView_Top();
  }
  void SetInventoryItemsWithoutReload();
  void SetView_Top();
  // 0 orders by level, any other value by grade.
  void OnSortButtonClicked(int32_t type);
  void OnAllSelectButtonClicked();
  void DissolutionButtonClicked();
  void AutoDissolutionButtonClicked(bool isOn);
  engine::Task<void> Protocol_OutGame_GetHeroesSlotCount(int32_t tutorialCount);
  engine::Task<void> Protocol_HeroesDissolution();
  engine::Task<void> Protocol_HeroesAutoDissolution_Async();
  // A hero of the grid was picked; reports the tap as handled.
  bool OnHeroPicked(const RecordPtr<MSP_HeroData>& hero);
  // What a successful dissolution's answer changes and shows.
  void ApplyDissolution(const RES_OutGame_Hero_Dissolution& answer);

  // The tutorial's finders, on this grid.
  void JumpScrollByItemKey(int32_t index);
  Item_Hero* GetInventoryItemUIByItemKey(int32_t index);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // A hero may be dissolved: not locked, grade 1, its costume not protected.
  static bool IsCandidate(const MSP_HeroData& hero);

  engine::Ref<engine::TextMeshText> countText;
  std::vector<engine::Ref<Item_Hero>> itemList;
  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::string rowTemplate;
  engine::Ref<engine::GameObject> Btn_AutoDissolution_On, Btn_AutoDissolution_Off;
  UI_PopUp_Heroes::ScrollCellDataSet CellDataSet;
  HeroSortType _sortType = HeroSortType::Grade;
  int32_t _slotCount = 0;
  HeroSet heroDataList;
  std::vector<RecordPtr<MSP_HeroData>> selectedList;
  std::vector<int32_t> selectedList_index;
  std::vector<int32_t> indexList;
  bool isAutoDissolutionOn = false;
  engine::Ref<engine::GameObject> text_inventoryEmpty;

 private:
  void Rebuild();
  void ReloadGrid();
  bool sending_ = false;
  bool sendingSwitch_ = false;
};

// The dissolution's confirmation: the items the chosen heroes yield, one cell per entry of the
// yield row (the hero coin's cell stays hidden).
class UI_PopUp_Heroes_Dissolution_Warning final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Dissolution_Warning";
  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}
  void SetView(const std::vector<int32_t>& heroList, std::function<void()> onComplete);
  void OnDissolutionButtonClicked() {
    if (_onComplete) _onComplete();
  }
  void OnDissolutionButtonClicked_Tutorial();
  void OnCloseButtonClicked() override { HideSelf(); }

  std::vector<engine::Ref<Item_Item>> rewardList;
  std::function<void()> _onComplete;
};

// What heroes dissolved at once gave: a cell per hero kind with its count, and the items.
class UI_PopUp_Heroes_Dissolution_Result final : public PopUpScript, public DissolutionResultLink {
 public:
  static constexpr std::string_view Name = DissolutionResultLink::PopUpName;
  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}
  void SetView(const Rewards& rewardItems, const std::vector<std::string>& heroIndexList,
               std::function<void()> onComplete) override;
  void OnCloseButtonClicked() override;

  std::vector<engine::Ref<Item_Item>> rewardList;
  engine::Ref<engine::Transform> parentsItem_Scroll, parentsItem_notScroll;
  std::vector<engine::Ref<Item_Hero>> heroList;
  std::function<void()> _onComplete;
};

// The coin the yields hold but no screen shows.
inline constexpr std::string_view HeroCoinKey = "Item_ETC_Hero_Coin";
// Opens the consumable detail of an item in preview form with one count.
bool OpenConsumablePreview(const RecordPtr<MSP_ItemData>& item, double count);

}  // namespace halvane
