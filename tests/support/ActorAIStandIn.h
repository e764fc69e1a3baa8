#pragma once

// The stage as the actors' AI behaviours see it: the player's team and a recorded off-screen
// indicator list; registered for the life of the scope.
#include <algorithm>
#include <vector>

#include "battle/actors/ActorAILinks.h"

namespace halvane::testing {

struct ActorAIScope : ActorAILink {
  int playerTeam = 0;
  std::vector<engine::Transform*> indicators;

  ActorAIScope() { ActorAILinks::stage = this; }
  ~ActorAIScope() override { ActorAILinks::stage = nullptr; }
  ActorAIScope(const ActorAIScope&) = delete;
  ActorAIScope& operator=(const ActorAIScope&) = delete;

  int PlayerTeamIndex() const override { return playerTeam; }
  void AddIndicatorTarget(engine::Transform* t) override { indicators.push_back(t); }
  void RemoveIndicatorTarget(engine::Transform* t) override {
    indicators.erase(std::remove(indicators.begin(), indicators.end(), t), indicators.end());
  }
  void RemoveAllIndicatorTargets() override { indicators.clear(); }
};

}  // namespace halvane::testing
