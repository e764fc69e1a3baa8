#include "platform/CrashReporter.h"

namespace platform {

CrashReporter& CrashReporter::Instance() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  keys_.insert_or_assign(std::string(key), std::string(value));
}

void CrashReporter::Log(std::string_view line) { lines_.emplace_back(line); }

void CrashReporter::RecordException(std::string_view type, std::string_view message,
                                    std::string_view stackTrace) {
  exceptions_.push_back({std::string(type), std::string(message), std::string(stackTrace)});
}

void CrashReporter::SetUserId(std::string_view id) { userId_ = std::string(id); }

void CrashReporter::Reset() {
  keys_.clear();
  lines_.clear();
  exceptions_.clear();
  userId_.clear();
}

}  // namespace platform
