#pragma once

// The stat names the code reads by name, by the shape of their getters. A stat name is the part
// of its key after "Status_Type_". Each list is an X-macro: X(name) once per stat, in catalogue
// order, so the named getters, the tests that walk every getter and the getter table all come
// from one list.

// One-value stats with a plain read and a raw screen read.
#define HALVANE_STATUS_GROUP_A(X) \
  X(CriticalChance)               \
  X(Hit)                          \
  X(ATK_Physical_Melee_Rate)      \
  X(ATK_Physical_Range_Rate)      \
  X(ATK_Magic_Rate)               \
  X(ATK_Elemental_Fire_Rate)      \
  X(ATK_Elemental_Water_Rate)     \
  X(ATK_Elemental_Land_Rate)      \
  X(ATK_Elemental_Wind_Rate)      \
  X(ATK_Elemental_Light_Rate)     \
  X(ATK_Elemental_Dark_Rate)      \
  X(ATK_Elemental_Spirit_Rate)    \
  X(ATK_Elemental_All_Rate)       \
  X(ATK_Critical_Rate)            \
  X(DEF_Physical_Melee)           \
  X(DEF_Physical_Range)           \
  X(DEF_Magic)                    \
  X(Evade)                        \
  X(DEF_Physical_Melee_Rate)      \
  X(DEF_Physical_Range_Rate)      \
  X(DEF_Magic_Rate)               \
  X(Damage_Physical_Melee_Rate)   \
  X(Damage_Physical_Range_Rate)   \
  X(Damage_Magic_Rate)            \
  X(Damage_Elemental_Fire_Rate)   \
  X(Damage_Elemental_Water_Rate)  \
  X(Damage_Elemental_Land_Rate)   \
  X(Damage_Elemental_Wind_Rate)   \
  X(Damage_Elemental_Light_Rate)  \
  X(Damage_Elemental_Dark_Rate)   \
  X(Damage_Elemental_Spirit_Rate) \
  X(Damage_Elemental_All_Rate)    \
  X(Damage_Critical_Rate)         \
  X(Immune_Physical_Melee)        \
  X(Immune_Physical_Range)        \
  X(Immune_Magic)                 \
  X(Immune_Elemental_Fire)        \
  X(Immune_Elemental_Water)       \
  X(Immune_Elemental_Land)        \
  X(Immune_Elemental_Wind)        \
  X(Immune_Elemental_Light)       \
  X(Immune_Elemental_Dark)        \
  X(Immune_Elemental_Spirit)      \
  X(Immune_Critical)              \
  X(HP)                           \
  X(HP_SecondRecover)             \
  X(HP_HitRecover)                \
  X(HP_killRecover)               \
  X(MoveSpeed)                    \
  X(MoveSpeed_Rate)               \
  X(AttackDelay)                  \
  X(AttackSpeed_Rate)             \
  X(Weapon_MinATK)                \
  X(Weapon_MaxATK)                \
  X(NormalAttack_Bonus)           \
  X(SkillAttack_Bonus)            \
  X(Weapon_ATK_Rate)              \
  X(Weapon_MinATK_Rate)           \
  X(Weapon_MaxATK_Rate)           \
  X(NormalAttack_Bonus_Rate)      \
  X(SkillAttack_Bonus_Rate)       \
  X(Move_MOB_IgnoreCollision)     \
  X(SkillCoolTimeDown)            \
  X(SkillLVUp_All)                \
  X(ATK_Add_MOB_Normal_Rate)      \
  X(ATK_Add_MOB_Champion_Rate)    \
  X(ATK_Add_MOB_Rare_Rate)        \
  X(ATK_Add_MOB_MiddleBoss_Rate)  \
  X(ATK_Add_MOB_Boss_Rate)        \
  X(ATK_Add_MOB_RaidBoss_Rate)    \
  X(DEF_Add_MOB_Normal)           \
  X(DEF_Add_MOB_Champion)         \
  X(DEF_Add_MOB_Rare)             \
  X(DEF_Add_MOB_MiddleBoss)       \
  X(DEF_Add_MOB_Boss)             \
  X(DEF_Add_MOB_RaidBoss)         \
  X(DEF_Add_MOB_Normal_Rate)      \
  X(DEF_Add_MOB_Champion_Rate)    \
  X(DEF_Add_MOB_Rare_Rate)        \
  X(DEF_Add_MOB_MiddleBoss_Rate)  \
  X(DEF_Add_MOB_Boss_Rate)        \
  X(DEF_Add_MOB_RaidBoss_Rate)

// One-value stats with a plain read only.
#define HALVANE_STATUS_GROUP_B(X) \
  X(AttackRange)                  \
  X(HP_Rate)                      \
  X(Restrict_Attack)              \
  X(Restrict_Move)                \
  X(Restrict_Animation)           \
  X(Restrict_Skill)               \
  X(DamageReceived_Rate)          \
  X(DamageInflicted_Rate)         \
  X(ProjectileSpeed)              \
  X(DEF_Base)                     \
  X(ATK_Base_Rate)                \
  X(DEF_Base_Rate)                \
  X(DEF_Physical)

// Min/max pairs: a draw between the halves, raw screen reads, and reads of one half by index.
#define HALVANE_STATUS_GROUP_C(X) \
  X(ATK_Physical_Melee)           \
  X(ATK_Physical_Range)           \
  X(ATK_Magic)                    \
  X(ATK_IgnoreDEF)                \
  X(Weapon_ATK)                   \
  X(DropChance_MagicItem_Rate)    \
  X(DropChance_Supporter_Rate)    \
  X(DropGoldUp_Rate)              \
  X(KillGetEXP_Rate)              \
  X(KillLastAttackEXP_Rate)       \
  X(Potion_HP_Up_Rate)            \
  X(ATK_Add_MOB_Normal)           \
  X(ATK_Add_MOB_Champion)         \
  X(ATK_Add_MOB_Rare)             \
  X(ATK_Add_MOB_MiddleBoss)       \
  X(ATK_Add_MOB_Boss)             \
  X(ATK_Add_MOB_RaidBoss)

// Elemental attack pairs, read by half only.
#define HALVANE_STATUS_GROUP_D(X) \
  X(ATK_Elemental_Fire)           \
  X(ATK_Elemental_Water)          \
  X(ATK_Elemental_Land)           \
  X(ATK_Elemental_Wind)           \
  X(ATK_Elemental_Light)          \
  X(ATK_Elemental_Dark)           \
  X(ATK_Elemental_Spirit)         \
  X(ATK_Elemental_All)

// Skill-bonus stats, one key per skill index, property or attack type ("_10011").
#define HALVANE_STATUS_GROUP_E(X) \
  X(SkillLVUp_One)                \
  X(SkillLVUp_Group)              \
  X(SkillATKUp_One)               \
  X(SkillAffectUp_One)            \
  X(SkillDurationUp_One)          \
  X(SkillATKUp_Type)              \
  X(SkillATKUp_Group)             \
  X(SkillAffectUp_Group)          \
  X(SkillDurationUp_Group)        \
  X(DeBuffDurationUp_One)

// Stats written by name with one value, under the key itself.
#define HALVANE_STATUS_SETTERS_ONE(X) \
  X(ATK_Physical_Melee)               \
  X(ATK_Physical_Range)               \
  X(ATK_Magic)                        \
  X(ATK_IgnoreDEF)                    \
  X(CriticalChance)                   \
  X(Hit)                              \
  X(ATK_Physical_Melee_Rate)          \
  X(ATK_Physical_Range_Rate)          \
  X(ATK_Magic_Rate)                   \
  X(ATK_Elemental_Fire_Rate)          \
  X(ATK_Elemental_Water_Rate)         \
  X(ATK_Elemental_Land_Rate)          \
  X(ATK_Elemental_Wind_Rate)          \
  X(ATK_Elemental_Light_Rate)         \
  X(ATK_Elemental_Dark_Rate)          \
  X(ATK_Elemental_Spirit_Rate)        \
  X(ATK_Elemental_All_Rate)           \
  X(ATK_Critical_Rate)                \
  X(DEF_Physical_Melee)               \
  X(DEF_Physical_Range)               \
  X(DEF_Magic)                        \
  X(Evade)                            \
  X(DEF_Physical_Melee_Rate)          \
  X(DEF_Physical_Range_Rate)          \
  X(DEF_Magic_Rate)                   \
  X(Damage_Physical_Melee_Rate)       \
  X(Damage_Physical_Range_Rate)       \
  X(Damage_Magic_Rate)                \
  X(Damage_Elemental_Fire_Rate)       \
  X(Damage_Elemental_Water_Rate)      \
  X(Damage_Elemental_Land_Rate)       \
  X(Damage_Elemental_Wind_Rate)       \
  X(Damage_Elemental_Light_Rate)      \
  X(Damage_Elemental_Dark_Rate)       \
  X(Damage_Elemental_Spirit_Rate)     \
  X(Damage_Elemental_All_Rate)        \
  X(Damage_Critical_Rate)             \
  X(Immune_Physical_Melee)            \
  X(Immune_Physical_Range)            \
  X(Immune_Magic)                     \
  X(Immune_Elemental_Fire)            \
  X(Immune_Elemental_Water)           \
  X(Immune_Elemental_Land)            \
  X(Immune_Elemental_Wind)            \
  X(Immune_Elemental_Light)           \
  X(Immune_Elemental_Dark)            \
  X(Immune_Elemental_Spirit)          \
  X(Immune_Critical)                  \
  X(HP)                               \
  X(HP_SecondRecover)                 \
  X(HP_HitRecover)                    \
  X(HP_killRecover)                   \
  X(MoveSpeed)                        \
  X(MoveSpeed_Rate)                   \
  X(AttackDelay)                      \
  X(AttackSpeed_Rate)                 \
  X(DropChance_MagicItem_Rate)        \
  X(DropChance_Supporter_Rate)        \
  X(DropGoldUp_Rate)                  \
  X(KillGetEXP_Rate)                  \
  X(KillLastAttackEXP_Rate)           \
  X(Potion_HP_Up_Rate)                \
  X(ATK_Add_MOB_Normal)               \
  X(ATK_Add_MOB_Champion)             \
  X(ATK_Add_MOB_Rare)                 \
  X(ATK_Add_MOB_MiddleBoss)           \
  X(ATK_Add_MOB_Boss)                 \
  X(ATK_Add_MOB_RaidBoss)             \
  X(Weapon_ATK)                       \
  X(Weapon_MinATK)                    \
  X(Weapon_MaxATK)                    \
  X(NormalAttack_Bonus)               \
  X(SkillAttack_Bonus)                \
  X(ATK_Add_MOB_Normal_Rate)          \
  X(ATK_Add_MOB_Champion_Rate)        \
  X(ATK_Add_MOB_Rare_Rate)            \
  X(ATK_Add_MOB_MiddleBoss_Rate)      \
  X(ATK_Add_MOB_Boss_Rate)            \
  X(ATK_Add_MOB_RaidBoss_Rate)        \
  X(Weapon_ATK_Rate)                  \
  X(Weapon_MinATK_Rate)               \
  X(Weapon_MaxATK_Rate)               \
  X(NormalAttack_Bonus_Rate)          \
  X(SkillAttack_Bonus_Rate)           \
  X(DEF_Add_MOB_Normal)               \
  X(DEF_Add_MOB_Champion)             \
  X(DEF_Add_MOB_Rare)                 \
  X(DEF_Add_MOB_MiddleBoss)           \
  X(DEF_Add_MOB_Boss)                 \
  X(DEF_Add_MOB_RaidBoss)             \
  X(DEF_Add_MOB_Normal_Rate)          \
  X(DEF_Add_MOB_Champion_Rate)        \
  X(DEF_Add_MOB_Rare_Rate)            \
  X(DEF_Add_MOB_MiddleBoss_Rate)      \
  X(DEF_Add_MOB_Boss_Rate)            \
  X(DEF_Add_MOB_RaidBoss_Rate)        \
  X(Move_MOB_IgnoreCollision)         \
  X(Vampire)                          \
  X(SkillCoolTimeDown)                \
  X(SkillLVUp_All)                    \
  X(Restrict_Attack)                  \
  X(Restrict_Move)                    \
  X(Restrict_Animation)               \
  X(Restrict_Skill)                   \
  X(DamageReceived_Rate)              \
  X(DamageInflicted_Rate)             \
  X(ATK_Base_Rate)

// Stats written by name under one of their indexed keys ("_0", "_1", a skill index).
#define HALVANE_STATUS_SETTERS_INDEXED(X) \
  X(ATK_Physical_Melee)                   \
  X(ATK_Physical_Range)                   \
  X(ATK_Magic)                            \
  X(ATK_Elemental_Fire)                   \
  X(ATK_Elemental_Water)                  \
  X(ATK_Elemental_Land)                   \
  X(ATK_Elemental_Wind)                   \
  X(ATK_Elemental_Light)                  \
  X(ATK_Elemental_Dark)                   \
  X(ATK_Elemental_Spirit)                 \
  X(ATK_Elemental_All)                    \
  X(ATK_IgnoreDEF)                        \
  X(ATK_Critical)                         \
  X(DropChance_MagicItem_Rate)            \
  X(DropChance_Supporter_Rate)            \
  X(DropGoldUp_Rate)                      \
  X(KillGetEXP_Rate)                      \
  X(KillLastAttackEXP_Rate)               \
  X(Potion_HP_Up_Rate)                    \
  X(ATK_Add_MOB_Normal)                   \
  X(ATK_Add_MOB_Champion)                 \
  X(ATK_Add_MOB_Rare)                     \
  X(ATK_Add_MOB_MiddleBoss)               \
  X(ATK_Add_MOB_Boss)                     \
  X(ATK_Add_MOB_RaidBoss)                 \
  X(Weapon_ATK)                           \
  X(Vampire)                              \
  X(SkillLVUp_One)                        \
  X(SkillLVUp_Group)                      \
  X(SkillATKUp_One)                       \
  X(SkillAffectUp_One)                    \
  X(SkillDurationUp_One)                  \
  X(SkillATKUp_Type)                      \
  X(SkillATKUp_Group)                     \
  X(SkillAffectUp_Group)                  \
  X(SkillDurationUp_Group)                \
  X(DeBuffDurationUp_One)                 \
  X(ATK_Base)

// Derived stats written by name, under their Status_Calculation key.
#define HALVANE_STATUS_SETTERS_DERIVED(X) \
  X(FinalNormalMeleeATK)                  \
  X(FinalNormalRangeATK)                  \
  X(FinalNormalMagicATK)                  \
  X(FinalSkillMeleeATK)                   \
  X(FinalSkillRangeATK)                   \
  X(FinalSkillMagicATK)                   \
  X(FinalPhysicalMeleeATK)                \
  X(FinalPhysicalRangeATK)                \
  X(FinalMagicATK)                        \
  X(FinalHit)                             \
  X(FinalCriticalChance)                  \
  X(FinalCriticalATK)                     \
  X(FinalFireATK)                         \
  X(FinalWaterATK)                        \
  X(FinalLandATK)                         \
  X(FinalWindATK)                         \
  X(FinalLightATK)                        \
  X(FinalDarkATK)                         \
  X(FinalSpiritATK)                       \
  X(BT_DamageNormalMelee)                 \
  X(BT_DamageNormalRange)                 \
  X(BT_DamageNormalMagic)                 \
  X(BT_DamageSkillMelee)                  \
  X(BT_DamageSkillRange)                  \
  X(BT_DamageSkillMagic)                  \
  X(BT_DamageCritical)                    \
  X(BT_DamageFire)                        \
  X(BT_DamageWater)                       \
  X(BT_DamageLand)                        \
  X(BT_DamageWind)                        \
  X(BT_DamageLight)                       \
  X(BT_DamageDark)                        \
  X(BT_DamageSpirit)                      \
  X(FinalPhysicalMeleeDEF)                \
  X(FinalPhysicalRangeDEF)                \
  X(FinalMagicDEF)                        \
  X(FinalFireDEF)                         \
  X(FinalWaterDEF)                        \
  X(FinalLandDEF)                         \
  X(FinalWindDEF)                         \
  X(FinalLightDEF)                        \
  X(FinalDarkDEF)                         \
  X(FinalSpiritDEF)                       \
  X(FinalEvade)                           \
  X(FinalRangeEvade)                      \
  X(FinalCriticalEvade)                   \
  X(FinalCriticalDEF)                     \
  X(BT_DEFRateNormalMelee)                \
  X(BT_DEFRateNormalRange)                \
  X(BT_DEFRateNormalMagic)                \
  X(BT_DEFRateCritical)                   \
  X(BT_DEFRateFire)                       \
  X(BT_DEFRateWater)                      \
  X(BT_DEFRateLand)                       \
  X(BT_DEFRateWind)                       \
  X(BT_DEFRateLight)                      \
  X(BT_DEFRateDark)                       \
  X(BT_DEFRateSpirit)                     \
  X(BT_HitMelee)                          \
  X(BT_HitRange)                          \
  X(BT_HitMagic)                          \
  X(BT_HitCritical)                       \
  X(FinalHP)                              \
  X(WeaponMinATK)                         \
  X(WeaponMaxATK)                         \
  X(WeaponATK)
