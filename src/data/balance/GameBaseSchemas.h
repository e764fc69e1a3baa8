#pragma once

#include <cstdint>

#include "data/balance/GameBaseKey.h"
#include "data/balance/Record.h"

namespace halvane {

// The game's global constants: one row per tunable rule, keyed "Game_Base_" + a name
// (GameBaseKey.h), each row using only the generic columns its readers take.
#define MSP_Game_Base_COLUMNS(X)   \
  X(int32_t, Var_0)                \
  X(float, Var_1)                  \
  X(base::List<int32_t>, Var_2)    \
  X(base::List<base::Text>, Var_3) \
  X(base::List<float>, Var_4)      \
  X(base::Text, Var_5)
HALVANE_BALANCE_RECORD(MSP_Game_Base, "Game_Base", MSP_Game_Base_COLUMNS);

}  // namespace halvane
