/*
 * Holds the current sign-in platform and implements the desktop one. A sign-in goes from LogInWith
 * into the coroutine RunLogIn, which awaits the issuer; by default that is AskGameServer, which
 * looks up the hub connection and lets AskIssuer make the call. The proof travels back the same
 * way and reaches the caller's callback as a SocialLogInResult. Achievement and score reports go
 * straight to LocalAnalyticsService.
 */
#include "services/SignInPlatform.h"

#include <exception>
#include <map>
#include <utility>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "platform/hub/HubConnection.h"
#include "platform/hub/HubValue.h"
#include "services/LocalAnalyticsService.h"

namespace halvane {

namespace {
// Returns a reference to the pointer so that SetInstance can assign through it. As a
// function-local static it is ready at the first use, whatever the order of static initialisation.
SignInPlatform*& Current() {
  static SignInPlatform* platform = nullptr;
  return platform;
}

// Logs a standard exception from the write instead of passing it on, so a report that cannot be
// recorded does not interrupt the game code that sent it.
void Record(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// The parameters are taken by value so that the coroutine owns them: LogInWith may return while
// the issuer is still being awaited.
engine::Task<void> RunLogIn(DesktopSignInPlatform::Issuer issuer, std::string kind,
                            std::function<void(SocialLogInResult)> done) {
  SocialLogInResult result;
  try {
    auto asking = issuer(kind);
    std::optional<DesktopSignInPlatform::Proof> proof = co_await std::move(asking);
    // An empty id counts as no account, so the result keeps success false just as it does without
    // a proof.
    if (proof && !proof->id.empty()) {
      result.success = true;
      result.userId = proof->id;
      result.userName = kind + " tester";
      result.accessToken = std::move(proof->token);
    }
  } catch (const std::exception& e) {
    // An issuer that refuses (no secret set, no connection) is a failed sign-in.
    GameUtils::Log("SignIn / " + kind + " / the issuer did not answer: " + e.what());
  }
  // Stands outside the try block, so refused, failed and successful sign-ins share this one call,
  // and an exception thrown by the callback is not logged as a silent issuer.
  done(std::move(result));
}
}  // namespace

SignInPlatform& SignInPlatform::Instance() {
  static DesktopSignInPlatform desktop;
  // The pointer is read on every call, so a change made by SetInstance holds from the next call
  // on.
  return Current() ? *Current() : desktop;
}

void SignInPlatform::SetInstance(SignInPlatform* platform) { Current() = platform; }

DesktopSignInPlatform::DesktopSignInPlatform() : issuer_(AskGameServer) {}

void DesktopSignInPlatform::FacebookInit(std::function<void(bool)> done) {
  // Set before the callback, which runs before this method returns, so a caller asking
  // FacebookIsInitialized from inside it gets true.
  facebookInitialized_ = true;
  if (done) done(true);
}

void DesktopSignInPlatform::FacebookLogIn(std::vector<std::string>,
                                          std::function<void(SocialLogInResult)> done) {
  LogInWith("Facebook", std::move(done));
}

void DesktopSignInPlatform::PlayGamesAuthenticate(std::function<void(SocialLogInResult)> done) {
  LogInWith("Google", std::move(done));
}

void DesktopSignInPlatform::LogInWith(std::string kind, std::function<void(SocialLogInResult)> done) {
  // Without a callback nobody could receive the result, so the issuer is not asked.
  if (!done) return;
  // A release build has no test accounts to offer: the sign-in is cancelled.
  if (!AppSwitch::IsLog() || !issuer_) {
    // Answers before LogInWith returns, whereas the issuer's path may answer later; callers must
    // cope with both.
    done(SocialLogInResult{});
    return;
  }
  RunLogIn(issuer_, std::move(kind), std::move(done)).Forget();
}

void DesktopSignInPlatform::ReportAchievementProgress(std::string_view id, double progress) {
  Record([&] { LocalAnalyticsService::Instance().ReportAchievementProgress(id, progress); });
}

void DesktopSignInPlatform::IncrementAchievement(std::string_view id, int32_t steps) {
  Record([&] { LocalAnalyticsService::Instance().IncrementAchievement(id, steps); });
}

void DesktopSignInPlatform::ReportScore(std::string_view leaderboardId, int64_t score) {
  Record([&] { LocalAnalyticsService::Instance().ReportScore(leaderboardId, score); });
}

engine::Task<std::optional<DesktopSignInPlatform::Proof>> DesktopSignInPlatform::AskGameServer(
    std::string kind) {
  Core* core = Core::Instance();
  // A missing hub, or a link that is not a SignalRManager, gives a null client and so a null
  // connection. AskIssuer throws on that, and RunLogIn turns the exception into a failed sign-in.
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  std::shared_ptr<platform::hub::HubConnection> connection = client ? client->hubConnection : nullptr;
  // The shared pointer moves into the coroutine, which keeps the connection object alive until the
  // answer is in.
  auto asking = AskIssuer(std::move(connection), std::move(kind));
  co_return co_await std::move(asking);
}

engine::Task<std::optional<DesktopSignInPlatform::Proof>> DesktopSignInPlatform::AskIssuer(
    std::shared_ptr<platform::hub::HubConnection> connection, std::string kind) {
  if (!connection || connection->State() != platform::hub::ConnectionState::Connected)
    throw std::runtime_error("no game server connection");
  std::vector<platform::hub::RawValue> arguments;
  arguments.push_back(platform::hub::EncodeHubValue(kind));
  auto calling = connection->InvokeRawAsync("SignIn_Proof", std::move(arguments));
  platform::hub::RawValue answer = co_await std::move(calling);
  // Nil: the issuer has no account of that kind.
  if (answer.empty() || (answer.size() == 1 && answer[0] == 0xc0)) co_return std::nullopt;
  const auto fields = platform::hub::DecodeHubValue<std::map<std::string, std::string>>(answer);
  const auto id = fields.find("Id");
  const auto token = fields.find("Token");
  // Both fields must be present, and further ones are ignored. An Id that is present but empty
  // passes here and is turned down in RunLogIn.
  if (id == fields.end() || token == fields.end())
    throw std::runtime_error("the issuer's answer has no Id and Token");
  co_return Proof{id->second, token->second};
}

}  // namespace halvane
