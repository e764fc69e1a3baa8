#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Task.h"

namespace platform::hub {
class HubConnection;
}

namespace halvane {

// What a social network or game-services sign-in gives back.
struct SocialLogInResult {
  bool success = false;
  std::string userId;
  std::string userName;
  std::string accessToken;  // the proof the account screens hand to the game server
};

// The outside sign-in services as the sign-in wrappers use them: the social network's SDK, the
// Android and iOS game services (achievements, leaderboards) and the platform's own account
// service. Every callback runs on the main loop.
class SignInPlatform {
 public:
  virtual ~SignInPlatform() = default;

  // ---- the social network ----
  virtual bool FacebookIsInitialized() = 0;
  virtual void FacebookInit(std::function<void(bool initialized)> done) = 0;
  virtual void FacebookActivateApp() = 0;
  virtual void FacebookLogIn(std::vector<std::string> readPermissions,
                             std::function<void(SocialLogInResult)> done) = 0;

  // ---- the Android game services ----
  virtual void PlayGamesActivate() = 0;
  virtual void PlayGamesAuthenticate(std::function<void(SocialLogInResult)> done) = 0;
  virtual void ReportAchievementProgress(std::string_view id, double progress) = 0;
  virtual void IncrementAchievement(std::string_view id, int32_t steps) = 0;
  virtual void ReportScore(std::string_view leaderboardId, int64_t score) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;

  // ---- the platform's account service ----
  virtual bool AppleIsCurrentPlatformSupported() = 0;

  // The platform in use: the desktop one unless a test set another.
  static SignInPlatform& Instance();
  static void SetInstance(SignInPlatform* platform);  // not owned; nullptr: the desktop one
};

// The desktop build has none of those services. In a log build a Google or Facebook sign-in
// asks the game server's test issuer for an account id and its signed proof (the hub method
// "SignIn_Proof"), so the account screens can be tried end to end against the local server; a
// release build cancels every sign-in. Achievement and score reports go to the analytics file.
class DesktopSignInPlatform final : public SignInPlatform {
 public:
  struct Proof {
    std::string id;
    std::string token;
  };
  // Asks the issuer for the kind ("Google", "Facebook"); none: no account (cancelled).
  using Issuer = std::function<engine::Task<std::optional<Proof>>(std::string kind)>;

  DesktopSignInPlatform();
  explicit DesktopSignInPlatform(Issuer issuer) : issuer_(std::move(issuer)) {}

  bool FacebookIsInitialized() override { return facebookInitialized_; }
  void FacebookInit(std::function<void(bool)> done) override;
  void FacebookActivateApp() override {}
  void FacebookLogIn(std::vector<std::string> readPermissions,
                     std::function<void(SocialLogInResult)> done) override;
  void PlayGamesActivate() override {}
  void PlayGamesAuthenticate(std::function<void(SocialLogInResult)> done) override;
  void ReportAchievementProgress(std::string_view id, double progress) override;
  void IncrementAchievement(std::string_view id, int32_t steps) override;
  void ReportScore(std::string_view leaderboardId, int64_t score) override;
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  bool AppleIsCurrentPlatformSupported() override { return false; }

  // The issuer on the game server the hub client is connected to.
  static engine::Task<std::optional<Proof>> AskGameServer(std::string kind);
  // The issuer behind a hub connection; throws when the call fails or the answer is malformed.
  static engine::Task<std::optional<Proof>> AskIssuer(
      std::shared_ptr<platform::hub::HubConnection> connection, std::string kind);

 private:
  void LogInWith(std::string kind, std::function<void(SocialLogInResult)> done);
  Issuer issuer_;
  bool facebookInitialized_ = false;
};

}  // namespace halvane
