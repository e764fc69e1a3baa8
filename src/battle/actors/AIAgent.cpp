/*
 * Connects an AI state graph to the actor on the parent object: the graph asks which state should
 * follow, and the actor's own hooks answer. Awake finds the actor, links the two and supplies the
 * default graph if none is set, so that default must be in place before an agent wakes. Each Check
 * method compares one target state with the answer for the actor's current state, which is kept
 * for updateTime seconds to spare the hooks. The Action methods pass the start of a state on to
 * the actor. Node classes are registered under text names during static initialisation.
 */
#include "battle/actors/AIAgent.h"

#include <array>

#include "engine/DeviceClock.h"
#include "engine/GameObject.h"

namespace halvane {

void AIAgent::Awake() {
  StateMachineOwner::Awake();
  engine::GameObject* parent = gameObject()->parent();
  if (parent) {
    // The first actor of the kinds in this order, whatever order the components were added in.
    constexpr std::array<std::pair<AIActorKind, AIType>, 4> order{
        {{AIActorKind::OtherPlayer, AIType::Player},
         {AIActorKind::Player, AIType::Player},
         {AIActorKind::Monster, AIType::Monster},
         {AIActorKind::AIObject, AIType::AIObject}}};
    const std::vector<AIActor*> actors = parent->GetComponents<AIActor>();
    // The order of this table decides, so a parent carrying both a Monster and a Player actor is
    // driven as the Player. The search ends at the first kind found.
    for (const auto& [kind, type] : order) {
      auto it =
          std::find_if(actors.begin(), actors.end(), [k = kind](AIActor* a) { return a->AgentKind() == k; });
      if (it == actors.end()) continue;
      aiActor = *it;
      aiTpye = type;
      (*it)->aiAgent = this;
      break;
    }
  }
  // A graph already set on the component is kept. Without one and without a default, the agent
  // stays without a graph.
  if (!HasGraph()) {
    if (const engine::fsm::GraphData* graph = DefaultGraph()) SetGraph(*graph);
  }
  // The agent leaves Awake disabled, so other code has to enable it before its updates run.
  SetEnabled(false);
}

namespace {
// A local static is built on first use, so the slot is ready even if it is reached during static
// initialisation.
std::shared_ptr<const engine::fsm::GraphData>& DefaultGraphSlot() {
  static std::shared_ptr<const engine::fsm::GraphData> graph;
  return graph;
}
}  // namespace

void AIAgent::SetDefaultGraph(std::shared_ptr<const engine::fsm::GraphData> graph) {
  DefaultGraphSlot() = std::move(graph);
}

// The pointer is not owning and is null until a default is set.
const engine::fsm::GraphData* AIAgent::DefaultGraph() { return DefaultGraphSlot().get(); }

void AIAgent::Update() {
  // With a thousand agents, the graph's active node, the answers, the actor's life and its state
  // are all out of the caches by the next frame: their reads are started together, so the frame
  // waits on memory about once per agent rather than once for each in turn.
  PrefetchActiveNode();
  updateCheck.Prefetch();
  // The address comes from the last update and may be out of date, which is harmless because a
  // prefetch never faults and the hint is not read through here.
  if (actorStateHint_) __builtin_prefetch(actorStateHint_);
  AIActor* actor = aiActor.Get();
  if (!actor) return;
  actorStateHint_ = &actor->state;
  StateMachineOwner::Update();
}

AIActor::State AIAgent::GetFinalFinishState(State state) {
  // Kiting is asked afresh on every call and never goes through the stored answers.
  if (state == State::Kiting) {
    AIActor* actor = aiActor.Get();
    return actor ? actor->KitingFinish() : State::StandBy;
  }
  if (CheckUpdateState(state)) UpdateState(state);
  return updateCheck.answer(state);
}

bool AIAgent::CheckUpdateState(State state) const {
  // A state never asked before has no expiry and counts as due. With updateTime 0.5, an answer
  // taken at 10.0 is still used at 10.5 and renewed at 10.6.
  const std::optional<double> expiry = updateCheck.expiry(state);
  return !expiry || *expiry < engine::Clock().MonotonicSeconds();
}

void AIAgent::UpdateState(State state) {
  // The time is taken before the hook runs.
  const double expiry = engine::Clock().MonotonicSeconds() + updateTime;
  const State answer = GetStateFinish(state);
  updateCheck.set(state, expiry, answer);
}

AIActor::State AIAgent::GetStateFinish(State state) {
  AIActor* actor = aiActor.Get();
  if (!actor) return State::StandBy;
  switch (state) {
    case State::StandBy:
      return actor->StandByFinish();
    case State::Follow:
      return actor->FollowFinish();
    case State::FollowEnemy:
      return actor->FollowEnemyFinish();
    case State::Attack:
      return actor->AttackFinish();
    case State::Kiting:
      return actor->KitingFinish();
    case State::RunAway:
      return actor->RunAwayFinish();
  }
  // Reached only by a value outside the cases above.
  return State::StandBy;
}

namespace {
AIActor::State StateOf(const engine::Ref<AIActor>& actor) {
  return actor ? actor->state : AIActor::State::StandBy;
}
}  // namespace

// True when the current state's hook names StandBy as the next state. The other checks work alike:
// if an attacking actor's AttackFinish gives Follow, only CheckFollow holds.
bool AIAgent::CheckRandomMove() { return aiActor && GetFinalFinishState(StateOf(aiActor)) == State::StandBy; }
bool AIAgent::CheckFollow() { return aiActor && GetFinalFinishState(StateOf(aiActor)) == State::Follow; }
bool AIAgent::CheckFollowEnemy() {
  return aiActor && GetFinalFinishState(StateOf(aiActor)) == State::FollowEnemy;
}
bool AIAgent::CheckAttack() { return aiActor && GetFinalFinishState(StateOf(aiActor)) == State::Attack; }
bool AIAgent::CheckKiting() {
  // Kiting can be entered only from Attack, so any other state answers false without asking a
  // hook.
  return aiActor && aiActor->state == State::Attack && GetFinalFinishState(State::Attack) == State::Kiting;
}
bool AIAgent::CheckRunAway() { return aiActor && GetFinalFinishState(StateOf(aiActor)) == State::RunAway; }

void AIAgent::Action_AttackEnter() {
  if (AIActor* a = aiActor.Get()) a->AttackStart();
}
void AIAgent::Action_FollowEnter() {
  if (AIActor* a = aiActor.Get()) a->FollowStart();
}
void AIAgent::Action_FollowEnemyEnter() {
  if (AIActor* a = aiActor.Get()) a->FollowEnemyStart();
}
void AIAgent::Action_RandomMoveEnter() {
  // The graph's random move is the actor's StandBy state, matching CheckRandomMove.
  if (AIActor* a = aiActor.Get()) a->StandByStart();
}
void AIAgent::Action_KitingEnter() {
  if (AIActor* a = aiActor.Get()) a->KitingStart();
}
void AIAgent::Action_RunAwayEnter() {
  if (AIActor* a = aiActor.Get()) a->RunAwayStart();
}

namespace {
struct Entry {
  const char* className;
  const char* caption;
};
// The size must equal the number of rows: a missing row would leave a null className, which the
// comparison in AIGraphCaption cannot take.
constexpr std::array<Entry, 13> kCaptions{{
    {"AIState_Init", AIState_Init::Caption},
    {"AIState_RandomMove", AIState_RandomMove::Caption},
    {"AIState_Follow", AIState_Follow::Caption},
    {"AIState_FollowEnemy", AIState_FollowEnemy::Caption},
    {"AIState_Attack", AIState_Attack::Caption},
    {"AIState_Kiting", AIState_Kiting::Caption},
    {"AIState_RunAway", AIState_RunAway::Caption},
    {"AICondition_RandomMovingState", AICondition_RandomMovingState::Caption},
    {"AICondition_FollowState", AICondition_FollowState::Caption},
    {"AICondition_FollowEnemyState", AICondition_FollowEnemyState::Caption},
    {"AICondition_AttackState", AICondition_AttackState::Caption},
    {"AICondition_KitingState", AICondition_KitingState::Caption},
    {"AICondition_RunAwayState", AICondition_RunAwayState::Caption},
}};
}  // namespace

// The names are plain text, not derived from the types, so a new node needs its line here and a
// matching row in kCaptions.
void RegisterAIGraphNodes(engine::fsm::NodeRegistry& registry) {
  registry.RegisterState<AIState_Init>("AIState_Init");
  registry.RegisterState<AIState_RandomMove>("AIState_RandomMove");
  registry.RegisterState<AIState_Follow>("AIState_Follow");
  registry.RegisterState<AIState_FollowEnemy>("AIState_FollowEnemy");
  registry.RegisterState<AIState_Attack>("AIState_Attack");
  registry.RegisterState<AIState_Kiting>("AIState_Kiting");
  registry.RegisterState<AIState_RunAway>("AIState_RunAway");
  registry.RegisterCondition<AICondition_RandomMovingState>("AICondition_RandomMovingState");
  registry.RegisterCondition<AICondition_FollowState>("AICondition_FollowState");
  registry.RegisterCondition<AICondition_FollowEnemyState>("AICondition_FollowEnemyState");
  registry.RegisterCondition<AICondition_AttackState>("AICondition_AttackState");
  registry.RegisterCondition<AICondition_KitingState>("AICondition_KitingState");
  registry.RegisterCondition<AICondition_RunAwayState>("AICondition_RunAwayState");
}

namespace {
// The classes are known wherever the agent is linked in, before any graph is read.
const bool kRegistered = (RegisterAIGraphNodes(), true);
}  // namespace

const char* AIGraphCaption(std::string_view className) {
  for (const Entry& e : kCaptions)
    if (className == e.className) return e.caption;
  // An unknown class gives an empty string, never null.
  return "";
}

}  // namespace halvane
