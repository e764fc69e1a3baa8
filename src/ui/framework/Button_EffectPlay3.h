#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Gui.h"

namespace engine {
class GameObject;
}

namespace halvane {

// A preview stand's control for an attack and its hit: a " Play" button in the screen's corner
// that plays the attacker's animation, then 0.3 s of game time later the target's, and starts
// the effect over. Any of the three may be unset.
class Button_EffectPlay3 final : public engine::GuiBehaviour {
 public:
  static constexpr float EnemyDelaySeconds = 0.3f;
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> Enemy;
  engine::Ref<engine::GameObject> Effect;

  // The GUI pass, every frame: the button at (20, 40), 80 x 20 pixels from the top-left corner.
  void OnGUI() override;
  // What the button does.
  void Play();
  engine::Task<void> EnemyAnimPlay(float delay);

 private:
  engine::Task<void> running_;
};

}  // namespace halvane
