/*
 * Answers which missions of an event period an account has claimed, and pays out a claim.
 * GetEventReward finds the event's row, parses the JSON list in its Var_string, picks the entry by
 * period index and checks that the period is running. Missions turns the entry's parallel lists
 * into one Mission per index, and the stored flags are brought to the same length, so one index
 * serves both. A claim passes the stage, room and ad checks before the grant is made and the flag
 * set. Malformed requests are refused, whereas a claim that does not qualify gets an ordinary
 * answer with isSuccess false.
 */
#include "server/EventRewardRequests.h"

#include <algorithm>
#include <charconv>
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
namespace event_reward_requests {
namespace {

using namespace player_state;
using base::DateTime;

// Keeps a client from naming some other row of MSP_Reward_Base as its event.
constexpr const char* EventRowPrefix = "Reward_Base_Chapter";
// An event has a mission per entry of its lists; more is no content of ours.
constexpr int32_t MaxMissions = 1000;
// The one clear type that can be claimed here; missions of another type still have a flag but
// grant nothing.
constexpr int32_t NormalStageClear = 1;
constexpr int32_t AdMission = 1;

// For event "Reward_Base_Chapter01_Event_01" and period 2 this gives
// "#event_Reward_Base_Chapter01_Event_01_2". The entry's position is part of the key, so moving
// entries in the content would attach stored flags to different periods.
std::string FlagsKey(const std::string& eventKey, int32_t periodIndex) {
  return "#event_" + eventKey + "_" + std::to_string(periodIndex);
}

// Accepts a text that is a number from end to end: "12" gives 12, while "", " 12", "12a" and a
// value beyond 32 bits give none.
std::optional<int32_t> ParseInt(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  int32_t number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

// One mission of an event entry.
struct Mission {
  // The defaults stand for what the content leaves out. A clearType of 0, a missing stage, an
  // empty itemKey or a count of 0 each keep the mission from being granted.
  int32_t clearType = 0;
  std::optional<std::pair<int32_t, int32_t>> stage;  // (chapter, stage)
  int32_t getType = 0;
  std::string itemKey, schema;
  int32_t count = 0;
};

// A missing member and one that is no list both give null. The pointer leads into entry and is
// valid as long as that is.
const Json* ListField(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  return it != entry.end() && it->is_array() ? &*it : nullptr;
}

// The missions of an entry: as many as it has clear types.
std::vector<Mission> Missions(const Json& entry) {
  std::vector<Mission> missions;
  const Json* types = ListField(entry, "ClearType");
  if (!types) return missions;
  const Json* values = ListField(entry, "ClearValue");
  const Json* gets = ListField(entry, "RewardGetType");
  const Json* ids = ListField(entry, "ItemIds");
  const Json* schemas = ListField(entry, "ItemSchema");
  const Json* counts = ListField(entry, "ItemCounts");
  const size_t size = std::min(types->size(), static_cast<size_t>(MaxMissions));
  // No index is skipped, even when its data is unusable, because the position ties a mission to
  // its flag and to the client's rewardTargetIndex. Lists shorter than ClearType leave the
  // defaults in place.
  for (size_t i = 0; i < size; ++i) {
    Mission mission;
    if ((*types)[i].is_number_integer()) mission.clearType = (*types)[i].get<int32_t>();
    // The two numbers are written as texts: ["3", "10"] becomes chapter 3, stage 10. Plain JSON
    // numbers leave the stage empty.
    if (values && i < values->size() && (*values)[i].is_array() && (*values)[i].size() >= 2) {
      const auto chapter = ParseInt((*values)[i][0]), stage = ParseInt((*values)[i][1]);
      if (chapter && stage) mission.stage = std::make_pair(*chapter, *stage);
    }
    if (gets && i < gets->size() && (*gets)[i].is_number_integer())
      mission.getType = (*gets)[i].get<int32_t>();
    if (ids && i < ids->size() && (*ids)[i].is_string()) mission.itemKey = (*ids)[i].get<std::string>();
    if (schemas && i < schemas->size() && (*schemas)[i].is_string())
      mission.schema = (*schemas)[i].get<std::string>();
    // Clamped before the cast, as converting a double outside the int32_t range is undefined. A
    // count of 2.7 becomes 2 and -5 becomes 0, which cannot be claimed.
    if (counts && i < counts->size() && (*counts)[i].is_number())
      mission.count = static_cast<int32_t>(std::clamp((*counts)[i].get<double>(), 0.0, 1e9));
    missions.push_back(std::move(mission));
  }
  return missions;
}

// Whether the account has cleared the stage by the server's own records of stage results.
bool StageCleared(Player& player, int32_t chapter, int32_t stage) {
  if (chapter == 1 && stage == 0) return true;
  const std::string key = "Chapter" + std::to_string(chapter) + "_Stage" + std::to_string(stage);
  // The record's presence is enough, whatever its value. Otherwise a non-empty list of stars
  // counts.
  if (player.Get("#FirstClear_" + key)) return true;
  // Parsing with exceptions off turns a missing or broken record into a discarded value, which is
  // no array, so the stage counts as not cleared.
  const Json stars = Json::parse(player.Get("StageStarClearData_" + key).value_or(""), nullptr, false);
  return stars.is_array() && !stars.empty();
}

std::vector<bool> ReadFlags(Player& player, const std::string& key, size_t missions) {
  std::vector<bool> flags;
  const Json stored = Json::parse(player.Get(key).value_or(""), nullptr, false);
  if (stored.is_array())
    for (const Json& flag : stored) flags.push_back(flag.is_boolean() && flag.get<bool>());
  // Fits the stored flags to the content's present number of missions: a stored [true, false] with
  // three missions reads as true, false, false.
  flags.resize(missions, false);
  return flags;
}

ProtocolAnswer GetEventReward(RequestContext& c, Content& content, AdLedger& ledger) {
  const std::optional<int32_t> requestType = IntField(c.body, "requestType", 0, 1);
  if (!requestType) return ProtocolAnswer::Refuse("requestType is not 0 or 1");
  const auto keyField = c.body.find("eventKey");
  // The key comes from the client and becomes part of the name the flags are stored under, so its
  // form is checked before it is used.
  if (keyField == c.body.end() || !keyField->is_string() || !IsPlainName(keyField->get<std::string>()) ||
      !keyField->get<std::string>().starts_with(EventRowPrefix))
    return ProtocolAnswer::Refuse("eventKey is no event row");
  const std::string eventKey = keyField->get<std::string>();
  const std::optional<int32_t> periodIndex = IntField(c.body, "eventPeriodIndex", 0, MaxMissions);
  if (!periodIndex) return ProtocolAnswer::Refuse("eventPeriodIndex is out of range");

  const auto rows = content.Rows<MSP_Reward_Base>();
  const auto row = rows.find(eventKey);
  if (row == rows.end() || !row->second || row->second->Var_string.IsNull())
    return ProtocolAnswer::Refuse("no event of that key");
  const Json list = Json::parse(row->second->Var_string.str(), nullptr, false);
  // The bound given to IntField is just a coarse limit; the list's own size is tested here, since
  // indexing a const JSON array past its end is undefined.
  if (!list.is_array() || static_cast<size_t>(*periodIndex) >= list.size() || !list[*periodIndex].is_object())
    return ProtocolAnswer::Refuse("no event period of that index");
  const Json& entry = list[*periodIndex];
  // Only the default entry or this week's own.
  const auto labelField = entry.find("EventPeriodType");
  // A missing label becomes an empty text, which equals neither accepted value, so the period is
  // refused.
  const std::string label =
      labelField != entry.end() && labelField->is_string() ? labelField->get<std::string>() : "";
  const DateTime now(c.nowTicks, base::DateTimeKind::Utc);
  if (label != "Base" && label != now.FloorToWeek().ToString("yyMMdd"))
    return ProtocolAnswer::Refuse("the event period is not running");
  const std::vector<Mission> missions = Missions(entry);

  Player player(c, content);
  const std::string flagsKey = FlagsKey(eventKey, *periodIndex);
  // Sized by missions, so an index valid for one is valid for the other in the claim below.
  std::vector<bool> flags = ReadFlags(player, flagsKey, missions.size());

  // Declared before grant, so it is destroyed after the grant that is built from it. Both sit
  // outside the claim's block because the answer reads the grant.
  std::optional<EquipmentRows> equipment;
  std::optional<Grant> grant;
  if (*requestType == 1) {
    const std::optional<int32_t> index = IntField(c.body, "rewardTargetIndex", 0, MaxMissions);
    // A missing or too large index gives null, and the claim ends as unsuccessful instead of
    // refused.
    const Mission* mission = index && static_cast<size_t>(*index) < missions.size()
                                 ? &missions[static_cast<size_t>(*index)]
                                 : nullptr;
    bool granted = false;
    if (mission && !flags[static_cast<size_t>(*index)] && mission->clearType == NormalStageClear &&
        mission->stage && StageCleared(player, mission->stage->first, mission->stage->second) &&
        !mission->itemKey.empty() && mission->count > 0) {
      MSP_ItemData item;
      item.Key = mission->itemKey;
      item.Schema = mission->schema;
      item.Count = mission->count;
      // Room is checked before the ad ledger is asked, so a reward that does not fit uses up no
      // view.
      bool paid = Grant::Fits(player, content, {item});
      if (paid && mission->getType == AdMission) {
        const auto& adKeys = base::Items(row->second->Var_list_string);
        const std::string adKey = adKeys.empty() ? std::string() : adKeys.front().str();
        // CountView comes last, so it runs only with a key that is present and within the ledger's
        // length limit.
        paid = !adKey.empty() && adKey.size() <= AdLedger::MaxKeyLength &&
               ledger.CountView(c.store, player.UserId(), adKey, c.nowTicks);
      }
      if (paid) {
        equipment.emplace(EquipmentRows::Read(
            [&content](std::string_view schema) { return content.Payload(std::string(schema)); }));
        grant.emplace(player, *equipment);
        grant->Add(mission->itemKey, mission->schema, mission->count);
        // The reward and the flag are written in the same request, and GameRequests undoes both if
        // something throws, so neither stays without the other.
        flags[static_cast<size_t>(*index)] = true;
        player.Set(flagsKey, Json(flags).dump());
        granted = true;
      }
    }
    if (!granted) grant.reset();
  }

  // A look-up succeeds in any case, a claim only when a grant was made. The members are the same
  // for both, with the reward parts empty when nothing was granted.
  return ProtocolAnswer::Ok(Json{{"isSuccess", *requestType == 0 || grant.has_value()},
                                 {"eventKey", eventKey},
                                 {"eventPeriodIndex", *periodIndex},
                                 {"ReceivedRewardList", flags},
                                 {"rewardItems", grant ? grant->RewardItems() : Json::array()},
                                 {"HeroDataset", grant ? grant->Heroes() : Json::object()},
                                 {"EquipmentItemDataset", grant ? grant->Equipment() : Json::object()},
                                 {"EtcItemDataset", grant ? grant->Consumables() : Json::object()}});
}

}  // namespace
}  // namespace event_reward_requests

// The handler holds its own shared pointer to the ledger, so the ledger lives at least as long as
// the registration.
void RegisterEventRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                                 std::shared_ptr<AdLedger> ledger) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(EventRewardProtocol::GetEventReward, [content, ledger](RequestContext& c) {
    return event_reward_requests::GetEventReward(c, *content, *ledger);
  });
}

}  // namespace halvane::server
