#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/Protocols.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace BattlePassProtocol {
// The battle pass of the season the server runs today: the season is picked from
// "Reward_Base_BattlePass_1" by the start date of "Reward_Base_BattlePass_1_StartDate" and the
// first entry's SeasonDay, the entry of the season's number replacing the "Base" one. The account
// keeps per season its kills and the taken flags of the three tracks (free, pass, royal pass).
// A look-up (requestType 0) answers the record. A claim (1 free, 2 pass, 3 royal pass) of level
// L = rewardTargetIndex + 1 grants that track's Item_ETC reward of the level when
// kills / LevelExp + 1 >= L, L is open on today's day of the season and its flag is clear; any
// other claim is refused (Fail) and changes nothing. Every track is open to every player.
inline constexpr int32_t GetBattlePassReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetBattlePassReward);
}  // namespace BattlePassProtocol

// The season the content gives for a UTC time.
struct BattlePassSeason {
  std::string key;          // the season number as text, "1" for the first
  int32_t dayInSeason = 0;  // negative before the first season's start day
  int32_t levels = 0;
  int32_t levelExp = 0;
  int32_t openLevel = 0;  // levels open today; 0 before the first season
};
std::optional<BattlePassSeason> CurrentBattlePassSeason(const std::filesystem::path& contentDir,
                                                        int64_t nowTicks);

namespace player_state {
class Content;
}

// Adds monster kills to the account's record of the season running at nowTicks (the stage
// reports and the debug cheats call it). Gives the season's kills after the addition, or -1 while
// no season runs (before the first one's start, or without a readable schedule); kills never
// shrink, and a negative count adds nothing.
int32_t AddBattlePassKills(AccountStore& store, int32_t userId, const std::filesystem::path& contentDir,
                           int64_t nowTicks, int64_t kills);
// The same through a request group's own content reader.
int32_t AddBattlePassKills(AccountStore& store, int32_t userId, player_state::Content& content,
                           int64_t nowTicks, int64_t kills);
// Clears the account's record of the season running at nowTicks (or waiting to begin): no kills,
// nothing taken. False when the content gives no season.
bool ResetBattlePassSeason(AccountStore& store, int32_t userId, const std::filesystem::path& contentDir,
                           int64_t nowTicks);

void RegisterBattlePassRequests(GameRequests& requests, std::filesystem::path contentDir);

}  // namespace halvane::server
