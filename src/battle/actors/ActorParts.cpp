#include "battle/actors/ActorParts.h"

#include "battle/actors/AIActor.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"

namespace halvane {

// Each part is the actor's reference when its template wired one; an actor built without
// the reference (a bare test actor, a summon made in code) is searched instead.

engine::Collider* ActorParts::Body(const AIActor& actor) {
  if (engine::Collider* wired = actor.collider.Get()) return wired;
  engine::Collider* first = nullptr;
  for (engine::Collider* c : actor.GetComponents<engine::Collider>()) {
    if (!c->isTrigger) return c;
    if (!first) first = c;
  }
  return first;
}

engine::BoxCollider* ActorParts::SuppleBody(const AIActor& actor) {
  if (engine::Collider* wired = actor.suppleCollider.Get()) return dynamic_cast<engine::BoxCollider*>(wired);
  engine::GameObject* child = actor.gameObject()->FindChild("SuppleCollider");
  return child ? child->GetComponent<engine::BoxCollider>() : nullptr;
}

engine::Transform* ActorParts::RotationTransform(const AIActor& actor) {
  if (engine::Transform* wired = actor.rotationPos.Get()) return wired;
  engine::GameObject* child = actor.gameObject()->FindChild("rotationPos");
  return child ? child->transform() : actor.transform();
}

engine::Transform* ActorParts::ModelScale(const AIActor& actor) {
  engine::GameObject* child = actor.gameObject()->FindChild("Model");
  return child ? child->transform() : nullptr;
}

engine::Animator* ActorParts::ModelAnimator(const AIActor& actor) {
  if (engine::Animator* wired = actor.modelAnimator.Get()) return wired;
  return actor.GetComponentInChildren<engine::Animator>(true);
}

}  // namespace halvane
