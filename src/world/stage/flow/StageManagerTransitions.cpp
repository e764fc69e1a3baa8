// The stage owner's screen transitions: the up-down wipe and the fade on the camera, which hide
// the loads, and the focus cut-off around the hero; with the hub's transitions off every one
// completes before it returns.
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// Covers and uncovers the screen around a load and runs the caller's action when each step ends.
// Closing by wipe passes through an optional delay and the hero's despawn effect before the wipe
// starts; the other steps go straight to StartStep. The wipe and the fade share the
// TransitionComplete slot, so starting a step replaces an action still waiting there. The focus
// cut-off runs separately on its own tween, with one waiting request.
bool TransitionsOn() {
  const Core* hub = Core::Instance();
  return hub && hub->TransitionOnOff;
}

// Runs the caller's action once the effect reports the end of its step (the listeners of the step
// are rebuilt each time, so only the latest caller's action runs).
template <class Effect>
bool StartStep(Effect* effect, bool out, float seconds, std::function<void()>& slot,
               std::function<void()> transitionAction, bool disableAfter) {
  // With no effect or with transitions off, the action runs inside this call. Callers must
  // therefore be ready for it to happen before their own next statement.
  if (!effect || !TransitionsOn()) {
    if (effect) effect->SetEnabled(false);
    if (transitionAction) transitionAction();
    return false;
  }
  effect->SetEnabled(true);
  slot = std::move(transitionAction);
  (out ? effect->outStepTime : effect->inStepTime) = seconds;
  auto& completed = out ? effect->onOutStepComplete : effect->onInStepComplete;
  completed.Clear();
  engine::Ref<Effect> ref(effect);
  completed.Subscribe([ref, &slot, disableAfter] {
    // Closing steps pass false, so the effect stays enabled and the screen stays covered until the
    // opening step; opening steps pass true and switch it off at their end.
    if (disableAfter && ref) ref->SetEnabled(false);
    // The slot is emptied before the action runs, so an action that starts another transition can
    // store its own without losing it on return.
    if (auto action = std::exchange(slot, nullptr)) action();
  });
  if (out) {
    effect->StartOut();
  } else {
    effect->StartIn();
  }
  return true;
}

}  // namespace

void StageManager::CloseTransition_UpDown(std::function<void()> transitionAction) {
  // A delay of 0, or transitions switched off, skips the timer and closes at once.
  if (CloseTransitionDelay_UpDown != 0 && TransitionsOn()) {
    engine::Ref<StageManager> self(this);
    closeDelay_ = engine::Timer(CloseTransitionDelay_UpDown, [self, transitionAction] {
      if (self) self->CloseStep_UpDown(transitionAction);
    });
    closeDelay_.AddTo(this);
    return;
  }
  CloseStep_UpDown(std::move(transitionAction));
}

void StageManager::CloseStep_UpDown(std::function<void()> transitionAction) {
  Player* hero = dynamic_cast<Player*>(InGame::player());
  // On tile-map stages the hero's despawn effect plays first and the wipe starts from its
  // callback. Without a hero the wipe starts directly, so the action is not left waiting.
  if (StageDataUtils::CheckLoadTileMap(RunningStageType()) && hero) {
    engine::Ref<StageManager> self(this);
    hero->DespawnPlayerEffect(DespawnSec, [self, transitionAction] {
      if (self) self->Wipe(transitionAction);
    });
    return;
  }
  Wipe(std::move(transitionAction));
}

void StageManager::Wipe(std::function<void()> transitionAction) {
  if (engine::WipeEffect* wipe = WipeCamera.Get(); wipe && TransitionsOn()) wipe->mask = Texture_TopToBottom;
  StartStep(WipeCamera.Get(), true, TransitionSec_Up, TransitionComplete, std::move(transitionAction), false);
}

void StageManager::OpenTransition_UpDown(std::function<void()> transitionAction) {
  if (engine::WipeEffect* wipe = WipeCamera.Get(); wipe && TransitionsOn()) wipe->mask = Texture_TopToBottom;
  StartStep(WipeCamera.Get(), false, TransitionSec_UpDown, TransitionComplete, std::move(transitionAction),
            true);
}

void StageManager::CloseTransition_Fade(std::function<void()> transitionAction) {
  StartStep(FadeCamera.Get(), true, TransitionSec_Fade, TransitionComplete, std::move(transitionAction),
            false);
}

void StageManager::OpenTransition_Fade(std::function<void()> transitionAction) {
  StartStep(FadeCamera.Get(), false, TransitionSec_Fade, TransitionComplete, std::move(transitionAction),
            true);
}

void StageManager::SetCutoff(float cutoff) {
  if (engine::FocusCutoffEffect* focus = screenTransition.Get()) {
    focus->transitioning = true;
    focus->cutoff = cutoff;
  }
}

void StageManager::SetCutoff(float startcutoff, float cutoff, float time,
                             std::function<void()> transitionAction) {
  engine::FocusCutoffEffect* focus = screenTransition.Get();
  if (focus) focus->transitioning = true;
  if (transitionTweener.IsActive()) {
    // One request waits behind the running tween: the last one.
    engine::Ref<StageManager> self(this);
    // While A runs, a request B followed by C leaves only C waiting, so B's action never runs.
    NextTransition = [self, startcutoff, cutoff, time, transitionAction] {
      if (self) self->SetCutoff(startcutoff, cutoff, time, transitionAction);
    };
    return;
  }
  InGame::InGameLog(base::Format("StageTransitionManager SetCutoff {0} {1}", cutoff, time));
  engine::Ref<engine::FocusCutoffEffect> focusRef(focus);
  engine::Ref<StageManager> self(this);
  transitionTweener = engine::Tween::Float(startcutoff, cutoff, time, [focusRef](float value) {
    if (focusRef) focusRef->cutoff = value;
  });
  transitionTweener.OnComplete([self, focusRef, cutoff, transitionAction] {
    if (!self) return;
    // The effect is switched off only when the tween ends near the minimum: with a minimum of 0, a
    // target of 0.05 switches it off and 0.5 leaves it on.
    if (focusRef && std::abs(cutoff - self->minCutOff) < 0.1f) focusRef->transitioning = false;
    if (transitionAction) transitionAction();
    // The handle is replaced before the waiting request runs, because SetCutoff tests it: a handle
    // still active would put that request back in the queue.
    self->transitionTweener = engine::Tween();
    if (auto next = std::exchange(self->NextTransition, nullptr)) next();
  });
}

void StageManager::SetTransitionFocus(engine::Transform* trans) {
  engine::FocusCutoffEffect* focus = screenTransition.Get();
  if (!focus) return;
  focus->focus = trans;
  // At or below the minimum cut-off there is nothing to animate, so a new focus does not leave the
  // effect on.
  if (focus->cutoff <= minCutOff) focus->transitioning = false;
}

void StageManager::SetTransition(bool check) {
  if (engine::FocusCutoffEffect* focus = screenTransition.Get()) focus->transitioning = check;
}

float StageManager::GetTransitionTime() const {
  // This is the closing time that StartStep last wrote to the wipe, or the effect's own value
  // before that; without a wipe camera it is 0.
  const engine::WipeEffect* wipe = WipeCamera.Get();
  return wipe ? wipe->outStepTime : 0;
}

void StageManager::SetColor(const base::Color& color) {
  if (engine::WipeEffect* wipe = WipeCamera.Get()) wipe->color = color;
}

void StageManager::SetSoftness(float softness) {
  if (engine::WipeEffect* wipe = WipeCamera.Get()) wipe->softness = softness;
}

}  // namespace halvane
