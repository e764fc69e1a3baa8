/*
 * Keeps a list of reminders in the user's secure data and hands it to the scheduler when the game
 * is paused. The SetLocalPush methods only edit the stored list: they load it, remove the records
 * of their own type, append new ones and store it. OnPause refreshes the hot time reminders, lets
 * CheckPush clean the list and schedules what is left, while OnFocus cancels what was scheduled
 * and leaves the list as it is. Init has to come first, since pausing, focusing and polling do
 * nothing until the scheduler has started. Show times are ticks on the clock of
 * GameUtils::GetLocalTime.
 */
#include "services/LocalNotificationManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "hub/Core.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using NotificationRecord = UserSecureData_LocalNotification;
using ReminderType = GameDefine::LocalPushType;

// Serves both to turn ticks into whole seconds and as the one-second margin in OnPause and
// CheckPush.
constexpr int64_t ReminderSecondTicks = base::TimeSpan::TicksPerSecond;

base::DateTime ReminderTime(int64_t ticks) { return base::DateTime(ticks); }

std::string ReminderTimeText(base::DateTime time) { return time.ToString("yyyy-MM-dd HH:mm:ss"); }

// Removes every record with the id, so a setter that then appends its own replaces the old
// reminder.
void RemoveReminders(std::vector<NotificationRecord>& list, int32_t id) {
  std::erase_if(list, [id](const NotificationRecord& record) { return record.notiID == id; });
}

// 08:00 of the same day before 08:00, of the next day from `nightHour` on; otherwise none.
std::optional<base::DateTime> ReminderOutOfTheNight(base::DateTime time, int32_t nightHour) {
  // With nightHour 22, 23:30 on the 5th becomes 08:00 on the 6th, 07:59 becomes 08:00 of the same
  // day, and 08:00 up to 21:59 gives none.
  if (time.Hour() >= nightHour) return time.Date().AddDays(1).AddHours(LocalNotificationManager::MorningHour);
  if (time.Hour() < LocalNotificationManager::MorningHour)
    return time.Date().AddHours(LocalNotificationManager::MorningHour);
  return std::nullopt;
}

std::string NotificationUserDataJson(const NotificationUserData& userData) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  // A null text is written as JSON null, which keeps it apart from an empty one.
  for (const auto& [key, value] : userData)
    json[key] = value.IsNull() ? nlohmann::ordered_json() : nlohmann::ordered_json(value.str());
  return json.dump();
}

}  // namespace

LocalNotificationManager::LocalNotificationManager()
    : LocalNotificationManager(std::make_unique<FileLocalNotificationScheduler>()) {}

LocalNotificationManager::LocalNotificationManager(std::unique_ptr<LocalNotificationScheduler> scheduler)
    : scheduler_(std::move(scheduler)) {}

// Null when there is no hub, or when its slot holds no manager of this type.
LocalNotificationManager* LocalNotificationManager::FromCore() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<LocalNotificationManager*>(core->localNotificationManager.Get()) : nullptr;
}

void LocalNotificationManager::Init() {
  // The handlers are set before Initialize, so they are in place for anything the scheduler raises
  // while starting. They capture a bare this, which holds because the manager owns the scheduler.
  scheduler_->onClicked = [this](const ScheduledNotification& n) { OnNotificationClicked(n); };
  scheduler_->onReceived = [this](const ScheduledNotification& n) { OnNotificationsReceived(n); };
  Initialize();
}

void LocalNotificationManager::Initialize() {
  const LocalNotificationScheduler::Batch batch(*scheduler_);
  const bool started = scheduler_->Initialize();
  GameUtils::Log(std::string("LocalNotificationManager / Initialize() / ") + (started ? "True" : "False"));
  // After a failed start this stays false, which turns Update, OnPause and OnFocus into no-ops.
  initialized_ = started;
  m_notificationsEnabled = scheduler_->AreNotificationsEnabled();
  scheduler_->SetBadge(0);
}

void LocalNotificationManager::Update() {
  if (initialized_) scheduler_->Poll();
}

// Gives a copy, so a change counts only once it goes back through Store. Without a hub or its data
// manager the list is empty and Store does nothing, so the setters then run without effect.
std::vector<NotificationRecord> LocalNotificationManager::Stored() const {
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) return {};
  return core->userSecureDataManager->GetLocalNotificationList();
}

void LocalNotificationManager::Store(const std::vector<NotificationRecord>& list) const {
  Core* core = Core::Instance();
  if (core && core->userSecureDataManager) core->userSecureDataManager->SetLocalNotificationList(list);
}

void LocalNotificationManager::OnPause() {
  if (!initialized_) return;
  // Lives to the end of the function, so all the scheduling below falls within one batch.
  const LocalNotificationScheduler::Batch batch(*scheduler_);
  // The order matters: the hot time reminders are put in first so that CheckPush also applies the
  // night and duplicate rules to them, and the list is read only afterwards because CheckPush
  // stores a new one.
  SetLocalPush_HotTimePush();
  CheckPush();
  std::vector<NotificationRecord> list = Stored();
  const int64_t now = GameUtils::GetLocalTime().Ticks();
  for (const NotificationRecord& record : list) {
    const int64_t delay = record.showTime - now;
    // Less than a second ahead: too late to schedule; it stays for the clean-up.
    if (delay < ReminderSecondTicks) continue;
    // The division drops the fraction, so 90.7 seconds ahead is scheduled as 90. The check above
    // guarantees at least 1.
    Set_LocalNotification(record.notiID, delay / ReminderSecondTicks, record.titleText.str(),
                          record.viewText.str(), record.userData);
  }
  Store(list);
}

void LocalNotificationManager::OnFocus() {
  if (!initialized_) return;
  // Only the scheduler is emptied. The stored records stay, and the next pause schedules them
  // again if they are still ahead.
  AllClear_LocalNotification();
}

void LocalNotificationManager::AllClear_LocalNotification() {
  const LocalNotificationScheduler::Batch batch(*scheduler_);
  scheduler_->CancelAll();
  scheduler_->SetBadge(0);
}

void LocalNotificationManager::Set_LocalNotification(int32_t id, int64_t second, const std::string& title,
                                                     const std::string& text,
                                                     const NotificationUserData& userData) {
  scheduler_->Schedule(id, second, title, text, userData);
}

NotificationRecord LocalNotificationManager::MakeLocalNotificationData(ReminderType pushType,
                                                                       std::string_view title,
                                                                       std::string_view message,
                                                                       base::DateTime showTime) {
  NotificationRecord record;
  // The type's number is the id, which is how the setters find and replace their own records.
  record.notiID = static_cast<int32_t>(pushType);
  // The formatted texts are stored, not the keys, so the reminder shows what I2Format gave at this
  // moment.
  record.titleText = base::Text(GameUtils::I2Format(title));
  record.viewText = base::Text(GameUtils::I2Format(message));
  record.showTime = showTime.Ticks();
  return record;
}

void LocalNotificationManager::SetLocalPush_HotTimePush() {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return;
  const auto& rows = core->mspManager->Reward_Base();
  if (rows.empty()) return;
  // All three hours are collected before the list is touched, so one missing row leaves all the
  // old reminders and not a mix of old and new.
  int32_t hours[3] = {};
  for (size_t n = 0; n < 3; ++n) {
    const auto it = rows.find(std::string(HotTimeRows[n]));
    // A row without its opening hour is as good as none: the old reminders stay.
    if (it == rows.end() || !it->second || !it->second->Var_list_int || it->second->Var_list_int->empty())
      return;
    hours[n] = it->second->Var_list_int->front();
  }
  GameUtils::Log("#로컬 푸쉬 # HotTimeLocalPush");
  static constexpr ReminderType Types[3] = {ReminderType::HotTime_Morning, ReminderType::HotTime_Launch,
                                            ReminderType::HotTime_Night};
  static constexpr std::string_view Titles[3] = {"LocalPushTitle_1_0", "LocalPushTitle_1_1",
                                                 "LocalPushTitle_1_2"};
  static constexpr std::string_view Texts[3] = {"LocalPushText_1_0", "LocalPushText_1_1",
                                                "LocalPushText_1_2"};
  std::vector<NotificationRecord> list = Stored();
  for (const ReminderType type : Types) RemoveReminders(list, static_cast<int32_t>(type));
  const base::DateTime now = GameUtils::GetLocalTime();
  // Once the last window of the day has opened, the next three are tomorrow's.
  const base::DateTime day = now.Hour() >= hours[2] ? now.Date().AddDays(1) : now.Date();
  // With hours 12, 18 and 21, a call at 20:15 makes all three for today although two have passed;
  // CheckPush then drops those two on the pause. From 21:00 on all three are made for tomorrow.
  for (size_t n = 0; n < 3; ++n)
    list.push_back(MakeLocalNotificationData(Types[n], Titles[n], Texts[n], day.AddHours(hours[n])));
  Store(list);
}

// Cleans the stored list in two passes: the first moves reminders out of the night and drops the
// overdue, the second keeps one record per show time.
void LocalNotificationManager::CheckPush() {
  const base::DateTime now = GameUtils::GetLocalTime();
  GameUtils::Log(base::Format("#로컬 푸쉬 # CheckPush / 현재 시간 /{0}", ReminderTimeText(now)));
  std::vector<NotificationRecord> list = Stored();
  std::vector<NotificationRecord> current;
  current.reserve(list.size());
  for (NotificationRecord& record : list) {
    const base::DateTime show = ReminderTime(record.showTime);
    if (const std::optional<base::DateTime> moved = ReminderOutOfTheNight(show, NightStartHour)) {
      GameUtils::Log(base::Format(show.Hour() >= NightStartHour
                                      ? "#로컬 푸쉬 # CheckPush / 야간 검사 (10시 이상) /{0} / {1}"
                                      : "#로컬 푸쉬 # CheckPush / 야간 검사 (8시 미만) /{0} / {1}",
                                  record.notiID, ReminderTimeText(*moved)));
      record.showTime = moved->Ticks();
    }
    // Judged by the moved time: a reminder for 23:00 yesterday now stands at 08:00 today, so it is
    // kept at 07:00 and dropped at 09:00. One that is less than a second late stays in the list,
    // but OnPause does not schedule it.
    if (record.showTime - now.Ticks() <= -ReminderSecondTicks) {
      GameUtils::Log(base::Format("#로컬 푸쉬 # CheckPush / 시간 지남 /{0} / {1}", record.notiID,
                                  ReminderTimeText(ReminderTime(record.showTime))));
      continue;
    }
    current.push_back(std::move(record));
  }
  // Of records with one show time the latest in the list survives; the kept list comes out
  // in the reverse order.
  std::vector<NotificationRecord> kept;
  kept.reserve(current.size());
  // For A at 08:00, B at 12:00 and C at 08:00 the walk from the end keeps C, then B, and drops A.
  // New reminders are appended, so the newer one wins.
  for (auto it = current.rbegin(); it != current.rend(); ++it) {
    // Times must match to the tick. That is typical of reminders moved out of the night, which
    // land on exactly 08:00 of the same day.
    const auto same = std::find_if(kept.begin(), kept.end(),
                                   [&](const NotificationRecord& k) { return k.showTime == it->showTime; });
    if (same != kept.end()) {
      GameUtils::Log(base::Format("#로컬 푸쉬 # CheckPush / 시간 중복 / del : {0} , {1} / {2}", it->notiID,
                                  same->notiID, ReminderTimeText(ReminderTime(it->showTime))));
      continue;
    }
    kept.push_back(std::move(*it));
  }
  std::string summary = "#로컬 푸쉬 # CheckPush / 최종 리스트\n";
  for (const NotificationRecord& record : kept)
    summary += base::Format("{0} : {1}\n", record.notiID, ReminderTimeText(ReminderTime(record.showTime)));
  GameUtils::Log(summary);
  Store(kept);
}

// The 12 hours run from this call, so each new call pushes the reminder back. A target in the
// night is left as it is here and moved by CheckPush on the pause.
void LocalNotificationManager::SetLocalPush_AutoHunting() {
  std::vector<NotificationRecord> list = Stored();
  RemoveReminders(list, static_cast<int32_t>(ReminderType::AutoHutingReward));
  list.push_back(MakeLocalNotificationData(ReminderType::AutoHutingReward, "LocalPushTitle_2",
                                           "LocalPushText_2", GameUtils::GetLocalTime().AddHours(12)));
  Store(list);
}

void LocalNotificationManager::SetLocalPush_OfflineReward() {
  std::vector<NotificationRecord> list = Stored();
  RemoveReminders(list, static_cast<int32_t>(ReminderType::OffLineReward));
  // Called at 20:10 the target is 23:10, which moves to 08:00 of the next day. Called at 22:10 it
  // is 01:10, which moves to 08:00 of that same day.
  base::DateTime target = GameUtils::GetLocalTime().AddHours(3);
  // This one's night starts an hour later; the pause's clean-up still moves a 22:00 target.
  if (const std::optional<base::DateTime> moved = ReminderOutOfTheNight(target, NightStartHour + 1))
    target = *moved;
  list.push_back(
      MakeLocalNotificationData(ReminderType::OffLineReward, "LocalPushTitle_0", "LocalPushText_0", target));
  Store(list);
}

engine::Task<void> LocalNotificationManager::SetLocalPush_MonthlyPurchaseItem() {
  // This reference and the one to the hub are tested after each wait, since either object may be
  // gone by the time the answer arrives.
  engine::Ref<LocalNotificationManager> self = this;
  Core* core = Core::Instance();
  auto* server = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!server || !core->mspManager) co_return;
  engine::Ref<Core> hub = core;
  // The answers are not examined: what the hub holds afterwards is what counts.
  auto schema = server->GetVCBalanceDataAsync({"Shop"});
  co_await std::move(schema);
  if (!self || !hub || !hub->mspManager) co_return;
  // The keys are copied, not pointed to, because they are used again after the second wait, when
  // the table may have changed.
  std::vector<std::string> monthly;
  for (const auto& [key, row] : hub->mspManager->Shop())
    if (row && row->FlatRate == 1) monthly.push_back(key);
  if (monthly.empty()) co_return;
  // Fetched anew from the hub, as the bare pointer from before the wait may no longer be valid.
  if (auto* again = dynamic_cast<SignalRManager*>(hub->signalRManager.Get())) {
    auto counts = again->GetShopItemCountData(monthly);
    co_await std::move(counts);
  }
  if (!self || !hub || !hub->mspManager) co_return;
  std::optional<std::string> held;
  // Looks for the first flat-rate item with no purchase left, which counts as held. Each row is
  // looked up again because the table may have changed during the wait, and a key that is gone is
  // skipped.
  for (const std::string& key : monthly) {
    const auto it = hub->mspManager->Shop().find(key);
    if (it == hub->mspManager->Shop().end() || !it->second) continue;
    if (hub->GetShopRemainingPurchaseCount(*it->second) < 1) {
      held = key;
      break;
    }
  }
  if (!held) co_return;
  const base::DateTime local = GameUtils::GetLocalTime();
  int64_t latestBuy = 0;
  if (const auto it = Core::Shop_serverData.find(*held); it != Core::Shop_serverData.end())
    latestBuy = it->second.latestBuyDateTicks;
  const int32_t days = static_cast<int32_t>((local - base::DateTime(latestBuy)).Days());
  const base::DateTime utc = engine::Clock().UtcNow();
  const base::DateTime nextUtcMidnight = utc.Date().AddDays(1);
  // The difference between the two clocks is the local offset, so this is the next UTC midnight in
  // local time. At UTC+9, 20:00 UTC on the 4th gives midnight UTC of the 5th, shown at 09:00 local
  // time on the 5th.
  const base::DateTime showTime = nextUtcMidnight + (local - utc);
  // The list is read only after the last wait and stored without another, so reminders that were
  // set in the meantime are not overwritten.
  std::vector<NotificationRecord> list = self->Stored();
  RemoveReminders(list, static_cast<int32_t>(ReminderType::PurchaseFlatRateItme));
  NotificationRecord record = MakeLocalNotificationData(ReminderType::PurchaseFlatRateItme,
                                                        "LocalPushTitle_3", "LocalPushText_3", showTime);
  // MakeLocalNotificationData formats without arguments, so the title is formatted again with the
  // days since the last purchase.
  record.titleText = base::Text(GameUtils::I2Format("LocalPushTitle_3", {days}));
  list.push_back(std::move(record));
  self->Store(list);
}

void LocalNotificationManager::OnNotificationsReceived(const ScheduledNotification& notification) {
  if (notification.userData.empty()) return;
  GameUtils::Log("OnNotificationsReceived() / " + NotificationUserDataJson(notification.userData));
}

void LocalNotificationManager::OnNotificationClicked(const ScheduledNotification& notification) {
  // Kept before the check, so a click on a notification without user data is remembered too; only
  // the log line needs the data.
  lastClickedNotification = notification;
  if (notification.userData.empty()) return;
  GameUtils::Log("OnNotificationClicked() / " + NotificationUserDataJson(notification.userData));
}

}  // namespace halvane
