#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/EnumInfo.h"
#include "save/Data_InGameResult.h"
#include "save/Data_StageStar.h"
#include "world/stage/flow/InGameMissionData.h"

namespace halvane {

class StageDataSet;

// How a stage ended. Read as bits by the result screen: 2 is a loss, 4 is time running out.
HALVANE_ENUM(StageResultType, None = 0, Win = 1, Fail = 2, TimeOut = 4, Quit = 5, Fail_TimeOut = 6)

inline bool IsLostResult(StageResultType type) { return (static_cast<int32_t>(type) & 2) != 0; }
inline bool IsTimeOutResult(StageResultType type) { return (static_cast<int32_t>(type) & 4) != 0; }

// What every result screen receives: the outcome, the running result and the stage (both
// shared), the star missions and the stars after this run.
struct StageResultData {
  StageResultType resultType = StageResultType::None;
  std::shared_ptr<Data_InGameResult> ingameResult;
  std::shared_ptr<StageDataSet> stageDataSet;
  std::vector<InGameMissionData> inGameStageMission;
  std::optional<Data_StageStar> starData;

  StageResultData() = default;
  // With missions and stars (normal and pub stages): the stars end as those held before and
  // those won now. Without stage or result the record stays empty.
  StageResultData(StageResultType type, std::shared_ptr<StageDataSet> inDataSet,
                  std::shared_ptr<Data_InGameResult> inInGameResult,
                  std::optional<Data_StageStar> inStarData);
  // Without missions and stars (temple results).
  StageResultData(StageResultType type, std::shared_ptr<StageDataSet> inDataSet,
                  std::shared_ptr<Data_InGameResult> inInGameResult);

  void CalculateMission();
  void CalculateStar();
};

}  // namespace halvane
