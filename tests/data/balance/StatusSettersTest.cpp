// The stat container's writes by name and its builders from balance rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GameUtilsRandom.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusCatalogue.h"

using halvane::MSP_Status;
using halvane::StatusKeyNotFound;
using halvane::testing::FractionEngineRandom;
using halvane::testing::StatusCatalogue;

namespace {

class StatusSetters : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may change or add catalogue rows for
  // its own purposes.
  StatusSetters() {
    catalogue.AddGameStats();
    // The skill-bonus stats as pairs, so that their indexed setters have keys to write.
#define HALVANE_TEST_PAIR_(name) catalogue.Pair(#name);
    HALVANE_STATUS_GROUP_E(HALVANE_TEST_PAIR_)
#undef HALVANE_TEST_PAIR_
  }
  StatusCatalogue catalogue;
  FractionEngineRandom draws;
  // Declared after draws because it keeps a pointer to it: members are destroyed in reverse order,
  // so the scope ends while draws still exists.
  halvane::GameUtils::ScopedRandom scope{nullptr, &draws};

  // Turns the stored indexes back into key text, in the order Values() yields them. The result is
  // a vector, so comparing it checks the order of entries as well as their values.
  static std::vector<std::pair<std::string, float>> Stored(const MSP_Status& status) {
    std::vector<std::pair<std::string, float>> stored;
    for (const auto& [index, value] : status.Values()) {
      stored.emplace_back(MSP_Status::ConvertIndexToStringKey(index), value);
    }
    return stored;
  }
};

using Entries = std::vector<std::pair<std::string, float>>;

}  // namespace

TEST_F(StatusSetters, EverySetterWritesItsOwnKey) {
  struct Case {
    std::string key;
    std::function<void(MSP_Status&)> write;
  };
  std::vector<Case> cases;
// The name serves twice, as text in the expected key and pasted into the setter's name: Vampire
// gives the key "Status_Type_Vampire" and the call SetStatus_Type_Vampire(2.5f).
#define HALVANE_TEST_ONE_(name) \
  cases.push_back({"Status_Type_" #name, [](MSP_Status& s) { s.SetStatus_Type_##name(2.5f); }});
// Index 1 is passed, so the expected key ends in _1.
#define HALVANE_TEST_INDEXED_(name) \
  cases.push_back({"Status_Type_" #name "_1", [](MSP_Status& s) { s.SetStatus_Type_##name(1, 2.5f); }});
// These names are used whole, without the Status_Type_ prefix.
#define HALVANE_TEST_DERIVED_(name) cases.push_back({#name, [](MSP_Status& s) { s.Set##name(2.5f); }});
  // The lists expand to 107, 38 and 66 cases, 211 in all. The count check below fails when a name
  // is added or dropped, so it must change together with the lists.
  HALVANE_STATUS_SETTERS_ONE(HALVANE_TEST_ONE_)
  HALVANE_STATUS_SETTERS_INDEXED(HALVANE_TEST_INDEXED_)
  HALVANE_STATUS_SETTERS_DERIVED(HALVANE_TEST_DERIVED_)
#undef HALVANE_TEST_ONE_
#undef HALVANE_TEST_INDEXED_
#undef HALVANE_TEST_DERIVED_
  ASSERT_EQ(107u + 38u + 66u, cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new container for each case means a setter that writes a second or a wrong key shows up as
    // a differing entry list.
    MSP_Status status;
    c.write(status);
    c.write(status);  // a second write replaces the first
    EXPECT_EQ((Entries{{c.key, 2.5f}}), Stored(status));
  }

  // The eighteen stats with both forms: the value form writes the row key, the indexed form
  // its halves.
  MSP_Status status;
  status.SetStatus_Type_Vampire(0.5f);
  // The whole key and its half are separate entries: this write leaves the 0.5 under
  // Status_Type_Vampire as it was.
  status.SetStatus_Type_Vampire(0, 0.1f);
  status.SetStatus_Type_ATK_Base(1, 9);
  // ATK_Base_Rate is a stat of its own, not a half of ATK_Base.
  status.SetStatus_Type_ATK_Base_Rate(0.1f);
  EXPECT_EQ((Entries{{"Status_Type_Vampire", 0.5f},
                    {"Status_Type_Vampire_0", 0.1f},
                    {"Status_Type_ATK_Base_1", 9},
                    {"Status_Type_ATK_Base_Rate", 0.1f}}),
            Stored(status));
  // A key the catalogue lacks fails and writes nothing.
  EXPECT_THROW(status.SetStatus_Type_ATK_Base(2, 1), StatusKeyNotFound);
  EXPECT_EQ(4, status.Count());

  // The results of these three setters are read from plain fields of the container, not through
  // the entry list.
  status.SetSkillATK(3);
  status.SetSkillATK_Rate(0.5f);
  status.SetATK_Rate_ShotType(2);
  EXPECT_EQ(3.0f, status.skillATK);
  EXPECT_EQ(0.5f, status.skillATK_Rate);
  EXPECT_EQ(2.0f, status.ATK_Rate_ShotType);
  // The argument is the fallback: -1 comes back while the stat is not stored, and once 2 is stored
  // the same call returns 2.
  EXPECT_EQ(-1.0f, status.Status_Type_Arrow_Equip_Count(-1));
  status.SetValue("Status_Type_Arrow_Equip_Count", 2);
  EXPECT_EQ(2.0f, status.Status_Type_Arrow_Equip_Count(-1));
}

TEST_F(StatusSetters, ItemRollsDrawFourTimesAndApplyTheGradeBonus) {
  MSP_Status pair;
  // A roll takes four draws even though a pair stores only two values.
  for (int i = 0; i < 4; ++i) draws.Push(0.5f);
  // Equal bounds fix the rolls at 10 and 20 whatever is drawn, so only the 0.2 grade bonus shows:
  // 10 becomes 12 and 20 becomes 24.
  pair.SetItemStatus("Status_Type_ATK_Magic", 10, 10, 20, 20, 0, 0, 0, 0, 0.2f);
  EXPECT_EQ((Entries{{"Status_Type_ATK_Magic_0", 12}, {"Status_Type_ATK_Magic_1", 24}}), Stored(pair));

  MSP_Status one;
  // Drops the ranges recorded by the roll above, so the check below sees this call's alone.
  draws.ranges.clear();
  for (float t : {0.25f, 1.0f, 0.0f, 0.5f}) draws.Push(t);
  one.SetItemStatus("Status_Type_HP", 100, 200, 1, 2, 3, 4, 5, 6, 0);
  // Only the first range counts for a single-value stat: a quarter of the way from 100 to 200 is
  // 125.
  EXPECT_EQ((Entries{{"Status_Type_HP", 125}}), Stored(one));
  // The ranges are drawn in argument order, including the three whose results are not stored.
  EXPECT_EQ((std::vector<std::pair<float, float>>{{100, 200}, {1, 2}, {3, 4}, {5, 6}}), draws.ranges);

  MSP_Status none;
  draws.ranges.clear();
  // Unlike the indexed setter in the test above, an unlisted key is passed over here without an
  // exception.
  none.SetItemStatus("Status_Type_Unlisted", 1, 2, 1, 2, 1, 2, 1, 2, 0);
  EXPECT_EQ(0, none.Count());
  EXPECT_TRUE(draws.ranges.empty()) << "no row, no draws";

  // The text form parses only stats of the "float" kind, and only numbers.
  catalogue.One("Weapon_MinATK").StatusFildType = "int";
  MSP_Status text;
  // Enough draws for one roll only, though three calls follow. A draw of 0 picks the lower bound,
  // hence 7.5.
  for (int i = 0; i < 4; ++i) draws.Push(0);
  EXPECT_TRUE(text.SetItemStatus("Status_Type_HP", "7.5", "9", "0", "0", "0", "0", "0", "0", 0));
  // A stat of another kind still reports success but stores nothing.
  EXPECT_TRUE(text.SetItemStatus("Status_Type_Weapon_MinATK", "1", "1", "0", "0", "0", "0", "0", "0", 0));
  // One unreadable number refuses the whole call, and the 7.5 stored earlier stays.
  EXPECT_FALSE(text.SetItemStatus("Status_Type_HP", "7.5", "nine", "0", "0", "0", "0", "0", "0", 0));
  EXPECT_EQ((Entries{{"Status_Type_HP", 7.5f}}), Stored(text));
  EXPECT_EQ(0u, draws.Left());

  // A prefix rolls its row's stat without a grade bonus.
  auto prefix = std::make_shared<halvane::MSP_Item_Prefix>();
  prefix->Key = "Item_Prefix_1";
  prefix->Status0_Type = "Status_Type_Evade";
  prefix->Status0_Var0_Min = 0.1f;
  prefix->Status0_Var0_Max = 0.3f;
  catalogue.Rows().Rows<halvane::MSP_Item_Prefix>().emplace("Item_Prefix_1", prefix);
  MSP_Status prefixed;
  // The row fills in one range, yet the roll still takes four draws.
  for (int i = 0; i < 4; ++i) draws.Push(0.5f);
  EXPECT_TRUE(prefixed.SetItemPrefixStatus("Item_Prefix_1"));
  ASSERT_EQ(1, prefixed.Count());
  // Halfway from 0.1 to 0.3 is 0.2; the comparison allows for float rounding.
  EXPECT_FLOAT_EQ(0.2f, prefixed.GetStatus_Type_Evade(0));
  EXPECT_FALSE(prefixed.SetItemPrefixStatus("Item_Prefix_2"));
  EXPECT_EQ(1, prefixed.Count());
}

TEST_F(StatusSetters, ReinforceFlagsCoverAKeyAndItsHalves) {
  MSP_Status status;
  // Lists the keys whose flag is on, in the map's order; entries that are present but off are left
  // out.
  auto flagged = [&] {
    std::vector<std::string> keys;
    for (const auto& [index, on] : status.statusReinforceAffected) {
      if (on) keys.push_back(MSP_Status::ConvertIndexToStringKey(index));
    }
    return keys;
  };
  // Weapon_ATK is a pair, so it flags its own key and both halves, while HP flags one key: four in
  // all.
  EXPECT_TRUE(status.SetItemReinforceAffected({"Status_Type_Weapon_ATK", "Status_Type_HP"}));
  EXPECT_EQ((std::vector<std::string>{"Status_Type_Weapon_ATK", "Status_Type_Weapon_ATK_0",
                                      "Status_Type_Weapon_ATK_1", "Status_Type_HP"}),
            flagged());

  // Each call starts again; a repeated or unknown key stops the walk, keeping what was made.
  EXPECT_FALSE(
      status.SetItemReinforceAffected({"Status_Type_Evade", "Status_Type_Evade", "Status_Type_Hit"}));
  // Hit is missing because the repeated Evade ended the walk before reaching it.
  EXPECT_EQ((std::vector<std::string>{"Status_Type_Evade"}), flagged());
  // ATK_Magic has already flagged its halves, so naming ATK_Magic_0 afterwards counts as a repeat.
  // The three flags made first remain.
  EXPECT_FALSE(status.SetItemReinforceAffected({"Status_Type_ATK_Magic", "Status_Type_ATK_Magic_0"}));
  EXPECT_EQ(3u, flagged().size());
  EXPECT_FALSE(status.SetItemReinforceAffected({"Status_Type_Nothing"}));
  EXPECT_TRUE(flagged().empty());
}

TEST_F(StatusSetters, TransformationAddsAndBadListsChangeNothing) {
  MSP_Status status;
  EXPECT_TRUE(status.SetTransformationStatus("Status_Type_HP", {2}));
  EXPECT_TRUE(status.SetTransformationStatus("Status_Type_HP", {2}));
  // Values beyond the pair are ignored, so the 9 is dropped. With the next call the halves add up
  // to 1 + 1 = 2 and 5 + 5 = 10.
  EXPECT_TRUE(status.SetTransformationStatus("Status_Type_ATK_Magic", {1, 5, 9}));
  EXPECT_TRUE(status.SetTransformationStatus("Status_Type_ATK_Magic", {1, 5}));
  // An unlisted stat counts as success but adds no entry.
  EXPECT_TRUE(status.SetTransformationStatus("Status_Type_Unlisted", {1}));
  const Entries expected{
      {"Status_Type_HP", 4}, {"Status_Type_ATK_Magic_0", 2}, {"Status_Type_ATK_Magic_1", 10}};
  EXPECT_EQ(expected, Stored(status));

  // Too few values for the stat are refused outright; nothing is added to the first half.
  EXPECT_FALSE(status.SetTransformationStatus("Status_Type_ATK_Magic", {1}));
  EXPECT_FALSE(status.SetTransformationStatus("Status_Type_HP", {}));
  catalogue.Type("Status_Type_Wide", {0, 1, 2});
  EXPECT_FALSE(status.SetTransformationStatus("Status_Type_Wide", {1, 1, 1}))
      << "a three-value row has no halves";
  EXPECT_EQ(expected, Stored(status));

  // The stored values go to zero but their keys stay, so the entry count does not drop.
  status.SetHeroStatus_Transformation("Costume_1");
  EXPECT_EQ((Entries{{"Status_Type_HP", 0}, {"Status_Type_ATK_Magic_0", 0}, {"Status_Type_ATK_Magic_1", 0}}),
            Stored(status));
  status.BuffStatus("Status_Type_Hit", 1);
  status.SetHeroStatus_Pl();
  // The three zeroed entries plus the Hit entry that BuffStatus added.
  EXPECT_EQ(4, status.Count());
  EXPECT_EQ(0.0f, status.GetStatus_Type_Hit_ForUI());
  EXPECT_TRUE(MSP_Status::InventoryGetItemAdditionalStatus_Preview(nullptr, 3, "Status_Type_HP").empty());
}
