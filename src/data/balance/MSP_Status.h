#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "data/balance/WireRecord.h"

namespace halvane {

// The stat container inside the player's heroes and items: stat values by 16-bit stat index.
// Only the value map travels; the rest belongs to the status's owner and its stat
// calculations. A decoded status is a new status (its own id, empty reinforce flags, the
// default rates) whose value map is the decoded one, or none when the wire had nil or nothing
// there; readers treat a missing map as an empty one.
//
// The stat index tables (stat key to index and back) are not built here: they come from the
// Status_Type and Status_Calculation rows, and a status decoded before those rows are loaded
// must not fix them early.
struct MSP_Status {
  using StatusMap = base::OrderedMap<uint16_t, float>;
  using NullableStatusMap = std::optional<StatusMap>;
  using ReinforceMap = base::OrderedMap<uint16_t, bool>;

#define MSP_Status_WIRE(X) X(NullableStatusMap, statusData, StatusMap{})
  HALVANE_WIRE_RECORD(MSP_Status_WIRE)
#undef MSP_Status_WIRE

  // 32 hexadecimal digits, new for every status; the summed statuses tell theirs apart by it.
  std::string id;
  ReinforceMap statusReinforceAffected;
  float reinforceBonusRate = 0;
  int32_t statusOwnerType = 0;     // GameDefine::StatusOwnerType value
  int32_t statusElemetalType = 0;  // GameDefine::ElementalType value
  float skillATK = 0;
  float skillATK_Rate = 0;
  float ATK_Rate_ShotType = 1;
  float meleeATK_Rate = 0.33f;
  float rangeATK_Rate = 0.33f;
  float magicATK_Rate = 0.33f;

  MSP_Status() { Init(); }

  // Gives the status a new id.
  void Init();

  // The value map, or an empty one when the status has none.
  const StatusMap& Values() const;
};

}  // namespace halvane
