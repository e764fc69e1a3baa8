#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"

namespace halvane {

class UI_Hero_HeroRow_5;

// The hero window's advance tab: the heroes that can still advance in rows of five up to the
// hero capacity. The player takes one as the target; the requirement row of its grade sets the
// material slots (same-grade heroes, copies of the same hero) and the consumables, the player
// fills the slots from the same grid and, after the confirmation, the game server raises the
// grade. The records in the lists are the hub's own, matched by unique id.
class UI_PopUp_Heroes_Advance final : public engine::Component,
                                      public engine::IRecyclingScrollerDelegate,
                                      public HeroRowSource {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Advance";
  static constexpr std::string_view NoTargetKey = "UI_PopUp_Heroes_Advance_Warning_Text_1";
  static constexpr std::string_view ShortItemsKey = "UI_PopUp_Heroes_Advance_Warning_Text_2";
  static constexpr std::string_view SlotsOpenKey = "UI_PopUp_Heroes_Advance_Warning_Text_3";
  static constexpr std::string_view LockedKey = "UI_PopUp_Heroes_Advance_Warning_Text_4";
  static constexpr std::string_view SlotsFullKey = "UI_PopUp_Heroes_Advance_Warning_Text_5";
  static constexpr std::string_view NotSelectableKey = "UI_PopUp_Heroes_Advance_Warning_Text_13";
  static constexpr std::string_view TeamHeroKey = "UI_PopUp_Heroes_Advance_Warning_Text_CantSelectTeamHero";
  static constexpr std::string_view ComingSoonKey = "UI_Common_Comingsoon";
  static constexpr float ToastAlpha = 0.8f;
  using HeroSet = UI_PopUp_Heroes::HeroSet;
  using HeroList = std::vector<RecordPtr<MSP_HeroData>>;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // -1 keeps the target; another index makes that hero the target. Redraws the tab.
  void SetView(int32_t selected);
  void InitializeHeroSet();
  void InitializeHeroSet_WithOutReload();
  void ReloadScrollView_Force();
  engine::Task<void> Protocol_OutGame_GetHeroesSlotCount(int32_t tutorialCount);
  // 0 orders by level, any other value by grade.
  void OnSortButtonClicked(int32_t type);
  void SetSortButtons();
  void OnAdvanceButtonClicked();
  // index = 10 x material type + position.
  void OnSlotButtonClicked(int32_t index);
  engine::Task<void> Protocol_OutGame_HeroesAdvance();
  // The request for the target and the picked materials by type.
  REQ_OutGame_Hero_GradeUp MakeRequest();
  // What a successful advance's answer changes and shows.
  void ApplyAdvance(const RES_OutGame_Hero_GradeUp& answer);
  // A hero of the grid was tapped; reports the tap as handled.
  bool OnGridHeroClicked(const RecordPtr<MSP_HeroData>& hero, UI_Hero_HeroRow_5* row);

  // The tutorial's finders, on this grid.
  void JumpScrollByItemKey(int32_t index);
  Item_Hero* GetInventoryItemUIByItemKey(int32_t index);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  const UI_PopUp_Heroes::ScrollCellData* GetRowData(int32_t dataIndex) override;

  // A hero may be advanced: above grade 1, its grade's advance open, below its costume's
  // highest grade. A grade the rows do not list keeps the hero out (logged).
  static bool IsAdvanceable(const MSP_HeroData& hero);
  // The requirement row of a grade; none (logged) when missing.
  static RecordPtr<MSP_Hero_Base> RequirementRow(int32_t grade);
  // Whether the advance into that grade is open ("Hero_Base_MaxGrade"); a grade not listed is not.
  static bool GradeOpen(int32_t grade);

  engine::Ref<engine::RecyclingScroller> ScrollView;
  engine::Ref<engine::Image> standing_Hero;
  engine::Ref<engine::GameObject> standingParent;
  std::string rowTemplate;
  engine::Ref<engine::GameObject> text_inventoryEmpty;
  engine::Ref<engine::TextMeshText> countText;
  engine::Ref<Item_Hero> selectedHero;
  std::vector<engine::Ref<Item_Hero>> selectedHero_type1, selectedHero_type2, selectedHero_type3;
  std::vector<engine::Ref<Item_Item>> selectedItem;
  engine::Ref<engine::GameObject> Btn_Sort_Grade, Btn_Sort_Level;
  engine::Ref<engine::GameObject> text_Warning;
  engine::Ref<engine::GameObject> item_AdvanceNull;
  UI_PopUp_Heroes::ScrollCellDataSet CellDataSet;
  HeroSet heroDataList;
  HeroList MaterialList;
  HeroList cantSelectList, canSelectList;
  RecordPtr<MSP_HeroData> AdvanceItem;
  std::vector<int32_t> indexList;
  int32_t _slotCount = UI_PopUp_Heroes::DefaultSlotCount;
  HeroSortType _sortType = HeroSortType::Grade;
  int32_t count = 0;
  std::map<int32_t, HeroList> typeList;
  std::vector<engine::Ref<UI_Hero_HeroRow_5>> tempCellView;
  bool isMaterialOn = false;
  bool onEnabled = false;

 private:
  void RebuildGrid();
  // Drops the chosen hero and materials and the grid's lists, then rebuilds the grid.
  void ClearChoiceAndRebuild();
  void ReloadGrid();
  void RefreshRows();
  void DrawPanel();
  void DrawSlots(int32_t type, int32_t slots);
  void Unpick(const RecordPtr<MSP_HeroData>& hero);
  std::vector<engine::Ref<Item_Hero>>* SlotList(int32_t type);
  bool sending_ = false;
};

// The advance's confirmation: the target now and after the grade-up (both at the maximum level
// of their grade), and the materials it takes. Its confirm runs the tab's request and stays open.
class UI_PopUp_Heroes_Advance_Warning final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Advance_Warning";
  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}
  void SetView(const RecordPtr<MSP_HeroData>& nowHeroData,
               const std::vector<RecordPtr<MSP_HeroData>>& heroList, std::function<void()> onComplete);
  void OnAdvanceButtonClicked() {
    if (_onComplete) _onComplete();
  }
  void OnCloseButtonClicked() override { HideSelf(); }

  engine::Ref<Item_Hero> nowHero, nextHero;
  engine::Ref<engine::TextMeshText> nowHeroGrade, nextHeroGrade;
  std::vector<engine::Ref<engine::TextMeshText>> statusList, statusList_Next;
  engine::Ref<engine::Transform> heroParentsPrefab;
  std::function<void()> _onComplete;
  std::vector<engine::Ref<Item_Hero>> itemList;
  std::vector<RecordPtr<MSP_HeroData>> _heroList;
  RecordPtr<MSP_HeroData> nextHeroData;
};

// The advance's result: the hero before and after. Closing it rebuilds the advance tab.
class UI_PopUp_Heroes_Advance_Result final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Advance_Result";
  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}
  void SetView(const RecordPtr<MSP_HeroData>& prevHeroData, const RecordPtr<MSP_HeroData>& nowHeroData,
               const std::vector<RecordPtr<MSP_HeroData>>& materialList);
  void OnCloseButtonClicked() override;

  engine::Ref<Item_Hero> prevHero, NowHero;
  engine::Ref<engine::TextMeshText> prevHeroGrade, nowHeroGrade;
  engine::Ref<engine::GameObject> standingParent;
  engine::Ref<engine::Image> standing_Hero, jewelImage;
  std::vector<engine::Ref<engine::TextMeshText>> statusList_prev, statusList;
};

// Tells the player that a consumed hero was a member of the hero team.
class UI_PopUp_Heroes_Advance_ReleasedCamp final : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Advance_ReleasedCamp";
  std::string_view PopUpName() const override { return Name; }
  void HideCallback() override {}
  void SetView(const std::vector<RecordPtr<MSP_HeroData>>& heroData);
  void OnCloseButtonClicked() override { HideSelf(); }

  engine::Ref<Item_Hero> releasedHero;
};

}  // namespace halvane
