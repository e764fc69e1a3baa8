#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Per-grade presentation constants of drops: each row one table indexed by a grade.
#define MSP_Drop_Base_COLUMNS(X) X(base::List<base::Text>, Var_0)
HALVANE_BALANCE_RECORD(MSP_Drop_Base, "Drop_Base", MSP_Drop_Base_COLUMNS);

// The leading columns the two drop tables share.
#define HALVANE_DROP_TABLE_COLUMNS(X)    \
  X(int32_t, DropCount)                  \
  X(int32_t, DropChance_None)            \
  X(int32_t, DropChance_Gold)            \
  X(int32_t, DropChance_Item)            \
  X(int32_t, DropChance_ETCItem)         \
  X(float, GoldMin)                      \
  X(float, GoldMax)                      \
  X(base::List<int32_t>, Item_Prefix)    \
  X(base::List<int32_t>, Item_Grade)     \
  X(base::List<int32_t>, Item_Reinforce) \
  X(base::List<base::Text>, Item_Type)   \
  X(base::List<int32_t>, Item_DropTier)  \
  X(base::List<int32_t>, ETCItem_DropTier)

// A monster's drop table; only monsters have the specific-item columns.
#define MSP_Monster_Drop_COLUMNS(X)                \
  HALVANE_DROP_TABLE_COLUMNS(X)                    \
  X(int32_t, Item_Specific_DropCount)              \
  X(base::List<base::Text>, Item_Specific_Key)     \
  X(base::List<int32_t>, Item_Specific_DropChance) \
  X(base::List<int32_t>, ETCItem_DropCnt_Min)      \
  X(base::List<int32_t>, ETCItem_DropCnt_Max)
HALVANE_BALANCE_RECORD(MSP_Monster_Drop, "Monster_Drop", MSP_Monster_Drop_COLUMNS);

// A stage's drop table.
#define MSP_NormalStage_Drop_COLUMNS(X)       \
  HALVANE_DROP_TABLE_COLUMNS(X)               \
  X(base::List<int32_t>, ETCItem_DropCnt_Min) \
  X(base::List<int32_t>, ETCItem_DropCnt_Max)
HALVANE_BALANCE_RECORD(MSP_NormalStage_Drop, "NormalStage_Drop", MSP_NormalStage_Drop_COLUMNS);

}  // namespace halvane
