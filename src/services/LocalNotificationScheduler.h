#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"

// The phone's local notification scheduler as the game uses it: initialise (the app handles
// received notifications itself), the enabled query, schedule by seconds from now, cancel all,
// the badge, and the clicked and received notifications with their user data.
namespace halvane {

using NotificationUserData = base::OrderedMap<std::string, base::Text>;

struct ScheduledNotification {
  int32_t id = 0;
  base::DateTime due;  // device local time
  std::string title;
  std::string text;
  NotificationUserData userData;
};

class LocalNotificationScheduler {
 public:
  virtual ~LocalNotificationScheduler() = default;
  // False when the scheduler could not start.
  virtual bool Initialize() = 0;
  virtual bool AreNotificationsEnabled() const = 0;
  virtual void Schedule(int32_t id, int64_t secondsFromNow, const std::string& title, const std::string& text,
                        const NotificationUserData& userData) = 0;
  virtual void CancelAll() = 0;
  virtual void SetBadge(int32_t count) = 0;
  // Raises received for every entry fallen due while the app runs.
  virtual void Poll() {}

  // The changes made while a Batch lives reach the schedule together as the outermost one ends:
  // a pause schedules every reminder at once, and a scheduler that writes a file on every change
  // writes it once for them (each write is a synced one) rather than once per reminder. Batches
  // nest; one that ends by an exception still hands on what was changed.
  class Batch {
   public:
    explicit Batch(LocalNotificationScheduler& scheduler) : scheduler_(scheduler) { scheduler_.BeginBatch(); }
    ~Batch() { scheduler_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    LocalNotificationScheduler& scheduler_;
  };

  std::function<void(const ScheduledNotification&)> onReceived;
  std::function<void(const ScheduledNotification&)> onClicked;

 protected:
  // What Batch opens and closes; nothing for a scheduler whose changes cost nothing to hand on.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// The build's own scheduler, for a desktop without one: it keeps what is scheduled and writes it
// to "notifications.json" in the data folder on every change ({"badge": n, "notifications":
// [{"id", "due" (ISO local time), "dueTicks", "title", "text", "userData"}]}, in scheduling
// order), or once a batch ends for the changes made in it; an entry falls due on the device's
// local clock and is then received and dropped.
class FileLocalNotificationScheduler final : public LocalNotificationScheduler {
 public:
  static constexpr std::string_view FileName = "notifications.json";
  static std::filesystem::path File();

  bool Initialize() override;
  bool AreNotificationsEnabled() const override { return initialized_; }
  void Schedule(int32_t id, int64_t secondsFromNow, const std::string& title, const std::string& text,
                const NotificationUserData& userData) override;
  void CancelAll() override;
  void SetBadge(int32_t count) override;
  void Poll() override;

  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
  int32_t badge() const { return badge_; }

 protected:
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;

 private:
  // Writes the file now, or once the open batch ends.
  void Write();

  int batchDepth_ = 0;
  bool writeWanted_ = false;  // a change made in the open batch is not in the file yet
  bool initialized_ = false;
  int32_t badge_ = 0;
  std::vector<ScheduledNotification> scheduled_;
};

}  // namespace halvane
