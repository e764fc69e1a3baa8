// The status-control family of the caster (timed heals and stat buffs of support skills) and the
// small action effects that go with a skill's animation.
#include <memory>
#include <string_view>
#include <utility>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLists.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillParticle.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using ControlType = GameDefine::SkillStatusControlType;

// Effect names use "0" as well as an empty text for "no effect".
bool NoneText(std::string_view text) { return text.empty() || text == "0"; }

// The gate for the whole family: a control passes if it isn't blank and is one of the three timed
// types that ApplyControl can start. Callers test it early so that no animation or effect is
// started for a control that would do nothing.
bool Appliable(const Data_Skill_StatusControl& c) {
  return !c.IsBlank() && (c.type == ControlType::HealPerSec || c.type == ControlType::BuffStatus ||
                          c.type == ControlType::HealRatioPerSec);
}

bool IsActive(const Data_Skill& skill) { return skill.skillType == GameDefine::SkillType::Active; }

// Null when there is no Core, as at shutdown or before start; the spawn and despawn code below
// checks for it.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// An end action that acts once: several heals that share one effect end it with the first.
std::function<void()> Once(SkillHitAction end) {
  // An empty action stays empty instead of being wrapped, so the receiver can still tell that
  // there is nothing to run.
  if (!end) return {};
  // Copying a std::function copies its captures, so the action sits behind a shared pointer: all
  // copies handed to different heals then see the same spent state.
  auto shared = std::make_shared<SkillHitAction>(std::move(end));
  return [shared] {
    if (!*shared) return;
    // The action is moved out and the shared slot cleared before the call, so a copy that is
    // called again from inside f finds it empty. The explicit nullptr is needed because a
    // moved-from std::function has no guaranteed state.
    SkillHitAction f = std::move(*shared);
    *shared = nullptr;
    f(0);
  };
}

// Walks the whole tree below the object, since GetComponents is asked for the sprites of one
// object at a time. Sorting order is reset to 0 whatever the layer.
void SetLayerAndOrder(engine::GameObject* o, int32_t layer) {
  o->SetLayer(layer);
  for (engine::SpriteRenderer* sprite : o->GetComponents<engine::SpriteRenderer>()) sprite->sortingOrder = 0;
  for (size_t i = 0; i < o->childCount(); ++i) SetLayerAndOrder(o->GetChild(i), layer);
}

}  // namespace

// ---------------------------------------------------------------- applying

void SkillController::ApplyControl(const Data_Skill& skill, bool heroTotals,
                                   const Data_Skill_StatusControl& c, AIActor* target,
                                   std::function<void()> onComplete) {
  AIActor* caster = aiActor.Get();
  // Checked here again although most callers have filtered already, because this is the last step
  // before the actor is changed.
  if (!caster || !target || !Appliable(c)) return;
  const MSP_Status& status = caster->status();
  // Hero totals need the hero type of the skill. If the cast fails, hero is null and the plain
  // totals are used, so heroTotals is a request and not a guarantee.
  const auto* hero = heroTotals ? dynamic_cast<const Data_HeroSkill*>(&skill) : nullptr;
  Core* core = Core::Instance();
  UserSecureDataManager* userData = core ? core->userSecureDataManager.Get() : nullptr;
  // Totals are worked out from the caster's status, not the target's, at the moment of applying.
  // The hero overloads also receive the user's saved data, which may be null here.
  const float v0 = hero ? c.totalVar0(status, *hero, userData) : c.totalVar0(status, skill);
  const float duration = hero ? c.totalDuration(status, *hero, userData) : c.totalDuration(status, skill);
  switch (c.type) {
    case ControlType::HealPerSec:
      target->HealHPPerSeconds(caster, skill, v0, duration, std::move(onComplete));
      break;
    case ControlType::HealRatioPerSec:
      target->HealHPRatioPerSeconds(caster, skill, v0, duration, std::move(onComplete));
      break;
    case ControlType::BuffStatus: {
      // The second value is computed just for buffs, as the two heals take one value.
      const float v1 = hero ? c.totalVar1(status, *hero, userData) : c.totalVar1(status, skill);
      target->BuffStatus(caster, skill, c.name, v0, v1, duration, std::move(onComplete));
      break;
    }
    default:
      break;
  }
}

// Starts every applicable control on every target with a copy of the same onComplete: two targets
// and three controls make six calls. Callers wrap the action in Once, so the first of the six to
// complete ends the shared effect and the other five do nothing.
void SkillController::ApplyAll(const Data_Skill& skill, bool heroTotals, const Controls& controls,
                               const Actors& targets, const std::function<void()>& onComplete) {
  for (AIActor* target : targets) {
    for (const Data_Skill_StatusControl& c : controls) {
      if (Appliable(c)) ApplyControl(skill, heroTotals, c, target, onComplete);
    }
  }
}

// Shared route of the animated forms. It builds a support event with two callbacks, one that
// spawns the action effect and one that applies the controls, and gives it to the animator. The
// controls are therefore applied when the event calls back, not in this call, and whatever apply
// uses must still be valid then.
void SkillController::PlaySupport(ModelAnimationControllerLink* controller,
                                  std::shared_ptr<const Data_Skill> skill,
                                  std::function<void(std::function<void()>)> apply) {
  // A null controller and one of another class both end up null here, and the skill is then
  // dropped with a log line.
  auto* animation = dynamic_cast<ModelAnimationController*>(controller);
  if (!animation || !skill) {
    GameUtils::Log("SkillController: no animator contract to play " + (skill ? skill->key : std::string()));
    return;
  }
  // The event may fire after this controller is gone. Both callbacks test this Ref first, which is
  // also what lets the apply functions below capture a bare this.
  engine::Ref<SkillController> self(this);
  const std::string effect = skill->actionFX;
  AnimationEvent e = AnimationEvent::GetSupportEvent(
      skill, AnimationEvent::Type::SupportTo,
      [self, effect]() -> SkillHitAction {
        return self ? self->SpawnParticle_ActionHit(effect) : SkillHitAction();
      },
      [self, apply = std::move(apply)](std::function<void()> done) {
        if (self) apply(std::move(done));
      });
  // The skill is moved away here, so it can't be read after this line; the event was built from it
  // beforehand.
  animation->TriggerSkill(std::move(skill), e);
}

// List form without animation for heroes and monsters, which differ in heroTotals alone. Skills
// that aren't active are ignored.
void SkillController::WithoutAnimListForm(const Data_Skill& skill, bool heroTotals, const Controls& controls,
                                          const Actors& targets) {
  if (!IsActive(skill)) return;
  // One effect is spawned for the whole list, however many targets there are, and it ends with the
  // first control to complete.
  const std::function<void()> end = Once(SpawnParticle_ActionHit(skill.actionFX));
  ApplyAll(skill, heroTotals, controls, targets, end);
}

// ---------------------------------------------------------------- hero forms with animation

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls,
                                            AIActor* target) {
  // A skill that isn't active stops here, before the animator is triggered.
  if (!skill || !target || !IsActive(*skill)) return;
  // The target can disappear between the trigger and the event, so it is held as a Ref and tested
  // again inside the callback.
  engine::Ref<AIActor> t(target);
  // A single target plays the event on its own animator, while the list form below uses this
  // controller's AnimationController.
  PlaySupport(target->animationController.Get(), skill,
              [this, skill, controls, t](std::function<void()> done) {
                if (t) ApplyAll(*skill, true, controls, {t.Get()}, Once([done](int32_t) { done(); }));
              });
}

// The actors are collected now, not when the event fires, so one that joins in between is not
// affected.
void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls,
                                            GameDefine::AiActorType type) {
  UseStatusControlSkill(skill, controls, ActorLists::GetAllActor(type));
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls,
                                            const Actors& targets) {
  if (!skill || !IsActive(*skill)) return;
  // Keeps Refs instead of the raw pointers, because actors may be destroyed while the animation
  // runs. The callback rebuilds the list from those still alive: of three targets with one gone,
  // two receive the controls.
  std::vector<engine::Ref<AIActor>> refs(targets.begin(), targets.end());
  PlaySupport(AnimationController.Get(), skill, [this, skill, controls, refs](std::function<void()> done) {
    Actors live;
    for (const auto& r : refs) {
      if (r) live.push_back(r.Get());
    }
    ApplyAll(*skill, true, controls, live, Once([done](int32_t) { done(); }));
  });
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill, const Controls& controls,
                                            const Kinds& types) {
  UseStatusControlSkill(skill, controls, ActorLists::GetAllActor(types));
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill, const StatusEffectPtr& effect,
                                            AIActor* target) {
  if (!skill || !target || !IsActive(*skill)) return;
  engine::Ref<AIActor> t(target);
  // The caster is captured as a Ref too, since the callback runs later and doesn't use this.
  engine::Ref<AIActor> caster = aiActor;
  // With the target gone or no effect given, nothing is appended, but done is still called so the
  // cast's effect ends.
  PlaySupport(target->animationController.Get(), skill, [t, caster, effect](std::function<void()> done) {
    if (t && effect) t->AppendBuff(effect, caster.Get());
    // A status effect runs on the actor's own timers: the cast's effect ends with the frame.
    done();
  });
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill,
                                            const Data_Skill_StatusControl& control, AIActor* target) {
  // The control is tested before the animation starts; the list form would trigger the animation
  // even if no control in it could be applied.
  if (!skill || !target || !IsActive(*skill) || !Appliable(control)) return;
  // Wrapping the control in a one-element list sends it through the same path as the lists, so the
  // timing and end rules stay in one place.
  UseStatusControlSkill(skill, Controls{control}, target);
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill,
                                            const Data_Skill_StatusControl& control, const Actors& targets) {
  if (!skill || !IsActive(*skill) || !Appliable(control)) return;
  UseStatusControlSkill(skill, Controls{control}, targets);
}

void SkillController::UseStatusControlSkill(const HeroSkillPtr& skill,
                                            const Data_Skill_StatusControl& control,
                                            GameDefine::AiActorType type) {
  // A blank control is turned away before the actors are collected; its type is checked in the
  // list form.
  if (control.IsBlank()) return;
  UseStatusControlSkill(skill, control, ActorLists::GetAllActor(type));
}

// ---------------------------------------------------------------- hero forms without animation

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                                        AIActor* target) {
  // Controls are handled one by one, so for an AttackSupport skill two applicable controls spawn
  // two effects, where the list form spawns one for them all.
  for (const Data_Skill_StatusControl& c : controls) UseStatusControlSkill_WithoutAnim(skill, c, target);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                                        GameDefine::AiActorType type) {
  UseStatusControlSkill_WithoutAnim(skill, controls, ActorLists::GetAllActor(type));
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill,
                                                        const StatusEffectPtr& effect, AIActor* target) {
  if (!skill || !target || !effect) return;
  // Appended at once with this controller's actor as the caster; the skill is only tested for null
  // and its type is not looked at.
  target->AppendBuff(effect, aiActor.Get());
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill,
                                                        const StatusEffectPtr& effect,
                                                        GameDefine::AiActorType type) {
  // Each actor goes through the single-target form, which drops a null skill or effect.
  for (AIActor* target : ActorLists::GetAllActor(type))
    UseStatusControlSkill_WithoutAnim(skill, effect, target);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill,
                                                        const StatusEffectPtr& effect, const Kinds& types) {
  for (AIActor* target : ActorLists::GetAllActor(types))
    UseStatusControlSkill_WithoutAnim(skill, effect, target);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill,
                                                        const Data_Skill_StatusControl& control,
                                                        AIActor* target) {
  if (!skill || !target || control.IsBlank()) return;
  // A passive skill doesn't run timed controls. Just a control of type None leads to its status
  // effect being appended, with the target itself as the caster; other types are ignored.
  if (skill->skillType == GameDefine::SkillType::Passive) {
    if (control.type != ControlType::None) return;
    GameUtils::Log("#SkillBuff# AppendBuff");
    if (auto effect = skill->GetStatusEffect()) target->AppendBuff(effect, target);
    return;
  }
  if (!IsActive(*skill) || !Appliable(control)) return;
  std::function<void()> end;
  // Only AttackSupport skills show an action effect on this path. For the rest, end stays empty
  // and the control is applied with no completion action.
  if (skill->skillProperty == GameDefine::SkillProperty::AttackSupport)
    end = Once(SpawnParticle_ActionHit(skill->actionFX));
  ApplyControl(*skill, true, control, target, end);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                                        const Actors& targets) {
  // Goes to the shared list form, which spawns its effect without looking at skillProperty, unlike
  // the single-control form above.
  if (skill) WithoutAnimListForm(*skill, true, controls, targets);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const HeroSkillPtr& skill, const Controls& controls,
                                                        const Kinds& types) {
  UseStatusControlSkill_WithoutAnim(skill, controls, ActorLists::GetAllActor(types));
}

// ---------------------------------------------------------------- monster forms

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls,
                                            AIActor* target) {
  // Monster skills follow the same steps as the hero forms but pass false for heroTotals, so their
  // values come from the caster's status without the user's saved data.
  if (!skill || !target || !IsActive(*skill)) return;
  engine::Ref<AIActor> t(target);
  PlaySupport(target->animationController.Get(), skill,
              [this, skill, controls, t](std::function<void()> done) {
                if (t) ApplyAll(*skill, false, controls, {t.Get()}, Once([done](int32_t) { done(); }));
              });
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls,
                                            GameDefine::AiActorType type) {
  // Resolves the type to a list at the time of the call and continues with the list form.
  UseStatusControlSkill(skill, controls, ActorLists::GetAllActor(type));
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls,
                                            const Kinds& types) {
  UseStatusControlSkill(skill, controls, ActorLists::GetAllActor(types));
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill, const Controls& controls,
                                            const Actors& targets) {
  if (!skill || !IsActive(*skill)) return;
  // Held as Refs for the same reason as in the hero list form: targets may be gone when the event
  // fires, and those are skipped.
  std::vector<engine::Ref<AIActor>> refs(targets.begin(), targets.end());
  PlaySupport(AnimationController.Get(), skill, [this, skill, controls, refs](std::function<void()> done) {
    Actors live;
    for (const auto& r : refs) {
      if (r) live.push_back(r.Get());
    }
    ApplyAll(*skill, false, controls, live, Once([done](int32_t) { done(); }));
  });
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill,
                                            const Data_Skill_StatusControl& control, AIActor* target) {
  // All tests come before the list form so that an unusable control doesn't set off the animation.
  if (!skill || !target || !IsActive(*skill) || !Appliable(control)) return;
  UseStatusControlSkill(skill, Controls{control}, target);
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill,
                                            const Data_Skill_StatusControl& control, const Actors& targets) {
  if (!skill || !IsActive(*skill) || !Appliable(control)) return;
  UseStatusControlSkill(skill, Controls{control}, targets);
}

void SkillController::UseStatusControlSkill(const MonsterSkillPtr& skill,
                                            const Data_Skill_StatusControl& control,
                                            GameDefine::AiActorType type) {
  // Spares collecting the actors for a control that can't do anything.
  if (control.IsBlank()) return;
  UseStatusControlSkill(skill, control, ActorLists::GetAllActor(type));
}

void SkillController::UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                                        const Data_Skill_StatusControl& control,
                                                        AIActor* target) {
  if (!skill || !target || !IsActive(*skill) || !Appliable(control)) return;
  // The argument is evaluated before the call, so the effect is spawned before the control starts.
  // Unlike the hero form, this doesn't depend on skillProperty.
  ApplyControl(*skill, false, control, target, Once(SpawnParticle_ActionHit(skill->actionFX)));
}

void SkillController::UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                                        const Controls& controls, AIActor* target) {
  // Spawns one effect per applicable control, each ended by its own control. Null targets are
  // dropped in the single form.
  for (const Data_Skill_StatusControl& c : controls) UseStatusControlSkill_WithoutAnim(skill, c, target);
}

void SkillController::UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                                        const Controls& controls,
                                                        GameDefine::AiActorType type) {
  UseStatusControlSkill_WithoutAnim(skill, controls, ActorLists::GetAllActor(type));
}

void SkillController::UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                                        const Controls& controls, const Kinds& types) {
  UseStatusControlSkill_WithoutAnim(skill, controls, ActorLists::GetAllActor(types));
}

void SkillController::UseStatusControlSkill_WithoutAnim(const MonsterSkillPtr& skill,
                                                        const Controls& controls, const Actors& targets) {
  // The pointer is tested here because the shared form takes the skill by reference.
  if (skill) WithoutAnimListForm(*skill, false, controls, targets);
}

// ---------------------------------------------------------------- action effects

SkillHitAction SkillController::SpawnParticle_ActionHit(const std::string& name) {
  // No effect name is a normal case: it returns an empty action and logs nothing, and Once passes
  // the emptiness on.
  if (NoneText(name)) return {};
  AIActor* caster = aiActor.Get();
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(name) : nullptr;
  engine::Ref<SkillController> self(this);
  engine::Ref<engine::Transform> spawned(effect);
  // The returned action is the caller's handle for taking the effect away. It holds Refs, so it
  // does nothing if the controller or the effect has gone by then, and its int32_t argument is
  // ignored.
  SkillHitAction despawn = [self, spawned](int32_t) {
    if (self && spawned) self->DespawnParticle(spawned.Get());
  };
  // In the log, "True" means the pool gave no particle. The action is returned even so: if the
  // particle was spawned and just the caster is absent, calling it still gives the particle back.
  if (!effect || !caster) {
    GameUtils::Error((caster ? caster->gameObject()->name() : std::string("(no caster)")) + " " + name +
                     " / particle : " + (effect ? "False" : "True"));
    return despawn;
  }
  // A monster with a fire point carries the effect there; every other caster carries it on its own
  // transform.
  engine::Transform* anchor = caster->actorType == GameDefine::AiActorType::Monster && caster->firePos()
                                  ? caster->firePos()
                                  : caster->transform();
  // The parent is set first because scale and rotation are local to it. The position comes from
  // the caster's transform, even when the parent is the fire point.
  effect->SetParent(anchor);
  effect->SetPosition(caster->transform()->position());
  effect->SetLocalScale(base::Vector3::one());
  effect->SetLocalRotation(base::Quaternion::identity());
  // Children are included, so nested sprites don't keep a layer or sorting order from the pooled
  // object.
  SetLayerAndOrder(effect->gameObject(), 0);
  return despawn;
}

// Spawns a pooled object that must have a SkillParticle and returns the action that Init_HitTo
// supplies. On failure it logs and returns an empty action, so callers test the result. heroLog
// selects the wording of the log and nothing else.
SkillHitAction SkillController::SpawnVolume(std::shared_ptr<const Data_Skill> skill, const std::string& name,
                                            bool heroLog) {
  AIActor* caster = aiActor.Get();
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools && !NoneText(name) ? pools->Spawn(name) : nullptr;
  SkillParticle* volume = object ? object->GetComponent<SkillParticle>() : nullptr;
  if (!volume || !caster || !skill) {
    const std::string missing = volume ? "False" : "True";
    if (heroLog) {
      GameUtils::Error((caster ? caster->gameObject()->name() : std::string("(no caster)")) + " " +
                       (skill ? skill->key : std::string()) + " " + name + " / particle : " + missing);
    } else {
      GameUtils::Error("SkillController SpawnParticle_ActionHit: no hit volume " + name);
    }
    // An object without the component, or without a caster or skill to serve, goes straight back
    // to the pool instead of staying spawned.
    if (object && pools) pools->Despawn(object);
    return {};
  }
  // Ties the volume to the caster's transform in the pool's despawn link before it is initialised;
  // it has no despawn action of its own here.
  pools->AddToDespawnLink(caster->transform(), object);
  return volume->Init_HitTo(caster, std::move(skill));
}

SkillHitAction SkillController::SpawnParticle_ActionHit(const HeroSkillPtr& skill, const std::string& name) {
  return SpawnVolume(skill, name, true);
}

SkillHitAction SkillController::SpawnParticle_ActionHit(const MonsterSkillPtr& skill,
                                                        const std::string& name) {
  // A blank name is a quiet no-op for monsters; let through, it would be logged as an error by
  // SpawnVolume.
  if (NoneText(name)) return {};
  return SpawnVolume(skill, name, false);
}

void SkillController::DespawnParticle(engine::Transform* effect) {
  if (!effect) return;
  GameUtils::Log("SkillController DespawnParticle " + effect->gameObject()->name());
  InGamePoolsLink* pools = Pools();
  // An effect that the pool doesn't count as spawned must not be despawned through it, so it is
  // just switched off. The same happens when there are no pools.
  if (!pools || !pools->IsSpawned(effect)) {
    effect->gameObject()->SetActive(false);
    return;
  }
  // Detached first, so that the effect is no longer a child of the caster when it goes back to the
  // pool.
  effect->SetParent(nullptr);
  pools->Despawn(effect);
}

}  // namespace halvane
