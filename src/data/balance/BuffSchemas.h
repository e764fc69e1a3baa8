#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Named constants of the card choices, rows "ChoiceBuff_Base_" + a name.
#define MSP_ChoiceBuff_Base_COLUMNS(X) \
  X(base::List<int32_t>, Var_0)        \
  X(float, Var_1)                      \
  X(base::Text, Var_2)                 \
  X(base::List<float>, Var_3)
HALVANE_BALANCE_RECORD(MSP_ChoiceBuff_Base, "ChoiceBuff_Base", MSP_ChoiceBuff_Base_COLUMNS);

// The buff card, fourth kind of the card draw, "Buff_Choice_" + Index. It shares the shot
// cards' column names but not their order, and its status control is a set of parallel lists.
#define MSP_Buff_Choice_COLUMNS(X)                  \
  X(int32_t, Index)                                 \
  X(int32_t, Duration)                              \
  X(int32_t, Group)                                 \
  X(int32_t, Grade)                                 \
  X(int32_t, GroupIndex)                            \
  X(base::Text, NameText_Key)                       \
  X(base::Text, DescriptionText_Key)                \
  X(base::Text, Icon)                               \
  X(int32_t, TypeAppearControlRate)                 \
  X(int32_t, ControlRateType)                       \
  X(int32_t, UniqueID)                              \
  X(int32_t, ObtainType)                            \
  X(int32_t, MergingType)                           \
  X(int32_t, MergingTargetGroup)                    \
  X(int32_t, Buff_Type)                             \
  X(base::Text, Skill_ID)                           \
  X(base::List<base::Text>, StatusControl0_Status)  \
  X(base::List<int32_t>, StatusControl0_TargetType) \
  X(int32_t, StatusControl0_Type)                   \
  X(base::List<float>, StatusControl0_Var0)         \
  X(base::List<float>, StatusControl0_Var1)         \
  X(base::List<float>, StatusControl0_Var2)         \
  X(base::List<float>, StatusControl0_Var3)
HALVANE_BALANCE_RECORD(MSP_Buff_Choice, "Buff_Choice", MSP_Buff_Choice_COLUMNS);

// The healing and revival cards offered after a middle boss, "Buff_Choice_Boss_" + Index.
// Duration is a float here (seconds over which the heal is spread).
#define MSP_Buff_Choice_Boss_COLUMNS(X) \
  X(int32_t, Index)                     \
  X(int32_t, Grade)                     \
  X(float, Duration)                    \
  X(int32_t, Group)                     \
  X(int32_t, GroupIndex)                \
  X(base::Text, NameText_Key)           \
  X(base::Text, DescriptionText_Key)    \
  X(base::Text, Icon)                   \
  X(base::Text, StatusControl0_Status)  \
  X(int32_t, StatusControl0_Type)       \
  X(float, StatusControl0_Var0)         \
  X(float, StatusControl0_Var1)         \
  X(float, StatusControl0_Var2)         \
  X(float, StatusControl0_Var3)
HALVANE_BALANCE_RECORD(MSP_Buff_Choice_Boss, "Buff_Choice_Boss", MSP_Buff_Choice_Boss_COLUMNS);

}  // namespace halvane
