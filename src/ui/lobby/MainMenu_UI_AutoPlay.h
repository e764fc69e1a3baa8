#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace halvane {

class MainMenu_UI_AutoPlay_ActorsViewr;
class UI_Level_Lock;
class RES_OutGame_AutoReward_Lookup_Data;

// The lobby's idle-hunting panel: the reward chest, whose picture follows the time hunted, the
// tap area that opens the claim popup, the quick-loot button and the diorama beside them. The
// server alone works out what a hunt has gathered; the panel keeps its answer and counts the
// elapsed seconds from the hunt's start only to stage the chest and to tell the claim popup.
class MainMenu_UI_AutoPlay final : public engine::Component {
 public:
  static constexpr std::string_view QuickLootAdKey = "AutoReward_Quick_Loot_AD";
  static constexpr std::string_view IconChangeKey = "AutoReward_IconChange";
  static constexpr std::string_view ChapterKeyPrefix = "AutoReward_Chapter_";
  static constexpr std::string_view WarningTitle = "UI_PopUp_Hunting_Autometic_LastTimeWarning_Title";
  static constexpr std::string_view WarningDescription =
      "UI_PopUp_Hunting_Autometic_LastTimeWarning_Description";
  static constexpr std::string_view ForceTouchPopup = "Tutorial_ForceTouch";
  static constexpr float PulseScale = 1.08f;
  static constexpr float PulseSeconds = 0.5f;

  // ---- fields (wired by the lobby template) ----
  engine::Ref<engine::Image> img_Reward;
  std::vector<std::string> _sprite_Reward;  // chest pictures by stage
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> _autoPlayActorsViewr;
  engine::Ref<UI_Level_Lock> _btn_levellock_autohuntingSkip;
  engine::Ref<UI_Level_Lock> _btn_levellock_autohunting;
  RecordPtr<MSP_AutoReward> _currentAutoReward;
  std::vector<float> _rewardTimeData;  // chest-stage thresholds in minutes
  std::string _adKey;
  int64_t _startTicks = 0;
  int64_t overSecond = 0;
  double reward_Gold = 0;
  double reward_Exp0 = 0;
  double reward_Exp1 = 0;
  std::vector<MSP_ItemData> reward_Item;
  engine::Subscription timer;
  std::vector<engine::Ref<engine::GameObject>> _effectParticles;
  engine::Ref<engine::GameObject> _effect_press_particle;
  engine::Ref<engine::Transform> _rewardImageRoot;
  engine::Tween _scaleTween;
  bool _initialize = false;

  const RecordPtr<MSP_AutoReward>& CurrentAutoReward() const { return _currentAutoReward; }
  MainMenu_UI_AutoPlay_ActorsViewr* autoPlayActorsViewr() const { return _autoPlayActorsViewr.Get(); }
  base::Vector3 RewardPosition() const;

  void Init();
  // Starts the refresh road (chapter row, user data, server lookup) without waiting for it.
  void UpdateView();
  void RefreshToAotoPlayActor();
  engine::Task<void> ClickAutoPlayArea();
  engine::Task<void> ClickAutoPlayArea_Tutorial();
  void ClickAutoPlaySkipButton();

  engine::Task<void> RefreshAutoReward();
  engine::Task<void> getStageDataItem();
  // True when the server answered Success (the amounts, items and start are then replaced).
  engine::Task<bool> Protocol_OutGame_AutoReward();
  // Takes a lookup answer: amounts, start and the equipment that decodes (null entries skipped).
  void ApplyLookup(const RES_OutGame_AutoReward_Lookup_Data& reward);
  void UpdateRewardView();
  void RefreshSprite();
  void SpecificAcitveRefreshParticles(int32_t index);
  // The claim popup's completion: the chest pulses and the hunt is looked up again.
  void OnRewardClaimed();

  // The chest stage of an elapsed time: 0 while the first threshold is above the whole minutes,
  // 1 while the second is, else 2; none without two thresholds.
  static std::optional<int32_t> StageOf(int64_t overSecond, const std::vector<float>& thresholds);
  // The stage the chest shows now; none when the chest cannot be staged.
  std::optional<int32_t> shownStage() const { return shownStage_; }

  void OnDestroy() override;

 private:
  engine::Task<void> UpdateViewAsync();
  void ShowRewardPopup();
  std::optional<int32_t> shownStage_;
  bool stagingWarned_ = false;
};

}  // namespace halvane
