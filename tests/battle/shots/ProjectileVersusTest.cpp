// Projectiles meeting projectiles: which of the two reacts, how, and the slowing that the
// slower's leaving or end undoes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/shots/ShotFixture.h"
#include "core/EnginePhysicsQueries.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using Kind = GameDefine::AiActorType;

// Tile objects are the objects named "Tile"; the obstacle's name "Kind_N" gives its kind.
struct TileMotion : ActorMotionLink {
  bool IsTileObject(const engine::GameObject& object) const override { return object.name() == "Tile"; }
};
struct TileStage : ShotStageStandIn {
  std::optional<int32_t> TileObjectKind(const engine::GameObject& obstacle) const override {
    const std::string& name = obstacle.name();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // Other names have no kind.
    if (name.rfind("Kind_", 0) != 0) return std::nullopt;
    // Skips the five characters of "Kind_", so "Kind_3" gives 3. The rest of the name must start
    // with a number, or stoi throws.
    return std::stoi(name.substr(5));
  }
};
// Keeps the owner and effect name of each requested explosion and spawns nothing, so a test can
// count the requests and see whose they were.
struct RecordingExplosions : ShotExplosionLink {
  std::vector<std::pair<const AIActor*, std::string>> spawned;
  void SpawnParticleFrom(AIActor* owner, const std::shared_ptr<const Data_Skill>&, const std::string& name,
                         const Vector3&, const std::string&) override {
    spawned.emplace_back(owner, name);
  }
};

class ProjectileVersusTest : public ShotFixture {
 protected:
  ProjectileVersusTest() {
    ActorLinks::stage = &actorStage;
    ActorMotionLinks::motion = &motion;
    ShotLinks::explosion = &explosions;
    // The tile stage takes the place of the base fixture's stage, so it first takes over that
    // stage's parent object.
    tiles.parent = stage.parent;
    ShotLinks::stage = &tiles;
  }
  ~ProjectileVersusTest() override {
    // These links are plain pointers to members of this fixture and must be cleared before the
    // members are destroyed.
    ActorLinks::stage = nullptr;
    ActorMotionLinks::motion = nullptr;
    ShotLinks::explosion = nullptr;
  }
  // An actor with a body volume tagged by its side.
  AIActor* Side(Kind kind, const char* tag) {
    AIActor* actor = Owner();
    actor->actorType = kind;
    engine::GameObject* body = engine::GameObject::Create("Body", actor->gameObject());
    body->SetTag(tag);
    actor->collider = body->AddComponent<engine::SphereCollider>();
    // This link leads from the touched body volume back to its actor, which sits on the parent
    // object.
    body->AddComponent<ModelActorLink>()->AiActor = actor;
    return actor;
  }
  // A projectile of the owner flying +x from `at`, its card set by `card`.
  ProjectileSkill* Shot(AIActor* from, const std::function<void(MSP_Shot_Bullet&)>& card, int flightType = 0,
                        const Vector3& at = {}) {
    // Card and flight are copied for each shot, so a test's changes do not reach the fixture's
    // rows or another projectile.
    auto b = std::make_shared<MSP_Shot_Bullet>(*bullet);
    // Set before the callback runs, so a card may still override it.
    b->BulletDuration = 10;
    card(*b);
    auto f = std::make_shared<MSP_Shot_Flight>(*flight);
    f->FlightType = flightType;
    f->Trajectory_Angle = 45;
    auto* p = engine::Instantiate(ProjectileTemplatePath)->GetComponent<ProjectileSkill>();
    p->Init(from, nullptr, type, f, b);
    p->Throw(at, {1, 0, 0}, at + Vector3(8, 0, 0), nullptr);
    return p;
  }
  // The hero's bullet reacting to the owners it names with its reaction lists.
  ProjectileSkill* Shield(std::vector<int32_t> owners, std::vector<int32_t> targets,
                          std::vector<int32_t> crashes, std::vector<int32_t> count = {0},
                          std::vector<float> gimmick = {}) {
    return Shot(hero, [&](MSP_Shot_Bullet& b) {
      // The three lists are read in parallel: the entry at one index names whose bullets are
      // meant, which of the two bullets reacts, and how.
      b.BulletOwnerType = owners;
      b.ReactionTargetType = targets;
      b.CrashReactionType_Bullet = crashes;
      b.ReactionCountBullet = count;
      // An empty list leaves the card's field as copied, which is how the case without a slowing
      // rate is made.
      if (!gimmick.empty()) b.CrashReactionType_Gimmick = gimmick;
    });
  }
  ProjectileSkill* EnemyShot(std::vector<int32_t> count, int flightType = 0) {
    // Enemy shots start three units away in z from the hero's shots at the origin and fly in the
    // same direction, so the two paths run side by side.
    return Shot(monster, [&](MSP_Shot_Bullet& b) { b.ReactionCountBullet = count; }, flightType, {0, 0, 3});
  }
  // One touch: A meets B, then they part.
  static void Touch(Projectile* a, Projectile* b) {
    // A alone gets the enter call, so A's lists decide the reaction. Both get the exit call, so
    // that the next touch counts as a new contact.
    a->ContactEnter(b->collider.Get());
    a->ContactExit(b->collider.Get());
    b->ContactExit(a->collider.Get());
  }
  // Both conditions are needed: a stuck bullet keeps its object switched on but is no longer
  // active.
  static bool Flying(const Projectile* p) { return p->gameObject()->activeSelf() && p->IsActive; }

  static constexpr int32_t AllAllies = 5, AllEnemies = 7;
  // Seen from the bullet whose lists are read: Self is that bullet, Other is the one it touches.
  static constexpr int32_t Self = 1, Other = 2, Both = 3;
  static constexpr int32_t Disappear = 1, Stuck = 2, Explosion = 6, StuckWithActive = 7, Slowing = 8;

  RecordingStage actorStage;
  TileMotion motion;
  TileStage tiles;
  RecordingExplosions explosions;
  // Both actors are built while the members are initialised, before the constructor body sets the
  // links, so Side must not depend on those links.
  AIActor* hero = Side(Kind::Hero, "Player");
  AIActor* monster = Side(Kind::Monster, "Monster");
};

TEST_F(ProjectileVersusTest, AShieldErasesEnemyBulletsOnceTheirOwnCountIsUsed) {
  ProjectileSkill* shield = Shield({AllEnemies}, {Other}, {Disappear});
  ProjectileSkill* weak = EnemyShot({0});
  ProjectileSkill* tough = EnemyShot({2});
  Touch(shield, weak);
  EXPECT_FALSE(Flying(weak));
  // With a count of 2, the first two touches raise the counter to 1 and 2. The third finds the
  // count used up and ends the bullet, so the counter still reads 2 afterwards. With a count of 0,
  // as for the weak bullet, the first touch is enough.
  for (int touch = 1; touch <= 3; ++touch) {
    EXPECT_TRUE(Flying(tough)) << touch;
    Touch(shield, tough);
  }
  EXPECT_FALSE(Flying(tough));
  EXPECT_EQ(2, tough->ReactionCount_Projectile);
  // The shield itself is not counted and flies on.
  EXPECT_EQ(0, shield->ReactionCount_Projectile);
  EXPECT_TRUE(Flying(shield));
}

TEST_F(ProjectileVersusTest, SelfAndBothChooseWhichVanishes) {
  // Self: the touching bullet vanishes at once, whatever its own count.
  ProjectileSkill* brittle = Shield({AllEnemies}, {Self}, {Disappear}, {5});
  ProjectileSkill* other = EnemyShot({0});
  Touch(brittle, other);
  EXPECT_FALSE(Flying(brittle));
  EXPECT_TRUE(Flying(other));

  // Both: each vanishes once its own count is used up.
  ProjectileSkill* both = Shield({AllEnemies}, {Both}, {Disappear}, {1});
  ProjectileSkill* enemy = EnemyShot({1});
  Touch(both, enemy);
  EXPECT_TRUE(Flying(both));
  EXPECT_TRUE(Flying(enemy));
  // A count of 1 lets each bullet survive one touch: the first raises both counters from 0 to 1,
  // and the second ends both.
  EXPECT_EQ(1, both->ReactionCount_Projectile);
  EXPECT_EQ(1, enemy->ReactionCount_Projectile);
  Touch(both, enemy);
  EXPECT_FALSE(Flying(both));
  EXPECT_FALSE(Flying(enemy));
}

TEST_F(ProjectileVersusTest, APenetratingBulletEndsTheOthersOnceItsOwnCountIsUsed) {
  // Here the piercer's own count of 2 decides, not the enemy's count of 0. The first touch brings
  // it to 1 and the enemy flies on, and the second brings it to 2 and ends the enemy at once.
  ProjectileSkill* piercer = Shield({AllEnemies}, {Other}, {5}, {2});
  ProjectileSkill* enemy = EnemyShot({0});
  Touch(piercer, enemy);
  EXPECT_EQ(1, piercer->ReactionCount_Projectile);
  EXPECT_TRUE(Flying(enemy));
  // Still touching: not counted again.
  piercer->ContactEnter(enemy->collider.Get());
  piercer->ContactEnter(enemy->collider.Get());
  // Touch ended with an exit, so the first of these enters counts and the second does not, as the
  // contact is still open. Counting both would give 3.
  EXPECT_EQ(2, piercer->ReactionCount_Projectile);
  EXPECT_FALSE(Flying(enemy));
  EXPECT_TRUE(Flying(piercer));
}

TEST_F(ProjectileVersusTest, StickingAndExplodingReactions) {
  // Stuck leaves the object visible but inactive, StuckWithActive leaves it visible and active,
  // and Explosion switches it off and asks for one blast.
  struct Case {
    int32_t crash;
    bool objectOn, flies;
    size_t explosions;
  } cases[] = {{Stuck, true, false, 0}, {StuckWithActive, true, true, 0}, {Explosion, false, false, 1}};
  for (const Case& c : cases) {
    explosions.spawned.clear();
    ProjectileSkill* a = Shot(hero, [&](MSP_Shot_Bullet& b) {
      b.BulletOwnerType = std::vector<int32_t>{AllEnemies};
      b.ReactionTargetType = std::vector<int32_t>{Other};
      b.CrashReactionType_Bullet = std::vector<int32_t>{c.crash};
      b.ExplosionFX = std::string("Blast");
    });
    ProjectileSkill* b = EnemyShot({0});
    // Entered without an exit, since a bullet that sticks remains in contact.
    a->ContactEnter(b->collider.Get());
    EXPECT_EQ(c.objectOn, b->gameObject()->activeSelf()) << c.crash;
    EXPECT_EQ(c.flies, b->IsActive) << c.crash;
    // Both ways of sticking stop the movement, so an active flag alone does not mean that the
    // bullet still moves.
    if (c.objectOn) {
      EXPECT_FALSE(b->throwTween.IsActive()) << c.crash;
    }
    // This has to stop the test on a mismatch, because the owner check below reads the first
    // entry.
    ASSERT_EQ(c.explosions, explosions.spawned.size()) << c.crash;
    // The blast belongs to the reacting bullet's owner.
    if (c.explosions) {
      EXPECT_EQ(monster, explosions.spawned[0].first);
    }
    // Ends both bullets, including those left stuck, so they cannot meet the bullets of the next
    // case.
    a->ThrowComplete();
    b->ThrowComplete();
  }
}

TEST_F(ProjectileVersusTest, ASlowingBulletHoldsEnemyBulletsBackWhileTheyOverlap) {
  ProjectileSkill* slower = Shield({AllEnemies}, {Other}, {Slowing}, {0}, {0.3f});
  ProjectileSkill* straight = EnemyShot({0});
  ProjectileSkill* arc = EnemyShot({0}, 2);
  host.Step(0.05);
  // The straight leg over its range at 5 a second, now at 0.3 of that.
  slower->ContactEnter(straight->collider.Get());
  // The slowed speed is 5 * 0.3 = 1.5, and the duration covers the whole distance, not the rest of
  // it. A distance of 6 would take 4 seconds instead of 1.2.
  EXPECT_NEAR(straight->distance / (5 * 0.3f), straight->throwTween.Duration(), 1e-3f);
  slower->ContactEnter(arc->collider.Get());
  // An arc is slowed through its time ratio, where a straight shot gets a new tween duration.
  EXPECT_FLOAT_EQ(0.3f, arc->timeToRatio);
  EXPECT_EQ(2u, slower->_projectileInteraction.size());
  // Each exit restores the bullet that left and drops its entry, so the arc stays slowed until its
  // own exit.
  slower->ContactExit(straight->collider.Get());
  EXPECT_NEAR(straight->distance / 5, straight->throwTween.Duration(), 1e-3f);
  slower->ContactExit(arc->collider.Get());
  EXPECT_FLOAT_EQ(1, arc->timeToRatio);
  EXPECT_TRUE(slower->_projectileInteraction.empty());
}

TEST_F(ProjectileVersusTest, ASlowedGuidedBulletMovesAtItsCorrectedSpeedAtOnce) {
  ProjectileSkill* slower = Shield({AllEnemies}, {Other}, {Slowing}, {0}, {0.3f});
  ProjectileSkill* guided = EnemyShot({0}, 1);
  host.Step(0.05);
  slower->ContactEnter(guided->collider.Get());
  // The card speed 5 times 0.3, from the first frame on (not the leg's time read as a speed).
  EXPECT_FLOAT_EQ(1.5f, guided->correctionSpeed);
  // One more step lets the slowed movement take hold before the starting point is measured. The
  // run should then cover about 1.5 units, where full speed would cover about 5.
  host.Step(0.05);
  const Vector3 from = guided->transform()->position();
  Run(1);
  EXPECT_NEAR(1.5f, Vector3::Distance(from, guided->transform()->position()), 0.05f);
  slower->ContactExit(guided->collider.Get());
  EXPECT_FLOAT_EQ(5, guided->correctionSpeed);
}

TEST_F(ProjectileVersusTest, ASlowedBulletGetsItsSpeedBackWhenTheSlowerEndsOnAWall) {
  ProjectileSkill* slower = Shot(hero, [](MSP_Shot_Bullet& b) {
    b.BulletOwnerType = std::vector<int32_t>{AllEnemies};
    b.ReactionTargetType = std::vector<int32_t>{Other};
    b.CrashReactionType_Bullet = std::vector<int32_t>{Slowing};
    b.CrashReactionType_Gimmick = std::vector<float>{0.3f};
    // Object kind 3 is paired with Disappear, so the wall ends the slower itself, while the bullet
    // lists above still slow enemy shots.
    b.ObjectType = std::vector<int32_t>{3};
    b.CrashReactionType_Obj = std::vector<int32_t>{Disappear};
  });
  ProjectileSkill* slowed = EnemyShot({0});
  host.Step(0.05);
  slower->ContactEnter(slowed->collider.Get());
  ASSERT_NEAR(slowed->distance / (5 * 0.3f), slowed->throwTween.Duration(), 1e-3f);
  // The parent's name makes the wall a tile object, and the child's name gives it kind 3.
  engine::GameObject* tile = engine::GameObject::Create("Tile");
  engine::GameObject* wall = engine::GameObject::Create("Kind_3", tile);
  wall->SetLayer(GameLayers::InGameObstacles);
  slower->ContactEnter(wall->AddComponent<engine::BoxCollider>());
  EXPECT_FALSE(slower->gameObject()->activeSelf());
  // The slowed bullet got no exit call. Its speed comes back because the slower, on ending,
  // releases the bullets it still holds.
  EXPECT_NEAR(slowed->distance / 5, slowed->throwTween.Duration(), 1e-3f);
}

TEST_F(ProjectileVersusTest, ABulletThatFliesAgainForAnotherShotIsLeftAlone) {
  ProjectileSkill* slower = Shield({AllEnemies}, {Other}, {Slowing}, {0}, {0.3f});
  ProjectileSkill* slowed = EnemyShot({0});
  host.Step(0.05);
  slower->ContactEnter(slowed->collider.Get());
  // The slowed bullet ends and its pool slot is launched again before the slower lets go.
  slowed->ThrowComplete();
  // ThrowComplete switched the object off, so it has to be on again before the same projectile is
  // launched anew.
  slowed->gameObject()->SetActive(true);
  auto again = std::make_shared<MSP_Shot_Bullet>(*bullet);
  slowed->Init(monster, nullptr, type, flight, again);
  slowed->Throw({0, 0, 3}, {1, 0, 0}, {}, nullptr);
  // Holds the tween of the new flight. Restoring a speed for the old flight would put another
  // tween in its place, and the comparison below would fail.
  const engine::Tween fresh = slowed->throwTween;
  slower->ContactExit(slowed->collider.Get());
  EXPECT_TRUE(fresh == slowed->throwTween);
  EXPECT_TRUE(slower->_projectileInteraction.empty());
}

TEST_F(ProjectileVersusTest, UnlistedPairsAndShortListsPassThrough) {
  // Each row lacks something a reaction needs. In "short targets" the enemy entry is at index 1
  // but the target list ends at index 0, so the pair is skipped instead of borrowing the first
  // entry. A slowing reaction also needs a rate and has to aim at the other bullet.
  struct Case {
    const char* name;
    std::vector<int32_t> owners, targets, crashes;
    std::vector<float> gimmick;
  } cases[] = {
      {"allies only", {AllAllies}, {Other}, {Disappear}, {}},
      {"short targets", {AllAllies, AllEnemies}, {Other}, {Disappear, Disappear}, {}},
      {"short reactions", {AllAllies, AllEnemies}, {Other, Other}, {Disappear}, {}},
      {"no reactions", {AllEnemies}, {Other}, {}, {}},
      {"no slowing rate", {AllEnemies}, {Other}, {Slowing}, {}},
      {"slowing itself", {AllEnemies}, {Self}, {Slowing}, {0.3f}},
  };
  for (const Case& c : cases) {
    ProjectileSkill* a = Shield(c.owners, c.targets, c.crashes, {0}, c.gimmick);
    ProjectileSkill* b = EnemyShot({0});
    host.Step(0.05);
    // Taken after the step, so that the later comparison shows whether the touch replaced the
    // tween, as slowing would.
    const engine::Tween move = b->throwTween;
    Touch(a, b);
    EXPECT_TRUE(Flying(a)) << c.name;
    EXPECT_TRUE(Flying(b)) << c.name;
    EXPECT_TRUE(move == b->throwTween) << c.name;
    EXPECT_EQ(0, b->ReactionCount_Projectile) << c.name;
    // Out of the next case's way: allied bullets left behind would meet its bullets.
    a->ThrowComplete();
    b->ThrowComplete();
  }
}

}  // namespace
}  // namespace halvane::testing
