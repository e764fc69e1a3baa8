// Using consumables (3103), dissolving heroes (3206) and the automatic-dissolution setting (3210),
// against the records the store holds: what is spent, what the box draws give, the room, the
// dissolution's yield and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/Base64.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

// A named namespace: the suite's unity batches hold other files' file-local helpers of the same names.
namespace consumable_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

// Sends the use, dissolve and automatic-dissolution requests to handlers that read small
// hand-written balance tables, then compares each answer with what the store holds afterwards. The
// constructor writes the tables, opens the store and logs in, which leaves the account with one
// protected hero in slot 0; the tests count rooms and records from that one. Items and heroes are
// put straight into the store, past the handlers' own checks. A failure comes in two forms: a
// malformed or forbidden request gets code 2, while a valid use that lacks items or room gets code
// 1 with isSuccess false. Either way nothing may be spent.
class ConsumableRequestsTest : public requesttest::RequestTest {
 protected:
  ConsumableRequestsTest() {
    // The starting hero (protected), a grade-1 hero that may be dissolved and a grade-2 one.
    SchemaDictionary<MSP_Costume> costumes;
    // One flag marks both the default costume and the protected one, so the starting hero is also
    // the one that can't be dissolved.
    for (const auto& [key, grade, isDefault] :
         {std::tuple{"Costume_Start", 1, 1}, std::tuple{"Costume_Plain", 1, 0},
          std::tuple{"Costume_Rare", 2, 0}}) {
      costumes[key] = Row<MSP_Costume>(key);
      MSP_Costume& c = *costumes[key];
      c.IsDefault = isDefault;
      c.Grade = grade;
      c.Class = 1;
      c.Dissolution_Protect = isDefault;
      // Two HP lines picked by grade, counted from 0: a grade-1 hero gets 200, which the hero box
      // test checks.
      testsupport::FlatStats(c, 2, {100, 200});
    }
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Status_Type> types;
    types["Status_Type_HP"] = Row<MSP_Status_Type>("Status_Type_HP");
    types["Status_Type_HP"]->UseVar = std::vector<int32_t>{0};
    Write("Status_Type", serialization::Encode(types));

    SchemaDictionary<MSP_Item_ETC> etc;
    // The last argument is how many of the item one draw takes. With 0 a draw takes a single item,
    // with 10 it takes ten, so two draws cost 20 pieces. A box of "0" means the item draws from
    // none.
    const auto add = [&etc](const char* key, int32_t type, const char* box, int32_t stones) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = type;
      etc[key]->RandomBox_ID = std::string(box);
      etc[key]->RandomBox_Count = 1;
      etc[key]->RequiredStoneCnt = stones;
    };
    add("Item_ETC_Gold", 1, "0", 0);
    add("Item_ETC_Diamond", 1, "0", 0);
    add("Item_ETC_Hero_Coin", 1, "0", 0);
    add("Item_ETC_HeroBox", 11, "RandomBox_Plain", 0);
    add("Item_ETC_Piece", 11, "RandomBox_Plain", 10);
    add("Item_ETC_Chest", 8, "RandomBox_Versioned", 0);
    add("Item_ETC_Ticket", 10, "0", 0);
    // Each ticket turns into 3 gold, so two tickets give 6.
    etc["Item_ETC_Ticket"]->MakingUseCount = 3;
    etc["Item_ETC_Ticket"]->MakingResult = std::string("Item_ETC_Gold");
    Write("Item_ETC", serialization::Encode(etc));

    SchemaDictionary<MSP_RandomBox> boxes;
    boxes["RandomBox_Plain"] = Row<MSP_RandomBox>("RandomBox_Plain");
    boxes["RandomBox_Plain"]->Mixed_ChangeRandom_ID_List = std::vector<base::Text>{"Costume_Plain"};
    boxes["RandomBox_Plain"]->Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{"Costume"};
    // With a single entry the draw can have only one outcome, so the tests need no fixed random
    // seed.
    boxes["RandomBox_Plain"]->Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1};
    boxes["RandomBox_Plain"]->Mixed_ChangeRandom_Count_Min_List = std::vector<float>{1};
    boxes["RandomBox_Plain"]->Mixed_ChangeRandom_Count_Max_List = std::vector<float>{1};
    // Before app version 200 the chest gives only gold, from 200 on only diamonds.
    MSP_RandomBox& chest = *(boxes["RandomBox_Versioned"] = Row<MSP_RandomBox>("RandomBox_Versioned"));
    chest.Mixed_ChangeRandom_ID_List = std::vector<base::Text>{"Item_ETC_Gold", "Item_ETC_Diamond"};
    chest.Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{"Item_ETC", "Item_ETC"};
    chest.Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1, 1};
    // Minimum and maximum are equal, so each draw gives exactly 5 gold or 2 diamonds and the
    // totals can be compared exactly.
    chest.Mixed_ChangeRandom_Count_Min_List = std::vector<float>{5, 2};
    chest.Mixed_ChangeRandom_Count_Max_List = std::vector<float>{5, 2};
    // A chance of 0 rules an entry out. The plain list above allows both items, so drawing from it
    // instead of from the version's list would mix gold and diamonds.
    chest.Mixed_ChangeRandom_Chance_VersionList = std::string(
        R"([{"Version":0,"Datas":[1,0]},{"Version":200,"Datas":[0,1]},{"Version":900,"Datas":[1,1]}])");
    Write("RandomBox", serialization::Encode(boxes));

    SchemaDictionary<MSP_Inventory> rooms;
    rooms["Inventory_3"] = Row<MSP_Inventory>("Inventory_3");
    // Room for three heroes, the starting one included, so two more fill it.
    rooms["Inventory_3"]->BaseInventoryCount = 3;
    rooms["Inventory_3"]->BuyInventoryCount = 2;
    Write("Inventory", serialization::Encode(rooms));

    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_Dissolution_Coin"] = Row<MSP_Hero_Base>("Hero_Base_Dissolution_Coin");
    // Names and amounts pair up by position: one dissolved hero yields 10 coins and 500 gold, two
    // yield 20 and 1000.
    bases["Hero_Base_Dissolution_Coin"]->Var_0 =
        std::vector<base::Text>{"Item_ETC_Hero_Coin", "Item_ETC_Gold"};
    bases["Hero_Base_Dissolution_Coin"]->Var_1 = std::vector<int32_t>{10, 500};
    Write("Hero_Base", serialization::Encode(bases));

    OpenStore();
    user = LogIn();
  }
  // Writes the record directly into the given slot, so it can fill the room or lock a hero without
  // any request. A weapon of -1 means that nothing is equipped; otherwise it is the slot of the
  // item record.
  void PutHero(int32_t index, const char* key, int32_t grade, bool locked, int32_t weapon = -1) {
    MSP_HeroData hero;
    hero.Key = key;
    hero.Grade = grade;
    hero.Level = 1;
    hero.IsLocked = locked;
    hero.EquippedItemIndex_Weapon = weapon;
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, HeroRecord, {0, index, base::Base64Encode(serialization::Encode(hero))});
    });
  }
  // Key and count are Json rather than typed values so that a test can send a number as the key or
  // text as the count. The default app version lies below 200, where the versioned chest still
  // gives gold.
  Json Use(const Json& key, const Json& count, int32_t expectCode = 1, int32_t appVersion = 181) {
    Json body = Header({appVersion});
    body["useItemKey"] = key;
    body["useItemCount"] = count;
    return Send(PlayerProtocol::UseEtcItem, body, expectCode);
  }
  Json Dissolve(const Json& list, int32_t expectCode = 1) {
    Json body = Header();
    body["heroIndexList"] = list;
    return Send(PlayerProtocol::DissolveHeroes, body, expectCode);
  }
  // The text must be the Base64 of an encoded T, as both results are dereferenced directly.
  template <class T>
  static T Decoded(const Json& text) {
    return *serialization::Decode<T>(*base::Base64Decode(text.get<std::string>()));
  }
};

// The cases cover an unknown key, a key from another table, an item that is held but has no use,
// counts that are zero, fractional, negative or text, and a key that is not text. The one hero
// record left at the end is the starting hero.
TEST_F(ConsumableRequestsTest, UsesOfOtherKeysKindsOrCountsAreRefusedAndSpendNothing) {
  Hold("Item_ETC_Gold", "50");
  Hold("Item_ETC_HeroBox", "5");
  for (const auto& [key, count] : {std::pair<Json, Json>{"Item_ETC_Nothing", 1},
                                   {"Costume_Plain", 1},
                                   {"Item_ETC_Gold", 1},
                                   {"Item_ETC_HeroBox", 0},
                                   {"Item_ETC_HeroBox", 1.5},
                                   {"Item_ETC_HeroBox", -1},
                                   {"Item_ETC_HeroBox", "1"},
                                   {7, 1}})
    Use(key, count, 2);
  EXPECT_EQ("50", Held("Item_ETC_Gold"));
  EXPECT_EQ("5", Held("Item_ETC_HeroBox"));
  EXPECT_EQ(1u, Records(HeroRecord).size());
}

TEST_F(ConsumableRequestsTest, AHeroBoxFillsTheRoomToTheBrimButNeverPastIt) {
  Hold("Item_ETC_HeroBox", "3");
  // One hero held and room for three: three more do not fit, all of them refused together.
  Json answer = Use("Item_ETC_HeroBox", 3);
  // 1 held + 3 drawn = 4, above the room of 3. The request itself is valid, so the code stays 1
  // and only isSuccess tells of the failure; no box is opened for the two that would have fitted.
  EXPECT_FALSE(answer["isSuccess"].get<bool>());
  EXPECT_EQ("3", Held("Item_ETC_HeroBox"));
  EXPECT_EQ(1u, Records(HeroRecord).size());

  // 1 + 2 = 3 fills the room exactly, which must still be allowed.
  answer = Use("Item_ETC_HeroBox", 2);
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_EQ(1.0, answer["remainItemCount"].get<double>());
  EXPECT_EQ("1", Held("Item_ETC_HeroBox"));
  ASSERT_EQ(2u, answer["RandomBoxRewardData"].size());
  ASSERT_EQ(2u, answer["GetHeroData"].size());
  // New heroes take the slots after the starting hero's 0, and the answer's map is keyed by slot
  // as text.
  for (const char* index : {"1", "2"}) {
    const auto hero = Decoded<MSP_HeroData>(answer["GetHeroData"][index]);
    EXPECT_EQ("Costume_Plain", hero.Key.str());
    EXPECT_EQ(1, hero.Level);
    EXPECT_EQ(1, hero.Grade);
    ASSERT_TRUE(hero.Status);
    EXPECT_FLOAT_EQ(200.0f, hero.Status->Values().at(0));  // the costume's line of grade 1
  }
  EXPECT_EQ(answer["GetHeroData"], answer["HeroDataset"]);
  EXPECT_EQ(3u, Records(HeroRecord).size());

  // A bought step of room lets one more in; holding too few boxes is no success.
  Hold("InventorySlotExpandCount_3", "1");
  EXPECT_FALSE(Use("Item_ETC_HeroBox", 2)["isSuccess"].get<bool>());
  EXPECT_TRUE(Use("Item_ETC_HeroBox", 1)["isSuccess"].get<bool>());
  EXPECT_EQ("0", Held("Item_ETC_HeroBox"));
}

TEST_F(ConsumableRequestsTest, PiecesAreSpentByTheCombinationAndExchangeItemsTurnIntoTheirResult) {
  Hold("Item_ETC_Piece", "25");
  EXPECT_FALSE(Use("Item_ETC_Piece", 3)["isSuccess"].get<bool>());  // 30 pieces needed
  // Two combinations take 2 x 10 of the 25 pieces and leave 5, too few for another.
  Json answer = Use("Item_ETC_Piece", 2);
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_EQ("5", Held("Item_ETC_Piece"));
  EXPECT_EQ(2u, answer["GetHeroData"].size());
  EXPECT_FALSE(Use("Item_ETC_Piece", 1)["isSuccess"].get<bool>());

  Hold("Item_ETC_Ticket", "2");
  Hold("Item_ETC_Gold", "10");
  answer = Use("Item_ETC_Ticket", 2);
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_EQ("Item_ETC_Gold", answer["GetEtcItemKey"].get<std::string>());
  // GetEtcItemCount is what this use gained, 2 x 3 = 6; TotalEtcItemCount is the balance after it,
  // 10 + 6 = 16.
  EXPECT_EQ(6.0, answer["GetEtcItemCount"].get<double>());
  EXPECT_EQ(16.0, answer["TotalEtcItemCount"].get<double>());
  EXPECT_EQ(16.0, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_EQ("16", Held("Item_ETC_Gold"));
  EXPECT_EQ("0", Held("Item_ETC_Ticket"));
}

TEST_F(ConsumableRequestsTest, ABoxDrawsByTheChancesOfTheHighestVersionNotAboveTheApp) {
  Hold("Item_ETC_Chest", "20");
  // 181 falls to the entry of version 0, 200 matches its entry exactly, and 899 is the last
  // version before the entry of 900 applies.
  for (const auto& [app, key, each] :
       {std::tuple{181, "Item_ETC_Gold", 5}, std::tuple{200, "Item_ETC_Diamond", 2},
        std::tuple{899, "Item_ETC_Diamond", 2}}) {
    const Json answer = Use("Item_ETC_Chest", 4, 1, app);
    ASSERT_TRUE(answer["isSuccess"].get<bool>());
    // Each draw keeps its own record even when the items are the same, so four uses give four
    // records of 5 gold rather than one of 20.
    ASSERT_EQ(4u, answer["RandomBoxRewardData"].size()) << app;
    for (const Json& record : answer["RandomBoxRewardData"]) {
      const auto item = Decoded<MSP_ItemData>(record);
      EXPECT_EQ(key, item.Key.str()) << app;
      EXPECT_EQ(each, item.Count) << app;
    }
  }
  // 4 x 5 = 20 gold from the first round, 2 rounds x 4 x 2 = 16 diamonds from the others, and 20 -
  // 12 = 8 chests left.
  EXPECT_EQ("20", Held("Item_ETC_Gold"));
  EXPECT_EQ("16", Held("Item_ETC_Diamond"));
  EXPECT_EQ("8", Held("Item_ETC_Chest"));
}

TEST_F(ConsumableRequestsTest, WithAutomaticDissolutionOnADrawnGradeOneHeroIsDissolvedAtOnce) {
  Json body = Header();
  body["autoDissolution"] = true;
  EXPECT_TRUE(Send(PlayerProtocol::SetAutoDissolution, body)["autoDissolution"].get<bool>());
  EXPECT_EQ("True", Held("HeroAutoDissolution"));
  // The room is full, yet a hero dissolved as drawn takes none of it.
  PutHero(1, "Costume_Rare", 2, false);
  PutHero(2, "Costume_Rare", 2, false);
  Hold("Item_ETC_HeroBox", "2");
  const Json answer = Use("Item_ETC_HeroBox", 2);
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  // These are positions in RandomBoxRewardData, not hero slots: a hero dissolved as drawn never
  // gets a slot, yet is still listed among the draws.
  EXPECT_EQ(Json::array({0, 1}), answer["autoDissolutionRewardIndex"]);
  EXPECT_EQ((Json{{"Item_ETC_Hero_Coin", 20.0}, {"Item_ETC_Gold", 1000.0}}),
            answer["autoDissolutionRewardItems"]);
  ASSERT_EQ(2u, answer["RandomBoxRewardData"].size());
  EXPECT_EQ("Costume_Plain", Decoded<MSP_HeroData>(answer["RandomBoxRewardData"][0]).Key.str());
  EXPECT_TRUE(answer["GetHeroData"].empty());
  EXPECT_EQ(3u, Records(HeroRecord).size());
  EXPECT_EQ("1000", Held("Item_ETC_Gold"));
  EXPECT_EQ("20", Held("Item_ETC_Hero_Coin"));

  body["autoDissolution"] = false;
  EXPECT_FALSE(Send(PlayerProtocol::SetAutoDissolution, body)["autoDissolution"].get<bool>());
  EXPECT_EQ("False", Held("HeroAutoDissolution"));
  // A body without the flag is refused rather than read as off.
  Send(PlayerProtocol::SetAutoDissolution, Header(), 2);
}

TEST_F(ConsumableRequestsTest, DissolvingRemovesTheHeroesTakesTheirItemsOffAndPaysTheYield) {
  MSP_ItemData weapon;
  weapon.Key = "Item_Weapon_1";
  weapon.Schema = "Item_Weapon_Pistol";
  // The link is kept on both sides: the item in slot 4 names hero 1, and hero 1 below names slot
  // 4. Dissolving the hero has to clear the item's side, or the weapon would stay bound to a hero
  // that is gone.
  weapon.EquippedHeroIndex = 1;
  requests.WithStore([&](AccountStore& s) {
    s.SetPlayerRecord(user, ItemRecord, {0, 4, base::Base64Encode(serialization::Encode(weapon))});
  });
  PutHero(1, "Costume_Plain", 1, false, 4);
  PutHero(2, "Costume_Plain", 1, false);
  PutHero(3, "Costume_Plain", 1, true);
  PutHero(4, "Costume_Rare", 2, false);
  // Team 1 is not the selected one, so hero 2 may be dissolved while in it; the last check sees
  // its place emptied.
  Hold("CurrentHeroTeam_1", "[2,-1,-1,-1,-1]");
  Hold("Item_ETC_Gold", "100");

  // Refusals change nothing: the list empty, a hero lacked or named twice, locked, above grade 1,
  // of a protected costume (hero 0, the starting hero) or in the selected team.
  Hold("CurrentHeroTeam_0", "[0,2,-1,-1,-1]");
  // In {1, 3} hero 1 alone could go, but the locked hero 3 refuses the whole list, so no hero is
  // removed and nothing is paid.
  for (const Json& list : {Json::array(), Json::array({9}), Json::array({1, 1}), Json::array({1, 3}),
                           Json::array({4}), Json::array({0}), Json::array({2}), Json::array({"1"})})
    Dissolve(list, 2);
  Dissolve(Json(1), 2);
  EXPECT_EQ(5u, Records(HeroRecord).size());
  EXPECT_EQ("100", Held("Item_ETC_Gold"));

  // Taking hero 2 out of the selected team lifts the only thing that kept it from being dissolved.
  Hold("CurrentHeroTeam_0", "[0,-1,-1,-1,-1]");
  // Given out of slot order on purpose: the answer repeats the list as it was sent.
  const Json answer = Dissolve(Json::array({2, 1}));
  EXPECT_EQ(Json::array({2, 1}), answer["heroIndexList"]);
  EXPECT_EQ((Json{{"Item_ETC_Hero_Coin", 20.0}, {"Item_ETC_Gold", 1000.0}}), answer["rewardItems"]);
  EXPECT_EQ(1100.0, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_EQ(20.0, answer["EtcItemDataset"]["Item_ETC_Hero_Coin"].get<double>());
  // The taken-off items as the client reads (tab, slot, record) entries: {"Item1", "Item2", "Item3"}.
  ASSERT_EQ(1u, answer["EquipmentItemDataset"].size());
  const Json& off = answer["EquipmentItemDataset"][0];
  ASSERT_TRUE(off.is_object()) << off.dump();
  EXPECT_EQ(0, off["Item1"].get<int32_t>());
  EXPECT_EQ(4, off["Item2"].get<int32_t>());
  // The weapon stays in its slot and only loses its wearer, -1 meaning nobody.
  EXPECT_EQ(-1, Decoded<MSP_ItemData>(off["Item3"]).EquippedHeroIndex);

  std::vector<int32_t> left;
  for (const auto& record : Records(HeroRecord)) left.push_back(record.slot);
  // The heroes that remain keep their slots; closing the gaps would break the teams and items that
  // refer to heroes by slot.
  EXPECT_EQ((std::vector<int32_t>{0, 3, 4}), left);
  EXPECT_EQ("1100", Held("Item_ETC_Gold"));
  EXPECT_EQ("[-1,-1,-1,-1,-1]", Held("CurrentHeroTeam_1"));  // no team names a hero that is gone
}

}  // namespace consumable_requests_test
