#include "server/MailRequests.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Base64.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/EquipmentGrant.h"
#include "server/ShopRequests.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace mail_requests {
namespace {

using namespace player_state;

// A receive names the mails of one box; more is no honest request.
constexpr size_t MaxReceiveIds = 1000;

std::vector<MSP_ItemData> ItemsOf(const AccountStore::Mail& mail) {
  std::vector<MSP_ItemData> items;
  if (mail.items.empty()) return items;
  std::optional<MSP_ItemDataList> list = serialization::Decode<MSP_ItemDataList>(mail.items);
  if (!list || !*list) return items;
  for (const RecordPtr<MSP_ItemData>& item : **list)
    if (item) items.push_back(*item);
  return items;
}

// The mails the account holds now: those whose group's holding time has ended are deleted
// first. A mail of a group the content has no row for has no known holding time and is kept.
std::vector<AccountStore::Mail> LiveMails(RequestContext& c, Content& content, int32_t user) {
  const SchemaDictionary<MSP_MailBox> groups = content.Rows<MSP_MailBox>();
  std::vector<AccountStore::Mail> live;
  for (AccountStore::Mail& mail : c.store.Mails(user)) {
    const auto group = groups.find(mail.groupKey);
    if (group != groups.end() && group->second &&
        c.nowTicks > mail.sendTicks + int64_t{group->second->HoldTime} * TicksPerHour) {
      c.store.DeleteMail(user, mail.uniqueId);
      continue;
    }
    live.push_back(std::move(mail));
  }
  return live;
}

// The answer's `Items`: group key to number to one MessagePack mail (as Base64 text, like every
// record of an answer). Groups come in the order of their oldest mail, each group's mails oldest
// first, so the list the client reads is oldest first within each group.
Json MailItems(const std::vector<AccountStore::Mail>& mails) {
  Json items = Json::object();
  for (const AccountStore::Mail& stored : mails) {
    MSP_MailData mail;
    mail.GroupKey = stored.groupKey;
    mail.UniqueID = stored.uniqueId;
    std::vector<RecordPtr<MSP_ItemData>> list;
    for (MSP_ItemData& item : ItemsOf(stored))
      list.push_back(std::make_shared<MSP_ItemData>(std::move(item)));
    mail.ItemList = std::move(list);
    mail.Title = stored.title;
    mail.Message = stored.message;
    mail.SendDateTicks = stored.sendTicks;
    mail.SenderID = stored.senderId;
    mail.SenderNickName = stored.senderNickName;
    const std::vector<uint8_t> bytes = serialization::Encode(mail);
    if (bytes.empty()) continue;
    Json& group = items[stored.groupKey];
    if (!group.is_object()) group = Json::object();
    group[std::to_string(group.size())] = base::Base64Encode(bytes);
  }
  return items;
}

ProtocolAnswer GetDataset(RequestContext& c, Content& content) {
  Player player(c, content);
  return ProtocolAnswer::Ok(Json{{"Items", MailItems(LiveMails(c, content, player.UserId()))}});
}

// The kinds of the mail's items that do not fit into the account's room now, as result bits.
int32_t MissingRoom(Player& player, Content& content, const std::vector<MSP_ItemData>& items) {
  std::vector<MSP_ItemData> heroes, weapons, armour;
  for (const MSP_ItemData& item : items) {
    const std::string_view schema = item.Schema.str();
    if (IsHeroSchema(schema))
      heroes.push_back(item);
    else if (IsEquipmentSchema(schema))
      (EquipmentTab(item) == 0 ? weapons : armour).push_back(item);
  }
  int32_t missing = MailResult::Success;
  if (!heroes.empty() && !Grant::Fits(player, content, heroes)) missing |= MailResult::NoEmptySlot_Hero;
  if (!weapons.empty() && !Grant::Fits(player, content, weapons))
    missing |= MailResult::NoEmptySlot_Inventory_Weapon;
  if (!armour.empty() && !Grant::Fits(player, content, armour))
    missing |= MailResult::NoEmptySlot_Inventory_Armor;
  return missing;
}

ProtocolAnswer ReceiveItem(RequestContext& c, Content& content) {
  std::vector<std::string> ids;
  if (!ReadKeys(c.body, "ReceiveIDList", ids))
    return ProtocolAnswer::Refuse("ReceiveIDList is no list of texts");
  if (ids.size() > MaxReceiveIds) return ProtocolAnswer::Refuse("ReceiveIDList names too many mails");
  Player player(c, content);
  const int32_t user = player.UserId();
  std::vector<AccountStore::Mail> mails = LiveMails(c, content, user);
  const EquipmentRows equipment = EquipmentRows::Read(
      [&content](std::string_view schema) { return content.Payload(std::string(schema)); });
  Grant grant(player, equipment);
  int32_t result = MailResult::Success;
  for (const std::string& id : ids) {
    // Only the account's own live mails; an unknown id (or one taken already) is passed over.
    const auto mail = std::find_if(mails.begin(), mails.end(),
                                   [&id](const AccountStore::Mail& m) { return m.uniqueId == id; });
    if (mail == mails.end()) continue;
    const std::vector<MSP_ItemData> items = ItemsOf(*mail);
    // The room counts the records granted for the mails before this one: they are stored already.
    const int32_t missing = MissingRoom(player, content, items);
    if (missing != MailResult::Success) {
      result |= missing;
      continue;
    }
    for (const MSP_ItemData& item : items) grant.Add(item);
    c.store.DeleteMail(user, mail->uniqueId);
    mails.erase(mail);
  }
  Json answer{{"ResultType", result}, {"Items", MailItems(mails)}};
  answer["rewardItems"] = grant.RewardItems();
  answer["HeroDataset"] = grant.Heroes();
  answer["EquipmentItemDataset"] = grant.Equipment();
  answer["EtcItemDataset"] = grant.Consumables();
  return ProtocolAnswer::Ok(answer);
}

}  // namespace
}  // namespace mail_requests

std::string PostMail(AccountStore& store, int32_t userId, const std::string& groupKey,
                     const std::vector<MSP_ItemData>& items, int64_t nowTicks, const std::string& title,
                     const std::string& message) {
  AccountStore::Mail mail;
  mail.groupKey = groupKey;
  std::vector<RecordPtr<MSP_ItemData>> list;
  for (const MSP_ItemData& item : items) list.push_back(std::make_shared<MSP_ItemData>(item));
  mail.items = serialization::Encode(MSP_ItemDataList(std::move(list)));
  mail.title = title;
  mail.message = message;
  mail.sendTicks = nowTicks;
  return store.AddMail(userId, std::move(mail));
}

void RegisterMailRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(MailProtocol::GetDataset, [content](RequestContext& c) {
    // A running flat rate's pay-out of the day waits in the box when it is read.
    PayFlatRates(c, *content);
    return mail_requests::GetDataset(c, *content);
  });
  requests.SetProtocolHandler(MailProtocol::ReceiveItem, [content](RequestContext& c) {
    return mail_requests::ReceiveItem(c, *content);
  });
}

}  // namespace halvane::server
