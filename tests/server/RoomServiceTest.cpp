#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rooms/RoomWire.h"
#include "server/RoomFilter.h"
#include "server/RoomService.h"

namespace halvane::server {
namespace {

using Value = RoomService::Value;
using Code = platform::rooms::RoomCode;

// The service with logged-in connections "a", "b", "c" (accounts 1 to 3) and every push kept
// per connection in the order it was made.
class RoomServiceTest : public ::testing::Test {
 protected:
  RoomServiceTest() : service(Make()) {}

  RoomService::Options Options() {
    RoomService::Options o;
    o.accountOf = [this](const std::string& id) -> std::optional<int32_t> {
      const auto it = accounts.find(id);
      return it == accounts.end() ? std::nullopt : std::optional<int32_t>(it->second);
    };
    o.push = [this](const std::string& id, const Value& event, bool lossy) {
      if (lossy) lossyTypes.insert(event["type"].get<std::string>());
      pushes[id].push_back(event);
      return true;
    };
    o.seed = 7;
    o.clock = [this] { return seconds; };
    return o;
  }
  RoomService Make() { return RoomService(Options()); }
  double seconds = 1000;

  int32_t CodeOf(const Value& answer) { return answer.at("code").get<int32_t>(); }
  Value Call(const std::string& id, const char* op, Value args = Value::object()) {
    return service.Call(id, op, args);
  }
  // Creates a room in lobby L0 with C0/C1 shown to the lobby; the answer's room.
  Value CreateMatchRoom(const std::string& id, const std::string& name, int64_t c0, int64_t c1,
                        int max = 30) {
    Value answer = Call(id, "Create",
                        {{"name", name},
                         {"lobby", "L0"},
                         {"maxPlayers", max},
                         {"props", {{"C0", c0}, {"C1", c1}, {"s", 12345}}},
                         {"lobbyKeys", {"C0", "C1", "C2", "C3"}}});
    EXPECT_EQ(0, CodeOf(answer)) << answer.dump();
    return answer["room"];
  }
  std::vector<Value> Events(const std::string& id, const std::string& type) {
    std::vector<Value> out;
    for (const Value& e : pushes[id])
      if (e["type"] == type) out.push_back(e);
    return out;
  }

  std::map<std::string, int32_t> accounts{{"a", 1}, {"b", 2}, {"c", 3}};
  std::map<std::string, std::vector<Value>> pushes;
  std::set<std::string> lossyTypes;  // the event types pushed as lossy
  RoomService service;
};

TEST(RoomFilterTest, ReadsTheGrammarAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"", true},
      {"C0 > 1063995151 AND C1 = 0", true},
      {"C2 < 5 and C3 > -5", true},
      {"C0>=1 AND C1<=2 AND C2<>3", true},
      {"C1 = 0; DROP", false},
      {"C1 = 0 OR C1 = 1", false},
      {"C1 = '0'", false},
      {"C1 == 0", false},
      {"C1 = 0 AND", false},
      {"C1 = 99999999999999999999", false},
      {"C1 = 12ab", false},
      {"(C1 = 0)", false},
      {"C1 = 0 ANDC2 = 1", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(c.reads, RoomFilter::Parse(c.text, &why).has_value()) << c.text << ": " << why;
    if (!c.reads) {
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
  EXPECT_FALSE(RoomFilter::Parse(std::string(RoomFilter::MaxLength + 1, ' ')));
}

TEST(RoomFilterTest, ComparesStrictlyAndNeedsEveryKey) {
  const auto filter = RoomFilter::Parse("C0 > 1063995151 AND C1 = 0");
  ASSERT_TRUE(filter);
  auto room = [](std::optional<int64_t> c0, std::optional<int64_t> c1) {
    return [=](const std::string& key) { return key == "C0" ? c0 : key == "C1" ? c1 : std::nullopt; };
  };
  EXPECT_TRUE(filter->Matches(room(1063995152, 0)));
  EXPECT_FALSE(filter->Matches(room(1063995151, 0)));
  EXPECT_FALSE(filter->Matches(room(1063995152, 1)));
  EXPECT_FALSE(filter->Matches(room(std::nullopt, 0)));
  const auto ops = RoomFilter::Parse("A <= 2 AND B >= 2 AND C <> 2 AND D < 2");
  ASSERT_TRUE(ops);
  EXPECT_TRUE(ops->Matches([](const std::string& k) -> std::optional<int64_t> {
    return k == "C" ? 3 : k == "D" ? 1 : 2;
  }));
  EXPECT_FALSE(ops->Matches([](const std::string&) -> std::optional<int64_t> { return 2; }));
}

TEST_F(RoomServiceTest, RandomJoinTakesOnlyARoomTheFilterMatches) {
  CreateMatchRoom("a", "old", 1063995151, 0);
  const Value old = Call("b", "JoinRandom", {{"lobby", "L0"}, {"filter", "C0 > 1063995151 AND C1 = 0"}});
  EXPECT_EQ(static_cast<int32_t>(Code::NoMatchFound), CodeOf(old)) << old.dump();

  CreateMatchRoom("c", "new", 1063995152, 0);
  const Value joined =
      Call("b", "JoinRandom",
           {{"lobby", "L0"}, {"filter", "C0 > 1063995151 AND C1 = 0"}, {"expectedMaxPlayers", 30}});
  ASSERT_EQ(0, CodeOf(joined)) << joined.dump();
  EXPECT_EQ("new", joined["room"]["name"]);
  EXPECT_EQ(2, joined["room"]["actor"]);
}

TEST_F(RoomServiceTest, AFilterThatDoesNotReadFailsTheJoinWithACode) {
  CreateMatchRoom("a", "r1", 1063995152, 0);
  for (const char* filter : {"C1 = 0; DROP", "C9 > 1", "C1 = 0 OR 1 = 1"}) {
    const Value answer = Call("b", "JoinRandom", {{"lobby", "L0"}, {"filter", filter}});
    EXPECT_EQ(static_cast<int32_t>(Code::InvalidFilter), CodeOf(answer)) << filter;
    EXPECT_FALSE(answer.value("message", "").empty()) << filter;
  }
  // A room not shown to the lobby, closed, full or of another size is never a random match.
  Call("a", "SetFlags", {{"open", false}});
  EXPECT_EQ(static_cast<int32_t>(Code::NoMatchFound), CodeOf(Call("b", "JoinRandom", {{"lobby", "L0"}})));
  Call("a", "SetFlags", {{"open", true}});
  EXPECT_EQ(static_cast<int32_t>(Code::NoMatchFound),
            CodeOf(Call("b", "JoinRandom", {{"lobby", "L0"}, {"expectedMaxPlayers", 5}})));
  EXPECT_EQ(static_cast<int32_t>(Code::NoMatchFound), CodeOf(Call("b", "JoinRandom", {{"lobby", "L1"}})));
}

TEST_F(RoomServiceTest, TwoSetsExpectingTheSameValueApplyOnce) {
  CreateMatchRoom("a", "r", 1, 0);
  ASSERT_EQ(0, CodeOf(Call("b", "Join", {{"name", "r"}})));
  ASSERT_EQ(0, CodeOf(Call("a", "SetProperties", {{"props", {{"r", 0}}}})));
  const Value first = Call("a", "SetProperties", {{"props", {{"r", 1}}}, {"expected", {{"r", 0}}}});
  const Value second = Call("b", "SetProperties", {{"props", {{"r", 1}}}, {"expected", {{"r", 0}}}});
  EXPECT_EQ(0, CodeOf(first));
  EXPECT_EQ(static_cast<int32_t>(Code::ExpectedMismatch), CodeOf(second));
  EXPECT_EQ(1, second["props"]["r"]);
  // Both clients saw the unconditioned set and the one that applied: two updates of "r".
  for (const char* id : {"a", "b"}) EXPECT_EQ(2u, Events(id, "roomProps").size()) << id;
  // An accepted set is told even when it changes nothing.
  ASSERT_EQ(0, CodeOf(Call("b", "SetProperties", {{"props", {{"r", 1}}}})));
  EXPECT_EQ(3u, Events("a", "roomProps").size());
  EXPECT_EQ(2, Events("a", "roomProps").back()["sender"]);
}

TEST_F(RoomServiceTest, ARelayedCallCarriesTheRealSenderInOneOrderForAll) {
  CreateMatchRoom("a", "r", 1, 0);
  ASSERT_EQ(0, CodeOf(Call("b", "Join", {{"name", "r"}})));
  // The arguments and a "sender" field claim actor 1; the server knows the caller is actor 2.
  ASSERT_EQ(0, CodeOf(Call("b", "Rpc",
                           {{"view", 100001},
                            {"name", "BeHitRpc"},
                            {"args", {100001, 1, 5.5, 1}},
                            {"sender", 1},
                            {"target", 0}})));
  ASSERT_EQ(0, CodeOf(Call("a", "Rpc", {{"view", 100001}, {"name", "FireRpc"}, {"target", 1}})));
  for (const char* id : {"a", "b"}) {
    const auto calls = Events(id, "rpc");
    ASSERT_FALSE(calls.empty()) << id;
    EXPECT_EQ("BeHitRpc", calls[0]["name"]);
    EXPECT_EQ(2, calls[0]["sender"]) << id;
  }
  // "Others" leaves the sender out.
  EXPECT_EQ(1u, Events("a", "rpc").size());
  ASSERT_EQ(2u, Events("b", "rpc").size());
  EXPECT_EQ(1, Events("b", "rpc")[1]["sender"]);
}

TEST_F(RoomServiceTest, ACallForOnePlayerReachesOnlyThatPlayerAndIsNeverKept) {
  CreateMatchRoom("a", "r", 1, 0);
  ASSERT_EQ(0, CodeOf(Call("b", "Join", {{"name", "r"}})));
  ASSERT_EQ(0, CodeOf(Call("c", "Join", {{"name", "r"}})));
  // The target group is ignored: a buffered group does not keep a call for one player.
  ASSERT_EQ(0,
            CodeOf(Call("a", "Rpc", {{"view", 100001}, {"name", "RpcTeleport"}, {"to", 3}, {"target", 3}})));
  EXPECT_TRUE(Events("a", "rpc").empty());
  EXPECT_TRUE(Events("b", "rpc").empty());
  ASSERT_EQ(1u, Events("c", "rpc").size());
  EXPECT_EQ(1, Events("c", "rpc")[0]["sender"]);
  EXPECT_EQ("r", Events("c", "rpc")[0]["room"]);
  for (const int64_t to : {int64_t{9}, int64_t{0}, int64_t{-1}, int64_t{1} << 40})
    EXPECT_EQ(static_cast<int32_t>(Code::BadRequest),
              CodeOf(Call("a", "Rpc", {{"view", 100001}, {"name", "RpcTeleport"}, {"to", to}})))
        << to;
  const Value joined = Call("a", "Leave");
  ASSERT_EQ(0, CodeOf(joined));
  EXPECT_EQ(0u, Call("a", "Join", {{"name", "r"}})["room"]["buffered"].size());
}

TEST_F(RoomServiceTest, TheMasterPassesOnWhenItLeavesAndAnEmptyRoomCloses) {
  CreateMatchRoom("a", "r", 1, 0);
  ASSERT_EQ(0, CodeOf(Call("b", "Join", {{"name", "r"}})));
  ASSERT_EQ(0, CodeOf(Call("c", "Join", {{"name", "r"}})));
  EXPECT_EQ(static_cast<int32_t>(Code::NotAllowed), CodeOf(Call("b", "SetFlags", {{"open", false}})));
  ASSERT_EQ(0, CodeOf(Call("a", "Leave")));
  for (const char* id : {"b", "c"}) {
    ASSERT_EQ(1u, Events(id, "master").size()) << id;
    EXPECT_EQ(2, Events(id, "master")[0]["actor"]);
  }
  EXPECT_EQ(0, CodeOf(Call("b", "SetFlags", {{"open", false}})));
  // A dropped connection leaves like a leave; the last one out closes the room and frees its name.
  service.Disconnected("b");
  EXPECT_EQ(3, Events("c", "master").back()["actor"]);
  ASSERT_EQ(0, CodeOf(Call("c", "Leave")));
  EXPECT_EQ(0u, service.RoomCount());
  EXPECT_EQ(0, CodeOf(Call("a", "Create", {{"name", "r"}})));
}

TEST_F(RoomServiceTest, ObjectsBelongToTheirOwnerAndReachLaterJoiners) {
  CreateMatchRoom("a", "r", 1, 0);
  ASSERT_EQ(0, CodeOf(Call("b", "Join", {{"name", "r"}})));
  // Actor 2 names its views in its own block only.
  EXPECT_EQ(static_cast<int32_t>(Code::BadRequest),
            CodeOf(Call("b", "Instantiate", {{"view", 100001}, {"template", "InGamePools/FX_Hit"}})));
  ASSERT_EQ(
      0, CodeOf(Call("b", "Instantiate",
                     {{"view", 200001}, {"template", "InGamePools/FX_Hit"}, {"position", {1.0, 2.0, 3.0}}})));
  ASSERT_EQ(1u, Events("a", "instantiate").size());
  EXPECT_EQ(2, Events("a", "instantiate")[0]["owner"]);
  ASSERT_EQ(0, CodeOf(Call("b", "Rpc", {{"view", 200001}, {"name", "SpawnEffectRpc"}, {"target", 3}})));

  // A stream message only from the owner; anyone else's is dropped.
  const Value bytes = Value::binary({1, 2, 3});
  EXPECT_EQ(0, CodeOf(Call("b", "Stream", {{"view", 200001}, {"data", bytes}})));
  EXPECT_EQ(static_cast<int32_t>(Code::NotAllowed),
            CodeOf(Call("a", "Stream", {{"view", 200001}, {"data", bytes}})));
  ASSERT_EQ(1u, Events("a", "stream").size());
  EXPECT_EQ(2, Events("a", "stream")[0]["sender"]);
  EXPECT_TRUE(Events("b", "stream").empty());
  // Only the state stream, which the next message replaces, may be dropped for a slow reader.
  EXPECT_EQ(std::set<std::string>{"stream"}, lossyTypes);

  // A later joiner finds the object and the buffered call in the room it joins.
  const Value joined = Call("c", "Join", {{"name", "r"}});
  ASSERT_EQ(1u, joined["room"]["views"].size());
  ASSERT_EQ(1u, joined["room"]["buffered"].size());
  EXPECT_EQ(2, joined["room"]["buffered"][0]["sender"]);
  // Removing the buffered calls, then leaving, takes the object away from everyone.
  ASSERT_EQ(0, CodeOf(Call("b", "RemoveBufferedRpcs", {{"view", 200001}})));
  ASSERT_EQ(0, CodeOf(Call("b", "Leave")));
  EXPECT_EQ(200001, Events("c", "destroy").at(0)["view"]);
  const Value late = Call("b", "Join", {{"name", "r"}});
  EXPECT_TRUE(late["room"]["views"].empty());
  EXPECT_TRUE(late["room"]["buffered"].empty());
}

TEST_F(RoomServiceTest, RefusesWhatTheRoomsRulesForbid) {
  EXPECT_EQ(static_cast<int32_t>(Code::NotLoggedIn), CodeOf(Call("stranger", "Create")));
  const Value room = CreateMatchRoom("a", "r", 1, 0, 2);
  EXPECT_EQ(2, room["maxPlayers"]);
  EXPECT_EQ(static_cast<int32_t>(Code::AlreadyInRoom), CodeOf(Call("a", "Create")));
  EXPECT_EQ(static_cast<int32_t>(Code::RoomExists), CodeOf(Call("b", "Create", {{"name", "r"}})));
  EXPECT_EQ(static_cast<int32_t>(Code::RoomNotFound), CodeOf(Call("b", "Join", {{"name", "nope"}})));
  EXPECT_EQ(static_cast<int32_t>(Code::NotInRoom),
            CodeOf(Call("b", "SetProperties", {{"props", {{"r", 1}}}})));
  ASSERT_EQ(0, CodeOf(Call("b", "JoinOrCreate", {{"name", "r"}})));
  EXPECT_EQ(static_cast<int32_t>(Code::RoomFull), CodeOf(Call("c", "Join", {{"name", "r"}})));
  // A room asks for at most 255 players; 0 or more means 255.
  EXPECT_EQ(255, Call("c", "Create", {{"maxPlayers", 1000}})["room"]["maxPlayers"]);
  // Arguments of the wrong kind are refused, never trusted.
  EXPECT_EQ(static_cast<int32_t>(Code::BadRequest), CodeOf(Call("a", "SetProperties", {{"props", 5}})));
  EXPECT_EQ(static_cast<int32_t>(Code::BadRequest), CodeOf(Call("a", "Rpc", {{"view", "x"}, {"name", "F"}})));
  EXPECT_EQ(static_cast<int32_t>(Code::BadRequest), CodeOf(Call("a", "Nothing")));
}

TEST_F(RoomServiceTest, TheLobbyHearsOfItsRooms) {
  ASSERT_EQ(0, CodeOf(Call("c", "JoinLobby", {{"lobby", "L0"}})));
  ASSERT_EQ(1u, Events("c", "roomList").size());
  EXPECT_TRUE(Events("c", "roomList")[0]["rooms"].empty());
  CreateMatchRoom("a", "r", 7, 0);
  const auto lists = Events("c", "roomList");
  ASSERT_EQ(2u, lists.size());
  const Value listed = lists.back()["rooms"].at(0);
  EXPECT_EQ("r", listed["name"]);
  EXPECT_EQ(1, listed["players"]);
  EXPECT_EQ(7, listed["props"]["C0"]);
  // Only lobby-visible properties are listed.
  EXPECT_FALSE(listed["props"].contains("s"));
}

TEST_F(RoomServiceTest, BufferedCallsAreCappedByBytesAndAJoinAnswerFitsTheClientsReadLimit) {
  CreateMatchRoom("a", "r", 1, 0);
  const Value blob = Value::binary(std::vector<uint8_t>(900 * 1024, 7));
  // 200 buffered calls of 900 KB: those past the room's bytes are refused.
  int kept = 0, refused = 0;
  for (int i = 0; i < 200; ++i) {
    const int32_t code =
        CodeOf(Call("a", "Rpc", {{"view", 100001}, {"name", "BlobRpc"}, {"args", {blob}}, {"target", 3}}));
    if (code == 0)
      ++kept;
    else if (code == static_cast<int32_t>(Code::Limit))
      ++refused;
  }
  const size_t cap = RoomService::Options().maxRoomStateBytes;
  EXPECT_EQ(static_cast<int>(cap / (900 * 1024)), kept);
  EXPECT_EQ(200 - kept, refused);
  // So do objects whose creation would pass them.
  EXPECT_EQ(static_cast<int32_t>(Code::Limit),
            CodeOf(Call("a", "Instantiate", {{"view", 100002}, {"template", "Blob"}, {"data", {blob}}})));
  const Value joined = Call("b", "Join", {{"name", "r"}});
  ASSERT_EQ(0, CodeOf(joined));
  EXPECT_EQ(static_cast<size_t>(kept), joined["room"]["buffered"].size());
  EXPECT_LT(platform::rooms::Encode(joined).size(), RoomService::ClientReadLimit);
  // The caller's calls go when it leaves: there is room again.
  ASSERT_EQ(0, CodeOf(Call("a", "Leave")));
  EXPECT_EQ(
      0, CodeOf(Call("b", "Rpc", {{"view", 200001}, {"name", "BlobRpc"}, {"args", {blob}}, {"target", 3}})));
}

// Properties count toward the room's kept bytes, the room's own and each player's: a member that
// sets megabytes of them is refused past the cap, and the room stays joinable.
TEST_F(RoomServiceTest, PropertiesAreCappedByTheRoomsBytesAndTheRoomStaysJoinable) {
  const Value blob = Value::binary(std::vector<uint8_t>(1000 * 1000, 7));
  const size_t cap = RoomService::Options().maxRoomStateBytes;
  for (const char* op : {"SetProperties", "SetPlayerProperties"}) {
    SCOPED_TRACE(op);
    CreateMatchRoom("a", op, 1, 0);
    int kept = 0;
    for (int i = 0; i < 128; ++i) {
      const int32_t code = CodeOf(Call("a", op, {{"props", {{"p" + std::to_string(i), blob}}}}));
      if (code == 0)
        ++kept;
      else
        EXPECT_EQ(static_cast<int32_t>(Code::Limit), code) << i;
    }
    EXPECT_EQ(static_cast<int>(cap / (1000 * 1000 + 16)), kept);
    // Setting a kept one again in place, or clearing one, makes room as it should.
    EXPECT_EQ(0, CodeOf(Call("a", op, {{"props", {{"p0", blob}}}})));
    EXPECT_EQ(0, CodeOf(Call("a", op, {{"props", {{"p0", nullptr}}}})));
    EXPECT_EQ(0, CodeOf(Call("a", op, {{"props", {{"again", blob}}}})));
    const Value joined = Call("b", "Join", {{"name", op}});
    ASSERT_EQ(0, CodeOf(joined)) << joined.dump().substr(0, 200);
    EXPECT_LT(platform::rooms::Encode(joined).size(), RoomService::ClientReadLimit);
    // The cap is the room's, not one player's: another's properties find it full.
    EXPECT_EQ(static_cast<int32_t>(Code::Limit),
              CodeOf(Call("b", "SetPlayerProperties", {{"props", {{"q", blob}}}})));
    EXPECT_EQ(0, CodeOf(Call("a", "Leave")));
    EXPECT_EQ(0, CodeOf(Call("b", "Leave")));
    seconds += 10;  // the joins' budget is full again
  }
}

// Each join copies the whole room on the hub's thread: one connection's joins are held to a budget
// of room bytes per second, other connections' untouched.
TEST_F(RoomServiceTest, JoiningAFullRoomInALoopIsHeldToTheConnectionsBudget) {
  CreateMatchRoom("a", "r", 1, 0);
  const Value blob = Value::binary(std::vector<uint8_t>(900 * 1024, 7));
  while (CodeOf(Call("a", "Rpc", {{"view", 100001}, {"name", "BlobRpc"}, {"args", {blob}}, {"target", 3}})) ==
         0) {
  }
  const auto joinAndLeave = [&](const std::string& id) {
    const int32_t code = CodeOf(Call(id, "Join", {{"name", "r"}}));
    if (code == 0) {
      EXPECT_EQ(0, CodeOf(Call(id, "Leave")));
    }
    return code;
  };
  // About 8 MB a join: the second's reserve lets two through, then one more a second.
  EXPECT_EQ(0, joinAndLeave("b"));
  EXPECT_EQ(0, joinAndLeave("b"));
  EXPECT_EQ(static_cast<int32_t>(Code::Limit), joinAndLeave("b"));
  EXPECT_EQ(0, joinAndLeave("c"));
  seconds += 0.5;
  EXPECT_EQ(static_cast<int32_t>(Code::Limit), joinAndLeave("b"));
  seconds += 0.6;
  EXPECT_EQ(0, joinAndLeave("b"));
  EXPECT_EQ(static_cast<int32_t>(Code::Limit), joinAndLeave("b"));
}

TEST(RoomWireTest, DecodesOnlyBoundedMapsAndKeepsNumberKinds) {
  const Value v{{"i", -5},
                {"f", 1.5},
                {"t", "x"},
                {"b", true},
                {"n", nullptr},
                {"a", {1, 2.25}},
                {"bin", Value::binary({9, 8})}};
  const auto bytes = platform::rooms::Encode(v);
  const auto back = platform::rooms::Decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(v, *back);
  EXPECT_TRUE((*back)["f"].is_number_float());
  EXPECT_TRUE((*back)["i"].is_number_integer());
  // Deep nesting, a non-text key, trailing bytes and truncation are refused, not crashed on.
  std::vector<uint8_t> deep(100000, 0x91);
  deep.push_back(0x00);
  EXPECT_FALSE(platform::rooms::Decode(deep));
  EXPECT_FALSE(platform::rooms::Decode(std::vector<uint8_t>{0x81, 0x01, 0x02}));
  auto trailing = bytes;
  trailing.push_back(0xc0);
  EXPECT_FALSE(platform::rooms::Decode(trailing));
  EXPECT_FALSE(platform::rooms::Decode(std::span(bytes).first(bytes.size() - 1)));
}

}  // namespace
}  // namespace halvane::server
