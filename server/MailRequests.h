#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Protocols.h"
#include "data/balance/MSP_ItemData.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace MailProtocol {
// The account's mails: those past their group's holding time are deleted first, the rest are
// answered as `Items` (group key to number to one MessagePack mail), oldest first.
inline constexpr int32_t GetDataset = ProtocolIdOf(Protocol::OutGame_Mail_GetDataset);
// Receives the listed mails the account owns, in order: a mail goes only when all its heroes and
// equipment fit (counted with the mails taken before it); `ResultType` ORs the kinds that did not
// fit, `Items` holds the mails left.
inline constexpr int32_t ReceiveItem = ProtocolIdOf(Protocol::OutGame_Mail_ReceiveItem);
}  // namespace MailProtocol

// What did not fit of a receive, as the client's ReceiveItemResultType bits.
namespace MailResult {
inline constexpr int32_t Success = 0;
inline constexpr int32_t NoEmptySlot_Hero = 1;
inline constexpr int32_t NoEmptySlot_Inventory_Weapon = 2;
inline constexpr int32_t NoEmptySlot_Inventory_Armor = 4;
}  // namespace MailResult

// Posts a mail of the group with the items to the account, sent now (nowTicks, UTC ticks like the
// requests' clock); gives its identity. The way purchases and operators (and tests) deliver by mail.
std::string PostMail(AccountStore& store, int32_t userId, const std::string& groupKey,
                     const std::vector<MSP_ItemData>& items, int64_t nowTicks, const std::string& title = {},
                     const std::string& message = {});

void RegisterMailRequests(GameRequests& requests, std::filesystem::path contentDir);

}  // namespace halvane::server
