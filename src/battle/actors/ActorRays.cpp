/*
 * Casts rays through the engine's physics and picks one hit by a rule the caller supplies. The
 * nearest-hit queries share one loop over the hit listing; layer lists, tags and colliders become
 * predicates for it, so an object that fails its predicate does not block the ray. The Check
 * queries compare the winner with a target, a layer or a tag, while the thick ray and the ricochet
 * ray repeat the layer query from shifted starts. A miss is a hit without a collider, so collider
 * must be tested before the rest is read. The bounce functions are plain vector arithmetic on a
 * contact already found.
 */
#include "battle/actors/ActorRays.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/actors/ActorMotionLinks.h"
#include "core/EnginePhysicsQueries.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"

namespace halvane {

using base::Vector3;
using Hit = ActorRays::Hit;

namespace {

// An empty list matches nothing: as the layers to ignore it lets every object through, as the
// layers to find it rejects every object.
bool InLayers(const engine::GameObject& o, ActorRays::Layers layers) {
  return std::find(layers.begin(), layers.end(), o.layer()) != layers.end();
}

template <class Passes>
Hit Nearest(const Vector3& position, const Vector3& direction, float distance, Passes&& passes) {
  Hit chosen;
  float best = 0;
  for (const Hit& hit : engine::Physics::RaycastAll(position, direction, distance)) {
    if (!passes(hit)) continue;
    // best starts at 0, so the first passing hit enters through the same test that replaces a very
    // close one. For passing hits listed at 0.05, 3 and 2, 3 replaces 0.05 because best is under
    // 0.1, then 2 wins as the shorter.
    if (std::fabs(best) < 0.1f || hit.distance < best) {
      chosen = hit;
      best = hit.distance;
    }
  }
  return chosen;
}

// Joins the layer lists and the condition into one predicate. The condition is asked last, just
// for objects the layers let through, and an object on both lists is rejected. The condition is
// copied, but the spans still view the caller's arrays, which must outlive the returned function.
ActorRays::ObjectCondition NearestFilter(ActorRays::Layers ignore, ActorRays::Layers find,
                                         const ActorRays::ObjectCondition& condition) {
  return [ignore, find, condition](const engine::GameObject& o) {
    return !InLayers(o, ignore) && InLayers(o, find) && condition(o);
  };
}

}  // namespace

Hit ActorRays::GetNearestRayWithCondition(const Vector3& position, const Vector3& direction, float distance,
                                          const ObjectCondition& condition) {
  return Nearest(position, direction, distance,
                 [&](const Hit& h) { return condition(*h.collider->gameObject()); });
}

Hit ActorRays::GetNearestRayWithCondition_Collider(const Vector3& position, const Vector3& direction,
                                                   float distance, const ColliderCondition& condition) {
  return Nearest(position, direction, distance, [&](const Hit& h) { return condition(*h.collider); });
}

Hit ActorRays::GetRayWithCondition(const Vector3& position, const Vector3& direction, float distance,
                                   const ObjectCondition& condition) {
  // Returns at the first pass, so the condition is not asked of hits listed later.
  for (const Hit& hit : engine::Physics::RaycastAll(position, direction, distance))
    if (condition(*hit.collider->gameObject())) return hit;
  return {};
}

Hit ActorRays::GetNearestRaycastHitWithLayer(const Vector3& position, const Vector3& direction,
                                             float distance, Layers ignoreLayers, Layers findLayers,
                                             const ObjectCondition& condition) {
  return GetNearestRayWithCondition(position, direction, distance,
                                    NearestFilter(ignoreLayers, findLayers, condition));
}

Hit ActorRays::GetRaycastHitWithLayer(const Vector3& position, const Vector3& direction, float distance,
                                      Layers ignoreLayers, Layers findLayers,
                                      const ObjectCondition& condition) {
  // The condition is asked of every hit, before the layer tests.
  return GetRayWithCondition(position, direction, distance, [&](const engine::GameObject& o) {
    // Stored before the layer tests because && would skip the call for objects on other layers,
    // which matters to a condition that keeps state between calls.
    const bool passes = condition(o);
    return InLayers(o, findLayers) && !InLayers(o, ignoreLayers) && passes;
  });
}

// The side rays decide only when at least one ray misses. With centre 5, left 3 and right 4 the
// result is still the centre hit at 5; if the centre misses, the left hit at 3 wins.
Hit ActorRays::GetBigNearestRaycastHitWithLayer(const Vector3& position, const Vector3& direction,
                                                float distance, Layers ignoreLayers, Layers findLayers,
                                                const ObjectCondition& condition) {
  const Hit centre =
      GetNearestRaycastHitWithLayer(position, direction, distance, ignoreLayers, findLayers, condition);
  // A horizontal offset at a right angle to the ray. For a ray straight up or down the cross
  // product is zero and the three rays coincide.
  const Vector3 side = Vector3::Cross(direction.normalized(), Vector3::up()) * 0.05f;
  const Hit left = GetNearestRaycastHitWithLayer(position - side, direction, distance, ignoreLayers,
                                                 findLayers, condition);
  const Hit right = GetNearestRaycastHitWithLayer(position + side, direction, distance, ignoreLayers,
                                                  findLayers, condition);
  std::vector<Hit> hits;
  for (const Hit& h : {centre, left, right})
    if (h.collider) hits.push_back(h);
  if (hits.size() == 3) return centre;
  // hits keeps the order centre, left, right, and a tie takes the later entry, so a side ray beats
  // the centre at equal distance.
  if (hits.size() == 2) return hits[0].distance < hits[1].distance ? hits[0] : hits[1];
  if (hits.size() == 1) return hits[0];
  // All three rays missed, so centre is the empty hit here.
  return centre;
}

// Objects on ignored layers and colliders failing the condition are looked through. Any other
// object chosen as nearer than the target makes the answer false, and so does a target that is
// itself on an ignored layer.
bool ActorRays::CheckRaycastHitWithObject(const Vector3& position, const Vector3& direction, float distance,
                                          Layers ignoreLayers, const engine::GameObject* target,
                                          const ColliderCondition& condition) {
  const Hit hit = GetNearestRayWithCondition_Collider(
      position, direction, distance,
      [&](const engine::Collider& c) { return !InLayers(*c.gameObject(), ignoreLayers) && condition(c); });
  return hit.collider && hit.collider->gameObject() == target;
}

// findLayer is compared after the search and is not a filter: a nearer passing object on another
// layer hides one on findLayer, unless its layer is among ignoreLayers.
bool ActorRays::CheckRaycastHitWithLayer(const Vector3& position, const Vector3& direction, float distance,
                                         Layers ignoreLayers, int32_t findLayer,
                                         const ObjectCondition& condition) {
  const Hit hit = GetNearestRayWithCondition(position, direction, distance, [&](const engine::GameObject& o) {
    return !InLayers(o, ignoreLayers) && condition(o);
  });
  return hit.collider && hit.collider->gameObject()->layer() == findLayer;
}

// Objects with an ignored tag are looked through; the nearest of the rest must carry findTag, so
// an object with neither tag standing in front gives false.
bool ActorRays::CheckRaycastHitWithTag(const Vector3& position, const Vector3& direction, float distance,
                                       std::span<const std::string> ignoreTags, const std::string& findTag) {
  const Hit hit = GetNearestRayWithCondition(position, direction, distance, [&](const engine::GameObject& o) {
    return !CheckTagsObject(o, ignoreTags);
  });
  return hit.collider && hit.collider->gameObject()->CompareTag(findTag);
}

bool ActorRays::CheckTagsObject(const engine::GameObject& object, std::span<const std::string> tags) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return object.CompareTag(t); });
}

bool ActorRays::CheckLayersObject(const engine::GameObject& object, Layers layers) {
  return InLayers(object, layers);
}

bool ActorRays::CheckObjectObstacle(const engine::GameObject& object) {
  // The parent is tested before it is dereferenced; an object without one gives false.
  return object.layer() == GameLayers::InGameObstacles && object.parent() &&
         ActorMotionLinks::Get().IsTileObject(*object.parent());
}

Hit ActorRays::GetRicochetRaycastHit(const Vector3& start, const Vector3& direction, float radius,
                                     Layers ignoreLayers, Layers findLayers,
                                     const ObjectCondition& condition) {
  const Vector3 u = Vector3::Cross(direction, Vector3::up()).normalized();
  // The rays start half a direction length behind start, so a surface start already touches can
  // still be met. Distances count from there: with a unit direction, a wall 2 ahead of start is
  // reported at 2.5.
  const Vector3 b = start - direction * 0.5f;
  // With radius 0.4 the sideways offsets are 0.4, 0.2, 0, -0.2 and -0.4.
  const Vector3 starts[5] = {b + u * radius, b + u * (radius / 2), b, b - u * (radius / 2), b - u * radius};
  std::vector<Hit> hits;
  for (const Vector3& from : starts) {
    Hit hit = GetNearestRaycastHitWithLayer(from, direction, 1000, ignoreLayers, findLayers, condition);
    // The fallback uses the layer mask alone: neither the caller's condition nor its ignored
    // layers apply to an obstacle found this way.
    if (!hit.collider) engine::Physics::Raycast(from, direction, hit, 1000, 1 << GameLayers::InGameObstacles);
    // A ray that finds nothing has distance 0: kept, it would sort first and cancel the bounce.
    if (hit.collider) hits.push_back(hit);
  }
  if (hits.empty()) return {};
  // The stable sort keeps equally distant hits in the order of starts, so a tie goes to the ray
  // nearer the +u edge.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& c) { return a.distance < c.distance; });
  return hits.front();
}

// Mirrors the incoming path d at the surface. From (0,0,0) to a contact at (1,0,1) with normal
// (0,0,-1), the dot product is -1 and the bounce is (1,0,-1) made unit length. The normal enters
// twice, so flipping its sign changes nothing.
Vector3 ActorRays::GetRotationAfterCollisionRicochet(const Vector3& point, const Vector3& normal,
                                                     const Vector3& position) {
  const Vector3 d = point - position;
  const Vector3 n = normal.normalized();
  return (d - 2 * Vector3::Dot(d, n) * n).normalized();
}

// The angle runs from +x towards +z, within -180 to 180: a bounce along (1,0,-1) gives -45.
Vector3 ActorRays::GetAngleAfterCollisionRicochet(const Vector3& point, const Vector3& normal,
                                                  const Vector3& position) {
  const Vector3 d = GetRotationAfterCollisionRicochet(point, normal, position);
  return {0, std::atan2(d.z, d.x) * GameUtils::kRad2Deg, 0};
}

// For play in the x-y plane: the z part of the bounce is dropped and the angle runs from +x
// towards +y.
Vector3 ActorRays::GetAngleAfterCollisionRicochet2D(const Vector3& point, const Vector3& normal,
                                                    const Vector3& position) {
  const Vector3 d = GetRotationAfterCollisionRicochet(point, normal, position);
  return {0, 0, std::atan2(d.y, d.x) * GameUtils::kRad2Deg};
}

}  // namespace halvane
