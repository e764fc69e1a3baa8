#pragma once

#include <functional>

#include "base/Vector3.h"

// The actor's path follower with local avoidance, as the actors use it. The monsters'
// subsystem implements it on the actor's object; every squared-distance threshold below is
// 0.05 and every height is the stage's ground height.
namespace halvane {

class NavigationController {
 public:
  virtual ~NavigationController() = default;

  // Ignored when the actor lies within 0.05 (squared) of the point; otherwise walks to the
  // point at ground height, runs onComplete on arrival and clears OnUpdatePosAction.
  virtual void SetDestination(const base::Vector3& point, std::function<void()> onComplete) = 0;
  // Replaces the action run on arrival.
  virtual void SetReachAction(std::function<void()> onReach) = 0;
  // Called with each new steering position while a path is followed.
  virtual void SetOnUpdatePosAction(std::function<void(const base::Vector3&)> action) = 0;
  // A forced move runs.
  virtual bool ForcedSetDestination() const = 0;
  virtual void SetForcedSetDestination(bool forced) = 0;
  // The follower's speed; 0 stops it.
  virtual float maxSpeed() const = 0;
  virtual void SetMaxSpeed(float speed) = 0;
  // Stops where the actor stands, when the old target is farther than 0.05 (squared).
  virtual void SetDestinationHear() = 0;
  // Switches the avoidance agent and path updates; off also stops, on puts the actor at
  // ground height.
  virtual void OnOffNavAgent(bool on) = 0;
  // Changes nothing (kept for the callers that ask).
  virtual void SetCollideWith(int layer, bool on) = 0;
  // A radius below 0.01 also sets the avoidance look-ahead time to 0.
  virtual void SetAvoidRadius(float radius) = 0;
  // The squared distance to the nearest walkable point of the path grid is above distance.
  virtual bool IsOutOfAstar(float distance) const = 0;
  // The target (at ground height) lies within 0.05 (squared) of the current destination.
  virtual bool CheckTargetChanged(const base::Vector3& target) const = 0;
  // Steps aside for the actor steered by `other`, which does not step aside for this one (a
  // supporter for the hero it follows); null shares the avoiding again. A follower without
  // avoidance ignores it.
  virtual void GiveWayTo(NavigationController* /*other*/) {}
};

}  // namespace halvane
