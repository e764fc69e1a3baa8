/*
 * Passes sign-in, achievement and score calls to whatever SignInPlatform::Instance() returns at
 * that moment. The Facebook and Google wrappers keep the access token of a successful sign-in and
 * then tell the caller the session type and account id. Their callbacks hold an engine::Ref and
 * test it before touching the component, because an answer can arrive after the component is gone.
 * The Facebook sign-in without arguments builds on the one with an action and moves the whole
 * session to the new account.
 */
#include "services/SignInManagers.h"

#include <utility>

#include "boot/BootServices.h"
#include "boot/StartLoader.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "services/SignInPlatform.h"

namespace halvane {

namespace {
bool OnPlatform(platform::RuntimePlatform platform) {
  return platform::DeviceInfo::Instance().Platform() == platform;
}
}  // namespace

// ---- the social network ----
void FacebookManager::Start() {
  SignInPlatform& sdk = SignInPlatform::Instance();
  // Activation is reported exactly once per Start: at once if the SDK is already up, otherwise
  // from the init callback, and not at all if the init fails.
  if (sdk.FacebookIsInitialized()) {
    ReportActivation();
    return;
  }
  engine::Ref<FacebookManager> self(this);
  sdk.FacebookInit([self](bool initialized) {
    if (!initialized) {
      GameUtils::Log("Failed to Initialize the Facebook SDK");
      return;
    }
    if (FacebookManager* manager = self.Get()) manager->ReportActivation();
  });
}

void FacebookManager::ReportActivation() { SignInPlatform::Instance().FacebookActivateApp(); }

void FacebookManager::LogIn(SignInAction action) {
  engine::Ref<FacebookManager> self(this);
  SignInPlatform::Instance().FacebookLogIn({"public_profile", "email"},
                                           [self, action = std::move(action)](SocialLogInResult result) {
                                             if (!result.success) {
                                               GameUtils::Log("User cancelled login");
                                               return;
                                             }
                                             // The token is stored before the action runs, because
                                             // the action passed by LogIn() reads it back through
                                             // AccessToken().
                                             if (FacebookManager* manager = self.Get())
                                               manager->accessToken_ = result.accessToken;
                                             // The action runs even if the component has gone
                                             // meanwhile; only the storing of the token is skipped
                                             // then.
                                             if (action) action("Facebook", result.userId);
                                           });
}

void FacebookManager::LogIn() {
  engine::Ref<FacebookManager> self(this);
  LogIn([self](const std::string& sessionType, const std::string& id) {
    Core* core = Core::Instance();
    // The hub and its two managers are tested separately, so a missing one skips only its own
    // screen change and the session below is still set.
    if (core && core->gameSceneManager) core->gameSceneManager->SetLoadingView(false);
    if (core && core->uiPopUpManager) core->uiPopUpManager->Hide("UI_SocialLogin");
    BootSessionLink* session = BootSessionLink::Instance();
    session->SetSessionType(sessionType);
    session->SetSessionID(id);
    // If the component is gone its token went with it, and the session gets an empty one.
    session->SetSessionToken(self ? self->AccessToken() : std::string());
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetUniqueID(0);
    // Must stay last: the sequence started here then finds the new session type, id and token and
    // the reset account number already in place.
    if (StartLoader* loader = StartLoader::Instance()) loader->RunFirstSequence();
  });
}

// ---- the Android game services ----
void GooglePlayManager::Start() { SignInPlatform::Instance().PlayGamesActivate(); }

void GooglePlayManager::LogIn(SignInAction action) {
  engine::Ref<GooglePlayManager> self(this);
  SignInPlatform::Instance().PlayGamesAuthenticate(
      [self, action = std::move(action)](SocialLogInResult result) {
        // Logged before the success test, so a failed or cancelled sign-in also leaves a line in
        // the log.
        GameUtils::Log(std::string("LogIn() / success = ") + (result.success ? "True" : "False"));
        if (!result.success) return;
        GameUtils::Log("Social.localUser = " + result.userId + " / " + result.userName);
        // As in the Facebook wrapper, the token is in place before the action runs, so the action
        // may read AccessToken().
        if (GooglePlayManager* manager = self.Get()) manager->accessToken_ = result.accessToken;
        if (action) action("Google", result.userId);
      });
}

// ---- the platform's account service ----
void AppleLoginManager::Start() { signInManagerCreated_ = IsCurrentPlatformSupported(); }

// Asks the platform anew on each call, while HasSignInManager gives the answer that Start stored.
bool AppleLoginManager::IsCurrentPlatformSupported() const {
  return SignInPlatform::Instance().AppleIsCurrentPlatformSupported();
}

// ---- achievements and leaderboards ----
void GoogleAchievement::UnlockAchievement(std::string_view id) {
  // SignInPlatform has no unlock call of its own; an unlock is a progress report with the value
  // 100.
  SignInPlatform::Instance().ReportAchievementProgress(id, 100);
}
void GoogleAchievement::IncrementAchievement(std::string_view id, int32_t stepsToIncrement) {
  SignInPlatform::Instance().IncrementAchievement(id, stepsToIncrement);
}
void GoogleAchievement::ShowAchievementsUI() { SignInPlatform::Instance().ShowAchievementsUI(); }
void GoogleAchievement::AddScoreToLeaderboard(std::string_view leaderboardId, int64_t score) {
  SignInPlatform::Instance().ReportScore(leaderboardId, score);
}
void GoogleAchievement::ShowLeaderboardUI() { SignInPlatform::Instance().ShowLeaderboardUI(); }

// Sends the same report as GoogleAchievement. The two classes differ in IncrementAchievement,
// which does nothing in this one.
void IOSGameCenterAchivement::UnlockAchievement(std::string_view id) {
  SignInPlatform::Instance().ReportAchievementProgress(id, 100);
}
void IOSGameCenterAchivement::ShowAchievementsUI() { SignInPlatform::Instance().ShowAchievementsUI(); }
void IOSGameCenterAchivement::AddScoreToLeaderboard(std::string_view leaderboardId, int64_t score) {
  SignInPlatform::Instance().ReportScore(leaderboardId, score);
}
void IOSGameCenterAchivement::ShowLeaderboardUI() { SignInPlatform::Instance().ShowLeaderboardUI(); }

void AchievementManager::Init() {
  if (!OnPlatform(platform::RuntimePlatform::IPhonePlayer)) return;
  GameUtils::Log("delegate call back status= False");
}

}  // namespace halvane
