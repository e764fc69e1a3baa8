/*
 * Fills the account panels' nickname label and answers their log-in and log-out buttons through
 * the hub's InstantDeviceID. Opening a panel shows the name, at once on iOS and one frame later
 * otherwise. Either button changes the identity first and then loads the start menu scene.
 */
#include "services/SocialAccountPanels.h"

#include <utility>

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"

namespace halvane {

namespace {
void LoadStartMenu() {
  Core* core = Core::Instance();
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(GameSceneManager::StartMenuScene);
}
}  // namespace

void SocialAccountPanel::OnEnable() {
  if (iosPanel_) {
    ShowNickname();
    return;
  }
  pending_ = ShowNicknameNextFrame();
}

engine::Task<void> SocialAccountPanel::ShowNicknameNextFrame() {
  // The task resumes after the call has returned, so the panel is held by a Ref and asked again;
  // one destroyed meanwhile is skipped.
  engine::Ref<SocialAccountPanel> self(this);
  co_await engine::NextFrame();
  if (SocialAccountPanel* panel = self.Get()) panel->ShowNickname();
}

void SocialAccountPanel::ShowNickname() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  // With no identity the label is emptied, not left with old text.
  if (engine::TextMeshText* text = nicknameText.Get())
    text->SetText(identity ? identity->GetNickName() : std::string());
}

void SocialAccountPanel::Click_LogIn() {
  GameUtils::Log("Click_LogIn()");
  if (InstantDeviceID* identity = InstantDeviceID::FromCore())
    identity->temporaryUniqueID = identity->GetUniqueID();
  if (!iosPanel_) {
    Core* core = Core::Instance();
    if (core && core->uiPopUpManager) core->uiPopUpManager->HideAll();
  }
  LoadStartMenu();
}

void SocialAccountPanel::Click_LogOut() {
  GameUtils::Log("Click_LogOut()");
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetUniqueID(0);
  LoadStartMenu();
}

}  // namespace halvane
