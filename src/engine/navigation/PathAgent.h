#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/navigation/PathGrid.h"

namespace engine {

class PathAgent;

// The running engine's navigation: the grid of the room now played and every agent, moved
// together once a frame after Update so that agents avoid each other on the same footing.
class NavigationWorld {
 public:
  NavigationWorld();
  static NavigationWorld& Current();

  // The room's grid (none: no room paths); PathGrid::Active() reads it.
  void SetGrid(std::shared_ptr<PathGrid> grid) { grid_ = std::move(grid); }
  PathGrid* grid() const { return grid_.get(); }
  // Moves every agent by dt (the engine does it each frame with its scaled time).
  void Step(float dt);

 private:
  friend class PathAgent;
  std::shared_ptr<PathGrid> grid_;
  std::vector<PathAgent*> agents_;
};

// Walks its object to a destination along the room's path grid at up to maxSpeed, keeping
// its height, and steers round other agents with reciprocal velocity obstacles (each takes
// half the turn): agents of radius 0 neither avoid nor are avoided. onSteer hears the
// velocity each step (facing, animation). Off, or with maxSpeed 0, it stands still.
class PathAgent : public Component {
 public:
  ~PathAgent() override;

  float maxSpeed = 3.5f;
  float radius = 0.5f;
  float timeHorizon = 2.0f;        // how far ahead, in seconds, others are avoided
  float neighbourDistance = 5.0f;  // others farther than this are not looked at
  float stoppingDistance = 0.05f;
  // The tags of the nodes its paths may cross (a flying actor adds the obstacle tag's bit).
  uint32_t traversableTags = PathGrid::kAllTags;
  std::function<void(const Vector3& velocity)> onSteer;

  // Paths to the point (or to the reachable cell nearest it) and walks there; onReached runs
  // once on arrival. A new destination replaces the old one and its callback.
  void SetDestination(const Vector3& point, std::function<void()> onReached = {});
  // Stands still where it is and forgets the destination (its callback does not run).
  void Stop();
  void SetOn(bool on);
  bool isOn() const { return on_; }
  bool hasDestination() const { return hasDestination_; }
  const Vector3& velocity() const { return velocity_; }
  // The corners still ahead, the destination last.
  const std::vector<Vector3>& path() const { return path_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  Vector3 Preferred() const;
  void Move(const Vector3& v, float dt);

  bool on_ = true;
  bool hasDestination_ = false;
  Vector3 destination_;
  std::vector<Vector3> path_;
  size_t next_ = 0;
  Vector3 velocity_;
  Vector3 newVelocity_;
  std::function<void()> onReached_;
  bool registered_ = false;
};

}  // namespace engine
