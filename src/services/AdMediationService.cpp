/*
 * Imitates rewarded ads with two timers, one for loading and one for watching, and reports through
 * the registered callbacks. A load makes one ad unit ready, a show uses that up, and the next show
 * needs a new load.
 */
#include "services/AdMediationService.h"

#include <charconv>

#include "platform/Settings.h"

namespace halvane {

namespace {

int32_t FailuresFromSettings() {
  const std::string text = platform::Settings::Instance().GetOr("ads.stub_fail_loads", "0");
  int32_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // Text that is not entirely a number, or is negative, means no failures.
  if (error != std::errc() || end != text.data() + text.size() || count < 0) return 0;
  return count;
}

}  // namespace

LocalAdMediationService::LocalAdMediationService() : failuresLeft_(FailuresFromSettings()) {}

LocalAdMediationService::~LocalAdMediationService() {
  // Both timers capture this object, so they must end before its members go.
  load_.Dispose();
  watch_.Dispose();
}

void LocalAdMediationService::Initialize(std::function<void()> onInitialized) {
  if (onInitialized) onInitialized();
}

void LocalAdMediationService::LoadRewardedAd(const std::string& adUnitId) {
  ++loadRequests_;
  // A new load drops the ready ad and cancels a pending load, whose callbacks then never come.
  ready_ = false;
  load_.Dispose();
  load_ = engine::Timer(
      LoadSeconds,
      [this, adUnitId] {
        // With the setting at 2, the first two finished loads fail and the third succeeds.
        if (failuresLeft_ > 0) {
          --failuresLeft_;
          if (callbacks_.loadFailed) callbacks_.loadFailed(adUnitId, FailureCode);
          return;
        }
        ready_ = true;
        readyUnit_ = adUnitId;
        if (callbacks_.loaded) callbacks_.loaded(adUnitId);
      },
      engine::TimeKind::Unscaled);
}

bool LocalAdMediationService::IsRewardedAdReady(const std::string& adUnitId) const {
  return ready_ && readyUnit_ == adUnitId;
}

void LocalAdMediationService::ShowRewardedAd(const std::string& adUnitId) {
  if (!IsRewardedAdReady(adUnitId)) {
    if (callbacks_.displayFailed) callbacks_.displayFailed(adUnitId, FailureCode);
    return;
  }
  // An ad is shown once.
  ready_ = false;
  // Readiness is already cleared, so a load started from this callback keeps its own state.
  if (callbacks_.displayed) callbacks_.displayed(adUnitId);
  watch_.Dispose();
  watch_ = engine::Timer(
      WatchSeconds,
      [this, adUnitId] {
        // The reward comes before the close, so a hidden handler can already count on it.
        if (callbacks_.rewardReceived) callbacks_.rewardReceived(adUnitId, Reward{"reward", 1});
        if (callbacks_.hidden) callbacks_.hidden(adUnitId);
      },
      engine::TimeKind::Unscaled);
}

}  // namespace halvane
