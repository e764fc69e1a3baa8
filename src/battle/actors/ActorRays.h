#pragma once

#include <functional>
#include <span>
#include <string>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/physics/Physics.h"

// The ray queries of projectiles, guide lines and actors: the nearest or first hit passing a
// condition, hit tests against an object, layer or tag, a thick ray of three parallel rays,
// the five-ray ricochet and the reflections of a bounce. Thin layers over the engine's ray
// casts; no state.
namespace halvane {

struct ActorRays {
  using Vector3 = base::Vector3;
  using Vector2 = base::Vector2;
  using Hit = engine::RaycastHit;
  using ObjectCondition = std::function<bool(const engine::GameObject&)>;
  using ColliderCondition = std::function<bool(const engine::Collider&)>;
  using Layers = std::span<const int32_t>;

  // The nearest hit whose object passes the condition. A chosen hit closer than 0.1 counts
  // as nothing chosen yet (a ray grazing the caster's own edge), so any later passing hit
  // replaces it; among equal distances the first listed stays.
  static Hit GetNearestRayWithCondition(const Vector3& position, const Vector3& direction, float distance,
                                        const ObjectCondition& condition);
  static Hit GetNearestRayWithCondition_Collider(const Vector3& position, const Vector3& direction,
                                                 float distance, const ColliderCondition& condition);
  // The first passing hit in the physics listing (not sorted by distance).
  static Hit GetRayWithCondition(const Vector3& position, const Vector3& direction, float distance,
                                 const ObjectCondition& condition);

  static Hit GetNearestRaycastHitWithLayer(const Vector3& position, const Vector3& direction, float distance,
                                           Layers ignoreLayers, Layers findLayers,
                                           const ObjectCondition& condition);
  static Hit GetRaycastHitWithLayer(const Vector3& position, const Vector3& direction, float distance,
                                    Layers ignoreLayers, Layers findLayers, const ObjectCondition& condition);
  // Centre, left and right rays 0.05 apart: all three hitting keeps the centre hit.
  static Hit GetBigNearestRaycastHitWithLayer(const Vector3& position, const Vector3& direction,
                                              float distance, Layers ignoreLayers, Layers findLayers,
                                              const ObjectCondition& condition);
  static bool CheckRaycastHitWithObject(const Vector3& position, const Vector3& direction, float distance,
                                        Layers ignoreLayers, const engine::GameObject* target,
                                        const ColliderCondition& condition);
  static bool CheckRaycastHitWithLayer(const Vector3& position, const Vector3& direction, float distance,
                                       Layers ignoreLayers, int32_t findLayer,
                                       const ObjectCondition& condition);
  static bool CheckRaycastHitWithTag(const Vector3& position, const Vector3& direction, float distance,
                                     std::span<const std::string> ignoreTags, const std::string& findTag);

  static bool CheckTagsObject(const engine::GameObject& object, std::span<const std::string> tags);
  static bool CheckLayersObject(const engine::GameObject& object, Layers layers);
  static bool CheckLayersObject(const engine::GameObject& object, int32_t layer) {
    return object.layer() == layer;
  }
  // On the obstacle layer with a map tile object as its parent.
  static bool CheckObjectObstacle(const engine::GameObject& object);

  // The nearest of five parallel rays across radius, each falling back to the obstacle layer.
  // Rays that find nothing are left out; the empty hit only when all five miss.
  static Hit GetRicochetRaycastHit(const Vector3& start, const Vector3& direction, float radius,
                                   Layers ignoreLayers, Layers findLayers, const ObjectCondition& condition);

  // The unit direction after bouncing at the contact, coming from position.
  static Vector3 GetRotationAfterCollisionRicochet(const Vector3& point, const Vector3& normal,
                                                   const Vector3& position);
  static Vector3 GetRotationAfterCollisionRicochet(const Hit& hit, const Vector3& position) {
    return GetRotationAfterCollisionRicochet(hit.point, hit.normal, position);
  }
  static Vector3 GetRotationAfterCollisionRicochet2D(const Vector3& point, const Vector3& normal,
                                                     const Vector3& position) {
    return GetRotationAfterCollisionRicochet(point, normal, position);
  }
  // (0, a, 0), a = atan2(z, x) of the bounce in degrees.
  static Vector3 GetAngleAfterCollisionRicochet(const Vector3& point, const Vector3& normal,
                                                const Vector3& position);
  static Vector3 GetAngleAfterCollisionRicochet(const Hit& hit, const Vector3& position) {
    return GetAngleAfterCollisionRicochet(hit.point, hit.normal, position);
  }
  // (0, 0, a), a = atan2(y, x).
  static Vector3 GetAngleAfterCollisionRicochet2D(const Vector3& point, const Vector3& normal,
                                                  const Vector3& position);
  static Vector2 ReflectVector2(Vector2 v, Vector2 n) { return v - 2 * Vector2::Dot(v, n) * n; }
};

}  // namespace halvane
