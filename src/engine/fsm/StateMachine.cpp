#include "engine/fsm/StateMachine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#include "engine/Log.h"

namespace engine::fsm {

namespace {
void Refuse(const std::string& why) { WriteLog(LogLevel::Error, "State machine graph refused: " + why); }

template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, std::string("Exception in a state machine ") + what + ": " + e.what());
  } catch (...) {
    WriteLog(LogLevel::Error, std::string("Exception in a state machine ") + what);
  }
}
}  // namespace

NodeRegistry& NodeRegistry::Global() {
  static NodeRegistry registry;
  return registry;
}

const NodeRegistry::Maker<StateNode>* NodeRegistry::StateMaker(std::string_view className) const {
  auto it = states_.find(className);
  return it == states_.end() ? nullptr : &it->second;
}

const NodeRegistry::Maker<ConditionTask>* NodeRegistry::ConditionMaker(std::string_view className) const {
  auto it = conditions_.find(className);
  return it == conditions_.end() ? nullptr : &it->second;
}

std::unique_ptr<StateNode> NodeRegistry::MakeState(std::string_view className) const {
  const Maker<StateNode>* maker = StateMaker(className);
  return maker ? std::unique_ptr<StateNode>(maker->make()) : nullptr;
}

std::unique_ptr<ConditionTask> NodeRegistry::MakeCondition(std::string_view className) const {
  const Maker<ConditionTask>* maker = ConditionMaker(className);
  return maker ? std::unique_ptr<ConditionTask>(maker->make()) : nullptr;
}

bool GraphData::Validate(const NodeRegistry& registry, std::string* why) const {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  auto has = [&](const std::string& name) {
    for (const auto& n : nodes)
      if (n.name == name) return true;
    return false;
  };
  if (nodes.empty()) return fail("it has no nodes");
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!registry.HasState(nodes[i].className))
      return fail("unknown state class '" + nodes[i].className + "'");
    for (size_t j = 0; j < i; ++j)
      if (nodes[j].name == nodes[i].name) return fail("two nodes are named '" + nodes[i].name + "'");
  }
  if (start.empty() || !has(start)) return fail("no start node");
  for (const auto& t : transitions) {
    if (!has(t.from) || !has(t.to))
      return fail("a transition from '" + t.from + "' to '" + t.to + "' joins no node");
    if (!t.onFinish && !registry.HasCondition(t.condition))
      return fail("unknown condition class '" + t.condition + "'");
  }
  return true;
}

std::optional<GraphData> GraphData::Parse(std::string_view json, const NodeRegistry& registry) {
  GraphData graph;
  try {
    const nlohmann::json j = nlohmann::json::parse(json);
    graph.start = j.value("start", std::string());
    for (const auto& n : j.value("nodes", nlohmann::json::array()))
      graph.nodes.push_back({n.at("name").get<std::string>(), n.at("class").get<std::string>()});
    for (const auto& t : j.value("transitions", nlohmann::json::array())) {
      Transition tr;
      tr.from = t.at("from").get<std::string>();
      tr.to = t.at("to").get<std::string>();
      tr.condition = t.value("condition", std::string());
      tr.negate = t.value("negate", false);
      tr.onFinish = t.value("onFinish", false);
      graph.transitions.push_back(std::move(tr));
    }
  } catch (const std::exception& e) {
    Refuse(std::string("malformed: ") + e.what());
    return std::nullopt;
  }
  std::string why;
  if (!graph.Validate(registry, &why)) {
    Refuse(why);
    return std::nullopt;
  }
  return graph;
}

namespace {
size_t AlignUp(size_t offset, size_t align) { return (offset + align - 1) / align * align; }

// A graph's block: from the arenas, which start every block of a line or more on a line, unless a
// class in it asks for more.
constexpr size_t kArenaAlign = 64;
std::byte* NewBlock(size_t size, size_t align) {
  if (align <= kArenaAlign && size >= kArenaAlign)
    return static_cast<std::byte*>(engine::detail::ArenaAllocate(size));
  return static_cast<std::byte*>(::operator new(size, std::align_val_t(align)));
}
void FreeBlock(std::byte* block, size_t size, size_t align) {
  if (align <= kArenaAlign && size >= kArenaAlign) {
    engine::detail::ArenaFree(block, size);
  } else {
    ::operator delete(block, std::align_val_t(align));
  }
}
}  // namespace

const std::string StateNode::kNoName;

namespace detail {

// A transition as the owners of its graph share it, sixteen bytes.
struct SharedEdge {
  static constexpr uint32_t kNegate = 1, kOnFinish = 2, kFlagBits = 2;
  int32_t to;
  uint32_t bits;  // the flags, and above them the transition's number in the graph
  // The test of a condition class that keeps nothing of its own; null on a transition on finish
  // and for a class whose objects each owner makes its own (by the number, in its table).
  bool (*test)(StateMachineOwner&);
  bool negate() const { return (bits & kNegate) != 0; }
  bool onFinish() const { return (bits & kOnFinish) != 0; }
  int32_t number() const { return static_cast<int32_t>(bits >> kFlagBits); }
};

// What every owner of one graph reads alike: the transitions node by node in the order listed,
// the node names, the classes to make, and where each owner puts its own objects in its block.
struct SharedGraph {
  struct Node {
    int32_t firstEdge = 0, edgeCount = 0;
    bool idleUpdate = false, readsNode = false;
    size_t at = 0;  // in an owner's block
    NodeRegistry::Maker<StateNode> maker;
  };
  // A condition of a class that keeps state, which each owner makes for itself.
  struct Own {
    int32_t node = 0, edge = 0;
    size_t at = 0;
    NodeRegistry::Maker<ConditionTask> maker;
  };
  std::vector<SharedEdge> edges;
  std::vector<Node> nodes;
  std::vector<std::string> names;
  std::vector<Own> own;  // node by node
  int32_t start = -1;
  int32_t ownEntries = 0;       // the size of an owner's table of its own conditions: 0 when none
  size_t bytes = 0, align = 1;  // of an owner's block

  static std::shared_ptr<const SharedGraph> Build(const GraphData& graph, const NodeRegistry& registry,
                                                  size_t nodesAt, size_t headerAlign);
};

}  // namespace detail

namespace {
using detail::SharedEdge;
using detail::SharedGraph;

// Everything of a graph, written so that two graphs have the same key only when they are alike in
// every field: each string with its length, each list with its count.
std::string KeyOf(const GraphData& graph) {
  std::string key;
  auto count = [&](size_t n) { key.append(reinterpret_cast<const char*>(&n), sizeof n); };
  auto text = [&](const std::string& s) {
    count(s.size());
    key.append(s);
  };
  text(graph.start);
  count(graph.nodes.size());
  for (const GraphData::Node& n : graph.nodes) {
    text(n.name);
    text(n.className);
  }
  count(graph.transitions.size());
  for (const GraphData::Transition& t : graph.transitions) {
    text(t.from);
    text(t.to);
    text(t.condition);
    key.push_back(static_cast<char>((t.negate ? 1 : 0) | (t.onFinish ? 2 : 0)));
  }
  return key;
}
}  // namespace

std::shared_ptr<const SharedGraph> SharedGraph::Build(const GraphData& graph, const NodeRegistry& registry,
                                                      size_t nodesAt, size_t headerAlign) {
  auto shared = std::make_shared<SharedGraph>();
  auto indexOf = [&](const std::string& name) {
    for (size_t i = 0; i < graph.nodes.size(); ++i)
      if (graph.nodes[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  const auto nodes = static_cast<int32_t>(graph.nodes.size());
  const auto edges = static_cast<int32_t>(graph.transitions.size());

  // The transitions by the node they leave, each node's in the order listed.
  std::vector<int32_t> fromOf(static_cast<size_t>(edges)), edgeOrder(static_cast<size_t>(edges));
  std::vector<int32_t> firstEdge(static_cast<size_t>(nodes) + 1, 0);
  for (int32_t e = 0; e < edges; ++e) {
    fromOf[e] = indexOf(graph.transitions[e].from);
    ++firstEdge[fromOf[e] + 1];
  }
  for (int32_t n = 0; n < nodes; ++n) firstEdge[n + 1] += firstEdge[n];
  {
    std::vector<int32_t> next(firstEdge.begin(), firstEdge.end() - 1);
    for (int32_t e = 0; e < edges; ++e) edgeOrder[next[fromOf[e]]++] = e;
  }

  shared->edges.reserve(static_cast<size_t>(edges));
  for (int32_t k = 0; k < edges; ++k) {
    const GraphData::Transition& t = graph.transitions[edgeOrder[k]];
    bool (*test)(StateMachineOwner&) = nullptr;
    if (!t.onFinish) {
      const NodeRegistry::Maker<ConditionTask>* maker = registry.ConditionMaker(t.condition);
      test = maker->sharedTest;
      if (!test) shared->own.push_back({fromOf[edgeOrder[k]], k, 0, *maker});
    }
    shared->edges.push_back({indexOf(t.to),
                             (t.negate ? SharedEdge::kNegate : 0) | (t.onFinish ? SharedEdge::kOnFinish : 0) |
                                 static_cast<uint32_t>(k) << SharedEdge::kFlagBits,
                             test});
  }
  shared->ownEntries = shared->own.empty() ? 0 : edges;

  // An owner's block: the header, the node table and the table of its own conditions, then node
  // by node its own conditions and the node. A node with conditions of its own starts on a cache
  // line, so that a frame reads them and the node from the fewest lines.
  size_t align = std::max(headerAlign, alignof(StateNode*));
  size_t size = nodesAt + sizeof(StateNode*) * static_cast<size_t>(nodes) +
                sizeof(ConditionTask*) * static_cast<size_t>(shared->ownEntries);
  shared->nodes.resize(static_cast<size_t>(nodes));
  shared->names.reserve(static_cast<size_t>(nodes));
  size_t o = 0;
  for (int32_t n = 0; n < nodes; ++n) {
    SharedGraph::Node& node = shared->nodes[n];
    node.firstEdge = firstEdge[n];
    node.edgeCount = firstEdge[n + 1] - firstEdge[n];
    node.maker = *registry.StateMaker(graph.nodes[n].className);
    node.idleUpdate = node.maker.idleUpdate;
    node.readsNode = !node.idleUpdate;
    for (int32_t k = node.firstEdge; k < firstEdge[n + 1]; ++k)
      if (shared->edges[k].onFinish()) node.readsNode = true;
    if (o < shared->own.size() && shared->own[o].node == n) {
      size = AlignUp(size, kArenaAlign);
      align = std::max(align, kArenaAlign);
    }
    for (; o < shared->own.size() && shared->own[o].node == n; ++o) {
      Own& own = shared->own[o];
      size = AlignUp(size, own.maker.align);
      own.at = size;
      size += own.maker.size;
      align = std::max(align, own.maker.align);
    }
    size = AlignUp(size, node.maker.align);
    node.at = size;
    size += node.maker.size;
    align = std::max(align, node.maker.align);
    shared->names.push_back(graph.nodes[n].name);
  }
  shared->bytes = AlignUp(size, align);
  shared->align = align;
  shared->start = indexOf(graph.start);
  return shared;
}

struct NodeRegistry::GraphCache {
  std::mutex mutex;
  // Weakly: a graph no owner runs any more is let go, and built again should one ask for it.
  std::map<std::string, std::weak_ptr<const SharedGraph>, std::less<>> graphs;
};

NodeRegistry::NodeRegistry() : shared_(std::make_unique<GraphCache>()) {}
NodeRegistry::~NodeRegistry() = default;

void NodeRegistry::ForgetSharedGraphs() {
  std::lock_guard lock(shared_->mutex);
  shared_->graphs.clear();
}

std::shared_ptr<const SharedGraph> NodeRegistry::Shared(const GraphData& graph) const {
  std::string key = KeyOf(graph);
  std::lock_guard lock(shared_->mutex);
  auto& graphs = shared_->graphs;
  if (auto it = graphs.find(key); it != graphs.end()) {
    if (std::shared_ptr<const SharedGraph> found = it->second.lock()) return found;
  }
  std::shared_ptr<const SharedGraph> built =
      SharedGraph::Build(graph, *this, StateMachineOwner::kNodesAt, alignof(StateMachineOwner::BlockHeader));
  std::erase_if(graphs, [](const auto& entry) { return entry.second.expired(); });
  graphs[std::move(key)] = built;
  return built;
}

void StateMachineOwner::BlockDeleter::operator()(std::byte* block) const {
  const BlockHeader header = *reinterpret_cast<const BlockHeader*>(block);
  auto* nodes = reinterpret_cast<StateNode**>(block + kNodesAt);
  auto* own = reinterpret_cast<ConditionTask**>(nodes + header.nodes);
  // Objects a throwing constructor never reached are null in the tables.
  for (int32_t n = 0; n < header.nodes; ++n)
    if (nodes[n]) nodes[n]->~StateNode();
  for (int32_t e = 0; e < header.ownEntries; ++e)
    if (own[e]) own[e]->~ConditionTask();
  FreeBlock(block, header.bytes, header.align);
}

void StateMachineOwner::DropGraph() {
  activeNode_ = nullptr;
  activeEdges_ = nullptr;
  activeEdgeCount_ = 0;
  activeIdleUpdate_ = activeReadsNode_ = false;
  nodes_ = nullptr;
  ownConditions_ = nullptr;
  nodeCount_ = 0;
  ++graphsDropped_;
  if (updating_ && graph_) {
    if (!retired_) retired_ = std::make_unique<std::vector<Retired>>();
    retired_->push_back({std::move(shared_), std::move(graph_)});
    retiring_ = true;
  } else {
    graph_.reset();
    shared_.reset();
  }
}

bool StateMachineOwner::SetGraph(const GraphData& graph, const NodeRegistry& registry) {
  std::string why;
  if (!graph.Validate(registry, &why)) {
    Refuse(why);
    return false;
  }
  Leave();
  DropGraph();
  start_ = -1;
  std::shared_ptr<const SharedGraph> shared = registry.Shared(graph);
  const SharedGraph& g = *shared;
  const auto nodes = static_cast<int32_t>(g.nodes.size());

  auto* bytes = NewBlock(g.bytes, g.align);
  ::new (bytes) BlockHeader{g.align, g.bytes, nodes, g.ownEntries};
  auto* nodeTable = reinterpret_cast<StateNode**>(bytes + kNodesAt);
  auto* ownTable = reinterpret_cast<ConditionTask**>(nodeTable + nodes);
  std::fill(nodeTable, nodeTable + nodes, nullptr);
  std::fill(ownTable, ownTable + g.ownEntries, nullptr);
  GraphBlock block(bytes);
  size_t o = 0;
  for (int32_t n = 0; n < nodes; ++n) {
    StateNode* node = g.nodes[n].maker.construct(bytes + g.nodes[n].at);
    nodeTable[n] = node;
    node->owner_ = this;
    node->name_ = &g.names[n];
    for (; o < g.own.size() && g.own[o].node == n; ++o) {
      ConditionTask* condition = g.own[o].maker.construct(bytes + g.own[o].at);
      ownTable[g.own[o].edge] = condition;
      condition->owner_ = this;
    }
  }
  shared_ = std::move(shared);
  graph_ = std::move(block);
  nodes_ = nodeTable;
  ownConditions_ = g.ownEntries > 0 ? ownTable : nullptr;
  nodeCount_ = nodes;
  start_ = g.start;
  return true;
}

bool StateMachineOwner::SetGraphJson(std::string_view json, const NodeRegistry& registry) {
  auto graph = GraphData::Parse(json, registry);
  return graph && SetGraph(*graph, registry);
}

std::string StateMachineOwner::activeNodeName() const {
  return active_ < 0 ? std::string() : activeNode_->name();
}

void StateMachineOwner::Enter(int32_t index) {
  active_ = index;
  const SharedGraph::Node& shared = shared_->nodes[index];
  StateNode* node = nodes_[index];
  activeNode_ = node;
  activeEdges_ = shared_->edges.data() + shared.firstEdge;
  activeEdgeCount_ = shared.edgeCount;
  activeIdleUpdate_ = shared.idleUpdate;
  activeReadsNode_ = shared.readsNode;
  node->finished_ = false;
  Guarded("OnEnter", [node] { node->OnEnter(); });
}

void StateMachineOwner::Leave() {
  if (active_ < 0) return;
  StateNode* node = activeNode_;
  active_ = -1;
  activeNode_ = nullptr;
  activeEdges_ = nullptr;
  activeEdgeCount_ = 0;
  activeIdleUpdate_ = activeReadsNode_ = false;
  Guarded("OnExit", [node] { node->OnExit(); });
}

void StateMachineOwner::Update() {
  // Only an owner with a graph runs a node, so a running one reads nothing past the line above.
  if (active_ < 0) {
    if (nodeCount_ == 0 || start_ < 0) return;
    Enter(start_);
    return;
  }
  // A graph replaced by one of the calls below stays alive until this walk is over.
  struct Walking {
    StateMachineOwner& owner;
    bool outer = !owner.updating_;
    explicit Walking(StateMachineOwner& o) : owner(o) { owner.updating_ = true; }
    ~Walking() {
      if (!outer) return;
      owner.updating_ = false;
      if (owner.retiring_) {
        owner.retiring_ = false;
        owner.retired_.reset();
      }
    }
  } walking(*this);
  const int32_t from = active_;
  const uint32_t walked = graphsDropped_;
  StateNode* const node = activeNode_;
  const SharedEdge* const edges = activeEdges_;
  const int32_t edgeCount = activeEdgeCount_;
  for (int32_t k = 0; k < edgeCount; ++k) {
    const SharedEdge& edge = edges[k];
    bool holds = false;
    if (edge.onFinish()) {
      holds = node->finished();
    } else {
      if (edge.test) {
        Guarded("condition", [&] { holds = edge.test(*this) != edge.negate(); });
      } else {
        ConditionTask* condition = ownConditions_[edge.number()];
        Guarded("condition", [&] { holds = condition->Check() != edge.negate(); });
      }
      // The rest of a replaced graph's transitions are not asked.
      if (graphsDropped_ != walked) return;
    }
    if (!holds) continue;
    // A condition may have switched the owner off or replaced the graph meanwhile.
    if (active_ != from || !enabled()) return;
    Leave();
    if (graphsDropped_ != walked) return;  // replaced by the node's OnExit: its target is gone
    ++transitionsTaken_;
    Enter(edge.to);
    return;
  }
  if (active_ == from && !activeIdleUpdate_) Guarded("OnUpdate", [&] { activeNode_->OnUpdate(); });
}

void StateMachineOwner::OnDisable() { Leave(); }

}  // namespace engine::fsm
