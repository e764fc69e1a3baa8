/*
 * Makes ids from fresh GUIDs and keeps the start-up counter in the preferences store, where a
 * missing key reads as 0, so the first AddGameStartUpCount stores 1.
 */
#include "core/GameUtilsCollections.h"

#include "base/Guid.h"
#include "platform/Preferences.h"

namespace halvane::GameUtils {

namespace {
constexpr const char* kStartUpCountKey = "GameStartUpCount";
}  // namespace

std::string GenerateUniqueID() { return base::Guid::NewGuid().ToString('N'); }

int32_t GetGameStartUpCount() { return platform::Preferences::Instance().GetInt(kStartUpCountKey, 0); }

void AddGameStartUpCount() {
  auto& prefs = platform::Preferences::Instance();
  prefs.SetInt(kStartUpCountKey, prefs.GetInt(kStartUpCountKey, 0) + 1);
}

}  // namespace halvane::GameUtils
