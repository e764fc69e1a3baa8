/*
 * Opens and closes a popup's view, playing the matching sound first; a missing hub or sound
 * manager only skips the sound.
 */
#include "ui/framework/UIPopUpVisible.h"

#include "core/GameSoundManager.h"
#include "engine/GameObject.h"
#include "hub/Core.h"

namespace halvane {

namespace {

void PlayPopUpSound(GameSoundManager::FX fx) {
  if (Core* core = Core::Instance(); core && core->gameSoundManager) core->gameSoundManager->PlayFx(fx);
}

}  // namespace

void UIPopUpVisible::Show() {
  PlayPopUpSound(GameSoundManager::FX::Sfx_Common_Popup_Open);
  // With a show event set, nothing here activates the object; that is left to the event's
  // handlers.
  if (ShowCallback) {
    ShowCallback->Invoke();
  } else if (gameObject()) {
    gameObject()->SetActive(true);
  }
}

void UIPopUpVisible::Hide() {
  PlayPopUpSound(GameSoundManager::FX::Sfx_Common_Popup_Close);
  if (gameObject()) gameObject()->SetActive(false);
  if (HideCallback) HideCallback->Invoke();
}

}  // namespace halvane
