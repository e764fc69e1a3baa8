/*
 * Passes the save code's messages to the platform log at a fixed level for each function; the
 * Engine variants write at the same levels as Log and Error.
 */
#include "data/save/UserDataLog.h"

#include <string>

#include "platform/LogSink.h"

namespace halvane::UserDataLog {

void Log(std::string_view text) { platform::WriteLog(platform::LogLevel::Info, text); }
void Warning(std::string_view text) { platform::WriteLog(platform::LogLevel::Warning, text); }
void Error(std::string_view text) { platform::WriteLog(platform::LogLevel::Error, text); }
// Only what() is kept, so the exception's type does not appear in the line.
void LogException(const std::exception& e) {
  platform::WriteLog(platform::LogLevel::Error, std::string("Exception: ") + e.what());
}
void EngineLog(std::string_view text) { platform::WriteLog(platform::LogLevel::Info, text); }
void EngineError(std::string_view text) { platform::WriteLog(platform::LogLevel::Error, text); }

}  // namespace halvane::UserDataLog
