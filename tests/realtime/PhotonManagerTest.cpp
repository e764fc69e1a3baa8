// The matchmaker: its filter, lobby and region rules on their own, then several matchmakers of
// one process against the local server's rooms, each over its own logged-in connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "net/NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "platform/hub/HubConnection.h"
#include "realtime/PhotonManager.h"
#include "realtime/RealtimeStageDriver.h"
#include "realtime/RoomClient.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using platform::hub::HubConnection;
using Value = platform::rooms::Value;

// Counts the full-room notices the base leaves empty.
class CountingManager final : public PhotonManager {
 public:
  // Only counts, so a test can tell a notice from the failure callback that CheckFullRoom may call
  // as well.
  void NoticeFullRoom() override { ++notices; }
  int notices = 0;
};

// The game clock at a fixed instant, without a server-minus-client offset.
class FixedGameClock {
 public:
  // The member order matters: scoped_ takes clock_, so clock_ must be declared first, which also
  // makes it the last to be destroyed.
  explicit FixedGameClock(base::DateTime utc) : clock_(utc), scoped_(clock_) {
    StaticSet::ServerDateTime = StaticSet::ClientDateTime = base::DateTime();
  }
  // These are statics that outlive the test, so they are put back for whichever test runs next.
  ~FixedGameClock() { StaticSet::ServerDateTime = StaticSet::ClientDateTime = base::DateTime(); }

 private:
  engine::ManualClock clock_;
  engine::ScopedClock scoped_;
};

class PhotonManagerRulesTest : public NetHubFixture {
 protected:
  // The server id is captured by value, because the source is called long after this function has
  // returned. No connection source is set, so these tests work without a server.
  CountingManager& Manager(int32_t server = 0) {
    engine::GameObject* object = engine::GameObject::Create("PhotonManager");
    auto* m = object->AddComponent<CountingManager>();
    m->gameServerSource = [server] { return server; };
    return *m;
  }
};

TEST_F(PhotonManagerRulesTest, TheRandomJoinFilterHasTheConditionsSwitchedOn) {
  // The room time counts whole minutes since year 1: 738885 days of 1440 minutes plus 12:34 make
  // 1063995154, and the 56 seconds are dropped. The filter allows for three minutes, hence C0 >
  // 1063995151.
  const FixedGameClock clock(base::DateTime(2024, 1, 1, 12, 34, 56, 0, base::DateTimeKind::Utc));
  struct Case {
    bool time, server, rating;
    const char* filter;
  };
  // Each switch adds its own condition, and AND stands only between conditions. With all of them
  // off the filter is empty rather than a dangling AND.
  const Case cases[] = {
      {true, true, false, "C0 > 1063995151 AND C1 = 0"},
      {false, true, false, "C1 = 0"},
      {true, true, true, "C0 > 1063995151 AND C1 = 0 AND C2 < 40 AND C3 > 40"},
      {false, false, true, "C2 < 40 AND C3 > 40"},
      {false, false, false, ""},
  };
  PhotonManager& m = Manager(0);
  // One score fills both rating conditions. Both comparisons are strict, so a room whose C2 or C3
  // is exactly 40 does not match.
  m.MatchmakingRatingScore = 40;
  for (const Case& c : cases) {
    m.IsAllowedRoomTimeOut = c.time;
    m.IsAllowedGameServerCheck = c.server;
    m.IsAllowedMatchmakingRating = c.rating;
    EXPECT_EQ(c.filter, m.RandomRoomFilter()) << c.time << c.server << c.rating;
  }
}

TEST_F(PhotonManagerRulesTest, EachGameServerHasItsRegionAndLobby) {
  // The region is defined for ids that have no lobby too: -1 gives "eu" here but no lobby index
  // below. Having a region therefore does not mean that a server can be played on.
  for (int32_t server : {1, 7, 10000, 20000, -1}) EXPECT_EQ("eu", PhotonManager::RegionOf(server)) << server;
  for (int32_t server : {0, 2, 3}) EXPECT_EQ("kr", PhotonManager::RegionOf(server)) << server;
  // Ids 0 to 3 are their own lobby index, and 10000, 20000 and 30000 map to 1, 2 and 3. The
  // neighbours 4, 10001 and 40000 show that this is no general division or remainder.
  const std::pair<int32_t, std::optional<int32_t>> lobbies[] = {{0, 0},
                                                                {1, 1},
                                                                {2, 2},
                                                                {3, 3},
                                                                {10000, 1},
                                                                {20000, 2},
                                                                {30000, 3},
                                                                {4, std::nullopt},
                                                                {10001, std::nullopt},
                                                                {40000, std::nullopt},
                                                                {-1, std::nullopt}};
  for (const auto& [server, lobby] : lobbies) EXPECT_EQ(lobby, PhotonManager::LobbyIndexOf(server)) << server;
  // Without the server check every player shares the first lobby.
  PhotonManager& m = Manager(12345);
  // No lobby is an empty optional, not 0, because 0 is a real lobby. With the check off, the same
  // unknown server gets 0.
  EXPECT_EQ(std::nullopt, m.LobbyIndex());
  m.IsAllowedGameServerCheck = false;
  EXPECT_EQ(0, m.LobbyIndex());
}

TEST_F(PhotonManagerRulesTest, AServerWithoutALobbyIsNotConnected) {
  PhotonManager& m = Manager(12345);
  std::vector<std::string> lines;
  // Writing to the table directly replaces the log handler that is there by default, so every line
  // logged during Connect lands in the test's vector.
  m.EventCallbacks[PhotonMatcherEvent::OnLog] = [&](const std::vector<Value>& p) {
    lines.push_back(p[0].get<std::string>());
  };
  m.Connect();
  m.InitEventCallbacks();  // the lines are the test's own
  EXPECT_EQ(nullptr, m.room()) << "no room client is even made";
  EXPECT_FALSE(m.IsConnected());
  // Exactly one line: Connect logs its own name and then goes no further for this server.
  EXPECT_EQ(std::vector<std::string>{"PhotonMatcher / Connect()"}, lines);
}

TEST_F(PhotonManagerRulesTest, InitKeepsOnlyTheLogHandlerAndTheLatestCallbackUnderAKeyWins) {
  PhotonManager& m = Manager();
  int first = 0, second = 0;
  m.AddEventCallback(PhotonMatcherEvent::OnJoinedRoom, [&](const std::vector<Value>&) { ++first; });
  m.AddEventCallback(PhotonMatcherEvent::OnJoinedRoom, [&](const std::vector<Value>&) { ++second; });
  // Called without parameters. Only the second handler counts up, so adding under a used key
  // replaces the old handler and does not chain the two.
  m.EventCallback(PhotonMatcherEvent::OnJoinedRoom);
  EXPECT_EQ(0, first);
  EXPECT_EQ(1, second);
  // Puts something into each table, the counter and both hooks, so the checks after Init cannot
  // pass merely because these were empty from the start.
  m.AddRoomPropertiesUpdateCallback("x", [](const Value&) {});
  m.AddPlayerPropertiesUpdateCallback("y", [](const RoomPlayer&, const Value&) {});
  m.AddRPCCallBacks("z", [](const std::vector<engine::NetValue>&, const engine::RpcInfo&) {});
  m.CurrentAICount = 4;
  m.OnGameStart = [] {};
  m.OnRoomUpdated = [](const std::vector<RoomListing>&) {};
  m.Init();
  ASSERT_EQ(1u, m.EventCallbacks.size());
  EXPECT_TRUE(m.EventCallbacks.contains(PhotonMatcherEvent::OnLog));
  EXPECT_TRUE(m.RoomPropertiesUpdateCallback.empty());
  EXPECT_TRUE(m.PlayerPropertiesUpdateCallback.empty());
  EXPECT_TRUE(m.RPCCallBacks.empty());
  EXPECT_EQ(0, m.CurrentAICount);
  EXPECT_FALSE(m.OnGameStart);
  EXPECT_FALSE(m.OnRoomUpdated);
  m.Log("still logging");  // reaches the kept handler, never an empty table
}

TEST_F(PhotonManagerRulesTest, OutsideARoomNothingIsSentAndEveryPlayerCheckHolds) {
  PhotonManager& m = Manager();
  // The check asks whether any listed player fails it, so an empty list passes. A caller that
  // needs players to be present must count them separately.
  EXPECT_TRUE(m.CheckPlayerProperties("k", Value(1))) << "no players listed";
  EXPECT_TRUE(m.GetPlayerProperties("k").empty());
  m.SetRoomProperties("k", Value(1));  // logged and ignored
  EXPECT_EQ(std::nullopt, m.GetRoomProperty("k"));
  // Unlike a room property, a player property is kept locally even without a room, so it can be
  // set before joining and reads back at once.
  m.SetPlayerProperties("k", Value(2));
  EXPECT_EQ(Value(2), m.GetPlayerProperty("k"));
  m.ResetPlayerProperties();
  EXPECT_EQ(std::nullopt, m.GetPlayerProperty("k"));
  // The flag is static and shared by every manager in the process, which is why it is set and
  // cleared here without an instance.
  PhotonManager::threadRun = true;
  PhotonManager::AbortThread();
  EXPECT_FALSE(PhotonManager::threadRun);
}

// ---- against the local server

class PhotonManagerTest : public NetHubFixture {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a server that did
  // not start. TearDown still runs. The room seed is fixed so that runs do not differ by it.
  void SetUp() override {
    NetHubFixture::SetUp();
    server::GameServerOptions options;
    options.roomSeed = 5;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    StaticSet::ServerDateTime = StaticSet::ClientDateTime = base::DateTime();
  }
  void TearDown() override {
    // The callbacks hold the test's locals: none may run once its body is done.
    for (auto& object : objects)
      if (object) {
        object->GetComponent<CountingManager>()->Init();
        engine::Destroy(object.Get());
      }
    // Two frames let the destroyed managers finish while their connections and the server still
    // exist. After that the connections go, then the server, then the base fixture.
    Frames(2);
    peers.clear();
    server.reset();
    NetHubFixture::TearDown();
  }

  // Connects and logs in a new client, stepping the host until each call completes. It uses EXPECT
  // because a function that returns a value cannot use ASSERT, so after a failure it carries on.
  // The connection is also kept in peers, which holds it until TearDown.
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
  // A matchmaker of the given game server at the given minute, over its own connection.
  CountingManager& Manager(const std::string& install, int32_t server = 0, int32_t* minute = nullptr) {
    auto c = LoggedIn(install);
    engine::GameObject* object = engine::GameObject::Create("PhotonManager_" + install);
    objects.emplace_back(object);
    auto* m = object->AddComponent<CountingManager>();
    // The lambda holds its own shared pointer, so the connection lives at least as long as the
    // manager's source.
    m->connectionSource = [c] { return c; };
    m->gameServerSource = [server] { return server; };
    // The minute is read through the pointer on each call, so the variable must outlive the
    // manager's use of it. Without one, the fixture's now is used.
    m->serverTimeMinSource = [this, minute] { return minute ? *minute : now; };
    m->NickName = install;
    return *m;
  }
  // Steps the host with no elapsed time before each look at the condition, so callbacks and
  // messages move on while the game time stands still. The result is false if the condition was
  // not met.
  bool Until(const std::function<bool()>& done) {
    return ::nettest::PumpUntil(host, [&] {
      host.Step(0);
      return done();
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.Step(0);
  }
  // Connects and waits until the matchmaker is in a room.
  void Enter(PhotonManager& m) {
    // ASSERT in a helper leaves only the helper: the calling test goes on even if no room was
    // found.
    m.Connect();
    ASSERT_TRUE(Until([&] { return m.InRoom(); })) << m.NickName << " found no room";
  }

  // The same minute as 2024-01-01 12:34 in the filter test above, as a plain number so that the
  // tests can add to it.
  int32_t now = 1063995154;
  std::unique_ptr<server::GameServer> server;
  std::vector<std::shared_ptr<HubConnection>> peers;
  // References rather than raw pointers, so TearDown can tell when an object is already gone.
  std::vector<engine::Ref<engine::GameObject>> objects;
};

TEST_F(PhotonManagerTest, ASecondPlayerOfTheServerJoinsTheFirstsRoomAndBothDrawAlike) {
  PhotonManager& first = Manager("first");
  std::vector<std::string> events;
  // The callbacks are added before Enter, because the failed random join and the creation both
  // happen on the way into the room.
  first.AddEventCallback(PhotonMatcherEvent::OnJoinRandomFailed, [&](const std::vector<Value>& p) {
    events.push_back("random failed " + p[1].dump());
  });
  first.AddEventCallback(PhotonMatcherEvent::OnCreatedRoom,
                         [&](const std::vector<Value>&) { events.push_back("created"); });
  first.AddEventCallback(PhotonMatcherEvent::OnPlayerEnteredRoom, [&](const std::vector<Value>& p) {
    events.push_back("entered " + p[0]["nickName"].get<std::string>());
  });
  Enter(first);
  EXPECT_TRUE(first.IsMasterClient());
  // No room exists yet, so the random join fails first and the manager then creates one: two
  // events, with the creation second.
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ("created", events[1]);
  for (const char* key : {"C0", "C1", "C2", "C3", "s"})
    EXPECT_TRUE(first.GetRoomProperty(key) && first.GetRoomProperty(key)->is_number_integer()) << key;
  // The creator stamps the room with its own minute, which is the value later filters compare
  // with.
  EXPECT_EQ(Value(now), *first.GetRoomProperty("C0"));
  EXPECT_EQ(Value(-100), *first.GetRoomProperty("C2"));
  // The generator is static, so both managers draw from the same one. These six must be taken
  // before the second enters, since entering seeds it again from the room. Taken afterwards, they
  // would be followed by numbers 7 to 12 and the lists would differ.
  std::vector<int32_t> drawnByFirst;
  for (int i = 0; i < 6; ++i) drawnByFirst.push_back(PhotonManager::GetNextRandomRange(0, 1000));

  PhotonManager& second = Manager("second");
  Enter(second);
  EXPECT_EQ(first.room()->roomName(), second.room()->roomName());
  EXPECT_FALSE(second.IsMasterClient());
  std::vector<int32_t> drawnBySecond;
  for (int i = 0; i < 6; ++i) drawnBySecond.push_back(PhotonManager::GetNextRandomRange(0, 1000));
  EXPECT_EQ(drawnByFirst, drawnBySecond) << "both seeded from the room's \"s\"";
  // The notice reaches the first player through the server, so it may arrive after the second is
  // already inside and has to be waited for.
  ASSERT_TRUE(Until([&] { return events.size() == 3; }));
  EXPECT_EQ("entered second", events[2]);
  EXPECT_EQ(2, first.CurrentPlayerCount());
}

TEST_F(PhotonManagerTest, RoomsOfOtherServersAndOfThreeMinutesAgoAreNotJoined) {
  // At now + 3 the filter asks for C0 > now, and the first room, stamped with now, just misses it.
  // At now + 2 it asks for C0 > now - 1, which both rooms meet.
  int32_t later = now + 3, sooner = now + 2;
  PhotonManager& first = Manager("first");
  Enter(first);
  PhotonManager& stale = Manager("stale", 0, &later);
  Enter(stale);
  EXPECT_NE(first.room()->roomName(), stale.room()->roomName()) << "C0 must be above the minute less 3";
  PhotonManager& recent = Manager("recent", 0, &sooner);
  Enter(recent);
  const std::string& joined = recent.room()->roomName();
  // Both rooms match the third player's filter and the choice between them is left open, so either
  // name is right.
  EXPECT_TRUE(joined == first.room()->roomName() || joined == stale.room()->roomName());

  // Server 10000 has the lobby "L1": its room is found there, by any filter, and by no one of
  // server 0.
  PhotonManager& abroad = Manager("abroad", 10000);
  Enter(abroad);
  // The region follows from the server id when connecting: 10000 is "eu" by RegionOf.
  EXPECT_EQ("eu", abroad.fixedRegion);
  EXPECT_NE(first.room()->roomName(), abroad.room()->roomName());
  EXPECT_EQ(Value(10000), *abroad.GetRoomProperty("C1")) << "the room keeps the stored server id";
  auto c = LoggedIn("looker");
  // A bare room client without the matchmaker's rules. Its empty filter sets no condition, so only
  // the lobby name narrows the search, and finding this room proves that it is listed in "L1".
  RoomClient looker([c] { return c; });
  auto join = looker.JoinRandomRoom("L1", "", 30);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return join.IsCompleted(); }));
  ASSERT_TRUE(join.Result().ok()) << join.Result().message;
  EXPECT_EQ(abroad.room()->roomName(), looker.roomName());
  // The client is a local that TearDown does not know of, so it leaves its room here before it
  // goes out of scope.
  auto leave = looker.LeaveRoom();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return leave.IsCompleted(); }));
}

TEST_F(PhotonManagerTest, WaitForFullRoomStartsOnTheMasterOnlyWhenTheRoomFills) {
  CountingManager& master = Manager("master");
  // The maximum is set before entering, since the room is created or joined on the way in. All
  // three players use the same value.
  master.MaxPlayerCount = 3;
  int masterStarts = 0, guestStarts = 0;
  master.OnGameStart = [&] { ++masterStarts; };
  Enter(master);
  CountingManager& guest = Manager("guest");
  guest.MaxPlayerCount = 3;
  guest.OnGameStart = [&] { ++guestStarts; };
  Enter(guest);
  // Called directly on a guest to show that the check for the master is inside the method and not
  // only in its callers.
  guest.StartGameScene();  // not the master: neither closes the room nor starts
  EXPECT_EQ(0, guestStarts);
  EXPECT_TRUE(guest.OnGameStart) << "kept for a start still to come";
  // A few frames give a wrong start the chance to show itself before the counts are checked.
  Frames(3);
  EXPECT_TRUE(master.room()->isOpen());
  EXPECT_EQ(0, masterStarts) << "two of three";

  // CheckFullRoom: at the maximum a notice, one over a failure too.
  int failures = 0;
  // AI players count towards the maximum: two players and one AI make three of three, so there is
  // a notice but no failure.
  master.CurrentAICount = 1;
  master.CheckFullRoom([&] { ++failures; });
  EXPECT_EQ(1, master.notices);
  EXPECT_EQ(0, failures);
  // Two players and two AI make four, one over the maximum, so the failure callback runs on top of
  // the second notice.
  master.CurrentAICount = 2;
  master.CheckFullRoom([&] { ++failures; });
  EXPECT_EQ(2, master.notices);
  EXPECT_EQ(1, failures);
  // Back to zero, so the start that follows is owed to the third player and not to the AI count.
  master.CurrentAICount = 0;

  CountingManager& third = Manager("third");
  third.MaxPlayerCount = 3;
  Enter(third);
  ASSERT_TRUE(Until([&] { return masterStarts == 1; }));
  EXPECT_FALSE(master.OnGameStart) << "cleared after its one call";
  // Read from the guest's view of the room, which learns of the closing through the server and
  // therefore later than the master's start.
  ASSERT_TRUE(Until([&] { return !guest.room()->isOpen(); })) << "the master closes the full room";
  EXPECT_FALSE(guest.room()->isVisible());
  EXPECT_EQ(0, guestStarts);
}

TEST_F(PhotonManagerTest, PropertiesReachTheirLatestCallbacksAndCallsRelayThroughView999) {
  PhotonManager& a = Manager("a");
  Enter(a);
  PhotonManager& b = Manager("b");
  Enter(b);
  // Both sides must list two players first. With only itself listed, the check on the next line
  // would not cover the other player.
  ASSERT_TRUE(Until([&] { return a.CurrentPlayerCount() == 2; }));
  EXPECT_FALSE(a.CheckPlayerProperties("team", Value(1))) << "nobody has the key yet";

  std::vector<std::string> seen;
  // Both handlers use the same key and write different words, so the list shows which of them ran.
  b.AddRoomPropertiesUpdateCallback("mode", [&](const Value& v) { seen.push_back("first " + v.dump()); });
  b.AddRoomPropertiesUpdateCallback("mode", [&](const Value& v) { seen.push_back("second " + v.dump()); });
  a.SetRoomProperties("mode", Value(7));
  ASSERT_TRUE(Until([&] { return !seen.empty(); }));
  EXPECT_EQ(std::vector<std::string>{"second 7"}, seen);
  EXPECT_TRUE(b.CheckRoomProperty("mode", Value(7)));
  // The second write expects the value the room now holds, and the server takes it.
  a.SetRoomProperties("mode", Value(8));
  ASSERT_TRUE(Until([&] { return b.CheckRoomProperty("mode", Value(8)); }));

  a.SetPlayerProperties("team", Value(1));
  // One entry per player, with a null value for a player who lacks the key. That keeps the list as
  // long as the player list: a's 1, then b's null.
  ASSERT_TRUE(Until([&] { return b.GetPlayerProperties("team") == std::vector<Value>{Value(1), Value()}; }));
  // A missing key counts as a mismatch, so this turns true only once every player has the value.
  EXPECT_FALSE(b.CheckPlayerProperties("team", Value(1))) << "b lacks the key";
  b.SetPlayerProperties("team", Value(1));
  ASSERT_TRUE(Until([&] { return a.CheckPlayerProperties("team", Value(1)); }));

  std::vector<int32_t> senders;
  b.AddRPCCallBacks("Wave", [&](const std::vector<engine::NetValue>& p, const engine::RpcInfo& info) {
    // Inside the lambda a failed ASSERT leaves only the handler. No sender is then recorded, and
    // the wait below fails as well.
    ASSERT_EQ(1u, p.size());
    EXPECT_EQ(5, std::get<int32_t>(p[0]));
    senders.push_back(info.sender);
  });
  a.SendRPC("Unknown", {}, platform::rooms::RpcTarget::All);  // dropped: no handler
  // Sent to the others only, so b's handler runs while a, who has none for this name, is not
  // called.
  a.SendRPC("Wave", {engine::NetValue(int32_t{5})}, platform::rooms::RpcTarget::Others);
  ASSERT_TRUE(Until([&] { return !senders.empty(); }));
  // The sender is the actor number within the room, not a user id or a nickname.
  EXPECT_EQ(a.room()->localActorNumber(), senders[0]);

  // Leaving tells the other, and the leaver is out.
  int left = 0;
  b.AddEventCallback(PhotonMatcherEvent::OnPlayerLeftRoom, [&](const std::vector<Value>&) { ++left; });
  a.Disconnect();
  ASSERT_TRUE(Until([&] { return left == 1; }));
  EXPECT_FALSE(a.InRoom());
  EXPECT_FALSE(a.IsConnected());
}

}  // namespace
}  // namespace halvane::nettest

namespace halvane::nettest {
namespace {

// The driver's road up to the stage load, with no in-game root registered here: the load
// itself then stops with its reason, which is as far as a room test goes.
class RealtimeStageDriverTest : public PhotonManagerTest {
 protected:
  // Builds a driver on its own connection, always for server 10000, which has a lobby. The phases
  // are recorded by reference, so the vector must outlive the driver's activity. Subscribing
  // before any entry call makes the list hold the first phase too.
  RealtimeStageDriver& Driver(const std::string& install, std::vector<RealtimeStageDriver::Phase>& phases) {
    auto c = LoggedIn(install);
    engine::GameObject* object = engine::GameObject::Create("Driver_" + install);
    drivers.emplace_back(object);
    auto* d = object->AddComponent<RealtimeStageDriver>();
    d->connectionSource = [c] { return c; };
    d->gameServerSource = [] { return 10000; };
    d->OnPhase.Subscribe([&phases](RealtimeStageDriver::Phase p) { phases.push_back(p); });
    return *d;
  }
  // The drivers are destroyed first, because the base then runs the frames that finish the
  // destruction and only afterwards drops the connections and the server.
  void TearDown() override {
    for (auto& object : drivers)
      if (object) engine::Destroy(object.Get());
    PhotonManagerTest::TearDown();
  }
  // Looks through the whole history instead of the current phase: Loading may already have given
  // way to Failed between two polls.
  static bool Saw(const std::vector<RealtimeStageDriver::Phase>& phases, RealtimeStageDriver::Phase p) {
    return std::find(phases.begin(), phases.end(), p) != phases.end();
  }
  std::vector<engine::Ref<engine::GameObject>> drivers;
};

TEST_F(RealtimeStageDriverTest, AFullBattleRoyalStartsOnEveryClientAndAPlazaPlayerNeverJoinsIt) {
  using Phase = RealtimeStageDriver::Phase;
  std::vector<Phase> master, guest, plaza;
  RealtimeStageDriver& a = Driver("master", master);
  a.maxPlayers = 2;
  a.EnterBattleRoyal();
  ASSERT_TRUE(Until([&] { return a.matcher() && a.matcher()->InRoom(); }));
  // The kind is stored as a room property, so that rooms of different kinds can be told apart.
  EXPECT_EQ(Value(11), *a.matcher()->GetRoomProperty(RealtimeStageDriver::RoomKindKey));
  EXPECT_EQ(std::vector<Phase>{Phase::Matching}, master) << "one of two: it waits";

  // A plaza player of the same server and maximum makes a room of its own.
  RealtimeStageDriver& p = Driver("plaza", plaza);
  // Server and maximum are the same as for the battle royal, which still has a free place, so only
  // the kind of room keeps the two apart.
  p.maxPlayers = 2;
  std::string plazaRoom;
  // The name is taken at the moment of Loading. The load then fails and the room is left, so
  // reading it after the wait could come too late.
  p.OnPhase.Subscribe([&](Phase phase) {
    if (phase == Phase::Loading) plazaRoom = p.matcher()->room()->roomName();
  });
  p.EnterSquare();
  ASSERT_TRUE(Until([&] { return !plazaRoom.empty(); }));
  EXPECT_NE(a.matcher()->room()->roomName(), plazaRoom);
  EXPECT_TRUE(Saw(plaza, Phase::Loading)) << "the plaza loads as soon as it is joined";

  RealtimeStageDriver& b = Driver("guest", guest);
  b.maxPlayers = 2;
  b.EnterBattleRoyal();
  // The second player fills the room, and both clients must reach Loading, not just the master who
  // starts the game.
  ASSERT_TRUE(Until([&] { return Saw(master, Phase::Loading) && Saw(guest, Phase::Loading); }));
  EXPECT_EQ(a.matcher()->room()->roomName(), b.matcher()->room()->roomName());
  EXPECT_NE(nullptr, a.launcher()) << "ready counting starts with the load";
  EXPECT_NE(nullptr, b.launcher());
  // Without an in-game root the load ends in a failure that says why, and the room is left.
  ASSERT_TRUE(Until([&] { return a.phase() == Phase::Failed && b.phase() == Phase::Failed; }));
  EXPECT_NE(std::string::npos, a.problem().find("in-game root")) << a.problem();
  EXPECT_FALSE(a.matcher()->InRoom());
}

TEST_F(RealtimeStageDriverTest, AGameServerWithoutALobbyFailsTheEntry) {
  std::vector<RealtimeStageDriver::Phase> phases;
  RealtimeStageDriver& d = Driver("lost", phases);
  // Replaces the default server 10000 before entering. 12345 has no lobby index, so the matchmaker
  // does not connect.
  d.gameServerSource = [] { return 12345; };
  d.EnterSquare();
  // Checked without stepping the host: the failure is reported before EnterSquare returns, so a
  // caller can read the phase at once.
  EXPECT_EQ(RealtimeStageDriver::Phase::Failed, d.phase());
  EXPECT_FALSE(d.matcher()->IsConnected());
  // A second entry after the failure is taken again (and fails again the same way).
  d.EnterSquare();
  EXPECT_EQ(RealtimeStageDriver::Phase::Failed, d.phase());
}

}  // namespace
}  // namespace halvane::nettest
