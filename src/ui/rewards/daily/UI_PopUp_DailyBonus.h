#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "save/RewardRecords.h"

namespace halvane {

class DailyBonusDataset;
class Item_Item;

// What a reward cell shows of its reward when tapped: a consumable its description, a hero its
// preview (after its package data is fetched); equipment shows nothing.
void ShowRewardDescription(const RecordPtr<MSP_ItemData>& item);

// One day of a check-in track: its title with the day number, its reward drawn as an item cell
// with its name, and the claimed and claimable marks.
class Item_DailyBonus : public engine::Component {
 public:
  enum class ViewType : int32_t { Received = 0, CanReceive = 1, CannotReceive = 2 };

  void Awake() override;
  // The reward of day index + 1.
  void SetView_DefaultInfo(int32_t index, const std::string& itemKey, const std::string& itemSchema,
                           float count);
  void SetView_Received(ViewType viewType);
  // A consumable opens its description, a hero its preview; equipment opens nothing.
  void OnItemClicked();

  ViewType viewType() const { return viewType_; }
  const RecordPtr<MSP_ItemData>& itemData() const { return itemData_; }

  engine::Ref<engine::GameObject> obj_check, obj_check_bg, obj_canReceive;
  engine::Ref<engine::TextMeshText> text_title, text_name;
  engine::Ref<Item_Item> item;

 private:
  RecordPtr<MSP_ItemData> itemData_;
  ViewType viewType_ = ViewType::CannotReceive;
};

// The check-in "UI_PopUp_DailyBonus": a 7-day tab and a 28-day tab, one cell per day, one claim
// button. The server decides each claim; the popup only draws the stored progress and sends.
class UI_PopUp_DailyBonus final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_DailyBonus";
  static constexpr std::string_view WeekRewardKey = "Reward_Base_7Day";
  static constexpr std::string_view MonthRewardKey = "Reward_Base_28Day";
  static constexpr int32_t WeekLength = 7;
  static constexpr int32_t MonthLength = 28;

  void Awake() override;

  void SetView(int32_t tabIndex);
  void Click_Tab(int32_t tabIndex);
  void Click_Btn_Checkin();
  void Click_Close();
  // The selected track can be claimed now and its reward fits.
  bool CheckCanReceive();
  void CheckHighlight();
  // Debug hook: puts another reward on one day of a held track and redraws.
  void Test_SetData(int32_t tab, int32_t index, const std::string& itemKey, const std::string& itemSchema,
                    float itemCount);

  // The track rules on a progress record.
  static bool IsClaimable(const DailyRewardData& progress, int32_t length, base::DateTime now);
  static bool IsHighlighted(const DailyRewardData& progress, int32_t length, base::DateTime now);

  int32_t currentTabIndex = 0;
  std::shared_ptr<DailyBonusDataset> dailyBonusDataset_week, dailyBonusDataset_month;
  std::array<engine::Ref<engine::GameObject>, 2> obj_tab, obj_tab_on, obj_tab_off, obj_highlight;
  std::vector<engine::Ref<Item_DailyBonus>> items_tab_week, items_tab_month;
  engine::Ref<engine::GameObject> btn_checkin, btn_cannotCheckin;
  engine::Ref<engine::TextMeshText> text_notice;

 private:
  engine::Task<void> Claim();
  void DrawTab(int32_t tab);
  void OnHidden();
  bool claiming_ = false;
};

// The lobby's check-in entry: its highlight while a claim waits.
class UI_Button_DailyBonus final : public engine::Component {
 public:
  void OnEnable() override { CheckHighlight(); }
  void CheckHighlight();
  void OnButtonClicked();
  engine::Ref<engine::GameObject> obj_highlight;
};

}  // namespace halvane
