#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Subscription.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "services/AdMediationService.h"

namespace halvane {

// The game's one source of rewarded video ads, on the hub's object (Core::appLovinMaxManager):
// keeps one rewarded ad of the platform's ad unit loaded, retrying failed loads after 2, 4, 8,
// 16, 32 and then 64 s, shows it on request (pausing a running stage) and runs the caller's
// reward step once the service grants the reward. Also the hub's ready test for the ad rules.
class AppLovinMaxManager final : public AppLovinMaxManagerLink, public RewardedVideoLink {
 public:
  // The longest retry delay is 2^6 s.
  static constexpr int32_t MaxRetryExponent = 6;
  static constexpr std::string_view PausePopUp = "UI_Pause";

  // Over the build's own mediation service.
  AppLovinMaxManager();
  explicit AppLovinMaxManager(std::unique_ptr<AdMediationService> service);
  ~AppLovinMaxManager() override;

  // The hub's manager, or none.
  static AppLovinMaxManager* FromCore();
  // Seconds before the next load after this many consecutive failures (at least one).
  static double RetryDelaySeconds(int32_t retryAttempt);

  void Init() override;
  bool IsAvailable_Video() const override;
  void ShowRewardedAd() override;
  // Starts a load; also what a pending retry runs.
  void LoadRewardedAd();
  void OnDestroy() override;

  AdMediationService& service() { return *service_; }

  // Settings ("ads.sdk_key", "ads.unit_android", "ads.unit_ios"); placeholders until Init.
  std::string MaxSdkKey = "YOUR_SDK_KEY_HERE";
  std::string RewardedAdUnitId = "YOUR_AD_UNIT_ID";
  int32_t rewardedRetryAttempt = 0;

 private:
  void OnInitialized();
  void OnRewardedAdLoaded(const std::string& adUnitId);
  void OnRewardedAdLoadFailed(const std::string& adUnitId, int32_t errorCode);
  void OnRewardedAdFailedToDisplay(const std::string& adUnitId, int32_t errorCode);
  void OnRewardedAdDisplayed(const std::string& adUnitId);
  void OnRewardedAdClicked(const std::string& adUnitId);
  void OnRewardedAdHidden(const std::string& adUnitId);
  void OnRewardedAdReceivedReward(const std::string& adUnitId, const AdMediationService::Reward& reward);

  std::unique_ptr<AdMediationService> service_;
  engine::Subscription retry_;
  bool initStarted_ = false;
};

}  // namespace halvane
