#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// One item prefix: a stat and the bounds of its four value parts. The wire puts the four
// minimums before the four maximums.
#define MSP_Item_Prefix_COLUMNS(X) \
  X(int32_t, Grade)                \
  X(int32_t, AppearChance)         \
  X(base::Text, Status0_Type)      \
  X(float, Status0_Var0_Min)       \
  X(float, Status0_Var1_Min)       \
  X(float, Status0_Var2_Min)       \
  X(float, Status0_Var3_Min)       \
  X(float, Status0_Var0_Max)       \
  X(float, Status0_Var1_Max)       \
  X(float, Status0_Var2_Max)       \
  X(float, Status0_Var3_Max)       \
  X(base::Text, NameText_Key)
HALVANE_BALANCE_RECORD(MSP_Item_Prefix, "Item_Prefix", MSP_Item_Prefix_COLUMNS);

// Per-grade constants, rows "Item_Grade_Base_" + a name.
#define MSP_Item_Grade_Base_COLUMNS(X) \
  X(base::List<float>, Var_0)          \
  X(base::List<int32_t>, Var_1)        \
  X(base::List<base::Text>, Var_2)     \
  X(float, Var_3)                      \
  X(int32_t, Var_4)                    \
  X(base::Text, Var_5)
HALVANE_BALANCE_RECORD(MSP_Item_Grade_Base, "Item_Grade_Base", MSP_Item_Grade_Base_COLUMNS);

// One random stat slot k of an item grade row: appearance chance, stat, four minimums, four
// maximums.
#define HALVANE_GRADE_STATUS_SLOT_(X, k) \
  X(int32_t, Status##k##_AppearChance)   \
  X(base::Text, Status##k##_StatusType)  \
  X(float, Status##k##_Var0_Min)         \
  X(float, Status##k##_Var1_Min)         \
  X(float, Status##k##_Var2_Min)         \
  X(float, Status##k##_Var3_Min)         \
  X(float, Status##k##_Var0_Max)         \
  X(float, Status##k##_Var1_Max)         \
  X(float, Status##k##_Var2_Max)         \
  X(float, Status##k##_Var3_Max)

// Up to fifteen random stat slots; held and written back unchanged.
#define MSP_Item_Grade_Status_COLUMNS(X)           \
  X(int32_t, Type)                                 \
  X(base::List<float>, ItemType_Grade_Status_Rate) \
  HALVANE_GRADE_STATUS_SLOT_(X, 0)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 1)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 2)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 3)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 4)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 5)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 6)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 7)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 8)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 9)                 \
  HALVANE_GRADE_STATUS_SLOT_(X, 10)                \
  HALVANE_GRADE_STATUS_SLOT_(X, 11)                \
  HALVANE_GRADE_STATUS_SLOT_(X, 12)                \
  HALVANE_GRADE_STATUS_SLOT_(X, 13)                \
  HALVANE_GRADE_STATUS_SLOT_(X, 14)
HALVANE_BALANCE_RECORD(MSP_Item_Grade_Status, "Item_Grade_Status", MSP_Item_Grade_Status_COLUMNS);

}  // namespace halvane
