/*
 * At start, the listed pieces are gathered with their world matrices and switched off one by one,
 * then merged into a fresh mesh that replaces the one in this object's filter.
 */
#include "world/maps/MeshCombine.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/mesh/Mesh.h"

namespace halvane {

void MeshCombine::Start() {
  engine::GameObject* self = gameObject();
  if (auto* renderer = self->GetComponent<engine::MeshRenderer>()) renderer->material = _targetMat;
  std::vector<engine::CombineInstance> instances;
  for (const auto& ref : _meshFilters) {
    engine::MeshFilter* filter = ref.Get();
    // The object's own filter receives the merge; it contributes nothing itself.
    if (!filter || filter->gameObject() == self) continue;
    // The matrix carries the piece's placement, which would be lost once the meshes share one
    // object.
    instances.push_back({filter->sharedMesh, engine::LocalToWorldMatrix(*filter->transform())});
    filter->gameObject()->SetActive(false);
  }
  engine::MeshFilter* own = self->GetOrAddComponent<engine::MeshFilter>();
  if (own->sharedMesh) own->sharedMesh->Clear();
  auto merged = std::make_shared<engine::Mesh>();
  merged->CombineMeshes(instances, true);
  own->sharedMesh = std::move(merged);
  self->SetActive(true);
}

}  // namespace halvane
