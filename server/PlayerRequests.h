#pragma once

#include <filesystem>
#include <memory>

#include "common/Protocols.h"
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
// Decodes ahead the content rows a new account's start reads (the hero stats its starting heroes
// are made with, the game's base values its energy starts from), so its first request finds them
// decoded. The answers are the same without it; a payload that does not read is named by the
// request that needs it. Thread-safe beside requests.
void PrepareNewAccountContent(const std::filesystem::path& contentDir);

// The end of a stage, against the account's open entry and the ad ledger: the revive of a fallen
// party (1007) and the rewarded-video bonus of the last won report (1009).
class AdLedger;
void RegisterStageEndRequests(GameRequests& requests, std::filesystem::path contentDir,
                              std::shared_ptr<AdLedger> ads);

namespace PlayerProtocol {
inline constexpr int32_t GetUserData = ProtocolIdOf(Protocol::General_GetUserData);
inline constexpr int32_t GetData = ProtocolIdOf(Protocol::General_GetData);
inline constexpr int32_t EnterStage = ProtocolIdOf(Protocol::InGame_EnterStage);
// The stage entry: refused (Fail) for an unknown stage, a team number outside the line-up
// editor's (0 to HeroTeamCount - 1) or a team the line-up editor (3202) would refuse, an empty
// one included, before anything is charged; isSuccess false with the energy when it is short of the row's UseTicket; else the
// energy is charged, the team kept as the account's selected team, the stage's drop lists rolled
// (one per spawner index of the room, "<stage key>_Monster<index>") and answered in dropData, and
// an entry opened that holds them for the result report (1101).
inline constexpr int32_t EnterStageV2 = ProtocolIdOf(Protocol::InGame_EnterStage_v2);
inline constexpr size_t HeroTeamSize = 5;
// Against the account's open entry of the stage (opened by the stage entry, 1100): a won first
// clear grants the row's clear reward and experience, a repeat its repeat-reward draw; every
// reported monster adds the drops rolled for it at entry, once; stars and the highest cleared
// stage are kept. A loss grants nothing. The entry closes: a second report of it is refused.
// Won or lost, each distinct reported monster of the stage ("<stage key>_Monster<index>") counts
// as one kill of the running battle-pass season, whose kills BattlePass_CurrentExp answers.
inline constexpr int32_t StageClearResult = ProtocolIdOf(Protocol::InGame_StageClearResult_v2);
// The energy of the account's open entry of the stage given back once, for an entry whose play
// never started (its load failed on the player's device). The server holds the entry to what it
// saw of it: refused (Fail), nothing changed, without an open entry of that stage, once the entry
// is older than StageEntryReturnSeconds, or after a revive was taken in it. Else the entry's
// charge (what the entry took, by the server's own record) is added back and the entry closes:
// no report of it is taken afterwards and a second claim finds no open entry. Answers the
// energy as the entry does, isSuccess true.
inline constexpr int32_t ReturnStageEntry = ProtocolIdOf(Protocol::InGame_ReturnStageEntry);
inline constexpr int64_t StageEntryReturnSeconds = 90;
// The revive of the open entry. The check (reqType 0) answers 1 while a video revive (the
// Game_Base row's entry at the stage type) and a video view are left, else 2 while a diamond
// revive is left, else 0. A video revive (1) counts itself and the view; a diamond one (2) costs
// Base + Up x (used + 1) diamonds. Without an open entry, or past a row's end, no revive.
inline constexpr int32_t Resurrection = ProtocolIdOf(Protocol::InGame_Resurrection);
// The last won report's rewards once more after a first clear (by the server's own record), else
// four times more, for one counted video view; answered as the 2x or 5x totals with the held
// amounts and the ad counters. Paid once; a loss report or none leaves isSuccess false.
inline constexpr int32_t StageClearBonus = ProtocolIdOf(Protocol::InGame_GetStageClearBonusReward);
inline constexpr int32_t UpdateUserEnergy = ProtocolIdOf(Protocol::OutGame_MainMenu_UpdateUserEnergy);
inline constexpr int32_t GetItemBuyInfo = ProtocolIdOf(Protocol::OutGame_Shop_GetItemBuyInfo);
inline constexpr int32_t GetInventoryDataset = ProtocolIdOf(Protocol::OutGame_Inventory_GetDataset);
// One more step of room for an inventory tab (tabIndex 0 to 2; refused for any other) or, with the
// header only (3201), for the hero list (tab 3). With n the account's "InventorySlotExpandCount_<tab>"
// and the tab's "Inventory_<tab>" row: isSuccess false, nothing changed, while n is not below
// BuyMaxCount or the diamonds are short of BuyInventoryCountCost_Base + _LVUp x (n + 1); else the
// price is charged and n + 1 kept. Either way the diamonds, the step count and the tab's room
// (BaseInventoryCount + count x BuyInventoryCount) are answered.
inline constexpr int32_t ExpandInventorySlot = ProtocolIdOf(Protocol::OutGame_Inventory_ExpandSlot);
inline constexpr int32_t ExpandHeroSlot = ProtocolIdOf(Protocol::OutGame_Hero_ExpandSlot);
// An equipment item's lock (tabIndex 0 or 1, itemIndex, isLock): refused for no item of the
// account there; else the flag is kept and answered.
inline constexpr int32_t SetItemLock = ProtocolIdOf(Protocol::OutGame_Inventory_SetLock);
// A hero puts on (equip true) or takes off an equipment item (heroIndex, itemTabIndex, itemIndex).
// Refused for a hero or item the account lacks, an item no hero wears, a kind the hero's class
// may not wear (the "Hero_Base_Weapon" / "Hero_Base_Armor" rows against the costume's Class), an
// item needing a higher "HeroLevel" than the player's, or taking off what the hero does not wear.
// Putting on takes the item from its wearer and the hero's own item of that kind off. The changed
// records are kept with the heroes' stats worked out again and answered (heroData, itemData,
// prevHeroIndex/prevHeroData, prevItemTabIndex/prevItemIndex/prevItemData; -1 for none).
inline constexpr int32_t EquipItem = ProtocolIdOf(Protocol::OutGame_Hero_EquipItem);
// A consumable of the account used useItemCount times (useItemKey an Item_ETC key; a piece counts
// combinations of RequiredStoneCnt). Refused for another key, a count not whole from 1, or a kind
// that cannot be used. isSuccess false, nothing changed, when too few are held or the heroes and
// equipment won do not fit the account's room at once; else the items are spent and each use opens
// the item's box (ETCType 8 and 11: RandomBox_Count draws by the chances of the highest version not
// above the header's appVersion) or makes MakingUseCount of MakingResult (10). With
// "HeroAutoDissolution" "True", drawn heroes that may be dissolved are dissolved as they come.
inline constexpr int32_t UseEtcItem = ProtocolIdOf(Protocol::OutGame_Inventory_UseETCItem);
// Grade-1 heroes of the account turned into the "Hero_Base_Dissolution_Coin" row's items, each
// hero once. Refused, nothing changed, for an empty list, a hero the account lacks or names twice,
// one above grade 1, locked, of a protected costume or in the selected team. Their items come off.
inline constexpr int32_t DissolveHeroes = ProtocolIdOf(Protocol::OutGame_Hero_Dissolution);
// The automatic-dissolution setting, kept as "HeroAutoDissolution" ("True"/"False").
inline constexpr int32_t SetAutoDissolution = ProtocolIdOf(Protocol::OutGame_Hero_SetAutoDissolution);
inline constexpr int32_t GetHeroDataset = ProtocolIdOf(Protocol::OutGame_Hero_GetDataset);
// A hero's level-up by one level (3203, heroIndex) or by `level` levels at once (3211, 1 to
// MaxLevelUpsAtOnce). Refused for a hero the account lacks or a level count out of range. All the
// levels or none: isSuccess false, nothing changed, when a level would pass the grade's
// "Hero_Base_MaxLevel", lacks its "Hero_EXP_LV<level>" row, or the summed material 0, material 1
// or gold is more than held. Else the hero's level and stats and the three lowered amounts are
// kept. Either way the hero record (heroData) and the three amounts are answered.
inline constexpr int32_t HeroLevelUp = ProtocolIdOf(Protocol::OutGame_Hero_LevelUp);
inline constexpr int32_t HeroLevelUpMany = ProtocolIdOf(Protocol::OutGame_Hero_LevelUp_n);
inline constexpr int32_t MaxLevelUpsAtOnce = 301;
// The line-up of one of the account's hero teams (teamIndex 0 to HeroTeamCount - 1), its heroes
// (equipIndex), its camp positions (lineupData) or both. Heroes: at most HeroTeamSize slots, each
// -1 or a hero the account has, no hero twice, no two heroes of one costume, at least one hero
// unless the account has none; kept as "CurrentHeroTeam_<index>". Camp positions: formation order
// (0 to 4) to a cell (Item1 x, Item2 y, each -2 to 2); kept as "CurrentCampData_<index>". A refusal
// keeps both as they were; the selected team stays as it was.
inline constexpr int32_t SetHeroLineup = ProtocolIdOf(Protocol::OutGame_Hero_SetLineup);
inline constexpr int32_t HeroTeamCount = 10;
// Another user's hero as other clients show it: the account's nickname ("NickName" user data,
// empty without one), server, and the key, grade and level of its selected costume's hero (else
// its first hero; none for an account that has not played yet). Asking never changes the other
// account. Refused for an unknown user or one on another game server than the one named.
inline constexpr int32_t GetOtherPlayerData = ProtocolIdOf(Protocol::General_GetOtherPlayerData);
}  // namespace PlayerProtocol

}  // namespace halvane::server
