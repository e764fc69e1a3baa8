#pragma once

#include <cstdint>
#include <string>

#include "base/OrderedMap.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameClock.h"

namespace halvane {

// The stage manager's drop record; it carries nothing.
struct ItemDrop {};

// How often one ETC item has dropped in the current ten minutes of game time.
struct DataItemDropMemoryTrigger {
  std::string itemKey;
  int32_t currentCount = 0;
  int32_t maxCount = 0;
  int64_t limitTimeTick = -1;  // game-time ticks until which the item is held back; -1 for none
};

// A test component that caps how often an ETC item may drop: an item whose DropTenMinuteMaxCount
// is n passes n times, then is refused for ten minutes of game time, then passes n more times.
// Other keys and items without a cap (-1) always pass.
class ItemDropMemoryTrigger {
 public:
  ItemDropMemoryTrigger(IBalanceRows& rows, const IGameClock& clock) : rows_(rows), clock_(clock) {}

  base::OrderedMap<std::string, DataItemDropMemoryTrigger> dataList;

  void Start() { dataList.clear(); }
  bool IsGetItem(const std::string& itemKey);
  // Logs the answer for one potion key.
  void TestCode();

 private:
  IBalanceRows& rows_;
  const IGameClock& clock_;
};

}  // namespace halvane
