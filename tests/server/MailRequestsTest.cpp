// The mail box's requests, list (3300) and receive (3301), against the mails the store keeps: the
// holding times, the answer's order, the room rule counted across the mails of one receive, the
// result bits, the owner check, a repeated request id and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/MailRequests.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace mail_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

constexpr int64_t Now = 639000000000000000;
// An hour in ticks of 100 nanoseconds: 3,600 seconds times 10,000,000 ticks.
constexpr int64_t Hour = 36'000'000'000;

// One entry of a mail. The schema names the table in which the key is a row, so the two have to be
// given as a pair, such as "Costume_Plain" with "Costume".
MSP_ItemData Item(const char* key, const char* schema, double count) {
  MSP_ItemData item;
  item.Key = std::string(key);
  item.Schema = std::string(schema);
  item.Count = count;
  return item;
}

// Two accounts share one store, so a test can check that one account's requests leave the other's
// mails alone. Mails are put straight into the store by `Post`, while `List` and `Receive` go
// through the registered requests as a client's would.
class MailRequestsTest : public requesttest::RequestTest {
 protected:
  MailRequestsTest() {
    SchemaDictionary<MSP_MailBox> groups;
    // Holding times in hours: 168 is seven days, 720 is thirty. The test of the holding times
    // depends on these two values.
    for (const auto& [key, hours] : {std::pair{"MailBox_0_1", 168}, std::pair{"MailBox_1_3", 720}}) {
      groups[key] = Row<MSP_MailBox>(key);
      groups[key]->HoldTime = hours;
      groups[key]->Name = std::string("Name_") + key;
    }
    Write("MailBox", serialization::Encode(groups));
    // Room for one more hero than the starting one, for two weapons and two armour pieces.
    SchemaDictionary<MSP_Inventory> rooms;
    // Each tab has two places. The starting hero already takes one of its tab's two, which leaves
    // 2 - 1 = 1 for a hero from a mail.
    for (const auto& [tab, count] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{3, 2}}) {
      const std::string key = "Inventory_" + std::to_string(tab);
      rooms[key] = Row<MSP_Inventory>(key);
      rooms[key]->BaseInventoryCount = count;
    }
    Write("Inventory", serialization::Encode(rooms));
    SchemaDictionary<MSP_Costume> costumes;
    for (const char* key : {"Costume_Start", "Costume_Plain"}) {
      costumes[key] = Row<MSP_Costume>(key);
      // One default costume and one plain one: the tests expect the account to own a single hero
      // before any mail, so a received Costume_Plain makes two.
      costumes[key]->IsDefault = std::string(key) == "Costume_Start" ? 1 : 0;
      costumes[key]->Grade = 1;
    }
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
    weapons["Item_Weapon_1"] = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    Write("Item_Weapon_Pistol", serialization::Encode(weapons));
    SchemaDictionary<MSP_Item_Armor_Helmet> helmets;
    helmets["Item_Helmet_1"] = Row<MSP_Item_Armor_Helmet>("Item_Helmet_1");
    Write("Item_Armor_Helmet", serialization::Encode(helmets));

    OpenStore();
    RegisterMailRequests(requests, content.path());
    user = LogIn("install-1");
    other = LogIn("install-2");
  }
  // Returns the new mail's unique id, which the tests use in their receive lists. An earlier
  // `sent` makes a mail old without moving the clock.
  std::string Post(int32_t to, const char* group, std::vector<MSP_ItemData> items, int64_t sent = Now) {
    return requests.WithStore([&](AccountStore& s) { return PostMail(s, to, group, items, sent); });
  }
  Json List(int32_t id = 0) {
    // An id of 0 stands for `user`. The other account's requests carry its own install id, so that
    // account and device belong together.
    return Send(MailProtocol::GetDataset,
                HeaderOf(id ? id : user, id && id != user ? "install-2" : "install-1"));
  }
  Json Receive(const Json& ids, int32_t expectCode = 1, std::string guid = {}, int32_t id = 0) {
    Json body = HeaderOf(id ? id : user, id && id != user ? "install-2" : "install-1");
    // The ids are passed as JSON and not as a vector of strings, so that the refusal test can send
    // lists of the wrong shape through the same helper.
    body["ReceiveIDList"] = ids;
    return Send(MailProtocol::ReceiveItem, body, expectCode, std::move(guid));
  }
  // The mails of an answer's `Items` in the answer's order, as "group:id".
  static std::vector<std::string> Listed(const Json& answer) {
    std::vector<std::string> listed;
    // The JSON type keeps keys in the order of the answer. With a type that sorts its keys, a
    // wrong order from the server would go unnoticed.
    for (const auto& [group, mails] : answer["Items"].items())
      for (const auto& [number, bytes] : mails.items()) {
        const auto mail = serialization::Decode<MSP_MailData>(*base::Base64Decode(bytes.get<std::string>()));
        EXPECT_TRUE(mail.has_value());
        if (mail) listed.push_back(group + ":" + mail->UniqueID.str());
      }
    return listed;
  }
  // Hides the base fixture's function of the same name and returns the number of records, not the
  // records themselves.
  size_t Records(int32_t kind, int32_t id = 0) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(id ? id : user, kind).size(); });
  }

  int32_t other = 0;
};

TEST_F(MailRequestsTest, TheListHoldsTheAccountsMailsOldestFirstWithTheirRecords) {
  // Posted as one, three and two hours old, so the order of posting differs from the order of age
  // and cannot pass for it.
  const std::string late =
      Post(user, "MailBox_1_3", {Item("Item_ETC_Gold", "Item_ETC", 1500)}, Now - 1 * Hour);
  const std::string early =
      Post(user, "MailBox_0_1", {Item("Item_ETC_Diamond", "Item_ETC", 5)}, Now - 3 * Hour);
  const std::string middle = Post(user, "MailBox_1_3", {}, Now - 2 * Hour);
  // Must not appear in the list below, which is asked for by `user`.
  Post(other, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1)});

  const Json answer = List();
  // Groups by their oldest mail, each group oldest first.
  EXPECT_EQ(
      (std::vector<std::string>{"MailBox_0_1:" + early, "MailBox_1_3:" + middle, "MailBox_1_3:" + late}),
      Listed(answer));
  // Mails are numbered from "0" within their group, so "1" is the second of MailBox_1_3: the one
  // sent an hour ago, after the empty one sent two hours ago.
  const auto mail = serialization::Decode<MSP_MailData>(
      *base::Base64Decode(answer["Items"]["MailBox_1_3"]["1"].get<std::string>()));
  ASSERT_TRUE(mail.has_value());
  EXPECT_EQ(Now - 1 * Hour, mail->SendDateTicks);
  ASSERT_TRUE(mail->ItemList && mail->ItemList->size() == 1);
  EXPECT_EQ("Item_ETC_Gold", (*mail->ItemList)[0]->Key.str());
  EXPECT_EQ(1500.0, (*mail->ItemList)[0]->Count);
}

TEST_F(MailRequestsTest, AMailPastItsGroupsHoldingTimeIsDeletedAndCannotBeReceived) {
  // The limit is inclusive: at exactly 168 hours a mail is kept, one tick later it is gone. At 192
  // hours it would be too old for the first group but is far from the 720 of the second.
  struct Case {
    const char* name;
    const char* group;
    int64_t age;
    bool kept;
  } cases[] = {
      {"a week old, held a week", "MailBox_0_1", 168 * Hour, true},
      {"a tick past the week", "MailBox_0_1", 168 * Hour + 1, false},
      {"a month's group, a week and a day old", "MailBox_1_3", 192 * Hour, true},
      {"a group the content lacks never runs out", "MailBox_9_9", 10000 * Hour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Post(user, c.group, {Item("Item_ETC_Gold", "Item_ETC", 10)}, Now - c.age);
    const std::vector<std::string> listed = Listed(List());
    EXPECT_EQ(c.kept,
              std::find(listed.begin(), listed.end(), std::string(c.group) + ":" + id) != listed.end());
    // The cases share one account and its gold grows by 10 with each mail kept, so every case
    // compares with the amount held just before its own receive.
    const std::string gold = Held("Item_ETC_Gold");
    Receive(Json::array({id}));
    EXPECT_EQ(c.kept, Held("Item_ETC_Gold") != gold);
  }
}

TEST_F(MailRequestsTest, AMailGoesOnlyWhenItsHeroesAndEquipmentFitWithTheMailsBeforeIt) {
  // Room: one more hero, two weapons, two armour pieces.
  const std::string gold = Post(user, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 100)});
  const std::string hero1 = Post(user, "MailBox_0_1", {Item("Costume_Plain", "Costume", 1)});
  const std::string hero2 = Post(user, "MailBox_0_1", {Item("Costume_Plain", "Costume", 1)});
  const std::string weapons = Post(user, "MailBox_1_3", {Item("Item_Weapon_1", "Item_Weapon_Pistol", 2)});
  const std::string tooMany =
      Post(user, "MailBox_1_3",
           {Item("Item_Weapon_1", "Item_Weapon_Pistol", 1), Item("Item_Helmet_1", "Item_Armor_Helmet", 3)});

  // The mails are tried in the order of the list. The first hero takes the one free place and the
  // two weapons fill their tab, so the last mail meets a full weapon tab and has three helmets for
  // two places.
  const Json answer = Receive(Json::array({gold, hero1, hero2, weapons, tooMany}));
  // The second hero finds the room taken by the first; the last mail overflows both tabs.
  EXPECT_EQ(1 | 2 | 4, answer["ResultType"].get<int32_t>());
  // What could not be received comes back in the answer. The last mail stays whole: two of its
  // helmets would fit, but none is handed out.
  EXPECT_EQ((std::vector<std::string>{"MailBox_0_1:" + hero2, "MailBox_1_3:" + tooMany}), Listed(answer));
  EXPECT_EQ("100", Held("Item_ETC_Gold"));
  // The starting hero and the one from `hero1`.
  EXPECT_EQ(2u, Records(HeroRecord));
  // A weapon entry with a count of 2 becomes two records; no helmet was added.
  EXPECT_EQ(2u, Records(ItemRecord));
  // The grant's answer fields come with it.
  EXPECT_EQ(1u, answer["HeroDataset"].size());
  EXPECT_EQ(2u, answer["EquipmentItemDataset"]["0"].size());
  EXPECT_EQ(100.0, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  // A fresh list shows the same mails as the receive's answer, so the received ones have left the
  // store.
  EXPECT_EQ(Listed(answer), Listed(List()));

  // All that fits goes: the result is Success and the list empty.
  const std::string more = Post(user, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1)});
  // The result speaks for the mails named in the request: it is 0 although `hero2` and `tooMany`
  // still wait in the box.
  const Json after = Receive(Json::array({more}));
  EXPECT_EQ(0, after["ResultType"].get<int32_t>());
  EXPECT_EQ("101", Held("Item_ETC_Gold"));
}

// A hero the account obtains is marked as met where the hero list is kept, so another device's
// boot reads the mark; the starting hero keeps what the device made of it.
TEST_F(MailRequestsTest, AHeroFromAMailIsMarkedAsMetOnTheServer) {
  EXPECT_EQ("", Held("HeroAcquisitionCount_Costume_Plain"));
  const std::string hero = Post(user, "MailBox_0_1", {Item("Costume_Plain", "Costume", 1)});
  Receive(Json::array({hero}));
  // Makes sure the hero really arrived before its mark is read.
  ASSERT_EQ(2u, Records(HeroRecord));
  EXPECT_EQ("1", Held("HeroAcquisitionCount_Costume_Plain"));
  EXPECT_EQ("", Held("HeroAcquisitionCount_Costume_Start"));
}

TEST_F(MailRequestsTest, UnknownRepeatedAndOtherAccountsIdsArePassedOver) {
  const std::string mine = Post(user, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 5)});
  const std::string theirs = Post(other, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 7)});
  // An unknown id, another account's, and the own one twice. The result is still 0, and the gold
  // is 5: 10 would mean the repeat counted, 12 that the other account's mail was taken.
  const Json answer = Receive(Json::array({"Mail_404", theirs, mine, mine}));
  EXPECT_EQ(0, answer["ResultType"].get<int32_t>());
  EXPECT_TRUE(Listed(answer).empty());
  EXPECT_EQ("5", Held("Item_ETC_Gold"));
  // The other account still has its mail.
  EXPECT_EQ((std::vector<std::string>{"MailBox_0_1:" + theirs}), Listed(List(other)));
}

TEST_F(MailRequestsTest, OneRequestIdSentTwiceReceivesOnce) {
  const std::string id =
      Post(user, "MailBox_0_1", {Item("Costume_Plain", "Costume", 1), Item("Item_ETC_Gold", "Item_ETC", 9)});
  const Json first = Receive(Json::array({id}), 1, "receive-once");
  const Json again = Receive(Json::array({id}), 1, "receive-once");
  // The second answer repeats the first one whole, the hero included. Run anew, the request would
  // find the mail gone and have nothing to hand out; run as if new, it would leave 18 gold and
  // three heroes.
  EXPECT_EQ(first, again);
  EXPECT_EQ("9", Held("Item_ETC_Gold"));
  EXPECT_EQ(2u, Records(HeroRecord));
}

TEST_F(MailRequestsTest, AListThatIsNotTextsIsRefusedAndTakesNothing) {
  const std::string id = Post(user, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 5)});
  // The list with a valid id before the number 7 shows that the whole list is checked before the
  // first mail is received. The last case is a text, but one of 300 characters.
  for (const Json& bad : {Json("Mail_1"), Json::array({id, 7}), Json::object(), Json(nullptr),
                          Json::array({Json::array({id})}), Json::array({std::string(300, 'x')})})
    Receive(bad, 2);
  Json missing = HeaderOf(user, "install-1");
  // Here the field is absent altogether, which is refused in the same way as a null.
  Send(MailProtocol::ReceiveItem, missing, 2);
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
  EXPECT_EQ(1u, Listed(List()).size());
}

// Works on the store directly, without requests, content or the fixture.
TEST(MailStoreTest, MailsOutliveTheServerAndGoOnlyOnce) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "accounts.db").string();
  std::string id;
  {
    // The first store lives in this inner block, so it is closed before the second one opens the
    // same file; what the second finds must have come from disk.
    AccountStore store(path);
    store.CreateAccount("install-1", "device", 10000, 1);
    EXPECT_TRUE(store.Mails(1).empty());
    id = PostMail(store, 1, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1)}, Now, "Title", "Message");
  }
  AccountStore store(path);
  const std::vector<AccountStore::Mail> mails = store.Mails(1);
  ASSERT_EQ(1u, mails.size());
  EXPECT_EQ(id, mails[0].uniqueId);
  EXPECT_EQ("Title", mails[0].title);
  EXPECT_EQ("Message", mails[0].message);
  EXPECT_EQ(Now, mails[0].sendTicks);
  // The refusal must also leave the mail in place, which the owner's successful delete on the next
  // line confirms.
  EXPECT_FALSE(store.DeleteMail(2, id));  // not the owner
  EXPECT_TRUE(store.DeleteMail(1, id));
  // Deleting reports success just once for a mail, so a caller can tell from the result whether it
  // was the one to remove it.
  EXPECT_FALSE(store.DeleteMail(1, id));
}

}  // namespace mail_requests_test
