#pragma once

#include "common/MemberEnum.h"
#include "core/GameSoundManager.h"
#include "engine/Component.h"

namespace halvane {

// Lets an object make a sound without code: its effect plays when the object is shown
// (OnEnable) or when it is hidden (OnDisable), as the template sets it. Nothing plays while
// there is no hub or the hub has no sound manager.
class PlaySoundComponent : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(PlaySoundType, Enable = 0, Disable = 1)

  GameSoundManager::FX PlayFX = GameSoundManager::FX::Sfx_Common_Click_001;
  PlaySoundType playSoundType = PlaySoundType::Enable;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Play();
};

}  // namespace halvane
