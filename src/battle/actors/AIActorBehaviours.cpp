// The AI behaviours every actor kind shares: the kiting and run-away gates, the movers, the
// forced move that restarts the AI, the aim mark, the side ring and the hazards' run-away
// points.
#include <algorithm>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/AIAgent.h"
#include "battle/actors/ActorAILinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/KeptTimers.h"
#include "engine/Transform.h"
#include "save/StageDataUtils.h"

namespace halvane {

namespace {
// The stamps and the gates below all read this one clock, so subtracting a stamp from it gives
// plain elapsed seconds.
double Now() { return engine::Clock().MonotonicSeconds(); }

// Rebuilds the map in order of the points' stamps, oldest first; equal stamps keep their order.
void SortByTime(base::OrderedMap<std::string, RunAwayPointData>& map) {
  // The entries are copied out because the map is emptied and refilled in sorted order. That
  // refill puts the oldest point at begin(), which GetRunAwayPos relies on. With stamps A=5, B=3,
  // C=5 the result is B, A, C.
  std::vector<std::pair<std::string, RunAwayPointData>> entries(map.begin(), map.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second.time < b.second.time; });
  map.clear();
  for (auto& [key, data] : entries) map.insert_or_assign(key, data);
}

std::string VectorText(const base::Vector3& v) { return base::Format("({0}, {1}, {2})", v.x, v.y, v.z); }
}  // namespace

// ---- time gates ----

bool AIActor::CanRunAway() const { return canRunAway_ && Now() - Time_RunAway > RunAwayCoolTime; }
// The cooldown counts from the stamp, not from the end of the kiting, and the comparison is
// strict: with a stamp at 10 and a cooldown of 3, the gate is still shut at 13 and opens just
// after.
bool AIActor::CanKiting() const { return canKiting_ && Now() - Time_Kiting > KitingCoolTime; }
// Either the flag or the time limit ends the kiting, whichever comes first. The limit is measured
// from the same stamp as the cooldown in CanKiting.
bool AIActor::CheckKitingEnd() const { return checkKitingEnd_ || Now() - Time_Kiting > KitingMaxTime; }
bool AIActor::CheckRunAwayEnd() const { return checkRunAwayEnd_ || Now() - Time_RunAway > RunAwayMaxTime; }
// Stamping restarts both the cooldown and the time limit, but leaves the permission and end flags
// as they are.
void AIActor::StampKiting() { Time_Kiting = Now(); }
void AIActor::StampRunAway() { Time_RunAway = Now(); }

// ---- forced move, aim mark, side ring ----

bool AIActor::CheckAI() const {
  // An agent that exists but is disabled does not count. An actor of the OtherPlayer kind still
  // answers true without an enabled agent.
  if (const auto* agent = aiAgent.Get(); agent && agent->enabled()) return true;
  return AgentKind() == AIActorKind::OtherPlayer;
}

// An actor without a navigation controller is never in a forced move, and setting the flag on it
// does nothing.
bool AIActor::ForcedSetDestination() const {
  return navigationController && navigationController->ForcedSetDestination();
}

void AIActor::SetForcedSetDestination(bool on) {
  if (navigationController) navigationController->SetForcedSetDestination(on);
}

void AIActor::SetDestination_Force(const base::Vector3& pos, std::function<void()> onComplete) {
  if (animationController && modelAnimator) animationController->SetParameters_Move(true);
  // Path following may have been switched off together with the AI, so it is switched on before
  // the move is ordered.
  if (navigationController) navigationController->OnOffNavAgent(true);
  // The callback can run after the actor is gone, so it holds a Ref instead of the raw pointer.
  // The Ref is resolved only after onComplete has run, because that call may itself remove the
  // actor.
  engine::Ref<AIActor> self(this);
  SetDestination(pos, [self, onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
    AIActor* actor = self.Get();
    if (!actor) return;
    // The flag has to fall before StartAI, or the restarted AI would have its own destinations
    // refused.
    if (actor->ForcedSetDestination()) actor->SetForcedSetDestination(false);
    if (auto* agent = dynamic_cast<AIAgent*>(actor->aiAgent.Get())) agent->ClearUpdateCheck();
    actor->StartAI();
  });
  // Set only after the move is ordered: the kinds' SetDestination refuses while it is set.
  SetForcedSetDestination(true);
}

void AIActor::SetAimed(bool onOff, AIActor* from) {
  ActorStageLink* stage = ActorLinks::stage;
  // A null source is accepted as it is. A given source must pass the stage's player check, so
  // without a stage it is turned away.
  if (from && !(stage && stage->CheckPlayer(from))) return;
  if (engine::Transform* mark = isTargeted.Get()) mark->gameObject()->SetActive(onOff);
  // The indicator is updated even when the actor has no mark of its own. It is added and removed
  // by the same transform, so the two calls pair up.
  if (ActorAILink* ai = ActorAILinks::stage) {
    if (onOff) {
      ai->AddIndicatorTarget(transform());
    } else {
      ai->RemoveIndicatorTarget(transform());
    }
  }
}

void AIActor::SetTeamIndex(int32_t index) {
  // The index is stored before the ring is looked up, so actors without a ring still change team.
  teamIndex = index;
  engine::SpriteRenderer* ring = teamSprites.Get();
  if (!ring) return;
  // Without a stage link the player's team is taken as 0, so index 0 then shows as the own team.
  const int32_t playerTeam = ActorAILinks::stage ? ActorAILinks::stage->PlayerTeamIndex() : 0;
  const bool ownTeam = index == playerTeam;
  if (AgentKind() != AIActorKind::OtherPlayer) {
    ring->sprite = ownTeam ? "Icons/InGame/Img_Focus_Hero" : "Icons/InGame/Img_Focus_Enemy";
  } else if (ownTeam) {
    // Only another player's actor on the own team depends on the stage type: with index 1 and
    // player team 1 it gets the ally ring in a control stage and the hero ring elsewhere.
    ring->sprite = StageDataUtils::CheckControlStage(ActorRoster::CurrentStageType())
                       ? "Icons/InGame/Img_Focus_AllyHero"
                       : "Icons/InGame/Img_Focus_Hero";
  } else {
    ring->sprite = "Icons/InGame/Img_Focus_Enemy";
  }
}

// ---- space-out pause and movers ----

bool AIActor::TrySpaceOut(std::function<void()> endAction) {
  // On a failed roll endAction is neither run nor kept, so the caller must carry on by itself when
  // this returns false.
  if (!GameUtils::RandomBoolFromPercent(SpaceOutChance)) return false;
  SpaceOutPeriod = GameUtils::RandomRange(SpaceOutPeriod_Min, SpaceOutPeriod_Max);
  // The subscription is not kept here; the timer is bound to this actor's disable, so a pause cut
  // short that way does not run endAction.
  SpaceOutTo(this, SpaceOutPeriod, std::move(endAction));
  return true;
}

engine::Subscription AIActor::SpaceOutTo(engine::Component* from, float period,
                                         std::function<void()> endAction) {
  engine::Subscription timer = engine::Timer(period, [endAction = std::move(endAction)] {
    if (endAction) endAction();
  });
  // With a null owner nothing ends the timer early except the returned subscription. The same
  // holds for the movers below that take an owner.
  if (from) timer.AddTo(from, engine::EndOn::Disable);
  return timer;
}

engine::Subscription AIActor::FollowTo(engine::Component* master, const base::Vector3& offset,
                                       engine::Component* from, float /*speed*/,
                                       std::function<void(const base::Vector3&)> followAction) {
  // The master is looked up again on each late update, so once it is gone the ticks pass without
  // calling followAction. The offset is added in world axes and ignores the master's rotation: a
  // master at (2, 0, 3) with offset (0, 0, -1) gives (2, 0, 2).
  engine::Ref<engine::Component> masterRef(master);
  engine::Subscription timer =
      engine::EveryLateUpdateKept([masterRef, offset, followAction = std::move(followAction)](int64_t) {
        if (engine::Component* m = masterRef.Get(); m && followAction)
          followAction(m->transform()->position() + offset);
      });
  if (from) timer.AddTo(from, engine::EndOn::Disable);
  return timer;
}

engine::Subscription AIActor::FollowTo(engine::Component* from, std::function<base::Vector3()> point,
                                       std::function<void(const base::Vector3&)> followAction) {
  engine::Subscription timer = engine::EveryLateUpdateKept(
      [point = std::move(point), followAction = std::move(followAction)](int64_t) {
        // The point is asked for anew on each tick, so a moving goal is followed without ordering
        // the move again.
        if (point && followAction) followAction(point());
      });
  if (from) timer.AddTo(from, engine::EndOn::Disable);
  return timer;
}

engine::Subscription AIActor::FollowTo(engine::Component* /*master*/, engine::Component* from,
                                       std::function<base::Vector3()> point, float /*speed*/,
                                       std::function<void(const base::Vector3&)> followAction) {
  engine::Subscription timer = engine::EveryLateUpdateKept(
      [point = std::move(point), followAction = std::move(followAction)](int64_t) {
        if (point && followAction) followAction(point());
      });
  // Bound with AddTo's default end, not with EndOn::Disable as in the two overloads above.
  if (from) timer.AddTo(from);
  return timer;
}

engine::Subscription AIActor::StandByTo(engine::Component* from, float period,
                                        std::function<base::Vector3()> point,
                                        std::function<void(const base::Vector3&)> followAction) {
  // Fires once, and the point is worked out when the period has passed, not when the wait is
  // ordered.
  engine::Subscription timer =
      engine::Timer(period, [point = std::move(point), followAction = std::move(followAction)] {
        if (point && followAction) followAction(point());
      });
  if (from) timer.AddTo(from, engine::EndOn::Disable);
  return timer;
}

engine::Subscription AIActor::AttackInterval(float attackDelay, engine::Object* from,
                                             std::function<void()> attackAction) {
  // Repeats every attackDelay until it is ended, whereas AttackTimer below strikes once.
  engine::Subscription timer =
      engine::Interval(attackDelay, [attackAction = std::move(attackAction)](int64_t) {
        if (attackAction) attackAction();
      });
  if (from) timer.AddTo(from);
  return timer;
}

engine::Subscription AIActor::AttackTimer(float attackDelay, engine::Object* from,
                                          std::function<void()> attackAction) {
  engine::Subscription timer = engine::Timer(attackDelay, [attackAction = std::move(attackAction)] {
    if (attackAction) attackAction();
  });
  if (from) timer.AddTo(from);
  return timer;
}

engine::Subscription AIActor::KitingTo(AIActor* /*target*/, std::function<base::Vector3()> point,
                                       std::function<void(const base::Vector3&)> followAction) {
  engine::Subscription timer = engine::EveryLateUpdateKept(
      [point = std::move(point), followAction = std::move(followAction)](int64_t) {
        if (point && followAction) followAction(point());
      });
  // There is no owner parameter here: kiting is tied to this actor and stops when it is disabled.
  timer.AddTo(this, engine::EndOn::Disable);
  return timer;
}

engine::Subscription AIActor::KitingTo(AIActor* target, const base::Vector3& point,
                                       std::function<void(const base::Vector3&)> followAction) {
  // The point is captured by value, so the caller's vector need not outlive the call, and the goal
  // stays fixed for the whole move.
  return KitingTo(
      target, [point] { return point; }, std::move(followAction));
}

engine::Subscription AIActor::RunAwayTo(engine::Component* from, std::function<base::Vector3()> point,
                                        float /*speed*/,
                                        std::function<void(const base::Vector3&)> followAction) {
  engine::Subscription timer = engine::EveryLateUpdateKept(
      [point = std::move(point), followAction = std::move(followAction)](int64_t) {
        if (point && followAction) followAction(point());
      });
  if (from) timer.AddTo(from);
  return timer;
}

// ---- forced run-away points ----

void AIActor::AddRunCheck(const std::string& key, const base::Vector3& point) {
  // The same key goes into both maps, and adding it again replaces its point. currentRunAwayPoint
  // holds what the actor runs to now; runAwayPoint keeps the entry until RemoveFinalRunCheck.
  // After adding A and B, RemoveRunCheck("A") leaves only B current while A stays in runAwayPoint.
  currentRunAwayPoint.insert_or_assign(key, RunAwayPointData(point));
  runAwayPoint.insert_or_assign(key, RunAwayPointData(point));
  SortByTime(currentRunAwayPoint);
  SortByTime(runAwayPoint);
  LogRunCheck("AddRunCheck", key, &point);
}

void AIActor::RemoveRunCheck(const std::string& key) {
  if (currentRunAwayPoint.erase(key) > 0) SortByTime(currentRunAwayPoint);
  LogRunCheck("RemoveRunCheck", key, nullptr);
}

void AIActor::RemoveFinalRunCheck(const std::string& key) {
  if (runAwayPoint.erase(key) > 0) SortByTime(runAwayPoint);
  RemoveRunCheck(key);
  LogRunCheck("RemoveRunCheck", key, nullptr);
}

base::Vector3 AIActor::GetRunAwayPos() const {
  // With no current point the result is a default vector, so the value alone does not tell whether
  // there is a point to run to.
  if (currentRunAwayPoint.empty()) return {};
  const base::Vector3& p = currentRunAwayPoint.begin()->second.point;
  // Only x and z come from the oldest current point; the height is the actor's own. A point (4, 9,
  // 7) with the actor at height 1 gives (4, 1, 7).
  return base::Vector3(p.x, transform()->position().y, p.z);
}

void AIActor::LogRunCheck(const char* what, const std::string& key, const base::Vector3* point) const {
  // Leaves before any text is built, so the formatting costs nothing while logging is off.
  if (!AppSwitch::IsLog()) return;
  if (point) {
    GameUtils::Log(base::Format("도망체크 {0} {1} / {2} -> 도망?{3} +현재:{4}", what, key, VectorText(*point),
                                CheckForceRunAway(), VectorText(GetRunAwayPos())));
  } else {
    GameUtils::Log(base::Format("도망체크 {0} {1} -> 도망?{2} +현재:{3}", what, key, CheckForceRunAway(),
                                VectorText(GetRunAwayPos())));
  }
}

// ---- debug hooks ----

void AIActor::Test_AddTargetToAllies() {
  if (AIActor* t = TestTargetAIActor.Get()) {
    // Works as a toggle: a target already in the list is taken out, otherwise it is added.
    auto it = std::find_if(allies_.begin(), allies_.end(), [t](const auto& r) { return r.Get() == t; });
    if (it != allies_.end()) {
      allies_.erase(it);
    } else {
      allies_.emplace_back(t);
    }
  }
  // The array form is a copy of the list, so it has to be refreshed after each change to stay
  // equal to it.
  alliesArray_ = allies_;
}

void AIActor::Test_AddTargetToEnemies() {
  if (AIActor* t = TestTargetAIActor.Get()) {
    constexpr int32_t kEnemy = 64;
    auto type = static_cast<int32_t>(t->actorType);
    auto it = std::find_if(enemies_.begin(), enemies_.end(), [t](const auto& r) { return r.Get() == t; });
    if (it != enemies_.end()) {
      enemies_.erase(it);
      // Leaving the list clears only the enemy bit and keeps the rest of the type: 3 becomes 67 on
      // joining and 3 again on leaving. The target also takes this actor's team.
      t->actorType = static_cast<GameDefine::AiActorType>(type & ~kEnemy);
      t->teamIndex = teamIndex;
    } else {
      enemies_.emplace_back(t);
      t->actorType = static_cast<GameDefine::AiActorType>(type | kEnemy);
      // One above this actor's index is enough to put the two on different teams.
      t->teamIndex = teamIndex + 1;
    }
  }
  enemiesArray_ = enemies_;
}

}  // namespace halvane
