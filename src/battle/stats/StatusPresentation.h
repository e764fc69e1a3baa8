#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/BalanceRecords.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

struct MSP_ItemData;

// How screens show a status: localised lines sorted for display, improvement lines comparing a
// status before and after a change, power numbers, and single values by derived-stat name.
// Everything is computed from the stat values and their Status_Type rows; nothing is kept.
//
// A value list holds, per catalogue row of the status (in the order the row's first index is
// met), one value per stored index of that row in stored order: [min, max] for a pair set
// through SetStatus, [value] for a one-value stat. Derived-stat keys have no row and are never
// listed. A shown number is the value times the row's UIMultiplicationRatio, in fixed point
// with RoundingDigit decimals in the invariant culture.
using StatusValueList = std::pair<RecordPtr<MSP_Status_Type>, std::vector<float>>;
using StatusValueLists = std::vector<StatusValueList>;

// The value lists read through the getter table (with the reinforce bonus). A row index the
// table has no getter for drops the row with an error line in a log build, and keeps it without
// that value otherwise.
StatusValueLists GetAllAvailableStatusDictionary(const MSP_Status& status);
// The same from the stored values.
StatusValueLists GetAllStatus_WithoutReinforce(const MSP_Status& status);
// The rows sorted by Index_UI, ascending (rows of equal order keep their order).
StatusValueLists InDisplayOrder(StatusValueLists lists);

// One line per row: SimpleText_Key with its UseVar values as "{[0]}", "{[1]}". A row whose
// list lacks a value its UseVar names (an index without a getter) gives no line.
std::vector<std::string> GetAllLocalizedStatus(const MSP_Status& status);
// One (line, row key) per row, the line with the first UseVar value only.
std::vector<std::pair<std::string, std::string>> GetAllLocalizedStatus_withKey(const MSP_Status& status);
// The improvement lines of `afterStat` against `beforeStatus` (both value lists of
// GetAllAvailableStatusDictionary): a row whose compared value (CheckImprovedVar: -2 never, -1
// the mean of its UseVar values, k the k-th value) rose by at least 0.1 to the power
// RoundingDigit, or a row new in `afterStat`, gives CheckImprovedText_Key with the rise (or
// the whole value) shown.
std::vector<std::string> GetAllLocalizedStatus_Compare(const StatusValueLists& beforeStatus,
                                                       const StatusValueLists& afterStat);

// Power of one kind (1 attack, 2 defence, 3 HP): per row listing the kind in PowerType, the
// mean of its values times the PowerTransform weight at the kind's position.
float GetHeroPower(const MSP_Status& status, int32_t powerType);
float GetItemPower_Reinforced(const MSP_Status& status, int32_t powerType, const MSP_ItemData* item);
float GetItemPower_ATK_Reinforced(const MSP_Status& status, const MSP_ItemData* item);
float GetItemPower_DEF_Reinforced(const MSP_Status& status, const MSP_ItemData* item);
float GetItemPower_HP_Reinforced(const MSP_Status& status, const MSP_ItemData* item);

// The item description's attack (one side each), defence (its HP included), HP and attack
// speed, through the reinforced reads.
float GetItemATKMin_Reinforced(const MSP_Status& status);
float GetItemATKMax_Reinforced(const MSP_Status& status);
float GetItemDEF_Reinforced(const MSP_Status& status);
float GetItemHP_Reinforced(const MSP_Status& status);
float GetItemAttackSpeedRate_Reinforced(const MSP_Status& status);

// The mean of a pair's stored halves, without the reinforce bonus.
#define HALVANE_STATUS_AVERAGES(X) \
  X(ATK_Physical_Melee)            \
  X(ATK_Physical_Range)            \
  X(ATK_Magic)                     \
  X(ATK_Elemental_Fire)            \
  X(ATK_Elemental_Water)           \
  X(ATK_Elemental_Land)            \
  X(ATK_Elemental_Wind)            \
  X(ATK_Elemental_Light)           \
  X(ATK_Elemental_Dark)            \
  X(ATK_Elemental_Spirit)          \
  X(ATK_Elemental_All)             \
  X(ATK_Critical)                  \
  X(ATK_IgnoreDEF)
#define HALVANE_STATUS_AVERAGE_DECL_(name) float GetAverageStatus_##name(const MSP_Status& status);
HALVANE_STATUS_AVERAGES(HALVANE_STATUS_AVERAGE_DECL_)
#undef HALVANE_STATUS_AVERAGE_DECL_
// (Weapon_MinATK + Weapon_ATK_0 + Weapon_MaxATK + Weapon_ATK_1) x 0.5.
float GetAverageStatus_WeaponATK(const MSP_Status& status);

// The hero screens' values by derived-stat name; 0 for a name outside them.
float GetFinalStatus_ForUI(const MSP_Status& status, std::string_view key);
#define HALVANE_STATUS_UI_VALUES(X) \
  X(FinalHP)                        \
  X(FinalPhysicalMeleeDEF)          \
  X(FinalPhysicalRangeDEF)          \
  X(FinalMagicDEF)                  \
  X(FinalEvade)                     \
  X(FinalPhysicalMeleeATK)          \
  X(FinalPhysicalRangeATK)          \
  X(FinalMagicATK)                  \
  X(FinalNormalMeleeATK)            \
  X(FinalNormalRangeATK)            \
  X(FinalNormalMagicATK)            \
  X(FinalSkillMeleeATK)             \
  X(FinalSkillRangeATK)             \
  X(FinalSkillMagicATK)             \
  X(FinalFireATK)                   \
  X(FinalWaterATK)                  \
  X(FinalLandATK)                   \
  X(FinalWindATK)                   \
  X(FinalLightATK)                  \
  X(FinalDarkATK)                   \
  X(FinalSpiritATK)                 \
  X(FinalHit)                       \
  X(FinalCriticalChance)            \
  X(FinalCriticalATK)               \
  X(FinalATKIgnoreDEF)              \
  X(Final_ATK_Base)                 \
  X(Final_DEF_Base)
#define HALVANE_STATUS_UI_DECL_(name) float GetUIStatus_##name(const MSP_Status& status);
HALVANE_STATUS_UI_VALUES(HALVANE_STATUS_UI_DECL_)
#undef HALVANE_STATUS_UI_DECL_
float GetUIStatus_FinalATK(const MSP_Status& status);
float GetUIStatus_FinalDEF(const MSP_Status& status);

// The attack shown in hero screens: the sum over melee, range and magic with a rate above 0 of
// ceil(normal attack of that kind on one side x rate), with no opponent.
float GetShowStatus_FinalATK(const MSP_Status& status, float meleeRate, float rangeRate, float magicRate,
                             bool isMin);
// The mean of both sides with the status's own shares.
float GetShowStatus_FinalATK_Avr(const MSP_Status& status);
// (ceil(melee DEF) + ceil(range DEF) + ceil(magic DEF)) / 3.
float GetShowStatus_FinalDEF(const MSP_Status& status);

}  // namespace halvane
