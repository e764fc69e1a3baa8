#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Component.h"

namespace engine {

using base::Quaternion;
using base::Vector3;

class Transform;

// A 4x4 affine matrix, column vectors (m[row][column]), enough to place mesh vertices.
struct Matrix4x4 {
  std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  Vector3 MultiplyPoint(const Vector3& p) const;
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

// The matrix from an object's space to world space (position, rotation and scale up the chain).
Matrix4x4 LocalToWorldMatrix(const Transform& transform);

class Mesh;

// One mesh placed by a matrix, an input of Mesh::CombineMeshes.
struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  Matrix4x4 transform;
};

// Vertices and, per sub-mesh, a list of triangle indices into them. Drawing is the
// presentation layer's business; the game builds, merges and reads meshes.
class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<std::vector<int32_t>> subMeshes;

  size_t subMeshCount() const { return subMeshes.size(); }
  // Replaces this mesh with the given meshes in world space (each vertex through its matrix).
  // merge puts every triangle into one sub-mesh; otherwise each input keeps its sub-meshes.
  // Instances without a mesh are skipped; indices that point past their mesh's vertices are
  // dropped with their triangle rather than kept dangling.
  void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true);
  void Clear();
};

// Holds the mesh an object shows.
class MeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

// Draws the object's mesh filter with a material, as state only.
class MeshRenderer final : public Component {
 public:
  std::string material;  // resource path, empty for none
  int32_t sortingOrder = 0;
};

}  // namespace engine
