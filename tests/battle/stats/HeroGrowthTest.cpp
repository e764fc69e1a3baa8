// Hero stats built from the costume row, growth limits, level-up costs and affordable levels.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/stats/HeroStatsFixture.h"
#include "battle/stats/StatusPresentation.h"

namespace halvane::testing {
namespace {

// Checks hero growth numbers by filling table rows, player data and inventory by hand, calling the
// stats object and comparing the result with values worked out on paper. The costume helper below
// supplies one small two-grade costume whose columns are easy to multiply, and the status tests
// spoil or extend it. The later tests skip it or change one column, and set up cap, cost or job
// rows instead. GoogleTest builds a new fixture object per test, so state kept in its members
// carries over only between the steps of one test, where the order of setting and reading matters.
class HeroGrowth : public HeroStatsFixture {
 protected:
  // HP: base 100 (grade 0) or 200 (grade 1), 10 per level with a bonus rate of 0.5 per ten
  // levels, 1000 per ten levels; ATK_Base a pair; a key the catalogue lacks is skipped.
  MSP_Costume& Costume(const std::string& key = "Costume_Hero") {
    // Calling this again for the same key writes every column below anew, which lets a test spoil
    // a column and get the good data back on the next call.
    auto& c = Row<MSP_Costume>(key);
    c.Grade = 1;
    // The order here is the order of the inner arrays in Status_Var0 and Status_Var1: HP is entry
    // 0, the unknown key entry 1 and the attack pair entry 2.
    c.StatusTypes = std::vector<base::Text>{base::Text("Status_Type_HP"), base::Text("Status_Type_Unknown"),
                                            base::Text("Status_Type_ATK_Base")};
    // The unknown key's texts are never read.
    c.Status_Var0 = base::Text(R"([["100","-","5"],["200","-","6"]])");
    // The outer array is picked by grade and the inner one by stat. For ATK_Base the first table
    // gives the first half of the pair and this one the second, so grade 1 yields 6 and 8.
    c.Status_Var1 = base::Text(R"([["0","-","7"],["0","-","8"]])");
    c.StatusTypesInc = std::vector<base::Text>{base::Text("Status_Type_HP")};
    c.StatusInc_Var0 = base::Text(R"([["10"],["10"]])");
    c.StatusInc_Var1 = base::Text(R"([["0"],["0"]])");
    // The rate is multiplied by the number of whole tens and added to 1, so it scales the
    // per-level part: 1.5 after one ten and 2 after two.
    c.StatusTypes10_BonusRate = base::Text(R"([["0.5"],["0.5"]])");
    c.StatusTypes10 = std::vector<base::Text>{base::Text("Status_Type_HP")};
    c.StatusTypes10_Var0 = base::Text(R"([["1000"],["1000"]])");
    c.StatusTypes10_Var1 = base::Text(R"([["0"],["0"]])");
    return c;
  }
};

TEST_F(HeroGrowth, TheLevelScalesStatsByWholeTensOfLevels) {
  Costume();
  // At level 21 there are two whole tens: 10 x 21 = 210 is scaled by 0.5 x 2 + 1 = 2, and two lots
  // of 1000 come on top of the grade 1 base of 200.
  struct Case {
    int32_t level, grade;
    float hp;
  } cases[] = {
      // t = 0 for levels 1 to 10: the per-level stats are value x level.
      {1, 0, 100 + 10},
      {10, 0, 100 + 100},
      // t = 1 from level 11: (10 x 11) x (0.5 + 1) + 1000.
      {11, 0, 100 + 165 + 1000},
      {21, 1, 200 + 210 * 2 + 2000},
  };
  for (const Case& c : cases) {
    const CalculatedStatus status = stats.GetLocalHeroStatus("Costume_Hero", c.level, c.grade);
    EXPECT_FLOAT_EQ(c.hp, Value(status, "Status_Type_HP")) << "level " << c.level;
    // The attack pair is in neither growth list, so it keeps its base value at every level and
    // depends on the grade alone.
    EXPECT_FLOAT_EQ(c.grade == 0 ? 5 : 6, Value(status, "Status_Type_ATK_Base_0"));
    EXPECT_FLOAT_EQ(c.grade == 0 ? 7 : 8, Value(status, "Status_Type_ATK_Base_1"));
    // The costume makes up a single pool, with base and growth together; equipment adds further
    // pools.
    EXPECT_EQ(1u, status.Pools().size());
  }
}

TEST_F(HeroGrowth, UseVarDecidesTheKeysAValueGoesTo) {
  // Two entries in UseVar spread the values over the keys ending in _0 and _1, one entry stores
  // the first value under the plain key, and an empty list stores nothing.
  MSP_Status_Type pair, one, none;
  pair.UseVar = std::vector<int32_t>{0, 1};
  one.UseVar = std::vector<int32_t>{0};
  MSP_Status status;
  CoreStats::SetHeroStatus(status, "Status_Type_ATK_Base", pair, 3, 4);
  CoreStats::SetHeroStatus(status, "Status_Type_HP", one, 5, 6);
  CoreStats::SetHeroStatus(status, "Status_Type_HP", one, 1, 6);  // adds to what is there
  CoreStats::SetHeroStatus(status, "Status_Type_DEF", none, 9, 9);
  EXPECT_FLOAT_EQ(3, status.StoredValue("Status_Type_ATK_Base_0"));
  EXPECT_FLOAT_EQ(4, status.StoredValue("Status_Type_ATK_Base_1"));
  EXPECT_FLOAT_EQ(6, status.StoredValue("Status_Type_HP"));
  // Two attack keys and one HP key. The DEF call leaves no entry behind, not even a zero.
  EXPECT_EQ(3, status.Count());
}

TEST_F(HeroGrowth, EquippedItemsArePooledAndEmptySlotsAddNothing) {
  Costume();
  auto hero = AddHero(0, "Costume_Hero", 11, 0);
  const CalculatedStatus bare = stats.GetLocalHeroStatus(*hero, 11);
  const CalculatedStatus costume = stats.GetLocalHeroStatus("Costume_Hero", 11, 0);
  // A hero with nothing equipped must match the lookup by costume key, level and grade exactly,
  // which makes the costume status a fair baseline for the item sums below.
  EXPECT_EQ(costume.Values(), bare.Values());

  const auto item = [](float hp) {
    auto i = std::make_shared<MSP_ItemData>();
    i->Status = std::make_shared<MSP_Status>();
    i->Status->SetValue("Status_Type_HP", hp);
    return i;
  };
  // Items are found by kind first and then by index: the helmet is looked up under 1 and the
  // weapon under 0.
  inventory.EquipmentItemData[1].insert_or_assign(3, item(7));
  inventory.EquipmentItemData[0].insert_or_assign(0, item(20));
  hero->EquippedItemIndex_Helmet = 3;
  // Index 0 is a real item here, so zero must not be read as an empty slot.
  hero->EquippedItemIndex_Weapon = 0;
  hero->EquippedItemIndex_Boot = 8;  // not in the inventory: left out with an error line
  const CalculatedStatus equipped = stats.GetLocalHeroStatus(*hero, 11);
  // One pool for the costume and one for each of the two items found; the missing boot adds none.
  // The HP gain is 20 + 7 = 27.
  EXPECT_EQ(3u, equipped.Pools().size());
  EXPECT_FLOAT_EQ(Value(costume, "Status_Type_HP") + 27, Value(equipped, "Status_Type_HP"));
  // Grade -1 is the hero's own grade.
  hero->Grade = 1;
  // The level 11 growth is the same for both grades, so only the base moves, from 100 to 200.
  EXPECT_FLOAT_EQ(200 + 165 + 1000 + 27, Value(stats.GetLocalHeroStatus(*hero, 11, -1), "Status_Type_HP"));
}

TEST_F(HeroGrowth, BadCostumeDataGivesAnEmptyStatus) {
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to a plain function pointer, so each case can carry its
    // own damage to the costume.
    void (*spoil)(MSP_Costume&);
    int32_t grade;
  } cases[] = {
      {"grade beyond the entries", [](MSP_Costume&) {}, 2},
      {"JSON that does not parse", [](MSP_Costume& c) { c.StatusInc_Var0 = base::Text("[[\"10\""); }, 0},
      {"a stat text that is no number",
       [](MSP_Costume& c) { c.Status_Var1 = base::Text(R"([["0","-","x"]])"); }, 0},
      {"an entry shorter than its keys",
       [](MSP_Costume& c) { c.StatusTypes10_BonusRate = base::Text("[[]]"); }, 0},
  };
  for (const Case& c : cases) {
    // Costume() runs first and restores the columns spoiled by the case before, so each case has
    // just one defect. Level 11 is past the first ten, which brings the ten-level columns into the
    // result.
    c.spoil(Costume());
    const CalculatedStatus status = stats.GetLocalHeroStatus("Costume_Hero", 11, c.grade);
    // One bad column empties the whole status: stats that could still be read are not returned as
    // a partial result.
    EXPECT_TRUE(status.Pools().empty()) << c.what;
    EXPECT_EQ(0, status.Count()) << c.what;
  }
  EXPECT_TRUE(stats.GetLocalHeroStatus("Costume_None", 1, 0).Pools().empty());
  EXPECT_TRUE(stats.GetLocalHeroStatus(*AddHero(0, "Costume_None", 1), 1).Pools().empty());
}

TEST_F(HeroGrowth, GradeAndLevelCaps) {
  Costume("Costume_Grade1").Grade = 1;
  Costume("Costume_Grade2").Grade = 2;
  Costume("Costume_Grade5").Grade = 5;
  // The first list holds starting grades and the second the top grade for the entry at the same
  // position.
  HeroBase("Hero_Base_MaxUpgrade", {1, 2}, {3, 0});
  // This list is searched by the top grade, not the starting one. Costume_Grade1 can reach grade 3
  // and so gets 40, while Costume_Grade2 stays at 2 and gets 30.
  HeroBase("Hero_Base_MaxLevel", {2, 3}, {30, 40});
  EXPECT_EQ(3, stats.GetHeroMaxGrade("Costume_Grade1"));
  EXPECT_EQ(2, stats.GetHeroMaxGrade("Costume_Grade2"));  // 0: the starting grade is the top
  EXPECT_EQ(40, stats.GetHeroMaxLevel("Costume_Grade1"));
  EXPECT_EQ(30, stats.GetHeroMaxLevel("Costume_Grade2"));
  // Missing rows and grades outside the lists give 0.
  EXPECT_EQ(0, stats.GetHeroMaxGrade("Costume_Grade5"));
  EXPECT_EQ(0, stats.GetHeroMaxLevel("Costume_None"));
  // Without a costume key the limit comes from the Hero_Base_UserLevel row, which does not exist
  // until the next line adds it.
  EXPECT_EQ(0, stats.GetHeroMaxLevel());
  HeroBase("Hero_Base_UserLevel", {50}, {});
  EXPECT_EQ(50, stats.GetHeroMaxLevel());
}

TEST_F(HeroGrowth, LevelUpCostSumsTheRowsOfTheLevelsCrossed) {
  for (int32_t level = 1; level <= 9; ++level) LevelRow(level, 100.0f * level, level, 10 * level);
  // The row of the level being left pays for the step, so three levels from 5 use rows 5, 6 and 7:
  // 500 + 600 + 700 = 1800 gold.
  EXPECT_EQ((CoreStats::LevelUpCost{1800, 18, 180}), stats.GetHeroLevelUpCost(5, 3));
  EXPECT_EQ(CoreStats::LevelUpCost{}, stats.GetHeroLevelUpCost(5, 0));
  EXPECT_EQ(CoreStats::LevelUpCost{}, stats.GetHeroLevelUpCost(5, -2));
  // Rows 8 and 9 exist, but a gap anywhere in the range gives the zero cost rather than a partial
  // sum.
  EXPECT_EQ(CoreStats::LevelUpCost{}, stats.GetHeroLevelUpCost(8, 3));  // level 10 has no row
}

TEST_F(HeroGrowth, AffordableLevelsStopAtTheCapTheAmountsAndThreeHundredAndOne) {
  // Rows run past the cap of 600, so it is the cap and not a missing row that ends the count near
  // the top.
  for (int32_t level = 1; level <= 700; ++level) LevelRow(level, 10, 1, 2);
  // No costume row is set up here, so the hero's top grade comes out as 0, and the entry for 0
  // supplies the cap.
  HeroBase("Hero_Base_MaxLevel", {0}, {600});
  struct Case {
    const char* what;
    int32_t level;
    float gold, material0, material1;
    int32_t levels;
  } cases[] = {
      {"at the cap", 600, 1e9f, 1e9f, 1e9f, 0},
      {"unlimited, 500 below the cap", 100, 1e9f, 1e9f, 1e9f, 301},
      {"unlimited, 5 below the cap", 595, 1e9f, 1e9f, 1e9f, 5},
      {"amounts equal to three steps", 1, 30, 3, 6, 3},
      {"one gold less", 1, 29, 3, 6, 2},
      {"one material 0 less", 1, 30, 2, 6, 2},
      {"one material 1 less", 1, 30, 3, 5, 2},
      {"nothing held", 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    store.SetData("Item_ETC_Gold", c.gold);
    store.SetData("Item_ETC_Hero_Exp_0", c.material0);
    store.SetData("Item_ETC_Hero_Exp_1", c.material1);
    // Adding a hero under the same index replaces the last one, which is how each case gets its
    // own level.
    AddHero(4, "Costume_Hero", c.level);
    EXPECT_EQ(c.levels, stats.GetHeroAvailableLevel(4)) << c.what;
  }
  // Without the cap row, or without the hero, nothing is affordable.
  EXPECT_EQ(0, stats.GetHeroAvailableLevel(9));
  catalogue.Rows().Rows<MSP_Hero_Base>().clear();
  EXPECT_EQ(0, stats.GetHeroAvailableLevel(4));
}

TEST_F(HeroGrowth, SkillUpgradeCountByCostSearchesTheAffordableCount) {
  auto& skill = Row<MSP_Hero_Skill>("Skill_A");
  skill.Index = 7;
  // Each level costs 100 + (L / 1)^1 / (L / 1)^1 = 101.
  skill.LVUpUseGold_Var_0 = 100;
  // With a divisor of 1 and equal exponents the fraction stays 1, so the cost is flat and the
  // expected count is simply gold / 101.
  skill.LVUpUseGold_Var_1 = 1;
  skill.LVUpUseGold_Var_2 = 1;
  skill.LVUpUseGold_Var_3 = 1;
  // The last two cases show the ends of the default range: a huge amount stops at 1000, and no
  // gold at all still gives 1 rather than 0.
  struct Case {
    double gold;
    int32_t count;
  } cases[] = {{1010, 10}, {1009, 9}, {50500, 500}, {1e9, 1000}, {0, 1}};
  for (const Case& c : cases) {
    store.SetGold(c.gold);
    EXPECT_EQ(c.count, stats.GetSkillMaxUpgradeCount_ByCost(7)) << c.gold;
  }
  store.SetGold(505);
  // 505 / 101 = 5, which lies between the 2 and 20 passed in.
  EXPECT_EQ(5, stats.GetSkillMaxUpgradeCount_ByCost(7, 2, 20));
}

TEST_F(HeroGrowth, TheOlderGrowthFamily) {
  HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_Base", "10");
  HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddLV", "50");
  HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddPoint", "2");
  store.SetHeroRebirthLevelList({100, 49});
  // Each rebirth level in the list earns the base of 10 plus 2 for every whole 50 levels: 10 + 4
  // for 100 and 10 + 0 for 49, 24 in all.
  EXPECT_FLOAT_EQ(10 + 2 * 2 + 10 + 0, stats.GetHeroStatusRebirthBonus());
  // A step of 0 levels would be a division by zero, so the whole bonus becomes 0, base included.
  HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddLV", "0");
  EXPECT_FLOAT_EQ(0, stats.GetHeroStatusRebirthBonus());

  HeroBaseNumber("Hero_Base_HeroAnimaLv_ReallyMax", "not a number");
  EXPECT_EQ(0, stats.GetHeroMaxAnimaLevel());
  HeroBaseNumber("Hero_Base_HeroLv_DefaultMax", "100");
  HeroBaseNumber("Hero_Base_Transcend_TranscendLV_HeroLv_Max", "20");
  store.AddHeroTranscendTimes();
  store.AddHeroTranscendTimes();
  // The default limit of 100 rises by 20 for each transcend already done: 100 + 2 x 20.
  EXPECT_EQ(140, stats.GetNeedHeroLevelForTranscend());
  HeroBaseNumber("Hero_Base_LimitBreak_Base_DefaultStatusPoint", "5");
  HeroBaseNumber("Hero_Base_HeroLv_StatusLVPoint", "3");
  store.SetHeroLevel(4);
  EXPECT_EQ(5 + 4 * 3, stats.GetHeroMaxStatusPoint());
  EXPECT_EQ(0, stats.GetHeroMaxStatusLevel());  // its rows are missing

  EXPECT_EQ(0, stats.GetHeroUseStatusPoint());
  stats.UpgradeHeroStatus(GameDefine::HeroStatus::Luck, 3);
  stats.UpgradeHeroStatusSpecial(GameDefine::HeroSpecialAbility::DEF_Magic, 2);
  // Only the ordinary status upgrade counts as used points; the two special levels bought above do
  // not.
  EXPECT_EQ(3, stats.GetHeroUseStatusPoint());
  // Special abilities start at level 1, so two upgrades lead to 3.
  EXPECT_EQ(3, store.GetHeroSpecialAbilityLevel(GameDefine::HeroSpecialAbility::DEF_Magic));
  EXPECT_FALSE(CoreStats::IsPossibleUserStatusUpgrade());
  store.SetHeroLimitBreakTotalStatus(12.5f);
  EXPECT_FLOAT_EQ(12.5f, stats.GetHeroStatusPower(GameDefine::HeroStatus::Luck));
  EXPECT_FLOAT_EQ(0, CoreStats::GetHeroStatusPower(GameDefine::HeroStatus::Luck, 3));
}

TEST_F(HeroGrowth, TheStatusViewListsTheJobsShownValuesAndWhatGrew) {
  // The view without a status reads the costume of the empty key at level 1, grade 1.
  Costume("").Status_Var0 = base::Text(R"([["100","-","5"],["250","-","6"]])");
  Row<MSP_Hero_Base>("Hero_Job_0_StatusList").Var_0 =
      std::vector<base::Text>{base::Text("FinalHP"), base::Text("NoSuchValue")};
  const float hp = GetFinalStatus_ForUI(stats.GetLocalHeroStatus("", 1, 1), "FinalHP");
  ASSERT_GT(hp, 0);
  // A listed name that has no value is dropped from the view instead of showing as zero.
  EXPECT_EQ((std::vector<CoreStats::StatusLine>{{"FinalHP", hp}}), stats.GetHeroStatusView());

  Texts({{"UI_FinalHP", "HP +{[0]}"}});
  // The earlier values are derived from hp, so the growth is known: 1234.5 prints with grouping
  // and one decimal, 0.05 is too small for a line, and a value absent before counts as growth in
  // full.
  struct Case {
    std::vector<CoreStats::StatusLine> before;
    std::vector<std::string> lines;
  } cases[] = {
      {{{"FinalHP", hp - 1234.5f}}, {"HP +1,234.5"}},
      {{{"FinalHP", hp - 0.05f}}, {}},
      {{}, {"HP +" + base::ToString(hp, "N1")}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, stats.GetHeroStatusLocalizedText(c.before));
  // Without the job's row there is nothing to show.
  store.SetHeroJob(3);
  EXPECT_TRUE(stats.GetHeroStatusView().empty());
}

}  // namespace
}  // namespace halvane::testing
