#pragma once

#include <initializer_list>

namespace engine {
class Transform;
}

namespace halvane {

class InGamePoolsLink;

// Gives back to the pool every pooled child of the parents (none skipped), detached first so that
// the parents' own clean-up no longer reaches them; children the pool did not make stay.
void DespawnPooledChildren(InGamePoolsLink& pools, std::initializer_list<engine::Transform*> parents);

}  // namespace halvane
