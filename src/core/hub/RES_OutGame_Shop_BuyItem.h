#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"

namespace halvane {

// The game server's answer to a purchase, as far as the hub's box reveal reads it. The
// protocol client fills it from the answer body.
struct RES_OutGame_Shop_BuyItem {
  // The box contents: each entry the MessagePack form of one player item.
  base::List<std::vector<uint8_t>> RandomBoxRewardData;
  // Positions in the reward list of the heroes that were dissolved at once.
  base::List<int32_t> autoDissolutionRewardIndex;
  // What those dissolutions gave, by item key.
  std::optional<base::OrderedMap<std::string, double>> autoDissolutionRewardItems;
};

}  // namespace halvane
