/*
 * Keeps one hub connection to the game server and carries requests over it. BeginCall connects,
 * turns away blocked duplicates and registers the request. RunAttempts then sends it until a
 * usable answer comes or the attempts run out, and CompleteCall unregisters it and hands back the
 * code and body text. These steps share hubConnection, requestSet and the reconnect counter. The
 * handlers set in Attach may clear hubConnection during a suspension, so coroutines that use the
 * connection across one hold their own shared pointer.
 */
#include "net/SignalRManager.h"

#include <map>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/NetworkOverlayLink.h"
#include "net/ProtocolBodies.h"
#include "platform/DeviceInfo.h"

namespace halvane {

namespace {

using platform::hub::ConnectionState;
using platform::hub::HubConnection;

// Held inside a function, so the map exists from the first use on, whichever code asks first.
std::map<AppSwitch::UseServerType, std::string>& Endpoints() {
  static std::map<AppSwitch::UseServerType, std::string> endpoints;
  return endpoints;
}

// Thrown and caught inside ConnectAsync, where its text becomes the failure reason like that of a
// refused connect.
class ConnectTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int64_t NowTicks() { return engine::Clock().UtcNow().Ticks(); }

// The MessagePack nil a completion without a result carries.
bool IsNilValue(const platform::hub::RawValue& value) {
  return value.empty() || (value.size() == 1 && value[0] == 0xc0);
}

// A tick is 100 ns, so 10,000 of them make a millisecond: 25,006,000 ticks give "2500", the
// fraction dropped.
std::string Millis(int64_t ticks) { return std::to_string(ticks / 10'000); }

}  // namespace

void SignalRManager::SetEndpoint(AppSwitch::UseServerType environment, std::string url) {
  Endpoints()[environment] = std::move(url);
}

std::string SignalRManager::Endpoint(AppSwitch::UseServerType environment) {
  // Uses find because operator[] would add an entry for an environment that has no address yet.
  const auto it = Endpoints().find(environment);
  return it == Endpoints().end() ? std::string() : it->second;
}

void SignalRManager::ClearEndpoints() { Endpoints().clear(); }

namespace {
std::function<double()>& KeepAliveClock() {
  static std::function<double()> clock;
  return clock;
}
}  // namespace

// GetConnection copies the clock into the options, so a new clock counts from the next connection
// built, not for one that already exists.
void SignalRManager::SetKeepAliveClock(std::function<double()> clock) { KeepAliveClock() = std::move(clock); }

void SignalRManager::Awake() {
  // Against a local server an attempt may wait 60 s for its answer instead of the default 10.
  if (AppSwitch::UseServer() == AppSwitch::UseServerType::Local) InvokeAsyncTimeout = 60;
  // The hub's user data store and shop rules reach the server through this client.
  Core* core = gameObject() ? gameObject()->GetComponent<Core>() : nullptr;
  // The Core on this same object comes first and the shared instance is the fallback. With
  // neither, userDataStore_ stays unset and OnDestroy skips it.
  if (!core) core = Core::Instance();
  if (core && core->userSecureDataManager) {
    userDataStore_ = core->userSecureDataManager;
    userDataStore_->SetServer(this);
  }
  ShopProtocolLink::SetInstance(this);
}

void SignalRManager::OnDestroy() {
  if (userDataStore_) userDataStore_->SetServer(nullptr);
  // Another manager may have registered itself since; its registration must stay.
  if (ShopProtocolLink::Instance() == this) ShopProtocolLink::SetInstance(nullptr);
  if (hubConnection) {
    // The connection may outlive this object in a task that still holds it: it must not call back.
    hubConnection->OnRedirected.Clear();
    hubConnection->OnConnected.Clear();
    hubConnection->OnTransportEvent.Clear();
    hubConnection->OnError.Clear();
    hubConnection->OnClosed.Clear();
    hubConnection->OnMessage.Clear();
    // With the closed handler gone, this close no longer reaches Forget, so the pointer is dropped
    // by hand right after.
    hubConnection->StartClose();
    hubConnection.reset();
  }
}

// Looked up on each use instead of being stored. The result is null without a Core or when its
// loading UI is no NetworkOverlayLink, so callers test it.
NetworkOverlayLink* SignalRManager::Overlay() const {
  Core* core = Core::Instance();
  return core ? dynamic_cast<NetworkOverlayLink*>(core->signalRLoadingUI.Get()) : nullptr;
}

// ---- the connection ----

bool SignalRManager::CallsInFlight() const {
  // requestSet holds protocols, not calls: two overlapping calls of one protocol share an entry,
  // which the first to finish erases. The pending invocations still show the second.
  return !requestSet.empty() || (hubConnection && hubConnection->PendingInvocations() > 0);
}

// Builds and wires a connection but neither stores nor starts it; that is left to the caller. The
// address and options are read here, so later changes to them count from the next connection.
std::shared_ptr<HubConnection> SignalRManager::GetConnection() {
  platform::hub::HubOptions options;
  options.pingInterval = HubOptions_PingInterval;
  options.pingTimeout = HubOptions_PingTimeoutInterval;
  options.maxRedirects = HubOptions_MaxRedirects;
  options.connectTimeout = HubOptions_ConnectTimeout;
  options.clock = KeepAliveClock();
  auto connection = std::make_shared<HubConnection>(Endpoint(AppSwitch::UseServer()), options);
  Attach(*connection);
  return connection;
}

void SignalRManager::Attach(HubConnection& connection) {
  connection.OnRedirected.Subscribe([](HubConnection&, const std::string& from, const std::string& to) {
    GameUtils::Log("#SignalRManager# OnRedirected() => " + from + " / " + to);
  });
  connection.OnReconnected.Subscribe(
      [](HubConnection&) { GameUtils::Log("#SignalRManager# OnReconnected()"); });
  connection.OnReconnecting.Subscribe([](HubConnection&, const std::string& reason) {
    GameUtils::Log("#SignalRManager# OnReconnecting() => " + reason);
  });
  connection.OnConnected.Subscribe([](HubConnection&) { GameUtils::Log("#SignalRManager# OnConnected()"); });
  connection.OnTransportEvent.Subscribe([](HubConnection&, const std::string&,
                                           platform::hub::TransportEventKind kind) {
    GameUtils::Log(std::string("#SignalRManager# OnTransportEvent() => ") + platform::hub::ToString(kind));
  });
  connection.OnError.Subscribe([this](HubConnection& c, const std::string& text) {
    GameUtils::Log(base::Format("#SignalRManager# OnError() => _hub.State : {0} / {1}",
                                platform::hub::ToString(c.State()), text));
    // The text must be stored before Forget runs, since afterwards hubConnection no longer equals
    // this connection and the reason would be lost.
    if (hubConnection.get() == &c) lastConnectionProblem_ = text;
    if (c.State() == ConnectionState::Closed) Forget(&c);
  });
  connection.OnClosed.Subscribe([this](HubConnection& c) {
    GameUtils::Log("#SignalRManager# OnClosed()");
    // An error text already recorded says more than this general one, so it is kept.
    if (hubConnection.get() == &c && lastConnectionProblem_.empty())
      lastConnectionProblem_ = "the game server closed the connection";
    Forget(&c);
  });
  connection.OnMessage.Subscribe([](HubConnection& c, const platform::hub::HubMessage& message) {
    // The message as JSON only for a log that is written: the boot's balance answer alone is a
    // quarter of a megabyte to convert.
    if (AppSwitch::IsLog()) GameUtils::Log("#SignalRManagerOnMessage# " + platform::hub::ToJson(message));
    // Other message kinds give null here. Only the server's call of AnotherDeviceTarget goes on,
    // which closes the connection and quits the app.
    const auto* call = std::get_if<platform::hub::InvocationMessage>(&message);
    if (!call || call->target != AnotherDeviceTarget) return;
    GameUtils::Log("다른 기기에서 로그인을 시도하였음.. 강제로 연결종료!");
    c.StartClose();
    platform::DeviceInfo::Instance().Quit();
  });
}

// Only the current connection's end clears it: a late event of an older one changes nothing.
void SignalRManager::Forget(const HubConnection* connection) {
  if (hubConnection.get() == connection) hubConnection.reset();
}

void SignalRManager::StartConnect() {
  // Any existing connection is enough, even one still on its way up; ConnectAsync is the one that
  // waits.
  if (hubConnection) return;
  hubConnection = GetConnection();
  auto start = hubConnection->StartAsync();
  (void)start;  // runs by itself; its failure ends in the closed event
}

bool SignalRManager::IsConnected() const {
  return hubConnection && hubConnection->State() == ConnectionState::Connected;
}

bool SignalRManager::NowConnecting() const {
  if (!hubConnection) return false;
  const ConnectionState state = hubConnection->State();
  return state == ConnectionState::Authenticating || state == ConnectionState::Negotiating ||
         state == ConnectionState::Reconnecting;
}

engine::Task<void> SignalRManager::ConnectAsync() {
  GameUtils::Log("ConnectAsync()");
  // Parallel callers wait for the connect already under way instead of starting a second. The
  // pointer is tested only afterwards because the attempt may have failed and cleared it. A
  // connection that is present but not connected is started again.
  co_await engine::WaitWhile([this] { return NowConnecting(); });
  if (!hubConnection)
    hubConnection = GetConnection();
  else if (IsConnected())
    co_return;
  std::string failure;
  try {
    // The error and closed handlers may reset hubConnection while this waits; the local pointer
    // keeps the connection alive until the start has ended.
    std::shared_ptr<HubConnection> connection = hubConnection;
    if (!co_await engine::WithTimeout(connection->StartAsync(), ConnectAsyncTimeout))
      throw ConnectTimeout("the connect did not finish in time");
  } catch (const std::exception& e) {
    // C++ allows no co_await inside a catch block, so the reason is noted here and the reconnect
    // procedure runs after it.
    failure = e.what();
  }
  if (failure.empty()) {
    lastConnectionProblem_.clear();
    co_return;
  }
  lastConnectionProblem_ = failure;
  GameUtils::Error("#SignalRManager# ConnectionFailed: " + failure);
  // This returns only once a connection is up again, so a caller of ConnectAsync is held through
  // the whole procedure.
  co_await ReConnectExceptionProcess();
}

void SignalRManager::StartClose() {
  if (hubConnection) hubConnection->StartClose();
}

engine::Task<void> SignalRManager::StartCloseAsync() {
  if (!hubConnection) co_return;
  std::shared_ptr<HubConnection> connection = hubConnection;
  bool failed = false;
  try {
    co_await connection->CloseAsync();
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed) {
    GameUtils::Log("StartCloseAsync() 중복호출 / 무시해도 되는 오류");
    co_return;
  }
  // Clears the pointer only if it still holds the connection closed here; another may have taken
  // its place during the wait.
  Forget(connection.get());
}

engine::Task<void> SignalRManager::ReconnectAsync() {
  if (NetworkOverlayLink* overlay = Overlay()) overlay->SetForceSemiLoading(true);
  co_await ConnectAsync();
  // The overlay is fetched anew because it may have gone while the connect was awaited.
  if (NetworkOverlayLink* overlay = Overlay()) overlay->SetForceSemiLoading(false);
}

engine::Task<void> SignalRManager::OnFocusAsync() { co_await ReconnectAsync(); }

void SignalRManager::RestartGame() {
  Core* core = Core::Instance();
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(GameSceneManager::StartLoaderScene);
}

engine::Task<void> SignalRManager::Test_DisconnectForce() {
  if (IsConnected()) co_await StartCloseAsync();
}

// ---- requests ----

bool SignalRManager::CanCallProtocol(Protocol protocolType) const {
  // Only a force-blocked protocol is refused, and only while one of its calls is registered; calls
  // of other protocols may overlap freely.
  return !(NetworkDefine::IsForceBlock(protocolType) && requestSet.contains(protocolType));
}

engine::Task<void> SignalRManager::ReConnectExceptionProcess(std::optional<ResponseRoot>) {
  // Raised before the first suspension, so other requests hold back at once. It is a count because
  // several calls can be in this procedure together: with two, it goes from 2 to 1 to 0, and
  // Reconnecting() turns false only after the last.
  ++reconnecting_;
  if (NetworkOverlayLink* overlay = Overlay()) overlay->ShowSemi_TouchBlockedLoadingUI_ForNetworkError();
  co_await StartCloseAsync();
  // Counted in unscaled time, so the game's time scale does not stretch the wait.
  co_await engine::Delay(RetryWaitSeconds, engine::TimeKind::Unscaled);
  if (NetworkOverlayLink* overlay = Overlay()) {
    overlay->HideSemi_TouchBlockedLoadingUI_ForNetworkError();
    overlay->ShowReconnectUI();
  }
  // Nothing in this method connects; it waits until some other caller has brought a connection up.
  co_await engine::WaitUntil([this] { return IsConnected(); });
  --reconnecting_;
}

engine::Task<bool> SignalRManager::BeginCall(const RequestRoot& reqRoot, LoadingType& loadingType,
                                             const std::function<void(ResponseCode)>& refuse) {
  const auto protocolType = static_cast<Protocol>(reqRoot.ProtocolType);
  const bool forceBlock = NetworkDefine::IsForceBlock(protocolType);
  // loadingType is a reference, so the raised kind also reaches CompleteCall. The overlay keeps
  // its requests by kind, so start and completion must name the same one.
  if (forceBlock && loadingType == LoadingType::Semi) loadingType = LoadingType::Semi_TouchBlocked;
  co_await ConnectAsync();
  // The connection can be lost again before this resumes. The call then ends unregistered, with
  // nothing to undo.
  if (!hubConnection) {
    GameUtils::Error("#SignalRManager# hubConnection is Null");
    refuse(ResponseCode::ConnectionFail);
    co_return false;
  }
  const std::string name(NetworkDefine::ProtocolName(reqRoot.ProtocolType));
  if (AppSwitch::IsLog()) {
    GameUtils::Log("#SignalRManager# [Request] " + name +
                   "\nRequest Size: " + std::to_string(reqRoot.JSONProtocol.size()) +
                   " bytes\nRequest: " + reqRoot.JSONProtocol.str());
  }
  // Tested after the connect, not before: two calls of one protocol may both have waited there.
  // Nothing suspends between this test and the insert, so only one of them gets through.
  if (forceBlock && requestSet.contains(protocolType)) {
    GameUtils::Log("#SignalRManager# RequestFailed: 중복 프로토콜 호출\nRequest: " + name);
    refuse(ResponseCode::DuplicatedRequest);
    co_return false;
  }
  requestSet.insert(protocolType);
  // The overlay holds requests by address, so CompleteLoading must later get this same object, not
  // a copy.
  if (NetworkOverlayLink* overlay = Overlay()) overlay->StartLoading(loadingType, reqRoot);
  co_return true;
}

void SignalRManager::ReportPing(int64_t startTicks) {
  if (AppEventLink* events = AppEventLink::Instance()) events->AddMaxServerPing(startTicks, NowTicks());
}

engine::Task<SignalRManager::Outcome> SignalRManager::RunAttempts(RequestRoot reqRoot, LoadingType, int64_t) {
  const std::string name(NetworkDefine::ProtocolName(reqRoot.ProtocolType));
  for (int32_t retryCount = 1;; ++retryCount) {
    // Turns 1 to 30 send; turn 31 loads the start scene instead. The restart flag makes
    // CallProtocolAsync leave without telling its callback.
    if (retryCount > MaxAttempts) {
      RestartGame();
      co_return Outcome{true, std::nullopt};
    }
    // An attempt waits for a usable connection first: while another request's reconnect
    // procedure holds the panel up, sending would only burn this request's attempts.
    co_await engine::WaitWhile([this] { return Reconnecting(); });
    if (!IsConnected()) co_await ConnectAsync();
    std::shared_ptr<HubConnection> connection = hubConnection;
    const int64_t attemptStart = NowTicks();
    std::optional<platform::hub::RawValue> answered;
    std::string failure;
    try {
      // Thrown inside the try so that a missing connection counts as a failed attempt and follows
      // the usual retry path.
      if (!connection) throw platform::hub::HubError("no connection");
      std::vector<platform::hub::RawValue> arguments;
      arguments.push_back(platform::hub::EncodeHubValue(reqRoot));
      engine::Task<platform::hub::RawValue> invocation =
          connection->InvokeRawAsync(std::string(HubMethod), std::move(arguments));
      // Three results are told apart from here on: a failure text for an exception, an empty
      // answered for a time-out, and a value for an answer.
      answered = co_await engine::WithTimeout(std::move(invocation), InvokeAsyncTimeout);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // A completion without a result (a void method, or nil) is an answer with no response object:
    // the call ends as ConnectionFail instead of being sent again.
    std::optional<ResponseRoot> response;
    if (failure.empty() && answered && !IsNilValue(*answered)) {
      try {
        response = platform::hub::DecodeHubValue<ResponseRoot>(*answered);
      } catch (const std::exception& e) {
        // An answer that does not decode is treated like a failed send, so the request goes out
        // again.
        failure = std::string("unexpected result: ") + e.what();
      }
    }
    const int64_t elapsed = NowTicks() - attemptStart;
    ReportPing(attemptStart);
    if (failure.empty() && answered && !response) {
      GameUtils::Log(base::Format("#SignalRManager# {0} / {1}ms / the server answered without a response",
                                  name, Millis(elapsed)));
      co_return Outcome{false, std::nullopt};
    }
    // An exception also counts as a time-out when the limit had passed by then. The division drops
    // the fraction: with a limit of 10, a failure after 9.9 s gives 9 and is an ordinary one,
    // while 10.2 s gives 10 and is a time-out.
    const bool timedOut =
        (failure.empty() && !answered) ||
        (!failure.empty() && InvokeAsyncTimeout <= static_cast<double>(elapsed / 10'000'000));
    if (failure.empty() && !timedOut) {
      // response is set here: an exception, a time-out and an answer without a response object
      // have all been ruled out.
      const ResponseRoot& result = *response;
      if (result.rCode != ToInt(ResponseCode::DuplicatedRequest)) co_return Outcome{false, result};
      GameUtils::Log("#SignalRManager# DuplicatedRequest");
      GameUtils::Log(base::Format("#SignalRManager# {0} / {1}ms", name, Millis(elapsed)));
      // The server's duplicate answer is not passed on; the request is sent again after a second,
      // and this turn counts towards the 30.
      co_await engine::Delay(RetryWaitSeconds, engine::TimeKind::Unscaled);
      continue;
    }
    if (timedOut) {
      lastConnectionProblem_ =
          base::Format("the game server did not answer {0} within {1} s", name, InvokeAsyncTimeout);
      GameUtils::Error("#SignalRManager# TimeOut");
      GameUtils::Error(
          base::Format("#SignalRManager# {0} / {1}ms / RequestFailed: {2}", name, Millis(elapsed),
                       failure.empty() ? std::string("the answer did not come in time") : failure));
      // A time-out closes the connection and goes through the reconnect panel, while the other
      // failures below wait a second and reconnect only if the connection is gone.
      co_await ReConnectExceptionProcess();
      continue;
    }
    lastConnectionProblem_ = failure;
    GameUtils::Log("#SignalRManager# Exception");
    GameUtils::Log(
        base::Format("#SignalRManager# {0} / {1}ms / RequestFailed: {2}", name, Millis(elapsed), failure));
    co_await engine::Delay(RetryWaitSeconds, engine::TimeKind::Unscaled);
  }
}

std::optional<std::pair<SignalRManager::ResponseCode, std::string>> SignalRManager::CompleteCall(
    const RequestRoot& reqRoot, LoadingType loadingType, const std::optional<ResponseRoot>& result,
    int64_t startTicks, const std::function<void(ResponseCode)>& fail) {
  const auto protocol = static_cast<Protocol>(reqRoot.ProtocolType);
  // Unregistered before any callback is told, so a callback may send the same protocol again
  // without being refused as a duplicate.
  requestSet.erase(protocol);
  lastRefusals_.erase(protocol);
  if (NetworkOverlayLink* overlay = Overlay()) overlay->CompleteLoading(loadingType, reqRoot);
  const std::string head =
      "#SignalRManager# [Response] " + std::string(NetworkDefine::ProtocolName(reqRoot.ProtocolType));
  if (!result) {
    GameUtils::Log(head + "\nResponse Code: ConnectionFail");
    fail(ResponseCode::ConnectionFail);
    return std::nullopt;
  }
  // An answer without a body is a refusal. Its error text is kept for LastRefusal, and the erase
  // above makes sure no older refusal outlives a newer call.
  if (result->JSONProtocol.IsNull()) {
    lastRefusals_[protocol] = result->Error.str();
    GameUtils::Log(head + "\nResponse Code: Fail\nError: " + result->Error.str());
    fail(ResponseCode::Fail);
    return std::nullopt;
  }
  // The code is not judged here: a body that came with a code other than Success is handed on too,
  // and the caller decides.
  const auto code = static_cast<ResponseCode>(result->rCode);
  if (AppSwitch::IsLog()) {
    GameUtils::Log(head + "\nResponse Code: " + EnumToString(code) + "\nResponse ServerRunTime: " +
                   Millis(result->RunTime) + "ms \nResponse NetworkTime: " + Millis(NowTicks() - startTicks) +
                   "ms \nResponse Size: " + std::to_string(result->JSONProtocol.size()) +
                   " bytes\nResponse: " + result->JSONProtocol.str());
  }
  if (Core::Instance()) {
    // Both times are taken together, so the server's clock can be set against the device's at the
    // same moment.
    StaticSet::ServerDateTime = base::DateTime(result->ServerTime, base::DateTimeKind::Utc);
    StaticSet::ClientDateTime = engine::Clock().UtcNow();
  }
  return std::make_pair(code, result->JSONProtocol.str());
}

// Reached after CompleteCall, so the request is already unregistered and the server time stored;
// CallProtocolAsync then reports Fail.
void SignalRManager::ReadBodyFailed(std::string_view protocol, const std::exception& e) {
  GameUtils::Error("#SignalRManager# [Response] " + std::string(protocol) +
                   " / the answer's body does not read: " + e.what());
}

}  // namespace halvane
