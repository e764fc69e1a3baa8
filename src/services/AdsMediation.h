#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Subscription.h"

namespace halvane {

// The older ad front, kept for the scenes that still carry it; nothing in the game calls it
// now (rewarded ads go through AppLovinMaxManager). It offers no video and shows nothing; a
// completion it hears counts the ad key's view and runs the stored reward step once.
class AdsMediation : public engine::Component {
 public:
  static constexpr double CheckIntervalSeconds = 10.0;

  bool IsAvailable_Video() const { return false; }
  void Init();
  void ShowRewardedVideo(std::function<void()> rewardAction, std::string_view adKey);
  void ShowRewardedVideo_ExceptReplaceInterstitial(std::function<void()> rewardAction,
                                                   std::function<void()> failAction, std::string_view adKey);
  void OnCompleteRewardedVideo();

  void OnEnable() override;
  void OnDisable() override;

  std::function<void()> onCompleteRewardedVideo;
  std::string currentAdKey = "None";
  bool IsRequestBanner = false;
  bool IsRequestInterstitial_Admob = false;
  bool IsRequestInterstitial_Admob_VideoOnly = false;
  bool Ads_Banner = true;

 private:
  engine::Subscription checkTimer_;
  engine::Subscription completion_;
};

// An ad network front with nothing left in it.
class AdmobManager : public engine::Component {};

}  // namespace halvane
