/*
 * Runs the battle pass: finds the season for the current day, keeps each account's kills and taken
 * rewards for it, and hands out level rewards. SeasonAt is the root of it all; it turns the
 * content's start date and season list into a season number, its levels and how many are open
 * today. The account's record is stored as JSON under that season number, so a new season begins
 * with a blank record. Kills come in through AddBattlePassKills and set the level reached, and a
 * reward request checks level, day and flag before it grants and marks the reward.
 */
#include "server/BattlePassRequests.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/ProgressSchemas.h"
#include "server/EquipmentGrant.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace battle_pass_requests {
namespace {

using namespace player_state;
using base::DateTime;

// Its Var_string holds a JSON list of season entries; the row below holds the date the first
// season starts.
constexpr const char* SeasonRow = "Reward_Base_BattlePass_1";
constexpr const char* StartDateRow = "Reward_Base_BattlePass_1_StartDate";
constexpr int64_t TicksPerDay = 24 * TicksPerHour;
// More levels than this is no content of ours.
constexpr int32_t MaxLevels = 10'000;
constexpr int32_t MaxGrantCount = 1'000'000;

// The season's start as the content writes it: ISO 8601, or a year-month-day date with an
// optional time of day (the client reads the same forms).
std::optional<DateTime> ParseStartDate(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // ISO 8601 is tried first, then the listed forms in order. Text that fits none gives no date,
  // and SeasonAt then reports no season.
  if (const auto iso = DateTime::ParseIso8601(text)) return iso;
  static constexpr std::array<std::string_view, 8> forms = {
      "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",    "yyyy/MM/dd", "yyyy/MM/dd HH:mm:ss",
      "yyyy/MM/dd HH:mm",    "yyyy/MM/ddTHH:mm:ss", "yyyy-M-d",   "yyyy/M/d"};
  for (const std::string_view form : forms)
    if (const auto parsed = DateTime::ParseExact(text, form)) return parsed;
  return std::nullopt;
}

// A missing or non-text field reads as empty, which matches neither "Base" nor a season number.
std::string TextOf(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Clamped before the cast so that a huge number in the content stays within int32. Fractions are
// cut off, and a missing or non-numeric field reads as 0.
int32_t IntOf(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end() || !it->is_number()) return 0;
  return static_cast<int32_t>(std::clamp(it->get<double>(), -1e9, 1e9));
}

// One reward of a track.
struct Reward {
  std::string key;
  int32_t count = 0;
};

// The season's entry and place in the calendar.
struct Season {
  BattlePassSeason info;
  Json entry;
};

// Counts days from the start date, divides them by the season length to get the season's number,
// then picks the list entry with that label. No season comes back when a row, the date or a
// fitting entry is missing; a date still ahead gives a season with a negative day instead.
std::optional<Season> SeasonAt(Content& content, int64_t nowTicks) {
  const auto rows = content.Rows<MSP_Reward_Base>();
  const auto startRow = rows.find(StartDateRow);
  const auto listRow = rows.find(SeasonRow);
  if (startRow == rows.end() || !startRow->second || startRow->second->Var_string.IsNull()) return std::nullopt;
  if (listRow == rows.end() || !listRow->second || listRow->second->Var_string.IsNull()) return std::nullopt;
  const std::optional<DateTime> start = ParseStartDate(startRow->second->Var_string.str());
  if (!start) return std::nullopt;
  // Parsing without exceptions gives a discarded value for broken text, which the is_array test
  // then turns away.
  const Json list = Json::parse(listRow->second->Var_string.str(), nullptr, false);
  if (!list.is_array() || list.empty() || !list.front().is_object()) return std::nullopt;

  const int64_t today = DateTime(nowTicks, base::DateTimeKind::Utc).Date().Ticks();
  // Today is taken at midnight, but the start may carry a time of day. With a start at 10:00 the
  // start day gives -10 hours and the next day 14 hours, both day 0; the day before the start
  // gives -34 hours, day -1.
  const int64_t days64 = (today - start->Ticks()) / TicksPerDay;  // toward zero, as the client counts
  const auto days = static_cast<int32_t>(std::clamp<int64_t>(days64, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max()));
  // The first entry's length lays out the calendar; without one it is a single season.
  const int32_t calendarDays = IntOf(list.front(), "SeasonDay");
  // With 28-day seasons, day 60 gives index 2 and key "3". Days before the start are held at index
  // 0, the first season.
  const int32_t index = calendarDays > 0 ? std::max(0, days / calendarDays) : 0;
  const std::string key = std::to_string(index + 1);
  // The entry of the season's number, else the last default one.
  std::optional<size_t> base, match;
  // Later entries win over earlier ones with the same label, and an entry bearing the season's
  // number wins over "Base" wherever it stands.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_object()) continue;
    const std::string label = TextOf(list[i], "EventPeriodType");
    if (label == "Base") base = i;
    if (label == key) match = i;
  }
  const std::optional<size_t> chosen = match ? match : base;
  if (!chosen) return std::nullopt;

  Season season;
  // A copy, because list ends with this function while TrackReward still reads the reward lists
  // from the entry.
  season.entry = list[*chosen];
  // The key is the calendar's number even when the "Base" entry is used, so seasons sharing that
  // entry still have separate records.
  season.info.key = key;
  // The bound matters beyond this function: the flag lists of a record are sized by it.
  season.info.levels = std::clamp(IntOf(season.entry, "Level"), 0, MaxLevels);
  season.info.levelExp = IntOf(season.entry, "LevelExp");
  // A season not yet begun is still returned, marked by the negative day. Callers must test
  // dayInSeason: rewards are refused and kills are not counted.
  if (days < 0) {
    season.info.dayInSeason = days;
    season.info.openLevel = 0;
    return season;
  }
  // Day 60 of 28-day seasons is day 60 - 56 = 4, counted from 0. Without a season length the index
  // is 0 and the day simply keeps growing.
  season.info.dayInSeason = static_cast<int32_t>(days - static_cast<int64_t>(index) * calendarDays);
  // All levels are open unless LevelOpen has an entry for the day. With [5, 10, 15], day 1 opens
  // 10 levels and day 3, past the list's end, opens all.
  season.info.openLevel = season.info.levels;
  const auto open = season.entry.find("LevelOpen");
  if (open != season.entry.end() && open->is_array() &&
      static_cast<size_t>(season.info.dayInSeason) < open->size()) {
    const Json& level = (*open)[static_cast<size_t>(season.info.dayInSeason)];
    // An entry that is not a number opens no level that day.
    season.info.openLevel = level.is_number() ? static_cast<int32_t>(std::clamp(level.get<double>(), 0.0, 1e9)) : 0;
  }
  return season;
}

// The account's record of one season, kept under a key no client key begins with.
struct Record {
  // Kept within int32, the type AddBattlePassKills returns it in.
  int64_t kills = 0;
  // Position i stands for level i + 1, true once that level's reward is taken.
  std::vector<bool> normal, pass, royal;
};

std::string RecordKey(const std::string& seasonKey) { return "#battlepass_" + seasonKey; }

// Stored text that is not a JSON object reads as no kills and nothing taken. The lists always come
// back with one flag per level, which GetBattlePassReward relies on when it indexes them.
Record ReadRecord(AccountStore& store, int32_t user, const BattlePassSeason& season) {
  Record record;
  const Json stored = Json::parse(store.PlayerData(user, RecordKey(season.key)).value_or(""), nullptr, false);
  if (stored.is_object()) {
    const auto kills = stored.find("kills");
    if (kills != stored.end() && kills->is_number_integer())
      record.kills = std::clamp<int64_t>(kills->get<int64_t>(), 0, std::numeric_limits<int32_t>::max());
    for (auto [name, flags] : {std::pair{"normal", &record.normal}, std::pair{"pass", &record.pass},
                               std::pair{"royal", &record.royal}}) {
      const auto it = stored.find(name);
      if (it == stored.end() || !it->is_array()) continue;
      // An entry that is no boolean still adds a false, so the flags after it keep their levels.
      for (const Json& flag : *it) flags->push_back(flag.is_boolean() && flag.get<bool>());
    }
  }
  // One flag per level of the season, whatever was stored.
  for (std::vector<bool>* flags : {&record.normal, &record.pass, &record.royal})
    flags->resize(static_cast<size_t>(season.levels), false);
  return record;
}

// Replaces the whole stored record, so a caller that wants to keep the rest must change one it got
// from ReadRecord.
void StoreRecord(AccountStore& store, int32_t user, const BattlePassSeason& season, const Record& record) {
  store.SetPlayerData(
      user, RecordKey(season.key),
      Json{{"kills", record.kills}, {"normal", record.normal}, {"pass", record.pass}, {"royal", record.royal}}.dump());
}

Json FlagMap(const std::vector<bool>& flags) {
  Json map = Json::object();
  // Keys are the zero-based positions, "0" for level 1. The cast turns the vector<bool> proxy into
  // a plain bool for the JSON value.
  for (size_t i = 0; i < flags.size(); ++i) map[std::to_string(i)] = static_cast<bool>(flags[i]);
  return map;
}

// Track 1 is the normal one, 2 the pass and anything else the royal pass. Items and counts are
// parallel lists, and a level needs a valid entry in both.
std::optional<Reward> TrackReward(const Json& entry, int32_t track, int32_t level) {
  const char* ids = track == 1 ? "ItemIds" : track == 2 ? "ItemIds_BattlePass" : "ItemIds_RoyalPass";
  const char* counts = track == 1 ? "ItemCounts" : track == 2 ? "ItemCounts_BattlePass" : "ItemCounts_RoyalPass";
  const auto i = entry.find(ids), n = entry.find(counts);
  if (i == entry.end() || n == entry.end() || !i->is_array() || !n->is_array()) return std::nullopt;
  // Levels count from 1. A level of 0 would wrap to a huge position and fail the size test below.
  const size_t at = static_cast<size_t>(level - 1);
  if (at >= i->size() || at >= n->size() || !(*i)[at].is_string() || !(*n)[at].is_number()) return std::nullopt;
  Reward reward;
  reward.key = (*i)[at].get<std::string>();
  // The fraction is cut off, so a count of 0.5 becomes 0 and is turned down below.
  reward.count = static_cast<int32_t>(std::clamp((*n)[at].get<double>(), 0.0, static_cast<double>(MaxGrantCount)));
  // Every reward of the pass is a consumable; anything else is a content fault, not a grant.
  if (!reward.key.starts_with(ConsumablePrefix) || !IsPlainName(reward.key) || reward.count <= 0)
    return std::nullopt;
  return reward;
}

// Type 0 only reports the record; 1 to 3 claim one level's reward on that track. All the refusals
// come before the grant and the store, so a refused claim leaves the record as it was.
ProtocolAnswer GetBattlePassReward(RequestContext& c, Content& content) {
  const std::optional<int32_t> requestType = IntField(c.body, "requestType", 0, 3);
  if (!requestType) return ProtocolAnswer::Refuse("requestType is not 0 to 3");
  const std::optional<Season> season = SeasonAt(content, c.nowTicks);
  if (!season) return ProtocolAnswer::Refuse("no battle-pass season in the content");
  Player player(c, content);
  Record record = ReadRecord(c.store, player.UserId(), season->info);

  // Declared outside the block because the answer still reads the grant, and in this order so that
  // the equipment rows outlive the grant built on them.
  std::optional<EquipmentRows> equipment;
  std::optional<Grant> grant;
  if (*requestType != 0) {
    const std::optional<int32_t> index = IntField(c.body, "rewardTargetIndex", 0, MaxLevels - 1);
    if (!index) return ProtocolAnswer::Refuse("rewardTargetIndex is out of range");
    const int32_t level = *index + 1;
    const BattlePassSeason& info = season->info;
    // Must come before the division by levelExp below.
    if (info.levelExp <= 0) return ProtocolAnswer::Refuse("the season has no kills per level");
    if (level > info.levels) return ProtocolAnswer::Refuse("the season has no such level");
    // Level 1 needs no kills. With 100 kills per level, 250 kills give 250 / 100 + 1 = 3, so level
    // 3 can be claimed and level 4 can't.
    if (record.kills / info.levelExp + 1 < level) return ProtocolAnswer::Refuse("the level is not reached");
    // Kills alone are not enough: a level reached early waits until its day opens it.
    if (info.dayInSeason < 0 || level > info.openLevel) return ProtocolAnswer::Refuse("the level is not open today");
    // A reference into record, so setting the flag below changes what StoreRecord writes and what
    // the answer shows.
    std::vector<bool>& flags = *requestType == 1 ? record.normal : *requestType == 2 ? record.pass : record.royal;
    // In range, since level was checked against info.levels, the size ReadRecord gives each list.
    if (flags[static_cast<size_t>(*index)]) return ProtocolAnswer::Refuse("the reward is already taken");
    const std::optional<Reward> reward = TrackReward(season->entry, *requestType, level);
    if (!reward) return ProtocolAnswer::Refuse("the level has no reward on that track");
    equipment.emplace(EquipmentRows::Read(
        [&content](std::string_view schema) { return content.Payload(std::string(schema)); }));
    grant.emplace(player, *equipment);
    grant->Add(reward->key, "Item_ETC", reward->count);
    // The flag must be stored in the same request as the grant, or the same reward could be
    // claimed again.
    flags[static_cast<size_t>(*index)] = true;
    StoreRecord(c.store, player.UserId(), info, record);
  }

  // Built after any claim, so the flags include the reward just taken. The experience shown is the
  // kill count, and the hero and equipment sets stay empty because TrackReward lets only
  // consumables through.
  return ProtocolAnswer::Ok(
      Json{{"BattlePass_LastCheckedSeasonKey", season->info.key},
           {"BattlePass_CurrentExp", record.kills},
           {"BattlePass_ReceivedRewardList_Normal", FlagMap(record.normal)},
           {"BattlePass_ReceivedRewardList_BattlePass", FlagMap(record.pass)},
           {"BattlePass_ReceivedRewardList_RoyalPass", FlagMap(record.royal)},
           {"rewardItems", grant ? grant->RewardItems() : Json::array()},
           {"HeroDataset", Json::object()},
           {"EquipmentItemDataset", Json::object()},
           {"EtcItemDataset", grant ? grant->Consumables() : Json::object()}});
}

}  // namespace
}  // namespace battle_pass_requests

std::optional<BattlePassSeason> CurrentBattlePassSeason(const std::filesystem::path& contentDir, int64_t nowTicks) {
  const auto season = battle_pass_requests::SeasonAt(*player_state::Content::Of(contentDir), nowTicks);
  if (!season) return std::nullopt;
  // A copy of the season's figures, which stays valid independently of the content.
  return season->info;
}

int32_t AddBattlePassKills(AccountStore& store, int32_t userId, const std::filesystem::path& contentDir,
                           int64_t nowTicks, int64_t kills) {
  return AddBattlePassKills(store, userId, *player_state::Content::Of(contentDir), nowTicks, kills);
}

// Returns the season's kill total, or -1 when there is no season or it has not begun. A count of 0
// or less adds nothing and writes nothing, so it can be used to read the total.
int32_t AddBattlePassKills(AccountStore& store, int32_t userId, player_state::Content& content, int64_t nowTicks,
                           int64_t kills) {
  const auto found = battle_pass_requests::SeasonAt(content, nowTicks);
  if (!found || found->info.dayInSeason < 0) return -1;
  const BattlePassSeason* season = &found->info;
  battle_pass_requests::Record record = battle_pass_requests::ReadRecord(store, userId, *season);
  if (kills > 0) {
    // Stops at int32's maximum instead of running over, which keeps the cast on return exact. The
    // sum is done in int64.
    record.kills = std::min<int64_t>(record.kills + kills, std::numeric_limits<int32_t>::max());
    battle_pass_requests::StoreRecord(store, userId, *season, record);
  }
  return static_cast<int32_t>(record.kills);
}

// Overwrites the current season's record with no kills and no rewards taken; records of other
// seasons stay. There is no test of the day, so a season that has not begun is reset too. False
// means that there is no season.
bool ResetBattlePassSeason(AccountStore& store, int32_t userId, const std::filesystem::path& contentDir,
                           int64_t nowTicks) {
  const std::optional<BattlePassSeason> season = CurrentBattlePassSeason(contentDir, nowTicks);
  if (!season) return false;
  battle_pass_requests::Record record;
  for (std::vector<bool>* flags : {&record.normal, &record.pass, &record.royal})
    flags->assign(static_cast<size_t>(season->levels), false);
  battle_pass_requests::StoreRecord(store, userId, *season, record);
  return true;
}

void RegisterBattlePassRequests(GameRequests& requests, std::filesystem::path contentDir) {
  // Opened once here and shared by all later requests through the handler's captured pointer.
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(BattlePassProtocol::GetBattlePassReward, [content](RequestContext& c) {
    return battle_pass_requests::GetBattlePassReward(c, *content);
  });
}

}  // namespace halvane::server
