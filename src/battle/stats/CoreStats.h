#pragma once

#include <string_view>

#include "core/GameDefine.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

// The arithmetic of combat: from an attacker's and a defender's statuses, the final attack,
// defence, HP, hit and critical values, the elemental rates and the damage of one hit before
// the random rolls. None of these keeps or changes state; the pair reads draw from the engine's
// shared random source, and the order in which a formula reads its terms (fixed below) decides
// which draw feeds which term.
//
// Every function that takes defVar returns it when its result is exactly 0. The side whose
// stats a function reads is a reference; the other side may be null, and then the monster-class
// terms are 0. A key the stat index tables lack fails with StatusKeyNotFound, except in the
// stored-calculation readers, which catch it.
class CoreStats {
 public:
  using Status = MSP_Status;
  using HitType = GameDefine::HitType;
  using ElementalType = GameDefine::ElementalType;

  // ---- attack ----

  // ATK_Rate_ShotType x (ATK_Add_MOB + (Weapon_ATK + ATK_K) x (1 + ATK_K_Rate +
  // ATK_Add_MOB_Rate) + ATK_Base) x (1 + ATK_Base_Rate), the pairs drawn in that order.
  static float GetFinalPhysicalMeleeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalPhysicalRangeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalMagicATK(const Status& status, const Status* defenderStatus, float defVar);
  // The same on one side (true: the minimum), the weapon by its own min/max form.
  static float GetFinalPhysicalMeleeATK_MinMax(const Status& status, const Status* defenderStatus,
                                               bool minMaxFlag, float defVar);
  static float GetFinalPhysicalRangeATK_MinMax(const Status& status, const Status* defenderStatus,
                                               bool minMaxFlag, float defVar);
  static float GetFinalMagicATK_MinMax(const Status& status, const Status* defenderStatus, bool minMaxFlag,
                                       float defVar);

  // NormalAttack_Bonus + (skillATK + A x (1 + skillATK_Rate)) x (1 + NormalAttack_Bonus_Rate).
  static float GetFinalNormalMeleeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalNormalRangeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalNormalMagicATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalNormalMeleeATK_MinMax(const Status& status, const Status* defenderStatus,
                                             bool minMaxFlag, float defVar);
  static float GetFinalNormalRangeATK_MinMax(const Status& status, const Status* defenderStatus,
                                             bool minMaxFlag, float defVar);
  static float GetFinalNormalMagicATK_MinMax(const Status& status, const Status* defenderStatus,
                                             bool minMaxFlag, float defVar);
  // SkillAttack_Bonus + (skillATK + A x (1 + skillATK_Rate)) x (1 + SkillAttack_Bonus_Rate).
  static float GetFinalSkillMeleeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalSkillRangeATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalSkillMagicATK(const Status& status, const Status* defenderStatus, float defVar);
  static float GetFinalSkillMeleeATK_MinMax(const Status& status, const Status* defenderStatus,
                                            bool minMaxFlag, float defVar);
  static float GetFinalSkillRangeATK_MinMax(const Status& status, const Status* defenderStatus,
                                            bool minMaxFlag, float defVar);
  static float GetFinalSkillMagicATK_MinMax(const Status& status, const Status* defenderStatus,
                                            bool minMaxFlag, float defVar);
  // NormalAttack_Bonus + A x (1 + NormalAttack_Bonus_Rate): buff damage, no skill terms.
  static float GetFinalNormalMeleeATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                     float defVar);
  static float GetFinalNormalRangeATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                     float defVar);
  static float GetFinalNormalMagicATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                     float defVar);

  // Weapon_ATK x (1 + Weapon_ATK_Rate) + M x (1 + R), M and R draws between the weapon's
  // minimum and maximum attack and rates (0 unless both ends are set).
  static float GetWeaponATK(const Status& status, const Status* status2, float defVar);
  static float GetWeaponATK_MinMax(const Status& status, bool minMaxFlag, float defVar);

  // ---- defence and single values ----

  // (DEF_Base + DEF_Add_MOB + DEF_Add_MOB_Rate + DEF_K x (1 + DEF_K_Rate)) x (1 + DEF_Base_Rate)
  // on the defender, by the attacker's class. The class rate is added flat.
  static float GetFinalPhysicalMeleeDEF(const Status& status, const Status* attackerStatus, float defVar);
  static float GetFinalPhysicalRangeDEF(const Status& status, const Status* attackerStatus, float defVar);
  static float GetFinalMagicDEF(const Status& status, const Status* attackerStatus, float defVar);

  static float GetFinalHP(const Status& status, const Status* status2, float defVar);
  // Hit, 1 when it is not stored: never defVar.
  static float GetFinalHit(const Status& status, const Status* status2, float defVar);
  static float GetFinalEvade(const Status& status, const Status* status2, float defVar);
  static float GetFinalCriticalChance(const Status& status, const Status* status2, float defVar);
  static float GetFinalCriticalATK(const Status& status, const Status* status2, float defVar);
  static float GetFinalCriticalATK_MinMax(const Status& status, bool minMaxFlag, float defVar);

  // The status's attack rate and damage-taken rate of one element, read by that element's
  // word; 0 for None and values outside the elements.
  static float GetElementalATKRate(const Status& status, ElementalType elementalType);
  static float GetElementalDEFRate(const Status& status, ElementalType elementalType);
  // "Fire", "Water", "Land", "Wind", "Light", "Dark", "Spirit"; empty for None and the rest.
  static std::string_view ElementWord(ElementalType elementalType);

  // ---- damage of one hit ----
  //
  // 0 when the defender is immune to the kind (its immunity exactly 1; not defVar). Otherwise,
  // reading in this order: T the attack, D the defence, r the damage-taken rate of the kind, I
  // the attacker's ATK_IgnoreDEF (a pair draw), eD the defender's rate of its own element plus
  // its all-element rate, eA the attacker's rate of its own element plus its all-element rate;
  // base = max(0, (T - D) x (1 - r) + I), damage = max(0, (1 + eA) x ((1 - eD) x base)).
  static float GetBT_DamageNormalMelee(const Status& attackStatus, const Status& defenderStatus,
                                       float defVar);
  static float GetBT_DamageNormalRange(const Status& attackStatus, const Status& defenderStatus,
                                       float defVar);
  static float GetBT_DamageNormalMagic(const Status& attackStatus, const Status& defenderStatus,
                                       float defVar);
  static float GetBT_DamageSkillMelee(const Status& attackStatus, const Status& defenderStatus, float defVar);
  static float GetBT_DamageSkillRange(const Status& attackStatus, const Status& defenderStatus, float defVar);
  static float GetBT_DamageSkillMagic(const Status& attackStatus, const Status& defenderStatus, float defVar);
  static float GetBT_DamageNormalMelee_ExceptSkillATK(const Status& attackStatus,
                                                      const Status& defenderStatus, float defVar);
  static float GetBT_DamageNormalRange_ExceptSkillATK(const Status& attackStatus,
                                                      const Status& defenderStatus, float defVar);
  static float GetBT_DamageNormalMagic_ExceptSkillATK(const Status& attackStatus,
                                                      const Status& defenderStatus, float defVar);
  static float GetBT_DamageNormalMelee_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                              bool minMaxFlag, float defVar);
  static float GetBT_DamageNormalRange_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                              bool minMaxFlag, float defVar);
  static float GetBT_DamageNormalMagic_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                              bool minMaxFlag, float defVar);
  static float GetBT_DamageSkillMelee_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                             bool minMaxFlag, float defVar);
  static float GetBT_DamageSkillRange_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                             bool minMaxFlag, float defVar);
  static float GetBT_DamageSkillMagic_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                             bool minMaxFlag, float defVar);

  // The critical factor ATK_Critical_Rate x (1 - Damage_Critical_Rate of the defender), 0 when
  // the defender is immune to criticals; never below 0 in either form, so the cached bounds
  // are equal and a critical never heals.
  static float GetBT_DamageCritical(const Status& attackStatus, const Status& defenderStatus, float defVar);
  static float GetBT_DamageCritical_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                           bool minMaxFlag, float defVar);
  // The attacker's critical chance.
  static float GetBT_HitCritical(const Status& attackStatus, const Status* defenderStatus, float defVar);

  // Hit (1 when not stored) x (1 - Evade of the defender), not clamped.
  static float GetHitRatePercentage(const Status& fromStatus, const Status& toStatus);
  // One roll of that chance on the shared generator.
  static bool HitRate(const Status& fromStatus, const Status& toStatus);
  // (1 + DamageInflicted_Rate) x damage x (1 + DamageReceived_Rate), never below 0 so a hit
  // never heals.
  static float SetDamageReduce(const Status& fromStatus, const Status& toStatus, float damage);
  // The plain damage of a melee, range or magic hit, the critical factor for Critical, and 0
  // for every other hit type.
  static float GetHitDamage(HitType attackType, const Status& fromStatus, const Status& toStatus);
  // Rolls the critical chance: on success the damage of the hit type plus the critical factor,
  // and hitType becomes Critical; otherwise the damage of the hit type.
  static float BeHit(const Status& fromStatus, const Status& toStatus, HitType& hitType);
  // Rolls the critical chance first: 0 on a failed roll, else the dealt-and-taken rates over
  // BeHit.
  static float GetDamage(const Status& fromStatus, const Status& toStatus, HitType hitType);

  // Immune when the immunity stat of the hit type, or of the element, is exactly 1.
  static bool CheckImmune(const Status& defenderStatus, HitType attackType);
  static bool CheckImmune(const Status& defenderStatus, ElementalType elementalType);

  // Monster grades Normal to Boss give Monster_Normal to Monster_Boss, RaidBoss gives
  // Monster_RaidBoss, anything else None.
  static GameDefine::StatusOwnerType ConvertMonsterTypeToStatusOwnerType(
      GameDefine::MonsterGrade monsterGrade);

  // ---- stored calculation values ----

  // The stored value of a derived-stat key on a monster's status; -1 (with an error line) for a
  // status of any other owner and for an unknown key.
  static float GetMonsterCalculationData(const Status& status, std::string_view key);
  // The same for another player's hero; an unknown key fails with StatusKeyNotFound.
  static float GetAlreadyCalculationData(const Status& status, std::string_view key);
  // The sums of the stored attack and defence calculation values; keys the tables lack add 0.
  static float GetMonsterCalculationUIDataATK(const Status& status);
  static float GetMonsterCalculationUIDataDEF(const Status& status);
};

}  // namespace halvane
