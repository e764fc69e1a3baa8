// The actor's model references, fire point, AI switch and the defaults of its AI tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/fsm/StateMachine.h"
#include "engine/network/NetworkView.h"
#include "support/ActorStandIns.h"

using halvane::AIActor;
using halvane::ModelActorLink;
using halvane::testing::ActorLinksScope;

namespace {

// The actor gets a state machine on a child object as its agent. Model and Point add further
// children, so each test decides which references are wired.
class ActorModel : public ::testing::Test {
 protected:
  ActorModel() {
    actor = engine::GameObject::Create("Knight")->AddComponent<AIActor>();
    agent = engine::GameObject::Create("AIAgent", actor->gameObject())
                ->AddComponent<engine::fsm::StateMachineOwner>();
    actor->aiAgent = agent;
  }
  ModelActorLink* Model(const char* name) {
    return engine::GameObject::Create(name, actor->gameObject())->AddComponent<ModelActorLink>();
  }
  engine::Transform* Point(const char* name) {
    return engine::GameObject::Create(name, actor->gameObject())->transform();
  }

  engine::TestHost host;
  ActorLinksScope links;
  AIActor* actor = nullptr;
  engine::fsm::StateMachineOwner* agent = nullptr;
};

// The two flags are raised by hand first, so that their being false afterwards can only come from
// Initialization.
TEST_F(ActorModel, TuningDefaultsAndInitializationResetsTheForcedRun) {
  EXPECT_FLOAT_EQ(actor->RunAwayCoolTime, 2);
  EXPECT_FLOAT_EQ(actor->KitingCoolTime_Max, 1.5f);
  EXPECT_FLOAT_EQ(actor->RoamMaxDistance_FromBase, 16);
  EXPECT_FLOAT_EQ(actor->EmoticonUseInterval, 15);
  // lowest() is the most negative double. min() would be the smallest positive one, which is a
  // different start value altogether.
  EXPECT_EQ(actor->Time_Kiting, std::numeric_limits<double>::lowest());
  EXPECT_EQ(actor->currentDimentionType, AIActor::DimensionType::Two);
  EXPECT_EQ(actor->Test_TeleportType, (std::vector<std::string>{"3", "0", "0"}));
  EXPECT_TRUE(actor->IsFront);
  actor->forceAvoidStand = true;
  actor->FromForceRunAway = true;
  actor->Initialization();
  EXPECT_FALSE(actor->forceAvoidStand);
  EXPECT_FALSE(actor->FromForceRunAway);
}

// The setters write both ends: the actor keeps the model, and the model learns its actor.
TEST_F(ActorModel, ModelsBindToTheActor) {
  ModelActorLink* front = Model("Front");
  ModelActorLink* back = Model("Back");
  actor->SetFrontModelActor(front);
  actor->SetBackModelActor(back);
  EXPECT_EQ(actor->FrontModelActor.Get(), front);
  EXPECT_EQ(front->AiActor.Get(), actor);
  EXPECT_EQ(back->AiActor.Get(), actor);

  ModelActorLink* ghost = Model("Ghost");
  actor->ChangeModelTemporary(ghost);
  EXPECT_EQ(actor->TempModel.Get(), ghost);
  EXPECT_TRUE(actor->IsModelChanged);
  // Ending the change clears only the flag. TempModel keeps pointing at the ghost, so code must
  // test IsModelChanged and not whether TempModel is set.
  actor->ChangeModelTemporary(false);
  EXPECT_FALSE(actor->IsModelChanged);
  EXPECT_EQ(actor->TempModel.Get(), ghost);
}

// firePos() looks at the model's point first, then at the actor's own, and gives null when there
// is neither. Reading it is not free of effects: on the fallback path it also moves and turns the
// actor's own point.
TEST_F(ActorModel, FirePointPrefersTheModelsAndElseLiftsItsOwn) {
  EXPECT_EQ(actor->firePos(), nullptr);
  engine::Transform* own = Point("FirePos");
  own->SetPosition(base::Vector3(1, 3, 2));
  engine::Transform* turn = Point("RotationPos");
  turn->SetEulerAngles(base::Vector3(0, 90, 0));
  actor->rotationPos = turn;
  // No model is attached yet, so this sets the actor's own point.
  actor->SetFirePos(own);

  // A model without a fire point: the actor's own, turned like rotationPos, at height 0.5.
  ModelActorLink* model = Model("Model");
  actor->ModelActor = model;
  // This read is what moves the point, so the checks below depend on it: (1, 3, 2) becomes (1,
  // 0.5, 2), turned by the 90 degrees of rotationPos.
  ASSERT_EQ(actor->firePos(), own);
  EXPECT_FLOAT_EQ(own->position().x, 1);
  EXPECT_FLOAT_EQ(own->position().y, 0.5f);
  EXPECT_FLOAT_EQ(own->position().z, 2);
  EXPECT_NEAR(own->eulerAngles().y, 90, 1e-3);

  engine::Transform* modelPoint = Point("ModelFirePos");
  model->firePos = modelPoint;
  EXPECT_EQ(actor->firePos(), modelPoint);
  // With a model point, the setter writes the model's.
  engine::Transform* other = Point("Other");
  actor->SetFirePos(other);
  EXPECT_EQ(model->firePos.Get(), other);
  // The actor's own point stays as it was, ready for a model that has none.
  EXPECT_EQ(actor->_firePos.Get(), own);
}

// Switching off works in any state, while switching on needs a living actor and a stage that is
// not paused. Each row starts the agent opposite to what is asked, so a refusal and a success
// leave different results.
TEST_F(ActorModel, SwitchingTheAI) {
  struct Case {
    const char* name;
    bool alive, paused, on;
    bool agentBefore, agentAfter;
  };
  for (const Case& c : std::vector<Case>{{"on", true, false, true, false, true},
                                         {"off", true, false, false, true, false},
                                         {"on while dead is refused", false, false, true, false, false},
                                         {"off while dead", false, false, false, true, false},
                                         {"on while paused is refused", true, true, true, false, false},
                                         {"off while paused", true, true, false, true, false}}) {
    SCOPED_TRACE(c.name);
    actor->isAlive = c.alive;
    links.stage.pause = c.paused;
    agent->SetEnabled(c.agentBefore);
    actor->EnableAIAgent(c.on);
    EXPECT_EQ(agent->enabled(), c.agentAfter);
  }
  // An actor without an agent is switched without complaint.
  actor->aiAgent = nullptr;
  actor->isAlive = true;
  links.stage.pause = false;
  actor->EnableAIAgent(true);
}

// The first actor belongs to another client and this one is not the master, so the request is
// refused and logged. The second is owned locally and switches on although this client is still
// not the master: ownership is enough.
TEST_F(ActorModel, InANetworkStageOnlyTheOwnerSwitchesTheAI) {
  engine::ScriptedRoom room;
  engine::NetworkRoom::Bind(&room);
  links.stage.network = true;
  links.stage.masterClient = false;
  actor->photonView = room.AddView(actor->gameObject(), room.localActorNumber() + 1);
  agent->SetEnabled(false);
  actor->EnableAIAgent(true);
  EXPECT_FALSE(agent->enabled());
  ASSERT_EQ(links.stage.log.size(), 1u);
  EXPECT_EQ(links.stage.log[0], "Knight EnableAIAgent True Failed True/False");

  AIActor* mine = engine::GameObject::Create("Mine")->AddComponent<AIActor>();
  auto* mineAgent = engine::GameObject::Create("AIAgent", mine->gameObject())
                        ->AddComponent<engine::fsm::StateMachineOwner>();
  mine->aiAgent = mineAgent;
  mine->photonView = room.AddView(mine->gameObject(), room.localActorNumber());
  mineAgent->SetEnabled(false);
  mine->EnableAIAgent(true);
  EXPECT_TRUE(mineAgent->enabled());
  // The room is a local object, so it has to be unbound before it goes out of scope.
  engine::NetworkRoom::Bind(nullptr);
}

}  // namespace

namespace {

// The ratio is taken of the maximum, not of the current health: 0.25 * 200 = 50, so 50 becomes
// 100. A quarter of the current 50 would give only 62.5.
TEST_F(ActorModel, RatioHealsWriteTheStageLog) {
  halvane::testing::StatusCatalogue catalogue;
  catalogue.AddGameStats();
  actor->maxHp = 200;
  actor->hp = 50;
  actor->BeHealedRatio(0.25f);
  EXPECT_FLOAT_EQ(actor->hp, 100);
  ASSERT_EQ(links.stage.log.size(), 1u);
  // The log line begins with "AIActor", not with the object's name "Knight".
  EXPECT_EQ(links.stage.log[0], "AIActor BeHealed 0.25 50->100/200");
}

}  // namespace
