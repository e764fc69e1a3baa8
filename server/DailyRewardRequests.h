#pragma once

#include <cstdint>
#include <filesystem>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace DailyRewardProtocol {
// The daily check-in of one track ("rewardKey": "Reward_Base_7Day" or "Reward_Base_28Day"). The
// track's period (a week from its Sunday, a month from its first day) starts again once it has run
// out; a claim is granted while fewer rewards are taken than whole days have passed since the
// period began (plus one, at most the track's length) and the last claim lies more than 24 hours
// back. It grants the reward of the claim's day from the entry the schedule gives for the period
// and answers the track's new start, last claim and count; any other claim is refused.
inline constexpr int32_t CheckIn = ProtocolIdOf(Protocol::OutGame_MainMenu_GetDailyCheckInReward);
// The play-time rewards of one schedule period ("eventKey", "eventPeriodIndex"): one record per
// server day of the seconds played and the taken flags of the free and pass rows. A look-up
// answers the record; a claim of step "rewardTargetIndex" grants its reward when the day's
// seconds reach the step, its flag is clear and it fits the account's room. The seconds the
// client reports are taken only when they grow, and never above the seconds the account has been
// logged in on the hub that (UTC) day as the server counted them (ConnectedSecondsToday): the
// server cannot see the app's focus, so it holds the client to what it saw.
inline constexpr int32_t ConnectionReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetConnectionReward);
}  // namespace DailyRewardProtocol

void RegisterDailyRewardRequests(GameRequests& requests, std::filesystem::path contentDir);

}  // namespace halvane::server
