// The chat over a real NATS server: the game client subscribes with a user that may publish
// nothing, and its lines, like every peer's, go out through the local game server, which names
// the sender it knows.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/ui/InputField.h"
#include "hub/Core.h"
#include "net/NetFixture.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "platform/chat/NatsChat.h"
#include "platform/hub/HubConnection.h"
#include "platform/rooms/RoomWire.h"
#include "realtime/ChatChannelBodies.h"
#include "realtime/ChatInstall.h"
#include "realtime/ChatPanelTemplates.h"
#include "realtime/ChatServiceClient.h"
#include "realtime/ChattingManager.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/UI_SquareChatting.h"
#include "server/GameServer.h"
#include "server/NatsTestServer.h"
#include "server/NetTestSupport.h"
#include "support/ActorOverheadStandIn.h"
#include "support/TestSupport.h"

extern char** environ;

namespace halvane::nettest {
namespace {

using platform::chat::NatsChat;
using platform::hub::HubConnection;
using Value = platform::rooms::Value;

using natstest::GamePassword;
using natstest::GameUser;
using natstest::NatsServer;
using natstest::NatsServerProgram;
using natstest::ServerPassword;
using natstest::ServerUser;

// Each test runs its own NATS server and a game server connected to it. The publisher is the
// test's own view of the channels, while the game client listens with the restricted user and
// sends through its hub connection.
class ChatNatsTest : public NetHubFixture {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still runs. It recognises
    // this case by the null server pointer.
    if (NatsServerProgram().empty())
      GTEST_SKIP() << "nats-server is not installed (scripts/setup installs it)";
    InstallChat();
    NetHubFixture::SetUp();
    nats = std::make_unique<NatsServer>(testsupport::SourceDir());
    ASSERT_TRUE(nats->ready());
    server::GameServerOptions options;
    // The game server is given two pairs of credentials: its own, and the pair of the game's user,
    // with which the client in ConnectClient also connects.
    options.chat = {nats->url(), ServerUser, ServerPassword, GameUser, GamePassword};
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    ASSERT_TRUE(publisher.Connect(nats->url(), ServerUser, ServerPassword)) << publisher.error();
    // Subscribed before a client exists, because plain NATS does not keep messages for later
    // subscribers and the login announcement would be missed.
    ASSERT_TRUE(publisher.Subscribe("SystemChannel"));
    ASSERT_TRUE(publisher.Subscribe("WorldChat_1_1"));
  }
  void TearDown() override {
    // After a skip neither the base SetUp nor anything below has run, so there is nothing to take
    // down.
    if (!nats) return;
    chat = nullptr;
    // The client goes while both servers still run, and the frame after it lets the host process
    // the removal. The game server is reset before NATS, which it is connected to.
    if (core) engine::Destroy(core->gameObject());
    host.Step(0);
    publisher.Close();
    peers.clear();
    server.reset();
    nats.reset();
    UninstallChat();
    NetHubFixture::TearDown();
  }

  // A connection logged in as the install named, with its account number.
  std::shared_ptr<HubConnection> LoggedIn(const std::string& install, int32_t* account) {
    // Starts the connection, logs in and reads the account number from the answer. The host is
    // pumped during each call instead of blocking on the result, since frames must go on for the
    // answers to be handled.
    auto c = std::make_shared<HubConnection>(server->HubUrl());
    auto start = c->StartAsync();
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    start.Result();
    auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
    body.instantID = install;
    // The login carries no account, just the install name; the number comes back in the answer.
    // Tests use different install names to get different accounts.
    body.userID = 0;
    auto call = c->InvokeAsync<ResponseRoot>("OnServerJSONAsync", *RequestRoot::GetRequestRoot(body));
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    const ResponseRoot answer = call.Result();
    EXPECT_EQ(1, answer.rCode);
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing. It is not an object, so the account becomes 0, as it does when the login or its
    // UniqueID is absent.
    const auto json = nlohmann::json::parse(answer.JSONProtocol.str(), nullptr, false);
    *account = json.is_object() && json.contains("login") ? json["login"].value("UniqueID", 0) : 0;
    // Held here so that the connection stays open until TearDown even if the caller drops its
    // pointer.
    peers.push_back(c);
    return c;
  }
  // Sends a channel and a body to the game server as a hub call and returns the decoded answer.
  // Its code is 0 when the message was published and another number when it was refused.
  Value Publish(HubConnection& c, const std::string& channel, const std::string& message) {
    auto call = c.InvokeRawAsync(
        "Chat_Publish", {platform::rooms::Encode(Value{{"channel", channel}, {"message", message}})});
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
    return *platform::rooms::Decode(call.Result());
  }
  // The game client's chat, connected on its own logged-in connection.
  void ConnectClient() {
    clientHub = LoggedIn("client-install", &clientAccount);
    chat = dynamic_cast<PhotonChatManager*>(core->photonChatManager.Get());
    ASSERT_NE(nullptr, chat);
    // This must be the account the hub connection logged in with, because the server stamps that
    // number on the client's lines and the client compares it to recognise its own.
    chat->accountSource = [this] { return clientAccount; };
    chat->gameServerSource = [] { return 10000; };
    // Joins the two routes: the address with the game's user serves for receiving, and the hub for
    // sending. The hub pointer is captured by value, so the function keeps the connection alive by
    // itself.
    chat->clientFactory = [this](ChatClientListener& l) {
      return std::make_unique<NatsChatServiceClient>(
          l, NatsChatServiceClient::Address{nats->url(), GameUser, GamePassword},
          [hub = clientHub] { return hub; });
    };
    chat->Connect();
    ASSERT_NE(nullptr, chat->chatClient());
    // Connected: it joins its channels and announces its login, which the server publishes.
    host.Step(0);
    // Waiting leaves the login among the publisher's pending messages, so a test can inspect it
    // with PublisherTake or has to discard it there.
    ASSERT_TRUE(WaitOnPublisher("SystemChannel"));
  }
  // The cast holds after ConnectClient, whose factory makes exactly this type; before that there
  // is no such client.
  NatsChatServiceClient& Client() { return static_cast<NatsChatServiceClient&>(*chat->chatClient()); }
  // Frames until done() holds, each after the client's transport got a message of the channel
  // (or a short wait for one went by); the frames hand the messages on.
  bool WaitOnClient(const std::string& channel, const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      if (done()) return true;
      Client().transport().WaitFor(channel, 100);
      host.Step(0);
    }
    // Checked once more because the last frame of the loop may have delivered the message that was
    // awaited.
    return done();
  }
  // The next message the test's own subscription got on the channel (the server's answers to
  // the hub are pumped meanwhile).
  bool WaitOnPublisher(const std::string& channel) {
    for (int i = 0; i < 200; ++i) {
      // Looks without waiting first, then runs a frame so that hub calls can progress, then waits
      // briefly. The message is left in place for PublisherTake.
      if (publisher.WaitFor(channel, 0)) return true;
      host.Step(0);
      if (publisher.WaitFor(channel, 50)) return true;
    }
    return false;
  }
  std::vector<platform::chat::ChannelMessage> PublisherTake(const std::string& channel) {
    std::vector<platform::chat::ChannelMessage> out;
    // The whole pending batch is taken and messages of other channels are discarded, so taking one
    // channel also loses what had arrived on the other.
    for (auto& m : publisher.Take())
      if (m.channel == channel) out.push_back(std::move(m));
    return out;
  }

  std::unique_ptr<NatsServer> nats;
  std::unique_ptr<server::GameServer> server;
  NatsChat publisher;
  std::vector<std::shared_ptr<HubConnection>> peers;
  std::shared_ptr<HubConnection> clientHub;
  int32_t clientAccount = 0;
  PhotonChatManager* chat = nullptr;
};

// The peer's body claims account 999999 and the name Impostor. The stored line, the nickname and
// the bubble must instead follow the account the peer's connection logged in with.
TEST_F(ChatNatsTest, APeersLineNamingAThirdAccountShowsWithThePeersAccount) {
  ConnectClient();
  const auto login = PublisherTake("SystemChannel");
  ASSERT_EQ(1u, login.size());
  // The sender travels beside the body and is checked separately from the account written inside
  // it.
  EXPECT_EQ(std::to_string(clientAccount), login[0].sender);
  testing::ChatPanelTemplates templates;
  ASSERT_TRUE(templates.loaded);
  UI_SquareChatting* panel =
      engine::Instantiate(UI_SquareChatting::TemplatePath)->GetComponent<UI_SquareChatting>();
  panel->Init(1);
  ASSERT_EQ("WorldChat_1_1", chat->worldChannel);
  // The subscription has to be in place before the peer publishes, or the line would be lost to
  // the client.
  ASSERT_TRUE(Client().transport().Subscribed("WorldChat_1_1"));

  int32_t peerAccount = 0;
  auto peer = LoggedIn("peer-install", &peerAccount);
  ASSERT_NE(peerAccount, clientAccount);
  // The peer's hero in this plaza, known by the account its data names.
  testing::OverheadScope overhead;
  auto* party = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
  PlayerManager::registered = party;
  auto* peerHero = engine::GameObject::Create("PeerHero")->AddComponent<Player>();
  peerHero->OtherPlayerData = std::make_shared<OtherPlayerData>();
  peerHero->OtherPlayerData->UniqueID = peerAccount;
  party->players.emplace_back(peerHero);
  // And a hero of the account the body claims, which must not speak.
  auto* namedHero = engine::GameObject::Create("NamedHero")->AddComponent<Player>();
  namedHero->OtherPlayerData = std::make_shared<OtherPlayerData>();
  namedHero->OtherPlayerData->UniqueID = 999999;
  party->players.emplace_back(namedHero);
  // A failed assertion returns from the test early; the destructor clears the static registration
  // on that path too.
  struct Unregister {
    ~Unregister() { PlayerManager::registered = nullptr; }
  } unregister;
  Data_ChattingChannel_Info line;
  line.userID = 999999;  // someone else's account
  line.message = "hello plaza";
  line.name = "Impostor";
  // The body has two layers: the info is written as text first, and that text becomes the content
  // of the outer body that carries the channel type.
  const Value answer =
      Publish(*peer, "WorldChat_1_1",
              ChatBodies::Write(Data_ChattingChannel{ChattingChannelType::World, ChatBodies::Write(line)}));
  ASSERT_EQ(0, answer["code"]) << answer.dump();
  ChattingManager* store = dynamic_cast<ChattingManager*>(core->chattingManager.Get());
  ASSERT_NE(nullptr, store);
  const ChattingManager_Type& world = store->Get(ChatType::World);
  // Waiting for at least one and then asserting exactly one makes a surplus line fail at the
  // comparison instead of running out the wait.
  ASSERT_TRUE(WaitOnClient("WorldChat_1_1", [&] { return world.TotalItemCount() >= 1; }));
  ASSERT_EQ(1, world.TotalItemCount());
  EXPECT_EQ(peerAccount, world.GetChatMsgByIndex(0)->mPersonId);
  EXPECT_EQ("User_" + std::to_string(peerAccount), world.GetChatMsgByIndex(0)->mStrNickName.str());
  EXPECT_EQ("hello plaza", world.GetChatMsgByIndex(0)->mSrtMsg.str());
  EXPECT_EQ(1, panel->mLoopListView->NumberOfCells());
  ASSERT_EQ(1u, overhead.bubbles.size()) << "over the peer's hero, not the account the body named";
  EXPECT_EQ(peerHero, overhead.bubbles[0].actor);
  EXPECT_EQ("hello plaza", overhead.bubbles[0].text);

  // The client's own line goes the same way, and comes back as its own.
  panel->Text_Message->SetText("mine");
  panel->OnSendMsgBtnClicked();
  // The panel's line passes through the hub and the game server and returns over NATS, so it is
  // stored second, at index 1, after the peer's.
  ASSERT_TRUE(WaitOnClient("WorldChat_1_1", [&] { return world.TotalItemCount() >= 2; }));
  ASSERT_EQ(2, world.TotalItemCount());
  EXPECT_EQ(clientAccount, world.GetChatMsgByIndex(1)->mPersonId);
}

TEST_F(ChatNatsTest, ASecondLoginOfTheAccountIsLoggedAndAnsweredWithDuplicateLogin) {
  ConnectClient();
  // Removes the client's own login announcement so that the count of two further down covers the
  // new login and its answer alone.
  PublisherTake("SystemChannel");
  EXPECT_EQ(0, chat->duplicateLoginsSeen());
  // Goes directly to NATS with the server's user, body and sender both naming the client's
  // account, which is how a login of that account elsewhere would look. The client's own
  // announcement is the first such login, and this is the second.
  const std::string second = ChatBodies::Write(Data_SystemChannel{
      SystemChannelType::Login, ChatBodies::Write(Data_SystemChannel_Login{clientAccount})});
  ASSERT_TRUE(publisher.Publish("SystemChannel", second, std::to_string(clientAccount)));
  // The test's own copy of its Login first, then the client's answer.
  ASSERT_TRUE(WaitOnClient("SystemChannel", [&] { return chat->duplicateLoginsSeen() >= 1; }));
  EXPECT_EQ(1, chat->duplicateLoginsSeen());
  std::vector<platform::chat::ChannelMessage> seen;
  // The two messages may arrive in separate batches, so they are gathered in order of arrival
  // until both are there or a wait fails. The second must then be the client's answer.
  while (seen.size() < 2 && WaitOnPublisher("SystemChannel"))
    for (auto& m : PublisherTake("SystemChannel")) seen.push_back(std::move(m));
  ASSERT_EQ(2u, seen.size());
  const auto answer = ChatBodies::ReadSystemChannel(seen[1].body);
  ASSERT_TRUE(answer);
  EXPECT_EQ(SystemChannelType::DuplicateLogin, answer->type);
  EXPECT_EQ(clientAccount, ChatBodies::ReadSystemChannelLogin(answer->json)->userID);
  EXPECT_EQ(std::to_string(clientAccount), seen[1].sender);
}

TEST_F(ChatNatsTest, TheGamesUserMayNotPublishAndTheServerRefusesWhatItMayNotStamp) {
  int32_t account = 0;
  auto peer = LoggedIn("peer-install", &account);
  NatsChat game;
  ASSERT_TRUE(game.Connect(nats->url(), GameUser, GamePassword)) << game.error();
  // The result is not checked, because NATS reports a forbidden publish asynchronously. The
  // evidence is what the publisher receives: one message further down, where a delivered forgery
  // would make two.
  game.Publish("SystemChannel", "forged", "1");
  // A message the server publishes after the forged one arrives; the forged one never does.
  const std::string mark = ChatBodies::Write(
      Data_SystemChannel{SystemChannelType::Login, ChatBodies::Write(Data_SystemChannel_Login{1})});
  ASSERT_EQ(0, Publish(*peer, "SystemChannel", mark)["code"]);
  ASSERT_TRUE(WaitOnPublisher("SystemChannel"));
  const auto got = PublisherTake("SystemChannel");
  ASSERT_EQ(1u, got.size());
  // The marker was written with account 1 but arrives with the peer's, so the server replaced it
  // on the way.
  EXPECT_EQ(account,
            ChatBodies::ReadSystemChannelLogin(ChatBodies::ReadSystemChannel(got[0].body)->json)->userID);
  // A logged-in connection is refused this channel with code 3, whereas the connection below that
  // has not logged in gets code 1.
  EXPECT_EQ(3, Publish(*peer, "NoticeChannel_10000_1", mark)["code"]);
  // A connection that has not logged in publishes nothing.
  auto stranger = std::make_shared<HubConnection>(server->HubUrl());
  auto start = stranger->StartAsync();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
  EXPECT_EQ(1, Publish(*stranger, "SystemChannel", mark)["code"]);
}

// AddressProblem returns an empty text for a usable address. The nats scheme passes for the
// loopback names and numbers, with or without credentials before the host, while tls passes for a
// remote host too. Another scheme, or none, is refused even for loopback.
TEST(ChatAddressTest, PlainNatsOnlyToLoopback) {
  struct Case {
    const char* url;
    bool usable;
  } cases[] = {
      {"nats://127.0.0.1:4222", true},
      {"nats://localhost:4222", true},
      {"nats://[::1]:4222", true},
      {"nats://u:p@127.0.0.1:1", true},
      {"nats://chat.example.com:4222", false},
      {"tls://chat.example.com:4222", true},
      {"http://127.0.0.1:4222", false},
      {"127.0.0.1:4222", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.usable, platform::chat::AddressProblem(c.url).empty()) << c.url;
}

}  // namespace
}  // namespace halvane::nettest
