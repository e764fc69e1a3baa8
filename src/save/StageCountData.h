#pragma once

#include <cstdint>
#include <string>

#include "base/OrderedMap.h"
#include "common/GameDefine.h"
#include "data/balance/ItemDropType.h"

namespace halvane {

// Counters per stage and drop kind, keyed "<stage type name>_<stage number>_<drop kind name>"
// (a normal stage 5 and the kind Supporter: "Normal_5_Supporter").
struct StageCountData {
  base::OrderedMap<std::string, int32_t> datas;

  static std::string Key(GameDefine::StageType stageType, int32_t level, ItemDropType dropType);

  // A missing counter is added with 0.
  int32_t GetCount(GameDefine::StageType stageType, int32_t level, ItemDropType dropType);
  void AddCount(GameDefine::StageType stageType, int32_t level, ItemDropType dropType);
  void SetCount(GameDefine::StageType stageType, int32_t level, ItemDropType dropType, int32_t count);
  void RemoveCount(GameDefine::StageType stageType, int32_t level, ItemDropType dropType);
  // Every drop kind's counter of the stage, in the order of their numbers.
  void RemoveAllCount(GameDefine::StageType stageType, int32_t level);

  // The same on a stage record that has `stageType` and `level` (the running stage data).
  template <class Stage>
  int32_t GetCount(const Stage& stage, ItemDropType dropType) {
    return GetCount(stage.stageType, stage.level, dropType);
  }
  template <class Stage>
  void AddCount(const Stage& stage, ItemDropType dropType) {
    AddCount(stage.stageType, stage.level, dropType);
  }
  template <class Stage>
  void SetCount(const Stage& stage, ItemDropType dropType, int32_t count) {
    SetCount(stage.stageType, stage.level, dropType, count);
  }
  template <class Stage>
  void RemoveCount(const Stage& stage, ItemDropType dropType) {
    RemoveCount(stage.stageType, stage.level, dropType);
  }
  template <class Stage>
  void RemoveAllCount(const Stage& stage) {
    RemoveAllCount(stage.stageType, stage.level);
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("datas", s.datas);
  }
  bool operator==(const StageCountData&) const = default;
};

}  // namespace halvane
