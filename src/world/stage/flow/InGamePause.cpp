// The play pause of a running stage: a popup over the stage (or a busy UI effect layer at the
// start of play) stops the controlled hero and the AIs until it is lifted.
#include <string>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

void InGame::PauseInGame(bool onOff, std::string_view /*popupName*/) {
  InGameLog(base::Format("PauseInGame / {0}", onOff));
  auto* hero = dynamic_cast<Player*>(player());
  if (!hero) return;
  if (onOff && CheckCantTimeScalePause()) return;
  auto* party = dynamic_cast<PlayerManager*>(playerManager.Get());
  auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get());
  if (onOff) {
    IsPause = true;
    if (hero->playerController) {
      hero->playerController->SetDestinationHear();
      hero->playerController->SetCanControl(false);
    }
    if (party) party->SetAIOnOff(false);
    if (monsters) monsters->SetAIOnOff(false);
  } else {
    IsPause = false;
    if (TransitionType == InGameTransitionType::None) SetHeroControl(true);
    if (!IsPauseBattle) {
      if (party) party->SetAIOnOff(true);
      if (monsters) monsters->SetAIOnOff(true);
    }
  }
  InGameLog(base::Format("InGame / PauseInGame() / IsPause: {0}", IsPause));
}

}  // namespace halvane
