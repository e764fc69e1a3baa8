/*
 * Plays a sound when a button is clicked, through two components that each own a ClickHandlerSlot.
 * OnEnable attaches the handler and OnDestroy takes it off, and the sound manager is looked up at
 * each click, which stays silent without one.
 */
#include "hub/GameSoundEvent.h"

#include "hub/Core.h"

namespace halvane {

bool ClickHandlerSlot::Attach(const engine::GameObject& object, engine::Event<>::Handler handler) {
  // Without this, enabling the object twice would play the sound twice per click.
  Detach();
  engine::ClickSource* source = object.GetComponent<engine::ClickSource>();
  if (!source) return false;
  source_ = source;
  if (auto* asObject = dynamic_cast<engine::Object*>(source)) sourceLife_ = asObject->Life();
  token_ = source->OnClick().Subscribe(std::move(handler));
  return true;
}

void ClickHandlerSlot::Detach() {
  // A widget destroyed first took its event, and the handler with it.
  const bool sourceGone = sourceLife_ && !sourceLife_->alive;
  // source_ is a bare pointer, so it must not be followed once the widget is destroyed.
  if (source_ && token_ && !sourceGone) source_->OnClick().Unsubscribe(*token_);
  source_ = nullptr;
  token_.reset();
  sourceLife_.reset();
}

void GameSoundEvent::OnEnable() {
  if (!gameObject()) return;
  // The handler captures this, so it must be detached before the component goes.
  slot_.Attach(*gameObject(), [this] { OnClick(); });
}

void GameSoundEvent::OnClick() {
  Core* core = Core::Instance();
  if (!core || !core->gameSoundManager) return;
  core->gameSoundManager->PlayFx(fx);
}

void AddGameSoundOnClickEvent::OnEnable() {
  if (!gameObject()) return;
  slot_.Attach(*gameObject(), [this] { PlayGameSound(); });
}

void AddGameSoundOnClickEvent::PlayGameSound() {
  Core* core = Core::Instance();
  if (!core || !core->gameSoundManager) return;
  core->gameSoundManager->Play_ES(gameSoundName);
}

}  // namespace halvane
