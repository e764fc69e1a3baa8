// The lobby's reward schedules kept by the hub: check-in, play-time and event entries, their
// highlights, and the daily look-up of the saved play-time and event progress.
#include <exception>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "hub/RewardProgress.h"
#include "hub/RewardSchedule.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;
using base::TimeSpan;

namespace {

DateTime GameDate() { return GameUtils::GetGameTime().Date(); }

// Whether a row's look-up already succeeded today.
bool CheckedToday(const base::OrderedMap<std::string, DateTime>& checked, const std::string& key,
                  DateTime today) {
  const auto it = checked.find(key);
  // A look-up marked with today or a later date counts as done, one from yesterday does not; a key
  // without a mark is still to be looked up.
  return it != checked.end() && !(it->second < today);
}

// Due a full day after the previous claim's stored time, while the track has days left.
bool CheckInDue(const DailyRewardData& window, int32_t days, DateTime now) {
  // Both limits are strict. After a claim stored as 09:00 on the 3rd, 09:00 on the 4th is still
  // too early and any later moment is due; with days at 7, a count of 7 ends the track.
  return window.lastReceivedDate.AddDays(1) < now && window.receivedCount < days;
}

}  // namespace

// ---- check-in ----

std::array<std::shared_ptr<DailyBonusDataset>, 2> Core::GetDailyBonusDataset() {
  const DateTime today = GameDate();
  // Picks again on a new game day, or whenever either entry is still missing, even on the same
  // day.
  if (!dailyBonusDataset_week || !dailyBonusDataset_month || latestDailyBonusDatasetCheckDate < today) {
    MSPManager* balance = mspManager.Get();
    // Returning before the date is set keeps the next call trying; the catch below does the same.
    // If the month's pick throws, the week's new entry is already in place.
    if (!balance) return {dailyBonusDataset_week, dailyBonusDataset_month};
    try {
      const DateTime now = GameUtils::GetGameTime();
      dailyBonusDataset_week = RewardSchedule::PickDailyBonus(*balance, RewardSchedule::WeekRow,
                                                              RewardSchedule::WeekPeriodKey(now));
      dailyBonusDataset_month = RewardSchedule::PickDailyBonus(*balance, RewardSchedule::MonthRow,
                                                               RewardSchedule::MonthPeriodKey(now));
    } catch (const std::exception& e) {
      GameUtils::ReportException(e);
      return {dailyBonusDataset_week, dailyBonusDataset_month};
    }
  }
  latestDailyBonusDatasetCheckDate = today;
  return {dailyBonusDataset_week, dailyBonusDataset_month};
}

bool Core::CheckCanGetDailyBonus() {
  // Called for its effect on the kept schedules; the result is not used. The answer itself rests
  // on the stored windows alone.
  GetDailyBonusDataset();
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!store) return false;
  const DateTime now = GameUtils::GetGameTime();
  // The accessors start a window again once its week (or month) has ended.
  if (CheckInDue(store->GetDailyReward_Week(), 7, now)) return true;
  return CheckInDue(store->GetDailyReward_Month(), 28, now);
}

void Core::Test_DailyBonus() {
  GetDailyBonusDataset();
  GameUtils::Log(std::string("Core / Test_DailyBonus / claim waiting: ") +
                 (CheckCanGetDailyBonus() ? "yes" : "no"));
  if (UIPopUpManagerLink* popUps = uiPopUpManager.Get()) popUps->Show("UI_PopUp_DailyBonus");
}

DateTime Core::GetDailyBonusEndTime_Week() {
  // Seven days on lies in the next week, and flooring it gives that week's start. If weeks start
  // at 00:00, the minute taken off makes the end 23:59 of the day before.
  return GameUtils::GetFlooredTime_Week(GameUtils::GetGameTime().AddDays(7)).AddMinutes(-1);
}

DateTime Core::GetDailyBonusEndTime_Month() {
  // A calendar month is added since months differ in length: 30 days after 31 January would
  // already be in March and skip February's start.
  return GameUtils::GetFlooredTime_Month(GameUtils::GetGameTime().AddMonths(1)).AddMinutes(-1);
}

// ---- play-time rewards ----

const Core::ConnectionRewardTable& Core::GetConnectionRewardDataset() {
  // Once filled, the table is returned as it stands, without a date check as in
  // GetDailyBonusDataset; while it is empty, each call tries again.
  if (!connectionRewardDatasetList.empty()) return connectionRewardDatasetList;
  MSPManager* balance = mspManager.Get();
  if (!balance) return connectionRewardDatasetList;
  try {
    const std::string week = RewardSchedule::WeekPeriodKey(GameUtils::GetGameTime());
    if (auto entry = RewardSchedule::PickConnectionReward(*balance, week)) {
      connectionRewardDatasetList.insert_or_assign(std::string(RewardSchedule::ConnectionRow),
                                                   std::move(entry));
    }
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
  }
  return connectionRewardDatasetList;
}

bool Core::CheckCanGetConnectionReward() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  // Looks only at what GetConnectionRewardDataset has already loaded and does not load it, so
  // before that call the answer is false.
  if (connectionRewardDatasetList.empty() || !store) return false;
  StoredRewardProgress progress(*store, mspManager.Get());
  for (const auto& [key, entry] : connectionRewardDatasetList) {
    if (entry && entry->CheckCanGet(progress)) return true;
  }
  return false;
}

// key is taken by value because the coroutine still uses it after the await, when the caller's
// string may be gone.
engine::Task<void> Core::UpdateConnectionRewardDataAsync(std::string key, int32_t index) {
  engine::Ref<Core> self = this;
  // Fixed before the await: if the answer arrives after midnight, the mark carries the day of the
  // request and the new day still gets its own look-up.
  const DateTime today = GameDate();
  if (CheckedToday(latestConnectionRewardDatasetCheckDate, key, today)) co_return;
  OutGameServerLink* server = outGameServer.Get();
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!server || !store) co_return;

  REQ_OutGame_MainMenu_GetConnectionReward request;
  request.requestType = REQ_OutGame_MainMenu_GetConnectionReward::RequestType::LookUp;
  request.eventKey = key;
  request.eventPeriodIndex = index;
  request.rewardTargetIndex = 0;
  const std::optional<ConnectionRewardData> saved = store->GetConnectionRewardData(key, index);
  const DateTime requestTime = GameUtils::GetGameTime();
  // The server is told the play time saved here; without a saved record it gets 0 and the time of
  // this request.
  request.ConnectionTime = saved ? saved->connectionTime : 0;
  request.LastReceivedDate = saved ? saved->lastReceivedDate : requestTime;

  // One awaited task per statement, held in a local across the suspension.
  auto pending = server->GetConnectionReward(std::move(request));
  const auto answer = co_await std::move(pending);
  // The hub (and its store) may have gone while the answer was on its way.
  if (!self || !self->userSecureDataManager || !answer.IsSuccess()) co_return;
  ConnectionRewardData data;
  data.eventKey = base::Text(key);
  data.receivedReward = answer.body.ReceivedRewardList;
  data.receivedReward_BattlePass = answer.body.ReceivedRewardList_BattlePass;
  // Only the time of the look-up is the client's own; the rest is the server's record.
  data.lastReceivedDate = requestTime;
  data.connectionTime = answer.body.ConnectionTime;
  // Saved under the period index the server answered with, which may differ from the one asked
  // for.
  self->userSecureDataManager->SetConnectionRewardData(key, answer.body.eventPeriodIndex, data);
  // Marked only after a successful answer, so a failed look-up is repeated on the next call, even
  // the same day.
  self->latestConnectionRewardDatasetCheckDate.insert_or_assign(key, today);
}

// ---- event rewards ----

const Core::EventRewardTable& Core::GetEventRewardDataset() {
  if (!eventRewardDatasetList.empty()) return eventRewardDatasetList;
  MSPManager* balance = mspManager.Get();
  if (!balance) return eventRewardDatasetList;
  try {
    const std::string week = RewardSchedule::WeekPeriodKey(GameUtils::GetGameTime());
    // Both rows are picked for the same week. A row without an entry is left out of the table, and
    // if the second throws, the first stays.
    for (const std::string_view row : {RewardSchedule::EventRow1, RewardSchedule::EventRow2}) {
      if (auto entry = RewardSchedule::PickEventReward(*balance, row, week)) {
        eventRewardDatasetList.insert_or_assign(std::string(row), std::move(entry));
      }
    }
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
  }
  return eventRewardDatasetList;
}

bool Core::CheckCanGetEventReward() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (eventRewardDatasetList.empty() || !store) return false;
  StoredRewardProgress progress(*store, mspManager.Get());
  // One claimable entry is enough; null entries, which Test_AddEventRewardData can store, are
  // passed over.
  for (const auto& [key, entry] : eventRewardDatasetList) {
    if (entry && entry->CheckCanGet(progress)) return true;
  }
  return false;
}

engine::Task<void> Core::UpdateEventRewardDataAsync(std::string key, int32_t index) {
  engine::Ref<Core> self = this;
  const DateTime today = GameDate();
  if (CheckedToday(latestEventRewardDatasetCheckDate, key, today)) co_return;
  OutGameServerLink* server = outGameServer.Get();
  if (!server || !userSecureDataManager) co_return;

  REQ_OutGame_MainMenu_GetEventReward request;
  request.requestType = REQ_OutGame_MainMenu_GetEventReward::RequestType::LookUp;
  request.eventKey = key;
  request.eventPeriodIndex = index;
  request.rewardTargetIndex = 0;
  auto pending = server->GetEventReward(std::move(request));
  const auto answer = co_await std::move(pending);
  if (!self || !self->userSecureDataManager || !answer.IsSuccess()) co_return;
  EventRewardData data;
  data.eventKey = base::Text(key);
  data.receivedReward = answer.body.ReceivedRewardList;
  self->userSecureDataManager->SetEventRewardData(key, answer.body.eventPeriodIndex, data);
  self->latestEventRewardDatasetCheckDate.insert_or_assign(key, today);
}

bool Core::Test_AddEventRewardData(std::shared_ptr<EventRewardDataset> data) {
  const std::string row(RewardSchedule::EventRow1);
  // Refuses to overwrite an entry. One added to an empty table also makes GetEventRewardDataset
  // return early, so the scheduled rows are not picked.
  if (eventRewardDatasetList.contains(row)) {
    GameUtils::Error("Test_AddEventRewardData / " + row + " already has an entry");
    return false;
  }
  eventRewardDatasetList.insert_or_assign(row, std::move(data));
  return true;
}

}  // namespace halvane
