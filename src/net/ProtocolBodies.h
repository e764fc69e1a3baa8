#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "net/RequestBase.h"

// The request bodies of the catalogue that the hub does not declare itself, and the answers of
// the boot checks. A body without fields of its own carries the common header alone.
namespace halvane {

#define HALVANE_HEADER_ONLY_REQUEST_(name) \
  class REQ_##name : public RequestBase {};

// Boot checks: the header says who asks, which is all the server needs.
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_ServerCheck)
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_GameVersionCheck)
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_Login)
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_CreateAccount)
HALVANE_HEADER_ONLY_REQUEST_(StartLoader_AllInOne)

// The other protocols; their own fields come with the code that sends them.
HALVANE_HEADER_ONLY_REQUEST_(Account_NickName)
HALVANE_HEADER_ONLY_REQUEST_(Account_SocialLogin)
HALVANE_HEADER_ONLY_REQUEST_(Account_SocialRegist)
HALVANE_HEADER_ONLY_REQUEST_(Account_GetServerInfo)
HALVANE_HEADER_ONLY_REQUEST_(Account_ChangeServer)
HALVANE_HEADER_ONLY_REQUEST_(General_GetUserData)
HALVANE_HEADER_ONLY_REQUEST_(General_GetBalanceData)
HALVANE_HEADER_ONLY_REQUEST_(General_GetData)
HALVANE_HEADER_ONLY_REQUEST_(General_Ads_CheckAvailable)
HALVANE_HEADER_ONLY_REQUEST_(General_Ads_Show)
HALVANE_HEADER_ONLY_REQUEST_(General_PlayTutorial)
HALVANE_HEADER_ONLY_REQUEST_(InGame_GetFloorDropItem)
HALVANE_HEADER_ONLY_REQUEST_(InGame_GetFloorDropItemConfirm)
HALVANE_HEADER_ONLY_REQUEST_(InGame_StageClearResult)
HALVANE_HEADER_ONLY_REQUEST_(InGame_Resurrection)
HALVANE_HEADER_ONLY_REQUEST_(InGame_GetReward_Item_Choice_Boss)
HALVANE_HEADER_ONLY_REQUEST_(InGame_GetStageClearBonusReward)
HALVANE_HEADER_ONLY_REQUEST_(InGame_EnterStage_v2)
HALVANE_HEADER_ONLY_REQUEST_(InGame_StageClearResult_v2)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_UpdateUserEnergy)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetItemSlotCount)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetStarReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetHotTimeReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetInstantReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_MainMenu_GetDailyCheckInReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Shop_GetItemBuyInfo)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Shop_BuyItem)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_ExpandSlot)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_SellItem)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_UseETCItem)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Inventory_SetLock)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_ExpandSlot)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_SetLineup)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_LevelUp)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_GradeUp)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_EquipItem)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_Dissolution)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_SetLock)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_UnequipAllItems)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_AutoEquipItems)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_SetAutoDissolution)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Hero_LevelUp_n)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Mail_GetDataset)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_Mail_ReceiveItem)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_AutoReward_Lookup)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_AutoReward_GetReward)
HALVANE_HEADER_ONLY_REQUEST_(OutGame_AutoReward_GetRewardImmediately)

#undef HALVANE_HEADER_ONLY_REQUEST_

// ---- whole balance schemas through the download cache (protocol 10003) ----
class REQ_General_GetVCBalanceData : public RequestBase {
 public:
  // Schema name to the cached (timestamp, size); (0, 0) when nothing is cached.
  std::map<std::string, std::pair<int64_t, int32_t>> requestSchema;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("requestSchema", s.requestSchema);
  }
};
class RES_General_GetVCBalanceDataSchema {
 public:
  int32_t resType = 0;  // NoData 0, Update 1, NoChange 2
  int64_t timestamp = 0;
  std::optional<std::vector<uint8_t>> data;  // the schema payload
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("resType", s.resType);
    v("timestamp", s.timestamp);
    v("data", s.data);
  }
};
class RES_General_GetVCBalanceData {
 public:
  std::optional<base::OrderedMap<std::string, RES_General_GetVCBalanceDataSchema>> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("data", s.data);
  }
};

// ---- packages through the download cache (protocols 20000-20003) ----
// One package asked for by its key with the cached (timestamp, size); (0, 0) when nothing is cached.
class REQ_GetPackageData {
 public:
  base::Text key;
  int64_t timestamp = 0;
  int32_t size = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
    v("timestamp", s.timestamp);
    v("size", s.size);
  }
};
class RES_GetPackageData {
 public:
  int32_t resType = 0;  // NoData 0, Update 1, NoChange 2
  int64_t timestamp = 0;
  std::optional<std::vector<uint8_t>> data;  // the package record
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("resType", s.resType);
    v("timestamp", s.timestamp);
    v("data", s.data);
  }
};
#define HALVANE_PACKAGE_BODIES_(name, ReqData, ResData)  \
  class REQ_GetPackageData_##name : public RequestBase { \
   public:                                               \
    ReqData data;                                        \
    template <class S, class V>                          \
    static void Members(S& s, V&& v) {                   \
      HeaderMembers(s, v);                               \
      v("data", s.data);                                 \
    }                                                    \
  };                                                     \
  class RES_GetPackageData_##name {                      \
   public:                                               \
    ResData data;                                        \
    template <class S, class V>                          \
    static void Members(S& s, V&& v) {                   \
      v("data", s.data);                                 \
    }                                                    \
  };
HALVANE_PACKAGE_BODIES_(StageBalanceData, std::optional<REQ_GetPackageData>,
                        std::optional<RES_GetPackageData>)
HALVANE_PACKAGE_BODIES_(FloorMapData, std::optional<REQ_GetPackageData>, std::optional<RES_GetPackageData>)
HALVANE_PACKAGE_BODIES_(ChapterMonsterData, std::optional<REQ_GetPackageData>,
                        std::optional<RES_GetPackageData>)
// Hero packages: a list asked, answered by hero key.
using HeroPackageAnswers = std::optional<base::OrderedMap<std::string, RES_GetPackageData>>;
HALVANE_PACKAGE_BODIES_(IngameHeroData, std::optional<std::vector<REQ_GetPackageData>>, HeroPackageAnswers)
#undef HALVANE_PACKAGE_BODIES_

// ---- entering a stage (the hub's enter test) ----
class REQ_InGame_EnterStage : public RequestBase {
 public:
  int32_t chapter = 0;
  int32_t stage = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("chapter", s.chapter);
    v("stage", s.stage);
  }
};
class RES_InGame_EnterStage {
 public:
  bool isSuccess = false;
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("Item_ETC_Energy", s.Item_ETC_Energy);
    v("LatestEnergyChargingTicks", s.LatestEnergyChargingTicks);
  }
};

// ---- boot check answers ----
class RES_StartLoader_ServerCheck {
 public:
  int32_t state = 1;  // 1 open, 2 maintenance
  base::Text comments;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("state", s.state);
    v("comments", s.comments);
  }
};

class RES_StartLoader_GameVersionCheck {
 public:
  bool isUpdate = false;
  int32_t appVersion = 0;
  int32_t updateType = 0;  // 0 none, 1 recommended, 2 forced
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isUpdate", s.isUpdate);
    v("appVersion", s.appVersion);
    v("updateType", s.updateType);
  }
};

class RES_StartLoader_Login {
 public:
  bool isSuccess = false;
  int32_t UniqueID = 0;
  int32_t ServerID = 0;
  int64_t CreateDateTime = 0;  // ticks
  // Social login type to the linked account's id.
  std::optional<std::map<std::string, std::string>> SocialID;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("UniqueID", s.UniqueID);
    v("ServerID", s.ServerID);
    v("CreateDateTime", s.CreateDateTime);
    v("SocialID", s.SocialID);
  }
};

class RES_StartLoader_CreateAccount {
 public:
  bool isSuccess = false;
  int32_t UniqueID = 0;
  int32_t ServerID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("UniqueID", s.UniqueID);
    v("ServerID", s.ServerID);
  }
};

// Server state, version check and login in one answer; the login part may be absent.
class RES_StartLoader_AllInOne {
 public:
  std::optional<RES_StartLoader_ServerCheck> serverCheck;
  std::optional<RES_StartLoader_GameVersionCheck> gameVersionCheck;
  std::optional<RES_StartLoader_Login> login;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("serverCheck", s.serverCheck);
    v("gameVersionCheck", s.gameVersionCheck);
    v("login", s.login);
  }
};

}  // namespace halvane
