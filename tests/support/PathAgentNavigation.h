/*
 * Steers an actor by passing its destinations to a PathAgent on the same game object, and keeps
 * the last grounded destination to measure later requests against. Calls that change the agent
 * create it on first use, while the const queries answer without creating one. SetDestination
 * starts a walk, SetReachAction swaps its completion callback, and SetDestinationHear ends it at
 * the actor's own position.
 */
#pragma once

// A path follower for the actor tests over the engine's path agent, with the thresholds and
// ground height the actors rely on (0.05 squared, ground 0.01), until the monsters'
// subsystem brings its own. It records the switches and radii it is given.
#include <functional>
#include <vector>

#include "battle/actors/NavigationController.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/navigation/PathAgent.h"

namespace halvane::testing {

class PathAgentNavigation final : public engine::Component, public NavigationController {
 public:
  // Compared with squared lengths, so it stands for about 0.22 units: a point 0.2 away (0.04)
  // counts as reached, one 0.3 away (0.09) does not.
  static constexpr float kNear = 0.05f;
  static constexpr float kGroundY = 0.01f;

  float offGrid = 0;  // what IsOutOfAstar measures against
  std::vector<bool> switches;
  std::vector<float> radii;
  int stops = 0;

  engine::PathAgent* agent() {
    if (!agent_) agent_ = gameObject()->GetOrAddComponent<engine::PathAgent>();
    return agent_;
  }

  void SetDestination(const base::Vector3& point, std::function<void()> onComplete) override {
    // When the actor is already there, onComplete is not run, and the earlier destination and
    // callbacks stay in place.
    if ((transform()->position() - point).sqrMagnitude() <= kNear) return;
    onUpdatePos_ = nullptr;
    destination_ = Ground(point);
    agent()->SetDestination(destination_, std::move(onComplete));
  }
  void SetReachAction(std::function<void()> onReach) override {
    // The agent takes its callback together with a destination, so the current destination is sent
    // again.
    agent()->SetDestination(destination_, std::move(onReach));
  }
  void SetOnUpdatePosAction(std::function<void(const base::Vector3&)> action) override {
    onUpdatePos_ = std::move(action);
  }
  bool ForcedSetDestination() const override { return forced_; }
  void SetForcedSetDestination(bool forced) override { forced_ = forced; }
  float maxSpeed() const override { return agent_ ? agent_->maxSpeed : 0; }
  void SetMaxSpeed(float speed) override { agent()->maxSpeed = speed; }
  void SetDestinationHear() override {
    // Counts each request, including those where the stored destination is already here and the
    // agent is not told to stop.
    ++stops;
    if ((destination_ - Ground(transform()->position())).sqrMagnitude() > kNear) {
      destination_ = Ground(transform()->position());
      agent()->Stop();
    }
  }
  void OnOffNavAgent(bool on) override {
    switches.push_back(on);
    agent()->SetOn(on);
    if (!on) {
      agent()->Stop();
    } else {
      base::Vector3 p = transform()->position();
      p.y = kGroundY;
      transform()->SetPosition(p);
    }
  }
  void SetCollideWith(int, bool) override {}
  void SetAvoidRadius(float radius) override {
    radii.push_back(radius);
    agent()->radius = radius;
    if (radius < 0.01f) agent()->timeHorizon = 0;
  }
  bool IsOutOfAstar(float distance) const override { return offGrid > distance; }
  bool CheckTargetChanged(const base::Vector3& target) const override {
    // True when the grounded target lies within the threshold of the stored destination, not when
    // it has moved away from it.
    return (Ground(target) - destination_).sqrMagnitude() <= kNear;
  }
  bool isOn() const { return agent_ ? agent_->isOn() : true; }

 private:
  static base::Vector3 Ground(base::Vector3 p) {
    p.y = kGroundY;
    return p;
  }
  engine::PathAgent* agent_ = nullptr;
  base::Vector3 destination_;
  bool forced_ = false;
  std::function<void(const base::Vector3&)> onUpdatePos_;
};

}  // namespace halvane::testing
