// Summoned objects in network stages: set up from the room's creation data, ended by their
// owner over the network, and their calls taken only from that owner.
#include <gtest/gtest.h>

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/network/NetworkView.h"
#include "support/ActorStandIns.h"
#include "support/SummonStandIn.h"

namespace {

using engine::NetValue;
using halvane::AIActor;
using halvane::AIObject;
using halvane::AIObjectManager;

// Each test plays one client in a scripted room. Ids passed as owner or sender are actor numbers:
// the room's local number stands for this client, while 5 and 7 stand for others.
class SummonNetwork : public ::testing::Test {
 protected:
  // The summoner gets a view because creation data names it by view id, not by pointer. The skill
  // row links the key "Hero_Summon" to the summon row "two", so an object can be set up from that
  // key alone.
  SummonNetwork() {
    links.stage.network = true;
    engine::NetworkRoom::Bind(&room);
    manager = engine::GameObject::Create("AIObjectManager")->AddComponent<AIObjectManager>();
    AIObjectManager::registered = manager;
    summoner = engine::GameObject::Create("Summoner")->AddComponent<AIActor>();
    summoner->photonView = room.AddView(summoner->gameObject(), room.localActorNumber());
    summons.Row("two", 1, {"Totem", "1", "1", "1", "0", "0"});
    auto skill = std::make_shared<halvane::MSP_Hero_Skill>();
    skill->Key = "Hero_Summon";
    skill->SummonSkill_ID = base::Text("two");
    rows.Rows<halvane::MSP_Hero_Skill>()["Hero_Summon"] = skill;
  }
  // Both registrations are static and point at things this test owns, so they are cleared before
  // the members go and the next test starts without them.
  ~SummonNetwork() override {
    AIObjectManager::registered = nullptr;
    engine::NetworkRoom::Bind(nullptr);
  }
  // What the room does when it creates an object: a view with the owner and data, then the hook.
  AIObject* Created(int32_t owner, std::vector<NetValue> data, int32_t* id) {
    engine::GameObject* object = engine::GameObject::Create("AIObject");
    auto* o = object->AddComponent<AIObject>();
    *id = room.AddView(object, owner, std::move(data))->viewID();
    // The view, with its data, must exist before the hook runs. A refused object shows as a view
    // the room no longer finds, which gives null here; the id is filled in either way.
    o->OnPhotonInstantiate({owner});
    return room.Find(*id) ? o : nullptr;
  }
  // Order and types matter: the summoner's view id first, the skill key third and the damage last.
  std::vector<NetValue> Data(int32_t summonerId) const {
    return {NetValue(summonerId), NetValue(0), NetValue(std::string("Hero_Summon")), NetValue(0.3f)};
  }

  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  halvane::testing::SummonScope summons;
  halvane::BalanceRowsTable rows;
  // Declared after the table it refers to, so it is destroyed first.
  halvane::ScopedBalanceRows rowsScope{rows};
  engine::ScriptedRoom room;
  AIObjectManager* manager = nullptr;
  AIActor* summoner = nullptr;
};

TEST_F(SummonNetwork, TheRoomsObjectIsSetUpForItsSummonerOrRefused) {
  int32_t id = 0;
  AIObject* object = Created(5, Data(AIActor::PhotonViewIdOf(summoner)), &id);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(summoner, object->owner.Get());
  EXPECT_FLOAT_EQ(0.3f, object->damage);
  ASSERT_EQ(1u, manager->AiObjects.size());

  // Each list breaks one thing: an unknown view id, three values instead of four, or a number
  // where the skill key belongs. The count staying at 1 shows that a refused object leaves no
  // entry behind.
  for (const auto& bad :
       std::vector<std::vector<NetValue>>{Data(4242),  // no such summoner
                                          {NetValue(AIActor::PhotonViewIdOf(summoner)), NetValue(0),
                                           NetValue(std::string("Hero_Summon"))},  // short
                                          {NetValue(AIActor::PhotonViewIdOf(summoner)), NetValue(0),
                                           NetValue(7), NetValue(0.3f)}}) {  // mistyped
    EXPECT_EQ(nullptr, Created(5, bad, &id));
  }
  EXPECT_EQ(1u, manager->AiObjects.size());
}

TEST_F(SummonNetwork, OnlyTheOwnerEndsTheObjectAndItsDeathCallMustComeFromIt) {
  int32_t mineId = 0, theirsId = 0;
  // Both objects name the same summoner, so only the owner of the view tells them apart.
  AIObject* mine = Created(room.localActorNumber(), Data(AIActor::PhotonViewIdOf(summoner)), &mineId);
  AIObject* theirs = Created(5, Data(AIActor::PhotonViewIdOf(summoner)), &theirsId);
  ASSERT_TRUE(mine && theirs);
  theirs->OnDead(nullptr);  // not this client's to end
  EXPECT_NE(nullptr, room.Find(theirsId));
  mine->OnDead(nullptr);
  EXPECT_EQ(nullptr, room.Find(mineId));
  EXPECT_EQ(1u, manager->AiObjects.size());

  const int32_t killer = AIActor::PhotonViewIdOf(summoner);
  // The same call is sent twice and only the sender differs, 7 and then 5. Stepping before each
  // check gives the call a frame to act, so the unchanged count means it was ignored.
  room.Inject(theirsId, "DeadRpc", {NetValue(theirsId), NetValue(killer)}, 7);  // not the owner
  host.Step();
  EXPECT_EQ(1u, manager->AiObjects.size());
  room.Inject(theirsId, "DeadRpc", {NetValue(theirsId), NetValue(killer)}, 5);
  host.Step();
  EXPECT_TRUE(manager->AiObjects.empty());
  EXPECT_FALSE(theirs->isAlive);
}

}  // namespace
