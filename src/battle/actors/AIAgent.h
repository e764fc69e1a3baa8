#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "base/ExactCast.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/AIAgentTypes.h"
#include "engine/fsm/StateMachine.h"

namespace halvane {

// The runner of an actor's behaviour graph. It sits on a child of the actor, binds to the
// actor when created and then waits disabled until the actor's EnableAIAgent switches it on.
// The graph's conditions ask it which state comes next; it asks the actor's finish hook of
// the actor's current state and keeps the answer for updateTime seconds of the monotonic
// clock, so however many transitions and frames ask, a hook runs at most once per period.
// Kiting alone is asked afresh every time.
class AIAgent : public engine::fsm::StateMachineOwner {
 public:
  using AIType = AIAgentType;
  using State = AIActor::State;

  engine::Ref<AIActor> aiActor;

 private:
  // Where the bound actor's state was last frame: only ever prefetched, never read. It sits with
  // the other fields a frame reads, the actor above and the answers below.
  const void* actorStateHint_ = nullptr;

 public:
  // The finish hooks' answers by the state asked about: the expiry in monotonic seconds and the
  // answer. Every condition of the graph asks it each frame, so the six states' entries sit in
  // the agent itself, each within one cache line, rather than in map nodes across the heap.
  class AnswerCache {
   public:
    bool empty() const {
      for (const Entry& e : entries_)
        if (e.kept) return false;
      return others_.empty();
    }
    void clear() {
      for (Entry& e : entries_) e.kept = false;
      others_.clear();
    }
    void Prefetch() const {
      __builtin_prefetch(&entries_.front());
      __builtin_prefetch(&entries_.back());
    }
    // The expiry kept for state; none when nothing was kept for it.
    std::optional<double> expiry(State state) const {
      if (const size_t i = static_cast<size_t>(state); i < kStates) {
        if (entries_[i].kept) return entries_[i].expiry;
        return std::nullopt;
      }
      auto it = others_.find(state);
      if (it == others_.end()) return std::nullopt;
      return it->second.first;
    }
    // The answer kept for state; a zero entry ({0, StandBy}) is kept first when there is none.
    State answer(State state) {
      if (const size_t i = static_cast<size_t>(state); i < kStates) return Kept(i).answer;
      return others_[state].second;
    }
    void set(State state, double expiry, State answer) {
      if (const size_t i = static_cast<size_t>(state); i < kStates) {
        Entry& e = Kept(i);
        e.expiry = expiry;
        e.answer = answer;
        return;
      }
      others_[state] = {expiry, answer};
    }

   private:
    static constexpr size_t kStates = 6;  // StandBy .. RunAway
    struct Entry {
      double expiry = 0;
      State answer = State::StandBy;
      bool kept = false;
    };
    Entry& Kept(size_t i) {
      Entry& e = entries_[i];
      if (!e.kept) e = Entry{0, State::StandBy, true};
      return e;
    }
    alignas(16) std::array<Entry, kStates> entries_{};
    std::map<State, std::pair<double, State>> others_;  // a state outside the six, should one be asked
  };
  AnswerCache updateCheck;
  AIType aiTpye = AIType::Supporter;
  float updateTime = 0.2f;

  void Awake() override;

  State GetFinalFinishState(State state);
  // True when there is no answer for state or it expired strictly before now.
  bool CheckUpdateState(State state) const;
  void UpdateState(State state);
  State GetStateFinish(State state);
  void ClearUpdateCheck() { updateCheck.clear(); }

  bool CheckRandomMove();
  bool CheckFollow();
  bool CheckFollowEnemy();
  bool CheckAttack();
  bool CheckKiting();
  bool CheckRunAway();

  // Entry actions for graphs that bind method calls rather than the state classes.
  void Action_AttackEnter();
  void Action_FollowEnter();
  void Action_FollowEnemyEnter();
  void Action_RandomMoveEnter();
  void Action_KitingEnter();
  void Action_RunAwayEnter();
  void Action_AttackUpdate() {}
  void Action_AttackExit() {}
  void Action_FollowUpdate() {}
  void Action_FollowExit() {}
  void Action_FollowEnemyUpdate() {}
  void Action_FollowEnemyExit() {}
  void Action_RandomMoveUpdate() {}
  void Action_RandomMoveExit() {}
  void Action_KitingUpdate() {}
  void Action_KitingExit() {}
  void Action_RunAwayUpdate() {}
  void Action_RunAwayExit() {}

  // An unbound agent never runs its graph.
  void Update() override;

  // The behaviour graph every agent runs unless its template set one of its own: the game's
  // content holds one graph for every combatant. Set once at start, before any agent awakes.
  static void SetDefaultGraph(std::shared_ptr<const engine::fsm::GraphData> graph);
  static const engine::fsm::GraphData* DefaultGraph();

  // The agent of a graph's owner; none for a graph run by another owner.
  // Every condition of every agent asks this each frame.
  static AIAgent* Of(engine::fsm::StateMachineOwner* owner) {
    return base::ExactOrDynamicCast<AIAgent>(owner);
  }
};

// ---- the graph's state and condition classes ----

// The entry node: done at once.
class AIState_Init : public engine::fsm::StateNode {
 public:
  static constexpr const char* Caption = "초기화";
  void OnEnter() override { Finish(); }
};

// A node whose entry calls one start hook of the bound actor.
template <void (AIAgent::*Enter)()>
class AIStateEntering : public engine::fsm::StateNode {
 public:
  void OnEnter() override {
    if (AIAgent* agent = AIAgent::Of(owner())) (agent->*Enter)();
  }
};

class AIState_RandomMove : public AIStateEntering<&AIAgent::Action_RandomMoveEnter> {
 public:
  static constexpr const char* Caption = "랜덤 이동";
};
class AIState_Follow : public AIStateEntering<&AIAgent::Action_FollowEnter> {
 public:
  static constexpr const char* Caption = "쫓기";
};
class AIState_FollowEnemy : public AIStateEntering<&AIAgent::Action_FollowEnemyEnter> {
 public:
  static constexpr const char* Caption = "적 쫓기";
};
class AIState_Attack : public AIStateEntering<&AIAgent::Action_AttackEnter> {
 public:
  static constexpr const char* Caption = "공격";
};
class AIState_Kiting : public AIStateEntering<&AIAgent::Action_KitingEnter> {
 public:
  static constexpr const char* Caption = "카이팅";
};
class AIState_RunAway : public AIStateEntering<&AIAgent::Action_RunAwayEnter> {
 public:
  static constexpr const char* Caption = "도망";
};

// Asks one transition test of the agent running the graph; false for an owner that is no agent.
template <bool (AIAgent::*Test)()>
bool AskAgent(engine::fsm::StateMachineOwner& owner) {
  AIAgent* agent = AIAgent::Of(&owner);
  return agent && (agent->*Test)();
}

// A guard that asks one transition test of the graph owner's agent. It keeps nothing of its own,
// so the agents of one graph share its test rather than each making an object of it.
template <bool (AIAgent::*Test)()>
class AIConditionAsking : public engine::fsm::StatelessCondition<&AskAgent<Test>> {};

class AICondition_RandomMovingState : public AIConditionAsking<&AIAgent::CheckRandomMove> {
 public:
  static constexpr const char* Caption = "랜덤이동으로?";
};
class AICondition_FollowState : public AIConditionAsking<&AIAgent::CheckFollow> {
 public:
  static constexpr const char* Caption = "쫓기?";
};
class AICondition_FollowEnemyState : public AIConditionAsking<&AIAgent::CheckFollowEnemy> {
 public:
  static constexpr const char* Caption = "적 쫓기?";
};
class AICondition_AttackState : public AIConditionAsking<&AIAgent::CheckAttack> {
 public:
  static constexpr const char* Caption = "공격?";
};
class AICondition_KitingState : public AIConditionAsking<&AIAgent::CheckKiting> {
 public:
  static constexpr const char* Caption = "적 카이팅?";
};
class AICondition_RunAwayState : public AIConditionAsking<&AIAgent::CheckRunAway> {
 public:
  static constexpr const char* Caption = "도망?";
};

// Registers the seven state and six condition classes under their class names (idempotent).
void RegisterAIGraphNodes(engine::fsm::NodeRegistry& registry = engine::fsm::NodeRegistry::Global());

// The captions of the classes by class name, as the graph editor shows them; empty for a
// class that is not one of the AI's.
const char* AIGraphCaption(std::string_view className);

}  // namespace halvane
