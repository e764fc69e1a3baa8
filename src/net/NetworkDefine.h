#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "common/MemberEnum.h"

// The game server's protocol catalogue: every request the client can send, by id, with the
// flag of the requests that must never be in flight twice (a second tap on a purchase or a
// level-up would otherwise spend twice).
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

// The catalogue's shared definitions; never instantiated.
class NetworkDefine {
 public:
  NetworkDefine() = delete;

#define HALVANE_PROTOCOL_ENUM_(id, name, forceBlock) name = id,
  enum class Protocol : int32_t { HALVANE_PROTOCOLS(HALVANE_PROTOCOL_ENUM_) };
#undef HALVANE_PROTOCOL_ENUM_

  // What an answer says. Only Success lets a caller change state.
  HALVANE_MEMBER_ENUM(ResponseCode, None = 0, Success = 1, Fail = 2, ConnectionFail = 3,
                      DuplicatedRequest = 4)
  // The overlay a request asks for while it waits.
  HALVANE_MEMBER_ENUM(LoadingType, None = 0, Semi = 1, Semi_TouchBlocked = 2, Full = 3)

  static constexpr size_t ProtocolCount = 67;

  // Request body type to protocol id, one entry per protocol, keyed by "REQ_" + its name.
  static const std::unordered_map<std::type_index, Protocol>& ProtocolRequestTypeMap();
  // The protocols that may not be in flight twice at once.
  static const std::unordered_set<int32_t>& ProtocolForceBlockSet();

  static bool IsForceBlock(Protocol protocol);
  // The catalogue name ("OutGame_Hero_LevelUp"); empty for an id not in the catalogue.
  static std::string_view ProtocolName(int32_t id);
  static std::optional<Protocol> FindProtocol(int32_t id);
  // The protocol of a request body type, when it is one.
  static std::optional<Protocol> ProtocolOf(std::type_index requestType);
};

}  // namespace halvane
