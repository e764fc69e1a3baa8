#pragma once

#include <string>

namespace engine {
class Transform;
}

namespace halvane {

// What the actors' AI behaviours need of the running stage: the controlled hero's team and the
// off-screen indicator list of the stage's indicator manager. The in-game stage implements
// it; without one the player's team is 0 and the indicator calls do nothing.
class ActorAILink {
 public:
  virtual ~ActorAILink() = default;
  virtual int PlayerTeamIndex() const = 0;
  virtual void AddIndicatorTarget(engine::Transform* target) = 0;
  virtual void RemoveIndicatorTarget(engine::Transform* target) = 0;
  // Every indicator goes (the camera leaves the hero).
  virtual void RemoveAllIndicatorTargets() {}
};

struct ActorAILinks {
  static inline ActorAILink* stage = nullptr;
};

}  // namespace halvane
