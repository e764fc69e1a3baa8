/*
 * Keeps a per-account tally of ad views in the account store and answers the two ad requests from
 * it. Limits come from the content rows, read on first need and then kept for all accounts. A
 * request goes from its handler through LimitsOf to UpToDate, which rolls the stored counters
 * forward to the current time, and then to CanShow; CountView runs that whole path and adds the
 * view. The ledger's mutex covers only the limits, so calls that touch the store rely on the
 * caller to serialise them.
 */
#include "server/AdRequests.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

// Kept under keys no client key begins with, so the user-data requests never show them.
constexpr const char* LedgerPrefix = "#ads:";
constexpr int64_t TicksPerMinute = 600'000'000;
constexpr int64_t TicksPerDay = 1440 * TicksPerMinute;

// Reads the text CountersText writes: "500,2,1" gives last time 500, two views in the current tick
// and one tick used. Missing or malformed text gives none, which UpToDate treats as a first use.
std::optional<AdLedger::Counters> ParseCounters(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  AdLedger::Counters c;
  char comma1 = 0, comma2 = 0;
  if (!(in >> c.latestShowedTicks >> comma1 >> c.showedCount >> comma2 >> c.dailyUseTicks) || comma1 != ',' ||
      comma2 != ',')
    return std::nullopt;
  return c;
}

std::string CountersText(const AdLedger::Counters& c) {
  return std::to_string(c.latestShowedTicks) + "," + std::to_string(c.showedCount) + "," +
         std::to_string(c.dailyUseTicks);
}

Json CountersJson(bool canShow, const AdLedger::Counters& c) {
  return Json{{"canShowAds", canShow},
              {"AdLatestShowedTimeTicks", c.latestShowedTicks},
              {"AdShowedCount", c.showedCount},
              {"AdDailyUseTickCount", c.dailyUseTicks}};
}

}  // namespace

AdLedger::AdLedger(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

// The lock is held through the first read, so concurrent first callers wait for one load. The
// result is a copy and stays valid after the lock is released.
std::optional<AdLedger::Limits> AdLedger::LimitsOf(const std::string& adKey) {
  std::lock_guard lock(mutex_);
  if (!limits_) {
    // A payload that does not read throws, naming it, and is read again next time; a content
    // without one gives no key any limits: no video is offered.
    std::map<std::string, Limits> limits;
    // Var_2 is taken by position: 3, 2, 10 means three ticks a day, two views each, ten minutes of
    // cool-down.
    for (const auto& [key, row] : ReadContentRows<MSP_Game_Base>(dir_))
      if (row && row->Var_2 && row->Var_2->size() >= 3)
        limits.emplace(key, Limits{(*row->Var_2)[0], (*row->Var_2)[1], (*row->Var_2)[2]});
    limits_ = std::move(limits);
  }
  const auto it = limits_->find(adKey);
  if (it == limits_->end()) return std::nullopt;
  return it->second;
}

// With limits 3, 2, 10 and the second view at 12:05, a call at exactly 12:15 changes nothing; one
// 100 ns later stores zero views and one more tick used.
AdLedger::Counters AdLedger::UpToDate(AccountStore& store, int32_t userId, const std::string& adKey,
                                      const Limits& limits, int64_t nowTicks) {
  const std::string key = LedgerPrefix + adKey;
  const std::optional<Counters> stored = ParseCounters(store.PlayerData(userId, key));
  Counters c = stored.value_or(Counters{});
  // Rounds down to midnight. A reset stores this very value, so later calls that day fail the
  // strict comparison below and do not reset again.
  const int64_t today = nowTicks - nowTicks % TicksPerDay;
  bool changed = !stored;
  if (c.latestShowedTicks < today) {
    c = Counters{today, 0, 0};
    changed = true;
  } else if (c.showedCount >= limits.viewsPerTick &&
             c.latestShowedTicks + int64_t{limits.coolDownMinutes} * TicksPerMinute < nowTicks) {
    // The cool-down must be strictly exceeded before the next tick opens.
    c.latestShowedTicks = nowTicks;
    c.showedCount = 0;
    ++c.dailyUseTicks;
    changed = true;
  }
  if (changed) store.SetPlayerData(userId, key, CountersText(c));
  return c;
}

// With limits 3 and 2, two used ticks and one view still leave a view. Three used ticks leave
// none, and as the count then stays 0, no further tick opens until the day changes.
bool AdLedger::CanShow(const Limits& limits, const Counters& c) {
  return c.dailyUseTicks < limits.ticksPerDay && c.showedCount < limits.viewsPerTick;
}

// Even when no view is left, UpToDate may already have stored a new day or tick.
bool AdLedger::CountView(AccountStore& store, int32_t userId, const std::string& adKey, int64_t nowTicks,
                         Counters* after) {
  const std::optional<Limits> limits = LimitsOf(adKey);
  if (!limits) return false;
  Counters c = UpToDate(store, userId, adKey, *limits, nowTicks);
  // Filled before the check so that a refusal reports counters too; without limits it is left
  // untouched.
  if (after) *after = c;
  if (!CanShow(*limits, c)) return false;
  ++c.showedCount;
  c.latestShowedTicks = nowTicks;
  store.SetPlayerData(userId, LedgerPrefix + adKey, CountersText(c));
  if (after) *after = c;
  return true;
}

void RegisterAdRequests(GameRequests& requests, std::shared_ptr<AdLedger> ledger) {
  requests.SetProtocolHandler(AdProtocol::CheckAvailable, [ledger](RequestContext& c) {
    const auto asked = c.body.find("adKey");
    if (asked == c.body.end() || !asked->is_array())
      return ProtocolAnswer::Refuse("adKey is no list of texts");
    // The whole list is checked before any key is worked out, so a refused request stores no
    // counters.
    for (const auto& key : *asked)
      if (!key.is_string()) return ProtocolAnswer::Refuse("adKey is no list of texts");
    Json data = Json::array();
    std::map<std::string, Json> answered;  // a key asked twice is worked out once
    for (const auto& entry : *asked) {
      const std::string& key = entry.get_ref<const std::string&>();
      if (const auto it = answered.find(key); it != answered.end()) {
        data.push_back(it->second);
        continue;
      }
      Json answer = CountersJson(false, AdLedger::Counters{});
      // Only keys the content limits are ever stored: made-up keys leave no trace.
      if (key.size() <= AdLedger::MaxKeyLength)
        if (const auto limits = ledger->LimitsOf(key)) {
          const AdLedger::Counters counters =
              ledger->UpToDate(c.store, *c.accountId, key, *limits, c.nowTicks);
          answer = CountersJson(AdLedger::CanShow(*limits, counters), counters);
        }
      answered.emplace(key, answer);
      data.push_back(std::move(answer));
    }
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });
  requests.SetProtocolHandler(AdProtocol::Show, [ledger](RequestContext& c) {
    const auto asked = c.body.find("adKey");
    if (asked == c.body.end() || !asked->is_string()) return ProtocolAnswer::Refuse("adKey is no text");
    const std::string& key = asked->get_ref<const std::string&>();
    // Refusing keys without limits here means a false from CountView below can only mean that the
    // views are used up.
    if (key.size() > AdLedger::MaxKeyLength || !ledger->LimitsOf(key))
      return ProtocolAnswer::Refuse("no ad limits for " + key.substr(0, AdLedger::MaxKeyLength));
    AdLedger::Counters counters;
    const bool counted = ledger->CountView(c.store, *c.accountId, key, c.nowTicks, &counters);
    Json record = CountersJson(false, counters);
    record.erase("canShowAds");
    return ProtocolAnswer::Ok(Json{{"isSuccess", counted}, {"data", std::move(record)}});
  });
}

}  // namespace halvane::server
