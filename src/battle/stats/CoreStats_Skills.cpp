// Which skills a hero has, the runtime skill records built from rows, skill targets, skill texts
// and the gold-bought skill levels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "hub/CoreSkins.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// A missing key and a row stored as null both come back as null, so callers need a single test
// before they read the row.
template <class T>
RecordPtr<T> Find(IBalanceRows& rows, const std::string& key) {
  const auto& table = rows.Rows<T>();
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// The search resumes after the inserted value, so a value that itself contains the placeholder is
// not replaced again. With "12" put in for "{[0]}" at position 1, the next search starts at 3. The
// placeholder must not be empty, because find would then match at every step and the loop would
// not end.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// Rows mark "no effect" in two ways, an empty ID or "0", and both have to be tested before the ID
// is looked up.
bool HasStatusEffect(const Data_Skill& skill) {
  return !skill.statusEffect_ID.empty() && skill.statusEffect_ID != "0";
}

// The gimmick value at a position read as a number; none (with an error line) when it is missing
// or no number.
template <class T>
std::optional<T> GimmickValue(const Data_Skill& skill, size_t i) {
  std::optional<T> value;
  if (i < skill.skillGimmick_Var.size()) {
    // The type the caller asks for picks the parser, and any type other than int32_t is read as a
    // float. A position past the end skips both parsers and leaves the value empty, so it takes
    // the same error path as text that is no number.
    if constexpr (std::is_same_v<T, int32_t>) {
      value = base::ParseInt32(skill.skillGimmick_Var[i]);
    } else {
      value = base::ParseFloat(skill.skillGimmick_Var[i]);
    }
  }
  if (!value) {
    GameUtils::Error("GetSkillGimmickToLocalizeDes / skill " + skill.key +
                     " has no number at gimmick value " + std::to_string(i));
  }
  return value;
}

}  // namespace

// ---- skills of a hero -------------------------------------------------------------------------

Data_CurrentHeroSkill CoreStats::GetCurrentHeroSkill(int32_t index) const {
  const MSP_HeroData* hero = Hero(index);
  // An index without a hero gives a record with all four slots unset, which the list builders turn
  // into an empty list.
  if (!hero) return {};
  return GetCurrentHeroSkill(hero->Key.str(), hero->Level);
}

// The hero key is used as the key of a costume row, and that row lists the candidate skills for
// each slot. A slot stays unset when the level reaches none of its skills.
Data_CurrentHeroSkill CoreStats::GetCurrentHeroSkill(const std::string& heroKey, int32_t Level) const {
  Data_CurrentHeroSkill current;
  const RecordPtr<MSP_Costume> costume = Find<MSP_Costume>(*rows_, heroKey);
  if (!costume) {
    GameUtils::Error("GetCurrentHeroSkill / no costume row " + heroKey);
    return current;
  }
  const auto& skills = rows_->Rows<MSP_Hero_Skill>();
  // The lists run in unlock order, so the last skill the level reaches is the one the hero has.
  auto fill = [&](const base::List<base::Text>& list, std::optional<std::string>& slot) {
    for (const base::Text& entry : base::Items(list)) {
      const auto row = skills.find(entry.str());
      // Each reached entry overwrites the one before it, so the order of the list decides the
      // result. With unlock levels 1, 20 and 50 and a hero at level 30, the first entry is set,
      // the second replaces it and the third is passed over. Entries without a skill row are
      // skipped.
      if (row != skills.end() && row->second && row->second->UseHeroLV <= Level) slot = entry.str();
    }
  };
  fill(costume->ActiveSkill_01, current.ActiveSkill);
  fill(costume->PassiveSkill_01, current.PassiveSkill1);
  fill(costume->PassiveSkill_02, current.PassiveSkill2);
  fill(costume->PassiveSkill_03, current.PassiveSkill3);
  return current;
}

namespace {

// The order is fixed: the active skill, then the three passives. Unset slots and keys without a
// row are left out, so a position in the result does not tell which slot a skill came from.
std::vector<Data_HeroSkill> SkillsOf(IBalanceRows& rows, const Data_CurrentHeroSkill& current) {
  std::vector<Data_HeroSkill> list;
  for (const std::optional<std::string>* slot :
       {&current.ActiveSkill, &current.PassiveSkill1, &current.PassiveSkill2, &current.PassiveSkill3}) {
    if (!*slot) continue;
    if (const RecordPtr<MSP_Hero_Skill> row = Find<MSP_Hero_Skill>(rows, **slot)) list.emplace_back(*row);
  }
  return list;
}

}  // namespace

std::vector<Data_HeroSkill> CoreStats::GetCurrentHeroSkillList(int32_t index) const {
  return SkillsOf(*rows_, GetCurrentHeroSkill(index));
}

std::vector<Data_HeroSkill> CoreStats::GetCurrentHeroSkillList(const std::string& key, int32_t level) const {
  return SkillsOf(*rows_, GetCurrentHeroSkill(key, level));
}

// The keys are taken from the records that were found, so this list has the same length and order
// as GetCurrentHeroSkillList for that index.
std::vector<std::string> CoreStats::GetCurrentHeroSkillList_string(int32_t index) const {
  std::vector<std::string> keys;
  for (const Data_HeroSkill& skill : GetCurrentHeroSkillList(index)) keys.push_back(skill.key);
  return keys;
}

// Entries keep the order of the row and repeats are kept as well; removing them is left to
// GetMergeHeroSpecialSkillDatas. Only a missing costume row is logged, while an entry without a
// skill row is dropped silently.
std::vector<Data_HeroSkill> CoreStats::GetCostumeSkillDatas(const std::string& key) const {
  std::vector<Data_HeroSkill> list;
  const RecordPtr<MSP_Costume> costume = Find<MSP_Costume>(*rows_, key);
  if (!costume) {
    GameUtils::Error("GetCostumeSkillDatas / no costume row " + key);
    return list;
  }
  for (const base::Text& entry : base::Items(costume->SpecialSkills)) {
    if (entry.str() == "0") continue;  // an empty slot
    if (const RecordPtr<MSP_Hero_Skill> row = Find<MSP_Hero_Skill>(*rows_, entry.str()))
      list.emplace_back(*row);
  }
  return list;
}

std::vector<Data_HeroSkill> CoreStats::GetCostumeSkillDatas() const {
  std::string key = userData_->GetCurrentSelectedCostumeData();
  // The selected costume takes precedence, and the current one is used only when no selection is
  // stored.
  if (key.empty()) key = userData_->GetCurrentCostumeData();
  return GetCostumeSkillDatas(key);
}

// Two skills are the same when their index matches, whatever their keys. The first one stays in
// its place and later ones are dropped, so indexes 5, 3, 5 give 5, 3. Each skill is compared with
// everything kept so far, which suits short lists.
std::vector<Data_HeroSkill> CoreStats::GetMergeHeroSpecialSkillDatas(
    const std::vector<Data_HeroSkill>& datas) {
  std::vector<Data_HeroSkill> merged;
  for (const Data_HeroSkill& skill : datas) {
    bool seen = false;
    for (const Data_HeroSkill& kept : merged) seen = seen || kept.index == skill.index;
    if (!seen) merged.push_back(skill);
  }
  return merged;
}

std::vector<Data_HeroSkill> CoreStats::GetHeroSpecialSkills() const {
  return GetMergeHeroSpecialSkillDatas(GetCostumeSkillDatas());
}

namespace {

std::vector<Data_HeroSkill> Actives(const std::vector<Data_HeroSkill>& skills) {
  std::vector<Data_HeroSkill> actives;
  for (const Data_HeroSkill& skill : skills) {
    if (skill.skillType == GameDefine::SkillType::Active) actives.push_back(skill);
  }
  return actives;
}

}  // namespace

std::vector<Data_HeroSkill> CoreStats::GetHeroActiveSpecialSkills() const {
  return Actives(GetHeroSpecialSkills());
}

// Unlike the overload without a costume key, this one does not go through the merge, so a skill
// the costume row lists twice appears twice.
std::vector<Data_HeroSkill> CoreStats::GetHeroActiveSpecialSkills(const std::string& skin) const {
  return Actives(GetCostumeSkillDatas(skin));
}

// ---- runtime skills ---------------------------------------------------------------------------

std::shared_ptr<Data_Skill> CoreStats::GetDataSkillFromKey(const SkillActorView& owner,
                                                           const std::string& key) const {
  using GameDefine::AiActorType;
  const AiActorType type = owner.actorType();
  // Hero is tested as a bit mask, so an actor kind that carries further bits beside Hero still
  // reads the hero table. Monster has to match exactly, and any other kind gets null.
  if ((type & AiActorType::Hero) == AiActorType::Hero) {
    const RecordPtr<MSP_Hero_Skill> row = Find<MSP_Hero_Skill>(*rows_, key);
    return row ? std::make_shared<Data_HeroSkill>(*row) : nullptr;
  }
  if (type == AiActorType::Monster) {
    const RecordPtr<MSP_Monster_Skill> row = Find<MSP_Monster_Skill>(*rows_, key);
    return row ? std::make_shared<Data_MonsterSkill>(*row) : nullptr;
  }
  return nullptr;
}

// Without an owner the hero table is asked first, so a key present in both tables gives the hero
// skill. Callers that know the actor should use the overload above, which reads only the table of
// that actor's kind.
std::shared_ptr<Data_Skill> CoreStats::GetDataSkillFromKey(const std::string& key) const {
  if (const RecordPtr<MSP_Hero_Skill> row = Find<MSP_Hero_Skill>(*rows_, key)) {
    return std::make_shared<Data_HeroSkill>(*row);
  }
  if (const RecordPtr<MSP_Monster_Skill> row = Find<MSP_Monster_Skill>(*rows_, key)) {
    return std::make_shared<Data_MonsterSkill>(*row);
  }
  return nullptr;
}

float CoreStats::GetSkillCoolTime(const std::string& inHeroSKill) const {
  const RecordPtr<MSP_Hero_Skill> row = Find<MSP_Hero_Skill>(*rows_, inHeroSKill);
  return row ? GetSkillCoolTime(Data_HeroSkill(*row)) : 0;
}

// The time returned is the Duration of the skill's status effect row, not the CoolTime field of
// the skill row that GetHeroSkillStatus reads. Skills that are not Support, and those whose effect
// has no row, give 0.
float CoreStats::GetSkillCoolTime(const Data_HeroSkill& inHeroSKill) const {
  if (inHeroSKill.skillProperty != GameDefine::SkillProperty::Support) return 0;
  const RecordPtr<MSP_StatusEffect> effect = Find<MSP_StatusEffect>(*rows_, inHeroSKill.statusEffect_ID);
  return effect ? effect->Duration : 0;
}

// Picks one actor by its share of HP left: targetVar "1" wants the highest share, "2" the lowest,
// and other values give null. For shares 0.4, 0.9 and 0.9 in list order, "1" returns the second
// actor and "2" the first. Null also comes back when no candidate is left.
SkillActorView* CoreStats::GetSkillTarget(const SkillActorView& from, const Data_Skill& skill) {
  const bool highest = skill.targetVar == "1";
  if (!highest && skill.targetVar != "2") return nullptr;
  std::vector<SkillActorView*> candidates;
  if (skill.skillTarget == GameDefine::SkillTargetType::TargetEnemy) {
    // Ranges are compared as squares, as everywhere in a stage.
    const float range = skill.AttackDistance * skill.AttackDistance;
    const base::Vector3 origin = from.position();
    for (SkillActorView* enemy : from.GetAllEnemies()) {
      // The test is written as "not greater", so an enemy exactly at the limit still counts: with
      // an AttackDistance of 5, a squared distance of 25 passes. Allies are not filtered by
      // distance.
      if (enemy && !((enemy->position() - origin).sqrMagnitude() > range)) candidates.push_back(enemy);
    }
  } else if (skill.skillTarget == GameDefine::SkillTargetType::TargetAlly) {
    for (SkillActorView* ally : from.GetAllAllies()) {
      if (ally) candidates.push_back(ally);
    }
  } else {
    return nullptr;
  }
  // An actor without a maximum HP counts as empty, so no ratio is undefined.
  const auto ratio = [](const SkillActorView& actor) {
    return actor.maxHp() > 0 ? actor.hp() / actor.maxHp() : 0;
  };
  SkillActorView* best = nullptr;
  // This starting value is never compared, because the first candidate is taken while best is
  // still null. That lets an actor with a ratio of 0 win the "highest" search when nobody has
  // more.
  float bestRatio = 0;
  for (SkillActorView* candidate : candidates) {
    const float r = ratio(*candidate);
    // Strictly better only: the first of equal ratios stays.
    if (!best || (highest ? r > bestRatio : r < bestRatio)) {
      best = candidate;
      bestRatio = r;
    }
  }
  return best;
}

// ---- unlocks and skill sets -------------------------------------------------------------------

bool CoreStats::SystemOpened(std::pair<int32_t, int32_t> unlock) const {
  const int32_t chapter = userData_->GetData_Int("MaxClearedChapter", 1);
  const int32_t stage = userData_->GetData_Int("MaxClearedStage", 0);
  // The stage matters only within the unlock chapter itself. For an unlock at chapter 2, stage 5,
  // progress 2/4 is closed, 2/5 is open, and 3/0 is open although its stage number is lower.
  return (chapter == unlock.first && stage >= unlock.second) || chapter > unlock.first;
}

namespace {

// An unlock row that says nothing keeps the feature closed rather than open from the start.
bool HasUnlock(IBalanceRows& rows, const std::string& key) {
  const RecordPtr<MSP_SystemOpen> row = Find<MSP_SystemOpen>(rows, key);
  if (row && base::Items(row->StageLV).size() >= 2) return true;
  GameUtils::Error("no chapter and stage in the unlock row " + key);
  return false;
}

}  // namespace

bool CoreStats::CheckAutoSkill() const {
  // The row is checked first, so a row without two entries closes the feature before CoreSkins is
  // asked for the level.
  if (!HasUnlock(*rows_, "SystemOpen_Ingame_001")) return false;
  return SystemOpened(CoreSkins(*rows_).GetSystemOpenLevel_AutoSkill());
}

bool CoreStats::CheckAssemblePlay() const {
  if (!HasUnlock(*rows_, "SystemOpen_Ingame_002")) return false;
  return SystemOpened(CoreSkins(*rows_).GetSystemOpenLevel_Assemble());
}

int32_t CoreStats::GetNextSkillSetIndex() const { return userData_->GetSelectedSkillSetIndex() + 1; }

// ---- texts ------------------------------------------------------------------------------------

float CoreStats::GetHeroSkillStatus(const MSP_Hero_Skill& gde, int32_t index, int32_t skillLevel) {
  const auto l = static_cast<float>(skillLevel);
  // Each value is its base plus the growth per level times the level, so level 0 gives the bare
  // base, and a base of 50 with a growth of 5 gives 65 at level 3. The case numbers are also the
  // placeholder numbers in GetSkillLocalizedDescription, so renumbering a case changes what the
  // texts show. Unknown indexes give 0.
  switch (index) {
    case 0:
      return gde.CoolTime + gde.CoolTimeLVUp * l;
    case 1:
      return gde.SkillATK_Base + gde.SkillATK_LVUp * l;
    case 2:
      return gde.SkillATK_Rate_Base + gde.SkillATK_Rate_LVUp * l;
    case 3:
      return gde.ElementalATK_Base + gde.ElementalATK_LVUp * l;
    case 4:
      return gde.StatusControl0_Var0 + gde.StatusControl0_Var0_LVUp * l;
    case 5:
      return gde.StatusControl0_Var1 + gde.StatusControl0_Var1_LVUp * l;
    case 6:
      return gde.StatusControl0_Var2 + gde.StatusControl0_Var2_LVUp * l;
    case 7:
      return gde.StatusControl0_Var3 + gde.StatusControl0_Var3_LVUp * l;
    case 8:
      return gde.StatusControl0_Duration_Base + gde.StatusControl0_Duration_LVUp * l;
    case 9:
      return gde.StatusControl1_Var0 + gde.StatusControl1_Var0_LVUp * l;
    case 10:
      return gde.StatusControl1_Var1 + gde.StatusControl1_Var1_LVUp * l;
    case 11:
      return gde.StatusControl1_Var2 + gde.StatusControl1_Var2_LVUp * l;
    case 12:
      return gde.StatusControl1_Var3 + gde.StatusControl1_Var3_LVUp * l;
    case 13:
      return gde.StatusControl1_Duration_Base + gde.StatusControl1_Duration_LVUp * l;
    default:
      return 0;
  }
}

std::string CoreStats::GetSkillLocalizedDescription(const MSP_Hero_Skill& gde, int32_t skillLevel) {
  std::string text = GameUtils::I2Format(gde.DescriptionText_Key.str());
  const auto value = [&](int32_t n) { return GetHeroSkillStatus(gde, n, skillLevel); };
  ReplaceAll(text, "{[0]}", base::ToString(value(0), "F0"));
  ReplaceAll(text, "{[1]}", base::ToString(value(1), "F0"));
  // The rate is held as a fraction and scaled here for display: 1.5 is formatted as 150 with one
  // decimal.
  ReplaceAll(text, "{[2]}", base::ToString(value(2) * 100, "F1"));
  ReplaceAll(text, "{[3]}", base::ToString(value(3), "F0"));
  // The two status controls: four values (plain and as percentages), then the duration.
  for (const int32_t first : {4, 9}) {
    // With first at 4 this covers values 4 to 7 and leaves 8 for the duration; with first at 9 it
    // covers 9 to 12 and leaves 13.
    for (int32_t n = first; n < first + 4; ++n) {
      ReplaceAll(text, "{[" + std::to_string(n) + "]}", base::ToString(value(n), "F0"));
      // A text may use either spelling for the same value. The plain placeholder does not match
      // inside the ":P0" one, so the order of these two replacements does not matter.
      ReplaceAll(text, "{[" + std::to_string(n) + ":P0]}", base::ToString(value(n), "P0"));
    }
    ReplaceAll(text, "{[" + std::to_string(first + 4) + "]}", base::ToString(value(first + 4), "F0"));
  }
  return text;
}

// Keys and values are two parallel lists matched by position. An entry with an unknown type or
// without a value is logged and skipped, and the remaining entries keep their own values because
// the position still advances.
std::string CoreStats::GetStatusEffectStatToString(const MSP_StatusEffect& inStatusEffect) const {
  std::string text;
  const auto& keys = base::Items(inStatusEffect.StatusList_Key);
  const auto& values = base::Items(inStatusEffect.StatusList_Var_0);
  for (size_t i = 0; i < keys.size(); ++i) {
    const RecordPtr<MSP_Status_Type> type = Find<MSP_Status_Type>(*rows_, keys[i].str());
    if (!type) {
      GameUtils::Log("Key Not Found " + keys[i].str());
      continue;
    }
    if (i >= values.size()) {
      GameUtils::Error("GetStatusEffectStatToString / status effect " + inStatusEffect.Key.str() +
                       " has no value for " + keys[i].str());
      continue;
    }
    std::string line = GameUtils::I2Format(type->SimpleText_Key.str());
    const float shown = values[i] * static_cast<float>(type->UIMultiplicationRatio);
    // RoundingDigit becomes the number of decimals in the format, so 2 gives "N2"; a negative one
    // is raised to 0 because it would make no valid format.
    ReplaceAll(line, "{[0]}", base::ToString(shown, "N" + std::to_string(std::max(0, type->RoundingDigit))));
    text += line + ", ";
  }
  // Cuts the ", " left after the last line. The size test covers an effect for which no line was
  // written, where subtracting 2 from a size of 0 would wrap around.
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

std::string CoreStats::GetSkillGimmickToLocalizeDes(const Data_Skill& inSkill, int32_t inType) const {
  std::string text = GameUtils::I2Format(inSkill.Text_DescriptionKey);
  // Kept as a lambda so that the effect row is looked up, and a missing one logged, only in the
  // cases that show it and after their gimmick values were read.
  const auto effectLines = [&]() {
    const RecordPtr<MSP_StatusEffect> effect = Find<MSP_StatusEffect>(*rows_, inSkill.statusEffect_ID);
    if (!effect) {
      GameUtils::Error("GetSkillGimmickToLocalizeDes / no status effect " + inSkill.statusEffect_ID);
      return std::string();
    }
    return GetStatusEffectStatToString(*effect);
  };
  // Gimmick values that are missing or no numbers leave the text without replacements.
  switch (inType) {
    case 3: {  // Resurrection
      if (!HasStatusEffect(inSkill)) return text;
      // The stored order differs from the order in the text: position 2 fills "{[0]}", position 0
      // fills "{[1]}" and position 1 fills "{[2]}". All three are read before the test below, so
      // each bad value gets its own error line.
      const auto seconds = GimmickValue<float>(inSkill, 2);
      const auto percent = GimmickValue<int32_t>(inSkill, 0);
      const auto count = GimmickValue<float>(inSkill, 1);
      if (!seconds || !percent || !count) return text;
      ReplaceAll(text, "{[0]}", base::ToString(*seconds));
      ReplaceAll(text, "{[1]}", std::to_string(*percent) + "%");
      ReplaceAll(text, "{[2]}", base::ToString(*count));
      // The effect lines go in last, so the replacements for the other placeholders cannot touch
      // anything inside them.
      ReplaceAll(text, "{[3]}", effectLines());
      return text;
    }
    case 4: {  // HealthConditionBuff
      if (!HasStatusEffect(inSkill)) return text;
      const auto health = GimmickValue<float>(inSkill, 1);
      if (!health) return text;
      // The share is stored as a fraction and rounded down to whole percent, so 0.255 shows as
      // "25%".
      ReplaceAll(text, "{[0]}", std::to_string(static_cast<int32_t>(std::floor(*health * 100))) + "%");
      ReplaceAll(text, "{[1]}", effectLines());
      return text;
    }
    case 5: {  // KillCountCondition
      // This case reads positions 0 and 2 and needs no status effect, so it does not test for one.
      const auto kills = GimmickValue<int32_t>(inSkill, 0);
      const auto value = GimmickValue<float>(inSkill, 2);
      if (!kills || !value) return text;
      ReplaceAll(text, "{[0]}", std::to_string(*kills));
      ReplaceAll(text, "{[1]}", base::ToString(*value));
      return text;
    }
    default:
      return text;
  }
}

// ---- gold-bought skill levels -----------------------------------------------------------------

RecordPtr<MSP_Hero_Skill> CoreStats::HeroSkillByIndex(int32_t index) const {
  // The table is keyed by row key, so finding a row by its Index means walking through the
  // entries. The walk stops at the first match and passes over null rows.
  for (const auto& entry : rows_->Rows<MSP_Hero_Skill>()) {
    if (entry.second && entry.second->Index == index) return entry.second;
  }
  return nullptr;
}

float CoreStats::GetHeroSkillUpgradeCost(int32_t skillIndex, int32_t currentLevel,
                                         int32_t levelUpCount) const {
  if (levelUpCount < 1) return 0;
  // Found by Index: the key-to-index map of the skills is never filled, so a look-up through it
  // could never give a cost.
  const RecordPtr<MSP_Hero_Skill> row = HeroSkillByIndex(skillIndex);
  if (!row) {
    GameUtils::Error("GetHeroSkillUpgradeCost / no hero skill with index " + std::to_string(skillIndex));
    return 0;
  }
  const auto pow = [](float value, float power) {
    return static_cast<float>(std::pow(static_cast<double>(value), static_cast<double>(power)));
  };
  float cost = 0;
  // Adds up the price of each step, starting at the current level and stopping before the level
  // that is reached. With the four variables at 100, 1, 2 and 1, going from level 3 by two levels
  // costs 100 + 9/3 and 100 + 16/4, so 207.
  for (int32_t level = currentLevel; level < currentLevel + levelUpCount; ++level) {
    const float x = static_cast<float>(level) / row->LVUpUseGold_Var_1;
    cost += row->LVUpUseGold_Var_0 + pow(x, row->LVUpUseGold_Var_2) / pow(x, row->LVUpUseGold_Var_3);
  }
  return cost;
}

void CoreStats::UpgradeHeroSkill(int32_t index, int32_t levelUpCount) {
  const RecordPtr<MSP_Hero_Skill> row = HeroSkillByIndex(index);
  // The row is looked up before anything is changed, so an unknown index leaves gold and level as
  // they were.
  if (!row) {
    GameUtils::Error("UpgradeHeroSkill / no hero skill with index " + std::to_string(index));
    return;
  }
  // The price depends on the level held before the upgrade, so it has to be worked out before
  // AddHeroSkillLevel runs.
  const float cost = GetHeroSkillUpgradeCost(index, userData_->GetHeroSkillLevel(index), levelUpCount);
  userData_->AddGold(-static_cast<double>(cost));
  userData_->AddHeroSkillLevel(index, levelUpCount);
  // The level is read again after the raise, so the event carries the new level. Analytics is
  // optional, and the upgrade is complete without it.
  if (analytics_) analytics_->LogEvent_SkillLevelUp(row->Key.str(), userData_->GetHeroSkillLevel(index));
}

// Answers whether at least one skill could be raised by one level right now, and stops at the
// first that qualifies. It uses the same cost function as UpgradeHeroSkill, so both work with the
// same price.
bool CoreStats::CheckCanUpgradeSkill() const {
  const int32_t heroLevel = userData_->GetHeroLevel();
  const double gold = userData_->GetGold();
  for (const auto& entry : rows_->Rows<MSP_Hero_Skill>()) {
    const RecordPtr<MSP_Hero_Skill>& row = entry.second;
    // The skills a player can level: attack and support skills, not abilities.
    if (!row || row->SkillProperty == 0 || row->IsAbility == 1) continue;
    const int32_t level = userData_->GetHeroSkillLevel(row->Index);
    // A skill may not rise above the hero's level: at hero level 10, a skill at 9 can still go up
    // while one at 10 is skipped. The hero must also have reached the level at which the skill
    // unlocks.
    if (heroLevel < level + 1 || heroLevel < row->UseHeroLV) continue;
    // Having exactly the price is enough.
    if (GetHeroSkillUpgradeCost(row->Index, level, 1) <= gold) return true;
  }
  return false;
}

}  // namespace halvane
