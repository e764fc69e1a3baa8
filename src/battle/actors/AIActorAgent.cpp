// Switching an actor's AI and its path following, and the stage log of ratio heals.
#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/fsm/StateMachine.h"

namespace halvane {

void AIActor::EnableAIAgent(bool OnOff) {
  ActorStageLink* stage = ActorLinks::stage;
  // In a network stage the AI runs on the client that owns the actor only.
  if (IsNetworkStage() && !OwnsView()) {
    if (stage && stage->IsLogInGame()) {
      stage->InGameLog(base::Format("{0} EnableAIAgent {1} Failed {2}/{3}", name(), OnOff, IsNetworkStage(),
                                    stage->IsMasterClient()));
    }
    return;
  }
  if (AppSwitch::IsLog() && stage) {
    stage->InGameLog(base::Format("{0} EnableAIAgent {1}", name(), OnOff));
  }
  if (OnOff && ((stage && stage->CheckPause()) || !isAlive)) return;
  if (engine::fsm::StateMachineOwner* agent = aiAgent.Get()) agent->SetEnabled(OnOff);
  SwitchPathFollowing(OnOff);
}

// The path follower stops where the actor stands before it is switched off, and is switched
// with the AI; an actor without one has nothing to switch.
void AIActor::SwitchPathFollowing(bool OnOff) {
  if (!navigationController) return;
  if (!OnOff) navigationController->SetDestinationHear();
  navigationController->OnOffNavAgent(OnOff);
}

}  // namespace halvane

namespace halvane {

void AIActor::BeHealedRatio(float ratio) {
  const float before = hp;
  BeHealed(ratio * maxHp, true);
  ActorStageLink* stage = ActorLinks::stage;
  if (stage && stage->IsLogInGame()) {
    stage->InGameLog(base::Format("AIActor BeHealed {0} {1}->{2}/{3}", ratio, before, hp, maxHp));
  }
}

}  // namespace halvane
