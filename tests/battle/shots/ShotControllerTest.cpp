#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/heroes/Player.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/SelfShotManager.h"
#include "battle/shots/ShotController.h"
#include "battle/shots/ShotFixture.h"
#include "battle/shots/ShotSkillServices.h"
#include "data/balance/BalanceRows.h"
#include "engine/DeviceClock.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"

namespace halvane::testing {
namespace {

using base::Vector3;

// A skill projectile that records its launches instead of flying.
struct Thrown {
  Vector3 position, direction, target;
  double at = 0;
  std::string statusEffect;
};
class ThrowRecorder : public ProjectileSkill {
 public:
  static inline std::vector<Thrown>* log = nullptr;
  void Throw(const Vector3& position, const Vector3& towards, const Vector3& targetPosition,
             AIActor*) override {
    if (log)
      log->push_back({position, towards, targetPosition, engine::Clock().MonotonicSeconds(),
                      DataSkill ? DataSkill->statusEffect_ID : std::string()});
  }
};

// A hero bullet that records its launches.
class BulletRecorder : public ProjectileBullet {
 public:
  static inline std::vector<Thrown>* log = nullptr;
  void Throw(const Vector3& position, const Vector3& towards, const Vector3& targetPosition,
             AIActor*) override {
    if (log) log->push_back({position, towards, targetPosition, 0, owner ? owner->gameObject()->name() : ""});
  }
};

// The hero's shot set as the patterns read it.
class ShotSetStandIn : public PlayerShotSetLink {
 public:
  engine::Ref<Player> hero;
  Player* player() const override { return hero.Get(); }
  std::shared_ptr<const Data_HeroSkill> NormalAttack() const override { return nullptr; }
  std::string firePrefab() const override { return "Test_Bullet"; }
  const Data_ProjectileBullet* bulletData() const override { return nullptr; }
};

float Degrees(const Vector3& direction) {
  return Vector3::SignedAngle(Vector3::forward(), direction, Vector3::up());
}

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A hub with a pool holding the pattern templates and the recording projectile "Test_Shot", the
// cards 1 in the balance rows and an owner at the origin facing world forward.
class ShotControllerTest : public ShotFixture {
 protected:
  ShotControllerTest() {
    engine::TemplateRegistry::Global().Register(
        "InGamePools/Test_Shot", [](engine::GameObject& root) { root.AddComponent<ThrowRecorder>(); });
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->Init();
    pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder),
                                                 std::string(InGamePools::ObjectName));
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    ThrowRecorder::log = &thrown;
    type->AppearType = 2;
    type->Shot_Count = 1;
    type->Bullet_Count = 1;
    bullet->BulletPrefab = base::Text("Test_Shot");
    auto& rows = catalogue.Rows();
    rows.Rows<MSP_Shot_Type>()["Shot_Type_1"] = type;
    rows.Rows<MSP_Shot_Flight>()["Shot_Flight_1"] = flight;
    rows.Rows<MSP_Shot_Bullet>()["Shot_Bullet_1"] = bullet;
    skill->key = "Skill_Test";
    skill->ShotCollection = {1, 1, 1};
    skill->statusEffect_ID = "Poison";
    owner = Owner();
    owner->IsInitialized = true;
    ShotLinks::guideLines = &lines;
  }
  ~ShotControllerTest() override {
    ShotLinks::guideLines = nullptr;
    ThrowRecorder::log = nullptr;
    host.engine().DestroyImmediate(core->gameObject());
    engine::TemplateRegistry::Global().Unregister("InGamePools/Test_Shot");
  }

  ShotController* Pattern() { return engine::GameObject::Create("Pattern")->AddComponent<ShotController>(); }
  PlacementGrid LayOut(ShotController* p, AIActor* target = nullptr) {
    return p->InitTypes(owner, skill, type, flight, bullet, target);
  }
  static Vector3 Direction(const Data_PositionDirection& d, const ShotController& p) {
    return p.InitDirection + d.shotRotation + d.bulletDirection;
  }

  Core* core = nullptr;
  engine::ObjectPool* pool = nullptr;
  std::vector<Thrown> thrown;
  RecordingGuideLines lines;
  AIActor* owner = nullptr;
  std::shared_ptr<Data_HeroSkill> skill = std::make_shared<Data_HeroSkill>();
};

TEST_F(ShotControllerTest, TheFansTurnShotsAndBulletsByTheirTables) {
  // Odd centring, left and right: straight first, then -A, +A.
  type->Shot_Count = 3;
  type->Shot_AngleChange = 10;
  type->Shot_AngleChangeType = 1;
  type->Shot_AngleCenter = 0;
  ShotController* p = Pattern();
  PlacementGrid grid = LayOut(p);
  ASSERT_EQ(3u, grid.size());
  const float shots[] = {0, -10, 10};
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(shots[s], Degrees(Direction(grid[s][0], *p)), 1e-3f) << s;

  // Even centring, right and left: half steps, +10, -10, +30, -30.
  type->Shot_Count = 1;
  type->Shot_AngleChange = 0;
  type->Bullet_Count = 4;
  type->Bullet_AngleChange = 20;
  type->Bullet_AngleChangeType = 2;
  type->Bullet_AngleCenter = 1;
  grid = LayOut(p);
  ASSERT_EQ(4u, grid[0].size());
  const float bullets[] = {10, -10, 30, -30};
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(bullets[b], Degrees(Direction(grid[0][b], *p)), 1e-3f) << b;

  // The accrue types and an unknown type.
  struct Case {
    int32_t type, n;
    float expected;
  } cases[] = {{3, 2, -40}, {4, 3, 60}, {9, 5, 20}, {1, 3, -40}};
  for (const Case& c : cases) {
    auto a = ShotController::FanAngle(20, c.type, 0, c.n);
    ASSERT_TRUE(a.has_value());
    EXPECT_FLOAT_EQ(c.expected, *a) << c.type << " " << c.n;
  }
  EXPECT_FALSE(ShotController::FanAngle(0, 1, 0, 1).has_value());
  EXPECT_FALSE(ShotController::FanAngle(20, 0, 0, 1).has_value());
  EXPECT_FLOAT_EQ(0, *ShotController::FanAngle(20, 1, 7, 3));
}

TEST_F(ShotControllerTest, BulletsAndShotsStepSideways) {
  type->Bullet_Count = 3;
  type->Bullet_Distance = 0.5f;
  type->Bullet_Center = 0;
  ShotController* p = Pattern();
  PlacementGrid grid = LayOut(p);
  ExpectNear({0, 0, 0}, grid[0][0].bulletPosition);
  ExpectNear({0.5f, 0, 0}, grid[0][1].bulletPosition);
  ExpectNear({-0.5f, 0, 0}, grid[0][2].bulletPosition);

  // Shot n stands n steps aside: even ones toward -x, odd ones toward +x.
  type->Bullet_Count = 1;
  type->AppearType = 0;
  type->Shot_PositionType = 1;
  type->Shot_Count = 4;
  grid = LayOut(p);
  const float x[] = {0, 1, -2, 3};
  for (int s = 0; s < 4; ++s) ExpectNear({x[s], 0, 0}, grid[s][0].shotPosition);
  EXPECT_EQ(Vector3(0, 0.7f, 0), p->InitPos);
}

TEST_F(ShotControllerTest, AccuracyAndAppearRules) {
  // No scatter radius: the fan's directions and the target's own position.
  AIActor* target = Owner({3, 0, 9});
  type->Shot_Count = 2;
  type->Shot_AngleChange = 15;
  type->Shot_AngleChangeType = 4;
  ShotController* p = Pattern();
  PlacementGrid grid = LayOut(p, target);
  EXPECT_NEAR(0, Degrees(Direction(grid[0][0], *p)), 1e-4f);
  EXPECT_NEAR(15, Degrees(Direction(grid[1][0], *p)), 1e-4f);
  EXPECT_EQ(Vector3(3, 0, 9), grid[1][0].targetPos);
  // A radius scatters the aim point within it.
  type->AccuracyRadius = 2;
  grid = LayOut(p, target);
  for (const auto& shot : grid)
    EXPECT_LE(Vector3::Distance({3, 0, 9}, shot[0].targetPos), 2.0f * std::sqrt(2.0f));

  // Appear type 9 without an over-head angle: every shot at a random map point at height H,
  // straight down.
  type->AccuracyRadius = 0;
  type->Shot_AngleChange = 0;
  type->AppearType = 9;
  stage.overHead = 8;
  stage.mapRandom = {5, 0, -3};
  grid = LayOut(p);
  for (const auto& shot : grid) {
    ExpectNear({5, 8, -3}, p->InitPos + shot[0].shotPosition + shot[0].bulletPosition);
    ExpectNear({0, -1, 0}, Direction(shot[0], *p));
  }

  // Counts of 0 or less lay out an empty grid.
  for (int32_t count : {0, -2}) {
    type->Shot_Count = count;
    EXPECT_TRUE(LayOut(p).empty()) << count;
    type->Shot_Count = 1;
    type->Bullet_Count = count;
    grid = LayOut(p);
    ASSERT_EQ(1u, grid.size());
    EXPECT_TRUE(grid[0].empty());
    type->Bullet_Count = 1;
  }
}

TEST_F(ShotControllerTest, TheCollectionFormKeepsItsAimAndNeedsThreeCards) {
  type->InitAngle = 90;
  ShotController* p = Pattern();
  PlacementGrid grid = p->InitTypes_FromCollection(owner, {1, 0.5f, 2}, {0, 0, 1}, skill, {1, 1, 1}, nullptr);
  ASSERT_EQ(1u, grid.size());
  EXPECT_EQ(Vector3(1, 0.5f, 2), p->InitPos);
  ExpectNear({0, 0, 1}, Direction(grid[0][0], *p));
  // The appear-rule form turns by InitAngle.
  grid = LayOut(p);
  ExpectNear({1, 0, 0}, Direction(grid[0][0], *p));

  EXPECT_TRUE(p->InitTypes_FromCollection(owner, {}, {0, 0, 1}, skill, {1, 1}, nullptr).empty());
  EXPECT_TRUE(p->InitTypes_FromCollection(owner, {}, {0, 0, 1}, skill, {1, 7, 1}, nullptr).empty());
  // A pattern left without cards fires nothing.
  bool done = false;
  EXPECT_FALSE(p->TryFire(grid, [&] { done = true; }));
  EXPECT_TRUE(thrown.empty());
  EXPECT_FALSE(done);
}

TEST_F(ShotControllerTest, TheReplayFormAndTheAppearPointThatFollowsTheOwner) {
  // Replayed from the network: the given point at height 0.5 and the given aim turned by InitAngle.
  type->InitAngle = 90;
  ShotController* p = Pattern();
  PlacementGrid grid = p->InitTypes(owner, skill, type, flight, bullet, nullptr, {3, 7, 4}, {0, 2, 1});
  EXPECT_EQ(Vector3(3, 0.5f, 4), p->InitPos);
  ExpectNear({1, 0, 0}, Direction(grid[0][0], *p));

  // An appear point refreshed at every bullet: the second bullet leaves from where the owner went.
  type->InitAngle = 0;
  type->InitAppearType_OnShot = 1;
  type->Bullet_Count = 2;
  type->Bullet_Delay = 0.2f;
  grid = LayOut(p);
  p->Fire(grid, nullptr);
  owner->transform()->SetPosition({5, 0, 5});
  Run(0.5);
  ASSERT_EQ(2u, thrown.size());
  EXPECT_EQ(Vector3(0, 0.7f, 0), thrown[0].position);
  EXPECT_EQ(Vector3(5, 0.7f, 5), thrown[1].position);
}

TEST_F(ShotControllerTest, ShotsWaitTheirDelayScaledByAttackSpeed) {
  type->Shot_Count = 3;
  type->Shot_Delay = 0.5f;
  owner->status().SetValue("Status_Type_AttackSpeed_Rate", 0.2f);
  ShotController* p = Pattern();
  int completions = 0;
  p->Fire(LayOut(p), [&] { ++completions; });
  Run(2);
  ASSERT_EQ(3u, thrown.size());
  EXPECT_NEAR(0.4, thrown[1].at - thrown[0].at, 0.051);
  EXPECT_NEAR(0.4, thrown[2].at - thrown[1].at, 0.051);
  EXPECT_EQ(1, completions);
  EXPECT_EQ("Poison", thrown[0].statusEffect);
}

TEST_F(ShotControllerTest, CoolTimeAndTargetTypeRefuseAFiring) {
  type->CoolTime = 2;
  ShotController* p = Pattern();
  const PlacementGrid grid = LayOut(p);
  int first = 0, second = 0, third = 0;
  p->Fire(grid, [&] { ++first; });
  p->Fire(grid, [&] { ++second; });
  Run(1);
  EXPECT_EQ(1u, thrown.size());
  EXPECT_EQ(1, first);
  EXPECT_EQ(0, second);
  Run(1.1);
  p->Fire(grid, [&] { ++third; });
  EXPECT_EQ(2u, thrown.size());
  EXPECT_EQ(1, third);

  // Any target type but 0 keeps the callback and the time and launches nothing, for ever.
  type->CoolTime = 0;
  type->TargetType = 1;
  int never = 0;
  EXPECT_FALSE(p->TryFire(LayOut(p), [&] { ++never; }));
  Run(1);
  EXPECT_EQ(2u, thrown.size());
  EXPECT_EQ(0, never);
}

TEST_F(ShotControllerTest, ASmallerReceivedGridEndsTheFiringAfterItsLastPlacement) {
  type->Shot_Count = 2;
  type->Bullet_Count = 2;
  type->Shot_Delay = 0.1f;
  type->Bullet_Delay = 0.1f;
  ShotController* p = Pattern();
  LayOut(p);
  const PlacementGrid received{{Data_PositionDirection({0, 0, 0}, {1, 0, 0}, {0, 0, 4})}};
  int completions = 0;
  p->Fire(received, [&] { ++completions; });
  Run(1);
  ASSERT_EQ(1u, thrown.size());
  EXPECT_EQ(Vector3(0, 0, 4), thrown[0].target);
  EXPECT_EQ(1, completions);

  // The full grid: four launches, one callback, after the last bullet.
  p->Fire(p->DataPositionDirections, [&] { ++completions; });
  Run(1);
  EXPECT_EQ(5u, thrown.size());
  EXPECT_EQ(2, completions);
}

TEST_F(ShotControllerTest, GuideLinesAreDrawnByKindAndErasedAsBulletsLeave) {
  type->Bullet_Count = 2;
  bullet->ReactionCountObj = 2;
  ShotController* p = Pattern();
  LayOut(p);
  p->DrawGuidLines();
  ASSERT_EQ(2u, lines.drawn.size());
  EXPECT_FALSE(lines.drawn[0].circle);
  EXPECT_FLOAT_EQ(100, lines.drawn[0].size);
  EXPECT_EQ(2, lines.drawn[0].reflections);
  p->Fire(p->DataPositionDirections, nullptr);
  Run(0.2);
  EXPECT_EQ(2, lines.erased);
  // Erased once, even when the stored grid is cleared too.
  p->RemoveGuideLines();
  EXPECT_EQ(2, lines.erased);

  // Over-head appear types mark the ground; a curved flight marks only ground-bursting bullets.
  lines.drawn.clear();
  type->AppearType = 5;
  LayOut(p);
  p->DrawGuidLines();
  ASSERT_EQ(2u, lines.drawn.size());
  EXPECT_TRUE(lines.drawn[0].circle);
  EXPECT_FLOAT_EQ(stage.groundY, lines.drawn[0].at.y);
  lines.drawn.clear();
  type->AppearType = 2;
  flight->FlightType = 3;
  LayOut(p);
  p->DrawGuidLines();
  EXPECT_TRUE(lines.drawn.empty());
  bullet->CrashReactionType_Ground = 6;
  p->DrawGuidLines();
  EXPECT_EQ(2u, lines.drawn.size());
  // A new layout erases the old guides.
  const int before = lines.erased;
  LayOut(p);
  EXPECT_EQ(before + 2, lines.erased);
}

// ---- self shots ----

class SelfShotTest : public ShotControllerTest {
 protected:
  SelfShotTest() { manager = engine::GameObject::Create("SelfShotManager")->AddComponent<SelfShotManager>(); }
  size_t PatternsOut() const { return pool->SpawnedCount(SelfShotManager::PatternName); }
  SelfShotManager* manager = nullptr;
};

TEST_F(SelfShotTest, AnOverrideReachesTheProjectilesThroughACopy) {
  EXPECT_EQ(manager, SkillShotLinks::selfShots);
  EXPECT_EQ(manager, ShotLinks::followUp);
  for (const char* override : {"0", "", "Burn"}) {
    thrown.clear();
    manager->Init(owner, {}, {0, 0, 1}, skill, skill->ShotCollection, nullptr, override);
    ASSERT_EQ(1u, thrown.size()) << override;
    EXPECT_EQ(std::string(override) == "Burn" ? "Burn" : "Poison", thrown[0].statusEffect) << override;
  }
  EXPECT_EQ("Poison", skill->statusEffect_ID);
  // Without delays the pattern is back in the pool as Init returns.
  EXPECT_TRUE(manager->ShotControllers.empty());
  EXPECT_EQ(0u, PatternsOut());
}

TEST_F(SelfShotTest, PatternsStayOutUntilTheirFiringCompletes) {
  type->Shot_Count = 2;
  type->Shot_Delay = 0.3f;
  skill->HasGuideLines = true;
  manager->Init(owner, skill, nullptr);
  EXPECT_EQ(1u, manager->ShotControllers.size());
  EXPECT_EQ(2u, lines.drawn.size());
  Run(1);
  EXPECT_EQ(2u, thrown.size());
  EXPECT_TRUE(manager->ShotControllers.empty());
  EXPECT_EQ(0u, PatternsOut());

  // A turret: no skill, no guide lines, the collection's cards.
  lines.drawn.clear();
  manager->Init(owner, {}, {1, 0, 0}, nullptr, {1, 1, 1}, nullptr, "");
  Run(1);
  EXPECT_EQ(4u, thrown.size());
  EXPECT_TRUE(lines.drawn.empty());

  // A ready grid fired with the skill's collection; without a skill nothing is taken.
  manager->Init_Only(owner, {2, 0, 2}, {0, 0, 1}, skill, {{Data_PositionDirection({}, {0, 0, 1}, {})}},
                     nullptr);
  Run(1);
  ASSERT_EQ(5u, thrown.size());
  EXPECT_EQ(Vector3(2, 0, 2), thrown[4].position);
  manager->Init_Only(owner, {}, {0, 0, 1}, nullptr, {}, nullptr);
  manager->Init(nullptr, skill, nullptr);
  EXPECT_EQ(0u, PatternsOut());

  // Taken, then fired.
  SkillShotPattern* taken = manager->Init_ShotController(owner, skill, nullptr);
  ASSERT_NE(nullptr, taken);
  EXPECT_EQ(1u, manager->ShotControllers.size());
  manager->Fire_ShotController(taken, static_cast<ShotController*>(taken)->DataPositionDirections);
  Run(1);
  EXPECT_EQ(7u, thrown.size());
  EXPECT_TRUE(manager->ShotControllers.empty());
  EXPECT_EQ(0u, PatternsOut());
}

TEST_F(SelfShotTest, ARefusedSelfShotGivesItsPatternBackAtOnce) {
  // A cool time on the card: a pattern from the pool carries no earlier user's stamp.
  type->CoolTime = 5;
  manager->Init(owner, skill, nullptr);
  manager->Init(owner, skill, nullptr);
  EXPECT_EQ(2u, thrown.size());
  struct Case {
    const char* why;
    std::vector<int32_t> collection;
  } cases[] = {{"missing row", {1, 9, 1}}, {"short collection", {1, 1}}};
  for (const Case& c : cases) {
    manager->Init(owner, {}, {0, 0, 1}, skill, c.collection, nullptr, "");
    EXPECT_TRUE(manager->ShotControllers.empty()) << c.why;
    EXPECT_EQ(0u, PatternsOut()) << c.why;
  }
  type->TargetType = 1;
  manager->Init(owner, skill, nullptr);
  EXPECT_TRUE(manager->ShotControllers.empty());
  EXPECT_EQ(0u, PatternsOut());
  EXPECT_EQ(2u, thrown.size());
}

TEST_F(SelfShotTest, AProjectileBurstsIntoItsFollowUpCollection) {
  RecordingProjectile* burst = Recording();
  burst->Init(owner, skill, type, flight, bullet);
  burst->transform()->SetPosition({4, 1, 4});
  burst->RespawnProjectile({1, 1, 1}, {1, 0, 0}, "Stun");
  ASSERT_EQ(1u, thrown.size());
  EXPECT_EQ("Stun", thrown[0].statusEffect);
  EXPECT_EQ(Vector3(4, 1, 4), thrown[0].position);
}

TEST_F(SelfShotTest, NetworkReplaysFireTheReceivedGridAndCastsDrawTheirLine) {
  type->Shot_Count = 2;
  type->Bullet_Count = 2;
  ShotController* own = owner->gameObject()->AddComponent<MonsterShotController>();
  owner->shotController = own;
  const PlacementGrid received{{Data_PositionDirection({0, 0, 0}, {1, 0, 0}, {0, 0, 4})}};
  ShotSkillServices& services = ShotSkillServices::Link();
  EXPECT_TRUE(services.FireGrid(*owner, *skill, received, nullptr));
  Run(0.5);
  ASSERT_EQ(1u, thrown.size());
  EXPECT_EQ(Vector3(0, 0, 4), thrown[0].target);
  // The self-shooter fires the grid from the sender's position.
  services.SelfShot(*owner, {2, 0, 2}, {0, 0, 1}, *skill, received, nullptr);
  Run(0.5);
  ASSERT_EQ(2u, thrown.size());
  EXPECT_EQ(Vector3(2, 0, 2), thrown[1].position);
  EXPECT_TRUE(manager->ShotControllers.empty());
  owner->shotController = nullptr;
  EXPECT_FALSE(services.FireGrid(*owner, *skill, received, nullptr));

  // A cast's guide line: 100 long from the fire point along the effect point's forward.
  std::function<void()> erase = services.DrawLine(owner, *skill, 100);
  ASSERT_EQ(1u, lines.drawn.size());
  EXPECT_FALSE(lines.drawn[0].circle);
  EXPECT_FLOAT_EQ(100, lines.drawn[0].size);
  ExpectNear({0, 0, 1}, lines.drawn[0].direction);
  erase();
  EXPECT_EQ(1, lines.erased);
}

TEST_F(ShotControllerTest, HeroPatternsThrowTheShotSetsBullets) {
  engine::TemplateRegistry::Global().Register(
      "InGamePools/Test_Bullet", [](engine::GameObject& root) { root.AddComponent<BulletRecorder>(); });
  std::vector<Thrown> bullets;
  BulletRecorder::log = &bullets;
  engine::GameObject* body = engine::GameObject::Create("Hero");
  engine::GameObject::Create("FirePos", engine::GameObject::Create("RotatePos", body));
  Player* hero = body->AddComponent<Player>();
  auto* set = body->AddComponent<ShotSetStandIn>();
  set->hero = hero;
  bullet->BulletPrefab = base::Text("");  // no skill projectile: the shot set's bullet
  AIActor* target = Owner({0, 0, 9});
  const PlacementGrid grid{{Data_PositionDirection({}, {0, 0, 1}, {1, 1, 1})}};

  // The hero's own pattern aims at the pattern's aim point, not the placement's.
  auto* own = engine::GameObject::Create("HeroPattern")->AddComponent<PlayerShotController>();
  own->Init(set);
  own->InitTypes(hero, skill, type, flight, bullet, target);
  own->Fire(grid, nullptr);
  ASSERT_EQ(1u, bullets.size());
  EXPECT_EQ(Vector3(0, 0, 9), bullets[0].target);
  EXPECT_EQ("Hero", bullets[0].statusEffect);  // thrown for the shot set's hero

  // A plain pattern of a hero finds the shot set on the hero and keeps the placement's aim.
  ShotController* plain = Pattern();
  plain->InitTypes(hero, skill, type, flight, bullet, target);
  plain->Fire(grid, nullptr);
  ASSERT_EQ(2u, bullets.size());
  EXPECT_EQ(Vector3(1, 1, 1), bullets[1].target);
  EXPECT_TRUE(thrown.empty());
  BulletRecorder::log = nullptr;
  engine::TemplateRegistry::Global().Unregister("InGamePools/Test_Bullet");
}

}  // namespace
}  // namespace halvane::testing
