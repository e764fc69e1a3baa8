#include "platform/CrashReporter.h"

namespace platform {

namespace {
// Like a phone's reporter this keeps only the latest lines and exceptions, so a long session that
// keeps reporting does not grow without end.
constexpr size_t MaxLines = 256;
constexpr size_t MaxExceptions = 64;
}  // namespace

CrashReporter& CrashReporter::Instance() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  keys_.insert_or_assign(std::string(key), std::string(value));
}

void CrashReporter::Log(std::string_view line) {
  if (lines_.size() >= MaxLines) lines_.erase(lines_.begin());
  lines_.emplace_back(line);
}

void CrashReporter::RecordException(std::string_view type, std::string_view message,
                                    std::string_view stackTrace) {
  if (exceptions_.size() >= MaxExceptions) exceptions_.erase(exceptions_.begin());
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
