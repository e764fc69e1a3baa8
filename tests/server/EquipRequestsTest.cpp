// An item's lock (3104), a hero putting on or taking off equipment (3205, and all at once: 3208,
// 3209), a hero's lock (3207) and the bulk sale (3102), against the records the store holds:
// ownership, class and level checks, the previous wearer and item, the stats, the gold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/Base64.h"
#include "data/balance/GradeSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/EquipmentRequests.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using Json = nlohmann::ordered_json;
using requesttest::Row;

// Runs equipment, lock and sale requests against an account whose content tables and items are
// small enough to check by hand. The constructor writes the tables, opens the store, registers the
// handlers, logs in and places seven item records, so every test starts from the same state.
// Helpers such as Equip, AutoEquip and Sell send a request with the result code it should get: 1
// for carried out, 2 for refused. Stored, ItemCount and Gold then read the store itself, because a
// right answer does not prove that the change was kept.
class EquipRequestsTest : public requesttest::RequestTest {
 protected:
  EquipRequestsTest() {
    // Two starting heroes: a warrior (class 1) and an archer (class 2).
    SchemaDictionary<MSP_Costume> costumes;
    // The first key gets class 1 and the second class 2. The heroes built from them are addressed
    // below as index 0 and 1, so a hero's index is one less than its class.
    int32_t cls = 1;
    for (const char* key : {"Costume_1", "Costume_2"}) {
      costumes[key] = Row<MSP_Costume>(key);
      costumes[key]->IsDefault = 1;
      costumes[key]->Class = cls++;
      MSP_Costume& c = *costumes[key];
      // Gives every hero 100 HP without equipment, the base of the HP sums below: with the 40 HP
      // weapon a hero has 140.
      testsupport::FlatStats(c, 1, {100});
    }
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Status_Type> types;
    types["Status_Type_HP"] = Row<MSP_Status_Type>("Status_Type_HP");
    // HP sits at position 0 of a status. Put writes an item's HP there and the tests read
    // Values().at(0), so the three must agree.
    types["Status_Type_HP"]->UseVar = std::vector<int32_t>{0};
    Write("Status_Type", serialization::Encode(types));
    // Both classes wear weapons of kind 1 and armour of kind 1; no class wears weapon kind 2.
    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_Weapon"] = Row<MSP_Hero_Base>("Hero_Base_Weapon");
    // The two lists are read side by side: class 1 with kind 1, and class 2 with kind 1. A kind
    // missing from the second list, such as 2, can be worn by nobody.
    bases["Hero_Base_Weapon"]->Var_1 = std::vector<int32_t>{1, 2};
    bases["Hero_Base_Weapon"]->Var_2 = std::vector<int32_t>{1, 1};
    bases["Hero_Base_Armor"] = Row<MSP_Hero_Base>("Hero_Base_Armor");
    bases["Hero_Base_Armor"]->Var_1 = std::vector<int32_t>{1, 2};
    bases["Hero_Base_Armor"]->Var_2 = std::vector<int32_t>{1, 1};
    Write("Hero_Base", serialization::Encode(bases));
    SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
    // Each tuple is key, weapon kind and required level. Weapon 2 differs from weapon 1 only in
    // its kind and weapon 3 only in its level, so a refusal of either has a single cause.
    for (const auto& [key, kind, level] :
         {std::tuple{"Item_Weapon_1", 1, 1}, std::tuple{"Item_Weapon_2", 2, 1},
          std::tuple{"Item_Weapon_3", 1, 5}}) {
      weapons[key] = Row<MSP_Item_Weapon_Pistol>(key);
      weapons[key]->WeaponType = kind;
      weapons[key]->UseHeroLV_Equip = level;
      weapons[key]->SellGold = 100;
    }
    Write("Item_Weapon_Pistol", serialization::Encode(weapons));
    SchemaDictionary<MSP_Item_Armor_Helmet> helmets;
    helmets["Item_Armor_Helmet_1"] = Row<MSP_Item_Armor_Helmet>("Item_Armor_Helmet_1");
    helmets["Item_Armor_Helmet_1"]->ArmorType = 1;
    helmets["Item_Armor_Helmet_1"]->UseHeroLV_Equip = 1;
    helmets["Item_Armor_Helmet_1"]->SellGold = 10;
    Write("Item_Armor_Helmet", serialization::Encode(helmets));
    // Grade 2 sells for half as much again.
    SchemaDictionary<MSP_Item_Grade_Base> grades;
    grades["Item_Grade_Base_SellGoldBonus"] = Row<MSP_Item_Grade_Base>("Item_Grade_Base_SellGoldBonus");
    // The position in the list is the item's grade: grades 0 and 1 add nothing and grade 2 adds
    // 0.5 of the price.
    grades["Item_Grade_Base_SellGoldBonus"]->Var_0 = std::vector<float>{0, 0, 0.5f};
    Write("Item_Grade_Base", serialization::Encode(grades));
    OpenStore();
    RegisterEquipmentRequests(requests, content.path());
    // Must come before the Put calls, which store their records under this user.
    user = LogIn();
    // Weapons in slots 0 to 3 of tab 0 (slot 0 gives 40 HP), a consumable's record in tab 1.
    Put(0, 0, "Item_Weapon_1", "Item_Weapon_Pistol", 40);
    Put(0, 1, "Item_Weapon_1", "Item_Weapon_Pistol", 7);
    Put(0, 2, "Item_Weapon_2", "Item_Weapon_Pistol", 1);
    Put(0, 3, "Item_Weapon_3", "Item_Weapon_Pistol", 1);
    Put(1, 0, "Item_ETC_Gold", "Item_ETC", 0);
    // Two helmets in tab 1.
    Put(1, 1, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 5);
    Put(1, 2, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 9);
  }
  // Changes a stored item in place.
  template <class F>
  void Change(int32_t tab, int32_t slot, F change) {
    // Reads the whole record, lets the callback alter it and writes it back to the same place, so
    // fields the callback leaves alone keep their values. No request is involved, so none of the
    // server's checks apply.
    std::optional<MSP_ItemData> item = Stored<MSP_ItemData>(ItemRecord, tab, slot);
    // A failed assertion leaves only this helper; the calling test still runs on.
    ASSERT_TRUE(item);
    change(*item);
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, ItemRecord, {tab, slot, base::Base64Encode(serialization::Encode(*item))});
    });
  }
  // Builds the list of places that 3208 and 3102 take, with Item1 as the tab and Item2 as the
  // slot. The order given is kept, and the auto-equip test relies on it.
  static Json Places(std::initializer_list<std::pair<int32_t, int32_t>> places) {
    Json list = Json::array();
    for (const auto& [tab, slot] : places) list.push_back(Json{{"Item1", tab}, {"Item2", slot}});
    return list;
  }
  Json AutoEquip(int32_t hero, Json itemList, int32_t expectCode = 1) {
    Json body = Header();
    body["heroIndex"] = hero;
    body["itemList"] = std::move(itemList);
    return Send(EquipmentProtocol::AutoEquipItems, body, expectCode);
  }
  Json Sell(Json itemList, int32_t expectCode = 1) {
    Json body = Header();
    body["itemList"] = std::move(itemList);
    return Send(EquipmentProtocol::SellItem, body, expectCode);
  }
  size_t ItemCount() {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(user, ItemRecord).size(); });
  }
  // An account without a gold entry gives an empty string, which differs from a stored "0".
  std::string Gold() {
    return requests.WithStore(
        [&](AccountStore& s) { return s.PlayerData(user, "Item_ETC_Gold").value_or(""); });
  }
  // Writes an item record straight into the store, replacing one already at that place. The wearer
  // is left at its default, which the tests see as -1, nobody.
  void Put(int32_t tab, int32_t slot, const char* key, const char* schema, float hp) {
    MSP_ItemData item;
    item.Key = key;
    item.Schema = schema;
    item.Status = std::make_shared<MSP_Status>();
    item.Status->MutableValues()[0] = hp;
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, ItemRecord, {tab, slot, base::Base64Encode(serialization::Encode(item))});
    });
  }
  Json Equip(int32_t hero, int32_t tab, int32_t slot, bool equip, int32_t expectCode = 1) {
    Json body = Header();
    body["heroIndex"] = hero;
    body["itemTabIndex"] = tab;
    body["itemIndex"] = slot;
    body["equip"] = equip;
    return Send(PlayerProtocol::EquipItem, body, expectCode);
  }
  // Looks through the user's records of one kind for the given place and gives nullopt if there is
  // none, which is how the sale test sees that an item is gone. Heroes are kept under tab 0 with
  // the hero's index as the slot.
  template <class T>
  std::optional<T> Stored(int32_t kind, int32_t tab, int32_t slot) {
    // The return type is spelled out because the two returns, a decoded T and nullopt, would
    // otherwise not agree on one.
    return requests.WithStore([&](AccountStore& s) -> std::optional<T> {
      for (const auto& record : s.PlayerRecords(user, kind))
        if (record.tab == tab && record.slot == slot)
          return serialization::Decode<T>(*base::Base64Decode(record.data));
      return std::nullopt;
    });
  }
  // Answers carry heroes and items as Base64 text in the same form as the store's records, so both
  // decode alike.
  template <class T>
  static T Decoded(const Json& text) {
    return *serialization::Decode<T>(*base::Base64Decode(text.get<std::string>()));
  }
};

TEST_F(EquipRequestsTest, ALockIsKeptForTheAccountsOwnItemOnly) {
  Json body = Header();
  body["tabIndex"] = 0;
  // This weapon is of the kind no class wears; locking does not depend on whether an item can be
  // worn.
  body["itemIndex"] = 2;
  body["isLock"] = true;
  const Json answer = Send(PlayerProtocol::SetItemLock, body);
  EXPECT_TRUE(answer["isLock"].get<bool>());
  EXPECT_TRUE(Stored<MSP_ItemData>(ItemRecord, 0, 2)->IsLocked);
  body["isLock"] = false;
  Send(PlayerProtocol::SetItemLock, body);
  EXPECT_FALSE(Stored<MSP_ItemData>(ItemRecord, 0, 2)->IsLocked);
  // No item there, a tab the lock does not cover, or a field of the wrong kind.
  for (const Json& bad : {Json{{"tabIndex", 0}, {"itemIndex", 9}, {"isLock", true}},
                          Json{{"tabIndex", 2}, {"itemIndex", 0}, {"isLock", true}},
                          Json{{"tabIndex", 0}, {"itemIndex", 2}, {"isLock", "yes"}}}) {
    Json request = Header();
    // Lays the case's fields over a valid header, so the refusal comes from those fields and not
    // from the login data.
    request.update(bad);
    Send(PlayerProtocol::SetItemLock, request, 2);
  }
}

TEST_F(EquipRequestsTest, EquippingMovesTheItemFromItsWearerAndTakesTheHerosOwnOff) {
  // The warrior (hero 0) puts on slot 1, then slot 0: slot 1 comes back off.
  Equip(0, 0, 1, true);
  Json answer = Equip(0, 0, 0, true);
  // -1 because nobody wore slot 0 before. The previous item below is a separate matter: the one
  // this hero had to take off.
  EXPECT_EQ(-1, answer["prevHeroIndex"].get<int32_t>());
  EXPECT_EQ(0, answer["prevItemTabIndex"].get<int32_t>());
  EXPECT_EQ(1, answer["prevItemIndex"].get<int32_t>());
  EXPECT_EQ(-1, Decoded<MSP_ItemData>(answer["prevItemData"]).EquippedHeroIndex);
  const auto worn = Decoded<MSP_HeroData>(answer["heroData"]);
  EXPECT_EQ(0, worn.EquippedItemIndex_Weapon);
  // 100 + 40. Had the bonus of the weapon taken off stayed, this would be 147.
  EXPECT_FLOAT_EQ(140.0f, worn.Status->Values().at(0));
  EXPECT_EQ(0, Decoded<MSP_ItemData>(answer["itemData"]).EquippedHeroIndex);

  EXPECT_EQ(0, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_EQ(0, Stored<MSP_ItemData>(ItemRecord, 0, 0)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 1)->EquippedHeroIndex);
}

TEST_F(EquipRequestsTest, AnItemAnotherHeroWearsNamesBothPreviousPlacesAndTheStoreHoldsTheNewWearer) {
  Equip(1, 0, 1, true);  // the archer wears slot 1
  Equip(0, 0, 0, true);  // the warrior wears slot 0
  // One request changes four records: the warrior loses slot 0 and falls from 140 to 100 HP, the
  // archer goes from slot 1 to slot 0 and from 107 to 140, and both items get a new wearer value.
  const Json answer = Equip(1, 0, 0, true);
  EXPECT_EQ(0, answer["prevHeroIndex"].get<int32_t>());
  EXPECT_EQ(-1, Decoded<MSP_HeroData>(answer["prevHeroData"]).EquippedItemIndex_Weapon);
  EXPECT_FLOAT_EQ(100.0f, Decoded<MSP_HeroData>(answer["prevHeroData"]).Status->Values().at(0));
  EXPECT_EQ(1, answer["prevItemIndex"].get<int32_t>());
  EXPECT_EQ(1, Stored<MSP_ItemData>(ItemRecord, 0, 0)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 1)->EquippedHeroIndex);
  EXPECT_EQ(0, Stored<MSP_HeroData>(HeroRecord, 0, 1)->EquippedItemIndex_Weapon);
  EXPECT_EQ(-1, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_FLOAT_EQ(140.0f, Stored<MSP_HeroData>(HeroRecord, 0, 1)->Status->Values().at(0));
}

TEST_F(EquipRequestsTest, RefusedEquipsChangeNothing) {
  // Something is worn beforehand so that a refused request which still took the old weapon off
  // would show in the checks after the loop.
  Equip(0, 0, 1, true);
  const struct {
    int32_t hero, tab, slot;
    bool equip;
    const char* why;
  } cases[] = {
      {5, 0, 0, true, "no such hero"},
      {0, 0, 9, true, "no such item"},
      {0, 1, 0, true, "a consumable"},
      {0, 0, 2, true, "a kind no class wears"},
      {0, 0, 3, true, "an item above the player's level"},
      {0, 0, 0, false, "taking off what the hero does not wear"},
      {1, 0, 1, false, "taking off another hero's item"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Equip(c.hero, c.tab, c.slot, c.equip, 2);
  }
  // Slot 1 is still worn from both sides. The hero names the item and the item names the hero, and
  // the two must stay in step.
  EXPECT_EQ(1, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_EQ(0, Stored<MSP_ItemData>(ItemRecord, 0, 1)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 0)->EquippedHeroIndex);
  // The player's level, as the client keeps it, lets the level-5 weapon on; then off again.
  requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, "HeroLevel", "5"); });
  // Level 5 exactly meets the requirement of 5. This also takes slot 1 off, and removing slot 3
  // afterwards does not bring it back, so the hero ends with no weapon.
  Equip(0, 0, 3, true);
  const Json off = Equip(0, 0, 3, false);
  EXPECT_EQ(-1, Decoded<MSP_HeroData>(off["heroData"]).EquippedItemIndex_Weapon);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 3)->EquippedHeroIndex);
  // Back to the base: neither the 7 HP of slot 1 nor the 1 HP of slot 3 is left behind.
  EXPECT_FLOAT_EQ(100.0f, Stored<MSP_HeroData>(HeroRecord, 0, 0)->Status->Values().at(0));
}

TEST_F(EquipRequestsTest, AHerosLockIsKeptForTheAccountsOwnHeroOnly) {
  Json body = Header();
  body["heroIndex"] = 1;
  body["isLock"] = true;
  EXPECT_TRUE(Send(EquipmentProtocol::HeroSetLock, body)["isLock"].get<bool>());
  EXPECT_TRUE(Stored<MSP_HeroData>(HeroRecord, 0, 1)->IsLocked);
  body["isLock"] = false;
  EXPECT_FALSE(Send(EquipmentProtocol::HeroSetLock, body)["isLock"].get<bool>());
  EXPECT_FALSE(Stored<MSP_HeroData>(HeroRecord, 0, 1)->IsLocked);
  // The account has heroes 0 and 1 only.
  body["heroIndex"] = 7;
  Send(EquipmentProtocol::HeroSetLock, body, 2);
}

TEST_F(EquipRequestsTest, AutoEquipPutsEveryItemOnAndTakesTheHerosOwnOfThatKindOff) {
  Equip(0, 0, 1, true);
  // The weapon is in tab 0 and the helmet in tab 1. The hero keeps only a slot number for each
  // kind of equipment, here 0 and 2.
  const Json answer = AutoEquip(0, Places({{0, 0}, {1, 2}}));
  const auto hero = Decoded<MSP_HeroData>(answer["heroData"]);
  EXPECT_EQ(0, hero.EquippedItemIndex_Weapon);
  EXPECT_EQ(2, hero.EquippedItemIndex_Helmet);
  // The 7 HP of the weapon worn before must be gone, otherwise the sum would be 156.
  EXPECT_FLOAT_EQ(100.0f + 40 + 9, hero.Status->Values().at(0));
  // The weapon taken off, then the two put on: every changed item with its place.
  std::vector<std::tuple<int32_t, int32_t, int32_t>> changed;
  // The vectors are compared in order, so this also fixes the sequence: first what came off, then
  // the new items as the request listed them.
  for (const Json& entry : answer["itemData"])
    changed.emplace_back(entry["Item1"].get<int32_t>(), entry["Item2"].get<int32_t>(),
                         Decoded<MSP_ItemData>(entry["Item3"]).EquippedHeroIndex);
  EXPECT_EQ((std::vector<std::tuple<int32_t, int32_t, int32_t>>{{0, 1, -1}, {0, 0, 0}, {1, 2, 0}}), changed);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 1)->EquippedHeroIndex);
  EXPECT_EQ(0, Stored<MSP_ItemData>(ItemRecord, 1, 2)->EquippedHeroIndex);
  EXPECT_EQ(2, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Helmet);
}

TEST_F(EquipRequestsTest, RefusedAutoEquipsChangeNothing) {
  // Unlike a single equip, which moves an item from its wearer, auto-equip refuses an item that
  // another hero wears. Slot 1 is put on the archer to show this.
  Equip(1, 0, 1, true);  // the archer wears weapon slot 1
  const struct {
    int32_t hero;
    Json items;
    const char* why;
  } cases[] = {
      {5, Places({{0, 0}}), "no such hero"},
      {0, Places({{0, 9}}), "no such item"},
      {0, Places({{0, 1}}), "an item another hero wears"},
      {0, Places({{1, 1}, {1, 2}}), "two of one kind"},
      {0, Places({{0, 0}, {0, 0}}), "one item twice"},
      {0, Places({{0, 0}, {0, 2}}), "a kind the class does not wear, after a good one"},
      {0, Places({{1, 1}, {0, 3}}), "an item above the player's level"},
      {0, Places({{1, 0}}), "a consumable"},
      {0, Places({}), "nothing"},
      {0, Json::array({Json::array({0, 0})}), "places not written as pairs"},
  };
  // Several lists begin with an item that could be worn and fail on a later one. Nothing may be
  // kept from the good part, so the whole list has to hold before any change counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    AutoEquip(c.hero, c.items, 2);
  }
  EXPECT_EQ(-1, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_EQ(-1, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Helmet);
  // Slot 0 was the good first entry of a refused list, and so was the helmet checked next.
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 0)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 1, 1)->EquippedHeroIndex);
  EXPECT_EQ(1, Stored<MSP_ItemData>(ItemRecord, 0, 1)->EquippedHeroIndex);
}

TEST_F(EquipRequestsTest, UnequipAllTakesEverythingOffAndPassesOverAPlaceNamingNoItem) {
  AutoEquip(0, Places({{0, 0}, {1, 1}}));
  // A stored place naming no item of the account only clears.
  requests.WithStore([&](AccountStore& s) {
    for (const auto& record : s.PlayerRecords(user, HeroRecord)) {
      // Only the warrior's record is altered; the write below puts it back at tab 0, slot 0.
      if (record.slot != 0) continue;
      auto hero = *serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
      // No item lies at slot 42, so this place points at nothing.
      hero.EquippedItemIndex_Boot = 42;
      s.SetPlayerRecord(user, HeroRecord, {0, 0, base::Base64Encode(serialization::Encode(hero))});
    }
  });
  Json body = Header();
  body["heroIndex"] = 0;
  const Json answer = Send(EquipmentProtocol::UnequipAllItems, body);
  const auto hero = Decoded<MSP_HeroData>(answer["heroData"]);
  for (int32_t worn :
       {hero.EquippedItemIndex_Weapon, hero.EquippedItemIndex_Helmet, hero.EquippedItemIndex_Boot})
    EXPECT_EQ(-1, worn);
  EXPECT_FLOAT_EQ(100.0f, hero.Status->Values().at(0));
  // Two entries, the weapon and the helmet. The boot place is cleared on the hero but adds no item
  // to the answer.
  ASSERT_EQ(2u, answer["itemData"].size());
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 0, 0)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(ItemRecord, 1, 1)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_HeroData>(HeroRecord, 0, 0)->EquippedItemIndex_Boot);
  body["heroIndex"] = 9;
  Send(EquipmentProtocol::UnequipAllItems, body, 2);
}

TEST_F(EquipRequestsTest, ASaleRemovesTheItemsAndPaysTheGradeBonus) {
  // Starting from a sum other than zero shows that the sale adds to the gold and does not replace
  // it.
  requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, "Item_ETC_Gold", "1000"); });
  Change(0, 0, [](MSP_ItemData& item) { item.Grade = 2; });
  Change(0, 1, [](MSP_ItemData& item) { item.Grade = 2; });
  Change(1, 1, [](MSP_ItemData& item) { item.Grade = 1; });
  const Json answer = Sell(Places({{0, 0}, {0, 1}, {1, 1}}));
  // 100 x 1.5 twice and 10 x 1.
  EXPECT_DOUBLE_EQ(310.0, answer["sellGold"].get<double>());
  EXPECT_DOUBLE_EQ(1310.0, answer["Item_ETC_Gold"].get<double>());
  // The gold is kept as text without decimals, although the answer gives it as a number.
  EXPECT_EQ("1310", Gold());
  std::vector<std::string> left;
  // The answer lists what is left as an object of tabs, each holding its slots. The keys are
  // joined into "tab/slot" to compare them in one go.
  for (const auto& [tab, slots] : answer["EquipmentItemDataset"].items())
    for (const auto& [slot, data] : slots.items()) left.push_back(tab + "/" + slot);
  EXPECT_EQ((std::vector<std::string>{"0/2", "0/3", "1/0", "1/2"}), left);
  EXPECT_FALSE(Stored<MSP_ItemData>(ItemRecord, 0, 0));
  EXPECT_FALSE(Stored<MSP_ItemData>(ItemRecord, 1, 1));
  // Seven records less the three sold. The consumable's record at 1/0 is among those left.
  EXPECT_EQ(4u, ItemCount());
}

TEST_F(EquipRequestsTest, RefusedSalesKeepEveryRecordAndTheGold) {
  Equip(0, 0, 1, true);
  // Slot 2 is locked but not worn, so the lock alone must stop its sale.
  Change(0, 2, [](MSP_ItemData& item) { item.IsLocked = true; });
  const struct {
    Json items;
    const char* why;
  } cases[] = {
      {Places({{0, 0}, {0, 1}}), "a worn item among free ones"},
      {Places({{0, 2}}), "a locked item"},
      {Places({{0, 0}, {0, 0}}), "an item listed twice"},
      {Places({{0, 9}}), "no such item"},
      {Places({{1, 0}}), "a consumable's record"},
      {Places({}), "nothing"},
  };
  // In the first case slot 0 could be sold by itself, yet it must stay because slot 1 is worn. A
  // place listed twice is refused as well, so one item cannot be paid for twice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Sell(c.items, 2);
  }
  EXPECT_EQ(7u, ItemCount());
  // The account's gold entry still holds its starting "0"; a missing entry would read as an empty
  // string and fail here.
  EXPECT_EQ("0", Gold());
}

}  // namespace
