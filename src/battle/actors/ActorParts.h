#pragma once

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class Transform;
}  // namespace engine

// Where the searches, forces and rotation checks find an actor's model parts: its body volume,
// the volume that gives its height, the transform it turns, the model's scale object and the
// model's animator. The actor's wired references come first; without them the parts are
// found by name under the actor.
namespace halvane {

class AIActor;

struct ActorParts {
  // `collider`, else a non-trigger collider on the actor's object (the first when all are triggers).
  static engine::Collider* Body(const AIActor& actor);
  // `suppleCollider` when it is a box, else the box on the child "SuppleCollider", or none.
  static engine::BoxCollider* SuppleBody(const AIActor& actor);
  // `rotationPos`, else the child "rotationPos", else the actor's own transform.
  static engine::Transform* RotationTransform(const AIActor& actor);
  // The model's scale object: the child "Model" (the object the 2D model mirrors), or none.
  static engine::Transform* ModelScale(const AIActor& actor);
  // `modelAnimator`, else the first animator under the actor, inactive ones included.
  static engine::Animator* ModelAnimator(const AIActor& actor);
};

}  // namespace halvane
