/*
 * Declares the records for hero skills, the buffs they spawn and their summons, each from one
 * column list that serves both the sheet converter and the serializer. The lists are macros taking
 * a macro X, which is applied to a type and a name for each column, so a type containing a comma
 * would be split into two arguments. A // comment cannot stand between the columns, because the
 * trailing backslash would join the following columns to it. The status control block is expanded
 * twice with a different number, which keeps its member names distinct.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// One status control of a skill (n is 0 or 1): twelve columns StatusControl<n>_..., the values
// at level 0 and their per-level change. Hero and monster skills carry two of them.
#define HALVANE_STATUS_CONTROL_COLUMNS(X, n) \
  X(base::Text, StatusControl##n##_Status)   \
  X(int32_t, StatusControl##n##_Type)        \
  X(float, StatusControl##n##_Var0)          \
  X(float, StatusControl##n##_Var1)          \
  X(float, StatusControl##n##_Var2)          \
  X(float, StatusControl##n##_Var3)          \
  X(float, StatusControl##n##_Var0_LVUp)     \
  X(float, StatusControl##n##_Var1_LVUp)     \
  X(float, StatusControl##n##_Var2_LVUp)     \
  X(float, StatusControl##n##_Var3_LVUp)     \
  X(float, StatusControl##n##_Duration_Base) \
  X(float, StatusControl##n##_Duration_LVUp)

// One hero skill, normal attack or rush attack.
#define MSP_Hero_Skill_COLUMNS(X)                 \
  X(int32_t, Skill_Trigger)                       \
  X(int32_t, Index)                               \
  X(int32_t, UIArray)                             \
  X(int32_t, TargetType)                          \
  X(int32_t, AutoRotate)                          \
  X(base::Text, Target_Var)                       \
  X(int32_t, SkillType)                           \
  X(int32_t, IsAbility)                           \
  X(int32_t, SkillProperty)                       \
  X(base::Text, SkillBuff_ID)                     \
  X(base::Text, SummonSkill_ID)                   \
  X(int32_t, SkillAttackType)                     \
  X(int32_t, SkillAppearType)                     \
  X(int32_t, MaxLV)                               \
  X(int32_t, UseHeroLV)                           \
  X(float, LVUpUseGold_Var_0)                     \
  X(float, LVUpUseGold_Var_1)                     \
  X(float, LVUpUseGold_Var_2)                     \
  X(float, LVUpUseGold_Var_3)                     \
  X(base::Text, NameText_Key)                     \
  X(base::Text, DescriptionText_Key)              \
  X(base::Text, Icon)                             \
  X(base::Text, StartFX)                          \
  X(base::Text, ActionFX)                         \
  X(base::Text, HitFX)                            \
  X(base::Text, ExplosionFX)                      \
  X(base::Text, SoundFX)                          \
  X(base::Text, SoundHitFX)                       \
  X(int32_t, LaunchType)                          \
  X(base::List<int32_t>, New_Bullet)              \
  X(int32_t, GuideLinesType)                      \
  X(float, SkillAttackRange_Base)                 \
  X(base::List<int32_t>, ReactionSkillAttackType) \
  X(base::List<int32_t>, SkillOwnerType)          \
  X(base::List<int32_t>, SkillReactionTargetType) \
  X(base::List<int32_t>, CrashReactionType_Skill) \
  X(base::List<base::Text>, ReactionTypeFX_Skill) \
  X(base::List<int32_t>, ReactionCountSkill)      \
  X(base::Text, SkillBullet)                      \
  X(int32_t, SkillBulletType)                     \
  X(float, SkillBulletAttackRange_Base)           \
  X(float, SkillBulletAttackRange_LVUp)           \
  X(float, SkillBulletSpeed)                      \
  X(int32_t, SkillGimmick_Type)                   \
  X(base::List<base::Text>, SkillGimmick_Var)     \
  X(float, MovingCoolTime)                        \
  X(float, CoolTime)                              \
  X(float, CoolTimeLVUp)                          \
  X(float, PushPower)                             \
  X(float, HorizontalPower)                       \
  X(float, VerticalPower)                         \
  X(float, SkillATK_Base)                         \
  X(float, SkillATK_LVUp)                         \
  X(float, SkillATK_Rate_Base)                    \
  X(float, SkillATK_Rate_LVUp)                    \
  X(float, SkillATK_Critical_Rate_Base)           \
  X(int32_t, ElementalType)                       \
  X(float, ElementalATK_Base)                     \
  X(float, ElementalATK_LVUp)                     \
  X(base::Text, StatusEffect_ID)                  \
  HALVANE_STATUS_CONTROL_COLUMNS(X, 0)            \
  HALVANE_STATUS_CONTROL_COLUMNS(X, 1)            \
  X(float, PvP_Damage_Correction)                 \
  X(float, PvP_Duration_Correction)               \
  X(float, AttackDistance)
// The number given to the status control block is pasted into the names, so 0 yields
// StatusControl0_Var0 and 1 yields StatusControl1_Var0; it must be a literal digit, as ## does not
// expand a macro passed to it. Each block takes twelve places: with the first column at element 2,
// block 0 fills elements 62 to 73, block 1 fills 74 to 85, and PvP_Damage_Correction is element
// 86. A column added to the block therefore moves block 1 by one place and the three closing
// columns by two.
HALVANE_BALANCE_RECORD(MSP_Hero_Skill, "Hero_Skill", MSP_Hero_Skill_COLUMNS);

// One buff object a skill spawns; TypeValues holds its parameters by SkillBuffType.
#define MSP_SkillBuff_COLUMNS(X) \
  X(int32_t, Group)              \
  X(int32_t, AppearType)         \
  X(base::Text, Prefab)          \
  X(float, Duration)             \
  X(int32_t, SkillBuffType)      \
  X(base::List<base::Text>, TypeValues)
HALVANE_BALANCE_RECORD(MSP_SkillBuff, "SkillBuff", MSP_SkillBuff_COLUMNS);

// One summon; SummonedTargetValue holds its parameters by SummonedTargetType.
#define MSP_SummonSkill_COLUMNS(X)               \
  X(int32_t, Group)                              \
  X(int32_t, Index)                              \
  X(int32_t, SummonedTargetType)                 \
  X(base::List<base::Text>, SummonedTargetValue) \
  X(int32_t, Is3DObject)                         \
  X(float, RotateSpeed)                          \
  X(float, Duration)                             \
  X(float, AttackRange)                          \
  X(int32_t, SkillAttackType)                    \
  X(int32_t, SkillKeyActorType)                  \
  X(base::Text, SkillKey)
// SummonedTargetValue follows the same element rule as TypeValues above, and its cell must be a
// list even for a summon without parameters, since an empty cell is refused in a list column. The
// number columns are more lenient: an empty cell gives 0, so a blank Duration or AttackRange
// converts without an error and reaches the game as 0. Leaving the column itself out of the row
// still fails, because no column of this schema is optional.
HALVANE_BALANCE_RECORD(MSP_SummonSkill, "SummonSkill", MSP_SummonSkill_COLUMNS);

}  // namespace halvane
