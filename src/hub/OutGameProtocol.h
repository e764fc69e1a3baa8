#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "common/MemberEnum.h"
#include "core/RequestHeader.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"
#include "save/SaveJson.h"

// The game-server requests and answers of the lobby's reward schedules, battle pass, notices and
// survey. Each body has one JSON member list (requests: the common header first). The protocol
// client fills the header, sends each with the semi overlay and decodes the answer.
namespace halvane {

// An answer as the hub sees it: the response code and the decoded body.
template <class Body>
struct ProtocolAnswer {
  static constexpr int32_t Success = 1;
  int32_t responseCode = 0;
  Body body;
  bool IsSuccess() const { return responseCode == Success; }
};

// The reward fields every reward answer carries: the won items as MessagePack player items,
// heroes and equipment as the server holds them now, and the currencies' new amounts.
struct OutGameRewardFields {
  std::vector<std::vector<uint8_t>> rewardItems;
  base::OrderedMap<int32_t, std::vector<uint8_t>> HeroDataset;
  base::OrderedMap<int32_t, base::OrderedMap<int32_t, std::vector<uint8_t>>> EquipmentItemDataset;
  base::OrderedMap<std::string, double> EtcItemDataset;

  // JSON members of the reward fields (SaveJson member list), for the answers that carry them.
  template <class S, class V>
  static void RewardMembers(S& s, V&& v) {
    v("rewardItems", s.rewardItems);
    v("HeroDataset", s.HeroDataset);
    v("EquipmentItemDataset", s.EquipmentItemDataset);
    v("EtcItemDataset", s.EtcItemDataset);
  }
};

// ---- play-time rewards (protocol 2010) ----
class REQ_OutGame_MainMenu_GetConnectionReward : public RequestHeader {
 public:
  HALVANE_MEMBER_ENUM(RequestType, LookUp = 0, GetReward = 1, GetReward_BattlePass = 2)
  RequestType requestType = RequestType::LookUp;
  std::string eventKey;
  int32_t eventPeriodIndex = 0;
  base::DateTime LastReceivedDate;
  int64_t ConnectionTime = 0;  // seconds of play
  int32_t rewardTargetIndex = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("requestType", s.requestType);
    v("eventKey", s.eventKey);
    v("eventPeriodIndex", s.eventPeriodIndex);
    v("LastReceivedDate", s.LastReceivedDate);
    v("ConnectionTime", s.ConnectionTime);
    v("rewardTargetIndex", s.rewardTargetIndex);
  }
};
class RES_OutGame_MainMenu_GetConnectionReward : public OutGameRewardFields {
 public:
  bool isSuccess = false;
  std::string eventKey;
  int32_t eventPeriodIndex = 0;
  base::DateTime LastReceivedDate;
  int64_t ConnectionTime = 0;
  std::vector<bool> ReceivedRewardList;
  std::vector<bool> ReceivedRewardList_BattlePass;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("eventKey", s.eventKey);
    v("eventPeriodIndex", s.eventPeriodIndex);
    v("LastReceivedDate", s.LastReceivedDate);
    v("ConnectionTime", s.ConnectionTime);
    v("ReceivedRewardList", s.ReceivedRewardList);
    v("ReceivedRewardList_BattlePass", s.ReceivedRewardList_BattlePass);
    RewardMembers(s, v);
  }
};

// ---- event rewards (protocol 2009) ----
class REQ_OutGame_MainMenu_GetEventReward : public RequestHeader {
 public:
  HALVANE_MEMBER_ENUM(RequestType, LookUp = 0, GetReward = 1)
  RequestType requestType = RequestType::LookUp;
  std::string eventKey;
  int32_t eventPeriodIndex = 0;
  int32_t rewardTargetIndex = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("requestType", s.requestType);
    v("eventKey", s.eventKey);
    v("eventPeriodIndex", s.eventPeriodIndex);
    v("rewardTargetIndex", s.rewardTargetIndex);
  }
};
class RES_OutGame_MainMenu_GetEventReward : public OutGameRewardFields {
 public:
  bool isSuccess = false;
  std::string eventKey;
  int32_t eventPeriodIndex = 0;
  std::vector<bool> ReceivedRewardList;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("eventKey", s.eventKey);
    v("eventPeriodIndex", s.eventPeriodIndex);
    v("ReceivedRewardList", s.ReceivedRewardList);
    RewardMembers(s, v);
  }
};

// ---- battle pass (protocol 2008) ----
class REQ_OutGame_MainMenu_GetBattlePassReward : public RequestHeader {
 public:
  HALVANE_MEMBER_ENUM(RequestType, LookUp = 0, GetReward_Normal = 1, GetReward_BattlePass = 2,
                      GetReward_RoyalPass = 3)
  RequestType requestType = RequestType::LookUp;
  int32_t rewardTargetIndex = 0;  // level - 1
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("requestType", s.requestType);
    v("rewardTargetIndex", s.rewardTargetIndex);
  }
};
class RES_OutGame_MainMenu_GetBattlePassReward : public OutGameRewardFields {
 public:
  // An answer that leaves the flag out counts as carried out.
  bool isSuccess = true;
  std::string BattlePass_LastCheckedSeasonKey;
  int32_t BattlePass_CurrentExp = 0;
  // Level index (level - 1) to whether that track's reward is taken.
  base::OrderedMap<int32_t, bool> BattlePass_ReceivedRewardList_Normal;
  base::OrderedMap<int32_t, bool> BattlePass_ReceivedRewardList_BattlePass;
  base::OrderedMap<int32_t, bool> BattlePass_ReceivedRewardList_RoyalPass;
  // The buy records of the two pass products, as the shop keeps them.
  std::optional<RES_OutGame_Shop_GetItemBuyInfoData> ShopItemBuyInfo_Shop_BattlePass_BattlePass;
  std::optional<RES_OutGame_Shop_GetItemBuyInfoData> ShopItemBuyInfo_Shop_BattlePass_RoyalPass;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
    v("BattlePass_LastCheckedSeasonKey", s.BattlePass_LastCheckedSeasonKey);
    v("BattlePass_CurrentExp", s.BattlePass_CurrentExp);
    v("BattlePass_ReceivedRewardList_Normal", s.BattlePass_ReceivedRewardList_Normal);
    v("BattlePass_ReceivedRewardList_BattlePass", s.BattlePass_ReceivedRewardList_BattlePass);
    v("BattlePass_ReceivedRewardList_RoyalPass", s.BattlePass_ReceivedRewardList_RoyalPass);
    v("ShopItemBuyInfo_Shop_BattlePass_BattlePass", s.ShopItemBuyInfo_Shop_BattlePass_BattlePass);
    v("ShopItemBuyInfo_Shop_BattlePass_RoyalPass", s.ShopItemBuyInfo_Shop_BattlePass_RoyalPass);
    v("rewardItems", s.rewardItems);
    v("EtcItemDataset", s.EtcItemDataset);
  }
};

// ---- operator notices (protocol 2006) ----
// One notice as the operators publish it.
class Admin_Notice {
 public:
  HALVANE_MEMBER_ENUM(NoticeType, Normal = 1, Get_Reward = 2, Move_Shop = 3, Move_Link = 4, RewardNLink = 5)
  int32_t ID = 0;
  int32_t AppID = 0;
  base::Text Localization;
  int32_t NoticeType = 0;  // a NoticeType number
  base::Text Title;
  base::Text Message;
  // Move_Shop: the shop row whose tab the notice opens; Move_Link and RewardNLink: the link.
  base::Text Data;
  base::Text Reward_Key_List;    // JSON list of item keys
  base::Text Reward_Count_List;  // JSON list of amounts, in the same order
  base::DateTime CreateDate;
  bool OnOff = false;
  int32_t SortIndex = 0;
  base::Text BannerImg;
  base::Text PopupImg;
  int32_t popupImgHeight = 0;

  bool HasLink() const { return NoticeType == 4 || NoticeType == 5; }
  // The notice's link when it is one the player may be sent to: an http or https address
  // with a host and nothing that could end the address early. The text comes from the server,
  // so any other scheme (a file, an app scheme, script) is never opened.
  std::optional<std::string> SafeLink() const;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("ID", s.ID);
    v("AppID", s.AppID);
    v("Localization", s.Localization);
    v("NoticeType", s.NoticeType);
    v("Title", s.Title);
    v("Message", s.Message);
    v("Data", s.Data);
    v("Reward_Key_List", s.Reward_Key_List);
    v("Reward_Count_List", s.Reward_Count_List);
    v("CreateDate", s.CreateDate);
    v("OnOff", s.OnOff);
    v("SortIndex", s.SortIndex);
    v("BannerImg", s.BannerImg);
    v("PopupImg", s.PopupImg);
    v("popupImgHeight", s.popupImgHeight);
  }
};

class REQ_OutGame_MainMenu_Notice : public RequestHeader {
 public:
  HALVANE_MEMBER_ENUM(ReqType, GetList = 0, GetReward = 1)
  ReqType reqType = ReqType::GetList;
  int32_t getRewardNoticeID = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("reqType", s.reqType);
    v("getRewardNoticeID", s.getRewardNoticeID);
  }
};
class RES_OutGame_MainMenu_Notice {
 public:
  base::List<Admin_Notice> noticeList;
  OrderedSet<int32_t> noticeRewardAcquiredIDSet;
  bool isGetRewardSuccess = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("noticeList", s.noticeList);
    v("noticeRewardAcquiredIDSet", s.noticeRewardAcquiredIDSet);
    v("isGetRewardSuccess", s.isGetRewardSuccess);
  }
};

// ---- survey (protocol 2004) ----
class REQ_OutGame_MainMenu_GetSurveyReward : public RequestHeader {
 public:
  // CommentReward: the rating chain's diamond gift, which the server grants once per account.
  HALVANE_MEMBER_ENUM(Type, GetReward = 0, GoToStore = 1, IgnoreSurvey = 2, CommentReward = 3)
  Type type = Type::GetReward;
  std::string surveyKey;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    HeaderMembers(s, v);
    v("type", s.type);
    v("surveyKey", s.surveyKey);
  }
};
class RES_OutGame_MainMenu_GetSurveyReward {
 public:
  // An answer that leaves the flag out counts as carried out.
  bool isSuccess = true;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
  }
};

// What the hub's out-game rules send to the game server. The protocol client implements it;
// until it does, RecordingOutGameServer answers.
class OutGameServerLink : public engine::Component {
 public:
  virtual engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetConnectionReward>> GetConnectionReward(
      REQ_OutGame_MainMenu_GetConnectionReward request) = 0;
  virtual engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetEventReward>> GetEventReward(
      REQ_OutGame_MainMenu_GetEventReward request) = 0;
  virtual engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetBattlePassReward>> GetBattlePassReward(
      REQ_OutGame_MainMenu_GetBattlePassReward request) = 0;
  virtual engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_Notice>> Notice(
      REQ_OutGame_MainMenu_Notice request) = 0;
  virtual engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>> GetSurveyReward(
      REQ_OutGame_MainMenu_GetSurveyReward request) = 0;
  // Loads the named balance schemas into the balance store; whether the server answered.
  virtual engine::Task<bool> GetVCBalanceDataAsync(std::vector<std::string> schemaNames) = 0;
};

}  // namespace halvane
