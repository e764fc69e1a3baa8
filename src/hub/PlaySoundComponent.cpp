/*
 * Routes both engine callbacks to Play, but playSoundType lets only one through, so showing and
 * then hiding the object requests one effect.
 */
#include "hub/PlaySoundComponent.h"

#include "hub/Core.h"

namespace halvane {

void PlaySoundComponent::OnEnable() {
  if (playSoundType == PlaySoundType::Enable) Play();
}

void PlaySoundComponent::OnDisable() {
  if (playSoundType == PlaySoundType::Disable) Play();
}

void PlaySoundComponent::Play() {
  Core* core = Core::Instance();
  if (!core || !core->gameSoundManager) return;
  core->gameSoundManager->PlayFx(PlayFX);
}

}  // namespace halvane
