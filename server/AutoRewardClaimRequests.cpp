/*
 * Pays out rewards for two protocols: the accrued idle hunt, and quick loot, which grants a fixed
 * number of minutes of yield at once. A claim asks the hunt what has accrued, adds it to the
 * player's amounts and then moves the hunt's start. Quick loot reads its limits from the content
 * rows and today's counts from the player, refuses or charges the use, and only then grants. Both
 * run on the request's server clock, and what they change is kept with the player, so the order of
 * check, charge and grant matters.
 */
#include "server/AutoRewardClaimRequests.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace auto_reward_claim_requests {
namespace {

using Json = nlohmann::ordered_json;
using player_state::Content;
using player_state::Player;

// Must be the same length as the minute AutoRewardHunt::Lookup divides by (600,000,000 ticks),
// because Claim turns the minutes counted there back into ticks.
constexpr int64_t ClaimTicksPerMinute = 60 * player_state::TicksPerSecond;
constexpr int64_t ClaimTicksPerDay = 24 * player_state::TicksPerHour;
// Minutes of yield a single use may grant: a day's worth at most, whatever the row says.
constexpr double MaxQuickLootMinutes = 24 * 60;

// The values are the request's reqType. QuickLoot casts to this after checking 0 to 3, and its
// last branch takes whatever is neither Free nor Ad as Diamond, so a new kind needs both places
// changed.
enum class QuickLootKind : int32_t { CheckUserData = 0, Free = 1, Ad = 2, Diamond = 3 };

// Adds to the stored amount, which counts as 0 when it holds no number. The negated test also
// drops NaN, so a broken rate can't spoil a balance; a zero amount writes nothing.
void AddAmount(Player& player, const std::string& key, double amount) {
  if (!(amount > 0) || !std::isfinite(amount)) return;
  player.Set(key, player_state::NumberText(player_state::ParseNumber(player.Get(key), 0) + amount));
}

// Lookup must come before Restart, since it works from the stored start that Restart overwrites.
// An account without a running hunt has one started by Lookup at this moment and is granted
// nothing.
ProtocolAnswer Claim(RequestContext& c, Content& content, AutoRewardHunt& hunt) {
  Player player(c, content);
  const AutoRewardHunt::Accrued accrued = hunt.Lookup(c.store, player.UserId(), c.nowTicks);
  AddAmount(player, "Item_ETC_Gold", accrued.gold);
  AddAmount(player, "Item_ETC_Hero_Exp_0", accrued.exp0);
  AddAmount(player, "Item_ETC_Hero_Exp_1", accrued.exp1);
  // The seconds past the last whole minute belong to the next claim; past the cap they are lost.
  int64_t restart = c.nowTicks;
  const std::optional<int64_t> limit = hunt.MinuteLimit();
  const int64_t elapsed = c.nowTicks - accrued.startTicks;
  // With a cap of 720 minutes and a start 90 minutes 30 seconds ago, 90 minutes are paid and the
  // new start lies 30 seconds back. At 720 minutes or more, or with a start ahead of the clock,
  // the hunt starts again from now.
  if (elapsed >= 0 && (!limit || elapsed < *limit * ClaimTicksPerMinute))
    restart = accrued.startTicks + accrued.minutes * ClaimTicksPerMinute;
  hunt.Restart(c.store, player.UserId(), restart);
  return ProtocolAnswer::Ok(
      Json{{"resultType", 0}, {"reward", AutoRewardHunt::ToJson(accrued)}, {"startTicks", restart}});
}

// ---- quick loot ----

struct QuickLootRules {
  // The zero defaults close a kind: a row missing from the content leaves its limit at 0, and
  // QuickLoot then refuses it.
  int32_t total = 0, free = 0, ad = 0, diamond = 0;
  double minutes = 0;
  std::vector<float> diamondCost;  // [base, step]
  std::string adKey;
};

QuickLootRules ReadRules(Content& content) {
  const auto rows = content.Rows<MSP_AutoReward>();
  const auto row = [&rows](const char* key) -> const MSP_AutoReward* {
    const auto it = rows.find(key);
    return it != rows.end() && it->second ? it->second.get() : nullptr;
  };
  QuickLootRules rules;
  if (const MSP_AutoReward* cnt = row("AutoReward_Quick_Loot_Cnt")) {
    rules.total = std::max(0, cnt->Var_0);
    const auto& minutes = base::Items(cnt->Var_1);
    // Tested before the clamp, because std::clamp lets NaN through. A value that is not finite
    // leaves minutes at 0, which refuses every granting kind.
    if (!minutes.empty() && std::isfinite(minutes[0]))
      rules.minutes = std::clamp(double{minutes[0]}, 0.0, MaxQuickLootMinutes);
  }
  if (const MSP_AutoReward* free = row("AutoReward_Quick_Loot_Free")) rules.free = std::max(0, free->Var_0);
  if (const MSP_AutoReward* ad = row("AutoReward_Quick_Loot_AD")) {
    rules.ad = std::max(0, ad->Var_0);
    rules.adKey = ad->Var_5.str();
  }
  if (const MSP_AutoReward* dia = row("AutoReward_Quick_Loot_Dia")) {
    rules.diamond = std::max(0, dia->Var_0);
    const auto& cost = base::Items(dia->Var_1);
    rules.diamondCost.assign(cost.begin(), cost.end());
  }
  return rules;
}

struct QuickLootCounts {
  int32_t free = 0, ad = 0, diamond = 0;
  // Can't overflow: StoredCount holds each of the three counts to a million when they are read.
  int32_t Total() const { return free + ad + diamond; }
};

// Clamped while still a double, since casting one outside int32's range is undefined.
int32_t StoredCount(Player& player, const char* key) {
  return static_cast<int32_t>(std::clamp(player_state::ParseNumber(player.Get(key), 0), 0.0, 1e6));
}

// Today's counts; a stored day before today reads as none used (and is written back as today).
QuickLootCounts Today(Player& player, int64_t nowTicks) {
  const int64_t today = nowTicks / ClaimTicksPerDay;
  QuickLootCounts counts;
  // The test is for a different day, so a stored day later than today also clears the counts. Any
  // well-formed request gets here, even one that only asks for the counts.
  if (player_state::ParseTicks(player.Get(QuickLootKeys::Day)) != today) {
    player.Set(QuickLootKeys::Day, std::to_string(today));
    player.Set(QuickLootKeys::Free, "0");
    player.Set(QuickLootKeys::Ad, "0");
    player.Set(QuickLootKeys::Diamond, "0");
    return counts;
  }
  counts.free = StoredCount(player, QuickLootKeys::Free);
  counts.ad = StoredCount(player, QuickLootKeys::Ad);
  counts.diamond = StoredCount(player, QuickLootKeys::Diamond);
  return counts;
}

// A malformed reqType is refused as a protocol error, while a use that is not allowed gets a
// normal answer with isSuccess false. Each branch makes all its checks before it charges, and the
// grant after the branches is shared.
ProtocolAnswer QuickLoot(RequestContext& c, Content& content, AutoRewardHunt& hunt, AdLedger& ledger) {
  const auto field = c.body.find("reqType");
  if (field == c.body.end() || !field->is_number_integer())
    return ProtocolAnswer::Refuse("reqType is no number");
  const int64_t asked = field->get<int64_t>();
  if (asked < 0 || asked > 3) return ProtocolAnswer::Refuse("reqType is no kind of use");
  const auto kind = static_cast<QuickLootKind>(asked);

  Player player(c, content);
  const QuickLootRules rules = ReadRules(content);
  QuickLootCounts counts = Today(player, c.nowTicks);

  AdLedger::Counters adCounters;
  std::optional<AdLedger::Limits> adLimits;
  // The ad state is loaded for every kind, because every answer reports it. Without a usable key
  // or limits the counters keep their defaults, canShowAds is false and an ad use is refused.
  if (!rules.adKey.empty() && rules.adKey.size() <= AdLedger::MaxKeyLength)
    adLimits = ledger.LimitsOf(rules.adKey);
  if (adLimits) adCounters = ledger.UpToDate(c.store, player.UserId(), rules.adKey, *adLimits, c.nowTicks);

  Json reward = AutoRewardHunt::ToJson({});
  // Captures by reference, so counts, reward, ad counters and the diamond balance are read when it
  // is called. Change them first, then call it.
  const auto answer = [&](bool success) {
    return ProtocolAnswer::Ok(
        Json{{"isSuccess", success},
             {"AutoReward_GetRewardImmediatelyCount_Free", counts.free},
             {"AutoReward_GetRewardImmediatelyCount_Ad", counts.ad},
             {"AutoReward_GetRewardImmediatelyCount_Diamond", counts.diamond},
             {"reward", reward},
             {"canShowAds", adLimits && AdLedger::CanShow(*adLimits, adCounters)},
             {"AdLatestShowedTimeTicks", adCounters.latestShowedTicks},
             {"AdShowedCount", adCounters.showedCount},
             {"AdDailyUseTickCount", adCounters.dailyUseTicks},
             {"Item_ETC_Diamond", player_state::ParseNumber(player.Get("Item_ETC_Diamond"), 0)}});
  };
  if (kind == QuickLootKind::CheckUserData) return answer(true);
  // The common limit comes on top of each kind's own: with a total of 5 and 2 free, 2 ad and 1
  // diamond uses made, a third ad use is refused even if ads allow 3.
  if (counts.Total() >= rules.total || !(rules.minutes > 0)) return answer(false);

  if (kind == QuickLootKind::Free) {
    if (counts.free >= rules.free) return answer(false);
    ++counts.free;
    player.Set(QuickLootKeys::Free, std::to_string(counts.free));
  } else if (kind == QuickLootKind::Ad) {
    if (counts.ad >= rules.ad || !adLimits) return answer(false);
    // Comes after the limit checks because it counts a view, which a use refused for its limit
    // must not spend.
    if (!ledger.CountView(c.store, player.UserId(), rules.adKey, c.nowTicks, &adCounters))
      return answer(false);
    ++counts.ad;
    player.Set(QuickLootKeys::Ad, std::to_string(counts.ad));
  } else {
    if (counts.diamond >= rules.diamond || rules.diamondCost.size() < 2) return answer(false);
    // counts.diamond is still the number before this use, hence the + 1. With base 50 and step 25
    // the first use costs 75 and the third 125.
    const double price = double{rules.diamondCost[0]} + double{rules.diamondCost[1]} * (counts.diamond + 1);
    const double held = player_state::ParseNumber(player.Get("Item_ETC_Diamond"), 0);
    // A negative price would add diamonds, so it is refused along with one that is not finite or
    // not covered.
    if (!std::isfinite(price) || price < 0 || held < price) return answer(false);
    player.Set("Item_ETC_Diamond", player_state::NumberText(held - price));
    ++counts.diamond;
    player.Set(QuickLootKeys::Diamond, std::to_string(counts.diamond));
  }

  // The running hunt is left alone: its start does not move, and both times in the loot are simply
  // now. At 3.5 gold a minute and 120 minutes this grants 420 gold.
  const AutoRewardHunt::Rates rates = hunt.RatesOf(AutoRewardHunt::ChapterOf(c.store, player.UserId()));
  AutoRewardHunt::Accrued loot;
  loot.startTicks = c.nowTicks;
  loot.latestUpdateTicks = c.nowTicks;
  loot.gold = rates.goldPerMinute * rules.minutes;
  loot.exp0 = rates.expPerMinute * rules.minutes;
  AddAmount(player, "Item_ETC_Gold", loot.gold);
  AddAmount(player, "Item_ETC_Hero_Exp_0", loot.exp0);
  reward = AutoRewardHunt::ToJson(loot);
  return answer(true);
}

}  // namespace
}  // namespace auto_reward_claim_requests

// The handlers hold shared pointers to the content, hunt and ledger, which therefore live as long
// as the handlers do.
void RegisterAutoRewardClaimRequests(GameRequests& requests, std::filesystem::path contentDir,
                                     std::shared_ptr<AutoRewardHunt> hunt, std::shared_ptr<AdLedger> ledger) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(AutoRewardProtocol::Claim, [content, hunt](RequestContext& c) {
    return auto_reward_claim_requests::Claim(c, *content, *hunt);
  });
  requests.SetProtocolHandler(AutoRewardProtocol::QuickLoot, [content, hunt, ledger](RequestContext& c) {
    return auto_reward_claim_requests::QuickLoot(c, *content, *hunt, *ledger);
  });
}

}  // namespace halvane::server
