#pragma once

#include "base/Vector3.h"
#include "engine/Component.h"

namespace engine {

// An upright capsule around `center` (object space): a cylinder of `height` end to end with its
// caps, `radius` wide, along the object's y axis. Scenery carries it (tree trunks) for the tools
// and templates that set it up; the physics queries and the trigger pass test boxes and spheres
// only, so a capsule takes no part in them.
class CapsuleCollider final : public Component {
 public:
  base::Vector3 center;
  float radius = 0.5f;
  float height = 2;
  bool isTrigger = false;
};

}  // namespace engine
