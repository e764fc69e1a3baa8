#pragma once

#include <string>

#include "common/GameDefine.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "world/maps/TileProperty_Component.h"

namespace engine {
class Animator;
}

namespace halvane {

// The on/off cycle of a tile that comes out (harmful) and goes back in (harmless) on fixed
// delays, after a start delay, with its animator's "Active" flag following it. `Base` is the
// tile's tracking base: its OnActive/OnInactive start and stop the effect on the actors inside.
template <class Base>
class OnOffCycleTile : public Base {
 public:
  using InOut = GameDefine::ObjectInOutType;
  static constexpr const char* Active = "Active";

  InOut startObjectInOutType = InOut::OutSide;
  InOut currentObjectInOutType = InOut::Inside;
  float startDelayTime = 1;
  float typeChangeTimeToOutside = 2;
  float typeChangeTimeToInside = 2;
  engine::Subscription startDelayTimer, typeChangeTimer;
  engine::Ref<engine::Animator> animator;

  void OnActive() override;
  void OnInactive() override;
  void ResetTimers() override;

 protected:
  // Stops the start delay and the running change.
  void StopCycle();
  // The cycle's settings back to their defaults, then read from the tile's parameters under its
  // own keys: the start state (0 in, anything else out), the start delay and the two change delays.
  void ReadCycle(const std::string& tile, ZF_TilerProperty_Parameter startType,
                 ZF_TilerProperty_Parameter startDelay, ZF_TilerProperty_Parameter toOutside,
                 ZF_TilerProperty_Parameter toInside);
  // After the start delay the tile shows itself and enters its start state.
  void InitStartTimer();
  void SetAnimator(bool active);

 private:
  void InitChangeTimer(bool toOutside);
  void StartChangeTimer(bool toOutside);
  void ChangeStep();
};

}  // namespace halvane
