/*
 * Tests the parts of a projectile that reach the hub: trails taken from the pool, ease curves
 * loaded by name, and the return of pooled projectiles. The fixture registers trail templates and
 * builds a hub object holding the pool and the curve collection, which the code under test finds
 * by itself. A trail is spawned hidden by InitBullet, shown by Throw, and kept or exchanged at the
 * next InitBullet depending on its key. SetTrailEffect is the other way in and shows the trail at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/heroes/Player.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ShotFixture.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderer.h"
#include "hub/Core.h"
#include "hub/EaseTypeCollection.h"
#include "hub/InGamePools.h"

namespace halvane::testing {
namespace {

using base::Vector3;

// A hub with only the pool and the ease curves the projectiles reach through it.
class ProjectileTrailTest : public ShotFixture {
 protected:
  // The templates are registered under the pool's folder prefix, so spawning by the bare key finds
  // them. The hub's parts are attached by hand after Init.
  ProjectileTrailTest() {
    for (const char* key : {"Trail_A", "Trail_B"}) {
      engine::TemplateRegistry::Global().Register(
          std::string("InGamePools/") + key, [](engine::GameObject& root) {
            // The renderer sits on a child of the template's root, which is why Renderer below
            // looks at child 0.
            engine::GameObject::Create("Trail", &root)->AddComponent<engine::TrailRenderer>();
          });
    }
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->Init();
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder),
                                                       std::string(InGamePools::ObjectName));
    pools = hub->AddComponent<InGamePools>(pool);
    core->inGamePools = pools;
    core->easeTypeCollection = hub->AddComponent<EaseTypeCollection>();
  }
  // The template registry is global, so the entries are taken out again or they would reach other
  // tests. The hub is destroyed at once instead of being left for a later frame.
  ~ProjectileTrailTest() override {
    host.engine().DestroyImmediate(core->gameObject());
    engine::TemplateRegistry::Global().Unregister("InGamePools/Trail_A");
    engine::TemplateRegistry::Global().Unregister("InGamePools/Trail_B");
  }
  ProjectileBullet* Bullet() {
    engine::GameObject* root = engine::GameObject::Create("Bullet");
    auto* b = root->AddComponent<ProjectileBullet>();
    // The holder under which a shown trail is placed.
    b->FX_Trail = engine::GameObject::Create("FX_Trail", root)->transform();
    return b;
  }
  Player* Hero() {
    engine::GameObject* body = engine::GameObject::Create("Hero");
    // The child nodes exist before the Player component is added.
    engine::GameObject::Create("FirePos", engine::GameObject::Create("RotatePos", body));
    return body->AddComponent<Player>();
  }
  static engine::TrailRenderer* Renderer(engine::Transform* trail) {
    return trail->GetChild(0)->GetComponent<engine::TrailRenderer>();
  }
  Core* core = nullptr;
  InGamePools* pools = nullptr;
  std::shared_ptr<Data_HeroSkill> skill = std::make_shared<Data_HeroSkill>();
};

TEST_F(ProjectileTrailTest, TheTrailIsKeptForItsKeyHiddenUntilLaunchAndReplacedOnAnother) {
  ProjectileBullet* b = Bullet();
  Player* hero = Hero();
  Data_ProjectileBullet a("Bullet/A", "Bullet_Hero_Normal", "Trail_A", "0", "Costume_None");
  b->InitBullet(hero, skill, &a, type, flight, bullet);
  engine::Transform* first = b->currentTrail.Get();
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(pools->IsSpawned(first));
  // Spawned but hidden, so no streak is drawn before the launch has put the bullet in place.
  EXPECT_FALSE(first->gameObject()->activeSelf());
  b->Throw({2, 0, 0}, {1, 0, 0}, {}, nullptr);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(b->FX_Trail.Get(), first->parent());
  EXPECT_EQ(Vector3::zero(), first->localPosition());

  // The same key again: the same trail object, cleared.
  b->InitBullet(hero, skill, &a, type, flight, bullet);
  EXPECT_EQ(first, b->currentTrail.Get());
  // A kept trail still holds the points of its last flight; without the clearing, the next shot
  // would draw a line from the old place.
  EXPECT_EQ(0u, Renderer(first)->positionCount());
  // Another key: the old trail goes back to the pool, a new one comes.
  Data_ProjectileBullet other("Bullet/B", "Bullet_Hero_Normal", "Trail_B", "0", "Costume_None");
  b->InitBullet(hero, skill, &other, type, flight, bullet);
  EXPECT_NE(first, b->currentTrail.Get());
  EXPECT_FALSE(pools->IsSpawned(first));
  EXPECT_EQ("Trail_B", b->data_ProjectileBullet->Key_Trail);

  // Hidden skill effects drop the trail instead of showing it.
  stage.cantShowSkillEffect = true;
  // Taken before InitBullet, which empties currentTrail, so that the released object can still be
  // checked against the pool.
  engine::Transform* second = b->currentTrail.Get();
  b->InitBullet(hero, skill, &other, type, flight, bullet);
  EXPECT_FALSE(pools->IsSpawned(second));
  EXPECT_EQ(nullptr, b->currentTrail.Get());
  EXPECT_EQ(nullptr, b->SpawnTrailEffect());

  // No trail key, or "0": no trail.
  stage.cantShowSkillEffect = false;
  ProjectileBullet* plain = Bullet();
  Data_ProjectileBullet none("Bullet/A", "Bullet_Hero_Normal", "0", "0", "Costume_None");
  plain->InitBullet(hero, skill, &none, type, flight, bullet);
  EXPECT_EQ(nullptr, plain->currentTrail.Get());
  EXPECT_EQ(nullptr, plain->GetProjectileTrail(""));
}

TEST_F(ProjectileTrailTest, TheSecondFormShowsTheTrailAtOnceAndKeepsTheRecordsKey) {
  ProjectileBullet* b = Bullet();
  b->SetTrailEffect("Bullet/A", "Trail_A");
  engine::Transform* first = b->currentTrail.Get();
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(b->FX_Trail.Get(), first->parent());
  b->SetTrailEffect("Bullet/B", "Trail_B");
  EXPECT_NE(first, b->currentTrail.Get());
  // The record keeps the key of the first call even though the trail now shown is Trail_B.
  EXPECT_EQ("Trail_A", b->data_ProjectileBullet->Key_Trail);
  // A trail not from the pool is only unparented.
  engine::Transform* loose = engine::GameObject::Create("Loose", b->gameObject())->transform();
  // The object was never spawned by the pool, so despawning cannot return it there and just
  // detaches it from the bullet.
  b->data_ProjectileBullet->Trail = loose;
  b->DespawnTrailEffect();
  EXPECT_EQ(nullptr, loose->parent());
}

TEST_F(ProjectileTrailTest, AHubCurveEasesTheFlightAndPooledProjectilesGoBackToThePool) {
  // The curve stays at 0 for the first half, so halfway through the 1 s move x is still 0. The
  // InQuart fallback would already give 0.0625, beyond the tolerance of the check.
  core->easeTypeCollection->Load(R"({"curves": {"Hold": [[0, 0, 0, 0], [0.5, 0, 0, 2], [1, 1, 2, 2]]}})");
  engine::Transform* t = engine::GameObject::Create("Mover")->transform();
  engine::Tween move = engine::Tween::Move(t, {1, 0, 0}, 1);
  Projectile::SetEase(move, "Hold", 2, 0.5f);
  EXPECT_TRUE(move.HasEaseCurve());
  EXPECT_FLOAT_EQ(2, move.EaseOvershootOrAmplitude());
  EXPECT_FLOAT_EQ(0.5f, move.EasePeriod());
  Run(0.5);
  EXPECT_NEAR(0, t->position().x, 1e-4f);
  // The names of the collection are exact; another spelling is a standard name or InQuart.
  engine::Tween other = engine::Tween::Move(t, {0, 0, 0}, 1);
  // Only the case differs from the loaded name, and that is enough to miss the collection.
  Projectile::SetEase(other, "hold", 0, 0);
  EXPECT_FALSE(other.HasEaseCurve());

  engine::Transform* pooled = pools->Spawn("Projectile");
  ASSERT_NE(nullptr, pooled);
  auto* p = pooled->GetComponent<ProjectileSkill>();
  p->Init(Owner(), nullptr, type, flight, bullet);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  Run(2.1);
  EXPECT_FALSE(pools->IsSpawned(pooled));
  EXPECT_FALSE(pooled->gameObject()->activeSelf());
  // Getting the same object back shows that the finished projectile was really returned for reuse
  // and not merely switched off.
  EXPECT_EQ(pooled, pools->Spawn("Projectile"));
}

}  // namespace
}  // namespace halvane::testing
