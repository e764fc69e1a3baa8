#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "common/GameDefine.h"
#include "engine/Task.h"
#include "hub/HubLinks.h"
#include "save/UserSecureData_LocalNotification.h"
#include "services/LocalNotificationScheduler.h"

namespace halvane {

// The game's reminders, on the hub's object (Core::localNotificationManager). The reminders it
// wants are the stored list "LocalNotificationList"; at every pause the list is refreshed (the
// hot-time windows' next occurrence), moved out of the night (22:00 to 08:00), cleaned of past
// and same-time entries and handed to the scheduler; at every focus everything scheduled is
// cancelled, so nothing is ever scheduled twice. Show times are ticks of the server-corrected
// local clock.
class LocalNotificationManager final : public LocalNotificationManagerLink {
 public:
  static constexpr int64_t TicksPerSecond = base::TimeSpan::TicksPerSecond;
  static constexpr int32_t NightStartHour = 22;
  static constexpr int32_t MorningHour = 8;
  static constexpr std::string_view HotTimeRows[3] = {"Reward_Base_TimeAccess_0", "Reward_Base_TimeAccess_1",
                                                      "Reward_Base_TimeAccess_2"};

  // Over the build's own scheduler.
  LocalNotificationManager();
  explicit LocalNotificationManager(std::unique_ptr<LocalNotificationScheduler> scheduler);

  // The hub's manager, or none.
  static LocalNotificationManager* FromCore();

  void Init() override;
  void Initialize();
  void OnPause() override;
  void OnFocus() override;
  void AllClear_LocalNotification();
  void Set_LocalNotification(int32_t id, int64_t second, const std::string& title, const std::string& text,
                             const NotificationUserData& userData);
  // A new record: the id, the translations of the two keys, the show time.
  static UserSecureData_LocalNotification MakeLocalNotificationData(GameDefine::LocalPushType pushType,
                                                                    std::string_view title,
                                                                    std::string_view message,
                                                                    base::DateTime showTime);
  void SetLocalPush_HotTimePush();
  void CheckPush();
  void SetLocalPush_AutoHunting() override;
  void SetLocalPush_OfflineReward();
  // Fire and forget: the reminder of a held monthly product, due at the next UTC midnight.
  engine::Task<void> SetLocalPush_MonthlyPurchaseItem();

  void Update() override;

  LocalNotificationScheduler& scheduler() { return *scheduler_; }
  bool initialized() const { return initialized_; }

  bool m_notificationsEnabled = false;
  std::optional<ScheduledNotification> lastClickedNotification;

 private:
  std::vector<UserSecureData_LocalNotification> Stored() const;
  void Store(const std::vector<UserSecureData_LocalNotification>& list) const;
  void OnNotificationsReceived(const ScheduledNotification& notification);
  void OnNotificationClicked(const ScheduledNotification& notification);

  std::unique_ptr<LocalNotificationScheduler> scheduler_;
  bool initialized_ = false;
};

}  // namespace halvane
