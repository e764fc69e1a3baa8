// The player's progress through the reward schedules, the auto-play timer, first-run and
// first-play markers, start dates, the update-reward version, the device keys and the saved
// balance data versions.
#include <algorithm>

#include "base/NumberFormat.h"
#include "common/EnumInfo.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "platform/DeviceInfo.h"
#include "save/StoredJson.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// The prefix carries its own trailing underscore and the index gets one here, so prefix
// "EventRewardData_", key "spring" and index 2 give "EventRewardData_spring_2". Readers and
// writers both build their keys through this function; a change of the format would cut off the
// records already stored.
std::string LineKey(std::string_view prefix, std::string_view key, int32_t index) {
  return std::string(prefix) + std::string(key) + "_" + std::to_string(index);
}

// These texts are the beginnings of saved keys. Changing one leaves the values stored under the
// old text out of reach.
constexpr std::string_view kWeek = "DailyReward_Week";
constexpr std::string_view kMonth = "DailyReward_Month";
constexpr std::string_view kRoulette = "DailyRouletteTurnCount";
constexpr std::string_view kVersionChunk = "ServerBalanceDataVersions_";
// Shares its beginning with the chunk keys, but those go on with a number, so "..._Count" cannot
// collide with "..._0".
constexpr std::string_view kVersionCount = "ServerBalanceDataVersions_Count";

// The field name brings its own underscore: "DailyReward_Week" and "_startDate" give
// "DailyReward_Week_startDate".
std::string Field(std::string_view prefix, std::string_view field) {
  return std::string(prefix) + std::string(field);
}

// The nullopt default lets a caller tell a record that is not there from one that holds default
// values, which a plain GetJson of T could not show.
template <class T>
std::optional<T> ReadRecord(UserSecureDataManager& store, const std::string& key) {
  return store.GetJson<std::optional<T>>(key, std::nullopt);
}

}  // namespace

// ---- check-in windows ----------------------------------------------------------------------------

DailyRewardData UserSecureDataManager::ReadCheckInWindow(std::string_view prefix, bool monthly) {
  DailyRewardData data;
  data.startDate = ReadTicks(Field(prefix, "_startDate"));
  data.lastReceivedDate = ReadTicks(Field(prefix, "_lastReceivedDate"));
  data.receivedCount = GetData_Int(Field(prefix, "_receivedCount"), 0);

  // A week is seven days from the stored start, a month is one calendar month. The comparison is
  // strict: a window started on 1 March at 00:00 ends on 1 April at 00:00, and a read at exactly
  // that moment still returns the old window.
  const base::DateTime end = monthly ? data.startDate.AddMonths(1) : data.startDate.AddDays(7);
  if (end < GameUtils::GetGameTime()) {
    // The window has run out: a new one starts with this week (or month).
    data.startDate = monthly ? GameUtils::GetFlooredGameTime_Month() : GameUtils::GetFlooredGameTime_Week();
    // The earliest date and a count of 0 together mean that nothing has been received in the new
    // window yet.
    data.lastReceivedDate = base::DateTime::MinValue();
    data.receivedCount = 0;
    // The fresh window is written back, so reading a check-in record can also change the store.
    // Without this every later read would find the expired start date and reset again, dropping a
    // reward received in between.
    SetData(Field(prefix, "_startDate"), data.startDate.Ticks());
    SetData(Field(prefix, "_lastReceivedDate"), data.lastReceivedDate.Ticks());
    SetData(Field(prefix, "_receivedCount"), data.receivedCount);
  }
  return data;
}

// Prefix and flag belong together: the flag picks both the length of the window and the floor used
// for its new start. A swapped pair would restart the weekly record at the beginning of a month.
DailyRewardData UserSecureDataManager::GetDailyReward_Week() { return ReadCheckInWindow(kWeek, false); }
DailyRewardData UserSecureDataManager::GetDailyReward_Month() { return ReadCheckInWindow(kMonth, true); }

// Stores the three values as given, without checking the window. If the start date is already more
// than seven days back, the next GetDailyReward_Week() replaces all three.
void UserSecureDataManager::SetDailyReward_Week(base::DateTime startDate, base::DateTime lastReceivedDate,
                                                int32_t receivedCount) {
  SetData(Field(kWeek, "_startDate"), startDate.Ticks());
  SetData(Field(kWeek, "_lastReceivedDate"), lastReceivedDate.Ticks());
  SetData(Field(kWeek, "_receivedCount"), receivedCount);
}
void UserSecureDataManager::SetDailyReward_Month(base::DateTime startDate, base::DateTime lastReceivedDate,
                                                 int32_t receivedCount) {
  // These are the same three fields that ReadCheckInWindow() reads, so a field renamed here has to
  // be renamed there as well.
  SetData(Field(kMonth, "_startDate"), startDate.Ticks());
  SetData(Field(kMonth, "_lastReceivedDate"), lastReceivedDate.Ticks());
  SetData(Field(kMonth, "_receivedCount"), receivedCount);
}

// ---- event and play-time rewards -----------------------------------------------------------------

void UserSecureDataManager::SetEventRewardData(std::string_view key, int32_t index,
                                               const EventRewardData& data) {
  SetJson(LineKey("EventRewardData_", key, index), data);
}
std::optional<EventRewardData> UserSecureDataManager::GetEventRewardData(std::string_view key,
                                                                         int32_t index) {
  return ReadRecord<EventRewardData>(*this, LineKey("EventRewardData_", key, index));
}
engine::Task<std::optional<EventRewardData>> UserSecureDataManager::GetEventRewardDataAsync(std::string key,
                                                                                            int32_t index) {
  // Builds the same key as the synchronous calls, so both ways reach one record. The key is put
  // together before the task is returned.
  return GetData_JsonAsync<EventRewardData>(GetDataFirstType::LocalDataFirst,
                                            LineKey("EventRewardData_", key, index));
}

void UserSecureDataManager::SetConnectionRewardData(std::string_view key, int32_t index,
                                                    const ConnectionRewardData& data) {
  SetJson(LineKey("ConnectionRewardData_", key, index), data);
}
std::optional<ConnectionRewardData> UserSecureDataManager::GetConnectionRewardData(std::string_view key,
                                                                                   int32_t index) {
  return ReadRecord<ConnectionRewardData>(*this, LineKey("ConnectionRewardData_", key, index));
}
void UserSecureDataManager::AddTimeConnectionRewardData(std::string_view key, int32_t index,
                                                        int64_t addConnectionTime) {
  std::optional<ConnectionRewardData> data = GetConnectionRewardData(key, index);
  // Time is added only to a record that already exists. Without one the added time is dropped and
  // nothing is created.
  if (!data) return;
  // The amount is added to what is stored, not put in its place: 120 stored and 30 passed give
  // 150.
  data->connectionTime += addConnectionTime;
  SetConnectionRewardData(key, index, *data);
}

// ---- daily roulette ------------------------------------------------------------------------------

DailyRouletteListTurnCount UserSecureDataManager::GetDailyRouletteTurn() {
  // Returns the whole record with no check of the day, so its counts may date from an earlier day.
  // GetDailyRouletteTurnCount() is the call that takes the day change into account.
  return GetJson<DailyRouletteListTurnCount>(kRoulette);
}

int32_t UserSecureDataManager::GetDailyRouletteTurnCount(std::string_view key) {
  // A player with no record yet gets 0 here, and nothing is written for the question.
  if (GetData(kRoulette).IsNull()) return 0;
  std::optional<DailyRouletteListTurnCount> record =
      ReadStoredJson<DailyRouletteListTurnCount>(*this, kRoulette);
  if (!record) return 0;
  DailyRouletteTurnCount counter = record->GetDailyRoulette(std::string(key));
  if (!IsDayOver(counter.date)) return counter.count;
  // The counter belongs to a day that is over, so it is renewed and the record stored again, with
  // the other roulettes' counters kept in it. Asking for a count can therefore write.
  counter.Renew();
  record->AddDailyRoulette(counter);
  SetJson(kRoulette, *record);
  return 0;
}

void UserSecureDataManager::SetDailyRouletteTurnCount(std::string_view key, int32_t count) {
  // The record holds every roulette's count: a damaged one is left whole, not replaced by one.
  std::optional<DailyRouletteListTurnCount> stored =
      ReadStoredJson<DailyRouletteListTurnCount>(*this, kRoulette);
  if (!stored) return;
  DailyRouletteListTurnCount record = std::move(*stored);
  // The count is stamped with the current game day. GetDailyRouletteTurnCount() later judges by
  // this stamp whether the count still holds.
  record.AddDailyRoulette(DailyRouletteTurnCount(std::string(key), CurrentGameDayTicks(), count));
  SetJson(kRoulette, record);
}

void UserSecureDataManager::AddDailyRouletteTurnCount(std::string_view key) {
  // Reading through GetDailyRouletteTurnCount() applies the day change first: after 5 turns
  // yesterday, the first turn today stores 1, not 6. The addition stops at the top of the int32_t
  // range instead of wrapping to a negative count.
  SetDailyRouletteTurnCount(key, SaturatingAdd(GetDailyRouletteTurnCount(key), 1));
}

// ---- battle pass, auto-play and stage speed -----------------------------------------------------

void UserSecureDataManager::SetBattlePassData(GameDefine::BattlePassType type, const BattlePassData& data) {
  // The key contains the text EnumToString() gives for the type, so each battle pass has its own
  // record and a change of that text would lose track of the old one.
  SetJson("BattlePass_" + EnumToString(type), data);
}
std::optional<BattlePassData> UserSecureDataManager::GetBattlePassData(GameDefine::BattlePassType type) {
  return ReadRecord<BattlePassData>(*this, "BattlePass_" + EnumToString(type));
}

float UserSecureDataManager::GetAutoPlayRemainTime() { return ReadStrictFloat("AutoPlayRemainTime", 0); }
void UserSecureDataManager::SetAutoPlayRemainTime(float value) { SetData("AutoPlayRemainTime", value); }
int32_t UserSecureDataManager::GetAutoPlayTotalExp() { return GetData_Int("AutoPlayTotalExp", 0); }
void UserSecureDataManager::AddAutoPlayTotalExp() {
  SetData("AutoPlayTotalExp", SaturatingAdd(GetAutoPlayTotalExp(), 1));
}
void UserSecureDataManager::SetInGameTimeFaster(int32_t type) { SetData("InGameTimeFaster", type); }
// The default is 1, not 0 as for the auto-play values above.
int32_t UserSecureDataManager::GetInGameTimeFaster() { return ReadStrictInt("InGameTimeFaster", 1); }

// ---- markers, dates and versions ----------------------------------------------------------------

int32_t UserSecureDataManager::GetUpdateVersionCode() {
  if (GetData("UpdateVersionCode").IsNull()) {
    // A fresh install has nothing to be rewarded for.
    SetUpdateVersionCode();
    return StaticSet::AppVersionCode;
  }
  // After an app update the stored code is still the old one, say 120 while the app is at 125, and
  // it stays so until SetUpdateVersionCode() is called. A caller can compare the two to notice the
  // update.
  return ReadStrictInt("UpdateVersionCode", StaticSet::AppVersionCode);
}
void UserSecureDataManager::SetUpdateVersionCode() {
  SetData("UpdateVersionCode", StaticSet::AppVersionCode);
}

// The marker is inverted: an absent value means the first run is still ahead, and
// SetIsFirstRun_0() stores false to end it.
bool UserSecureDataManager::GetIsFirstRun_0() { return ReadBool("IsFirstRun_0", true); }
void UserSecureDataManager::SetIsFirstRun_0() {
  WriteBool("IsFirstRun_0", false);
  base::OrderedMap<int32_t, base::DateTime> times = GetLevelReachedTimes();
  // The time is taken once so that levels 0 and 1 get the same moment. Times of other levels stay
  // in the map, but a repeated call replaces these two.
  const base::DateTime now = GameUtils::GetGameTime();
  times.insert_or_assign(0, now);
  times.insert_or_assign(1, now);
  SetLevelReachedTimes(times);
}

void UserSecureDataManager::SetFirstHeroFullSetData(bool isFulled) {
  WriteBool("FirstHeroFullSetData", isFulled);
}
bool UserSecureDataManager::GetFirstHeroFullSetData() { return ReadBool("FirstHeroFullSetData", false); }

namespace {
// Each stage has its own record: type 2, hard level 1, chapter 3, stage 4 give
// "FirstPlayTriggerData_2_1_3_4". The underscores keep chapter 1, stage 12 apart from chapter 11,
// stage 2.
std::string FirstPlayTriggerKey(GameDefine::StageType stageType, int32_t hardLevel, int32_t chapterNum,
                                int32_t stageNum) {
  return "FirstPlayTriggerData_" + std::to_string(ToInt(stageType)) + "_" + std::to_string(hardLevel) + "_" +
         std::to_string(chapterNum) + "_" + std::to_string(stageNum);
}
}  // namespace

std::optional<int32_t> UserSecureDataManager::FirstPlayTriggerCode(
    int32_t chapterNum, int32_t stageNum, FirstPlayTriggerType firstPlayTriggerType) {
  // Chapter and stage in four digits each and the trigger type in one, read as a number:
  // chapter 1, stage 5, Result -> "000100051" -> 100051.
  const std::string text = base::ToString(chapterNum, "D4") + base::ToString(stageNum, "D4") +
                           base::ToString(ToInt(firstPlayTriggerType), "D1");
  // Four digits are a minimum width, not a limit. Chapter 30000, stage 1 and a trigger type of 1
  // give "3000000011", which is beyond int32_t and yields no code; a negative stage puts a minus
  // sign in the middle and fails too.
  std::optional<int32_t> code = UserDataText::TryParseInt32(text);
  if (!code) UserDataLog::Error("UserSecureDataManager / no first-play trigger code for " + text);
  return code;
}

void UserSecureDataManager::SetFirstPlayTrigger(GameDefine::StageType stageType, int32_t hardLevel,
                                                int32_t chapterNum, int32_t stageNum,
                                                FirstPlayTriggerType firstPlayTriggerType) {
  const std::optional<int32_t> code = FirstPlayTriggerCode(chapterNum, stageNum, firstPlayTriggerType);
  if (!code) return;
  const std::string key = FirstPlayTriggerKey(stageType, hardLevel, chapterNum, stageNum);
  std::optional<std::vector<int32_t>> codes = ReadStoredJson<std::vector<int32_t>>(*this, key);
  // A list that cannot be read is left alone, since storing a new one would wipe the triggers
  // already recorded for this stage.
  if (!codes) return;
  // Each code is added once, so repeated calls for the same trigger do not make the list grow.
  if (std::find(codes->begin(), codes->end(), *code) == codes->end()) codes->push_back(*code);
  SetJson(key, *codes);
}

bool UserSecureDataManager::GetFirstPlayTrigger(GameDefine::StageType stageType, int32_t hardLevel,
                                                int32_t chapterNum, int32_t stageNum,
                                                FirstPlayTriggerType firstPlayTriggerType) {
  const std::optional<int32_t> code = FirstPlayTriggerCode(chapterNum, stageNum, firstPlayTriggerType);
  if (!code) return false;  // a stage the code cannot name fires nothing
  const auto codes =
      GetJson<std::vector<int32_t>>(FirstPlayTriggerKey(stageType, hardLevel, chapterNum, stageNum));
  // True means the trigger has not been recorded yet and may still fire. After
  // SetFirstPlayTrigger() stores the code, the same question gives false.
  return std::find(codes.begin(), codes.end(), *code) == codes.end();
}

void UserSecureDataManager::SetRequestConnectAccountDate(base::DateTime requestTime) {
  // The time of day is cut off, so CheckRequestConnectAccountDate() compares day starts and not
  // hours.
  SetData("RequestConnectAccountDate", GameUtils::GetFlooredTime_Day(requestTime).Ticks());
}
base::DateTime UserSecureDataManager::GetRequestConnectAccountDate() {
  return GameUtils::GetFlooredTime_Day(ReadTicks("RequestConnectAccountDate"));
}
bool UserSecureDataManager::CheckRequestConnectAccountDate(int32_t day) {
  // Counts day boundaries, not spans of 24 hours: for a request made late on one day, a day value
  // of 1 is met as soon as the next day begins. A value of 0 is met on the same day.
  return (GameUtils::GetFlooredGameTime_Day() - GetRequestConnectAccountDate()).Days() >= day;
}

// Overwrites whatever date is stored, so keeping the first start is up to the caller.
void UserSecureDataManager::SetFirstAppStartDate(base::DateTime utcNow) {
  SetData("FirstAppStartDate", utcNow.Ticks());
}
base::DateTime UserSecureDataManager::GetFirstAppStartDate() { return ReadTicks("FirstAppStartDate"); }
void UserSecureDataManager::SetAfterUpdateAppStartDate(base::DateTime utcNow) {
  SetData("AfterUpdateAppStartDate", utcNow.Ticks());
}
base::DateTime UserSecureDataManager::GetAfterUpdateAppStartDate() {
  return ReadTicks("AfterUpdateAppStartDate");
}
void UserSecureDataManager::SetAfterUppdateAppStartVersion(int32_t data) {
  // The key is spelled "Update" while the method names have "Uppdate". Setter and getter agree on
  // the key, and it has to stay as it is for saved values to be found.
  SetData("AfterUpdateAppStartVersion", data);
}
int32_t UserSecureDataManager::GetAfterUppdateAppStartVersion() {
  return ReadStrictInt("AfterUpdateAppStartVersion", 0);
}

// ---- balance data versions -----------------------------------------------------------------------

void UserSecureDataManager::SetServerBalanceDataVersions(const base::OrderedMap<std::string, int32_t>& data) {
  // The lower bound of 1 keeps a limit of zero or less from giving empty chunks here and a
  // division by zero in GetServerBalanceDataVersions().
  const size_t perChunk = static_cast<size_t>(std::max(1, maxCountServerBalanceDataVersions));
  base::OrderedMap<std::string, int32_t> chunk;
  int32_t number = 0;
  for (const auto& [schema, version] : data) {
    // A full chunk is written only when another entry is waiting, so the write after the loop
    // always has the last entries. With 2 per chunk, 5 entries make chunks 0, 1 and 2 with 2, 2
    // and 1 entries; 4 entries make just 0 and 1. An empty map writes an empty chunk 0.
    if (chunk.size() >= perChunk) {
      SetJson(std::string(kVersionChunk) + std::to_string(number++), chunk);
      chunk.clear();
    }
    chunk.insert_or_assign(schema, version);
  }
  SetJson(std::string(kVersionChunk) + std::to_string(number), chunk);
  // This is the number of schemas, not of chunks; the reader works out the chunks from it.
  SetData(kVersionCount, static_cast<int32_t>(data.size()));
}

base::OrderedMap<std::string, int32_t> UserSecureDataManager::GetServerBalanceDataVersions() {
  base::OrderedMap<std::string, int32_t> versions;
  const int32_t count = GetData_Int(kVersionCount, 0);
  if (count <= 0) return versions;
  const int32_t perChunk = std::max(1, maxCountServerBalanceDataVersions);
  // With 5 entries and 2 per chunk, 5 / 2 = 2 and chunks 0 to 2 are read. With 4 entries the bound
  // is also 2, one past the last chunk written. The limit has to match the one used for writing: a
  // larger one here would stop before the last chunks.
  for (int32_t number = 0; number <= count / perChunk; ++number) {
    const std::string key = std::string(kVersionChunk) + std::to_string(number);
    // Chunks are written from 0 up without gaps, so the first missing one ends them; a damaged
    // count then cannot make the read walk millions of absent keys.
    if (GetData(key).IsNull()) break;
    // The chunks are written from 0 up, so a schema met again in a later chunk comes from a
    // chunk an earlier, longer write left behind: the first one read is the current one.
    for (const auto& [schema, version] : GetJson<base::OrderedMap<std::string, int32_t>>(key)) {
      if (versions.find(schema) == versions.end()) versions.insert_or_assign(schema, version);
    }
  }
  return versions;
}

// ---- device keys ---------------------------------------------------------------------------------

void UserSecureDataManager::SetFCMToken(std::string_view token) {
  SetData("FCMToken", base::Text(std::string(token)));
}
void UserSecureDataManager::SetTimeZoneOffsetSeconds() {
  const base::DateTime local = engine::Clock().LocalNow();
  const base::DateTime utc = engine::Clock().UtcNow();
  // Local minus UTC, so zones ahead of UTC are positive: UTC+9 gives about 32400.
  SetData("TimeZoneOffsetSeconds", (local - utc).TotalSeconds());
}
void UserSecureDataManager::SetSystemLanguage() {
  // Stores the name of the language at the moment of the call; a later change of the device
  // language needs another call.
  SetData("SystemLanguage",
          base::Text(platform::SystemLanguageName(platform::DeviceInfo::Instance().Language())));
}

}  // namespace halvane
