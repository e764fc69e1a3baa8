#pragma once

#include <cstdint>
#include <vector>

#include "base/Nullable.h"
#include "data/balance/MSPBase.h"
#include "data/balance/WireRecord.h"

namespace halvane {

// One monster placed on a map: a "Monster" row key and its level.
struct MSP_TileMonster {
#define MSP_TileMonster_WIRE(X) \
  X(base::Text, ID, {})         \
  X(int32_t, Level, {})
  HALVANE_WIRE_RECORD(MSP_TileMonster_WIRE)
#undef MSP_TileMonster_WIRE
};

using MSP_TileMonsterList = base::List<RecordPtr<MSP_TileMonster>>;

// The monster list of a map. A new set has no list until Init; a decoded one whose element is
// nil or missing has none either. Add starts the list when there is none.
struct MSP_TileMonsterDataSet {
#define MSP_TileMonsterDataSet_WIRE(X) X(MSP_TileMonsterList, TileMonsterData, {})
  HALVANE_WIRE_RECORD(MSP_TileMonsterDataSet_WIRE)
#undef MSP_TileMonsterDataSet_WIRE

  void Init() { TileMonsterData.emplace(); }
  void Add(RecordPtr<MSP_TileMonster> monster) {
    if (!TileMonsterData) TileMonsterData.emplace();
    TileMonsterData->push_back(std::move(monster));
  }
  int32_t Count() const { return static_cast<int32_t>(base::Items(TileMonsterData).size()); }
  // The entry at `index`, or none outside the list.
  RecordPtr<MSP_TileMonster> operator[](int32_t index) const {
    const auto& items = base::Items(TileMonsterData);
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<size_t>(index)];
  }
};

}  // namespace halvane
