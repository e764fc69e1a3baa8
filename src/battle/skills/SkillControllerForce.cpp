// Forced use without animation, a monster skill by key, the reinforced normal attack, the passive
// road, the hero's shot switch and the debug casts.
#include <algorithm>
#include <optional>
#include <string>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "base/OrderedMap.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;
using Launch = GameDefine::SkillLaunchType;

// A card with this number leaves its kind of shot as it is; GetShotAblity skips it before any row
// is looked up.
constexpr int32_t kKeepCard = 10000;

// Pops the skill off the forced chain however the cast leaves.
class ChainEntry {
 public:
  ChainEntry(std::vector<std::string>& chain, const std::string& key) : chain_(chain) {
    chain_.push_back(key);
  }
  // Pops the last key, which is the right one because nested casts finish in reverse order. The
  // vector must outlive the entry, and nothing else may change its length in between.
  ~ChainEntry() { chain_.pop_back(); }
  ChainEntry(const ChainEntry&) = delete;
  ChainEntry& operator=(const ChainEntry&) = delete;

 private:
  std::vector<std::string>& chain_;
};

// Builds the row key from prefix and number, so "Shot_Type_" with 12 looks for "Shot_Type_12".
// Missing balance data and a missing row both give null.
template <class Row>
RecordPtr<Row> ShotRow(IBalanceRows* rows, const char* prefix, int32_t index) {
  if (!rows) return nullptr;
  const auto& table = rows->Rows<Row>();
  const auto it = table.find(prefix + std::to_string(index));
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// ---- reinforced normal attacks ---------------------------------------------------------------

std::shared_ptr<ReinforcedBaseSkill> ReinforcedBaseSkill::Create(
    const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return nullptr;
  // The record is turned itself (every holder of it sees an ordinary skill from now on). Skill
  // records are built as mutable objects and only handed round as const.
  const_cast<Data_Skill&>(*skill).skillGimmick_Type = Gimmick::None;
  const auto& values = skill->skillGimmick_Var;
  // This check follows the change of gimmick, so a record with bad values yields no entry but is
  // an ordinary skill from then on.
  if (values.size() < 3) {
    GameUtils::Error("ReinforcedBaseSkill: fewer than three gimmick values in " + skill->key);
    return nullptr;
  }
  const auto times = base::ParseInt32(values[0]);
  const auto mode = base::ParseInt32(values[1]);
  const auto period = base::ParseInt32(values[2]);
  if (!times || !mode || !period) {
    GameUtils::Error("ReinforcedBaseSkill: gimmick values are not whole numbers in " + skill->key);
    return nullptr;
  }
  // Values "3", "0", "5" mean three uses, in place of the base attack, with a period of 5. As
  // CurrentCount starts at 1, four calls of AddBaseCount make the first use due; it then restarts
  // from 0 and needs five.
  auto entry = std::make_shared<ReinforcedBaseSkill>();
  entry->skill = skill;
  entry->CurrentCount = 1;
  entry->MaxCount = *period;
  entry->MaxUseSkillCount = *times;
  entry->IsLoop = *times == -1;
  entry->IsInsteadBase = *mode == 0;
  return entry;
}

// Create returns null for a bad record, and then nothing is queued. The same skill added twice
// makes two entries that count separately.
void SkillController::AddReinforcedSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (auto entry = ReinforcedBaseSkill::Create(skill)) ReinforcedBaseSkills.push_back(std::move(entry));
}

// Raises all counters, whether due or not. An entry left uncollected keeps counting and stays due,
// since GetNextUseSkills compares with at least rather than equal.
void SkillController::AddBaseCount() {
  for (const auto& entry : ReinforcedBaseSkills) ++entry->CurrentCount;
}

// Collecting is also spending: each due entry restarts its count and is charged one use, so a
// second call straight after returns nothing unless a period is 0 or less. Call it once per normal
// attack.
std::vector<std::shared_ptr<ReinforcedBaseSkill>> SkillController::GetNextUseSkills() {
  std::vector<std::shared_ptr<ReinforcedBaseSkill>> due;
  for (const auto& entry : ReinforcedBaseSkills) {
    if (entry->CurrentCount >= entry->MaxCount) due.push_back(entry);
  }
  for (const auto& entry : due) {
    entry->CurrentCount = 0;
    ++entry->CurrentUseSkillCount;
  }
  // Drops entries that have just had their last use. Loop entries are tested first because their
  // limit is -1, which any use count would reach. The returned list shares ownership, so a dropped
  // entry can still be cast this time.
  std::erase_if(ReinforcedBaseSkills, [&due](const std::shared_ptr<ReinforcedBaseSkill>& entry) {
    return !entry->IsLoop && entry->CurrentUseSkillCount >= entry->MaxUseSkillCount &&
           std::find(due.begin(), due.end(), entry) != due.end();
  });
  return due;
}

// One entry with mode 0 is enough to replace the base attack, whatever the others in the list say.
// An empty list gives false.
bool SkillController::CheckAndGetInsteadBase(
    const std::vector<std::shared_ptr<ReinforcedBaseSkill>>& baseSkills) {
  return std::any_of(
      baseSkills.begin(), baseSkills.end(),
      [](const std::shared_ptr<ReinforcedBaseSkill>& entry) { return entry && entry->IsInsteadBase; });
}

// ---- forced use without animation ------------------------------------------------------------

template <class SkillPtr>
void SkillController::ForceWithoutAnim(const SkillPtr& skill, int32_t index, bool hero) {
  if (!skill) return;
  // An index of -1 means no cool-down is recorded. The stamp is set before the chain check, so a
  // cast refused as a loop is stamped too.
  if (index != -1) SkillCoolTimer[index] = Now();
  // If A casts B and B casts A again, the chain holds A and B, and the second A is stopped here
  // instead of recursing without end. The test is by key, so another record of the same skill is
  // caught as well.
  if (std::find(forcedChain_.begin(), forcedChain_.end(), skill->key) != forcedChain_.end()) {
    GameUtils::Error("SkillController UseSkill_ForceWithoutAnim: " + skill->key +
                     " is already being cast in this chain; the loop ends here");
    return;
  }
  const ChainEntry entry(forcedChain_, skill->key);
  const Gimmick gimmick = skill->skillGimmick_Type;
  const Property property = skill->skillProperty;
  if (gimmick == Gimmick::BaseAttackSkill) {
    AddReinforcedSkill(skill);
    return;
  }
  const bool plain = gimmick == Gimmick::None || gimmick == Gimmick::WithTick;
  const bool movement =
      gimmick == Gimmick::Charge || gimmick == Gimmick::Jump || gimmick == Gimmick::Teleport;
  const bool followUp = hero && gimmick == Gimmick::OtherSKillAction;
  // These two gimmicks work only for a hero and only with the Support property; any other
  // combination ends without effect.
  const bool supportGimmick =
      hero && (gimmick == Gimmick::Resurrection || gimmick == Gimmick::HealthConditionBuff);
  if (supportGimmick) {
    if (property == Property::Support) UseSupportSkill_WithoutAnim(skill);
    return;
  }
  if (!plain && !movement && !followUp) return;
  // Picks the attack form once for the cases below. A follow-up skill is not a movement, so it
  // takes the attack branch.
  const auto act = [&] {
    if (movement) {
      UseBehaviourSkill_WithoutAnim(skill);
    } else {
      UseAttackSkill_WithoutAnim(skill);
    }
  };
  switch (property) {
    case Property::NormalAttack:
    case Property::Attack:
    case Property::SupportAction:
      act();
      break;
    case Property::AttackSupport:
      // A hero runs the support part first; a follow-up skill and a monster only attack.
      if (hero && !followUp) UseSupportSkill_WithoutAnim(skill);
      act();
      break;
    case Property::Support:
      UseSupportSkill_WithoutAnim(skill);
      break;
    case Property::SkillBuff:
      SpawnSkillBuff(skill);
      break;
    case Property::Summon:
      UseSummonSkill_WithoutAnim(skill);
      break;
    case Property::ShotAbility:
      // Unlike Dispatch, this path needs no shotAbility flag, so a hero's forced cast does switch
      // shots here.
      if (hero && plain) GetShotAblity(skill);
      break;
    default:
      break;
  }
}

void SkillController::UseSkill_ForceWithoutAnim(const HeroSkillPtr& skill, int32_t index) {
  ForceWithoutAnim(skill, index, true);
}

void SkillController::UseSkill_ForceWithoutAnim(const MonsterSkillPtr& skill, int32_t index) {
  ForceWithoutAnim(skill, index, false);
}

// Builds a fresh record from the monster row on each call, so a gimmick change made to it does not
// reach later calls. A launched skill is refused with a log, an unknown key without one. The
// cool-down is stamped under the skill's own index.
void SkillController::UseSkill(const std::string& inSkillKey) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  const auto& table = rows->Rows<MSP_Monster_Skill>();
  const auto it = table.find(inSkillKey);
  if (it == table.end() || !it->second) return;
  auto skill = std::make_shared<Data_MonsterSkill>(*it->second);
  if (skill->skillLaunchType == Launch::Launch) {
    GameUtils::Log("SkillController UseSkill: a launched skill is not used by key " + inSkillKey);
    return;
  }
  if (skill->skillLaunchType == Launch::None || skill->skillLaunchType == Launch::Both)
    UseSkill_ForceWithoutAnim(MonsterSkillPtr(skill), skill->index);
}

// ---- the passive road ------------------------------------------------------------------------

void SkillController::UsePassiveSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  switch (skill->skillProperty) {
    case Property::Support:
      UsePassiveSupportSkill(skill);
      break;
    case Property::AttackSupport:
      UsePassiveSupportSkill(skill);
      UsePassiveAttackSkill(skill);
      break;
    case Property::Attack:
    case Property::SupportAction:
      UsePassiveAttackSkill(skill);
      break;
    default:
      break;
  }
}

void SkillController::UsePassiveSupportSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  if (ActorLinks::stage && ActorLinks::stage->IsLogInGame())
    GameUtils::Log("SkillController UseSupportSkill " + std::to_string(skill->index));
  Target target = skill->skillTarget;
  if (skill->skillProperty == Property::AttackSupport) {
    // For AttackSupport the support target is the first gimmick value rather than skillTarget. A
    // missing or non-numeric value ends the support part, and UsePassiveSkill still goes on to the
    // attack.
    const auto value =
        skill->skillGimmick_Var.empty() ? std::nullopt : base::ParseInt32(skill->skillGimmick_Var[0]);
    if (!value) return;
    target = static_cast<Target>(*value);
  }
  if (target != Target::HeroSelf && target != Target::SpecificAlly && target != Target::SupporterSelf) return;
  AIActor* caster = aiActor.Get();
  UsePassiveStatusControlSkill(caster, caster, *skill, skill->skillStatusControl0);
  UsePassiveStatusControlSkill(caster, caster, *skill, skill->skillStatusControl1);
}

void SkillController::UsePassiveStatusControlSkill(AIActor*, AIActor*, const Data_Skill&,
                                                   const Data_Skill_StatusControl&) {}

// Empty when no actor is attached.
std::string SkillController::Key() const {
  const AIActor* owner = aiActor.Get();
  return owner ? owner->Key : std::string();
}

// ---- the hero's shot switch ------------------------------------------------------------------

void SkillController::GetShotAblity(const std::shared_ptr<const Data_Skill>& skill) {
  AIActor* hero = aiActor.Get();
  if (!skill || !hero || !GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero)) return;
  if (!SkillLinks::shots) {
    GameUtils::Log("SkillController GetShotAblity: no shot set for " + skill->key);
    return;
  }
  const auto& cards = skill->ShotCollection;
  if (cards.empty()) return;
  IBalanceRows* rows = CurrentBalanceRows();
  // Each kind present is switched on its own; a short collection switches only the kinds it has.
  if (cards.size() < 3)
    GameUtils::Error("SkillController GetShotAblity: fewer than three shot cards in " + skill->key);
  const auto log = [&skill](const std::string& row) {
    GameUtils::Log("SkillController GetShotAblity " + skill->key + " -> " + row);
  };
  if (cards.size() > 0 && cards[0] != kKeepCard) {
    if (auto row = ShotRow<MSP_Shot_Type>(rows, "Shot_Type_", cards[0])) {
      log(row->Key.str());
      SkillLinks::shots->SetCurrentShotData(hero, row);
      // Only a Duration above 0 starts a timer for this kind; otherwise the new data is set with
      // no timer from here.
      if (row->Duration > 0)
        SkillLinks::shots->StartShotTimer(hero, SkillShotLink::Kind::Type, row->Duration);
    }
  }
  if (cards.size() > 1 && cards[1] != kKeepCard) {
    if (auto row = ShotRow<MSP_Shot_Flight>(rows, "Shot_Flight_", cards[1])) {
      log(row->Key.str());
      SkillLinks::shots->SetCurrentShotData(hero, row);
      if (row->Duration > 0)
        SkillLinks::shots->StartShotTimer(hero, SkillShotLink::Kind::Flight, row->Duration);
    }
  }
  if (cards.size() > 2 && cards[2] != kKeepCard) {
    if (auto row = ShotRow<MSP_Shot_Bullet>(rows, "Shot_Bullet_", cards[2])) {
      log(row->Key.str());
      SkillLinks::shots->SetCurrentShotData(hero, row);
      if (row->Duration > 0)
        SkillLinks::shots->StartShotTimer(hero, SkillShotLink::Kind::Bullet, row->Duration);
    }
  }
}

// ---- debug casts ----------------------------------------------------------------------------

void SkillController::FireTest() {
  IBalanceRows* rows = CurrentBalanceRows();
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (!rows || !animation) return;
  const auto& table = rows->Rows<MSP_Hero_Skill>();
  const auto it = table.find("Hero_Skill_FireBreath");
  if (it == table.end() || !it->second) return;
  HeroSkillPtr skill = std::make_shared<Data_HeroSkill>(*it->second);
  engine::Ref<SkillController> self(this);
  animation->TriggerSkill(
      skill, AnimationEvent::GetAttackEvent(
                 skill, AnimationEvent::Type::AttackTo, [self, skill]() -> SkillHitAction {
                   return self ? self->SpawnParticle_ActionHit(skill, skill->actionFX) : SkillHitAction();
                 }));
}

namespace {

// The test skill as this caster's kind reads it: a hero row for a hero, else a monster row.
template <class Record, class Row>
std::shared_ptr<Record> TestSkill(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<Row>();
  const auto it = table.find(key);
  if (it == table.end() || !it->second) {
    GameUtils::Log("SkillController Test_UseSkillForce: no skill " + key);
    return nullptr;
  }
  return std::make_shared<Record>(*it->second);
}

// The number serves only as the SkillCoolTimer index of the forced test casts; it is not the
// skill's own index.
int32_t TestIndex(const Data_Skill& skill) { return skill.skillLaunchType == Launch::Launch ? 200 : 100; }

}  // namespace

// The caster's kind decides which table Test_SkillKey is read from. A key that exists only in the
// other table is logged as missing and nothing is cast.
void SkillController::Test_UseSkillForce() {
  if (GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero)) {
    if (auto skill = TestSkill<Data_HeroSkill, MSP_Hero_Skill>(Test_SkillKey))
      UseSkill_Force(HeroSkillPtr(skill), TestIndex(*skill));
  } else if (auto skill = TestSkill<Data_MonsterSkill, MSP_Monster_Skill>(Test_SkillKey)) {
    UseSkill_Force(MonsterSkillPtr(skill), TestIndex(*skill));
  }
}

void SkillController::Test_UseSkillForce_WithoutAnim() {
  if (GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero)) {
    // The hero form records no cool-down.
    if (auto skill = TestSkill<Data_HeroSkill, MSP_Hero_Skill>(Test_SkillKey))
      UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  } else if (auto skill = TestSkill<Data_MonsterSkill, MSP_Monster_Skill>(Test_SkillKey)) {
    UseSkill_ForceWithoutAnim(MonsterSkillPtr(skill), TestIndex(*skill));
  }
}

// Runs an interval buff for any test skill by writing a buff row of its own into the loaded
// balance table. The row stays there afterwards and is replaced by the next call.
SkillBuffObject* SkillController::Test_UseIntervalSkillBuff() {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows || Test_SkillKey.empty()) {
    GameUtils::Log("SkillController Test_UseIntervalSkillBuff: no test skill key");
    return nullptr;
  }
  std::shared_ptr<Data_Skill> skill;
  if (GameDefine::HasFlag(actorType, GameDefine::AiActorType::Hero))
    skill = TestSkill<Data_HeroSkill, MSP_Hero_Skill>(Test_SkillKey);
  else
    skill = TestSkill<Data_MonsterSkill, MSP_Monster_Skill>(Test_SkillKey);
  if (!skill) return nullptr;
  auto row = std::make_shared<MSP_SkillBuff>();
  row->Key = base::Text(TestIntervalBuffKey);
  row->SkillBuffType = static_cast<int32_t>(GameDefine::SkillBuffType::IntervalSkill);
  // Entry 0 the skill cast, entry 1 the seconds between casts.
  row->TypeValues = std::vector<base::Text>{base::Text(Test_SkillKey), base::Text("1")};
  base::InsertOrReplace(rows->Rows<MSP_SkillBuff>(), std::string(TestIntervalBuffKey),
                        RecordPtr<MSP_SkillBuff>(row));
  // Must be set before the call below, which finds the row through this key. The record was built
  // for this test, so no other skill is redirected.
  skill->SkillBuffKey = TestIntervalBuffKey;
  return IntervallyUseSkill(skill, TestIntervalBuffSeconds);
}

// Both pointer types are instantiated here, after the body, so that other files can link against
// them.
template void SkillController::ForceWithoutAnim(const HeroSkillPtr&, int32_t, bool);
template void SkillController::ForceWithoutAnim(const MonsterSkillPtr&, int32_t, bool);

}  // namespace halvane
