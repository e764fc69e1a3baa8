#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/SessionManager.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// The account popups: the social sign-in screen and its guest confirmation, the account chooser
// with its link ("connect") and switch forms, the logout and disconnect confirmations, the
// reminder to link an account, the forced-logout notice and the account-kind badge.

// Subscribes the button of the child at path (below root) to action; false when there is none.
bool WireButton(engine::GameObject* root, std::string_view path, std::function<void()> action);

class UI_SocialLogin final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_SocialLogin";
  void Awake() override;
  void OnDisable() override;

  void Show();
  void Hide();
  void Click_Login_Guest();
  void Click_Login_Facebook() {}
  void Click_Login_Google() {}
  void Click_Login_GameCenter() {}
  void Click_Login_Apple() {}
  void CheckRegister();

  engine::Ref<engine::GameObject> Button_Google, Button_GameCenter, Button_Facebook, Button_Guest,
      Button_Apple, Button_Back;
  bool isClick_SocialLogin = false;
};

class UI_PopUp_GuestLogin final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GuestLogin";
  void Awake() override;
  // Logs in as a guest at once on the first start after install; otherwise waits for the button.
  void Show();
  void Click_GuestLogin();
  void Hide();
};

// One script for three templates: the account chooser "UI_PopUp_GameOption_Login", the link
// form "UI_PopUp_GameOption_Connect" and the switch form "UI_PopUp_GameOption_Switch".
class UI_PopUp_GameOption_Login final : public engine::Component {
 public:
  static constexpr std::string_view ChooserName = "UI_PopUp_GameOption_Login";
  static constexpr std::string_view ConnectName = "UI_PopUp_GameOption_Connect";
  static constexpr std::string_view SwitchName = "UI_PopUp_GameOption_Switch";

  void Awake() override;

  // Shows the linked accounts of the session file.
  void SetView();
  void SetView(const SessionManager::SocialIDs& connectedSocialID);
  // Adds (or replaces) the kind's id among the linked accounts, stores them and shows them.
  void UpdateView(const std::string& sessionType, const std::string& sessionID);
  void Regist();
  void Login();
  void RegistFaceBook();
  void RegistGoogle();
  void RegistApple();
  void RegistGameCenter();
  void LoginFaceBook();
  void LoginGoogle();
  void LoginApple();
  void LoginGameCenter();
  // Links the signed-in social account to this game account (302); the proof is the
  // sign-in's.
  void RegistSocialLogin(const std::string& sessionType, const std::string& sessionID,
                         const std::string& sessionToken = {});
  // Switches to the game account of the signed-in social account (301).
  void SwitchSocialLogin(const std::string& sessionType, const std::string& sessionID,
                         const std::string& sessionToken = {});
  // Hides the popup by its own object's name.
  void Hide();

  engine::Ref<engine::GameObject> FaceBook_Enabled, FaceBook_Disabled, Google_Enabled, Google_Disabled,
      Apple_Enabled, Apple_Disabled, GameCenter_Enabled, GameCenter_Disabled;

  // The name it hides: its object's without "(Clone)".
  std::string OwnName() const;

 private:
  engine::Task<void> RegistAsync(SessionManager::Session session);
  engine::Task<void> SwitchAsync(SessionManager::Session session);
  void ShowResult(std::string_view title, std::string_view text);
  engine::Task<void> pending_;
};

// The logout confirmation (and, with DisconnectName, the disconnect notice): OK restarts the app
// on account number 0, the session kept.
class UI_PopUp_GameOption_Logout : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GameOption_Logout";
  void Awake() override;
  void Click_Cancel();
  virtual void Click_OK();
  void LogoutProcess();
  // Releases a stage's skill cool-down pause and sets the time scale back to 1.
  static void ResumeGame();

 protected:
  virtual std::string_view PopUpName() const { return Name; }
};

class UI_PopUp_InfoDisconnectAccount final : public UI_PopUp_GameOption_Logout {
 public:
  static constexpr std::string_view Name = "UI_PopUp_InfoDisconnectAccount";
  // The logout without its "ServerData_IsLogOut" mark.
  void Click_OK() override;

 protected:
  std::string_view PopUpName() const override { return Name; }
};

// Reminds a guest to link an account: confirm opens the options popup scrolled to its end,
// where the account buttons are.
class UI_PopUp_RequestConnectAccount final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_RequestConnectAccount";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnConfirmButtonClicked() override;
};

// The account was signed out elsewhere: OK quits.
class UI_PopUp_RequestLogOut final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_RequestLogOut";
  void Awake() override;
  void SetComments(const std::string& userID, const std::string& userNickName);
  void Click_OK();

  engine::Ref<engine::TextMeshText> textComments, textInfo;
};

// The badge of the session's sign-in kind.
class Button_AccountChange final : public engine::Component {
 public:
  void SetType();
  engine::Ref<engine::GameObject> iconFacebook, iconGoogle, iconGameCenter, iconGuest;
};

// Registers the account popups' component types for the templates.
void RegisterAccountPopupTypes();

}  // namespace halvane
