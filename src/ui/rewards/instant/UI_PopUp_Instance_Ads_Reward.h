#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/ingame/UI_Top.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace halvane {

namespace InstantAds {
// "Reward_Base_Instant_RewardItem"'s count for the chapter: the smaller of the highest count
// (Var_int) and the chapter's entry of Var_list_int (its last entry past the list's end).
int32_t RewardCount(int32_t highest, const std::vector<int32_t>& perChapter, int32_t chapter);
// The reward count for the player's idle-hunting chapter ("AutoRewardChapter", 1 when unset); 0
// without the row.
int32_t RewardCount();
// The offer's ad key and reward item key; empty without their rows.
std::string AdKey();
std::string RewardItemKey();
// "04 : 59", and "01 : 00 : 00" from one hour on (days are not shown).
std::string TimeText(int64_t seconds);
}  // namespace InstantAds

// "UI_PopUp_Instance_Ads_Reward": one consumable for a rewarded video. The server grants it and
// keeps the day's count; the popup stores the counters the server answers.
class UI_PopUp_Instance_Ads_Reward final : public engine::Component, public InstantAdsPopupLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Instance_Ads_Reward";

  void Awake() override;
  engine::Task<void> SetView() override;
  void OnShowButtonClicked();
  engine::Task<void> RequestAdsReward();
  void Hide();

  engine::Ref<engine::TextMeshText> Descript;
  engine::Ref<engine::GameObject> Btn_ShowAds, Btn_ExhaustedAds;
  MSP_ItemData getItem;
};

// The lobby icon's face: the reward's icon and count and the time it stays up, counted down.
class UI_PopUp_Instance_Ads_Reward_Icon final : public engine::Component {
 public:
  void OnEnable() override;
  void OnDestroy() override { countdown_.Dispose(); }

  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::TextMeshText> RewardCount_Text, TimeCount_Text;

 private:
  void Tick();
  engine::Subscription countdown_;
  int64_t remaining_ = 0;
  int64_t holding_ = 0;
};

// The pub bonus button: pops up while the roulette's video can show (in a stage once a floor,
// in the lobby's side menu) and opens "UI_PopUp_Pub_Ads".
class UI_BonusRewardButton final : public UI_BonusRewardButtonLink {
 public:
  static constexpr std::string_view LoopParameter = "LoopValue";
  static constexpr std::string_view ClickEffect = "FX_BonusRewardButton_Clicked";
  static constexpr std::string_view LobbyAdKey = "Game_Base_AD_Movie_MainMenuADBox_0";

  void Awake() override;
  void StartAppear() override;
  void StartAppear_MainMenu() override;
  void AnimEvent_AddLoop();
  void OnClickBonusRewardButton();

  engine::Ref<engine::Image> image;
  engine::Ref<engine::Animator> animator;
  int32_t loopValue = 2;

 private:
  void Appear(const std::string& adKey);
  bool appearing_ = false;
};

void RegisterInstantAdsComponentTypes();

}  // namespace halvane
