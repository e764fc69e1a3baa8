#pragma once

#include "engine/Log.h"

namespace platform {

// The engine log, under the names the game and the platform services use. The sink lives in
// the engine layer so that the engine's own diagnostics (unknown templates, failed tasks) and
// the game's end in the same place, and one LogCapture sees both.
using LogLevel = engine::LogLevel;
using engine::SetLogHandler;
using engine::WriteLog;
using LogCapture = engine::LogCapture;

}  // namespace platform
