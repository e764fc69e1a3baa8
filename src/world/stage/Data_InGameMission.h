#pragma once

#include <cstdint>
#include <vector>

#include "base/Nullable.h"
#include "common/GameDefine.h"
#include "data/balance/ProgressSchemas.h"

namespace halvane {

// One star mission as the in-game mission manager keeps it: the kind and the arguments of its
// StarGet row. Balance rows do not change once loaded, so the arguments are taken as they are.
struct Data_InGameMission {
  GameDefine::StageStarMissionType missionType = GameDefine::StageStarMissionType::None;
  std::vector<base::Text> Var_0;
  std::vector<int32_t> Var_1;
  int32_t Var_2 = 0;

  Data_InGameMission() = default;
  explicit Data_InGameMission(const MSP_StarGet& row)
      : missionType(static_cast<GameDefine::StageStarMissionType>(row.Type)),
        Var_0(base::Items(row.Var_0)),
        Var_1(base::Items(row.Var_1)),
        Var_2(row.Var_2) {}
};

}  // namespace halvane
