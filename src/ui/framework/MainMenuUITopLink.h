#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "hub/HubStandIns.h"

namespace halvane {

// What the shared UI asks of the lobby's top bar (the currencies, energy and profile over the
// lobby): its refreshes, and where the reward effect's items fly to with the counters' pick-up
// animations. The lobby implements it and registers it while it lives; until then the calls go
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
  // Shows the stored energy and starts its regeneration again.
  virtual void UpdateEnergyView() {}

  // The rectangle of the profile picture.
  virtual engine::Transform* GetCharacterPosRect() = 0;
  // The rectangle that marks the gold counter.
  virtual engine::Transform* Obj_Gold_Pos() = 0;
  // The gold counter's and the profile's pick-up animations.
  virtual void Play_GetGoldEffect() = 0;
  virtual void Play_GetEXPEffect() = 0;
  // The profile widget's nickname text shows the name (a changed nickname before the refresh).
  virtual void SetView_NickName(const std::string& nickName) { (void)nickName; }
  // The profile widget's nickname text takes the current language's font.
  virtual void ApplyNickNameFont() {}

 private:
  static inline engine::Ref<MainMenuUITopLink> instance_;
};

// Records the refreshes and pick-ups it is asked for and answers the targets it is given.
class MainMenuUITopStandIn final : public MainMenuUITopLink, public RecordingStandIn {
 public:
  MainMenuUITopStandIn() : RecordingStandIn("mainMenu.ui_Top") {}
  void UpdateViewAsync() override { Record("UpdateViewAsync()"); }
  void UpdateCurrencyView() override { Record("UpdateCurrencyView()"); }
  void UpdateEnergyView() override { Record("UpdateEnergyView()"); }
  engine::Transform* GetCharacterPosRect() override { return profile.Get(); }
  engine::Transform* Obj_Gold_Pos() override { return gold.Get(); }
  void Play_GetGoldEffect() override { Record("Play_GetGoldEffect()"); }
  void Play_GetEXPEffect() override { Record("Play_GetEXPEffect()"); }
  void SetView_NickName(const std::string& nickName) override {
    Record("SetView_NickName(\"" + nickName + "\")");
  }
  void ApplyNickNameFont() override { Record("ApplyNickNameFont()"); }

  engine::Ref<engine::Transform> profile;
  engine::Ref<engine::Transform> gold;
};

}  // namespace halvane
