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
  const std::string* name_ = &kNoName;  // in its owner's graph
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

// The state and condition classes a graph may name, by class name. Each class is kept with its
// size and a constructor in place, so an owner can build a whole graph in one block of memory.
class NodeRegistry {
 public:
  static NodeRegistry& Global();
  template <class T>
  void RegisterState(std::string className) {
    states_[std::move(className)] = Maker<StateNode>::Of<T>();
  }
  template <class T>
  void RegisterCondition(std::string className) {
    conditions_[std::move(className)] = Maker<ConditionTask>::Of<T>();
  }
  bool HasState(std::string_view className) const { return states_.find(className) != states_.end(); }
  bool HasCondition(std::string_view className) const {
    return conditions_.find(className) != conditions_.end();
  }
  std::unique_ptr<StateNode> MakeState(std::string_view className) const;
  std::unique_ptr<ConditionTask> MakeCondition(std::string_view className) const;

 private:
  friend class StateMachineOwner;
  template <class Base>
  struct Maker {
    size_t size = 0, align = 1;
    Base* (*construct)(void* at) = nullptr;  // in place, in memory of size and align
    Base* (*make)() = nullptr;               // on its own, for delete
    // A state class whose OnUpdate is still StateNode's own, which does nothing: a frame need not
    // call it, nor read the node for it.
    bool idleUpdate = false;
    template <class T>
    static Maker Of() {
      static_assert(std::is_base_of_v<Base, T>);
      bool idle = false;
      // The name still meaning StateNode's own is not overridden; anything else counts as overridden.
      if constexpr (std::is_same_v<Base, StateNode>) idle = requires {
          requires std::is_same_v<decltype(&T::OnUpdate), void (StateNode::*)()>;
        };
      return {sizeof(T), alignof(T), [](void* at) -> Base* { return ::new (at) T(); },
              []() -> Base* { return new T(); }, idle};
    }
  };
  const Maker<StateNode>* StateMaker(std::string_view className) const;
  const Maker<ConditionTask>* ConditionMaker(std::string_view className) const;

  std::map<std::string, Maker<StateNode>, std::less<>> states_;
  std::map<std::string, Maker<ConditionTask>, std::less<>> conditions_;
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
  StateNode* activeNode() const { return activeSlot_.node; }
  bool isRunning() const { return active_ >= 0; }
  int64_t transitionsTaken() const { return transitionsTaken_; }

  void Update() override;
  void OnDisable() override;

 protected:
  // Starts reading the active node's transitions and conditions from memory, for an owner
  // whose update first waits on memory of its own: the two waits then overlap. Written out line
  // by line and always inlined: to the optimiser a loop, a branch or a function doing nothing but
  // prefetch does nothing, and it drops it. Past the node's last byte its last line is asked for
  // again, which costs nothing.
  [[gnu::always_inline]] void PrefetchActiveNode() const {
    static_assert(kPrefetchBytes == 256);
    const auto* at = reinterpret_cast<const char*>(activeSlot_.edges);
    if (!at) return;
    const int32_t bytes = activeSlot_.bytes, last = bytes > 0 ? bytes - 1 : 0;
    __builtin_prefetch(at);
    __builtin_prefetch(at + (last < 64 ? last : 64));
    __builtin_prefetch(at + (last < 128 ? last : 128));
    __builtin_prefetch(at + (last < 192 ? last : 192));
  }

 private:
  // Eight bytes, so the transitions of a node and their conditions take as few cache lines as can
  // be: the condition is found by its distance from the transition, in the same block.
  struct Edge {
    static constexpr int32_t kNegate = 1, kOnFinish = 2, kFlags = 3;
    static_assert(alignof(ConditionTask) > kFlags, "the flags sit in bits a condition's distance never has");
    int32_t link;  // bytes from this transition to its condition (0: none, as with onFinish), and the flags
    int32_t to;
    ConditionTask* condition() const {
      const int32_t distance = link & ~kFlags;
      if (distance == 0) return nullptr;
      return reinterpret_cast<ConditionTask*>(
          const_cast<char*>(reinterpret_cast<const char*>(this) + distance));
    }
    void SetCondition(ConditionTask* condition) {
      link = static_cast<int32_t>(reinterpret_cast<char*>(condition) - reinterpret_cast<char*>(this)) |
             (link & kFlags);
    }
    bool negate() const { return (link & kNegate) != 0; }
    bool onFinish() const { return (link & kOnFinish) != 0; }
  };
  struct Slot {
    StateNode* node = nullptr;
    Edge* edges = nullptr;  // the node's transitions, in the order listed
    int32_t edgeCount = 0;
    int32_t bytes = 0;        // from the transitions to the end of the node's conditions
    bool idleUpdate = false;  // the node's OnUpdate does nothing
  };
  static constexpr int32_t kPrefetchBytes = 256;
  static constexpr size_t kLine = 64;
  // One allocation holds the graph: a header, the slot table and the node names, then node by
  // node the node's transitions and their conditions, starting on a cache line of their own, and
  // the node object after them. A frame's walk over the active node's transitions so reads the
  // fewest neighbouring cache lines rather than one heap allocation per object, which tells once
  // a thousand agents' graphs no longer fit the caches; the node object itself is only read when
  // it is entered, left, asked whether it finished or has an OnUpdate of its own. The block comes
  // from the objects' arenas, so the graphs of agents made one after another lie side by side.
  // Deleting the block destroys the objects in it.
  struct BlockHeader {
    size_t align;
    size_t bytes;
    int32_t nodes;
  };
  static constexpr size_t kSlotsAt =
      (sizeof(BlockHeader) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
  struct BlockDeleter {
    void operator()(std::byte* block) const;
  };
  using GraphBlock = std::unique_ptr<std::byte[], BlockDeleter>;
  void Enter(int32_t index);
  void Leave();
  // Lets the graph go: at once, or at the end of the update walking it.
  void DropGraph();

  // What a frame reads first, together; the rest after.
  Slot activeSlot_;  // the active node's slot, none when none runs
  int32_t nodeCount_ = 0;
  int32_t start_ = -1;
  int32_t active_ = -1;
  bool updating_ = false;  // while Update walks the graph
  GraphBlock graph_;
  Slot* slots_ = nullptr;
  int64_t transitionsTaken_ = 0;
  // A graph replaced by one of its own calls while Update walks it, kept until the walk is over.
  std::unique_ptr<std::vector<GraphBlock>> retired_;
};

}  // namespace engine::fsm
