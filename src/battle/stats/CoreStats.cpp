/*
 * Turns two Status records, an attacker's and a defender's, into attack, defence, damage, hit and
 * critical numbers. A damage call first tests immunity, then builds a base attack for melee, range
 * or magic, wraps it in a normal, skill or except-skill layer, subtracts the defence, and applies
 * the elemental rates. Attack and damage come in two forms: one draws paired values, the other
 * reads a fixed end chosen by minMaxFlag. Macros generate the near-identical public functions, so
 * a formula change belongs in the shared helpers. Nothing is stored here, but the drawing and
 * rolling functions can answer differently on each call.
 */
#include "battle/stats/CoreStats.h"

#include <algorithm>
#include <string>

#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRecords.h"

namespace halvane {

namespace {

using Status = MSP_Status;

// The keys of one kind of attack and its defence.
struct Kind {
  // A stem rather than a full key: PairDraw takes it as it stands, while Half appends "_0" or "_1"
  // for a fixed end. The plain keys below are read whole.
  const char* atk;         // pair
  const char* atkRate;     // plain
  const char* def;         // plain
  const char* defRate;     // plain
  const char* damageRate;  // damage taken, plain
  const char* immune;      // immune when exactly 1
};

// The initialisers are positional and all of one type, so two swapped strings would still compile
// and quietly feed the wrong term of the formulas.
constexpr Kind kMelee{"Status_Type_ATK_Physical_Melee",         "Status_Type_ATK_Physical_Melee_Rate",
                      "Status_Type_DEF_Physical_Melee",         "Status_Type_DEF_Physical_Melee_Rate",
                      "Status_Type_Damage_Physical_Melee_Rate", "Status_Type_Immune_Physical_Melee"};
constexpr Kind kRange{"Status_Type_ATK_Physical_Range",         "Status_Type_ATK_Physical_Range_Rate",
                      "Status_Type_DEF_Physical_Range",         "Status_Type_DEF_Physical_Range_Rate",
                      "Status_Type_Damage_Physical_Range_Rate", "Status_Type_Immune_Physical_Range"};
constexpr Kind kMagic{"Status_Type_ATK_Magic",         "Status_Type_ATK_Magic_Rate",
                      "Status_Type_DEF_Magic",         "Status_Type_DEF_Magic_Rate",
                      "Status_Type_Damage_Magic_Rate", "Status_Type_Immune_Magic"};

// Replaces only an exact zero: with defVar 1, a result of 0 becomes 1 while -3 stays -3. Inner
// reads pass 0 so that a caller's default enters once, at the very end, and never becomes a term
// of the formula.
float ZeroDefault(float value, float defVar) { return value == 0 ? defVar : value; }

// True selects the "_0" end, which GetWeaponATK_MinMax pairs with the MinATK values; false selects
// "_1" and pairs with MaxATK.
std::string Half(const char* key, bool minMaxFlag) { return std::string(key) + (minMaxFlag ? "_0" : "_1"); }

// A_K with every pair drawn, in the order the formula names them.
float BaseAttack(const Kind& kind, const Status& s, const Status* defender) {
  // Named locals fix the order of the reads. Written inside one expression, C++ would leave the
  // operand order open, and the draws could fall to different terms.
  const float addMob = s.GetATK_Add_MOB(defender, 0);
  const float weapon = s.PairDraw("Status_Type_Weapon_ATK", 0);
  const float atk = s.PairDraw(kind.atk, 0);
  const float atkRate = s.PlainRead(kind.atkRate, 0);
  const float addMobRate = s.GetATK_Add_MOB_Rate(defender, 0);
  const float base = s.GetStatus_Type_ATK_Base(0.0f);
  const float baseRate = s.GetStatus_Type_ATK_Base_Rate(0);
  // The attack rates scale only weapon plus attack; the mob bonus and the base are added unscaled,
  // then the base rate covers everything. With shot rate 1, addMob 5, weapon 10, atk 20, atkRate
  // 0.5, addMobRate 0, base 3 and baseRate 0.1: (5 + 30 * 1.5 + 3) * 1.1 = 58.3. A shot rate of 0
  // wipes out the whole base attack.
  return s.ATK_Rate_ShotType * (addMob + (weapon + atk) * (1 + atkRate + addMobRate) + base) * (1 + baseRate);
}

// Same formula as BaseAttack, with minMaxFlag handed to each term that has two ends; the rates
// have no ends and are read the same way for both.
float BaseAttackMinMax(const Kind& kind, const Status& s, const Status* defender, bool minMaxFlag) {
  const float addMob = s.GetATK_Add_MOB_MinMax(defender, minMaxFlag, 0);
  // Arrives with the weapon rate and the min or max weapon bonus already applied, and is then
  // scaled again by the attack rates below.
  const float weapon = CoreStats::GetWeaponATK_MinMax(s, minMaxFlag, 0);
  const float atk = s.PlainRead(Half(kind.atk, minMaxFlag), 0);
  const float atkRate = s.PlainRead(kind.atkRate, 0);
  const float addMobRate = s.GetATK_Add_MOB_Rate(defender, 0);
  const float base = s.GetStatus_Type_ATK_Base(minMaxFlag, 0);
  const float baseRate = s.GetStatus_Type_ATK_Base_Rate(0);
  return s.ATK_Rate_ShotType * (addMob + (weapon + atk) * (1 + atkRate + addMobRate) + base) * (1 + baseRate);
}

// The skill rate scales only the incoming attack, the bonus rate scales that plus the flat skill
// attack, and the flat bonus is added last, unscaled. With a = 100, skillAtk 20, skillRate 0.5,
// bonusRate 0.1 and bonus 7: 7 + (20 + 150) * 1.1 = 194.
float NormalLayer(const Status& s, float a) {
  const float bonus = s.GetStatus_Type_NormalAttack_Bonus(0);
  const float skillAtk = s.GetSkillATK(0);
  const float skillRate = s.GetSkillATK_Rate(0);
  const float bonusRate = s.GetStatus_Type_NormalAttack_Bonus_Rate(0);
  return bonus + (skillAtk + a * (1 + skillRate)) * (1 + bonusRate);
}

// Differs from NormalLayer only in taking the SkillAttack bonus and its rate; the skill attack
// terms are the same in both, so a change to their arithmetic must be made twice.
float SkillLayer(const Status& s, float a) {
  const float bonus = s.GetStatus_Type_SkillAttack_Bonus(0);
  const float skillAtk = s.GetSkillATK(0);
  const float skillRate = s.GetSkillATK_Rate(0);
  const float bonusRate = s.GetStatus_Type_SkillAttack_Bonus_Rate(0);
  return bonus + (skillAtk + a * (1 + skillRate)) * (1 + bonusRate);
}

// NormalLayer without the skill attack and its rate. It equals NormalLayer when both of those are
// 0.
float ExceptSkillLayer(const Status& s, float a) {
  const float bonus = s.GetStatus_Type_NormalAttack_Bonus(0);
  const float bonusRate = s.GetStatus_Type_NormalAttack_Bonus_Rate(0);
  return bonus + a * (1 + bonusRate);
}

// The status is the defending side and the attacker is consulted only for the mob terms. The
// kind's own defence is scaled first, then the whole sum by the base rate: base 10, addMob 5,
// addMobRate 0, def 20, defRate 0.5 and baseRate 0.2 give (10 + 5 + 30) * 1.2 = 54.
float Defence(const Kind& kind, const Status& s, const Status* attacker) {
  const float base = s.GetStatus_Type_DEF_Base(0);
  const float addMob = s.GetDEF_Add_MOB(attacker, 0);
  const float addMobRate = s.GetDEF_Add_MOB_Rate(attacker, 0);
  const float def = s.PlainRead(kind.def, 0);
  const float defRate = s.PlainRead(kind.defRate, 0);
  const float baseRate = s.GetStatus_Type_DEF_Base_Rate(0);
  return (base + addMob + addMobRate + def * (1 + defRate)) * (1 + baseRate);
}

enum class Layer { Normal, Skill, ExceptSkill };

float LayerOf(Layer layer, const Status& s, float a) {
  switch (layer) {
    case Layer::Normal:
      return NormalLayer(s, a);
    case Layer::Skill:
      return SkillLayer(s, a);
    case Layer::ExceptSkill:
      return ExceptSkillLayer(s, a);
  }
  // Reached only by a value outside the three enumerators; a new Layer needs its own case above or
  // its attack becomes 0.
  return 0;
}

// An exact comparison, so a stored 0.5 or 2 does not count as immune.
bool IsExactlyOne(const Status& s, const char* key) { return s.PlainRead(key, 0) == 1; }

// The damage of one hit with the attack already chosen: T is computed by `attack` after the
// immunity test, so no draw is made for an immune defender.
template <class Attack>
float Damage(const Kind& kind, const Status& attacker, const Status& defender, float defVar,
             Attack&& attack) {
  // Immunity returns a plain 0, not defVar, so a caller passing a non-zero default can tell an
  // immune defender from a hit whose damage worked out to zero.
  if (IsExactlyOne(defender, kind.immune)) return 0;
  const float t = attack();
  const float d = Defence(kind, defender, &attacker);
  const float r = defender.PlainRead(kind.damageRate, 0);
  // Added after the defence and the damage-taken rate, so neither reduces it; only the elemental
  // factors below still scale it.
  const float ignore = attacker.GetStatus_Type_ATK_IgnoreDEF(0.0f);
  // Each side's elemental rate is looked up by its own element, not the opponent's, and the
  // all-element rate is added to it.
  const float eD = CoreStats::GetElementalDEFRate(defender, defender.statusElemetalType) +
                   defender.GetStatus_Type_Damage_Elemental_All_Rate(0);
  const float eA = CoreStats::GetElementalATKRate(attacker, attacker.statusElemetalType) +
                   attacker.GetStatus_Type_ATK_Elemental_All_Rate(0);
  // With t = 100, d = 40, r = 0.25 and ignore 10 the base is 60 * 0.75 + 10 = 55; eD 0.2 and eA
  // 0.5 then give 1.5 * 0.8 * 55 = 66. The clamp comes after ignore is added, so ignore can still
  // lift a hit weaker than the defence. Without it, a negative base times a negative (1 - eD)
  // would turn into positive damage.
  const float base = std::max(0.0f, (t - d) * (1 - r) + ignore);
  // Catches an eD above 1, which would otherwise give negative damage.
  const float damage = std::max(0.0f, (1 + eA) * ((1 - eD) * base));
  return ZeroDefault(damage, defVar);
}

float PlainDamage(const Kind& kind, Layer layer, const Status& attacker, const Status& defender,
                  float defVar) {
  // The lambda delays the attack until Damage has passed the immunity test. It captures by
  // reference, which holds because Damage calls it before returning.
  return Damage(kind, attacker, defender, defVar,
                [&] { return LayerOf(layer, attacker, BaseAttack(kind, attacker, &defender)); });
}

float MinMaxDamage(const Kind& kind, Layer layer, const Status& attacker, const Status& defender,
                   bool minMaxFlag, float defVar) {
  return Damage(kind, attacker, defender, defVar, [&] {
    return LayerOf(layer, attacker, BaseAttackMinMax(kind, attacker, &defender, minMaxFlag));
  });
}

// An unknown key counts as 0, so the sums built on this simply skip it.
float StoredOf(const Status& status, std::string_view key) {
  const auto index = MSP_Status::TryConvertStringKeyToIndex(key);
  return index ? status.ValueAt(*index) : 0.0f;
}

// Compares numeric values with both ends included, so the monster owner types must stay
// contiguous: another owner type numbered between Monster_Normal and Monster_RaidBoss would pass
// as a monster.
bool IsMonsterOwner(GameDefine::StatusOwnerType type) {
  const auto n = static_cast<int32_t>(type);
  return n >= static_cast<int32_t>(GameDefine::StatusOwnerType::Monster_Normal) &&
         n <= static_cast<int32_t>(GameDefine::StatusOwnerType::Monster_RaidBoss);
}

}  // namespace

// ---- attack ----

float CoreStats::GetFinalPhysicalMeleeATK(const Status& status, const Status* defenderStatus, float defVar) {
  // The base attack alone, before any layer and before the opponent's defence; the defender
  // matters only to the mob terms.
  return ZeroDefault(BaseAttack(kMelee, status, defenderStatus), defVar);
}
float CoreStats::GetFinalPhysicalRangeATK(const Status& status, const Status* defenderStatus, float defVar) {
  return ZeroDefault(BaseAttack(kRange, status, defenderStatus), defVar);
}
float CoreStats::GetFinalMagicATK(const Status& status, const Status* defenderStatus, float defVar) {
  return ZeroDefault(BaseAttack(kMagic, status, defenderStatus), defVar);
}
float CoreStats::GetFinalPhysicalMeleeATK_MinMax(const Status& status, const Status* defenderStatus,
                                                 bool minMaxFlag, float defVar) {
  return ZeroDefault(BaseAttackMinMax(kMelee, status, defenderStatus, minMaxFlag), defVar);
}
float CoreStats::GetFinalPhysicalRangeATK_MinMax(const Status& status, const Status* defenderStatus,
                                                 bool minMaxFlag, float defVar) {
  return ZeroDefault(BaseAttackMinMax(kRange, status, defenderStatus, minMaxFlag), defVar);
}
float CoreStats::GetFinalMagicATK_MinMax(const Status& status, const Status* defenderStatus, bool minMaxFlag,
                                         float defVar) {
  return ZeroDefault(BaseAttackMinMax(kMagic, status, defenderStatus, minMaxFlag), defVar);
}

// Builds the drawn and the _MinMax form together so both use the same kind and layer. The default
// is applied outside LayerOf, after the bonuses, so a zero base attack with a non-zero bonus keeps
// its real value.
#define HALVANE_CORESTATS_LAYER_(Name, kind, layer)                                                        \
  float CoreStats::GetFinal##Name##ATK(const Status& status, const Status* defenderStatus, float defVar) { \
    return ZeroDefault(LayerOf(layer, status, BaseAttack(kind, status, defenderStatus)), defVar);          \
  }                                                                                                        \
  float CoreStats::GetFinal##Name##ATK_MinMax(const Status& status, const Status* defenderStatus,          \
                                              bool minMaxFlag, float defVar) {                             \
    return ZeroDefault(LayerOf(layer, status, BaseAttackMinMax(kind, status, defenderStatus, minMaxFlag)), \
                       defVar);                                                                            \
  }
// This line, for example, defines GetFinalNormalMeleeATK and GetFinalNormalMeleeATK_MinMax.
HALVANE_CORESTATS_LAYER_(NormalMelee, kMelee, Layer::Normal)
HALVANE_CORESTATS_LAYER_(NormalRange, kRange, Layer::Normal)
HALVANE_CORESTATS_LAYER_(NormalMagic, kMagic, Layer::Normal)
HALVANE_CORESTATS_LAYER_(SkillMelee, kMelee, Layer::Skill)
HALVANE_CORESTATS_LAYER_(SkillRange, kRange, Layer::Skill)
HALVANE_CORESTATS_LAYER_(SkillMagic, kMagic, Layer::Skill)
#undef HALVANE_CORESTATS_LAYER_

float CoreStats::GetFinalNormalMeleeATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                       float defVar) {
  return ZeroDefault(ExceptSkillLayer(status, BaseAttack(kMelee, status, defenderStatus)), defVar);
}
float CoreStats::GetFinalNormalRangeATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                       float defVar) {
  return ZeroDefault(ExceptSkillLayer(status, BaseAttack(kRange, status, defenderStatus)), defVar);
}
float CoreStats::GetFinalNormalMagicATK_ExceptSkillATK(const Status& status, const Status* defenderStatus,
                                                       float defVar) {
  return ZeroDefault(ExceptSkillLayer(status, BaseAttack(kMagic, status, defenderStatus)), defVar);
}

// Two separately scaled parts: weapon 50 at rate 0.2 and a min-max bonus of 10 at rate 0.5 give 60
// + 15 = 75. The second status is ignored.
float CoreStats::GetWeaponATK(const Status& status, const Status* /*status2*/, float defVar) {
  const float weapon = status.PairDraw("Status_Type_Weapon_ATK", 0);
  const float weaponRate = status.GetStatus_Type_Weapon_ATK_Rate(0);
  const float m = status.GetWeapon_MinMaxATK(0);
  const float r = status.GetWeapon_MinMaxATK_Rate(0);
  return ZeroDefault(weapon * (1 + weaponRate) + m * (1 + r), defVar);
}

// The fixed-end counterpart of GetWeaponATK. The flag must pick the weapon end, the bonus and the
// bonus rate together, or the result would mix minimum and maximum.
float CoreStats::GetWeaponATK_MinMax(const Status& status, bool minMaxFlag, float defVar) {
  const float weapon =
      status.PlainRead(minMaxFlag ? "Status_Type_Weapon_ATK_0" : "Status_Type_Weapon_ATK_1", 0);
  const float weaponRate = status.GetStatus_Type_Weapon_ATK_Rate(0);
  const float side =
      minMaxFlag ? status.GetStatus_Type_Weapon_MinATK(0) : status.GetStatus_Type_Weapon_MaxATK(0);
  const float sideRate =
      minMaxFlag ? status.GetStatus_Type_Weapon_MinATK_Rate(0) : status.GetStatus_Type_Weapon_MaxATK_Rate(0);
  return ZeroDefault(weapon * (1 + weaponRate) + side * (1 + sideRate), defVar);
}

// ---- defence and single values ----

float CoreStats::GetFinalPhysicalMeleeDEF(const Status& status, const Status* attackerStatus, float defVar) {
  return ZeroDefault(Defence(kMelee, status, attackerStatus), defVar);
}
float CoreStats::GetFinalPhysicalRangeDEF(const Status& status, const Status* attackerStatus, float defVar) {
  return ZeroDefault(Defence(kRange, status, attackerStatus), defVar);
}
float CoreStats::GetFinalMagicDEF(const Status& status, const Status* attackerStatus, float defVar) {
  return ZeroDefault(Defence(kMagic, status, attackerStatus), defVar);
}

// The rate is a fraction added to 1: 1000 HP at 0.25 gives 1250.
float CoreStats::GetFinalHP(const Status& status, const Status* /*status2*/, float defVar) {
  const float hp = status.GetStatus_Type_HP(0);
  const float rate = status.GetStatus_Type_HP_Rate(0);
  return ZeroDefault(hp * (1 + rate), defVar);
}
// Passes 1 to the hit getter where the neighbouring getters receive 0; GetHitRatePercentage does
// the same, and the two should stay in step.
float CoreStats::GetFinalHit(const Status& status, const Status* /*status2*/, float defVar) {
  return ZeroDefault(status.GetStatus_Type_Hit(1), defVar);
}
float CoreStats::GetFinalEvade(const Status& status, const Status* /*status2*/, float defVar) {
  return ZeroDefault(status.GetStatus_Type_Evade(0), defVar);
}
float CoreStats::GetFinalCriticalChance(const Status& status, const Status* /*status2*/, float defVar) {
  return ZeroDefault(status.GetStatus_Type_CriticalChance(0), defVar);
}
float CoreStats::GetFinalCriticalATK(const Status& status, const Status* /*status2*/, float defVar) {
  return ZeroDefault(status.GetStatus_Type_ATK_Critical_Rate(0), defVar);
}
// The critical rate has no separate ends, so the flag has no effect.
float CoreStats::GetFinalCriticalATK_MinMax(const Status& status, bool /*minMaxFlag*/, float defVar) {
  return GetFinalCriticalATK(status, nullptr, defVar);
}

// Yields the word used inside status keys, which differs from the enumerator for Lightness,
// Darkness and Nothing. An empty view means no key exists, and callers must test for it before
// building one. The views point at string literals, so they stay valid after the call.
std::string_view CoreStats::ElementWord(ElementalType elementalType) {
  switch (elementalType) {
    case ElementalType::Fire:
      return "Fire";
    case ElementalType::Water:
      return "Water";
    case ElementalType::Land:
      return "Land";
    case ElementalType::Wind:
      return "Wind";
    case ElementalType::Lightness:
      return "Light";
    case ElementalType::Darkness:
      return "Dark";
    case ElementalType::Nothing:
      return "Spirit";
    default:
      return {};
  }
}

// Fire, for instance, reads "Status_Type_ATK_Elemental_Fire_Rate". An element without a word gives
// 0, which leaves the damage factor unchanged.
float CoreStats::GetElementalATKRate(const Status& status, ElementalType elementalType) {
  const std::string_view word = ElementWord(elementalType);
  if (word.empty()) return 0;
  return status.PlainRead("Status_Type_ATK_Elemental_" + std::string(word) + "_Rate", 0);
}

// Despite the DEF in the name it reads a Damage key, and Damage uses it as a reduction: 0.3 leaves
// 70 percent of the hit.
float CoreStats::GetElementalDEFRate(const Status& status, ElementalType elementalType) {
  const std::string_view word = ElementWord(elementalType);
  if (word.empty()) return 0;
  return status.PlainRead("Status_Type_Damage_Elemental_" + std::string(word) + "_Rate", 0);
}

// ---- damage ----

#define HALVANE_CORESTATS_DAMAGE_(Name, kind, layer)                                            \
  float CoreStats::GetBT_Damage##Name(const Status& attackStatus, const Status& defenderStatus, \
                                      float defVar) {                                           \
    return PlainDamage(kind, layer, attackStatus, defenderStatus, defVar);                      \
  }
// Each line binds a public name to a kind and a layer; all of them share the order, clamps and
// immunity rule of Damage.
HALVANE_CORESTATS_DAMAGE_(NormalMelee, kMelee, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_(NormalRange, kRange, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_(NormalMagic, kMagic, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_(SkillMelee, kMelee, Layer::Skill)
HALVANE_CORESTATS_DAMAGE_(SkillRange, kRange, Layer::Skill)
HALVANE_CORESTATS_DAMAGE_(SkillMagic, kMagic, Layer::Skill)
HALVANE_CORESTATS_DAMAGE_(NormalMelee_ExceptSkillATK, kMelee, Layer::ExceptSkill)
HALVANE_CORESTATS_DAMAGE_(NormalRange_ExceptSkillATK, kRange, Layer::ExceptSkill)
HALVANE_CORESTATS_DAMAGE_(NormalMagic_ExceptSkillATK, kMagic, Layer::ExceptSkill)
#undef HALVANE_CORESTATS_DAMAGE_

#define HALVANE_CORESTATS_DAMAGE_MINMAX_(Name, kind, layer)                                              \
  float CoreStats::GetBT_Damage##Name##_MinMax(const Status& attackStatus, const Status& defenderStatus, \
                                               bool minMaxFlag, float defVar) {                          \
    return MinMaxDamage(kind, layer, attackStatus, defenderStatus, minMaxFlag, defVar);                  \
  }
HALVANE_CORESTATS_DAMAGE_MINMAX_(NormalMelee, kMelee, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_MINMAX_(NormalRange, kRange, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_MINMAX_(NormalMagic, kMagic, Layer::Normal)
HALVANE_CORESTATS_DAMAGE_MINMAX_(SkillMelee, kMelee, Layer::Skill)
HALVANE_CORESTATS_DAMAGE_MINMAX_(SkillRange, kRange, Layer::Skill)
HALVANE_CORESTATS_DAMAGE_MINMAX_(SkillMagic, kMagic, Layer::Skill)
#undef HALVANE_CORESTATS_DAMAGE_MINMAX_

float CoreStats::GetBT_DamageCritical(const Status& attackStatus, const Status& defenderStatus,
                                      float defVar) {
  // As in Damage, immunity bypasses defVar and returns 0.
  if (IsExactlyOne(defenderStatus, "Status_Type_Immune_Critical")) return 0;
  const float rate = attackStatus.GetStatus_Type_ATK_Critical_Rate(0);
  const float taken = defenderStatus.GetStatus_Type_Damage_Critical_Rate(0);
  // Built from rates alone, with no attack or defence term: rate 1.5 with 0.2 taken off gives 1.2.
  // A reduction above 1 is clamped to 0, which then becomes defVar.
  return ZeroDefault(std::max(0.0f, rate * (1 - taken)), defVar);
}

float CoreStats::GetBT_DamageCritical_MinMax(const Status& attackStatus, const Status& defenderStatus,
                                             bool /*minMaxFlag*/, float defVar) {
  return GetBT_DamageCritical(attackStatus, defenderStatus, defVar);
}

// The attacker's chance alone; the defender does not lower it.
float CoreStats::GetBT_HitCritical(const Status& attackStatus, const Status* /*defenderStatus*/,
                                   float defVar) {
  return ZeroDefault(attackStatus.GetStatus_Type_CriticalChance(0), defVar);
}

float CoreStats::GetHitRatePercentage(const Status& fromStatus, const Status& toStatus) {
  const float hit = fromStatus.GetStatus_Type_Hit(1);
  const float evade = toStatus.GetStatus_Type_Evade(0);
  return hit * (1 - evade);
}

// Rolls anew on each call, so keep the answer if one attack needs it more than once.
bool CoreStats::HitRate(const Status& fromStatus, const Status& toStatus) {
  return GameUtils::RandomBoolFromPercent(GetHitRatePercentage(fromStatus, toStatus));
}

float CoreStats::SetDamageReduce(const Status& fromStatus, const Status& toStatus, float damage) {
  const float inflicted = fromStatus.GetStatus_Type_DamageInflicted_Rate(0);
  const float received = toStatus.GetStatus_Type_DamageReceived_Rate(0);
  return std::max(0.0f, ((1 + inflicted) * damage) * (1 + received));
}

// Handles the normal layer only; the skill hit types land in the default case and give 0. Critical
// yields just the critical part, which BeHit adds to the ordinary damage.
float CoreStats::GetHitDamage(HitType attackType, const Status& fromStatus, const Status& toStatus) {
  switch (attackType) {
    case HitType::Melee:
      return GetBT_DamageNormalMelee(fromStatus, toStatus, 0);
    case HitType::Range:
      return GetBT_DamageNormalRange(fromStatus, toStatus, 0);
    case HitType::Magic:
      return GetBT_DamageNormalMagic(fromStatus, toStatus, 0);
    case HitType::Critical:
      return GetBT_DamageCritical(fromStatus, toStatus, 0);
    default:
      return 0;
  }
}

float CoreStats::BeHit(const Status& fromStatus, const Status& toStatus, HitType& hitType) {
  if (GameUtils::RandomBoolFromPercent(GetBT_HitCritical(fromStatus, &toStatus, 0))) {
    // Must be computed before hitType is overwritten on the next line, or the ordinary part would
    // be lost and the critical part counted twice.
    const float d = GetHitDamage(hitType, fromStatus, toStatus);
    // hitType is also an output: the caller sees Critical after a successful roll and its own type
    // otherwise. A defender immune to criticals still gets this label, though the added part is 0.
    hitType = HitType::Critical;
    return d + GetHitDamage(HitType::Critical, fromStatus, toStatus);
  }
  return GetHitDamage(hitType, fromStatus, toStatus);
}

float CoreStats::GetDamage(const Status& fromStatus, const Status& toStatus, HitType hitType) {
  if (!GameUtils::RandomBoolFromPercent(GetBT_HitCritical(fromStatus, &toStatus, 0))) return 0;
  // hitType is a by-value copy, so BeHit's switch to Critical does not reach the caller. The
  // inflicted and received rates scale the whole sum, critical part included.
  return SetDamageReduce(fromStatus, toStatus, BeHit(fromStatus, toStatus, hitType));
}

// A normal and a skill attack of one kind share a single immunity key. Types not listed count as
// not immune.
bool CoreStats::CheckImmune(const Status& defenderStatus, HitType attackType) {
  switch (attackType) {
    case HitType::Melee:
    case HitType::SkillMelee:
      return IsExactlyOne(defenderStatus, kMelee.immune);
    case HitType::Range:
    case HitType::SkillRange:
      return IsExactlyOne(defenderStatus, kRange.immune);
    case HitType::Magic:
    case HitType::SkillMagic:
      return IsExactlyOne(defenderStatus, kMagic.immune);
    case HitType::Critical:
      return IsExactlyOne(defenderStatus, "Status_Type_Immune_Critical");
    default:
      return false;
  }
}

// The damage formulas in this file test only the immunity of the attack kind, so a caller that
// needs elemental immunity has to ask here.
bool CoreStats::CheckImmune(const Status& defenderStatus, ElementalType elementalType) {
  const std::string_view word = ElementWord(elementalType);
  if (word.empty()) return false;
  return defenderStatus.PlainRead("Status_Type_Immune_Elemental_" + std::string(word), 0) == 1;
}

GameDefine::StatusOwnerType CoreStats::ConvertMonsterTypeToStatusOwnerType(
    GameDefine::MonsterGrade monsterGrade) {
  const auto grade = static_cast<int32_t>(monsterGrade);
  // Grades 1 to 5 map by offset to owner values 4 to 8, so grade 2 becomes 5. This relies on both
  // enums keeping their numbering and order; grade 6 is named outright and anything else becomes
  // None.
  if (grade >= 1 && grade <= 5) return static_cast<GameDefine::StatusOwnerType>(grade + 3);
  if (grade == 6) return GameDefine::StatusOwnerType::Monster_RaidBoss;
  return GameDefine::StatusOwnerType::None;
}

// ---- stored calculation values ----

float CoreStats::GetMonsterCalculationData(const Status& status, std::string_view key) {
  // -1 marks "no value". It survives when the owner is not a monster or the key is unknown, and a
  // stored value of exactly -1 looks the same to the check below.
  float value = -1;
  if (IsMonsterOwner(status.statusOwnerType)) {
    const auto index = MSP_Status::TryConvertStringKeyToIndex(key);
    if (index) {
      value = status.ValueAt(*index);
    } else {
      // An unknown key logs its name here and then also triggers the general error, since the
      // value is still -1.
      GameUtils::Log("# TEST # " + std::string(key) + "  |   " + base::ToString(value));
    }
  }
  if (value == -1) GameUtils::Error("몬스터 벨런스 에러!");
  return value;
}

float CoreStats::GetAlreadyCalculationData(const Status& status, std::string_view key) {
  float value = -1;
  // Only another player's hero carries figures this function will read; for any other owner the
  // key is not even looked up and the error is reported.
  if (status.statusOwnerType == GameDefine::StatusOwnerType::OtherHero) {
    value = status.ValueAt(MSP_Status::ConvertStringKeyToIndex(key));
  }
  if (value == -1) GameUtils::Error("다른 플레이어 스테이터스 에러!");
  return value;
}

// Adds stored figures as they are, without recomputing and without checking the owner type, so on
// a status whose figures were not filled in the sum says little.
float CoreStats::GetMonsterCalculationUIDataATK(const Status& status) {
  float sum = 0;
  for (const char* key : {"WeaponATK", "FinalFireATK", "FinalWaterATK", "FinalLandATK", "FinalWindATK",
                          "FinalLightATK", "FinalDarkATK", "FinalSpiritATK", "FinalCriticalATK"}) {
    sum += StoredOf(status, key);
  }
  return sum;
}

// Unlike the attack sum, this one includes the three attack kinds next to the seven elements and
// the critical value.
float CoreStats::GetMonsterCalculationUIDataDEF(const Status& status) {
  float sum = 0;
  for (const char* key : {"FinalPhysicalMeleeDEF", "FinalPhysicalRangeDEF", "FinalMagicDEF", "FinalFireDEF",
                          "FinalWaterDEF", "FinalLandDEF", "FinalWindDEF", "FinalLightDEF", "FinalDarkDEF",
                          "FinalSpiritDEF", "FinalCriticalDEF"}) {
    sum += StoredOf(status, key);
  }
  return sum;
}

}  // namespace halvane
