/*
 * Declares three balance records through column lists: every X entry gives a member's type and
 * name, and HALVANE_BALANCE_RECORD receives the list together with the schema name. The order of
 * the entries is the order of the elements on the wire, behind the modification time and key that
 * MSPBase puts at elements 0 and 1. Inserting, removing or moving an entry therefore shifts the
 * columns after it, and data written with the old order no longer lines up.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Named growth rules, rows "Hero_Base_" + a name: parallel lookup lists, and the advance costs.
#define MSP_Hero_Base_COLUMNS(X)     \
  X(base::List<base::Text>, Var_0)   \
  X(base::List<int32_t>, Var_1)      \
  X(base::List<int32_t>, Var_2)      \
  X(int32_t, HeroCnt)                \
  X(base::List<int32_t>, DHeroGrade) \
  X(base::List<int32_t>, DHeroCnt)   \
  X(base::List<base::Text>, ItemKey) \
  X(base::List<int32_t>, ItemCnt)
// Eight columns, so Var_0 is element 2, HeroCnt element 5 and ItemCnt element 9. The lists are
// independent columns and nothing here makes their lengths agree; code that reads ItemKey and
// ItemCnt at one index has to check both lengths.
HALVANE_BALANCE_RECORD(MSP_Hero_Base, "Hero_Base", MSP_Hero_Base_COLUMNS);

// The cost of raising a hero from one level to the next, rows "Hero_EXP_LV" + the level.
#define MSP_Hero_EXP_COLUMNS(X) \
  X(int32_t, Hero_Exp_0_Cnt)    \
  X(int32_t, Hero_Exp_1_Cnt)    \
  X(float, Gold_Cnt)
// The two item counts are integers but the gold is a float, which holds whole numbers exactly only
// up to 16777216.
HALVANE_BALANCE_RECORD(MSP_Hero_EXP, "Hero_EXP", MSP_Hero_EXP_COLUMNS);

// One hero definition. The Status... text columns are JSON per-grade tables parallel to the stat
// key lists before them.
#define MSP_Costume_COLUMNS(X)               \
  X(int32_t, IsDefault)                      \
  X(int32_t, Grade)                          \
  X(int32_t, index)                          \
  X(base::List<base::Text>, ModelKeys)       \
  X(base::List<base::Text>, GhostModelKeys)  \
  X(base::Text, AssetBundleKey)              \
  X(base::List<base::Text>, AssetNameKey)    \
  X(int32_t, Dimension)                      \
  X(int32_t, HasBackward)                    \
  X(base::List<int32_t>, LimitedPeriod)      \
  X(int32_t, Elemental)                      \
  X(base::Text, Icon_Hero_Element)           \
  X(base::Text, Description_Hero_Element)    \
  X(int32_t, Class)                          \
  X(base::Text, Icon_Hero_Class)             \
  X(base::Text, Description_Hero_Class)      \
  X(int32_t, AttackType)                     \
  X(int32_t, AttackType_Range)               \
  X(base::Text, Icon_Hero_AttackType)        \
  X(base::Text, Description_Hero_AttackType) \
  X(base::List<base::Text>, StatusTypes)     \
  X(base::Text, Status_Var0)                 \
  X(base::Text, Status_Var1)                 \
  X(base::List<base::Text>, StatusTypesInc)  \
  X(base::Text, StatusInc_Var0)              \
  X(base::Text, StatusInc_Var1)              \
  X(base::List<base::Text>, StatusTypes10)   \
  X(base::Text, StatusTypes10_Var0)          \
  X(base::Text, StatusTypes10_Var1)          \
  X(base::Text, StatusTypes10_BonusRate)     \
  X(base::List<int32_t>, BaseShot_Index)     \
  X(base::Text, BaseShot_Index_List)         \
  X(base::List<base::Text>, SpecialSkills)   \
  X(float, MeleeAttackRatio)                 \
  X(float, RangeAttackRatio)                 \
  X(float, MagicAttackRatio)                 \
  X(float, ReloadMaxCount)                   \
  X(float, ReloadDelay)                      \
  X(float, PvPAddAttackDelay)                \
  X(base::Text, BulletIcon)                  \
  X(base::Text, FX_HitEffect)                \
  X(base::Text, BulletTrailFX)               \
  X(base::List<base::Text>, FootPrintFX)     \
  X(float, CostumeProb)                      \
  X(int32_t, Can_SkinChange)                 \
  X(base::Text, Icon)                        \
  X(base::Text, Illust_Icon)                 \
  X(base::Text, Illust_Ingame_Icon)          \
  X(base::Text, NameText_Key)                \
  X(base::Text, ChargeKey)                   \
  X(float, MoveSpeed)                        \
  X(float, Size3DForGame)                    \
  X(float, Eyesight)                         \
  X(base::Text, NormalAttack)                \
  X(base::Text, RushAttack)                  \
  X(base::List<base::Text>, ActiveSkill_01)  \
  X(base::List<base::Text>, PassiveSkill_01) \
  X(base::List<base::Text>, PassiveSkill_02) \
  X(base::List<base::Text>, PassiveSkill_03) \
  X(int32_t, Dissolution_Protect)            \
  X(base::List<base::Text>, SpeechBubble)    \
  X(int32_t, MinVersion)
// The 62 columns fill elements 2 to 63. Long runs share one type, so swapping two neighbours such
// as Icon and Illust_Icon still compiles and only puts the values in the wrong members. Flags such
// as IsDefault are integers, and ReloadMaxCount is a float although it is a count.
HALVANE_BALANCE_RECORD(MSP_Costume, "Costume", MSP_Costume_COLUMNS);

}  // namespace halvane
