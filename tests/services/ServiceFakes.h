#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/StartLoaderLink.h"
#include "hub/HubLinks.h"
#include "services/AdMediationService.h"

// Small stand-ins the platform services' tests share: a running stage root, a finished boot
// loader and an ad service the test drives by hand.
namespace halvane::servicestest {

// The in-game root as the services see it: only whether it exists and is active.
class RunningStageRoot final : public InGameLink {
 public:
  void Awake() override { SetInstance(this); }
  GameDefine::StageType CurrentStageType() const override { return GameDefine::StageType::Normal; }
  std::optional<std::string> RunningStageLevel() const override { return std::nullopt; }
  bool HasPlayer() const override { return false; }
  void Player_SkillControllerInit(bool) override {}
  void Player_BuffAllExpired() override {}
  void Player_RemoveAllBuff() override {}
  void Player_RefreshSpecialGimmicType() override {}
  void Player_DespawnAllEffects() override {}
  void SkillManager_Reset_AppliedPotion() override {}
  void SkillManager_Update_AppliedPotion() override {}
  void PauseSkillCoolTimer(bool, bool) override {}
  void Init_Items() override {}
  void Init_Stage(bool) override {}
  void StageManager_DespawnAllMap() override {}
  void StageManager_ClearFloorDatas() override {}
  void InitTransitionCompleteAction() override {}
  void InitSkillCollTimer() override {}
  void ActorMarkManager_RemoveAllBubble() override {}
  void ClearDelayedStartActorList() override {}
  void PlayerManager_DespawnOthers(bool) override {}
  void ClearInteraction() override {}
  void ClearInteractionUpdate() override {}
  void GameEffectManager_StopAllSkillDirecting() override {}
  void SetUIControl_CanvasOnOff(bool) override {}
  void SetPlayerCameraActive(bool) override {}
  void SetCamera2DControllerEnabled(bool) override {}
  void SetBGM() override {}
  void CheckDPadView() override {}
  void DoInGameLoadComplete() override {}
  void ResetJoyStick() override {}
  bool HasPlayerManager() const override { return false; }
  bool IsSpectateCamera() const override { return false; }
  void SetPlayerCameraDistance(float) override {}
  void FlipHeroNicknameLabels() override {}
};

// A boot loader whose loading is done (or not); registered while it lives.
class FinishedBootLoader final : public StartLoaderLink {
 public:
  explicit FinishedBootLoader(bool completed = true) : completed_(completed) { SetInstance(this); }
  ~FinishedBootLoader() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  bool loadCompleted() const override { return completed_; }
  void RunFirstSequence() override {}

 private:
  bool completed_;
};

// The ad service with its callbacks fired by the test; it keeps every call it got.
class ScriptedMediation final : public AdMediationService {
 public:
  void SetSdkKey(std::string key) override { calls.push_back("SetSdkKey(" + key + ")"); }
  void Initialize(std::function<void()> onInitialized) override {
    calls.push_back("Initialize()");
    initialized = std::move(onInitialized);
  }
  void SetRewardedCallbacks(RewardedCallbacks set) override { callbacks = std::move(set); }
  void LoadRewardedAd(const std::string& unit) override {
    calls.push_back("Load(" + unit + ")");
    ++loads;
  }
  bool IsRewardedAdReady(const std::string&) const override { return ready; }
  void ShowRewardedAd(const std::string& unit) override {
    calls.push_back("Show(" + unit + ")");
    ready = false;
  }

  std::vector<std::string> calls;
  std::function<void()> initialized;
  RewardedCallbacks callbacks;
  int loads = 0;
  bool ready = false;
};

}  // namespace halvane::servicestest
