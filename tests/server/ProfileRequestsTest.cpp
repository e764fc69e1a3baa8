// The account's nickname (300), its server's character (303) and the move to another game server
// (304) on the local server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/ProfileRequests.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using Json = nlohmann::ordered_json;

// Runs the nickname, server info and server change requests against an in-memory store and one
// balance row that lists the open servers. Login makes or finds an install's account and gives the
// ID that the later requests carry in their header. Send wraps a body in an envelope, hands it to
// the server and decodes the answer. The tests then check the stored state through StoredName or a
// new login, since a refused request must leave it unchanged.
class ProfileRequestsTest : public ::testing::Test {
 protected:
  ProfileRequestsTest() : requests(hub, [] { return 639000000000000000; }) {
    // Korea [0, 9999] with 25 open servers, US [10000, 19999] with 3; a malformed range between.
    SchemaDictionary<MSP_Game_Base> rows;
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = "Game_Base_ServerChange";
    row->Var_0 = 10;
    // The ranges pair by position with the counts in Var_4: [0,9999] with 25, "oops" with 9,
    // [10000,19999] with 3. The bad entry sits in the middle so that skipping it must not shift
    // the counts; with 9 for the last range, 10003 would be open.
    row->Var_3 =
        std::vector<base::Text>{base::Text("[0,9999]"), base::Text("oops"), base::Text("[10000,19999]")};
    row->Var_4 = std::vector<float>{25, 9, 3};
    rows[row->Key] = row;
    const std::vector<uint8_t> bytes = serialization::Encode(rows);
    std::filesystem::create_directories(content.path() / "balance");
    std::ofstream(content.path() / "balance" / "Game_Base.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    RegisterProfileRequests(requests, content.path());
  }
  // userID 0 is for a login, before the account's ID is known. The default server 5 is the one
  // under which a new account's info appears.
  static Json Header(const std::string& install, int32_t userID, int32_t serverID = 5) {
    return Json{{"userID", userID},         {"serverID", serverID},  {"instantID", install},
                {"realDeviceID", "d-1"},    {"socialType", "Guest"}, {"socialID", ""},
                {"platform", "Android"},    {"appID", 100},          {"appVersion", 181},
                {"localization", "English"}};
  }
  ResponseEnvelope Send(int32_t protocol, const Json& body, const std::string& connection) {
    RequestEnvelope e;
    e.protocolType = protocol;
    e.json = body.dump();
    // Each request gets a new guid, so none is taken for a repeat of an earlier one and answered
    // with that one's result.
    e.guid = "g-" + std::to_string(++guids);
    const MethodResult result = requests.Handle(connection, EncodeRequestEnvelope(e));
    EXPECT_FALSE(result.error);
    return DecodeResponseEnvelope(*result.value);
  }
  // Logging in again with the same install gives the same account, so the tests also use this to
  // read the account's current ServerID.
  Json Login(const std::string& install, const std::string& connection) {
    const ResponseEnvelope answer = Send(BootProtocol::AllInOne, Header(install, 0), connection);
    EXPECT_EQ(1, answer.rCode);
    return Json::parse(*answer.json)["login"];
  }
  // Sends reqType 2, which sets a name. The text is JSON so that a test can send a number, and a
  // negative named stands for the user's own ID.
  ResponseEnvelope SetName(int32_t user, const std::string& connection, const std::string& install,
                           const Json& text, int32_t named = -1) {
    Json body = Header(install, user);
    body["reqType"] = 2;
    body["nickNameUserID"] = named < 0 ? user : named;
    body["nickNameText"] = text;
    return Send(ProfileProtocol::NickName, body, connection);
  }
  // Gives nullopt while no name is stored. The default "User_<id>" appears only in answers and is
  // never seen here.
  std::optional<std::string> StoredName(int32_t user) {
    return requests.WithStore([user](AccountStore& s) { return s.PlayerData(user, "NickName"); });
  }

  testsupport::TempDir content;
  // Declared before requests, whose constructor takes it: members are built in this order and
  // destroyed in reverse.
  HubServer hub;
  GameRequests requests;
  int guids = 0;
};

TEST(NickNameRule, TwoToFifteenAllowedCharacters) {
  struct Case {
    const char* text;
    bool allowed;
  };
  // The length limits are tried on both sides: one letter fails and two pass, 15 pass and 16 fail.
  // Spaces, hyphens and accented letters are refused, and so is text that is not valid UTF-8, such
  // as the byte ff or a three-byte sequence cut after two.
  for (const Case& c :
       {Case{"a", false}, Case{"ab", true}, Case{"Hero_01", true}, Case{"abcdefghijklmno", true},
        Case{"abcdefghijklmnop", false}, Case{"\xea\xb0\x80\xed\x9e\xa3", true}, Case{"\xe3\x84\xb1x", true},
        Case{"ab cd", false}, Case{"ab-cd", false}, Case{"\xc3\xa9t\xc3\xa9", false}, Case{"ab\xff", false},
        Case{"\xea\xb0", false}, Case{"", false}})
    EXPECT_EQ(c.allowed, IsAllowedNickName(c.text)) << c.text;
}

TEST_F(ProfileRequestsTest, ANickNameIsStoredOnlyForOnesOwnAccountWhenFreeAndWellFormed) {
  const int32_t a = Login("install-a", "ca")["UniqueID"].get<int32_t>();
  const int32_t b = Login("install-b", "cb")["UniqueID"].get<int32_t>();

  EXPECT_EQ(2, SetName(a, "ca", "install-a", "x").rCode);
  EXPECT_EQ(2, SetName(a, "ca", "install-a", "far_too_long_name").rCode);
  EXPECT_EQ(2, SetName(a, "ca", "install-a", 12345).rCode);
  EXPECT_EQ(2, SetName(a, "ca", "install-a", "Hero_01", b).rCode) << "another account's name";
  // Checked after all four refusals, so none of them stored anything, neither for the sender nor
  // for the account it named.
  EXPECT_EQ(std::nullopt, StoredName(a));
  EXPECT_EQ(std::nullopt, StoredName(b));

  const ResponseEnvelope set = SetName(a, "ca", "install-a", "Hero_01");
  ASSERT_EQ(1, set.rCode);
  EXPECT_EQ((Json{{"nickNameUserID", a}, {"nickNameText", "Hero_01"}}), Json::parse(*set.json));
  EXPECT_EQ("Hero_01", StoredName(a));
  // Taken: the second account keeps none; the holder may send its own name again.
  EXPECT_EQ(2, SetName(b, "cb", "install-b", "Hero_01").rCode);
  EXPECT_EQ(std::nullopt, StoredName(b));
  EXPECT_EQ(1, SetName(a, "ca", "install-a", "Hero_01").rCode);

  // Reads: one's own (0 names oneself) and another's, the default while none is stored.
  Json get = Header("install-b", b);
  get["reqType"] = 1;
  get["nickNameUserID"] = 0;
  ResponseEnvelope read = Send(ProfileProtocol::NickName, get, "cb");
  ASSERT_EQ(1, read.rCode);
  EXPECT_EQ("User_" + std::to_string(b), Json::parse(*read.json)["nickNameText"]);
  get["nickNameUserID"] = a;
  read = Send(ProfileProtocol::NickName, get, "cb");
  ASSERT_EQ(1, read.rCode);
  EXPECT_EQ("Hero_01", Json::parse(*read.json)["nickNameText"]);
  // No account has this ID, so the read fails instead of answering with a default name made from
  // it.
  get["nickNameUserID"] = 999;
  EXPECT_EQ(2, Send(ProfileProtocol::NickName, get, "cb").rCode);
  get["reqType"] = 0;
  EXPECT_EQ(2, Send(ProfileProtocol::NickName, get, "cb").rCode);
}

TEST_F(ProfileRequestsTest, TheServerInfoAndTheMoveToAnOpenServer) {
  const int32_t a = Login("install-a", "ca")["UniqueID"].get<int32_t>();
  const auto info = [&] {
    const ResponseEnvelope answer = Send(ProfileProtocol::GetServerInfo, Header("install-a", a), "ca");
    EXPECT_EQ(1, answer.rCode);
    return Json::parse(*answer.json)["ServerInfo"];
  };
  // ServerInfo is keyed by the server ID as text. Item1 is the nickname, or its default, and Item2
  // the icon path, empty while none is stored.
  EXPECT_EQ((Json{{"5", {{"Item1", "User_" + std::to_string(a)}, {"Item2", ""}}}}), info());
  ASSERT_EQ(1, SetName(a, "ca", "install-a", "Hero_01").rCode);
  // Writes the icon straight into the store, which shows that Item2 comes from UserIconPath.
  requests.WithStore([a](AccountStore& s) {
    s.SetPlayerData(a, "UserIconPath", "Icons_Costume_1");
    return 0;
  });
  EXPECT_EQ((Json{{"5", {{"Item1", "Hero_01"}, {"Item2", "Icons_Costume_1"}}}}), info());

  struct Case {
    // Held as JSON so that a text and a null can be sent as well as numbers.
    Json target;
    bool moves;
  };
  // Open: 0..24 and 10000..10002; the malformed range and the rest of each range are not.
  for (const Case& c : {Case{24, true}, Case{25, false}, Case{10002, true}, Case{10003, false},
                        Case{-1, false}, Case{20000, false}, Case{"7", false}, Case{nullptr, false}}) {
    Json body = Header("install-a", a);
    body["targetServerID"] = c.target;
    // The login's header still says server 5, yet the answer gives the stored server. After the
    // move to 24 the refused 25 must therefore find 24 both before and after.
    const int32_t before = Login("install-a", "ca")["ServerID"].get<int32_t>();
    const ResponseEnvelope answer = Send(ProfileProtocol::ChangeServer, body, "ca");
    EXPECT_EQ(c.moves ? 1 : 2, answer.rCode) << c.target;
    const int32_t after = Login("install-a", "ca")["ServerID"].get<int32_t>();
    if (c.moves) {
      EXPECT_EQ(c.target, Json::parse(*answer.json)["serverID"]);
      EXPECT_EQ(c.target.get<int32_t>(), after);
    } else {
      EXPECT_EQ(before, after) << c.target;
    }
  }
  // The last accepted move was to 10002. The info is listed under it although this request's
  // header still says 5.
  EXPECT_EQ("10002", info().begin().key());
}

}  // namespace
