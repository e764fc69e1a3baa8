/*
 * Forwards the store's messages by two routes: four functions go through GameUtils, while the
 * Engine pair writes straight to the platform log at a fixed level, bypassing GameUtils.
 */
#include "save/UserDataLog.h"

#include "common/GameUtilsLog.h"
#include "platform/LogSink.h"

namespace halvane::UserDataLog {

void Log(std::string_view text) { GameUtils::Log(text); }
void Warning(std::string_view text) { GameUtils::Warning(text); }
void Error(std::string_view text) { GameUtils::Error(text); }
void LogException(const std::exception& e) { GameUtils::LogException(e); }
void EngineLog(std::string_view text) { platform::WriteLog(platform::LogLevel::Info, text); }
void EngineError(std::string_view text) { platform::WriteLog(platform::LogLevel::Error, text); }

}  // namespace halvane::UserDataLog
