#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/GameSoundManager.h"
#include "engine/ClickSource.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace halvane {

// The click handler of one clickable widget, attached once however often its object is enabled:
// each attach first takes off the handler this owner put on before.
class ClickHandlerSlot {
 public:
  ~ClickHandlerSlot() { Detach(); }
  // Attaches to the widget on `object`; without one nothing is attached and false is answered.
  bool Attach(const engine::GameObject& object, engine::Event<>::Handler handler);
  void Detach();

 private:
  engine::ClickSource* source_ = nullptr;
  std::optional<engine::Event<>::Token> token_;
  std::shared_ptr<engine::detail::Life> sourceLife_;  // the widget's, when it is an engine object
};

// A button plays a common effect when clicked (the effect is set in the object's template).
class GameSoundEvent : public engine::Component {
 public:
  GameSoundManager::FX fx = GameSoundManager::FX::Sfx_Common_Click_001;

  void OnEnable() override;
  void OnDestroy() override { slot_.Detach(); }
  void OnClick();

 private:
  ClickHandlerSlot slot_;
};

// A button plays an effect named by audio id when clicked; the id is the template's, else the
// common button sound. The object must carry a button.
class AddGameSoundOnClickEvent : public engine::Component {
 public:
  std::string gameSoundName = "SoundEffect_Button_Common";

  void OnEnable() override;
  void OnDestroy() override { slot_.Detach(); }
  void PlayGameSound();

 private:
  ClickHandlerSlot slot_;
};

}  // namespace halvane
