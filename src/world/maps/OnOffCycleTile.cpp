/*
 * Switches a tile between an active state, OutSide, and an inactive one, Inside, on a repeating
 * timer. ReadCycle must come before InitStartTimer, which uses its start state and delays; once
 * the start delay is over, each state change starts the timer for the next. The base class
 * supplies the timers and the effect of each state, to which this layer adds the animator flag.
 */
#include "world/maps/OnOffCycleTile.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"

namespace halvane {

template <class Base>
void OnOffCycleTile<Base>::StopCycle() {
  // The timer callbacks capture a bare this pointer, so neither timer may outlive the tile.
  Base::DisposeAndClear(startDelayTimer);
  Base::DisposeAndClear(typeChangeTimer);
}

template <class Base>
void OnOffCycleTile<Base>::ReadCycle(const std::string& tile, ZF_TilerProperty_Parameter startType,
                                     ZF_TilerProperty_Parameter startDelay,
                                     ZF_TilerProperty_Parameter toOutside,
                                     ZF_TilerProperty_Parameter toInside) {
  int32_t start = 1;
  startDelayTime = 0;
  typeChangeTimeToOutside = 2;
  typeChangeTimeToInside = 2;
  TileProperty_Component::ReadInt(this->datas, startType, start, tile);
  TileProperty_Component::ReadFloat(this->datas, startDelay, startDelayTime, tile);
  TileProperty_Component::ReadFloat(this->datas, toOutside, typeChangeTimeToOutside, tile);
  TileProperty_Component::ReadFloat(this->datas, toInside, typeChangeTimeToInside, tile);
  // Only 0 starts the tile Inside; any other number, like the default 1, means OutSide.
  startObjectInOutType = start == 0 ? InOut::Inside : InOut::OutSide;
}

template <class Base>
void OnOffCycleTile<Base>::InitStartTimer() {
  startDelayTimer = this->StartHitTimer(startDelayTime, {}, [this] {
    this->gameObject()->SetActive(true);
    this->IsActive = true;
    currentObjectInOutType = startObjectInOutType;
    // The lists are emptied first so that InitSprites does not add to entries from an earlier
    // start.
    this->tweeners.clear();
    this->sprites.clear();
    this->InitSprites();
    InitChangeTimer(currentObjectInOutType == InOut::Inside);
  });
}

template <class Base>
void OnOffCycleTile<Base>::InitChangeTimer(bool toOutside) {
  // The argument names the coming change, not the present state: a tile about to go outside is
  // inactive now.
  if (toOutside) {
    this->OnInactive();
  } else {
    this->OnActive();
  }
  StartChangeTimer(toOutside);
}

template <class Base>
void OnOffCycleTile<Base>::StartChangeTimer(bool toOutside) {
  const float delay = toOutside ? typeChangeTimeToOutside : typeChangeTimeToInside;
  Base::DisposeAndClear(typeChangeTimer);
  // A delay under a tenth of a second keeps the tile in the state it has just entered.
  if (!(std::fabs(delay) >= 0.1f)) return;
  typeChangeTimer = this->StartHitTimer(delay, {}, [this] { ChangeStep(); });
}

template <class Base>
void OnOffCycleTile<Base>::ChangeStep() {
  if (currentObjectInOutType == InOut::OutSide) {
    currentObjectInOutType = InOut::Inside;
    this->OnInactive();
  } else {
    currentObjectInOutType = InOut::OutSide;
    this->OnActive();
  }
  // With 3 to inside and 1 to outside, a tile starting OutSide is active for 3 seconds, inactive
  // for 1, then active again.
  StartChangeTimer(currentObjectInOutType == InOut::Inside);
}

template <class Base>
void OnOffCycleTile<Base>::SetAnimator(bool active) {
  if (engine::Animator* a = animator.Get()) a->SetBool(Active, active);
}

template <class Base>
void OnOffCycleTile<Base>::OnActive() {
  SetAnimator(true);
  Base::OnActive();
}

template <class Base>
void OnOffCycleTile<Base>::OnInactive() {
  Base::OnInactive();
  SetAnimator(false);
}

template <class Base>
void OnOffCycleTile<Base>::ResetTimers() {
  StopCycle();
  Base::ResetTimers();
}

// The spikes cycle over the hazards' base, the status floors over the interaction floors'.
template class OnOffCycleTile<TileHitObject>;
// The member bodies live in this source file, so a further base class needs its own instantiation
// here to link.
template class OnOffCycleTile<TileBaseObject>;

}  // namespace halvane
