/*
 * Keeps the cool-downs of one actor's skills and picks which skill pattern to use next.
 * SkillCoolTimer maps a skill index to the time of its last use, and the queries compare the time
 * elapsed since then with the skill's total cool-down. Init has to run before Init_SkillCoolTimer,
 * which chooses the skills to register from the owner and kind stored there. An index without an
 * entry can't fire, so resets overwrite entries and do not remove them. The priority functions
 * combine these readiness checks with each pattern's start condition and priority.
 */
#include "battle/skills/SkillController.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "engine/DeviceClock.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using ActorKind = GameDefine::AiActorType;

// Beyond this no pattern is waited for in the priority choice.
constexpr double kDay = 86400;

// Without a stage the answer is no, so nothing is held back.
bool InSafeZone() { return ActorLinks::stage && ActorLinks::stage->CheckSafeZone(); }

UserSecureDataManager* UserData() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// Covers missing tables, an empty key and an unknown key, so the at() lookup in
// Init_SkillCoolTimer can't throw.
bool HasHeroRow(IBalanceRows* rows, const std::string& key) {
  return rows && !key.empty() && rows->Rows<MSP_Hero_Skill>().contains(key);
}

}  // namespace

// A monotonic clock, so changing the device's date or time neither finishes nor extends a
// cool-down.
double SkillController::Now() { return engine::Clock().MonotonicSeconds(); }

double SkillController::Elapsed(double lastUse) const { return Now() - lastUse; }

// Null once the owner is gone; most callers then use the totalCoolTime overload that takes just a
// level.
MSP_Status* SkillController::OwnerStatus() {
  AIActor* owner = aiActor.Get();
  return owner ? &owner->status() : nullptr;
}

// ---- initialisation and registration ------------------------------------------------------------

void SkillController::Init(AIActor* owner, bool force) {
  // A second call does nothing unless forced. A forced one replaces the owner and kind but leaves
  // the cool-down table as it is, so Init_SkillCoolTimer has to run again for a new owner.
  if (IsInitialized && !force) return;
  aiActor = owner;
  actorType = owner ? owner->actorType : ActorKind::None;
  CanFireSkill = true;
  IsInitialized = true;
}

void SkillController::Init_SkillCoolTimer() {
  if (GameDefine::HasFlag(actorType, ActorKind::Hero)) {
    // Cleared before the costume and rows are looked up, so if either is missing the hero has no
    // entries and CanFire refuses every skill.
    SkillCoolTimer.clear();
    const RecordPtr<MSP_Costume> costume =
        SkillLinks::hero ? SkillLinks::hero->CostumeData(aiActor.Get()) : nullptr;
    IBalanceRows* rows = CurrentBalanceRows();
    if (!costume || !rows) return;
    const auto& heroSkills = rows->Rows<MSP_Hero_Skill>();
    // The normal attack always sits under key 0, whatever its row's index.
    if (HasHeroRow(rows, costume->NormalAttack.str()) && !SkillCoolTimer.contains(0))
      SkillCoolTimer[0] = time;
    // Keys without a row are skipped silently. The others are stored under their row's index, so a
    // listed skill with index 0 collides with the normal attack and is logged by
    // AddSkillCoolTimer.
    const auto add = [&](const std::string& key) {
      if (!HasHeroRow(rows, key)) return;
      AddSkillCoolTimer(Data_HeroSkill(*heroSkills.at(key)), time);
    };
    for (const auto* list : {&costume->ActiveSkill_01, &costume->PassiveSkill_01, &costume->PassiveSkill_02,
                             &costume->PassiveSkill_03}) {
      for (const base::Text& key : base::Items(*list)) add(key.str());
    }
    add(costume->RushAttack.str());
  } else if (actorType == ActorKind::Monster) {
    SkillCoolTimer.clear();
    if (!monsterData) return;
    for (const auto& skill : SkillDataSet::GetMonsterSkillList(*monsterData)) {
      // Only active monster skills get an entry; asking CanFire about another type logs an error
      // and returns false.
      if (skill->skillType == GameDefine::SkillType::Active) AddSkillCoolTimer(*skill, time);
    }
  }
}

void SkillController::AddSkillCoolTimer(const Data_Skill& skill, double lastUse) {
  // The first registration wins; a second skill with the same index is logged and dropped, so it
  // can't overwrite the running cool-down.
  if (SkillCoolTimer.contains(skill.index)) {
    GameUtils::Error(
        base::Format("AddSkillCoolTimer: {0} is already registered under {1}", skill.key, skill.index));
    return;
  }
  SkillCoolTimer[skill.index] = lastUse;
}

// ---- readiness ----------------------------------------------------------------------------------

bool SkillController::CanFire(const Data_Skill& skill) {
  const auto it = SkillCoolTimer.find(skill.index);
  if (it == SkillCoolTimer.end()) {
    GameUtils::Error(base::Format("CanFire: {0} ({1}) has no cool-down entry", skill.key, skill.index));
    return false;
  }
  const MSP_Status* status = OwnerStatus();
  const double total = status ? skill.totalCoolTime(*status, skill.finalLevel(status))
                              : skill.totalCoolTime(skill.finalLevel(nullptr));
  // The comparison is strict: with a total of 8 and a last use at 100, the skill is refused at 108
  // and allowed just after. A safe zone blocks even a skill that has cooled down.
  return Elapsed(it->second) > total && !InSafeZone();
}

bool SkillController::CheckCondition(const Data_SkillPattern& pattern) {
  switch (pattern.SkillStartType) {
    case GameDefine::SkillStartType::CoolTime:
      return true;
    case GameDefine::SkillStartType::HPRatio: {
      AIActor* owner = aiActor.Get();
      // A pattern read without both bounds is refused when built; one made by hand is never allowed.
      if (!owner || pattern.Variable.size() < 2 || owner->maxHp <= 0) return false;
      const float ratio = owner->hp / owner->maxHp;
      // Both bounds are included, so a ratio of 0.3 passes for bounds 0.2 and 0.5, and so does
      // exactly 0.5. The lower bound has to come first in Variable.
      return pattern.Variable[0] <= ratio && ratio <= pattern.Variable[1];
    }
    default:
      return false;
  }
}

bool SkillController::CheckCanUse(const Data_SkillPattern& pattern) {
  return CanFire(pattern) && CheckCondition(pattern);
}

// ---- marking use --------------------------------------------------------------------------------

void SkillController::SetSkillOnCoolTime(int32_t index) { SkillCoolTimer[index] = Now(); }

void SkillController::SetSkillOnCoolTime(const Data_Skill* skill, float rate) {
  if (!skill || !aiActor) {
    GameUtils::Error(base::Format("SetSkillOnCoolTime Error {0} {1}",
                                  skill ? skill->key : std::string("null"),
                                  aiActor ? aiActor->name() : std::string("null")));
    return;
  }
  auto it = SkillCoolTimer.find(skill->index);
  // A skill that was not registered is ignored; this overload adds no entry, while the one taking
  // an index does.
  if (it == SkillCoolTimer.end()) return;
  // With rate 0 the full cool-down starts now, so neither the status nor the total is needed.
  if (rate == 0) {
    it.value() = Now();
    return;
  }
  const MSP_Status* status = OwnerStatus();
  const double total = skill->totalCoolTime(*status, skill->finalLevel(status));
  // Rate is the share of the cool-down already served. With a total of 10 and a rate of 0.3 the
  // last use is set 3 seconds back, leaving 7; a rate of 1 leaves nothing to wait for.
  it.value() = Now() - total * rate;
}

void SkillController::ResetSkillCoolTime(const Data_Skill& skill) {
  auto it = SkillCoolTimer.find(skill.index);
  // The entry is overwritten and not erased, because CanFire treats a missing entry as an error
  // and refuses the skill.
  if (it != SkillCoolTimer.end()) it.value() = NeverUsed;
}

void SkillController::SetAllSkillOnCoolTime() {
  // Read once, so all the skills share exactly the same start time.
  const double now = Now();
  for (auto it = SkillCoolTimer.begin(); it != SkillCoolTimer.end(); ++it) it.value() = now;
}

void SkillController::ResetAllSkillCoolTime() {
  for (auto it = SkillCoolTimer.begin(); it != SkillCoolTimer.end(); ++it) it.value() = NeverUsed;
}

void SkillController::SetSkillsOnCoolTime(const PatternList& patterns) {
  const double now = Now();
  for (const auto& pattern : patterns) {
    // Null patterns are treated like unregistered ones and skipped.
    auto it = pattern ? SkillCoolTimer.find(pattern->index) : SkillCoolTimer.end();
    if (it != SkillCoolTimer.end()) it.value() = now;
  }
}

void SkillController::SetLowPrioritySkillsOnCoolTime(const PatternList& patterns, int32_t priority) {
  const double now = Now();
  for (const auto& pattern : patterns) {
    // Strictly lower: with priority 5, a pattern of priority 3 goes on cool-down, while those at 5
    // and 7 keep their times.
    if (!pattern || pattern->SkillPriority >= priority) continue;
    auto it = SkillCoolTimer.find(pattern->index);
    if (it != SkillCoolTimer.end()) it.value() = now;
  }
}

// ---- cool-down queries --------------------------------------------------------------------------

std::pair<double, double> SkillController::CoolTimeOf(int32_t index, double total, bool logMissing,
                                                      const std::string& key) {
  const auto it = SkillCoolTimer.find(index);
  if (it == SkillCoolTimer.end()) {
    if (logMissing)
      GameUtils::Error(base::Format("GetSkillCoolTime: {0} ({1}) has no cool-down entry", key, index));
    // Reads as nothing served out of one second, so a caller that subtracts gets 1 remaining and
    // one that divides doesn't divide by zero.
    return {0, 1};
  }
  // Elapsed is held between 0 and the total: 3 of 8 gives {3, 8}, and 12 of 8 gives {8, 8}. The
  // inner max keeps the clamp's bounds in order when the total is negative; the total itself is
  // returned unchanged, which GetSkillRemainCoolTime relies on.
  return {std::clamp(Elapsed(it->second), 0.0, std::max(total, 0.0)), total};
}

std::pair<double, double> SkillController::GetSkillCoolTime(const Data_Skill& skill) {
  const MSP_Status* status = OwnerStatus();
  const double total = status ? skill.totalCoolTime(*status, skill.finalLevel(status))
                              : skill.totalCoolTime(skill.finalLevel(nullptr));
  return CoolTimeOf(skill.index, total, true, skill.key);
}

std::pair<double, double> SkillController::GetSkillCoolTime(const Data_HeroSkill& skill) {
  const MSP_Status* status = OwnerStatus();
  // This overload also feeds the user's saved data into the level and doesn't log a missing entry.
  // It is chosen by the static type, so a hero skill passed as Data_Skill goes through the general
  // one.
  const int32_t level = skill.finalLevel(status, UserData());
  const double total = status ? skill.totalCoolTime(*status, level) : skill.totalCoolTime(level);
  return CoolTimeOf(skill.index, total, false, skill.key);
}

std::pair<double, double> SkillController::GetSkillCoolTime_Paused(const Data_HeroSkill& skill) {
  const auto it = SkillCoolTimer.find(skill.index);
  if (it == SkillCoolTimer.end()) return {0, 1};
  // For the player's own actor, elapsed times held by the stage replace the live ones, which keep
  // running with the clock. A skill not in that list falls through to the live value.
  if (SkillLinks::stage && ActorLinks::stage && aiActor && ActorLinks::stage->CheckPlayer(aiActor.Get())) {
    if (const auto frozen = SkillLinks::stage->GetPlayerRemainCoolTimes()) {
      for (const auto& [index, elapsed] : *frozen) {
        if (index != skill.index) continue;
        const MSP_Status* status = OwnerStatus();
        const int32_t level = skill.finalLevel(status, UserData());
        const double total = status ? skill.totalCoolTime(*status, level) : skill.totalCoolTime(level);
        return {std::clamp(elapsed, 0.0, std::max(total, 0.0)), total};
      }
    }
  }
  return GetSkillCoolTime(skill);
}

double SkillController::GetSkillRemainCoolTime(const Data_Skill& skill) {
  const auto [elapsed, total] = GetSkillCoolTime(skill);
  // A total within 0.1 of -99 is reported as NeverReady. Without this the result would be about
  // -99, and GetPrioritySkill, which looks for the smallest remaining time, would prefer that
  // skill.
  if (std::fabs(total - -99.0) <= 0.1) return NeverReady;
  return total - elapsed;
}

double SkillController::GetNormalAttackRemainCoolTime(const Data_Skill& skill0) {
  const auto it = SkillCoolTimer.find(0);
  if (it == SkillCoolTimer.end()) {
    GameUtils::Error(base::Format("GetNormalAttackRemainCoolTime: {0} has no cool-down entry", skill0.key));
    return 1;
  }
  const MSP_Status* status = OwnerStatus();
  const double speed = status ? status->GetStatus_Type_AttackSpeed_Rate(0) : 0;
  // Attack speed shortens the total here: 2 seconds at a rate of 0.25 become 1.5, and after 0.5
  // seconds 1.0 remains. The last use is read from key 0, whatever the index of skill0.
  const double total = skill0.totalCoolTime(skill0.finalLevel(status)) * (1 - speed);
  return total - std::clamp(Elapsed(it->second), 0.0, std::max(total, 0.0));
}

bool SkillController::CompareCoolTimes(const Data_Skill& skill0, const Data_Skill& skill1) {
  const auto remain = [&](const Data_Skill& skill) {
    return skill.skillProperty == GameDefine::SkillProperty::NormalAttack
               ? GetNormalAttackRemainCoolTime(skill)
               : GetSkillRemainCoolTime(skill);
  };
  const double a = remain(skill0);
  const double b = remain(skill1);
  // Differences under 0.01 count as a tie and give false: 1.000 against 1.005 is false in both
  // directions, while 1.0 against 1.5 is true.
  return a < b && std::fabs(a - b) >= 0.01;
}

// ---- pause support ------------------------------------------------------------------------------

std::vector<SkillCoolTimeEntry> SkillController::GetAllSkillCoolTime() const {
  std::vector<SkillCoolTimeEntry> list;
  for (const auto& [index, lastUse] : SkillCoolTimer) {
    const double elapsed = Elapsed(lastUse);
    // Stores the elapsed time, not the last use, so the value doesn't age while it is kept.
    // Entries at or above PauseRecordLimit are left out.
    if (elapsed < PauseRecordLimit) list.emplace_back(index, elapsed);
  }
  return list;
}

std::vector<SkillController::PotionCoolTimeEntry> SkillController::GetAllPotionCoolTime() const {
  std::vector<PotionCoolTimeEntry> list;
  for (const auto& [key, lastUse] : PotionCoolTimer) {
    const double elapsed = Elapsed(lastUse);
    if (elapsed < PauseRecordLimit) list.emplace_back(key, elapsed);
  }
  return list;
}

// Takes a time of last use on the Now() clock, not the elapsed time listed by GetAllSkillCoolTime.
// To restore 3 elapsed seconds, pass Now() - 3. Unknown indexes are ignored.
void SkillController::SetCoolTime(int32_t index, double lastUse) {
  auto it = SkillCoolTimer.find(index);
  if (it != SkillCoolTimer.end()) it.value() = lastUse;
}

void SkillController::SetPotionCoolTime(const std::string& key, double lastUse) {
  auto it = PotionCoolTimer.find(key);
  if (it != PotionCoolTimer.end()) it.value() = lastUse;
}

// ---- priority choice ----------------------------------------------------------------------------

std::vector<std::shared_ptr<Data_SkillPattern>> SkillController::ReadyPatterns(const PatternList& patterns) {
  std::vector<std::shared_ptr<Data_SkillPattern>> ready;
  for (const auto& pattern : patterns) {
    // CanFire comes first, so a pattern that was never registered logs an error each time the list
    // is checked. The input order is kept, which decides ties in HighestPriority.
    if (pattern && CanFire(*pattern) && CheckCondition(*pattern)) ready.push_back(pattern);
  }
  return ready;
}

std::shared_ptr<Data_SkillPattern> SkillController::HighestPriority(const PatternList& ready) {
  std::shared_ptr<Data_SkillPattern> choice;
  int32_t best = 0;
  for (const auto& pattern : ready) {
    // On equal priority the later pattern wins: 2, 5, 5 picks the third. The search starts at 0,
    // so negative priorities are not chosen, and the list must hold no null entries.
    if (pattern->SkillPriority >= best) {
      choice = pattern;
      best = pattern->SkillPriority;
    }
  }
  return choice;
}

std::shared_ptr<Data_SkillPattern> SkillController::GetPrioritySkill(const PatternList& patterns) {
  const auto ready = ReadyPatterns(patterns);
  if (!ready.empty()) return HighestPriority(ready);
  std::shared_ptr<Data_SkillPattern> choice;
  // With nothing ready, priority no longer counts: the pattern whose condition holds and whose
  // remaining time is smallest is taken, so 2.5 seconds beats 4. The result may still be cooling
  // down, or be held back by a safe zone, so check CanFire before using it.
  double bound = kDay;
  for (const auto& pattern : patterns) {
    if (!pattern || !CheckCondition(*pattern)) continue;
    const double remain = GetSkillRemainCoolTime(*pattern);
    if (remain < bound) {
      choice = pattern;
      bound = remain;
    }
  }
  return choice;
}

std::shared_ptr<Data_SkillPattern> SkillController::GetAblePrioritySkill(const PatternList& patterns) {
  // Unlike GetPrioritySkill there is no fallback, so the result is null when no pattern is ready.
  return HighestPriority(ReadyPatterns(patterns));
}

double SkillController::GetAblePrioritySkillDelay(const PatternList& patterns) {
  if (!ReadyPatterns(patterns).empty()) return 0;
  double smallest = kDay;
  bool found = false;
  for (const auto& pattern : patterns) {
    const auto it = pattern ? SkillCoolTimer.find(pattern->index) : SkillCoolTimer.end();
    if (it == SkillCoolTimer.end()) continue;
    const double elapsed = Elapsed(it->second);
    if (elapsed < smallest) {
      smallest = elapsed;
      found = true;
    }
  }
  return found ? smallest : 0;
}

// Gives null whatever the arguments, so a caller has to cope with getting no skill.
std::shared_ptr<Data_Skill> SkillController::GetPatternSkill(int32_t, int32_t) { return nullptr; }

}  // namespace halvane
