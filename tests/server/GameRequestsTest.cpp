#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/SignInProof.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/RequestLimits.h"
#include "support/TestSupport.h"

using namespace halvane::server;

namespace {

using Json = nlohmann::ordered_json;

Json Header(const std::string& install, int32_t userID = 0) {
  return Json{{"userID", userID},           {"serverID", 10000},     {"instantID", install},
              {"realDeviceID", "device-1"}, {"socialType", "Guest"}, {"socialID", ""},
              {"platform", "Android"},      {"appID", 100},          {"appVersion", 181},
              {"localization", "English"}};
}

platform::hub::RawValue Envelope(std::optional<int32_t> protocol, std::optional<std::string> json,
                                 std::optional<std::string> guid) {
  RequestEnvelope e;
  e.protocolType = protocol;
  e.json = std::move(json);
  e.guid = std::move(guid);
  return EncodeRequestEnvelope(e);
}

class GameRequestsTest : public ::testing::Test {
 protected:
  GameRequestsTest() : requests(hub, [this] { return now; }) {
    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests, std::string(ProofSecret));
  }
  static constexpr const char* ProofSecret = "test-secret";
  ResponseEnvelope Send(const platform::hub::RawValue& envelope, const std::string& connection = "c1") {
    const MethodResult result = requests.Handle(connection, envelope);
    EXPECT_FALSE(result.error);
    return DecodeResponseEnvelope(*result.value);
  }
  ResponseEnvelope Send(int32_t protocol, const Json& body, const std::string& guid,
                        const std::string& connection = "c1") {
    return Send(Envelope(protocol, body.dump(), guid), connection);
  }
  int64_t Accounts() {
    return requests.WithStore([](AccountStore& s) { return s.AccountCount(); });
  }
  int32_t LogIn(const std::string& install, const std::string& connection = "c1") {
    const ResponseEnvelope answer =
        Send(BootProtocol::AllInOne, Header(install), "login-" + install + connection, connection);
    EXPECT_EQ(1, answer.rCode);
    return nlohmann::json::parse(*answer.json)["login"]["UniqueID"].get<int32_t>();
  }

  HubServer hub;  // never started: nothing is sent
  int64_t now = 639000000000000000;
  GameRequests requests;
};

TEST_F(GameRequestsTest, BadRequestsAreRefusedWithAnErrorAndNoBody) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  Json wrongHeader = Header("install-1");
  wrongHeader["userID"] = "seven";
  const struct {
    const char* what;
    platform::hub::RawValue envelope;
  } cases[] = {
      {"not an envelope", {0x92, 0x01, 0x02}},
      {"not MessagePack", {0xc1}},
      {"unknown protocol", Envelope(99999, Header("install-1").dump(), "g1")},
      {"no protocol", Envelope(std::nullopt, Header("install-1").dump(), "g2")},
      {"unparsable JSON", Envelope(104, "{\"userID\":", "g3")},
      {"JSON not an object", Envelope(104, "[1,2]", "g4")},
      {"nested too deeply", Envelope(104, deep, "g5")},
      {"no body", Envelope(104, std::nullopt, "g6")},
      {"no request id", Envelope(104, Header("install-1").dump(), std::nullopt)},
      {"empty request id", Envelope(104, Header("install-1").dump(), "")},
      {"overlong request id", Envelope(104, Header("install-1").dump(), std::string(200, 'a'))},
      {"header of the wrong type", Envelope(104, wrongHeader.dump(), "g7")},
  };
  for (const auto& c : cases) {
    const ResponseEnvelope answer = Send(c.envelope);
    EXPECT_EQ(2, answer.rCode) << c.what;
    EXPECT_FALSE(answer.json) << c.what;
    EXPECT_TRUE(answer.error && !answer.error->empty()) << c.what;
    EXPECT_EQ(now, answer.serverTime) << c.what;
    EXPECT_GE(answer.runTime, 0) << c.what;
  }
  EXPECT_EQ(0, Accounts());
}

TEST_F(GameRequestsTest, RequestsAfterLoginMustNameTheConnectionsAccount) {
  requests.SetProtocolHandler(3203, [](RequestContext&) {
    return ProtocolAnswer::Ok(Json{{"isSuccess", true}});
  });
  // Before any login nothing but the boot checks is served.
  EXPECT_EQ(2, Send(3203, Header("install-1", 1), "early").rCode);
  const int32_t account = LogIn("install-1");
  EXPECT_EQ(1, Send(3203, Header("install-1", account), "right").rCode);
  const ResponseEnvelope wrong = Send(3203, Header("install-1", account + 1), "wrong");
  EXPECT_EQ(2, wrong.rCode);
  EXPECT_FALSE(wrong.json);
  EXPECT_EQ("the request names another account", wrong.error);
  // A client that reconnected carries on with its header: the account and its own install.
  EXPECT_EQ(2, Send(3203, Header("install-2", account), "other", "c2").rCode);
  EXPECT_EQ(1, Send(3203, Header("install-1", account), "resumed", "c2").rCode);
  EXPECT_EQ(account, requests.ConnectionAccount("c2"));
}

TEST_F(GameRequestsTest, ARepeatedRequestIdGetsTheStoredAnswerWithoutASecondEffect) {
  int runs = 0;
  requests.SetProtocolHandler(
      104,
      [&](RequestContext& c) {
        ++runs;
        c.store.CreateAccount("made-" + std::to_string(runs), "", 0, c.nowTicks);
        return ProtocolAnswer::Ok(Json{{"runs", runs}});
      },
      false);
  const ResponseEnvelope first = Send(104, Header("install-1"), "same");
  now += 10'000'000;
  const ResponseEnvelope again = Send(104, Header("install-1"), "same", "c2");
  EXPECT_EQ(1, runs);
  EXPECT_EQ(1, Accounts());
  EXPECT_EQ(first.rCode, again.rCode);
  EXPECT_EQ(first.json, again.json);
  EXPECT_EQ(now, again.serverTime);  // the clock of this answer
  // The id belongs to the request that used it first.
  const ResponseEnvelope stolen = Send(104, Header("install-2"), "same");
  EXPECT_EQ(2, stolen.rCode);
  EXPECT_FALSE(stolen.json);
}

TEST_F(GameRequestsTest, OnlyTheHandlersOwnChangesKeepItsAnswer) {
  // The account hook records something once per account, as the app version's record does.
  int hooked = 0;
  requests.SetAccountHook([&](RequestContext& c) {
    if (c.store.PlayerData(*c.accountId, "seen")) return;
    ++hooked;
    c.store.SetPlayerData(*c.accountId, "seen", "1");
  });
  int runs = 0;
  requests.SetProtocolHandler(3203, [&](RequestContext&) {
    ++runs;
    return ProtocolAnswer::Ok(Json{{"runs", runs}});
  });
  const int32_t account = LogIn("install-1");
  const auto applied = [&] { return requests.WithStore([](AccountStore& s) { return s.AppliedCount(); }); };
  const int64_t afterLogin = applied();
  // The account's first request brings the hook's change along, and its answer is not kept: its
  // repeat is carried out again and finds the hook's change made.
  EXPECT_EQ("{\"runs\":1}", Send(3203, Header("install-1", account), "first").json);
  EXPECT_EQ(afterLogin, applied());
  EXPECT_EQ("{\"runs\":2}", Send(3203, Header("install-1", account), "first").json);
  EXPECT_EQ(1, hooked);
  EXPECT_EQ(afterLogin, applied());
}

TEST_F(GameRequestsTest, AFailedHandlerLeavesTheStoreAsItWas) {
  bool fail = true;
  requests.SetProtocolHandler(
      104,
      [&](RequestContext& c) {
        c.store.CreateAccount("install-1", "", 0, c.nowTicks);
        if (fail) throw std::runtime_error("disk full");
        return ProtocolAnswer::Ok(Json::object());
      },
      false);
  const ResponseEnvelope failed = Send(104, Header("install-1"), "g");
  EXPECT_EQ(2, failed.rCode);
  EXPECT_EQ("the request could not be carried out", failed.error);  // no exception text
  EXPECT_EQ(0, Accounts());
  // Nothing was applied, so the same request can be carried out later.
  fail = false;
  EXPECT_EQ(1, Send(104, Header("install-1"), "g").rCode);
  EXPECT_EQ(1, Accounts());
}

TEST_F(GameRequestsTest, ARequestStillBeingHandledIsADuplicate) {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  requests.SetProtocolHandler(
      104,
      [&](RequestContext& c) {
        entered.set_value();
        released.wait();
        c.store.SetSetting("slow", "done");  // a change: its answer is kept for a repeat
        return ProtocolAnswer::Ok(Json{{"done", true}});
      },
      false);
  std::future<ResponseEnvelope> first =
      std::async(std::launch::async, [&] { return Send(104, Header("install-1"), "slow"); });
  entered.get_future().wait();
  const ResponseEnvelope duplicate = Send(104, Header("install-1"), "slow", "c2");
  EXPECT_EQ(4, duplicate.rCode);
  EXPECT_FALSE(duplicate.json);
  release.set_value();
  EXPECT_EQ(1, first.get().rCode);
  // Once handled, the repeat gets the stored answer.
  EXPECT_EQ("{\"done\":true}", Send(104, Header("install-1"), "slow").json);
}

TEST_F(GameRequestsTest, BootChecksAnswerFromTheSettings) {
  const struct {
    ServerSettings settings;
    int32_t state;
    bool isUpdate;
    int32_t updateType;
  } cases[] = {
      {{1, "", 0, 0}, 1, false, 0},
      {{1, "", 181, 181}, 1, false, 0},
      {{2, "back at ten", 0, 0}, 2, false, 0},
      {{1, "", 190, 0}, 1, true, 1},    // a newer app is out
      {{1, "", 200, 190}, 1, true, 2},  // this app may no longer play
  };
  int n = 0;
  for (const auto& c : cases) {
    requests.SetSettings(c.settings);
    const ResponseEnvelope answer = Send(104, Header("install-1"), "check-" + std::to_string(n++));
    ASSERT_EQ(1, answer.rCode);
    const auto body = nlohmann::json::parse(*answer.json);
    EXPECT_EQ(c.state, body["serverCheck"]["state"]);
    EXPECT_EQ(c.settings.comments, body["serverCheck"]["comments"]);
    EXPECT_EQ(c.isUpdate, body["gameVersionCheck"]["isUpdate"]);
    EXPECT_EQ(c.updateType, body["gameVersionCheck"]["updateType"]);
    // The login goes on under maintenance too.
    EXPECT_TRUE(body["login"]["isSuccess"].get<bool>());
  }
  EXPECT_EQ(1, Accounts());
  // The separate checks give the same parts.
  const auto state = nlohmann::json::parse(*Send(100, Header("install-1"), "state").json);
  EXPECT_EQ(1, state["state"]);
  const auto version = nlohmann::json::parse(*Send(101, Header("install-1"), "version").json);
  EXPECT_EQ(2, version["updateType"]);
}

TEST_F(GameRequestsTest, LoginAndCreateAccountFindThePlayerByInstallOrSocialSignIn) {
  // 102 finds no account for a new install; 103 makes it; 102 then logs it in.
  auto login = nlohmann::json::parse(*Send(102, Header("install-1"), "l1").json);
  EXPECT_FALSE(login["isSuccess"].get<bool>());
  EXPECT_EQ(std::nullopt, requests.ConnectionAccount("c1"));
  const auto created = nlohmann::json::parse(*Send(103, Header("install-1"), "c1").json);
  EXPECT_TRUE(created["isSuccess"].get<bool>());
  EXPECT_EQ(10000, created["ServerID"]);
  login = nlohmann::json::parse(*Send(102, Header("install-1"), "l2").json);
  EXPECT_EQ(created["UniqueID"], login["UniqueID"]);
  EXPECT_EQ(now, login["CreateDateTime"]);
  EXPECT_EQ(created["UniqueID"].get<int32_t>(), requests.ConnectionAccount("c1"));

  // A social sign-in made on one install finds the same account on another.
  Json social = Header("install-2");
  social["socialType"] = "Google";
  social["socialID"] = "g-77";
  social["socialToken"] = platform::IssueSignInProof({"Google", "g-77", 1}, ProofSecret);
  const auto first = nlohmann::json::parse(*Send(104, social, "s1").json)["login"];
  EXPECT_EQ("g-77", first["SocialID"]["Google"]);
  social["instantID"] = "install-3";
  const auto second = nlohmann::json::parse(*Send(104, social, "s2", "c3").json)["login"];
  EXPECT_EQ(first["UniqueID"], second["UniqueID"]);
  EXPECT_EQ(2, Accounts());
  // Without an install id nobody can be found or made.
  const auto nobody = nlohmann::json::parse(*Send(104, Header(""), "n").json)["login"];
  EXPECT_FALSE(nobody["isSuccess"].get<bool>());
}

TEST_F(GameRequestsTest, AnAnswerLargerThanTheServerSendsIsRefusedAndUndone) {
  requests.SetProtocolHandler(
      104,
      [](RequestContext& c) {
        c.store.CreateAccount("install-1", "", 0, c.nowTicks);
        return ProtocolAnswer::Ok(Json{{"blob", std::string(RequestLimits::MaxAnswerBytes, 'x')}});
      },
      false);
  const ResponseEnvelope answer = Send(104, Header("install-1"), "big");
  EXPECT_EQ(2, answer.rCode);
  EXPECT_FALSE(answer.json);
  EXPECT_EQ(RequestLimits::AnswerTooLarge, answer.error);
  EXPECT_EQ(0, Accounts());
  EXPECT_EQ(0, requests.WithStore([](AccountStore& s) { return s.AppliedCount(); }));
}

TEST_F(GameRequestsTest, AClosedConnectionDropsItsBindingAndKickRecordAtOnce) {
  const int32_t account = LogIn("install-1", "c1");
  EXPECT_EQ(account, LogIn("install-1", "c2"));  // c1 is told the account went elsewhere
  EXPECT_EQ(2u, requests.TrackedConnections());
  requests.ConnectionClosed("c1");
  EXPECT_EQ(1u, requests.TrackedConnections());
  EXPECT_EQ(account, requests.ConnectionAccount("c2"));
  requests.ConnectionClosed("c2");
  EXPECT_EQ(0u, requests.TrackedConnections());
  EXPECT_EQ(std::nullopt, requests.ConnectionAccount("c2"));
  // A new connection of the account binds afresh; an old id closing late unbinds nothing.
  LogIn("install-1", "c3");
  requests.ConnectionClosed("c2");
  EXPECT_EQ(account, requests.ConnectionAccount("c3"));
}

// A store file has connections that only read beside its writer: they read the last committed
// state, refuse every change (and say so even when the caller swallows the refusal), and each
// statement, prepared once per connection (on its first use, or all of them ahead), is used again
// after one of its runs failed.
TEST(AccountStoreReadersTest, AReaderSeesCommitsAndRefusesChanges) {
  testsupport::TempDir dir;
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "prepared ahead" : "prepared on first use");
    const std::string path = (dir.path() / (ahead ? "ahead.sqlite3" : "store.sqlite3")).string();
    AccountStore writer(path);
    AccountStore reader(path, AccountStore::Access::Reads);
    if (ahead) {
      writer.PrepareAll();
      reader.PrepareAll();
    }
    const Account made = writer.CreateAccount("install-1", "device", 1, 5);
    EXPECT_EQ(made.userId, reader.FindAccount(made.userId).value().userId);
    // The same statement again after a run that failed on the unique install.
    EXPECT_THROW(writer.CreateAccount("install-1", "device", 1, 6), StoreError);
    EXPECT_EQ("install-2", writer.CreateAccount("install-2", "device", 1, 7).instantId);

    writer.Begin();
    writer.SetPlayerData(made.userId, "Gold", "10");
    EXPECT_FALSE(reader.PlayerData(made.userId, "Gold"));  // not committed yet
    writer.Commit();
    EXPECT_EQ("10", reader.PlayerData(made.userId, "Gold").value_or(""));

    reader.Begin();
    EXPECT_FALSE(reader.RefusedAsReadOnly());
    EXPECT_THROW(reader.SetPlayerData(made.userId, "Gold", "11"), StoreError);
    EXPECT_TRUE(reader.RefusedAsReadOnly());
    EXPECT_EQ("10", reader.PlayerData(made.userId, "Gold").value_or(""));
    reader.Rollback();
    reader.Begin();
    EXPECT_FALSE(reader.RefusedAsReadOnly());
    reader.Commit();
    EXPECT_EQ("10", writer.PlayerData(made.userId, "Gold").value_or(""));
    EXPECT_EQ(2, reader.AccountCount());
    EXPECT_THROW(AccountStore(":memory:", AccountStore::Access::Reads), StoreError);
  }
}

// A request that reads first answers as it would on the writer, on a file or in memory: a read
// while a change is under way sees the state before it; one that turns out to change the store
// (even one that swallows the refusal) is carried out again as a change, once, and its answer is
// kept for a repeat of its id.
TEST(GameRequestsOnAFileTest, ARequestThatReadsFirstAnswersAsAChangeWouldAndKeepsItsChange) {
  for (const bool onFile : {false, true}) {
    SCOPED_TRACE(onFile ? "on a file" : "in memory");
    testsupport::TempDir dir;
    HubServer hub;
    GameRequests requests(hub, [] { return int64_t{639000000000000000}; });
    ASSERT_TRUE(requests.Open(onFile ? (dir.path() / "store.sqlite3").string() : ":memory:"));
    RegisterBootRequests(requests);
    std::atomic<int> changes{0};
    // Reads "v"; a body with "set" sets it first, and a body with "swallow" also catches the refusal.
    requests.SetProtocolHandler(
        900,
        [&](RequestContext& c) {
          if (c.body.contains("set")) {
            try {
              c.store.SetSetting("v", c.body["set"].get<std::string>());
              ++changes;
            } catch (const StoreError&) {
              if (!c.body.contains("swallow")) throw;
            }
          }
          return ProtocolAnswer::Ok(Json{{"v", c.store.Setting("v").value_or("none")}});
        },
        false, StoreUse::ReadsFirst);
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    requests.SetProtocolHandler(
        901,
        [&](RequestContext& c) {
          c.store.SetSetting("v", "during");
          entered.set_value();
          released.wait();
          return ProtocolAnswer::Ok(Json::object());
        },
        false);
    const auto send = [&](int32_t protocol, Json body, const std::string& guid) {
      const MethodResult result = requests.Handle("c-" + guid, Envelope(protocol, body.dump(), guid));
      const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
      return std::to_string(answer.rCode) + " " + answer.json.value_or(answer.error.value_or(""));
    };
    Json header = Header("install-1");
    EXPECT_EQ("1 {\"v\":\"none\"}", send(900, header, "r1"));
    Json set = header;
    set["set"] = "one";
    EXPECT_EQ("1 {\"v\":\"one\"}", send(900, set, "w1"));
    EXPECT_EQ(1, changes.load());
    EXPECT_EQ("1 {\"v\":\"one\"}", send(900, set, "w1"));  // the kept answer, no second change
    EXPECT_EQ(1, changes.load());
    set["set"] = "two";
    set["swallow"] = true;
    EXPECT_EQ("1 {\"v\":\"two\"}", send(900, set, "w2"));
    EXPECT_EQ(2, changes.load());
    EXPECT_EQ("two", requests.WithStore([](AccountStore& s) { return s.Setting("v").value_or(""); }));
    if (onFile) {
      // A read while a change is under way: the state before it, without waiting for it.
      std::future<std::string> writing =
          std::async(std::launch::async, [&] { return send(901, header, "slow"); });
      entered.get_future().wait();
      EXPECT_EQ("1 {\"v\":\"two\"}", send(900, header, "r2"));
      release.set_value();
      EXPECT_EQ("1 {}", writing.get());
      EXPECT_EQ("1 {\"v\":\"during\"}", send(900, header, "r3"));
    }
  }
}

// An account that every request would change (one not started yet) sends its requests that may
// read first straight to the writer: the handler runs once there, its change kept, and the
// account's later requests read on the reading connection again.
TEST(GameRequestsOnAFileTest, AnAccountThatChangesAheadSkipsTheAttemptToRead) {
  testsupport::TempDir dir;
  HubServer hub;
  GameRequests requests(hub, [] { return int64_t{639000000000000000}; });
  ASSERT_TRUE(requests.Open((dir.path() / "store.sqlite3").string()));
  RegisterBootRequests(requests);
  requests.SetChangesAhead(
      [](AccountStore& store, int32_t account) { return !store.PlayerData(account, "started"); });
  int runs = 0;
  requests.SetProtocolHandler(
      900,
      [&](RequestContext& c) {
        ++runs;
        if (!c.store.PlayerData(*c.accountId, "started")) c.store.SetPlayerData(*c.accountId, "started", "1");
        return ProtocolAnswer::Ok(
            Json{{"started", c.store.PlayerData(*c.accountId, "started").value_or("")}});
      },
      true, StoreUse::ReadsFirst);
  const auto send = [&](const Json& body, const std::string& guid) {
    const MethodResult result = requests.Handle("c1", Envelope(900, body.dump(), guid));
    const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
    return std::to_string(answer.rCode) + " " + answer.json.value_or(answer.error.value_or(""));
  };
  const MethodResult login =
      requests.Handle("c1", Envelope(BootProtocol::AllInOne, Header("install-1").dump(), "login"));
  const int32_t account =
      nlohmann::json::parse(*DecodeResponseEnvelope(*login.value).json)["login"]["UniqueID"].get<int32_t>();
  EXPECT_EQ("1 {\"started\":\"1\"}", send(Header("install-1", account), "first"));
  EXPECT_EQ(1, runs);  // on the writer alone
  EXPECT_EQ("1 {\"started\":\"1\"}", send(Header("install-1", account), "second"));
  EXPECT_EQ(2, runs);
  EXPECT_EQ("1", requests.WithStore(
                     [&](AccountStore& s) { return s.PlayerData(account, "started").value_or(""); }));
}

// Changes sent at once from many connections commit in groups: each is answered only once
// durable, a failed one leaves nothing while the others of its group stay, and every kept answer
// comes back for a repeat of its id.
TEST(GameRequestsOnAFileTest, ChangesSentAtOnceKeepEachOneAndUndoOnlyTheFailedOnes) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "store.sqlite3").string();
  HubServer hub;
  GameRequests requests(hub, [] { return int64_t{639000000000000000}; });
  ASSERT_TRUE(requests.Open(path));
  requests.SetProtocolHandler(
      902,
      [](RequestContext& c) {
        const std::string key = c.body["key"].get<std::string>();
        c.store.SetSetting(key, "set");
        if (c.body.contains("fail")) throw std::runtime_error("refused after writing");
        return ProtocolAnswer::Ok(Json{{"key", key}});
      },
      false);
  constexpr int Threads = 8, Each = 25;
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string>> answers(Threads);
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Each; ++i) {
        Json body = Header("install-" + std::to_string(t));
        body["key"] = "k" + std::to_string(t) + "-" + std::to_string(i);
        if (i % 5 == 4) body["fail"] = true;
        const MethodResult result = requests.Handle(
            "c" + std::to_string(t), Envelope(902, body.dump(), body["key"].get<std::string>()));
        const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
        answers[static_cast<size_t>(t)].push_back(std::to_string(answer.rCode) + " " +
                                                  answer.json.value_or(answer.error.value_or("")));
      }
    });
  for (auto& thread : threads) thread.join();
  AccountStore check(path, AccountStore::Access::Reads);
  for (int t = 0; t < Threads; ++t)
    for (int i = 0; i < Each; ++i) {
      const std::string key = "k" + std::to_string(t) + "-" + std::to_string(i);
      const bool fails = i % 5 == 4;
      EXPECT_EQ(fails ? "2 the request could not be carried out" : "1 {\"key\":\"" + key + "\"}",
                answers[static_cast<size_t>(t)][static_cast<size_t>(i)]);
      EXPECT_EQ(fails ? std::optional<std::string>() : std::optional<std::string>("set"), check.Setting(key))
          << key;
      if (!fails) {
        const std::optional<AppliedRequest> kept = check.FindApplied(key);
        ASSERT_TRUE(kept) << key;
        EXPECT_EQ("{\"key\":\"" + key + "\"}", kept->json.value_or(""));
      }
    }
  EXPECT_EQ(Threads * (Each - Each / 5), check.AppliedCount());
}

// Connections of one install logging in over and over, side by side: each login ends the session
// of the one before, and the account's stored time never exceeds the time that passed.
TEST(GameRequestsOnAFileTest, OverlappingLoginsCountNoInstantTwice) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "store.sqlite3").string();
  HubServer hub;  // never started: the kick notices go nowhere
  constexpr int64_t Second = 10'000'000;
  const int64_t start = 639000000000000000 - 639000000000000000 % (86'400 * Second) + 3'600 * Second;
  std::atomic<int64_t> clock{start};
  // Every reading of the clock is a second later: the logins' instants are all distinct.
  GameRequests requests(hub, [&clock] { return clock.fetch_add(Second); });
  ASSERT_TRUE(requests.Open(path));
  RegisterBootRequests(requests);
  constexpr int Connections = 8, Logins = 40;
  std::atomic<int32_t> account{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Connections; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Logins; ++i) {
        const MethodResult result = requests.Handle(
            "c" + std::to_string(t), Envelope(BootProtocol::AllInOne, Header("install-1").dump(),
                                              "login-" + std::to_string(t) + "-" + std::to_string(i)));
        const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
        if (answer.rCode == 1 && answer.json)
          account = nlohmann::json::parse(*answer.json)["login"]["UniqueID"].get<int32_t>();
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < Connections; ++t) requests.ConnectionClosed("c" + std::to_string(t));
  const int64_t passed = clock.load() - start;
  ASSERT_NE(0, account.load());
  AccountStore check(path, AccountStore::Access::Reads);
  const nlohmann::json record =
      nlohmann::json::parse(check.PlayerData(account, ConnectedTimeKey).value_or("{}"));
  ASSERT_TRUE(record.contains("ticks")) << record.dump();
  const int64_t stored = record["ticks"].get<int64_t>();
  EXPECT_LE(stored, passed) << "stored " << stored / Second << " s of " << passed / Second << " s";
  EXPECT_GT(stored, 0);
}

}  // namespace
