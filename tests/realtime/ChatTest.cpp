// The chat connection, the message store and the plaza's chat panel against a scripted chat
// client; the game server's stamping of what it publishes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "realtime/ChatChannelBodies.h"
#include "realtime/ChatPanelTemplates.h"
#include "realtime/ChattingManager.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/UI_SquareChatting.h"
#include "server/ChatPublisher.h"

namespace halvane {
namespace {

// A chat client that connects at once and keeps what it was asked to do.
class ScriptedChat final : public ChatServiceClient {
 public:
  explicit ScriptedChat(ChatClientListener& l) : listener(l) {}
  // Just marks the connection as pending; it completes in the next Service call, so the listener
  // is not called from inside Connect.
  bool Connect(const std::string& version, const std::string& user) override {
    calls.push_back("Connect(" + version + ", " + user + ")");
    pendingConnected = true;
    return true;
  }
  void Service() override {
    if (pendingConnected) {
      pendingConnected = false;
      // Set before the callback, because the manager subscribes and publishes from within
      // OnConnected and these calls return this flag.
      connected = true;
      listener.OnConnected();
    }
  }
  void Disconnect() override { calls.push_back("Disconnect()"); }
  bool CanChat() const override { return connected; }
  // Records the channels joined by commas in the order given, so tests can compare the complete
  // list as one string. The number is ignored.
  bool Subscribe(const std::vector<std::string>& channels, int32_t) override {
    std::string joined;
    for (const auto& c : channels) joined += (joined.empty() ? "" : ",") + c;
    calls.push_back("Subscribe(" + joined + ")");
    return connected;
  }
  // Records the first channel of the list, which must therefore not be empty.
  bool Unsubscribe(const std::vector<std::string>& channels) override {
    calls.push_back("Unsubscribe(" + channels.front() + ")");
    return connected;
  }
  // The message is kept even while not connected; the return value is what tells the caller that
  // it did not go out.
  bool PublishMessage(const std::string& channel, const std::string& message) override {
    published.push_back({channel, message});
    return connected;
  }
  ChatClientListener& listener;
  bool pendingConnected = false, connected = false;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> published;
};

// Writes the nested form of a system message: the account as inner text, wrapped in an outer body
// with the type. Tests use it both as input and as the exact text expected from the manager.
std::string Login(int32_t id, SystemChannelType type = SystemChannelType::Login) {
  return ChatBodies::Write(Data_SystemChannel{type, ChatBodies::Write(Data_SystemChannel_Login{id})});
}

// The kind belongs to the inner line and the channel type to the outer body, so a test can make
// either of them unsuitable while the other stays valid.
std::string WorldLine(int32_t id, ChatMsgType kind, const std::string& text,
                      ChattingChannelType channel = ChattingChannelType::World) {
  Data_ChattingChannel_Info info;
  info.userID = id;
  info.msgType = kind;
  info.message = text;
  info.name = "User_" + std::to_string(id);
  return ChatBodies::Write(Data_ChattingChannel{channel, ChatBodies::Write(info)});
}

class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(templates.loaded);
    manager = engine::GameObject::Create("Core")->AddComponent<PhotonChatManager>();
    manager->accountSource = [] { return 7001; };
    manager->gameServerSource = [] { return 10000; };
    // The manager owns the client and the fixture keeps a bare pointer to look inside, valid as
    // long as the manager holds it. The counter shows whether a second client was made.
    manager->clientFactory = [this](ChatClientListener& l) {
      auto c = std::make_unique<ScriptedChat>(l);
      client = c.get();
      ++made;
      return c;
    };
  }
  // Connect creates the client and the following frame services it, which completes the scripted
  // connection. A failed assertion here leaves this helper, while the calling test itself goes on.
  void Connected() {
    manager->Connect();
    host.Step();
    ASSERT_TRUE(client && client->connected);
  }
  UI_SquareChatting* Panel() {
    engine::GameObject* o = engine::Instantiate(UI_SquareChatting::TemplatePath);
    return o ? o->GetComponent<UI_SquareChatting>() : nullptr;
  }

  // Declared before the host, so the host and its objects are destroyed first and the templates
  // they came from are unloaded afterwards.
  testing::ChatPanelTemplates templates;
  engine::TestHost host;
  PhotonChatManager* manager = nullptr;
  ScriptedChat* client = nullptr;
  int made = 0;
};

// Names are available without a connection. With game server 10000 the app version is 10000_1 and
// the notice channel ends in the same text, while the world channel takes its last number from the
// argument: 3 gives WorldChat_1_3.
TEST_F(ChatTest, ChannelNamesAndTheAppVersionComeFromTheGameServerAndTheVersions) {
  EXPECT_EQ("NoticeChannel_10000_1", manager->noticeChannel());
  EXPECT_EQ("WorldChat_1_3", PhotonChatManager::GetWorldChannelName(3));
  EXPECT_EQ("10000_1", manager->appVersion());
  EXPECT_TRUE(PhotonChatManager::CheckWorldChat("WorldChat_1_3"));
  EXPECT_FALSE(PhotonChatManager::CheckWorldChat("NoticeChannel_10000_1"));
}

TEST_F(ChatTest, AConnectionJoinsTheSystemAndNoticeChannelsAnnouncesItsLoginAndConnectsOnce) {
  Connected();
  EXPECT_EQ(
      (std::vector<std::string>{"Connect(10000_1, 7001)", "Subscribe(SystemChannel,NoticeChannel_10000_1)"}),
      client->calls);
  ASSERT_EQ(1u, client->published.size());
  EXPECT_EQ("SystemChannel", client->published[0].first);
  EXPECT_EQ(Login(7001), client->published[0].second);
  // A second Connect while connected does nothing: the counter stays at one client and the login
  // is not announced again.
  manager->Connect();
  host.Step();
  EXPECT_EQ(1, made);
  EXPECT_EQ(1u, client->published.size());
}

TEST_F(ChatTest, OnlyASecondOwnLoginIsADuplicateAndItIsAnswered) {
  Connected();
  // Drops the login announced on connecting, so that what follows counts answers alone.
  client->published.clear();
  // Two logins of account 9 in one batch show that repetition alone is not enough; the account has
  // to be the own one, 7001.
  manager->OnGetMessages("SystemChannel", {"9"}, {Login(9), Login(9)});
  EXPECT_EQ(0, manager->duplicateLoginsSeen());
  manager->OnGetMessages("SystemChannel", {"7001"}, {Login(7001)});
  EXPECT_EQ(0, manager->duplicateLoginsSeen()) << "the own announcement coming back";
  // The first own login was taken as the announcement coming back. This one raises the count to 1
  // and sends one DuplicateLogin in answer.
  manager->OnGetMessages("SystemChannel", {"7001"}, {Login(7001)});
  EXPECT_EQ(1, manager->duplicateLoginsSeen());
  ASSERT_EQ(1u, client->published.size());
  EXPECT_EQ(Login(7001, SystemChannelType::DuplicateLogin), client->published[0].second);
  // A duplicate answer is reacted to, never answered again; bad bodies are nothing.
  manager->OnGetMessages("SystemChannel", {"7001", "7001"},
                         {Login(7001, SystemChannelType::DuplicateLogin), "{not json"});
  EXPECT_EQ(2, manager->duplicateLoginsSeen());
  EXPECT_EQ(1u, client->published.size());
}

TEST_F(ChatTest, WorldLinesReachThePanelExceptGuildAndBuffLines) {
  Connected();
  UI_SquareChatting* panel = Panel();
  ASSERT_NE(nullptr, panel);
  manager->Init_WorldChannel(2);
  const std::string world = "WorldChat_1_2";
  // Four bodies arrive in one batch and one is listed: the second has the Guild type outside, the
  // third the buff kind inside, and the fourth is JSON but an array instead of an object.
  manager->OnGetMessages(world, {"5", "5", "5", "5"},
                         {WorldLine(5, ChatMsgType::Str, "hello"),
                          WorldLine(5, ChatMsgType::Str, "guild", ChattingChannelType::Guild),
                          WorldLine(5, ChatMsgType::BuffInformation, "buff"), "[]"});
  // Lines of a world channel not joined are not this panel's.
  manager->OnGetMessages("WorldChat_1_9", {"5"}, {WorldLine(5, ChatMsgType::Str, "elsewhere")});
  ASSERT_EQ(1, panel->mLoopListView->NumberOfCells());
}

TEST_F(ChatTest, InitWorldChannelWithTheSameNumberTwiceLeavesAndRejoins) {
  Connected();
  client->calls.clear();
  manager->Init_WorldChannel(3);
  // The repeated number is not treated as already done: the channel is left and joined anew. Each
  // Subscribe names the system and notice channels again along with the world channel.
  manager->Init_WorldChannel(3);
  EXPECT_EQ((std::vector<std::string>{"Subscribe(SystemChannel,NoticeChannel_10000_1,WorldChat_1_3)",
                                      "Unsubscribe(WorldChat_1_3)",
                                      "Subscribe(SystemChannel,NoticeChannel_10000_1,WorldChat_1_3)"}),
            client->calls);
  EXPECT_EQ("WorldChat_1_3", manager->worldChannel);
}

TEST_F(ChatTest, AWorldChannelJoinedBeforeTheConnectionIsJoinedOnConnecting) {
  // The plaza's panel opens before the game-play loader connects the chat.
  manager->Init_WorldChannel(1);
  Connected();
  EXPECT_EQ("Subscribe(SystemChannel,NoticeChannel_10000_1,WorldChat_1_1)", client->calls.back());
}

TEST_F(ChatTest, WithoutAChatAddressConnectLeavesChatOff) {
  // Without a factory no client can be made, and Connect returns quietly with the client still
  // null.
  manager->clientFactory = nullptr;
  manager->Connect();
  EXPECT_EQ(nullptr, manager->chatClient());
}

// ---- the panel

class SquareChattingTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    Connected();
    panel = Panel();
    ASSERT_NE(nullptr, panel);
    panel->chatConnection = manager;
    panel->Init(1);
    // Connecting has already published a login; clearing it means that entries from here on come
    // from the panel. The world channel was joined by Init as number 1.
    client->published.clear();
  }
  // Types and sends a line; true when it went out.
  bool SendLine(const std::string& text) {
    // Sending is judged by growth of the published list, so the helper works whatever earlier
    // lines are still in it.
    const size_t before = client->published.size();
    panel->Text_Message->SetText(text);
    panel->OnSendMsgBtnClicked();
    return client->published.size() > before;
  }
  UI_SquareChatting* panel = nullptr;
};

// The lines go out at 0, 1 and 2 seconds, and the third, though still sent, starts the ban. After
// 29 more seconds a line is refused; another 2 seconds make 31, past the thirty, and sending works
// again.
TEST_F(SquareChattingTest, ThreeLinesWithinThreeSecondsBarSendingForThirtySeconds) {
  EXPECT_TRUE(SendLine("a"));
  host.Step(1);
  EXPECT_TRUE(SendLine("b"));
  host.Step(1);
  EXPECT_TRUE(SendLine("c"));
  host.RunFor(29, 0.5);
  EXPECT_FALSE(SendLine("d"));
  EXPECT_EQ("d", panel->Text_Message->text()) << "a refused line stays in the input";
  host.RunFor(2, 0.5);
  EXPECT_TRUE(SendLine("e"));
  EXPECT_EQ("", panel->Text_Message->text());
  // Counting starts over after the ban: this line brings the count to 1, not 4, which is why the
  // next one also goes out.
  EXPECT_EQ(1, panel->CurrentChatCount) << "the count had dropped: no new ban";
  EXPECT_TRUE(SendLine("f"));
  // What went out is a World body of typed lines on the joined channel.
  const auto& [channel, body] = client->published.back();
  EXPECT_EQ("WorldChat_1_1", channel);
  const auto outer = ChatBodies::ReadChattingChannel(body);
  ASSERT_TRUE(outer);
  EXPECT_EQ(ChattingChannelType::World, outer->type);
  const auto info = ChatBodies::ReadChattingChannelInfo(outer->json);
  ASSERT_TRUE(info);
  EXPECT_EQ("f", info->message.str());
  EXPECT_EQ(ChatMsgType::Str, info->msgType);
}

TEST_F(SquareChattingTest, SpacesOnlyAreClearedWithoutCountingAndTrimmedLinesGoOut) {
  // The text trims down to nothing, so nothing is published and the flood count stays at 0, but
  // the input is emptied, unlike a line refused during a ban.
  EXPECT_FALSE(SendLine("   \t "));
  EXPECT_EQ("", panel->Text_Message->text());
  EXPECT_EQ(0, panel->CurrentChatCount);
  EXPECT_TRUE(SendLine("  hi  "));
  const auto info = ChatBodies::ReadChattingChannelInfo(
      ChatBodies::ReadChattingChannel(client->published.back().second)->json);
  EXPECT_EQ("hi", info->message.str());
}

TEST_F(SquareChattingTest, TheTwoHundredFirstCharacterIsTypedTheNextRefused) {
  engine::InputField& field = *panel->Text_Message;
  field.SetText(std::string(199, 'x'));
  field.ActivateInputField();
  // This syllable takes three bytes in UTF-8 but raises the length from 199 to 200, so the limit
  // counts characters. At 200 one more is still accepted, giving 201, and at 201 typing has no
  // effect.
  field.OnTextInput("가");
  EXPECT_EQ(200, field.length());
  field.OnTextInput("y");
  EXPECT_EQ(201, field.length());
  field.OnTextInput("z");
  EXPECT_EQ(201, field.length());
}

// The item depends on the sender just for plain lines: 7001 is the own account and gets the own
// item, 5 gets the other. An entry line has an item of its own.
TEST_F(SquareChattingTest, ListItemsFollowTheLineKindAndTheSender) {
  struct Case {
    int32_t sender;
    ChatMsgType kind;
    std::string_view item;  // empty: stored without an item
  } cases[] = {
      {7001, ChatMsgType::Str, UI_SquareChatting::ItemSelf},
      {5, ChatMsgType::Str, UI_SquareChatting::ItemOther},
      {5, ChatMsgType::EntryInformation, UI_SquareChatting::ItemEntry},
      {5, ChatMsgType::Picture, ""},
      {5, ChatMsgType::Count, ""},
  };
  for (const Case& c : cases) {
    Data_ChattingChannel_Info info;
    info.userID = c.sender;
    info.msgType = c.kind;
    info.message = "<b>line</b>";
    info.name = "n";
    panel->GetMsgFromPhoton(info);
  }
  host.Step();
  engine::RecyclingScroller& list = *panel->mLoopListView;
  // Lines without an item still count as cells, which keeps the list's indexes equal to those of
  // the stored lines and of the table.
  ASSERT_EQ(5, list.NumberOfCells());
  list.ReloadData(0);
  host.Step();
  for (int32_t i = 0; i < 5; ++i) {
    engine::RecyclingCellView* view = list.GetCellViewAtDataIndex(i);
    if (cases[i].item.empty()) {
      // A null view is the expected result for these kinds, and the checks below would dereference
      // it.
      EXPECT_EQ(nullptr, view) << i;
      continue;
    }
    ASSERT_NE(nullptr, view) << i;
    EXPECT_EQ(cases[i].item, view->cellIdentifier()) << i;
    auto* item = dynamic_cast<UI_SquareChattingItem*>(view);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("<b>line</b>", item->Text_Message->text());
    // The tags in the text arrived unchanged, as the line above checks; with rich text off they
    // are shown as characters instead of formatting.
    EXPECT_FALSE(item->Text_Message->richText()) << "other players' tags are not read";
  }
}

TEST(ChattingManagerTest, StoresOneListPerTypeAndRefusesIndexesOutside) {
  engine::TestHost host;
  auto* store = engine::GameObject::Create("Core")->AddComponent<ChattingManager>();
  store->Init();
  // One list for World and one for Guild; a line appended to the first leaves the second empty.
  ASSERT_EQ(2u, store->GetChat.size());
  ChattingManager_Type& world = store->Get(ChatType::World);
  world.AppendMsg(4, ChatMsgType::Str, "four", "hi", "", base::Text());
  EXPECT_EQ(1, world.TotalItemCount());
  EXPECT_EQ(0, store->Get(ChatType::Guild).TotalItemCount());
  // An index below zero and one equal to the count both give null instead of reading past the
  // list.
  EXPECT_EQ(nullptr, world.GetChatMsgByIndex(-1));
  EXPECT_EQ(nullptr, world.GetChatMsgByIndex(1));
  EXPECT_EQ("four", world.GetChatMsgByIndex(0)->mStrNickName.str());
  // Appending a line from account 4 does not create person info for it.
  EXPECT_EQ(nullptr, world.GetPersonInfo(4));
}

// ---- what the game server publishes

TEST(ChatPublisherTest, TheServerStampsTheSenderAndRefusesOtherChannelsKindsAndLengths) {
  using server::ChatPublisher;
  // The length limit lies between 201 and 202 characters, the same 201 the input field lets a
  // player type. In NATS a dot separates the parts of a subject and > matches everything after it,
  // so a channel ending in .> is not accepted as a world channel.
  struct Case {
    std::string channel, message;
    bool published;
  } cases[] = {
      {"SystemChannel", Login(3), true},
      {"SystemChannel", Login(3, SystemChannelType::DuplicateLogin), true},
      {"SystemChannel", ChatBodies::Write(Data_SystemChannel{SystemChannelType::None, "{}"}), false},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::Str, std::string(201, 'a')), true},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::Str, std::string(202, 'a')), false},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::Str, ""), false},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::Str, "  "), false},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::BuffInformation, "x"), false},
      {"WorldChat_1_3", WorldLine(3, ChatMsgType::Str, "x", ChattingChannelType::Guild), false},
      {"NoticeChannel_10000_1", WorldLine(3, ChatMsgType::Str, "x"), false},
      {"WorldChat_1_3.>", WorldLine(3, ChatMsgType::Str, "x"), false},
      {"WorldChat_1_3", "not json", false},
  };
  for (const Case& c : cases) {
    std::string why;
    // The bodies name account 3 while the call passes 42 and a nickname, so the checks below can
    // tell which of the two ended up in the result. An empty result means refused, with the reason
    // written to the last argument.
    const auto body = ChatPublisher::Stamp(c.channel, c.message, 42, "Nick", 638000000000000000, &why);
    EXPECT_EQ(c.published, body.has_value()) << c.channel << " " << c.message.substr(0, 80) << ": " << why;
    // A refused message has no body to read, and the comparison above has already checked that the
    // refusal was expected.
    if (!body) continue;
    // A system body carries just the account, so that is all there is to compare; a world line
    // also carries the name and the time.
    if (c.channel == "SystemChannel") {
      EXPECT_EQ(42, ChatBodies::ReadSystemChannelLogin(ChatBodies::ReadSystemChannel(*body)->json)->userID);
    } else {
      const auto info = ChatBodies::ReadChattingChannelInfo(ChatBodies::ReadChattingChannel(*body)->json);
      ASSERT_TRUE(info);
      EXPECT_EQ(42, info->userID) << "the body named account 3";
      EXPECT_EQ("Nick", info->name.str());
      // The time is the value passed to Stamp, compared exactly; WorldLine did not set one.
      EXPECT_EQ(638000000000000000, info->GameTimeTicks);
    }
  }
}

}  // namespace
}  // namespace halvane
