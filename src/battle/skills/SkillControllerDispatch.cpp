// A chosen skill is tried, marked used and routed by its gimmick type and property.
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillLinks.h"
#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;

// How long the costume's icon shows over a hero using its active skill.
constexpr float kCostumeIconSeconds = 0.3f;

}  // namespace

// Common route for hero and monster skills played with animation. Callers have already stamped the
// cool-down, so a skill that ends in a branch doing nothing still counts as used. The shotAbility
// flag is set only by the hero's normal UseSkill; forced use passes false and a ShotAbility skill
// then does nothing here.
template <class SkillPtr>
void SkillController::Dispatch(const SkillPtr& skill, bool hero, bool shotAbility) {
  if (!skill) return;
  const Gimmick gimmick = skill->skillGimmick_Type;
  if (gimmick == Gimmick::BaseAttackSkill) {
    // Nothing is cast now: the skill is queued to join later normal attacks. Queuing also turns
    // the record's gimmick to None, so the next use of the same record passes this test and is
    // routed by its property.
    AddReinforcedSkill(skill);
    return;
  }
  // The movement gimmicks matter only for the attack properties below, where they choose
  // UseBehaviourSkill over UseAttackSkill. Support, SkillBuff and Summon go the same way for
  // either group.
  const bool movement =
      gimmick == Gimmick::Charge || gimmick == Gimmick::Jump || gimmick == Gimmick::Teleport;
  const bool plain = gimmick == Gimmick::None || gimmick == Gimmick::WithTick;
  if (!movement && !plain) return;  // the other gimmicks act elsewhere
  switch (skill->skillProperty) {
    case Property::Support:
      UseSupportSkill(skill);
      break;
    case Property::SkillBuff:
      UseSkillBuff(skill);
      break;
    case Property::Summon:
      UseSummonSkill(skill);
      break;
    case Property::ShotAbility:
      // Only a plain gimmick switches shots; a movement skill with this property does nothing.
      if (plain && hero && shotAbility) {
        auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
        if (!animation) break;
        engine::Ref<SkillController> self(this);
        const std::string effect = skill->actionFX;
        // The animation events take the base record type, so the typed pointer is converted once
        // and shared by the trigger and the callback.
        std::shared_ptr<const Data_Skill> plainSkill = skill;
        animation->TriggerSkill(plainSkill, AnimationEvent::GetSupportEvent(
                                                plainSkill, AnimationEvent::Type::SupportTo,
                                                [self, effect]() -> SkillHitAction {
                                                  return self ? self->SpawnParticle_ActionHit(effect)
                                                              : SkillHitAction();
                                                },
                                                [self, plainSkill](std::function<void()> done) {
                                                  if (self) self->GetShotAblity(plainSkill);
                                                  // Called even if the controller is gone, so whoever
                                                  // waits on this callback is not left hanging.
                                                  done();
                                                }));
      }
      break;
    case Property::NormalAttack:
    case Property::Attack:
    case Property::SupportAction:
    case Property::AttackSupport:
      if (movement) {
        UseBehaviourSkill(skill);
      } else {
        UseAttackSkill(skill);
      }
      break;
    default:
      break;
  }
}

// Returns true once UseSkill has been called, which does not promise an effect: Dispatch may still
// ignore the skill. The index must already be in SkillCoolTimer, so a skill that was never
// registered there is refused and logged.
bool SkillController::TrySkill(const HeroSkillPtr& skill) {
  if (!skill) return false;
  if (SkillCoolTimer.find(skill->index) == SkillCoolTimer.end()) {
    GameUtils::Log("PlayerSkillController SkillCoolTimer does not contains key " +
                   std::to_string(skill->index));
    return false;
  }
  GameUtils::Log("PlayerSkillController TrySkill " + std::to_string(skill->index));
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (!CanFire(*skill) || !animation || !animation->CanPlayingAnimation(skill->index)) return false;
  UseSkill(skill);
  // Has to come after UseSkill, which stamps the current time and would overwrite the reset.
  if (SkillLinks::stage && SkillLinks::stage->AutoResetSkillCoolTimer()) SetCoolTime(skill->index, NeverUsed);
  return true;
}

// Same checks as for a hero, but there is no result and no automatic cool-down reset.
void SkillController::TrySkill(const MonsterSkillPtr& skill) {
  if (!skill) return;
  if (SkillCoolTimer.find(skill->index) == SkillCoolTimer.end()) {
    GameUtils::Log("MonsterSkillController SkillCoolTimer does not contains key " +
                   std::to_string(skill->index));
    return;
  }
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (CanFire(*skill) && animation && animation->CanPlayingAnimation(skill->index)) UseSkill(skill);
}

// The time is stamped first, so the HUD and the cast already find this use in SkillCoolTimer.
void SkillController::UseSkill(const HeroSkillPtr& skill) {
  if (!skill) return;
  SkillCoolTimer[skill->index] = Now();
  ShowActiveSkillUse(skill);
  Dispatch(skill, true, true);
}

// Shows the use only when the skill is the one the HUD holds as this hero's active skill; others
// pass silently. A controlled hero or supporter gets the special-skill icon, the directing and a
// use count, while any other hero gets a cool-down on its HP bar.
void SkillController::ShowActiveSkillUse(const HeroSkillPtr& skill) {
  AIActor* hero = aiActor.Get();
  SkillHudLink* hud = SkillLinks::hud;
  if (!hero || !hud || !GameDefine::HasFlag(hero->actorType, GameDefine::AiActorType::Hero)) return;
  const std::optional<int32_t> active = hud->ActiveSkillIndex(hero);
  if (!active || *active != skill->index) return;
  // The costume icon comes before the split below, so both kinds of hero show it.
  if (SkillLinks::hero) {
    if (const RecordPtr<MSP_Costume> costume = SkillLinks::hero->CostumeData(hero))
      hero->SetIcon_Force(costume->Icon.str(), kCostumeIconSeconds);
  }
  if (hero->IsPlayer || hero->IsPlayerSupporter) {
    GameUtils::Log("SkillController UseSkill " + hero->Key + " " + skill->key);
    // Every place a controlled hero or supporter can take has its HUD icon; a HUD without one
    // there shows nothing of this use rather than reading past its list.
    if (!hud->StartSpecialSkillIcon(hero->actorIndex, *skill)) {
      GameUtils::Error("SkillController UseSkill: no special-skill icon at " +
                       std::to_string(hero->actorIndex));
      return;
    }
    hud->StartSkillDirecting(hero, *skill);
    hud->CountHeroSkill(skill->key);
    return;
  }
  engine::Ref<SkillController> self(this);
  // The HUD asks for the cool-down through this callback and may do so after the controller is
  // gone; it then gets the fixed pair 0 and 1.
  hud->StartHpBarSkillCoolTime(hero, [self, skill]() -> std::pair<double, double> {
    return self ? self->GetSkillCoolTime_Paused(*skill) : std::pair<double, double>(0, 1);
  });
}

void SkillController::UseSkill(const MonsterSkillPtr& skill) {
  if (!skill) return;
  SkillCoolTimer[skill->index] = Now();
  Dispatch(skill, false, false);
}

// Skips the CanFire and animation checks of TrySkill as well as the HUD display. The cool-down
// goes under the index passed in, which need not be the skill's own, and the entry is created if
// it is missing.
void SkillController::UseSkill_Force(const HeroSkillPtr& skill, int32_t index) {
  if (!skill) return;
  SkillCoolTimer[index] = Now();
  Dispatch(skill, true, false);
}

void SkillController::UseSkill_Force(const MonsterSkillPtr& skill, int32_t index) {
  if (!skill) return;
  SkillCoolTimer[index] = Now();
  Dispatch(skill, false, false);
}

// Plays the animation and leaves the summoning to its attack event, which calls the same method
// that forced use calls directly.
void SkillController::UseSummonSkill(const std::shared_ptr<const Data_Skill>& skill) {
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (!skill || !animation) return;
  engine::Ref<SkillController> self(this);
  animation->TriggerSkill(skill, AnimationEvent::GetAttackEvent(skill, AnimationEvent::Type::AttackTo,
                                                                [self, skill]() -> SkillHitAction {
                                                                  if (self)
                                                                    self->UseSummonSkill_WithoutAnim(skill);
                                                                  return {};
                                                                }));
}

// Needs the summon link to be set; without it the cast is logged and dropped, though its cool-down
// has been stamped by then.
void SkillController::UseSummonSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  if (!SkillLinks::summon) {
    GameUtils::Log("SkillController: no summon manager for " + skill->key);
    return;
  }
  SkillLinks::summon->SummonTarget(aiActor.Get(), *skill);
}

// The template body lives in this file, so these two lines make both forms available to other
// files. A further skill pointer type would need its own line after the definition.
template void SkillController::Dispatch(const HeroSkillPtr&, bool, bool);
template void SkillController::Dispatch(const MonsterSkillPtr&, bool, bool);

}  // namespace halvane
