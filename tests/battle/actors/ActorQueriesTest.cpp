// The shared target searches, ray queries and movement destinations over small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorMovement.h"
#include "battle/actors/ActorRays.h"
#include "battle/actors/ActorSearch.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "support/ActorRosterStandIn.h"

using base::Vector2;
using base::Vector3;
using halvane::ActorMovement;
using halvane::ActorRays;
using halvane::ActorSearch;
using halvane::AIActor;
using halvane::GameDefine::AiActorType;

namespace {

// Members are built in declaration order, so host exists before from creates its object. from
// stays at the origin in every test of this fixture, which makes an actor's squared coordinates
// its squared distance.
class Queries : public ::testing::Test {
 protected:
  // The actor has no collider and joins no roster, so it is found only through the lists a test
  // passes in, until the test adds a body.
  AIActor* Actor(const Vector3& at, float hp = 100) {
    auto* a = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
    a->transform()->SetPosition(at);
    a->hp = hp;
    return a;
  }
  // size is the full edge length, so the near face lies half a size before centre: a unit wall at
  // x = 0.55 is hit from the origin at 0.05. Physics tests step the host after placing walls and
  // before asking.
  engine::BoxCollider* Wall(const Vector3& centre, const Vector3& size, const char* tag = "Untagged") {
    auto* o = engine::GameObject::Create("Wall");
    o->SetTag(tag);
    o->transform()->SetPosition(centre);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
  }
  engine::TestHost host;
  engine::Transform* from = engine::GameObject::Create("From")->transform();
};

// Ranges in these searches are squared distances, compared strictly. Actors a and b both measure 2
// * 2 = 4, so list order alone decides between them.
TEST_F(Queries, NearestSearchesKeepTheEarliestAndNeverTakeTheBound) {
  AIActor* a = Actor({2, 0, 0});
  AIActor* b = Actor({0, 0, 2});  // as far as a
  AIActor* c = Actor({0, 3, 0});
  // The leading null shows that empty entries are passed over rather than ending the search.
  const std::vector<AIActor*> ab{nullptr, a, b};
  EXPECT_EQ(ActorSearch::GetNearestEnemy(ab, from, 100.0f), a);
  EXPECT_EQ(ActorSearch::GetNearestEnemy(std::vector<AIActor*>{b, a}, from, 100.0f), b);
  // Squared distance exactly at the bound is not taken.
  EXPECT_EQ(ActorSearch::GetNearestEnemy(ab, from, 4.0f), nullptr);
  EXPECT_EQ(ActorSearch::GetNearestEnemy(ab, from, 4.01f), a);
  // The 2D measure drops z: b stands on the from point.
  EXPECT_EQ(ActorSearch::GetNearestEnemy2D(std::vector<AIActor*>{a, c, b}, from, 100.0f), b);
  // Hidden candidates are skipped by the ranged forms only.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(ActorSearch::GetNearestEnemy(ab, from, 100.0f), b);
  // The hidden a wins again here: this form does not look at the active state, and a comes before
  // b at the same distance.
  EXPECT_EQ(ActorSearch::GetNearestEnemy(ab, from), a);
  // The unranged form stops at 1000.
  AIActor* far = Actor({40, 0, 0});
  // 40 * 40 = 1600 lies beyond the built-in limit of 1000, which is a squared distance too, about
  // 31.6 units.
  EXPECT_EQ(ActorSearch::GetNearestEnemy(std::vector<AIActor*>{far}, from), nullptr);
  // The squares are 4, 9 and 1600 against 10, and the result keeps the input order.
  EXPECT_EQ(ActorSearch::GetNearestEnemyList(std::vector<AIActor*>{b, c, far}, from, 10.0f),
            (std::vector<AIActor*>{b, c}));
  EXPECT_TRUE(ActorSearch::IsFarFrom(Vector3(), Vector3(2, 0, 0), 3.9f));
  EXPECT_FALSE(ActorSearch::IsFarFrom(Vector3(), Vector3(2, 0, 0), 4.0f));
}

// A later candidate must win on both distance and hp. In {a, b}, b has less hp but is farther; in
// {b, a}, a is nearer but has more hp. The first entry stays both times, so the answer depends on
// list order.
TEST_F(Queries, HPSearchesNeedNearerAndLowerToReplace) {
  AIActor* a = Actor({1, 0, 0}, 50);
  AIActor* b = Actor({2, 0, 0}, 10);
  EXPECT_EQ(ActorSearch::GetNearestHPLowerEnemy(std::vector<AIActor*>{a, b}, from, 100.0f), a);
  EXPECT_EQ(ActorSearch::GetNearestHPLowerEnemy(std::vector<AIActor*>{b, a}, from, 100.0f), b);
  AIActor* c = Actor({0.5f, 0, 0}, 80);
  // Each entry here is both nearer and healthier than the last: squared distances 4, 1 and 0.25
  // with hp 10, 50 and 80. The choice therefore moves on twice and ends at c.
  EXPECT_EQ(ActorSearch::GetNearestHPHigherEnemy(std::vector<AIActor*>{b, a, c}, from, 100.0f), c);
}

TEST_F(Queries, ConeTakesTheNearestInsideAndTestsItsRange) {
  AIActor* ahead = Actor({0, 0, 5});
  AIActor* beside = Actor({1, 0, 0});  // nearer but 90 degrees off
  const std::vector<AIActor*> both{beside, ahead};
  // The range is squared here as well: ahead is 5 away, so 25 passes under 30 and fails under 20.
  // The actor beside is within both ranges, and only the angle keeps it out.
  EXPECT_EQ(ActorSearch::GetForwardNearestEnemy(both, from, 30.0f, 45.0f), ahead);
  EXPECT_EQ(ActorSearch::GetForwardNearestEnemy(both, from, 20.0f, 45.0f), nullptr);
  EXPECT_EQ(ActorSearch::GetDirectionNearestEnemy(both, Vector3(), Vector3(1, 0, 0), 30.0f, 10.0f), beside);
}

// The actor sits on the parent while the collider sits on the child, so the search has to climb
// from the collider to find the kind.
TEST_F(Queries, OverlapFindsTheKindOnTheColliderParent) {
  AIActor* a = Actor({1, 0, 0});
  auto* body = engine::GameObject::Create("Body", a->gameObject())->AddComponent<engine::SphereCollider>();
  body->radius = 0.5f;
  Wall({-1, 0, 0}, Vector3::one());  // no actor
  host.Step();
  EXPECT_EQ(ActorSearch::GetNearEnemyType<AIActor>(Vector3(), 3), (std::vector<AIActor*>{a}));
  EXPECT_TRUE(ActorSearch::IsThereTargetInArea<AIActor>(Vector3(), 3));
  // This area does touch the wall, but the wall carries no actor. The body sphere starts at x =
  // 0.5, which is 1.5 away and out of reach of 0.6.
  EXPECT_FALSE(ActorSearch::IsThereTargetInArea<AIActor>(Vector3(-1, 0, 0), 0.6f));
}

TEST_F(Queries, TagOverlapTakesTheTaggedColliderOrItsTaggedParent) {
  // (a) the collider's own object is tagged and carries the actor.
  AIActor* own = Actor({1, 0, 0});
  own->gameObject()->SetTag("Monster");
  own->gameObject()->AddComponent<engine::SphereCollider>();
  // (b) an untagged body under a tagged actor.
  AIActor* up = Actor({-1, 0, 0});
  up->gameObject()->SetTag("Monster");
  engine::GameObject::Create("Body", up->gameObject())->AddComponent<engine::SphereCollider>();
  // Neither: an untagged actor.
  AIActor* other = Actor({0, 0, 1});
  other->gameObject()->AddComponent<engine::SphereCollider>();
  host.Step();
  const ActorSearch::TagTest monster = [](const engine::GameObject& o) { return o.CompareTag("Monster"); };
  EXPECT_EQ(ActorSearch::GetNearEnemyTag<AIActor>(monster, Vector3(), 3), (std::vector<AIActor*>{own, up}));
  // Both tagged actors are 1 away, so the tie goes to the one listed first.
  EXPECT_EQ(ActorSearch::GetNearestEnemyTag<AIActor>(monster, from, 3), own);
}

// With no enemy to draw, the result is a random point one unit above the position (2 + 1 = 3) and
// within the radius on the ground plane. The checks are bounds that hold for each draw; the seed
// makes a run repeatable.
TEST_F(Queries, RandomEnemyPosFallsBackAboveThePosition) {
  halvane::GameUtils::SeedEngineRandom(7);
  for (int i = 0; i < 20; ++i) {
    const Vector3 p = ActorSearch::GetRandomEnemyPos(Vector3(5, 2, 5), 3, {});
    EXPECT_FLOAT_EQ(p.y, 3);
    EXPECT_LE(Vector2(p.x - 5, p.z - 5).magnitude(), 3.0001f);
  }
}

// A kept hit nearer than 0.1 gives way to a later one even though that one is farther, so 0.05 is
// replaced by 3.0. This keeps a collider at the very start of the ray from hiding what lies
// beyond.
TEST_F(Queries, NearestRayTakesLaterHitsOverOnesCloserThanATenth) {
  Wall({0.55f, 0, 0}, Vector3::one());  // hit at 0.05
  Wall({3.5f, 0, 0}, Vector3::one());   // hit at 3.0
  host.Step();
  const auto any = [](const engine::GameObject&) { return true; };
  const auto hit = ActorRays::GetNearestRayWithCondition(Vector3(), Vector3(1, 0, 0), 10, any);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

// The farther wall is created first on purpose. Its near face is at 2.5 - 0.5 = 2.0 and the thin
// one's at 1.5 - 0.1 = 1.4, so listing order and distance order disagree and the two ray forms
// give different answers.
TEST_F(Queries, NearestRayKeepsTheNearerOfTwoPassingHits) {
  Wall({2.5f, 0, 0}, Vector3::one());  // 2.0, listed first
  Wall({1.5f, 0, 0}, Vector3(0.2f, 1, 1));
  host.Step();
  const auto any = [](const engine::GameObject&) { return true; };
  EXPECT_NEAR(ActorRays::GetNearestRayWithCondition(Vector3(), Vector3(1, 0, 0), 10, any).distance, 1.4f,
              1e-4f);
  // The first-hit form keeps the physics listing.
  EXPECT_NEAR(ActorRays::GetRayWithCondition(Vector3(), Vector3(1, 0, 0), 10, any).distance, 2.0f, 1e-4f);
}

// The sliver covers z from 0.04 to 0.06 with its face at x = 1.9, so the centre ray at z = 0
// passes it. When all three rays hit, the centre's 3 - 0.5 = 2.5 is returned although a side ray
// hit nearer.
TEST_F(Queries, ThickRayKeepsTheCentreWhenAllThreeHit) {
  const int32_t layers[] = {0};
  Wall({3, 0, 0}, Vector3(1, 1, 1));
  Wall({2, 0, 0.05f}, Vector3(0.2f, 1, 0.02f));  // a sliver only the left ray meets, nearer
  host.Step();
  const auto any = [](const engine::GameObject&) { return true; };
  const auto hit =
      ActorRays::GetBigNearestRaycastHitWithLayer(Vector3(), Vector3(1, 0, 0), 10, {}, layers, any);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(Queries, RicochetLeavesOutRaysThatMissEverything) {
  const int32_t layers[] = {0};
  // A wall ahead that the outermost ray passes beside.
  Wall({5, 0, 0.2f}, Vector3(1, 1, 2));
  host.Step();
  const auto any = [](const engine::GameObject&) { return true; };
  const auto hit = ActorRays::GetRicochetRaycastHit(Vector3(), Vector3(1, 0, 0), 1.5f, {}, layers, any);
  ASSERT_NE(hit.collider, nullptr);
  // The wall's near face is at x = 4.5, yet 5 is expected, so this distance must not be read as
  // the length from the passed origin to the hit.
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  // At z = 20 the rays are clear of the wall, which ends at z = 1.2. When every ray misses, the
  // hit has a null collider.
  EXPECT_EQ(
      ActorRays::GetRicochetRaycastHit(Vector3(0, 0, 20), Vector3(1, 0, 0), 1, {}, layers, any).collider,
      nullptr);
}

TEST_F(Queries, Reflections) {
  const Vector3 angles =
      ActorRays::GetAngleAfterCollisionRicochet(Vector3(1, 0, 1), Vector3(-1, 0, 0), Vector3());
  EXPECT_NEAR(angles.x, 0, 1e-4f);
  EXPECT_NEAR(angles.y, 135, 1e-3f);
  EXPECT_NEAR(angles.z, 0, 1e-4f);
  // The mirror formula v - 2(v·n)n gives (1, -1) + 2 * (0, 1) = (1, 1); the normal has unit
  // length.
  const Vector2 r = ActorRays::ReflectVector2(Vector2(1, -1), Vector2(0, 1));
  EXPECT_FLOAT_EQ(r.x, 1);
  EXPECT_FLOAT_EQ(r.y, 1);
}

// The destination comes from two circles: radius 4 around the second point and radius 3 around the
// first. Ten units apart is more than 4 + 3, so they do not meet and the second point is returned
// unchanged. At exactly 7 they touch at x = 3.
TEST_F(Queries, KitingDestinations) {
  halvane::GameUtils::SeedSysRand(3);
  const Vector3 o;
  EXPECT_EQ(ActorMovement::GetKitingPosition(o, Vector3(10, 0, 0), 4, 3, false), Vector3(10, 0, 0));
  const Vector3 touch = ActorMovement::GetKitingPosition(o, Vector3(7, 0, 0), 4, 3, false);
  EXPECT_NEAR(touch.x, 3, 1e-4f);
  EXPECT_NEAR(touch.z, 0, 1e-4f);
  // At 5 units the circles cross at x = (9 - 16 + 25) / 10 = 1.8, and z = ±√(9 - 3.24) = ±2.4. The
  // result is drawn along the chord between the crossings, so x is fixed and only z varies.
  for (int i = 0; i < 20; ++i) {
    const Vector3 p = ActorMovement::GetKitingPosition(o, Vector3(5, 0, 0), 4, 3, false);
    EXPECT_NEAR(p.x, 1.8f, 1e-4f);
    EXPECT_EQ(p.y, 0);
    EXPECT_GE(p.z, -2.4001f);
    EXPECT_LE(p.z, 2.4001f);
  }
  // The same centre: the points are not numbers and the smaller circle gives the point.
  const Vector3 inside = ActorMovement::GetKitingPosition(o, o, 4, 3, false);
  EXPECT_TRUE(std::isfinite(inside.x));
  EXPECT_LE(Vector2(inside.x, inside.z).magnitude(), 3.0001f);
  // Equal positions give no direction to flee in, so the actor stays where it is. Otherwise the
  // distance is added to its own position, as in 1 + 5 = 6 below.
  EXPECT_EQ(ActorMovement::GetRunAwayPosition(Vector3(1, 0, 1), Vector3(1, 0, 1), 5), Vector3(1, 0, 1));
  EXPECT_EQ(ActorMovement::GetRunAwayPosition(Vector3(1, 0, 0), Vector3(), 5), Vector3(6, 0, 0));
}

// The second argument is both read and written. Height is dropped first, so (0, 5, 0) counts as no
// direction: the memory stays and still answers true. A usable direction overwrites it without
// being normalized, and false needs both to be zero.
TEST_F(Queries, LookDirectionMemory) {
  Vector3 remembered(1, 0, 0);
  EXPECT_TRUE(ActorMovement::IsRotate(Vector3(0, 5, 0), remembered));
  EXPECT_EQ(remembered, Vector3(1, 0, 0));
  EXPECT_TRUE(ActorMovement::IsRotate(Vector3(0, 2, -3), remembered));
  EXPECT_EQ(remembered, Vector3(0, 0, -3));
  Vector3 none;
  EXPECT_FALSE(ActorMovement::IsRotate(Vector3(), none));
}

// The wall's face is at x = 0.4 while the move ends at 0.1, so the check looks ahead of the move
// itself. Only the blocked x part is dropped and z survives; a second wall across z leaves nothing
// to move by.
TEST_F(Queries, AreaCheckSlidesAlongAMonsterAndStopsWhenBoxedIn) {
  Wall({0.5f, 0, 0}, Vector3(0.2f, 4, 4), "Monster");
  host.Step();
  const Vector3 slid = ActorMovement::CheckPositionArea(Vector3(), Vector3(0.1f, 0, 0.1f));
  EXPECT_NEAR(slid.x, 0, 1e-5f);
  EXPECT_NEAR(slid.z, 0.1f, 1e-5f);
  Wall({0, 0, 0.5f}, Vector3(4, 4, 0.2f), "Monster");
  host.Step();
  EXPECT_EQ(ActorMovement::CheckPositionArea(Vector3(), Vector3(0.1f, 0, 0.1f)), Vector3());
}

// The wall has the shape and place of the one that blocks x in the previous test. Only the tag
// differs, and the whole move passes.
TEST_F(Queries, AreaCheckLetsOtherTagsThrough) {
  Wall({0.5f, 0, 0}, Vector3(0.2f, 4, 4), "Wall");
  host.Step();
  EXPECT_EQ(ActorMovement::CheckPositionArea(Vector3(), Vector3(0.1f, 0, 0)), Vector3(0.1f, 0, 0));
}

// 0.7937 cubed is about 0.5, so an even spread puts half of the 2000 points beyond that radius. A
// radius drawn evenly from 0 to 1 would put only about 413 there and fail. The allowance of 120 is
// over five standard deviations (about 22 each).
TEST(InsideUnitSphere, StaysInsideTheBallAndSpreadsOverIt) {
  halvane::EngineRandomSource random(11);
  int outerShell = 0;
  for (int i = 0; i < 2000; ++i) {
    const float r = random.InsideUnitSphere().magnitude();
    ASSERT_LE(r, 1.0001f);
    if (r > 0.7937f) ++outerShell;  // the outer half of the volume
  }
  EXPECT_NEAR(outerShell, 1000, 120);
}

}  // namespace

namespace {

using halvane::testing::RosterScope;

// Actor does not enlist what it creates: each test fills the roster itself, because these searches
// find enemies through the stage's lists.
class OwnerSearches : public ::testing::Test {
 protected:
  // The body centre is one unit above the transform, so an expected y one higher than the actor's
  // shows that the centre was used. Pass withModel as false for an actor whose model is absent.
  AIActor* Actor(const char* name, AiActorType kind, const Vector3& at, bool withModel = true) {
    auto* a = engine::GameObject::Create(name)->AddComponent<AIActor>();
    a->actorType = kind;
    a->transform()->SetPosition(at);
    auto* body = a->gameObject()->AddComponent<engine::BoxCollider>();
    body->center = Vector3(0, 1, 0);
    if (withModel)
      a->ModelActor =
          engine::GameObject::Create("Model", a->gameObject())->AddComponent<halvane::ModelActorLink>();
    return a;
  }
  engine::TestHost host;
  RosterScope roster;
};

TEST_F(OwnerSearches, NearbyTargetsAreTheOwnersAliveEnemies) {
  AIActor* hero = Actor("Hero", AiActorType::Hero, Vector3());
  AIActor* near = Actor("Near", AiActorType::Monster, Vector3(2, 0, 0));
  AIActor* far = Actor("Far", AiActorType::Monster, Vector3(5, 0, 0));
  roster.heroes = {hero};
  roster.monsters = {near, far};
  host.Step();
  EXPECT_EQ(ActorSearch::GetNearByTarget(Vector3(), hero), near);
  near->isAlive = false;
  // No step or refresh follows the change, so the alive flag is read at the time of the call.
  EXPECT_EQ(ActorSearch::GetNearByTarget(Vector3(), hero), far);
  EXPECT_EQ(ActorSearch::GetNearByTargetPos(Vector3(), hero), Vector3(5, 1, 0));  // its body centre
  EXPECT_EQ(ActorSearch::GetNearByTargetPos(Vector3(1, 1, 1), nullptr), Vector3(1, 1, 1));
  far->isAlive = false;
  // With no enemy alive the answer is the owner's transform position, neither the point passed in
  // nor the owner's body centre at (0, 1, 0).
  EXPECT_EQ(ActorSearch::CheckNearByTragetOrOwner(Vector3(9, 9, 9), hero), Vector3());
}

// Only inReach qualifies, so every draw gives its body centre, (1, -1 + 1, 0). The one without a
// model is just as near but is left out, and away is 9 units off against a reach of 2.
TEST_F(OwnerSearches, RandomEnemyPosDrawsAmongMonstersInReach) {
  AIActor* inReach = Actor("In", AiActorType::Monster, Vector3(1, -1, 0));
  AIActor* modelLess = Actor("Bare", AiActorType::Monster, Vector3(0, -1, 1), false);
  AIActor* away = Actor("Away", AiActorType::Monster, Vector3(9, 0, 0));
  roster.monsters = {modelLess, away, inReach};
  host.Step();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ActorSearch::GetRandomEnemyPos(Vector3(), 2), Vector3(1, 0, 0));
}

TEST_F(OwnerSearches, RandomTargetPosNeedsTheDrawnEnemysModel) {
  AIActor* hero = Actor("Hero", AiActorType::Hero, Vector3());
  AIActor* bare = Actor("Bare", AiActorType::Monster, Vector3(3, 0, 0), false);
  roster.heroes = {hero};
  roster.monsters = {bare};
  host.Step();
  // The hero's enemy list is a snapshot, so it is refreshed once the roster is filled. With one
  // enemy in it, the random draw has a single outcome.
  hero->UpdateEnemies();
  // A drawn enemy without a model yields the zero vector, which a caller cannot tell from a target
  // at the origin.
  EXPECT_EQ(ActorSearch::GetRandomTargetPos(hero), Vector3());
  bare->ModelActor =
      engine::GameObject::Create("Model", bare->gameObject())->AddComponent<halvane::ModelActorLink>();
  // The model was attached after the refresh and is still found: the snapshot holds the actor, and
  // its model is looked up on each call.
  EXPECT_EQ(ActorSearch::GetRandomTargetPos(hero), Vector3(3, 1, 0));
  EXPECT_EQ(ActorSearch::GetRandomTargetPos(static_cast<const AIActor*>(nullptr)), Vector3());
}

}  // namespace
