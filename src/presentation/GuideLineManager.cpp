/*
 * Draws aiming aids in the stage: straight lines, bullet paths that bounce off tile objects, arcs,
 * and warning circles. The line and arc methods work out a list of points and hand it to Draw,
 * which builds one vector line with the manager's width and colour; DrawCircle spawns an effect
 * instead. What each drawing leaves behind is held by the returned removal action, so a caller
 * that drops the action loses the means to take the drawing away. The bullet overloads join the
 * line's action and the circle's into one. Enabling the component publishes it through
 * ShotLinks::guideLines, and disabling it withdraws it.
 */
#include "presentation/GuideLineManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/actors/ActorRays.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/VectorLine.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "presentation/GameEffectManager.h"
#include "world/maps/TileProperty_Component.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using base::Vector3;
using Reaction = GameDefine::ShotBulletCrashOBJReaction;

constexpr float kDegToRad = 0.017453292f;
// The room a line is made with for an arc's points.
constexpr int32_t kArcSegments = 50;
// Half the width of the bullet probe.
constexpr float kProbeRadius = 0.1f;

// Null when there is no hub or its link holds no pools, so both users test the result before
// calling it.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Lines take the colour in 8 bits per channel, as the drawing library stores it.
float To8Bits(float channel) { return std::round(std::clamp(channel, 0.0f, 1.0f) * 255) / 255; }

std::string Text(const Vector3& v) { return base::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

// The tile component is looked for on the parent, because the object passed in is the one carrying
// the collider. An object without a parent is no tile object.
const TileProperty_Component* TileOf(const engine::GameObject* object) {
  if (!object) return nullptr;
  engine::Transform* parent = object->transform()->parent();
  return parent ? parent->gameObject()->GetComponent<TileProperty_Component>() : nullptr;
}

// The place of the tile object's type in the bullet's list, when the bullet also gives it a
// reaction.
std::optional<size_t> ReactionIndex(const MSP_Shot_Bullet& bullet, const TileProperty_Component& tile) {
  // The two lists run in parallel: a type's place in ObjectType is the place of its reaction in
  // CrashReactionType_Obj. The bullet may have neither list.
  if (!bullet.ObjectType || !bullet.CrashReactionType_Obj) return std::nullopt;
  const std::vector<int32_t>& types = *bullet.ObjectType;
  const auto found = std::find(types.begin(), types.end(), static_cast<int32_t>(tile.Type));
  if (found == types.end()) return std::nullopt;
  const size_t index = static_cast<size_t>(found - types.begin());
  // The reaction list may be shorter than the type list. With types {3, 7} and one reaction, type
  // 7 is found at 1, which is not below the size 1, so it counts as not listed.
  if (index >= bullet.CrashReactionType_Obj->size()) return std::nullopt;
  return index;
}

// Runs the action the first time only, so a removal run twice (the line's and the caller's)
// gives back the circle once.
GuideLineManager::Removal Once(GuideLineManager::Removal action) {
  // An empty std::function throws when called, so a path without a circle gets an action that does
  // nothing and the joined removal can call it untested.
  if (!action) return [] {};
  auto held = std::make_shared<GuideLineManager::Removal>(std::move(action));
  return [held] {
    // The stored action is emptied before it runs, and copies of the returned action share the
    // same store, so a second call finds nothing, even one made from inside the first.
    if (*held) std::exchange(*held, nullptr)();
  };
}

}  // namespace

int32_t GuideLineManager::ReactionOfOBJ(const MSP_Shot_Bullet& bullet, const engine::GameObject* object) {
  const TileProperty_Component* tile = TileOf(object);
  if (!tile) return 0;
  const std::optional<size_t> index = ReactionIndex(bullet, *tile);
  // The result 0 has two meanings: the object is not listed, or it is listed with the value 0. The
  // bullet path tells them apart by using ReactionIndex directly.
  return index ? (*bullet.CrashReactionType_Obj)[*index] : 0;
}

float GuideLineManager::Width() const {
  OutGameLink* hud = OutGameLink::Instance();
  return LineWidth * (hud ? hud->CanvasSizeRatio() : 1.0f);
}

// The points are moved into the line. Only straight lines get the texture and welded joins; an arc
// is drawn plain. The width is read once here, so a later change of LineWidth does not reach lines
// already drawn.
GuideLineManager::Removal GuideLineManager::Draw(std::vector<Vector3> points, bool arc) {
  engine::VectorLine line;
  line.name = arc ? ArcName : LineName;
  line.points = std::move(points);
  line.width = Width();
  line.color =
      base::Color(To8Bits(lineColor.r), To8Bits(lineColor.g), To8Bits(lineColor.b), To8Bits(lineColor.a));
  line.layer = InGameLayerManager::ObjectLayer();
  line.type = engine::VectorLine::Type::Continuous;
  if (!arc) {
    line.texture = LineTexture2D;
    line.joins = engine::VectorLine::Joins::Weld;
  }
  // std::function copies what it holds, so the handle is shared: each copy of the removal refers
  // to the same line.
  auto handle = std::make_shared<engine::VectorLines::Handle>(engine::VectorLines::Make(std::move(line)));
  return [handle] { engine::VectorLines::Destroy(*handle); };
}

GuideLineManager::Removal GuideLineManager::DrawLine(const Vector3& start, const Vector3& end) {
  return Draw({start, end}, false);
}

GuideLineManager::Removal GuideLineManager::DrawLine(const Vector3& start, const Vector3& direction,
                                                     float distance) {
  return Draw({start, start + direction * distance}, false);
}

GuideLineManager::Removal GuideLineManager::DrawLine(const Vector3& start, const Vector3& direction,
                                                     float distance, int32_t reactionCount,
                                                     const MSP_Shot_Bullet& bullet) {
  std::vector<Vector3> points{start};
  Vector3 from = start;
  Vector3 heading = direction;
  // Turns false after an explosion or a reaction the switch has no case for. The remaining passes
  // then leave the path as it is until the last one adds its end point.
  bool reacting = true;
  Removal circle;
  const std::vector<int32_t> ignore = InGameLayerManager::GetLayersWithoutObstacle();
  const int32_t find[] = {InGameLayerManager::ObstaclesLayer()};
  const auto reacts = [&bullet](const engine::GameObject& object) {
    return ReactionOfOBJ(bullet, &object) != 0;
  };
  // Runs reactionCount + 1 times: the earlier passes may bend the path and the last one only
  // closes it. With reactionCount 1 and a ricochet, pass 0 adds the bounce and pass 1 the end,
  // giving three points with the start.
  for (int32_t pass = 0; pass <= reactionCount; ++pass) {
    const ActorRays::Hit hit =
        ActorRays::GetRicochetRaycastHit(from, heading, kProbeRadius, ignore, find, reacts);
    // The probe falls back to any obstacle; only a tile object the bullet lists reacts.
    const TileProperty_Component* tile = hit.collider ? TileOf(hit.collider->gameObject()) : nullptr;
    const std::optional<size_t> index = tile ? ReactionIndex(bullet, *tile) : std::nullopt;
    if (pass == reactionCount) {
      // The distance counts from the last bounce, not from the start: with distance 10, a heading
      // of length 1 and a bounce after 4 units, an unobstructed path is 14 long.
      points.push_back(index ? hit.point : from + heading * distance);
      break;
    }
    if (!reacting || !index) continue;
    switch (static_cast<Reaction>((*bullet.CrashReactionType_Obj)[*index])) {
      case Reaction::Ricochet:
      case Reaction::RicochetSpawn:
        // The hit is lifted or lowered to the height of the segment's origin, so a difference in
        // height does not tilt the bounce. This must come before from moves to the hit, since the
        // old origin is an input.
        heading = ActorRays::GetRotationAfterCollisionRicochet(Vector3(hit.point.x, from.y, hit.point.z),
                                                               hit.normal, from);
        points.push_back(hit.point);
        from = hit.point;
        break;
      case Reaction::Penetration:
        // The next pass meets the same surface again; the last one ends the path there.
        break;
      case Reaction::Explosion:
        points.push_back(hit.point);
        // Assigned at most once, because reacting turns false just below. A second circle would
        // overwrite the removal of the first.
        circle = DrawCircle(hit.point, ExplosionRadius);
        from = hit.point;
        reacting = false;
        break;
      default:
        points.push_back(hit.point);
        from = hit.point;
        reacting = false;
        break;
    }
  }
  Removal line = Draw(std::move(points), false);
  return [line = std::move(line), circle = Once(std::move(circle))] {
    line();
    circle();
  };
}

GuideLineManager::Removal GuideLineManager::DrawArc(const Vector3& start, const Vector3& end,
                                                    float halfAngle) {
  const float a = halfAngle * kDegToRad;
  const float sine = std::sin(a);
  const float tangent = std::tan(a);
  // A flat arc would need an endless radius.
  if (!std::isfinite(a) || sine == 0 || tangent == 0 || !std::isfinite(tangent)) {
    GameUtils::Warning(base::Format("DrawArc: half angle {0} draws no arc", halfAngle));
    return [] {};
  }
  // h is half the chord. For (0, 0, 0) to (10, 0, 10) and a half angle of 45, h is 7.07 and the
  // tangent 1, so the centre is (5, -7.07, 5) and the radius 7.07 / 0.707 = 10.
  const float h = Vector3::Distance(start, end) / 2;
  const Vector3 center = (start + end) * 0.5f - Vector3(0, h / tangent, 0);
  const float radius = h / sine;
  if (InGame::IsLogInGame) {
    GameUtils::Log(
        base::Format("DrawArc {0}~{1} : {2} / {3} -> {4}", Text(start), Text(end), h, Text(center), radius));
  }
  // In the arc's plane, 0 degrees points from start to end and 90 straight up, so a centre
  // angle of 90 passes through both points.
  const Vector3 along = (end - start).normalized();
  const Vector3 normal = Vector3::Cross(along, Vector3::up()).normalized();
  const Vector3 up = Vector3::Cross(normal, along).normalized();
  std::vector<Vector3> points;
  points.reserve(kArcSegments + 1);
  // The sweep runs from the larger angle to the smaller, so the points go from start towards end.
  // With startDegree 90 and a half angle of 45 it covers 135 down to 45 degrees; at 135 the
  // example above gives (0, 0, 0) again.
  const float from = (startDegree + halfAngle) * kDegToRad;
  const float to = (startDegree - halfAngle) * kDegToRad;
  // The bound is inclusive, so 50 segments give 51 points and both ends of the sweep are drawn.
  for (int32_t i = 0; i <= kArcSegments; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / kArcSegments;
    points.push_back(center + along * (radius * std::cos(t)) + up * (radius * std::sin(t)));
  }
  return Draw(std::move(points), true);
}

GuideLineManager::Removal GuideLineManager::DrawArc(const Vector3& start, const Vector3& end, float halfAngle,
                                                    const MSP_Shot_Bullet& bullet) {
  Removal arc = DrawArc(start, end, halfAngle);
  Removal circle;
  const auto ground = static_cast<Reaction>(bullet.CrashReactionType_Ground);
  if (ground == Reaction::Explosion || ground == Reaction::ExplosionWithActive)
    circle = DrawCircle(end, ExplosionRadius);
  return [arc = std::move(arc), circle = Once(std::move(circle))] {
    arc();
    circle();
  };
}

GuideLineManager::Removal GuideLineManager::DrawCircle(const Vector3& center, float radius) {
  // The explosion radius 5 gives a scale of 1.25.
  const float scale = radius * 0.25f;
  engine::Transform* effect = nullptr;
  if (GameEffectManager* effects = GameEffectManager::Instance()) {
    // The stage's hit-effect spawn: object layer, unit rotation, under the hit-effect root.
    effect = effects->SpawnHitEffect(std::string(CircleTemplate), nullptr, center, scale);
  } else if (InGamePoolsLink* pools = Pools()) {
    // No effect manager (a stage without one): the same placement by hand.
    effect = pools->Spawn(CircleTemplate);
    if (effect) {
      InGame::SetLayerRecursively(effect->gameObject(), false);
      effect->SetLocalScale(Vector3(scale, scale, scale));
      effect->SetPosition(center);
      effect->SetLocalRotation(base::Quaternion::identity());
      if (InGame* root = InGame::Instance(); root && root->hitFX) effect->SetParent(root->hitFX.Get(), true);
    }
  }
  if (!effect) return [] {};
  // The removal may run much later, so it keeps a reference to test and looks the pools up again
  // instead of holding them.
  engine::Ref<engine::Transform> shown(effect);
  return [shown] {
    InGamePoolsLink* pools = Pools();
    engine::Transform* object = shown.Get();
    // An effect that already went back to the pool is left alone.
    if (pools && object && pools->IsSpawned(object)) pools->Despawn(object);
  };
}

GuideLineManager::Removal GuideLineManager::DrawGuideLine(const Vector3& from, const Vector3& direction,
                                                          float length, int32_t reflections,
                                                          const MSP_Shot_Bullet* bullet) {
  // The bullet is used only while the path is computed; the returned action does not refer to it.
  // Without a bullet, reflections has no effect.
  if (bullet) return DrawLine(from, direction, length, reflections, *bullet);
  return DrawLine(from, direction, length);
}

void GuideLineManager::OnEnable() {
  // The first enabled manager keeps the link; another one enabled meanwhile does not replace it.
  if (!ShotLinks::guideLines) ShotLinks::guideLines = this;
}

void GuideLineManager::OnDisable() {
  // Only the holder clears the link, so disabling another manager leaves the working one
  // published.
  if (ShotLinks::guideLines == this) ShotLinks::guideLines = nullptr;
}

}  // namespace halvane
