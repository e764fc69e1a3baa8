// The chat publisher against a nats-server set up by the project's broker configuration: what
// the broker lets the game's user and an anonymous process do, the chat panel's flood rule held
// per account on the server, and the warning the server logs on a broker that lets the game's
// user publish.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/chat/NatsChat.h"
#include "server/ChatPublisher.h"
#include "server/NatsTestServer.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace chat_publisher_test {

using platform::chat::NatsChat;
using Value = ChatPublisher::Value;
using natstest::GamePassword;
using natstest::GameUser;
using natstest::ServerPassword;
using natstest::ServerUser;

constexpr int64_t Second = 10'000'000;
constexpr const char* World = "WorldChat_1_1";
constexpr int32_t DeliveryBoundMs = 2000;

// A typed world line as the chat panel sends it.
std::string Line(const std::string& text) {
  return nlohmann::json{{"type", 2}, {"json", nlohmann::json{{"msgType", 0}, {"message", text}}.dump()}}
      .dump();
}

class ChatPublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (natstest::NatsServerProgram().empty())
      GTEST_SKIP() << "nats-server is not installed (scripts/setup installs it)";
    nats = std::make_unique<natstest::NatsServer>(testsupport::SourceDir());
    ASSERT_TRUE(nats->ready()) << nats->startLog();
    ASSERT_TRUE(reader.Connect(nats->url(), GameUser, GamePassword)) << reader.error();
    ASSERT_TRUE(reader.Subscribe(World));
  }
  std::unique_ptr<ChatPublisher> Publisher(ChatSettings chat) {
    ChatPublisher::Options options;
    options.chat = std::move(chat);
    options.accountOf = [](const std::string& id) -> std::optional<int32_t> {
      if (id == "c-7") return 7;
      if (id == "c-8") return 8;
      return std::nullopt;
    };
    options.nickNameOf = [](int32_t account) { return "Player" + std::to_string(account); };
    options.utcTicks = [this] { return now; };
    options.log = [this](const std::string& line) { logged.push_back(line); };
    return std::make_unique<ChatPublisher>(std::move(options));
  }
  ChatSettings Shipped() const { return {nats->url(), ServerUser, ServerPassword, GameUser, GamePassword}; }
  static int32_t Code(const Value& answer) { return answer["code"].get<int32_t>(); }
  int32_t Say(ChatPublisher& publisher, const std::string& connection, const std::string& text) {
    return Code(publisher.Call(connection, Value{{"channel", World}, {"message", Line(text)}}));
  }
  // The world lines the reader got up to and with `mark` (a line that must arrive), as sender:text.
  std::vector<std::string> ReadUpTo(const std::string& mark) {
    std::vector<std::string> got;
    for (int tries = 0; tries < 50; ++tries) {
      if (!reader.WaitFor(World, DeliveryBoundMs)) break;
      for (const auto& m : reader.Take()) {
        const auto inner = nlohmann::json::parse(nlohmann::json::parse(m.body)["json"].get<std::string>());
        got.push_back(m.sender + ":" + inner["message"].get<std::string>());
        if (inner["message"] == mark) return got;
      }
    }
    ADD_FAILURE() << "the mark " << mark << " never arrived";
    return got;
  }

  std::unique_ptr<natstest::NatsServer> nats;
  NatsChat reader;
  int64_t now = 639'000'000'000'000'000;
  std::vector<std::string> logged;
};

TEST_F(ChatPublisherTest, TheBrokerLetsOnlyTheServersUserPublish) {
  NatsChat anonymous, game, server;
  ASSERT_TRUE(anonymous.Connect(nats->url(), "", "")) << anonymous.error();
  ASSERT_TRUE(game.Connect(nats->url(), GameUser, GamePassword)) << game.error();
  ASSERT_TRUE(server.Connect(nats->url(), ServerUser, ServerPassword)) << server.error();
  anonymous.Publish(World, Line("forged by a stranger"), "1");
  EXPECT_TRUE(anonymous.PublishRefused());
  game.Publish(World, Line("forged by a client"), "1");
  EXPECT_TRUE(game.PublishRefused());
  // The server's user gets its line through; nothing forged came before it.
  ASSERT_TRUE(server.Publish(World, Line("mark"), "2"));
  EXPECT_FALSE(server.PublishRefused());
  EXPECT_EQ(std::vector<std::string>{"2:mark"}, ReadUpTo("mark"));
  // Nor does the server's user get in without its password.
  NatsChat guess;
  EXPECT_FALSE(guess.Connect(nats->url(), ServerUser, "guess"));
}

TEST_F(ChatPublisherTest, AnAccountsThirdLineWithinThreeSecondsBarsItForThirtySeconds) {
  auto publisher = Publisher(Shipped());
  // 300 lines at once: the first three go out, the rest are refused.
  std::map<int32_t, int> codes;
  for (int i = 0; i < 300; ++i) ++codes[Say(*publisher, "c-7", "line " + std::to_string(i))];
  EXPECT_EQ((std::map<int32_t, int>{{0, 3}, {static_cast<int32_t>(ChatPublisher::Code::TooFast), 297}}),
            codes);
  // Another account is its own, and the system channel is counted apart.
  EXPECT_EQ(0, Say(*publisher, "c-8", "mark"));
  EXPECT_EQ(std::vector<std::string>({"7:line 0", "7:line 1", "7:line 2", "8:mark"}), ReadUpTo("mark"));
  const std::string login = nlohmann::json{{"type", 1}, {"json", "{}"}}.dump();
  EXPECT_EQ(0, Code(publisher->Call("c-7", Value{{"channel", "SystemChannel"}, {"message", login}})));

  // The bar lasts 30 s from the third line.
  now += 30 * Second;
  EXPECT_EQ(static_cast<int32_t>(ChatPublisher::Code::TooFast), Say(*publisher, "c-7", "still barred"));
  now += 1;
  EXPECT_EQ(0, Say(*publisher, "c-7", "again"));
  // Lines 3 s apart never bar: each has left the window when the next comes.
  for (int i = 0; i < 5; ++i) {
    now += 3 * Second;
    EXPECT_EQ(0, Say(*publisher, "c-7", "slow " + std::to_string(i))) << i;
  }
  // Two within the window are fine; the third bars.
  now += 3 * Second;
  EXPECT_EQ(0, Say(*publisher, "c-7", "a"));
  now += Second;
  EXPECT_EQ(0, Say(*publisher, "c-7", "b"));
  now += Second;
  EXPECT_EQ(0, Say(*publisher, "c-7", "c"));
  now += Second;
  EXPECT_EQ(static_cast<int32_t>(ChatPublisher::Code::TooFast), Say(*publisher, "c-7", "d"));
  EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(ChatPublisherTest, TheServerWarnsWhenTheBrokerLetsTheGamesUserPublish) {
  // With the shipped rights the server says nothing.
  auto shipped = Publisher(Shipped());
  ASSERT_EQ(0, Say(*shipped, "c-7", "hello"));
  EXPECT_TRUE(logged.empty());
  // A server told to take its own publishing user for the game's finds that user may publish.
  ChatSettings loose = Shipped();
  loose.gameUser = ServerUser;
  loose.gamePassword = ServerPassword;
  auto warned = Publisher(loose);
  ASSERT_EQ(0, Say(*warned, "c-8", "hello"));
  ASSERT_EQ(1u, logged.size());
  EXPECT_EQ(ChatPublisher::GameUserPublishesWarning, logged[0]);
}

}  // namespace chat_publisher_test
