/*
 * Keeps the reward action and ad key of the latest request and pays out once completion is
 * reported. Both show methods share this single slot, so a newer request replaces the older one.
 * The payout counts the view in the save before it runs the action.
 */
#include "services/AdsMediation.h"

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "engine/DeviceClock.h"
#include "engine/Task.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"

namespace halvane {

void AdsMediation::Init() { (void)GameUtils::GetGameTime(); }

void AdsMediation::ShowRewardedVideo(std::function<void()> rewardAction, std::string_view adKey) {
  onCompleteRewardedVideo = std::move(rewardAction);
  currentAdKey = std::string(adKey);
}

void AdsMediation::ShowRewardedVideo_ExceptReplaceInterstitial(std::function<void()> rewardAction,
                                                               std::function<void()> failAction,
                                                               std::string_view adKey) {
  onCompleteRewardedVideo = std::move(rewardAction);
  currentAdKey = std::string(adKey);
  Core* core = Core::Instance();
  // Without a Core the type is NoAvailable, so the RewardedVideo branch may use the pointer
  // unchecked.
  const Core::AdsMediationType type = core && core->CheckShowAds_Video_ExceptReplaceInterstitial(adKey)
                                          ? Core::AdsMediationType::RewardedVideo
                                          : Core::AdsMediationType::NoAvailable;
  if (type == Core::AdsMediationType::RewardedVideo) {
    GameUtils::Log("ShowRewardedVideo_ExceptReplaceInterstitial / RewardedVideo");
    // This is the device's local time, whereas showedTime below takes the game time.
    core->AdsMediation_LatestRewardTime = engine::Clock().LocalNow();
    return;
  }
  GameUtils::Log("ShowRewardedVideo_ExceptReplaceInterstitial / NoAvailable");
  if (failAction) failAction();
}

void AdsMediation::OnCompleteRewardedVideo() {
  GameUtils::Log("AdsMediation / OnCompleteRewardedVideo()");
  // On the next frame, out of the ad service's callback.
  completion_.Dispose();
  completion_ = engine::EveryUpdate([this](int64_t) {
    // Ending the per-frame subscription first makes it run only once.
    completion_.Dispose();
    if (AppEventManager* events = AppEventManager::Instance())
      events->LogEvent_REWARD_AD_WATCHING_COMPLETED();
    Core* core = Core::Instance();
    if (!core || !core->userSecureDataManager) return;
    std::optional<DataAdsView> view = core->GetAdsViewData(currentAdKey);
    // Without view data for the key nothing is counted, and the action stays stored without
    // running.
    if (!view) return;
    ++view->showedCount;
    view->showedTime = GameUtils::GetGameTime();
    core->userSecureDataManager->SetDailyAdsInfo(*view, currentAdKey);
    // Moved out and cleared before the call, so an action that requests another ad does not have
    // its new callback wiped.
    std::function<void()> action = std::move(onCompleteRewardedVideo);
    onCompleteRewardedVideo = nullptr;
    if (action) action();
  });
  completion_.AddTo(this);
}

void AdsMediation::OnEnable() {
  // The check has nothing left to do; it only keeps its rhythm (at once, then every 10 s).
  checkTimer_.Dispose();
  checkTimer_ = engine::Timer(
      0, CheckIntervalSeconds, [](int64_t) {}, engine::TimeKind::Unscaled);
  // Bound to disabling, and OnEnable starts a fresh timer each time, so two never run side by
  // side.
  checkTimer_.AddTo(this, engine::EndOn::Disable);
}

void AdsMediation::OnDisable() {
  checkTimer_.Dispose();
  IsRequestBanner = false;
  IsRequestInterstitial_Admob = false;
  IsRequestInterstitial_Admob_VideoOnly = false;
}

}  // namespace halvane
