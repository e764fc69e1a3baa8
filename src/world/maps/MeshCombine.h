#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class MeshFilter;
}

namespace halvane {

// Merges the listed meshes into the object's own mesh when it starts (one draw for a wall of
// pieces); the pieces' objects are switched off.
class MeshCombine final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::MeshFilter>> _meshFilters;
  std::string _targetMat;

  void Start() override;
};

}  // namespace halvane
