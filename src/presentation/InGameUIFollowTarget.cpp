#include "presentation/InGameUIFollowTarget.h"

#include "engine/Transform.h"

namespace halvane {

void InGameUIFollowTarget::SetTarget(engine::Transform* to, const base::Vector3& at) {
  target = to;
  offset = at;
  Follow();
}

void InGameUIFollowTarget::Follow() {
  // A target that is gone leaves the marker where it last was.
  if (engine::Transform* t = target.Get()) transform()->SetPosition(t->position() + offset);
}

}  // namespace halvane
