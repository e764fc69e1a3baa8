#pragma once

#include <filesystem>
#include <memory>

#include "server/GameRequests.h"

namespace halvane::server {

// The player's own data, kept per account in the store: user-data values (10000, 10002 with
// balance rows from the content's schema payloads), energy (2000, and 1005 which charges the
// stage's UseTicket), shop buy records (3000), items (3100) and heroes (3200). An account gets
// its starting data on its first such request: full energy (Game_Base) and one hero per
// default costume of the content, its first team ("CurrentHeroTeam_0") holding the first of them.
// The stage entry (1100) rolls the entered stage's drops with `drops` (one of its own, over the
// same content, when none is given).
class DropRoller;
void RegisterPlayerRequests(GameRequests& requests, std::filesystem::path contentDir,
                            std::shared_ptr<DropRoller> drops = nullptr);

namespace PlayerProtocol {
inline constexpr int32_t GetUserData = 10000;
inline constexpr int32_t GetData = 10002;
inline constexpr int32_t EnterStage = 1005;
// The stage entry: refused (Fail) for an unknown stage or a team naming a hero the account does
// not have; isSuccess false with the energy when it is short of the row's UseTicket; else the
// energy is charged, the team kept as the account's selected team, the stage's drop lists rolled
// (one per spawner index of the room, "<stage key>_Monster<index>") and answered in dropData, and
// an entry opened that holds them for the result report (1101).
inline constexpr int32_t EnterStageV2 = 1100;
inline constexpr size_t HeroTeamSize = 5;
// Against the account's open entry of the stage (opened by the stage entry, 1100): a won first
// clear grants the row's clear reward and experience, a repeat its repeat-reward draw; every
// reported monster adds the drops rolled for it at entry, once; stars and the highest cleared
// stage are kept. A loss grants nothing. The entry closes: a second report of it is refused.
inline constexpr int32_t StageClearResult = 1101;
inline constexpr int32_t UpdateUserEnergy = 2000;
inline constexpr int32_t GetItemBuyInfo = 3000;
inline constexpr int32_t GetInventoryDataset = 3100;
inline constexpr int32_t GetHeroDataset = 3200;
// Another user's hero as other clients show it: the account's nickname ("NickName" user data,
// empty without one), server, and the key, grade and level of its selected costume's hero (else
// its first hero; none for an account that has not played yet). Asking never changes the other
// account. Refused for an unknown user or one on another game server than the one named.
inline constexpr int32_t GetOtherPlayerData = 10007;
}  // namespace PlayerProtocol

}  // namespace halvane::server
