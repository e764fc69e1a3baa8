/*
 * Plays the attacker's clip at once, then leaves the target's clip and the effect to a coroutine.
 */
#include "ui/framework/Button_EffectPlay3.h"

#include "engine/GameObject.h"
#include "engine/animation/Animation.h"
#include "engine/ui/Gui.h"

namespace halvane {

namespace {
void PlayDefaultClip(engine::GameObject* object) {
  if (!object) return;
  if (auto* animation = object->GetComponent<engine::Animation>()) animation->Play();
}
}  // namespace

void Button_EffectPlay3::OnGUI() {
  if (engine::Gui::Button(engine::Rect(20, 40, 80, 20), " Play")) Play();
}

void Button_EffectPlay3::Play() {
  PlayDefaultClip(Player.Get());
  running_ = EnemyAnimPlay(EnemyDelaySeconds);
}

engine::Task<void> Button_EffectPlay3::EnemyAnimPlay(float delay) {
  // The object may be destroyed during the wait, so it is looked up again afterwards rather than
  // used through this.
  engine::Ref<Button_EffectPlay3> self(this);
  co_await engine::Delay(delay);
  Button_EffectPlay3* stand = self.Get();
  if (!stand) co_return;
  PlayDefaultClip(stand->Enemy.Get());
  if (engine::GameObject* effect = stand->Effect.Get()) {
    // Switched off first, so an effect that is already active starts over.
    effect->SetActive(false);
    effect->SetActive(true);
  }
}

}  // namespace halvane
