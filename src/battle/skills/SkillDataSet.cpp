/*
 * Turns balance rows into skill records and monster pattern text into patterns, and classifies
 * hits and targets. A monster row's Skill_JSON is split into objects, each goes through FromJson,
 * and its skill keys are looked up in the current balance store, which is fetched again on every
 * lookup. Input that fails a check is refused whole and logged, so callers get a complete pattern
 * or none. Most lookups build a new record from the row, while GetMonsterSkillList hands out the
 * set's own patterns and GetZFHeroSkillByIndex the table's row.
 */
#include "battle/skills/SkillDataSet.h"

#include <charconv>
#include <climits>

#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSides.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"

namespace halvane {

namespace {

using Json = nlohmann::json;
using ActorKind = GameDefine::AiActorType;
using Property = GameDefine::SkillProperty;
using AttackType = GameDefine::SkillAttackType;
using HitType = GameDefine::HitType;
using TargetType = GameDefine::SkillTargetType;

// A pattern column is balance text: bounded before parsing.
constexpr size_t kMaxPatternJson = 64 * 1024;

// A missing store and a missing key both give null, so callers cannot tell the two apart.
template <class T>
RecordPtr<T> Find(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<T>();
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// Tests a flag, so a type that combines Hero with other flags also counts. Monster and Supporter
// are compared by plain equality elsewhere in this code.
bool IsHero(ActorKind type) { return GameDefine::HasFlag(type, ActorKind::Hero); }

// The pattern's own fields from its first member.
void Summarise(Data_SkillPattern& pattern, const Data_Skill& first, bool withDistance) {
  // The fields are assigned once, so giving a member a new value later does not update the
  // pattern. index and triggerIndex are not set here; the callers deal with them.
  pattern.key = first.key;
  pattern.skillTarget = first.skillTarget;
  pattern.targetVar = first.targetVar;
  pattern.skillType = first.skillType;
  pattern.skillProperty = first.skillProperty;
  pattern.skillLaunchType = first.skillLaunchType;
  pattern.skillAttackType = first.skillAttackType;
  pattern.skillAppearType = first.skillAppearType;
  pattern.Text_NameKey = first.Text_NameKey;
  pattern.Text_DescriptionKey = first.Text_DescriptionKey;
  pattern.Icon = first.Icon;
  pattern.warnFX = first.warnFX;
  pattern.startFX = first.startFX;
  pattern.actionFX = first.actionFX;
  pattern.hitFX = first.hitFX;
  pattern.explosionFX = first.explosionFX;
  pattern.soundFX = first.soundFX;
  pattern.soundHitFX = first.soundHitFX;
  pattern.ShotCollection = first.ShotCollection;
  pattern.HasGuideLines = first.HasGuideLines;
  pattern.coolTime = first.coolTime;
  pattern.coolTimeLVUp = first.coolTimeLVUp;
  pattern.skillATK_Base = first.skillATK_Base;
  pattern.skillATK_LVUp = first.skillATK_LVUp;
  pattern.skillATK_Rate_Base = first.skillATK_Rate_Base;
  pattern.skillATK_Rate_LVUp = first.skillATK_Rate_LVUp;
  pattern.elementalATK_Base = first.elementalATK_Base;
  pattern.elementalATK_LVUp = first.elementalATK_LVUp;
  pattern.skillGimmick_Type = first.skillGimmick_Type;
  pattern.skillGimmick_Var = first.skillGimmick_Var;
  pattern.statusEffect_ID = first.statusEffect_ID;
  // Only patterns read from JSON take the distance; the one-skill constructor passes false and
  // keeps the pattern's default.
  if (withDistance) pattern.AttackDistance = first.AttackDistance;
  pattern.summonSkill_ID = first.summonSkill_ID;
  pattern.skillStatusControl0 = first.skillStatusControl0;
  pattern.skillStatusControl1 = first.skillStatusControl1;
}

// Reads an array member of numbers; false when it is missing or holds anything else.
template <class T>
bool ReadNumbers(const Json& object, const char* name, std::vector<T>& out) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_array()) return false;
  // The vector is cleared only after the array check, and a bad entry leaves it partly filled.
  // FromJson throws the whole pattern away in that case.
  out.clear();
  for (const Json& entry : *it) {
    if constexpr (std::is_integral_v<T>) {
      // A whole number written with a fraction, such as 300.0, is refused too, since the parser
      // stores it as a floating-point value.
      if (!entry.is_number_integer()) return false;
      const auto value = entry.get<int64_t>();
      // Checked while still 64 bits wide: 3000000000 is refused here instead of being narrowed to
      // a wrong value.
      if (value < INT32_MIN || value > INT32_MAX) return false;
      out.push_back(static_cast<T>(value));
    } else {
      if (!entry.is_number()) return false;
      out.push_back(entry.get<T>());
    }
  }
  return true;
}

// The whole text has to be the number: "12" gives 12, while "12a", " 12" and an empty text fail.
// The end check catches trailing characters, which from_chars alone would accept.
bool ParseInt(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end && !text.empty();
}

void PatternError(const std::string& what) { GameUtils::Error("Skill pattern refused: " + what); }

}  // namespace

// ---- Data_SkillPattern --------------------------------------------------------------------------

Data_SkillPattern::Data_SkillPattern(ActorKind actorType, const Data_Skill& skill, int32_t index) {
  ActorType = actorType;
  SkillStartDelay = {0};
  SkillTrigger = {300};
  SkillStartChance = {1};
  // For any other actor type no member is added, so the summary is skipped and the cool time ends
  // up 0.
  if (IsHero(actorType)) {
    // The member is a new record, so SetPattern marks only it and the skill passed in stays as it
    // was.
    auto member = std::make_shared<Data_HeroSkill>(skill);
    member->SetPattern(true);
    SkillDatas.push_back(member);
  }
  if (!SkillDatas.empty()) {
    Summarise(*this, *SkillDatas.front(), false);
    triggerIndex = SkillDatas.front()->triggerIndex;
  }
  SkillStartType = GameDefine::SkillStartType::CoolTime;
  SkillPriority = 0;
  Variable = {0};
  // The parameter hides the member of the same name, so this-> is needed.
  this->index = index;
  // Has to follow the filling of SkillDatas, because it reads the first member.
  coolTime = GetPatternCoolTime();
  IsPattern = true;
}

std::shared_ptr<Data_SkillPattern> Data_SkillPattern::FromJson(ActorKind actorType, std::string_view text,
                                                               int32_t index) {
  // The false argument turns parse exceptions off; bad text comes back as a discarded value, which
  // the next line tests.
  const Json object = Json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    PatternError(base::Format("{0}: not a JSON object", index));
    return nullptr;
  }
  auto pattern = std::make_shared<Data_SkillPattern>();
  pattern->ActorType = actorType;
  std::vector<std::string> ids;
  const auto idsAt = object.find("SkillID");
  if (idsAt == object.end() || !idsAt->is_array()) {
    PatternError(base::Format("{0}: no SkillID list", index));
    return nullptr;
  }
  for (const Json& id : *idsAt) {
    if (!id.is_string()) {
      PatternError(base::Format("{0}: a SkillID that is no text", index));
      return nullptr;
    }
    ids.push_back(id.get<std::string>());
  }
  const auto priorityAt = object.find("SkillPriority");
  const auto startAt = object.find("SkillStartType");
  // The order matters: each iterator is compared with end() before it is dereferenced, and the
  // first failed test stops the rest. All these members are required, even for start types that do
  // not use Variable.
  if (priorityAt == object.end() || !priorityAt->is_number_integer() || startAt == object.end() ||
      !startAt->is_string() || !ReadNumbers(object, "Variable", pattern->Variable) ||
      !ReadNumbers(object, "SkillStartDelay", pattern->SkillStartDelay) ||
      !ReadNumbers(object, "SkillTrigger", pattern->SkillTrigger) ||
      !ReadNumbers(object, "SkillStartChance", pattern->SkillStartChance)) {
    PatternError(base::Format("{0}: a member is missing or malformed", index));
    return nullptr;
  }
  const int64_t priority = priorityAt->get<int64_t>();
  int32_t startType = 0;
  const std::string startText = startAt->get<std::string>();
  // SkillStartType arrives as text that holds a number, so it is parsed, while the priority is a
  // JSON integer whose range is tested before it is narrowed below.
  if (priority < INT32_MIN || priority > INT32_MAX || !ParseInt(startText, startType)) {
    PatternError(base::Format("{0}: SkillPriority or SkillStartType out of range", index));
    return nullptr;
  }
  // Each member's number comes from SkillTrigger, and an HPRatio pattern needs both bounds.
  if (pattern->SkillTrigger.size() < ids.size()) {
    PatternError(base::Format("{0}: {1} SkillTrigger for {2} SkillID", index, pattern->SkillTrigger.size(),
                              ids.size()));
    return nullptr;
  }
  if (startType == static_cast<int32_t>(GameDefine::SkillStartType::HPRatio) &&
      pattern->Variable.size() < 2) {
    PatternError(base::Format("{0}: an HPRatio pattern with {1} bounds", index, pattern->Variable.size()));
    return nullptr;
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    std::shared_ptr<Data_Skill> member;
    if (actorType == ActorKind::Monster) {
      if (auto row = Find<MSP_Monster_Skill>(ids[i])) member = std::make_shared<Data_MonsterSkill>(*row);
    } else if (IsHero(actorType)) {
      if (auto row = Find<MSP_Hero_Skill>(ids[i])) member = std::make_shared<Data_HeroSkill>(*row);
    } else {
      // For other actor types the IDs are skipped without an error, so the pattern comes back
      // without members.
      continue;
    }
    // One unknown key refuses the whole pattern. Leaving out only that member would shift the
    // later ones against SkillTrigger, SkillStartDelay and SkillStartChance, which stay as long as
    // they were read.
    if (!member) {
      GameUtils::ReportKeyNotFound(ids[i]);
      PatternError(base::Format("{0}: no skill row {1}", index, ids[i]));
      return nullptr;
    }
    member->SetPattern(true);
    // Replaces the index the member took from its row. With SkillTrigger [300, 301] the second
    // member gets 301. The member is a new record, so the table's row is not changed.
    member->index = pattern->SkillTrigger[i];
    pattern->SkillDatas.push_back(std::move(member));
  }
  // An empty SkillID list is valid: the pattern then keeps its default summary fields and a cool
  // time of 0.
  if (!pattern->SkillDatas.empty()) Summarise(*pattern, *pattern->SkillDatas.front(), true);
  pattern->SkillPriority = static_cast<int32_t>(priority);
  pattern->SkillStartType = static_cast<GameDefine::SkillStartType>(startType);
  pattern->index = index;
  pattern->coolTime = pattern->GetPatternCoolTime();
  pattern->IsPattern = true;
  return pattern;
}

float Data_SkillPattern::GetPatternCoolTime() const {
  return SkillDatas.empty() ? 0 : SkillDatas.front()->coolTime;
}

// The clone has its own lists, but SkillDatas holds shared pointers, so both patterns refer to the
// same member records and a change to a member shows in both.
std::shared_ptr<Data_Skill> Data_SkillPattern::Clone() const {
  return std::make_shared<Data_SkillPattern>(*this);
}

// ---- MonsterSkillDataSet ------------------------------------------------------------------------

MonsterSkillDataSet::MonsterSkillDataSet(const MSP_Monster& row) : normalAttack(row.NormalAttack.str()) {
  const std::string text = row.Skill_JSON.str();
  if (text.empty() || text == "0") return;
  // Text over 65536 bytes is not parsed at all. It is replaced by a JSON null, which is no array
  // and so ends in the same logged refusal below.
  const Json list = text.size() > kMaxPatternJson ? Json(nullptr) : Json::parse(text, nullptr, false);
  if (list.is_discarded() || !list.is_array()) {
    GameUtils::Error(
        base::Format("Monster {0}: Skill_JSON is not a pattern list; no patterns", row.Key.str()));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    // FromJson takes text, so each element is written out again before the call. The number comes
    // from the JSON position, not from the patterns kept: if the second of three is refused, the
    // other two keep 1 and 3.
    auto pattern =
        Data_SkillPattern::FromJson(ActorKind::Monster, list[i].dump(), static_cast<int32_t>(i + 1));
    if (pattern) {
      SkillPatterns.push_back(std::move(pattern));
    } else {
      GameUtils::Error(base::Format("Monster {0}: pattern {1} left out", row.Key.str(), i + 1));
    }
  }
}

// ---- SkillDataSet -------------------------------------------------------------------------------

std::shared_ptr<Data_HeroSkill> SkillDataSet::GetHeroSkill(const std::string& key) {
  GameUtils::Log("GetHeroSkill " + key);
  auto row = Find<MSP_Hero_Skill>(key);
  if (!row) {
    GameUtils::ReportKeyNotFound(key);
    return nullptr;
  }
  return std::make_shared<Data_HeroSkill>(*row);
}

std::vector<std::shared_ptr<Data_HeroSkill>> SkillDataSet::GetHeroSkillList() {
  std::vector<std::shared_ptr<Data_HeroSkill>> list;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return list;
  for (const auto& [key, row] : rows->Rows<MSP_Hero_Skill>()) {
    // Only the exact values count here: property 0 or ability 1 leaves a row out.
    if (row && row->SkillProperty != 0 && row->IsAbility != 1)
      list.push_back(std::make_shared<Data_HeroSkill>(*row));
  }
  return list;
}

std::vector<std::shared_ptr<Data_HeroSkill>> SkillDataSet::GetHeroSkillList(Property skillProperty) {
  std::vector<std::shared_ptr<Data_HeroSkill>> list;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return list;
  for (const auto& [key, row] : rows->Rows<MSP_Hero_Skill>()) {
    // Unlike the list without an argument, this one does not look at IsAbility, so abilities of
    // the wanted property are included.
    if (row && row->SkillProperty == static_cast<int32_t>(skillProperty))
      list.push_back(std::make_shared<Data_HeroSkill>(*row));
  }
  return list;
}

std::vector<std::shared_ptr<Data_Skill>> SkillDataSet::GetSkillList(const std::vector<std::string>& keys) {
  std::vector<std::shared_ptr<Data_Skill>> list;
  for (const std::string& key : keys) {
    // A key present in both tables gives the hero skill. A repeated key gives a record each time,
    // and an unknown one gives none, so positions in the result need not match positions in keys.
    if (auto hero = Find<MSP_Hero_Skill>(key)) {
      list.push_back(std::make_shared<Data_HeroSkill>(*hero));
    } else if (auto monster = Find<MSP_Monster_Skill>(key)) {
      list.push_back(std::make_shared<Data_MonsterSkill>(*monster));
    }
  }
  return list;
}

std::vector<std::shared_ptr<Data_Skill>> SkillDataSet::GetMonsterSkillList(
    const MonsterSkillDataSet& monsterData) {
  std::vector<std::shared_ptr<Data_Skill>> list;
  if (auto row = Find<MSP_Monster_Skill>(monsterData.normalAttack))
    list.push_back(std::make_shared<Data_MonsterSkill>(*row));
  // The patterns are shared, not cloned; a change made through this list also shows in
  // monsterData.
  for (const auto& pattern : monsterData.SkillPatterns) list.push_back(pattern);
  return list;
}

// The property chooses the family and the attack type the member within it: Attack with Range
// gives SkillRange, NormalAttack with Range gives Range. True gives HitType::True in both
// families. A property outside the listed ones gives Miss whatever the attack type, even True.
HitType SkillDataSet::GetHitType(Property skillProperty, AttackType skillAttackType) {
  const auto byType = [&](HitType melee, HitType range, HitType magic) {
    switch (skillAttackType) {
      case AttackType::Melee:
        return melee;
      case AttackType::Range:
        return range;
      case AttackType::Magic:
        return magic;
      case AttackType::True:
        return HitType::True;
      default:
        return HitType::Miss;
    }
  };
  switch (skillProperty) {
    case Property::NormalAttack:
      return byType(HitType::Melee, HitType::Range, HitType::Magic);
    case Property::Attack:
    case Property::SkillBuff:
    case Property::SupportAction:
    case Property::AttackSupport:
      return byType(HitType::SkillMelee, HitType::SkillRange, HitType::SkillMagic);
    default:
      return HitType::Miss;
  }
}

// Walks the table until the first row with that index, so the cost grows with the table. It
// returns the table's own row, not a new skill record, and null when nothing matches.
RecordPtr<MSP_Hero_Skill> SkillDataSet::GetZFHeroSkillByIndex(int32_t index) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  for (const auto& [key, row] : rows->Rows<MSP_Hero_Skill>()) {
    if (row && row->Index == index) return row;
  }
  return nullptr;
}

// A null list becomes an empty one, and GetTargetType treats those differently: null gives
// AllEnemies, empty gives None.
std::vector<TargetType> SkillDataSet::GetTargetTypes(const std::vector<int32_t>* targetTypes) {
  std::vector<TargetType> list;
  if (!targetTypes) return list;
  for (int32_t value : *targetTypes) list.push_back(static_cast<TargetType>(value));
  return list;
}

TargetType SkillDataSet::GetTargetType(const std::vector<TargetType>* targetTypes, const AIActor* from,
                                       const AIActor* to) {
  if (!targetTypes || !from || !to) return TargetType::AllEnemies;
  // The first matching type wins, so the order of the list matters. For a hero acting on itself,
  // [AllHero, HeroSelf] gives AllHero and the reverse order gives HeroSelf.
  for (TargetType type : *targetTypes) {
    bool match = false;
    switch (type) {
      case TargetType::HeroSelf:
        match = IsHero(from->actorType) && from == to;
        break;
      case TargetType::AllHero:
        match = IsHero(to->actorType);
        break;
      case TargetType::AllAllies:
        match = ActorSides::CheckAlliesActorType(from->actorType, to->actorType);
        break;
      case TargetType::AllEnemies:
        match = ActorSides::CheckEnemiesActorType(from->actorType, to->actorType);
        break;
      case TargetType::SupporterSelf:
        match = from == to && to->actorType == ActorKind::Supporter;
        break;
      case TargetType::AllSupporter:
        match = to->actorType == ActorKind::Supporter;
        break;
      // SpecificAlly, TargetAlly and TargetEnemy end up here and never match, since this check has
      // no skill key to compare.
      default:
        break;
    }
    if (match) return type;
  }
  return TargetType::None;
}

}  // namespace halvane
