#pragma once

#include <optional>

#include "battle/shots/Projectile.h"
#include "engine/animation/Animator.h"

namespace halvane {

// Drives an animated projectile's "Move" flag from the projectile's move notifications.
class ProjectileAnimationComponent : public engine::Component {
 public:
  static constexpr const char* MoveParameter = "Move";
  engine::Ref<Projectile> _projectile;
  engine::Ref<engine::Animator> _animator;

  void Awake() override;
  void OnDestroy() override;
  // Writes "Move" only while the projectile is active and only when the value changes.
  void IsMove(bool moving);

 private:
  engine::Ref<Projectile> subscribedTo_;
  std::optional<engine::Event<bool>::Token> token_;
};

// Marks a projectile's on-screen marker object; it has no behaviour.
class ProjectileUI : public engine::Component {};

}  // namespace halvane
