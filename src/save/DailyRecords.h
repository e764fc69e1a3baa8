#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "core/GameUtilsTime.h"

// Counters that belong to one game day. `date` holds the ticks of 00:00 (game time) of the day
// they count; once game time reaches that day plus one day the family that reads the record
// starts it again from zero for the current day and stores it.
namespace halvane {

inline int64_t CurrentGameDayTicks() { return GameUtils::GetFlooredGameTime_Day().Ticks(); }

// Whether a day counter dated `date` no longer counts today. The date comes from the save and can
// be anything; the sum date + one day could overflow, the difference from the game time can't.
inline bool IsDayOver(int64_t date) {
  return GameUtils::GetGameTime().Ticks() - base::TimeSpan::TicksPerDay >= date;
}

// A count per day; the concrete records below differ only in the key that holds them.
struct DailyCountData {
  int64_t date = 0;
  int32_t count = 0;

  DailyCountData() = default;
  DailyCountData(int64_t d, int32_t c) : date(d), count(c) {}
  void Renew() {
    count = 0;
    date = CurrentGameDayTicks();
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("date", s.date);
    v("count", s.count);
  }
  bool operator==(const DailyCountData&) const = default;
};

struct DailyGuildDonateData : DailyCountData {
  using DailyCountData::DailyCountData;
};
struct DailyRuinsInitData : DailyCountData {
  using DailyCountData::DailyCountData;
};
struct DailyRuinsInitChargeData : DailyCountData {
  using DailyCountData::DailyCountData;
};
struct DailyHeroRebirthData : DailyCountData {
  using DailyCountData::DailyCountData;
};
struct DailyAccompanyMemberData : DailyCountData {
  using DailyCountData::DailyCountData;
};
struct DailyAccompanyMemberChargeData : DailyCountData {
  using DailyCountData::DailyCountData;
};

struct DailyAccompanyMemberListsData {
  int64_t date = 0;
  std::vector<int32_t> member;

  DailyAccompanyMemberListsData() = default;
  DailyAccompanyMemberListsData(int64_t d, std::vector<int32_t> m) : date(d), member(std::move(m)) {}
  void Renew() {
    member.clear();
    date = CurrentGameDayTicks();
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("date", s.date);
    v("member", s.member);
  }
  bool operator==(const DailyAccompanyMemberListsData&) const = default;
};

// A per-floor (or per-index) map of the day. A new record belongs to the current game day.
template <class Value, int64_t Missing>
struct DailyIndexedData {
  int64_t date = CurrentGameDayTicks();
  base::OrderedMap<int32_t, Value> count;

  Value operator[](int32_t index) const {
    const auto it = count.find(index);
    return it == count.end() ? static_cast<Value>(Missing) : it->second;
  }
  void Set(int32_t index, Value value) { count.insert_or_assign(index, value); }
  // Empties the map; the day stays.
  void Clear() { count.clear(); }
  void Renew() {
    count.clear();
    date = CurrentGameDayTicks();
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("date", s.date);
    v("count", s.count);
  }
  bool operator==(const DailyIndexedData&) const = default;
};

struct DailyDungeonClearData : DailyIndexedData<int32_t, 0> {};
struct DailyDungeonClearChargeData : DailyIndexedData<int32_t, 0> {};

// HP ratios per floor; a floor without entry is at full HP.
struct DailyHPRatioData : DailyIndexedData<float, 1> {};

struct DailyInitData {
  int64_t date = CurrentGameDayTicks();
  base::OrderedMap<int32_t, int64_t> count;
  // When set, an index without entry reads as the largest value instead of 0.
  bool MaxLong = false;

  int64_t operator[](int32_t index) const {
    const auto it = count.find(index);
    if (it != count.end()) return it->second;
    return MaxLong ? std::numeric_limits<int64_t>::max() : 0;
  }
  void Set(int32_t index, int64_t value) { count.insert_or_assign(index, value); }
  void Clear() { count.clear(); }
  // Zeroes an index that has an entry; adds none.
  void Clear(int32_t index) {
    auto it = count.find(index);
    if (it != count.end()) it.value() = 0;
  }
  void Renew() {
    count.clear();
    date = CurrentGameDayTicks();
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("date", s.date);
    v("count", s.count);
    v("MaxLong", s.MaxLong);
  }
  bool operator==(const DailyInitData&) const = default;
};

// The daily turns of one roulette.
struct DailyRouletteTurnCount {
  std::string key;
  int64_t date = 0;
  int32_t count = 0;

  DailyRouletteTurnCount() = default;
  DailyRouletteTurnCount(std::string k, int64_t d, int32_t c) : key(std::move(k)), date(d), count(c) {}
  void Renew() {
    count = 0;
    date = CurrentGameDayTicks();
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
    v("date", s.date);
    v("count", s.count);
  }
  bool operator==(const DailyRouletteTurnCount&) const = default;
};

// The roulettes' counters ("DailyRouletteTurnCount").
struct DailyRouletteListTurnCount {
  base::OrderedMap<std::string, DailyRouletteTurnCount> DailyRouletteList;

  void AddDailyRoulette(const DailyRouletteTurnCount& counter) {
    DailyRouletteList.insert_or_assign(counter.key, counter);
  }
  // A roulette without entry gives a zero counter that is not added.
  DailyRouletteTurnCount GetDailyRoulette(const std::string& key) const {
    const auto it = DailyRouletteList.find(key);
    return it == DailyRouletteList.end() ? DailyRouletteTurnCount(key, 0, 0) : it->second;
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("DailyRouletteList", s.DailyRouletteList);
  }
  bool operator==(const DailyRouletteListTurnCount&) const = default;
};

}  // namespace halvane
