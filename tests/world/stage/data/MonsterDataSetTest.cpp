/*
 * Checks how a monster's running data is built from its balance row and then filled with stats,
 * either at its own level or scaled by a stage's rates. The constructor copies the row and works
 * out the drops; a later SetStatusData call fills the stats, and with a difficulty and a stage it
 * also rescales level and experience. Bad row data is logged and skipped, never thrown. The last
 * test goes one step further out and searches a whole chapter for its first ranged monster.
 */
#include "world/stage/data/MonsterDataSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/stats/CoreStats.h"
#include "data/balance/StatusCatalogue.h"
#include "save/StageDataUtils.h"
#include "world/stage/data/MonsterDataUtils.h"
#include "world/stage/data/StageDataFixture.h"

namespace {

using halvane::CoreStats;
using halvane::MonsterDataSet;
using halvane::MonsterDataUtils;
using halvane::MSP_Monster;
using halvane::MSP_Status;
using halvane::StageDataSet;
using halvane::StageDataUtils;
using halvane::GameDefine::DifficultyType;
using halvane::GameDefine::ElementalType;
using halvane::GameDefine::MonsterGrade;
using halvane::GameDefine::StatusOwnerType;
using Range = MonsterDataUtils::MonsterAttackRange;

// The monsters' range rule as a table, recording what it was asked.
class RangeTable final : public halvane::MonsterRangeLink {
 public:
  // Building the table makes it the link the game code asks, and destroying it removes the link
  // again, so at most one may exist at a time.
  RangeTable() { instance = this; }
  ~RangeTable() override { instance = nullptr; }
  Range GetMonsterRange(std::string_view key) override {
    // The key is recorded before the lookup, so monsters that are not in the table show up in the
    // list too. They count as melee.
    asked.emplace_back(key);
    const auto it = ranges.find(std::string(key));
    return it == ranges.end() ? Range::Melee : it->second;
  }
  std::map<std::string, Range> ranges;
  std::vector<std::string> asked;
};

class MonsterDataSetTest : public stagedata::StageDataTest {
 protected:
  MonsterDataSetTest() {
    // A type's second argument lists its value columns. Pair has two and is stored under
    // "Status_Type_Pair_0" and "Status_Type_Pair_1"; Solo has one and is stored under its bare
    // name.
    catalogue.AddGameStats();
    catalogue.Type("Status_Type_Pair", {0, 1});
    catalogue.Type("Status_Type_Solo", {1});
  }

  // A monster row: the base values of Pair (10, 15) and Solo (7, 9), the increases of Pair (2, 3).
  MSP_Monster& Monster(const std::string& key) {
    auto row = halvane::testing::Row<MSP_Monster>(key);
    row->Grade = static_cast<int32_t>(MonsterGrade::Boss);
    row->Elemental = static_cast<int32_t>(ElementalType::Water);
    row->MoveSpeed = 2.5f;
    row->Size3DForGame = 1.2f;
    row->Is3DObject = 3;
    row->GetEXP_Base = 5;
    row->GetEXP_LVUp = 2;
    row->ModelParts_JSON = "0";
    // Each entry here goes with the value at the same position in Status_Var0 and Status_Var1. The
    // third type is deliberately not in the catalogue, so every fill in these tests also has to
    // cope with an unknown type.
    row->StatusTypes = std::vector<base::Text>{"Status_Type_Pair", "Status_Type_Solo", "Status_Type_Unknown"};
    row->Status_Var0 = R"([["10", "7", "1"]])";
    row->Status_Var1 = R"([["15", "9", "1"]])";
    row->StatusTypesInc = std::vector<base::Text>{"Status_Type_Pair"};
    row->StatusInc_Var0 = R"([["2"]])";
    row->StatusInc_Var1 = R"([["3"]])";
    balance.SetRow(key, row);
    // The store holds this same row, so a test can go on changing it through the reference and the
    // next monster built sees the change.
    return *row;
  }
  std::shared_ptr<MonsterDataSet> Make(const std::string& key, int32_t level) {
    // The constructor draws once for the extra drops, so the number has to be queued before each
    // build.
    random.ints.push_back(0);  // the extra drops
    return std::make_shared<MonsterDataSet>(key, level);
  }
  static StageDataSet Rates(std::vector<float> levelRates, std::vector<float> expRates) {
    StageDataSet stage;
    stage.autoBalanceMobLvRate_New = std::move(levelRates);
    stage.autoBalanceMobEXPRate = std::move(expRates);
    return stage;
  }
  static float At(const MonsterDataSet& set, const std::string& key) {
    return set.statusData.StoredValue(key);
  }

  halvane::testing::StatusCatalogue catalogue;
};

// Level 10 at rate 0.85 is 8.5, cut to 8, and the stats grow with that scaled level: 10 + 2 x 8 =
// 26. Experience keeps to the level first given: (5 + 2 x 10) x 1.5 = 37.5. Taking the scaled
// level there would give 31.5.
TEST_F(MonsterDataSetTest, TheRowIsCopiedAndTheStageFillScalesLevelStatsAndExperience) {
  Monster("Mon_Test");
  auto set = Make("Mon_Test", 10);
  EXPECT_EQ(MonsterGrade::Boss, set->MonsterGrade);
  EXPECT_FLOAT_EQ(2.5f, set->MoveSpeed);
  EXPECT_FLOAT_EQ(1.2f, set->size3DForGame);
  EXPECT_TRUE(set->Is3DObject);
  EXPECT_FALSE(set->HasDeadAnimation);
  // The row's "0" stands for no model parts, so it gives an empty list.
  EXPECT_TRUE(set->ModelPartsList.empty());
  EXPECT_TRUE(set->skillData.SkillPatterns.empty());

  set->SetStatusData(0, Rates({0.85f}, {1.5f}));
  EXPECT_EQ(8, set->level);
  EXPECT_FLOAT_EQ(10 + 2 * 8, At(*set, "Status_Type_Pair_0"));
  EXPECT_FLOAT_EQ(15 + 3 * 8, At(*set, "Status_Type_Pair_1"));
  EXPECT_FLOAT_EQ(7, At(*set, "Status_Type_Solo"));  // one UseVar entry: the first column
  EXPECT_FLOAT_EQ(37.5f, set->dropData.getEXP);      // the EXP of the level given, then scaled
  EXPECT_EQ(StatusOwnerType::Monster_Boss, set->statusData.statusOwnerType);
  EXPECT_EQ(ElementalType::Water, set->statusData.statusElemetalType);
}

// The scaled level is clamped at both ends: 1 x 0.5 and 10 x -2 both end at 1, and 1000000 x 1e30
// ends at the largest 32-bit value. The clamp has to come before the conversion to an integer,
// since converting a float that is out of range is undefined.
TEST_F(MonsterDataSetTest, ScaledLevelsStayAtLeastOneAndSaturate) {
  Monster("Mon_Test");
  struct Case {
    int32_t level;
    float rate;
    int32_t expected;
  };
  for (const Case& c : {Case{1, 0.5f, 1}, Case{10, 0.85f, 8}, Case{10, -2.0f, 1},
                        Case{1000000, 1e30f, std::numeric_limits<int32_t>::max()}}) {
    auto set = Make("Mon_Test", c.level);
    set->SetStatusData(0, Rates({c.rate}, {1}));
    EXPECT_EQ(c.expected, set->level) << c.level << " x " << c.rate;
  }
}

// Difficulty 4 needs a fifth entry, but both lists have four, so index 3 is used: level 10 x 0.5 =
// 5 and experience 25 x 2 = 50. Each list is checked and logged on its own.
TEST_F(MonsterDataSetTest, ADifficultyPastARateListTakesItsLastRate) {
  Monster("Mon_Test");
  auto set = Make("Mon_Test", 10);
  log.Clear();
  set->SetStatusData(static_cast<int32_t>(DifficultyType::Penance1), Rates({1, 1, 1, 0.5f}, {1, 1, 1, 2}));
  EXPECT_EQ(5, set->level);
  EXPECT_FLOAT_EQ(50, set->dropData.getEXP);
  EXPECT_TRUE(log.Contains("no level rate for difficulty 4 of 4, the last taken"));
  EXPECT_TRUE(log.Contains("no EXP rate for difficulty 4 of 4, the last taken"));
}

// A bad value, a short value list or an unreadable column is logged and skipped; the other
// entries are still added, by both fills, and nothing is thrown.
TEST_F(MonsterDataSetTest, BadEntriesAreLoggedAndSkipped) {
  MSP_Monster& row = Monster("Mon_Test");
  // "ten" cannot be read as a number, and the list is also one value short for the third type.
  // Solo's 7 stands between the two and must still arrive.
  row.Status_Var0 = R"([["ten", "7"]])";
  row.StatusInc_Var1 = "not json";
  for (const bool ownLevel : {false, true}) {
    auto set = Make("Mon_Test", 4);
    log.Clear();
    if (ownLevel) {
      set->SetStatusData();
    } else {
      set->SetStatusData(0, Rates({1}, {1}));
    }
    // A skipped value leaves no entry at all. Reading it through At could not show that, so the
    // test looks the key up among the stored values.
    EXPECT_FALSE(
        set->statusData.Values().contains(MSP_Status::ConvertStringKeyToIndex("Status_Type_Pair_0")));
    EXPECT_FLOAT_EQ(7, At(*set, "Status_Type_Solo"));
    EXPECT_TRUE(log.Contains("entry 0 (Status_Type_Pair) is missing or does not read, skipped"));
    EXPECT_TRUE(log.Contains("StatusInc_Var1 is not a non-empty list of value lists"));
    EXPECT_EQ(StatusOwnerType::Monster_Boss, set->statusData.statusOwnerType);
  }
  // An empty outer list is refused in the same way as text that is not JSON.
  row.Status_Var0 = "[]";
  auto set = Make("Mon_Test", 4);
  set->SetStatusData();
  EXPECT_TRUE(log.Contains("Status_Var0 is not a non-empty list of value lists"));
}

// Built directly and not through Make, because without a row nothing is drawn and no number may be
// left over in the script. Both fills then do nothing: the level stays 3 although the rate is 2.
TEST_F(MonsterDataSetTest, AKeyTheSchemaLacksIsLoggedAndFillsNothing) {
  auto set = std::make_shared<MonsterDataSet>("Mon_Missing", 3);
  EXPECT_TRUE(log.Contains("Mon_Missing가 몬스터 스키마에 없습니다!"));
  set->SetStatusData(0, Rates({2}, {2}));
  set->SetStatusData();
  EXPECT_EQ(3, set->level);
  EXPECT_EQ(0, set->statusData.Count());
  EXPECT_EQ(StatusOwnerType::None, set->statusData.statusOwnerType);
}

// Of the three entries, the number 3 is logged and dropped, and the empty object still becomes a
// rule with default values. So the result has two rules, and a rule's index need not match its
// place in the text.
TEST_F(MonsterDataSetTest, ModelPartRulesReadFromTheRow) {
  const auto rules = MonsterDataSet::ReadModelParts(
      "Mon_Test", R"([{"SetType": 1, "Variable": [0.5], "TargetIndex": [0, 2], "OnOffType": [1, 0],
                      "Effects": ["FX_Break", "0"]}, 3, {}])");
  ASSERT_EQ(2u, rules.size());
  EXPECT_EQ(1, rules[0].SetType);
  EXPECT_EQ((std::vector<float>{0.5f}), rules[0].Variable);
  EXPECT_EQ((std::vector<int32_t>{0, 2}), rules[0].TargetIndex);
  EXPECT_EQ((std::vector<int32_t>{1, 0}), rules[0].OnOffType);
  EXPECT_EQ((std::vector<std::string>{"FX_Break", "0"}), rules[0].Effects);
  EXPECT_FALSE(rules[0].IsApplied);
  EXPECT_EQ(0, rules[1].SetType);  // a new rule's defaults
  EXPECT_TRUE(log.Contains("a rule that is not an object"));
  // None of these texts is a list, and each gives no rules at all.
  for (const char* none : {"", "0", "{\"SetType\": 1}", "[broken"})
    EXPECT_TRUE(MonsterDataSet::ReadModelParts("Mon_Test", none).empty()) << none;
}

// The first semi-ranged or ranged monster placed in the chapter, found through the stage's own
// placement row (not its room, which a freshly built stage does not have).
TEST_F(MonsterDataSetTest, TheChaptersFirstRangedMonsterAndItsKillCount) {
  auto counts = halvane::testing::Row<halvane::MSP_Game_Base>("Game_Base_StagePerChapter");
  counts->Var_2 = std::vector<int32_t>{2};
  balance.SetRow(counts->Key.str(), counts);
  RangeTable ranges;
  log.Clear();
  // No stage row exists yet, so the search finds nobody and the kill count falls back to 0 with a
  // log line.
  EXPECT_EQ(nullptr, StageDataUtils::GetStageNormalMonster(1, DifficultyType::Normal));
  EXPECT_EQ(0, StageDataUtils::GetMonsterDeadCount(1, DifficultyType::Normal));
  EXPECT_TRUE(log.Contains("GetMonsterDeadCount() / chapter 1, Normal: no ranged monster"));

  for (int32_t s : {1, 2}) {
    auto stage = AddStage(1, s, "[]");
    stage->AutoBalance_MobLv_Rate_New = std::vector<float>{1.0f};
  }
  Monster("Mon_Melee");
  MSP_Monster& ranged = Monster("Mon_Ranged");
  ranged.StatusTypes = std::vector<base::Text>{"Status_Type_HP"};
  ranged.Status_Var0 = ranged.Status_Var1 = R"([["1050"]])";
  ranges.ranges["Mon_Ranged"] = Range::Range;
  // Only stage 2 gets a placement row, so the search has to pass over stage 1, which has none, and
  // go on.
  auto placement = halvane::testing::Row<halvane::MSP_MapTool_Mob>("Chapter1_Stage2_MapTool_Mob");
  placement->Floor_1_Mob0_ID = "0";
  placement->Floor_1_Mob1_ID = "Mon_Unknown";
  placement->Floor_1_BossMob_ID = "Mon_Melee";
  placement->Floor_2_Mob3_ID = "Mon_Ranged";
  placement->Floor_2_Mob3_LvMin = 5;
  placement->Floor_2_Mob3_LvMax = 6;
  balance.SetRow(placement->Key.str(), placement);
  random.ints.push_back(0);

  auto monster = StageDataUtils::GetStageNormalMonster(1, DifficultyType::Normal);
  ASSERT_NE(nullptr, monster);
  EXPECT_EQ("Mon_Ranged", monster->key);
  EXPECT_EQ(5, monster->level);
  // "0" marks an empty place and Mon_Unknown has no row, so neither reaches the range rule. This
  // has to be checked before the kill count below, which searches again and would add to the list.
  EXPECT_EQ((std::vector<std::string>{"Mon_Melee", "Mon_Ranged"}), ranges.asked);
  const float hp = CoreStats::GetFinalHP(monster->statusData, nullptr, 0);
  ASSERT_GT(hp, 0);

  // The kill count builds the monster anew, so it needs a draw of its own.
  random.ints.push_back(0);
  // At 100 damage a hit, an HP of 1050 would take floor(10.5) + 1 = 11 hits. An HP of exactly 1000
  // takes 11 as well, since ten hits leave 0 and the count runs until it is below 0. The result is
  // capped at 100.
  const float expected = std::floor(hp / 100) + 1;  // hits until the HP is below 0
  EXPECT_FLOAT_EQ(std::min(expected, 100.0f), StageDataUtils::GetMonsterDeadCount(1, DifficultyType::Normal));
}

}  // namespace
