#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace halvane {

// The sign-in wrappers on the hub's object (Core::facebookManager, googlePlayManager,
// gameCenterManager, appleLoginManager). Each LogIn(action) calls action once with the session
// type and the account id on success, and nothing on failure or cancellation, so the account
// screens stay as they were. The proof of the last successful sign-in is kept for the account
// screens to hand to the game server.
using SignInAction = std::function<void(const std::string& sessionType, const std::string& socialId)>;

class FacebookManager : public engine::Component {
 public:
  void Start() override;
  void LogIn(SignInAction action);
  // The older start menu's sign-in: on success the session becomes this account, the account
  // number is reset and a waiting boot step goes on.
  void LogIn();
  void LogOut() {}
  const std::string& AccessToken() const { return accessToken_; }

 private:
  void ReportActivation();
  std::string accessToken_;
};

class GooglePlayManager : public engine::Component {
 public:
  void Start() override;
  void LogIn(SignInAction action);
  void LogOut() {}
  const std::string& AccessToken() const { return accessToken_; }

 private:
  std::string accessToken_;
};

// Sign-in with the iOS game services is not wired: LogIn never answers.
class GameCenterManager : public engine::Component {
 public:
  void LogIn(SignInAction) {}
  void LogOut() {}
};

// Sign-in with the platform's account service is not wired: LogIn never answers.
class AppleLoginManager : public engine::Component {
 public:
  void Start() override;
  void LogIn(SignInAction) {}
  bool IsCurrentPlatformSupported() const;
  void InitializeLoginMenu() {}
  bool HasSignInManager() const { return signInManagerCreated_; }

 private:
  bool signInManagerCreated_ = false;
};

// ---- achievements and leaderboards (nothing in the game calls them yet) ----
class GoogleAchievement {
 public:
  static void UnlockAchievement(std::string_view id);
  static void IncrementAchievement(std::string_view id, int32_t stepsToIncrement);
  static void ShowAchievementsUI();
  static void AddScoreToLeaderboard(std::string_view leaderboardId, int64_t score);
  static void ShowLeaderboardUI();
};

class IOSGameCenterAchivement {
 public:
  static void UnlockAchievement(std::string_view id);
  static void IncrementAchievement(std::string_view, int32_t) {}
  static void ShowAchievementsUI();
  // Reports the score, as the Android twin does.
  static void AddScoreToLeaderboard(std::string_view leaderboardId, int64_t score);
  static void ShowLeaderboardUI();
};

class AchievementManager {
 public:
  // Authenticates with the iOS game services on iPhone; nothing elsewhere.
  static void Init();
};

}  // namespace halvane
