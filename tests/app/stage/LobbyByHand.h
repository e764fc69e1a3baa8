#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"

namespace halvane::app {

// Closes the lobby's start-up package offer the way a player does, by its close button, once it
// shows (the lobby's opening check is given a few hundred frames to make it). Without the
// tutorials a new account is offered the starter package over the lobby, which would take the
// taps of a suite walking the lobby.
inline void CloseStartUpOffer(engine::Engine& engine) {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return;
  static constexpr const char* Offers[] = {
      "UI_Popup_Shop_Description_Halvane_Normal", "UI_Popup_Shop_Description_Halvane_Detail",
      "UI_Popup_Shop_Description_Halvane_Limited_1", "UI_Popup_Shop_Description_Halvane_Detail_2",
      "UI_Popup_Shop_Description_Halvane_FlatRate"};
  const auto offered = [&] {
    for (const char* name : Offers)
      if (popUps->GetOpen(name)) return true;
    return false;
  };
  for (int frame = 0; frame < 400 && !offered(); ++frame) {
    engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
    engine.Tick();
  }
  for (const char* name : Offers) {
    engine::GameObject* open = popUps->GetOpen(name);
    engine::Transform* close = open ? open->transform()->Find("Panel/Button_Close") : nullptr;
    auto* button = close ? close->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    button->Press();
    // Closing the offer blocks touches until the lobby's tutorial check has answered.
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    for (int frame = 0; frame < 2000 && (frame < 5 || (overlay && overlay->NowLoading())); ++frame) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
  }
}

// The run's hooks with the lobby's tutorials off: the suites that walk a new account's lobby,
// card and line-up by hand would otherwise meet the first tutorial's talk box and overlay. The
// start-up offer the lobby then makes is closed before the suite's own steps.
inline ProgramHooks WithoutLobbyTutorials(ProgramHooks hooks) {
  hooks.lobbyTutorials = false;
  if (hooks.afterLobby)
    hooks.afterLobby = [inner = std::move(hooks.afterLobby)](engine::Engine& engine) {
      CloseStartUpOffer(engine);
      inner(engine);
    };
  return hooks;
}

}  // namespace halvane::app
