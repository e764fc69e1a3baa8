/*
 * Works out what an account's idle hunt has gathered from its stored start, the server's clock and
 * the content's rate rows. Lookup joins the parts: it reads or creates the start, counts whole
 * minutes up to the cap and multiplies them by the rates of the player's chapter. Nothing accrues
 * in the store, only the start is kept, so asking again changes nothing once a hunt runs. The rows
 * are loaded on first use under a mutex and shared by later calls.
 */
#include "server/AutoRewardRequests.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr int64_t HuntTicksPerMinute = 600'000'000;

// The whole text must be one number: "12x", a leading space or a value too large for int64 all
// read as none.
std::optional<int64_t> ParseHuntTicks(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  int64_t value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  if (result.ec != std::errc() || result.ptr != text->data() + text->size()) return std::nullopt;
  return value;
}

// (low + high) / 2 x multiplier; a row with fewer than three entries gathers nothing.
double HuntPerMinute(const std::vector<float>& rate) {
  // Example: [10, 20, 1.5] gives 15 x 1.5 = 22.5 a minute.
  if (rate.size() < 3) return 0;
  return (double{rate[0]} + double{rate[1]}) / 2.0 * double{rate[2]};
}

}  // namespace

AutoRewardHunt::AutoRewardHunt(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

// The reference is used after the lock is released. That holds only because rows_ is filled once
// and not changed again; reloading it in place would pull the map from under other requests.
const std::map<std::string, AutoRewardHunt::Row>& AutoRewardHunt::Rows() {
  std::lock_guard lock(mutex_);
  if (!rows_) {
    // A payload that does not read throws, naming it, and is read again next time; a content
    // without one gathers nothing: every rate is zero.
    std::map<std::string, Row> kept;
    for (const auto& [key, row] : ReadContentRows<MSP_AutoReward>(dir_)) {
      if (!row) continue;
      Row one;
      one.var0 = row->Var_0;
      // A null list stays empty, which HuntPerMinute turns into a zero rate.
      if (row->Var_1) one.var1.assign(row->Var_1->begin(), row->Var_1->end());
      if (row->Var_2) one.var2.assign(row->Var_2->begin(), row->Var_2->end());
      kept.emplace(key, std::move(one));
    }
    // Set only after the loop has finished, so an exception while reading leaves rows_ empty
    // rather than half filled.
    rows_ = std::move(kept);
  }
  return *rows_;
}

int32_t AutoRewardHunt::ChapterOf(AccountStore& store, int32_t userId) {
  const std::optional<int64_t> chapter = ParseHuntTicks(store.PlayerData(userId, "MaxClearedChapter"));
  // A missing or unreadable chapter counts as 1, as does 0 or less. The upper bound keeps the cast
  // to int32 in range.
  return static_cast<int32_t>(std::clamp<int64_t>(chapter.value_or(1), 1, 1'000'000));
}

AutoRewardHunt::Rates AutoRewardHunt::RatesOf(int32_t chapter) {
  const auto& rows = Rows();
  const auto it = rows.find("AutoReward_Chapter_" + std::to_string(chapter));
  if (it == rows.end()) return {};
  return {HuntPerMinute(it->second.var1), HuntPerMinute(it->second.var2)};
}

std::optional<int64_t> AutoRewardHunt::MinuteLimit() {
  const auto& rows = Rows();
  const auto it = rows.find("AutoReward_Time_Limit");
  // A cap of 0 is a real cap and counts no minutes, unlike a negative one, which lifts the cap.
  if (it == rows.end() || it->second.var0 < 0) return std::nullopt;
  return it->second.var0;
}

// A stored start that does not parse is treated like a missing one and replaced with now.
AutoRewardHunt::Accrued AutoRewardHunt::Lookup(AccountStore& store, int32_t userId, int64_t nowTicks) {
  Accrued accrued;
  const std::optional<int64_t> stored = ParseHuntTicks(store.PlayerData(userId, StartKey));
  if (stored) {
    accrued.startTicks = *stored;
  } else {
    accrued.startTicks = nowTicks;
    store.SetPlayerData(userId, StartKey, std::to_string(nowTicks));
  }
  accrued.latestUpdateTicks = nowTicks;
  // A start ahead of the server's clock (the clock was set back) gathers nothing yet.
  int64_t minutes = std::max<int64_t>(0, (nowTicks - accrued.startTicks) / HuntTicksPerMinute);
  // With a cap of 720, a hunt started 800 minutes ago counts 720.
  if (const std::optional<int64_t> limit = MinuteLimit()) minutes = std::min(minutes, *limit);
  accrued.minutes = minutes;
  // The chapter is read at this moment and applies to all the minutes, including those from before
  // it was cleared.
  const Rates rates = RatesOf(ChapterOf(store, userId));
  accrued.gold = rates.goldPerMinute * static_cast<double>(minutes);
  accrued.exp0 = rates.expPerMinute * static_cast<double>(minutes);
  // No rate is read for the second experience item, so it stays 0.
  accrued.exp1 = 0;
  return accrued;
}

// The time need not be the present: a claim passes one up to a minute back to carry over the
// uncounted seconds.
void AutoRewardHunt::Restart(AccountStore& store, int32_t userId, int64_t nowTicks) {
  store.SetPlayerData(userId, StartKey, std::to_string(nowTicks));
}

// The counted minutes are left out of the answer, and the equipment list is always empty.
Json AutoRewardHunt::ToJson(const Accrued& accrued) {
  return Json{{"startTicks", accrued.startTicks},           {"latestUpdateTicks", accrued.latestUpdateTicks},
              {"reward_Item_ETC_Hero_Exp_0", accrued.exp0}, {"reward_Item_ETC_Hero_Exp_1", accrued.exp1},
              {"reward_Item_ETC_Gold", accrued.gold},       {"reward_Equipments", Json::array()}};
}

void RegisterAutoRewardRequests(GameRequests& requests, std::shared_ptr<AutoRewardHunt> hunt) {
  // The body holds nothing but the header: the amounts come from the server's clock alone.
  requests.SetProtocolHandler(AutoRewardProtocol::Lookup, [hunt](RequestContext& c) {
    const AutoRewardHunt::Accrued accrued = hunt->Lookup(c.store, *c.accountId, c.nowTicks);
    return ProtocolAnswer::Ok(Json{{"reward", AutoRewardHunt::ToJson(accrued)}});
  });
}

}  // namespace halvane::server
