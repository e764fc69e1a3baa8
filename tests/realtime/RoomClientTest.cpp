// The client's network room against the local server on loopback: the game's room client and
// a bare hub peer, each logged in through the boot check as its own install.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "hub/Core.h"
#include "net/NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "platform/hub/HubConnection.h"
#include "platform/rooms/RoomWire.h"
#include "realtime/PhotonLauncher.h"
#include "realtime/PhotonPools.h"
#include "realtime/RoomClient.h"
#include "realtime/TrailmendAIActor.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using platform::hub::HubConnection;
using Value = platform::rooms::Value;

class RoomClientTest : public NetHubFixture {
 protected:
  void SetUp() override {
    NetHubFixture::SetUp();
    server::GameServerOptions options;
    options.roomSeed = 3;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    engine::TemplateRegistry::Global().Register("InGamePools/FX_Hit", [](engine::GameObject&) {});
    // A smoothed actor that shows exactly the point it computes (no easing towards it).
    engine::TemplateRegistry::Global().Register("InGamePools/Smoothed", [](engine::GameObject& root) {
      root.AddComponent<TrailmendAIActor>()->positionLerpSpeed = 1;
    });
  }
  void TearDown() override {
    engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Hit");
    engine::TemplateRegistry::Global().Unregister("InGamePools/Smoothed");
    clients.clear();
    peers.clear();
    server.reset();
    NetHubFixture::TearDown();
  }

  // A connection logged in as the install named.
  std::shared_ptr<HubConnection> LoggedIn(const std::string& install) {
    auto c = std::make_shared<HubConnection>(server->HubUrl());
    auto start = c->StartAsync();
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    start.Result();
    auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
    body.instantID = install;
    body.userID = 0;
    auto call = c->InvokeAsync<ResponseRoot>("OnServerJSONAsync", *RequestRoot::GetRequestRoot(body));
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    EXPECT_EQ(1, call.Result().rCode);
    peers.push_back(c);
    return c;
  }
  RoomClient& Client(const std::string& install) {
    auto c = LoggedIn(install);
    clients.push_back(std::make_unique<RoomClient>([c] { return c; }));
    return *clients.back();
  }
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // A bare peer's operation: one map in, one map out.
  Value PeerCall(HubConnection& c, const std::string& op, const Value& args) {
    auto call = c.InvokeRawAsync("Room_" + op, {platform::rooms::Encode(args)});
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    return *platform::rooms::Decode(call.Result());
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) host.Step(0);
  }
  static RoomOptions MatchOptions(int32_t max) {
    RoomOptions o;
    o.maxPlayers = max;
    o.lobby = "L0";
    o.props = Value{{"C0", 1063995152}, {"C1", 0}, {"C2", -100}, {"C3", 100}, {"s", 424242}};
    o.lobbyKeys = {"C0", "C1", "C2", "C3"};
    return o;
  }

  std::unique_ptr<server::GameServer> server;
  std::vector<std::shared_ptr<HubConnection>> peers;
  std::vector<std::unique_ptr<RoomClient>> clients;
};

TEST_F(RoomClientTest, APeersCallAndObjectReachTheClientStampedWithThePeer) {
  RoomClient& client = Client("client-install");
  client.SetPool(std::make_shared<PhotonPools>());
  const RoomAnswer created = Await(client.CreateRoom(std::nullopt, MatchOptions(30)));
  ASSERT_TRUE(created.ok()) << created.message;
  ASSERT_TRUE(client.InRoom());
  EXPECT_TRUE(client.IsMasterClient());
  EXPECT_EQ(&client, &engine::NetworkRoom::Current());

  // The client's actor, with the hit call as actors register it.
  engine::GameObject* actor = engine::GameObject::Create("Player_1");
  engine::NetworkView* view = client.AddView(actor, client.localActorNumber());
  ASSERT_EQ(1 * RoomClient::ViewBlock + 1, view->viewID());
  std::vector<int32_t> senders;
  view->RegisterRpc(
      "BeHitRpc", {engine::NetType::Int, engine::NetType::Int, engine::NetType::Float, engine::NetType::Int},
      [&](const std::vector<engine::NetValue>&, const engine::RpcInfo& info) {
        senders.push_back(info.sender);
      });

  auto peer = LoggedIn("peer-install");
  const Value joined =
      PeerCall(*peer, "JoinRandom",
               {{"lobby", "L0"}, {"filter", "C0 > 1063995151 AND C1 = 0"}, {"expectedMaxPlayers", 30}});
  ASSERT_EQ(0, joined["code"]) << joined.dump();
  const int32_t peerActor = joined["room"]["actor"];
  EXPECT_EQ(2, peerActor);
  // The call names actor 1 as its sender; the server says who really sent it.
  ASSERT_EQ(0, PeerCall(*peer, "Rpc",
                        {{"view", view->viewID()},
                         {"name", "BeHitRpc"},
                         {"args", {view->viewID(), 1, 12.5, 1}},
                         {"sender", 1},
                         {"target", 0}})["code"]);
  ASSERT_EQ(0, PeerCall(*peer, "Instantiate",
                        {{"view", peerActor * RoomClient::ViewBlock + 1},
                         {"template", "Folder/FX_Hit"},
                         {"position", {1.0, 2.0, 3.0}},
                         {"rotation", {0.0, 0.0, 0.0, 1.0}}})["code"]);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return !senders.empty() && client.Find(peerActor * RoomClient::ViewBlock + 1);
  }));
  EXPECT_EQ(std::vector<int32_t>{peerActor}, senders);
  ASSERT_EQ(2u, client.players().size());

  engine::NetworkView* made = client.Find(peerActor * RoomClient::ViewBlock + 1);
  EXPECT_EQ("FX_Hit", made->gameObject()->name());
  EXPECT_EQ(peerActor, made->ownerActorNr());
  EXPECT_FALSE(made->IsMine());
  EXPECT_TRUE(made->gameObject()->activeSelf());
  EXPECT_EQ(core->inGamePools->transform(), made->gameObject()->transform()->parent());
  EXPECT_FLOAT_EQ(2.0f, made->gameObject()->transform()->position().y);

  // The peer leaves: its object goes, and the client hears of it.
  int left = 0;
  client.OnPlayerLeftRoom.Subscribe([&](const RoomPlayer& p) { left += p.actor == peerActor; });
  ASSERT_EQ(0, PeerCall(*peer, "Leave", Value::object())["code"]);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return left == 1;
  }));
  EXPECT_EQ(nullptr, client.Find(peerActor * RoomClient::ViewBlock + 1));
}

TEST_F(RoomClientTest, TheClientsOwnCallComesBackThroughTheServerAndItsObjectReachesThePeer) {
  RoomClient& client = Client("client-install");
  ASSERT_TRUE(Await(client.CreateRoom(std::string("named"), MatchOptions(4))).ok());
  auto peer = LoggedIn("peer-install");
  ASSERT_EQ(0, PeerCall(*peer, "Join", {{"name", "named"}})["code"]);
  std::vector<Value> peerEvents;
  peer->OnMessage.Subscribe([&](HubConnection&, const platform::hub::HubMessage& m) {
    if (auto* call = std::get_if<platform::hub::InvocationMessage>(&m); call && call->target == "Room_Event")
      peerEvents.push_back(*platform::rooms::Decode(call->arguments.at(0)));
  });

  engine::GameObject* object = client.Instantiate("", base::Vector3{1, 0, 0}, base::Quaternion::identity(),
                                                  {engine::NetValue(int32_t{7})});
  ASSERT_NE(nullptr, object);
  auto* view = object->GetComponent<engine::NetworkView>();
  int heard = 0;
  int32_t sender = 0;
  view->RegisterRpc("Ping", {engine::NetType::Text},
                    [&](const std::vector<engine::NetValue>&, const engine::RpcInfo& info) {
                      ++heard;
                      sender = info.sender;
                    });
  view->Rpc("Ping", std::string("hello"));
  // Never inside the send: it comes back from the server. (A frame later it may already be
  // back: the loopback server can answer within one.)
  EXPECT_EQ(0, heard);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return heard == 1 && peerEvents.size() >= 2;
  }));
  EXPECT_EQ(1, sender);
  EXPECT_EQ("instantiate", peerEvents[0]["type"]);
  EXPECT_EQ(7, peerEvents[0]["data"][0]);
  EXPECT_EQ("rpc", peerEvents[1]["type"]);
  EXPECT_EQ(1, peerEvents[1]["sender"]);

  // The owner's stream reaches the peer; a stream from the peer for the client's view does not
  // reach the client.
  client.SetStreamWriter(view->viewID(), [] { return std::optional<std::vector<uint8_t>>({1, 2, 3}); });
  client.SerializeNow();
  std::vector<int32_t> streamSenders;
  client.SetStreamReader(view->viewID(),
                         [&](int32_t s, const std::vector<uint8_t>&) { streamSenders.push_back(s); });
  const Value forged = PeerCall(*peer, "Stream", {{"view", view->viewID()}, {"data", Value::binary({9})}});
  EXPECT_EQ(static_cast<int32_t>(platform::rooms::RoomCode::NotAllowed), forged["code"]);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    for (const Value& e : peerEvents)
      if (e["type"] == "stream") return true;
    return false;
  }));
  Frames();
  EXPECT_TRUE(streamSenders.empty());
}

// One stream entry as an owner writes it by hand: a state follows, its length, then a blob with
// only a position block (the fire point at the position, "Move" off).
Value PositionEntry(float time, const base::Vector3& p) {
  std::vector<uint8_t> blob{0x01, 0, 0, 0, 0};
  const auto put = [&blob](float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  };
  put(time);
  for (float axis : {p.x, p.y, p.z}) {
    put(axis);
    put(axis);
  }
  blob.push_back(0);
  std::vector<uint8_t> entry{1, static_cast<uint8_t>(blob.size()), 0, 0, 0};
  entry.insert(entry.end(), blob.begin(), blob.end());
  return Value::binary(std::move(entry));
}

TEST_F(RoomClientTest, TheClientShowsThePeersActorBehindThePeersClockAndTellsALateJoinerWhereItsOwnIs) {
  RoomClient& client = Client("client-install");
  client.SetPool(std::make_shared<PhotonPools>());
  ASSERT_TRUE(Await(client.CreateRoom(std::string("smooth"), MatchOptions(4))).ok());
  engine::GameObject* own =
      client.Instantiate("InGamePools/Smoothed", base::Vector3{4, 0, 0}, base::Quaternion::identity());
  ASSERT_NE(nullptr, own);
  const int32_t ownView = own->GetComponent<engine::NetworkView>()->viewID();

  // The peer joins later and is told, alone, where the client's actor stands.
  auto peer = LoggedIn("peer-install");
  std::vector<Value> peerEvents;
  peer->OnMessage.Subscribe([&](HubConnection&, const platform::hub::HubMessage& m) {
    if (auto* call = std::get_if<platform::hub::InvocationMessage>(&m); call && call->target == "Room_Event")
      peerEvents.push_back(*platform::rooms::Decode(call->arguments.at(0)));
  });
  ASSERT_EQ(0, PeerCall(*peer, "Join", {{"name", "smooth"}})["code"]);
  const auto teleportToPeer = [&]() -> const Value* {
    for (const Value& e : peerEvents)
      if (e["type"] == "rpc" && e["name"] == "RpcTeleport" && e["view"] == ownView) return &e;
    return nullptr;
  };
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return teleportToPeer() != nullptr;
  }));
  EXPECT_EQ(1, (*teleportToPeer())["sender"]);
  EXPECT_EQ(4.0, (*teleportToPeer())["args"][0][0].get<double>());

  // The client's actor moves: its next tick reaches the peer as a position block.
  own->transform()->SetPosition(base::Vector3{5, 0, 0});
  client.SerializeNow();
  const auto streamToPeer = [&]() -> const Value* {
    for (const Value& e : peerEvents)
      if (e["type"] == "stream" && e["view"] == ownView) return &e;
    return nullptr;
  };
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return streamToPeer() != nullptr;
  }));
  const auto& sent = (*streamToPeer())["data"].get_binary();
  ASSERT_GE(sent.size(), 5u + 9u);
  EXPECT_EQ(1, sent[0]);  // a state follows
  EXPECT_EQ(NetworkSmoothStateAIActor::positionMask, sent[5] & NetworkSmoothStateAIActor::positionMask);

  // The peer's hero, and the client's copy of it.
  const int32_t peerView = 2 * RoomClient::ViewBlock + 1;
  ASSERT_EQ(
      0,
      PeerCall(*peer, "Instantiate",
               {{"view", peerView}, {"template", "Folder/Smoothed"}, {"position", {0.0, 0.0, 0.0}}})["code"]);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return client.Find(peerView) != nullptr;
  }));
  engine::GameObject* copy = client.Find(peerView)->gameObject();
  auto* smoothing = copy->GetComponent<TrailmendAIActor>();
  ASSERT_NE(nullptr, smoothing);
  int pings = 0;
  client.Find(peerView)->RegisterRpc(
      "Ping", {}, [&](const std::vector<engine::NetValue>&, const engine::RpcInfo&) { ++pings; });

  // The peer's clock runs beside the client's, 0.05 s a frame, from 20 s; the hero follows a
  // curve. Each state is stamped with the peer's clock of the frame after it arrives, as if it
  // came without delay. From the fourth state on the copy is at the point interpolated between
  // the states around the peer's clock less 0.12 s, through the client's first ten states (its
  // clock snapping to the peer's) and the ten after (its clock corrected).
  const auto path = [](double t) {
    return base::Vector3{static_cast<float>(3 * t * t), 0, static_cast<float>(t)};
  };
  std::vector<float> stamps;
  std::vector<base::Vector3> samples;
  for (int k = 0; k < 20; ++k) {
    const auto stamp = static_cast<float>(20 + 0.05 * k);
    stamps.push_back(stamp);
    samples.push_back(path(0.05 * k));
    ASSERT_EQ(0, PeerCall(*peer, "Stream",
                          {{"view", peerView}, {"data", PositionEntry(stamp, samples.back())}})["code"]);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
      host.Step(0);
      return smoothing->stateCount > 0 && smoothing->stateBuffer[0]->ownerTimestamp == stamp;
    })) << k;
    host.Step(0.05);
    if (k < 3) continue;
    const double shown = static_cast<double>(stamp) - 0.12;
    size_t j = 0;
    while (j + 2 < stamps.size() && stamps[j + 1] <= shown) ++j;
    const double t = (shown - stamps[j]) / (stamps[j + 1] - stamps[j]);
    const base::Vector3 expected = samples[j] + (samples[j + 1] - samples[j]) * static_cast<float>(t);
    const base::Vector3 at = copy->transform()->position();
    EXPECT_NEAR(expected.x, at.x, 1e-3f) << "state " << k;
    EXPECT_NEAR(expected.z, at.z, 1e-3f) << "state " << k;
  }

  // A blob with a number that is not one leaves the copy where it was.
  const base::Vector3 before = copy->transform()->position();
  const int32_t count = smoothing->stateCount;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(0, PeerCall(*peer, "Stream",
                        {{"view", peerView}, {"data", PositionEntry(21.0f, {nan, 0, 0})}})["code"]);
  ASSERT_EQ(0, PeerCall(*peer, "Rpc", {{"view", peerView}, {"name", "Ping"}, {"target", 0}})["code"]);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    host.Step(0);
    return pings == 1;
  }));
  Frames();
  EXPECT_EQ(count, smoothing->stateCount);
  EXPECT_FLOAT_EQ(stamps.back(), smoothing->stateBuffer[0]->ownerTimestamp);
  EXPECT_EQ(before, copy->transform()->position());
  EXPECT_TRUE(std::isfinite(copy->transform()->position().x));
}

TEST_F(RoomClientTest, TheThirdReadyOfARoomOfThreeStartsTheBattle) {
  RoomClient& client = Client("client-install");
  ASSERT_TRUE(Await(client.CreateRoom(std::nullopt, MatchOptions(3))).ok());
  engine::GameObject* scene = engine::GameObject::Create("Launcher");
  auto* launcher = scene->AddComponent<PhotonLauncher>();
  int ready = 0, start = 0;
  launcher->EventCallbacks[PhotonLauncherEvent::OnReady] = [&](const std::vector<Value>&) { ++ready; };
  launcher->EventCallbacks[PhotonLauncherEvent::OnStart] = [&](const std::vector<Value>&) { ++start; };
  for (int i = 1; i <= 3; ++i) {
    launcher->SetReady(1);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
      host.Step(0);
      return ready == i;
    }));
    EXPECT_EQ(i == 3 ? 1 : 0, start) << "after ready " << i;
  }
  EXPECT_EQ(3, launcher->ReadyCount);
}

TEST_F(RoomClientTest, TwoClientsOfARoomDrawTheSameNumbers) {
  RoomClient& first = Client("first-install");
  ASSERT_TRUE(Await(first.CreateRoom(std::string("seeded"), MatchOptions(2))).ok());
  engine::GameObject* a = engine::GameObject::Create("LauncherA");
  a->AddComponent<PhotonLauncher>();  // enabled in the first client's room: seeded from its "s"
  std::vector<int32_t> drawnByFirst;
  for (int i = 0; i < 8; ++i) drawnByFirst.push_back(PhotonLauncher::GetNextRandomRange(0, 1000));
  engine::Destroy(a);
  Frames(1);

  RoomClient& second = Client("second-install");
  ASSERT_TRUE(Await(second.JoinRoom("seeded")).ok());
  EXPECT_EQ(2, second.localActorNumber());
  engine::GameObject* b = engine::GameObject::Create("LauncherB");
  b->AddComponent<PhotonLauncher>();
  std::vector<int32_t> drawnBySecond;
  for (int i = 0; i < 8; ++i) drawnBySecond.push_back(PhotonLauncher::GetNextRandomRange(0, 1000));
  EXPECT_EQ(drawnByFirst, drawnBySecond);
}

TEST_F(RoomClientTest, ARefusedJoinIsToldAndLeavesTheClientOutside) {
  RoomClient& client = Client("client-install");
  std::vector<int32_t> codes;
  client.OnJoinRandomFailed.Subscribe([&](int32_t code, const std::string&) { codes.push_back(code); });
  const RoomAnswer bad = Await(client.JoinRandomRoom("L0", "C1 = 0; DROP", 30));
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(std::vector<int32_t>{static_cast<int32_t>(platform::rooms::RoomCode::InvalidFilter)}, codes);
  EXPECT_FALSE(client.InRoom());
  EXPECT_NE(&client, &engine::NetworkRoom::Current());
  // Without a connection an operation answers at once, never hangs.
  RoomClient alone([] { return std::shared_ptr<HubConnection>(); });
  const RoomAnswer none = Await(alone.JoinRoom("x"));
  EXPECT_EQ(RoomClient::NotConnected, none.code);
}

}  // namespace
}  // namespace halvane::nettest
