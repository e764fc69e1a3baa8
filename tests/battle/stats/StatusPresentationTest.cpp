// Stat lines, improvement lines, power and the screens' values.
#include "battle/stats/StatusPresentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/StatusCatalogue.h"
#include "platform/Localization.h"
#include "platform/LogSink.h"

using halvane::MSP_Status;
using halvane::MSP_Status_Type;
using halvane::testing::StatusCatalogue;

namespace {

// Loads three short texts so that expected lines can be written out in full. {[0]} and {[1]} are
// the places where the first and second value go.
class Presentation : public ::testing::Test {
 protected:
  Presentation() {
    catalogue.AddGameStats();
    platform::Localization::Instance().Reset();
    const bool loaded = platform::Localization::Instance().LoadText(R"({"languages":["English"],"terms":{
      "Line_Pair":{"English":"{[0]} ~ {[1]}"},
      "Line_One":{"English":"One {[0]}"},
      "Up":{"English":"+{[0]}"}}})");
    EXPECT_TRUE(loaded);
    platform::Localization::Instance().SetCurrentLanguage("English");
  }
  ~Presentation() override { platform::Localization::Instance().Reset(); }

  // Registers a stat type with its display settings. The improved argument selects how two lists
  // are compared: -1 uses the mean of the values, 0 or more picks the value at that position, and
  // -2 leaves the stat out.
  MSP_Status_Type& Shown(const std::string& name, std::vector<int32_t> useVar, int32_t indexUI, int32_t ratio,
                         int32_t digits, int32_t improved = -1) {
    MSP_Status_Type& row = catalogue.Type("Status_Type_" + name, std::move(useVar));
    row.Index_UI = indexUI;
    row.UIMultiplicationRatio = ratio;
    row.RoundingDigit = digits;
    // Reads the size from the row because useVar has already been moved into it.
    row.SimpleText_Key = row.UseVar->size() == 2 ? "Line_Pair" : "Line_One";
    row.CheckImprovedVar = improved;
    row.CheckImprovedText_Key = "Up";
    return row;
  }

  StatusCatalogue catalogue;
};

}  // namespace

// Index_UI decides the order, so Evade (1) comes before ATK_Magic (2) although it was registered
// later. Evade prints 0.1234 * 100 rounded to one digit, 12.3.
TEST_F(Presentation, LinesInDisplayOrderWithPowerByWeight) {
  MSP_Status_Type& pair = Shown("ATK_Magic", {0, 1}, 2, 1, 0);
  // PowerType and PowerTransform run in parallel: the position of a power type in the first list
  // selects the weight in the second. Here type 3 weighs 5 and type 1 weighs 2.
  pair.PowerType = std::vector<int32_t>{3, 1};
  pair.PowerTransform = std::vector<float>{5, 2};
  MSP_Status_Type& rate = Shown("Evade", {0}, 1, 100, 1);
  rate.PowerType = std::vector<int32_t>{2};
  rate.PowerTransform = std::vector<float>{10};

  MSP_Status s;
  s.SetStatus("Status_Type_ATK_Magic", 10, 20, 0, 0);
  s.SetStatus("Status_Type_Evade", 0.1234f, 0, 0, 0);
  s.SetValue("FinalHP", 50);  // derived stats are never listed
  EXPECT_EQ((std::vector<std::string>{"One 12.3", "10 ~ 20"}), halvane::GetAllLocalizedStatus(s));
  const auto keyed = halvane::GetAllLocalizedStatus_withKey(s);
  ASSERT_EQ(2u, keyed.size());
  // The keyed form fills in the first value only and leaves the second placeholder as it is.
  EXPECT_EQ("10 ~ {[1]}", keyed[1].first);
  EXPECT_EQ("Status_Type_ATK_Magic", keyed[1].second);

  EXPECT_FLOAT_EQ(30, halvane::GetHeroPower(s, 1)) << "the mean 15 at weight 2";
  // The HP power reads type 3: the mean 15 times 5 is 75. The DEF power reads type 2 from Evade,
  // 0.1234 * 10, so the raw value counts and the display ratio of 100 does not.
  EXPECT_FLOAT_EQ(75, halvane::GetItemPower_HP_Reinforced(s, nullptr));
  EXPECT_FLOAT_EQ(1.234f, halvane::GetItemPower_DEF_Reinforced(s, nullptr));

  MSP_Status derivedOnly;
  derivedOnly.SetValue("FinalHP", 50);
  EXPECT_TRUE(halvane::GetAllAvailableStatusDictionary(derivedOnly).empty());
  EXPECT_TRUE(halvane::GetAllLocalizedStatus(derivedOnly).empty());
  EXPECT_EQ(0.0f, halvane::GetHeroPower(derivedOnly, 1));
}

TEST_F(Presentation, ARowMissingAValueGivesNoLine) {
  Shown("ATK_Magic", {0, 1}, 1, 1, 0);
  Shown("Vampire", {0, 1}, 2, 1, 0);
  MSP_Status s;
  s.SetValue("Status_Type_ATK_Magic_0", 10);  // only one of the two values its UseVar names
  s.SetStatus("Status_Type_Vampire", 1, 2, 0, 0);
  EXPECT_EQ((std::vector<std::string>{"1 ~ 2"}), halvane::GetAllLocalizedStatus(s));

  // A row index without a getter: dropped with an error line in a log build.
  halvane::AppSwitch::Scoped logBuild(true);
  platform::LogCapture log;
  MSP_Status bare;
  // Stores under the bare key, which has no getter, instead of under the _0 and _1 halves the row
  // reads.
  bare.SetValue("Status_Type_Vampire", 3);
  EXPECT_TRUE(halvane::GetAllAvailableStatusDictionary(bare).empty());
  EXPECT_TRUE(log.Contains("Key Not Found, Status Key : Status_Type_Vampire"));
  // The listing without reinforcement does not go through the getters, so the value dropped above
  // still appears here.
  const auto raw = halvane::GetAllStatus_WithoutReinforce(bare);
  ASSERT_EQ(1u, raw.size());
  EXPECT_EQ(std::vector<float>{3}, raw[0].second);
}

// The smallest rise that gives a line is one unit of the last digit shown: 0.1 for HP with its
// single digit. The float 100.1f minus 100 comes out a hair under 0.1, so the comparison has to
// allow for rounding.
TEST_F(Presentation, ImprovementLinesNeedARiseOfOneShownDigit) {
  Shown("HP", {0}, 1, 1, 1);
  Shown("Evade", {0}, 2, 1, 1, -2);
  Shown("ATK_Magic", {0, 1}, 3, 1, 0, -1);
  // Takes the value at position 0 and shows two digits: (0.75 - 0.5) * 100 gives "+25.00".
  Shown("Hit", {0}, 4, 100, 2, 0);
  auto lists = [](std::vector<std::pair<const char*, float>> values) {
    MSP_Status s;
    for (const auto& [key, v] : values) s.SetValue(key, v);
    return halvane::GetAllAvailableStatusDictionary(s);
  };
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> before, after;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"below the threshold", {{"Status_Type_HP", 100}}, {{"Status_Type_HP", 100.05f}}, {}},
      {"one shown digit", {{"Status_Type_HP", 100}}, {{"Status_Type_HP", 100.1f}}, {"+0.1"}},
      {"a fall", {{"Status_Type_HP", 100}}, {{"Status_Type_HP", 90}}, {}},
      {"new: its full value", {}, {{"Status_Type_HP", 90}}, {"+90.0"}},
      {"never compared", {{"Status_Type_Evade", 0.1f}}, {{"Status_Type_Evade", 0.5f}}, {}},
      {"never compared, even when new", {}, {{"Status_Type_Evade", 0.5f}}, {}},
      {"the mean of a pair",
       {{"Status_Type_ATK_Magic_0", 10}, {"Status_Type_ATK_Magic_1", 20}},
       {{"Status_Type_ATK_Magic_0", 12}, {"Status_Type_ATK_Magic_1", 22}},
       {"+2"}},
      {"the k-th value, times the ratio",
       {{"Status_Type_Hit", 0.5f}},
       {{"Status_Type_Hit", 0.75f}},
       {"+25.00"}},
      {"only before", {{"Status_Type_HP", 100}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lines, halvane::GetAllLocalizedStatus_Compare(lists(c.before), lists(c.after)));
  }
}

// Covers the values screens read by name. On an empty status the rates that multiply something
// read 1, while an unknown final name reads 0 without throwing.
TEST_F(Presentation, ScreenValues) {
  MSP_Status empty;
  EXPECT_EQ(1.0f, halvane::GetFinalStatus_ForUI(empty, "FinalHit"));
  EXPECT_EQ(0.0f, halvane::GetFinalStatus_ForUI(empty, "FinalSomething"));
  EXPECT_EQ(1.0f, halvane::GetItemAttackSpeedRate_Reinforced(empty));
  EXPECT_EQ(0.0f, halvane::GetShowStatus_FinalATK(empty, 0, 0, 0, true));

  MSP_Status melee;
  melee.SetStatus("Status_Type_ATK_Physical_Melee", 7.2f, 9, 0, 0);
  EXPECT_EQ(4.0f, halvane::GetShowStatus_FinalATK(melee, 0.5f, 0, 0, true)) << "ceil(3.6)";
  EXPECT_EQ(5.0f, halvane::GetShowStatus_FinalATK(melee, 0.5f, 0, 0, false)) << "ceil(4.5)";
  // The average form takes no rate arguments and reads the rate stored in the status. It averages
  // the rounded ends, (4 + 5) / 2 = 4.5, not the raw ones.
  melee.SetRateValues(0.5f, 0, 0);
  EXPECT_EQ(4.5f, halvane::GetShowStatus_FinalATK_Avr(melee));
  EXPECT_EQ(4.5f, halvane::GetFinalStatus_ForUI(melee, "Final_ATK_Base"));

  MSP_Status defence;
  defence.SetValue("Status_Type_DEF_Physical_Melee", 10.2f);
  // The show value rounds 10.2 up to 11 and divides by three. The per-kind value below does not
  // round: (2 + 10.2) * 1.5 = 18.3.
  EXPECT_FLOAT_EQ(11.0f / 3, halvane::GetShowStatus_FinalDEF(defence));
  defence.SetValue("Status_Type_DEF_Physical", 2);
  defence.SetValue("Status_Type_DEF_Physical_Melee_Rate", 0.5f);
  EXPECT_FLOAT_EQ((2 + 10.2f) * 1.5f, halvane::GetFinalStatus_ForUI(defence, "FinalPhysicalMeleeDEF"));

  // The screen attack: the weapon at 0.7 plus the pair's mean; normal attacks at 1.1.
  MSP_Status hero;
  hero.SetStatus("Status_Type_Weapon_ATK", 10, 20, 0, 0);
  hero.SetStatus("Status_Type_ATK_Magic", 4, 6, 0, 0);
  hero.SetValue("Status_Type_ATK_Magic_Rate", 1);
  hero.SetStatus("Status_Type_ATK_Elemental_Fire", 2, 4, 0, 0);
  hero.SetStatus("Status_Type_ATK_Elemental_All", 1, 1, 0, 0);
  hero.SetValue("Status_Type_ATK_Elemental_Fire_Rate", 0.5f);
  // The weapon's mean 15 at 0.7 is 10.5, plus the magic mean 5 is 15.5, doubled by the rate of 1
  // to 31.
  const float magic = (15 * 0.7f + 5) * 2;
  EXPECT_FLOAT_EQ(15, halvane::GetAverageStatus_WeaponATK(hero));
  EXPECT_FLOAT_EQ(magic, halvane::GetFinalStatus_ForUI(hero, "FinalMagicATK"));
  EXPECT_FLOAT_EQ(magic * 1.1f, halvane::GetFinalStatus_ForUI(hero, "FinalNormalMagicATK"));
  // The fire rate scales the fire mean only: 3 * 1.5 = 4.5, then the mean 1 of the All pair is
  // added. Water has no pair of its own here, so that 1 is all it shows.
  EXPECT_FLOAT_EQ(1 + 3 * 1.5f, halvane::GetFinalStatus_ForUI(hero, "FinalFireATK"));
  EXPECT_FLOAT_EQ(1, halvane::GetFinalStatus_ForUI(hero, "FinalWaterATK"));

  // The item's attack sides and its defence (HP included).
  MSP_Status item;
  item.SetStatus("Status_Type_Weapon_ATK", 10, 20, 0, 0);
  item.SetValue("Status_Type_Weapon_ATK_Rate", 0.5f);
  item.SetValue("Status_Type_Weapon_MinATK", 2);
  item.SetStatus("Status_Type_ATK_IgnoreDEF", 1, 3, 0, 0);
  item.SetStatus("Status_Type_ATK_Critical", 4, 8, 0, 0);
  item.SetValue("Status_Type_ATK_Critical_Rate", 1);
  item.SetValue("Status_Type_HP", 30);
  item.SetValue("Status_Type_DEF_Magic", 5);
  // The low side is 15 + 2 + 1 + 8 = 26 and the high side is 30 + 3 + 16 = 49. Weapon_MinATK goes
  // into the low side alone, and each rate scales its own pair.
  EXPECT_FLOAT_EQ(10 * 1.5f + 2 + 1 + 8, halvane::GetItemATKMin_Reinforced(item));
  EXPECT_FLOAT_EQ(20 * 1.5f + 3 + 16, halvane::GetItemATKMax_Reinforced(item));
  EXPECT_FLOAT_EQ(35, halvane::GetItemDEF_Reinforced(item));
  EXPECT_FLOAT_EQ(30, halvane::GetItemHP_Reinforced(item));
}
