/*
 * Maps status keys to getter functions and keeps a table of those getters ordered by key index.
 * GetStatus_Reinforced asks StatusFuncList::Get for a getter, which builds or refreshes the table
 * when needed, and then calls it on the status. Macros generate the getters: most read a stored
 * value, raise it when the key is flagged as reinforced and put the default in place of 0. The
 * forms that take a keyIndex read the key with that number at its end, but look at the flag of the
 * key without it. The table is shared by the whole process and holds only functions, never values
 * of a status.
 */
#include "battle/stats/StatusFuncList.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "battle/stats/CoreStats.h"
#include "common/GameUtilsRandom.h"

namespace halvane {

namespace {

// A key that is absent from the map and one stored as false both count as not reinforced.
bool IsFlagged(const MSP_Status& status, std::string_view key) {
  const uint16_t index = MSP_Status::ConvertStringKeyToIndex(key);
  auto it = status.statusReinforceAffected.find(index);
  return it != status.statusReinforceAffected.end() && it->second;
}

// A stored 0 and a missing value look the same here, so a caller that passes a default cannot read
// a real 0.
float ZeroDefault(float value, float defVar) { return value == 0 ? defVar : value; }

// Step 1 and 4: a stored value, reinforced by its own key's flag.
float ReinforcedRead(const MSP_Status& status, std::string_view key, float defVar) {
  return ReinforcedValue(status, key, status.StoredValue(key), defVar);
}

// Step 3: the draw between the halves when both are set, reinforced by the bare key's flag.
float ReinforcedDraw(const MSP_Status& status, std::string_view key, float defVar) {
  const float a = status.StoredValue(std::string(key) + "_0");
  const float b = status.StoredValue(std::string(key) + "_1");
  // With only one half set the draw is 0 and the caller gets the default, not the half that
  // exists. Each call draws again, so two reads of the same status may differ; keep the result
  // when one value is needed twice.
  const float d = (a != 0 && b != 0) ? GameUtils::EngineRandom().Range(a, b) : 0.0f;
  return ReinforcedValue(status, key, d, defVar);
}

// Remembers which generation of the key list the getters were built for, since the indexes are
// only valid for that list.
struct Table {
  uint32_t generation = 0;
  std::vector<StatusGetter> getters;  // by index; null where a key has none
};

// Created on the first call, so it does not depend on the order in which static objects are set
// up.
Table& TheTable() {
  static Table table;
  return table;
}

// The 195 keys and their getters.
const std::unordered_map<std::string, StatusGetter>& Catalogue() {
  // Filled once, on first use, and constant from then on. It is keyed by text and so outlives any
  // change of the key list; only the table by index has to be rebuilt.
  static const std::unordered_map<std::string, StatusGetter> catalogue = [] {
    std::unordered_map<std::string, StatusGetter> c;
// The cast picks the overload. Several of these names also have a form that takes a keyIndex, and
// without the cast the compiler could not tell which address is meant.
#define HALVANE_ENTRY_(key, fn) c.emplace(key, static_cast<StatusGetter>(&fn));
#define HALVANE_ONE_(name) HALVANE_ENTRY_("Status_Type_" #name, GetStatus_Type_##name##_Reinforced)
// Gives three keys per name: the bare one, which draws between the halves, and "_0" and "_1",
// which read one half each.
#define HALVANE_PAIR_(name)                                                       \
  HALVANE_ENTRY_("Status_Type_" #name, GetStatus_Type_##name##_Reinforced)        \
  HALVANE_ENTRY_("Status_Type_" #name "_0", GetStatus_Type_##name##_0_Reinforced) \
  HALVANE_ENTRY_("Status_Type_" #name "_1", GetStatus_Type_##name##_1_Reinforced)
// For names whose halves can be read but which have no getter here for the bare key.
#define HALVANE_HALVES_(name)                                                     \
  HALVANE_ENTRY_("Status_Type_" #name "_0", GetStatus_Type_##name##_0_Reinforced) \
  HALVANE_ENTRY_("Status_Type_" #name "_1", GetStatus_Type_##name##_1_Reinforced)
#define HALVANE_LOW_HALF_(name) \
  HALVANE_ENTRY_("Status_Type_" #name "_0", GetStatus_Type_##name##_0_Reinforced)
// For getters without the _Reinforced ending. The ending says nothing certain about behaviour:
// HP_Rate is entered this way, yet its getter does apply the flag.
#define HALVANE_PLAIN_(name) HALVANE_ENTRY_("Status_Type_" #name, GetStatus_Type_##name)
    // The group macros apply the given macro to each of their names. The same groups are expanded
    // again further down to define the getters, so a group needs the matching shape in both places
    // or a getter listed here has no definition.
    HALVANE_STATUS_GROUP_A(HALVANE_ONE_)
    HALVANE_ONE_(AttackRange)
    HALVANE_PLAIN_(HP_Rate)
    HALVANE_STATUS_GROUP_C(HALVANE_PAIR_)
    HALVANE_STATUS_GROUP_D(HALVANE_HALVES_)
    HALVANE_HALVES_(ATK_Critical)
    HALVANE_HALVES_(Vampire)
    HALVANE_STATUS_GROUP_E(HALVANE_LOW_HALF_)
    HALVANE_ENTRY_("Status_Type_ATK_Base_0", GetStatus_Type_ATK_Base_0)
    HALVANE_ENTRY_("Status_Type_ATK_Base_1", GetStatus_Type_ATK_Base_1)
    HALVANE_PLAIN_(Restrict_Attack)
    HALVANE_PLAIN_(Restrict_Move)
    HALVANE_PLAIN_(Restrict_Animation)
    HALVANE_PLAIN_(Restrict_Skill)
    HALVANE_PLAIN_(DamageReceived_Rate)
    HALVANE_PLAIN_(DamageInflicted_Rate)
    HALVANE_PLAIN_(ProjectileSpeed)
    HALVANE_PLAIN_(DEF_Base)
    HALVANE_PLAIN_(ATK_Base_Rate)
    HALVANE_PLAIN_(DEF_Base_Rate)
    HALVANE_ENTRY_("FinalNormalMeleeATK", CoreStats::GetFinalNormalMeleeATK)
    HALVANE_ENTRY_("FinalNormalRangeATK", CoreStats::GetFinalNormalRangeATK)
    HALVANE_ENTRY_("FinalNormalMagicATK", CoreStats::GetFinalNormalMagicATK)
    HALVANE_ENTRY_("FinalSkillMeleeATK", CoreStats::GetFinalSkillMeleeATK)
    HALVANE_ENTRY_("FinalSkillRangeATK", CoreStats::GetFinalSkillRangeATK)
    HALVANE_ENTRY_("FinalSkillMagicATK", CoreStats::GetFinalSkillMagicATK)
    HALVANE_ENTRY_("FinalPhysicalMeleeATK", CoreStats::GetFinalPhysicalMeleeATK)
    HALVANE_ENTRY_("FinalPhysicalRangeATK", CoreStats::GetFinalPhysicalRangeATK)
    HALVANE_ENTRY_("FinalMagicATK", CoreStats::GetFinalMagicATK)
    HALVANE_ENTRY_("FinalHit", CoreStats::GetFinalHit)
    HALVANE_ENTRY_("FinalCriticalChance", CoreStats::GetFinalCriticalChance)
    HALVANE_ENTRY_("FinalCriticalATK", CoreStats::GetFinalCriticalATK)
    HALVANE_ENTRY_("FinalPhysicalMeleeDEF", CoreStats::GetFinalPhysicalMeleeDEF)
    HALVANE_ENTRY_("FinalPhysicalRangeDEF", CoreStats::GetFinalPhysicalRangeDEF)
    HALVANE_ENTRY_("FinalMagicDEF", CoreStats::GetFinalMagicDEF)
    HALVANE_ENTRY_("FinalEvade", CoreStats::GetFinalEvade)
    HALVANE_ENTRY_("FinalHP", CoreStats::GetFinalHP)
    HALVANE_ENTRY_("WeaponATK", CoreStats::GetWeaponATK)
#undef HALVANE_ENTRY_
#undef HALVANE_ONE_
#undef HALVANE_PAIR_
#undef HALVANE_HALVES_
#undef HALVANE_LOW_HALF_
#undef HALVANE_PLAIN_
    return c;
  }();
  return catalogue;
}

}  // namespace

// The flag may belong to another key than the value, as with draws and keyed reads. A value of 100
// with a bonus rate of 0.2 becomes 120 when flagged. The default is put in last and is therefore
// never raised.
float ReinforcedValue(const MSP_Status& status, std::string_view flagKey, float value, float defVar) {
  const float v = IsFlagged(status, flagKey) ? value * (1 + status.reinforceBonusRate) : value;
  return ZeroDefault(v, defVar);
}

// Does nothing but compare numbers while the key list stays the same, so it can be called before
// each lookup. Returns false if the key list cannot be set up, and then leaves the table as it
// was.
bool StatusFuncList::InitGetFuncList() {
  if (!MSP_Status::InitStringKeyList()) return false;
  Table& table = TheTable();
  const uint32_t generation = MSP_Status::StringKeyListGeneration();
  // The test for an empty table keeps a new one, whose generation is 0, from passing as already
  // built.
  if (table.generation == generation && !table.getters.empty()) return true;
  const auto& keys = MSP_Status::StringKeys();
  // Sized by the number of keys, so the indexes must run from 0 without gaps; a larger index would
  // write past the end.
  std::vector<StatusGetter> getters(keys.size(), nullptr);
  for (const auto& [key, index] : keys) {
    // A key without a getter keeps its null entry, which Get hands on to its callers.
    if (StatusGetter getter = GetterOfKey(key)) getters[index] = getter;
  }
  // The new list is finished before it replaces the old one, and the generation is set along with
  // it so that the two always belong together.
  table.getters = std::move(getters);
  table.generation = generation;
  return true;
}

// Null means that the key list is not ready, the index is out of range or the key has no getter.
// The result is a plain function pointer, so it stays usable after the table is rebuilt.
StatusGetter StatusFuncList::Get(uint16_t index) {
  if (!InitGetFuncList()) return nullptr;
  const auto& getters = TheTable().getters;
  return index < getters.size() ? getters[index] : nullptr;
}

// Searches by text and needs neither the key list nor the table, which is why InitGetFuncList can
// use it while building.
StatusGetter StatusFuncList::GetterOfKey(std::string_view key) {
  const auto& catalogue = Catalogue();
  auto it = catalogue.find(std::string(key));
  return it == catalogue.end() ? nullptr : it->second;
}

size_t StatusFuncList::KeyCount() { return Catalogue().size(); }

// Passes 0 as the default, so an unset value and a key without a getter both read as 0. For a bare
// key with two halves the result is a new draw on each call.
float GetStatus_Reinforced(const MSP_Status& status, uint16_t index) {
  StatusGetter getter = StatusFuncList::Get(index);
  return getter ? getter(status, nullptr, 0) : 0.0f;
}

float GetStatus_Reinforced(const MSP_Status& status, std::string_view key) {
  return GetStatus_Reinforced(status, MSP_Status::ConvertStringKeyToIndex(key));
}

// Checks that each stored index has a getter, whatever its value. A status without values passes;
// one with values fails when the table cannot be built.
bool GetStatusCanUse(const MSP_Status& status) {
  for (const auto& [index, value] : status.Values()) {
    if (!StatusFuncList::Get(index)) return false;
  }
  return true;
}

// ---- the table getters ----

#define HALVANE_READ_(fn, key)                                          \
  float fn(const MSP_Status& status, const MSP_Status*, float defVar) { \
    return ReinforcedRead(status, key, defVar);                         \
  }
// The function name and the key text come from the same word, so they cannot drift apart.
#define HALVANE_ONE_(name) HALVANE_READ_(GetStatus_Type_##name##_Reinforced, "Status_Type_" #name)
#define HALVANE_HALVES_(name)                                                    \
  HALVANE_READ_(GetStatus_Type_##name##_0_Reinforced, "Status_Type_" #name "_0") \
  HALVANE_READ_(GetStatus_Type_##name##_1_Reinforced, "Status_Type_" #name "_1")
// The bare key and its halves have separate flags: flagging "_0" raises what the "_0" getter
// returns but leaves the draw unchanged, as that looks only at the bare key.
#define HALVANE_PAIR_(name)                                                                             \
  float GetStatus_Type_##name##_Reinforced(const MSP_Status& status, const MSP_Status*, float defVar) { \
    return ReinforcedDraw(status, "Status_Type_" #name, defVar);                                        \
  }                                                                                                     \
  HALVANE_HALVES_(name)
#define HALVANE_LOW_HALF_(name) HALVANE_READ_(GetStatus_Type_##name##_0_Reinforced, "Status_Type_" #name "_0")
// Leaves out the flag altogether, so reinforceBonusRate has no effect on these values; only the
// default for 0 applies.
#define HALVANE_PLAIN_(name)                                                               \
  float GetStatus_Type_##name(const MSP_Status& status, const MSP_Status*, float defVar) { \
    return ZeroDefault(status.StoredValue("Status_Type_" #name), defVar);                  \
  }
// Defines the getters listed in the catalogue. HP_Rate and the two ATK_Base halves are written out
// with HALVANE_READ_ because their names lack the ending that the other macros add, although they
// are reinforced too.
HALVANE_STATUS_GROUP_A(HALVANE_ONE_)
HALVANE_ONE_(AttackRange)
HALVANE_READ_(GetStatus_Type_HP_Rate, "Status_Type_HP_Rate")
HALVANE_STATUS_GROUP_C(HALVANE_PAIR_)
HALVANE_STATUS_GROUP_D(HALVANE_HALVES_)
HALVANE_HALVES_(ATK_Critical)
HALVANE_HALVES_(Vampire)
HALVANE_STATUS_GROUP_E(HALVANE_LOW_HALF_)
HALVANE_READ_(GetStatus_Type_ATK_Base_0, "Status_Type_ATK_Base_0")
HALVANE_READ_(GetStatus_Type_ATK_Base_1, "Status_Type_ATK_Base_1")
HALVANE_PLAIN_(Restrict_Attack)
HALVANE_PLAIN_(Restrict_Move)
HALVANE_PLAIN_(Restrict_Animation)
HALVANE_PLAIN_(Restrict_Skill)
HALVANE_PLAIN_(DamageReceived_Rate)
HALVANE_PLAIN_(DamageInflicted_Rate)
HALVANE_PLAIN_(ProjectileSpeed)
HALVANE_PLAIN_(DEF_Base)
HALVANE_PLAIN_(ATK_Base_Rate)
HALVANE_PLAIN_(DEF_Base_Rate)
#undef HALVANE_READ_
#undef HALVANE_ONE_
#undef HALVANE_HALVES_
#undef HALVANE_PAIR_
#undef HALVANE_LOW_HALF_
#undef HALVANE_PLAIN_

#define HALVANE_KEYED_(name)                                                                           \
  float GetStatus_Type_##name##_Reinforced(const MSP_Status& status, int32_t keyIndex, float defVar) { \
    const float v = status.StoredValue("Status_Type_" #name "_" + std::to_string(keyIndex));           \
    return ReinforcedValue(status, "Status_Type_" #name, v, defVar);                                   \
  }
HALVANE_STATUS_GROUP_C(HALVANE_KEYED_)
HALVANE_STATUS_GROUP_D(HALVANE_KEYED_)
HALVANE_KEYED_(ATK_Critical)
#undef HALVANE_KEYED_

}  // namespace halvane
