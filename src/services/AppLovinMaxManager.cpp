/*
 * Runs one rewarded ad through a cycle of load, show and reload, driven by the mediation service's
 * callbacks. Init reads the settings and starts the service; once that is ready, the callbacks are
 * set and the first load begins. A dismissed ad or a failed display loads the next one at once,
 * while a failed load waits on a growing timer. rewardedAdState records the last step for other
 * code, and AfterAdsAction holds the caller's step until the reward is granted.
 */
#include "services/AppLovinMaxManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"

namespace halvane {

AppLovinMaxManager::AppLovinMaxManager() : AppLovinMaxManager(std::make_unique<LocalAdMediationService>()) {}

AppLovinMaxManager::AppLovinMaxManager(std::unique_ptr<AdMediationService> service)
    : service_(std::move(service)) {}

AppLovinMaxManager::~AppLovinMaxManager() {
  retry_.Dispose();
  // Clears the link only if it still points here, so a manager registered later keeps its place.
  // OnDestroy does the same; running both is harmless.
  if (RewardedVideoLink::Instance() == this) RewardedVideoLink::SetInstance(nullptr);
}

AppLovinMaxManager* AppLovinMaxManager::FromCore() {
  Core* core = Core::Instance();
  // None as well when the hub holds another implementation of the link: the cast then gives null.
  return core ? dynamic_cast<AppLovinMaxManager*>(core->appLovinMaxManager.Get()) : nullptr;
}

double AppLovinMaxManager::RetryDelaySeconds(int32_t retryAttempt) {
  // The clamp bounds both ends: attempt 3 gives 8 s, attempt 9 counts as 6 and gives 64 s, and 0
  // or less gives 1 s.
  return static_cast<double>(int64_t{1} << std::clamp(retryAttempt, 0, MaxRetryExponent));
}

void AppLovinMaxManager::Init() {
  if (initStarted_) return;
  initStarted_ = true;
  const platform::Settings& settings = platform::Settings::Instance();
  // Without a setting the current value stays, here and for the ad unit. On other platforms the ad
  // unit is not looked up at all.
  MaxSdkKey = settings.GetOr("ads.sdk_key", MaxSdkKey);
  switch (platform::DeviceInfo::Instance().Platform()) {
    case platform::RuntimePlatform::Android:
      RewardedAdUnitId = settings.GetOr("ads.unit_android", RewardedAdUnitId);
      break;
    case platform::RuntimePlatform::IPhonePlayer:
      RewardedAdUnitId = settings.GetOr("ads.unit_ios", RewardedAdUnitId);
      break;
    default:
      break;
  }
  // The hub's ad rules ask this manager whether a video is ready.
  RewardedVideoLink::SetInstance(this);
  service_->SetSdkKey(MaxSdkKey);
  // The service may finish after this component is destroyed; the reference then tests false and
  // the callback does nothing.
  engine::Ref<AppLovinMaxManager> self = this;
  service_->Initialize([self] {
    if (self) self->OnInitialized();
  });
}

void AppLovinMaxManager::OnInitialized() {
  GameUtils::Log("MAX SDK Initialized");
  AdMediationService::RewardedCallbacks callbacks;
  callbacks.loaded = [this](const std::string& unit) { OnRewardedAdLoaded(unit); };
  callbacks.loadFailed = [this](const std::string& unit, int32_t code) {
    OnRewardedAdLoadFailed(unit, code);
  };
  callbacks.displayFailed = [this](const std::string& unit, int32_t code) {
    OnRewardedAdFailedToDisplay(unit, code);
  };
  callbacks.displayed = [this](const std::string& unit) { OnRewardedAdDisplayed(unit); };
  callbacks.clicked = [this](const std::string& unit) { OnRewardedAdClicked(unit); };
  callbacks.hidden = [this](const std::string& unit) { OnRewardedAdHidden(unit); };
  callbacks.rewardReceived = [this](const std::string& unit, const AdMediationService::Reward& reward) {
    OnRewardedAdReceivedReward(unit, reward);
  };
  // Set before the first load, so that its result finds the handlers in place.
  service_->SetRewardedCallbacks(std::move(callbacks));
  LoadRewardedAd();
}

// Asks the service rather than rewardedAdState, which only tells the last step seen.
bool AppLovinMaxManager::IsAvailable_Video() const { return service_->IsRewardedAdReady(RewardedAdUnitId); }

void AppLovinMaxManager::LoadRewardedAd() {
  // Drops a waiting retry, so a load started by hand is not followed by a second one from the
  // timer.
  retry_.Dispose();
  rewardedAdState = RewardedAdStateType::Loading;
  service_->LoadRewardedAd(RewardedAdUnitId);
}

void AppLovinMaxManager::ShowRewardedAd() {
  if (!service_->IsRewardedAdReady(RewardedAdUnitId)) {
    // Only the state tells the caller that nothing was shown; no load is started here.
    rewardedAdState = RewardedAdStateType::AdNotReady;
    return;
  }
  // Set before the ad covers the app: the pause handling reads this state and leaves its own popup
  // closed while an ad is showing.
  rewardedAdState = RewardedAdStateType::Showing;
  service_->ShowRewardedAd(RewardedAdUnitId);
  // The ad covers a running stage: it waits under the pause popup.
  InGameLink* stage = InGameLink::Instance();
  if (!stage || !stage->gameObject() || !stage->gameObject()->activeInHierarchy()) return;
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show(PausePopUp);
}

void AppLovinMaxManager::OnDestroy() {
  retry_.Dispose();
  if (RewardedVideoLink::Instance() == this) RewardedVideoLink::SetInstance(nullptr);
}

void AppLovinMaxManager::OnRewardedAdLoaded(const std::string&) {
  rewardedAdState = RewardedAdStateType::Loaded;
  rewardedRetryAttempt = 0;
  GameUtils::Log("Rewarded ad loaded");
}

void AppLovinMaxManager::OnRewardedAdLoadFailed(const std::string&, int32_t errorCode) {
  // Counted before the delay is computed, so the first failure waits 2 s, not 1. Only a successful
  // load sets the count back to 0.
  ++rewardedRetryAttempt;
  const double delay = RetryDelaySeconds(rewardedRetryAttempt);
  rewardedAdState = RewardedAdStateType::LoadFail;
  GameUtils::Log("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
  // Real time: a paused stage must not hold the next ad back.
  retry_.Dispose();
  retry_ = engine::Timer(
      delay, [this] { LoadRewardedAd(); }, engine::TimeKind::Unscaled);
  retry_.AddTo(this);
}

void AppLovinMaxManager::OnRewardedAdFailedToDisplay(const std::string&, int32_t errorCode) {
  GameUtils::Log("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
  LoadRewardedAd();
}

void AppLovinMaxManager::OnRewardedAdDisplayed(const std::string&) {
  GameUtils::Log("Rewarded ad displayed");
}

void AppLovinMaxManager::OnRewardedAdClicked(const std::string&) { GameUtils::Log("Rewarded ad clicked"); }

void AppLovinMaxManager::OnRewardedAdHidden(const std::string&) {
  GameUtils::Log("Rewarded ad dismissed");
  LoadRewardedAd();
}

void AppLovinMaxManager::OnRewardedAdReceivedReward(const std::string& adUnitId,
                                                    const AdMediationService::Reward& reward) {
  const nlohmann::ordered_json json = {{"Label", reward.Label}, {"Amount", reward.Amount}};
  GameUtils::Log("Rewarded ad received reward " + adUnitId + " / " + json.dump());
  // The step runs once per shown ad: a second grant must not ask the server for the reward
  // again.
  std::function<void()> action = std::move(AfterAdsAction);
  AfterAdsAction = nullptr;
  if (!action) {
    GameUtils::Log("Rewarded ad received reward with no reward step waiting");
    return;
  }
  action();
}

}  // namespace halvane
