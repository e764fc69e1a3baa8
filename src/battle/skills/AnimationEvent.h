#pragma once

// The hand-off between a skill cast and its animation: a cast registers one AnimationEvent with
// the actor's animation-event receiver, and the clip's frames call back into it (build the hit
// volume or effect, arm it, fire, apply the support). The model's animator contract starts the
// skill's clip and registers the event.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/actors/ActorModelLinks.h"
#include "battle/stats/SkillRecords.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}

namespace halvane {

class AIActor;

// What a hit volume answers when armed: each call hits (or switches periodic hits) with the
// clip event's int parameter.
using SkillHitAction = std::function<void(int32_t)>;

struct AnimationEvent {
  enum class Type { AttackTo = 0, FireTo = 1, SupportTo = 2, BehaviourAttackTickTo = 3, BehaviourFireTo = 4 };

  Type eventType = Type::AttackTo;
  std::shared_ptr<const Data_Skill> skill;
  // AttackTo, BehaviourAttackTickTo: builds the volume or effect and answers its action.
  std::function<SkillHitAction()> fxAction;
  // FireTo, BehaviourFireTo: fires the pattern.
  std::function<void()> eventAction;
  // SupportTo: spawns the action effect and answers its end action; the support action gets a
  // completion that ends that effect.
  std::function<SkillHitAction()> effectAction;
  std::function<void(std::function<void()>)> supportAction;
  // BehaviourAttackTickTo, BehaviourFireTo: the movement part.
  std::function<void()> behaviourAction;

  // Each builder also plays the skill's cast cues (start effect, warning effect, sound) when
  // their names are neither empty nor "0".
  static AnimationEvent GetAttackEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                       std::function<SkillHitAction()> fxAction);
  static AnimationEvent GetFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                     std::function<void()> eventAction);
  static AnimationEvent GetSupportEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                        std::function<SkillHitAction()> effectAction,
                                        std::function<void(std::function<void()>)> supportAction);
  static AnimationEvent GetBehaviourAttackTickTo(std::shared_ptr<const Data_Skill> skill, Type type,
                                                 std::function<void()> behaviourAction,
                                                 std::function<SkillHitAction()> fxAction);
  static AnimationEvent GetBehaviourFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                              std::function<void()> behaviourAction,
                                              std::function<void()> eventAction);

  // The cast cues of a skill; the presentation registers the player (none: no cues).
  static inline std::function<void(const Data_Skill&)> PlayCastCues;
};

// The actor's animation-event receiver. Registering an event first clears every action of the
// previous registration. The clip events arrive through an engine receiver the manager adds to
// its own object (the animator's object), under the clip function names.
class AnimationEventManager : public AnimationEventManagerLink {
 public:
  void Awake() override;

  void RegisterEvent(const AnimationEvent& animEvent);
  // Drops every pending action (the registration and the kept actions).
  void ResetEvent() override;
  void ResetEvent_Force() { ResetEvent(); }
  bool IsSkillAnimating() const override;
  bool IsAnimating() const override;

  // ---- clip events ----
  void FX_Action();
  void AnimEvent_AttackTo(int32_t parameter);
  void AnimEvent_FireTo();
  void AnimEvent_SupportTo();
  void FX_Behaviour();
  void AnimEvent_AttackTriggerStart();
  void AnimEvent_AttackTriggerEnd();

  // The animator whose state tells whether a skill clip plays; the object's own when unset.
  engine::Ref<engine::Animator> animator;

  // What a registration left; for tests and the debug panel.
  bool HasRegistration() const { return registered_; }
  AnimationEvent::Type RegisteredType() const { return type_; }

 private:
  engine::Animator* Animator() const;
  bool registered_ = false;
  AnimationEvent::Type type_ = AnimationEvent::Type::AttackTo;
  std::function<SkillHitAction()> fxFactory_;
  std::function<SkillHitAction()> effectAction_;
  std::function<void()> fireAction_;
  std::function<void(std::function<void()>)> supportAction_;
  std::function<void()> behaviourAction_;
  // What FX_Action made: the attack action, the trigger action or the effect's end action.
  SkillHitAction attackAction_, triggerAction_, endAction_;
};

// The animator contract of a character model: starts skill clips and registers their events.
class ModelAnimationController : public ModelAnimationControllerLink {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<AnimationEventManager> animationEventManager;

  void Awake() override;
  // Takes a new model's animator: its object gets the event manager the clips call (added
  // when missing), which becomes the actor's.
  virtual void Init(engine::Animator* modelAnimator, AIActor* actor);

  // Nothing without a skill; a normal attack starts the normal attack; otherwise speed 1, the
  // trigger "Skill_{triggerIndex}" (not for -1 or an inactive model) and the registration.
  void TriggerSkill(std::shared_ptr<const Data_Skill> skill, const AnimationEvent& animEvent);
  // Plays the first skill clip and registers the event.
  void TriggerNormalAttack(std::shared_ptr<const Data_Skill> skill, const AnimationEvent& animEvent);
  // The state is "Idle", "Walk", "Skill_0" or "Skill_{index}".
  bool CanPlayingAnimation(int32_t index) const;
  bool CheckNormalAttack() const;
  void SetIdle_Force();

  void SetParameters_Hit() override;
  void SetParameters_Move(bool on) override;
};

}  // namespace halvane
