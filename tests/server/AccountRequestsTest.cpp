// Linking and switching social accounts on the local server, and the proof a social sign-in
// must carry wherever it stands for an account: the boot login, the link, the switch and a
// reconnect.
#include <gtest/gtest.h>

#include "platform/SignInProof.h"
#include "server/AccountRequests.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"

using namespace halvane::server;

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* Secret = "issuer-secret";

std::string Proof(const std::string& kind, const std::string& id, const std::string& secret = Secret) {
  return platform::IssueSignInProof({kind, id, 1700000000}, secret);
}

class AccountRequestsTest : public ::testing::Test {
 protected:
  explicit AccountRequestsTest(std::optional<std::string> secret = Secret)
      : requests(hub, [] { return Now; }) {
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests, secret);
    RegisterAccountRequests(requests, secret);
    requests.SetSignInProofSecret(secret);
  }
  static Json Header(const std::string& install, int32_t userID, const std::string& type = "Guest",
                     const std::string& id = "", std::optional<std::string> token = std::nullopt) {
    Json body{{"userID", userID},         {"serverID", 10000},  {"instantID", install},
              {"realDeviceID", "d-1"},    {"socialType", type}, {"socialID", id},
              {"platform", "Android"},    {"appID", 100},       {"appVersion", 181},
              {"localization", "English"}};
    if (token) body["socialToken"] = *token;
    return body;
  }
  ResponseEnvelope Send(int32_t protocol, const Json& body, const std::string& connection) {
    RequestEnvelope e;
    e.protocolType = protocol;
    e.json = body.dump();
    e.guid = "g-" + std::to_string(++guids);
    const MethodResult result = requests.Handle(connection, EncodeRequestEnvelope(e));
    EXPECT_FALSE(result.error);
    return DecodeResponseEnvelope(*result.value);
  }
  // The boot login of a guest install: its account number.
  int32_t LogIn(const std::string& install, const std::string& connection) {
    const ResponseEnvelope answer = Send(BootProtocol::AllInOne, Header(install, 0), connection);
    EXPECT_EQ(1, answer.rCode);
    return Json::parse(*answer.json)["login"]["UniqueID"].get<int32_t>();
  }
  std::map<std::string, std::string> Links(int32_t account) {
    return requests.WithStore([account](AccountStore& s) { return s.SocialLinks(account); });
  }

  static constexpr int64_t Now = 639000000000000000;
  HubServer hub;
  GameRequests requests;
  int guids = 0;
};

TEST_F(AccountRequestsTest, LinkAndSwitchAnswerByWhoseTheIdIs) {
  const int32_t a = LogIn("install-a", "ca");
  const int32_t b = LogIn("install-b", "cb");
  const std::string proof = Proof("Google", "1234");
  struct Case {
    const char* what;
    int32_t protocol;
    int32_t account;
    const char* connection;
    const char* install;
    int32_t result;
    int32_t owner;
  };
  const Case cases[] = {
      {"A links a free id", AccountProtocol::SocialRegist, a, "ca", "install-a", 1, a},
      {"A links it again", AccountProtocol::SocialRegist, a, "ca", "install-a", 2, a},
      {"A switches to its own id", AccountProtocol::SocialLogin, a, "ca", "install-a", 2, a},
      {"B links A's id", AccountProtocol::SocialRegist, b, "cb", "install-b", 3, a},
      {"B switches to A's id", AccountProtocol::SocialLogin, b, "cb", "install-b", 3, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ResponseEnvelope answer =
        Send(c.protocol, Header(c.install, c.account, "Google", "1234", proof), c.connection);
    ASSERT_EQ(1, answer.rCode) << answer.error.value_or("");
    const Json body = Json::parse(*answer.json);
    EXPECT_EQ(c.result, body["result"]);
    EXPECT_EQ(c.owner, body["UniqueID"]);
  }
  EXPECT_EQ((std::map<std::string, std::string>{{"Google", "1234"}}), Links(a));
  EXPECT_TRUE(Links(b).empty());
  // A switch to a free id links it as a link does.
  const ResponseEnvelope free =
      Send(AccountProtocol::SocialLogin, Header("install-b", b, "Facebook", "f-9", Proof("Facebook", "f-9")),
           "cb");
  EXPECT_EQ(1, Json::parse(*free.json)["result"]);
  EXPECT_EQ((std::map<std::string, std::string>{{"Facebook", "f-9"}}), Links(b));
}

TEST_F(AccountRequestsTest, ASocialIdWithoutItsProofIsRefusedAndLinksNothing) {
  const int32_t a = LogIn("install-a", "ca");
  const struct {
    const char* what;
    Json body;
  } cases[] = {
      {"no proof", Header("install-a", a, "Google", "1234")},
      {"the proof of another id", Header("install-a", a, "Google", "1234", Proof("Google", "9999"))},
      {"the proof of another kind", Header("install-a", a, "Google", "1234", Proof("Facebook", "1234"))},
      {"a proof of another issuer",
       Header("install-a", a, "Google", "1234", Proof("Google", "1234", "other"))},
      {"a mangled proof", Header("install-a", a, "Google", "1234", "v1.R29vZ2xl.MTIzNA==.1.AAAA")},
      {"a guest", Header("install-a", a)},
      {"an empty id", Header("install-a", a, "Google", "", Proof("Google", ""))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int32_t protocol : {AccountProtocol::SocialRegist, AccountProtocol::SocialLogin}) {
      const ResponseEnvelope answer = Send(protocol, c.body, "ca");
      EXPECT_EQ(2, answer.rCode);
      EXPECT_FALSE(answer.json);
    }
  }
  EXPECT_TRUE(Links(a).empty());
}

TEST_F(AccountRequestsTest, TheBootLoginTakesASocialSignInOnlyWithItsProof) {
  const int32_t a = LogIn("install-a", "ca");
  ASSERT_EQ(1, Send(AccountProtocol::SocialRegist,
                    Header("install-a", a, "Google", "1234", Proof("Google", "1234")), "ca")
                   .rCode);
  // Another install with the proof logs into A; with the bare id it is refused, whoever asks.
  for (const int32_t protocol : {BootProtocol::AllInOne, BootProtocol::Login, BootProtocol::CreateAccount}) {
    SCOPED_TRACE(protocol);
    const ResponseEnvelope bare = Send(protocol, Header("install-c", 0, "Google", "1234"), "cc");
    EXPECT_EQ(2, bare.rCode);
    EXPECT_EQ(std::nullopt, requests.ConnectionAccount("cc"));
    const ResponseEnvelope proven =
        Send(protocol, Header("install-c", 0, "Google", "1234", Proof("Google", "1234")), "cc");
    ASSERT_EQ(1, proven.rCode);
    Json login = Json::parse(*proven.json);
    if (protocol == BootProtocol::AllInOne) login = login["login"];
    EXPECT_EQ(a, login["UniqueID"]);
    // An account's creation finds it without logging in.
    if (protocol != BootProtocol::CreateAccount) {
      EXPECT_EQ(a, requests.ConnectionAccount("cc"));
    }
    requests.ConnectionClosed("cc");
  }
  EXPECT_EQ(1, requests.WithStore([](AccountStore& s) { return s.AccountCount(); }));
  // A reconnecting client resumes A by naming it and the id only from an install that proved
  // the sign-in at a login; a stranger naming both is turned away.
  requests.SetProtocolHandler(9000, [](RequestContext&) { return ProtocolAnswer::Ok(Json::object()); });
  EXPECT_EQ(2, Send(9000, Header("install-x", a, "Google", "1234"), "cx").rCode);
  EXPECT_EQ(std::nullopt, requests.ConnectionAccount("cx"));
  EXPECT_EQ(1, Send(9000, Header("install-c", a, "Google", "1234"), "cd").rCode);
  EXPECT_EQ(a, requests.ConnectionAccount("cd"));
}

class AccountRequestsWithoutSecretTest : public AccountRequestsTest {
 protected:
  AccountRequestsWithoutSecretTest() : AccountRequestsTest(std::nullopt) {}
};

TEST_F(AccountRequestsWithoutSecretTest, NoSocialSignInVerifiesAndGuestsAreUnchanged) {
  const int32_t a = LogIn("install-a", "ca");
  EXPECT_GT(a, 0);
  const Json social = Header("install-a", a, "Google", "1234", Proof("Google", "1234"));
  EXPECT_EQ(2, Send(AccountProtocol::SocialRegist, social, "ca").rCode);
  EXPECT_EQ(
      2, Send(BootProtocol::AllInOne, Header("install-z", 0, "Google", "1234", Proof("Google", "1234")), "cz")
             .rCode);
  EXPECT_EQ(a, LogIn("install-a", "ca2"));
}

}  // namespace
