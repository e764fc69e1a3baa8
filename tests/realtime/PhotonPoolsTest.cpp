/*
 * Tests which way the room's object pool sends an object when it is destroyed, and how an AI agent
 * closes the subscriptions its patterns opened. The pool tests register templates by name,
 * instantiate copies under the hub's in-game pool and hand them back, reading the outcome from a
 * list that the replaced destroy callbacks fill. The agent test needs no hub: a shared counter
 * rises as each subscription closes, so opened and closed totals can be compared after every call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "net/NetFixture.h"
#include "realtime/PhotonAIAgent.h"
#include "realtime/PhotonPlayerShotData.h"
#include "realtime/PhotonPools.h"

namespace halvane::nettest {
namespace {

// The room's object pool over the hub's "InGamePools/" templates, with its destroy roads
// recorded.
class PhotonPoolsTest : public NetHubFixture {
 protected:
  void SetUp() override {
    NetHubFixture::SetUp();
    for (const char* name : names)
      engine::TemplateRegistry::Global().Register(std::string("InGamePools/") + name,
                                                  [](engine::GameObject&) {});
    // These callbacks only note the kind and the name and destroy nothing, which is why survival
    // is checked later just for the copy that has no owner's road.
    pools.destroyAIHero = [this](engine::GameObject& o) { roads.push_back("ai-hero " + o.name()); };
    pools.destroyHero = [this](engine::GameObject& o) { roads.push_back("hero " + o.name()); };
    pools.destroySummon = [this](engine::GameObject& o) { roads.push_back("summon " + o.name()); };
  }
  void TearDown() override {
    // The template registry is global, so names left in it would still be there for later tests.
    for (const char* name : names)
      engine::TemplateRegistry::Global().Unregister(std::string("InGamePools/") + name);
    NetHubFixture::TearDown();
  }
  static constexpr const char* names[] = {"FX_Hit", "OtherPlayer_AI_1", "Player_2", "AIObject_Totem"};
  PhotonPools pools;
  std::vector<std::string> roads;
};

TEST_F(PhotonPoolsTest, AFolderPartIsDroppedAndTheCopyComesInactiveUnderThePoolAtItsPlace) {
  // Only the text after the last slash is kept, however many folders come before it.
  EXPECT_EQ("FX_Hit", PhotonPools::TemplateName("Folder/Sub/FX_Hit"));
  engine::GameObject* fx =
      pools.Instantiate("Folder/FX_Hit", base::Vector3{4, 5, 6}, base::Quaternion::identity());
  ASSERT_NE(nullptr, fx);
  EXPECT_EQ("FX_Hit", fx->name());
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(core->inGamePools->transform(), fx->transform()->parent());
  EXPECT_FLOAT_EQ(5.0f, fx->transform()->position().y);
  // An unknown template gives null rather than an empty object.
  EXPECT_EQ(nullptr, pools.Instantiate("Folder/NoSuchThing", {}, base::Quaternion::identity()));
}

TEST_F(PhotonPoolsTest, EachKindOfObjectGoesBackByItsOwnRoad) {
  struct Case {
    const char* templ;
    const char* road;  // empty: no owner's road
  };
  // The registered templates build nothing, so these copies differ only by name, and the name
  // alone has to pick the road.
  const Case cases[] = {
      {"OtherPlayer_AI_1", "ai-hero OtherPlayer_AI_1"},
      {"Player_2", "hero Player_2"},
      {"AIObject_Totem", "summon AIObject_Totem"},
      {"FX_Hit", ""},
  };
  for (const Case& c : cases) {
    // The list is shared by all the cases; without clearing it, the second case would find two
    // entries instead of one.
    roads.clear();
    engine::GameObject* object = pools.Instantiate(c.templ, {}, base::Quaternion::identity());
    ASSERT_NE(nullptr, object) << c.templ;
    // Taken before the destroy call, because the raw pointer cannot tell afterwards whether its
    // object still exists.
    engine::Ref<engine::GameObject> alive(object);
    pools.Destroy(object);
    host.Step(0);
    if (*c.road) {
      EXPECT_EQ(std::vector<std::string>{c.road}, roads) << c.templ;
    } else {
      EXPECT_TRUE(roads.empty()) << c.templ;
      // A copy the room asked for does not outlive its destruction.
      EXPECT_FALSE(alive) << c.templ;
    }
  }
  // What the hub's pool handed out goes back to it; an object nobody made here stays.
  engine::Transform* pooled = core->inGamePools->Spawn("FX_Hit");
  ASSERT_NE(nullptr, pooled);
  pools.Destroy(pooled->gameObject());
  // Checked with no frame in between: the return to the hub's pool happens within the call itself.
  EXPECT_FALSE(core->inGamePools->IsSpawned(pooled));
  engine::GameObject* stranger = engine::GameObject::Create("Stranger");
  engine::Ref<engine::GameObject> strangerAlive(stranger);
  pools.Destroy(stranger);
  host.Step(0);
  EXPECT_TRUE(strangerAlive);
  EXPECT_TRUE(stranger->activeSelf());
}

TEST(PhotonAIAgentTest, DisposeClosesEverySubscriptionAndTheStartersStay) {
  engine::TestHost host;
  PhotonAIAgent agent;
  int closed = 0;
  // Each run opens three new subscriptions, so the counter grows by three for every full start and
  // stop.
  auto starter = std::make_shared<std::function<std::vector<engine::Subscription>()>>([&closed] {
    std::vector<engine::Subscription> opened;
    for (int i = 0; i < 3; ++i) opened.push_back(engine::Subscription::Create([&closed] { ++closed; }));
    return opened;
  });
  agent.AddAIPattern(starter);
  agent.AddAIPattern(starter);
  // The same starter added twice counts once; otherwise the start below would open six
  // subscriptions, not three.
  EXPECT_EQ(1u, agent.PatternCount());
  agent.StartPatterns();
  EXPECT_EQ(3u, agent.OpenCount());
  agent.Dispose();
  EXPECT_EQ(3, closed);
  EXPECT_EQ(0u, agent.OpenCount());
  // Started again after being switched off.
  agent.StartPatterns();
  agent.DisableAI();
  // Three from the first round plus three from the second: the starter outlived Dispose and could
  // run again.
  EXPECT_EQ(6, closed);
  PhotonPlayerShotData shots(42, {{1, 2}, {3, 4}});
  EXPECT_EQ(42, shots.UniqueID);
  EXPECT_EQ(2u, shots.selectedList.size());
}

}  // namespace
}  // namespace halvane::nettest
