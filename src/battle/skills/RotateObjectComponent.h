#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

// A ring of tokens that follows its target and turns about the vertical axis: the kill count of
// a hero's kill-count skill shown as tokens orbiting the hero.
class RotateObjectComponent final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> _rotateItems;
  float _rotateLength = 5;
  // Degrees per second.
  float _rotateSpeed = 180;
  engine::Ref<engine::Transform> _target;

  // Follows the target: a child of it at its origin.
  void Init(engine::Transform* target);
  // Empties the list; the tokens are not returned to the pool.
  void InitRotateValue(float length, float speed);
  void AddRotateObject(engine::GameObject* token);
  // Token i of n stands 360 / n x i degrees round the forward axis at _rotateLength, facing out.
  void RefreshObjects();
  // Returns the listed tokens the pool holds and empties the list.
  void Clear();
  void FixedUpdate() override;
};

}  // namespace halvane
