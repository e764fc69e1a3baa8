#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTests.h"

namespace {

using base::Vector2;
using base::Vector3;
using engine::GameObject;

// Writes every trigger message its object hears.
class TriggerLog : public engine::Component {
 public:
  explicit TriggerLog(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(engine::Collider* other) override {
    log_->push_back(name() + " enter " + other->name());
  }
  void OnTriggerExit(engine::Collider* other) override { log_->push_back(name() + " exit " + other->name()); }
  void OnTriggerEnter2D(engine::Collider2D* other) override {
    log_->push_back(name() + " enter2D " + other->name());
  }
  void OnTriggerExit2D(engine::Collider2D* other) override {
    log_->push_back(name() + " exit2D " + other->name());
  }

 private:
  std::vector<std::string>* log_;
};

template <class C>
C* Place(const char* name, Vector3 at, int32_t layer = 0) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetPosition(at);
  o->SetLayer(layer);
  return o->AddComponent<C>();
}

class PhysicsTest : public ::testing::Test {
 protected:
  engine::TestHost host;
};

TEST_F(PhysicsTest, RaycastAllListsHitsInRegistrationOrderWithExactDistancesAndNormals) {
  // The far box is registered first, so it is listed first although it is hit last.
  auto* far = Place<engine::BoxCollider>("far", {10, 0, 0});
  auto* sphere = Place<engine::SphereCollider>("sphere", {5, 0, 0});
  sphere->radius = 1;
  auto* turned = Place<engine::BoxCollider>("turned", {0, 0, 6});
  turned->transform()->SetRotation(base::Quaternion::Euler(0, 90, 0));
  turned->size = {4, 1, 1};  // along z once turned

  const auto hits = engine::Physics::RaycastAll({0, 0, 0}, {2, 0, 0}, 20);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ(far, hits[0].collider);
  EXPECT_FLOAT_EQ(9.5f, hits[0].distance);
  EXPECT_EQ(Vector3(9.5f, 0, 0), hits[0].point);
  EXPECT_EQ(Vector3(-1, 0, 0), hits[0].normal);
  EXPECT_EQ(sphere, hits[1].collider);
  EXPECT_FLOAT_EQ(4.0f, hits[1].distance);
  EXPECT_EQ(Vector3(-1, 0, 0), hits[1].normal);

  // The turned box is 4 long along world z: entered at z = 4 from below.
  const auto along = engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_EQ(1u, along.size());
  EXPECT_FLOAT_EQ(4.0f, along[0].distance);
  EXPECT_EQ(Vector3(0, 0, -1), along[0].normal);

  engine::RaycastHit nearest;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, nearest, 20));
  EXPECT_EQ(sphere, nearest.collider);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, nearest, 3.9f));
  EXPECT_EQ(nullptr, nearest.collider);
}

TEST_F(PhysicsTest, MasksLayersAndLivenessDecideWhatIsFound) {
  ASSERT_TRUE(engine::LayerMask::SetLayerName(8, "Walls"));
  EXPECT_EQ(8, engine::LayerMask::NameToLayer("Walls"));
  EXPECT_EQ(-1, engine::LayerMask::NameToLayer("Nowhere"));
  EXPECT_EQ(1 << 8, engine::LayerMask::GetMask({"Walls", "Nowhere"}));
  EXPECT_FALSE(engine::LayerMask::SetLayerName(2, "Mine"));  // the engine's own stay

  auto* wall = Place<engine::BoxCollider>("wall", {3, 0, 0}, 8);
  auto* plain = Place<engine::BoxCollider>("plain", {6, 0, 0});
  auto* ignored = Place<engine::BoxCollider>("ignored", {9, 0, 0}, engine::LayerMask::IgnoreRaycastLayer);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, 1 << 8));
  EXPECT_EQ(wall, hit.collider);
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, ~(1 << 8)));
  EXPECT_EQ(plain, hit.collider);
  EXPECT_EQ(2u, engine::Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20).size());  // not "Ignore Raycast"
  EXPECT_EQ(3u, engine::Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20, engine::LayerMask::Everything).size());

  wall->SetEnabled(false);
  plain->gameObject()->SetActive(false);
  EXPECT_EQ(std::vector<engine::Collider*>{ignored},
            engine::Physics::OverlapSphere({6, 0, 0}, 4, engine::LayerMask::Everything));
  EXPECT_EQ(Vector3(), wall->bounds().extents);  // off: the empty box
  wall->SetEnabled(true);
  EXPECT_EQ(Vector3(0.5f, 0.5f, 0.5f), wall->bounds().extents);
}

TEST_F(PhysicsTest, UnusableArgumentsFindNothing) {
  Place<engine::SphereCollider>("ball", {2, 0, 0});
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Case {
    Vector3 direction;
    float distance;
  } rays[] = {{{0, 0, 0}, 10}, {{nan, 0, 0}, 10}, {{1, 0, 0}, 0},
              {{1, 0, 0}, -1}, {{1, 0, 0}, inf},  {{1, 0, 0}, nan}};
  for (const auto& c : rays)
    EXPECT_TRUE(engine::Physics::RaycastAll({0, 0, 0}, c.direction, c.distance).empty());
  for (float radius : {0.0f, -1.0f, inf, nan})
    EXPECT_TRUE(engine::Physics::OverlapSphere({2, 0, 0}, radius).empty());
  EXPECT_EQ(1u, engine::Physics::OverlapSphere({0, 0, 0}, 1.5f).size());
  // A ray from inside does not hit the volume it starts in.
  EXPECT_TRUE(engine::Physics::RaycastAll({2, 0, 0}, {1, 0, 0}, 10).empty());
}

TEST_F(PhysicsTest, ShapesOverlapAndClosestPoints) {
  auto* box = Place<engine::BoxCollider>("box", {0, 0, 0});
  box->size = {2, 2, 2};
  box->transform()->SetRotation(base::Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Vector3(0.5f, 0.2f, 0), box->ClosestPoint({0.5f, 0.2f, 0}));  // inside: itself
  const Vector3 out = box->ClosestPoint({5, 0, 0});
  EXPECT_NEAR(std::sqrt(2.0f), out.x, 1e-4f);  // the turned box's corner points along x
  EXPECT_NEAR(std::sqrt(2.0f), box->bounds().extents.x, 1e-4f);
  // Just beyond the face of the turned box, but inside its world box.
  EXPECT_TRUE(engine::Physics::OverlapSphere({1.3f, 0, 0}, 0.2f).size() == 1);
  EXPECT_TRUE(engine::Physics::OverlapSphere({1.2f, 0, 1.2f}, 0.2f).empty());
}

// A box's kept axes are its rotation applied to its three unit axes, to the bit, whatever the
// rotation holds: the exact tests and the world boxes are worked out from them.
TEST(ShapeTests, PlacedAxesAreTheRotatedUnitAxesToTheBit) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const base::Quaternion turns[] = {
      base::Quaternion::identity(),
      base::Quaternion::Euler(0, 45, 0),
      base::Quaternion::Euler(30, -60, 125),
      {0.5f, -0.5f, 0.5f, 0.5f},
      {-0.0f, 0.0f, -0.0f, 1},  // signed zeros
      {0, 0, 0, -1},
      {1e-20f, -3e-20f, 0, 1},  // products that vanish
      {3, -2, 7, 0.25f},        // not of unit length
      {nan, 0, 0, 1},
      {0, inf, 0, 1},
      {0, 0, -inf, inf},
  };
  auto bits = [](const Vector3& v) {
    return std::tuple{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                      std::bit_cast<uint32_t>(v.z)};
  };
  for (const base::Quaternion& q : turns) {
    Vector3 axes[3];
    engine::shapes::PlaceAxes(q, axes);
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
    EXPECT_EQ(bits(q * Vector3::right()), bits(axes[0]));
    EXPECT_EQ(bits(q * Vector3::up()), bits(axes[1]));
    EXPECT_EQ(bits(q * Vector3::forward()), bits(axes[2]));
  }
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitOnceAndSwitchedOffCollidersLeaveSilently) {
  std::vector<std::string> log;
  auto* zone = Place<engine::BoxCollider>("zone", {5, 0, 0});
  zone->isTrigger = true;
  zone->size = {2, 2, 2};
  zone->gameObject()->AddComponent<TriggerLog>(&log);
  auto* ball = Place<engine::SphereCollider>("ball", {0, 0, 0});
  ball->radius = 0.5f;
  ball->gameObject()->AddComponent<TriggerLog>(&log);

  // Through the zone at 0.5 a step: inside from x = 3.5 to 6.5.
  for (int step = 0; step < 20; ++step) {
    ball->transform()->Translate({0.5f, 0, 0});
    host.Step(0.02);
  }
  EXPECT_EQ(
      (std::vector<std::string>{"zone enter ball", "ball enter zone", "zone exit ball", "ball exit zone"}),
      log);

  log.clear();
  ball->transform()->SetPosition({5, 0, 0});
  host.Step(0.02);
  EXPECT_EQ(2u, log.size());
  ball->SetEnabled(false);
  host.StepFrames(3, 0.02);
  ball->SetEnabled(true);
  host.Step(0.02);
  EXPECT_EQ(
      (std::vector<std::string>{"zone enter ball", "ball enter zone", "zone enter ball", "ball enter zone"}),
      log);

  log.clear();
  engine::Destroy(ball->gameObject());
  host.StepFrames(2, 0.02);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(0u, engine::PhysicsWorld::Current().ContactCount());
}

TEST_F(PhysicsTest, BroadPhaseFindsPairsAcrossCellsAndWithLargeVolumes) {
  std::vector<std::string> log;
  engine::PhysicsWorld::Current().broadPhase().cellSize = 1;
  engine::PhysicsWorld::Current().broadPhase().maxCellsPerCollider = 8;
  auto* stage = Place<engine::BoxCollider>("stage", {0, 0, 0});
  stage->isTrigger = true;
  stage->size = {40, 2, 40};  // far more cells than allowed: tested against all
  stage->gameObject()->AddComponent<TriggerLog>(&log);
  auto* a = Place<engine::SphereCollider>("a", {10.9f, 0, 0});
  a->isTrigger = true;
  auto* b = Place<engine::SphereCollider>("b", {11.8f, 0, 0});  // next cell over
  b->gameObject()->AddComponent<TriggerLog>(&log);
  Place<engine::SphereCollider>("far", {30, 0, 0});
  host.Step(0.02);
  EXPECT_EQ((std::vector<std::string>{"stage enter a", "stage enter b", "b enter stage", "b enter a"}), log);
  EXPECT_EQ(3u, engine::PhysicsWorld::Current().ContactCount());
}

// Keeps the pairs its object is in, as the enter and exit messages tell them.
class PairLog : public engine::Component {
 public:
  explicit PairLog(std::set<std::pair<std::string, std::string>>* pairs) : pairs_(pairs) {}
  void OnTriggerEnter(engine::Collider* other) override {
    EXPECT_TRUE(pairs_->insert({name(), other->name()}).second)
        << name() << " entered " << other->name() << " twice";
  }
  void OnTriggerExit(engine::Collider* other) override {
    EXPECT_EQ(1u, pairs_->erase({name(), other->name()}))
        << name() << " left " << other->name() << " unentered";
  }

 private:
  std::set<std::pair<std::string, std::string>>* pairs_;
};

// A moving crowd on a fine grid (many cells, a small hash table and many collisions in it): the
// contacts the messages announce are at every step exactly the pairs an overlap query over every
// collider finds.
TEST_F(PhysicsTest, BroadPhaseContactsMatchAnOverlapCheckOfEveryPair) {
  engine::PhysicsWorld::Current().broadPhase().cellSize = 0.5f;
  // A small crowd and one large enough for the search's filtered path, at the same density;
  // every collider moving at each step, or all but one in four (standing triggers among them),
  // so that most but not all of the pairs have a side that changed.
  const struct {
    int count;
    float field;
    int standing;  // every standing-th collider stands still, 0 for none
  } crowds[] = {{150, 12, 0}, {700, 26, 0}, {150, 12, 4}, {700, 26, 4}};
  for (const auto& [count, field, standing] : crowds) {
    SCOPED_TRACE(testing::Message() << count << " colliders, standing " << standing);
    std::set<std::pair<std::string, std::string>> pairs;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(0, field), step(-0.4f, 0.4f), size(0.2f, 1.2f);
    std::vector<engine::SphereCollider*> crowd;
    for (int i = 0; i < count; ++i) {
      const std::string name =
          "c" + std::to_string(count) + "_" + std::to_string(standing) + "_" + std::to_string(i);
      auto* c = Place<engine::SphereCollider>(name.c_str(), {place(random), 0, place(random)});
      c->radius = size(random);
      c->isTrigger = i % 3 != 0;
      c->gameObject()->AddComponent<PairLog>(&pairs);
      crowd.push_back(c);
    }
    for (int frame = 0; frame < 40; ++frame) {
      host.Step(0.02);
      std::set<std::pair<std::string, std::string>> expected;
      for (engine::SphereCollider* c : crowd) {
        if (!c->isTrigger) continue;
        for (engine::Collider* other : engine::Physics::OverlapSphere(c->transform()->position(), c->radius,
                                                                      engine::LayerMask::Everything)) {
          if (other == c) continue;
          expected.insert({c->name(), other->name()});
          expected.insert({other->name(), c->name()});
        }
      }
      ASSERT_EQ(expected, pairs) << "frame " << frame;
      ASSERT_EQ(expected.size() / 2, engine::PhysicsWorld::Current().ContactCount());
      for (size_t i = 0; i < crowd.size(); ++i)
        if (standing == 0 || i % standing != 0)
          crowd[i]->transform()->Translate({step(random), 0, step(random)});
    }
    for (engine::SphereCollider* c : crowd) engine::DestroyImmediate(c->gameObject());
    host.Step(0.02);
  }
}

// The broad phase keeps its cell table from step to step: as the crowd thins out and fills up
// again (fewer cells than the table was sized for, then more), and colliders jump across the
// field, each step's contacts are still exactly the overlapping pairs of the colliders switched on.
TEST_F(PhysicsTest, BroadPhaseContactsStayExactAsTheCrowdShrinksAndGrows) {
  engine::PhysicsWorld::Current().broadPhase().cellSize = 0.5f;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(0, 20), size(0.2f, 1.5f);
  std::vector<engine::SphereCollider*> crowd;
  for (int i = 0; i < 300; ++i) {
    auto* c =
        Place<engine::SphereCollider>(("c" + std::to_string(i)).c_str(), {place(random), 0, place(random)});
    c->radius = size(random);
    c->isTrigger = i % 2 == 0;
    crowd.push_back(c);
  }
  const int live[] = {300, 40, 3, 0, 120, 300, 10, 250};
  for (int n : live) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 300; ++i) {
      crowd[i]->SetEnabled(i < n);
      crowd[i]->transform()->SetPosition({place(random), 0, place(random)});
    }
    host.Step(0.02);
    size_t expected = 0;
    for (int i = 0; i < n; ++i) {
      engine::SphereCollider* c = crowd[i];
      for (engine::Collider* other : engine::Physics::OverlapSphere(c->transform()->position(), c->radius,
                                                                    engine::LayerMask::Everything)) {
        // Each pair once: from its trigger, or from the earlier of two triggers.
        const auto* o = static_cast<engine::SphereCollider*>(other);
        if (other == c || !c->isTrigger || (o->isTrigger && o->GetInstanceID() < c->GetInstanceID()))
          continue;
        ++expected;
      }
    }
    EXPECT_EQ(expected, engine::PhysicsWorld::Current().ContactCount());
  }
}

// The messages of a step come pair by pair in the order of the pairs' instance ids (the lower
// id first, then the higher), every exit before every enter; a pair tells its trigger first, or
// of two triggers the one registered first. Here the colliders register in an order unlike their
// ids', and now and then a few stray far off, so the search meets sparse fields as well as dense.
// The dense crowd finds hundreds of pairs a step, enough for the pass to sort them by digits, while
// a few of it are destroyed and made anew now and then (new ids among the old), and once most of
// it at a time, so the registry squeezes its slots.
TEST_F(PhysicsTest, BroadPhaseMessagesComeInTheOrderOfThePairsIds) {
  struct Case {
    int count;
    float field;      // the crowd stands on a field this wide
    int churnEvery;   // every this many frames a few are destroyed and made anew (0: never)
    size_t minPairs;  // the crowd is dense enough for at least this many pairs at the start
  };
  for (const Case& test : {Case{120, 10, 0, 1}, Case{700, 16, 4, 600}}) {
    SCOPED_TRACE(test.count);
    engine::PhysicsWorld::Current().broadPhase().cellSize = 1;
    std::vector<std::string> log;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0, test.field), step(-0.3f, 0.3f), size(0.2f, 0.9f);
    const int kCount = test.count;
    std::vector<engine::SphereCollider*> crowd(kCount);
    std::map<const engine::Collider*, int> indexOf;
    int made = 0;
    auto make = [&](int i) {
      GameObject* o = GameObject::Create("c" + std::to_string(made++));
      o->SetActive(false);
      o->transform()->SetPosition({place(random), place(random) * 0.1f, place(random)});
      auto* c = o->AddComponent<engine::SphereCollider>();
      c->radius = size(random);
      c->isTrigger = i % 3 != 1;
      o->AddComponent<TriggerLog>(&log);
      crowd[i] = c;
      indexOf[c] = i;
    };
    for (int i = 0; i < kCount; ++i) make(i);
    std::vector<int> order(kCount);
    for (int i = 0; i < kCount; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int> registered(kCount);
    int registrations = 0;
    for (int r = 0; r < kCount; ++r) {
      registered[order[r]] = registrations++;
      crowd[order[r]]->gameObject()->SetActive(true);
    }
    auto index = [&](const engine::Collider* c) { return indexOf.at(c); };
    // A pair as its messages name it: the side told first, then the other.
    auto pairOf = [&](int x, int y) {
      const bool xFirst = crowd[x]->isTrigger && (!crowd[y]->isTrigger || registered[x] < registered[y]);
      return xFirst ? std::pair(x, y) : std::pair(y, x);
    };
    auto byIds = [&](const std::pair<int, int>& p, const std::pair<int, int>& q) {
      auto key = [&](const std::pair<int, int>& k) {
        const int a = crowd[k.first]->GetInstanceID(), b = crowd[k.second]->GetInstanceID();
        return std::pair(std::min(a, b), std::max(a, b));
      };
      return key(p) < key(q);
    };
    std::set<std::pair<int, int>> before;
    for (int frame = 0; frame < 30; ++frame) {
      // Those destroyed leave without a word; the ones made in their places register last.
      std::vector<int> remade;
      if (test.churnEvery && frame % test.churnEvery == 1) {
        for (int k = 0; k < kCount / 50; ++k) remade.push_back(static_cast<int>(random() % kCount));
      } else if (test.churnEvery && frame == 18) {
        for (int i = 0; i < kCount; ++i)
          if (i % 5 != 0) remade.push_back(i);
      }
      std::sort(remade.begin(), remade.end());
      remade.erase(std::unique(remade.begin(), remade.end()), remade.end());
      for (int i : remade) {
        std::erase_if(before, [&](const std::pair<int, int>& p) { return p.first == i || p.second == i; });
        indexOf.erase(crowd[i]);
        engine::DestroyImmediate(crowd[i]->gameObject());
      }
      for (int i : remade) {
        make(i);
        registered[i] = registrations++;
        crowd[i]->gameObject()->SetActive(true);
      }
      log.clear();
      host.Step(0.02);
      std::set<std::pair<int, int>> now;
      for (int i = 0; i < kCount; ++i) {
        engine::SphereCollider* c = crowd[i];
        if (!c->isTrigger) continue;
        for (engine::Collider* other : engine::Physics::OverlapSphere(c->transform()->position(), c->radius,
                                                                      engine::LayerMask::Everything))
          if (other != c) now.insert(pairOf(i, index(other)));
      }
      if (frame == 0) {
        ASSERT_GE(now.size(), test.minPairs);
      }
      std::vector<std::pair<int, int>> exits, enters;
      for (const auto& p : before)
        if (!now.contains(p)) exits.push_back(p);
      for (const auto& p : now)
        if (!before.contains(p)) enters.push_back(p);
      std::sort(exits.begin(), exits.end(), byIds);
      std::sort(enters.begin(), enters.end(), byIds);
      std::vector<std::string> expected;
      for (const auto& [events, word] : {std::pair(&exits, " exit "), std::pair(&enters, " enter ")})
        for (const auto& [a, b] : *events) {
          expected.push_back(crowd[a]->name() + word + crowd[b]->name());
          expected.push_back(crowd[b]->name() + word + crowd[a]->name());
        }
      ASSERT_EQ(expected, log) << "frame " << frame;
      ASSERT_EQ(now.size(), engine::PhysicsWorld::Current().ContactCount()) << "frame " << frame;
      before = now;
      for (int i = 0; i < kCount; ++i) {
        Vector3 at = crowd[i]->transform()->position();
        // Every fifth frame a few stray far off; the frame after they come back.
        if (frame % 5 == 3 && i % 10 == 0) {
          at += Vector3(5000, 0, 0);
        } else if (frame % 5 == 4 && i % 10 == 0) {
          at -= Vector3(5000, 0, 0);
        }
        crowd[i]->transform()->SetPosition(at + Vector3(step(random), step(random) * 0.1f, step(random)));
      }
    }
    for (engine::SphereCollider* c : crowd) engine::DestroyImmediate(c->gameObject());
    host.Step(0.02);
  }
}

// The pass keeps what did not change from step to step. Here only a few colliders change at a
// step, each in one of the ways a collider can (moved itself or by a parent, turned, a radius
// written, its trigger flag flipped, switched off or on, destroyed or made new, whole crowds
// destroyed at once so the registry squeezes its slots, the cell size changed), among standing
// ones, a big trigger and big scenery; every step's messages are still exactly the change in the
// overlapping pairs, exits first, each in the order of the pairs' ids, and a pair tells the side
// it told first when it began.
TEST_F(PhysicsTest, BroadPhaseKeepsWhatDidNotChangeAndStillReportsEveryChange) {
  engine::PhysicsWorld::Current().broadPhase().cellSize = 1;
  std::vector<std::string> log;
  std::mt19937 random(23);
  std::uniform_real_distribution<float> place(0, 14), step(-0.6f, 0.6f), size(0.2f, 1.4f), unit(0, 1);
  std::vector<GameObject*> groups;
  for (int g = 0; g < 4; ++g) {
    groups.push_back(GameObject::Create("g" + std::to_string(g)));
    groups.back()->transform()->SetPosition({place(random), 0, place(random)});
  }
  std::vector<engine::SphereCollider*> spheres;
  int made = 0;
  auto make = [&] {
    const std::string name = "s" + std::to_string(made++);
    GameObject* o = unit(random) < 0.3f ? GameObject::Create(name, groups[random() % groups.size()])
                                        : GameObject::Create(name);
    o->transform()->SetPosition({place(random), 0, place(random)});
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->radius = size(random);
    c->isTrigger = unit(random) < 0.4f;
    o->AddComponent<TriggerLog>(&log);
    spheres.push_back(c);
  };
  for (int i = 0; i < 70; ++i) make();
  // Turned boxes that are never triggers, one of them covering far more cells than allowed, and a
  // trigger sphere big enough to be tested against every collider.
  std::vector<engine::BoxCollider*> boxes;
  for (int i = 0; i < 6; ++i) {
    GameObject* o = GameObject::Create("b" + std::to_string(i));
    o->transform()->SetPosition({place(random), 0, place(random)});
    o->transform()->SetEulerAngles({0, unit(random) * 90, 0});
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = i == 0 ? Vector3(30, 1, 2) : Vector3(size(random) * 2, 1, size(random));
    o->AddComponent<TriggerLog>(&log);
    boxes.push_back(b);
  }
  spheres.front()->radius = 6;
  spheres.front()->isTrigger = true;

  auto live = [&](const engine::Collider* c) { return c->IsLive(); };
  // The overlapping pairs by their ids, with the side a pair beginning now tells first.
  auto pairsNow = [&] {
    std::map<std::pair<int, int>, std::pair<const engine::Collider*, const engine::Collider*>> now;
    for (const engine::SphereCollider* t : spheres) {
      if (!t->isTrigger || !live(t)) continue;
      const engine::WorldShape3D shape = t->WorldShape();
      for (engine::Collider* o :
           engine::Physics::OverlapSphere(shape.center, shape.radius, engine::LayerMask::Everything)) {
        if (o == t) continue;
        const int a = t->GetInstanceID(), b = o->GetInstanceID();
        const bool tFirst = !o->isTrigger || a < b;
        now.emplace(std::pair(std::min(a, b), std::max(a, b)),
                    tFirst ? std::pair<const engine::Collider*, const engine::Collider*>(t, o)
                           : std::pair<const engine::Collider*, const engine::Collider*>(o, t));
      }
    }
    return now;
  };
  std::map<std::pair<int, int>, std::pair<const engine::Collider*, const engine::Collider*>> before;
  std::map<const engine::Collider*, std::string> names;  // destroyed ones keep their names here
  auto remember = [&] {
    for (auto* c : spheres) names[c] = c->name();
    for (auto* b : boxes) names[b] = b->name();
  };
  remember();
  for (int frame = 0; frame < 80; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<engine::Collider*> gone;  // destroyed this frame
    // A few changes, at most one of each kind.
    const int changes = static_cast<int>(random() % 5);
    for (int k = 0; k < changes; ++k) {
      engine::SphereCollider* c = spheres[random() % spheres.size()];
      switch (random() % 9) {
        case 0:
        case 1:
          c->transform()->Translate({step(random), 0, step(random)});
          break;
        case 2:
          groups[random() % groups.size()]->transform()->Translate({step(random), 0, step(random)});
          break;
        case 3:
          groups[random() % groups.size()]->transform()->SetEulerAngles({0, unit(random) * 360, 0});
          break;
        case 4:
          c->radius = size(random);
          break;
        case 5:
          if (c != spheres.front()) c->isTrigger = !c->isTrigger;
          break;
        case 6:
          c->SetEnabled(!c->enabled());
          break;
        case 7: {
          auto* b = boxes[random() % boxes.size()];
          b->transform()->Translate({step(random), 0, step(random)});
          break;
        }
        default:
          if (c == spheres.front()) break;
          gone.push_back(c);
          spheres.erase(std::find(spheres.begin(), spheres.end(), c));
          make();
          break;
      }
    }
    if (frame == 30) {
      // Most of the crowd at once: the registry squeezes its slots.
      while (spheres.size() > 20) {
        gone.push_back(spheres.back());
        spheres.pop_back();
      }
      for (int i = 0; i < 10; ++i) make();
    }
    if (frame == 50) engine::PhysicsWorld::Current().broadPhase().cellSize = 2.5f;
    if (frame == 60) spheres.front()->transform()->Translate({3, 0, 3});
    remember();
    for (engine::Collider* c : gone) engine::DestroyImmediate(c->gameObject());
    log.clear();
    host.Step(0.02);
    auto now = pairsNow();
    std::vector<std::string> expected;
    for (const auto& [key, sides] : before) {
      const auto& [a, b] = sides;
      const bool destroyed = std::find(gone.begin(), gone.end(), a) != gone.end() ||
                             std::find(gone.begin(), gone.end(), b) != gone.end();
      // Gone apart; one switched off or destroyed leaves without a word.
      if (now.contains(key) || destroyed || !live(a) || !live(b)) continue;
      expected.push_back(names[a] + " exit " + names[b]);
      expected.push_back(names[b] + " exit " + names[a]);
    }
    for (auto& [key, sides] : now) {
      auto kept = before.find(key);
      if (kept != before.end()) {
        sides = kept->second;
        continue;
      }
      expected.push_back(names[sides.first] + " enter " + names[sides.second]);
      expected.push_back(names[sides.second] + " enter " + names[sides.first]);
    }
    ASSERT_EQ(expected, log);
    ASSERT_EQ(now.size(), engine::PhysicsWorld::Current().ContactCount());
    before = now;
  }
}

// Colliders deep in a hierarchy that is moved, turned, scaled, switched off and on, given new
// parents and cut down a few objects at a time: after every step the contacts are exactly the
// overlapping pairs of the live colliders, however the change reached a collider.
TEST_F(PhysicsTest, BroadPhaseHearsOfEveryChangeUpAColliderChain) {
  engine::PhysicsWorld::Current().broadPhase().cellSize = 1;
  std::set<std::pair<std::string, std::string>> pairs;
  std::mt19937 random(41);
  std::uniform_real_distribution<float> place(0, 10), step(-0.7f, 0.7f), size(0.2f, 1.2f), unit(0, 1);
  std::vector<GameObject*> roots, middles;
  std::vector<engine::Collider*> colliders;
  int made = 0;
  auto collider = [&](GameObject* o, bool box) -> engine::Collider* {
    engine::Collider* c = nullptr;
    if (box) {
      auto* b = o->AddComponent<engine::BoxCollider>();
      b->size = Vector3(size(random) * 2, 1, size(random));
      c = b;
    } else {
      auto* sphere = o->AddComponent<engine::SphereCollider>();
      sphere->radius = size(random);
      c = sphere;
    }
    c->isTrigger = unit(random) < 0.4f;
    o->AddComponent<PairLog>(&pairs);
    colliders.push_back(c);
    return c;
  };
  auto leaf = [&](GameObject* parent) {
    GameObject* o = GameObject::Create("leaf" + std::to_string(made++), parent);
    o->transform()->SetLocalPosition({step(random) * 2, 0, step(random) * 2});
    collider(o, false);
  };
  auto middle = [&](GameObject* root) {
    GameObject* o = GameObject::Create("middle" + std::to_string(made++), root);
    o->transform()->SetLocalPosition({step(random) * 3, 0, step(random) * 3});
    if (unit(random) < 0.5f) collider(o, true);
    middles.push_back(o);
    for (int i = 0; i < 3; ++i) leaf(o);
  };
  for (int r = 0; r < 5; ++r) {
    roots.push_back(GameObject::Create("root" + std::to_string(r)));
    roots.back()->transform()->SetPosition({place(random), 0, place(random)});
    for (int m = 0; m < 3; ++m) middle(roots.back());
  }
  auto any = [&](const auto& list) { return list[random() % list.size()]; };
  for (int frame = 0; frame < 150; ++frame) {
    SCOPED_TRACE(frame);
    const int changes = static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      switch (random() % 14) {
        case 0:
          any(roots)->transform()->Translate({step(random), 0, step(random)});
          break;
        case 1:
          any(middles)->transform()->SetEulerAngles({0, unit(random) * 360, 0});
          break;
        case 2:
          any(colliders)->transform()->SetLocalPosition({step(random) * 2, 0, step(random) * 2});
          break;
        case 3: {
          GameObject* o = unit(random) < 0.5f ? any(roots) : any(middles);
          o->SetActive(!o->activeSelf());
          break;
        }
        case 4: {
          engine::Collider* c = any(colliders);
          c->SetEnabled(!c->enabled());
          break;
        }
        case 5: {
          GameObject* m = any(middles);
          m->transform()->SetParent(unit(random) < 0.2f ? nullptr : any(roots)->transform(),
                                    unit(random) < 0.5f);
          break;
        }
        case 6: {
          engine::Collider* c = any(colliders);
          c->isTrigger = !c->isTrigger;
          break;
        }
        case 7:
          if (auto* sphere = dynamic_cast<engine::SphereCollider*>(any(colliders)))
            sphere->radius = size(random);
          break;
        case 8: {
          if (middles.size() < 4) break;
          GameObject* m = any(middles);
          std::erase_if(colliders,
                        [&](engine::Collider* c) { return c->transform()->IsChildOf(m->transform()); });
          std::erase_if(middles, [&](GameObject* x) { return x->transform()->IsChildOf(m->transform()); });
          engine::DestroyImmediate(m);
          middle(any(roots));
          break;
        }
        case 9:
          leaf(unit(random) < 0.5f ? any(roots) : any(middles));
          break;
        case 10:
          any(roots)->transform()->SetLocalScale(Vector3::one() * (0.5f + unit(random)));
          break;
        case 11: {
          // A middle hung under another middle: a chain a level deeper, whose top may move next.
          GameObject* m = any(middles);
          GameObject* to = any(middles);
          if (!to->transform()->IsChildOf(m->transform()))
            m->transform()->SetParent(to->transform(), unit(random) < 0.5f);
          break;
        }
        case 12:
          // More objects change parent in a step than the pass lists.
          for (int i = 0; i < 40; ++i) {
            GameObject* o = any(colliders)->gameObject();
            GameObject* to = unit(random) < 0.5f ? any(roots) : any(middles);
            if (!to->transform()->IsChildOf(o->transform()))
              o->transform()->SetParent(to->transform(), unit(random) < 0.5f);
          }
          break;
        default: {
          // Switched off, moved while off and switched on again before the step.
          GameObject* r = any(roots);
          r->SetActive(false);
          r->transform()->Translate({step(random) * 3, 0, step(random) * 3});
          r->SetActive(true);
          break;
        }
      }
    }
    host.Step(0.02);
    // Colliders switched off or destroyed leave their contacts without a word.
    std::map<std::string, const engine::Collider*> live;
    for (const engine::Collider* c : colliders)
      if (c->IsLive()) live[c->name()] = c;
    std::erase_if(pairs, [&](const auto& p) { return !live.contains(p.first) || !live.contains(p.second); });
    std::set<std::pair<std::string, std::string>> expected;
    for (const auto& [an, a] : live)
      for (const auto& [bn, b] : live)
        if (an < bn && (a->isTrigger || b->isTrigger) &&
            engine::shapes::Overlap(a->WorldShape(), b->WorldShape())) {
          expected.insert({an, bn});
          expected.insert({bn, an});
        }
    ASSERT_EQ(expected, pairs);
    ASSERT_EQ(expected.size() / 2, engine::PhysicsWorld::Current().ContactCount());
  }
}

TEST_F(PhysicsTest, AColliderOfAnyFiniteSizeStillMeetsItsNeighbours) {
  std::set<std::pair<std::string, std::string>> pairs;
  auto* huge = Place<engine::BoxCollider>("huge", {0, 0, 0});
  huge->size = {3e38f, 3e38f, 3e38f};
  huge->isTrigger = true;
  huge->gameObject()->AddComponent<PairLog>(&pairs);
  auto* small = Place<engine::SphereCollider>("small", {5, 0, 5});
  small->radius = 0.5f;
  small->gameObject()->AddComponent<PairLog>(&pairs);
  host.Step(0.02);
  EXPECT_TRUE(pairs.contains({"huge", "small"}));
  EXPECT_TRUE(pairs.contains({"small", "huge"}));
}

// Colliders 2^31 cells and more from the origin: at a cell size of 1 a float's steps there are
// 128 to 512 cells, so a sphere spans one cell along x and a long box hundreds. Whether out there
// the cells are kept as they are or held to a bound, two shapes that overlap meet and no others,
// as the crowd walks to and fro across the bound on either side, with long spans filed in the
// cells or tested against every collider.
TEST_F(PhysicsTest, CollidersPastTwoToTheThirtyOneCellsMeetAsTheirShapesDo) {
  for (const int32_t maxCells : {64, 4096}) {
    SCOPED_TRACE(maxCells);
    engine::PhysicsWorld::Current().broadPhase().cellSize = 1;
    engine::PhysicsWorld::Current().broadPhase().maxCellsPerCollider = maxCells;
    const float bound = 2147483648.0f;
    const float xs[] = {bound - 512, bound - 256, bound - 128, bound,         bound + 256, bound + 512,
                        3e9f,        8e9f,        -bound + 128, -bound,       -bound - 256, -3e9f};
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> which(0, std::size(xs) - 1);
    std::uniform_real_distribution<float> z(0, 4), radius(0.5f, 1.5f), length(100, 600);
    auto somewhere = [&] { return Vector3(xs[which(random)], 0, z(random)); };
    std::set<std::pair<std::string, std::string>> pairs;
    std::vector<engine::Collider*> colliders;
    for (int i = 0; i < 48; ++i) {
      const std::string name = "c" + std::to_string(i);
      engine::Collider* c = nullptr;
      if (i % 4 == 3) {
        auto* box = Place<engine::BoxCollider>(name.c_str(), somewhere());
        box->size = {length(random), 1, 1};
        c = box;
      } else {
        auto* sphere = Place<engine::SphereCollider>(name.c_str(), somewhere());
        sphere->radius = radius(random);
        c = sphere;
      }
      c->isTrigger = i % 3 != 1;
      c->gameObject()->AddComponent<PairLog>(&pairs);
      colliders.push_back(c);
    }
    for (int frame = 0; frame < 16; ++frame) {
      host.Step(0.02);
      std::set<std::pair<std::string, std::string>> expected;
      for (const engine::Collider* a : colliders)
        for (const engine::Collider* b : colliders)
          if (a != b && (a->isTrigger || b->isTrigger) &&
              engine::shapes::Overlap(a->WorldShape(), b->WorldShape()))
            expected.insert({a->name(), b->name()});
      if (frame == 0) {
        ASSERT_GE(expected.size(), 40u);
      }
      ASSERT_EQ(expected, pairs) << "frame " << frame;
      ASSERT_EQ(expected.size() / 2, engine::PhysicsWorld::Current().ContactCount()) << "frame " << frame;
      // Some walk to another place, some a step within theirs (by less than a float's step out
      // there, so only along z).
      for (engine::Collider* c : colliders) {
        const uint32_t roll = random() % 4;
        if (roll == 0) {
          c->transform()->SetPosition(somewhere());
        } else if (roll == 1) {
          c->transform()->SetPosition(c->transform()->position() + Vector3(0, 0, z(random) - 2));
        }
      }
    }
    for (engine::Collider* c : colliders) engine::DestroyImmediate(c->gameObject());
    host.Step(0.02);
  }
}

TEST_F(PhysicsTest, TwoDimensionalQueriesAndTriggers) {
  std::vector<std::string> log;
  auto* box = Place<engine::BoxCollider2D>("box", {4, 0, 0});
  box->size = {2, 2};
  auto* circle = Place<engine::CircleCollider2D>("circle", {8, 0, 0});
  circle->radius = 1;
  circle->isTrigger = true;
  circle->gameObject()->AddComponent<TriggerLog>(&log);

  const auto hits = engine::Physics2D::RaycastAll({0, 0}, {1, 0}, 20);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ(box, hits[0].collider);
  EXPECT_FLOAT_EQ(3.0f, hits[0].distance);
  EXPECT_EQ(Vector2(-1, 0), hits[0].normal);
  EXPECT_FLOAT_EQ(7.0f, hits[1].distance);
  // Starting inside the box: hit at once.
  const auto inside = engine::Physics2D::RaycastAll({4, 0}, {0, 1}, 5);
  ASSERT_EQ(1u, inside.size());
  EXPECT_FLOAT_EQ(0.0f, inside[0].distance);
  EXPECT_EQ(std::vector<engine::Collider2D*>{circle},
            engine::Physics2D::OverlapCircleAll({9.2f, 0.5f}, 0.5f));

  box->transform()->SetPosition({7.5f, 0, 0});
  host.Step(0.02);
  EXPECT_EQ(std::vector<std::string>{"circle enter2D box"}, log);
}

// A collider keeps its placed shape between frames; whatever changes up its chain or in its own
// values, it reads the same as a collider made there and then.
TEST_F(PhysicsTest, AKeptShapeFollowsEveryChangeUpItsChainAndInItsValues) {
  GameObject* top = GameObject::Create("top");
  GameObject* middle = GameObject::Create("middle", top);
  GameObject* elsewhere = GameObject::Create("elsewhere");
  elsewhere->transform()->SetPosition({-6, 2, 1});
  GameObject* body = GameObject::Create("body", middle);
  body->transform()->SetLocalPosition({1, 0, 2});
  auto* box = body->AddComponent<engine::BoxCollider>();
  box->size = Vector3(2, 1, 3);
  auto* walker = body->AddComponent<engine::CharacterController>();

  // To the float.
  auto values = [](const engine::WorldShape3D& s) {
    return std::vector<float>{static_cast<float>(s.kind),
                              s.center.x,
                              s.center.y,
                              s.center.z,
                              s.rotation.x,
                              s.rotation.y,
                              s.rotation.z,
                              s.rotation.w,
                              s.halfSize.x,
                              s.halfSize.y,
                              s.halfSize.z,
                              s.radius};
  };
  auto same = [&](const engine::WorldShape3D& a, const engine::WorldShape3D& b) {
    return values(a) == values(b);
  };
  auto check = [&](const char* change) {
    SCOPED_TRACE(change);
    auto* freshBox = body->AddComponent<engine::BoxCollider>();
    freshBox->center = box->center;
    freshBox->size = box->size;
    auto* freshWalker = body->AddComponent<engine::CharacterController>();
    freshWalker->center = walker->center;
    freshWalker->radius = walker->radius;
    freshWalker->height = walker->height;
    EXPECT_TRUE(same(freshBox->WorldShape(), box->WorldShape()));
    EXPECT_TRUE(same(freshWalker->WorldShape(), walker->WorldShape()));
    const engine::Bounds kept = box->bounds(), fresh = freshBox->bounds();
    EXPECT_TRUE(kept.center.x == fresh.center.x && kept.center.y == fresh.center.y &&
                kept.center.z == fresh.center.z && kept.extents.x == fresh.extents.x &&
                kept.extents.y == fresh.extents.y && kept.extents.z == fresh.extents.z);
    engine::DestroyImmediate(freshBox);
    engine::DestroyImmediate(freshWalker);
  };
  check("first look");
  top->transform()->SetPosition({3, 0, -2});
  check("the top moved");
  top->transform()->SetRotation(base::Quaternion::Euler(0, 40, 0));
  check("the top turned");
  middle->transform()->SetLocalScale({2, 1, 0.5f});
  check("the middle grew");
  middle->transform()->SetParent(elsewhere->transform(), false);
  check("the middle changed parent, keeping its local values");
  top->transform()->SetPosition({50, 0, 50});
  check("the old top moved");
  elsewhere->transform()->SetEulerAngles({10, 0, 30});
  check("the new top turned");
  box->center.x = 4;  // one coordinate, written past the shape's setters
  box->size.z = 7;
  walker->radius = 1.5f;
  walker->height = 6;
  check("the values changed");
  box->center = Vector3(0, 1, 0);
  check("the centre was set");
  body->transform()->SetParent(nullptr, true);
  check("the body became a root where it stood");
  body->transform()->Translate({0, 0, 1});
  check("the body moved");
}

// A collider placed again keeps what the levels of its chain below the first one moved gave, and
// still reads, to the bit, as its transform's own walks give its centre, rotation and scale: at
// every depth, past the levels it keeps, and after a change of parent.
TEST_F(PhysicsTest, APlacedShapeReadsAsItsTransformsWalkWhicheverLevelMoved) {
  std::vector<GameObject*> chain{GameObject::Create("level0")};
  for (int i = 1; i < 12; ++i) {
    chain.push_back(GameObject::Create("level" + std::to_string(i), chain.back()));
    chain.back()->transform()->SetLocalPosition({0.3f * i, 0.1f, -0.7f});
    chain.back()->transform()->SetLocalRotation(base::Quaternion::Euler(7.0f * i, 11.0f * i, -3.0f));
    chain.back()->transform()->SetLocalScale({1.1f, 0.9f, 1.0f + 0.05f * i});
  }
  GameObject* other = GameObject::Create("other");
  other->transform()->SetPosition({5, -1, 2});
  auto* deep = chain.back()->AddComponent<engine::BoxCollider>();
  deep->center = Vector3(0.25f, -0.5f, 1.5f);
  deep->size = Vector3(2, 1, 3);
  auto* shallow = chain[4]->AddComponent<engine::SphereCollider>();
  shallow->center = Vector3(1, 2, 3);
  shallow->radius = 0.75f;

  auto bits = [](const Vector3& v) {
    return std::vector<uint32_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                 std::bit_cast<uint32_t>(v.z)};
  };
  auto check = [&](const std::string& change) {
    SCOPED_TRACE(change);
    const engine::Transform* t = deep->transform();
    const engine::WorldShape3D box = deep->WorldShape();
    EXPECT_EQ(bits(box.center), bits(t->TransformPoint(deep->center)));
    const base::Quaternion q = t->rotation();
    EXPECT_EQ(bits({box.rotation.x, box.rotation.y, box.rotation.z}), bits({q.x, q.y, q.z}));
    EXPECT_EQ(std::bit_cast<uint32_t>(box.rotation.w), std::bit_cast<uint32_t>(q.w));
    const Vector3 scale = t->lossyScale();
    const Vector3 half(std::fabs(scale.x * 2) * 0.5f, std::fabs(scale.y * 1) * 0.5f,
                       std::fabs(scale.z * 3) * 0.5f);
    EXPECT_EQ(bits(box.halfSize), bits(half));
    const engine::WorldShape3D sphere = shallow->WorldShape();
    EXPECT_EQ(bits(sphere.center), bits(shallow->transform()->TransformPoint(shallow->center)));
  };
  check("first placing");
  for (int level : {0, 3, 9, 11, 7, 10, 4, 1}) {
    chain[level]->transform()->SetLocalPosition(chain[level]->transform()->localPosition() +
                                                Vector3(0.5f, -0.25f, 0.125f));
    check("level " + std::to_string(level) + " moved");
    chain[level]->transform()->SetLocalRotation(base::Quaternion::Euler(3.0f * level, -20, 45));
    check("level " + std::to_string(level) + " turned");
  }
  deep->size = Vector3(1, 4, 2);
  deep->size = Vector3(2, 1, 3);
  check("only the box's values were written");
  chain[6]->transform()->SetParent(other->transform(), false);
  check("level 6 changed parent");
  chain[1]->transform()->SetPosition({9, 9, 9});
  check("the old chain moved");
  other->transform()->SetLocalScale({2, 2, 0.5f});
  check("the new top grew");
  chain[2]->transform()->SetParent(chain[9]->transform(), true);
  check("a level from the old chain hung below the new one");
  chain[6]->transform()->SetParent(chain[1]->transform(), true);
  check("the moved part hung back under the old chain");
}

// The queries remember which colliders hang under a moved object; a collider made below it later,
// however deep, moves with it too.
TEST_F(PhysicsTest, QueriesFindCollidersMadeUnderAnObjectAfterItFirstMoved) {
  GameObject* root = GameObject::Create("root");
  auto* first = GameObject::Create("first", root)->AddComponent<engine::SphereCollider>();
  EXPECT_TRUE(engine::Physics::CheckSphere({0, 0, 0}, 0.1f));
  root->transform()->SetPosition({20, 0, 0});
  EXPECT_EQ(std::vector<engine::Collider*>{first}, engine::Physics::OverlapSphere({20, 0, 0}, 0.1f));
  GameObject* arm = GameObject::Create("arm", root);
  auto* second = GameObject::Create("hand", arm)->AddComponent<engine::SphereCollider>();
  second->transform()->SetLocalPosition({0, 0, 3});
  EXPECT_EQ(std::vector<engine::Collider*>{second}, engine::Physics::OverlapSphere({20, 0, 3}, 0.1f));
  root->transform()->SetPosition({40, 0, 0});
  EXPECT_EQ(std::vector<engine::Collider*>{second}, engine::Physics::OverlapSphere({40, 0, 3}, 0.1f));
  EXPECT_TRUE(engine::Physics::OverlapSphere({20, 0, 3}, 0.1f).empty());
  // A part that leaves the object moves with it no more; one that joins does.
  arm->transform()->SetParent(nullptr, true);
  root->transform()->SetPosition({60, 0, 0});
  EXPECT_EQ(std::vector<engine::Collider*>{second}, engine::Physics::OverlapSphere({40, 0, 3}, 0.1f));
  EXPECT_EQ(std::vector<engine::Collider*>{first}, engine::Physics::OverlapSphere({60, 0, 0}, 0.1f));
  arm->transform()->SetParent(root->transform(), false);
  arm->transform()->SetLocalPosition({0, 0, 0});
  root->transform()->SetPosition({80, 0, 0});
  EXPECT_EQ(std::vector<engine::Collider*>{second}, engine::Physics::OverlapSphere({80, 0, 3}, 0.1f));
  engine::DestroyImmediate(first->gameObject());
  root->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(std::vector<engine::Collider*>{second}, engine::Physics::OverlapSphere({0, 0, 3}, 4));
}

// A crowd that changes between queries the ways a room does: bodies walk, turn and grow, move
// with the parent they hang on, change parents, change layers, switch off and on, come and go,
// and the physics steps run now and then. Every query answers the same through the cells as by testing
// every collider, in the same order and to the same float.
class QueryScene {
 public:
  explicit QueryScene(bool flat) : flat_(flat) {
    for (int i = 0; i < 6; ++i) {
      GameObject* p = GameObject::Create(("parent" + std::to_string(i)).c_str());
      p->transform()->SetPosition(Spot());
      parents_.push_back(p);
    }
    for (int i = 0; i < 260; ++i) Add();
  }

  Vector3 Spot() {
    std::uniform_real_distribution<float> across(-5, 45), height(-2, 2);
    return {across(random_), flat_ ? 0 : height(random_), across(random_)};
  }
  float Between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  void Add() {
    GameObject* o = GameObject::Create("body");
    if (Chance(0.3)) o->transform()->SetParent(parents_[Pick(parents_.size())]->transform(), Chance(0.5));
    o->transform()->SetPosition(Spot());
    o->SetLayer(Chance(0.2) ? 3 : 0);
    if (flat_) {
      if (Chance(0.5)) {
        o->AddComponent<engine::CircleCollider2D>()->radius = Between(0.1f, 2.5f);
      } else {
        auto* box = o->AddComponent<engine::BoxCollider2D>();
        box->size = Vector2(Between(0.2f, 5), Between(0.2f, 5));
        o->transform()->SetEulerAngles({0, 0, Between(0, 360)});
      }
    } else if (Chance(0.5)) {
      auto* sphere = o->AddComponent<engine::SphereCollider>();
      sphere->radius = Between(0.1f, 2.5f);
      sphere->isTrigger = Chance(0.3);
    } else {
      auto* box = o->AddComponent<engine::BoxCollider>();
      box->size = Vector3(Between(0.2f, 5), Between(0.2f, 3), Between(0.2f, 5));
      box->center = Vector3(Between(-1, 1), 0, Between(-1, 1));
      o->transform()->SetEulerAngles({0, Between(0, 360), 0});
    }
    bodies_.push_back(o);
  }

  void Change() {
    for (int n = 0; n < 40; ++n) {
      GameObject* o = bodies_[Pick(bodies_.size())];
      switch (Pick(10)) {
        case 0:
          o->transform()->Translate({Between(-3, 3), 0, Between(-3, 3)});
          break;
        case 1:
          o->transform()->SetLocalScale(Vector3::one() * Between(0.5f, 2));
          break;
        case 2:
          o->transform()->SetRotation(
              base::Quaternion::Euler({0, Between(0, 360), flat_ ? Between(0, 360) : 0}));
          break;
        case 3:
          if (auto* s = o->GetComponent<engine::SphereCollider>()) s->radius = Between(0.1f, 4);
          if (auto* b = o->GetComponent<engine::BoxCollider>()) b->size *= Between(0.5f, 1.5f);
          if (auto* c = o->GetComponent<engine::CircleCollider2D>()) c->offset = Vector2(Between(-1, 1), 0);
          if (auto* b = o->GetComponent<engine::BoxCollider2D>()) b->size = Vector2(Between(0.2f, 6), 1);
          break;
        case 4:
          o->transform()->SetParent(Chance(0.3) ? nullptr : parents_[Pick(parents_.size())]->transform(),
                                    Chance(0.5));
          break;
        case 5:
          o->SetActive(!o->activeSelf());
          break;
        case 6:
          for (size_t i = 0; i < o->componentCount(); ++i)
            if (o->GetComponentAt(i) != o->transform()) o->GetComponentAt(i)->SetEnabled(Chance(0.5));
          break;
        case 7:
          engine::Destroy(o);
          bodies_.erase(std::find(bodies_.begin(), bodies_.end(), o));
          Add();
          break;
        case 8: {
          // A parent hung under another (or let go): the bodies below it hang two deep.
          GameObject* p = parents_[Pick(parents_.size())];
          GameObject* to = parents_[Pick(parents_.size())];
          if (Chance(0.3)) {
            p->transform()->SetParent(nullptr, Chance(0.5));
          } else if (!to->transform()->IsChildOf(p->transform())) {
            p->transform()->SetParent(to->transform(), Chance(0.5));
          }
          break;
        }
        default:
          parents_[Pick(parents_.size())]->transform()->Translate({Between(-4, 4), 0, Between(-4, 4)});
          break;
      }
      // A body moved while outside a query's layers, then put into them, is found where it is
      // now; layer 40 is outside every mask.
      if (Chance(0.04)) {
        const int32_t layers[] = {0, 2, 3, 40};
        o->SetLayer(layers[Pick(4)]);
      }
    }
  }

  std::mt19937 random_{17};

 private:
  bool flat_;
  std::vector<GameObject*> parents_;
  std::vector<GameObject*> bodies_;
};

template <class Hit>
std::vector<std::tuple<const void*, float, float, float>> Flat(const std::vector<Hit>& hits) {
  std::vector<std::tuple<const void*, float, float, float>> out;
  for (const Hit& h : hits) out.emplace_back(h.collider, h.point.x, h.point.y, h.distance);
  return out;
}

TEST(PhysicsQueries, ThroughTheCellsAnswerAsTestingEveryCollider) {
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "2D" : "3D");
    engine::TestHost scene;
    QueryScene crowd(flat);
    engine::BroadPhaseOptions& options3 = engine::PhysicsWorld::Current().broadPhase();
    engine::BroadPhaseOptions& options2 = engine::PhysicsWorld2D::Current().broadPhase();
    const int32_t masks[] = {engine::LayerMask::Everything, engine::LayerMask::DefaultRaycastLayers, 1 << 3};
    size_t found = 0;
    for (int round = 0; round < 40; ++round) {
      for (int q = 0; q < 25; ++q) {
        const Vector3 at = crowd.Spot();
        const float radius = crowd.Between(0.2f, 7);
        const int32_t mask = masks[crowd.Pick(3)];
        const Vector3 way =
            Vector3(crowd.Between(-1, 1), flat ? 0 : crowd.Between(-0.2f, 0.2f), crowd.Between(-1, 1));
        const float reach = crowd.Chance(0.1) ? 1e6f : crowd.Between(0.5f, 60);
        const Vector2 at2(at.x, at.z), way2(way.x, way.z);
        auto ask = [&](bool indexed) {
          options3.indexQueries = options2.indexQueries = indexed;
          std::vector<std::vector<std::tuple<const void*, float, float, float>>> answers;
          if (flat) {
            std::vector<const void*> near;
            for (auto* c : engine::Physics2D::OverlapCircleAll(at2, radius, mask)) near.push_back(c);
            answers.push_back({});
            for (const void* c : near) answers.back().emplace_back(c, 0, 0, 0);
            answers.push_back(Flat(engine::Physics2D::RaycastAll(at2, way2, reach, mask)));
            answers.push_back(Flat(std::vector{engine::Physics2D::Raycast(at2, way2, reach, mask)}));
          } else {
            answers.push_back({});
            for (auto* c : engine::Physics::OverlapSphere(at, radius, mask))
              answers.back().emplace_back(c, 0, 0, 0);
            answers.push_back(Flat(engine::Physics::RaycastAll(at, way, reach, mask)));
            engine::RaycastHit hit;
            engine::Physics::Raycast(at, way, hit, reach, mask);
            answers.push_back(Flat(std::vector{hit}));
          }
          return answers;
        };
        const auto indexed = ask(true);
        const auto everyCollider = ask(false);
        ASSERT_EQ(everyCollider, indexed) << "round " << round << " query " << q;
        found += indexed[0].size() + indexed[1].size();
      }
      crowd.Change();
      if (crowd.Chance(0.3)) scene.Step(0.02);
    }
    options3.indexQueries = options2.indexQueries = true;
    EXPECT_GT(found, 1000u);  // the scenes are busy enough to tell
  }
}

// A body walked far over the grid files it in thousands of cells and leaves them empty behind
// it; the queries' index must go on answering as testing every collider does while its cells
// are filed again, grown and thinned out, for rays of one cell, of a few and of many.
TEST(PhysicsQueries, AfterALongWalkAnswerAsTestingEveryCollider) {
  engine::TestHost scene;
  std::vector<GameObject*> posts;
  for (int i = 0; i < 60; ++i) {
    GameObject* o = GameObject::Create("Post");
    o->transform()->SetPosition({static_cast<float>(i % 10) * 7.0f, 0, static_cast<float>(i / 10) * 7.0f});
    o->AddComponent<engine::SphereCollider>()->radius = 1.5f;
    posts.push_back(o);
  }
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<engine::BoxCollider>()->size = {2000, 0.5f, 2000};  // too big for the cells
  GameObject* walker = GameObject::Create("Walker");
  walker->AddComponent<engine::SphereCollider>()->radius = 1.0f;
  scene.Step();
  engine::BroadPhaseOptions& options = engine::PhysicsWorld::Current().broadPhase();
  auto ask = [&](const Vector3& from, const Vector3& way, float reach, bool indexed) {
    options.indexQueries = indexed;
    auto answer = Flat(engine::Physics::RaycastAll(from, way, reach));
    engine::RaycastHit hit;
    engine::Physics::Raycast(from, way, hit, reach);
    answer.emplace_back(hit.collider, hit.point.x, hit.point.y, hit.distance);
    return answer;
  };
  size_t hits = 0;
  for (int step = 0; step < 3000; ++step) {
    const float t = static_cast<float>(step);
    const Vector3 at(std::fmod(t * 5.0f, 400.0f), std::fmod(t * 3.0f, 40.0f) - 20.0f, t * 0.5f);
    walker->transform()->SetPosition(at);
    const struct {
      Vector3 from, way;
      float reach;
    } rays[] = {
        {at + Vector3(0, 1.5f, 0), {0, -1, 0}, 2},            // a cell or two
        {at + Vector3(-3, 0, 0.2f), {1, 0.1f, 0}, 6},         // a few
        {{at.x, 1, 0}, {0.3f, -0.05f, 1}, 40},                // many, over the posts
        {posts[step % posts.size()]->transform()->position() + Vector3(0, 2, 0), {0, -1, 0}, 2},
    };
    for (const auto& ray : rays) {
      const auto indexed = ask(ray.from, ray.way, ray.reach, true);
      const auto everyCollider = ask(ray.from, ray.way, ray.reach, false);
      ASSERT_EQ(everyCollider, indexed) << "step " << step;
      hits += indexed.size() - 1;
    }
  }
  options.indexQueries = true;
  EXPECT_GT(hits, 10000u);  // the rays hit the walker, the posts and the floor
}

}  // namespace
