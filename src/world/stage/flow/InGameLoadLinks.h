#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/GameDefine.h"
#include "world/stage/flow/EffectSwitchesLink.h"

namespace halvane {

// What the load chain, the pause and the return to the lobby ask of the HUD, the popups and the
// lobby. Each answer is neutral without a registered implementation: no gate is busy, the ability
// choice completes at once, the HUD refreshes do nothing, so a load always reaches play. Until the
// HUD registers its own, the slot holds a recording stand-in (InGameLoadScreensStandIn). The
// start buffs, the pub portal and the analytics go to their own managers, not through here.
class InGameLoadScreens {
 public:
  virtual ~InGameLoadScreens() = default;
  // The UI effect layer runs a network action or shows an effect popup: play waits for it.
  virtual bool IsEffectGateBusy() const { return false; }
  // The ability choice of a new floor (5 cards, selection allowed, every card kind, ad button
  // on); onComplete runs once the player has chosen.
  virtual void ShowAbilityChoice(std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  // The ability choice's screen made ahead, during the load of a stage that will show it, so
  // that its first floor change builds nothing in play.
  virtual void PrepareAbilityChoice() {}
  // HUD refreshes: the wave panel, the hero info, the play-limit and last-line checks.
  virtual void RefreshWaveInfo() {}
  virtual void RefreshHeroInfo() {}
  virtual void CheckPlayLimit() {}
  virtual void CheckLastLine() {}
  // Whether reduced effects are in force.
  virtual bool CantShowETCEffect() const { return EffectSwitchesLink::ETCEffectHidden(); }

  // ---- the pause ----
  // A popup of that name is shown.
  virtual bool IsPopupShown(std::string_view /*popUpName*/) const { return false; }
  // Players in the real-time room of the running stage (0 without a room).
  virtual int32_t RealTimeRoomPlayerCount() const { return 0; }
  // The HUD's duration bar: its positions, an icon's remaining seconds and its restart.
  virtual int32_t DurationItemCount() const { return 0; }
  virtual float DurationItemRemain(int32_t /*position*/) const { return 0; }
  virtual void RestartDurationItem(int32_t /*position*/, float /*seconds*/) {}
  // The special-skill icons' cool-down timers: stopped without their end effect, or restarted.
  virtual void StopSpecialSkillTimers() {}
  virtual void ResetSpecialSkillList() {}
  // The special-skill icon of a party slot: whether the HUD shows one there, its forced stop (a
  // hero down) and its cool-down start for the slot's hero.
  virtual bool HasSpecialSkillIcon(int32_t /*actorIndex*/) const { return false; }
  virtual void StopCooldownTimer_Force(int32_t /*actorIndex*/) {}
  virtual void StartCooldownTimer(int32_t /*actorIndex*/) {}

  // ---- the return to the lobby ----
  // Hides the pause, options and quit-confirmation popups.
  virtual void HideAllPause() {}
  // Shows the lobby (done runs once it is shown), or the lobby and the level-up popup, which runs
  // onLoadMainMenu itself.
  virtual void ShowMainMenu(bool /*isLevelUp*/, std::function<void()> done) {
    if (done) done();
  }
  virtual void ShowMainMenu_And_ShowLevelUpPopup(
      int32_t /*before*/, int32_t /*after*/, const std::vector<std::pair<std::string, double>>& /*rewards*/,
      std::function<void()> onLoadMainMenu) {
    if (onLoadMainMenu) onLoadMainMenu();
  }

  // The registered screens, else the recording stand-in (InGameLoadChain.cpp).
  static InGameLoadScreens& Current();
  static inline InGameLoadScreens* registered = nullptr;
};

}  // namespace halvane
