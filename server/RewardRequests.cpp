#include "server/RewardRequests.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace reward_requests {
namespace {

using Json = nlohmann::ordered_json;
using player_state::Content;
using player_state::Player;

constexpr const char* HotTimeRowPrefix = "Reward_Base_TimeAccess_";
constexpr const char* InstantCountKey = "Instance_Ads_Reward_MaxCountDay";
constexpr const char* InstantGetTimeKey = "Instance_Ads_Reward_Get_Time";
constexpr const char* AutoRewardChapterKey = "AutoRewardChapter";
constexpr int64_t TicksPerSecond = player_state::TicksPerSecond;
constexpr int64_t TicksPerHour = player_state::TicksPerHour;
constexpr int64_t TicksPerMinute = TicksPerHour / 60;
constexpr int64_t TicksPerDay = 24 * TicksPerHour;
// A grant larger than this is a content fault, not a reward.
constexpr int32_t MaxGrantCount = 1'000'000;

std::shared_ptr<const MSP_Reward_Base> RewardRow(const SchemaDictionary<MSP_Reward_Base>& rows,
                                                 const std::string& key) {
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : nullptr;
}

bool IsConsumable(const std::string& key) {
  return key.size() > std::char_traits<char>::length(player_state::ConsumablePrefix) &&
         key.starts_with(player_state::ConsumablePrefix) && player_state::IsPlainName(key);
}

// Adds to a consumable's amount; the energy first takes the charges that came due, so the
// reward lands on top of what the player really holds.
void AddConsumable(Player& player, const std::string& key, int32_t count) {
  if (key == player_state::EnergyKey) {
    player_state::Energy energy = player.CurrentEnergy();
    energy.amount += count;
    player.Store(energy);
    return;
  }
  player.Set(key, player_state::NumberText(player_state::ParseNumber(player.Get(key), 0) + count));
}

// The account's time zone for the hot-time windows. An offset named with each claim would let a
// client open every window at any hour, so the first one reported is kept and may change at most
// once a UTC day (a player who travels, or whose clock changes for summer time). False: the claim
// names another offset than the kept one on the day it was set or changed.
bool KeepOffset(RequestContext& c, int32_t offset) {
  const int64_t today = c.nowTicks / TicksPerDay;
  const Json kept =
      Json::parse(c.store.PlayerData(*c.accountId, HotTimeOffsetKey).value_or(""), nullptr, false);
  const bool known = kept.is_object() && kept.contains("offset") && kept["offset"].is_number_integer() &&
                     kept.contains("day") && kept["day"].is_number_integer();
  if (known && kept["offset"].get<int64_t>() == offset) return true;
  if (known && kept["day"].get<int64_t>() >= today) return false;
  c.store.SetPlayerData(*c.accountId, HotTimeOffsetKey, Json{{"offset", offset}, {"day", today}}.dump());
  return true;
}

ProtocolAnswer HotTimeReward(RequestContext& c, Content& content) {
  const auto field = c.body.find("rewardKey");
  if (field == c.body.end() || !field->is_string()) return ProtocolAnswer::Refuse("rewardKey is no text");
  const std::string key = field->get<std::string>();
  const auto offsetField = c.body.find("utcOffsetMinutes");
  if (offsetField == c.body.end() || !offsetField->is_number_integer() ||
      offsetField->get<int64_t>() < RewardProtocol::MinUtcOffsetMinutes ||
      offsetField->get<int64_t>() > RewardProtocol::MaxUtcOffsetMinutes)
    return ProtocolAnswer::Refuse("utcOffsetMinutes is no offset of a time zone");
  const int32_t offset = offsetField->get<int32_t>();
  const auto refuse = [] { return ProtocolAnswer::Ok(Json{{"isSuccess", false}}); };
  // Only the hot-time windows are claimed here: no other reward row is handed out by its key.
  if (!key.starts_with(HotTimeRowPrefix) || !player_state::IsPlainName(key)) return refuse();
  const auto row = RewardRow(content.Rows<MSP_Reward_Base>(), key);
  if (!row) return refuse();
  const auto& hours = base::Items(row->Var_list_int);
  if (hours.size() < 2) return refuse();
  const int32_t start = hours[0], end = hours[1];
  // A window outside the day, or one that never opens, grants nothing.
  if (start < 0 || start > 23 || end < 0 || end > 23 || start >= end) return refuse();
  const std::string item = row->Var_string.str();
  if (!IsConsumable(item) || row->Var_int <= 0 || row->Var_int > MaxGrantCount) return refuse();
  if (!KeepOffset(c, offset)) return refuse();
  // The window is in the player's hours: the server's clock shifted by the account's offset.
  const int64_t localTicks = c.nowTicks + int64_t{offset} * TicksPerMinute;
  const int64_t hour = ((localTicks % TicksPerDay + TicksPerDay) % TicksPerDay) / TicksPerHour;
  if (hour < start || hour >= end) return refuse();

  Player player(c, content);
  const std::string claimKey = std::string(HotTimeClaimPrefix) + key;
  const std::optional<std::string> stored = player.Get(claimKey);
  if (stored) {
    const int64_t last = player_state::ParseTicks(stored);
    const int64_t gap = int64_t{24 - (end - start)} * TicksPerHour;
    if (c.nowTicks - last < gap) return refuse();
  }
  AddConsumable(player, item, row->Var_int);
  player.Set(claimKey, std::to_string(c.nowTicks));
  return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
}

// The reward count for the chapter: the chapter's entry (the last one past the list's end),
// never above the row's highest count.
int32_t InstantCount(const MSP_Reward_Base& row, int32_t chapter) {
  const auto& counts = base::Items(row.Var_list_int);
  if (counts.empty()) return row.Var_int;
  const size_t at = std::min(counts.size() - 1, static_cast<size_t>(std::max(1, chapter) - 1));
  return std::min(row.Var_int, counts[at]);
}

ProtocolAnswer InstantReward(RequestContext& c, Content& content, AdLedger& ledger) {
  Player player(c, content);
  const int64_t now = c.nowTicks;
  const int64_t today = now / TicksPerDay;
  int64_t getTime = player_state::ParseTicks(player.Get(InstantGetTimeKey));
  int32_t count = static_cast<int32_t>(
      std::clamp(player_state::ParseNumber(player.Get(InstantCountKey), 0), 0.0, 1'000'000.0));
  // A new day starts the count afresh.
  if (getTime / TicksPerDay < today) count = 0;

  const auto rows = content.Rows<MSP_Reward_Base>();
  const auto adsRow = RewardRow(rows, "Reward_Base_Instant_AdsKey");
  const auto itemRow = RewardRow(rows, "Reward_Base_Instant_RewardItem");
  const auto coolRow = RewardRow(rows, "Reward_Base_Instant_GetCoolTime");
  const auto maxRow = RewardRow(rows, "Reward_Base_Instant_MaxCount");
  const std::string adKey = adsRow ? adsRow->Var_string.str() : std::string();

  AdLedger::Counters counters;
  std::optional<AdLedger::Limits> limits;
  if (!adKey.empty() && adKey.size() <= AdLedger::MaxKeyLength) limits = ledger.LimitsOf(adKey);
  if (limits) counters = ledger.UpToDate(c.store, player.UserId(), adKey, *limits, now);

  const auto answer = [&](bool success, int32_t error) {
    return ProtocolAnswer::Ok(Json{{"isSuccess", success},
                                   {"errorCode", error},
                                   {"canShowAds", limits && AdLedger::CanShow(*limits, counters)},
                                   {InstantCountKey, count},
                                   {InstantGetTimeKey, getTime},
                                   {"AdLatestShowedTimeTicks", counters.latestShowedTicks},
                                   {"AdShowedCount", counters.showedCount},
                                   {"AdDailyUseTickCount", counters.dailyUseTicks}});
  };

  if (!itemRow || !coolRow || !maxRow || !limits) return answer(false, InstantRewardError::NoContent);
  const std::string item = itemRow->Var_string.str();
  const int32_t chapter = static_cast<int32_t>(
      std::clamp(player_state::ParseNumber(player.Get(AutoRewardChapterKey), 1), 1.0, 100'000.0));
  const int32_t amount = InstantCount(*itemRow, chapter);
  if (!IsConsumable(item) || amount <= 0 || amount > MaxGrantCount)
    return answer(false, InstantRewardError::NoContent);
  if (count >= maxRow->Var_int) return answer(false, InstantRewardError::DayCapReached);
  if (getTime > 0 && now - getTime < int64_t{std::max(0, coolRow->Var_int)} * TicksPerSecond)
    return answer(false, InstantRewardError::CoolingDown);
  if (!ledger.CountView(c.store, player.UserId(), adKey, now, &counters))
    return answer(false, InstantRewardError::NoAdView);

  AddConsumable(player, item, amount);
  ++count;
  getTime = now;
  player.Set(InstantCountKey, std::to_string(count));
  player.Set(InstantGetTimeKey, std::to_string(getTime));
  return answer(true, InstantRewardError::None);
}

}  // namespace
}  // namespace reward_requests

void RegisterRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                            std::shared_ptr<AdLedger> ledger) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(RewardProtocol::HotTimeReward, [content](RequestContext& c) {
    return reward_requests::HotTimeReward(c, *content);
  });
  requests.SetProtocolHandler(RewardProtocol::InstantReward, [content, ledger](RequestContext& c) {
    return reward_requests::InstantReward(c, *content, *ledger);
  });
}

}  // namespace halvane::server
