// The smoothing component on its own: the buffer, the owner's rest machine, the receiver's
// thresholds, teleports and extrapolation, on a hand-moved clock. The owner of the smoothed
// objects here is actor 2 of the offline room (this client is actor 1), so this client only
// receives; an owned object is one of this client's own views.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/heroes/PlayerTemplate.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "engine/physics/Body.h"
#include "realtime/NetworkSmoothStateAIActor.h"
#include "realtime/TrailmendAIActor.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/flow/InGameStageWiring.h"

namespace halvane {
namespace {

using base::Quaternion;
using base::Vector3;
using State = SmoothStateAIActor;
using SyncMode = TrailmendAIActor::SyncMode;

std::shared_ptr<State> At(float time, Vector3 position, bool teleport = false) {
  auto s = std::make_shared<State>();
  s->ownerTimestamp = time;
  s->position = s->firePos = position;
  s->scale = Vector3::one();
  s->teleport = teleport;
  return s;
}
std::shared_ptr<State> Resting(float time, Vector3 position) {
  auto s = At(time, position);
  s->atPositionalRest = s->atRotationalRest = true;
  return s;
}

std::vector<float> Times(const TrailmendAIActor& c) {
  std::vector<float> out;
  for (int32_t i = 0; i < c.stateCount; ++i) out.push_back(c.stateBuffer[i]->ownerTimestamp);
  return out;
}

class TrailmendAIActorTest : public ::testing::Test {
 protected:
  // A smoothed object owned by `owner`, with the configuration applied before it wakes.
  TrailmendAIActor* Smoothed(int32_t owner, const std::function<void(TrailmendAIActor&)>& configure = {}) {
    engine::GameObject* object = engine::GameObject::Create("Actor");
    engine::NetworkRoom::Current().AddView(object, owner);
    engine::Engine::DeferAwake defer;
    auto* c = object->AddComponent<TrailmendAIActor>();
    if (configure) configure(*c);
    return c;
  }
  TrailmendAIActor* Remote(const std::function<void(TrailmendAIActor&)>& configure = {}) {
    TrailmendAIActor* c = Smoothed(2, configure);
    // Driven by hand: the frames move only the clock.
    c->SetEnabled(false);
    return c;
  }
  // The owner's tick as the stream carries it; the blob, or none when nothing was sent.
  std::vector<uint8_t> Tick(TrailmendAIActor& owner) {
    std::vector<uint8_t> out;
    owner.OnPhotonSerializeViewWrite(out);
    if (out.empty() || out[0] == 0) return {};
    return std::vector<uint8_t>(out.begin() + 5, out.end());
  }
  State Read(TrailmendAIActor& receiver, const std::vector<uint8_t>& blob) {
    NetworkSmoothStateAIActor net(receiver);
    EXPECT_NE(nullptr, net.Deserialize(blob, receiver));
    return net.state;
  }

  engine::TestHost host;
};

// The actor's view, asked for each frame, is the one its object holds now: none before the room
// gives it one (this client then speaks for it), the room's once given, none again once taken off,
// and the same through children coming and going below it.
TEST_F(TrailmendAIActorTest, TheViewAskedForIsTheOneTheObjectHoldsNow) {
  engine::GameObject* object = engine::GameObject::Create("Actor");
  auto* c = object->AddComponent<TrailmendAIActor>();
  EXPECT_EQ(nullptr, c->View());
  EXPECT_TRUE(c->IsOwner());
  engine::NetworkView* view = engine::NetworkRoom::Current().AddView(object, 2);
  EXPECT_EQ(view, c->View());
  EXPECT_FALSE(c->IsOwner()) << "actor 2 owns it";
  engine::GameObject* effect = engine::GameObject::Create("Effect", object);
  EXPECT_EQ(view, c->View());
  engine::DestroyImmediate(effect);
  EXPECT_EQ(view, c->View());
  engine::DestroyImmediate(view);
  EXPECT_EQ(nullptr, c->View());
  EXPECT_TRUE(c->IsOwner());
}

TEST_F(TrailmendAIActorTest, TheBufferHoldsThirtyStatesWithTheDefaultsAndMoreForALongerBackTime) {
  EXPECT_EQ(30u, Remote()->stateBuffer.size());
  // 2 x trunc(2 s x 10 per second) + 2.
  EXPECT_EQ(42u, Remote([](TrailmendAIActor& c) { c.interpolationBackTime = 2; })->stateBuffer.size());
  TrailmendAIActor* c = Remote();
  for (int i = 1; i <= 40; ++i) c->addState(At(static_cast<float>(i), Vector3()));
  EXPECT_EQ(30, c->stateCount);
  EXPECT_FLOAT_EQ(40, c->stateBuffer[0]->ownerTimestamp);
  EXPECT_FLOAT_EQ(11, c->stateBuffer[29]->ownerTimestamp);
}

TEST_F(TrailmendAIActorTest, AStateNoNewerThanTheNewestIsDroppedOnceTwoAreBuffered) {
  TrailmendAIActor* c = Remote();
  c->addState(At(1, Vector3()));
  c->addState(At(1, Vector3(1, 0, 0)));  // one buffered: taken
  EXPECT_EQ(std::vector<float>({1, 1}), Times(*c));
  c->addState(At(1, Vector3(2, 0, 0)));
  c->addState(At(0.5f, Vector3(2, 0, 0)));
  EXPECT_EQ(std::vector<float>({1, 1}), Times(*c));
  c->addState(At(1.5f, Vector3()));
  EXPECT_EQ(std::vector<float>({1.5f, 1, 1}), Times(*c));
}

TEST_F(TrailmendAIActorTest, AnOlderTeleportIsInsertedByTime) {
  TrailmendAIActor* c = Remote();
  for (float t : {0.1f, 0.2f, 0.3f}) c->addState(At(t, Vector3()));
  c->addTeleportState(At(0.15f, Vector3(), true));
  EXPECT_EQ(std::vector<float>({0.3f, 0.2f, 0.15f, 0.1f}), Times(*c));
  EXPECT_TRUE(c->stateBuffer[2]->teleport);
  c->addTeleportState(At(0.4f, Vector3(), true));
  EXPECT_EQ(std::vector<float>({0.4f, 0.3f, 0.2f, 0.15f, 0.1f}), Times(*c));
  // Into an empty buffer: the owner clock starts at the teleport's time.
  TrailmendAIActor* empty = Remote();
  empty->addTeleportState(At(7, Vector3(), true));
  EXPECT_DOUBLE_EQ(7, empty->approximateNetworkTimeOnOwner());
}

TEST_F(TrailmendAIActorTest, ATeleportPassedBetweenTwoFramesStillMakesTheActorJump) {
  TrailmendAIActor* c = Remote();
  c->addState(At(0, Vector3(0, 0, 0)));
  c->addState(At(1, Vector3(10, 0, 0)));
  c->setApproximateNetworkTimeOnOwner(0.5 + 0.12);
  c->applyInterpolationOrExtrapolation();
  EXPECT_NEAR(0.85f * 5, c->transform()->position().x, 1e-4f);  // blending towards the halfway point

  // By the next frame the owner teleported and moved on: interpolation runs between two states
  // past the teleport, yet the actor jumps there instead of sliding across the map.
  c->addTeleportState(At(1.5f, Vector3(100, 0, 0), true));
  c->addState(At(2, Vector3(101, 0, 0)));
  c->addState(At(3, Vector3(102, 0, 0)));
  c->setApproximateNetworkTimeOnOwner(2.5 + 0.12);
  c->applyInterpolationOrExtrapolation();
  EXPECT_FLOAT_EQ(102, c->transform()->position().x);

  // A teleport as the end state of an interpolation jumps as well.
  TrailmendAIActor* d = Remote();
  d->addState(At(0, Vector3(0, 0, 0)));
  d->addTeleportState(At(1, Vector3(50, 0, 0), true));
  d->setApproximateNetworkTimeOnOwner(0.5 + 0.12);
  d->applyInterpolationOrExtrapolation();
  EXPECT_FLOAT_EQ(50, d->transform()->position().x);
}

TEST_F(TrailmendAIActorTest, AnOwnerAtRestSendsOneRestingStateAndLeavesRestFromItsLastPose) {
  TrailmendAIActor* owner = Smoothed(1);
  TrailmendAIActor* receiver = Remote();
  engine::Transform* t = owner->transform();

  host.Step(0.1);
  t->SetPosition(Vector3(1, 0, 0));
  std::vector<uint8_t> moving = Tick(*owner);
  ASSERT_FALSE(moving.empty());
  EXPECT_EQ(0, moving[0] & NetworkSmoothStateAIActor::atPositionalRestMask);

  host.Step(0.1);  // still: rest, with every synchronised block forced
  const std::vector<uint8_t> resting = Tick(*owner);
  ASSERT_FALSE(resting.empty());
  EXPECT_EQ(NetworkSmoothStateAIActor::positionMask | NetworkSmoothStateAIActor::rotationMask |
                NetworkSmoothStateAIActor::scaleMask | NetworkSmoothStateAIActor::atPositionalRestMask |
                NetworkSmoothStateAIActor::atRotationalRestMask,
            resting[0]);

  host.Step(0.1);  // still: nothing more
  EXPECT_TRUE(Tick(*owner).empty());
  const float lastSeen = static_cast<float>(engine::Engine::Get().realtimeSinceStartup());

  host.Step(0.1);
  t->SetPosition(Vector3(2, 0, 0));
  const State started = Read(*receiver, Tick(*owner));
  EXPECT_EQ(Vector3(1, 0, 0), started.position);
  EXPECT_FLOAT_EQ(lastSeen, started.ownerTimestamp);
  EXPECT_FALSE(started.atPositionalRest);
  EXPECT_TRUE(started.atRotationalRest);  // the rotation never moved

  host.Step(0.1);
  t->SetPosition(Vector3(3, 0, 0));
  const State next = Read(*receiver, Tick(*owner));
  EXPECT_EQ(Vector3(3, 0, 0), next.position);
  EXPECT_FLOAT_EQ(static_cast<float>(engine::Engine::Get().realtimeSinceStartup()), next.ownerTimestamp);
}

TEST_F(TrailmendAIActorTest, ReceivedAndSnapThresholdsDecideWhetherAndHowFarTheActorMoves) {
  struct Case {
    float received, snap, difference, expected;
  };
  const Case cases[] = {
      {0.5f, 0, 0.3f, 0},          // within the received threshold: left alone
      {0, 2, 2.5f, 2.5f},          // beyond the snap threshold: a jump
      {0, 2, 1.0f, 0.85f},         // within it: blended
      {0, 0, 2.5f, 0.85f * 2.5f},  // neither: blended
  };
  for (const Case& k : cases) {
    TrailmendAIActor* c = Remote([&](TrailmendAIActor& t) {
      t.receivedPositionThreshold = k.received;
      t.snapPositionThreshold = k.snap;
    });
    c->addState(Resting(1, Vector3(k.difference, 0, 0)));
    c->applyInterpolationOrExtrapolation();
    EXPECT_NEAR(k.expected, c->transform()->position().x, 1e-5f)
        << "received " << k.received << " snap " << k.snap << " difference " << k.difference;
  }
}

TEST_F(TrailmendAIActorTest, WithoutABodyExtrapolationTakesTheVelocityOfTheTwoNewestPositionsForFiveSeconds) {
  TrailmendAIActor* c = Remote([](TrailmendAIActor& t) { t.positionLerpSpeed = 1; });
  EXPECT_EQ(SyncMode::NONE, c->syncVelocity);
  EXPECT_EQ(SyncMode::NONE, c->syncAngularVelocity);
  c->addState(At(0, Vector3(0, 0, 0)));
  c->addState(At(1, Vector3(2, 0, 0)));
  // Half a second past the newest state: 2 units per second for half a second.
  c->setApproximateNetworkTimeOnOwner(1.5 + 0.12);
  c->applyInterpolationOrExtrapolation();
  EXPECT_NEAR(3, c->transform()->position().x, 1e-4f);
  // No further state: a second a frame; past five seconds of it the actor stands where it is.
  std::vector<float> xs;
  for (int frame = 0; frame < 8; ++frame) {
    host.Step(1.0);
    c->applyInterpolationOrExtrapolation();
    xs.push_back(c->transform()->position().x);
  }
  for (size_t i = 1; i < 5; ++i) EXPECT_GT(xs[i], xs[i - 1]) << i;
  EXPECT_NEAR(2 + 2 * 5.5f, xs[4], 1e-3f);
  for (size_t i = 5; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[4], xs[i]) << i;
}

TEST_F(TrailmendAIActorTest, AReceivedStateWithANumberThatIsNotFiniteIsDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(State&)> spoil;
  };
  const Case cases[] = {
      {"time", [&](State& s) { s.ownerTimestamp = nan; }},
      {"position", [&](State& s) { s.position.y = inf; }},
      {"fire point", [&](State& s) { s.firePos.z = -inf; }},
      {"rotation", [&](State& s) { s.rotationRot.w = nan; }},
      {"model scale", [&](State& s) { s.modelScale.x = nan; }},
      {"velocity", [&](State& s) { s.velocity.x = inf; }},
  };
  for (const Case& k : cases) {
    TrailmendAIActor* c = Remote();
    ASSERT_TRUE(c->receiveState(At(1, Vector3(1, 0, 0)), NetworkSmoothStateAIActor::positionMask));
    auto bad = At(2, Vector3(2, 0, 0));
    k.spoil(*bad);
    EXPECT_FALSE(c->receiveState(
        bad, NetworkSmoothStateAIActor::positionMask | NetworkSmoothStateAIActor::velocityMask))
        << k.what;
    EXPECT_EQ(std::vector<float>({1}), Times(*c)) << k.what;
    EXPECT_TRUE(std::isfinite(c->latestReceivedVelocity.x)) << k.what;
  }
  // Finite states at the two ends of a float's range blend past it: the actor stays put.
  TrailmendAIActor* extreme = Remote();
  extreme->addState(At(0, Vector3(-3e38f, 0, 0)));
  extreme->addState(At(1, Vector3(3e38f, 0, 0)));
  extreme->setApproximateNetworkTimeOnOwner(0.5 + 0.12);
  extreme->applyInterpolationOrExtrapolation();
  EXPECT_EQ(Vector3(), extreme->transform()->position());
  // A teleport call with such numbers is dropped the same way.
  TrailmendAIActor* c = Remote();
  c->View()->Deliver("RpcTeleport",
                     {engine::NetValue(Vector3(nan, 0, 0)), engine::NetValue(Vector3()),
                      engine::NetValue(Vector3::one()), engine::NetValue(1.0f)},
                     engine::RpcInfo{2});
  EXPECT_EQ(0, c->stateCount);
}

TEST_F(TrailmendAIActorTest, OnlyTheOwnerOfTheObjectTeleportsItAndABufferClearRestartsSmoothing) {
  TrailmendAIActor* c = Remote();
  const std::vector<engine::NetValue> args{engine::NetValue(Vector3(5, 0, 0)),
                                           engine::NetValue(Vector3(0, 90, 0)),
                                           engine::NetValue(Vector3::one()), engine::NetValue(3.0f)};
  c->View()->Deliver("RpcTeleport", args, engine::RpcInfo{3});
  EXPECT_EQ(0, c->stateCount);
  c->View()->Deliver("RpcTeleport", args, engine::RpcInfo{2});
  ASSERT_EQ(1, c->stateCount);
  const State& teleport = *c->stateBuffer[0];
  EXPECT_TRUE(teleport.teleport);
  EXPECT_EQ(Vector3(5, 0, 0), teleport.firePos);
  EXPECT_LT(Quaternion::Angle(Quaternion::Euler(0, 90, 0), teleport.rotationRot), 0.01f);
  c->applyInterpolationOrExtrapolation();
  EXPECT_FLOAT_EQ(5, c->transform()->position().x);

  c->View()->Deliver("RpcClearBuffer", {}, engine::RpcInfo{4});
  EXPECT_EQ(0, c->stateCount);
  // A teleport of an object this client does not own is only a warning here.
  c->teleportOwnedObjectFromOwner();
  EXPECT_EQ(Vector3(), c->latestTeleportedFromPosition);
}

TEST_F(TrailmendAIActorTest, InPhysicsStepModeStatesAreAppliedOnPhysicsStepsAndStopTheBody) {
  engine::GameObject* object = engine::GameObject::Create("Body");
  engine::NetworkRoom::Current().AddView(object, 2);
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->velocity = Vector3(3, 0, 0);
  TrailmendAIActor* c = nullptr;
  {
    engine::Engine::DeferAwake defer;
    c = object->AddComponent<TrailmendAIActor>();
    c->whenToUpdateTransform = TrailmendAIActor::WhenToUpdateTransform::FixedUpdate;
    c->positionLerpSpeed = 1;
  }
  EXPECT_TRUE(c->hasRigidbody);
  EXPECT_EQ(SyncMode::XYZ, c->syncVelocity);
  c->addState(Resting(1, Vector3(4, 0, 0)));
  host.Step(0);  // a frame without a physics step
  EXPECT_EQ(Vector3(), object->transform()->position());
  host.Step(0.02);
  EXPECT_EQ(Vector3(4, 0, 0), object->transform()->position());
  EXPECT_EQ(Vector3(), body->velocity);  // a body that is not kinematic stops where it is put
  // A 2D body carries its plane's velocity and its turn only.
  engine::GameObject* flat = engine::GameObject::Create("Flat");
  flat->AddComponent<engine::Rigidbody2D>();
  auto* c2 = flat->AddComponent<TrailmendAIActor>();
  EXPECT_EQ(SyncMode::XY, c2->syncVelocity);
  EXPECT_EQ(SyncMode::Z, c2->syncAngularVelocity);
}

TEST_F(TrailmendAIActorTest, EveryNetworkedActorsTemplateCarriesTheComponentAndTheActorFindsIt) {
  PlayerTemplate::Register();
  OtherPlayerTemplate::Register();
  MonsterTemplate::Register();
  InGameSummons::RegisterTemplate();
  InstallActorSmoothing();
  for (std::string_view path :
       {PlayerTemplate::Path, OtherPlayerTemplate::SupportPath, OtherPlayerTemplate::Path,
        MonsterTemplate::Path, std::string_view(InGameSummons::ObjectTemplate)}) {
    engine::GameObject* object = engine::Instantiate(path);
    ASSERT_NE(nullptr, object) << path;
    auto* smoothing = object->GetComponent<TrailmendAIActor>();
    ASSERT_NE(nullptr, smoothing) << path;
    EXPECT_EQ(1u, object->GetComponents<TrailmendAIActor>().size()) << path;
    auto* actor = object->GetComponent<AIActor>();
    ASSERT_NE(nullptr, actor) << path;
    EXPECT_EQ(smoothing, actor->trailmend.Get()) << path;
    // The defaults: a 30-state buffer, 0.12 s behind, every axis, nothing compressed.
    EXPECT_EQ(30u, smoothing->stateBuffer.size()) << path;
    EXPECT_FLOAT_EQ(0.12f, smoothing->interpolationBackTime) << path;
    EXPECT_EQ(SyncMode::XYZ, smoothing->syncPosition) << path;
    EXPECT_FALSE(smoothing->isPositionCompressed) << path;
  }
  UninstallActorSmoothing();
  engine::GameObject* plain = engine::Instantiate(MonsterTemplate::Path);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(nullptr, plain->GetComponent<TrailmendAIActor>());
  for (std::string_view path :
       {PlayerTemplate::Path, OtherPlayerTemplate::SupportPath, OtherPlayerTemplate::Path,
        MonsterTemplate::Path, std::string_view(InGameSummons::ObjectTemplate)})
    engine::TemplateRegistry::Global().Unregister(path);
}

}  // namespace
}  // namespace halvane
