#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/stats/CalculatedStatus.h"
#include "battle/stats/ISkillAnalytics.h"
#include "battle/stats/SkillActorView.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/InventoryDataSet.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

class UserSecureDataManager;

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
  // ==== hero stat building, growth costs and hero skills (CoreStats_Heroes.cpp,
  // CoreStats_Skills.cpp) ====
  // These read, at the moment of each call, the balance rows, the user data store and the
  // player's hero and item sets they are given (the hub's sets); they keep no state of their own.
  // Bad data (a missing costume, level or Hero_Base row, a grade outside a list, a JSON column
  // that does not parse, a stat text that is no number) gives the neutral answer (0, false,
  // empty, an empty status) with an error line.
  using StatusLine = std::pair<std::string, float>;
  struct LevelUpCost {
    float gold = 0;
    float material0 = 0;  // Item_ETC_Hero_Exp_0
    float material1 = 0;  // Item_ETC_Hero_Exp_1
    bool operator==(const LevelUpCost&) const = default;
  };
  // Levels one affordability walk counts at most.
  static constexpr int32_t MaxAffordableLevels = 301;

  CoreStats(IBalanceRows& rows, UserSecureDataManager& userData, const HeroesDataSet& heroes,
            const InventoryDataSet& inventory, ISkillAnalytics* analytics = nullptr)
      : rows_(&rows), userData_(&userData), heroes_(&heroes), inventory_(&inventory), analytics_(analytics) {}

  // ---- hero status ----
  // Base, per-level and every-tenth-level stats of the costume at a grade; t = (level - 1) / 10
  // in whole numbers scales the tenth-level stats and the per-level bonus rate.
  CalculatedStatus GetLocalHeroStatus(const std::string& costumeKey, int32_t level, int32_t grade) const;
  // The same for the hero's costume (grade -1: the hero's own), with the statuses of its six
  // equipped items pooled: body, boot, glove, helmet, pants from tab 1, the weapon from tab 0.
  CalculatedStatus GetLocalHeroStatus(const MSP_HeroData& heroData, int32_t level, int32_t grade = -1) const;
  // Adds a under the key itself (one UseVar entry), or a and b under key + "_" + n for each entry
  // n (positions beyond b add nothing).
  static void SetHeroStatus(MSP_Status& status, const std::string& statusKey,
                            const MSP_Status_Type& statusType, float a, float b);

  // ---- growth limits and costs ----
  int32_t GetHeroMaxGrade(const std::string& key) const;
  int32_t GetHeroMaxLevel(const std::string& key) const;
  // The cap of the stored hero level; 0 without its row.
  int32_t GetHeroMaxLevel() const;
  // The summed costs of the levels currentLevel .. currentLevel + levelUpCount - 1.
  LevelUpCost GetHeroLevelUpCost(int32_t currentLevel, int32_t levelUpCount) const;
  // How many levels the held gold and materials pay for, up to the grade's cap and at most 301.
  int32_t GetHeroAvailableLevel(const MSP_HeroData& _data, int32_t index) const;
  int32_t GetHeroAvailableLevel(int32_t index) const;
  // The most levels of a gold-bought skill the held gold pays for, searched in [startCount,
  // endCount].
  int32_t GetSkillMaxUpgradeCount_ByCost(int32_t skillIndex, int32_t startCount = 1,
                                         int32_t endCount = 1000) const;

  // ---- the older growth family (no screen calls it) ----
  float GetHeroStatusRebirthBonus() const;
  int32_t GetHeroMaxAnimaLevel() const;
  int32_t GetNeedHeroLevelForTranscend() const;
  int32_t GetHeroMaxStatusPoint() const;
  int32_t GetHeroMaxStatusLevel() const;
  int32_t GetHeroUseStatusPoint() const;
  // (stat key, shown value) of the job's stat list, the zero values left out.
  std::vector<StatusLine> GetHeroStatusView() const;
  std::vector<StatusLine> GetHeroStatusView(const MSP_Status& status) const;
  // "UI_" + key lines of what grew by at least 0.1 since `_beforeStatus`, or is new.
  std::vector<std::string> GetHeroStatusLocalizedText(const std::vector<StatusLine>& _beforeStatus) const;
  void UpgradeHeroStatus(GameDefine::HeroStatus heroStatus, int32_t levelUpCount);
  void UpgradeHeroStatusSpecial(GameDefine::HeroSpecialAbility ability, int32_t levelUpCount);
  static bool IsPossibleUserStatusUpgrade() { return false; }
  // Stubs kept for their callers: only the one-argument form answers (the stored limit-break
  // total status).
  float GetHeroStatusPower(GameDefine::HeroStatus heroStatus) const;
  static float GetHeroStatusPower(GameDefine::HeroStatus, int32_t /*level*/) { return 0; }
  static float GetHeroStatusPower(GameDefine::HeroStatus, int32_t /*level*/, const MSP_Status&) { return 0; }
  static float GetHeroStatusSpecialPower(GameDefine::HeroSpecialAbility) { return 0; }
  static float GetHeroStatusSpecialPower(GameDefine::HeroSpecialAbility, int32_t /*level*/) { return 0; }
  static float GetHeroStatusSpecialPower(GameDefine::HeroSpecialAbility, int32_t /*level*/,
                                         const MSP_Status&) {
    return 0;
  }
  static float GetUserStatusPower(int32_t /*index*/) { return 0; }
  static float GetUserStatusPower(int32_t /*index*/, int32_t /*level*/) { return 0; }

  // ---- skills of a hero ----
  // The last skill of each of the costume's four lists whose UseHeroLV is at most the level.
  Data_CurrentHeroSkill GetCurrentHeroSkill(int32_t index) const;
  Data_CurrentHeroSkill GetCurrentHeroSkill(const std::string& heroKey, int32_t Level) const;
  // Records of the filled slots: active, then the three passives.
  std::vector<Data_HeroSkill> GetCurrentHeroSkillList(int32_t index) const;
  std::vector<Data_HeroSkill> GetCurrentHeroSkillList(const std::string& key, int32_t level) const;
  std::vector<std::string> GetCurrentHeroSkillList_string(int32_t index) const;
  // The costume's special skills in order ("0" entries and keys without a row passed over); the
  // form without a key uses the selected costume, else the leader's.
  std::vector<Data_HeroSkill> GetCostumeSkillDatas(const std::string& key) const;
  std::vector<Data_HeroSkill> GetCostumeSkillDatas() const;
  // The first record of each skill index, in order.
  static std::vector<Data_HeroSkill> GetMergeHeroSpecialSkillDatas(const std::vector<Data_HeroSkill>& datas);
  std::vector<Data_HeroSkill> GetHeroSpecialSkills() const;
  std::vector<Data_HeroSkill> GetHeroActiveSpecialSkills() const;
  // Without merging repeated indexes.
  std::vector<Data_HeroSkill> GetHeroActiveSpecialSkills(const std::string& skin) const;
  static std::vector<Data_HeroSkill> GetItemSkillDatas(const MSP_ItemData& /*itemData*/) { return {}; }
  static std::vector<Data_HeroSkill> GetCurrentSkills(const std::string& /*costumeKey*/) { return {}; }

  // ---- runtime skills ----
  // A hero skill for an owner with the Hero flag, a monster skill for an owner that is exactly a
  // Monster; none otherwise or without the row.
  std::shared_ptr<Data_Skill> GetDataSkillFromKey(const SkillActorView& owner, const std::string& key) const;
  // The hero skill of the key, else the monster skill, else none.
  std::shared_ptr<Data_Skill> GetDataSkillFromKey(const std::string& key) const;
  // The status effect's duration for a support skill; 0 otherwise.
  float GetSkillCoolTime(const std::string& inHeroSKill) const;
  float GetSkillCoolTime(const Data_HeroSkill& inHeroSKill) const;
  // The enemy within AttackDistance, or the ally, of the highest ("1") or lowest ("2") HP ratio;
  // the first of equal ratios. None for another order or target type, or no candidate.
  static SkillActorView* GetSkillTarget(const SkillActorView& from, const Data_Skill& skill);
  // Resurrection, HealthConditionBuff and KillCountCondition.
  static bool CheckSkillGimmickCach(int32_t gimmickType) { return gimmickType >= 3 && gimmickType <= 5; }

  // ---- unlocks and skill sets ----
  bool CheckAutoSkill() const;
  bool CheckAssemblePlay() const;
  bool CheckTimeFasterPlay() const { return CheckAssemblePlay(); }
  int32_t GetNextSkillSetIndex() const;

  // ---- texts ----
  // The row's description with the value placeholders filled at the level.
  static std::string GetSkillLocalizedDescription(const MSP_Hero_Skill& gde, int32_t skillLevel);
  // Value number 0 to 13 of the description at the level, unformatted (the rate not in percent);
  // 0 for any other number.
  static float GetHeroSkillStatus(const MSP_Hero_Skill& gde, int32_t index, int32_t skillLevel);
  // The effect's stat lines joined by ", "; keys without a Status_Type row are left out.
  std::string GetStatusEffectStatToString(const MSP_StatusEffect& inStatusEffect) const;
  std::string GetSkillGimmickToLocalizeDes(const Data_Skill& inSkill, int32_t inType) const;

  // ---- gold-bought skill levels ----
  // The gold for levels currentLevel .. currentLevel + levelUpCount - 1 of the skill whose row
  // has that Index; 0 for a count below 1 or no such row.
  float GetHeroSkillUpgradeCost(int32_t skillIndex, int32_t currentLevel, int32_t levelUpCount) const;
  // Pays the gold, raises the stored level and reports it. Whether the gold suffices is the
  // caller's test; a skill without a row changes nothing.
  void UpgradeHeroSkill(int32_t index, int32_t levelUpCount);
  // Some attack or support skill the hero level allows can gain a level with the gold held.
  bool CheckCanUpgradeSkill() const;
  // ==== end of hero stat building and hero skills ====

 private:
  void AddCostumeStats(MSP_Status& p, const MSP_Costume& costume, int32_t level, int32_t grade) const;
  RecordPtr<MSP_Hero_Base> HeroBase(const std::string& key) const;
  std::optional<int32_t> HeroBaseNumber(const std::string& key) const;
  std::optional<int32_t> MaxLevelOfGrade(int32_t grade) const;
  RecordPtr<MSP_Hero_Skill> HeroSkillByIndex(int32_t index) const;
  const MSP_HeroData* Hero(int32_t index) const;
  bool SystemOpened(std::pair<int32_t, int32_t> unlock) const;

  IBalanceRows* rows_ = nullptr;
  UserSecureDataManager* userData_ = nullptr;
  const HeroesDataSet* heroes_ = nullptr;
  const InventoryDataSet* inventory_ = nullptr;
  ISkillAnalytics* analytics_ = nullptr;
};

}  // namespace halvane
