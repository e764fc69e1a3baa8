/*
 * Turns a cast into a record of callbacks and runs them when the frames of the model's clip call
 * for them. The Get... builders make the record, ModelAnimationController fires the animator
 * trigger and hands the record to AnimationEventManager, and SetSkillEvent copies the callbacks
 * that fit the event type into the manager's slots. Frame events then arrive by name through the
 * receiver bound in Awake, and each handler runs its slot or does nothing if it is empty. Some
 * work takes two frames: FX_Action builds a hit action, and a later frame runs it with a number.
 * The two animating flags outlive the slots' reset and decide whether a normal attack may
 * register.
 */
#include "battle/skills/AnimationEvent.h"

#include <string_view>
#include <utility>

#include "battle/actors/ActorLinks.h"

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillLinks.h"
#include "battle/skills/SkillShotLinks.h"
#include "core/GameSoundManager.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "hub/Core.h"

namespace halvane {

namespace {

using Type = AnimationEvent::Type;

// Skill data may hold either an empty text or "0" where there is no effect or sound, so both count
// as unnamed.
bool Named(const std::string& text) { return !text.empty() && text != "0"; }

// Fills in the parts that follow from the skill data alone; the builders add the actions of their
// own event type. A callback without data behind it stays empty. Without a skill only the type is
// set, which is how a reinforced base attack can still carry an action.
AnimationEvent Made(std::shared_ptr<const Data_Skill> skill, Type type) {
  AnimationEvent e;
  e.eventType = type;
  if (skill) {
    const std::shared_ptr<const Data_Skill> s = skill;
    if (Named(s->startFX)) {
      e.FX_Start = [name = s->startFX](AIActor* actor) {
        if (AnimationEvent::cues) AnimationEvent::cues->SpawnStartEffect(actor, name);
      };
    }
    if (Named(s->warnFX)) {
      // The lambda holds the shared pointer, so the skill data stays alive until the record and
      // every slot copied from it are gone. The cues link is read when the frame arrives, not when
      // the record is built.
      e.FX_Warning = [s](AIActor* actor) {
        if (AnimationEvent::cues) AnimationEvent::cues->SpawnWarningEffect(actor, s->warnFX, *s);
      };
    }
    if (Named(s->soundFX)) {
      e.SFX_Start = [name = s->soundFX] {
        Core* core = Core::Instance();
        if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(name);
      };
    }
    // Both guides are set whatever the event type; SetSkillEvent later keeps the one that fits. A
    // FireTo record, for example, carries GuideAttackTo too, but it never reaches a slot.
    if (s->HasGuideLines) {
      e.GuideFireTo = [](AIActor* actor) { AnimationEvent::DrawFireGuideLines(actor); };
      e.GuideAttackTo = [s](AIActor* actor) { return AnimationEvent::DrawAttackGuideLines(actor, *s); };
    }
  }
  e.skill = std::move(skill);
  return e;
}

// The action is copied out first: it may register a new event, which replaces the slot.
template <class F, class... A>
void Run(const F& slot, A&&... args) {
  if (!slot) return;
  F copy = slot;
  copy(std::forward<A>(args)...);
}

}  // namespace

AnimationEvent AnimationEvent::GetAttackEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                              std::function<SkillHitAction()> fxAction) {
  AnimationEvent e = Made(std::move(skill), type);
  e.fxAction = std::move(fxAction);
  return e;
}

AnimationEvent AnimationEvent::GetFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                            std::function<void()> eventAction) {
  AnimationEvent e = Made(std::move(skill), type);
  e.eventAction = std::move(eventAction);
  return e;
}

AnimationEvent AnimationEvent::GetFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                            std::function<void()> eventAction,
                                            std::function<void(AIActor*)> guideFireAction) {
  AnimationEvent e = GetFireEvent(std::move(skill), type, std::move(eventAction));
  // The skill parameter has been moved from by now, so the test reads the record's own pointer.
  // The caller's guide replaces the default one from Made, and only for a skill that has guide
  // lines.
  if (e.skill && e.skill->HasGuideLines) e.GuideFireTo = std::move(guideFireAction);
  return e;
}

AnimationEvent AnimationEvent::GetSupportEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                               std::function<SkillHitAction()> effectAction,
                                               std::function<void(std::function<void()>)> supportAction) {
  AnimationEvent e = Made(std::move(skill), type);
  e.effectAction = std::move(effectAction);
  e.supportAction = std::move(supportAction);
  return e;
}

AnimationEvent AnimationEvent::GetBehaviourAttackTickTo(std::shared_ptr<const Data_Skill> skill, Type type,
                                                        std::function<void()> behaviourAction,
                                                        std::function<SkillHitAction()> fxAction) {
  AnimationEvent e = Made(std::move(skill), type);
  e.behaviourAction = std::move(behaviourAction);
  e.fxAction = std::move(fxAction);
  return e;
}

AnimationEvent AnimationEvent::GetBehaviourFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                                     std::function<void()> behaviourAction,
                                                     std::function<void()> eventAction) {
  AnimationEvent e = Made(std::move(skill), type);
  e.behaviourAction = std::move(behaviourAction);
  e.eventAction = std::move(eventAction);
  return e;
}

// Draws nothing unless the actor's shot controller is a skill pattern. No remover is returned,
// unlike the attack guide.
void AnimationEvent::DrawFireGuideLines(AIActor* actor) {
  if (!actor) return;
  if (auto* pattern = dynamic_cast<SkillShotPattern*>(actor->shotController.Get())) pattern->DrawGuidLines();
}

// The returned function removes the line. AnimEvent_GuideAttackTo stores it as DespawnGuide, and
// it may be empty when no drawer is registered.
std::function<void()> AnimationEvent::DrawAttackGuideLines(AIActor* actor, const Data_Skill& skill) {
  if (!actor || !SkillLinks::guideLines) return {};
  return SkillLinks::guideLines->DrawLine(actor, skill, AttackGuideLength);
}

// ---- the receiver ----

void AnimationEventManager::Awake() {
  auto* receiver = gameObject()->GetComponent<engine::AnimationEventReceiver>();
  if (!receiver) receiver = gameObject()->AddComponent<engine::AnimationEventReceiver>();
  // The receiver keeps the bound lambdas, so they hold a checked reference instead of a bare this:
  // an event that arrives after the manager is gone does nothing.
  engine::Ref<AnimationEventManager> self(this);
  using Handler = void (*)(AnimationEventManager&, const engine::AnimationEvent&);
  // The names must match the event names in the animation clips exactly. Only AttackTo and
  // SupportTo pass on the frame's integer.
  const std::pair<const char*, Handler> handlers[] = {
      {"FX_Warning", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Warning(); }},
      {"FX_Start", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Start(); }},
      {"SFX_Start", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.SFX_Start(); }},
      {"FX_Action", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Action(); }},
      {"FX_Behaviour", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Behaviour(); }},
      {"AnimEvent_GuideAttackTo",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_GuideAttackTo(); }},
      {"AnimEvent_AttackTo", [](AnimationEventManager& m,
                                const engine::AnimationEvent& e) { m.AnimEvent_AttackTo(e.intParameter); }},
      {"AnimEvent_GuideFireTo",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_GuideFireTo(); }},
      {"AnimEvent_FireTo",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_FireTo(); }},
      {"AnimEvent_SupportTo", [](AnimationEventManager& m,
                                 const engine::AnimationEvent& e) { m.AnimEvent_SupportTo(e.intParameter); }},
      {"AnimEvent_AttackTriggerStart",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_AttackTriggerStart(); }},
      {"AnimEvent_AttackTriggerEnd",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_AttackTriggerEnd(); }},
      {"EndEvent", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.EndEvent(); }},
  };
  for (const auto& [name, handler] : handlers) {
    Handler h = handler;
    receiver->Bind(name, [self, h](const engine::AnimationEvent& e) {
      if (self) h(*self.Get(), e);
    });
  }
}

void AnimationEventManager::Log(const std::string& what) const {
  if (ActorLinks::stage && ActorLinks::stage->IsLogInGame())
    ActorLinks::stage->InGameLog(gameObject()->name() + " AnimationEventManager " + what);
}

// Links actor and manager both ways and lowers both flags, so a model set up again does not
// inherit a skill clip that was still running. A null actor changes nothing.
void AnimationEventManager::Init(AIActor* actor) {
  if (!actor) return;
  aiActor = actor;
  actorType = actor->actorType;
  actor->animationEventManager = this;
  isAnimating_ = false;
  isSkillAnimating_ = false;
  Log("Init");
}

void AnimationEventManager::SetSkillEvent(std::shared_ptr<const Data_Skill> castSkill,
                                          const AnimationEvent& animEvent) {
  ResetEvent();
  // A null skill counts as a normal attack here. The skill flag, once raised, stays up until
  // EndEvent, ResetEvent_Force or Init lowers it, and a skill may always replace another skill.
  if (castSkill && castSkill->skillProperty != GameDefine::SkillProperty::NormalAttack) {
    isSkillAnimating_ = true;
  } else if (isSkillAnimating_) {
    // A normal attack does not cut into a skill's clip.
    return;
  }
  Log("SetSkillEvent " + (castSkill ? castSkill->key : std::string()) + " " +
      (isSkillAnimating_ ? "True" : "False"));
  registered_ = true;
  isAnimating_ = true;
  skill = std::move(castSkill);
  eventType = animEvent.eventType;
  if (animEvent.FX_Warning) FX_Warning_Delegate = animEvent.FX_Warning;
  if (animEvent.FX_Start) FX_Start_Delegate = animEvent.FX_Start;
  if (animEvent.SFX_Start) SFX_Start_Delegate = animEvent.SFX_Start;
  // Only callbacks that belong to the event type are taken. FX_Action_Delegate is shared: it holds
  // fxAction for the attack types and effectAction for support, and eventType tells FX_Action
  // later where the built result belongs.
  switch (animEvent.eventType) {
    case Type::AttackTo:
      if (animEvent.fxAction) FX_Action_Delegate = animEvent.fxAction;
      if (animEvent.GuideAttackTo) AnimEvent_GuideAttackTo_Delegate = animEvent.GuideAttackTo;
      break;
    case Type::FireTo:
      if (animEvent.eventAction) AnimEvent_FireTo_Delegate = animEvent.eventAction;
      if (animEvent.GuideFireTo) AnimEvent_GuideFireTo_Delegate = animEvent.GuideFireTo;
      break;
    case Type::SupportTo:
      if (animEvent.effectAction) FX_Action_Delegate = animEvent.effectAction;
      if (animEvent.supportAction) AnimEvent_SupportTo_Delegate = animEvent.supportAction;
      break;
    case Type::BehaviourAttackTickTo:
      if (animEvent.fxAction) FX_Action_Delegate = animEvent.fxAction;
      if (animEvent.behaviourAction) FX_Behaviour_Delegate = animEvent.behaviourAction;
      break;
    case Type::BehaviourFireTo:
      if (animEvent.eventAction) AnimEvent_FireTo_Delegate = animEvent.eventAction;
      if (animEvent.GuideFireTo) AnimEvent_GuideFireTo_Delegate = animEvent.GuideFireTo;
      if (animEvent.behaviourAction) FX_Behaviour_Delegate = animEvent.behaviourAction;
      break;
  }
}

void AnimationEventManager::ResetEvent() {
  registered_ = false;
  AnimEvent_GuideAttackTo_Delegate = nullptr;
  AnimEvent_SupportTo_Delegate = nullptr;
  FX_Warning_Delegate = nullptr;
  FX_Start_Delegate = nullptr;
  FX_Action_Delegate = nullptr;
  SFX_Start_Delegate = nullptr;
  AnimEvent_GuideFireTo_Delegate = nullptr;
  AnimEvent_FireTo_Delegate = nullptr;
  AnimEvent_AttackTo_Delegate = nullptr;
  // A support effect that has been built is ended with 0 before its slot is lost. The action is
  // moved to a local and the slot set to null first, because a moved-from std::function has no
  // guaranteed state and the call could come back into this manager.
  if (AnimSubEvent_SupportTo_Delegate) {
    SkillHitAction sub = std::move(AnimSubEvent_SupportTo_Delegate);
    AnimSubEvent_SupportTo_Delegate = nullptr;
    sub(0);
  }
  FX_Behaviour_Delegate = nullptr;
  AnimEvent_AttackTrigger_Delegate = nullptr;
}

// Lowers the flags but leaves the slots as they are. With the skill flag down, a normal attack can
// register again even though the skill's EndEvent frame never came.
void AnimationEventManager::ResetEvent_Force() {
  isAnimating_ = false;
  isSkillAnimating_ = false;
  Log("ResetEvent_Force");
}

// The remover is taken out of its slot before it runs, so each guide is removed at most once, even
// if removal leads back here.
void AnimationEventManager::TryDespawnGuide() {
  if (!DespawnGuide) return;
  std::function<void()> remove = std::move(DespawnGuide);
  DespawnGuide = nullptr;
  remove();
}

void AnimationEventManager::FX_Warning() {
  Run(FX_Warning_Delegate, aiActor.Get());
  AIActor* actor = aiActor.Get();
  // A charging monster stops turning once its warning is shown, so the charge keeps the direction
  // the warning had. This needs all of: a behaviour event type, a monster and a Charge gimmick;
  // other casts keep turning.
  if ((eventType == Type::BehaviourAttackTickTo || eventType == Type::BehaviourFireTo) && actor &&
      actorType == GameDefine::AiActorType::Monster && skill &&
      skill->skillGimmick_Type == GameDefine::SkillGimmickType::Charge) {
    actor->SetCanRotate(false);
  }
}

void AnimationEventManager::FX_Start() { Run(FX_Start_Delegate, aiActor.Get()); }

void AnimationEventManager::SFX_Start() { Run(SFX_Start_Delegate); }

// Runs the registered builder and stores the hit action it returns in the slot for the event type:
// AttackTo frames, support completions or the attack trigger's start and end. Those later frames
// do nothing until this one has come.
void AnimationEventManager::FX_Action() {
  if (FX_Action_Delegate) {
    std::function<SkillHitAction()> make = FX_Action_Delegate;
    switch (eventType) {
      case Type::AttackTo:
        AnimEvent_AttackTo_Delegate = make();
        break;
      case Type::SupportTo: {
        // The previous support effect ends before the next is built.
        if (AnimSubEvent_SupportTo_Delegate) {
          SkillHitAction previous = std::move(AnimSubEvent_SupportTo_Delegate);
          AnimSubEvent_SupportTo_Delegate = nullptr;
          previous(0);
        }
        AnimSubEvent_SupportTo_Delegate = make();
        break;
      }
      case Type::BehaviourAttackTickTo:
        AnimEvent_AttackTrigger_Delegate = make();
        break;
      // SetSkillEvent gives these two types no FX_Action_Delegate, since their shot is fired
      // directly by AnimEvent_FireTo.
      case Type::FireTo:
      case Type::BehaviourFireTo:
        break;
    }
  }
  // The guide goes when the action frame comes, for every event type and also when no builder is
  // registered.
  TryDespawnGuide();
}

void AnimationEventManager::FX_Behaviour() { Run(FX_Behaviour_Delegate); }

void AnimationEventManager::AnimEvent_GuideAttackTo() {
  if (!AnimEvent_GuideAttackTo_Delegate) return;
  // One guide per registration, drawn only for an actor still in play.
  std::function<std::function<void()>(AIActor*)> draw = std::move(AnimEvent_GuideAttackTo_Delegate);
  // The slot is emptied before the actor is checked, so a frame that finds the actor out of play
  // uses up the guide as well.
  AnimEvent_GuideAttackTo_Delegate = nullptr;
  AIActor* actor = aiActor.Get();
  if (actor && actor->CheckActive()) DespawnGuide = draw(actor);
}

// The slot is kept after the call, so a clip with several attack frames runs the same hit action
// each time with that frame's integer.
void AnimationEventManager::AnimEvent_AttackTo(int32_t parameter) {
  Run(AnimEvent_AttackTo_Delegate, parameter);
}

void AnimationEventManager::AnimEvent_GuideFireTo() {
  if (!AnimEvent_GuideFireTo_Delegate) return;
  std::function<void(AIActor*)> draw = std::move(AnimEvent_GuideFireTo_Delegate);
  AnimEvent_GuideFireTo_Delegate = nullptr;
  AIActor* actor = aiActor.Get();
  if (actor && actor->CheckActive()) draw(actor);
}

// Not used up by the call: a clip with three fire frames fires three times from one registration.
void AnimationEventManager::AnimEvent_FireTo() { Run(AnimEvent_FireTo_Delegate); }

void AnimationEventManager::AnimEvent_SupportTo(int32_t index) {
  if (!AnimEvent_SupportTo_Delegate) return;
  std::function<void(std::function<void()>)> support = AnimEvent_SupportTo_Delegate;
  // Each call of the completion runs the sub-support action of that moment with the frame's
  // integer (the caster decides when: a heal applied, a buff given).
  engine::Ref<AnimationEventManager> self(this);
  // The slot is read when the completion runs, not now, so it uses the effect built by the latest
  // FX_Action. For a frame integer of 2 the sub-action receives 2; if the effect has been reset or
  // the manager destroyed by then, nothing happens.
  support([self, index] {
    if (self) Run(self->AnimSubEvent_SupportTo_Delegate, index);
  });
}

// The trigger attack built by FX_Action for BehaviourAttackTickTo is switched with 1 at its start
// frame and 0 at its end frame.
void AnimationEventManager::AnimEvent_AttackTriggerStart() { Run(AnimEvent_AttackTrigger_Delegate, 1); }

void AnimationEventManager::AnimEvent_AttackTriggerEnd() { Run(AnimEvent_AttackTrigger_Delegate, 0); }

// The clip's last frame frees the manager for a normal attack. The slots stay filled until the
// next registration resets them.
void AnimationEventManager::EndEvent() {
  isAnimating_ = false;
  isSkillAnimating_ = false;
}

// ---- the animator contract ----

void ModelAnimationController::Awake() {
  // References that are already set are kept; only the empty ones are looked up.
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!animationEventManager) animationEventManager = GetComponent<AnimationEventManager>();
  if (!aiActor) aiActor = GetComponentInParent<AIActor>(true);
}

// Called when the actor gets a model. A null actor keeps the one known before, and a null animator
// clears the animator and ends the setup there.
void ModelAnimationController::Init(engine::Animator* modelAnimator, AIActor* actor) {
  if (actor) aiActor = actor;
  animator = modelAnimator;
  if (!modelAnimator) return;
  // The manager has to sit on the animator's own object, because its Awake binds the event
  // receiver of the object it is on. One that is already there is reused.
  AnimationEventManager* events = modelAnimator->gameObject()->GetComponent<AnimationEventManager>();
  if (!events) events = modelAnimator->gameObject()->AddComponent<AnimationEventManager>();
  events->animator = modelAnimator;
  animationEventManager = events;
  events->Init(actor);
}

void ModelAnimationController::TriggerSkill(std::shared_ptr<const Data_Skill> skill,
                                            const AnimationEvent& animEvent) {
  if (!skill) return;
  if (skill->skillProperty == GameDefine::SkillProperty::NormalAttack) {
    TriggerNormalAttack(std::move(skill), animEvent);
    return;
  }
  // A speed left over from earlier play would shift every frame event of the new clip, so the cast
  // starts at normal speed.
  if (animator) animator->speed = 1;
  // A clip that never starts would never end its registration: the record waits for a
  // trigger that fired.
  if (!FireSkillTrigger(skill->triggerIndex)) return;
  if (animationEventManager) animationEventManager->SetSkillEvent(skill, animEvent);
}

// Plays the clip only: no record is registered, so the manager's slots and flags stay as they
// were.
void ModelAnimationController::TriggerSkill(int32_t index) { FireSkillTrigger(index); }

// Returns true when the trigger was set, which needs a usable model and an index other than -1,
// the mark for no clip. Index 3 sets the trigger "Skill_3".
bool ModelAnimationController::FireSkillTrigger(int32_t index) {
  engine::Animator* model = GuardedAnimator();
  if (!model || index == -1) return false;
  const std::string line = gameObject()->name() + " TriggerSkill " + std::to_string(index);
  if (ActorLinks::stage && ActorLinks::stage->IsLogInGame()) ActorLinks::stage->InGameLog(line);
  model->SetTrigger("Skill_" + std::to_string(index));
  return true;
}

// Takes the animator from the actor, not from this controller's own field, and returns it only
// while both the model and its mount are active in the hierarchy. Null means that no trigger
// should be set now.
engine::Animator* ModelAnimationController::GuardedAnimator() const {
  const AIActor* actor = aiActor.Get();
  if (!actor) return nullptr;
  engine::Animator* model = actor->modelAnimator.Get();
  if (!model || !model->gameObject()->activeInHierarchy()) return nullptr;
  if (!actor->modelPos || !actor->modelPos->gameObject()->activeInHierarchy()) return nullptr;
  return model;
}

void ModelAnimationController::TriggerNormalAttack(std::shared_ptr<const Data_Skill> skill,
                                                   const AnimationEvent& animEvent) {
  // The normal attack is the model's trigger 0, fired like any skill's. A reinforced base attack
  // comes without a skill: its record alone says what the fire frame does.
  TriggerSkill(0);
  // The skill may be null here, and SetSkillEvent then treats the record as a normal attack.
  if (animationEventManager) animationEventManager->SetSkillEvent(std::move(skill), animEvent);
}

// A skill may start from standing, walking or the normal attack, and also over its own clip. With
// index 2, "Skill_0" and "Skill_2" pass while "Skill_3" does not. Without an animator the answer
// is no.
bool ModelAnimationController::CanPlayingAnimation(int32_t index) const {
  if (!animator) return false;
  const std::string& state = animator->currentStateName();
  return state == "Idle" || state == "Walk" || state == "Skill_0" ||
         state == "Skill_" + std::to_string(index);
}

// Stricter than CanPlayingAnimation about skills, since only "Skill_0" passes, but it also accepts
// the back-view idle and walk states.
bool ModelAnimationController::CheckNormalAttack() const {
  if (!animator) return false;
  const std::string& state = animator->currentStateName();
  return state == "Skill_0" || state == "Idle" || state == "Walk" || state == "Idle_BackView" ||
         state == "Walk_BackView";
}

void ModelAnimationController::SetIdle_Force() {
  // The flags are lowered first and in every case, even when the animator is missing or already
  // idle, because the interrupted clip may never reach its EndEvent frame.
  if (animationEventManager) animationEventManager->ResetEvent_Force();
  // Models differ in their parameters, so the trigger is set only where it exists, and not when
  // the model already stands in Idle.
  if (animator && !animator->IsName("Idle") && animator->HasParameter("TriggerIdle_Force")) {
    animator->SetTrigger("TriggerIdle_Force");
  }
}

void ModelAnimationController::SetParameters_Hit() {
  if (animator && animator->HasParameter("Hit")) animator->SetTrigger("Hit");
}

// A model without a "Move" parameter ignores the call, as SetParameters_Hit does for "Hit".
void ModelAnimationController::SetParameters_Move(bool on) {
  if (animator && animator->HasParameter("Move")) animator->SetBool("Move", on);
}

}  // namespace halvane
