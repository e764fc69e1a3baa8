#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "common/GameDefine.h"

namespace platform {
class TextObject;
}

namespace halvane {

struct Data_InGameResult;
struct StageResultData;

// One star mission of a Normal stage in its running form: built from its StarGet row, tested
// against the running result when the stage ends, and written as a line of the pause and result
// screens' mission lists. A mission whose star is held counts as cleared without a test.
struct InGameMissionData {
  base::Text missionKey;
  GameDefine::MissionType missionType = GameDefine::MissionType::None;
  std::vector<base::Text> var_0;  // skill or item keys, by type
  std::vector<int32_t> var_1;     // an element or item amounts, by type
  int32_t var_2 = 0;              // the count, limit or seconds
  base::Text description_Key;
  bool isClear = false;
  bool newClear = false;  // cleared by this result, not held before

  InGameMissionData() = default;
  // From the StarGet row of the key; a missing row leaves a None mission (logged).
  explicit InGameMissionData(const base::Text& key);

  // The stage's missions in the order of its NormalStage row, marked cleared and new; none
  // when the stage has no row.
  static std::optional<std::vector<InGameMissionData>> GetCalculateMissions(const StageResultData& data);
  static bool IsClearMission(const InGameMissionData& mission, const Data_InGameResult& result, bool failed);
  // The mission's localised line with its arguments, yellow once cleared; other kinds leave the
  // text as it was.
  static void SetMissionI2String(platform::TextObject* text, const InGameMissionData& mission);
};

}  // namespace halvane
