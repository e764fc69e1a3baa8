/*
 * Checks how shot cards are looked up, merged into a running record, resolved against owned cards
 * and folded by family. Tests put rows into a small table, and the card object reads that table
 * and the list of owned cards at each call, so a row or list changed between calls takes effect at
 * once. Merges write to a current record that is separate from the rows, and several tests read
 * the row again to prove it kept its values. Cards belong to a family through Group, and
 * GroupIndex is their level in it.
 */
#include "battle/stats/CoreCards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

// A card table of its own: rows are added by index, family and level.
class CardsFixture : public ::testing::Test {
 protected:
  // The table shares the row it is given, so writing through the returned reference changes what
  // later look-ups see. Adding the same index again replaces the row with a fresh one, which the
  // loops below rely on; a reference to the replaced row must not be used afterwards.
  template <class T>
  T& Add(int32_t index, int32_t group, int32_t groupIndex) {
    auto row = std::make_shared<T>();
    row->Key = std::string(T::SchemaName) + "_" + std::to_string(index);
    row->Index = index;
    row->Group = group;
    row->GroupIndex = groupIndex;
    base::InsertOrReplace(rows_.Rows<T>(), row->Key.str(), row);
    return *row;
  }
  MSP_Shot_Type& Type(int32_t index, int32_t group = 1, int32_t level = 0) {
    return Add<MSP_Shot_Type>(index, group, level);
  }
  MSP_Shot_Flight& Flight(int32_t index, int32_t group = 1, int32_t level = 0) {
    return Add<MSP_Shot_Flight>(index, group, level);
  }
  MSP_Shot_Bullet& Bullet(int32_t index, int32_t group = 1, int32_t level = 0) {
    return Add<MSP_Shot_Bullet>(index, group, level);
  }
  // A one-slot change card.
  template <class T>
  static void Change(T& card, const std::string& column, int32_t type) {
    // Columns and types run in parallel, one entry per slot. The values are left to the caller
    // because their form differs: a float list for shot types and flights, a JSON text for
    // bullets.
    card.ChangeColumns = std::vector<base::Text>{column};
    card.ChangeTypes = std::vector<int32_t>{type};
  }

  // Members are built in the order they are declared, so the table and the shot data must stay
  // above the object that is constructed from them.
  BalanceRowsTable rows_;
  CurrentShotData shots_;
  CoreCards cards_{rows_, shots_};
};

TEST_F(CardsFixture, LookUpsFindRowsByIndexAndSkipMissingOnes) {
  Type(10000);
  Type(10001);
  Bullet(20000, 7);
  Bullet(20001, 7, 1);
  Bullet(20002, 8);

  ASSERT_TRUE(cards_.GetShotTypeData(10000));
  EXPECT_EQ("Shot_Type_10000", cards_.GetShotTypeData(10000)->Key);
  EXPECT_FALSE(cards_.GetShotTypeData(10002));
  // The result follows the order of the request, not of the table, and the missing 10002 leaves no
  // gap.
  auto list = cards_.GetShotTypeData(std::vector<int32_t>{10001, 10002, 10000});
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(10001, list[0]->Index);
  EXPECT_EQ(10000, list[1]->Index);

  // Kind 2 compares bullet rows. 20000 and 20001 share family 7, 20002 is in family 8 and 29999
  // has no row. Kind 0 looks among shot types, where these indexes do not exist, and kind 7 is no
  // known kind; both answer false.
  struct Case {
    int32_t kind, a, b;
    bool same;
  } cases[] = {{2, 20000, 20001, true},
               {2, 20000, 20002, false},
               {2, 20000, 29999, false},
               {7, 20000, 20001, false},
               {0, 20000, 20001, false}};
  for (const auto& c : cases)
    EXPECT_EQ(c.same, cards_.CheckAbilityGroup(c.kind, c.a, c.b)) << c.kind << " " << c.b;
}

TEST_F(CardsFixture, ChangeTypesKeepOrClearByCardKind) {
  // type, firstAdd, shot type result, flight result (old value 7, change value 2)
  struct Case {
    // Type 1 adds (7 + 2 = 9) and type 2 sets. For the rest the card kinds differ: a shot type
    // keeps its 7, while a flight drops to 0. Type 4 sets a shot type's value just when firstAdd
    // is true; the flight merge has no such argument.
    int32_t type;
    bool firstAdd;
    float shot, flight;
  } cases[] = {{1, false, 9, 9}, {2, false, 2, 2}, {3, false, 7, 0}, {4, false, 7, 0},
               {4, true, 2, 0},  {5, false, 7, 0}, {9, false, 7, 0}};
  for (const auto& c : cases) {
    auto& typeCard = Type(10001);
    Change(typeCard, "CoolTime", c.type);
    typeCard.ChangeValues = std::vector<float>{2};
    auto& flightCard = Flight(10001);
    Change(flightCard, "BulletSpeed_Rate", c.type);
    flightCard.ChangeValues = std::vector<float>{2};

    // The merge changes the record in place, so each case needs a new one starting from 7.
    auto current = std::make_shared<MSP_Shot_Type>();
    current->CoolTime = 7;
    cards_.GetMergeShotType(current, cards_.GetShotTypeData(10001), c.firstAdd);
    EXPECT_EQ(c.shot, current->CoolTime) << "type " << c.type;

    auto flight = std::make_shared<MSP_Shot_Flight>();
    flight->BulletSpeed_Rate = 7;
    cards_.GetMergeShotFlight(flight, cards_.GetShotFlightData(10001));
    EXPECT_EQ(c.flight, flight->BulletSpeed_Rate) << "type " << c.type;
  }
}

TEST_F(CardsFixture, WritesRoundHalvesToEvenInIntegerColumnsOnly) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The float columns
  // next to them take the same numbers unrounded.
  struct Case {
    float value;
    int32_t asInt;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (const auto& c : cases) {
    auto& card = Type(10001);
    card.ChangeColumns = std::vector<base::Text>{"Shot_Count", "CoolTime"};
    card.ChangeTypes = std::vector<int32_t>{2, 2};
    card.ChangeValues = std::vector<float>{c.value, c.value};
    auto current = std::make_shared<MSP_Shot_Type>();
    cards_.GetMergeShotType(current, cards_.GetShotTypeData(10001), false);
    EXPECT_EQ(c.asInt, current->Shot_Count) << c.value;
    EXPECT_EQ(c.value, current->CoolTime);

    auto& bullet = Bullet(10001);
    bullet.ChangeColumns = std::vector<base::Text>{"HitCountMob", "BulletSpeed"};
    bullet.ChangeTypes = std::vector<int32_t>{2, 2};
    // Bullet values are a JSON list holding one inner list per changed column, here
    // [[2.500000],[2.500000]] for the first case. Six decimals are enough for these values to come
    // back as the same float.
    bullet.ChangeValues = "[[" + std::to_string(c.value) + "],[" + std::to_string(c.value) + "]]";
    auto currentBullet = std::make_shared<MSP_Shot_Bullet>();
    cards_.GetMergeShotBullet(currentBullet, cards_.GetShotBulletData(10001));
    EXPECT_EQ(c.asInt, currentBullet->HitCountMob) << c.value;
    EXPECT_EQ(c.value, currentBullet->BulletSpeed);
  }
}

TEST_F(CardsFixture, BulletListReplacementMakesANewListAndLeavesTheRowAlone) {
  auto& base = Bullet(10000, 1);
  // The local variable named base does not hide the namespace: a name in front of :: is looked up
  // among namespaces and types, not variables.
  base.New_Duration = std::vector<int32_t>{9};
  base.BulletPrefabList = std::vector<base::Text>{"old"};
  auto& card = Bullet(20000, 5);
  card.ChangeColumns = std::vector<base::Text>{"New_Duration", "BulletPrefabList", "BulletSpeed"};
  card.ChangeTypes = std::vector<int32_t>{5, 5, 5};
  card.ChangeValues = R"([[1,2],["a","b"],[4]])";

  // With no current record to build on, the merge makes one itself and returns it.
  auto current = cards_.GetMergeBaseShotBullet(cards_.GetShotBulletData(20000), nullptr);
  ASSERT_TRUE(current);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), base::Items(current->New_Duration));
  EXPECT_EQ((std::vector<base::Text>{"a", "b"}), base::Items(current->BulletPrefabList));
  // Type 5 replaces list columns. BulletSpeed holds a single number, so the [4] is not written to
  // it.
  EXPECT_EQ(0.0f, current->BulletSpeed);
  EXPECT_EQ((std::vector<int32_t>{9}), base::Items(cards_.GetShotBulletData(10000)->New_Duration));
}

TEST_F(CardsFixture, BadChangesLeaveTheRecordAsItWasWithAnErrorLine) {
  AppSwitch::Scoped logBuild(true);
  // The same card and record serve all five cases, so a partial write in one case would also show
  // up in those after it.
  auto& card = Bullet(10001);
  auto current = std::make_shared<MSP_Shot_Bullet>();
  current->HitCountMob = 3;
  // In turn: an unknown column, text where a number belongs, values that cannot be parsed, a set
  // (type 2) on a list column, and an inner list with nothing in it.
  struct Case {
    std::string column, values;
  } cases[] = {{"NoSuchColumn", "[[1]]"},
               {"HitCountMob", "[[\"x\"]]"},
               {"HitCountMob", "not json"},
               {"New_Duration", "[[1]]"},
               {"HitCountMob", "[[]]"}};
  for (const auto& c : cases) {
    // A new capture for each case keeps an earlier case's error line from satisfying the check.
    platform::LogCapture log;
    Change(card, c.column, 2);
    card.ChangeValues = c.values;
    cards_.GetMergeShotBullet(current, cards_.GetShotBulletData(10001));
    EXPECT_EQ(3, current->HitCountMob) << c.column << " " << c.values;
    EXPECT_TRUE(base::Items(current->New_Duration).empty());
    EXPECT_FALSE(log.Lines().empty()) << c.column << " " << c.values;
  }
}

TEST_F(CardsFixture, ShotTypeDictionaryAddsNewEntriesAndMergesSharedRecords) {
  Type(10000).Shot_Count = 1;
  auto& card = Type(10100, 3);
  // The merging groups are the dictionary keys the card applies to, so an empty dictionary gains
  // entries 1 and 2.
  card.MergingGroup = std::vector<int32_t>{1, 2};
  Change(card, "Shot_Count", 4);
  card.ChangeValues = std::vector<float>{5};

  // New entries take a set-on-first-add change.
  CoreCards::ShotTypeDic dic;
  cards_.GetMergeShotTypeDic(dic, cards_.GetShotTypeData(10100), nullptr);
  ASSERT_EQ(2u, dic.size());
  EXPECT_EQ(5, dic.at(1)->Shot_Count);
  // The entry carries the merging groups of the card that created it.
  EXPECT_EQ((std::vector<int32_t>{1, 2}), base::Items(dic.at(2)->MergingGroup));
  EXPECT_EQ(1, cards_.GetShotTypeData(10000)->Shot_Count);

  // Existing entries do not; one record under two keys is changed once and seen under both.
  auto shared = cards_.CloneShot(*cards_.GetShotTypeData(10000));
  CoreCards::ShotTypeDic existing{{1, shared}, {2, shared}};
  cards_.GetMergeShotTypeDic(existing, cards_.GetShotTypeData(10100), nullptr);
  // Type 4 takes effect on a first add, and these entries already exist, so the count stays 1.
  EXPECT_EQ(1, shared->Shot_Count);
  Change(card, "Shot_Count", 1);
  cards_.GetMergeShotTypeDic(existing, cards_.GetShotTypeData(10100), nullptr);
  // The add of 5 is applied for each key, and both keys lead to the same record: 1 + 5 + 5 = 11.
  EXPECT_EQ(11, existing.at(1)->Shot_Count);
  EXPECT_EQ(existing.at(1), existing.at(2));
}

TEST_F(CardsFixture, ResolutionFollowsOwnedCardsOfTheFamily) {
  // Family 1: 100..102; reinforcing card 200 (family 2) raises family 1.
  Type(100, 1, 0);
  Type(101, 1, 1);
  Type(102, 1, 2);
  auto& booster = Type(200, 2, 0);
  // MergingType 1 together with a target group makes a card raise another family instead of
  // standing for its own.
  booster.MergingType = 1;
  booster.MergingTargetGroup = 1;
  auto& booster1 = Type(201, 2, 1);
  booster1.MergingType = 1;
  booster1.MergingTargetGroup = 1;

  // A booster raises by its own level + 1, so card 200 raises by 1 and card 201 by 2. From owned
  // 101, which has level 1, card 201 aims at level 3 and settles on 102, the highest there is. The
  // 999 in the last case has no row and is passed over.
  struct Case {
    std::vector<int32_t> owned;
    int32_t card, result;
  } cases[] = {
      {{}, 200, 100},     // nothing owned: the family's row of the card's level
      {{}, 201, 101},     //
      {{100}, 200, 101},  // owned 100 raised by level 0 + 1
      {{100}, 201, 102},  // raised by 2
      {{101}, 201, 102},  // past the family's top: the highest row below
      {{}, 100, 100},     // ordinary card, no booster owned
      {{200}, 100, 101},  // ordinary card raised by the owned booster's level + 1
      {{200, 201, 999}, 100, 102},
  };
  for (const auto& c : cases) {
    shots_.currentShotType = c.owned;
    auto resolved = cards_.SetMergeShotType(cards_.GetShotTypeData(c.card));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(c.result, resolved->Index) << "card " << c.card << " owned " << c.owned.size();
  }
}

TEST_F(CardsFixture, CostumeAbilitySets) {
  auto costume = std::make_shared<MSP_Costume>();
  costume->Key = "Costume_1";
  costume->NormalAttack = "Hero_Skill_1";
  base::InsertOrReplace(rows_.Rows<MSP_Costume>(), "Costume_1", costume);
  auto skill = std::make_shared<MSP_Hero_Skill>();
  skill->Key = "Hero_Skill_1";
  // A position in this list is the ability kind: 0 shot type, 1 flight, 2 bullet. Kind 3 gets
  // nothing from a list of three.
  skill->New_Bullet = std::vector<int32_t>{11, 12, 13};
  base::InsertOrReplace(rows_.Rows<MSP_Hero_Skill>(), "Hero_Skill_1", skill);

  auto set = cards_.GetCostumeAbilityDatas("Costume_1");
  EXPECT_EQ((CoreCards::AbilityList{{0, 11}, {1, 12}, {2, 13}}), CoreCards::Flatten(set));
  EXPECT_TRUE(set.at(3).empty());

  auto missing = cards_.GetCostumeAbilityDatas("Costume_None");
  // An unknown costume falls back to index 10000 in each of the four kinds.
  EXPECT_EQ((CoreCards::AbilityList{{0, 10000}, {1, 10000}, {2, 10000}, {3, 10000}}),
            CoreCards::Flatten(missing));
  EXPECT_EQ(4u, CoreCards::GetItemAbilityDatas().size());

  // The current set folds each kind, which leaves out indexes that have no card row.
  Type(11);
  Flight(12);
  // The second callback supplies the costume key, so the abilities come from Costume_1. Index 13
  // has no bullet row and therefore drops out of the list.
  CoreCards current(rows_, shots_, {[] { return std::string(); }, [] { return std::string("Costume_1"); }});
  EXPECT_EQ((CoreCards::AbilityList{{0, 11}, {1, 12}}), current.GetCurrentAbilityList());
}

TEST_F(CardsFixture, FoldingMergesOneFamilyIntoOneCard) {
  struct Case {
    const char* what;
    std::vector<int32_t> extraRows;  // (index, group) pairs flattened
    std::vector<int32_t> result;
  } cases[] = {
      {"a + 2 is a row of the family", {102, 1}, {102}},
      {"a + 2 missing: highest row below", {}, {101}},
      {"a + 2 of another family", {102, 9}, {100}},
  };
  for (const auto& c : cases) {
    // Without this, row 102 from one case would still be there in the next, which needs it missing
    // or in another family.
    rows_.Rows<MSP_Shot_Type>().clear();
    Type(100, 1, 0);
    Type(101, 1, 1);
    // Testing i + 1 against the size handles the empty list without subtracting from an unsigned
    // zero, and would ignore an index left without a group.
    for (size_t i = 0; i + 1 < c.extraRows.size(); i += 2) Type(c.extraRows[i], c.extraRows[i + 1], 2);
    EXPECT_EQ(c.result, cards_.GetMergeShotTypeDatas({100, 101, 555})) << c.what;
  }

  // Cards that share a UniqueID are not raised by merging. The one of the higher level, 300, is
  // kept, and it comes after the ordinary card 400 although it was listed first.
  Type(300, 5, 2).UniqueID = 7;
  Type(301, 5, 1).UniqueID = 7;
  Type(400, 6, 0);
  EXPECT_EQ((std::vector<int32_t>{400, 300}), cards_.GetMergeShotTypeDatas({300, 301, 400}));
  // Cards 400 and 100 are of different families, so nothing merges and the first one comes back.
  EXPECT_EQ(400, cards_.GetMergeShotTypeData(400, 100));
}

TEST_F(CardsFixture, ControlRates) {
  // Each row gets its index as its family, so none of the four displaces another when cards are
  // reduced to one per family.
  auto rate = [&](int32_t index, int32_t type, int32_t value) {
    auto& row = Type(index, index, 0);
    row.ControlRateType = type;
    row.TypeAppearControlRate = value;
    return cards_.GetShotTypeData(index);
  };
  auto a = rate(1, 1, 3), b = rate(2, 1, 4), c = rate(3, 2, 5), d = rate(4, 3, 100);
  EXPECT_EQ(7, CoreCards::GetShotTypesControlRate({a, b}, {}));
  // The one-list form multiplies the type 1 sum by the type 2 sum, and with no type 2 card that is
  // 7 x 0. Passing a second list, even an empty one, gives the plain 7 above.
  EXPECT_EQ(0, CoreCards::GetShotTypesControlRate({a, b}));
  // (3 + 4) x 5 = 35. The 100 of type 3 does not count.
  EXPECT_EQ(35, CoreCards::GetShotTypesControlRate({a, b, c, d}));
  EXPECT_EQ(35, CoreCards::GetShotTypesControlRate({a, d}, {b, c}));
  EXPECT_EQ(7, cards_.GetSumShotTypesControlRate());

  // One card per family, the higher level winning.
  auto& higher = Type(11, 1, 1);
  higher.ControlRateType = 1;
  higher.TypeAppearControlRate = 10;
  EXPECT_EQ(14, CoreCards::GetShotTypesControlRate({a, b}, {cards_.GetShotTypeData(11)}));

  auto base = std::make_shared<MSP_ChoiceBuff_Base>();
  base->Var_3 = std::vector<float>{2, 3, 4};
  base::InsertOrReplace(rows_.Rows<MSP_ChoiceBuff_Base>(), "ChoiceBuff_Base_TypeAppearControlRate", base);
  // The argument is a position in Var_3, so 2 reads the third value. Past the end the rate is 1.
  EXPECT_EQ(4.0f, cards_.GetMaxMultipleShotControlRate(2));
  EXPECT_EQ(1.0f, cards_.GetMaxMultipleShotControlRate(3));
}

}  // namespace
}  // namespace halvane
