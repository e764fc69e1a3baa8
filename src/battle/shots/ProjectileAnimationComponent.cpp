/*
 * Carries the projectile's move notifications to its animator: waking subscribes to the event,
 * each notification sets the flag, and destruction takes the subscription back.
 */
#include "battle/shots/ProjectileAnimationComponent.h"

namespace halvane {

void ProjectileAnimationComponent::Awake() {
  Projectile* projectile = _projectile.Get();
  if (!projectile) return;
  engine::Ref<ProjectileAnimationComponent> self(this);
  subscribedTo_ = projectile;
  token_ = projectile->animMoveDeleaget.Subscribe([self](bool moving) {
    if (ProjectileAnimationComponent* c = self.Get()) c->IsMove(moving);
  });
}

void ProjectileAnimationComponent::OnDestroy() {
  // Unsubscribes from the projectile remembered at Awake, since the token belongs to that event
  // even if _projectile has been reassigned.
  if (Projectile* projectile = subscribedTo_.Get(); projectile && token_)
    projectile->animMoveDeleaget.Unsubscribe(*token_);
  token_.reset();
}

void ProjectileAnimationComponent::IsMove(bool moving) {
  Projectile* projectile = _projectile.Get();
  engine::Animator* animator = _animator.Get();
  if (!projectile || !projectile->IsActive || !animator) return;
  if (animator->GetBool(MoveParameter) != moving) animator->SetBool(MoveParameter, moving);
}

}  // namespace halvane
