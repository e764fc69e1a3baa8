#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "save/RewardRecords.h"

namespace halvane {

class ConnectionRewardDataset;
class Item_Item;
class UI_PopUp_ConnectionReward;

// One step of one row of the play-time rewards: its reward, its play-time threshold and its
// claim state; a tap claims it or shows what it gives.
class Item_ConnectionReward final : public engine::Component {
 public:
  enum class ViewType : int32_t { Received = 0, CanReceive = 1, CannotReceive = 2 };

  void Awake() override;
  void SetView(int32_t index, const std::string& itemKey, const std::string& itemSchema, float count);
  void SetView_Received(ViewType viewType);
  void Click_Btn_Checkin();
  void ShowDescription();

  ViewType viewType() const { return viewType_; }

  // Set on the template: the owning popup and whether the cell is on the battle-pass row.
  engine::Ref<UI_PopUp_ConnectionReward> popup;
  bool isBattlePassItem = false;
  int32_t itemIndex = 0;
  engine::Ref<Item_Item> item;
  engine::Ref<engine::Image> BG_CheckReward;
  std::string Sprite_CanGetItem, Sprite_CantGetItem;
  engine::Ref<engine::TextMeshText> Text_CheckReward, Text_ConnectionTime;
  engine::Ref<engine::GameObject> FX_CanGetItem, FX_GetItem;

 private:
  engine::Task<void> Claim(ConnectionRewardData saved);
  RecordPtr<MSP_ItemData> itemData_;
  ViewType viewType_ = ViewType::CannotReceive;
};

// The play-time rewards "UI_PopUp_ConnectionReward": the minutes played today, the hour the day
// starts again, a marker on the last reached step and two rows of step cells (free and pass).
class UI_PopUp_ConnectionReward final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_ConnectionReward";

  void Awake() override;

  engine::Task<bool> SetViewAsync();
  engine::Task<bool> SetDataAsync();
  void SetView();
  void SetConnectionTime(int64_t connectionTime);
  void SetItems();
  bool CheckCanReceive(int32_t index, bool battlePass);
  void Click_Close();
  // Debug hook: five more minutes on every schedule's saved play time.
  void Test();

  // The saved record of the shown schedule; none without one.
  std::optional<ConnectionRewardData> SavedRecord() const;
  void ReplaceShownRecord(const ConnectionRewardData& record) { currentConnectionData = record; }

  std::shared_ptr<ConnectionRewardDataset> connectionRewardDataset;
  std::optional<ConnectionRewardData> currentConnectionData;
  int32_t currentIndex = 0;
  engine::Ref<engine::TextMeshText> Text_ConnectionTime, Text_ResetTime;
  std::vector<engine::Ref<engine::GameObject>> Obj_SelectedList;
  std::vector<engine::Ref<Item_ConnectionReward>> List_ConnectionReward, List_ConnectionRewardBattlePass;
};

// The lobby's play-time button: today's minutes, a highlight while a reward waits, and a minute
// timer on real time that moves the focused seconds into the saved record.
class UI_Button_ConnectionReward final : public engine::Component {
 public:
  static constexpr double TickSeconds = 60.0;

  void Awake() override;
  void OnEnable() override { CheckHighlight().Forget(); }
  void OnDisable() override { ConnectionTimer.Dispose(); }
  engine::Task<void> CheckHighlight();
  void StartTimer();
  void OnButtonClicked();

  engine::Ref<engine::TextMeshText> Text_ConnectionTime;
  engine::Ref<engine::GameObject> obj_highlight;
  engine::Subscription ConnectionTimer;

 private:
  void ShowMinutes();
};

void RegisterDailyRewardComponentTypes();

}  // namespace halvane
