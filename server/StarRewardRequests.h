#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace StarRewardProtocol {
// The account's counts and capacities of the asked kinds ("Check_Inventory_WeaponTab",
// "Check_Inventory_ArmorTab", "Check_Hero"): weapons are equipment tab 0, armour tab 1, heroes the
// hero list; a capacity comes from the kind's "Inventory_<tab>" row and the bought expansions
// (0 when the content sets no limit). Kinds not asked for answer 0 and 0.
inline constexpr int32_t ItemSlotCount = ProtocolIdOf(Protocol::OutGame_MainMenu_GetItemSlotCount);
// Chest rewardIndex of chapter `chapter`: granted once, when the stars held on the chapter's
// stages (the "MainChapter_<chapter>" row's StageCnt) reach Var_0[rewardIndex] of its
// StartRewardKey row and the chest's heroes, weapons and armour fit. An ad claim (isAdReward)
// needs and counts a view of "Game_Base_AD_Movie_2xChapterStarReward" and doubles every count.
// A granted chest stores "IsStarRewardAcquired_<chapter>_<index>" as "TRUE" for the lobby.
// Anything else answers isSuccess false and changes nothing.
inline constexpr int32_t StarReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetStarReward);
}  // namespace StarRewardProtocol

inline constexpr const char* StarRewardAdKey = "Game_Base_AD_Movie_2xChapterStarReward";
// The server's own record of a granted chest: the client's copy of the flag may be written by the
// client, this one only here.
inline constexpr const char* StarRewardClaimPrefix = "#starreward:";

void RegisterStarRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                                std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server
