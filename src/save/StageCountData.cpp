/*
 * Keeps drop counters in one map that the methods here reach through the text Key builds, so a
 * changed key format would no longer match counters stored earlier.
 */
#include "save/StageCountData.h"

namespace halvane {

using GameDefine::StageType;

std::string StageCountData::Key(StageType stageType, int32_t level, ItemDropType dropType) {
  return EnumToString(stageType) + "_" + std::to_string(level) + "_" + EnumToString(dropType);
}

int32_t StageCountData::GetCount(StageType stageType, int32_t level, ItemDropType dropType) {
  return datas.try_emplace(Key(stageType, level, dropType), 0).first->second;
}

void StageCountData::AddCount(StageType stageType, int32_t level, ItemDropType dropType) {
  // A new counter starts at 1 and skips the increment; for an existing one try_emplace changes
  // nothing, so a stored 4 becomes 5 below.
  auto [it, added] = datas.try_emplace(Key(stageType, level, dropType), 1);
  if (!added) it.value() += 1;
}

void StageCountData::SetCount(StageType stageType, int32_t level, ItemDropType dropType, int32_t count) {
  datas.insert_or_assign(Key(stageType, level, dropType), count);
}

void StageCountData::RemoveCount(StageType stageType, int32_t level, ItemDropType dropType) {
  datas.erase(Key(stageType, level, dropType));
}

void StageCountData::RemoveAllCount(StageType stageType, int32_t level) {
  // Erases key by key, so counters of other stages stay.
  for (const EnumInfo::Member& kind : EnumInfoOf(ItemDropType{}).Members()) {
    RemoveCount(stageType, level, static_cast<ItemDropType>(kind.value));
  }
}

}  // namespace halvane
