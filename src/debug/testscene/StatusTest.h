#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/stats/CalculatedStatus.h"
#include "common/GameDefine.h"
#include "engine/Component.h"

namespace halvane {

// A balance designer's bench for the combat formulas: one hero status and three item statuses
// summed into a hero's calculated status, and one opposing status. Stat lines pasted into
// PropertyString are written into the status that statusIndex names (or into the opposing one);
// the show commands list a status and write its final values and damage figures to the log.
class StatusTest final : public engine::Component {
 public:
  static constexpr int32_t StatusCount = 4;

  int32_t statusIndex = 0;
  std::string PropertyString;
  GameDefine::StatusOwnerType targetOwnerType = GameDefine::StatusOwnerType::None;

  std::vector<std::shared_ptr<MSP_Status>> _statuses;
  std::shared_ptr<CalculatedStatus> _calculatedStatus;
  std::shared_ptr<CalculatedStatus> _targetStatus;

  void Start() override;

  void SetStatus();
  void SetTargetStatus();
  void SetTargetOwnerType();
  void ShowSelectedStatus();
  void ShowCalculatedStatus();

  // Every stored entry as "key,value" lines.
  std::string GetAllStatusString(const MSP_Status& status) const;
  // The final values and damage figures of `stat` against the opposing status.
  std::string GetAllFinalStatusString(const MSP_Status& stat) const;

 private:
  // The status statusIndex names; none (with a log line) outside 0 to 3 or before the start.
  MSP_Status* Selected(const char* command);
};

}  // namespace halvane
