/*
 * Keeps a pool of shared statuses and folds their stats into the object that owns the pool. Adding
 * or removing a status just raises `isChange`; `Calculate` then sums at most once per batch of
 * changes, while `ForceUpdate`, `ResetPools` and `CopyStatusValue` sum at once and lower the flag.
 * A summation starts by clearing the old values, so it depends on the pool alone and not on
 * earlier results.
 */
#include "battle/stats/CalculatedStatus.h"

#include <algorithm>

#include "battle/stats/StatusFuncList.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

void CalculatedStatus::AddStatus(std::shared_ptr<MSP_Status> status) {
  if (!status) return;
  for (const auto& pooled : pools_) {
    if (pooled->id == status->id) return;
  }
  pools_.push_back(std::move(status));
  isChange = true;
}

void CalculatedStatus::RemoveStatus(const MSP_Status& status) {
  auto it = std::find_if(pools_.begin(), pools_.end(), [&](const auto& p) { return p->id == status.id; });
  if (it == pools_.end()) return;
  pools_.erase(it);
  isChange = true;
}

void CalculatedStatus::ResetPools() {
  ClearStatusValue();
  pools_.clear();
  isChange = false;
  SumStatusList(*this, pools_, statusOwnerType);
}

void CalculatedStatus::ForceUpdate() {
  isChange = false;
  SumStatusList(*this, pools_, statusOwnerType);
}

void CalculatedStatus::Calculate() {
  if (!isChange) return;
  isChange = false;
  SumStatusList(*this, pools_, statusOwnerType);
}

// `status` must be another object: this one's values are zeroed before `status` is read.
void CalculatedStatus::CopyStatusValue(const MSP_Status& status) {
  ClearStatusValue();
  ResetPools();
  auto copy = std::make_shared<CalculatedStatus>();
  copy->ResetPools();
  // The values go straight into the copy's map, with no pool behind them. Summing the copy itself
  // would clear them again.
  StatusMap& values = copy->MutableValues();
  for (const auto& [index, value] : status.Values()) base::InsertOrReplace(values, index, value);
  AddStatus(std::move(copy));
  isChange = false;
  SumStatusList(*this, pools_, statusOwnerType);
}

void CalculatedStatus::SumStatusList(MSP_Status& sumStatus, const Pool& list,
                                     GameDefine::StatusOwnerType ownerType) {
  sumStatus.ClearStatusValue();
  for (size_t i = 0; i < list.size(); ++i) {
    MSP_Status& pooled = *list[i];
    pooled.statusOwnerType = ownerType;
    // The reads are const: the pooled map stays as it is while it is walked.
    for (const auto& entry : pooled.Values()) SumStatus(sumStatus, list, i, {entry.first, entry.second});
  }
}

void CalculatedStatus::SumStatus(MSP_Status& sumStatus, const Pool& list, size_t i,
                                 std::pair<uint16_t, float> pair) {
  // The stored value in `pair` is ignored; the getter supplies the figure that is summed.
  const uint16_t k = pair.first;
  const float v = GetStatus_Reinforced(*list[i], k);
  const RecordPtr<MSP_Status_Type> row = MSP_Status::GetGDEByIndex(k);
  StatusMap& sum = sumStatus.MutableValues();
  auto it = sum.find(k);
  const bool present = it != sum.end();
  // An index without a Status_Type row counts as type 0 and is added.
  const int32_t optionType = row ? row->OptionType : 0;
  if (row && optionType == 2) {
    if (!present) {
      sum.emplace(k, std::clamp(v, -1.0f, 1.0f));
    } else {
      // 0.2 and 0.5 give 1 - 0.8 * 0.5 = 0.6. An entry left at 0 by the clear has no effect, since
      // 1 - (1 - v) * 1 is v.
      const float notNew = 1 - v;
      const float notOld = 1 - it->second;
      const float product = notNew * notOld;
      it.value() = std::clamp(1 - product, -1.0f, 1.0f);
    }
    return;
  }
  if (row && optionType != 0 && optionType != 1) return;
  if (!present) {
    sum.emplace(k, v);
  } else {
    it.value() += v;
  }
}

}  // namespace halvane
