// The stat getter table: which keys read how, with the reinforce bonus.
#include "battle/stats/StatusFuncList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/stats/CoreStats.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/StatusCatalogue.h"

using halvane::GetStatus_Reinforced;
using halvane::GetStatusCanUse;
using halvane::MSP_Status;
using halvane::StatusFuncList;
using halvane::testing::FractionEngineRandom;
using halvane::testing::StatusCatalogue;

namespace {

// Holds a stat catalogue with the pair keys added and a random source the test feeds by hand. The
// scope is declared after draws, so the engine is taken out of use before it is destroyed.
class GetterTable : public ::testing::Test {
 protected:
  GetterTable() {
    catalogue.AddGameStats();
// The group macro applies this to each of its names, and the # operator turns the name into the
// string key that Pair registers.
#define HALVANE_TEST_PAIR_(name) catalogue.Pair(#name);
    HALVANE_STATUS_GROUP_E(HALVANE_TEST_PAIR_)
#undef HALVANE_TEST_PAIR_
  }
  StatusCatalogue catalogue;
  FractionEngineRandom draws;
  halvane::GameUtils::ScopedRandom scope{nullptr, &draws};

  // Marks one key as open to the reinforce bonus. The flag alone changes nothing: the rate in
  // reinforceBonusRate decides how much is added.
  static void Flag(MSP_Status& s, const std::string& key) {
    s.statusReinforceAffected.emplace(MSP_Status::ConvertStringKeyToIndex(key), true);
  }
};

}  // namespace

// Walks the key catalogue and sorts each key by whether the table has a getter for its index.
// Matching KeyCount against the keys found shows that no table entry lies outside the catalogue.
TEST_F(GetterTable, HoldsExactlyTheGamesKeys) {
  EXPECT_EQ(195u, StatusFuncList::KeyCount());
  std::set<std::string> without;
  size_t with = 0;
  for (const auto& [key, index] : MSP_Status::StringKeys()) {
    if (StatusFuncList::Get(index)) {
      ++with;
    } else {
      without.insert(key);
    }
  }
  EXPECT_EQ(195u, with) << "every key of the table is in this catalogue";
  // Among the stats the getters name, these read nothing through the table.
  for (const char* key :
       {"Status_Type_ATK_Base", "Status_Type_ATK_Critical", "Status_Type_Vampire",
        "Status_Type_ATK_Elemental_Fire", "Status_Type_ATK_Elemental_All", "Status_Type_SkillLVUp_One",
        "Status_Type_SkillLVUp_One_1", "Status_Type_DeBuffDurationUp_One_1", "Status_Type_DEF_Physical",
        "Status_Type_Arrow_Equip_Count", "FinalFireATK", "BT_DamageNormalMelee"}) {
    EXPECT_EQ(1u, without.count(key)) << key;
  }
  EXPECT_EQ(0u, without.count("Status_Type_DeBuffDurationUp_One_0"));
  EXPECT_EQ(0u, without.count("Status_Type_HP_Rate"));
}

// A flagged value is multiplied by one plus the rate, so 100 at rate 0.5 reads 150. With nothing
// stored the caller's default comes back untouched, even when the flag is set.
TEST_F(GetterTable, TheReinforceBonusScalesFlaggedValuesOnly) {
  struct Case {
    const char* name;
    const char* key;
    float stored;  // 0: nothing stored
    bool flagged;
    float expected;  // at rate 0.5, default -1
  };
  const Case cases[] = {
      {"flagged", "Status_Type_HP", 100, true, 150},
      {"unflagged", "Status_Type_HP", 100, false, 100},
      {"empty: the default, never scaled", "Status_Type_HP", 0, true, -1},
      {"HP_Rate is reinforced", "Status_Type_HP_Rate", 0.2f, true, 0.3f},
      {"a half by its own flag", "Status_Type_Weapon_ATK_1", 10, true, 15},
      {"ATK_Base halves", "Status_Type_ATK_Base_0", 10, true, 15},
      {"a skill-bonus half", "Status_Type_SkillATKUp_One_0", 2, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MSP_Status s;
    s.reinforceBonusRate = 0.5f;
    if (c.stored != 0) s.SetValue(c.key, c.stored);
    if (c.flagged) Flag(s, c.key);
    const uint16_t index = MSP_Status::ConvertStringKeyToIndex(c.key);
    EXPECT_FLOAT_EQ(c.expected, StatusFuncList::Get(index)(s, nullptr, -1));
    // GetStatus_Reinforced takes no default from the caller and gives 0 for a missing value, so
    // the -1 of the empty case becomes 0 here.
    EXPECT_FLOAT_EQ(c.expected == -1 ? 0 : c.expected, GetStatus_Reinforced(s, index));
    EXPECT_FLOAT_EQ(c.expected == -1 ? 0 : c.expected, GetStatus_Reinforced(s, std::string(c.key)));
  }

  // The ten unreinforced keys ignore their flag.
  for (const char* key :
       {"Status_Type_Restrict_Attack", "Status_Type_Restrict_Move", "Status_Type_Restrict_Animation",
        "Status_Type_Restrict_Skill", "Status_Type_DamageReceived_Rate", "Status_Type_DamageInflicted_Rate",
        "Status_Type_ProjectileSpeed", "Status_Type_DEF_Base", "Status_Type_ATK_Base_Rate",
        "Status_Type_DEF_Base_Rate"}) {
    SCOPED_TRACE(key);
    MSP_Status s;
    s.reinforceBonusRate = 0.5f;
    s.SetValue(key, 40);
    Flag(s, key);
    // With the bonus applied this would read 60.
    EXPECT_EQ(40.0f, GetStatus_Reinforced(s, std::string(key)));
  }
  // A string key that the catalogue does not know throws, while an index outside the tables reads
  // 0.
  EXPECT_THROW(GetStatus_Reinforced(MSP_Status(), std::string("Status_Type_Nothing")),
               halvane::StatusKeyNotFound);
}

// Reading the bare key of a pair draws a value between its two halves and then applies the bonus.
// A draw of 0 gives the low end, 10 * 1.1 = 11, and a draw of 1 the high end, 20 * 1.1 = 22.
TEST_F(GetterTable, PairKeysDrawAndKeyedHalvesFollowTheBareKey) {
  MSP_Status s;
  s.reinforceBonusRate = 0.1f;
  s.SetStatus("Status_Type_ATK_Physical_Melee", 10, 20, 0, 0);
  Flag(s, "Status_Type_ATK_Physical_Melee");
  const uint16_t bare = MSP_Status::ConvertStringKeyToIndex("Status_Type_ATK_Physical_Melee");
  draws.Push(0);
  draws.Push(1);
  EXPECT_FLOAT_EQ(11, GetStatus_Reinforced(s, bare));
  EXPECT_FLOAT_EQ(22, GetStatus_Reinforced(s, bare));
  // Writing 0 makes the half count as missing, so the whole pair falls back to the default.
  s.SetValue("Status_Type_ATK_Physical_Melee_0", 0);
  EXPECT_EQ(-1.0f, StatusFuncList::Get(bare)(s, nullptr, -1)) << "both halves are needed; no draw";
  EXPECT_EQ(0u, draws.Left());

  // A half flagged on its own: its table getter scales it, the keyed read follows the bare key.
  MSP_Status half;
  half.reinforceBonusRate = 0.1f;
  half.SetValue("Status_Type_ATK_Critical_0", 10);
  Flag(half, "Status_Type_ATK_Critical_0");
  // The getter of the half looks at the half's own flag and gives 10 * 1.1 = 11. The keyed read
  // looks at the flag of the bare key, so it stays at 10 until that key is flagged too.
  EXPECT_FLOAT_EQ(11, halvane::GetStatus_Type_ATK_Critical_0_Reinforced(half, nullptr, 0));
  EXPECT_FLOAT_EQ(10, halvane::GetStatus_Type_ATK_Critical_Reinforced(half, 0, 0));
  Flag(half, "Status_Type_ATK_Critical");
  EXPECT_FLOAT_EQ(11, halvane::GetStatus_Type_ATK_Critical_Reinforced(half, 0, 0));
  // Half 1 was never stored, so the default passes through unscaled although the bare key is
  // flagged.
  EXPECT_EQ(-1.0f, halvane::GetStatus_Type_ATK_Critical_Reinforced(half, 1, -1));
}

TEST_F(GetterTable, DerivedKeysComputeAndKeysWithoutAGetterReadZero) {
  MSP_Status s;
  s.SetValue("Status_Type_HP", 100);
  s.SetValue("Status_Type_HP_Rate", 0.5f);
  EXPECT_TRUE(GetStatusCanUse(s));
  EXPECT_TRUE(GetStatusCanUse(MSP_Status()));
  // FinalHP is worked out from the two stored stats: 100 * (1 + 0.5) = 150. FinalHit starts from
  // 1, so it reads 1 with no hit stat stored.
  EXPECT_EQ(150.0f, GetStatus_Reinforced(s, std::string("FinalHP")));
  EXPECT_EQ(1.0f, GetStatus_Reinforced(s, std::string("FinalHit")));

  s.SetValue("Status_Type_DEF_Physical", 30);
  // The stored 30 is invisible here because this key has no getter. Holding such a key is also
  // what turns GetStatusCanUse false.
  EXPECT_EQ(0.0f, GetStatus_Reinforced(s, std::string("Status_Type_DEF_Physical")));
  EXPECT_FALSE(GetStatusCanUse(s));
  EXPECT_EQ(0.0f, GetStatus_Reinforced(s, static_cast<uint16_t>(60000))) << "an index outside the tables";
}
