// The combat formulas: final values, the damage of one hit and its rolls.
#include "battle/stats/CoreStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/ScriptedRandom.h"
#include "data/balance/StatusCatalogue.h"
#include "platform/LogSink.h"

using halvane::CoreStats;
using halvane::MSP_Status;
using halvane::GameDefine::ElementalType;
using halvane::GameDefine::HitType;
using halvane::GameDefine::MonsterGrade;
using halvane::GameDefine::StatusOwnerType;
using halvane::testing::FractionEngineRandom;
using halvane::testing::ScriptedRandom;
using halvane::testing::StatusCatalogue;

namespace {

// Puts scripted numbers behind the game's random calls. Chances take their values from rolls,
// while draws supplies a fraction for each pick between a minimum and a maximum and records the
// range asked for. A test must push what the formula will consume, so a change in the number or
// order of random calls shows up here.
class Formulas : public ::testing::Test {
 protected:
  Formulas() { catalogue.AddGameStats(); }
  StatusCatalogue catalogue;
  FractionEngineRandom draws;
  ScriptedRandom rolls;
  // Declared after both sources, so it is destroyed first and the global random hooks no longer
  // refer to them when they go.
  halvane::GameUtils::ScopedRandom scope{&rolls, &draws};

  // A pair with both halves equal, so its draw gives that value whatever the fraction.
  static void Flat(MSP_Status& s, const std::string& name, float value) {
    s.SetStatus("Status_Type_" + name, value, value, 0, 0);
  }
  static void One(MSP_Status& s, const std::string& name, float value) {
    s.SetValue("Status_Type_" + name, value);
  }
};

using Damage = std::function<float(const MSP_Status&, const MSP_Status&, float)>;

// Every damage function of the melee kind, with its min/max forms on the minimum side.
std::vector<std::pair<const char*, Damage>> MeleeDamage() {
  // The minimum-side forms are wrapped to share one signature with the drawing forms. With equal
  // halves in every pair, all five must give the same result for the same stats.
  return {
      {"normal", CoreStats::GetBT_DamageNormalMelee},
      {"skill", CoreStats::GetBT_DamageSkillMelee},
      {"except skill", CoreStats::GetBT_DamageNormalMelee_ExceptSkillATK},
      {"normal min", [](const MSP_Status& a, const MSP_Status& d,
                        float v) { return CoreStats::GetBT_DamageNormalMelee_MinMax(a, d, true, v); }},
      {"skill min", [](const MSP_Status& a, const MSP_Status& d,
                       float v) { return CoreStats::GetBT_DamageSkillMelee_MinMax(a, d, true, v); }},
  };
}

}  // namespace

TEST_F(Formulas, DefenceExcessIsScaledThenIgnoreDefenceAddedThenClamped) {
  struct Case {
    float attack, defence, taken, ignore;
    float expected;  // with defVar -1
  };
  // The order of steps decides these results. Clamping before the ignore-defence is added would
  // turn the first case into 30 instead of 10, and scaling the ignore-defence as well would turn
  // the last into 22.5 instead of 25.
  const Case cases[] = {
      {100, 120, 0, 30, 10},   // (100 - 120) x 1 + 30
      {100, 140, 0, 30, -1},   // below 0: clamped, then the default
      {100, 100, 0, 0, -1},    // attack equal to defence
      {100, 60, 0.5f, 0, 20},  // the excess is scaled by (1 - r)
      {100, 60, 0.5f, 5, 25},  // and the ignore-defence added after it
  };
  for (const auto& [name, damage] : MeleeDamage()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << name << ": " << c.attack << " against " << c.defence);
      MSP_Status attacker, defender;
      Flat(attacker, "ATK_Physical_Melee", c.attack);
      if (c.ignore != 0) Flat(attacker, "ATK_IgnoreDEF", c.ignore);
      One(defender, "DEF_Physical_Melee", c.defence);
      One(defender, "Damage_Physical_Melee_Rate", c.taken);
      // Four fractions are enough for each of the forms. Those not used are drained after the
      // check, so they cannot leak into the next case.
      for (int i = 0; i < 4; ++i) draws.Push(0.5f);
      EXPECT_FLOAT_EQ(c.expected, damage(attacker, defender, -1));
      while (draws.Left()) draws.Range(0.0f, 0.0f);
    }
  }
}

TEST_F(Formulas, AnImmuneDefenderTakesNothingAndNoDrawIsMade) {
  for (const auto& [name, damage] : MeleeDamage()) {
    // Immunity is all or nothing: 1 stops the hit, while 0.99 takes nothing off the 50.
    for (float immunity : {1.0f, 0.99f}) {
      SCOPED_TRACE(::testing::Message() << name << " immunity " << immunity);
      MSP_Status attacker, defender;
      Flat(attacker, "ATK_Physical_Melee", 50);
      One(defender, "Immune_Physical_Melee", immunity);
      // The record of ranges grows over the whole test, so it must be emptied before each hit for
      // the check on no draws to mean anything.
      draws.ranges.clear();
      if (immunity != 1) {
        for (int i = 0; i < 2; ++i) draws.Push(0);
      }
      const float hit = damage(attacker, defender, 7);
      if (immunity == 1) {
        EXPECT_EQ(0.0f, hit) << "0, not the default";
        EXPECT_TRUE(draws.ranges.empty());
      } else {
        EXPECT_FLOAT_EQ(50, hit);
      }
      while (draws.Left()) draws.Range(0.0f, 0.0f);
    }
  }
  MSP_Status attacker, magicImmune;
  Flat(attacker, "ATK_Magic", 50);
  // The defender called magicImmune carries just the melee immunity, so the magic hit deals its
  // full 50.
  One(magicImmune, "Immune_Physical_Melee", 1);
  draws.Push(0);
  draws.Push(0);
  EXPECT_FLOAT_EQ(50, CoreStats::GetBT_DamageNormalMagic(attacker, magicImmune, 0)) << "immunity is by kind";
}

TEST_F(Formulas, ElementalRatesAreReadByEachSidesOwnElement) {
  MSP_Status attacker, defender;
  attacker.statusElemetalType = ElementalType::Fire;
  defender.statusElemetalType = ElementalType::Water;
  Flat(attacker, "ATK_Physical_Range", 100);
  One(attacker, "ATK_Elemental_Fire_Rate", 0.5f);
  // This 9 and the one on the defender's fire rate are stats of the opposite element. If either
  // side were read by the other's element, the result would be far from 150.
  One(attacker, "ATK_Elemental_Water_Rate", 9);
  One(attacker, "ATK_Elemental_All_Rate", 0.5f);
  One(defender, "Damage_Elemental_Water_Rate", 0.25f);
  One(defender, "Damage_Elemental_Fire_Rate", 9);
  for (int i = 0; i < 2; ++i) draws.Push(0);
  // (1 + 0.5 + 0.5) x ((1 - 0.25) x 100)
  EXPECT_FLOAT_EQ(150, CoreStats::GetBT_DamageNormalRange(attacker, defender, -1));

  // A resistance of 1 or more takes everything: the default.
  One(defender, "Damage_Elemental_All_Rate", 0.75f);
  for (int i = 0; i < 2; ++i) draws.Push(0);
  EXPECT_EQ(-1.0f, CoreStats::GetBT_DamageNormalRange(attacker, defender, -1));

  struct Case {
    ElementalType element;
    const char* word;
  };
  // The stat names do not all match the enum names: Lightness reads Light, Darkness reads Dark and
  // Nothing reads Spirit. Nothing is thus an element with stats of its own, unlike None below.
  const Case words[] = {{ElementalType::Fire, "Fire"},       {ElementalType::Water, "Water"},
                        {ElementalType::Land, "Land"},       {ElementalType::Wind, "Wind"},
                        {ElementalType::Lightness, "Light"}, {ElementalType::Darkness, "Dark"},
                        {ElementalType::Nothing, "Spirit"}};
  for (const Case& c : words) {
    SCOPED_TRACE(c.word);
    MSP_Status s;
    One(s, std::string("ATK_Elemental_") + c.word + "_Rate", 0.3f);
    One(s, std::string("Damage_Elemental_") + c.word + "_Rate", 0.4f);
    One(s, std::string("Immune_Elemental_") + c.word, 1);
    EXPECT_EQ(0.3f, CoreStats::GetElementalATKRate(s, c.element));
    EXPECT_EQ(0.4f, CoreStats::GetElementalDEFRate(s, c.element));
    EXPECT_TRUE(CoreStats::CheckImmune(s, c.element));
  }
  MSP_Status s;
  // None and a value past the known elements have no stats, so they give a rate of 0 and no
  // immunity.
  for (auto e : {ElementalType::None, static_cast<ElementalType>(8)}) {
    EXPECT_EQ(0.0f, CoreStats::GetElementalATKRate(s, e));
    EXPECT_FALSE(CoreStats::CheckImmune(s, e));
  }
}

TEST_F(Formulas, TheDamageTermsTakeTheDrawsInTheirReadOrder) {
  MSP_Status attacker, defender;
  defender.statusOwnerType = StatusOwnerType::Monster_Boss;
  // The defender's owner type selects this stat. All five ranges differ, so the recorded list
  // identifies which stat each draw was for.
  attacker.SetStatus("Status_Type_ATK_Add_MOB_Boss", 1, 2, 0, 0);
  attacker.SetStatus("Status_Type_Weapon_ATK", 3, 4, 0, 0);
  attacker.SetStatus("Status_Type_ATK_Physical_Melee", 5, 6, 0, 0);
  attacker.SetStatus("Status_Type_ATK_Base", 7, 8, 0, 0);
  attacker.SetStatus("Status_Type_ATK_IgnoreDEF", 9, 10, 0, 0);
  // A fraction of 0 picks the minimum of each range.
  for (int i = 0; i < 5; ++i) draws.Push(0);
  // A = 1 + (3 + 5) x 1 + 7 = 16; then + 9 ignoring defence.
  EXPECT_FLOAT_EQ(25, CoreStats::GetBT_DamageNormalMelee(attacker, defender, 0));
  // Swapping two reads would leave the sum at 25 here, but hand each random number to a different
  // stat. Comparing the ranges in order catches that.
  EXPECT_EQ((std::vector<std::pair<float, float>>{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}), draws.ranges);
}

TEST_F(Formulas, BaseAttackLayersAndTheirMinMaxForms) {
  MSP_Status s;
  s.SetStatus("Status_Type_ATK_Physical_Melee", 10, 20, 0, 0);
  // The shot type's rate multiplies the attack: 10 and 20 become 20 and 40.
  s.ATK_Rate_ShotType = 2;
  EXPECT_EQ(20.0f, CoreStats::GetFinalPhysicalMeleeATK_MinMax(s, nullptr, true, 0));
  EXPECT_EQ(40.0f, CoreStats::GetFinalPhysicalMeleeATK_MinMax(s, nullptr, false, 0));

  MSP_Status onlyMin;
  // The suffix _0 is the minimum half of the pair. The drawing form gives the default without the
  // other half, while the minimum form reads this one alone and returns 10.
  One(onlyMin, "ATK_Physical_Melee_0", 10);
  EXPECT_EQ(-1.0f, CoreStats::GetFinalPhysicalMeleeATK(onlyMin, nullptr, -1))
      << "the pair draw needs both halves";
  EXPECT_EQ(10.0f, CoreStats::GetFinalPhysicalMeleeATK_MinMax(onlyMin, nullptr, true, -1));

  // Rates: (weapon + ATK) x (1 + rate + class rate), the base pair, then the base rate.
  MSP_Status full;
  MSP_Status rare;
  rare.statusOwnerType = StatusOwnerType::Monster_Rare;
  Flat(full, "Weapon_ATK", 10);
  Flat(full, "ATK_Magic", 30);
  One(full, "ATK_Magic_Rate", 0.5f);
  One(full, "ATK_Add_MOB_Rare_Rate", 0.25f);
  Flat(full, "ATK_Add_MOB_Rare", 5);
  Flat(full, "ATK_Base", 15);
  One(full, "ATK_Base_Rate", 0.1f);
  One(full, "Weapon_ATK_Rate", 1);  // enters the min/max weapon form only
  for (int i = 0; i < 4; ++i) draws.Push(0.5f);
  const float plain = CoreStats::GetFinalMagicATK(full, &rare, 0);
  // 5 + 40 x 1.75 + 15 = 90, times 1.1 = 99. In the next check the weapon rate doubles the
  // weapon's 10, so 50 x 1.75 goes in and the result is 118.25.
  EXPECT_FLOAT_EQ((5 + 40 * 1.75f + 15) * 1.1f, plain);
  EXPECT_FLOAT_EQ((5 + 50 * 1.75f + 15) * 1.1f, CoreStats::GetFinalMagicATK_MinMax(full, &rare, true, 0));
  // Three fractions this time: without a defender the class pair is not drawn. The final check on
  // what is left also shows that the minimum form above took none.
  for (int i = 0; i < 3; ++i) draws.Push(0.5f);
  const float alone = CoreStats::GetFinalMagicATK(full, nullptr, 0);
  EXPECT_FLOAT_EQ((0 + 40 * 1.5f + 15) * 1.1f, alone) << "no defender: no class terms";
  EXPECT_EQ(0u, draws.Left());

  // The layers over A, with skill terms, and without them.
  MSP_Status layered;
  Flat(layered, "ATK_Physical_Range", 100);
  One(layered, "NormalAttack_Bonus", 4);
  One(layered, "NormalAttack_Bonus_Rate", 0.5f);
  One(layered, "SkillAttack_Bonus", 6);
  One(layered, "SkillAttack_Bonus_Rate", 1);
  layered.skillATK = 10;
  layered.skillATK_Rate = 0.2f;
  struct Case {
    const char* name;
    float (*form)(const MSP_Status&, const MSP_Status*, float);
    float expected;
  };
  // The skill terms turn the attack of 100 into 10 + 100 x 1.2 = 130. The normal layer then gives
  // 4 + 130 x 1.5 = 199 and the skill layer 6 + 130 x 2 = 266. Without the skill terms it is 4 +
  // 100 x 1.5 = 154.
  const Case layers[] = {
      {"normal", CoreStats::GetFinalNormalRangeATK, 4 + (10 + 120) * 1.5f},
      {"skill", CoreStats::GetFinalSkillRangeATK, 6 + (10 + 120) * 2.0f},
      {"except skill", CoreStats::GetFinalNormalRangeATK_ExceptSkillATK, 4 + 100 * 1.5f},
  };
  for (const Case& c : layers) {
    SCOPED_TRACE(c.name);
    draws.Push(0);
    EXPECT_FLOAT_EQ(c.expected, c.form(layered, nullptr, 0));
  }
  // A shot type of 0 leaves only the flat terms.
  layered.ATK_Rate_ShotType = 0;
  // The attack pair is still drawn although a rate of 0 wipes it out, so a fraction is needed here
  // too.
  draws.Push(0);
  EXPECT_EQ(-1.0f, CoreStats::GetFinalPhysicalRangeATK(layered, nullptr, -1));
  draws.Push(0);
  // The flat 10 of skillATK is outside the shot type's rate and survives it: 4 + 10 x 1.5 = 19.
  EXPECT_FLOAT_EQ(4 + 10 * 1.5f, CoreStats::GetFinalNormalRangeATK(layered, nullptr, -1));
}

TEST_F(Formulas, WeaponAttackAndItsSides) {
  MSP_Status s;
  s.SetStatus("Status_Type_Weapon_ATK", 10, 20, 0, 0);
  One(s, "Weapon_ATK_Rate", 0.5f);
  One(s, "Weapon_MinATK", 2);
  One(s, "Weapon_MaxATK", 4);
  One(s, "Weapon_MinATK_Rate", 1);
  One(s, "Weapon_MaxATK_Rate", 3);
  // The base pair is scaled by the shared rate and the side's own bonus by the side's own rate: 15
  // + 2 x 2 = 19 for the minimum, 30 + 4 x 4 = 46 for the maximum.
  EXPECT_FLOAT_EQ(10 * 1.5f + 2 * 2, CoreStats::GetWeaponATK_MinMax(s, true, 0));
  EXPECT_FLOAT_EQ(20 * 1.5f + 4 * 4, CoreStats::GetWeaponATK_MinMax(s, false, 0));
  for (int i = 0; i < 3; ++i) draws.Push(0.5f);
  // The drawing form treats each min and max stat as the ends of one range, the two rates
  // included. At the midpoints that is 15 x 1.5 + 3 x (1 + 2) = 31.5.
  EXPECT_FLOAT_EQ(15 * 1.5f + 3 * 3, CoreStats::GetWeaponATK(s, nullptr, 0));
  EXPECT_EQ((std::vector<std::pair<float, float>>{{10, 20}, {2, 4}, {1, 3}}), draws.ranges);
}

TEST_F(Formulas, DefenceSingleValuesAndTheHitChance) {
  MSP_Status defender, attacker;
  // The attacker's class selects which DEF_Add_MOB stats count; without an attacker neither does.
  attacker.statusOwnerType = StatusOwnerType::Monster_Normal;
  One(defender, "DEF_Base", 10);
  One(defender, "DEF_Add_MOB_Normal", 5);
  One(defender, "DEF_Add_MOB_Normal_Rate", 0.5f);  // added flat
  One(defender, "DEF_Physical_Range", 20);
  One(defender, "DEF_Physical_Range_Rate", 1);
  One(defender, "DEF_Base_Rate", 0.5f);
  // (10 + 5 + 0.5 + 20 x 2) x 1.5 = 83.25. The class rate enters the sum as a bare 0.5 and
  // multiplies nothing.
  EXPECT_FLOAT_EQ((10 + 5 + 0.5f + 40) * 1.5f, CoreStats::GetFinalPhysicalRangeDEF(defender, &attacker, 0));
  EXPECT_FLOAT_EQ((10 + 40) * 1.5f, CoreStats::GetFinalPhysicalRangeDEF(defender, nullptr, 0));
  EXPECT_FLOAT_EQ(10 * 1.5f, CoreStats::GetFinalMagicDEF(defender, nullptr, 0));

  MSP_Status empty;
  EXPECT_EQ(1.0f, CoreStats::GetFinalHit(empty, nullptr, -1)) << "never the default";
  EXPECT_EQ(-1.0f, CoreStats::GetFinalHP(empty, nullptr, -1));
  One(empty, "HP", 100);
  One(empty, "HP_Rate", 0.5f);
  EXPECT_EQ(150.0f, CoreStats::GetFinalHP(empty, nullptr, 0));

  struct Case {
    float hit, evade, chance;
  };
  // The chance is hit x (1 - evade), where a Hit of 0 counts as 1: 0.5 x 0.5 = 0.25, and 0 against
  // an evade of 0.25 gives 0.75.
  const Case cases[] = {{0, 0.25f, 0.75f}, {0, 1, 0}, {0.5f, 0.5f, 0.25f}, {2, 0, 2}};  // not clamped
  for (const Case& c : cases) {
    MSP_Status from, to;
    One(from, "Hit", c.hit);
    One(to, "Evade", c.evade);
    EXPECT_FLOAT_EQ(c.chance, CoreStats::GetHitRatePercentage(from, to));
  }
  MSP_Status from, to;
  One(to, "Evade", 0.25f);
  // A roll equal to the chance still hits; 0.76 is just above it and misses.
  rolls.Push(0.75);
  rolls.Push(0.76);
  EXPECT_TRUE(CoreStats::HitRate(from, to));
  EXPECT_FALSE(CoreStats::HitRate(from, to));
}

TEST_F(Formulas, CriticalFactorNeverGoesBelowZero) {
  struct Case {
    float rate, taken, immune;
    float factor;
  };
  // The factor is rate x (1 - taken): 2 x 0.75 = 1.5, and 2 x (1 - 1.5) falls below 0. Zero
  // reached by calculation becomes the default, zero by immunity stays 0. Both sides of the
  // min/max form agree because these stats are single values, not pairs.
  const Case cases[] = {
      {2, 0.25f, 0, 1.5f},
      {2, 1.5f, 0, -1},  // would be -1: 0 in both forms, then the default
      {2, 0, 1, 0},      // immune: 0, not the default
      {0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " against " << c.taken << ", immune " << c.immune);
    MSP_Status attacker, defender;
    One(attacker, "ATK_Critical_Rate", c.rate);
    One(defender, "Damage_Critical_Rate", c.taken);
    One(defender, "Immune_Critical", c.immune);
    EXPECT_FLOAT_EQ(c.factor, CoreStats::GetBT_DamageCritical(attacker, defender, -1));
    EXPECT_FLOAT_EQ(c.factor, CoreStats::GetBT_DamageCritical_MinMax(attacker, defender, true, -1));
    EXPECT_FLOAT_EQ(c.factor, CoreStats::GetBT_DamageCritical_MinMax(attacker, defender, false, -1));
  }
  MSP_Status attacker;
  One(attacker, "CriticalChance", 0.3f);
  One(attacker, "ATK_Critical_Rate", 0.7f);
  EXPECT_EQ(0.3f, CoreStats::GetBT_HitCritical(attacker, nullptr, 0));
  EXPECT_EQ(0.3f, CoreStats::GetFinalCriticalChance(attacker, nullptr, 0));
  EXPECT_EQ(0.7f, CoreStats::GetFinalCriticalATK(attacker, nullptr, 0));
  EXPECT_EQ(0.7f, CoreStats::GetFinalCriticalATK_MinMax(attacker, false, 0));
}

TEST_F(Formulas, DealtAndTakenRatesNeverTurnAHitIntoHealing) {
  struct Case {
    float inflicted, received, damage, result;
  };
  // Both rates raise the damage, and they multiply: 10 x 1.5 x 1.2 = 18. A factor below 0, as with
  // 1 - 2, or a negative damage ends at 0.
  const Case cases[] = {{0.5f, 0.2f, 10, 18}, {0, 0, 10, 10}, {-2, 0, 10, 0}, {0, 0, -5, 0}};
  for (const Case& c : cases) {
    MSP_Status from, to;
    One(from, "DamageInflicted_Rate", c.inflicted);
    One(to, "DamageReceived_Rate", c.received);
    EXPECT_FLOAT_EQ(c.result, CoreStats::SetDamageReduce(from, to, c.damage));
  }
}

TEST_F(Formulas, HitTypesImmunitiesAndTheRolledDamage) {
  MSP_Status attacker, defender;
  Flat(attacker, "ATK_Physical_Melee", 40);
  Flat(attacker, "ATK_Magic", 30);
  One(attacker, "ATK_Critical_Rate", 2);
  struct Case {
    HitType type;
    float damage;
    int draws;
  };
  // The draw counts are exact, as nothing may be left over. Range still takes one draw with no
  // ranged attack set. Critical returns the bare factor 2, and the skill types give 0 from this
  // function even where a matching attack exists.
  const Case cases[] = {{HitType::Melee, 40, 2},     {HitType::Range, 0, 1},      {HitType::Magic, 30, 2},
                        {HitType::Critical, 2, 0},   {HitType::SkillMelee, 0, 0}, {HitType::SkillRange, 0, 0},
                        {HitType::SkillMagic, 0, 0}, {HitType::Miss, 0, 0},       {HitType::True, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    for (int i = 0; i < c.draws; ++i) draws.Push(0);
    EXPECT_FLOAT_EQ(c.damage, CoreStats::GetHitDamage(c.type, attacker, defender));
    EXPECT_EQ(0u, draws.Left());
  }

  struct Immunity {
    const char* stat;
    std::vector<HitType> immuneTo;
  };
  const Immunity immunities[] = {{"Immune_Physical_Melee", {HitType::Melee, HitType::SkillMelee}},
                                 {"Immune_Physical_Range", {HitType::Range, HitType::SkillRange}},
                                 {"Immune_Magic", {HitType::Magic, HitType::SkillMagic}},
                                 {"Immune_Critical", {HitType::Critical}}};
  for (const Immunity& c : immunities) {
    SCOPED_TRACE(c.stat);
    MSP_Status immune;
    One(immune, c.stat, 1);
    // Going through all values from 0 to 8 also proves that each stat protects against no type
    // beyond those listed for it.
    for (int t = 0; t <= 8; ++t) {
      const auto type = static_cast<HitType>(t);
      const bool expected = std::find(c.immuneTo.begin(), c.immuneTo.end(), type) != c.immuneTo.end();
      EXPECT_EQ(expected, CoreStats::CheckImmune(immune, type)) << t;
    }
  }

  // The rolled damage: the critical chance is rolled first (a miss deals nothing), then again
  // inside; a second success adds the critical factor and makes the hit a critical.
  One(attacker, "CriticalChance", 0.5f);
  One(attacker, "DamageInflicted_Rate", 1);
  // 0.9 is above the chance of 0.5, so the hit ends at 0 and no fractions are scripted for it.
  rolls.Push(0.9);
  EXPECT_EQ(0.0f, CoreStats::GetDamage(attacker, defender, HitType::Melee));
  // The first roll passes and the second fails, leaving an ordinary hit: 40 x (1 + 1) = 80 with
  // the dealt rate.
  rolls.Push(0.1);
  rolls.Push(0.9);
  for (int i = 0; i < 2; ++i) draws.Push(0);
  EXPECT_FLOAT_EQ(80, CoreStats::GetDamage(attacker, defender, HitType::Melee));
  HitType type = HitType::Magic;
  // BeHit takes one roll. It succeeds, so the critical factor is added to the magic damage, 30 + 2
  // = 32, and type is rewritten through the reference. The dealt rate is not applied at this
  // level, or the result would be 64.
  rolls.Push(0.1);
  for (int i = 0; i < 2; ++i) draws.Push(0);
  EXPECT_FLOAT_EQ(32, CoreStats::BeHit(attacker, defender, type));
  EXPECT_EQ(HitType::Critical, type);
  EXPECT_EQ(0u, rolls.Left());
}

TEST_F(Formulas, MonsterGradesAndStoredCalculationValues) {
  // Grades 1 to 5 are the ordinary classes and 6 the raid boss. Both 0 and the unknown 7 map to
  // None.
  const std::pair<int, StatusOwnerType> grades[] = {{0, StatusOwnerType::None},
                                                    {1, StatusOwnerType::Monster_Normal},
                                                    {2, StatusOwnerType::Monster_Champion},
                                                    {3, StatusOwnerType::Monster_Rare},
                                                    {4, StatusOwnerType::Monster_MiddleBoss},
                                                    {5, StatusOwnerType::Monster_Boss},
                                                    {6, StatusOwnerType::Monster_RaidBoss},
                                                    {7, StatusOwnerType::None}};
  for (const auto& [grade, owner] : grades) {
    EXPECT_EQ(owner, CoreStats::ConvertMonsterTypeToStatusOwnerType(static_cast<MonsterGrade>(grade)))
        << grade;
  }

  // Turned on so that the error lines checked below are written.
  halvane::AppSwitch::Scoped logBuild(true);
  platform::LogCapture log;
  MSP_Status monster;
  monster.statusOwnerType = StatusOwnerType::Monster_Champion;
  monster.SetValue("FinalHP", 500);
  monster.SetValue("WeaponATK", 10);
  monster.SetValue("FinalFireATK", 5);
  monster.SetValue("FinalMagicDEF", 7);
  monster.SetValue("FinalCriticalDEF", 1);
  EXPECT_EQ(500.0f, CoreStats::GetMonsterCalculationData(monster, "FinalHP"));
  // A known key with no stored value is an ordinary 0 and logs nothing.
  EXPECT_EQ(0.0f, CoreStats::GetMonsterCalculationData(monster, "FinalEvade"));
  // The totals add up the stored parts: 10 + 5 for attack, 7 + 1 for defence.
  EXPECT_EQ(15.0f, CoreStats::GetMonsterCalculationUIDataATK(monster));
  EXPECT_EQ(8.0f, CoreStats::GetMonsterCalculationUIDataDEF(monster));
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_EQ(-1.0f, CoreStats::GetMonsterCalculationData(monster, "NoSuchKey"));
  EXPECT_TRUE(log.Contains("# TEST # NoSuchKey  |   -1"));
  EXPECT_TRUE(log.Contains("몬스터 벨런스 에러!"));
  // The same message is expected again for the hero, so the earlier line has to go first.
  log.Clear();
  MSP_Status hero;
  hero.statusOwnerType = StatusOwnerType::Hero;
  hero.SetValue("FinalHP", 500);
  // The value is stored, but the owner is not a monster, so the answer is -1 with an error line.
  EXPECT_EQ(-1.0f, CoreStats::GetMonsterCalculationData(hero, "FinalHP"));
  EXPECT_TRUE(log.Contains("몬스터 벨런스 에러!"));
  EXPECT_EQ(-1.0f, CoreStats::GetAlreadyCalculationData(hero, "FinalHP"));
  EXPECT_TRUE(log.Contains("다른 플레이어 스테이터스 에러!"));
  // This reader accepts the owner type OtherHero. The value that was refused for Hero is now
  // returned.
  hero.statusOwnerType = StatusOwnerType::OtherHero;
  EXPECT_EQ(500.0f, CoreStats::GetAlreadyCalculationData(hero, "FinalHP"));
  // For an accepted owner an unknown key throws here, whereas the monster reader returns -1.
  EXPECT_THROW(CoreStats::GetAlreadyCalculationData(hero, "NoSuchKey"), halvane::StatusKeyNotFound);
}
