/*
 * Builds the record of a finished stage by checking the inputs, storing them, then deriving
 * missions and, from those, stars. The order matters: the mission calculation is handed the whole
 * record, and the stars are read from its list.
 */
#include "world/stage/flow/StageResultData.h"

#include <utility>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

// Quit is 5, whose bits would read as time running out (5 & 4) and not as a loss (5 & 2 is 0);
// Fail is 2, a loss only.
StageResultType Shown(StageResultType type) {
  // A quit reaches the screens as a loss.
  return type == StageResultType::Quit ? StageResultType::Fail : type;
}

}  // namespace

StageResultData::StageResultData(StageResultType type, std::shared_ptr<StageDataSet> inDataSet,
                                 std::shared_ptr<Data_InGameResult> inInGameResult,
                                 std::optional<Data_StageStar> inStarData) {
  if (!inDataSet || !inInGameResult) {
    if (AppSwitch::IsLog()) GameUtils::Error("[StageResultData] : StageResultData Error");
    return;
  }
  resultType = Shown(type);
  ingameResult = std::move(inInGameResult);
  stageDataSet = std::move(inDataSet);
  starData = inStarData;
  CalculateMission();
  CalculateStar();
}

// Leaves starData without a value, which differs from a Data_StageStar with no star won.
StageResultData::StageResultData(StageResultType type, std::shared_ptr<StageDataSet> inDataSet,
                                 std::shared_ptr<Data_InGameResult> inInGameResult) {
  if (!inDataSet || !inInGameResult) {
    if (AppSwitch::IsLog()) GameUtils::Error("[StageResultData] : StageResultData Error");
    return;
  }
  resultType = Shown(type);
  ingameResult = std::move(inInGameResult);
  stageDataSet = std::move(inDataSet);
}

// No missions from the calculation becomes an empty list, so CalculateStar then overwrites no
// star.
void StageResultData::CalculateMission() {
  inGameStageMission =
      InGameMissionData::GetCalculateMissions(*this).value_or(std::vector<InGameMissionData>{});
}

// Missions map to stars by position; with two missions, star_C keeps the value passed in.
void StageResultData::CalculateStar() {
  if (!starData) starData = Data_StageStar{};
  // The stars held before stay: a held star makes its mission clear.
  if (inGameStageMission.size() > 0) starData->star_A = inGameStageMission[0].isClear;
  if (inGameStageMission.size() > 1) starData->star_B = inGameStageMission[1].isClear;
  if (inGameStageMission.size() > 2) starData->star_C = inGameStageMission[2].isClear;
}

}  // namespace halvane
