#pragma once

#include "core/GameDefine.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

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
  // After the start delay the tile shows itself and enters its start state.
  void InitStartTimer();
  void SetAnimator(bool active);

 private:
  void InitChangeTimer(bool toOutside);
  void StartChangeTimer(bool toOutside);
  void ChangeStep();
};

}  // namespace halvane
