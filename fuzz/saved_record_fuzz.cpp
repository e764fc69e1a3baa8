// Saved records are read back from the save file, which a crash, a full disk or a hand edit
// may have damaged: no text may crash a reader, and a record that reads must write and read
// back to the same text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "save/AppliedEffectData.h"
#include "save/CurrentShotData.h"
#include "save/DailyRecords.h"
#include "save/NormalStageStartData.h"
#include "save/RewardRecords.h"
#include "save/SaveJson.h"
#include "save/UserSecureData_LocalNotification.h"

namespace {
template <class T>
void RoundTrip(std::string_view text) {
  try {
    const auto value = halvane::SaveJson::Deserialize<T>(text);
    if (!value) return;
    const std::string written = halvane::SaveJson::Serialize(*value);
    const auto again = halvane::SaveJson::Deserialize<T>(written);
    if (!again || halvane::SaveJson::Serialize(*again) != written) std::abort();
  } catch (const halvane::SaveJson::JsonError&) {
  }
}
}  // namespace

HALVANE_FUZZ_TARGET(saved_record) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<halvane::CurrentShotData>(text);
  RoundTrip<halvane::NormalStageStartData>(text);
  RoundTrip<halvane::AppliedPotionData>(text);
  RoundTrip<halvane::ConnectionRewardData>(text);
  RoundTrip<halvane::DailyRouletteListTurnCount>(text);
  RoundTrip<halvane::DailyHPRatioData>(text);
  RoundTrip<std::vector<halvane::UserSecureData_LocalNotification>>(text);
  RoundTrip<halvane::OrderedSet<std::string>>(text);
  return 0;
}
