#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Subscription.h"

// The rewarded-ad mediation service as the game uses it: a key and an initialised
// notification, then load, ready test and show of a rewarded ad per ad unit, with the service's
// seven rewarded-ad callbacks. Every callback comes on the main thread.
namespace halvane {

class AdMediationService {
 public:
  struct Reward {
    std::string Label;
    int32_t Amount = 0;
  };
  struct RewardedCallbacks {
    std::function<void(const std::string& adUnitId)> loaded;
    std::function<void(const std::string& adUnitId, int32_t errorCode)> loadFailed;
    std::function<void(const std::string& adUnitId, int32_t errorCode)> displayFailed;
    std::function<void(const std::string& adUnitId)> displayed;
    std::function<void(const std::string& adUnitId)> clicked;
    std::function<void(const std::string& adUnitId)> hidden;
    std::function<void(const std::string& adUnitId, const Reward& reward)> rewardReceived;
  };

  virtual ~AdMediationService() = default;
  virtual void SetSdkKey(std::string sdkKey) = 0;
  // Starts the service; onInitialized runs once it is ready for loads.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void SetRewardedCallbacks(RewardedCallbacks callbacks) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
};

// The build's own mediation service, for a desktop without an ad network: it starts at once, a
// load ends 0.5 s of real time later (loaded, or failed with code -1 while the setting
// "ads.stub_fail_loads" still counts failures down), a shown ad is displayed at once, grants
// its reward ("reward", 1) after 1 s of real time and closes.
class LocalAdMediationService final : public AdMediationService {
 public:
  static constexpr double LoadSeconds = 0.5;
  static constexpr double WatchSeconds = 1.0;
  static constexpr int32_t FailureCode = -1;

  LocalAdMediationService();
  ~LocalAdMediationService() override;
  LocalAdMediationService(const LocalAdMediationService&) = delete;
  LocalAdMediationService& operator=(const LocalAdMediationService&) = delete;

  void SetSdkKey(std::string sdkKey) override { sdkKey_ = std::move(sdkKey); }
  void Initialize(std::function<void()> onInitialized) override;
  void SetRewardedCallbacks(RewardedCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId) override;

  const std::string& sdkKey() const { return sdkKey_; }
  int32_t failuresLeft() const { return failuresLeft_; }
  int32_t loadRequests() const { return loadRequests_; }

 private:
  std::string sdkKey_;
  RewardedCallbacks callbacks_;
  std::string readyUnit_;
  bool ready_ = false;
  int32_t failuresLeft_ = 0;
  int32_t loadRequests_ = 0;
  engine::Subscription load_;
  engine::Subscription watch_;
};

}  // namespace halvane
