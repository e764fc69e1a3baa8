// The wall-slide probes of the hero controller: a move that would run into a wall slides
// along it instead, and stops where the slide runs into another.
#include <string_view>
#include <vector>

#include "battle/heroes/PlayerController.h"
#include "engine/GameObject.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace halvane {

namespace {

bool Tagged(const engine::RaycastHit& hit, std::string_view tag) {
  return hit.collider && hit.collider->gameObject() && hit.collider->gameObject()->CompareTag(tag);
}

bool IsObstacle2D(const engine::RaycastHit2D& hit) {
  return hit.collider && hit.collider->GetComponent<engine::NavObstacle2D>() != nullptr;
}

// A hit of the tag turns result into the flat slide along the hit's wall, zero when the slide
// meets the same tag within the probe length; false for a hit of another tag.
bool CheckRaycast(std::string_view tag, base::Vector3& result, const engine::RaycastHit& hit,
                  const base::Vector3& src, const base::Vector3& dir) {
  if (!Tagged(hit, tag)) return false;
  base::Vector3 slide = dir - hit.normal * base::Vector3::Dot(dir, hit.normal);
  slide.y = 0;
  result = slide;
  for (const engine::RaycastHit& next :
       engine::Physics::RaycastAll(src, slide, PlayerController::WallProbeLength)) {
    if (Tagged(next, tag)) {
      result = base::Vector3();
      break;
    }
  }
  return true;
}

bool CheckRaycast2D(base::Vector2& result, const engine::RaycastHit2D& hit, const base::Vector2& src,
                    const base::Vector2& dir, float length) {
  if (!IsObstacle2D(hit)) return false;
  const base::Vector2 slide = dir - hit.normal * base::Vector2::Dot(dir, hit.normal);
  result = slide;
  for (const engine::RaycastHit2D& next : engine::Physics2D::RaycastAll(src, slide, length)) {
    if (IsObstacle2D(next)) {
      result = base::Vector2();
      break;
    }
  }
  return true;
}

}  // namespace

base::Vector3 PlayerController::CheckPositionArea(const base::Vector3& src, const base::Vector3& dir) const {
  base::Vector3 result = dir;
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(src, dir, WallProbeLength)) {
    if (CheckRaycast("Player", result, hit, src, dir)) break;
    if (CheckRaycast("MapObject", result, hit, src, dir)) break;
  }
  return result;
}

base::Vector2 PlayerController::CheckPositionArea2D(const base::Vector2& src,
                                                    const base::Vector2& dir) const {
  base::Vector2 result = dir;
  for (const engine::RaycastHit2D& hit : engine::Physics2D::RaycastAll(src, dir, checkDist)) {
    if (CheckRaycast2D(result, hit, src, dir, checkDist)) break;
  }
  return result;
}

}  // namespace halvane
