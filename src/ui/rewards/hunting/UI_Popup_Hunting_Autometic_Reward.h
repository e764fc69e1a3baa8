#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/lobby/AutoPlayLinks.h"

namespace halvane {

// "UI_Popup_Hunting_Autometic_Reward": what idle hunting gathered on the server (currencies, then
// equipment, in rows of five), the hunting time counting up to its cap, the player's chapter
// rates, and the claim. The server decides the grant; the popup shows exactly what it answered.
class UI_Popup_Hunting_Autometic_Reward final : public engine::Component,
                                                public AutoHuntingRewardPopupLink,
                                                public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_Popup_Hunting_Autometic_Reward";
  static constexpr float RowHeight = 100;
  static constexpr std::string_view TimeLimitKey = "AutoReward_Time_Limit";
  static constexpr std::string_view ChapterKeyPrefix = "AutoReward_Chapter_";
  static constexpr std::string_view NoRoomToast = "UI_PopUp_StageStart_InventoryWarning_Description";
  static constexpr std::string_view RewardTitle = "UI_Popup_AutoReward_Title";

  void Awake() override;
  void OnDestroy() override;

  void SetView(int64_t overSecond, double gold, double exp0, double exp1,
               const std::vector<MSP_ItemData>& itemDatas, std::function<void()> OnComplete) override;
  // Room in both equipment tabs, then the claim; without room a toast and nothing is sent.
  void OnReceiveButtonClicked();
  // The claim itself (the tutorial runs it without the room check).
  engine::Task<void> OnReceiveButtonTaskAsync();
  void OnCloseButtonClicked();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // The elapsed seconds after one tick of the counting time: one more while the whole minutes are
  // below the cap.
  static int64_t NextElapsed(int64_t elapsed, int64_t capMinutes);
  // Whether a tab of that capacity takes the held and the accrued items.
  static bool HasRoom(int64_t capacity, size_t held, size_t accrued) {
    return capacity >= static_cast<int64_t>(held + accrued);
  }

  engine::Ref<engine::TextMeshText> text_costGold, text_exp0, text_time;
  engine::Ref<engine::Image> image_costGold, image_exp0;
  engine::Ref<engine::GameObject> obj_emptyPanel;
  engine::Ref<engine::RecyclingScroller> ScrollView;
  std::string RowCellView;  // the row template's path
  ItemRowDataSet CellDataSet{ItemRowLength};
  std::function<void()> _onComplete;
  RecordPtr<MSP_AutoReward> autoRewardItem;
  engine::Subscription timer;
  std::vector<MSP_ItemData> _itemList_Weapon, _itemList_Armor;
  int64_t elapsedSeconds = 0;  // the time shown now

 private:
  engine::Task<void> getStageDataItem();
  engine::Task<void> getAutoHuntingItem();
  void ShowTime();
  // The tab's capacity from its "Inventory_<tab>" row and the bought expansions; none without the
  // row (nothing then limits the tab here: the server checks on its own rows).
  static std::optional<int64_t> Capacity(int32_t tab);
  static size_t HeldInTab(int32_t tab);
};

}  // namespace halvane
