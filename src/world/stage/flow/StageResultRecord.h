#pragma once

#include <functional>
#include <memory>

#include "save/Data_InGameResult.h"
#include "save/Data_StageStar.h"

// The result record a finished stage hands its result screen. The running result itself is the
// in-game root's result manager's (GameResultManagerLink).
namespace halvane {

class StageDataSet;

// A result record as the result screens take it.
struct StageResultRecord {
  enum class Kind { Win, Fail };
  Kind kind = Kind::Win;
  std::shared_ptr<StageDataSet> stage;
  Data_InGameResult result;
  Data_StageStar starData;
};


}  // namespace halvane
