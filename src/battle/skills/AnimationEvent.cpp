#include "battle/skills/AnimationEvent.h"

#include <string_view>
#include <utility>

#include "battle/actors/AIActor.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"

namespace halvane {

namespace {

using Type = AnimationEvent::Type;

AnimationEvent Made(std::shared_ptr<const Data_Skill> skill, Type type) {
  AnimationEvent e;
  e.eventType = type;
  if (skill && AnimationEvent::PlayCastCues) AnimationEvent::PlayCastCues(*skill);
  e.skill = std::move(skill);
  return e;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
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

// ---- the receiver ----

void AnimationEventManager::Awake() {
  auto* receiver = gameObject()->AddComponent<engine::AnimationEventReceiver>();
  engine::Ref<AnimationEventManager> self(this);
  auto bind = [&](const char* name,
                  std::function<void(AnimationEventManager&, const engine::AnimationEvent&)> f) {
    receiver->Bind(name, [self, f = std::move(f)](const engine::AnimationEvent& e) {
      if (self) f(*self.Get(), e);
    });
  };
  bind("FX_Action", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Action(); });
  bind("AnimEvent_AttackTo", [](AnimationEventManager& m, const engine::AnimationEvent& e) {
    m.AnimEvent_AttackTo(e.intParameter);
  });
  bind("AnimEvent_FireTo",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_FireTo(); });
  bind("AnimEvent_SupportTo",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_SupportTo(); });
  bind("FX_Behaviour", [](AnimationEventManager& m, const engine::AnimationEvent&) { m.FX_Behaviour(); });
  bind("AnimEvent_AttackTriggerStart",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_AttackTriggerStart(); });
  bind("AnimEvent_AttackTriggerEnd",
       [](AnimationEventManager& m, const engine::AnimationEvent&) { m.AnimEvent_AttackTriggerEnd(); });
}

void AnimationEventManager::RegisterEvent(const AnimationEvent& animEvent) {
  ResetEvent();
  registered_ = true;
  type_ = animEvent.eventType;
  switch (animEvent.eventType) {
    case Type::AttackTo:
      fxFactory_ = animEvent.fxAction;
      break;
    case Type::FireTo:
      fireAction_ = animEvent.eventAction;
      break;
    case Type::SupportTo:
      effectAction_ = animEvent.effectAction;
      supportAction_ = animEvent.supportAction;
      break;
    case Type::BehaviourAttackTickTo:
      fxFactory_ = animEvent.fxAction;
      behaviourAction_ = animEvent.behaviourAction;
      break;
    case Type::BehaviourFireTo:
      fireAction_ = animEvent.eventAction;
      behaviourAction_ = animEvent.behaviourAction;
      break;
  }
}

void AnimationEventManager::ResetEvent() {
  registered_ = false;
  fxFactory_ = nullptr;
  effectAction_ = nullptr;
  fireAction_ = nullptr;
  supportAction_ = nullptr;
  behaviourAction_ = nullptr;
  attackAction_ = nullptr;
  triggerAction_ = nullptr;
  endAction_ = nullptr;
}

engine::Animator* AnimationEventManager::Animator() const {
  return animator ? animator.Get() : GetComponent<engine::Animator>();
}

bool AnimationEventManager::IsSkillAnimating() const {
  const engine::Animator* a = Animator();
  return a && StartsWith(a->currentStateName(), "Skill_");
}

bool AnimationEventManager::IsAnimating() const {
  const engine::Animator* a = Animator();
  return a && !a->IsName("Idle") && !a->IsName("Walk");
}

void AnimationEventManager::FX_Action() {
  // The previous effect ends before the next is built.
  if (endAction_) {
    SkillHitAction end = std::move(endAction_);
    endAction_ = nullptr;
    end(0);
  }
  switch (type_) {
    case Type::AttackTo:
      if (fxFactory_) attackAction_ = fxFactory_();
      break;
    case Type::BehaviourAttackTickTo:
      if (fxFactory_) triggerAction_ = fxFactory_();
      break;
    case Type::SupportTo:
      if (effectAction_) endAction_ = effectAction_();
      break;
    default:
      break;
  }
}

void AnimationEventManager::AnimEvent_AttackTo(int32_t parameter) {
  if (attackAction_) {
    SkillHitAction action = attackAction_;  // the action may register a new event
    action(parameter);
  }
}

void AnimationEventManager::AnimEvent_FireTo() {
  if (fireAction_) {
    std::function<void()> fire = fireAction_;
    fire();
  }
}

void AnimationEventManager::AnimEvent_SupportTo() {
  if (!supportAction_) return;
  std::function<void(std::function<void()>)> support = supportAction_;
  // The completion ends the effect this registration's FX_Action spawned, whenever it comes.
  auto end = std::make_shared<SkillHitAction>(endAction_);
  endAction_ = nullptr;
  support([end] {
    if (*end) {
      SkillHitAction once = std::move(*end);
      *end = nullptr;
      once(0);
    }
  });
}

void AnimationEventManager::FX_Behaviour() {
  if (behaviourAction_) {
    std::function<void()> behaviour = behaviourAction_;
    behaviour();
  }
}

void AnimationEventManager::AnimEvent_AttackTriggerStart() {
  if (triggerAction_) {
    SkillHitAction trigger = triggerAction_;
    trigger(1);
  }
}

void AnimationEventManager::AnimEvent_AttackTriggerEnd() {
  if (triggerAction_) {
    SkillHitAction trigger = triggerAction_;
    trigger(0);
  }
}

// ---- the animator contract ----

void ModelAnimationController::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!animationEventManager) animationEventManager = GetComponent<AnimationEventManager>();
}

void ModelAnimationController::Init(engine::Animator* modelAnimator, AIActor* actor) {
  animator = modelAnimator;
  if (!modelAnimator) return;
  AnimationEventManager* events = modelAnimator->gameObject()->GetComponent<AnimationEventManager>();
  if (!events) events = modelAnimator->gameObject()->AddComponent<AnimationEventManager>();
  events->animator = modelAnimator;
  animationEventManager = events;
  if (actor) actor->animationEventManager = events;
}

void ModelAnimationController::TriggerSkill(std::shared_ptr<const Data_Skill> skill,
                                            const AnimationEvent& animEvent) {
  if (!skill) return;
  if (skill->skillProperty == GameDefine::SkillProperty::NormalAttack) {
    TriggerNormalAttack(std::move(skill), animEvent);
    return;
  }
  if (animator) animator->speed = 1;
  if (skill->triggerIndex == -1 || !gameObject()->activeInHierarchy()) return;
  if (animator) animator->SetTrigger("Skill_" + std::to_string(skill->triggerIndex));
  if (animationEventManager) animationEventManager->RegisterEvent(animEvent);
}

void ModelAnimationController::TriggerNormalAttack(std::shared_ptr<const Data_Skill> skill,
                                                   const AnimationEvent& animEvent) {
  if (!skill) return;
  if (animator) animator->Play("Skill_0");
  if (animationEventManager) animationEventManager->RegisterEvent(animEvent);
}

bool ModelAnimationController::CanPlayingAnimation(int32_t index) const {
  if (!animator) return false;
  const std::string& state = animator->currentStateName();
  return state == "Idle" || state == "Walk" || state == "Skill_0" ||
         state == "Skill_" + std::to_string(index);
}

bool ModelAnimationController::CheckNormalAttack() const {
  if (!animator) return false;
  const std::string& state = animator->currentStateName();
  return state == "Skill_0" || state == "Idle" || state == "Walk" || state == "Idle_BackView" ||
         state == "Walk_BackView";
}

void ModelAnimationController::SetIdle_Force() {
  if (animationEventManager) animationEventManager->ResetEvent_Force();
  if (animator && !animator->IsName("Idle") && animator->HasParameter("TriggerIdle_Force")) {
    animator->SetTrigger("TriggerIdle_Force");
  }
}

void ModelAnimationController::SetParameters_Hit() {
  if (animator && animator->HasParameter("Hit")) animator->SetTrigger("Hit");
}

void ModelAnimationController::SetParameters_Move(bool on) {
  if (animator && animator->HasParameter("Move")) animator->SetBool("Move", on);
}

}  // namespace halvane
