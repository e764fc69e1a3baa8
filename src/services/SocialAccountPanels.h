#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Widgets.h"

namespace halvane {

// The account panels of the older start menu (its scene "04_StartMenu"): the player's nickname
// and log-in and log-out buttons. Logging in keeps the current account number aside while the
// start menu signs in again; logging out forgets it.
class SocialAccountPanel : public engine::Component {
 public:
  void OnEnable() override;
  void Click_LogIn();
  void Click_LogOut();

  engine::Ref<engine::TextMeshText> levelText;
  engine::Ref<engine::TextMeshText> nicknameText;

 protected:
  // The social network and Android panels show the nickname a frame after they open; the
  // iOS one at once and without closing the popups on log-in.
  explicit SocialAccountPanel(bool iosPanel) : iosPanel_(iosPanel) {}

 private:
  void ShowNickname();
  engine::Task<void> ShowNicknameNextFrame();
  bool iosPanel_;
  engine::Task<void> pending_;
};

class FacebookUIController final : public SocialAccountPanel {
 public:
  FacebookUIController() : SocialAccountPanel(false) {}
};
class GoogleUIController final : public SocialAccountPanel {
 public:
  GoogleUIController() : SocialAccountPanel(false) {}
};
class GameCenterUIController final : public SocialAccountPanel {
 public:
  GameCenterUIController() : SocialAccountPanel(true) {}
};

}  // namespace halvane
