#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/Color.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}  // namespace engine

// The components of an actor's model and presentation that the combat actors read, as the
// least each needs. The actor presentation derives its model, HP bar and animator contract
// from these, so an actor holds them without depending on the presentation.
namespace halvane {

class AIActor;

// The component on a character model's object. Its `AiActor` is the actor that owns the
// model: the side tests go from a touched collider to this component to the actor.
class ModelActorLink : public engine::Component {
 public:
  // The owning actor; none before the model is bound.
  engine::Ref<AIActor> AiActor;
  // The model's fire point, when it has one.
  engine::Ref<engine::Transform> firePos;
  // The volume whose size places a monster's head marks.
  engine::Ref<engine::Collider> heightCollider;
  // The model's body volume and the aim mark shown while it is targeted (monsters take both).
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::Transform> targetedPos;

  // Binds the model to its actor.
  virtual void Init(AIActor* actor);
  // The model's animator; none for a model without one.
  virtual engine::Animator* ModelAnimator() const { return nullptr; }

  // Tints of the model's main material: the highlight colour (the skill close-up's grey) and
  // the additive colour (the hit flash), each set at once and eased back to the colour the
  // model was made with over the seconds; the resets end a tint at once. A model without a
  // main renderer ignores them.
  virtual void SetBaseColor(const base::Color& /*color*/, float /*seconds*/) {}
  virtual void ResetBaseColor() {}
  virtual void SetAddColor(const base::Color& /*color*/, float /*seconds*/) {}
  virtual void ResetAddColor() {}
  // A hero model's weapon objects go back to the pool with the hero.
  virtual void DespawnWeaponPrefabs() {}
};

// The actor's HP bar.
class HPSliderLink : public engine::Component {
 public:
  // The hero bar scale, shared by every hero bar.
  static inline base::Vector3 scale_Hero{0.032f, 0.032f, 0.032f};
  // Placement relative to the actor: with the head height, and without it.
  base::Vector3 offset;
  base::Vector3 offsetWithoutHeight;

  // Shows the gauge at hp / max and the HP number.
  virtual void UpdateGauge(float hp, float max) = 0;
  // Shows or hides the bar and its parts.
  virtual void SetHPBar(bool on, bool fade) = 0;
  virtual void SetNickname(const std::string& /*name*/) {}
  // Shows the legacy name label when hidden and hides it when shown; a bar without one ignores it.
  virtual void FlipNicknameLabel() {}
  // The controlled hero's gauge style.
  virtual void SetGauge_Player() {}

  // ---- monster bars ----
  // The monster bar scales; a raid boss's world-space bar is drawn larger.
  static inline base::Vector3 scale{0.032f, 0.032f, 0.032f};
  static inline base::Vector3 scale_RaidBoss{0.048f, 0.048f, 0.048f};
  // A bar of the HUD (the controlled hero's, which stays with the stage) rather than one
  // hanging under its actor.
  virtual bool IsMain() const { return false; }
  // A main bar shows both figures; others the ratio.
  virtual void UpdateGauge_Both(float hp, float max) { UpdateGauge(hp, max); }
  // The count-down ring of a timed actor, at the elapsed fraction; a bar without a ring
  // ignores it.
  virtual void UpdateGauge_Timer(float /*per*/) {}
  // The gauge style of the given monster.
  virtual void SetGauge_MonsterType(AIActor* /*monster*/) {}
  // The name shown with the bar, by localisation key.
  virtual void SetNameKey(const std::string& /*key*/) {}
  // Switches the component that keeps a world-space bar over its target.
  virtual void SetFollowTargetEnabled(bool /*on*/) {}
  // The AI heroes' gauge styles: of the player's side or the other, with or without a master.
  virtual void SetGauge_Supporter() {}
  virtual void SetGauge_AllyPlayer() {}
  virtual void SetGauge_SupporterEnemy() {}
  virtual void SetGauge_EnemyPlayer() {}
  // The enemy hero's skill cool-down ring, fed by (elapsed, total) seconds.
  virtual void StartSkillCooltimer(std::function<std::pair<double, double>()> /*coolTime*/) {}
  // The controlled party's skill gauge under the bar, as a share of 0 to 1 (the HUD's skill icon
  // feeds it).
  virtual void UpdateGauge_Skill(float /*per*/) {}
};

// The animator contract of an actor's model.
class ModelAnimationControllerLink : public engine::Component {
 public:
  // The model's hit reaction.
  virtual void SetParameters_Hit() = 0;
  // Starts or stops the move animation.
  virtual void SetParameters_Move(bool on) = 0;
  // Sets or clears the death animation's parameter.
  virtual void SetParameters_Die(bool /*on*/) {}
  // The name of the clip now playing ("Idle", "Walk", "Die" ...).
  virtual std::string CurrentAnimation() const { return "Idle"; }
};

// Receives the model's animation-clip events.
class AnimationEventManagerLink : public engine::Component {
 public:
  virtual bool IsSkillAnimating() const = 0;
  virtual bool IsAnimating() const = 0;
  // Drops every pending animation-event handler.
  virtual void ResetEvent() = 0;
};

// The actor's firing pattern and its skill caster; the shots and skills subsystems derive
// their controllers from these.
class ShotControllerLink : public engine::Component {};
class SkillControllerLink : public engine::Component {};

}  // namespace halvane
