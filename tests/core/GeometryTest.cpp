/*
 * Tests the geometry helpers for spawn points, hit checks, circles, angles, rotations and nearest
 * objects. The helpers reach physics through a global query instance and randomness through a
 * scoped generator, so the fixture swaps in fakes for both. A test sets the outcome by filling the
 * fake's collider list and the script of floats. Drawing a point uses up the script, so it has to
 * be filled before a call that draws. The pure maths is tested without the fixture, and the last
 * test runs a seeded generator instead of a script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Mathf.h"
#include "core/GameUtilsGeometry.h"
#include "core/ScriptedRandom.h"

namespace halvane {
namespace {

using base::Vector3;

// An axis-aligned box collider.
class BoxCollider final : public PhysicsCollider {
 public:
  explicit BoxCollider(Bounds b, bool carries = false) : bounds(b), carriesPlayer(carries) {}
  Bounds bounds;
  bool carriesPlayer;
  bool enabled = true;
  bool IsEnabled() const override { return enabled; }
  void SetEnabled(bool on) override { enabled = on; }
  // Bounds are empty while the collider is off, so code that needs the real box has to switch it
  // on first.
  Bounds GetBounds() const override { return enabled ? bounds : Bounds{}; }
  // A point inside comes back unchanged and one outside lands on the surface: with an upper corner
  // of (1, 1, 1), (1.5, 0, 0) becomes (1, 0, 0). Unlike GetBounds, this ignores the enabled flag.
  Vector3 ClosestPoint(const Vector3& p) const override {
    const Vector3 lo = bounds.min(), hi = bounds.max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  }
};

// The cast is unchecked, so every collider handed to this predicate has to be a BoxCollider.
const ColliderTest kCarriesPlayer = [](const PhysicsCollider& c) {
  return static_cast<const BoxCollider&>(c).carriesPlayer;
};

// Every overlap query finds the same colliders; counts the queries.
class FixedPhysics final : public IPhysicsQueries {
 public:
  std::vector<const PhysicsCollider*> found;
  mutable int queries = 0;
  std::vector<const PhysicsCollider*> OverlapCircleAll(base::Vector2, float) const override {
    ++queries;
    return found;
  }
  std::vector<const PhysicsCollider*> OverlapSphere(const Vector3&, float) const override {
    ++queries;
    return found;
  }
  // Hits keep the order of the found list and carry no position or distance, so a test can rely on
  // which colliders are hit but not on where.
  std::vector<PhysicsHit> RaycastAll2D(base::Vector2, base::Vector2, float) const override {
    std::vector<PhysicsHit> hits;
    for (const auto* c : found) hits.push_back({c, {}, 0});
    return hits;
  }
  std::vector<PhysicsHit> RaycastAll(const Vector3&, const Vector3&, float) const override {
    return RaycastAll2D({}, {}, 0);
  }
};

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { IPhysicsQueries::SetInstance(&physics); }
  // The instance pointer is global while the fake dies with the fixture, so it must be cleared
  // after each test.
  void TearDown() override { IPhysicsQueries::SetInstance(nullptr); }
  // Point k of the script is (k, k).
  void ScriptPoints(int count) {
    // Each point takes two floats, drawn one after the other; three points append 0, 0, 1, 1, 2,
    // 2.
    for (int k = 0; k < count; ++k) engine.floats.insert(engine.floats.end(), {float(k), float(k)});
  }
  FixedPhysics physics;
  testing::ScriptedEngineRandom engine;
  // Declared after the generator it points to, so it is destroyed first.
  GameUtils::ScopedRandom scope{nullptr, &engine};
  BoxCollider box{Bounds{{0, 0, 0}, {50, 50, 50}}};
  // This and the wall differ just in the flag, so a test that tells them apart shows that the
  // predicate was asked.
  BoxCollider player{Bounds{{0, 0, 0}, {1, 1, 1}}, true};
  BoxCollider wall{Bounds{{0, 0, 0}, {1, 1, 1}}, false};
};

TEST_F(GeometryTest, SpawnSearchGivesUpOnThe32ndPoint) {
  // The wall comes first, so the search has to look past a collider that does not match to find
  // the one that does.
  physics.found = {&wall, &player};
  ScriptPoints(32);
  const base::Vector2 p2 = GameUtils::RandomPosition2DInBoxExceptCollision(box, 2, kCarriesPlayer);
  EXPECT_EQ(31.0f, p2.x);
  // Points 0 to 30 are each queried and turned down, which makes 31 queries; point 31 is then
  // taken as it is, so the search always ends.
  EXPECT_EQ(31, physics.queries);  // the last point is not tested
  EXPECT_TRUE(engine.floats.empty());

  // The first search emptied the script, so it is filled again. In 3D the second float goes to z,
  // and y stays 0.
  ScriptPoints(32);
  const Vector3 p3 = GameUtils::RandomPositionInBoxExceptCollision(box, 2, kCarriesPlayer);
  EXPECT_EQ(Vector3(31, 0, 31), p3);
}

TEST_F(GeometryTest, SpawnSearchTakesTheFirstClearPoint) {
  // Nothing found, and a collider of another kind found, must both count as clear. Just one point
  // is scripted, so a second try would have no values of its own.
  struct Case {
    std::vector<const PhysicsCollider*> found;
  } cases[] = {{{}}, {{&wall}}};
  for (const auto& c : cases) {
    physics.found = c.found;
    ScriptPoints(1);
    EXPECT_EQ(0.0f, GameUtils::RandomPosition2DInBoxExceptCollision(box, 2, kCarriesPlayer).x);
  }
  // The box itself never counts in 3D, even when it carries the kind looked for.
  BoxCollider playerBox{Bounds{{0, 0, 0}, {5, 5, 5}}, true};
  physics.found = {&playerBox};
  ScriptPoints(1);
  EXPECT_EQ(Vector3(0, 0, 0), GameUtils::RandomPositionInBoxExceptCollision(playerBox, 2, kCarriesPlayer));
}

TEST_F(GeometryTest, SwitchedOffColliderIsSwitchedOnForItsBounds) {
  box.enabled = false;
  engine.floats = {-50, 50};
  // The bounds of a disabled collider are empty, so the helper enables it before reading them, and
  // it stays enabled afterwards.
  EXPECT_EQ(Vector3(-50, 0, 50), GameUtils::RandomPointInBox(box));
  EXPECT_TRUE(box.enabled);
  // A null box gives the origin.
  EXPECT_EQ(base::Vector2(0, 0), GameUtils::RandomPointInBox2DFromCenter(nullptr));
}

TEST_F(GeometryTest, HitChecksAskForTheKind) {
  physics.found = {&wall};
  // Something is hit here, but not of the wanted kind, so the answer is still no.
  EXPECT_FALSE(GameUtils::AheadOther2D({}, {1, 0, 0}, 5, kCarriesPlayer));
  EXPECT_FALSE(GameUtils::SphereOverlapedOther({}, 5, kCarriesPlayer));
  physics.found = {&wall, &player};
  EXPECT_TRUE(GameUtils::AheadOther({}, {1, 0, 0}, 5, kCarriesPlayer));
  EXPECT_TRUE(GameUtils::SphereOverlapedOther({}, 5, kCarriesPlayer));
  const std::vector<const PhysicsCollider*> colliders{&wall, &player};
  // The player matches the kind, so the result hangs on the second predicate, which refuses
  // everything.
  EXPECT_FALSE(
      GameUtils::ComponentHitCheck(colliders, kCarriesPlayer, [](const PhysicsCollider&) { return false; }));
}

TEST(GeometryMath, CircleIntersections) {
  // For centres 10 apart and radii of 6, the chord crosses at x = 5 and its half length is sqrt(36
  // - 25) = 3.3166. With the second centre on the other side the two points swap order. Radii of 5
  // just touch and give one point; radii of 3 do not reach and give none.
  struct Case {
    Vector3 second;
    float r1, r2;
    std::vector<Vector3> expected;
  } cases[] = {
      {{10, 0, 0}, 6, 6, {{5, 0, 3.3166f}, {5, 0, -3.3166f}}},
      {{-10, 0, 0}, 6, 6, {{-5, 0, -3.3166f}, {-5, 0, 3.3166f}}},
      {{10, 0, 0}, 5, 5, {{5, 0, 0}}},
      {{10, 0, 0}, 3, 3, {}},
  };
  for (const auto& c : cases) {
    const auto points = GameUtils::GetIntersectionPointsCirvles({0, 0, 0}, c.r1, c.second, c.r2);
    ASSERT_EQ(c.expected.size(), points.size()) << c.second.x << " " << c.r1;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(c.expected[i].x, points[i].x, 1e-3);
      EXPECT_NEAR(c.expected[i].z, points[i].z, 1e-3);
    }
  }
  // The centres are 2 apart, less than 10 - 1 = 9, so the small circle lies inside the large one
  // and they never meet. The list still has two entries here, with NaN as the first x.
  const auto inside = GameUtils::GetIntersectionPointsCirvles({0, 0, 0}, 10, {2, 0, 0}, 1);
  ASSERT_EQ(2u, inside.size());
  EXPECT_TRUE(std::isnan(inside[0].x));
}

TEST(GeometryMath, AnglesAndLooks) {
  // The first angle runs from +x towards +z, so (0, 0, 1) is 90 and (-1, 0, -1) is -135. The
  // second mirrors the left half onto the right: 180 becomes 0, 135 becomes 45 and -135 becomes
  // -45.
  struct Case {
    Vector3 to;
    float a180, a90;
  } cases[] = {
      {{-1, 0, 0}, 180, 0}, {{-1, 0, 1}, 135, 45}, {{-1, 0, -1}, -135, -45},
      {{1, 0, 1}, 45, 45},  {{0, 0, 1}, 90, 90},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.a180, GameUtils::GetAngle180({}, c.to), 1e-4) << c.to.x << "," << c.to.z;
    EXPECT_NEAR(c.a90, GameUtils::GetAngle90({}, c.to), 1e-4) << c.to.x << "," << c.to.z;
  }
  // A zero direction has no heading, so the result is no rotation at all and the 30 is dropped.
  EXPECT_EQ(base::Quaternion::identity(), GameUtils::LookAt3D(Vector3::zero(), 30));
  EXPECT_EQ(base::Quaternion::identity(), GameUtils::LookAt2D({0, 1, 0}));
  const Vector3 turned = GameUtils::LookAt2D({1, 0, 0}) * Vector3::up();
  EXPECT_NEAR(1.0f, turned.x, 1e-5);  // sprite "up" turned to face +x
  // Facing +z is a yaw of 0, so just the given 20 shows up, as the x angle.
  const Vector3 euler = GameUtils::LookAt3DVector3({0, 0, 1}, 20);
  EXPECT_EQ(Vector3(20, 0, 0), euler);
  // A quarter turn about up takes forward to +x.
  const Vector3 dir = GameUtils::GetAppliedDirection(90, Vector3::forward(), Vector3::up());
  EXPECT_NEAR(1.0f, dir.x, 1e-5);
  EXPECT_NEAR(0.0f, GameUtils::GetRoll(base::Quaternion::identity()), 1e-3);
  // The roll keeps its sign: a tilt to the left is the negative of the same tilt to the right,
  // whatever the heading.
  const struct {
    base::Vector3 euler;
    float roll;
  } rolls[] = {
      {{0, 0, 30}, 30.0f},  {{0, 0, -30}, -30.0f},  {{0, 0, 75}, 75.0f},
      {{0, 90, 20}, 20.0f}, {{0, 90, -20}, -20.0f}, {{0, -135, 45}, 45.0f},
  };
  for (const auto& c : rolls) {
    EXPECT_NEAR(c.roll, GameUtils::GetRoll(base::Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z)), 1e-2)
        << c.euler.y << " " << c.euler.z;
  }
}

TEST(GeometryMath, NearestObjectIsStrictlyInsideRange) {
  struct Obj {
    Vector3 p;
  };
  // The target lies at distance 0 from itself and must be skipped, atFive sits exactly on the
  // limit, and near1 and near2 tie at 3.
  Obj target{{0, 0, 0}}, atFive{{5, 0, 0}}, near1{{0, 0, 3}}, near2{{3, 0, 0}}, far{{9, 0, 0}};
  const auto pos = [](const Obj& o) { return o.p; };
  const std::vector<Obj*> all{&target, &atFive, &near1, &near2, &far};
  EXPECT_EQ(&near1, GameUtils::FindNearestObject<Obj>(all, &target, 5, pos));  // first on a tie
  // What remains is the target itself, one object on the limit and one beyond it, so nothing
  // qualifies.
  const std::vector<Obj*> none{&target, &atFive, &far};
  EXPECT_EQ(nullptr, GameUtils::FindNearestObject<Obj>(none, &target, 5, pos));
  EXPECT_EQ(nullptr, GameUtils::FindNearestObject<Obj>({}, &target, 5, pos));
}

TEST(GeometryMath, PointWithinCollider) {
  BoxCollider box{Bounds{{0, 0, 0}, {1, 1, 1}}};
  EXPECT_TRUE(GameUtils::IsPointWithinCollider(box, {0.5f, 0, 0}));
  // A corner belongs to the box, as the border counts as inside.
  EXPECT_TRUE(GameUtils::IsPointWithinCollider(box, {1, 1, 1}));
  EXPECT_FALSE(GameUtils::IsPointWithinCollider(box, {1.5f, 0, 0}));
}

TEST(GeometryMath, RandomPointsStayInTheirShapes) {
  // A fixed seed makes the 200 rounds repeat exactly from run to run.
  GameUtils::SeedEngineRandom(5);
  for (int i = 0; i < 200; ++i) {
    const Vector3 box = GameUtils::RandomPositionInBox(2);
    EXPECT_TRUE(std::fabs(box.x) <= 2 && std::fabs(box.z) <= 2 && box.y == 0);
    // Box positions fall on whole numbers.
    EXPECT_EQ(box.x, std::trunc(box.x));
    const Vector3 disc = GameUtils::RandomPositionInCircle(3);
    EXPECT_LE(disc.magnitude(), 3.0001f);
    // The outline lies in the xy plane around the centre, so the centre's z of 7 has to come
    // through unchanged.
    const Vector3 rim = GameUtils::RandomCircleOutline2D({1, 1, 7}, 2);
    EXPECT_NEAR(2.0f, (rim - Vector3(1, 1, 7)).magnitude(), 1e-4);
    EXPECT_EQ(7.0f, rim.z);
  }
}

}  // namespace
}  // namespace halvane
