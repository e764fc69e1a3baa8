#include "battle/actors/PooledChildren.h"

#include <vector>

#include "engine/Transform.h"
#include "hub/HubLinks.h"

namespace halvane {

void DespawnPooledChildren(InGamePoolsLink& pools, std::initializer_list<engine::Transform*> parents) {
  // Collected first: despawning detaches, which would shift the indices being walked.
  std::vector<engine::Transform*> children;
  for (engine::Transform* parent : parents) {
    if (!parent) continue;
    for (int32_t i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i));
  }
  for (engine::Transform* child : children) {
    if (child && pools.IsSpawned(child)) {
      child->SetParent(nullptr, true);
      pools.Despawn(child);
    }
  }
}

}  // namespace halvane
