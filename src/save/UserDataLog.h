#pragma once

#include <exception>
#include <string_view>

// The store's diagnostics. Every line goes through the game's logging, gated by the log switch
// where the game gates it; failures caught inside the store are reported here, never rethrown.
namespace halvane::UserDataLog {

void Log(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void LogException(const std::exception& e);
// The engine log, written whatever the log switch says (backup progress).
void EngineLog(std::string_view text);
void EngineError(std::string_view text);

}  // namespace halvane::UserDataLog
