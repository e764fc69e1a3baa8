/*
 * Runs the client's request pipeline against an in-process game server and checks retries,
 * time-outs, reconnects and duplicate handling. The fixture starts the server, points the client
 * at its URL, builds the core with a recording overlay and puts a scripted handler in front of the
 * envelope handler. Its tests log in first, then script the server, send a request and step the
 * host until the outcome is in. The test and the server's handler meet on the script fields, which
 * scriptMutex guards. The last test uses no server and checks the local environment's settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "NetFixture.h"
#include "core/StaticSet.h"
#include "engine/Scene.h"
#include "hub/GameSceneManager.h"
#include "net/NetworkOverlayLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using Code = NetworkDefine::ResponseCode;
using Loading = NetworkDefine::LoadingType;

// The overlay as the pipeline drives it, by call.
class RecordingOverlay final : public SignalRLoadingUILink, public NetworkOverlayLink {
 public:
  // Written as kind and protocol number, such as StartLoading(Semi, 104), so tests can compare
  // both the order of calls and the kind the pipeline chose.
  void StartLoading(Loading type, const RequestRoot& r) override {
    calls.push_back("StartLoading(" + EnumToString(type) + ", " + std::to_string(r.ProtocolType) + ")");
  }
  void CompleteLoading(Loading type, const RequestRoot& r) override {
    calls.push_back("CompleteLoading(" + EnumToString(type) + ", " + std::to_string(r.ProtocolType) + ")");
  }
  void ShowSemi_TouchBlockedLoadingUI_ForNetworkError() override { calls.push_back("NetworkError"); }
  void HideSemi_TouchBlockedLoadingUI_ForNetworkError() override { calls.push_back("HideNetworkError"); }
  void ShowReconnectUI() override { calls.push_back("ShowReconnectUI"); }
  void SetForceSemiLoading(bool onOff) override { calls.push_back(onOff ? "Force(on)" : "Force(off)"); }
  std::vector<std::string> calls;
};

// Members pairs the JSON name with its field, which is how the body is read into the struct.
struct RES_OutGame_Hero_LevelUp_Answer {
  bool isSuccess = false;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("isSuccess", s.isSuccess);
  }
};
// The field is a list here, while the server's handler for 10002 answers with a plain string. That
// mismatch makes the body unreadable.
struct RES_Data {
  std::vector<std::string> data;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("data", s.data);
  }
};

// Counts the attempts the pipeline finished: each reports its time once it has its outcome.
class PingCounter final : public AppEventLink {
 public:
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType) override {}
  void LogEvent_HeroLevel() override {}
  // Failed attempts report here too, so the count includes busy answers, time-outs and error
  // completions.
  void AddMaxServerPing(int64_t startTicks, int64_t endTicks) override {
    ++attempts;
    longest = std::max(longest, endTicks - startTicks);
  }
  int attempts = 0;
  int64_t longest = 0;
};

// A fixed server time, so the round-trip test can compare the rebased clock for equality.
constexpr int64_t ServerTicks = 639100000000000000;

class SignalRManagerTest : public NetFixture {
 protected:
  void SetUp() override {
    server::GameServerOptions options;
    options.utcTicks = [] { return ServerTicks; };
    server = std::make_unique<server::GameServer>(options);
    // levelUps counts runs of this handler, not requests: a repeat served from the stored answer
    // leaves it alone. Busy answers do count, as the increment comes first.
    server->Requests().SetProtocolHandler(3203, [this](server::RequestContext& c) {
      ++levelUps;
      // A level-up changes the account: the server keeps its answer for a repeat.
      c.store.SetSetting("level_ups", std::to_string(levelUps));
      if (busyAnswers > 0) {
        --busyAnswers;
        return server::ProtocolAnswer{server::ResponseCode::DuplicatedRequest, std::nullopt, std::nullopt};
      }
      return server::ProtocolAnswer::Ok(nlohmann::ordered_json{{"isSuccess", true}});
    });
    server->Requests().SetProtocolHandler(10002, [](server::RequestContext&) {
      return server::ProtocolAnswer::Ok(nlohmann::ordered_json{{"data", "not a list"}});
    });
    // The test scripts the wire in front of the envelope handler: an answer held until released,
    // or an error completion instead of the answer.
    server->SetJsonRequestHandler([this](const std::string& connection, std::span<const uint8_t> argument) {
      std::unique_lock lock(scriptMutex);
      // Counted before any hold, so an invocation that is being held is already in the number.
      ++invocations;
      if (holdNext) {
        // Cleared as it is taken, so one HoldNext holds one invocation and the retry after it
        // passes straight through.
        holdNext = false;
        held = true;
        scriptChanged.notify_all();
        // The wait gives up scriptMutex, which lets the test thread call Release or Invocations
        // meanwhile. The handler stays blocked until held is false again.
        scriptChanged.wait(lock, [this] { return !held; });
        // Returns ahead of the envelope handler, so an invocation that ends in this error has
        // applied nothing on the server.
        if (errorAfterHold) return server::MethodResult::Error("the server gave up");
      }
      if (scriptedNext) {
        server::MethodResult scripted = std::move(*scriptedNext);
        scriptedNext.reset();
        return scripted;
      }
      // The lock covers the script only. The envelope handler runs without it, so a request being
      // handled does not block the test's helpers.
      lock.unlock();
      return server->Requests().Handle(connection, argument);
    });
    ASSERT_TRUE(server->Start()) << server->Error();
    // The URL comes from the running server, so the endpoint is set after Start and before the
    // manager is created.
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());

    RegisterNetManagers();
    CoreTemplateManagers().signalRManager = [](engine::GameObject& root) -> SignalRManagerLink* {
      return root.AddComponent<SignalRManager>();
    };
    CoreTemplateManagers().signalRLoadingUI = [this](engine::GameObject& root) -> SignalRLoadingUILink* {
      // Keeps the pointer as the component is made, since the tests read the recorded calls
      // through it.
      overlay = root.AddComponent<RecordingOverlay>();
      return overlay;
    };
    RegisterCoreTemplate();
    engine::InstantiateOptions instantiate;
    instantiate.name = Core::ObjectName;
    engine::GameObject* object = engine::Instantiate(CoreTemplatePath, instantiate);
    ASSERT_NE(nullptr, object);
    core = object->GetComponent<Core>();
    core->Init();
    core->instantDeviceID->Init();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    AppEventLink::SetInstance(&pings);
  }
  // Until the client has the outcome of its n-th attempt (and has begun what follows it).
  void AwaitAttempts(int n) {
    // A count at or past n passes, so callers add to a count taken beforehand; the log-in has
    // already reported an attempt.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return pings.attempts >= n; }));
  }
  // The link, the creators and the endpoints are global and would outlast the fixture. The link
  // points at the member pings and one creator captures this, so both must go before the fixture
  // does.
  void TearDown() override {
    AppEventLink::SetInstance(nullptr);
    CoreTemplateManagers() = {};
    SignalRManager::ClearEndpoints();
  }

  // Steps the host until the task is done. A failed ASSERT returns from this helper only, so the
  // caller's own expectations still run.
  template <class T>
  void Finish(engine::Task<T>& task) {
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
  }
  // Connects and stores the account id from the answer, which later requests depend on. It leaves
  // two overlay calls, an attempt and an invocation behind, so tests clear the calls or take a
  // count before they measure.
  void LogIn() {
    std::optional<Code> code;
    auto call = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [&](Code c, std::optional<RES_StartLoader_AllInOne> body) {
          code = c;
          InstantDeviceID::FromCore()->SetUniqueID(body->login->UniqueID);
        },
        Loading::Semi);
    Finish(call);
    ASSERT_EQ(Code::Success, code);
  }
  // Builds the force-block request, protocol 3203, that the retry, duplicate and time-out tests
  // share.
  RequestRoot LevelUp() {
    return *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>());
  }

  // Holds the next invocation on the server until Release.
  void HoldNext(bool thenError = false) {
    std::lock_guard lock(scriptMutex);
    holdNext = true;
    errorAfterHold = thenError;
  }
  // Blocks the test thread for at most 10 s without stepping the host, so the request has to leave
  // without another frame. Once this succeeds, the invocation is counted and waiting on the
  // server.
  void WaitUntilHeld() {
    std::unique_lock lock(scriptMutex);
    ASSERT_TRUE(scriptChanged.wait_for(lock, std::chrono::seconds(10), [this] { return held; }));
  }
  // Wakes the held handler, which then returns the error if errorAfterHold is set and otherwise
  // goes on to its usual answer.
  void Release() {
    std::lock_guard lock(scriptMutex);
    held = false;
    scriptChanged.notify_all();
  }
  int Invocations() {
    std::lock_guard lock(scriptMutex);
    return invocations;
  }
  // Real seconds in frames, with the network's posts handled between them.
  void Advance(double seconds, double frame = 0.1) {
    // The 1e-9 keeps rounding in the summed t from adding a frame: 9.5 s at 0.1 is 95 frames.
    // Step(0) handles what the network posted without moving time, and the one after the loop
    // picks up posts made around the final frame.
    for (double t = 0; t < seconds - 1e-9; t += frame) {
      host.Step(0);
      host.Step(frame);
    }
    host.Step(0);
  }

  // Answers the next invocation with this instead of the envelope handler's answer.
  void AnswerNext(server::MethodResult result) {
    std::lock_guard lock(scriptMutex);
    // Used once: the handler moves it out and resets it, so the invocation after that reaches the
    // envelope handler.
    scriptedNext = std::move(result);
  }

  // This, the three flags and invocations are shared with the server's handler, so they are
  // touched under scriptMutex.
  std::optional<server::MethodResult> scriptedNext;
  std::mutex scriptMutex;
  std::condition_variable scriptChanged;
  bool holdNext = false, held = false, errorAfterHold = false;
  int invocations = 0;
  PingCounter pings;
  std::unique_ptr<server::GameServer> server;
  int levelUps = 0;
  // How many further level-ups are answered as busy; the handler counts it down to 0 and then
  // answers Ok.
  int busyAnswers = 0;
  Core* core = nullptr;
  SignalRManager* manager = nullptr;
  RecordingOverlay* overlay = nullptr;
};

TEST_F(SignalRManagerTest, ARoundTripAnswersOnceAndRebasesTheGameClock) {
  EXPECT_EQ(10, manager->InvokeAsyncTimeout);
  LogIn();
  EXPECT_TRUE(manager->IsConnected());
  // The rebased time is exactly the one the server sent, paired with the client's own time at the
  // answer. The second comparison holds because the client clock has not moved since.
  EXPECT_EQ(base::DateTime(ServerTicks, base::DateTimeKind::Utc), StaticSet::ServerDateTime);
  EXPECT_EQ(engine::Clock().UtcNow(), StaticSet::ClientDateTime);
  // 104 is not force-block: the semi overlay stays semi.
  const std::vector<std::string> expected = {"StartLoading(Semi, 104)", "CompleteLoading(Semi, 104)"};
  EXPECT_EQ(expected, overlay->calls);
  EXPECT_TRUE(manager->requestSet.empty());
}

TEST_F(SignalRManagerTest, ASecondForceBlockTapIsADuplicateAndSendsNothing) {
  LogIn();
  overlay->calls.clear();
  std::vector<Code> codes;
  auto record = [&](Code c, std::optional<RES_OutGame_Hero_LevelUp_Answer>) { codes.push_back(c); };
  auto first = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(LevelUp(), record, Loading::Semi);
  // The protocol is taken as soon as the call starts, before any frame has run.
  EXPECT_FALSE(manager->CanCallProtocol(NetworkDefine::Protocol::OutGame_Hero_LevelUp));
  auto second = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(LevelUp(), record, Loading::Semi);
  // The duplicate is refused on the spot, so its code comes ahead of the first call's Success.
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(std::vector<Code>{Code::DuplicatedRequest}, codes);
  Finish(first);
  EXPECT_EQ((std::vector<Code>{Code::DuplicatedRequest, Code::Success}), codes);
  EXPECT_EQ(1, levelUps);
  // A force-block request asked with the semi overlay blocks touches.
  const std::vector<std::string> expected = {"StartLoading(Semi_TouchBlocked, 3203)",
                                             "CompleteLoading(Semi_TouchBlocked, 3203)"};
  EXPECT_EQ(expected, overlay->calls);
  EXPECT_TRUE(manager->CanCallProtocol(NetworkDefine::Protocol::OutGame_Hero_LevelUp));
}

TEST_F(SignalRManagerTest, ConcurrentRequestsOfAnotherProtocolAreBothSent) {
  LogIn();
  int answers = 0;
  auto count = [&](Code c, std::optional<RES_StartLoader_AllInOne>) { answers += c == Code::Success; };
  // Both requests are protocol 104, which is not force-block, so the second may go out while the
  // first is still open.
  auto a = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
      *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()), count,
      Loading::None);
  auto b = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
      *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()), count,
      Loading::None);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return a.IsCompleted() && b.IsCompleted(); }));
  EXPECT_EQ(2, answers);
}

TEST_F(SignalRManagerTest, ServerBusyAnswersAreRetriedAfterASecond) {
  LogIn();
  // Three busy answers and then Ok: the handler runs 4 times, with three waits of a second in
  // between.
  busyAnswers = 3;
  std::vector<Code> codes;
  const base::DateTime start = engine::Clock().UtcNow();
  auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
      LevelUp(), [&](Code c, std::optional<RES_OutGame_Hero_LevelUp_Answer>) { codes.push_back(c); },
      Loading::None);
  // No frame has run since the call, so its first outcome is not in the count yet.
  const int before = pings.attempts;
  for (int wait = 0; wait < 3; ++wait) {
    // The busy answer arrives; the retry waits a second of real time.
    AwaitAttempts(before + wait + 1);
    // Halfway through the wait the handler has not run again. The second half step completes the
    // 1.0 s and lets the retry go.
    host.Step(0.5);
    EXPECT_EQ(wait + 1, levelUps);
    host.Step(0.5);
  }
  Finish(call);
  EXPECT_EQ(std::vector<Code>{Code::Success}, codes);
  EXPECT_EQ(4, levelUps);
  EXPECT_GE((engine::Clock().UtcNow() - start).TotalSeconds(), 3.0);
}

TEST_F(SignalRManagerTest, ABodyThatDoesNotReadIsAFailWithoutBody) {
  // Leaves entries 0 and 1 in the overlay's calls, which is why this test finds its own
  // StartLoading at index 2.
  LogIn();
  std::vector<std::pair<Code, bool>> seen;
  auto call = manager->CallProtocolAsync<RES_Data>(
      *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_General_GetData>()),
      [&](Code c, std::optional<RES_Data> body) { seen.emplace_back(c, body.has_value()); }, Loading::Semi);
  Finish(call);
  // An unreadable body reaches the caller as a Fail in the callback, not as an exception in the
  // task.
  EXPECT_FALSE(call.IsFaulted());
  EXPECT_EQ((std::vector<std::pair<Code, bool>>{{Code::Fail, false}}), seen);
  // A non-force-block request keeps the plain semi overlay.
  EXPECT_EQ("StartLoading(Semi, 10002)", overlay->calls[2]);
}

TEST_F(SignalRManagerTest, AnAnswerWithoutBodyIsAFail) {
  LogIn();
  // The level-up below carries this id while the connection is logged in as another account. The
  // reply has no body, and the client turns that into Fail.
  InstantDeviceID::FromCore()->SetUniqueID(12345);  // not this connection's account
  std::vector<std::pair<Code, bool>> seen;
  auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
      LevelUp(),
      [&](Code c, std::optional<RES_OutGame_Hero_LevelUp_Answer> b) { seen.emplace_back(c, b.has_value()); },
      Loading::None);
  Finish(call);
  EXPECT_EQ((std::vector<std::pair<Code, bool>>{{Code::Fail, false}}), seen);
}

TEST_F(SignalRManagerTest, ACompletionWithoutAResponseIsAConnectionFailAtOnce) {
  LogIn();
  // Two ways to complete an invocation with no response in it: no result at all, and a result that
  // is nil, the byte 0xc0 in MessagePack.
  const struct {
    const char* what;
    server::MethodResult result;
  } cases[] = {
      {"a void completion", server::MethodResult::Void()},
      {"a nil result", server::MethodResult::Value({0xc0})},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, because the log-in and the earlier case have already added
    // invocations.
    const int before = Invocations();
    AnswerNext(c.result);
    std::vector<std::pair<Code, bool>> seen;
    auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
        LevelUp(),
        [&](Code code, std::optional<RES_OutGame_Hero_LevelUp_Answer> b) {
          seen.emplace_back(code, b.has_value());
        },
        Loading::Semi);
    Finish(call);
    EXPECT_EQ((std::vector<std::pair<Code, bool>>{{Code::ConnectionFail, false}}), seen) << c.what;
    EXPECT_EQ(before + 1, Invocations()) << c.what << ": sent once, not retried";
    EXPECT_FALSE(manager->Reconnecting()) << c.what;
  }
  // The scripted answers return before the envelope handler, so no level-up ran on the server.
  EXPECT_EQ(0, levelUps);
  // The overlay was released: the protocol can be sent again.
  EXPECT_TRUE(manager->CanCallProtocol(NetworkDefine::Protocol::OutGame_Hero_LevelUp));
}

TEST_F(SignalRManagerTest, AnotherDevicesLoginClosesTheConnectionAndQuits) {
  LogIn();
  const int32_t account = InstantDeviceID::FromCore()->GetUniqueID();
  const auto ids = server->Hub().ConnectionIds();
  ASSERT_EQ(1u, ids.size());
  // An invocation with another name goes first and must not keep the client from acting on the one
  // that follows.
  ASSERT_TRUE(server->Hub().SendInvocation(ids[0], "Other", {}));
  ASSERT_TRUE(server->Hub().SendInvocation(ids[0], "LogIn_AnotherDevice", {}));
  ASSERT_TRUE(::nettest::PumpUntil(host, [] { return platform::DeviceInfo::Instance().QuitRequested(); }));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !manager->hubConnection; }));
  EXPECT_GT(account, 0);
  // After the server ends the connection, the next request connects anew.
  int answered = 0;
  auto call = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
      *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
      [&](Code c, std::optional<RES_StartLoader_AllInOne>) { answered += c == Code::Success; },
      Loading::None);
  Finish(call);
  EXPECT_EQ(1, answered);
  EXPECT_TRUE(manager->IsConnected());
}

TEST_F(SignalRManagerTest, AlwaysBusyMakesThirtyInvocationsThenRestarts) {
  // The restart loads this scene, so it has to be registered, even with nothing in it.
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                           [](engine::Scene&) {});
  LogIn();
  // More than 30 attempts can use up, so none of them succeeds.
  busyAnswers = 1000;
  bool called = false;
  auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
      LevelUp(), [&](Code, std::optional<RES_OutGame_Hero_LevelUp_Answer>) { called = true; }, Loading::Semi);
  const int before = pings.attempts;
  // Each pass waits for one busy outcome and then steps the full second before the retry. After
  // the thirtieth there is no retry and the client goes to the start scene.
  for (int n = 1; n <= SignalRManager::MaxAttempts; ++n) {
    AwaitAttempts(before + n);
    host.Step(1.0);
  }
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
  EXPECT_EQ(30, levelUps);
  // The caller gets no answer at all when the client restarts, not even a failure code.
  EXPECT_FALSE(called);
  EXPECT_TRUE(core->gameSceneManager->isLoadScene);
  // The registration and the in-flight entry stay until the hub is replaced.
  EXPECT_TRUE(manager->requestSet.contains(NetworkDefine::Protocol::OutGame_Hero_LevelUp));
  const auto& calls = overlay->calls;
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "StartLoading(Semi_TouchBlocked, 3203)"));
  EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "CompleteLoading(Semi_TouchBlocked, 3203)"));
}

TEST_F(SignalRManagerTest, AHeldAnswerTimesOutIntoTheReconnectPanelAndTheRetryIsAppliedOnce) {
  LogIn();
  overlay->calls.clear();
  // Holds the first send only; the retry after the reconnect goes through.
  HoldNext();
  std::vector<Code> codes;
  auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
      LevelUp(), [&](Code c, std::optional<RES_OutGame_Hero_LevelUp_Answer>) { codes.push_back(c); },
      Loading::Full);
  WaitUntilHeld();
  const int before = pings.attempts;
  // 9.5 s is short of the 10 s limit, so the overlay has seen nothing but the start. The next 0.6
  // s make 10.1.
  Advance(9.5);
  EXPECT_EQ(std::vector<std::string>{"StartLoading(Full, 3203)"}, overlay->calls);
  Advance(0.6);  // 10 s: the time-out and the indicator while the connection closes
  EXPECT_EQ(before + 1, pings.attempts);
  EXPECT_EQ("NetworkError", overlay->calls.back());
  // The server finishes the first one meanwhile and answers the close; a second later the panel.
  Release();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !manager->hubConnection; }));
  // The panel follows the close by a second, and 1.1 s is past it.
  Advance(1.1);
  EXPECT_EQ("ShowReconnectUI", overlay->calls.back());
  EXPECT_FALSE(manager->IsConnected());
  // Nothing more happens until the player taps.
  Advance(5.0);
  EXPECT_TRUE(codes.empty());
  // Plays the player's tap. The waiting request then goes on within its own call, with no new
  // CallProtocolAsync.
  auto tap = manager->ConnectAsync();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
  EXPECT_EQ(std::vector<Code>{Code::Success}, codes);
  EXPECT_EQ(1, levelUps);  // the retry with the same id got the stored answer
  EXPECT_EQ("CompleteLoading(Full, 3203)", overlay->calls.back());
}

TEST_F(SignalRManagerTest, AFailureBeforeTheTimeOutIsRetriedAfterASecond) {
  LogIn();
  overlay->calls.clear();
  // With true the held invocation ends in an error, so the level-up handler runs first for the
  // retry.
  HoldNext(true);
  std::vector<Code> codes;
  auto call = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(
      LevelUp(), [&](Code c, std::optional<RES_OutGame_Hero_LevelUp_Answer>) { codes.push_back(c); },
      Loading::None);
  WaitUntilHeld();
  const int before = pings.attempts;
  // Read while the first send is held, so it is already included and one retry makes sent + 1.
  const int sent = Invocations();
  Advance(9.9, 0.1);
  Release();  // the error completion arrives at 9.9 s: 9 whole seconds, no time-out
  AwaitAttempts(before + 1);
  // Half a second after the failure nothing has been sent. The next 0.6 s make 1.1 and end the
  // one-second wait.
  host.Step(0.5);
  EXPECT_EQ(sent, Invocations());
  host.Step(0.6);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return call.IsCompleted(); }));
  EXPECT_EQ(std::vector<Code>{Code::Success}, codes);
  EXPECT_EQ(sent + 1, Invocations());
  for (const std::string& c : overlay->calls) EXPECT_NE("ShowReconnectUI", c);
}

TEST_F(SignalRManagerTest, ARequestBehindAnothersReconnectKeepsItsAttempts) {
  LogIn();
  HoldNext();
  // The callback is left empty: this request is here to run into the time-out and put the client
  // into its reconnect state.
  auto first = manager->CallProtocolAsync<RES_OutGame_Hero_LevelUp_Answer>(LevelUp(), {}, Loading::None);
  WaitUntilHeld();
  // Passes the 10 s limit while the server still holds the answer, so the client is reconnecting
  // when the second request comes in.
  Advance(12.0);
  ASSERT_TRUE(manager->Reconnecting());
  // Includes the held send, so the same number later means neither request has sent anything in
  // the meantime.
  const int before = Invocations();
  std::vector<Code> codes;
  auto second = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
      *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
      [&](Code c, std::optional<RES_StartLoader_AllInOne>) { codes.push_back(c); }, Loading::None);
  Release();
  // Forty seconds against 30 attempts a second apart: if waiting used up attempts, the restart
  // would come within this time and isLoadScene would be set.
  Advance(40.0, 1.0);  // far beyond thirty attempts' worth of waits
  EXPECT_EQ(before, Invocations());
  EXPECT_FALSE(core->gameSceneManager->isLoadScene);
  // One connect serves both requests, the one that timed out and the one that waited behind it.
  auto tap = manager->ConnectAsync();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return first.IsCompleted() && second.IsCompleted(); }));
  EXPECT_EQ(std::vector<Code>{Code::Success}, codes);
}

// Needs only a host and a bare component. The environment is switched before the component is
// added, and the 60 s limit is read right after.
TEST(SignalRManagerLocal, TheLocalEnvironmentWaitsSixtySeconds) {
  AppSwitch::Scoped switches;
  AppSwitch::SetUseServer(AppSwitch::UseServerType::Local);
  engine::TestHost host;
  auto* manager = engine::GameObject::Create("SignalRManager")->AddComponent<SignalRManager>();
  EXPECT_EQ(60, manager->InvokeAsyncTimeout);
  EXPECT_FALSE(manager->IsConnected());
  EXPECT_FALSE(manager->NowConnecting());
  manager->StartConnect();  // no endpoint for the local environment: the connect fails by itself
  // Kept for comparison: a second StartConnect must leave the existing connection object in place.
  const auto first = manager->hubConnection;
  manager->StartConnect();
  EXPECT_EQ(first, manager->hubConnection);  // nothing while a connection object exists
}

}  // namespace
}  // namespace halvane::nettest
