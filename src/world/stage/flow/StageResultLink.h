#pragma once

#include <functional>
#include <memory>

#include "world/stage/Data_InGameResult.h"
#include "world/stage/Data_StageStar.h"

// The least the stage flow asks of the result bookkeeping: the running result the drops count
// into, the user-data update of a cleared stage, and the result record a won stage shows. The
// result bookkeeping registers itself; without it nothing is counted or updated.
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

class StageResultLink {
 public:
  virtual ~StageResultLink() = default;
  // The running result; none while no stage runs.
  virtual Data_InGameResult* DataInGameResult() = 0;
  // Takes the cleared stage into the user's data.
  virtual void UpdateUserData(const StageDataSet& stage) = 0;

  static inline StageResultLink* registered = nullptr;
};

}  // namespace halvane
