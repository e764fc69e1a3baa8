#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace EventRewardProtocol {
// The missions of one event period ("eventKey" an event row "Reward_Base_Chapter<nn>_Event_<nn>",
// "eventPeriodIndex" the entry of its list, which must be the default entry or this week's own).
// The account keeps one taken flag per mission, all clear at first. A look-up (requestType 0)
// answers them. A claim (1) of mission "rewardTargetIndex" grants its reward when the mission's
// stage ("Chapter<c>_Stage<s>" of its ClearValue) is cleared by the server's own records (a first
// clear or stars; chapter 1 stage 0 always counts), its flag is clear and the reward fits the
// account's room; a mission taken through a video (RewardGetType 1) also needs, and counts, a
// view of the row's ad key (its first Var_list_string) on the ad ledger. Any other claim answers
// isSuccess false with the flags as they are.
inline constexpr int32_t GetEventReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetEventReward);
}  // namespace EventRewardProtocol

void RegisterEventRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                                 std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server
