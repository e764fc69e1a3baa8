#pragma once

#include <cstdint>
#include <functional>

#include "core/GameDefine.h"

namespace halvane {

// What the load chain asks of the HUD, the popups, the effects layer and the analytics while a
// load runs. Each answer is neutral without a registered implementation: no gate is busy, the
// ability choice completes at once, the HUD refreshes do nothing, so a load always reaches play.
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
  // HUD refreshes: the wave panel, the hero info, the play-limit and last-line checks.
  virtual void RefreshWaveInfo() {}
  virtual void RefreshHeroInfo() {}
  virtual void CheckPlayLimit() {}
  virtual void CheckLastLine() {}
  // The party's skills re-apply the buffs chosen at a stage's start.
  virtual void UpdateBuffSkill() {}
  // Effects: the pub portal, and whether reduced effects are in force.
  virtual void CheckSpawnPubPortal() {}
  virtual bool CantShowETCEffect() const { return false; }
  // The analytics event of a stage try (floor 1, try type Try).
  virtual void LogStageTryInfo(GameDefine::StageType /*type*/, GameDefine::DifficultyType /*difficulty*/,
                               int32_t /*chapter*/, int32_t /*stage*/, int32_t /*floor*/) {}

  static InGameLoadScreens& Current() {
    static InGameLoadScreens neutral;
    return registered ? *registered : neutral;
  }
  static inline InGameLoadScreens* registered = nullptr;
};

}  // namespace halvane
