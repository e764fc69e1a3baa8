/*
 * Checks the pool that hands out copies of templates, takes them back and reuses them. Spawn
 * returns the copy that has waited longest under a name, or builds one; Despawn switches the copy
 * off, resets its pose and queues it under the pool's object. In-game and out-game spawns share
 * these tables, while the caches by instance id are separate from them. Both fixtures register
 * their templates before making the hub and remove them afterwards, because the registry outlives
 * a test.
 */
#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "hub/HubFakes.h"
#include "hub/InGamePools.h"

namespace halvane::hubtest {
namespace {

class InGamePoolsTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // Spawn is called with the bare name FX_Test; the folder in front of it belongs to the
    // template's path. An empty builder will do, since these tests need nothing but the object.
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
  // The same pointer shows that the queued copy was reused. The false argument leaves it switched
  // off.
  EXPECT_EQ(fx, pools->Spawn("FX_Test", false));

  engine::LogCapture log;
  EXPECT_EQ(nullptr, pools->Spawn("FX_None"));
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : FX_None"));
  // Filling the queue for an unknown template logs the same message as a failed spawn.
  pools->PoolingAndAddToDespawnPool("FX_Other", 2);
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : FX_Other"));
}

TEST_F(InGamePoolsTest, CachesKeepTheFirstEntryUntilClearedAndHideDeadOnes) {
  // Two parts on one object share its instance id, which is the key of the caches. That makes the
  // second add a duplicate.
  struct Part : engine::Component {};
  InGamePoolsLink& pools = *core->inGamePools;
  engine::GameObject* model = engine::GameObject::Create("Model");
  auto* first = model->AddComponent<Part>();
  auto* second = model->AddComponent<Part>();
  const int32_t id = model->GetInstanceID();
  pools.TryAddModelActorCaching(first);
  pools.TryAddModelActorCaching(second);
  // A null part is ignored and leaves the first entry in place.
  pools.TryAddModelActorCaching(nullptr);
  EXPECT_EQ(first, pools.TryGetCachingAiActor(id));
  EXPECT_FALSE(pools.isProjectileCaching(id));
  // Projectiles have a table of their own: the same id holds `second` here while the actor table
  // still holds `first`.
  pools.TryAddProjectileCaching(second);
  EXPECT_EQ(second, pools.TryGetCachingProjectile(id));

  engine::Destroy(first);
  host.Step();
  // This asks whether the id has an entry, while TryGetCachingAiActor also needs the part to be
  // alive. A true answer here therefore does not promise a usable pointer.
  EXPECT_TRUE(pools.isAIActorCaching(id));  // the dead entry stays
  EXPECT_EQ(nullptr, pools.TryGetCachingAiActor(id));
  pools.ClearCaching();
  EXPECT_FALSE(pools.isAIActorCaching(id));
  EXPECT_FALSE(pools.isProjectileCaching(id));
}

}  // namespace
}  // namespace halvane::hubtest

namespace halvane::hubtest {
namespace {

// A pooled piece with a part of its own, for the typed spawns.
struct Piece : engine::Component {};

// Adds counting to the pool tests: comparing `built` with the number of spawns tells a reused copy
// from a new one.
class InGamePoolsReuseTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    auto& templates = engine::TemplateRegistry::Global();
    // The builder captures the fixture, so TearDown must unregister it before the fixture is gone.
    templates.Register("InGamePools/FX_Test", [this](engine::GameObject&) { ++built; });
    templates.Register("InGamePools/FX_Piece", [](engine::GameObject& root) { root.AddComponent<Piece>(); });
    // A lobby cell whose template is switched off until its list fills it.
    templates.Register("PopUpPools/Item_Cell", [this](engine::GameObject& root) {
      ++built;
      root.AddComponent<Piece>();
      root.SetActive(false);
    });
    MakeHub();
    pools = dynamic_cast<InGamePools*>(core->inGamePools.Get());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `pools`
    // without a check.
    ASSERT_NE(nullptr, pools);
  }
  void TearDown() override {
    for (const char* path : {"InGamePools/FX_Test", "InGamePools/FX_Piece", "PopUpPools/Item_Cell"})
      engine::TemplateRegistry::Global().Unregister(path);
    HubTest::TearDown();
  }
  // Counts FX_Test and Item_Cell copies; FX_Piece does not add to it.
  int built = 0;
  InGamePools* pools = nullptr;
};

TEST_F(InGamePoolsReuseTest, TheOldestDespawnedCopyComesBackFirstWithItsWholePoseReset) {
  engine::Transform* a = pools->Spawn("FX_Test");
  engine::Transform* b = pools->Spawn("FX_Test");
  a->SetLocalRotation(base::Quaternion::Euler(0, 90, 0));
  a->SetLocalScale({3, 3, 3});
  pools->Despawn(a);
  pools->Despawn(b);
  // The pose is reset on the way in, so a waiting copy is already clean before its next spawn.
  EXPECT_EQ(base::Vector3::one(), a->localScale());
  EXPECT_EQ(base::Quaternion::identity(), a->localRotation());
  EXPECT_EQ(a, pools->Spawn("FX_Test"));
  EXPECT_EQ(b, pools->Spawn("FX_Test"));
  // Four spawns, two builds: the last two took `a` and `b` from the queue, in the order they went
  // in.
  EXPECT_EQ(2, built);
  EXPECT_EQ((std::vector<engine::Transform*>{a, b}), pools->GetSpawnedItems("FX_Test"));
  EXPECT_TRUE(pools->IsSpawned(std::string_view("FX_Test")));
  EXPECT_TRUE(pools->GetSpawnedItems("FX_None").empty());

  // While the pool's object is switched off, a despawned copy waits at the scene root.
  pools->gameObject()->SetActive(false);
  pools->Despawn(a);
  EXPECT_EQ(nullptr, a->parent());
  EXPECT_FALSE(a->gameObject()->activeSelf());
  pools->gameObject()->SetActive(true);
  // `a` is the one copy waiting, as `b` is still out. Spawning it brings it back under the pool's
  // object from the scene root.
  EXPECT_EQ(a, pools->Spawn("FX_Test", false));
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(pools->transform(), a->parent());
}

TEST_F(InGamePoolsReuseTest, AnObjectThePoolNeverHandedOutIsParkedButQueuedUnderNoName) {
  engine::GameObject* stray = engine::GameObject::Create("Stray");
  stray->transform()->SetLocalPosition({4, 5, 6});
  pools->Despawn(stray->transform());
  pools->Despawn(stray->transform());  // twice: still in no queue
  // Parking is the same as for a pooled copy: switched off, moved under the pool and set to the
  // origin.
  EXPECT_FALSE(stray->activeSelf());
  EXPECT_EQ(pools->transform(), stray->transform()->parent());
  EXPECT_EQ(base::Vector3::zero(), stray->transform()->localPosition());
  EXPECT_EQ(0u, pools->pool()->DespawnedCount(""));
  engine::LogCapture log;
  EXPECT_EQ(nullptr, pools->Spawn(""));
  // The stray must not come back under a real name either.
  EXPECT_NE(stray->transform(), pools->Spawn("FX_Test"));
}

TEST_F(InGamePoolsReuseTest, PrePoolingAddsOnlyToAnEmptyQueueAndACountOfZeroOnlyLoads) {
  pools->PoolingAndAddToDespawnPool("FX_Test", 0);
  // A count of zero queues nothing but still looks the template up, which is why the missing name
  // at the end of this test is logged.
  EXPECT_EQ(0u, pools->pool()->DespawnedCount("FX_Test"));
  pools->PoolingAndAddToDespawnPool("FX_Test", 2);
  EXPECT_EQ(2u, pools->pool()->DespawnedCount("FX_Test"));
  pools->PoolingAndAddToDespawnPool("FX_Test", 3);  // copies queued: nothing added
  EXPECT_EQ(2u, pools->pool()->DespawnedCount("FX_Test"));
  // Two builds for the two queued copies: neither the call with zero nor the one with 3 built
  // anything.
  EXPECT_EQ(2, built);
  // Every copy out: the queue is empty, so pre-pooling fills it again.
  pools->Spawn("FX_Test");
  pools->Spawn("FX_Test");
  // Copies that are out do not count, so with an empty queue this adds one although two are in
  // use.
  pools->PoolingAndAddToDespawnPool("FX_Test", 1);
  EXPECT_EQ(1u, pools->pool()->DespawnedCount("FX_Test"));

  engine::LogCapture log;
  pools->PoolingAndAddToDespawnPool("FX_Missing", 0);
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : FX_Missing"));
}

TEST_F(InGamePoolsReuseTest, ALinkToAParentThatIsNotOutSendsTheItemBackAtOnce) {
  engine::GameObject* outside = engine::GameObject::Create("Outside");
  engine::Transform* item = pools->Spawn("FX_Test");
  // The pool did not hand out `outside`, so it cannot rely on getting it back later, and the item
  // would stay out.
  pools->AddToDespawnLink(outside->transform(), item);
  EXPECT_FALSE(pools->IsSpawned(item));
  EXPECT_FALSE(item->gameObject()->activeSelf());

  // A parent that is out takes its item back with it, before it queues itself.
  engine::Transform* parent = pools->Spawn("FX_Test");
  // The parent has just reused the copy sent back above, so the queue is empty and this item is a
  // new one.
  item = pools->Spawn("FX_Test");
  pools->AddToDespawnLink(parent, item);
  EXPECT_TRUE(pools->IsSpawned(item));
  pools->Despawn(parent);
  EXPECT_FALSE(pools->IsSpawned(item));
  // Despawning the parent queued the item first and the parent second, and the oldest comes out
  // first.
  EXPECT_EQ(item, pools->Spawn("FX_Test"));  // queued first

  // A parent the rule lets keep links outside the pool sends them back when it is despawned.
  auto& keeps = InGamePools::OutsideParentKeepsLinks();
  // The rule is shared by the whole process. It is put back at the end, since the lambda holds a
  // pointer to an object of this test.
  const auto saved = keeps;
  keeps = [outside](engine::GameObject& o) { return &o == outside; };
  engine::Transform* kept = pools->Spawn("FX_Test");
  pools->AddToDespawnLink(outside->transform(), kept);
  EXPECT_TRUE(pools->IsSpawned(kept));
  pools->Despawn(outside->transform());
  EXPECT_FALSE(pools->IsSpawned(kept));
  keeps = saved;
}

TEST_F(InGamePoolsReuseTest, OutGameSpawnsShareTheTablesAndOnlySwitchOn) {
  engine::Transform* cell = pools->OutGameSpawn("Item_Cell", false);
  ASSERT_NE(nullptr, cell);
  EXPECT_FALSE(cell->gameObject()->activeSelf());  // the template's own state
  // Out-game copies are listed as handed out in the same way, so the ordinary Despawn takes them
  // back.
  EXPECT_TRUE(pools->IsSpawned(cell));
  pools->Despawn(cell);
  Piece* typed = pools->OutGameSpawn<Piece>("Item_Cell", true);
  ASSERT_NE(nullptr, typed);
  EXPECT_EQ(cell, typed->transform());
  // True switches the copy on, while false leaves it as it is: off from its template the first
  // time, off from Despawn when reused.
  EXPECT_TRUE(cell->gameObject()->activeSelf());
  pools->Despawn(cell);
  EXPECT_FALSE(pools->OutGameSpawn("Item_Cell", false)->gameObject()->activeSelf());  // reused: stays off
  EXPECT_EQ(1, built);

  engine::LogCapture log;
  EXPECT_EQ(nullptr, pools->OutGameSpawn("Item_None"));
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail : Item_None"));
  EXPECT_EQ(nullptr, pools->OutGameSpawn<Piece>("Item_None"));
}

TEST_F(InGamePoolsReuseTest, TypedAndUnpooledSpawnsAndTheTestSpawns) {
  ASSERT_NE(nullptr, pools->Spawn<Piece>("FX_Piece"));
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  EXPECT_EQ(nullptr, pools->Spawn<Piece>("FX_Test"));  // no such part: logged, the copy stays out
  EXPECT_TRUE(log.Contains("InGamePools Spawn Fail"));
  // The caller gets null, yet the copy counts as handed out and has to be despawned by other
  // means.
  EXPECT_EQ(1u, pools->GetSpawnedItems("FX_Test").size());
  EXPECT_EQ(nullptr, pools->Spawn<Piece>("FX_None"));

  engine::Transform* loose = pools->SpawnWithoutPools("FX_Test", false);
  ASSERT_NE(nullptr, loose);
  // Such a copy is in none of the pool's tables, and asking again builds another one.
  EXPECT_FALSE(pools->IsSpawned(loose));
  EXPECT_FALSE(loose->gameObject()->activeSelf());
  EXPECT_NE(loose, pools->SpawnWithoutPools("FX_Test"));
  EXPECT_EQ(nullptr, pools->SpawnWithoutPools("FX_None"));

  // Test_SpawnItem takes its template name from this field, so it is set first.
  pools->TestPrefabName = "FX_Test";
  engine::Transform* test = pools->Test_SpawnItem();
  ASSERT_NE(nullptr, test);
  EXPECT_TRUE(test->gameObject()->activeSelf());
  pools->Test_DespawnItems();
  EXPECT_FALSE(pools->IsSpawned(std::string_view("FX_Test")));
}

}  // namespace
}  // namespace halvane::hubtest
