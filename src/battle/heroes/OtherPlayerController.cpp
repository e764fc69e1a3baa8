/*
 * Guards an AI hero's walk orders with its own CanMove check, and keeps a 3D front model turned
 * the same way as the rotation point.
 */
#include "battle/heroes/OtherPlayerController.h"

#include "battle/heroes/Player.h"
#include "engine/Transform.h"

namespace halvane {

void OtherPlayerController::SetDestination(const base::Vector3& pos, std::function<void()> onComplete) {
  Player* hero = player.Get();
  // A refused order is dropped without calling onComplete, so a caller must not wait for it.
  if (!hero || !hero->CanMove()) return;
  PlayerController::SetDestination(pos, std::move(onComplete));
}

void OtherPlayerController::Rotate(const base::Vector3& lookAt) {
  PlayerController::Rotate(lookAt);
  // A 3D front model turns with the rotation point.
  Player* hero = player.Get();
  if (hero && !hero->Check2D() && hero->FrontModelActor && hero->rotationPos)
    hero->FrontModelActor->transform()->SetRotation(hero->rotationPos->rotation());
}

}  // namespace halvane
