/*
 * Covers the mail lists, the ad-free level, the pop-up close days and the purchase records that
 * the store keeps under its keys. The mail tests fill a list, change it by id and read it back,
 * and one of them pins the exact JSON of a mail with an item. The last test connects a server:
 * `ServerCopy` answers from a map, the store decides from that answer, and the text received is
 * expected to stay in the store.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/serialization/Serializer.h"
#include "save/KeyFamilyStore.h"

using halvane::MSP_ItemData;
using halvane::MSP_MailData;
using halvane::GameDefine::ADFreeType;

namespace {

class GiftKeysTest : public savetest::KeyFamilyStore {
 public:
  // Reduces each mail to "id/title", so one comparison shows the order, the duplicates and whether
  // an entry is old ("a/1") or replaced ("a/new").
  std::vector<std::string> Ids(const std::vector<MSP_MailData>& mails) {
    std::vector<std::string> ids;
    for (const auto& m : mails) ids.push_back(m.UniqueID.str() + "/" + m.Title.str());
    return ids;
  }
};

// Only these three fields are set; the JSON test relies on the others keeping their defaults.
MSP_MailData Mail(const char* id, const char* title) {
  MSP_MailData mail;
  mail.GroupKey = "MailBox";
  mail.UniqueID = id;
  mail.Title = title;
  return mail;
}

// The game server's copy of the user data: answers every key from `values`, null when absent.
class ServerCopy : public halvane::IUserDataServer {
 public:
  std::map<std::string, base::Text> values;
  // Gives one entry per requested key, in the order asked. The task is already completed when it
  // is returned, so a caller never has to wait for it.
  engine::Task<std::optional<std::vector<halvane::UserDataEntry>>> GetData(
      std::vector<std::string> keys) override {
    std::vector<halvane::UserDataEntry> entries;
    for (const auto& key : keys) {
      const auto it = values.find(key);
      entries.push_back({key, it == values.end() ? base::Text() : it->second});
    }
    engine::TaskCompletionSource<std::optional<std::vector<halvane::UserDataEntry>>> source;
    source.TrySetResult(std::move(entries));
    return source.GetTask();
  }
};

}  // namespace

// Unlike the notice list, where only the first match changes, each mail with the same id is
// overwritten, so two mails "a" both become "a/new".
TEST_F(GiftKeysTest, MailUpsertReplacesEverySameIdOrAppends) {
  struct Case {
    const char* name;
    std::vector<MSP_MailData> before;
    MSP_MailData item;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"empty list", {}, Mail("a", "new"), {"a/new"}},
      {"every match replaced, nothing appended",
       {Mail("a", "1"), Mail("b", "2"), Mail("a", "3")},
       Mail("a", "new"),
       {"a/new", "b/2", "a/new"}},
      {"no match appends", {Mail("b", "2")}, Mail("a", "new"), {"b/2", "a/new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A vector replaces the whole list while a single mail is merged into it, so the rows need no
    // reset between them.
    store.SetPushGiftData(c.before);
    store.SetPushGiftData(c.item);
    EXPECT_EQ(c.after, Ids(store.GetPushGiftData()));
    store.SetServerGiftData(c.before);
    store.SetServerGiftData(c.item);
    EXPECT_EQ(c.after, Ids(store.GetServerGiftData()));
  }
}

TEST_F(GiftKeysTest, DeleteRemovesTheFirstServerMailOfTheIdOnly) {
  store.SetServerGiftData({Mail("a", "1"), Mail("b", "2"), Mail("a", "3")});
  store.DeleteItemServerGiftData("a");
  // The second "a" stays, in contrast to the merge above, which touches both.
  EXPECT_EQ((std::vector<std::string>{"b/2", "a/3"}), Ids(store.GetServerGiftData()));

  const base::DateTime written = store.Buffer().at("ServerGiftData").modifyTime;
  // Time has to move on first, or a needless write would carry the same time and go unnoticed.
  clock.Advance(base::TimeSpan::FromSeconds(5));
  store.DeleteItemServerGiftData("zzz");
  EXPECT_EQ(written, store.Buffer().at("ServerGiftData").modifyTime);  // nothing written
  // The two lists have separate keys; filling the server list leaves the push list empty.
  EXPECT_TRUE(store.GetPushGiftData().empty());
}

TEST_F(GiftKeysTest, MailJsonCarriesEveryPublicFieldOfItsItems) {
  MSP_MailData mail = Mail("m1", "T");
  MSP_ItemData gold;
  gold.Key = "Item_ETC_Gold";
  gold.Schema = "Item_ETC";
  gold.Count = 100;
  mail.ItemList = std::vector<halvane::RecordPtr<MSP_ItemData>>{std::make_shared<MSP_ItemData>(gold)};
  mail.SendDateTicks = 5;
  store.SetPushGiftData(std::vector<MSP_MailData>{mail});
  // The comparison is exact, so field order, nulls for unset fields and number forms all count:
  // `Count` is written as 100.0 but `Grade` as 0. A new public field in either record changes this
  // text.
  EXPECT_EQ(
      R"([{"GroupKey":"MailBox","UniqueID":"m1","ItemList":[{"Key":"Item_ETC_Gold","Schema":"Item_ETC",)"
      R"("UniqueID":null,"Grade":0,"Reinforce":0,"IsLocked":false,"IsAppraised":false,"Status":null,)"
      R"("BaseStatus":null,"AdditionalStatus":null,"EquippedHeroIndex":-1,"Count":100.0,"TotalPower":0.0,)"
      R"("TotalPower_ATK":0.0,"TotalPower_DEF":0.0,"TotalPower_HP":0.0,"RealATKMin":0.0,"RealATKMax":0.0,)"
      R"("RealATKAvg":0.0,"RealATKDelay":0.0,"RealATKSpeed":0.0,"RealDEF":0.0,"RealATKPerSec":0.0,"RealHP":0.0}],)"
      R"("Title":"T","Message":null,"SendDateTicks":5,"SenderID":0,"SenderNickName":null}])",
      Stored("PushGiftData").str());

  // An item with stats comes back with the same wire record.
  gold.Status = std::make_shared<halvane::MSP_Status>();
  // 0.25 has an exact binary form, so the comparison after the round trip does not depend on
  // rounding.
  gold.Status->statusData->insert_or_assign(uint16_t{7}, 0.25f);
  // `make_shared` copied `gold` earlier, so the list must be built again for the mail to include
  // the status.
  mail.ItemList = std::vector<halvane::RecordPtr<MSP_ItemData>>{std::make_shared<MSP_ItemData>(gold)};
  store.SetPushGiftData(std::vector<MSP_MailData>{mail});
  const auto back = store.GetPushGiftData();
  ASSERT_EQ(1u, back.size());
  // The items are held by pointer and come back at new addresses, so the encoded contents are
  // compared instead.
  EXPECT_EQ(halvane::serialization::Encode(mail), halvane::serialization::Encode(back[0]));
  EXPECT_EQ(gold.Status->id, (*back[0].ItemList)[0]->Status->id);
}

TEST_F(GiftKeysTest, AdFreeLevels) {
  struct Case {
    std::optional<ADFreeType> stored;
    ADFreeType asked;
    bool adFree;
  };
  // A stored level covers itself, and `All` also covers `Banner`, but `Front` does not. With
  // nothing stored, only the question for `None` is answered with true.
  const Case cases[] = {
      {ADFreeType::All, ADFreeType::Banner, true},  {ADFreeType::Front, ADFreeType::Banner, false},
      {ADFreeType::Front, ADFreeType::Front, true}, {std::nullopt, ADFreeType::None, true},
      {std::nullopt, ADFreeType::Reward, false},    {std::nullopt, ADFreeType::All, false},
  };
  for (const Case& c : cases) {
    // Without this, a row with nothing stored would still see the level set by the row before it.
    store.ResetAllData();
    if (c.stored) store.SetUserADFree(*c.stored);
    EXPECT_EQ(c.adFree, store.IsUserADFree(c.asked)) << halvane::ToInt(c.asked);
  }
}

TEST_F(GiftKeysTest, PopupCloseDaysAndBuyHistory) {
  EXPECT_EQ(base::DateTime::MinValue(), store.GetShopAdPopupNewSkinCloseDate(2));
  // One minute before midnight, so it shows that the close time is cut back to the start of the
  // day.
  clock.SetUtc(At(2026, 4, 1, 23, 59));
  store.SetShopAdPopupStarterPack0CloseDate();
  store.SetShopAdPopupNewSkinCloseDate(2);
  EXPECT_EQ(base::Text(std::to_string(At(2026, 4, 1).Ticks())), Stored("ShopAdPopupStarterPack0CloseDate"));
  EXPECT_EQ(At(2026, 4, 1), store.GetShopAdPopupNewSkinCloseDate(2));
  // Each pop-up has its own close day; closing two others leaves this one at the minimum.
  EXPECT_EQ(base::DateTime::MinValue(), store.GetShopAdPopupCloseDate());

  EXPECT_FALSE(store.GetBonusDiamondKeyBuyHistory("Shop_Diamond_1"));
  store.SetBonusDiamondKeyBuyHistory("Shop_Diamond_1", true);
  EXPECT_TRUE(store.GetBonusDiamondKeyBuyHistory("Shop_Diamond_1"));
  EXPECT_EQ(base::Text(R"({"Shop_Diamond_1":true})"), Stored("BonusDiamondBuyHistory"));
}

TEST_F(GiftKeysTest, ShopBuyQuestionAsksTheServerFirst) {
  ServerCopy server;
  // The store gets the address of a local object, which must stay alive for as long as questions
  // are asked.
  store.SetServer(&server);
  const auto ask = [&](const char* shopKey) {
    auto task = store.CheckShopItemBuyInfo(shopKey);
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  };
  // The answer follows `buyCount`: 0 gives false and 2 gives true, even with the reset date left
  // out. Unreadable text and a key unknown to the server both give false.
  server.values["ShopItemBuyInfo_Shop_A"] = R"({"buyCount":0,"latestResetDateTicks":0})";
  server.values["ShopItemBuyInfo_Shop_B"] = R"({"buyCount":2})";
  server.values["ShopItemBuyInfo_Shop_C"] = "{broken";
  EXPECT_FALSE(ask("Shop_A"));
  EXPECT_TRUE(ask("Shop_B"));
  EXPECT_FALSE(ask("Shop_C"));
  EXPECT_FALSE(ask("Shop_Never"));
  // The server's answer is kept in the store.
  EXPECT_EQ(base::Text(R"({"buyCount":2})"), Stored("ShopItemBuyInfo_Shop_B"));
}
