#include <gtest/gtest.h>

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

std::vector<std::string> journal;
int finishAfter = -1;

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
struct UpdatingByBase : Updating {};
struct alignas(64) WideUpdating : Updating {
  char room[100] = {};
};
struct alignas(128) WiderUpdating : Updating {
  char room[200] = {};
};

// Replaces its owner's graph with this one when asked, and holds.
const char* replacement = nullptr;
const engine::fsm::NodeRegistry* replacementRegistry = nullptr;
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
  void OnExit() override {
    journal.push_back("exit " + name());
    EXPECT_TRUE(owner()->SetGraphJson(replacement, *replacementRegistry));
  }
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
    replacementRegistry = &registry;
    owner = engine::GameObject::Create("Agent")->AddComponent<StateMachineOwner>();
  }
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }
  engine::TestHost host;
  engine::fsm::NodeRegistry registry;
  StateMachineOwner* owner = nullptr;
};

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
  EXPECT_EQ(std::vector<std::string>{"enter A"}, Take());
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"check never", "check always", "exit A", "enter B"}), Take());
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"check never", "exit B", "enter C"}), Take());
  host.Step();  // C has not finished
  EXPECT_TRUE(Take().empty());
  owner->activeNode()->Finish();
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"exit C", "enter A"}), Take());
  EXPECT_EQ(3, owner->transitionsTaken());

  owner->SetEnabled(false);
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
    ASSERT_TRUE(owner->SetGraphJson(R"({
      "start": "A",
      "nodes": [{"name": "A", "class": ")" +
                                        c.className + R"("}, {"name": "B", "class": "WideUpdating"}],
      "transitions": [{"from": "A", "to": "B", "condition": "Never"},
                      {"from": "A", "to": "B", "onFinish": true}]})",
                                    registry));
    host.Step();
    EXPECT_EQ(std::vector<std::string>{"enter A"}, Take()) << c.className;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(owner->activeNode()) % c.align) << c.className;
    host.StepFrames(2);
    std::vector<std::string> frames{"check never", "check never"};
    if (c.updates) frames = {"check never", "update A", "check never", "update A"};
    EXPECT_EQ(frames, Take()) << c.className;
    owner->activeNode()->Finish();
    host.StepFrames(2);  // the frame of the transition updates neither node
    EXPECT_EQ((std::vector<std::string>{"check never", "exit A", "enter B", "update B"}), Take())
        << c.className;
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
  EXPECT_EQ((std::vector<std::string>{"check replacing", "exit A", "replaced"}), Take());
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
  Take();
  host.StepFrames(3);  // A enters, leaves for B, and the new graph starts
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
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(owner->SetGraphJson(c.json, registry)) << c.json;
    EXPECT_TRUE(log.Contains(c.why)) << c.json;
  }
  EXPECT_FALSE(owner->HasGraph());
  host.Step();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
