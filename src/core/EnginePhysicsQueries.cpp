/*
 * Asks the engine's 2D or 3D physics and hands each collider found back as a view cached under its
 * instance id. The queries and both View overloads end in ViewOf, which builds a view at first
 * sight and ties its removal to the collider's destruction. ComponentOf and GameObjectOf make the
 * way back from a view to the engine. The view map is shared state that even const queries fill.
 */
#include "core/EnginePhysicsQueries.h"

#include "engine/GameObject.h"

namespace halvane {

namespace {

Bounds ToGame(const engine::Bounds& b) { return {b.center, b.extents}; }

// One engine collider as the geometry helpers see it. The collider may be destroyed while a
// caller still holds the view for the frame: then it reads as switched off and empty.
class ColliderView final : public PhysicsCollider {
 public:
  // Both casts are done once here, and whichever succeeds decides whether the geometry calls below
  // take the 3D or the 2D path.
  explicit ColliderView(engine::Component* c)
      : component_(c),
        collider3D_(dynamic_cast<engine::Collider*>(c)),
        collider2D_(dynamic_cast<engine::Collider2D*>(c)) {}

  bool IsEnabled() const override { return component_ && component_->enabled(); }
  void SetEnabled(bool enabled) override {
    if (component_) component_->SetEnabled(enabled);
  }
  Bounds GetBounds() const override {
    if (auto* c = collider3D_.Get()) return ToGame(c->bounds());
    if (auto* c = collider2D_.Get()) return ToGame(c->bounds());
    return {};
  }
  // A 2D collider is asked in X/Y only and the caller's z is passed through, so z never makes the
  // result differ from the point. With neither collider alive the point comes back unchanged.
  base::Vector3 ClosestPoint(const base::Vector3& point) const override {
    if (auto* c = collider3D_.Get()) return c->ClosestPoint(point);
    if (auto* c = collider2D_.Get()) {
      const base::Vector2 p = c->ClosestPoint({point.x, point.y});
      return {p.x, p.y, point.z};
    }
    return point;
  }
  engine::Component* component() const { return component_.Get(); }

 private:
  engine::Ref<engine::Component> component_;
  engine::Ref<engine::Collider> collider3D_;
  engine::Ref<engine::Collider2D> collider2D_;
};

}  // namespace

EnginePhysicsQueries& EnginePhysicsQueries::Shared() {
  static EnginePhysicsQueries shared;
  return shared;
}

// The lookup by instance id comes before any creation, so a second query that finds the same
// collider returns the same address and adds no second hook.
PhysicsCollider* EnginePhysicsQueries::ViewOf(engine::Component* collider) const {
  if (!collider) return nullptr;
  const int32_t id = collider->GetInstanceID();
  auto it = views_.find(id);
  if (it != views_.end()) return it->second.get();
  auto* view = new ColliderView(collider);
  views_.emplace(id, std::unique_ptr<PhysicsCollider>(view));
  // The map owns the view, so erasing the entry also frees it. The hook captures this, so the
  // object must outlive the colliders it has seen; the static in Shared() lasts until program
  // exit.
  collider->AddHook(engine::Object::Hook::Destroy, [this, id] { views_.erase(id); });
  return view;
}

PhysicsCollider* EnginePhysicsQueries::View(engine::Collider* collider) const { return ViewOf(collider); }
PhysicsCollider* EnginePhysicsQueries::View(engine::Collider2D* collider) const { return ViewOf(collider); }

// The cast gives null for a PhysicsCollider of another class, so such a view yields no component,
// and through GameObjectOf no object.
engine::Component* EnginePhysicsQueries::ComponentOf(const PhysicsCollider& view) {
  auto* v = dynamic_cast<const ColliderView*>(&view);
  return v ? v->component() : nullptr;
}

engine::GameObject* EnginePhysicsQueries::GameObjectOf(const PhysicsCollider& view) {
  engine::Component* c = ComponentOf(view);
  return c ? c->gameObject() : nullptr;
}

std::vector<const PhysicsCollider*> EnginePhysicsQueries::OverlapCircleAll(base::Vector2 point,
                                                                           float radius) const {
  std::vector<const PhysicsCollider*> out;
  for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(point, radius)) out.push_back(View(c));
  return out;
}

std::vector<const PhysicsCollider*> EnginePhysicsQueries::OverlapSphere(const base::Vector3& position,
                                                                        float radius) const {
  std::vector<const PhysicsCollider*> out;
  for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius)) out.push_back(View(c));
  return out;
}

std::vector<PhysicsHit> EnginePhysicsQueries::RaycastAll2D(base::Vector2 origin, base::Vector2 direction,
                                                           float distance) const {
  std::vector<PhysicsHit> out;
  // A 2D hit has no depth, so its point is given z 0, whatever z the caller's own position has.
  for (const auto& h : engine::Physics2D::RaycastAll(origin, direction, distance))
    out.push_back({View(h.collider), {h.point.x, h.point.y, 0}, h.distance});
  return out;
}

std::vector<PhysicsHit> EnginePhysicsQueries::RaycastAll(const base::Vector3& origin,
                                                         const base::Vector3& direction,
                                                         float distance) const {
  std::vector<PhysicsHit> out;
  for (const auto& h : engine::Physics::RaycastAll(origin, direction, distance))
    out.push_back({View(h.collider), h.point, h.distance});
  return out;
}

void GameLayers::Register() {
  engine::LayerMask::SetLayerName(InGameObstacles, "InGameObstacles");
  engine::LayerMask::SetLayerName(InGame, "InGame");
  engine::LayerMask::SetLayerName(GamePlay, "GamePlay");
  engine::LayerMask::SetLayerName(InGameTileObject, "InGameTileObject");
  engine::LayerMask::SetLayerName(InGameGround, "InGameGround");
}

}  // namespace halvane
