// Rewarded-ad limits. An ad key's day is divided into ticks: a tick allows a fixed number of
// views; once they are used, the next tick opens only after a cool-down, and at the start of each
// game day everything starts afresh. The view record is brought up to date whenever someone asks;
// nothing runs on a timer.
#include <stdexcept>

#include "base/Format.h"
#include "base/Mathf.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTime.h"
#include "engine/DeviceClock.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;
using shoprules::FindRow;

namespace {

// The limits of an ad key: ticks per day, views per tick, cool-down in minutes.
struct AdLimits {
  int32_t ticksPerDay = 0;
  int32_t viewsPerTick = 0;
  int32_t coolDownMinutes = 0;
};

// None, with an exception entry, for a key without a row or with fewer than three limits: such a
// key offers no video and its record is never touched.
std::optional<AdLimits> LimitsOf(Core& core, std::string_view adKey) {
  const auto row = core.mspManager ? FindRow(core.mspManager->Game_Base(), adKey) : nullptr;
  if (!row) {
    GameUtils::LogException(
        std::out_of_range("The given key '" + std::string(adKey) + "' was not present in the dictionary."));
    return std::nullopt;
  }
  if (!row->Var_2 || row->Var_2->size() < 3) {
    GameUtils::LogException(
        std::invalid_argument("the ad limits of " + std::string(adKey) +
                              " need three values: ticks per day, views per tick, cool-down"));
    return std::nullopt;
  }
  return AdLimits{(*row->Var_2)[0], (*row->Var_2)[1], (*row->Var_2)[2]};
}

struct AdState {
  AdLimits limits;
  DataAdsView view;
};

std::optional<AdState> UpToDate(Core& core, std::string_view adKey) {
  const std::optional<AdLimits> limits = LimitsOf(core, adKey);
  if (!limits || !core.userSecureDataManager) return std::nullopt;
  UserSecureDataManager& store = *core.userSecureDataManager;
  DataAdsView view = store.GetDailyAdsInfo(adKey);
  const DateTime today = GameUtils::GetFlooredGameTime_Day();
  if (view.showedTime < today) {
    view.showedTime = today;
    view.showedCount = 0;
    view.dailyUseTicks = 0;
    store.SetDailyAdsInfo(view, adKey);
  } else if (view.showedCount >= limits->viewsPerTick) {
    const DateTime now = GameUtils::GetGameTime();
    // The cool-down must be strictly exceeded.
    if (view.showedTime.AddMinutes(limits->coolDownMinutes) < now) {
      view.showedTime = now;
      view.showedCount = 0;
      ++view.dailyUseTicks;
      store.SetDailyAdsInfo(view, adKey);
    }
  }
  return AdState{*limits, view};
}

}  // namespace

std::optional<DataAdsView> Core::GetAdsViewData(std::string_view adKey) {
  std::optional<AdState> state = UpToDate(*this, adKey);
  if (!state) return std::nullopt;
  return state->view;
}

bool Core::CheckShowAds_Video_Exhausted_AllTicks(std::string_view adKey) {
  const std::optional<AdState> s = UpToDate(*this, adKey);
  if (!s) return false;
  return s->view.dailyUseTicks < s->limits.ticksPerDay &&
         (s->view.showedCount < s->limits.viewsPerTick || s->view.dailyUseTicks + 1 < s->limits.ticksPerDay);
}

bool Core::CheckShowAds_Video_Exhausted_CurrentTick(std::string_view adKey) {
  const std::optional<AdState> s = UpToDate(*this, adKey);
  return s && s->view.showedCount < s->limits.viewsPerTick;
}

bool Core::CheckShowAds_Video_Mediation() {
  if (AppSwitch::IsLog() && Test_ForceDisable_RewardedAd) return false;
  const RewardedVideoLink* ads = RewardedVideoLink::Instance();
  return ads && ads->IsAvailable_Video();
}

bool Core::CheckShowAds_Video(std::string_view adKey) {
  // All three are asked every time: the two limits bring the record up to date.
  const bool ready = CheckShowAds_Video_Mediation();
  const bool day = CheckShowAds_Video_Exhausted_AllTicks(adKey);
  const bool tick = CheckShowAds_Video_Exhausted_CurrentTick(adKey);
  return ready && day && tick;
}

int32_t Core::GetAdsViewRemainCountOfTick(std::string_view adKey) {
  const std::optional<AdState> s = UpToDate(*this, adKey);
  return s ? s->limits.viewsPerTick - s->view.showedCount : 0;
}

int32_t Core::GetAdsViewNextTickRemainTime_Min(std::string_view adKey) {
  const std::optional<AdLimits> limits = LimitsOf(*this, adKey);
  if (!limits || !userSecureDataManager) return 0;
  // The stored record as it is: asking for the time changes nothing.
  const DataAdsView view = userSecureDataManager->GetDailyAdsInfo(adKey);
  const base::TimeSpan left = view.showedTime.AddMinutes(limits->coolDownMinutes) - GameUtils::GetGameTime();
  return base::TruncateToInt(left.TotalMinutes());
}

// ---- the replace path --------------------------------------------------------------------------

bool Core::CheckShowAds_Video_CanReplaceInterstitial() {
  constexpr std::string_view kWaitRow = "Game_Base_AD_Movie_WaitingTime";
  const auto row = mspManager ? FindRow(mspManager->Game_Base(), kWaitRow) : nullptr;
  if (!row) {
    GameUtils::ReportKeyNotFound(kWaitRow);
    return false;
  }
  // The ad front stamps its starts on the device's local clock, so this one test reads it too.
  return AdsMediation_LatestRewardTime.AddSeconds(row->Var_1) <= engine::Clock().LocalNow();
}

bool Core::CheckShowAds_Video_CanReplaceInterstitial_VideoOnly(std::string_view adKey) {
  const auto row = mspManager ? FindRow(mspManager->Game_Base(), adKey) : nullptr;
  if (!row) {
    GameUtils::ReportKeyNotFound(adKey);
    return false;
  }
  return row->Var_0 == 1;
}

bool Core::CheckShowAds_Video_ExceptReplaceInterstitial(std::string_view adKey) {
  return CheckShowAds_Video_CanReplaceInterstitial() && CheckShowAds_Video_Exhausted_AllTicks(adKey) &&
         CheckShowAds_Video_Exhausted_CurrentTick(adKey) && CheckShowAds_Video_Mediation();
}

// ---- interstitial counter ------------------------------------------------------------------------

void Core::CheckInterstitialAd() {
  if (CheckInterstitialAd_IsFirst) {
    CheckInterstitialAd_IsFirst = false;
    GameUtils::Log("Core / CheckInterstitialAd() / IsFirst");
    return;
  }
  if (!userSecureDataManager) return;
  UserSecureDataManager& store = *userSecureDataManager;
  if (store.IsUserADFree(GameDefine::ADFreeType::Front)) {
    GameUtils::Log("Core / CheckInterstitialAd() / skipCondition is true");
    return;
  }
  int32_t count = store.GetInterstitialAdCheckCount();
  int32_t target = store.GetInterstitialAdTargetCheckCount();
  GameUtils::Log(base::Format("Core / CheckInterstitialAd() / {0}/{1}", count, target));
  if (target < 1) {
    constexpr std::string_view kRangeRow = "Game_Base_AD_Interstitial_NormalStage";
    const auto row = mspManager ? FindRow(mspManager->Game_Base(), kRangeRow) : nullptr;
    if (!row || !row->Var_2 || row->Var_2->size() < 2) {
      // Without a range no target can be drawn; the counters stay as they are.
      GameUtils::ReportKeyNotFound(kRangeRow);
      return;
    }
    target = GameUtils::RandomRange((*row->Var_2)[0], (*row->Var_2)[1]);
    store.SetInterstitialAdTargetCheckCount(target);
  }
  ++count;
  if (count >= target) {
    store.SetInterstitialAdTargetCheckCount(0);
    count = 0;
  }
  store.SetInterstitialAdCheckCount(count);
}

}  // namespace halvane
