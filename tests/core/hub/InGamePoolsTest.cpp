/*
 * Checks that the hub's pool spawns from registered templates, reuses despawned objects and logs
 * names it cannot resolve. It also checks the two lookups by instance id, one for model actors and
 * one for projectiles, which share ids but not entries.
 */
#include <gtest/gtest.h>

#include "core/hub/HubFakes.h"
#include "core/hub/InGamePools.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"

namespace halvane::hubtest {
namespace {

class InGamePoolsTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // The template is registered with the "InGamePools/" folder in its name, while Spawn() takes
    // the bare "FX_Test". The registry is global, so TearDown() has to take the entry out again.
    engine::TemplateRegistry::Global().Register("InGamePools/FX_Test", [](engine::GameObject&) {});
    MakeHub();
  }
  void TearDown() override {
    engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Test");
    HubTest::TearDown();
  }
};

TEST_F(InGamePoolsTest, TheHubsPoolIsTheRealOneOverTheEnginePool) {
  auto* pools = dynamic_cast<InGamePools*>(core->inGamePools.Get());
  ASSERT_NE(nullptr, pools);
  engine::Transform* fx = pools->Spawn("FX_Test");
  ASSERT_NE(nullptr, fx);
  EXPECT_EQ(pools->transform(), fx->parent());
  EXPECT_TRUE(pools->IsSpawned(fx));
  pools->Despawn(fx);
  // Getting the same pointer back proves that Despawn() kept the object for reuse instead of
  // destroying it.
  EXPECT_EQ(fx, pools->Spawn("FX_Test", false));

  engine::LogCapture log;
  EXPECT_EQ(nullptr, pools->Spawn("FX_None"));
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : FX_None"));
  pools->PoolingAndAddToDespawnPool("FX_Other", 2);
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : FX_Other"));
}

TEST_F(InGamePoolsTest, CachesKeepTheFirstEntryUntilClearedAndHideDeadOnes) {
  struct Part : engine::Component {};
  InGamePoolsLink& pools = *core->inGamePools;
  engine::GameObject* model = engine::GameObject::Create("Model");
  auto* first = model->AddComponent<Part>();
  auto* second = model->AddComponent<Part>();
  // Both parts sit on one object and share this id, so the second add meets an occupied entry and
  // is ignored.
  const int32_t id = model->GetInstanceID();
  pools.TryAddModelActorCaching(first);
  pools.TryAddModelActorCaching(second);
  pools.TryAddModelActorCaching(nullptr);
  EXPECT_EQ(first, pools.TryGetCachingAiActor(id));
  EXPECT_FALSE(pools.isProjectileCaching(id));
  pools.TryAddProjectileCaching(second);
  EXPECT_EQ(second, pools.TryGetCachingProjectile(id));

  engine::Destroy(first);
  // The step lets the destruction take effect before the cache is asked again.
  host.Step();
  EXPECT_TRUE(pools.isAIActorCaching(id));  // the dead entry stays
  EXPECT_EQ(nullptr, pools.TryGetCachingAiActor(id));
  pools.ClearCaching();
  EXPECT_FALSE(pools.isAIActorCaching(id));
  EXPECT_FALSE(pools.isProjectileCaching(id));
}

}  // namespace
}  // namespace halvane::hubtest
