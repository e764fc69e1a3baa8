#pragma once

#include <cstdint>
#include <string_view>

#include "data/balance/MSP_Status.h"

namespace halvane {

// A read of one stat of a status by index: (the status, the other side of a fight or null, the
// default) to a value.
using StatusGetter = float (*)(const MSP_Status& status, const MSP_Status* status2, float defVar);

// Code that walks every stat of a status (summing a live status, listing stats for screens)
// cannot call a named getter per stat: it reads by stat index through this table, which gives
// each known stat key its read with the item reinforce bonus, and each derived-stat key its
// final-value formula.
//
// The reinforce step: a value is multiplied by (1 + reinforceBonusRate) when the status flags
// the key's index as reinforce-affected; the default is never multiplied. Ten one-value keys are
// read without it (restrictions, the dealt and taken damage rates, projectile speed and the
// base rates and defence). A pair's bare key draws between its halves and follows its own flag;
// a half follows its own flag; a keyed half read (by index) follows the bare key's flag.
//
// The table holds exactly the 195 keys the game reads this way, for the keys the stat index
// tables hold; it is built on first use once those tables exist and then never changes.
class StatusFuncList {
 public:
  // Builds the table when the index tables exist and it has not been built for them; true when
  // it is there.
  static bool InitGetFuncList();
  // The getter of an index, or null when the index has none.
  static StatusGetter Get(uint16_t index);
  // The 195 keys with their getters, whether the index tables hold them or not.
  static StatusGetter GetterOfKey(std::string_view key);
  static size_t KeyCount();
};

// The table's read of an index with no other side and default 0; 0 for an index without a
// getter.
float GetStatus_Reinforced(const MSP_Status& status, uint16_t index);
// The same by key; StatusKeyNotFound for a key the index tables lack.
float GetStatus_Reinforced(const MSP_Status& status, std::string_view key);
// True when every stored index has a getter (true for an empty status).
bool GetStatusCanUse(const MSP_Status& status);

// The reinforce step R(v, key) and the zero default after it.
float ReinforcedValue(const MSP_Status& status, std::string_view flagKey, float value, float defVar);

// ---- the table getters by name ----

#define HALVANE_TABLE_GETTER_DECL_(fn) \
  float fn(const MSP_Status& status, const MSP_Status* status2, float defVar);
#define HALVANE_TABLE_ONE_(name) HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_Reinforced)
#define HALVANE_TABLE_PAIR_(name)                                  \
  HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_Reinforced)   \
  HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_0_Reinforced) \
  HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_1_Reinforced)
#define HALVANE_TABLE_HALVES_(name)                                \
  HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_0_Reinforced) \
  HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_1_Reinforced)
#define HALVANE_TABLE_LOW_HALF_(name) HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name##_0_Reinforced)
#define HALVANE_TABLE_PLAIN_(name) HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_##name)
HALVANE_STATUS_GROUP_A(HALVANE_TABLE_ONE_)
HALVANE_TABLE_ONE_(AttackRange)
HALVANE_TABLE_PLAIN_(HP_Rate)
HALVANE_STATUS_GROUP_C(HALVANE_TABLE_PAIR_)
HALVANE_STATUS_GROUP_D(HALVANE_TABLE_HALVES_)
HALVANE_TABLE_HALVES_(ATK_Critical)
HALVANE_TABLE_HALVES_(Vampire)
HALVANE_STATUS_GROUP_E(HALVANE_TABLE_LOW_HALF_)
HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_ATK_Base_0)
HALVANE_TABLE_GETTER_DECL_(GetStatus_Type_ATK_Base_1)
HALVANE_TABLE_PLAIN_(Restrict_Attack)
HALVANE_TABLE_PLAIN_(Restrict_Move)
HALVANE_TABLE_PLAIN_(Restrict_Animation)
HALVANE_TABLE_PLAIN_(Restrict_Skill)
HALVANE_TABLE_PLAIN_(DamageReceived_Rate)
HALVANE_TABLE_PLAIN_(DamageInflicted_Rate)
HALVANE_TABLE_PLAIN_(ProjectileSpeed)
HALVANE_TABLE_PLAIN_(DEF_Base)
HALVANE_TABLE_PLAIN_(ATK_Base_Rate)
HALVANE_TABLE_PLAIN_(DEF_Base_Rate)
#undef HALVANE_TABLE_ONE_
#undef HALVANE_TABLE_PAIR_
#undef HALVANE_TABLE_HALVES_
#undef HALVANE_TABLE_LOW_HALF_
#undef HALVANE_TABLE_PLAIN_
#undef HALVANE_TABLE_GETTER_DECL_

// Keyed half reads: key "_" + keyIndex, reinforced by the bare key's flag.
#define HALVANE_KEYED_GETTER_DECL_(name) \
  float GetStatus_Type_##name##_Reinforced(const MSP_Status& status, int32_t keyIndex, float defVar);
HALVANE_STATUS_GROUP_C(HALVANE_KEYED_GETTER_DECL_)
HALVANE_STATUS_GROUP_D(HALVANE_KEYED_GETTER_DECL_)
HALVANE_KEYED_GETTER_DECL_(ATK_Critical)
#undef HALVANE_KEYED_GETTER_DECL_

}  // namespace halvane
