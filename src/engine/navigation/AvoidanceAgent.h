#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/navigation/PathGrid.h"

namespace engine {

// A local-avoidance agent: given a target point and a speed, it works out each frame a
// movement that keeps clear of the other agents (reciprocal velocity obstacles, each of two
// moving agents taking half the turn unless one gives way to the other; a locked agent stands
// still and others go round it).
// Agents are simulated together once a frame after Update; CalculateMovementDelta reads the
// velocity of the last simulation, so an actor asks for its movement in its own Update.
class AvoidanceAgent : public Component {
 public:
  // The plane agents move and avoid on: x-z for 3D rooms, x-y for 2D ones.
  enum class Plane { XZ, XY };

  bool locked = false;
  float radius = 0.5f;
  float timeHorizon = 2.0f;         // how far ahead, in seconds, others are avoided
  float neighbourDistance = 10.0f;  // others farther than this are not looked at
  // The agent's own layers, and the layers of the agents it avoids.
  uint32_t layer = 1u << 0;
  uint32_t collidesWith = 0xFFFFFFFFu;
  Plane plane = Plane::XZ;
  // The agent this one gives way to (a supporter to the hero it follows): this one takes the
  // whole turn of avoiding it, and it does not avoid this one. Shared, the turn can stall both:
  // a leader its party stands round cannot step toward any of them, stands still, and so gives
  // them nothing to step aside from. None: each of two moving agents takes half.
  Ref<AvoidanceAgent> givesWayTo;

  // Heads for point at desiredSpeed (capped by maxSpeed); a speed not finite counts as 0.
  void SetTarget(const Vector3& point, float desiredSpeed, float maxSpeed);
  const Vector3& target() const { return target_; }
  // How far to move over deltaTime on the plane (never past the target); zero while
  // disabled, locked or without a target.
  Vector3 CalculateMovementDelta(float deltaTime) const;
  Vector3 CalculateMovementDelta(const Vector3& position, float deltaTime) const;
  // The velocity of the last simulation, on the plane.
  const Vector3& velocity() const { return velocity_; }

  void OnEnable() override;
  void OnDisable() override;
  ~AvoidanceAgent() override;

 private:
  friend class AvoidanceWorld;
  base::Vector2 Flat(const Vector3& v) const;
  Vector3 Lift(base::Vector2 v) const;
  base::Vector2 Preferred(float dt) const;
  // As from the position given: the world's step reads each agent's place once.
  base::Vector2 Preferred(float dt, const Vector3& position) const;

  bool hasTarget_ = false;
  Vector3 target_;
  float desiredSpeed_ = 0, maxSpeed_ = 0;
  Vector3 velocity_;
  Vector3 next_;
  bool fresh_ = true;  // no simulation since the target was set: the preferred velocity serves
  bool registered_ = false;
};

// The running engine's avoidance agents, simulated once a frame after Update.
class AvoidanceWorld {
 public:
  // An agent avoids at most this many others, the nearest; under the cap every one in its reach,
  // in the order the agents were enabled, so that a group under it moves as it would with no cap.
  // Ten, as crowd simulations commonly take: the velocity a crowd leaves an agent is bounded by
  // those nearest it, and each one more costs every agent of the crowd its line and its share of
  // the solve (32 made a room's frame of 200 monsters seven times its frame of 50).
  static constexpr size_t kMostNeighbours = 10;

  AvoidanceWorld();
  static AvoidanceWorld& Current();
  void Step(float dt);

 private:
  friend class AvoidanceAgent;
  std::vector<AvoidanceAgent*> agents_;
};

// A polygon that 2D navigation keeps clear of (state only: the room's grid scan and the
// agents read it). Points are in the object's local x-y space, in order round the shape.
class NavObstacle2D : public Component {
 public:
  std::vector<base::Vector2> points;
  // The points in world space on the x-y plane.
  std::vector<base::Vector2> WorldPoints() const;
  // Inside the polygon (even-odd rule), on the x-y plane.
  bool Contains(base::Vector2 worldPoint) const;
};

}  // namespace engine
