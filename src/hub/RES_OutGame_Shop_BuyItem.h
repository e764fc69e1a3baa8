#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"

namespace halvane {

// How a purchase went.
enum class RES_OutGame_Shop_BuyItemResultType : int32_t {
  None = 0,
  Success = 1,
  Success_AlreadyPaid = 2,
  Fail_NoRemainCount = 3,
  Fail_NoCurrency = 4,
};

// The game server's answer to a purchase (protocol 3001): how it went, the product's buy record
// now, the currencies held after it, and what a box gave.
struct RES_OutGame_Shop_BuyItem {
  RES_OutGame_Shop_BuyItemResultType result = RES_OutGame_Shop_BuyItemResultType::None;
  RES_OutGame_Shop_GetItemBuyInfoData itemBuyInfo;
  double Item_ETC_Diamond = 0;
  double Item_ETC_Gold = 0;
  // The box contents: each entry the MessagePack form of one player item.
  base::List<std::vector<uint8_t>> RandomBoxRewardData;
  // Positions in the reward list of the heroes that were dissolved at once.
  base::List<int32_t> autoDissolutionRewardIndex;
  // What those dissolutions gave, by item key.
  std::optional<base::OrderedMap<std::string, double>> autoDissolutionRewardItems;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("result", s.result);
    v("itemBuyInfo", s.itemBuyInfo);
    v("Item_ETC_Diamond", s.Item_ETC_Diamond);
    v("Item_ETC_Gold", s.Item_ETC_Gold);
    v("RandomBoxRewardData", s.RandomBoxRewardData);
    v("autoDissolutionRewardIndex", s.autoDissolutionRewardIndex);
    v("autoDissolutionRewardItems", s.autoDissolutionRewardItems);
  }
};

}  // namespace halvane
