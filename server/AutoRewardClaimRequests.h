#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/AutoRewardRequests.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace AutoRewardProtocol {
// The claim of the running hunt: grants what the lookup reports at this moment (gold into
// "Item_ETC_Gold", hero experience into "Item_ETC_Hero_Exp_0" and "_1") and starts the hunt
// again. The part of a minute not yet counted stays with the new hunt, unless the cap cut the
// hunt short (time past the cap gathers nothing). resultType 0 with the granted amounts.
inline constexpr int32_t Claim = ProtocolIdOf(Protocol::OutGame_AutoReward_GetReward);
// Quick loot: reqType 0 only reports today's uses; 1 (free), 2 (after a video) and 3 (for
// diamonds) each grant "AutoReward_Quick_Loot_Cnt" Var_1[0] minutes of the chapter's rates at
// once. Each kind has its own day's limit (Var_0 of "AutoReward_Quick_Loot_Free", "_AD", "_Dia")
// under the common limit (Var_0 of "AutoReward_Quick_Loot_Cnt"); the counts start again at the
// server's 00:00 (UTC). A video use needs a view left on the ad key ("AutoReward_Quick_Loot_AD"
// Var_5), which it counts; the n-th diamond use of the day costs base + step x n diamonds
// ("AutoReward_Quick_Loot_Dia" Var_1 = [base, step]). A use refused for any reason answers
// isSuccess false and changes nothing. Every answer carries the day's counts after it.
inline constexpr int32_t QuickLoot = ProtocolIdOf(Protocol::OutGame_AutoReward_GetRewardImmediately);
}  // namespace AutoRewardProtocol

// The server's own record of today's quick-loot uses: no client key begins with '#', so the
// client's user data never writes them.
namespace QuickLootKeys {
inline constexpr const char* Day = "#quickloot:day";
inline constexpr const char* Free = "#quickloot:free";
inline constexpr const char* Ad = "#quickloot:ad";
inline constexpr const char* Diamond = "#quickloot:diamond";
}  // namespace QuickLootKeys

void RegisterAutoRewardClaimRequests(GameRequests& requests, std::filesystem::path contentDir,
                                     std::shared_ptr<AutoRewardHunt> hunt, std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server
