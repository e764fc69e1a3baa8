#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Protocols.h"
#include "server/AdRequests.h"
#include "server/GameRequests.h"
#include "server/PlayerState.h"

namespace halvane::server {

namespace ShopProtocol {
// Buys one product ("shopKey"). Every rule is the server's, on its own rows and clock: the product
// must be on sale now, have a purchase left of its limit and be paid in full; a video product
// counts a view on the ad ledger. A box is drawn and granted at once; any other product mails its
// items. `result`: 1 bought, 3 no purchase left (or no video view left), 4 not enough currency,
// 0 not bought (nothing to buy, or no room for the box); nothing changes unless it is 1.
inline constexpr int32_t BuyItem = ProtocolIdOf(Protocol::OutGame_Shop_BuyItem);
}  // namespace ShopProtocol

namespace ShopResult {
inline constexpr int32_t None = 0;
inline constexpr int32_t Success = 1;
inline constexpr int32_t NoRemainCount = 3;
inline constexpr int32_t NoCurrency = 4;
}  // namespace ShopResult

// The mail group a purchase's items arrive in.
inline constexpr const char* ShopMailGroup = "MailBox_1_3";

// Mails what the account's running flat rates owe: each flat-rate product bought pays its daily
// items once per server day, from the day of purchase, for its FlatRate_DayCount days. Run when the
// mail box is read, so a day's pay-out is waiting there.
void PayFlatRates(RequestContext& c, player_state::Content& content);

void RegisterShopRequests(GameRequests& requests, std::filesystem::path contentDir, std::shared_ptr<AdLedger> ads);

}  // namespace halvane::server
