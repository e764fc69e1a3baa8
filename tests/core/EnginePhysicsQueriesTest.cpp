/*
 * Checks that game code, working through the physics interface, sees the colliders that live in
 * the engine. Objects are placed in a test scene and then queried directly or through the
 * GameUtils helpers, while View and ComponentOf translate between an engine component and the
 * collider type of the interface. Random positions come from a scripted list, which makes the
 * spawn test repeatable.
 */
#include <gtest/gtest.h>

#include "core/EnginePhysicsQueries.h"
#include "core/GameUtilsGeometry.h"
#include "core/ScriptedRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"

namespace halvane {
namespace {

using base::Vector3;

template <class C>
C* Place(const char* name, Vector3 at, const char* tag = "Untagged") {
  engine::GameObject* o = engine::GameObject::Create(name);
  o->transform()->SetPosition(at);
  o->SetTag(tag);
  return o->AddComponent<C>();
}

const ColliderTest kCarriesPlayer = [](const PhysicsCollider& c) {
  // The lookup may yield no object, so the pointer is tested before the tag.
  engine::GameObject* o = EnginePhysicsQueries::GameObjectOf(c);
  return o && o->CompareTag("Player");
};

class EnginePhysicsQueriesTest : public ::testing::Test {
 protected:
  engine::TestHost host;
  testing::ScriptedEngineRandom random;
  // Takes the address of random, so it must be declared after it; it is then also destroyed first.
  GameUtils::ScopedRandom scope{nullptr, &random};
  const IPhysicsQueries& queries = *IPhysicsQueries::Instance();
};

TEST_F(EnginePhysicsQueriesTest, TheGameSeesTheEnginesColliders) {
  EXPECT_EQ(&EnginePhysicsQueries::Shared(), &queries);
  EXPECT_EQ(GameLayers::InGameObstacles, engine::LayerMask::NameToLayer("InGameObstacles"));
  auto* wall = Place<engine::BoxCollider>("wall", {3, 0, 0});
  auto* player = Place<engine::SphereCollider>("player", {6, 0, 0}, "Player");

  const auto hits = queries.RaycastAll({0, 0, 0}, {1, 0, 0}, 10);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ(EnginePhysicsQueries::Shared().View(wall), hits[0].collider);
  // The wall is centred at x = 3 and the ray meets its near face half a unit earlier, at 2.5.
  EXPECT_FLOAT_EQ(2.5f, hits[0].distance);
  EXPECT_EQ(player, EnginePhysicsQueries::ComponentOf(*hits[1].collider));
  EXPECT_TRUE(GameUtils::AheadOther({0, 0, 0}, {1, 0, 0}, 10, kCarriesPlayer));
  // Within 4 units there is just the untagged wall; the player at x = 6 is out of reach.
  EXPECT_FALSE(GameUtils::AheadOther({0, 0, 0}, {1, 0, 0}, 4, kCarriesPlayer));

  // The view switches the collider itself, and a switched-off one reports no bounds.
  PhysicsCollider* view = EnginePhysicsQueries::Shared().View(wall);
  view->SetEnabled(false);
  EXPECT_FALSE(wall->enabled());
  EXPECT_EQ(Vector3(), view->GetBounds().extents);
  // The filter accepts anything, so a false answer means that the disabled wall wasn't found at
  // all.
  EXPECT_FALSE(GameUtils::SphereOverlapedOther({3, 0, 0}, 1, [](const PhysicsCollider&) { return true; }));

  auto* circle = Place<engine::CircleCollider2D>("circle", {0, 5, 0}, "Player");
  EXPECT_TRUE(GameUtils::AheadOther2D({0, 0, 0}, {0, 1, 0}, 10, kCarriesPlayer));
  EXPECT_EQ(circle, EnginePhysicsQueries::ComponentOf(*queries.OverlapCircleAll({0, 5}, 0.1f).at(0)));
}

TEST_F(EnginePhysicsQueriesTest, SpawnPointsAvoidARealCollider) {
  auto* box = Place<engine::BoxCollider>("room", {0, 0, 0});
  box->size = {20, 2, 20};
  box->isTrigger = true;
  Place<engine::SphereCollider>("player", {0, 0, 0}, "Player");
  // The first draw lands on the player, the second is clear.
  random.floats = {0, 0, 5, 5};
  PhysicsCollider& room = *EnginePhysicsQueries::Shared().View(box);
  EXPECT_EQ(Vector3(5, 0, 5), GameUtils::RandomPositionInBoxExceptCollision(room, 1, kCarriesPlayer));
  // An empty list proves that both pairs were drawn, so (0, 0) was tried and rejected before (5,
  // 5) was taken.
  EXPECT_TRUE(random.floats.empty());
}

}  // namespace
}  // namespace halvane
