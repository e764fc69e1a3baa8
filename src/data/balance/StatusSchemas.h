#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// The stat catalogue, rows "Status_Type_" + a stat name. Row order decides the stat indexes, so
// the store keeps payload order. StatusFildType and MaxStatus are texts, not numbers.
#define MSP_Status_Type_COLUMNS(X)     \
  X(int32_t, Index)                    \
  X(base::Text, StatusFildType)        \
  X(int32_t, UIMultiplicationRatio)    \
  X(int32_t, RoundingDigit)            \
  X(base::List<int32_t>, UseVar)       \
  X(int32_t, Index_UI)                 \
  X(base::Text, MaxStatus)             \
  X(int32_t, OptionType)               \
  X(base::List<int32_t>, PowerType)    \
  X(base::List<float>, PowerTransform) \
  X(base::Text, SimpleText_Key)        \
  X(int32_t, CheckImprovedVar)         \
  X(base::Text, CheckImprovedText_Key) \
  X(int32_t, IsProfit)
HALVANE_BALANCE_RECORD(MSP_Status_Type, "Status_Type", MSP_Status_Type_COLUMNS);

// One final statistic, keyed by its bare name ("FinalHP"); how it is shown.
#define MSP_Status_Calculation_COLUMNS(X) \
  X(base::Text, Calculation)              \
  X(int32_t, RoundingDigit)               \
  X(int32_t, UIMultiplicationRatio)
HALVANE_BALANCE_RECORD(MSP_Status_Calculation, "Status_Calculation", MSP_Status_Calculation_COLUMNS);

// One status effect (buff or debuff) with its group, level, stacking and stat changes.
#define MSP_StatusEffect_COLUMNS(X)         \
  X(int32_t, Group)                         \
  X(int32_t, Level)                         \
  X(int32_t, Type)                          \
  X(base::Text, NameText_Key)               \
  X(base::Text, DescriptionText_Key)        \
  X(base::Text, IconKey)                    \
  X(float, ApplyChance)                     \
  X(float, Duration)                        \
  X(int32_t, StackCountForLevelUp)          \
  X(base::Text, NextLevelDataKey)           \
  X(int32_t, EffectType)                    \
  X(base::Text, EffectPrefab)               \
  X(int32_t, EffectAppearType)              \
  X(base::Text, UI_EffectPrefab)            \
  X(base::List<base::Text>, StatusList_Key) \
  X(base::List<float>, StatusList_Var_0)    \
  X(base::List<float>, StatusList_Var_1)    \
  X(base::List<float>, StatusList_Var_2)    \
  X(base::List<float>, StatusList_Var_3)    \
  X(base::Text, EffectList_Type)            \
  X(base::Text, EffectList_Var)             \
  X(float, PvP_Damage_Correction)           \
  X(float, PvP_Duration_Correction)         \
  X(int32_t, LevelUpByLowLevel)
HALVANE_BALANCE_RECORD(MSP_StatusEffect, "StatusEffect", MSP_StatusEffect_COLUMNS);

}  // namespace halvane
