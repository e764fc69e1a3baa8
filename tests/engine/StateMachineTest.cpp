/*
 * Runs state machines built from JSON graphs and checks which callbacks happen, in what order and
 * in which frame. The nodes and conditions are small classes registered by name; many of them
 * write to one shared journal, which a test empties and compares after stepping the host. Several
 * conditions and one node replace the graph while it is being walked, to show that the walk then
 * stops. SetUp resets the journal and most of the shared settings, but a test that uses a
 * replacing class has to set the replacement text first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/fsm/StateMachine.h"

namespace {

using engine::fsm::ConditionTask;
using engine::fsm::StateMachineOwner;
using engine::fsm::StateNode;

// At file scope because the registry creates nodes and conditions from class names, which leaves a
// test no way to hand them a journal of its own.
std::vector<std::string> journal;
int finishAfter = -1;

// Has no OnUpdate of its own, so a frame in which it just stays active leaves no entry from it.
struct Noted : StateNode {
  void OnEnter() override {
    journal.push_back("enter " + name());
    if (finishAfter == 0) Finish();
  }
  void OnExit() override { journal.push_back("exit " + name()); }
};
struct Always : ConditionTask {
  bool Check() override {
    journal.push_back("check always");
    return true;
  }
};
struct Never : ConditionTask {
  bool Check() override {
    journal.push_back("check never");
    return false;
  }
};

// Updated every frame, by an override of its own, one it inherits, or wide ones laid out on
// boundaries of their own (one past the cache line a graph's block starts on).
struct Updating : Noted {
  void OnUpdate() override { journal.push_back("update " + name()); }
};
// Declares nothing, so its OnUpdate is found only through its base class.
struct UpdatingByBase : Updating {};
// The size of a type is a multiple of its alignment, so this one takes at least 128 bytes, and the
// one below, aligned to 128, at least 256.
struct alignas(64) WideUpdating : Updating {
  char room[100] = {};
};
struct alignas(128) WiderUpdating : Updating {
  char room[200] = {};
};

// Replaces its owner's graph with this one when asked, and holds.
const char* replacement = nullptr;
// Points at the running fixture's registry, set in SetUp, since the classes below cannot reach the
// fixture.
const engine::fsm::NodeRegistry* replacementRegistry = nullptr;
// Returns true after replacing the graph, so a walk that trusted the result alone would go on to
// enter a node of the graph just dropped.
struct Replacing : ConditionTask {
  bool Check() override {
    journal.push_back("check replacing");
    EXPECT_TRUE(owner()->SetGraphJson(replacement, *replacementRegistry));
    journal.push_back("replaced");  // the condition outlives its graph's replacement
    return true;
  }
};

// A node whose exit replaces its owner's graph.
struct ReplacingOnExit : StateNode {
  // Runs in the middle of a transition, after the node to leave was chosen and before the next is
  // entered. Replacing the graph here must not call this exit a second time.
  void OnExit() override {
    journal.push_back("exit " + name());
    EXPECT_TRUE(owner()->SetGraphJson(replacement, *replacementRegistry));
  }
};

// Stateless tests, shared by every owner of a graph: whether the owner is among those let go, and
// one replacing the owner's graph with this one, or with its own graph when null.
std::vector<StateMachineOwner*> letGo;
bool IsLetGo(StateMachineOwner& owner) {
  journal.push_back("test let go");
  return std::find(letGo.begin(), letGo.end(), &owner) != letGo.end();
}
// The test function is a template argument, so the condition has no members of its own to keep per
// owner.
struct LetGo : engine::fsm::StatelessCondition<&IsLetGo> {};
// Holds and Fails write nothing to the journal; the test using them looks only at the active node.
bool Holds(StateMachineOwner&) { return true; }
struct Holding : engine::fsm::StatelessCondition<&Holds> {};
bool Fails(StateMachineOwner&) { return false; }
struct Failing : engine::fsm::StatelessCondition<&Fails> {};
const char* selfReplacement = nullptr;
// Gives the owner either its own graph text again or a different graph, then returns true. With
// "negate" on its transition that true counts as not holding, which would send an unstopped walk
// on to the next transition.
bool ReplacesGraph(StateMachineOwner& owner) {
  journal.push_back("test replacing");
  EXPECT_TRUE(owner.SetGraphJson(selfReplacement ? selfReplacement : replacement, *replacementRegistry));
  return true;
}
struct ReplacingShared : engine::fsm::StatelessCondition<&ReplacesGraph> {};

// Holds on the second time its own object is asked.
struct Second : ConditionTask {
  // Counts first, then compares: the first call gives 1 and false, the second 2 and true, the
  // third 3 and false again. A counter shared between owners would therefore be seen at once.
  bool Check() override { return ++asked == 2; }
  int asked = 0;
};

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    finishAfter = -1;
    registry.RegisterState<Noted>("Noted");
    registry.RegisterCondition<Always>("Always");
    registry.RegisterCondition<Never>("Never");
    registry.RegisterCondition<Replacing>("Replacing");
    registry.RegisterState<ReplacingOnExit>("ReplacingOnExit");
    registry.RegisterCondition<LetGo>("LetGo");
    registry.RegisterCondition<ReplacingShared>("ReplacingShared");
    registry.RegisterCondition<Second>("Second");
    letGo.clear();
    selfReplacement = nullptr;
    replacementRegistry = &registry;
    owner = engine::GameObject::Create("Agent")->AddComponent<StateMachineOwner>();
  }
  // Copies the journal and empties it, so each comparison covers only what happened since the
  // previous call.
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }
  engine::TestHost host;
  engine::fsm::NodeRegistry registry;
  StateMachineOwner* owner = nullptr;
};

// A has three ways out: the first fails, the second holds, and the third would hold too but comes
// later. B leaves through a negated Never, and C only once it has finished.
constexpr const char* kThreeNodes = R"({
  "start": "A",
  "nodes": [{"name": "A", "class": "Noted"}, {"name": "B", "class": "Noted"}, {"name": "C", "class": "Noted"}],
  "transitions": [
    {"from": "A", "to": "C", "condition": "Never"},
    {"from": "A", "to": "B", "condition": "Always"},
    {"from": "A", "to": "C", "condition": "Always"},
    {"from": "B", "to": "C", "condition": "Never", "negate": true},
    {"from": "C", "to": "A", "onFinish": true}
  ]})";

TEST_F(StateMachineTest, OneTransitionAFrameInTheOrderListed) {
  ASSERT_TRUE(owner->SetGraphJson(kThreeNodes, registry));
  host.Step();
  // The first frame only enters the start node; its transitions are first checked in the next one.
  EXPECT_EQ(std::vector<std::string>{"enter A"}, Take());
  host.Step();
  // One "check always" and not two: the walk stops at the first transition that holds. Nothing of
  // B is checked either, as a frame takes one transition at most.
  EXPECT_EQ((std::vector<std::string>{"check never", "check always", "exit A", "enter B"}), Take());
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"check never", "exit B", "enter C"}), Take());
  host.Step();  // C has not finished
  EXPECT_TRUE(Take().empty());
  // Finishing only marks the node; the exit comes with the next step.
  owner->activeNode()->Finish();
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"exit C", "enter A"}), Take());
  // A to B, B to C and C to A. Entering the start node is not counted.
  EXPECT_EQ(3, owner->transitionsTaken());

  owner->SetEnabled(false);
  // Disabling exits the active node at once, without waiting for a frame.
  EXPECT_EQ(std::vector<std::string>{"exit A"}, Take());
  host.StepFrames(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ("", owner->activeNodeName());
  owner->SetEnabled(true);
  host.Step();
  EXPECT_EQ(std::vector<std::string>{"enter A"}, Take());
}

TEST_F(StateMachineTest, AnActiveNodeGetsTheOnUpdateOfItsClassOnEveryFrameNoTransitionIsTaken) {
  registry.RegisterState<Updating>("Updating");
  registry.RegisterState<UpdatingByBase>("UpdatingByBase");
  registry.RegisterState<WideUpdating>("WideUpdating");
  registry.RegisterState<WiderUpdating>("WiderUpdating");
  struct Case {
    std::string className;
    bool updates;
    size_t align;
  } cases[] = {{"Updating", true, alignof(Updating)},
               {"UpdatingByBase", true, alignof(UpdatingByBase)},
               {"WideUpdating", true, alignof(WideUpdating)},
               {"WiderUpdating", true, alignof(WiderUpdating)},
               {"Noted", false, alignof(Noted)}};
  for (const auto& c : cases) {
    // Only the class of A changes between the cases. B always updates, so the frame after the
    // transition shows whether updates follow the new node's class.
    ASSERT_TRUE(owner->SetGraphJson(R"({
      "start": "A",
      "nodes": [{"name": "A", "class": ")" +
                                        c.className + R"("}, {"name": "B", "class": "WideUpdating"}],
      "transitions": [{"from": "A", "to": "B", "condition": "Never"},
                      {"from": "A", "to": "B", "onFinish": true}]})",
                                    registry));
    host.Step();
    EXPECT_EQ(std::vector<std::string>{"enter A"}, Take()) << c.className;
    // A node has to be constructed at an address its type's alignment divides. A block aligned to
    // 64 could start at 64, which is not a boundary for the type aligned to 128.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(owner->activeNode()) % c.align) << c.className;
    host.StepFrames(2);
    std::vector<std::string> frames{"check never", "check never"};
    // The check comes before the update: a node is updated only once its transitions have been
    // tried and none was taken.
    if (c.updates) frames = {"check never", "update A", "check never", "update A"};
    EXPECT_EQ(frames, Take()) << c.className;
    owner->activeNode()->Finish();
    host.StepFrames(2);  // the frame of the transition updates neither node
    // The first of the two frames checks, exits A and enters B; the second finds no transitions
    // from B and updates it.
    EXPECT_EQ((std::vector<std::string>{"check never", "exit A", "enter B", "update B"}), Take())
        << c.className;
    // Disabling exits B now and Take drops the entry. Otherwise setting the next case's graph
    // would exit B and put "exit B" ahead of the expected "enter A".
    owner->SetEnabled(false);
    owner->SetEnabled(true);
    Take();
  }
}

TEST_F(StateMachineTest, AConditionReplacingTheGraphEndsTheWalkAndTheNewGraphStartsNextFrame) {
  replacement = R"({"start": "X", "nodes": [{"name": "X", "class": "Noted"}]})";
  ASSERT_TRUE(owner->SetGraphJson(R"({
    "start": "A",
    "nodes": [{"name": "A", "class": "Noted"}, {"name": "B", "class": "Noted"}],
    "transitions": [{"from": "A", "to": "B", "condition": "Replacing"},
                    {"from": "A", "to": "B", "condition": "Always"}]})",
                                  registry));
  host.Step();
  EXPECT_EQ(std::vector<std::string>{"enter A"}, Take());
  host.Step();
  // SetGraphJson exits the active node before it returns, so "exit A" falls between the
  // condition's two entries. There is no "check always": the walk did not go on to the second
  // transition.
  EXPECT_EQ((std::vector<std::string>{"check replacing", "exit A", "replaced"}), Take());
  // The condition returned true, yet the transition was dropped and is not counted.
  EXPECT_EQ(0, owner->transitionsTaken());
  host.Step();
  EXPECT_EQ(std::vector<std::string>{"enter X"}, Take());
  EXPECT_EQ("X", owner->activeNodeName());

  // Replaced by the exit of the node it leaves, the transition enters nothing of either graph.
  ASSERT_TRUE(owner->SetGraphJson(R"({
    "start": "A",
    "nodes": [{"name": "A", "class": "ReplacingOnExit"}, {"name": "B", "class": "Noted"}],
    "transitions": [{"from": "A", "to": "B", "condition": "Always"}]})",
                                  registry));
  // Setting this graph exited X, which was still active; that entry is dropped here.
  Take();
  host.StepFrames(3);  // A enters, leaves for B, and the new graph starts
  // "exit A" appears once although the graph is replaced inside that very exit, and "enter B" is
  // missing because B went with the old graph.
  EXPECT_EQ((std::vector<std::string>{"check always", "exit A", "enter X"}), Take());
  EXPECT_EQ("X", owner->activeNodeName());
  EXPECT_EQ(0, owner->transitionsTaken());
}

TEST_F(StateMachineTest, GraphsNamingUnknownClassesOrNoStartAreRefused) {
  struct Case {
    const char* json;
    const char* why;
  } cases[] = {
      {R"({"start": "A", "nodes": [{"name": "A", "class": "Missing"}]})", "unknown state class 'Missing'"},
      {R"({"start": "B", "nodes": [{"name": "A", "class": "Noted"}]})", "no start node"},
      {R"({"nodes": [{"name": "A", "class": "Noted"}]})", "no start node"},
      {R"({"start": "A", "nodes": [{"name": "A", "class": "Noted"}],
           "transitions": [{"from": "A", "to": "A", "condition": "Maybe"}]})",
       "unknown condition class 'Maybe'"},
      {R"({"start": )", "malformed"},
  };
  // Each case has a log capture of its own, so a message left by an earlier case cannot satisfy a
  // later one.
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(owner->SetGraphJson(c.json, registry)) << c.json;
    EXPECT_TRUE(log.Contains(c.why)) << c.json;
  }
  // A refused graph leaves the owner without one, so the step below enters nothing.
  EXPECT_FALSE(owner->HasGraph());
  host.Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(StateMachineTest, OwnersOfOneGraphRunApart) {
  // The transitions are shared; each owner's nodes and its conditions that keep state are its own.
  constexpr const char* graph = R"({
    "start": "A",
    "nodes": [{"name": "A", "class": "Noted"}, {"name": "B", "class": "Noted"}, {"name": "C", "class": "Noted"}],
    "transitions": [{"from": "A", "to": "B", "condition": "LetGo"},
                    {"from": "A", "to": "C", "condition": "Second"},
                    {"from": "B", "to": "A", "onFinish": true}]})";
  auto* other = engine::GameObject::Create("Other")->AddComponent<StateMachineOwner>();
  ASSERT_TRUE(owner->SetGraphJson(graph, registry));
  host.Step();  // both enter A
  // Set a frame after the first owner's graph, so the other's Second always runs one ask behind.
  ASSERT_TRUE(other->SetGraphJson(graph, registry));
  host.Step();  // the owner asks Second once, the other enters A
  letGo = {owner};
  host.Step();
  EXPECT_EQ("B", owner->activeNodeName());
  // With a shared counter this would be C: the first owner's ask made it 1, and the other's ask in
  // this frame would make it 2. With its own counter the other is only at 1.
  EXPECT_EQ("A", other->activeNodeName());
  EXPECT_NE(owner->activeNode(), other->activeNode());
  letGo.clear();
  other->activeNode()->Finish();  // the other's A, which has no transition on finish
  owner->activeNode()->Finish();
  host.Step();
  // The first owner leaves B because B finished. The other's A finished as well, but it moves only
  // because its Second holds.
  EXPECT_EQ("A", owner->activeNodeName());
  EXPECT_EQ("C", other->activeNodeName());  // its own Second, asked twice now
  EXPECT_EQ(owner, owner->activeNode()->owner());
  EXPECT_EQ(other, other->activeNode()->owner());
  EXPECT_EQ(2, owner->transitionsTaken());
  EXPECT_EQ(1, other->transitionsTaken());
}

TEST_F(StateMachineTest, GraphsDifferingInAnyFieldRunTheirOwnTransitions) {
  registry.RegisterCondition<Holding>("Holding");
  registry.RegisterCondition<Failing>("Failing");
  // Builds a graph over the same three nodes, so that the cases differ only in the start node or
  // the transitions.
  auto text = [](const std::string& start, const std::string& transitions) {
    return R"({"start": ")" + start + R"(", "nodes": [{"name": "A", "class": "Noted"},
      {"name": "B", "class": "Noted"}, {"name": "C", "class": "Noted"}], "transitions": [)" +
           transitions + "]}";
  };
  // Both transitions hold, so the order alone decides for B. Each variant changes one thing, such
  // as a negation, the order, a condition class or the start, and ends in C; running the
  // transitions of this graph by mistake would show as B.
  const std::string base = text("A", R"({"from": "A", "to": "B", "condition": "Holding"},
                                         {"from": "A", "to": "C", "condition": "Holding"})");
  struct Case {
    std::string graph;
    const char* active;  // after the first transition
  } cases[] = {
      {base, "B"},
      {text("A", R"({"from": "A", "to": "B", "condition": "Holding", "negate": true},
                   {"from": "A", "to": "C", "condition": "Holding"})"),
       "C"},
      {text("A", R"({"from": "A", "to": "C", "condition": "Holding"},
                   {"from": "A", "to": "B", "condition": "Holding"})"),
       "C"},
      {text("A", R"({"from": "A", "to": "B", "condition": "Failing"},
                   {"from": "A", "to": "C", "condition": "Holding"})"),
       "C"},
      {text("B", R"({"from": "A", "to": "B", "condition": "Holding"},
                   {"from": "B", "to": "C", "condition": "Holding"})"),
       "C"},
  };
  // Each graph is run beside an owner of the first, made before it and still running.
  auto* first = engine::GameObject::Create("First")->AddComponent<StateMachineOwner>();
  ASSERT_TRUE(first->SetGraphJson(base, registry));
  for (const Case& c : cases) {
    ASSERT_TRUE(owner->SetGraphJson(c.graph, registry)) << c.graph;
    // One frame to enter the start node and one to take its transition.
    host.StepFrames(2);
    EXPECT_EQ(c.active, owner->activeNodeName()) << c.graph;
    EXPECT_EQ("B", first->activeNodeName()) << c.graph;
  }

  // A class registered anew under a taken name: the graphs set from then on run the new class,
  // those set before the old.
  registry.RegisterCondition<Failing>("Holding");
  ASSERT_TRUE(owner->SetGraphJson(base, registry));
  // Disabling and enabling makes the older owner run its conditions again, which shows that its
  // graph still holds the class it was built with.
  first->SetEnabled(false);
  first->SetEnabled(true);
  host.StepFrames(2);
  // The text is the same as the first owner's, so only the registered class tells the two apart.
  // Both conditions now fail here and A stays active.
  EXPECT_EQ("A", owner->activeNodeName());
  EXPECT_EQ("B", first->activeNodeName());
}

TEST_F(StateMachineTest, AStatelessConditionReplacingItsGraphEndsTheWalk) {
  // Replaced by another graph, whose transitions are not those walked, or by its own text again,
  // which shares them with the graph walked.
  constexpr const char* walked = R"({
    "start": "A",
    "nodes": [{"name": "A", "class": "Noted"}, {"name": "B", "class": "Noted"}],
    "transitions": [{"from": "A", "to": "B", "condition": "ReplacingShared", "negate": true},
                    {"from": "A", "to": "B", "condition": "Always"}]})";
  replacement = R"({"start": "X", "nodes": [{"name": "X", "class": "Noted"}]})";
  // The cast gives both list elements the type const char*; a bare nullptr beside walked would
  // leave the list without a single element type.
  for (const char* again : {static_cast<const char*>(nullptr), walked}) {
    selfReplacement = again;
    ASSERT_TRUE(owner->SetGraphJson(walked, registry));
    host.Step();
    // Drops "enter A" and, on the second round, the "exit X" written when the graph was set over
    // the running one.
    Take();
    host.Step();
    // No "check always" follows, although the negated result lets the walk pass on. When the text
    // is set again the transitions are the same ones, so the replacement cannot be noticed by
    // comparing them.
    EXPECT_EQ((std::vector<std::string>{"test replacing", "exit A"}), Take());
    EXPECT_EQ(0, owner->transitionsTaken());
    host.Step();
    // Even when its own text is set again, the graph starts over at its start node and does not
    // carry on from where it was.
    EXPECT_EQ(std::vector<std::string>{again ? "enter A" : "enter X"}, Take());
  }
}

}  // namespace
