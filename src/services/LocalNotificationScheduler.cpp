/*
 * Keeps the pending reminders in one vector and mirrors that vector, together with the badge, to a
 * JSON file. Scheduling, cancelling and badge changes edit the memory first and then call Write,
 * which rewrites the whole file or, inside a batch, only notes that a write is wanted so EndBatch
 * can do it. Poll takes out what has fallen due and passes it to onReceived.
 */
#include "services/LocalNotificationScheduler.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"

namespace halvane {

std::filesystem::path FileLocalNotificationScheduler::File() { return platform::DataRoot() / FileName; }

bool FileLocalNotificationScheduler::Initialize() {
  initialized_ = true;
  // Nothing survives a restart of the scheduler: what was due while the app was away is gone.
  scheduled_.clear();
  Write();
  return true;
}

void FileLocalNotificationScheduler::Schedule(int32_t id, int64_t secondsFromNow, const std::string& title,
                                              const std::string& text, const NotificationUserData& userData) {
  ScheduledNotification entry;
  entry.id = id;
  entry.due = engine::Clock().LocalNow().AddTicks(secondsFromNow * base::TimeSpan::TicksPerSecond);
  entry.title = title;
  entry.text = text;
  entry.userData = userData;
  // The id is not looked up, so scheduling the same id twice keeps two entries, and both fall due.
  scheduled_.push_back(std::move(entry));
  Write();
}

void FileLocalNotificationScheduler::CancelAll() {
  scheduled_.clear();
  Write();
}

void FileLocalNotificationScheduler::SetBadge(int32_t count) {
  badge_ = count;
  Write();
}

void FileLocalNotificationScheduler::Poll() {
  if (scheduled_.empty()) return;
  const base::DateTime now = engine::Clock().LocalNow();
  std::vector<ScheduledNotification> due;
  std::erase_if(scheduled_, [&](const ScheduledNotification& entry) {
    // An entry whose due time equals now counts as fallen due.
    if (entry.due.Ticks() > now.Ticks()) return false;
    due.push_back(entry);
    return true;
  });
  if (due.empty()) return;
  // The entries are already out of scheduled_ and the file is up to date before the callbacks run,
  // so a callback may schedule or cancel without disturbing the loop below, which walks its own
  // copies.
  Write();
  for (const ScheduledNotification& entry : due)
    if (onReceived) onReceived(entry);
}

void FileLocalNotificationScheduler::EndBatch() {
  // The count drops on every call, even with nothing to write. With two nested batches the inner
  // end leaves 1 and returns, and the outer end reaches 0 and writes.
  if (--batchDepth_ > 0 || !writeWanted_) return;
  // Called from Batch's destructor, which must not throw: a file that cannot be made (a text
  // the JSON writer refuses) is named as a write that failed is.
  try {
    Write();
  } catch (const std::exception& e) {
    writeWanted_ = false;
    engine::WriteLog(engine::LogLevel::Error,
                     "LocalNotification / cannot write " + File().string() + ": " + e.what());
  }
}

void FileLocalNotificationScheduler::Write() {
  if (batchDepth_ > 0) {
    writeWanted_ = true;
    return;
  }
  writeWanted_ = false;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ScheduledNotification& entry : scheduled_) {
    nlohmann::ordered_json userData = nlohmann::ordered_json::object();
    // A null text becomes JSON null, which keeps it distinct from an empty string in the file.
    for (const auto& [key, value] : entry.userData)
      userData[key] = value.IsNull() ? nlohmann::ordered_json() : nlohmann::ordered_json(value.str());
    list.push_back({{"id", entry.id},
                    {"due", entry.due.ToString("yyyy-MM-ddTHH:mm:ss")},
                    {"dueTicks", entry.due.Ticks()},
                    {"title", entry.title},
                    {"text", entry.text},
                    {"userData", std::move(userData)}});
  }
  const nlohmann::ordered_json file = {{"badge", badge_}, {"notifications", std::move(list)}};
  // A failed write is only logged. The vector stays as it is, so the next successful write brings
  // the file up to date.
  if (!platform::AtomicFile::Write(File(), file.dump(2)).ok())
    engine::WriteLog(engine::LogLevel::Error, "LocalNotification / cannot write " + File().string());
}

}  // namespace halvane
