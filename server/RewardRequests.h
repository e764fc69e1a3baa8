#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace RewardProtocol {
// The claim of a hot-time window. rewardKey names a window row "Reward_Base_TimeAccess_<n>":
// Var_list_int [start hour, end hour] (0 to 23, start below end), Var_string the consumable and
// Var_int its amount; utcOffsetMinutes is the device's offset from UTC (MinUtcOffsetMinutes to
// MaxUtcOffsetMinutes, else the request is refused). The account keeps one offset: the first
// claim's, changed by a claim naming another at most once a UTC day (HotTimeOffsetKey); a claim
// with another offset on the day it was set or changed grants nothing. The claim is granted only
// while the server's clock, shifted by the kept offset, is in the window's hours, and once per
// window and day:
// when the window's last claim lies at least 24 - (end - start) hours back (two claims inside
// the same window on two days are always that far apart, whatever offset either named); the
// claim's time is kept. Otherwise isSuccess is false and nothing changes.
inline constexpr int32_t HotTimeReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetHotTimeReward);
// The offsets of the world's time zones, in minutes: UTC-12:00 to UTC+14:00.
inline constexpr int32_t MinUtcOffsetMinutes = -12 * 60;
inline constexpr int32_t MaxUtcOffsetMinutes = 14 * 60;
// The lobby's instant reward, paid with a video of "Reward_Base_Instant_AdsKey"'s ad key, which
// the ad ledger must still allow (the view is counted). At most "Reward_Base_Instant_MaxCount"
// claims a (UTC) day, "Reward_Base_Instant_GetCoolTime" seconds apart. Grants
// min(Var_int, Var_list_int[chapter - 1]) of "Reward_Base_Instant_RewardItem"'s consumable, the
// chapter being the account's "AutoRewardChapter" (1 when unset; past the list's end its last
// entry). Every answer carries the day's count, the last claim's ticks and the ad counters.
inline constexpr int32_t InstantReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetInstantReward);
}  // namespace RewardProtocol

// Why an instant reward was refused (the answer's errorCode).
namespace InstantRewardError {
inline constexpr int32_t None = 0;
inline constexpr int32_t NoContent = 1;  // a row is missing or names no consumable
inline constexpr int32_t DayCapReached = 2;
inline constexpr int32_t CoolingDown = 3;
inline constexpr int32_t NoAdView = 4;  // the ad key has no view left
}  // namespace InstantRewardError

// The account's last hot-time claim of a window, in UTC ticks, under a key no client key begins
// with (the client keeps its own record of the window in local time under the row's key).
inline constexpr const char* HotTimeClaimPrefix = "#hottime:";
// The account's kept offset for the windows, {"offset": minutes, "day": UTC day number it was set}.
inline constexpr const char* HotTimeOffsetKey = "#hottime-zone";

void RegisterRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                            std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server
