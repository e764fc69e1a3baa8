/*
 * Turns hero and monster balance rows into skill records, then works out attack, cool time, level
 * and status-control numbers from a record and a caster's status. The row constructors share one
 * filler and add the columns of their own table, while the constructors that take another skill
 * share one field copier. A control's totals start from the level that the skill's finalLevel
 * gives, scale the value at that level by the status bonuses and, for hero skills, may add the
 * caster's attack. Lookups that find nothing return null or an empty optional, so callers have to
 * test the result.
 */
#include "battle/stats/SkillRecords.h"

#include <cmath>

#include "battle/stats/StatusPresentation.h"
#include "data/balance/BalanceRows.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using Property = GameDefine::SkillProperty;
using Gimmick = GameDefine::SkillGimmickType;

// Copies the entries into a vector the skill owns, so the record does not depend on the row's list
// afterwards. An empty list gives an empty vector.
template <class T>
std::vector<T> ListOf(const base::List<T>& list) {
  std::vector<T> out;
  for (const T& entry : base::Items(list)) out.push_back(entry);
  return out;
}

// As ListOf, but turns each text into a std::string, since the records hold plain strings.
std::vector<std::string> TextsOf(const base::List<base::Text>& list) {
  std::vector<std::string> out;
  for (const base::Text& entry : base::Items(list)) out.push_back(entry.str());
  return out;
}

// Pastes n into the column names, which a function could not do, so one macro serves both
// controls. The values are matched to the fields of Data_Skill_StatusControl by position:
// reordering those fields or putting a new one between them would shift values without a clear
// error. The last field, skillTargetType, is left out and keeps its default None.
#define HALVANE_STATUS_CONTROL_FROM_(row, n)                                                             \
  Data_Skill_StatusControl {                                                                             \
    row.StatusControl##n##_Status.str(),                                                                 \
        static_cast<GameDefine::SkillStatusControlType>(row.StatusControl##n##_Type),                    \
        row.StatusControl##n##_Var0, row.StatusControl##n##_Var1, row.StatusControl##n##_Var2,           \
        row.StatusControl##n##_Var3, row.StatusControl##n##_Var0_LVUp, row.StatusControl##n##_Var1_LVUp, \
        row.StatusControl##n##_Var2_LVUp, row.StatusControl##n##_Var3_LVUp,                              \
        row.StatusControl##n##_Duration_Base, row.StatusControl##n##_Duration_LVUp                       \
  }

// The columns both skill tables share.
template <class Row>
void FillCommon(Data_Skill& skill, const Row& row) {
  // Any table whose row type has these column names can be used here. Fields that only one table
  // provides are left at their defaults for the calling constructor to set, such as warnFX,
  // movingCoolTime and ElementalType.
  skill.key = row.Key.str();
  skill.index = row.Index;
  // Final for monster skills. The hero constructor may replace it afterwards through
  // SetTriggerIndex.
  skill.triggerIndex = row.Skill_Trigger;
  // The integer columns become enums by a plain cast here and below, so the enum values in
  // GameDefine have to stay equal to the numbers used in the tables.
  skill.skillTarget = static_cast<GameDefine::SkillTargetType>(row.TargetType);
  skill.targetVar = row.Target_Var.str();
  skill.skillType = static_cast<GameDefine::SkillType>(row.SkillType);
  skill.skillProperty = static_cast<Property>(row.SkillProperty);
  skill.skillAttackType = static_cast<GameDefine::SkillAttackType>(row.SkillAttackType);
  skill.skillLaunchType = static_cast<GameDefine::SkillLaunchType>(row.LaunchType);
  skill.skillAppearType = static_cast<GameDefine::SkillAppearType>(row.SkillAppearType);
  skill.Power_Push = row.PushPower;
  skill.Power_Horizontal = row.HorizontalPower;
  skill.Power_Vertical = row.VerticalPower;
  skill.Text_NameKey = row.NameText_Key.str();
  skill.Text_DescriptionKey = row.DescriptionText_Key.str();
  skill.Icon = row.Icon.str();
  skill.startFX = row.StartFX.str();
  skill.actionFX = row.ActionFX.str();
  skill.hitFX = row.HitFX.str();
  skill.explosionFX = row.ExplosionFX.str();
  skill.soundFX = row.SoundFX.str();
  skill.soundHitFX = row.SoundHitFX.str();
  skill.ShotCollection = ListOf(row.New_Bullet);
  // Only whether a guide line type is set survives; the type number itself is not kept.
  skill.HasGuideLines = row.GuideLinesType != 0;
  skill.coolTime = row.CoolTime;
  skill.coolTimeLVUp = row.CoolTimeLVUp;
  skill.skillATK_Base = row.SkillATK_Base;
  skill.skillATK_LVUp = row.SkillATK_LVUp;
  skill.skillATK_Rate_Base = row.SkillATK_Rate_Base;
  skill.skillATK_Critical_Rate_Base = row.SkillATK_Critical_Rate_Base;
  skill.skillATK_Rate_LVUp = row.SkillATK_Rate_LVUp;
  skill.elementalATK_Base = row.ElementalATK_Base;
  skill.elementalATK_LVUp = row.ElementalATK_LVUp;
  skill.skillGimmick_Type = static_cast<Gimmick>(row.SkillGimmick_Type);
  skill.skillGimmick_Var = TextsOf(row.SkillGimmick_Var);
  skill.statusEffect_ID = row.StatusEffect_ID.str();
  skill.summonSkill_ID = row.SummonSkill_ID.str();
  skill.skillStatusControl0 = HALVANE_STATUS_CONTROL_FROM_(row, 0);
  skill.skillStatusControl1 = HALVANE_STATUS_CONTROL_FROM_(row, 1);
  skill.SkillBuffKey = row.SkillBuff_ID.str();
  skill.AttackDistance = row.AttackDistance;
}

// What both copy constructors take from any skill.
void CopyCastFields(Data_Skill& to, const Data_Skill& from) {
  // A new field of Data_Skill that casting needs must be added here as well, or skills converted
  // between classes lose it. Fields that only one of the two constructors takes, such as the three
  // forces or warnFX, are copied there instead.
  to.key = from.key;
  to.index = from.index;
  to.skillTarget = from.skillTarget;
  to.targetVar = from.targetVar;
  to.skillType = from.skillType;
  to.skillProperty = from.skillProperty;
  to.skillAttackType = from.skillAttackType;
  to.skillLaunchType = from.skillLaunchType;
  to.skillAppearType = from.skillAppearType;
  to.Text_NameKey = from.Text_NameKey;
  to.Text_DescriptionKey = from.Text_DescriptionKey;
  to.Icon = from.Icon;
  to.startFX = from.startFX;
  to.actionFX = from.actionFX;
  to.hitFX = from.hitFX;
  to.explosionFX = from.explosionFX;
  to.soundFX = from.soundFX;
  to.soundHitFX = from.soundHitFX;
  to.ShotCollection = from.ShotCollection;
  to.HasGuideLines = from.HasGuideLines;
  to.coolTime = from.coolTime;
  to.coolTimeLVUp = from.coolTimeLVUp;
  to.skillATK_Base = from.skillATK_Base;
  to.skillATK_LVUp = from.skillATK_LVUp;
  to.skillATK_Rate_Base = from.skillATK_Rate_Base;
  to.skillATK_Critical_Rate_Base = from.skillATK_Critical_Rate_Base;
  to.skillATK_Rate_LVUp = from.skillATK_Rate_LVUp;
  to.elementalATK_Base = from.elementalATK_Base;
  to.elementalATK_LVUp = from.elementalATK_LVUp;
  to.skillGimmick_Type = from.skillGimmick_Type;
  to.skillGimmick_Var = from.skillGimmick_Var;
  to.statusEffect_ID = from.statusEffect_ID;
  to.summonSkill_ID = from.summonSkill_ID;
  to.skillStatusControl0 = from.skillStatusControl0;
  to.skillStatusControl1 = from.skillStatusControl1;
  to.SkillBuffKey = from.SkillBuffKey;
  to.AttackDistance = from.AttackDistance;
  to.triggerIndex = from.triggerIndex;
}

// Text columns mark "nothing" either by being empty or by "0", so both are tested before a key is
// looked up.
bool NoneText(const std::string& text) { return text.empty() || text == "0"; }

}  // namespace

// The level is multiplied as it is, not less one, so level 1 already holds one step: a base of 10
// with 2 per level gives 12 at level 1 and 16 at level 3.
float Data_Skill::skillATK(int32_t level) const {
  return skillATK_Base + skillATK_LVUp * static_cast<float>(level);
}

float Data_Skill::skillATK_Rate(int32_t level) const {
  return skillATK_Rate_Base + skillATK_Rate_LVUp * static_cast<float>(level);
}

// The three bonuses multiply each other instead of adding up, and the final 1 is taken off so that
// the result is again a bonus. With 0.1 for the skill, 0.2 for its property and 0 for its attack
// type: 1.1 x 1.2 x 1 - 1 = 0.32.
float Data_Skill::skillATK_Rate(const MSP_Status& status) const {
  return (1 + status.GetStatus_Type_SkillATKUp_One(index)) *
             (1 + status.GetStatus_Type_SkillATKUp_Group(static_cast<int32_t>(skillProperty))) *
             (1 + status.GetStatus_Type_SkillATKUp_Type(static_cast<int32_t>(skillAttackType))) -
         1;
}

// Joins the caster's bonus and the skill's own rate in the same way. A caster bonus of 0.32 with a
// rate of 0.5 plus 0.1 per level gives, at level 2, 1.32 x 1.7 - 1 = 1.244.
float Data_Skill::skillATK_Rate(const MSP_Status& status, int32_t level) const {
  return (1 + skillATK_Rate(status)) *
             (1 + skillATK_Rate_Base + skillATK_Rate_LVUp * static_cast<float>(level)) -
         1;
}

float Data_Skill::elementalATK(int32_t level) const {
  return elementalATK_Base + elementalATK_LVUp * static_cast<float>(level);
}

float Data_Skill::totalCoolTime(int32_t level) const {
  return coolTime + coolTimeLVUp * static_cast<float>(level);
}

// The stat is a fraction of the time at that level: 10 seconds with -0.5 per level is 8 at level
// 4, and a stat of 0.25 leaves 6.
float Data_Skill::totalCoolTime(const MSP_Status& status, int32_t level) const {
  return totalCoolTime(level) * (1 - status.GetStatus_Type_SkillCoolTimeDown(0));
}

// Copies the whole record through the default copy constructor. Each derived class overrides this,
// because make_shared<Data_Skill> would cut a hero or monster skill down to its base part.
std::shared_ptr<Data_Skill> Data_Skill::Clone() const { return std::make_shared<Data_Skill>(*this); }

// Reads skillProperty, skillLaunchType and skillGimmick_Type, so these must be filled in before
// the call.
void Data_Skill::SetTriggerIndex() {
  switch (skillProperty) {
    case Property::Attack:
    case Property::SupportAction:
    case Property::AttackSupport: {
      const bool moves = skillGimmick_Type == Gimmick::Charge || skillGimmick_Type == Gimmick::Jump ||
                         skillGimmick_Type == Gimmick::Teleport;
      // The launch type picks the hundred and a moving gimmick adds 3: a launched skill with
      // Charge gives 203, a skill that is not launched and has no such gimmick gives 100.
      triggerIndex = (skillLaunchType == GameDefine::SkillLaunchType::Launch ? 200 : 100) + (moves ? 3 : 0);
      break;
    }
    case Property::Support:
      triggerIndex = 300;
      break;
    // Other properties keep the number already in triggerIndex, which for a hero row is its
    // Skill_Trigger column.
    default:
      break;
  }
}

RecordPtr<MSP_StatusEffect> Data_Skill::GetStatusEffect() const {
  if (NoneText(statusEffect_ID)) return nullptr;
  // There may be no balance rows at the moment. That gives the same null as a missing row, so a
  // caller cannot tell the two apart.
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_StatusEffect>();
  const auto it = table.find(statusEffect_ID);
  return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<Data_Skill> Data_Skill::GetTempSkillData(const std::string& icon,
                                                         const std::vector<std::string>& statTypes,
                                                         const std::vector<float>& statValues) {
  // Everything not set below keeps its default, so both controls have a duration of 0 and no
  // change per level.
  auto skill = std::make_shared<Data_Skill>();
  skill->Icon = icon;
  // Only what both lists hold is read: a short list gives fewer controls, never a read past it.
  if (!statTypes.empty() && !statValues.empty()) {
    skill->skillStatusControl0.name = statTypes[0];
    skill->skillStatusControl0.type = GameDefine::SkillStatusControlType::BuffStatus;
    skill->skillStatusControl0.var0 = statValues[0];
  }
  // Both lists need a second entry: two stat types with a single value fill only the first
  // control, and the second stays blank.
  if (statTypes.size() >= 2 && statValues.size() >= 2) {
    skill->skillStatusControl1.name = statTypes[1];
    skill->skillStatusControl1.type = GameDefine::SkillStatusControlType::BuffStatus;
    skill->skillStatusControl1.var0 = statValues[1];
  }
  return skill;
}

// The shared columns go in first, and SetTriggerIndex has to come last because it reads three of
// them and overwrites the trigger number taken from the row.
Data_HeroSkill::Data_HeroSkill(const MSP_Hero_Skill& row) {
  FillCommon(*this, row);
  AutoMovingRotate = row.AutoRotate != 0;
  movingCoolTime = row.MovingCoolTime;
  ElementalType = static_cast<GameDefine::ElementalType>(row.ElementalType);
  skillAttackRange_Base = row.SkillAttackRange_Base;
  skillOwnerType = ListOf(row.SkillOwnerType);
  skillReactionTargetType = ListOf(row.SkillReactionTargetType);
  crashReactionType_Skill = ListOf(row.CrashReactionType_Skill);
  ReactionTypeFX_Skill = TextsOf(row.ReactionTypeFX_Skill);
  reactionCountSkill = ListOf(row.ReactionCountSkill);
  reactionSkillAttackType = ListOf(row.ReactionSkillAttackType);
  pvp_damage_correction = row.PvP_Damage_Correction;
  pvp_duration_correction = row.PvP_Duration_Correction;
  maxLv = row.MaxLV;
  useHeroLV = row.UseHeroLV;
  LVUpUseGold_Var0 = row.LVUpUseGold_Var_0;
  LVUpUseGold_Var1 = row.LVUpUseGold_Var_1;
  LVUpUseGold_Var2 = row.LVUpUseGold_Var_2;
  LVUpUseGold_Var3 = row.LVUpUseGold_Var_3;
  SetTriggerIndex();
}

// triggerIndex arrives as a copy and is not worked out again, so the new record starts the same
// clip as its source. A source that is itself a Data_HeroSkill goes to the default copy
// constructor instead, which keeps every field.
Data_HeroSkill::Data_HeroSkill(const Data_Skill& skill) {
  CopyCastFields(*this, skill);
  AutoMovingRotate = skill.AutoMovingRotate;
  Power_Push = skill.Power_Push;
  Power_Horizontal = skill.Power_Horizontal;
  Power_Vertical = skill.Power_Vertical;
  movingCoolTime = skill.movingCoolTime;
  ElementalType = skill.ElementalType;
}

// The saved level is looked up by the skill's index, so a record whose index was never filled in
// asks for skill 0.
int32_t Data_HeroSkill::level(UserSecureDataManager* userData) const {
  return userData ? userData->GetHeroSkillLevel(index) : 1;
}

// Bonuses for this skill, its property and all skills are added as floats and cut off only once at
// the end, so fractions can build up to a level. Level 3 with bonuses of 0.6 and 0.6 makes 4.2 and
// gives 4; cutting each bonus first would give 3.
int32_t Data_HeroSkill::finalLevel(const MSP_Status* status, UserSecureDataManager* userData) const {
  float sum = static_cast<float>(level(userData));
  if (status) {
    sum += status->GetStatus_Type_SkillLVUp_One(index) +
           status->GetStatus_Type_SkillLVUp_Group(static_cast<int32_t>(skillProperty)) +
           status->GetStatus_Type_SkillLVUp_All(0);
  }
  return static_cast<int32_t>(std::trunc(sum));
}

std::shared_ptr<Data_Skill> Data_HeroSkill::Clone() const { return std::make_shared<Data_HeroSkill>(*this); }

// SetTriggerIndex is not called here, so a monster skill plays the clip its row names.
Data_MonsterSkill::Data_MonsterSkill(const MSP_Monster_Skill& row) {
  FillCommon(*this, row);
  warnFX = row.WarnFX.str();
}

// The extra fields live in Data_Skill, so they can be read from a source of any skill class.
Data_MonsterSkill::Data_MonsterSkill(const Data_Skill& skill) {
  CopyCastFields(*this, skill);
  warnFX = skill.warnFX;
  IsPattern = skill.IsPattern;
}

std::shared_ptr<Data_Skill> Data_MonsterSkill::Clone() const {
  return std::make_shared<Data_MonsterSkill>(*this);
}

// ---- status controls ----

namespace {

// Entry i of a list, or its last entry when the list is shorter; none for an empty list.
template <class T>
std::optional<T> AtOrLast(const base::List<T>& list, size_t i) {
  const auto& items = base::Items(list);
  if (items.empty()) return std::nullopt;
  return i < items.size() ? items[i] : items.back();
}

}  // namespace

// Reads position i across the card's lists. With three statuses and a single target type, all
// three controls get that target; with Var1 holding 5 and 7, the control at position 2 gets 7.
std::optional<Data_Skill_StatusControl> Data_Skill_StatusControl::FromCard(const MSP_Buff_Choice& card,
                                                                           size_t i) {
  const auto& names = base::Items(card.StatusControl0_Status);
  const auto& firstValues = base::Items(card.StatusControl0_Var0);
  const auto target = AtOrLast(card.StatusControl0_TargetType, i);
  // A status needs its own first value, as borrowing another status's amount would apply the wrong
  // strength. Only the target may come from the last entry.
  if (i >= names.size() || i >= firstValues.size() || !target) return std::nullopt;
  Data_Skill_StatusControl control;
  control.skillTargetType = static_cast<GameDefine::SkillTargetType>(*target);
  control.name = names[i].str();
  // Duration and control type are single columns of the card, so its controls share them. The
  // changes per level stay 0, which keeps a card's values the same at any level.
  control.duration_Base = static_cast<float>(card.Duration);
  control.type = static_cast<GameDefine::SkillStatusControlType>(card.StatusControl0_Type);
  control.var0 = firstValues[i];
  // An empty list counts as 0 here, since these values are optional, unlike the first one.
  control.var1 = AtOrLast(card.StatusControl0_Var1, i).value_or(0.0f);
  control.var2 = AtOrLast(card.StatusControl0_Var2, i).value_or(0.0f);
  control.var3 = AtOrLast(card.StatusControl0_Var3, i).value_or(0.0f);
  return control;
}

// Multiplies the two bonuses and returns the gain alone: 0.1 for the skill and 0.2 for its
// property give 0.32, not 0.3.
float Data_Skill_StatusControl::Var_Affect(const MSP_Status& status, const Data_Skill& skill) {
  return (1 + status.GetStatus_Type_SkillAffectUp_One(skill.index)) *
             (1 + status.GetStatus_Type_SkillAffectUp_Group(static_cast<int32_t>(skill.skillProperty))) -
         1;
}

// A bonus fraction, not a time. It shares its name with the member that takes a level and returns
// the time itself; totalDuration combines the two.
float Data_Skill_StatusControl::duration(const MSP_Status& status, const Data_Skill& skill) {
  return (1 + status.GetStatus_Type_SkillDurationUp_One(skill.index)) *
             (1 + status.GetStatus_Type_SkillDurationUp_Group(static_cast<int32_t>(skill.skillProperty))) -
         1;
}

// The affect bonus scales the value only; the attack share is added afterwards and is not scaled
// by it. With value 10, increase 2, level 3 and affect 0.32 the first part is 16 x 1.32 = 21.12. A
// hero skill with a base rate of 0.5 and an average attack of 100 adds 150, giving 171.12.
float Data_Skill_StatusControl::Total(float value, float increase, const MSP_Status& status,
                                      const Data_Skill& skill, int32_t level, bool heroAttack) const {
  float total = (value + increase * static_cast<float>(level)) * (1 + Var_Affect(status, skill));
  if (heroAttack && skill.skillATK_Rate_Base != 0) {
    total += (1 + skill.skillATK_Rate_Base) * GetShowStatus_FinalATK_Avr(status);
  }
  return total;
}

// finalLevel is not virtual, so a hero skill passed here without user data counts as level 1 and
// gets no attack share. Use the form with userData for its real level.
float Data_Skill_StatusControl::totalVar0(const MSP_Status& status, const Data_Skill& skill) const {
  return Total(var0, var0_LVUp, status, skill, skill.finalLevel(&status), false);
}
float Data_Skill_StatusControl::totalVar1(const MSP_Status& status, const Data_Skill& skill) const {
  return Total(var1, var1_LVUp, status, skill, skill.finalLevel(&status), false);
}
float Data_Skill_StatusControl::totalVar2(const MSP_Status& status, const Data_Skill& skill) const {
  return Total(var2, var2_LVUp, status, skill, skill.finalLevel(&status), false);
}
float Data_Skill_StatusControl::totalVar3(const MSP_Status& status, const Data_Skill& skill) const {
  return Total(var3, var3_LVUp, status, skill, skill.finalLevel(&status), false);
}
float Data_Skill_StatusControl::totalDuration(const MSP_Status& status, const Data_Skill& skill) const {
  return duration(skill.finalLevel(&status)) * (1 + duration(status, skill));
}
// Passing true lets Total add the attack share. The other three hero values do the same, so a
// skill with a nonzero base rate has it added to each of them, even where the control's own value
// is 0.
float Data_Skill_StatusControl::totalVar0(const MSP_Status& status, const Data_HeroSkill& skill,
                                          UserSecureDataManager* userData) const {
  return Total(var0, var0_LVUp, status, skill, skill.finalLevel(&status, userData), true);
}
float Data_Skill_StatusControl::totalVar1(const MSP_Status& status, const Data_HeroSkill& skill,
                                          UserSecureDataManager* userData) const {
  return Total(var1, var1_LVUp, status, skill, skill.finalLevel(&status, userData), true);
}
float Data_Skill_StatusControl::totalVar2(const MSP_Status& status, const Data_HeroSkill& skill,
                                          UserSecureDataManager* userData) const {
  return Total(var2, var2_LVUp, status, skill, skill.finalLevel(&status, userData), true);
}
float Data_Skill_StatusControl::totalVar3(const MSP_Status& status, const Data_HeroSkill& skill,
                                          UserSecureDataManager* userData) const {
  return Total(var3, var3_LVUp, status, skill, skill.finalLevel(&status, userData), true);
}
// Uses the saved level with its status bonuses, but has no attack share, because a duration does
// not go through Total.
float Data_Skill_StatusControl::totalDuration(const MSP_Status& status, const Data_HeroSkill& skill,
                                              UserSecureDataManager* userData) const {
  return duration(skill.finalLevel(&status, userData)) * (1 + duration(status, skill));
}

}  // namespace halvane
