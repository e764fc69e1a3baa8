#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/NavigationController.h"
#include "common/GameDefine.h"
#include "engine/Component.h"

namespace engine {
class AvoidanceAgent;
class PathResult;
class Seeker;
}  // namespace engine

// The path follower of every actor (heroes, AI heroes, monsters, summoned objects). It lives in
// its own namespace because the actors already know the follower by this name, as the interface
// they steer through (battle/actors/NavigationController.h); this is the component that
// implements it on the actor's object, over the engine's path seeker and avoidance agent.
namespace halvane::monsters {

class NavigationController : public engine::Component, public halvane::NavigationController {
 public:
  // Squared distance under which two points count as the same place.
  static constexpr float kNear = 0.05f;
  // Squared distance to the path's end under which a completed search counts as arrival.
  static constexpr float kArrived = 0.4f;
  // Look-ahead time for other agents: none on the stages the player steers through.
  static constexpr float kControlStageHorizon = 0.0f;
  static constexpr float kOtherStageHorizon = 0.3f;

  GameDefine::NavActorState NavActorState = GameDefine::NavActorState::Idle;
  std::function<void()> OnReachAction;
  std::function<void(const base::Vector3&)> OnUpdatePosAction;
  // Mean seconds between path searches; each wait is drawn in 0.5 to 1.5 times it.
  float repathRate = 1.0f;
  float nextRepath = 0;
  base::Vector3 target;
  bool canSearchAgain = true;
  engine::AvoidanceAgent* controller = nullptr;
  engine::PathResult* path = nullptr;
  // The waypoints of the path followed; none when the last search failed.
  std::optional<std::vector<base::Vector3>> vectorPath;
  int32_t wp = 0;
  // A waypoint this close counts as passed; also the look-ahead radius along the path.
  float moveNextDist = 0.1f;
  // The layers the ground ray may hit (set by the actor's template).
  int32_t groundMask = 0;
  engine::Seeker* seeker = nullptr;
  bool IsUpdate = true;
  float nextUpdateAction = 0;
  // Mean seconds between position reports, drawn like the searches.
  float updateRate = 0.1f;

  ~NavigationController() override;

  void Awake() override;
  void Update() override;

  // ---- what the actors steer through ----
  void SetDestination(const base::Vector3& point, std::function<void()> onComplete) override;
  void SetReachAction(std::function<void()> onReach) override;
  void SetOnUpdatePosAction(std::function<void(const base::Vector3&)> action) override {
    SetUpdatePosAction(std::move(action));
  }
  bool ForcedSetDestination() const override { return forcedSetDestination_; }
  void SetForcedSetDestination(bool forced) override { forcedSetDestination_ = forced; }
  float maxSpeed() const override { return maxSpeed_; }
  void SetMaxSpeed(float speed) override { SetSpeed(speed); }
  void SetDestinationHear() override;
  void OnOffNavAgent(bool OnOff) override;
  void SetCollideWith(int layer, bool on) override;
  void SetAvoidRadius(float radius) override;
  bool IsOutOfAstar(float distance) const override;
  bool CheckTargetChanged(const base::Vector3& point) const override;
  void GiveWayTo(halvane::NavigationController* other) override;

  // ---- the rest of the follower ----
  const base::Vector3& GetTarget() const { return target; }
  void SetUpdatePosAction(std::function<void(const base::Vector3&)> action) {
    OnUpdatePosAction = std::move(action);
  }
  void TryReachAction();
  void RecalculatePath();
  void OnPathComplete(engine::PathResult& result);
  void OnOffNavAgent_Force(bool on);
  void SetSpeed(float speed) { maxSpeed_ = speed; }
  void SetLocked(bool on);
  void SetSeekerTag(int32_t tag, bool on);
  void Init_CollidesWith(bool checkAgents);

 private:
  // The plane the agent moves on (horizontal without an agent).
  bool Horizontal() const;
  float PlanarSqr(const base::Vector3& v) const;
  float Planar(const base::Vector3& v) const;
  static float Now();
  static float Jitter();
  base::Vector3 Ground(base::Vector3 point) const;
  float WantedHorizon() const;

  float maxSpeed_ = 10.0f;
  bool forcedSetDestination_ = false;
};

}  // namespace halvane::monsters
