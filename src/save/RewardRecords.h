#pragma once

#include <cstdint>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"

// The player's state of the reward schedules, each kept as JSON under a key of its family.
namespace halvane {

// The current battle-pass season; "BattlePass_" + pass type name.
struct BattlePassData {
  base::Text currentSeason;
  int32_t MonsterKillCount = 0;
  std::vector<bool> receivedFreeReward;
  std::vector<bool> receivedPassReward;
  std::vector<bool> receivedRoyalPassReward;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("currentSeason", s.currentSeason);
    v("MonsterKillCount", s.MonsterKillCount);
    v("receivedFreeReward", s.receivedFreeReward);
    v("receivedPassReward", s.receivedPassReward);
    v("receivedRoyalPassReward", s.receivedRoyalPassReward);
  }
  bool operator==(const BattlePassData&) const = default;
};

// One period of a play-time reward event; "ConnectionRewardData_" + event + "_" + period.
struct ConnectionRewardData {
  base::Text eventKey;
  base::DateTime lastReceivedDate;
  int64_t connectionTime = 0;
  std::vector<bool> receivedReward;
  std::vector<bool> receivedReward_BattlePass;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("eventKey", s.eventKey);
    v("lastReceivedDate", s.lastReceivedDate);
    v("connectionTime", s.connectionTime);
    v("receivedReward", s.receivedReward);
    v("receivedReward_BattlePass", s.receivedReward_BattlePass);
  }
  bool operator==(const ConnectionRewardData&) const = default;
};

// One period of an event reward; "EventRewardData_" + event + "_" + period.
struct EventRewardData {
  base::Text eventKey;
  std::vector<bool> receivedReward;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("eventKey", s.eventKey);
    v("receivedReward", s.receivedReward);
  }
  bool operator==(const EventRewardData&) const = default;
};

// Weekly or monthly check-in state. Its fields live under one key each; the record only
// carries them between the store and its callers.
struct DailyRewardData {
  base::DateTime startDate;
  base::DateTime lastReceivedDate;
  int32_t receivedCount = 0;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("startDate", s.startDate);
    v("lastReceivedDate", s.lastReceivedDate);
    v("receivedCount", s.receivedCount);
  }
  bool operator==(const DailyRewardData&) const = default;
};

// The player's state of one operator notice, kept in the list under "GMNoticeDatas".
struct GMNoticeData {
  int32_t noticeID = 0;
  base::Text JsonUser;

  GMNoticeData() = default;
  GMNoticeData(int32_t id, base::Text jsonUser) : noticeID(id), JsonUser(std::move(jsonUser)) {}

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("noticeID", s.noticeID);
    v("JsonUser", s.JsonUser);
  }
  bool operator==(const GMNoticeData&) const = default;
};

}  // namespace halvane
