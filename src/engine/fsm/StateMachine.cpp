#include "engine/fsm/StateMachine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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
    return static_cast<std::byte*>(detail::ArenaAllocate(size));
  return static_cast<std::byte*>(::operator new(size, std::align_val_t(align)));
}
void FreeBlock(std::byte* block, size_t size, size_t align) {
  if (align <= kArenaAlign && size >= kArenaAlign) {
    detail::ArenaFree(block, size);
  } else {
    ::operator delete(block, std::align_val_t(align));
  }
}
}  // namespace

const std::string StateNode::kNoName;

namespace {
// The node names follow the slot table in a graph's block.
template <class Slot>
std::string* NamesAfter(Slot* slots, int32_t nodes) {
  return reinterpret_cast<std::string*>(slots + nodes);
}
}  // namespace

void StateMachineOwner::BlockDeleter::operator()(std::byte* block) const {
  const BlockHeader header = *reinterpret_cast<const BlockHeader*>(block);
  const int32_t nodes = header.nodes;
  auto* slots = reinterpret_cast<Slot*>(block + kSlotsAt);
  std::string* names = NamesAfter(slots, nodes);
  // Objects a throwing constructor never reached are null in the tables.
  for (int32_t n = 0; n < nodes; ++n) {
    if (slots[n].node) slots[n].node->~StateNode();
    for (int32_t k = 0; k < slots[n].edgeCount; ++k)
      if (ConditionTask* condition = slots[n].edges[k].condition()) condition->~ConditionTask();
    names[n].~basic_string();
  }
  FreeBlock(block, header.bytes, header.align);
}

void StateMachineOwner::DropGraph() {
  activeSlot_ = Slot{};
  slots_ = nullptr;
  nodeCount_ = 0;
  if (updating_ && graph_) {
    if (!retired_) retired_ = std::make_unique<std::vector<GraphBlock>>();
    retired_->push_back(std::move(graph_));
  } else {
    graph_.reset();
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

  // Where everything goes: the slots and names, then for each node its transitions and their
  // conditions from the start of a cache line, and the node.
  std::vector<const NodeRegistry::Maker<StateNode>*> stateMakers(static_cast<size_t>(nodes));
  std::vector<const NodeRegistry::Maker<ConditionTask>*> conditionMakers(static_cast<size_t>(edges));
  std::vector<size_t> edgesAt(static_cast<size_t>(nodes)), nodeAt(static_cast<size_t>(nodes)),
      conditionAt(static_cast<size_t>(edges));
  std::vector<int32_t> hotBytes(static_cast<size_t>(nodes));
  size_t align = std::max({alignof(BlockHeader), alignof(Slot), alignof(std::string), alignof(Edge), kLine});
  size_t size = kSlotsAt + (sizeof(Slot) + sizeof(std::string)) * static_cast<size_t>(nodes);
  for (int32_t n = 0; n < nodes; ++n) {
    size = AlignUp(size, kLine);
    edgesAt[n] = size;
    size += sizeof(Edge) * static_cast<size_t>(firstEdge[n + 1] - firstEdge[n]);
    for (int32_t k = firstEdge[n]; k < firstEdge[n + 1]; ++k) {
      const GraphData::Transition& t = graph.transitions[edgeOrder[k]];
      if (t.onFinish) continue;
      conditionMakers[k] = registry.ConditionMaker(t.condition);
      size = AlignUp(size, conditionMakers[k]->align);
      conditionAt[k] = size;
      size += conditionMakers[k]->size;
      align = std::max(align, conditionMakers[k]->align);
    }
    hotBytes[n] = static_cast<int32_t>(size - edgesAt[n]);
    stateMakers[n] = registry.StateMaker(graph.nodes[n].className);
    size = AlignUp(size, stateMakers[n]->align);
    nodeAt[n] = size;
    size += stateMakers[n]->size;
    align = std::max(align, stateMakers[n]->align);
  }
  size = AlignUp(size, align);

  auto* bytes = NewBlock(size, align);
  ::new (bytes) BlockHeader{align, size, nodes};
  auto* slots = reinterpret_cast<Slot*>(bytes + kSlotsAt);
  std::string* names = NamesAfter(slots, nodes);
  for (int32_t n = 0; n < nodes; ++n) {
    auto* table = reinterpret_cast<Edge*>(bytes + edgesAt[n]);
    ::new (&slots[n])
        Slot{nullptr, table, firstEdge[n + 1] - firstEdge[n], hotBytes[n], stateMakers[n]->idleUpdate};
    for (int32_t k = 0; k < slots[n].edgeCount; ++k) {
      const GraphData::Transition& t = graph.transitions[edgeOrder[firstEdge[n] + k]];
      ::new (&table[k])
          Edge{(t.negate ? Edge::kNegate : 0) | (t.onFinish ? Edge::kOnFinish : 0), indexOf(t.to)};
    }
    ::new (&names[n]) std::string();
  }
  GraphBlock block(bytes);
  for (int32_t n = 0; n < nodes; ++n) {
    names[n] = graph.nodes[n].name;
    StateNode* node = stateMakers[n]->construct(bytes + nodeAt[n]);
    slots[n].node = node;
    node->owner_ = this;
    node->name_ = &names[n];
    for (int32_t k = 0; k < slots[n].edgeCount; ++k) {
      const NodeRegistry::Maker<ConditionTask>* maker = conditionMakers[firstEdge[n] + k];
      if (!maker) continue;
      ConditionTask* condition = maker->construct(bytes + conditionAt[firstEdge[n] + k]);
      slots[n].edges[k].SetCondition(condition);
      condition->owner_ = this;
    }
  }
  graph_ = std::move(block);
  slots_ = slots;
  nodeCount_ = nodes;
  start_ = indexOf(graph.start);
  return true;
}

bool StateMachineOwner::SetGraphJson(std::string_view json, const NodeRegistry& registry) {
  auto graph = GraphData::Parse(json, registry);
  return graph && SetGraph(*graph, registry);
}

std::string StateMachineOwner::activeNodeName() const {
  return active_ < 0 ? std::string() : activeSlot_.node->name();
}

void StateMachineOwner::Enter(int32_t index) {
  active_ = index;
  activeSlot_ = slots_[index];
  StateNode* node = activeSlot_.node;
  node->finished_ = false;
  Guarded("OnEnter", [node] { node->OnEnter(); });
}

void StateMachineOwner::Leave() {
  if (active_ < 0) return;
  StateNode* node = activeSlot_.node;
  active_ = -1;
  activeSlot_ = Slot{};
  Guarded("OnExit", [node] { node->OnExit(); });
}

void StateMachineOwner::Update() {
  if (nodeCount_ == 0 || start_ < 0) return;
  if (active_ < 0) {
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
      owner.retired_.reset();
    }
  } walking(*this);
  const int32_t from = active_;
  const std::byte* const walked = graph_.get();
  const Slot slot = activeSlot_;
  const Edge* edges = slot.edges;
  for (int32_t k = 0; k < slot.edgeCount; ++k) {
    const Edge& edge = edges[k];
    bool holds = false;
    if (edge.onFinish()) {
      holds = slot.node->finished();
    } else {
      Guarded("condition", [&] { holds = edge.condition()->Check() != edge.negate(); });
      // The rest of a replaced graph's transitions are not asked.
      if (graph_.get() != walked) return;
    }
    if (!holds) continue;
    // A condition may have switched the owner off or replaced the graph meanwhile.
    if (active_ != from || !enabled()) return;
    Leave();
    if (graph_.get() != walked) return;  // replaced by the node's OnExit: its target is gone
    ++transitionsTaken_;
    Enter(edge.to);
    return;
  }
  if (active_ == from && !activeSlot_.idleUpdate) Guarded("OnUpdate", [&] { activeSlot_.node->OnUpdate(); });
}

void StateMachineOwner::OnDisable() { Leave(); }

}  // namespace engine::fsm
