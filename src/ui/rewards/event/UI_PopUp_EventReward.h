#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/rewards/daily/UI_PopUp_DailyBonus.h"

namespace engine {
class Image;
class Slider;
class Animator;
}  // namespace engine

namespace halvane {

class EventRewardDataset;
class UI_Tab;

// One reward row of an event: the check-in day cell, drawn with the mission's reward.
class Item_EventReward final : public Item_DailyBonus {};

// One stage mark of the event's strip: a plain stage or a reward stage, cleared or not, with the
// reward stage's caption.
class Item_EventCheckStage final : public engine::Component {
 public:
  void Awake() override;
  void SetEventStage(bool isReward, bool onOff);
  // Shows the caption with an already localised text.
  void SetTextInfo(const std::string& text);

  engine::Ref<engine::GameObject> Obj_StageOff, Obj_StageOn, Obj_RewardStageOff, Obj_RewardStageOn, Obj_Text;
  engine::Ref<engine::TextMeshText> Text_RewardStage;
};

// The event missions "UI_PopUp_EventReward": one tab per running event, its progress over the
// chapter's stages, its reward rows floating above their stage marks and one claim button, plain
// or through a rewarded video. The server decides each claim.
class UI_PopUp_EventReward final : public engine::Component, public EventRewardPopupLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_EventReward";
  // How often a waiting video reward asks the ads again, on real time.
  static constexpr double AdWaitSeconds = 1.1;
  // Where a reward row floats relative to its stage mark.
  static constexpr float RowOffsetX = 1.94f, RowOffsetY = 87.8f;

  void Awake() override;
  void OnDestroy() override;

  // The lobby's chain (fromMain) or its button: picks the tab and shows the popup; false when it
  // hid itself instead.
  engine::Task<bool> SetView(bool fromMain) override;
  void SetView(int32_t tabIndex);
  void Click_Tab(int32_t tabIndex);
  void Click_Btn_Checkin();
  void Click_Close();
  bool CheckCanReceive();
  void CheckHighlight();
  // Debug hook: runs the sample event among the running ones.
  void Test_SetData();
  void Test_ViewUpdate() {}

  // The slider's value for (cleared, total) stages; a single stage reads 1 once cleared.
  static float SliderValue(float cleared, float total);

  engine::Ref<engine::Image> BG_Event;
  std::vector<engine::Ref<engine::GameObject>> obj_highlight;
  engine::Ref<engine::GameObject> Obj_EventRewardItem;
  std::vector<engine::Ref<Item_EventReward>> item_EventRewardList;
  engine::Ref<engine::GameObject> btn_canReceive_Ads, btn_canReceive, btn_cannotReceive;
  engine::Ref<UI_Tab> ui_Tab;
  engine::Ref<engine::TextMeshText> Text_NameKey, Text_DescriptionKey;
  engine::Ref<engine::Slider> Slider_EventReward;
  engine::Ref<engine::GameObject> Obj_Chapter;
  engine::Ref<engine::TextMeshText> Text_Chapter;
  engine::Ref<engine::GameObject> Obj_StageReward;
  std::vector<engine::Ref<Item_EventCheckStage>> item_EventCheckStageList;
  int32_t currentTabIndex = 0;
  bool fromMain = false;
  engine::Subscription _disposable;

 private:
  struct Current {
    bool canReceive = false;
    bool fromAds = false;
    int32_t index = -1;
  };
  engine::Task<bool> SetDataAsync();
  void SetView_Tab(int32_t index);
  void SetView_Tab(const EventRewardDataset& event, const std::vector<bool>& received);
  void SetButtons(const EventRewardDataset& event, const Current& current);
  Current CurrentReward(const EventRewardDataset& event, const std::vector<bool>& received);
  std::shared_ptr<EventRewardDataset> EventAt(int32_t position);
  std::vector<bool> ReceivedOf(const EventRewardDataset& event);
  engine::Task<void> Claim(std::string eventKey, int32_t periodIndex, int32_t rewardIndex);
  engine::Task<void> Close();
  void OnHidden();
  bool claiming_ = false;
  engine::Subscription placing_;
};

// The side menu's event entry: its highlight and animation while some mission can be claimed;
// hidden when no event runs.
class UI_Button_EventReward final : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void SetAnimator(bool on);
  engine::Task<void> CheckHighlight();
  void OnButtonClicked();

  engine::Ref<engine::GameObject> obj_highlight;
  engine::Ref<engine::Animator> animator;
};

}  // namespace halvane
