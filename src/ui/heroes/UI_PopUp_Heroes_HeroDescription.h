#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/OrderedMap.h"
#include "battle/stats/StatusPresentation.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/HeroDetailCells.h"

namespace halvane {

class UI_Level_Lock;
class Button_PressEventTrigger;

// The hero detail: one hero, owned or only shown (a preview hides everything that changes the
// hero). The top area names the hero with its grade, level, power, element, class and attack
// type; tab 0 shows attack, defence and HP with the equipment's share and the next level's cost
// (or the maximum-level panel), tab 1 the four skill groups, tab 2 the equipment. The arrows step
// through the hero list, the dictionary or the line-up team, whichever the detail was opened over.
class UI_PopUp_Heroes_HeroDescription final : public PopUpScript,
                                              public HeroDescriptionLink,
                                              public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = HeroDescriptionLink::PopUpName;
  static constexpr int32_t SkillGroups = 4;
  static constexpr int32_t TeamSlots = 5;
  std::string_view PopUpName() const override { return Name; }

  // Runs when the detail is hidden while the line-up screen is open: the line-up redraws its
  // team preview and its list. Set by whoever installs the line-up; empty when there is none.
  static inline std::function<void()> refreshLineUp;
  // Shows the stats that rose from `before` to `after` in the stat-change popup. Set by whoever
  // installs that popup; empty when there is none.
  static inline std::function<void(const StatusValueLists&, const StatusValueLists&)> showStatusChanges;
  // Opens the bulk sale over the detail. Set by whoever installs that popup; empty when there is
  // none.
  static inline std::function<void()> openBulkSell;

  // The equipment tab: eight slot cells (six worn places, two never open), the list of fitting
  // items in rows of five, at most this many cells.
  static constexpr int32_t SlotCells = 8;
  static constexpr int32_t ListedCells = 50;
  // A row is as tall as its cells (the item row's 96-pixel slots), so the list's spacing shows
  // between rows; a shorter row lets each slot reach the next row's and the empty cells merge into
  // columns.
  static constexpr float RowHeight = 96.0f;
  static constexpr int32_t EmptySlot = -1;
  static constexpr int32_t LockedSlot = -2;
  static constexpr std::string_view NothingToEquipToast = "UI_PopUp_Heroes_HeroDescription_Warning_Text_0";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowCallback() override {}
  void HideCallback() override;

  // ---- opening ----
  void SetView(RecordPtr<MSP_HeroData> data, bool isPreview, int32_t tab) override;
  engine::Task<void> SetViewAsync(RecordPtr<MSP_HeroData> data, bool isPreview, int32_t tab);
  void OnTabButtonClicked(int32_t index);
  void SetView_Top();
  void SetView_GrowthPanel();
  void SetView_Object(bool isOn);
  void SetScalePos();

  // ---- equipment ----
  // The class rows of what each class wears, read again from the server.
  engine::Task<void> Protocol_GetHeroBaseData();
  void SetView_Top_Equipment();
  // Rebuilds the fitting list and the auto-equip choice; the list widget is not reloaded.
  void SetInventoryItemsWithoutReload();
  // The list widget shows the rows again from the top.
  void ReloadItemList();
  void OnEquipButtonClicked(int32_t index);
  void OnAutoEquipButtonClicked();
  engine::Task<void> HeroAutoEquip();
  void OnAutoReleaseButtonClicked();
  engine::Task<void> HeroAutoRelease();
  void OnSellButtonClicked();
  void OnHoldButtonClicked();
  // Sends the lock mark when it differs from the stored flag.
  engine::Task<void> Protocol_HoldHeroesData();
  // Opens the item's detail with this hero as the wearer; reports the tap as handled.
  bool OnItemClicked(const MSP_ItemData& tapped);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  const ItemRowData* GetRowData(int32_t dataIndex) const;

  // ---- the equipment rules, on their own ----
  // The sum of the item's power kinds 1 to 3; 0 without stats.
  static float ItemPower(const MSP_ItemData& item);
  // The kind a class wears by a class row (Var_1 classes, Var_2 kinds); none for a class the row
  // does not name.
  static std::optional<int32_t> KindForClass(const MSP_Hero_Base* row, int32_t heroClass);
  // The slot values of the eight cells, in cell order.
  static std::array<int32_t, SlotCells> SlotValues(const MSP_HeroData& hero);

  // ---- skills ----
  engine::Task<void> GetSkillBalanceData();
  void SetSkillData(int32_t level);
  void SetView_SkillPanel(int32_t index);
  void OnSkillButtonClicked(int32_t index);

  // ---- buttons ----
  void OnClassButtonClicked();
  void OnElementalButtonClicked();
  void OnAttackTypeButtonClicked();
  void OnInformationButtonClicked();
  void OnArrowButtonClicked(bool isRight);
  void OnArrowButtonClicked_Tutorial();
  void OnEquipmentButtonClicked_Tutorial();
  void OnGrowthButtonClicked_Tutorial();
  void OnCloseButtonClicked() override;
  void HideDescription();
  // The advance button (and the maximum level's advance button): the lock mark is sent, then the
  // hero window opens on its advance tab with this hero as the target, from the hero list, from
  // the line-up (which closes) or from anywhere else.
  engine::Task<void> OnAdvanceButtonClicked();

  // ---- level-up ----
  // Hold step: on the press and on every repeat of the press trigger, one level raised locally.
  void OnUpgradeButtonClicked_Long();
  // Release step: sends the levels the hold raised.
  void OnUpgradeButtonClicked_Long_Up();
  void SetView_LevelUpMax();
  void OnUpgradeButtonClicked_Max();
  void OnUpgradeButtonClicked();
  void OnCantUpgradeButtonClicked();
  // Sends `level` levels; `applied` says whether they are already in the hub's record (a hold's
  // pending levels) or not (the promotion's and the maximum button's confirmations).
  engine::Task<void> HeroLevelUp_Async(int32_t level, bool applied);
  // Sends the pending levels.
  void Flush();
  // Stops the press trigger's repeats.
  void StopRepeats();

  // ---- the rules, on their own ----
  // From the slot holding `index`, the first filled slot stepping right (or left) with wrap, at
  // most five steps; -1 when no slot holds the index or every other slot is empty.
  static int32_t NextTeamHero(const std::vector<int32_t>& team, int32_t index, bool isRight);
  // A growth-tab number: rounded halves to even and written with thousands separators.
  static std::string ShownStat(double value);
  // The value at the grade's place in the row's grade list; none for a grade it lacks.
  static std::optional<int32_t> ByGrade(const MSP_Hero_Base& row, int32_t grade);

  // ---- parts ----
  std::vector<engine::Ref<engine::GameObject>> obj_TabPanel, obj_TabButton, obj_ArrowList;
  engine::Ref<engine::TextMeshText> text_HeroName, text_Grade, text_LevelTop, text_Status, text_AttackType;
  engine::Ref<engine::GameObject> image_Hero_Scale, obj_AtkTypeImage, panel_AttackType, obj_EquippedHero;
  engine::Ref<engine::Image> image_Grade, image_Hero, image_PropertyImage, image_ClassImage, image_AtkTypeImage;
  engine::Ref<engine::GameObject> obj_Lock, obj_UnLock, obj_LockButton, obj_AdvanceButton;
  engine::Ref<engine::TextMeshText> text_LevelBottom, text_StatusAtk, text_StatusDef, text_StatusHP,
      text_StatusAddAtk, text_StatusAddDef, text_StatusAddHP;
  engine::Ref<engine::GameObject> fx_LevelUp;
  engine::Ref<engine::TextMeshText> text_UpgradeExp, text_UpgradeGold, text_UpgradeExp1;
  engine::Ref<engine::GameObject> obj_UpgradeExp1;
  engine::Ref<engine::Image> image_exp0Icon, image_goldIcon;
  base::Color textColor = base::Color::white();
  base::Color textColor_Red = base::Color(1, 0.25f, 0.25f, 1);
  engine::Ref<engine::GameObject> obj_LevelUpPanel, obj_LevelUpPanel_StartButton, obj_LevelUpPanel_MaxLevelUpButton,
      obj_MaxLevelPanel, btn_MaxLevelToUpgrade, obj_LongClickTooltip, obj_UpgradeButton_1, obj_UpgradeButton_1_Disable;
  engine::Ref<engine::TextMeshText> text_MaxLevelUp, text_MaxLevel;
  std::vector<engine::Ref<Item_Skill>> list_SkillItem;
  std::vector<engine::Ref<engine::TextMeshText>> list_SkillText, list_SkillLvText;
  std::vector<engine::Ref<engine::GameObject>> list_SkillLevelPanel;
  engine::Ref<engine::TextMeshText> text_SkillName, text_SkillProperty;
  engine::Ref<engine::GameObject> panel_Equip0, panel_Equip1, obj_EquipmentButton, obj_ItemSelect;
  engine::Ref<Item_Heroes_DetailDescription> item_Heroes_DetailDescription;
  engine::Ref<UI_Level_Lock> _btn_levellock_levelup, _btn_levellock_equipment;
  engine::Ref<Button_PressEventTrigger> pressTrigger;
  // The equipment tab's slot cells, their empty and locked marks, the list and its empty note.
  std::vector<engine::Ref<Item_Item>> list_ItemItem;
  std::vector<engine::Ref<engine::GameObject>> list_ItemAdd, list_ItemLock, list_ItemSlot;
  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::string RowCellView;  // the row's template path
  engine::Ref<engine::GameObject> text_Empty, panel_Scroll;
  // The three icons the explanations point at.
  engine::Ref<engine::GameObject> button_Class, button_Element, button_AttackType;

  // ---- state ----
  RecordPtr<MSP_HeroData> _data;
  RecordPtr<MSP_Costume> _costume;
  bool isLock = false;
  std::map<int32_t, std::vector<RecordPtr<MSP_Hero_Skill>>> _skillList;
  bool _isPreview = false;
  base::OrderedMap<int32_t, RecordPtr<MSP_HeroData>> _heroesDataSet;
  int32_t index = -1;
  RecordPtr<MSP_Hero_Skill> skill0, skill1;
  int32_t level_temp = 0;
  int32_t maxLevel = 0;
  int32_t maxGrade = 0;
  int32_t CurrentTabIndex = 0;
  int32_t sortType = 0;
  ItemRowDataSet CellDataSet{ItemRowLength};
  std::vector<RecordPtr<MSP_ItemData>> autoEquipList;
  engine::Subscription timer;             // hides the long-press tip
  engine::Subscription timer_MaxLevelUp;  // hides the maximum button
  static constexpr float TipSeconds = 2.0f;
  static constexpr float MaxButtonSeconds = 3.5f;

 private:
  const std::vector<base::Text>* SkillKeys(int32_t group) const;
  void ShowNeedExp();
  // The lock's notice when the level-up is locked; true when it may go on.
  bool LevelUpOpen();
  // The network's full overlay is up or the promotion popup is open.
  bool LevelUpBusy() const;
  // Steps 1 to 3 of the tap: the cost row, or none; opens the shortage popup and gives none when
  // short. `ended` tells a missing row.
  RecordPtr<MSP_Hero_EXP> CostOrShortage(bool& shortShown);
  void OpenPromotion();
  // Reads the hero set and the three amounts from the server again and redraws: after a refused
  // level-up the local raise must not stay shown as granted.
  engine::Task<void> ReloadAfterRefusal();
  void Redraw();
};

}  // namespace halvane
