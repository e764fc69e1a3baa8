#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"

namespace engine::fsm {

class StateMachineOwner;

// A state of a graph: code entered when the graph moves into it, run every frame while it is
// active, and left. A state that is done calls Finish, which lets its on-finish transitions go.
class StateNode {
 public:
  virtual ~StateNode() = default;
  virtual void OnEnter() {}
  virtual void OnUpdate() {}
  virtual void OnExit() {}

  StateMachineOwner* owner() const { return owner_; }
  const std::string& name() const { return *name_; }
  void Finish() { finished_ = true; }
  bool finished() const { return finished_; }

 private:
  friend class StateMachineOwner;
  static const std::string kNoName;
  StateMachineOwner* owner_ = nullptr;
  const std::string* name_ = &kNoName;  // in its graph's shared part
  bool finished_ = false;
};

// A guard of a transition, asked each frame while its state is active.
class ConditionTask {
 public:
  virtual ~ConditionTask() = default;
  virtual bool Check() = 0;
  StateMachineOwner* owner() const { return owner_; }

 private:
  friend class StateMachineOwner;
  StateMachineOwner* owner_ = nullptr;
};

// A guard that keeps nothing of its own: its test reads only the owner of its graph. The owners
// of one graph then share the test instead of each holding an object of the class, and a crowd
// running one graph reads one copy of its transitions. Check is final, so an object made on its
// own answers as the shared test does.
template <bool (*Test)(StateMachineOwner&)>
class StatelessCondition : public ConditionTask {
 public:
  static constexpr bool (*kSharedTest)(StateMachineOwner&) = Test;
  bool Check() final { return owner() && Test(*owner()); }
};

namespace detail {
struct SharedGraph;
struct SharedEdge;
}  // namespace detail

struct GraphData;

// The state and condition classes a graph may name, by class name. Each class is kept with its
// size and a constructor in place, so an owner can build its objects of a graph in one block.
//
// The registry also keeps what the owners of one graph can share (its transitions, their order
// and tests, the node names and the layout of an owner's objects), built once per distinct graph
// and handed to each owner read-only; registering a class anew under a taken name lets the graphs
// shared so far go, so a graph is never run with a class it was not built from.
class NodeRegistry {
 public:
  NodeRegistry();
  ~NodeRegistry();
  NodeRegistry(const NodeRegistry&) = delete;
  NodeRegistry& operator=(const NodeRegistry&) = delete;

  static NodeRegistry& Global();
  template <class T>
  void RegisterState(std::string className) {
    Register(states_, std::move(className), Maker<StateNode>::Of<T>());
  }
  template <class T>
  void RegisterCondition(std::string className) {
    Register(conditions_, std::move(className), Maker<ConditionTask>::Of<T>());
  }
  bool HasState(std::string_view className) const { return states_.find(className) != states_.end(); }
  bool HasCondition(std::string_view className) const {
    return conditions_.find(className) != conditions_.end();
  }
  std::unique_ptr<StateNode> MakeState(std::string_view className) const;
  std::unique_ptr<ConditionTask> MakeCondition(std::string_view className) const;

 private:
  friend class StateMachineOwner;
  friend struct detail::SharedGraph;
  template <class Base>
  struct Maker {
    size_t size = 0, align = 1;
    Base* (*construct)(void* at) = nullptr;  // in place, in memory of size and align
    Base* (*make)() = nullptr;               // on its own, for delete
    // A state class whose OnUpdate is still StateNode's own, which does nothing: a frame need not
    // call it, nor read the node for it.
    bool idleUpdate = false;
    // A condition class keeping nothing of its own: its test, which graphs share.
    bool (*sharedTest)(StateMachineOwner&) = nullptr;
    template <class T>
    static Maker Of() {
      static_assert(std::is_base_of_v<Base, T>);
      bool idle = false;
      bool (*test)(StateMachineOwner&) = nullptr;
      // The name still meaning StateNode's own is not overridden; anything else counts as overridden.
      if constexpr (std::is_same_v<Base, StateNode>) idle = requires {
          requires std::is_same_v<decltype(&T::OnUpdate), void (StateNode::*)()>;
        };
      if constexpr (std::is_same_v<Base, ConditionTask> && requires { T::kSharedTest; }) {
        if constexpr (std::is_base_of_v<StatelessCondition<T::kSharedTest>, T>) test = T::kSharedTest;
      }
      Maker maker{sizeof(T), alignof(T), [](void* at) -> Base* { return ::new (at) T(); },
                  []() -> Base* { return new T(); }, idle};
      maker.sharedTest = test;
      return maker;
    }
    bool operator==(const Maker&) const = default;
  };
  struct GraphCache;
  template <class Base>
  void Register(std::map<std::string, Maker<Base>, std::less<>>& makers, std::string className,
                const Maker<Base>& maker) {
    auto [it, added] = makers.try_emplace(std::move(className), maker);
    if (added || it->second == maker) return;
    it->second = maker;
    ForgetSharedGraphs();
  }
  void ForgetSharedGraphs();
  const Maker<StateNode>* StateMaker(std::string_view className) const;
  const Maker<ConditionTask>* ConditionMaker(std::string_view className) const;
  // What owners of this graph share; the graph has passed Validate.
  std::shared_ptr<const detail::SharedGraph> Shared(const GraphData& graph) const;

  std::map<std::string, Maker<StateNode>, std::less<>> states_;
  std::map<std::string, Maker<ConditionTask>, std::less<>> conditions_;
  std::unique_ptr<GraphCache> shared_;
};

// A graph as data. JSON form:
//   {"start": "Idle",
//    "nodes": [{"name": "Idle", "class": "MyIdleState"}, ...],
//    "transitions": [{"from": "Idle", "to": "Walk", "condition": "MyCondition", "negate": false},
//                    {"from": "Walk", "to": "Idle", "onFinish": true}]}
// Transitions of a node are tested in the order listed.
struct GraphData {
  struct Node {
    std::string name, className;
  };
  struct Transition {
    std::string from, to;
    std::string condition;  // empty with onFinish
    bool negate = false;
    bool onFinish = false;
  };
  std::string start;
  std::vector<Node> nodes;
  std::vector<Transition> transitions;

  // Refuses, with a log line naming why, malformed text, a class not registered, a transition
  // to or from no node, or a start that is no node; nullopt then.
  static std::optional<GraphData> Parse(std::string_view json,
                                        const NodeRegistry& registry = NodeRegistry::Global());
  bool Validate(const NodeRegistry& registry, std::string* why) const;
};

// Runs one graph. While enabled it enters the start node on its first frame and then, once a
// frame, takes the first transition of the active node that holds: the node's OnExit, then
// the target's OnEnter. At most one transition a frame. Disabling it leaves the active node
// (OnExit); enabling it again starts over from the start node.
class StateMachineOwner : public Component {
 public:
  // Builds the graph's nodes and conditions; false (and no graph) when it is refused.
  bool SetGraph(const GraphData& graph, const NodeRegistry& registry = NodeRegistry::Global());
  bool SetGraphJson(std::string_view json, const NodeRegistry& registry = NodeRegistry::Global());
  bool HasGraph() const { return nodeCount_ > 0; }

  // The active node's name; empty when none runs.
  std::string activeNodeName() const;
  StateNode* activeNode() const { return activeNode_; }
  bool isRunning() const { return active_ >= 0; }
  int64_t transitionsTaken() const { return transitionsTaken_; }

  void Update() override;
  void OnDisable() override;

 protected:
  // Starts reading the active node from memory when a frame reads it (an OnUpdate of its own or
  // a transition on its finish), for an owner whose update first waits on memory of its own: the
  // waits then overlap. The transitions themselves are shared by every owner of the graph and
  // stay in the caches. Always inlined: to the optimiser a function doing nothing but prefetch
  // does nothing, and it drops it.
  [[gnu::always_inline]] void PrefetchActiveNode() const {
    if (activeReadsNode_) __builtin_prefetch(activeNode_);
  }

 private:
  friend class NodeRegistry;  // lays out the owners' blocks of a shared graph
  // What is the owner's own of a graph, in one allocation: a header, the node table, the table of
  // its own conditions (when the graph has conditions that keep state), then node by node those
  // conditions and the node object. The block comes from the objects' arenas, so the graphs of
  // agents made one after another lie side by side. Deleting the block destroys the objects in it.
  struct BlockHeader {
    size_t align;
    size_t bytes;
    int32_t nodes;
    int32_t ownEntries;  // entries of the own conditions' table, one a transition; 0 with none
  };
  static constexpr size_t kNodesAt =
      (sizeof(BlockHeader) + alignof(StateNode*) - 1) / alignof(StateNode*) * alignof(StateNode*);
  struct BlockDeleter {
    void operator()(std::byte* block) const;
  };
  using GraphBlock = std::unique_ptr<std::byte[], BlockDeleter>;
  void Enter(int32_t index);
  void Leave();
  // Lets the graph go: at once, or at the end of the update walking it.
  void DropGraph();

  // What a frame reads, 32 bytes right after the component's own fields, so that with the flags
  // the dispatch reads they take one cache line: the active node and its transitions, and the
  // walk's own state. The rest after.
  StateNode* activeNode_ = nullptr;                  // none when none runs
  const detail::SharedEdge* activeEdges_ = nullptr;  // the active node's transitions, in the order listed
  int32_t activeEdgeCount_ = 0;
  int32_t active_ = -1;
  uint32_t graphsDropped_ = 0;     // so that a walk tells its graph was replaced meanwhile
  bool activeIdleUpdate_ = false;  // the active node's OnUpdate does nothing
  bool activeReadsNode_ = false;   // its OnUpdate of its own or a transition on its finish reads it
  bool updating_ = false;          // while Update walks the graph
  bool retiring_ = false;          // retired_ holds graphs
  int32_t nodeCount_ = 0;
  int32_t start_ = -1;
  // The graph as its owners share it, and this owner's objects of it, declared after it so as to
  // go first: its nodes' names are in the shared part.
  std::shared_ptr<const detail::SharedGraph> shared_;
  GraphBlock graph_;
  StateNode* const* nodes_ = nullptr;              // in graph_
  ConditionTask* const* ownConditions_ = nullptr;  // in graph_, by transition; none when none keeps state
  int64_t transitionsTaken_ = 0;
  // A graph replaced by one of its own calls while Update walks it, kept until the walk is over.
  struct Retired {
    std::shared_ptr<const detail::SharedGraph> shared;
    GraphBlock block;
  };
  std::unique_ptr<std::vector<Retired>> retired_;
};

}  // namespace engine::fsm
