#pragma once

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class Transform;
}  // namespace engine

// Where the searches, forces and rotation checks find an actor's model parts: its body volume,
// the volume that gives its height, the transform it turns, the model's scale object and the
// model's animator. One place reads them, so the parts can move to the actor's own reference
// fields without touching the callers.
namespace halvane {

class AIActor;

struct ActorParts {
  // A non-trigger collider on the actor's object (the first collider when all are triggers).
  static engine::Collider* Body(const AIActor& actor);
  // The box on the child "SuppleCollider", or none.
  static engine::BoxCollider* SuppleBody(const AIActor& actor);
  // The child "rotationPos", or the actor's own transform.
  static engine::Transform* RotationTransform(const AIActor& actor);
  // The model's scale object: the child "Model" (the object the 2D model mirrors), or none.
  static engine::Transform* ModelScale(const AIActor& actor);
  // The first animator under the actor, inactive ones included.
  static engine::Animator* ModelAnimator(const AIActor& actor);
};

}  // namespace halvane
