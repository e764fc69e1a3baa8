#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/QuaternionRotate.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTests.h"

namespace engine {

namespace {
float MaxAbs(const Vector3& v) {
  return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void Turn2D(const Transform& t, WorldShape2D& s) {
  const Vector3 right = t.rotation() * Vector3::right();
  const float len = std::sqrt(right.x * right.x + right.y * right.y);
  if (len > 1e-6f) {
    s.cos = right.x / len;
    s.sin = right.y / len;
  }
}
}  // namespace

namespace detail {
namespace {
// Zero before any code runs (constant initialisation), so writes made while statics are built count.
uint64_t shapeWrites = 0;
uint64_t triggerFlagChanges = 0;
}  // namespace
uint64_t ShapeWrites() { return shapeWrites; }
void NoteShapeWrite() { ++shapeWrites; }
uint64_t TriggerFlagChanges() { return triggerFlagChanges; }
void NoteTriggerFlagChange() { ++triggerFlagChanges; }
}  // namespace detail

// --- 3D

Collider::~Collider() {
  if (slot_ < 0) return;
  if (Engine* e = Engine::Current()) {
    if (auto* world = e->FindService<PhysicsWorld>()) world->Unregister(this);
  }
}

bool Collider::IsLive() const { return isActiveAndEnabled(); }

Bounds Collider::bounds() const { return IsLive() ? Placed().box : Bounds(); }

Vector3 Collider::ClosestPoint(const Vector3& p) const {
  return IsLive() ? shapes::ClosestPoint(WorldShape(), p) : p;
}

namespace {
using base::SameBits;
// Equal bits place the same box and give the same tests.
bool SameBits(const WorldShape3D& a, const WorldShape3D& b) {
  return a.kind == b.kind && SameBits(a.center, b.center) && SameBits(a.rotation.x, b.rotation.x) &&
         SameBits(a.rotation.y, b.rotation.y) && SameBits(a.rotation.z, b.rotation.z) &&
         SameBits(a.rotation.w, b.rotation.w) && SameBits(a.halfSize, b.halfSize) &&
         SameBits(a.radius, b.radius);
}
}  // namespace

const Collider::PlacedShape& Collider::Placed() const {
  // The pose stamps are read first: a collider that moved is worked out again without its
  // values being compared. The values are compared bit for bit: equal bits give the same shape,
  // and a NaN is then no reason to work it out again and again.
  const Vector3& c = center;
  const Transform* t = transform();
  const int32_t moved = placed_.valid ? t->FirstMovedLevelSince(placed_.clock) : 0;
  const bool sameCenter = placed_.valid && SameBits(placed_.center, c);
  if (moved < 0 && sameCenter) {
    Vector3 values;
    ShapeValues(values);
    if (SameBits(placed_.values, values)) return placed_;
  }
  // The chain's levels below the first one moved hold what they held; a new centre changes them all.
  chainStanding_ = !sameCenter ? 0 : moved < 0 ? kChainKept : moved;
  // Most transforms moved are set where they stood (an animation holding a pose, a follower at
  // rest): the shape is then worked out the same to the bit, and keeps its box and its version,
  // so the trigger pass sees no change and neither files it again nor searches its pairs.
  const WorldShape3D was = placed_.shape;
  placed_.clock = Transform::PoseClock();
  PlaceShape(placed_.shape);
  placed_.center = c;
  ShapeValues(placed_.values);
  if (placed_.valid && SameBits(was, placed_.shape)) return placed_;
  if (placed_.shape.kind == WorldShape3D::Kind::Box) shapes::PlaceAxes(placed_.shape.rotation, placed_.axes);
  shapes::PlaceBounds(placed_.shape, placed_.axes, placed_.box);
  ++placed_.version;
  placed_.valid = true;
  return placed_;
}

Collider::ChainPlacement Collider::PlaceThroughChain() const {
  if (!chain_) chain_ = std::make_unique<KeptChain>();
  KeptChain& kept = *chain_;
  const GameObject* o = gameObject();
  int32_t level = std::min(chainStanding_, kept.count);
  chainStanding_ = 0;
  int32_t up = 0;
  for (; up < level && o; ++up) o = o->parent();
  // The walk goes on in locals, so that writing a level down does not make the compiler read the
  // results back from memory.
  Vector3 point, scale;
  Quaternion rotation;
  // Kept levels stand for the same objects: a change of parent moves the object that changed.
  if (level > 0 && up == level && (o || level == kept.count)) {
    const ChainPlacement& at = kept.levels[level - 1];
    point = at.point;
    rotation = at.rotation;
    scale = at.scale;
  } else {
    // Nothing kept stands: from the collider's own object.
    o = gameObject();
    const Transform& t = *o->transform();
    point = base::RotateVector(t.localRotation(), Vector3::Scale(t.localScale(), center)) + t.localPosition();
    rotation = t.localRotation();
    scale = t.localScale();
    kept.levels[0] = {point, rotation, scale};
    o = o->parent();
    level = 1;
  }
  for (; o; o = o->parent(), ++level) {
    const Transform& t = *o->transform();
    point = base::RotateVector(t.localRotation(), Vector3::Scale(t.localScale(), point)) + t.localPosition();
    rotation = t.localRotation() * rotation;
    scale = Vector3::Scale(t.localScale(), scale);
    if (level < kChainKept) kept.levels[level] = {point, rotation, scale};
  }
  kept.count = std::min(level, kChainKept);
  return {point, rotation, scale};
}

void Collider::Awake() { PhysicsWorld::Current().Register(this); }

void Collider::OnEnable() {
  if (slot_ < 0) return;
  if (auto* world = Engine::Get().FindService<PhysicsWorld>()) world->Touched(this);
}

void Collider::OnDisable() {
  if (slot_ < 0) return;
  if (auto* world = Engine::Get().FindService<PhysicsWorld>()) world->Touched(this);
}

void Collider::OnDestroy() {
  if (slot_ < 0) return;
  if (auto* world = Engine::Get().FindService<PhysicsWorld>()) world->Unregister(this);
}

void BoxCollider::PlaceShape(WorldShape3D& s) const {
  const ChainPlacement at = PlaceThroughChain();
  s = WorldShape3D{};
  s.kind = WorldShape3D::Kind::Box;
  s.center = at.point;
  s.rotation = at.rotation;
  s.halfSize = Abs(Vector3::Scale(at.scale, size)) * 0.5f;
}

void SphereCollider::PlaceShape(WorldShape3D& s) const {
  const ChainPlacement at = PlaceThroughChain();
  s = WorldShape3D{};
  s.kind = WorldShape3D::Kind::Sphere;
  s.center = at.point;
  s.radius = std::fabs(radius) * MaxAbs(at.scale);
}

// --- 2D

Collider2D::~Collider2D() {
  if (slot_ < 0) return;
  if (Engine* e = Engine::Current()) {
    if (auto* world = e->FindService<PhysicsWorld2D>()) world->Unregister(this);
  }
}

bool Collider2D::IsLive() const { return isActiveAndEnabled(); }

Bounds Collider2D::bounds() const { return IsLive() ? shapes::BoundsOf(WorldShape()) : Bounds(); }

Vector2 Collider2D::ClosestPoint(Vector2 p) const {
  return IsLive() ? shapes::ClosestPoint(WorldShape(), p) : p;
}

void Collider2D::Awake() { PhysicsWorld2D::Current().Register(this); }

void Collider2D::OnDestroy() {
  if (slot_ < 0) return;
  if (auto* world = Engine::Get().FindService<PhysicsWorld2D>()) world->Unregister(this);
}

WorldShape2D BoxCollider2D::WorldShape() const {
  const Transform* t = transform();
  WorldShape2D s;
  s.kind = WorldShape2D::Kind::Box;
  const Vector3 c = t->TransformPoint({offset.x, offset.y, 0});
  s.center = {c.x, c.y};
  Turn2D(*t, s);
  const Vector3 scale = t->lossyScale();
  s.halfSize = {std::fabs(scale.x * size.x) * 0.5f, std::fabs(scale.y * size.y) * 0.5f};
  return s;
}

WorldShape2D CircleCollider2D::WorldShape() const {
  const Transform* t = transform();
  WorldShape2D s;
  s.kind = WorldShape2D::Kind::Circle;
  const Vector3 c = t->TransformPoint({offset.x, offset.y, 0});
  s.center = {c.x, c.y};
  const Vector3 scale = t->lossyScale();
  s.radius = std::fabs(radius) * std::fmax(std::fabs(scale.x), std::fabs(scale.y));
  return s;
}

}  // namespace engine
