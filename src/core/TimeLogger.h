#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/DateTime.h"

namespace halvane {

// Step timer of long procedures (boot steps, loading, downloads): each Check logs the time since
// the previous step and since creation, on the device's local clock. Logs only while
// AppSwitch::IsLog() is on; with it off, Check changes nothing.
class TimeLogger {
 public:
  TimeLogger();
  TimeLogger(std::optional<std::string> title, bool withTagFilter, bool nowLogging);

  void Check(std::string_view log);

  int32_t checkCount() const { return checkCount_; }
  const std::optional<std::string>& title() const { return title_; }

 private:
  std::optional<std::string> title_;
  base::DateTime start_;
  base::DateTime check_;
  int32_t checkCount_ = 0;
  bool withTagFilter_ = false;
  bool nowLogging_ = true;
};

}  // namespace halvane
