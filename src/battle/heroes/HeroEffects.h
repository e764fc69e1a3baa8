#pragma once

#include <functional>
#include <string>

#include "battle/heroes/HeroLinks.h"

namespace halvane {

// The hero object's appear and vanish effects: the drop-in of the hero (or the AI hero) it sits
// on, and the return of the effects the party manager registered for it. Footprints are the
// presentation's (its PlayerEffect derives from this); alone, this keeps only their switch.
class PlayerWarpEffect : public PlayerEffectLink {
 public:
  void Init(const std::string& modelKey) override { modelKey_ = modelKey; }
  void ViewFootPrint(bool on) override { footprints_ = on; }
  void SpawnPlayerEffect(float seconds, std::function<void()> onComplete) override;
  void DespawnPlayerEffect() override;
  bool footprints() const { return footprints_; }

 private:
  std::string modelKey_;
  bool footprints_ = false;
};

}  // namespace halvane
