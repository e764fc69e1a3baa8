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
#include "common/GameDefine.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}

namespace halvane {

class AIActor;

// What a hit volume answers when armed: each call hits (or switches periodic hits) with the
// clip event's int parameter.
using SkillHitAction = std::function<void(int32_t)>;

// What a cast's animation cues need of the presentation: the start effect on the caster and the
// warning effect placed by the skill's appear type. None registered: no cue effect is shown.
class AnimationEventCueLink {
 public:
  virtual ~AnimationEventCueLink() = default;
  virtual void SpawnStartEffect(AIActor* actor, const std::string& effectName) = 0;
  virtual void SpawnWarningEffect(AIActor* actor, const std::string& effectName, const Data_Skill& skill) = 0;
};

struct AnimationEvent {
  enum class Type { AttackTo = 0, FireTo = 1, SupportTo = 2, BehaviourAttackTickTo = 3, BehaviourFireTo = 4 };

  Type eventType = Type::AttackTo;
  std::shared_ptr<const Data_Skill> skill;
  // AttackTo, BehaviourAttackTickTo: builds the volume or effect and answers its action.
  std::function<SkillHitAction()> fxAction;
  // FireTo, BehaviourFireTo: fires the pattern.
  std::function<void()> eventAction;
  // SupportTo: spawns the action effect and answers its end action (the sub-support action);
  // the support action gets a completion that runs it.
  std::function<SkillHitAction()> effectAction;
  std::function<void(std::function<void()>)> supportAction;
  // BehaviourAttackTickTo, BehaviourFireTo: the movement part.
  std::function<void()> behaviourAction;
  // The skill's cues, set by every builder from the skill's names that are neither empty nor
  // "0": the start and warning effects, the sound, and with guide lines the two guides (the
  // attack guide answers what removes it).
  std::function<void(AIActor*)> FX_Start, FX_Warning, GuideFireTo;
  std::function<void()> SFX_Start;
  std::function<std::function<void()>(AIActor*)> GuideAttackTo;

  static AnimationEvent GetAttackEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                       std::function<SkillHitAction()> fxAction);
  // A null skill (a plain normal attack) sets the fire action alone.
  static AnimationEvent GetFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                     std::function<void()> eventAction);
  // The fire guide runs guideFireAction instead of drawing the pattern's guide lines.
  static AnimationEvent GetFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                     std::function<void()> eventAction,
                                     std::function<void(AIActor*)> guideFireAction);
  static AnimationEvent GetSupportEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                        std::function<SkillHitAction()> effectAction,
                                        std::function<void(std::function<void()>)> supportAction);
  static AnimationEvent GetBehaviourAttackTickTo(std::shared_ptr<const Data_Skill> skill, Type type,
                                                 std::function<void()> behaviourAction,
                                                 std::function<SkillHitAction()> fxAction);
  static AnimationEvent GetBehaviourFireEvent(std::shared_ptr<const Data_Skill> skill, Type type,
                                              std::function<void()> behaviourAction,
                                              std::function<void()> eventAction);

  // The pattern's guide lines (the actor's shot controller), and a straight line of 100 from
  // the fire point along the effect point's forward (answers its removal).
  static void DrawFireGuideLines(AIActor* actor);
  static std::function<void()> DrawAttackGuideLines(AIActor* actor, const Data_Skill& skill);
  static constexpr float AttackGuideLength = 100;

  // The presentation registers the cue effects.
  static inline AnimationEventCueLink* cues = nullptr;
};

// The actor's animation-event receiver, on the model's animator object. A registration first
// clears every action of the previous one; the clip's frames run the registered actions. The
// clip events arrive through an engine receiver the manager adds to its own object, under the
// clip function names. IsAnimating and IsSkillAnimating hold from the registration to the clip's
// EndEvent (or a forced reset).
class AnimationEventManager : public AnimationEventManagerLink {
 public:
  void Awake() override;

  // Binds the manager to its actor (which takes it as its event manager).
  virtual void Init(AIActor* actor);
  // A normal attack registered while a skill animates clears the skill's actions and
  // registers nothing.
  virtual void SetSkillEvent(std::shared_ptr<const Data_Skill> skill, const AnimationEvent& animEvent);
  void RegisterEvent(const AnimationEvent& animEvent) { SetSkillEvent(animEvent.skill, animEvent); }
  // Drops the registered actions; a sub-support action is first called with 0. The drawn
  // attack guide and the flags stay.
  void ResetEvent() override;
  // Ends the flags; the actions stay registered.
  virtual void ResetEvent_Force();
  // Removes the drawn attack guide.
  void TryDespawnGuide();
  bool IsSkillAnimating() const override { return isSkillAnimating_; }
  bool IsAnimating() const override { return isAnimating_; }

  // ---- clip events ----
  void FX_Warning();
  void FX_Start();
  void SFX_Start();
  void FX_Action();
  void FX_Behaviour();
  void AnimEvent_GuideAttackTo();
  void AnimEvent_AttackTo(int32_t parameter);
  void AnimEvent_GuideFireTo();
  void AnimEvent_FireTo();
  void AnimEvent_SupportTo(int32_t index = 0);
  void AnimEvent_AttackTriggerStart();
  void AnimEvent_AttackTriggerEnd();
  void EndEvent();

  // The animator of the model (kept for the model's contract).
  engine::Ref<engine::Animator> animator;
  engine::Ref<AIActor> aiActor;
  GameDefine::AiActorType actorType = GameDefine::AiActorType::None;
  AnimationEvent::Type eventType = AnimationEvent::Type::AttackTo;
  std::shared_ptr<const Data_Skill> skill;

  // What a registration left; for tests and the debug panel.
  bool HasRegistration() const { return registered_; }
  AnimationEvent::Type RegisteredType() const { return eventType; }
  bool HasGuide() const { return static_cast<bool>(DespawnGuide); }

 private:
  void Log(const std::string& what) const;
  bool registered_ = false;
  bool isAnimating_ = false;
  bool isSkillAnimating_ = false;
  std::function<void(AIActor*)> FX_Warning_Delegate, FX_Start_Delegate, AnimEvent_GuideFireTo_Delegate;
  std::function<SkillHitAction()> FX_Action_Delegate;
  std::function<void()> SFX_Start_Delegate, FX_Behaviour_Delegate, DespawnGuide, AnimEvent_FireTo_Delegate;
  std::function<std::function<void()>(AIActor*)> AnimEvent_GuideAttackTo_Delegate;
  SkillHitAction AnimEvent_AttackTo_Delegate, AnimSubEvent_SupportTo_Delegate,
      AnimEvent_AttackTrigger_Delegate;
  std::function<void(std::function<void()>)> AnimEvent_SupportTo_Delegate;
};

// The animator contract of a character model: starts skill clips and registers their events.
class ModelAnimationController : public ModelAnimationControllerLink {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<AnimationEventManager> animationEventManager;
  // The actor whose model this drives: the one on this object or above it, or the one a model
  // was bound for.
  engine::Ref<AIActor> aiActor;

  void Awake() override;
  // Takes a new model's animator: its object gets the event manager the clips call (added
  // when missing), which becomes the actor's.
  virtual void Init(engine::Animator* modelAnimator, AIActor* actor);

  // Nothing without a skill; a normal attack starts the normal attack; otherwise speed 1, the
  // trigger "Skill_{triggerIndex}" (not for -1 or an inactive model) and the registration.
  void TriggerSkill(std::shared_ptr<const Data_Skill> skill, const AnimationEvent& animEvent);
  // Plays the first skill clip and registers the event.
  void TriggerNormalAttack(std::shared_ptr<const Data_Skill> skill, const AnimationEvent& animEvent);
  // Fires "Skill_{index}" on the actor's model animator, logged in the stage's log; nothing for
  // -1, without an actor, or while its model or model point is missing or hidden.
  void TriggerSkill(int32_t index);
  // The state is "Idle", "Walk", "Skill_0" or "Skill_{index}".
  bool CanPlayingAnimation(int32_t index) const;
  bool CheckNormalAttack() const;
  void SetIdle_Force();

  void SetParameters_Hit() override;
  void SetParameters_Move(bool on) override;

 protected:
  // The actor's model animator on an active object, under an active model point.
  engine::Animator* GuardedAnimator() const;

 private:
  bool FireSkillTrigger(int32_t index);
};

}  // namespace halvane
