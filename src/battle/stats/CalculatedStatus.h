#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/balance/MSP_Status.h"

namespace halvane {

// The status an actor fights with: a status whose values are the sum of a pool of other
// statuses. A hero's pool holds its stored status and every buff, potion and skill status put
// on it; adding or removing a pooled status and summing again is how buffs take and lose
// effect.
//
// Each pooled value is read again through the stat getter table (with its reinforce bonus; a
// pair's bare key draws, a derived key computes its formula on that pooled status alone), then
// combined by the Status_Type OptionType of its row: 0 and 1 add, 2 combines as independent
// chances, 1 - (1 - a)(1 - b), kept within [-1, 1], and other types never enter the sum;
// derived keys add. Arithmetic is in 32-bit floats in that order.
//
// The pool refers to its statuses (a buff keeps its status and removes it later by id); the
// sum's own owner type, element, skill fields and shares belong to the sum and are set by its
// owner. A summation writes the sum's owner type into every pooled status. Summed entries only
// grow: an index any summation created stays, at 0 when nothing contributes to it any more.
struct CalculatedStatus : MSP_Status {
  using Pool = std::vector<std::shared_ptr<MSP_Status>>;

  bool isChange = false;

  const Pool& Pools() const { return pools_; }

  // Pools the status unless one with the same id is pooled; the sum is not recomputed.
  void AddStatus(std::shared_ptr<MSP_Status> status);
  // Drops the first pooled status with the same id; the sum is not recomputed.
  void RemoveStatus(const MSP_Status& status);
  // Zeroes the values, empties the pool and sums (nothing).
  void ResetPools();
  // Sums now.
  void ForceUpdate();
  // Sums when the pool changed since the last summation.
  void Calculate();
  // Makes the sum a copy of one status's values (not its flags, rate, owner or element), held
  // by a private pooled copy.
  void CopyStatusValue(const MSP_Status& status);

  // Sums `list` into `sumStatus`, writing `ownerType` into each pooled status.
  static void SumStatusList(MSP_Status& sumStatus, const Pool& list, GameDefine::StatusOwnerType ownerType);
  // Adds the stat of one stored entry (only its index is used) of list[i] into `sumStatus`.
  static void SumStatus(MSP_Status& sumStatus, const Pool& list, size_t i, std::pair<uint16_t, float> pair);

 private:
  Pool pools_;
};

}  // namespace halvane
