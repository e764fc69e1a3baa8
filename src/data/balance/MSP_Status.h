#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "common/GameDefine.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_StatusNames.h"
#include "data/balance/WireRecord.h"

namespace halvane {

struct MSP_Status_Type;
struct MSP_ItemData;

// A stat key that the stat index tables do not hold (or an index they do not hold). What fails
// with it changes nothing; callers that may meet such keys test IsStringKeyContain first or
// catch this.
class StatusKeyNotFound : public std::out_of_range {
 public:
  explicit StatusKeyNotFound(std::string key);
  const std::string& Key() const { return key_; }

 private:
  std::string key_;
};

// The stat container of heroes, items, monsters, summoned objects, buffs, potions and skills:
// float values under 16-bit stat indexes.
//
// The indexes are not fixed in code. They come, once per run, from the rows of the stat
// catalogue (Status_Type) and of the derived stats (Status_Calculation) in the balance store's
// order, and the game server indexes its hero and item records with the same rows: a stored or
// received status means the same stats only while both sides built their tables from the same
// rows in the same order. The tables are built on the first use after the Status_Type rows are
// in the store and then never change. A status made earlier (a record decoded before the boot's
// balance download) does not fix them early: it builds nothing, and a key conversion before the
// rows arrive logs an error and fails with StatusKeyNotFound.
//
// Only the value map travels (an array of one map); the rest belongs to the status's owner: a
// decoded status is a new status (its own id, empty reinforce flags, the default rates) whose
// value map is the decoded one, or none when the wire had nil there. Readers treat a missing
// map as an empty one; writers create it.
//
// Code names a stat by its key: "Status_Type_" and the stat name for a catalogue row, the row
// key and "_0" or "_1" for the halves of a two-value row (a min/max pair), the bare row key for
// a derived stat ("FinalHP"). Reads and writes by key convert the key on every call and fail
// with StatusKeyNotFound when the tables lack it. The tables and every read or write by key run
// on the main thread; making a status builds no tables and is safe on any thread (the in-process
// server's workers make statuses for the records they hand out while the client plays).
struct MSP_Status {
  using StatusMap = base::OrderedMap<uint16_t, float>;
  using NullableStatusMap = std::optional<StatusMap>;
  using ReinforceMap = base::OrderedMap<uint16_t, bool>;

#define MSP_Status_WIRE(X) X(NullableStatusMap, statusData, StatusMap{})
  HALVANE_WIRE_RECORD(MSP_Status_WIRE)
#undef MSP_Status_WIRE

  // 32 hexadecimal digits, new for every status; the summed statuses tell theirs apart by it.
  std::string id;
  ReinforceMap statusReinforceAffected;
  float reinforceBonusRate = 0;
  GameDefine::StatusOwnerType statusOwnerType = GameDefine::StatusOwnerType::None;
  GameDefine::ElementalType statusElemetalType = GameDefine::ElementalType::None;
  float skillATK = 0;
  float skillATK_Rate = 0;
  float ATK_Rate_ShotType = 1;
  // The shares of melee, range and magic attack in the attack the hero screens show: 0.33
  // each, not a third.
  float meleeATK_Rate = 0.33f;
  float rangeATK_Rate = 0.33f;
  float magicATK_Rate = 0.33f;

  MSP_Status() { Init(); }

  // Gives the status a new id. The index tables are built on their first use, not here: a status
  // made on another thread must not build them from the client's store.
  void Init();

  // The value map, or an empty one when the status has none.
  const StatusMap& Values() const;
  // The value map for writing, created when the status has none.
  StatusMap& MutableValues();

  // ---- the stat index tables, shared by every status ----

  using StringKeyList = base::OrderedMap<std::string, uint16_t>;

  // Builds the tables from the store's Status_Type rows (keys in row order: a one-value row
  // gets one index, a two-value row three: its key, "_0" and "_1"; rows with another UseVar
  // count none) and then its Status_Calculation keys. Does nothing once built, and nothing
  // while there is no store or the store has no Status_Type rows. True when the tables exist.
  static bool InitStringKeyList();
  static bool IsStringKeyListBuilt();
  // Counts the builds and drops: a table built over the stat indexes (the getter table) is
  // rebuilt when the number it was built for has changed.
  static uint32_t StringKeyListGeneration();
  // Drops the tables so the next use builds them from the store again. The game never does:
  // its tables live for the run. Tests that install another catalogue do.
  static void ResetStringKeyList();

  // Key to index and back; StatusKeyNotFound for what the tables lack.
  static uint16_t ConvertStringKeyToIndex(std::string_view key);
  // A key named where it is read, with the index it had in the tables' build it was last
  // converted in: the named getters read the same stats frame after frame, and hashing the key
  // at every read cost more than the read itself.
  struct KeySlot {
    constexpr explicit KeySlot(std::string_view name) : key(name) {}
    std::string_view key;
    uint32_t generation = 0;  // StringKeyListGeneration() when converted; 0 before
    uint16_t index = 0;
  };
  // The key's index, converted again once the tables were dropped or built anew since; as
  // ConvertStringKeyToIndex for a key the tables lack.
  static uint16_t ConvertStringKeyToIndex(KeySlot& slot);
  static const std::string& ConvertIndexToStringKey(uint16_t index);
  static std::optional<uint16_t> TryConvertStringKeyToIndex(std::string_view key);
  static bool IsStringKeyContain(std::string_view key);
  static bool IsIndexKeyContain(uint16_t index);
  // The catalogue row an index was made from; none for derived stats and unknown indexes.
  static RecordPtr<MSP_Status_Type> GetGDEByIndex(uint16_t index);
  // Every key with its index, in index order (empty before the build).
  static const StringKeyList& StringKeys();

  // Kept for the interface: summing by this route was too costly and is not done; it logs an
  // error and gives a new empty status whose id is "-1".
  static MSP_Status SumStatusListtoStatus(const std::vector<RecordPtr<MSP_Status>>& list,
                                          GameDefine::StatusOwnerType ownerType);

  // ---- values ----

  // The stored value at an index, 0 when the status holds none.
  float ValueAt(uint16_t index) const;
  // The stored value of a key, 0 when the status holds none; StatusKeyNotFound for an unknown
  // key.
  float StoredValue(std::string_view key) const;
  // Stores a value under a key, replacing it or adding the entry.
  void SetValue(std::string_view key, float value);

  // Stores a catalogue stat from four input values: a one-value row takes the first under its
  // key; a two-value row takes, for each UseVar entry u, value u under key "_u" (never under
  // its own key). A key without a catalogue row, or a row without UseVar, stores nothing. A row
  // with more UseVar entries names keys the tables lack: StatusKeyNotFound, and nothing is
  // stored.
  void SetStatus(std::string_view key, float var0, float var1, float var2, float var3);
  // Adds to the stat, creating the entry with `value` when absent.
  void BuffStatus(std::string_view key, float value);
  // Every stored value becomes 0; the entries and their order stay.
  void ClearStatusValue();
  // Stored entries, zero-valued ones included.
  int32_t Count() const;
  void SetRateValues(float melee, float range, float magic);
  float GetSkillATK(float defVar) const;
  float GetSkillATK_Rate(float defVar) const;

  // ---- the named getters ----
  //
  // defVar is the caller's default: a getter returns it whenever the value it computed is
  // exactly 0, so a stat stored as 0 and a stat not held read the same. A pair draw is a new
  // uniform draw of the engine's shared random source between the stored halves on every
  // call, defVar when either half is 0; raw reads (_ForUI, and the reads of one half by index)
  // give the stored value without a default.

  // Plain read: the stored value, or defVar when it is 0.
  float PlainRead(std::string_view key, float defVar) const;
  float PlainRead(KeySlot& slot, float defVar) const;
  float StoredValue(KeySlot& slot) const { return ValueAt(ConvertStringKeyToIndex(slot)); }
  // Pair draw between key "_0" and key "_1".
  float PairDraw(std::string_view key, float defVar) const;
  // The same with the halves' keys given: "_0" first, then "_1".
  float PairDraw(KeySlot& low, KeySlot& high, float defVar) const;
  // The stored value of key "_" + index.
  float IndexRead(std::string_view key, int32_t index) const;

#define HALVANE_STATUS_GETTERS_A_(name)             \
  float GetStatus_Type_##name(float defVar) const { \
    static KeySlot slot("Status_Type_" #name);      \
    return PlainRead(slot, defVar);                 \
  }                                                 \
  float GetStatus_Type_##name##_ForUI() const {     \
    static KeySlot slot("Status_Type_" #name);      \
    return StoredValue(slot);                       \
  }
#define HALVANE_STATUS_GETTERS_B_(name)             \
  float GetStatus_Type_##name(float defVar) const { \
    static KeySlot slot("Status_Type_" #name);      \
    return PlainRead(slot, defVar);                 \
  }
#define HALVANE_STATUS_GETTERS_C_(name)                                                               \
  float GetStatus_Type_##name(float defVar) const {                                                   \
    static KeySlot low("Status_Type_" #name "_0"), high("Status_Type_" #name "_1");                   \
    return PairDraw(low, high, defVar);                                                               \
  }                                                                                                   \
  float GetStatus_Type_##name##_ForUI() const {                                                       \
    static KeySlot slot("Status_Type_" #name);                                                        \
    return StoredValue(slot);                                                                         \
  }                                                                                                   \
  float GetStatus_Type_##name(int32_t index) const { return IndexRead("Status_Type_" #name, index); } \
  float GetStatus_Type_##name##_ForUI(int32_t index) const { return IndexRead("Status_Type_" #name, index); }
#define HALVANE_STATUS_GETTERS_D_(name)                                                               \
  float GetStatus_Type_##name(int32_t index) const { return IndexRead("Status_Type_" #name, index); } \
  float GetStatus_Type_##name##_ForUI(int32_t index) const { return IndexRead("Status_Type_" #name, index); }
  // The index of a skill-bonus stat is a skill's index, property or attack type, which need
  // not have a key: the index getter gives 0 then, the screen read fails.
#define HALVANE_STATUS_GETTERS_E_(name)                                                                    \
  float GetStatus_Type_##name(int32_t index) const { return SkillBonusRead("Status_Type_" #name, index); } \
  float GetStatus_Type_##name##_ForUI(int32_t index) const { return IndexRead("Status_Type_" #name, index); }
  HALVANE_STATUS_GROUP_A(HALVANE_STATUS_GETTERS_A_)
  HALVANE_STATUS_GROUP_B(HALVANE_STATUS_GETTERS_B_)
  HALVANE_STATUS_GROUP_C(HALVANE_STATUS_GETTERS_C_)
  HALVANE_STATUS_GROUP_D(HALVANE_STATUS_GETTERS_D_)
  HALVANE_STATUS_GROUP_E(HALVANE_STATUS_GETTERS_E_)
#undef HALVANE_STATUS_GETTERS_A_
#undef HALVANE_STATUS_GETTERS_B_
#undef HALVANE_STATUS_GETTERS_C_
#undef HALVANE_STATUS_GETTERS_D_
#undef HALVANE_STATUS_GETTERS_E_

  // The base attack pair: a draw, or one half (true: "_0", the minimum).
  float GetStatus_Type_ATK_Base(float defVar) const { return PairDraw("Status_Type_ATK_Base", defVar); }
  float GetStatus_Type_ATK_Base(bool minMaxFlag, float defVar) const;
  float GetStatus_Type_ATK_IgnoreDEF_MinMax(bool minMaxFlag, float defVar) const;
  // The critical attack pair: a draw, a half by index, or the plain read of one half.
  float GetStatus_Type_ATK_Critical(float defVar) const {
    return PairDraw("Status_Type_ATK_Critical", defVar);
  }
  float GetStatus_Type_ATK_Critical(int32_t index) const {
    return IndexRead("Status_Type_ATK_Critical", index);
  }
  float GetStatus_Type_ATK_Critical_ForUI(int32_t index) const {
    return IndexRead("Status_Type_ATK_Critical", index);
  }
  float GetStatus_Type_ATK_Critical_Min(float defVar) const {
    return PlainRead("Status_Type_ATK_Critical_0", defVar);
  }
  float GetStatus_Type_ATK_Critical_Max(float defVar) const {
    return PlainRead("Status_Type_ATK_Critical_1", defVar);
  }
  // Vampire is a two-value row read by its bare key (which the fills never write) or by half.
  float GetStatus_Type_Vampire(float defVar) const { return PlainRead("Status_Type_Vampire", defVar); }
  float GetStatus_Type_Vampire_ForUI() const { return StoredValue("Status_Type_Vampire"); }
  float GetStatus_Type_Vampire(int32_t index) const { return IndexRead("Status_Type_Vampire", index); }
  float GetStatus_Type_Vampire_ForUI(int32_t index) const { return IndexRead("Status_Type_Vampire", index); }

  // Monster-class bonuses: this status's bonus against the class of the other side (its owner
  // type Monster_Normal to Monster_RaidBoss); defVar against no other status and against any
  // other owner type (None also logs a warning). The attack draw takes the halves as stored,
  // without the zero test of a pair draw.
  float GetATK_Add_MOB(const MSP_Status* defenderStatus, float defVar) const;
  float GetATK_Add_MOB_MinMax(const MSP_Status* defenderStatus, bool minMaxFlag, float defVar) const;
  float GetATK_Add_MOB_Rate(const MSP_Status* defenderStatus, float defVar) const;
  float GetDEF_Add_MOB(const MSP_Status* attackerStatus, float defVar) const;
  float GetDEF_Add_MOB_Rate(const MSP_Status* attackerStatus, float defVar) const;

  // Pair draws between the weapon's minimum and maximum attack, and their rates.
  float GetWeapon_MinMaxATK(float defVar) const;
  float GetWeapon_MinMaxATK_Rate(float defVar) const;
  // The reinforce bonus, also when it is 0; defVar is not read.
  float GetItemReinforce_Bonus_Rate(float defVar) const;
  // There is no grade bonus: defVar itself.
  float GetItemGrade_Bonus_Rate(float defVar) const;
  float GetATK_Rate_ShotType(float defVar) const;

  // ---- writing by name ----
  //
  // Each setter stores its value under its key, replacing the value or adding the entry; a key
  // the index tables lack fails with StatusKeyNotFound and stores nothing.

#define HALVANE_STATUS_SETTER_ONE_(name) \
  void SetStatus_Type_##name(float var) { SetValue("Status_Type_" #name, var); }
#define HALVANE_STATUS_SETTER_INDEXED_(name)                \
  void SetStatus_Type_##name(int32_t index, float var) {    \
    SetValue(IndexedKey("Status_Type_" #name, index), var); \
  }
#define HALVANE_STATUS_SETTER_DERIVED_(name) \
  void Set##name(float var) { SetValue(#name, var); }
  HALVANE_STATUS_SETTERS_ONE(HALVANE_STATUS_SETTER_ONE_)
  HALVANE_STATUS_SETTERS_INDEXED(HALVANE_STATUS_SETTER_INDEXED_)
  HALVANE_STATUS_SETTERS_DERIVED(HALVANE_STATUS_SETTER_DERIVED_)
#undef HALVANE_STATUS_SETTER_ONE_
#undef HALVANE_STATUS_SETTER_INDEXED_
#undef HALVANE_STATUS_SETTER_DERIVED_

  void SetSkillATK(float var) { skillATK = var; }
  void SetSkillATK_Rate(float var) { skillATK_Rate = var; }
  void SetATK_Rate_ShotType(float var) { ATK_Rate_ShotType = var; }
  float Status_Type_Arrow_Equip_Count(float defVar) const {
    return PlainRead("Status_Type_Arrow_Equip_Count", defVar);
  }

  // Rolls an item stat: four draws of the engine's shared source, one per range and always all
  // four, each times (1 + gradeBonus), stored as SetStatus stores them. A key without a
  // catalogue row stores nothing and draws nothing.
  void SetItemStatus(std::string_view key, float var0_min, float var0_max, float var1_min, float var1_max,
                     float var2_min, float var2_max, float var3_min, float var3_max, float gradeBonus);
  // The same from texts, for a row whose StatusFildType is "float" (other rows store nothing).
  // A text that is no number stores nothing: false, with an error line.
  bool SetItemStatus(std::string_view key, std::string_view var0_min, std::string_view var0_max,
                     std::string_view var1_min, std::string_view var1_max, std::string_view var2_min,
                     std::string_view var2_max, std::string_view var3_min, std::string_view var3_max,
                     float gradeBonus);
  // Rolls the stat of an Item_Prefix row with no grade bonus; false with an error line when the
  // store has no such row.
  bool SetItemPrefixStatus(std::string_view prefixKey);
  // Flags the keys (and each key's "_0" to "_3" where the tables hold them) as reinforce-affected,
  // after dropping every earlier flag. A key listed twice or missing from the tables stops the
  // walk: false, with an error line, and the flags made so far stay.
  bool SetItemReinforceAffected(const std::vector<std::string>& affectedKeys);
  // Adds to a catalogue stat: var[0] to a one-value stat, var[u] to half u of a pair. A list too
  // short for the row's UseVar, or halves the tables lack, change nothing: false, with an error
  // line. A key without a catalogue row adds nothing (true).
  bool SetTransformationStatus(std::string_view key, const std::vector<float>& var);
  // Both zero every stored value.
  void SetHeroStatus_Transformation(std::string_view costumeKey);
  void SetHeroStatus_Pl();
  // No additional item stats exist: nothing, and an empty list.
  void InventorySetItemAdditionalStatus(const MSP_ItemData* item);
  static std::vector<std::pair<float, float>> InventoryGetItemAdditionalStatus_Preview(
      const MSP_ItemData* item, int32_t grade, std::string_view statusKey);

  // key + "_" + index in decimal.
  static std::string IndexedKey(std::string_view key, int32_t index);

  // The class word of a monster owner type ("Boss"), empty for any other owner type.
  static std::string_view MonsterClassWord(GameDefine::StatusOwnerType ownerType);

 private:
  float SkillBonusRead(std::string_view key, int32_t index) const;
  // The class word of the other side, with the warning for owner type None.
  static std::string_view OtherSideClass(const MSP_Status& other, bool asError);
};

}  // namespace halvane
