#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace halvane {

// The older scene-level loader of the stage: when its scene starts it loads the in-game and
// the HUD scenes additively, one after the other, then connects the chat client.
class GamePlay : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GamePlay";

  // The component of the object named "GamePlay" (cached); none without it.
  static GamePlay* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shown while the stage scenes load.
  engine::Ref<engine::GameObject> ui;

 private:
  void OnAllLoadComplete();
  static engine::Ref<GamePlay> _instance;
};

}  // namespace halvane
