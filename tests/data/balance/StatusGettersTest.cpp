// The named stat getters: defaults, pair draws, half and index reads, monster-class bonuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusCatalogue.h"
#include "platform/LogSink.h"

using halvane::MSP_Status;
using halvane::StatusKeyNotFound;
using halvane::GameDefine::StatusOwnerType;
using halvane::testing::FractionEngineRandom;
using halvane::testing::StatusCatalogue;

namespace {

class StatusGetters : public ::testing::Test {
 protected:
  StatusGetters() { catalogue.AddGameStats(); }
  StatusCatalogue catalogue;
  FractionEngineRandom draws;
  halvane::GameUtils::ScopedRandom scope{nullptr, &draws};
};

struct NamedGetter {
  const char* key;
  float (MSP_Status::*plain)(float) const;
  float (MSP_Status::*forUI)() const;  // none in group B
};

}  // namespace

TEST_F(StatusGetters, EveryOneValueGetterReadsItsOwnKeyWithTheDefault) {
  std::vector<NamedGetter> getters;
#define HALVANE_TEST_A_(name)                                                  \
  getters.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name, \
                     &MSP_Status::GetStatus_Type_##name##_ForUI});
#define HALVANE_TEST_B_(name) \
  getters.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name, nullptr});
  HALVANE_STATUS_GROUP_A(HALVANE_TEST_A_)
  HALVANE_STATUS_GROUP_B(HALVANE_TEST_B_)
#undef HALVANE_TEST_A_
#undef HALVANE_TEST_B_
  ASSERT_EQ(82u + 13u, getters.size());
  // Vampire's bare key reads the same way, although the fills only write its halves.
  getters.push_back({"Status_Type_Vampire", &MSP_Status::GetStatus_Type_Vampire,
                     &MSP_Status::GetStatus_Type_Vampire_ForUI});

  for (const NamedGetter& g : getters) {
    SCOPED_TRACE(g.key);
    MSP_Status status;
    EXPECT_EQ(-3.0f, (status.*g.plain)(-3));
    if (g.forUI) {
      EXPECT_EQ(0.0f, (status.*g.forUI)());
    }
    status.SetValue(g.key, 0);
    EXPECT_EQ(-3.0f, (status.*g.plain)(-3)) << "a stored 0 reads as not held";
    status.SetValue(g.key, 7.5f);
    EXPECT_EQ(7.5f, (status.*g.plain)(-3));
    if (g.forUI) {
      EXPECT_EQ(7.5f, (status.*g.forUI)());
    }
  }
  EXPECT_EQ(0u, draws.ranges.size());
}

TEST_F(StatusGetters, EveryPairGetterDrawsBetweenItsHalvesAndReadsThemByIndex) {
  struct PairGetter {
    const char* key;
    float (MSP_Status::*draw)(float) const;  // none in group D
    float (MSP_Status::*index)(int32_t) const;
    float (MSP_Status::*indexForUI)(int32_t) const;
  };
  std::vector<PairGetter> getters;
#define HALVANE_TEST_C_(name)                                                  \
  getters.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name, \
                     &MSP_Status::GetStatus_Type_##name, &MSP_Status::GetStatus_Type_##name##_ForUI});
#define HALVANE_TEST_D_(name)                                                           \
  getters.push_back({"Status_Type_" #name, nullptr, &MSP_Status::GetStatus_Type_##name, \
                     &MSP_Status::GetStatus_Type_##name##_ForUI});
  HALVANE_STATUS_GROUP_C(HALVANE_TEST_C_)
  HALVANE_STATUS_GROUP_D(HALVANE_TEST_D_)
#undef HALVANE_TEST_C_
#undef HALVANE_TEST_D_
  getters.push_back({"Status_Type_ATK_Base", &MSP_Status::GetStatus_Type_ATK_Base, nullptr, nullptr});
  getters.push_back({"Status_Type_ATK_Critical", &MSP_Status::GetStatus_Type_ATK_Critical,
                     &MSP_Status::GetStatus_Type_ATK_Critical,
                     &MSP_Status::GetStatus_Type_ATK_Critical_ForUI});
  ASSERT_EQ(17u + 8u + 2u, getters.size());

  for (const PairGetter& g : getters) {
    SCOPED_TRACE(g.key);
    MSP_Status status;
    status.SetValue(std::string(g.key) + "_0", 2);
    status.SetValue(std::string(g.key) + "_1", 8);
    if (g.draw) {
      draws.ranges.clear();
      draws.Push(0.5f);
      EXPECT_EQ(5.0f, (status.*g.draw)(-1));
      EXPECT_EQ((std::vector<std::pair<float, float>>{{2, 8}}), draws.ranges);
    }
    if (g.index) {
      EXPECT_EQ(2.0f, (status.*g.index)(0));
      EXPECT_EQ(8.0f, (status.*g.index)(1));
      EXPECT_EQ(8.0f, (status.*g.indexForUI)(1));
      EXPECT_THROW((status.*g.index)(2), StatusKeyNotFound) << "a pair row registers halves 0 and 1 only";
    }
  }
}

// The getters remember their keys' indexes, but only for the build of the tables they were
// looked up in: in tables built anew with every key at another index they read their own keys
// again, and in tables lacking a key its getters fail as they did before any read.
TEST_F(StatusGetters, TheGettersReadTheirKeysInTablesBuiltAnew) {
  std::vector<NamedGetter> plain;
  struct Drawn {
    const char* key;
    float (MSP_Status::*draw)(float) const;
  };
  std::vector<Drawn> drawn;
#define HALVANE_TEST_A_(name)                                                \
  plain.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name, \
                   &MSP_Status::GetStatus_Type_##name##_ForUI});
#define HALVANE_TEST_B_(name) \
  plain.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name, nullptr});
#define HALVANE_TEST_C_(name) drawn.push_back({"Status_Type_" #name, &MSP_Status::GetStatus_Type_##name});
  HALVANE_STATUS_GROUP_A(HALVANE_TEST_A_)
  HALVANE_STATUS_GROUP_B(HALVANE_TEST_B_)
  HALVANE_STATUS_GROUP_C(HALVANE_TEST_C_)
#undef HALVANE_TEST_A_
#undef HALVANE_TEST_B_
#undef HALVANE_TEST_C_
  const auto readAll = [&](float expected, float low, float high) {
    for (const NamedGetter& g : plain) {
      SCOPED_TRACE(g.key);
      MSP_Status status;
      status.SetValue(g.key, expected);
      EXPECT_EQ(expected, (status.*g.plain)(-3));
      if (g.forUI) {
        EXPECT_EQ(expected, (status.*g.forUI)());
      }
    }
    for (const auto& [key, draw] : drawn) {
      SCOPED_TRACE(key);
      MSP_Status status;
      status.SetValue(std::string(key) + "_0", low);
      status.SetValue(std::string(key) + "_1", high);
      draws.ranges.clear();
      draws.Push(0.5f);
      EXPECT_EQ((low + high) / 2, (status.*draw)(-1));
      EXPECT_EQ((std::vector<std::pair<float, float>>{{low, high}}), draws.ranges);
    }
  };
  readAll(7.5f, 2, 8);
  {
    // Other rows ahead of the game's: every index moves on.
    StatusCatalogue shifted;
    shifted.One("Ahead");
    shifted.Pair("AheadPair");
    shifted.AddGameStats();
    readAll(4.5f, 1, 3);
    // Tables without the game's stats.
    StatusCatalogue bare;
    bare.One("Ahead");
    MSP_Status status;
    for (const NamedGetter& g : plain) EXPECT_THROW((status.*g.plain)(0), StatusKeyNotFound) << g.key;
    for (const auto& [key, draw] : drawn) EXPECT_THROW((status.*draw)(0), StatusKeyNotFound) << key;
  }
  readAll(6.5f, 4, 6);
}

TEST_F(StatusGetters, APairDrawNeedsBothHalves) {
  struct Case {
    float low, high;
    float fraction;  // of the draw, when one is made
    float expected;
  };
  const Case cases[] = {
      {0, 5, 0, -1},                      // either half 0: the default, no draw
      {5, 0, 0, -1},                      //
      {3, 3, 0.7f, 3},                    // equal halves
      {2, 8, 0.25f, 3.5f}, {2, 8, 1, 8},  // both ends reachable
      {-2, 2, 0.5f, -1},                  // a draw of exactly 0 is the default too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.low << ", " << c.high);
    MSP_Status status;
    status.SetStatus("Status_Type_Weapon_ATK", c.low, c.high, 0, 0);
    const bool draws_ = c.low != 0 && c.high != 0;
    if (draws_) draws.Push(c.fraction);
    EXPECT_EQ(c.expected, status.GetStatus_Type_Weapon_ATK(-1.0f));
    EXPECT_EQ(0u, draws.Left());
    EXPECT_EQ(0.0f, status.GetStatus_Type_Weapon_ATK_ForUI()) << "the bare key is never written";
  }
  // The weapon's own minimum and maximum attack draw the same way.
  MSP_Status weapon;
  weapon.SetValue("Status_Type_Weapon_MinATK", 10);
  EXPECT_EQ(-1.0f, weapon.GetWeapon_MinMaxATK(-1));
  weapon.SetValue("Status_Type_Weapon_MaxATK", 20);
  weapon.SetValue("Status_Type_Weapon_MinATK_Rate", 0.1f);
  weapon.SetValue("Status_Type_Weapon_MaxATK_Rate", 0.3f);
  draws.Push(0.5f);
  draws.Push(0.5f);
  EXPECT_EQ(15.0f, weapon.GetWeapon_MinMaxATK(-1));
  EXPECT_FLOAT_EQ(0.2f, weapon.GetWeapon_MinMaxATK_Rate(-1));
}

TEST_F(StatusGetters, MonsterClassBonusesFollowTheOtherSidesOwnerType) {
  MSP_Status attacker;  // its bonuses against bosses and rares
  attacker.SetValue("Status_Type_ATK_Add_MOB_Boss_0", 0);
  attacker.SetValue("Status_Type_ATK_Add_MOB_Boss_1", 10);
  attacker.SetValue("Status_Type_ATK_Add_MOB_Rare_0", 3);
  attacker.SetValue("Status_Type_ATK_Add_MOB_Rare_1", 4);
  attacker.SetValue("Status_Type_ATK_Add_MOB_Boss_Rate", 0.5f);
  attacker.SetValue("Status_Type_DEF_Add_MOB_Boss", 6);
  attacker.SetValue("Status_Type_DEF_Add_MOB_Rare_Rate", 0.2f);

  struct Case {
    const char* name;
    std::optional<StatusOwnerType> other;  // none: no other status
    float add, addMin, addMax, addRate, def, defRate;
    bool draws, logs;
  };
  const Case cases[] = {
      {"boss", StatusOwnerType::Monster_Boss, 5, -1, 10, 0.5f, 6, -1, true, false},
      {"rare", StatusOwnerType::Monster_Rare, 3.5f, 3, 4, -1, -1, 0.2f, true, false},
      {"hero", StatusOwnerType::Hero, -1, -1, -1, -1, -1, -1, true, false},
      {"other hero", StatusOwnerType::OtherHero, -1, -1, -1, -1, -1, -1, true, false},
      {"none", StatusOwnerType::None, -1, -1, -1, -1, -1, -1, true, true},
      {"no other status", std::nullopt, -1, -1, -1, -1, -1, -1, false, false},
  };
  halvane::AppSwitch::Scoped logBuild(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MSP_Status other;
    if (c.other) other.statusOwnerType = *c.other;
    const MSP_Status* side = c.other ? &other : nullptr;
    platform::LogCapture log;
    draws.ranges.clear();
    if (c.draws) draws.Push(0.5f);
    EXPECT_EQ(c.add, attacker.GetATK_Add_MOB(side, -1));
    EXPECT_EQ(c.addMin, attacker.GetATK_Add_MOB_MinMax(side, true, -1));
    EXPECT_EQ(c.addMax, attacker.GetATK_Add_MOB_MinMax(side, false, -1));
    EXPECT_EQ(c.addRate, attacker.GetATK_Add_MOB_Rate(side, -1));
    // Defence bonuses read the same container, chosen by the attacker's class.
    EXPECT_EQ(c.def, attacker.GetDEF_Add_MOB(side, -1));
    EXPECT_EQ(c.defRate, attacker.GetDEF_Add_MOB_Rate(side, -1));
    EXPECT_EQ(0u, draws.Left());
    // No class draws between 0 and 0, without the zero test of a pair draw.
    if (c.draws && c.add == -1) {
      EXPECT_EQ((std::vector<std::pair<float, float>>{{0, 0}}), draws.ranges);
    }
    size_t noneLines = 0;
    for (const auto& line : log.Lines()) noneLines += line.text == "StatusOwnerType.None 값 에러";
    EXPECT_EQ(c.logs ? 6u : 0u, noneLines) << "once per call";
  }
  // The fixed-class getter of the same pair wants both halves.
  EXPECT_EQ(-1.0f, attacker.GetStatus_Type_ATK_Add_MOB_Boss(-1.0f));
}

TEST_F(StatusGetters, HalfReadsVampireAndTheSkillBonusGuard) {
  MSP_Status status;
  status.SetStatus("Status_Type_ATK_Base", 4, 9, 0, 0);
  status.SetStatus("Status_Type_ATK_Critical", 1.5f, 2.5f, 0, 0);
  status.SetStatus("Status_Type_ATK_IgnoreDEF", 0, 30, 0, 0);
  status.SetStatus("Status_Type_Vampire", 0.1f, 0.2f, 0, 0);
  EXPECT_EQ(4.0f, status.GetStatus_Type_ATK_Base(true, -1));
  EXPECT_EQ(9.0f, status.GetStatus_Type_ATK_Base(false, -1));
  EXPECT_EQ(1.5f, status.GetStatus_Type_ATK_Critical_Min(-1));
  EXPECT_EQ(2.5f, status.GetStatus_Type_ATK_Critical_Max(-1));
  EXPECT_EQ(-1.0f, status.GetStatus_Type_ATK_IgnoreDEF_MinMax(true, -1));
  EXPECT_EQ(30.0f, status.GetStatus_Type_ATK_IgnoreDEF_MinMax(false, -1));

  // Vampire by its bare key is the default for a status filled from its two-value row.
  EXPECT_EQ(-1.0f, status.GetStatus_Type_Vampire(-1.0f));
  EXPECT_EQ(0.1f, status.GetStatus_Type_Vampire(0));
  EXPECT_EQ(0.2f, status.GetStatus_Type_Vampire(1));
  EXPECT_THROW(status.GetStatus_Type_Vampire(2), StatusKeyNotFound);

  // Skill-bonus stats have one key per skill index; an index without a key reads 0 by the index
  // getter and fails by the screen read.
  catalogue.One("SkillATKUp_One_10011");
  MSP_Status::ResetStringKeyList();
  MSP_Status skills;
  skills.SetValue("Status_Type_SkillATKUp_One_10011", 0.3f);
  EXPECT_EQ(0.3f, skills.GetStatus_Type_SkillATKUp_One(10011));
  EXPECT_EQ(0.0f, skills.GetStatus_Type_SkillATKUp_One(7));
  EXPECT_EQ(0.0f, skills.GetStatus_Type_DeBuffDurationUp_One(10011));
  EXPECT_THROW(skills.GetStatus_Type_SkillATKUp_One_ForUI(7), StatusKeyNotFound);
}

TEST_F(StatusGetters, TheFieldReadersIgnoreTheirDefaultExceptTheGradeBonus) {
  MSP_Status status;
  EXPECT_EQ(1.0f, status.GetATK_Rate_ShotType(0));
  EXPECT_EQ(0.0f, status.GetItemReinforce_Bonus_Rate(5)) << "0 is the rate, not the default";
  EXPECT_EQ(5.0f, status.GetItemGrade_Bonus_Rate(5));
  status.reinforceBonusRate = 0.25f;
  status.skillATK = 3;
  status.skillATK_Rate = 0.5f;
  EXPECT_EQ(0.25f, status.GetItemReinforce_Bonus_Rate(5));
  EXPECT_EQ(3.0f, status.GetSkillATK(9));
  EXPECT_EQ(0.5f, status.GetSkillATK_Rate(9));
  // A stat the catalogue lacks fails the read and adds nothing.
  EXPECT_THROW(status.PlainRead("Status_Type_Missing", 0), StatusKeyNotFound);
  EXPECT_EQ(0, status.Count());
}
