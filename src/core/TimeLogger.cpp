#include "core/TimeLogger.h"

#include <cmath>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/DeviceClock.h"

namespace halvane {

namespace {
// "{0:F0}" of the step timer: no decimals, halves rounded away from zero (the shown numbers of
// the UI round halves to even; these lines do not).
std::string F0(double ms) {
  const long long rounded = std::llround(ms);
  return std::to_string(rounded);
}
}  // namespace

TimeLogger::TimeLogger() : TimeLogger(std::nullopt, false, true) {}

TimeLogger::TimeLogger(std::optional<std::string> title, bool withTagFilter, bool nowLogging)
    : title_(std::move(title)),
      start_(engine::Clock().LocalNow()),
      check_(start_),
      withTagFilter_(withTagFilter),
      nowLogging_(nowLogging) {}

void TimeLogger::Check(std::string_view log) {
  if (!nowLogging_ || !AppSwitch::IsLog()) return;
  const base::DateTime now = engine::Clock().LocalNow();
  const double total = (now - start_).TotalMilliseconds();
  const double step = (now - check_).TotalMilliseconds();
  check_ = now;

  const std::string count = std::to_string(checkCount_);
  std::string line;
  if (title_ && withTagFilter_) {
    line = "#" + *title_ + "# Step " + count + ": " + F0(step) + "ms, Total: " + F0(total) + "ms / ";
  } else if (title_) {
    line = *title_ + " / Step " + count + ": " + F0(step) + "ms, Total: " + F0(total) + "ms / ";
  } else {
    line = "Step " + count + ": " + F0(step) + "ms, Total: " + F0(total) + "ms / ";
  }
  line.append(log);
  GameUtils::Log(line);
  ++checkCount_;
}

}  // namespace halvane
