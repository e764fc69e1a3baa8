/*
 * Declares the balance records for monsters and for their skills, each written once as a column
 * list that HALVANE_BALANCE_RECORD expands several times. The expansions yield the struct members,
 * the column count, the parallel arrays of names, kinds and unnamed flags, and the visitors that
 * walk the members in list order. An entry's place in the list is therefore also its place on the
 * wire, counted after the MSPBase members. Inserting, moving or retyping an entry changes all of
 * these together, and data encoded with the old order no longer lines up.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"
#include "data/balance/SkillSchemas.h"

namespace halvane {

// One monster kind: model, grade, drops, experience, death gimmick, skill patterns and stats.
#define MSP_Monster_COLUMNS(X)                  \
  X(base::Text, Prefab)                         \
  X(base::Text, AssetBundleKey)                 \
  X(base::Text, Icon)                           \
  X(base::Text, NameText_Key)                   \
  X(int32_t, Grade)                             \
  X(int32_t, Is3DObject)                        \
  X(int32_t, HasDeadAnimation)                  \
  X(float, RotateSpeed)                         \
  X(float, Size3DForGame)                       \
  X(base::List<base::Text>, FirstDropID_List)   \
  X(base::List<base::Text>, DropID_List)        \
  X(int32_t, DropAddCountMin)                   \
  X(int32_t, DropAddCountMax)                   \
  X(int32_t, GetEXP_Base)                       \
  X(int32_t, GetEXP_LVUp)                       \
  X(base::Text, ModelParts_JSON)                \
  X(int32_t, MonsterGimmick_Type)               \
  X(base::List<base::Text>, MonsterGimmick_Var) \
  X(int32_t, Elemental)                         \
  X(base::Text, NormalAttack)                   \
  X(base::Text, Skill_JSON)                     \
  X(float, Sight)                               \
  X(float, PushResist)                          \
  X(float, HorizontalResist)                    \
  X(float, VerticalResist)                      \
  X(float, SizeFX_Rate)                         \
  X(float, MoveSpeed)                           \
  X(base::List<base::Text>, StatusTypes)        \
  X(base::Text, Status_Var0)                    \
  X(base::Text, Status_Var1)                    \
  X(base::List<base::Text>, StatusTypesInc)     \
  X(base::Text, StatusInc_Var0)                 \
  X(base::Text, StatusInc_Var1)
// The list has 33 entries, so ColumnCount is 33 and ElementCount is that plus the MSPBase
// elements. Grade is the fifth entry: its name and kind sit at index 4 of ColumnNames and
// ColumnKinds. Members are value-initialised, so the numbers of a fresh record are 0. An entry
// whose type has no ColumnKindOf specialisation does not compile.
HALVANE_BALANCE_RECORD(MSP_Monster, "Monster", MSP_Monster_COLUMNS);

// One monster skill. Unlike a hero skill, ElementalType is a text here and there are warning
// effects, no level cost and no player-versus-player corrections.
#define MSP_Monster_Skill_COLUMNS(X)          \
  X(base::Text, Ko)                           \
  X(int32_t, Skill_Trigger)                   \
  X(int32_t, Index)                           \
  X(int32_t, UIArray)                         \
  X(int32_t, TargetType)                      \
  X(base::Text, Target_Var)                   \
  X(int32_t, SkillType)                       \
  X(base::Text, SkillBuff_ID)                 \
  X(base::Text, SummonSkill_ID)               \
  X(int32_t, SkillProperty)                   \
  X(int32_t, SkillAttackType)                 \
  X(int32_t, SkillAppearType)                 \
  X(base::Text, NameText_Key)                 \
  X(base::Text, DescriptionText_Key)          \
  X(base::Text, Icon)                         \
  X(base::Text, WarnFX)                       \
  X(base::Text, StartFX)                      \
  X(base::Text, ActionFX)                     \
  X(base::Text, HitFX)                        \
  X(base::Text, ExplosionFX)                  \
  X(base::Text, SoundFX)                      \
  X(base::Text, SoundHitFX)                   \
  X(int32_t, LaunchType)                      \
  X(base::List<int32_t>, New_Bullet)          \
  X(int32_t, GuideLinesType)                  \
  X(base::Text, SkillBullet)                  \
  X(int32_t, SkillBulletType)                 \
  X(float, SkillBulletAttackRange)            \
  X(float, SkillBulletSpeed)                  \
  X(int32_t, SkillGimmick_Type)               \
  X(base::List<base::Text>, SkillGimmick_Var) \
  X(float, CoolTime)                          \
  X(float, CoolTimeLVUp)                      \
  X(float, PushPower)                         \
  X(float, HorizontalPower)                   \
  X(float, VerticalPower)                     \
  X(float, SkillATK_Base)                     \
  X(float, SkillATK_LVUp)                     \
  X(float, SkillATK_Rate_Base)                \
  X(float, SkillATK_Rate_LVUp)                \
  X(float, SkillATK_Critical_Rate_Base)       \
  X(base::Text, ElementalType)                \
  X(float, ElementalATK_Base)                 \
  X(float, ElementalATK_LVUp)                 \
  X(base::Text, StatusEffect_ID)              \
  HALVANE_STATUS_CONTROL_COLUMNS(X, 0)        \
  HALVANE_STATUS_CONTROL_COLUMNS(X, 1)        \
  X(float, AttackDistance)
// The two HALVANE_STATUS_CONTROL_COLUMNS entries pass the same X on, so whatever columns they
// expand to are counted, named and visited in place like those written out here. AttackDistance
// comes after both groups, so its index moves if a group gains or loses a column.
HALVANE_BALANCE_RECORD(MSP_Monster_Skill, "Monster_Skill", MSP_Monster_Skill_COLUMNS);

}  // namespace halvane
