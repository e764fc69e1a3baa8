/*
 * Builds placement matrices and bakes several meshes into one with them. TRS makes the matrix of
 * one transform, and LocalToWorldMatrix multiplies those up the parent chain. CombineMeshes runs
 * vertices through the matrix each instance carries and shifts the triangle indices to match.
 */
#include "engine/mesh/Mesh.h"

#include "engine/Transform.h"

namespace engine {

// The columns are the scaled, rotated axes and then the position, so a point is scaled, rotated
// and moved in that order: with scale 2, no rotation and position 5, x = 1 lands at 7.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const Vector3 x = rotation * Vector3(scale.x, 0, 0);
  const Vector3 y = rotation * Vector3(0, scale.y, 0);
  const Vector3 z = rotation * Vector3(0, 0, scale.z);
  Matrix4x4 r;
  r.m = {
      {{x.x, y.x, z.x, position.x}, {x.y, y.y, z.y, position.y}, {x.z, y.z, z.z, position.z}, {0, 0, 0, 1}}};
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  Vector3 out(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
              m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
              m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
  if (w != 1 && w != 0) out = out / w;
  return out;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Matrix4x4 LocalToWorldMatrix(const Transform& transform) {
  Matrix4x4 world =
      Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  // Each parent multiplies from the left, so the child's own placement applies first.
  for (const Transform* p = transform.parent(); p; p = p->parent()) {
    world = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * world;
  }
  return world;
}

void Mesh::Clear() {
  vertices.clear();
  subMeshes.clear();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes) {
  std::vector<Vector3> outVertices;
  std::vector<std::vector<int32_t>> outSubMeshes;
  if (mergeSubMeshes) outSubMeshes.emplace_back();
  for (const CombineInstance& instance : instances) {
    if (!instance.mesh) continue;
    const Mesh& source = *instance.mesh;
    // Taken before this mesh's vertices go in: after a mesh of 4, index 2 becomes 6.
    const auto offset = static_cast<int32_t>(outVertices.size());
    const auto count = static_cast<int32_t>(source.vertices.size());
    for (const Vector3& v : source.vertices) outVertices.push_back(instance.transform.MultiplyPoint(v));
    for (const std::vector<int32_t>& indices : source.subMeshes) {
      std::vector<int32_t>& target = mergeSubMeshes ? outSubMeshes.front() : outSubMeshes.emplace_back();
      // One or two indices left over at the end form no triangle and are dropped.
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        target.insert(target.end(), {a + offset, b + offset, c + offset});
      }
    }
  }
  // The members are replaced only now, so this mesh may be among its own inputs.
  vertices = std::move(outVertices);
  subMeshes = std::move(outSubMeshes);
}

}  // namespace engine
