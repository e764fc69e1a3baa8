#pragma once

#include <string>
#include <vector>

#include "core/hub/HubStandIns.h"
#include "engine/Component.h"

namespace halvane {

// What the shared dialogs ask of the lobby's top bar (the currencies, energy and profile over the
// lobby). The lobby implements it and registers it while it lives; until then the calls go
// nowhere. Reward dialogs refresh it when they open (from the game server) and when they close
// (from the stored values).
class MainMenuUITopLink : public engine::Component {
 public:
  // The bar registered now (not owned); none before the lobby exists.
  static MainMenuUITopLink* Instance() { return instance_.Get(); }
  static void SetInstance(MainMenuUITopLink* bar) { instance_ = bar; }

  // Asks the game server for gold, diamonds, the level, the nickname and the profile icon, then
  // refreshes the currencies and, not awaited, the energy and the profile. Started, not awaited.
  virtual void UpdateViewAsync() = 0;
  // Writes the stored gold (cost text) and diamonds (grouped whole number) at once.
  virtual void UpdateCurrencyView() = 0;

 private:
  static inline engine::Ref<MainMenuUITopLink> instance_;
};

// Records the refreshes it is asked for.
class MainMenuUITopStandIn final : public MainMenuUITopLink, public RecordingStandIn {
 public:
  MainMenuUITopStandIn() : RecordingStandIn("mainMenu.ui_Top") {}
  void UpdateViewAsync() override { Record("UpdateViewAsync()"); }
  void UpdateCurrencyView() override { Record("UpdateCurrencyView()"); }
};

}  // namespace halvane
