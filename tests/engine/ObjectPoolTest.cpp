/*
 * Checks how ObjectPool hands out, takes back and reuses instances built from templates in the
 * global registry. The fixture registers a template that counts its builds and adds a Recorder
 * writing callbacks to a journal. Tests then compare transforms, the build count, the journal and
 * the pool's own counts to tell a reused instance from a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/pool/ObjectPool.h"

namespace {

using base::Vector3;
using engine::GameObject;

// Member order matters: C++ destroys members in reverse, so the host goes before the journal and
// the counter.
class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the pool's "PoolTest/" prefix to the "Bullet" that tests pass to Spawn.
    engine::TemplateRegistry::Global().Register("PoolTest/Bullet", [this](GameObject& root) {
      ++built;
      root.AddComponent<enginetest::Recorder>(&journal, "", false);
    });
    pool = GameObject::Create("Pools")->AddComponent<engine::ObjectPool>("PoolTest/", "PoolTest");
  }
  // The registry is global and the template captures this fixture, so leaving it registered would
  // keep a pointer to a destroyed object.
  void TearDown() override { engine::TemplateRegistry::Global().Unregister("PoolTest/Bullet"); }
  std::vector<std::string> journal;  // outlives the engine, which writes to it as it ends
  // Rises once per template run, so a Spawn that leaves it unchanged reused an instance.
  int built = 0;
  engine::TestHost host;
  engine::ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, DespawnedInstancesComeBackWithTheirCallbacksAndAFreshPose) {
  GameObject* parent = GameObject::Create("Parent");
  engine::Transform* first = pool->Spawn("Bullet", true, parent->transform());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(parent->transform(), first->parent());
  EXPECT_TRUE(pool->IsSpawned(first));
  EXPECT_EQ((std::vector<std::string>{"Awake", "OnEnable"}), enginetest::Drain(journal));

  first->SetLocalPosition({3, 4, 5});
  first->SetLocalScale({2, 2, 2});
  pool->Despawn(first);
  EXPECT_FALSE(pool->IsSpawned(first));
  EXPECT_FALSE(first->gameObject()->activeSelf());
  // Going back moves the instance from its spawn parent to the pool's own transform.
  EXPECT_EQ(pool->transform(), first->parent());
  EXPECT_EQ(Vector3::zero(), first->localPosition());
  EXPECT_EQ(std::vector<std::string>{"OnDisable"}, enginetest::Drain(journal));

  engine::Transform* again = pool->Spawn("Bullet");
  EXPECT_EQ(first, again);
  EXPECT_EQ(1, built);
  EXPECT_EQ(pool->transform(), again->parent());
  EXPECT_EQ(Vector3::one(), again->localScale());
  // A reused instance is enabled again but doesn't get a second Awake.
  EXPECT_EQ(std::vector<std::string>{"OnEnable"}, enginetest::Drain(journal));

  // Not handed out, or none: nothing happens.
  pool->Despawn(parent->transform());
  pool->Despawn(nullptr);
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_TRUE(pool->IsSpawned(again));
}

TEST_F(ObjectPoolTest, InactiveSpawnsSleepUnknownNamesWarnAndDestroyedInstancesAreForgotten) {
  engine::Transform* quiet = pool->Spawn("Bullet", false);
  ASSERT_NE(nullptr, quiet);
  EXPECT_FALSE(quiet->gameObject()->activeSelf());
  EXPECT_TRUE(journal.empty());  // never woke

  engine::LogCapture log;
  EXPECT_EQ(nullptr, pool->Spawn("Missing"));
  EXPECT_TRUE(log.Contains("PoolTest Spawn Fail : Missing"));

  pool->Despawn(quiet);
  // The instance is destroyed while the pool holds it. After the step the pool must count 0 and
  // build afresh, taking built from 1 to 2, rather than hand out a dead transform.
  engine::Destroy(quiet->gameObject());
  host.Step();
  EXPECT_EQ(0u, pool->DespawnedCount("Bullet"));
  EXPECT_NE(nullptr, pool->Spawn("Bullet"));
  EXPECT_EQ(2, built);
}

TEST_F(ObjectPoolTest, PrewarmingMakesTheCountOnceAndOnlyWhenNoneIsHeld) {
  pool->Prewarm("Bullet", 3);
  pool->Prewarm("Bullet", 3);
  EXPECT_EQ(3, built);
  EXPECT_EQ(3u, pool->DespawnedCount("Bullet"));
  // Prewarmed instances are built without waking, so no Awake or OnEnable is written.
  EXPECT_TRUE(journal.empty());
  for (int i = 0; i < 3; ++i) pool->Spawn("Bullet");
  EXPECT_EQ(3, built);
  EXPECT_EQ(3u, pool->SpawnedCount("Bullet"));
  pool->Prewarm("Bullet", 2);  // all out, but held: still nothing
  EXPECT_EQ(3, built);
}

TEST_F(ObjectPoolTest, ALinkedEffectGoesBackWithItsDropAndTheLinkEndsThere) {
  engine::Transform* drop = pool->Spawn("Bullet");
  engine::Transform* glow = pool->Spawn("Bullet");
  engine::Transform* other = pool->Spawn("Bullet");
  engine::Transform* carrier = pool->Spawn("Bullet");
  // The first argument leads: despawning it takes the second along. Here the links form a chain,
  // carrier to drop to glow, so despawning the carrier brings back all three.
  pool->LinkDespawn(drop, glow);
  pool->LinkDespawn(carrier, drop);  // a drop riding something keeps its own effect
  EXPECT_TRUE(pool->HasDespawnLink(drop));
  pool->Despawn(carrier);
  EXPECT_FALSE(pool->IsSpawned(drop));
  EXPECT_FALSE(pool->IsSpawned(glow));
  // The earlier drop and glow went back to the pool, so both names are set again from new spawns
  // before linking.
  drop = pool->Spawn("Bullet");
  glow = pool->Spawn("Bullet");
  pool->LinkDespawn(drop, glow);
  // Drop to glow already exists, so adding glow to drop would close a circle. The new link wins
  // and drop loses its own.
  pool->LinkDespawn(glow, drop);  // would loop: the older link gives way
  EXPECT_FALSE(pool->HasDespawnLink(drop));
  pool->LinkDespawn(drop, glow);
  EXPECT_TRUE(pool->HasDespawnLink(drop));
  pool->Despawn(drop);
  EXPECT_FALSE(pool->IsSpawned(glow));
  // This instance was never linked to the others, so it stays out through both despawns.
  EXPECT_TRUE(pool->IsSpawned(other));
  // Spawned again, the drop carries no old link: despawning it leaves the new effect out.
  engine::Transform* again = pool->Spawn("Bullet");
  engine::Transform* effect = pool->Spawn("Bullet");
  EXPECT_FALSE(pool->HasDespawnLink(again));
  pool->Despawn(again);
  EXPECT_TRUE(pool->IsSpawned(effect));
  // A linked effect despawned first ends the link, so its next use is not pulled back.
  pool->LinkDespawn(other, effect);
  pool->Despawn(effect);
  EXPECT_FALSE(pool->HasDespawnLink(other));
  engine::Transform* reused = pool->Spawn("Bullet");
  pool->Despawn(other);
  EXPECT_TRUE(pool->IsSpawned(reused));
}

TEST_F(ObjectPoolTest, DespawningANameTakesBackEveryInstanceOutAndWhatRidesOnThem) {
  // An empty template gives a second name without touching the build count or the journal.
  engine::TemplateRegistry::Global().Register("PoolTest/Shell", [](GameObject&) {});
  engine::Transform* first = pool->Spawn("Bullet");
  engine::Transform* second = pool->Spawn("Bullet");
  engine::Transform* shell = pool->Spawn("Shell");
  engine::Transform* riding = pool->Spawn("Shell");
  // The riding Shell has another name than the one despawned below, so it can come back only
  // through this link. The unlinked Shell must stay out.
  pool->LinkDespawn(second, riding);
  pool->DespawnAll("Bullet");
  EXPECT_FALSE(pool->IsSpawned(first));
  EXPECT_FALSE(pool->IsSpawned(second));
  EXPECT_FALSE(pool->IsSpawned(riding));
  EXPECT_TRUE(pool->IsSpawned(shell));
  EXPECT_EQ(2u, pool->DespawnedCount("Bullet"));
  pool->DespawnAll("Bullet");  // none out: nothing
  EXPECT_EQ(2u, pool->DespawnedCount("Bullet"));
  // TearDown removes just the Bullet template, so this one has to be removed here or it would stay
  // in the global registry.
  engine::TemplateRegistry::Global().Unregister("PoolTest/Shell");
}

TEST_F(ObjectPoolTest, ATextDespawnCallsTheHookFirst) {
  engine::Transform* label = pool->Spawn("Bullet");
  std::vector<bool> spawnedWhenHeard;
  // Records whether the label is still out at the moment of the call. The single true shows that
  // the hook ran before the label went back, and that the second call didn't reach it.
  pool->onTextDespawn = [&](engine::Transform* t) { spawnedWhenHeard.push_back(pool->IsSpawned(t)); };
  pool->DespawnText(label);
  pool->DespawnText(label);  // not out any more: no hook
  EXPECT_EQ((std::vector<bool>{true}), spawnedWhenHeard);
  EXPECT_FALSE(pool->IsSpawned(label));
}

}  // namespace
