#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The game server's protocol catalogue, the one place a request's id and name are written: the
// client (net/NetworkDefine.h: body types, the in-flight guard) and the local server (its
// handlers, server/*Requests.h) both read it, so neither can drift from the other. Every
// request the client can send, by id, with the flag of the requests that must never be in
// flight twice (a second tap on a purchase or a level-up would otherwise spend twice).
//
// A new request: a line here; its body pair ("REQ_" + name, "RES_" + name) in
// net/ProtocolBodies.h, or below the client where the hub reads them itself (the lobby's
// reward bodies in hub/OutGameProtocol.h, the shop's and the hero sets' answers in
// hub/RES_OutGame_*.h); its handler on the server (server/*Requests.h, with the handlers it
// belongs with), or its line in the server's documented refusals (server/RefusedProtocols.h).
//
//   X(id, name, forceBlock)
#define HALVANE_PROTOCOLS(X)                            \
  X(100, StartLoader_ServerCheck, false)                \
  X(101, StartLoader_GameVersionCheck, false)           \
  X(102, StartLoader_Login, false)                      \
  X(103, StartLoader_CreateAccount, false)              \
  X(104, StartLoader_AllInOne, false)                   \
  X(300, Account_NickName, true)                        \
  X(301, Account_SocialLogin, true)                     \
  X(302, Account_SocialRegist, true)                    \
  X(303, Account_GetServerInfo, false)                  \
  X(304, Account_ChangeServer, true)                    \
  X(10000, General_GetUserData, false)                  \
  X(10001, General_GetBalanceData, false)               \
  X(10002, General_GetData, false)                      \
  X(10003, General_GetVCBalanceData, false)             \
  X(10004, General_Ads_CheckAvailable, false)           \
  X(10005, General_Ads_Show, true)                      \
  X(10006, General_PlayTutorial, true)                  \
  X(10007, General_GetOtherPlayerData, false)           \
  X(20000, GetPackageData_StageBalanceData, false)      \
  X(20001, GetPackageData_FloorMapData, false)          \
  X(20002, GetPackageData_IngameHeroData, false)        \
  X(20003, GetPackageData_ChapterMonsterData, false)    \
  X(1003, InGame_GetFloorDropItem, false)               \
  X(1004, InGame_GetFloorDropItemConfirm, true)         \
  X(1005, InGame_EnterStage, true)                      \
  X(1006, InGame_StageClearResult, true)                \
  X(1007, InGame_Resurrection, true)                    \
  X(1008, InGame_GetReward_Item_Choice_Boss, true)      \
  X(1009, InGame_GetStageClearBonusReward, true)        \
  X(1100, InGame_EnterStage_v2, true)                   \
  X(1101, InGame_StageClearResult_v2, true)             \
  X(1102, InGame_ReturnStageEntry, true)                \
  X(2000, OutGame_MainMenu_UpdateUserEnergy, false)     \
  X(2001, OutGame_MainMenu_GetItemSlotCount, false)     \
  X(2002, OutGame_MainMenu_GetStarReward, true)         \
  X(2003, OutGame_MainMenu_GetHotTimeReward, true)      \
  X(2004, OutGame_MainMenu_GetSurveyReward, true)       \
  X(2005, OutGame_MainMenu_GetInstantReward, true)      \
  X(2006, OutGame_MainMenu_Notice, true)                \
  X(2007, OutGame_MainMenu_GetDailyCheckInReward, true) \
  X(2008, OutGame_MainMenu_GetBattlePassReward, true)   \
  X(2009, OutGame_MainMenu_GetEventReward, true)        \
  X(2010, OutGame_MainMenu_GetConnectionReward, true)   \
  X(3000, OutGame_Shop_GetItemBuyInfo, false)           \
  X(3001, OutGame_Shop_BuyItem, true)                   \
  X(3100, OutGame_Inventory_GetDataset, false)          \
  X(3101, OutGame_Inventory_ExpandSlot, true)           \
  X(3102, OutGame_Inventory_SellItem, true)             \
  X(3103, OutGame_Inventory_UseETCItem, true)           \
  X(3104, OutGame_Inventory_SetLock, true)              \
  X(3200, OutGame_Hero_GetDataset, false)               \
  X(3201, OutGame_Hero_ExpandSlot, true)                \
  X(3202, OutGame_Hero_SetLineup, true)                 \
  X(3203, OutGame_Hero_LevelUp, true)                   \
  X(3204, OutGame_Hero_GradeUp, true)                   \
  X(3205, OutGame_Hero_EquipItem, true)                 \
  X(3206, OutGame_Hero_Dissolution, true)               \
  X(3207, OutGame_Hero_SetLock, true)                   \
  X(3208, OutGame_Hero_UnequipAllItems, true)           \
  X(3209, OutGame_Hero_AutoEquipItems, true)            \
  X(3210, OutGame_Hero_SetAutoDissolution, true)        \
  X(3211, OutGame_Hero_LevelUp_n, true)                 \
  X(3300, OutGame_Mail_GetDataset, false)               \
  X(3301, OutGame_Mail_ReceiveItem, true)               \
  X(3400, OutGame_AutoReward_Lookup, false)             \
  X(3401, OutGame_AutoReward_GetReward, true)           \
  X(3402, OutGame_AutoReward_GetRewardImmediately, true)

namespace halvane {

#define HALVANE_PROTOCOL_ENUM_(id, name, forceBlock) name = id,
enum class Protocol : int32_t { HALVANE_PROTOCOLS(HALVANE_PROTOCOL_ENUM_) };
#undef HALVANE_PROTOCOL_ENUM_

// The id a protocol travels as.
constexpr int32_t ProtocolIdOf(Protocol protocol) { return static_cast<int32_t>(protocol); }

struct ProtocolEntry {
  Protocol protocol;
  std::string_view name;  // "OutGame_Hero_LevelUp"
  bool forceBlock;        // never in flight twice
  constexpr int32_t id() const { return ProtocolIdOf(protocol); }
};

#define HALVANE_PROTOCOL_ENTRY_(id, name, forceBlock) ProtocolEntry{Protocol::name, #name, forceBlock},
inline constexpr std::array ProtocolCatalogue{HALVANE_PROTOCOLS(HALVANE_PROTOCOL_ENTRY_)};
#undef HALVANE_PROTOCOL_ENTRY_
inline constexpr size_t ProtocolCount = ProtocolCatalogue.size();

// The catalogue's entry of an id; none for an id not in the catalogue.
const ProtocolEntry* FindProtocolEntry(int32_t id);
// The catalogue name of an id; empty for an id not in the catalogue.
std::string_view ProtocolName(int32_t id);
std::optional<Protocol> FindProtocol(int32_t id);

}  // namespace halvane
