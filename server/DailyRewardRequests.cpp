/*
 * Answers the two daily reward requests, the check-in claim and the play-time look-up or claim,
 * out of JSON schedules kept in balance rows and a JSON progress record kept per account. Each
 * handler checks the request's fields, finds the schedule entry, reads the record, decides whether
 * a reward is due, grants it and writes the record back. The room for a reward is asked for before
 * the grant is made, and the progress moves on only after it, so a claim that does not fit costs
 * the account nothing. Both handlers share one Content and build their reward fields with
 * RewardFields.
 */
#include "server/DailyRewardRequests.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/ProgressSchemas.h"
#include "server/EquipmentGrant.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace daily_reward_requests {
namespace {

using namespace player_state;
using base::DateTime;

constexpr int64_t TicksPerDay = 24 * TicksPerHour;
// A schedule has a step or a day per entry of its lists; more is no content of ours.
constexpr int32_t MaxScheduleSteps = 1000;

// The server-only keys of an account's reward progress: no client key begins with '#', so a
// client's user data never writes them.
std::string CheckInKey(const std::string& rewardKey) { return "#checkin_" + rewardKey; }
// The day is not in the key but inside the record, so a new day's record overwrites the last one.
// Period 2 of event "Foo" is kept under "#playtime_Foo_2".
std::string PlayTimeKey(const std::string& eventKey, int32_t periodIndex) {
  return "#playtime_" + eventKey + "_" + std::to_string(periodIndex);
}

// One reward of a schedule entry.
struct Reward {
  std::string key;
  std::string schema;
  int32_t count = 0;
};

// The rewards of an entry from its three lists, as many as all three hold.
std::vector<Reward> Rewards(const Json& entry, const char* ids, const char* schemas, const char* counts) {
  // The three lists run in parallel and the shortest decides: 7 ids, 7 schemas and 5 counts make 5
  // rewards. A field that is absent or no list makes none.
  std::vector<Reward> rewards;
  const auto i = entry.find(ids), s = entry.find(schemas), n = entry.find(counts);
  if (i == entry.end() || s == entry.end() || n == entry.end() || !i->is_array() || !s->is_array() ||
      !n->is_array())
    return rewards;
  const size_t size = std::min({i->size(), s->size(), n->size(), static_cast<size_t>(MaxScheduleSteps)});
  for (size_t k = 0; k < size; ++k) {
    Reward reward;
    // A value of the wrong type leaves its part of the reward empty or 0 instead of dropping the
    // reward, so reward k stays the reward of day or step k.
    if ((*i)[k].is_string()) reward.key = (*i)[k].get<std::string>();
    if ((*s)[k].is_string()) reward.schema = (*s)[k].get<std::string>();
    // Clamped as a double before the cast, since casting a double beyond the int32_t range is
    // undefined. A fraction is cut off: 2.9 becomes 2.
    if ((*n)[k].is_number()) reward.count = static_cast<int32_t>(std::clamp((*n)[k].get<double>(), 0.0, 1e9));
    rewards.push_back(std::move(reward));
  }
  return rewards;
}

// The entries of a schedule row's list; none when the row is missing or its text is no list.
std::optional<Json> ScheduleList(Content& content, const std::string& rowKey) {
  const auto rows = content.Rows<MSP_Reward_Base>();
  const auto row = rows.find(rowKey);
  if (row == rows.end() || !row->second || row->second->Var_string.IsNull()) return std::nullopt;
  // Parsed without exceptions: text that is no JSON gives a discarded value, which the array test
  // below turns away as well.
  Json list = Json::parse(row->second->Var_string.str(), nullptr, false);
  if (!list.is_array()) return std::nullopt;
  return list;
}

std::string Label(const Json& entry) {
  const auto label = entry.find("EventPeriodType");
  return label != entry.end() && label->is_string() ? label->get<std::string>() : std::string();
}

// The entry a list gives for the period labelled `periodKey`: the last entry of that label, else
// the last "Base" entry (the client picks the same way).
std::optional<Json> PickEntry(const Json& list, const std::string& periodKey) {
  // Later entries overwrite earlier ones in the loop. With the labels "Base", "250601", "Base",
  // the period "250601" picks index 1 and the period "250608" picks index 2.
  std::optional<size_t> base, match;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_object()) continue;
    const std::string label = Label(list[i]);
    if (label == "Base") base = i;
    if (label == periodKey) match = i;
  }
  const std::optional<size_t> chosen = match ? match : base;
  if (!chosen) return std::nullopt;
  return list[*chosen];
}

// The label the schedule uses for a period: its first day as year, month and day in two digits
// each, so a week that starts on 1 June 2025 is "250601".
std::string PeriodKey(DateTime start) { return start.ToString("yyMMdd"); }

// Without a grant the four fields are still there, as an empty list and empty objects, so an
// answer has the same shape whether or not something was given.
Json RewardFields(Json answer, const Grant* grant) {
  answer["rewardItems"] = grant ? grant->RewardItems() : Json::array();
  answer["HeroDataset"] = grant ? grant->Heroes() : Json::object();
  answer["EquipmentItemDataset"] = grant ? grant->Equipment() : Json::object();
  answer["EtcItemDataset"] = grant ? grant->Consumables() : Json::object();
  return answer;
}

EquipmentRows ReadEquipmentRows(Content& content) {
  return EquipmentRows::Read(
      [&content](std::string_view schema) { return content.Payload(std::string(schema)); });
}

// ---- check-in ----

struct Track {
  // The most rewards one period can give; `monthly` says whether the period is a calendar month or
  // a week.
  int32_t length = 0;
  bool monthly = false;
};

// Any other key is refused before it gets near the store, so these two are the only check-in
// records an account can have.
std::optional<Track> TrackOf(const std::string& rewardKey) {
  if (rewardKey == "Reward_Base_7Day") return Track{7, false};
  if (rewardKey == "Reward_Base_28Day") return Track{28, true};
  return std::nullopt;
}

struct CheckInProgress {
  int64_t start = 0;  // ticks; 0 before the first period
  int64_t last = 0;   // ticks of the last claim; 0 when none was made in the period
  int32_t count = 0;
};

// An account with no record, or one whose text is no JSON object, reads as all zeroes, which
// CheckIn takes as a period that never began.
CheckInProgress ReadCheckIn(Player& player, const std::string& rewardKey) {
  CheckInProgress progress;
  const Json stored = Json::parse(player.Get(CheckInKey(rewardKey)).value_or(""), nullptr, false);
  if (!stored.is_object()) return progress;
  progress.start = stored.value("start", int64_t{0});
  progress.last = stored.value("last", int64_t{0});
  // The count becomes an index into the rewards, so it must not come back negative.
  progress.count = std::clamp(stored.value("count", 0), 0, 1000);
  return progress;
}

void StoreCheckIn(Player& player, const std::string& rewardKey, const CheckInProgress& progress) {
  player.Set(CheckInKey(rewardKey),
             Json{{"start", progress.start}, {"last", progress.last}, {"count", progress.count}}.dump());
}

ProtocolAnswer CheckIn(RequestContext& c, Content& content) {
  const auto field = c.body.find("rewardKey");
  if (field == c.body.end() || !field->is_string()) return ProtocolAnswer::Refuse("rewardKey is no text");
  const std::string rewardKey = field->get<std::string>();
  const std::optional<Track> track = TrackOf(rewardKey);
  if (!track) return ProtocolAnswer::Refuse("rewardKey names no check-in track");

  Player player(c, content);
  const DateTime now(c.nowTicks, base::DateTimeKind::Utc);
  CheckInProgress progress = ReadCheckIn(player, rewardKey);
  // A period that has run out (or never began) starts again with this week or month.
  const DateTime start(progress.start, base::DateTimeKind::Utc);
  // The period still holds at the very tick of its end and is replaced only after it. The
  // replacement is written with a granted claim alone; a refused request leaves the stored record
  // as it was and works the new period out again next time.
  const DateTime end = track->monthly ? start.AddMonths(1) : start.AddDays(7);
  if (progress.start <= 0 || end < now) {
    progress.start = (track->monthly ? now.FloorToMonth() : now.FloorToWeek()).Ticks();
    progress.last = 0;
    progress.count = 0;
  }

  // Whole days since the period began, plus one for the day under way: on a Wednesday in a week
  // that began on Sunday that is 3 + 1, so up to 4 rewards may have been taken. Missed days can
  // thus be caught up, but `dayPassed` lets through one claim at a time. The max covers a clock
  // that stands before the start.
  const int64_t daysSinceStart = std::max<int64_t>(0, (c.nowTicks - progress.start) / TicksPerDay);
  const int64_t allowed = std::min<int64_t>(daysSinceStart + 1, track->length);
  // The comparison is strict, so exactly 24 hours after the last claim is still too early. A
  // restarted period has `last` at 0 and does not wait.
  const bool dayPassed = progress.last <= 0 || progress.last + TicksPerDay < c.nowTicks;
  if (progress.count >= allowed || !dayPassed)
    return ProtocolAnswer::Refuse("no check-in is due on the track");

  const std::optional<Json> list = ScheduleList(content, rewardKey);
  if (!list) return ProtocolAnswer::Refuse("the check-in schedule is missing");
  const std::optional<Json> entry =
      PickEntry(*list, PeriodKey(track->monthly ? now.FloorToMonth() : now.FloorToWeek()));
  if (!entry) return ProtocolAnswer::Refuse("the check-in schedule has no entry for the period");
  const std::vector<Reward> rewards = Rewards(*entry, "ItemIds", "ItemSchema", "ItemCounts");
  // The count of rewards taken is the index of the next one: the third claim finds count 2 and
  // takes rewards[2]. A schedule shorter than the track ends the claims early.
  if (static_cast<size_t>(progress.count) >= rewards.size())
    return ProtocolAnswer::Refuse("the check-in schedule has no reward for the day");
  const Reward& reward = rewards[static_cast<size_t>(progress.count)];

  MSP_ItemData item;
  item.Key = reward.key;
  item.Schema = reward.schema;
  item.Count = reward.count;
  // Nothing has been written up to here, so a refusal for lack of room leaves the day's claim open
  // until there is some.
  if (!Grant::Fits(player, content, {item})) return ProtocolAnswer::Refuse("no room for the check-in reward");
  const EquipmentRows equipment = ReadEquipmentRows(content);
  Grant grant(player, equipment);
  grant.Add(reward.key, reward.schema, reward.count);

  progress.last = c.nowTicks;
  ++progress.count;
  StoreCheckIn(player, rewardKey, progress);
  // The client's own keys of the track follow, so a device that boots again (or a new install of
  // the account) reads the progress the server holds instead of offering a claim it refuses.
  const std::string prefix = track->monthly ? "DailyReward_Month" : "DailyReward_Week";
  // These are copies for the client. The next claim is decided from the "#checkin_" record, and
  // none of the three is read back here.
  player.Set(prefix + "_startDate", std::to_string(progress.start));
  player.Set(prefix + "_lastReceivedDate", std::to_string(progress.last));
  player.Set(prefix + "_receivedCount", std::to_string(progress.count));
  return ProtocolAnswer::Ok(RewardFields(Json{{"isSuccess", true},
                                              {"startDate", progress.start},
                                              {"lastReceivedDate", progress.last},
                                              {"receivedCount", progress.count}},
                                         &grant));
}

// ---- play time ----

struct PlayDay {
  // Compared with the current day on reading; a record of any other day is dropped whole.
  int64_t day = 0;  // ticks of the day's 00:00
  int64_t seconds = 0;
  std::vector<bool> free, pass;
};

// Builds today's record from the stored one, or a blank one when there is none, its text is no
// object or it belongs to another day.
PlayDay ReadPlayDay(Player& player, const std::string& key, int64_t today, size_t steps) {
  PlayDay record;
  const Json stored = Json::parse(player.Get(key).value_or(""), nullptr, false);
  if (stored.is_object() && stored.value("day", int64_t{0}) == today) {
    record.seconds = std::max<int64_t>(0, stored.value("seconds", int64_t{0}));
    for (const char* row : {"free", "pass"}) {
      std::vector<bool>& flags = std::string(row) == "free" ? record.free : record.pass;
      const auto it = stored.find(row);
      if (it == stored.end() || !it->is_array()) continue;
      for (const Json& flag : *it) flags.push_back(flag.is_boolean() && flag.get<bool>());
    }
  }
  // A new day begins with nothing played and nothing taken.
  record.day = today;
  // Brings both rows to the schedule's present length: added steps start as not taken and flags
  // beyond the last step are cut. ConnectionReward relies on this when it indexes the flags after
  // checking the index against the steps alone.
  record.free.resize(steps, false);
  record.pass.resize(steps, false);
  return record;
}

void StorePlayDay(Player& player, const std::string& key, const PlayDay& record) {
  player.Set(
      key,
      Json{{"day", record.day}, {"seconds", record.seconds}, {"free", record.free}, {"pass", record.pass}}
          .dump());
}

// Request type 0 only looks the record up, 1 claims from the free row and 2 from the pass row. A
// malformed field or a schedule that is not running is refused, while a claim that is not due is
// still answered with the record and `isSuccess` false.
ProtocolAnswer ConnectionReward(RequestContext& c, Content& content) {
  const std::optional<int32_t> requestType = IntField(c.body, "requestType", 0, 2);
  if (!requestType) return ProtocolAnswer::Refuse("requestType is not 0, 1 or 2");
  const auto keyField = c.body.find("eventKey");
  // The name goes into the account's store key as well as the row look-up, so its form is checked
  // before either.
  if (keyField == c.body.end() || !keyField->is_string() || !IsPlainName(keyField->get<std::string>()))
    return ProtocolAnswer::Refuse("eventKey is no schedule name");
  const std::string eventKey = keyField->get<std::string>();
  const std::optional<int32_t> periodIndex = IntField(c.body, "eventPeriodIndex", 0, MaxScheduleSteps);
  if (!periodIndex) return ProtocolAnswer::Refuse("eventPeriodIndex is out of range");

  const DateTime now(c.nowTicks, base::DateTimeKind::Utc);
  const std::optional<Json> list = ScheduleList(content, eventKey);
  if (!list || static_cast<size_t>(*periodIndex) >= list->size() || !(*list)[*periodIndex].is_object())
    return ProtocolAnswer::Refuse("no play-time schedule of that key and period");
  const Json& entry = (*list)[*periodIndex];
  // Only the default entry or this week's own.
  const std::string label = Label(entry);
  // Here the client names the entry by its index, where CheckIn picks it by label, so the label
  // has to be checked against the current week.
  if (label != "Base" && label != PeriodKey(now.FloorToWeek()))
    return ProtocolAnswer::Refuse("the schedule period is not running");
  const auto stepsField = entry.find("ConnectionTime");
  if (stepsField == entry.end() || !stepsField->is_array() || stepsField->empty())
    return ProtocolAnswer::Refuse("the schedule has no play-time steps");
  std::vector<double> steps;
  for (const Json& step : *stepsField) {
    if (steps.size() >= static_cast<size_t>(MaxScheduleSteps)) break;
    // A step that is no number keeps its place in the list but can never be reached: even the
    // largest int64_t of seconds is only about 1.5e17 minutes, below 1e18.
    steps.push_back(step.is_number() ? step.get<double>() : 1e18);
  }

  Player player(c, content);
  const int64_t today = now.FloorToDay().Ticks();
  const std::string storeKey = PlayTimeKey(eventKey, *periodIndex);
  PlayDay record = ReadPlayDay(player, storeKey, today, steps.size());
  // The client's word on its play time (its focused seconds): taken only when it grows, and never
  // past the seconds the server itself saw the account logged in today.
  const auto reported = c.body.find("ConnectionTime");
  if (reported != c.body.end() && reported->is_number_integer()) {
    // With 600 seconds stored and 700 seen by the server, a report of 900 counts as 700 and a
    // report of 500 leaves the 600 standing.
    const int64_t seconds = std::min<int64_t>(reported->get<int64_t>(), ConnectedSecondsToday(c));
    record.seconds = std::max(record.seconds, seconds);
  }

  std::optional<Grant> grant;
  std::optional<EquipmentRows> equipment;
  bool granted = false;
  if (*requestType != 0) {
    const bool pass = *requestType == 2;
    const std::optional<int32_t> index = IntField(c.body, "rewardTargetIndex", 0, MaxScheduleSteps);
    const std::vector<Reward> rewards =
        pass ? Rewards(entry, "ItemIds_BattlePass", "ItemSchema_BattlePass", "ItemCounts_BattlePass")
             : Rewards(entry, "ItemIds", "ItemSchema", "ItemCounts");
    // A reference into the record, so the flag set below is part of what StorePlayDay writes.
    std::vector<bool>& flags = pass ? record.pass : record.free;
    // The bounds come first because the later tests index with them. Steps are in whole minutes,
    // as the division drops the rest: 599 seconds are 9 minutes and miss a step of 10, 600 seconds
    // reach it.
    if (index && static_cast<size_t>(*index) < steps.size() && static_cast<size_t>(*index) < rewards.size() &&
        static_cast<double>(record.seconds / 60) >= steps[*index] && !flags[*index]) {
      const Reward& reward = rewards[*index];
      MSP_ItemData item;
      item.Key = reward.key;
      item.Schema = reward.schema;
      item.Count = reward.count;
      // When the reward does not fit, the flag stays clear and the same step can be claimed again
      // later that day.
      if (Grant::Fits(player, content, {item})) {
        equipment.emplace(ReadEquipmentRows(content));
        grant.emplace(player, *equipment);
        grant->Add(reward.key, reward.schema, reward.count);
        flags[*index] = true;
        granted = true;
      }
    }
  }
  // Written for look-ups and failed claims too, so the seconds raised above are kept whatever
  // became of the claim.
  StorePlayDay(player, storeKey, record);

  return ProtocolAnswer::Ok(RewardFields(Json{{"isSuccess", *requestType == 0 || granted},
                                              {"eventKey", eventKey},
                                              {"eventPeriodIndex", *periodIndex},
                                              {"ConnectionTime", record.seconds},
                                              {"ReceivedRewardList", record.free},
                                              {"ReceivedRewardList_BattlePass", record.pass}},
                                         grant ? &*grant : nullptr));
}

}  // namespace
}  // namespace daily_reward_requests

// Both handlers hold the same Content through their captured pointer, which keeps it alive for as
// long as either is registered.
void RegisterDailyRewardRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(DailyRewardProtocol::CheckIn, [content](RequestContext& c) {
    return daily_reward_requests::CheckIn(c, *content);
  });
  requests.SetProtocolHandler(DailyRewardProtocol::ConnectionReward, [content](RequestContext& c) {
    return daily_reward_requests::ConnectionReward(c, *content);
  });
}

}  // namespace halvane::server
