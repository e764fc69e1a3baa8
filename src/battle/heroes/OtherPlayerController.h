#pragma once

#include <functional>

#include "battle/heroes/PlayerController.h"

namespace halvane {

// The AI hero's movement controller: it ignores the stick and the per-step drive, and walks
// only where the AI's hooks send it.
class OtherPlayerController : public PlayerController {
 public:
  void FixedUpdate_Player() override {}
  void OnNavMove(bool, const base::Vector2&) override {}
  // Refused while the hero may not move (a restrict stat) or a forced move runs.
  void SetDestination(const base::Vector3& pos, std::function<void()> onComplete) override;
  void Rotate(const base::Vector3& lookAt) override;
  using PlayerController::Rotate;
};

}  // namespace halvane
