// Guide lines over small rooms of map objects: bullet paths with bounces, explosion circles, arcs.
#include "presentation/GuideLineManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/VectorLine.h"
#include "presentation/PresentationFixture.h"
#include "world/maps/TileProperty_Component.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using Type = ZF_TileProperty_Type;

constexpr Type kWall = Type::Map_Object_Block_0;
constexpr Type kSteel = Type::Map_Object_SteelBlock_0;
constexpr Type kSide = Type::Map_Object_BlockSide_0;

class GuideLineManagerTest : public PresentationFixture {
 protected:
  GuideLineManagerTest() {
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "WarnFX_Circle",
                                                [](engine::GameObject&) {});
    lines = engine::GameObject::Create("InGame")->AddComponent<GuideLineManager>();
  }
  ~GuideLineManagerTest() override {
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "WarnFX_Circle");
  }

  // A map object: a tile object whose child carries the obstacle volume, as rooms build them.
  void Wall(const Vector3& centre, const Vector3& size, Type type) {
    auto* tile = engine::GameObject::Create("Tile");
    tile->AddComponent<TileProperty_Component>()->Type = type;
    auto* body = engine::GameObject::Create("Body", tile);
    body->SetLayer(InGameLayerManager::ObstaclesLayer());
    body->transform()->SetPosition(centre);
    body->AddComponent<engine::BoxCollider>()->size = size;
  }
  static MSP_Shot_Bullet Bullet(std::vector<int32_t> types, std::vector<int32_t> reactions) {
    MSP_Shot_Bullet bullet;
    bullet.ObjectType = std::move(types);
    bullet.CrashReactionType_Obj = std::move(reactions);
    return bullet;
  }
  // The line drawn last that still stands: handles are handed out in order.
  static const engine::VectorLine* Newest() {
    engine::VectorLines::Handle probe = engine::VectorLines::Make({});
    const engine::VectorLines::Handle next = probe;
    engine::VectorLines::Destroy(probe);
    for (engine::VectorLines::Handle h = next - 1; h > 0; --h)
      if (const engine::VectorLine* line = engine::VectorLines::Find(h)) return line;
    return nullptr;
  }
  static void ExpectPoints(const std::vector<Vector3>& expected) {
    const engine::VectorLine* line = Newest();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(line->points[i].x, expected[i].x, 1e-3f);
      EXPECT_NEAR(line->points[i].y, expected[i].y, 1e-3f);
      // Among equal hits the probe keeps its outermost ray, 0.1 to the side, and a bounce from
      // there drifts a little further.
      EXPECT_NEAR(line->points[i].z, expected[i].z, 0.5f);
    }
  }

  GuideLineManager* lines = nullptr;
};

TEST_F(GuideLineManagerTest, AReactionCountOfZeroDrawsOneSegmentToTheFirstReactingObject) {
  const MSP_Shot_Bullet bullet = Bullet({static_cast<int32_t>(kWall)}, {3});
  lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 0, bullet);
  ExpectPoints({Vector3(), Vector3(100, 0, 0)});
  const engine::VectorLine* line = Newest();
  EXPECT_EQ(line->name, "DrawnLine3D");
  EXPECT_EQ(line->joins, engine::VectorLine::Joins::Weld);
  EXPECT_EQ(line->layer, InGameLayerManager::ObjectLayer());
  // The colour in 8 bits per channel: 0.3 reads 77 / 255.
  EXPECT_NEAR(line->color.g, 77.0f / 255, 1e-6f);

  Wall({10, 0, 0}, Vector3(1, 4, 4), kWall);
  host.Step();
  lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 0, bullet);
  ExpectPoints({Vector3(), Vector3(9.5f, 0, 0)});
}

TEST_F(GuideLineManagerTest, TwoRicochetsDrawThreeSegmentsAndOneFewerEndsAtTheSecondObject) {
  // Two walls facing each other: the path bounces between them.
  Wall({10, 0, 0}, Vector3(1, 4, 4), kWall);
  Wall({-10, 0, 0}, Vector3(1, 4, 4), kWall);
  host.Step();
  const MSP_Shot_Bullet bullet = Bullet({static_cast<int32_t>(kWall)}, {3});
  lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 2, bullet);
  ExpectPoints({Vector3(), Vector3(9.5f, 0, 0), Vector3(-9.5f, 0, 0), Vector3(9.5f, 0, 0)});
  lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 1, bullet);
  ExpectPoints({Vector3(), Vector3(9.5f, 0, 0), Vector3(-9.5f, 0, 0)});
}

TEST_F(GuideLineManagerTest, AnExplosionStopsThePathAndItsCircleGoesWithTheGuide) {
  Wall({10, 0, 0}, Vector3(1, 4, 4), kWall);
  Wall({-10, 0, 0}, Vector3(1, 4, 4), kWall);
  host.Step();
  const size_t before = engine::VectorLines::Count();
  auto remove =
      lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 2, Bullet({static_cast<int32_t>(kWall)}, {6}));
  // Stopped at the first wall; the last pass meets it again and adds the same point.
  ExpectPoints({Vector3(), Vector3(9.5f, 0, 0), Vector3(9.5f, 0, 0)});
  ASSERT_EQ(pool->SpawnedCount("WarnFX_Circle"), 1u);
  EXPECT_EQ(engine::VectorLines::Count(), before + 1);
  remove();
  EXPECT_EQ(engine::VectorLines::Count(), before);
  EXPECT_EQ(pool->SpawnedCount("WarnFX_Circle"), 0u);
  EXPECT_EQ(pool->DespawnedCount("WarnFX_Circle"), 1u);
  remove();  // a second run removes nothing more
  EXPECT_EQ(pool->DespawnedCount("WarnFX_Circle"), 1u);
}

TEST_F(GuideLineManagerTest, ObjectsTheBulletDoesNotReactToAreIgnored) {
  struct Case {
    const char* name;
    Type wall;
  } cases[] = {{"a type the bullet does not list", kSteel}, {"a listed type without a reaction", kSide}};
  // The bullet lists two types but gives a reaction for the first only.
  const MSP_Shot_Bullet bullet = Bullet({static_cast<int32_t>(kWall), static_cast<int32_t>(kSide)}, {3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wall({10, 0, 0}, Vector3(1, 4, 4), c.wall);
    host.Step();
    lines->DrawLine(Vector3(), Vector3(1, 0, 0), 100, 1, bullet);
    ExpectPoints({Vector3(), Vector3(100, 0, 0)});
    engine::GameObject* body = engine::GameObject::Find("Body");
    EXPECT_EQ(GuideLineManager::ReactionOfOBJ(bullet, body), 0);
    engine::Destroy(body->transform()->parent()->gameObject());
    host.Step();
  }
  EXPECT_EQ(GuideLineManager::ReactionOfOBJ(bullet, nullptr), 0);
}

TEST_F(GuideLineManagerTest, AWarningCircleIsScaledByItsRadiusAndRemovedOnlyWhileOut) {
  auto remove = lines->DrawCircle(Vector3(3, 0, 4), 5);
  ASSERT_EQ(pool->SpawnedCount("WarnFX_Circle"), 1u);
  // Without an in-game root the circle stays under the pool.
  engine::Transform* found = core->transform()->Find("WarnFX_Circle");
  ASSERT_NE(found, nullptr);
  engine::GameObject* circle = found->gameObject();
  EXPECT_FLOAT_EQ(circle->transform()->localScale().x, 1.25f);
  EXPECT_FLOAT_EQ(circle->transform()->position().x, 3);
  // Gone back to the pool by itself first: the removal leaves the pool as it is.
  core->inGamePools->Despawn(circle->transform());
  remove();
  EXPECT_EQ(pool->DespawnedCount("WarnFX_Circle"), 1u);
  EXPECT_EQ(pool->SpawnedCount("WarnFX_Circle"), 0u);
}

TEST_F(GuideLineManagerTest, ArcsPassThroughBothPointsAndAFlatArcDrawsNothing) {
  lines->startDegree = 90;
  const size_t before = engine::VectorLines::Count();
  auto remove = lines->DrawArc(Vector3(), Vector3(10, 0, 0), 45);
  const engine::VectorLine* arc = Newest();
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->name, "DrawnArc3D");
  ASSERT_GE(arc->points.size(), 2u);
  EXPECT_NEAR(arc->points.front().x, 0, 1e-3f);
  EXPECT_NEAR(arc->points.front().y, 0, 1e-3f);
  EXPECT_NEAR(arc->points.back().x, 10, 1e-3f);
  EXPECT_NEAR(arc->points.back().y, 0, 1e-3f);
  // Its top: the centre 5 below the midpoint, radius 5 / sin 45.
  EXPECT_NEAR(arc->points[arc->points.size() / 2].y, 5 * std::sqrt(2.0f) - 5, 1e-3f);
  remove();
  EXPECT_EQ(engine::VectorLines::Count(), before);

  auto flat = lines->DrawArc(Vector3(), Vector3(10, 0, 0), 0);
  EXPECT_EQ(engine::VectorLines::Count(), before);
  flat();

  // A bullet that explodes on the ground adds a circle at the end.
  MSP_Shot_Bullet exploding;
  exploding.CrashReactionType_Ground = 8;
  auto both = lines->DrawArc(Vector3(), Vector3(10, 0, 0), 45, exploding);
  EXPECT_EQ(pool->SpawnedCount("WarnFX_Circle"), 1u);
  both();
  EXPECT_EQ(pool->SpawnedCount("WarnFX_Circle"), 0u);
  EXPECT_EQ(engine::VectorLines::Count(), before);
}

TEST_F(GuideLineManagerTest, WhileEnabledItIsTheShotsGuideLineDrawer) {
  EXPECT_EQ(ShotLinks::guideLines, lines);
  auto remove = ShotLinks::guideLines->DrawGuideLine(Vector3(1, 0, 0), Vector3(0, 0, 1), 100, 3, nullptr);
  ExpectPoints({Vector3(1, 0, 0), Vector3(1, 0, 100)});
  remove();
  lines->gameObject()->SetActive(false);
  EXPECT_EQ(ShotLinks::guideLines, nullptr);
}

}  // namespace
}  // namespace halvane::testing
