#pragma once

// Keeps a marker (a warning mark, a speech bubble) over the object it belongs to: the marker
// lives under an in-game root of its kind, not under the object, so every frame after the
// object has moved it goes back to the object's position plus its offset.

#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

namespace halvane {

class InGameUIFollowTarget : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  base::Vector3 offset;

  // Follows target at offset (world units), placed there at once; none stops the following.
  void SetTarget(engine::Transform* target, const base::Vector3& offset);
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
};

}  // namespace halvane
