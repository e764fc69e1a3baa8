// Support skills: which actors a support skill's status effect or status controls go to.
#include <string>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLists.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorSearch.h"
#include "battle/actors/ActorSides.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

using Target = GameDefine::SkillTargetType;
using Kind = GameDefine::AiActorType;

// Routes a support skill to its receivers by switching on a target type: one actor, an actor kind,
// or a list built from the controller's actorType. UseSupportSkill ends in UseStatusControlSkill,
// while the _WithoutAnim pair ends in the calls of that suffix or, for a hero skill's effect on a
// single actor, in AppendBuff. Hero skills need a caster and may carry a status effect; monster
// skills need neither and send only their two status controls. Each entry point logs the use
// before it looks for receivers, so a logged use may still reach nobody.
SkillController::Controls ControlsOf(const Data_Skill& skill) {
  return {skill.skillStatusControl0, skill.skillStatusControl1};
}

void LogUse(const Data_Skill& skill) {
  GameUtils::Log("SkillController UseSupportSkill " + std::to_string(skill.index));
}

// The controlled hero of the stage; none without one.
AIActor* ControlledHero() {
  for (AIActor* hero : ActorRoster::Heroes()) {
    // Roster entries may be null, so each is tested before its flag is read; the first flagged
    // hero wins.
    if (hero && hero->IsPlayer) return hero;
  }
  return nullptr;
}

}  // namespace

// Heroes are searched before monsters, so a key found in both rosters gives the hero, and a
// repeated key gives the first holder. Returns null when nobody has the key; callers here test for
// that before they use the result.
AIActor* SkillController::FindActor(const std::string& key) {
  for (AIActor* hero : ActorRoster::Heroes()) {
    if (hero && hero->Key == key) return hero;
  }
  for (AIActor* monster : ActorRoster::Monsters()) {
    if (monster && monster->Key == key) return monster;
  }
  return nullptr;
}

void SkillController::UseSupportSkill(const HeroSkillPtr& skill) {
  AIActor* caster = aiActor.Get();
  // This check comes before the log, so a call without a skill or a caster leaves no line there.
  // The cases below use the caster without testing it again.
  if (!skill || !caster) return;
  LogUse(*skill);
  // A null effect means the skill works through its two status controls. Only HeroSelf hands the
  // effect itself on; some other cases just test it to decide how the receivers are found.
  const StatusEffectPtr effect = skill->GetStatusEffect();
  const Controls controls = ControlsOf(*skill);
  switch (skill->skillTarget) {
    case Target::HeroSelf:
      if (effect) {
        UseStatusControlSkill(skill, effect, caster);
      } else {
        UseStatusControlSkill(skill, controls, caster);
      }
      break;
    case Target::AllHero:
      UseStatusControlSkill(skill, controls, Kind::Hero);
      break;
    case Target::SpecificAlly:
      if (AIActor* byKey = FindActor(skill->targetVar)) UseStatusControlSkill(skill, controls, byKey);
      break;
    case Target::TargetAlly:
    case Target::TargetEnemy: {
      AIActor* picked = nullptr;
      // targetVar has two readings here: with an effect it is an actor's key, without one it is a
      // number that selects a search.
      if (effect) {
        picked = FindActor(skill->targetVar);
      } else {
        // Ranges are compared squared.
        const float range = skill->AttackDistance * skill->AttackDistance;
        const Actors allies = ActorLists::GetAllAlliesOfActor(caster);
        // A text that is no number gives an empty value, which equals neither 1 nor 2, so picked
        // stays null and nothing is sent. With targetVar "2" and AttackDistance 5, the second
        // search runs with a range of 25.
        const auto pick = base::ParseInt32(skill->targetVar);
        if (pick == 1) picked = ActorSearch::GetNearestHPHigherEnemy(allies, caster->transform(), range);
        if (pick == 2) picked = ActorSearch::GetNearestHPLowerEnemy(allies, caster->transform(), range);
      }
      if (picked) UseStatusControlSkill(skill, controls, picked);
      break;
    }
    case Target::AllAllies:
      // The two branches pass different things: a list of actor types with an effect, the result
      // of the ActorLists lookup without one. Both are relative to this controller's actorType.
      if (effect) {
        UseStatusControlSkill(skill, controls, ActorSides::GetAlliesActorTypeList(actorType));
      } else {
        UseStatusControlSkill(skill, controls, ActorLists::GetAllAlliesOfActor(actorType));
      }
      break;
    case Target::AllEnemies:
      UseStatusControlSkill(skill, controls, ActorSides::GetEnemiesActorTypeList(actorType));
      break;
    case Target::SupporterSelf:
      // The receiver is the AIActor component found through this controller, not the caster read
      // from aiActor; without such a component the skill does nothing.
      if (auto* own = GetComponent<AIActor>()) UseStatusControlSkill(skill, controls, own);
      break;
    case Target::AllSupporter:
      UseStatusControlSkill(skill, controls, Kind::Supporter);
      break;
    default:
      break;
  }
}

// Needs no caster, because no case measures a distance or names the caster as receiver.
void SkillController::UseSupportSkill(const MonsterSkillPtr& skill) {
  if (!skill) return;
  LogUse(*skill);
  const Controls controls = ControlsOf(*skill);
  switch (skill->skillTarget) {
    case Target::HeroSelf:
      // For a monster's skill HeroSelf means the controlled hero, not the monster that uses it.
      // Without a controlled hero nothing is sent.
      if (AIActor* hero = ControlledHero()) UseStatusControlSkill(skill, controls, hero);
      break;
    case Target::AllHero:
      UseStatusControlSkill(skill, controls, Kind::Hero);
      break;
    case Target::AllAllies:
      UseStatusControlSkill(skill, controls, ActorSides::GetAlliesActorTypeList(actorType));
      break;
    case Target::AllEnemies:
      UseStatusControlSkill(skill, controls, ActorSides::GetEnemiesActorTypeList(actorType));
      break;
    case Target::SupporterSelf:
      if (auto* own = GetComponent<AIActor>()) UseStatusControlSkill(skill, controls, own);
      break;
    case Target::AllSupporter:
      UseStatusControlSkill(skill, controls, Kind::Supporter);
      break;
    // All three types read targetVar as an actor key; the numbered search of the hero overload
    // does not exist here.
    case Target::SpecificAlly:
    case Target::TargetAlly:
    case Target::TargetEnemy:
      if (AIActor* byKey = FindActor(skill->targetVar)) UseStatusControlSkill(skill, controls, byKey);
      break;
    default:
      break;
  }
}

// Settles the target type first, then runs one of two switches: the first applies the status
// effect, the second the status controls. The two are exclusive, so a skill with an effect does
// not send its controls from here.
void SkillController::UseSupportSkill_WithoutAnim(const HeroSkillPtr& skill) {
  AIActor* caster = aiActor.Get();
  if (!skill || !caster) return;
  LogUse(*skill);
  // Held in a local so that an AttackSupport skill can replace it without changing the skill
  // record.
  Target target = skill->skillTarget;
  if (skill->skillProperty == GameDefine::SkillProperty::AttackSupport) {
    // The support part of an attack names its own target type in the first gimmick value.
    const auto value =
        skill->skillGimmick_Var.empty() ? std::nullopt : base::ParseInt32(skill->skillGimmick_Var[0]);
    // An empty gimmick list and a first value that is no number both arrive here. The use is
    // dropped with an error instead of falling back to skillTarget, which belongs to the attack
    // part.
    if (!value) {
      GameUtils::Error("SkillController UseSupportSkill_WithoutAnim: no target type in " + skill->key);
      return;
    }
    // Any number passes the cast; one that matches no case below falls to the default and does
    // nothing.
    target = static_cast<Target>(*value);
  }
  const StatusEffectPtr effect = skill->GetStatusEffect();
  const Controls controls = ControlsOf(*skill);
  auto own = [this] { return GetComponent<AIActor>(); };
  if (effect) {
    switch (target) {
      case Target::HeroSelf:
        // Single receivers get the buff directly, with the caster as second argument even when the
        // receiver is another actor, as in the supporter and key cases below.
        caster->AppendBuff(effect, caster);
        break;
      case Target::AllHero:
        UseStatusControlSkill_WithoutAnim(skill, effect, Kind::Hero);
        break;
      case Target::AllAllies:
        UseStatusControlSkill_WithoutAnim(skill, effect, ActorSides::GetAlliesActorTypeList(actorType));
        break;
      case Target::AllEnemies:
        UseStatusControlSkill_WithoutAnim(skill, effect, ActorSides::GetEnemiesActorTypeList(actorType));
        break;
      case Target::SupporterSelf:
        if (AIActor* self = own()) self->AppendBuff(effect, caster);
        break;
      case Target::AllSupporter:
        UseStatusControlSkill_WithoutAnim(skill, effect, Kind::Supporter);
        break;
      case Target::SpecificAlly:
      case Target::TargetAlly:
      case Target::TargetEnemy:
        if (AIActor* byKey = FindActor(skill->targetVar)) byKey->AppendBuff(effect, caster);
        break;
      default:
        break;
    }
    // Leaving here keeps the controls below from being applied on top of the effect.
    return;
  }
  switch (target) {
    case Target::HeroSelf:
      UseStatusControlSkill_WithoutAnim(skill, controls, caster);
      break;
    case Target::AllHero:
      UseStatusControlSkill_WithoutAnim(skill, controls, Kind::Hero);
      break;
    case Target::AllAllies:
      UseStatusControlSkill_WithoutAnim(skill, controls, ActorSides::GetAlliesActorTypeList(actorType));
      break;
    case Target::AllEnemies:
      UseStatusControlSkill_WithoutAnim(skill, controls, ActorSides::GetEnemiesActorTypeList(actorType));
      break;
    case Target::SupporterSelf:
      if (AIActor* self = own()) UseStatusControlSkill_WithoutAnim(skill, controls, self);
      break;
    case Target::AllSupporter:
      UseStatusControlSkill_WithoutAnim(skill, controls, Kind::Supporter);
      break;
    case Target::SpecificAlly:
    case Target::TargetAlly:
    case Target::TargetEnemy:
      if (AIActor* byKey = FindActor(skill->targetVar))
        UseStatusControlSkill_WithoutAnim(skill, controls, byKey);
      break;
    default:
      break;
  }
}

// Takes the target type straight from skillTarget; the AttackSupport override of the hero overload
// has no counterpart here.
void SkillController::UseSupportSkill_WithoutAnim(const MonsterSkillPtr& skill) {
  if (!skill) return;
  LogUse(*skill);
  const Controls controls = ControlsOf(*skill);
  switch (skill->skillTarget) {
    case Target::HeroSelf:
      // As in the animated monster overload, HeroSelf resolves to the controlled hero and is
      // skipped when there is none.
      if (AIActor* hero = ControlledHero()) UseStatusControlSkill_WithoutAnim(skill, controls, hero);
      break;
    case Target::AllHero:
      UseStatusControlSkill_WithoutAnim(skill, controls, Kind::Hero);
      break;
    case Target::AllAllies:
      UseStatusControlSkill_WithoutAnim(skill, controls, ActorSides::GetAlliesActorTypeList(actorType));
      break;
    case Target::AllEnemies:
      UseStatusControlSkill_WithoutAnim(skill, controls, ActorSides::GetEnemiesActorTypeList(actorType));
      break;
    case Target::SupporterSelf:
      if (auto* self = GetComponent<AIActor>()) UseStatusControlSkill_WithoutAnim(skill, controls, self);
      break;
    case Target::AllSupporter:
      UseStatusControlSkill_WithoutAnim(skill, controls, Kind::Supporter);
      break;
    case Target::SpecificAlly:
    case Target::TargetAlly:
    case Target::TargetEnemy:
      if (AIActor* byKey = FindActor(skill->targetVar))
        UseStatusControlSkill_WithoutAnim(skill, controls, byKey);
      break;
    default:
      break;
  }
}

}  // namespace halvane
