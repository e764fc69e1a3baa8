#pragma once

#include <cstdint>

namespace halvane {

// The game server's buy record of one shop product. The hub keeps one per shop key; the protocol
// client fills them from its answers.
struct RES_OutGame_Shop_GetItemBuyInfoData {
  int32_t buyCount = 0;
  int64_t latestResetDateTicks = 0;
  int64_t latestBuyDateTicks = 0;
  int64_t expireTimeTicks = 0;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("buyCount", s.buyCount);
    v("latestResetDateTicks", s.latestResetDateTicks);
    v("latestBuyDateTicks", s.latestBuyDateTicks);
    v("expireTimeTicks", s.expireTimeTicks);
  }
};

}  // namespace halvane
