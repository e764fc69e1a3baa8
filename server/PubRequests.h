#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace PubProtocol {
// The pub's item prize. dataKey names an Item_Choice_Boss row and adKey the ad the spin was paid
// with. The server grants the row's ItemCount of its ItemID only when the row's group is one the
// pub offers now (the open stage's chapter rows, else the "Default" rows) and the ad key is the
// pub's own with a view left, which is then counted; otherwise nothing changes and isSuccess is
// false. Either way the answer carries the ad key's counters as they stand.
inline constexpr int32_t GetRewardItemChoiceBoss = ProtocolIdOf(Protocol::InGame_GetReward_Item_Choice_Boss);
}  // namespace PubProtocol

// The lobby's ad key: the pub opened outside a stage is paid with it.
inline constexpr const char* PubLobbyAdKey = "Game_Base_AD_Movie_MainMenuADBox_0";

void RegisterPubRequests(GameRequests& requests, std::filesystem::path contentDir,
                         std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server
