// Raising a hero's grade on the server (3204): the malformed requests, the refusals that change
// nothing, and what an advance takes (materials, their items, their team places, consumables).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HeroGradeRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace hero_grade_up_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

// Every test starts from a new fixture with the same account: twelve heroes, one weapon, two
// consumables and a team. The constructor's values and the expectations in the tests depend on
// each other, so a change to a hero, a cost or an amount has to be carried through both.
class HeroGradeUpRequestsTest : public requesttest::RequestTest {
 protected:
  // The order matters: the tables are written before the store opens and the grade requests are
  // registered with the content folder, and the login supplies the user under whom heroes and
  // items are then stored.
  HeroGradeUpRequestsTest() {
    // Costume grades 2 (advances to 4), 3 (to 6) and 1 (never advances); HP by grade.
    SchemaDictionary<MSP_Costume> costumes;
    for (const auto& [key, grade] : {std::tuple{"Costume_A", 2}, std::tuple{"Costume_B", 2},
                                     std::tuple{"Costume_High", 3}, std::tuple{"Costume_Top", 1}}) {
      MSP_Costume& c = *(costumes[key] = Row<MSP_Costume>(key));
      c.Grade = grade;
      c.Class = 1;
      // The seven values are found by grade, counted from 0: grade 2 has 300 and grade 3 has 400,
      // the figure the advance test expects.
      testsupport::FlatStats(c, 7, {100, 200, 300, 400, 500, 600, 700});
    }
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Status_Type> types;
    types["Status_Type_HP"] = Row<MSP_Status_Type>("Status_Type_HP");
    types["Status_Type_HP"]->UseVar = std::vector<int32_t>{0};
    Write("Status_Type", serialization::Encode(types));

    SchemaDictionary<MSP_Hero_Base> bases;
    // The two lists run in parallel: the value for a grade in Var_1 stands at the same position in
    // Var_2.
    const auto lookup = [&bases](const char* key, std::vector<int32_t> grades, std::vector<int32_t> values) {
      MSP_Hero_Base& row = *(bases[key] = Row<MSP_Hero_Base>(key));
      row.Var_1 = std::move(grades);
      row.Var_2 = std::move(values);
    };
    lookup("Hero_Base_MaxGrade", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 1});  // grade 5 not open yet
    // Maps a costume's grade to the highest grade its hero can reach: 2 gives 4, 3 gives 6, and 1
    // gives 0, which no hero is below.
    lookup("Hero_Base_MaxUpgrade", {1, 2, 3}, {0, 4, 6});
    // Grade 1: nothing asked. Grade 2: one copy, gold and experience. Grade 3: two of the grade.
    // Grade 5 has no row.
    MSP_Hero_Base& g1 = *(bases["Hero_Base_Upgrade_Grade1"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade1"));
    // No material types and the item key "0" make this a row that asks nothing, so hero 11 can
    // advance with no lists at all.
    g1.Var_1 = std::vector<int32_t>{};
    g1.ItemKey = std::vector<base::Text>{"0"};
    MSP_Hero_Base& g2 = *(bases["Hero_Base_Upgrade_Grade2"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade2"));
    // Asks for one type-2 material, a copy of the same hero. ItemKey and ItemCnt pair up by
    // position: 100 gold and 5 experience. The row is chosen by the grade the hero has now, not
    // the one it is going to.
    g2.Var_1 = std::vector<int32_t>{2};
    g2.HeroCnt = 1;
    g2.ItemKey = std::vector<base::Text>{"Item_ETC_Gold", "Item_ETC_Hero_Exp_1"};
    g2.ItemCnt = std::vector<int32_t>{100, 5};
    MSP_Hero_Base& g3 = *(bases["Hero_Base_Upgrade_Grade3"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade3"));
    // Asks for two type-1 materials, which need the target's grade but may be other heroes, and
    // takes no consumables.
    g3.Var_1 = std::vector<int32_t>{1};
    g3.Var_2 = std::vector<int32_t>{2};
    g3.ItemKey = std::vector<base::Text>{"0"};
    Write("Hero_Base", serialization::Encode(bases));

    OpenStore();
    RegisterHeroGradeRequests(requests, content.path());
    user = LogIn();

    PutHero(1, "Costume_A", 2, false, 5);     // the target
    PutHero(2, "Costume_A", 2, false, 1, 4);  // its copy, wearing weapon 4
    PutHero(3, "Costume_A", 2, true);         // a locked copy
    PutHero(4, "Costume_B", 2, false);        // same grade, another hero
    PutHero(5, "Costume_A", 3, false);
    PutHero(6, "Costume_B", 3, false);
    PutHero(7, "Costume_B", 3, true);
    PutHero(8, "Costume_High", 4, false);  // next grade not open
    // Grade 6 is open and within this costume's limit, so the missing row for grade 5 is what has
    // to stop the advance.
    PutHero(9, "Costume_High", 5, false);  // no requirement row
    // Grade 2 is open and the grade 1 row asks nothing, so only the costume's limit can refuse
    // this hero.
    PutHero(10, "Costume_Top", 1, false);  // at its costume's highest
    PutHero(11, "Costume_A", 1, false);
    PutHero(12, "Costume_A", 3, false);
    MSP_ItemData weapon;
    weapon.Key = "Item_Weapon_1";
    weapon.Schema = "Item_Weapon_Pistol";
    // The link is kept on both sides: the weapon names hero 2, and hero 2 names item 4. Both must
    // agree for the test of what comes off a consumed copy.
    weapon.EquippedHeroIndex = 2;
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, ItemRecord, {0, 4, base::Base64Encode(serialization::Encode(weapon))});
    });
    Hold("CurrentHeroTeam_0", "[-1,-1,-1,-1,-1]");
    // The target and its copy share this team, so the advance has to empty one place and keep the
    // other; -1 marks an empty place.
    Hold("CurrentHeroTeam_2", "[1,2,-1,-1,-1]");
    // One advance from grade 2 leaves 50 gold and uses the experience up exactly, so a check that
    // wrongly demands more than the cost would show.
    Hold("Item_ETC_Gold", "150");
    Hold("Item_ETC_Hero_Exp_1", "5");
  }
  // Keeps the order in which the store lists its records; the expectations are written in
  // ascending index.
  std::vector<int32_t> HeroIndexes() {
    std::vector<int32_t> out;
    for (const auto& record : Records(HeroRecord)) out.push_back(record.slot);
    return out;
  }
  // Decodes the hero from the store rather than from an answer, so it shows what was really kept.
  // An index not found records a failure and yields a default hero, which lets the test run on.
  MSP_HeroData StoredHero(int32_t index) {
    for (const auto& record : Records(HeroRecord))
      if (record.slot == index) return *serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
    ADD_FAILURE() << "no hero " << index;
    return {};
  }
  void PutHero(int32_t index, const char* key, int32_t grade, bool locked, int32_t level = 1,
               int32_t weapon = -1) {
    MSP_HeroData hero;
    hero.Key = key;
    hero.Grade = grade;
    hero.Level = level;
    hero.IsLocked = locked;
    hero.EquippedItemIndex_Weapon = weapon;
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, HeroRecord, {0, index, base::Base64Encode(serialization::Encode(hero))});
    });
  }
  // A grade-up body; a null list is left out of it.
  Json GradeUp(const Json& hero, const Json& type1, const Json& type2, int32_t expectCode = 1,
               const Json& type3 = Json()) {
    // Leaving a list out and sending it empty are different requests, so null stands for the first
    // and an empty array or object for the second.
    Json body = Header();
    body["heroIndex"] = hero;
    if (!type1.is_null()) body["material_heroIndex_type1"] = type1;
    if (!type2.is_null()) body["material_heroIndex_type2"] = type2;
    if (!type3.is_null()) body["material_heroIndex_type3"] = type3;
    // A malformed request is expected to answer with code 2. One that is well formed but refused
    // by the rules still answers 1 and says so through isSuccess.
    return Send(HeroGradeProtocol::GradeUp, body, expectCode);
  }
  // The values are those the constructor set, so a caller that alters an amount must put it back
  // first.
  void ExpectNothingChanged(const std::string& what) {
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), HeroIndexes()) << what;
    EXPECT_EQ(2, StoredHero(1).Grade) << what;
    EXPECT_EQ("150", Held("Item_ETC_Gold")) << what;
    EXPECT_EQ("5", Held("Item_ETC_Hero_Exp_1")) << what;
    EXPECT_EQ("[1,2,-1,-1,-1]", Held("CurrentHeroTeam_2")) << what;
  }
};

TEST_F(HeroGradeUpRequestsTest, MalformedRequestsFailAndChangeNothing) {
  const Json none;
  // The fields are Json rather than integers so that a case can send text as an index. Where
  // possible the rest of the request is valid: hero 5 with 12 listed twice has the two materials
  // its row asks for, and the repetition alone is wrong.
  const struct {
    const char* what;
    Json hero, type1, type2, type3;
  } cases[] = {
      {"a hero the account lacks", 99, none, Json::array({2}), none},
      {"a material the account lacks", 1, none, Json::array({99}), none},
      {"the target among its materials", 1, none, Json::array({1}), none},
      {"a material listed twice", 1, Json::array({2}), Json::array({2}), none},
      {"a material twice in one list", 5, Json::array({12, 12}), none, none},
      {"a type-3 material", 1, none, Json::array({2}), Json{{"1", Json::array({4})}}},
      {"a hero index that is text", "1", none, Json::array({2}), none},
      {"a negative material", 1, none, Json::array({-2}), none},
  };
  // The cases share one store, and the check after each one also makes sure that the next starts
  // from the original state.
  for (const auto& c : cases) {
    GradeUp(c.hero, c.type1, c.type2, 2, c.type3);
    ExpectNothingChanged(c.what);
  }
  // An empty type-3 map is what every client sends.
  EXPECT_TRUE(GradeUp(1, none, Json::array({2}), 1, Json::object())["isSuccess"].get<bool>());
}

TEST_F(HeroGradeUpRequestsTest, AdvancesTheRulesDoNotAllowAreRefusedAndKeepEveryHero) {
  const Json none;
  // Each case breaks a rule in a request that is otherwise well formed. Heroes 6 and 7, for
  // instance, are the right number and grade for hero 5, but 7 is locked; hero 6 alone is one
  // short of the two asked.
  const struct {
    const char* what;
    Json hero, type1, type2;
  } cases[] = {
      {"a locked copy", 1, none, Json::array({3})},
      {"another hero of the grade as a copy", 1, none, Json::array({4})},
      {"a copy of another grade", 1, none, Json::array({5})},
      {"no copy", 1, none, none},
      {"a material of a type the row does not ask", 1, Json::array({4}), Json::array({2})},
      {"the next grade not open", 8, none, none},
      {"no requirement row", 9, none, none},
      {"at the costume's highest grade", 10, none, none},
      {"one of two type-1 materials", 5, Json::array({6}), none},
      {"a locked type-1 material", 5, Json::array({6, 7}), none},
  };
  for (const auto& c : cases) {
    const Json answer = GradeUp(c.hero, c.type1, c.type2);
    EXPECT_FALSE(answer["isSuccess"].get<bool>()) << c.what;
    EXPECT_TRUE(answer["removeHeroIndexList"].empty()) << c.what;
    ExpectNothingChanged(c.what);
  }
  // Consumables one short, each in turn.
  for (const auto& [key, shortOf] :
       {std::pair{"Item_ETC_Gold", "99"}, std::pair{"Item_ETC_Hero_Exp_1", "4"}}) {
    // The old amount is restored before the next key is tried, so gold at 99 is tested with enough
    // experience and experience at 4 with enough gold.
    const std::string had = Held(key);
    Hold(key, shortOf);
    EXPECT_FALSE(GradeUp(1, none, Json::array({2}))["isSuccess"].get<bool>()) << key;
    Hold(key, had);
    ExpectNothingChanged(key);
  }
}

TEST_F(HeroGradeUpRequestsTest, AnAdvanceRaisesTheGradeAndTakesTheCopyItsItemsAndTheCosts) {
  const Json answer = GradeUp(1, Json(), Json::array({2}));
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  const MSP_HeroData hero =
      *serialization::Decode<MSP_HeroData>(*base::Base64Decode(answer["heroData"].get<std::string>()));
  EXPECT_EQ(3, hero.Grade);
  // The level is carried over unchanged from the stored hero; an advance does not reset it.
  EXPECT_EQ(5, hero.Level);
  ASSERT_TRUE(hero.BaseStatus);
  EXPECT_FLOAT_EQ(400.0f, hero.BaseStatus->Values().at(0));  // the costume's HP line of grade 3
  EXPECT_EQ(Json::array({2}), answer["removeHeroIndexList"]);
  // The single entry is the weapon the consumed copy wore. It is sent back so that the client
  // learns it is free again.
  ASSERT_EQ(1u, answer["EquipmentItemDataset"].size());
  const Json& off = answer["EquipmentItemDataset"][0];
  ASSERT_TRUE(off.is_object()) << off.dump();
  // Item1 to Item3 mirror the three parts of the stored record: 0, the index 4, and the item
  // encoded in Base64.
  EXPECT_EQ(0, off["Item1"].get<int32_t>());
  EXPECT_EQ(4, off["Item2"].get<int32_t>());
  EXPECT_EQ(-1, serialization::Decode<MSP_ItemData>(*base::Base64Decode(off["Item3"].get<std::string>()))
                    ->EquippedHeroIndex);
  // The answer carries what is left, not what was taken: 150 less 100, and 5 less 5. It does so as
  // numbers, while the store keeps text.
  EXPECT_EQ(50.0, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  EXPECT_EQ(0.0, answer["EtcItemDataset"]["Item_ETC_Hero_Exp_1"].get<double>());

  // What the store keeps: the hero raised, the copy gone from the account and its team.
  EXPECT_EQ(3, StoredHero(1).Grade);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), HeroIndexes());
  // The copy's place becomes -1 where it stood; the list keeps its five places and the target
  // stays in the first.
  EXPECT_EQ("[1,-1,-1,-1,-1]", Held("CurrentHeroTeam_2"));
  EXPECT_EQ("50", Held("Item_ETC_Gold"));
  EXPECT_EQ("0", Held("Item_ETC_Hero_Exp_1"));
  const auto items = Records(ItemRecord);
  // The weapon outlives the hero that wore it: its record remains, now with no wearer.
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(-1, serialization::Decode<MSP_ItemData>(*base::Base64Decode(items[0].data))->EquippedHeroIndex);

  // Type-1 materials alone, with no type-2 list sent; a row asking nothing takes nothing.
  EXPECT_TRUE(GradeUp(5, Json::array({6, 12}), Json())["isSuccess"].get<bool>());
  // Heroes 6 and 12 pay for this one. One is Costume_B and one Costume_A, so type 1 goes by grade
  // and not by hero, and the spent experience does not matter because the row asks for no items.
  EXPECT_EQ(4, StoredHero(5).Grade);
  EXPECT_TRUE(GradeUp(11, Json(), Json())["isSuccess"].get<bool>());
  EXPECT_EQ(2, StoredHero(11).Grade);
  // Besides the copy 2, only 6 and 12 are gone; the advance of hero 11 removed nobody.
  EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 5, 7, 8, 9, 10, 11}), HeroIndexes());
}

}  // namespace hero_grade_up_requests_test
